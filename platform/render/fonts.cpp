// SDL2_ttf fonts: one measuring size scaled to any size, rendered runs cached as textures.
#include "platform/render/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <unordered_map>

#include "platform/core/log.h"

namespace engine::fonts {

namespace {
// Turns UTF-8 text into measured runs and cached textures. SplitRuns cuts a line into text and
// emoji runs, measures them at one size and scales the widths; RenderRun then draws a run, sending
// emoji through RenderEmoji. Both rest on one State, which starts SDL_ttf and opens the main faces
// at first use. Without the regular face, widths are estimated and RenderRun returns null. The
// state and its caches have no lock, so calls must come from one thread at a time.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
constexpr const char* kBoldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// Widths are taken at this size and scaled linearly: 320 here becomes 80 at size 16.
constexpr int kMeasureSize = 64;
constexpr int kEmojiSize = 109;  // the colour bitmaps exist at this size only
constexpr size_t kCacheLimit = 3000;

const char* PathFor(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return kBold;
        case FontStyle::Italic: return kItalic;
        case FontStyle::BoldAndItalic: return kBoldItalic;
        default: return kRegular;
    }
}

// Owns the faces and caches until program exit. The flag init means a start was tried, ok that the
// regular face opened; a missing emoji face leaves ok true.
struct State {
    bool init = false, ok = false, warned = false;
    TTF_Font* measure[4] = {};  // opened at a style's first use; a missing style measures with the regular one
    bool tried[4] = {};
    TTF_Font* emoji = nullptr;
    // One face per style draws every size, set before each run: a face per size would hold its own copy of
    // the font's tables.
    TTF_Font* render[4] = {};
    int renderSize[4] = {};
    // One map holds three kinds of texture, told apart by the key's first letter: T for text runs,
    // E for emoji strips, G for single emoji.
    std::unordered_map<std::string, TexturePtr> cache;
    std::unordered_map<std::string, float> widths;
    ~State() {
        cache.clear();
        if (!init) return;
        // Faces must be closed before TTF_Quit shuts the library down.
        for (auto* f : render)
            if (f) TTF_CloseFont(f);
        for (auto* f : measure)
            if (f) TTF_CloseFont(f);
        if (emoji) TTF_CloseFont(emoji);
        TTF_Quit();
    }
};

State& S() {
    static State s;
    if (!s.init) {
        // Set before anything can fail, so a failed start is neither retried nor logged again.
        s.init = true;
        if (TTF_Init() != 0) {
            Debug::LogWarning(Str("fonts: SDL_ttf did not start: ", TTF_GetError()));
            return s;
        }
        s.measure[0] = TTF_OpenFont(kRegular, kMeasureSize);
        s.tried[0] = true;
        if (s.measure[0]) TTF_SetFontHinting(s.measure[0], TTF_HINTING_LIGHT);
        else Debug::LogWarning(Str("fonts: missing ", kRegular, "; text is measured roughly"));
        s.emoji = TTF_OpenFont(kEmoji, kEmojiSize);
        if (!s.emoji) Debug::LogWarning(Str("fonts: missing ", kEmoji, "; emoji are drawn as text"));
        s.ok = s.measure[0] != nullptr;
    }
    return s;
}

// The measuring face of a style (the regular one where the style's file is missing).
TTF_Font* Measure(FontStyle style) {
    State& s = S();
    int i = (int)style & 3;
    if (!s.tried[i]) {
        // Marked before opening, so a missing file is looked for once and not at each measurement.
        s.tried[i] = true;
        s.measure[i] = TTF_OpenFont(PathFor(style), kMeasureSize);
        if (s.measure[i]) TTF_SetFontHinting(s.measure[i], TTF_HINTING_LIGHT);
    }
    return s.measure[i] ? s.measure[i] : s.measure[0];
}

// The style's drawing face at px pixels.
TTF_Font* Sized(FontStyle style, int px) {
    State& s = S();
    if (!s.ok) return nullptr;
    px = std::clamp(px, 4, 512);
    int i = (int)style & 3;
    // The slot is shared by all sizes of a style, so the returned face must be used before the
    // next call asks for another size.
    TTF_Font*& f = s.render[i];
    if (!f) {
        f = TTF_OpenFont(PathFor(style), px);
        // The regular face then stays in this style's slot, and later calls use it directly.
        if (!f && style != FontStyle::Normal) f = TTF_OpenFont(kRegular, px);
        if (!f) return nullptr;
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        s.renderSize[i] = px;
    }
    if (s.renderSize[i] != px) {
        // On failure renderSize keeps its old value, so the next call tries again.
        if (TTF_SetFontSize(f, px) != 0) return nullptr;
        s.renderSize[i] = px;
    }
    return f;
}

// Code points that attach to the emoji before them and take no width: the zero-width joiner,
// variation selectors, skin tones, tag characters and the enclosing keycap.
bool IsJoiner(char32_t c) {
    return c == 0x200D || c == 0xFE0F || c == 0xFE0E || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3;
}

// Asks the regular face whatever the style. Anything above U+FFFF counts as absent.
bool TextHas(char32_t c) {
    State& s = S();
    return s.ok && c <= 0xFFFF && TTF_GlyphIsProvided32(s.measure[0], (Uint32)c);
}
bool EmojiHas(char32_t c) {
    State& s = S();
    return s.emoji && TTF_GlyphIsProvided32(s.emoji, (Uint32)c);
}

// Copies an SDL surface into a new texture (RGBA8, top row first).
TexturePtr FromSurface(SDL_Surface* src) {
    // Takes ownership of src and frees it on each path. Null gives null, so a failed render can be
    // passed straight in.
    if (!src) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(src);
    if (!conv) return nullptr;
    std::vector<uint8_t> px((size_t)conv->w * conv->h * 4);
    // Copied row by row because an SDL surface's pitch may be larger than width * 4.
    for (int y = 0; y < conv->h; ++y)
        memcpy(&px[(size_t)y * conv->w * 4], (uint8_t*)conv->pixels + (size_t)y * conv->pitch, (size_t)conv->w * 4);
    auto t = Texture::FromPixels(conv->w, conv->h, std::move(px));
    SDL_FreeSurface(conv);
    return t;
}

// An emoji takes a square slightly smaller than the line height.
float EmojiAdvance(float size) { return LineHeight(size) * 0.95f; }

void Remember(const std::string& key, TexturePtr t) {
    State& s = S();
    // Drops the whole cache rather than tracking use; the check comes before the insert, so it can
    // hold one entry over the limit.
    if (s.cache.size() > kCacheLimit) s.cache.clear();
    s.cache[key] = std::move(t);
}
}  // namespace

std::vector<char32_t> Decode(std::string_view u) {
    std::vector<char32_t> out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size();) {
        unsigned char c = (unsigned char)u[i];
        // The lead byte's high bits give the length. For E2 82 AC, n is 3, the lead leaves 2, and
        // two shifts by 6 build 0x20AC. A sequence cut off by the end yields one U+FFFD per
        // remaining byte.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > u.size()) {
            out.push_back(0xFFFD);  // a stray byte: skip it rather than fail
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)u[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The reverse of Decode for code points up to 0x10FFFF: 0x1F600 becomes F0 9F 98 80. Run texts are
// rebuilt through it, so a stray input byte reaches SDL_ttf as a valid U+FFFD.
std::string Encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) s += (char)cp;
    else if (cp < 0x800) { s += (char)(0xC0 | (cp >> 6)); s += (char)(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
        s += (char)(0xE0 | (cp >> 12)); s += (char)(0x80 | ((cp >> 6) & 0x3F)); s += (char)(0x80 | (cp & 0x3F));
    } else {
        s += (char)(0xF0 | (cp >> 18)); s += (char)(0x80 | ((cp >> 12) & 0x3F));
        s += (char)(0x80 | ((cp >> 6) & 0x3F)); s += (char)(0x80 | (cp & 0x3F));
    }
    return s;
}

bool Available() { return S().ok; }

// Comes from the regular face for all styles, so mixing bold and italic does not change line
// spacing. The fixed ratio serves when that face is missing.
float LineHeight(float size) {
    State& s = S();
    if (!s.ok) return size * 1.17f;
    return TTF_FontLineSkip(s.measure[0]) * size / kMeasureSize;
}

float Ascent(float size) {
    State& s = S();
    if (!s.ok) return size * 0.93f;
    return TTF_FontAscent(s.measure[0]) * size / kMeasureSize;
}

namespace {
// Lines split into runs, by style and text: the split and the widths at the measuring size depend on nothing
// else, so they are found once (the font fallback asks about every glyph) and scaled to each size. A run's
// width here is the measured width for text, the number of emoji for emoji.
std::unordered_map<std::string, std::vector<Run>>& Splits() {
    static std::unordered_map<std::string, std::vector<Run>> m;
    return m;
}
constexpr size_t kSplitLimit = 20000;

std::vector<Run> SplitRunsUncached(std::string_view utf8, FontStyle style);
}  // namespace

// The key is style and text without size, so one split serves all sizes. The unit of a cached
// width depends on ok, which does not change after the first S() call.
std::vector<Run> SplitRuns(std::string_view utf8, float size, FontStyle style) {
    std::string key;
    key.reserve(utf8.size() + 2);
    key += (char)('0' + (int)style);
    key += '|';
    key += utf8;
    auto& m = Splits();
    auto it = m.find(key);
    if (it == m.end()) {
        // Cleared before the insert, since clearing afterwards would leave the iterator dangling.
        if (m.size() > kSplitLimit) m.clear();
        it = m.emplace(std::move(key), SplitRunsUncached(utf8, style)).first;
    }
    // A copy, because the scaling below must not alter the cached widths.
    std::vector<Run> runs = it->second;
    const bool ok = S().ok;
    for (auto& r : runs) {
        if (r.emoji) r.width = r.width * EmojiAdvance(size);
        else if (ok) r.width = r.width * size / kMeasureSize;
        else r.width = r.width * size * 0.55f;
    }
    return runs;
}

namespace {
std::vector<Run> SplitRunsUncached(std::string_view utf8, FontStyle style) {
    std::vector<Run> runs;
    auto cps = Decode(utf8);
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        bool nextVs = i + 1 < cps.size() && cps[i + 1] == 0xFE0F;
        // A glyph in the emoji face is not enough, because both faces may have it. Then the text
        // face wins, unless the code point is at least 0x1F000 or a U+FE0F follows to ask for the
        // emoji form.
        bool emoji = EmojiHas(c) && (c >= 0x1F000 || nextVs || !TextHas(c));
        // Joiners, and whatever follows a zero-width joiner, stay in the emoji run; splitting
        // there would break a joined sequence into separate pictures.
        bool joins = !runs.empty() && runs.back().emoji && (IsJoiner(c) || (i > 0 && cps[i - 1] == 0x200D));
        if (joins) emoji = true;
        if (runs.empty() || runs.back().emoji != emoji) runs.push_back({"", emoji, 0});
        runs.back().text += Encode(c);
    }
    State& s = S();
    for (auto& r : runs) {
        if (r.emoji) {
            // one advance per visible emoji (joined sequences count once)
            int count = 0;
            auto rc = Decode(r.text);
            // Man, joiner, woman, joiner, girl is five code points but counts as one.
            for (size_t k = 0; k < rc.size(); ++k)
                if (!IsJoiner(rc[k]) && !(k > 0 && rc[k - 1] == 0x200D)) ++count;
            r.width = (float)count;
        } else if (s.ok) {
            // A second cache by run, so different lines that share a run measure it once.
            std::string key = std::to_string((int)style) + "|" + r.text;
            auto it = s.widths.find(key);
            float w64;
            if (it != s.widths.end()) {
                w64 = it->second;
            } else {
                int w = 0, h = 0;
                TTF_SizeUTF8(Measure(style), r.text.c_str(), &w, &h);
                w64 = (float)w;
                if (s.widths.size() > 20000) s.widths.clear();
                s.widths[key] = w64;
            }
            r.width = w64;
        } else {
            r.width = (float)Decode(r.text).size();
        }
    }
    return runs;
}
}  // namespace

float TextWidth(std::string_view utf8, float size, FontStyle style) {
    float w = 0;
    for (auto& r : SplitRuns(utf8, size, style)) w += r.width;
    return w;
}

TexturePtr RenderRun(const Run& run, int pixelSize, FontStyle style) {
    if (run.text.empty()) return nullptr;
    State& s = S();
    if (!s.ok) return nullptr;
    if (run.emoji) {
        // Uses the same advance as the measured width, so the strip's size agrees with the layout
        // apart from rounding.
        int side = std::max(4, (int)std::lround(EmojiAdvance((float)pixelSize)));
        std::string key = Str("E", side, "|", run.text);
        if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
        // Several emoji in one run: lay them side by side in one strip.
        std::vector<std::string> parts;
        auto cps = Decode(run.text);
        for (size_t k = 0; k < cps.size(); ++k) {
            // Groups by the rule used to count emoji in SplitRunsUncached; change both together,
            // or the strip and the run's width will disagree. A leading joiner still opens a part,
            // so there is at least one.
            bool attach = !parts.empty() && (IsJoiner(cps[k]) || (k > 0 && cps[k - 1] == 0x200D));
            if (!attach) parts.emplace_back();
            parts.back() += Encode(cps[k]);
        }
        auto strip = Texture::Create(side * (int)parts.size(), side);
        for (size_t k = 0; k < parts.size(); ++k) {
            auto one = RenderEmoji(parts[k], side);
            // A failed emoji leaves its square as created, and the others keep their places.
            if (!one) continue;
            for (int y = 0; y < side; ++y)
                memcpy(strip->row(y) + k * side * 4, one->row(y), (size_t)side * 4);
        }
        strip->MarkDirty();
        Remember(key, strip);
        return strip;
    }
    std::string key = Str("T", (int)style, "|", pixelSize, "|", run.text);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    TTF_Font* f = Sized(style, pixelSize);
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    TexturePtr t = FromSurface(TTF_RenderUTF8_Blended(f, run.text.c_str(), white));
    // A failed render is stored as null too, so it is not repeated until the cache is cleared. A
    // missing face returns earlier and is tried again.
    Remember(key, t);
    return t;
}

bool HasEmojiGlyph(const std::string& utf8) {
    auto cps = Decode(utf8);
    // Looks at the first code point alone; the rest of a sequence is not checked.
    return !cps.empty() && EmojiHas(cps[0]);
}

TexturePtr RenderEmoji(const std::string& utf8, int pixels) {
    State& s = S();
    if (!s.emoji || utf8.empty()) return nullptr;
    pixels = std::clamp(pixels, 1, 1024);
    std::string key = Str("G", pixels, "|", utf8);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    SDL_Color white{255, 255, 255, 255};
    TexturePtr big = FromSurface(TTF_RenderUTF8_Blended(s.emoji, utf8.c_str(), white));
    if (!big || big->width() == 0) return nullptr;
    // Fit the glyph bitmap into the square with a box filter (bilinear when enlarging).
    auto out = Texture::Create(pixels, pixels);
    // Fits the longer side and centres the other: a 136 x 128 bitmap into 68 pixels scales by 0.5
    // to 68 x 64, with oy = 2.
    float scale = (float)pixels / std::max(big->width(), big->height());
    float ox = (pixels - big->width() * scale) / 2, oy = (pixels - big->height() * scale) / 2;
    const auto& src = big->pixels();
    int bw = big->width(), bh = big->height();
    for (int y = 0; y < pixels; ++y) {
        uint8_t* row = out->row(y);
        for (int x = 0; x < pixels; ++x) {
            // Maps the output pixel back to its source area. At scale 0.5 and ox = 0, x = 10
            // covers source columns 20 to 22. Bounds are widened to whole pixels and clipped to
            // the bitmap, so the margins get an empty range.
            float sx0 = (x - ox) / scale, sx1 = (x + 1 - ox) / scale;
            float sy0 = (y - oy) / scale, sy1 = (y + 1 - oy) / scale;
            int ix0 = std::max(0, (int)std::floor(sx0)), ix1 = std::min(bw, (int)std::ceil(sx1));
            int iy0 = std::max(0, (int)std::floor(sy0)), iy1 = std::min(bh, (int)std::ceil(sy1));
            float acc[4] = {0, 0, 0, 0};
            float n = 0;
            for (int yy = iy0; yy < iy1; ++yy)
                for (int xx = ix0; xx < ix1; ++xx) {
                    const uint8_t* p = &src[((size_t)yy * bw + xx) * 4];
                    float a = p[3];
                    // Colours are weighted by alpha, so transparent pixels do not darken the
                    // edges. One opaque red and one clear pixel give full red at alpha 127.
                    acc[0] += p[0] * a; acc[1] += p[1] * a; acc[2] += p[2] * a; acc[3] += a;
                    n += 1;
                }
            // Also guards the divisions below; the pixel stays as Texture::Create left it.
            if (n == 0 || acc[3] <= 0) continue;
            row[x * 4 + 0] = (uint8_t)std::min(255.f, acc[0] / acc[3]);
            row[x * 4 + 1] = (uint8_t)std::min(255.f, acc[1] / acc[3]);
            row[x * 4 + 2] = (uint8_t)std::min(255.f, acc[2] / acc[3]);
            row[x * 4 + 3] = (uint8_t)std::min(255.f, acc[3] / n);
        }
    }
    out->MarkDirty();
    Remember(key, out);
    return out;
}

}  // namespace engine::fonts
