// The contact sheet's picture: thumbnails of frames laid out in a grid, each with its name under it.
#pragma once
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace contact_sheet {

// Box-filtered copy of src at width x height (each output pixel averages the source pixels it covers).
engine::TexturePtr Downscale(const engine::Texture& src, int width, int height);

struct Tile {
    std::string name;
    engine::TexturePtr picture;  // null: the template gave no picture
    std::string note;            // shown after the name ("3 errors", "no picture")
};

struct Layout {
    int thumbWidth = 180, thumbHeight = 320;
    int labelHeight = 34, gap = 10;
    int columns = 0;  // 0: about as wide as tall
};

// Columns for n tiles: the given count, or the one that makes the sheet roughly square.
int Columns(int n, const Layout& l);
// Top-left corner of tile i (pixels from the sheet's top-left).
void TileOrigin(int i, const Layout& l, int columns, int& x, int& yFromTop);
// The whole sheet; pictures of another size are scaled to the thumbnail.
engine::TexturePtr Compose(const std::vector<Tile>& tiles, const Layout& l = {});

}  // namespace contact_sheet
