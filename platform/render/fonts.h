// Font metrics and glyph rendering (SDL2_ttf): DejaVu Sans for text, Noto Color Emoji for emoji.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/painter.h"

namespace engine::fonts {

// A stretch of a line drawn with one font: emoji runs keep their own colours.
struct Run {
    std::string text;
    bool emoji = false;
    float width = 0;  // points at the requested size
};

bool Available();  // false when the font files are missing (text is then measured roughly)
float LineHeight(float size);
float Ascent(float size);
float TextWidth(std::string_view utf8, float size, FontStyle style);
std::vector<Run> SplitRuns(std::string_view utf8, float size, FontStyle style);

// Renders a run at pixelSize: text in white (tinted by the caller), emoji in colour.
// Cached; the texture lives as long as the cache keeps it. Null for empty or failed runs.
TexturePtr RenderRun(const Run& run, int pixelSize, FontStyle style);
// Renders one emoji (UTF-8) into a square texture of pixels x pixels, centred. Null on failure.
TexturePtr RenderEmoji(const std::string& utf8, int pixels);
bool HasEmojiGlyph(const std::string& utf8);

// UTF-8 helpers.
std::vector<char32_t> Decode(std::string_view utf8);
std::string Encode(char32_t cp);

}  // namespace engine::fonts
