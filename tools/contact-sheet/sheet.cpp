// Thumbnail scaling and the grid of the contact sheet.
#include "tools/contact-sheet/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/raster.h"

using namespace engine;

namespace contact_sheet {

// Shrinks pictures and lays them out as a labelled grid. Compose takes the column count from
// Columns and each cell's corner from TileOrigin, and calls Downscale for a picture whose size
// doesn't match the layout. Downscale gives each target pixel the average of the source block
// behind it. Rows are counted from the top, but the painter's rectangles start from the bottom
// edge, so Compose converts them with h - top.
TexturePtr Downscale(const Texture& src, int width, int height) {
    auto out = Texture::Create(std::max(1, width), std::max(1, height));
    int sw = src.width(), sh = src.height();
    if (sw <= 0 || sh <= 0) return out;
    auto& dst = out->mutablePixels();
    const auto& px = src.pixels();
    for (int y = 0; y < out->height(); ++y) {
        // Shrinking 100 rows to 40, target row 1 covers source rows 2 to 4, from 100 / 40 = 2 up
        // to but not including 200 / 40 = 5. When enlarging, the range could be empty, so max
        // keeps one row in it.
        int y0 = y * sh / out->height(), y1 = std::max(y0 + 1, (y + 1) * sh / out->height());
        for (int x = 0; x < out->width(); ++x) {
            int x0 = x * sw / out->width(), x1 = std::max(x0 + 1, (x + 1) * sw / out->width());
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = px.data() + ((size_t)sy * sw + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            uint64_t n = (uint64_t)(y1 - y0) * (x1 - x0);
            uint8_t* d = dst.data() + ((size_t)y * out->width() + x) * 4;
            // Adding n / 2 rounds to the nearest value: a sum of 11 over 4 pixels gives 13 / 4 =
            // 3, where plain division would give 2.
            for (int c = 0; c < 4; ++c) d[c] = (uint8_t)((sum[c] + n / 2) / n);
        }
    }
    return out;
}

int Columns(int n, const Layout& l) {
    if (n <= 0) return 1;
    if (l.columns > 0) return std::min(l.columns, n);
    double cellW = l.thumbWidth + l.gap, cellH = l.thumbHeight + l.labelHeight + l.gap;
    // Chooses the count that makes the sheet about square. For 12 cells of 100 by 300 it is
    // sqrt(12 * 300 / 100) = 6 columns, so 2 rows and 600 by 600.
    int c = (int)std::ceil(std::sqrt(n * cellH / cellW));
    return std::clamp(c, 1, n);
}

void TileOrigin(int i, const Layout& l, int columns, int& x, int& yFromTop) {
    x = l.gap + (i % columns) * (l.thumbWidth + l.gap);
    yFromTop = l.gap + (i / columns) * (l.thumbHeight + l.labelHeight + l.gap);
}

TexturePtr Compose(const std::vector<Tile>& tiles, const Layout& l) {
    int n = (int)tiles.size();
    int cols = Columns(n, l);
    // Rounds up, so 13 tiles in 6 columns take 18 / 6 = 3 rows; an empty list still gets one.
    int rows = std::max(1, (n + cols - 1) / cols);
    int w = l.gap + cols * (l.thumbWidth + l.gap);
    int h = l.gap + rows * (l.thumbHeight + l.labelHeight + l.gap);
    auto sheet = Texture::Create(w, h, Color::Hex(0x202124));
    TexturePainter painter(*sheet);
    for (int i = 0; i < n; ++i) {
        const Tile& t = tiles[i];
        int x, top;
        TileOrigin(i, l, cols, x, top);
        if (t.picture) {
            TexturePtr thumb = t.picture;
            if (thumb->width() != l.thumbWidth || thumb->height() != l.thumbHeight)
                thumb = Downscale(*t.picture, l.thumbWidth, l.thumbHeight);
            // straight row copies: the thumbnail replaces what is under it, alpha included
            for (int y = 0; y < l.thumbHeight; ++y)
                std::memcpy(sheet->row(top + y) + (size_t)x * 4, thumb->row(y), (size_t)l.thumbWidth * 4);
        } else {
            painter.FillRect(
                {(float)x, (float)(h - top - l.thumbHeight), (float)l.thumbWidth, (float)l.thumbHeight},
                Color::Hex(0x5A2A2A));
        }
        std::string label = t.note.empty() ? t.name : t.name + " (" + t.note + ")";
        Color ink = t.note.empty() ? Color::white() : Color::Hex(0xFFB74D);
        Rect box{(float)x - l.gap / 2.f, (float)(h - top - l.thumbHeight - l.labelHeight),
                 (float)(l.thumbWidth + l.gap), (float)l.labelHeight};
        // long names shrink to fit the cell instead of running into the next one
        TextStyle style{.size = 20, .color = ink, .align = TextAlign::MiddleCenter, .wrap = false};
        float width = painter.MeasureText(label, style).x;
        // A label 200 wide in a box of 160 goes from size 20 to 16; the size doesn't drop below 9.
        if (width > box.width) style.size = std::max(9.f, style.size * box.width / width);
        painter.DrawText(label, box, style);
    }
    painter.EndFrame();
    return sheet;
}

}  // namespace contact_sheet
