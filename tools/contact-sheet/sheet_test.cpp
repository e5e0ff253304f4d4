// Tests of the contact sheet's picture: thumbnail scaling and where each tile lands.
#include "tools/contact-sheet/sheet.h"

#include <gtest/gtest.h>

#include "platform/render/fonts.h"

using namespace engine;
using namespace contact_sheet;

namespace {
Rgba8 At(const Texture& t, int x, int yFromTop) {
    const uint8_t* p = t.row(yFromTop) + (size_t)x * 4;
    return {p[0], p[1], p[2], p[3]};
}
bool Same(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TexturePtr Solid(int w, int h, Color c) { return Texture::Create(w, h, c); }
}  // namespace

TEST(ContactSheet, DownscaleAveragesTheBlockEachPixelCovers) {
    // left half black, right half white, 4x2 into 2x1: one pure pixel each, no bleeding across
    auto src = Texture::Create(4, 2, Color::black());
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) src->SetPixel(x, y, Color::white());
    auto out = Downscale(*src, 2, 1);
    ASSERT_EQ(out->width(), 2);
    ASSERT_EQ(out->height(), 1);
    EXPECT_TRUE(Same(At(*out, 0, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Same(At(*out, 1, 0), {255, 255, 255, 255}));

    // a checkerboard averages to mid grey, also when the factor isn't whole
    auto board = Texture::Create(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) board->SetPixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
    auto grey = Downscale(*board, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(At(*grey, x, y).r, 128, 1) << x << "," << y;
    auto odd = Downscale(*board, 4, 4);  // 1.5 source pixels a step: every output pixel still gets some
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*odd, x, y).a, 255);
}

TEST(ContactSheet, TilesLandInTheirCellsWithMissingPicturesMarked) {
    Layout l{.thumbWidth = 18, .thumbHeight = 32, .labelHeight = 12, .gap = 4, .columns = 3};
    std::vector<Tile> tiles = {
        {"Red", Solid(18, 32, Color(1, 0, 0, 1)), ""},
        {"Green", Solid(36, 64, Color(0, 1, 0, 1)), ""},  // scaled down to the thumbnail
        {"Gone", nullptr, "no picture"},
        {"Blue", Solid(18, 32, Color(0, 0, 1, 1)), ""},
    };
    auto sheet = Compose(tiles, l);
    ASSERT_EQ(sheet->width(), 4 + 3 * (18 + 4));
    ASSERT_EQ(sheet->height(), 4 + 2 * (32 + 12 + 4));
    struct Case {
        int tile;
        Rgba8 colour;
    } cases[] = {{0, {255, 0, 0, 255}}, {1, {0, 255, 0, 255}}, {3, {0, 0, 255, 255}}};
    for (auto& c : cases) {
        int x, top;
        TileOrigin(c.tile, l, 3, x, top);
        EXPECT_TRUE(Same(At(*sheet, x, top), c.colour)) << tiles[c.tile].name;
        EXPECT_TRUE(Same(At(*sheet, x + 17, top + 31), c.colour)) << tiles[c.tile].name;
    }
    // the fourth tile starts the second row
    int x, top;
    TileOrigin(3, l, 3, x, top);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(top, 4 + 32 + 12 + 4);
    // the missing picture is a filled tile of its own colour, not the background nor a neighbour
    TileOrigin(2, l, 3, x, top);
    Rgba8 gone = At(*sheet, x + 9, top + 16), background = At(*sheet, 1, 1);
    EXPECT_FALSE(Same(gone, background));
    EXPECT_FALSE(Same(gone, {255, 0, 0, 255}));
    EXPECT_FALSE(Same(gone, {0, 255, 0, 255}));
}

TEST(ContactSheet, NamesAreWrittenUnderTheirPictures) {
    if (!fonts::Available()) GTEST_SKIP() << "no font files on this machine";
    Layout l{.thumbWidth = 180, .thumbHeight = 40, .labelHeight = 34, .gap = 10, .columns = 2};
    auto sheet = Compose(
        {{"MatchBottle", Solid(180, 40, Color::black()), ""}, {"", Solid(180, 40, Color::black()), ""}}, l);
    auto inked = [&](int tile) {
        int x, top, n = 0;
        TileOrigin(tile, l, 2, x, top);
        Rgba8 bg = At(*sheet, 1, 1);
        for (int y = top + l.thumbHeight; y < top + l.thumbHeight + l.labelHeight; ++y)
            for (int i = x; i < x + l.thumbWidth; ++i) n += !Same(At(*sheet, i, y), bg);
        return n;
    };
    EXPECT_GT(inked(0), 50);
    EXPECT_EQ(inked(1), 0);
}

TEST(ContactSheet, ColumnsKeepTheSheetRoughlySquare) {
    Layout l;
    for (int n : {1, 2, 7, 40, 100, 250}) {
        int c = Columns(n, l);
        ASSERT_GE(c, 1);
        ASSERT_LE(c, n);
        int rows = (n + c - 1) / c;
        double w = c * (l.thumbWidth + l.gap), h = rows * (l.thumbHeight + l.labelHeight + l.gap);
        if (n >= 7) {
            EXPECT_GT(w / h, 0.6) << n;
            EXPECT_LT(w / h, 1.7) << n;
        }
    }
    l.columns = 5;
    EXPECT_EQ(Columns(100, l), 5);
    EXPECT_EQ(Columns(3, l), 3);
}
