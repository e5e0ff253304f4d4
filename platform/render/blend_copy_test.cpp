// The CPU blends of the software painter against SDL's own blitter and triangles, byte for byte.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/render/blend_copy.h"

using namespace engine;

namespace {
constexpr int kW = 96, kH = 80;

// A picture with every kind of pixel: transparent, opaque and translucent, in runs of many lengths.
std::vector<uint8_t> Picture(int w, int h, std::mt19937& rng) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    int kind = 0, left = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (left-- <= 0) {
            kind = (int)(rng() % 3);
            left = (int)(rng() % 24);
        }
        for (int k = 0; k < 3; ++k) px[i + k] = (uint8_t)rng();
        px[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : (uint8_t)(1 + rng() % 254);
    }
    return px;
}

SDL_Surface* Frame(std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kH; ++y) {
        auto* row = (uint8_t*)s->pixels + (size_t)y * s->pitch;
        for (int i = 0; i < kW * 4; ++i) row[i] = (uint8_t)rng();
    }
    return s;
}

// B, G, R, A pixels as R, G, B, A, or back.
std::vector<uint8_t> Swapped(std::vector<uint8_t> px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) std::swap(px[i], px[i + 2]);
    return px;
}

std::vector<uint8_t> Bytes(SDL_Surface* s) {
    std::vector<uint8_t> out((size_t)kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        std::memcpy(&out[(size_t)y * kW * 4], (uint8_t*)s->pixels + (size_t)y * s->pitch, (size_t)kW * 4);
    return out;
}
}  // namespace

// Pictures placed inside, across the edges and partly outside the clip blend to the bytes SDL's blit gives.
TEST(BlendCopy, BlitsTheSameBytesAsSdlsBlitter) {
    std::mt19937 rng(7);
    struct Case {
        int w, h, x, y;
        SDL_Rect clip;
    } cases[] = {
        {40, 30, 10, 12, {0, 0, kW, kH}},   // inside
        {50, 40, -17, -9, {0, 0, kW, kH}},  // over the top-left corner
        {60, 50, 70, 50, {0, 0, kW, kH}},   // over the bottom-right corner
        {70, 60, 5, 5, {20, 15, 30, 25}},   // through a clip
        {1, 1, 3, 4, {0, 0, kW, kH}},       // one pixel
        {33, 7, 120, 10, {0, 0, kW, kH}},   // wholly outside
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pic = Picture(c.w, c.h, rng);
        SDL_Surface* ours = Frame(rng);
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kH; ++y)
            std::memcpy((uint8_t*)sdl->pixels + (size_t)y * sdl->pitch, (uint8_t*)ours->pixels + (size_t)y * ours->pitch,
                        (size_t)kW * 4);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pic.data(), c.w, c.h, 32, c.w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetClipRect(sdl, &c.clip);
        SDL_Rect at{c.x, c.y, c.w, c.h};
        SDL_BlitSurface(src, nullptr, sdl, &at);

        BlendCopy copy;
        copy.Build(pic.data(), c.w, c.h);
        bool opaque = true;
        for (size_t i = 3; i < pic.size(); i += 4) opaque &= pic[i] == 255;
        EXPECT_EQ(copy.opaque(), opaque);
        BlendTarget t{(uint8_t*)ours->pixels, ours->pitch, c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        copy.Blit(t, c.x, c.y);
        EXPECT_EQ(Bytes(ours), Bytes(sdl)) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        SDL_FreeSurface(src);
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
    }
}

TEST(BlendCopy, AnOpaquePictureIsCopiedAsItIs) {
    std::vector<uint8_t> pic(8 * 3 * 4, 0);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = i % 4 == 3 ? 255 : (uint8_t)(i * 7);
    BlendCopy copy;
    copy.Build(pic.data(), 8, 3);
    EXPECT_TRUE(copy.opaque());
    std::vector<uint8_t> frame(10 * 5 * 4, 9);
    copy.Blit({frame.data(), 10 * 4, 0, 0, 10, 5}, 1, 1);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(&frame[((size_t)(y + 1) * 10 + 1) * 4], &pic[(size_t)y * 8 * 4], 8 * 4)) << y;
    EXPECT_EQ(frame[0], 9);
}

// A turned textured rectangle, as a rotated sprite draws it, against SDL's triangles: byte for byte, the same
// texels on the same pixels with the same sums.
TEST(BlendCopy, TurnedRectanglesMatchSdlsTriangles) {
    std::mt19937 rng(11);
    const int tw = 24, th = 16;
    struct Turn {
        float angle, hx, hy;
        SDL_Color tint;
    } turns[] = {{12, 30, 20, {255, 255, 255, 255}}, {45, 30, 20, {255, 255, 255, 255}},
                 {100, 30, 20, {200, 150, 100, 180}}, {200, 30, 20, {255, 255, 255, 255}},
                 {333, 30, 20, {90, 255, 30, 255}}};
    for (const Turn& turn : turns) {
        const float angle = turn.angle, hx = turn.hx, hy = turn.hy;
        const SDL_Color m = turn.tint;
        std::vector<uint8_t> pic = Picture(tw, th, rng);
        SDL_Surface* frame = Frame(rng);
        const std::vector<uint8_t> original = Bytes(frame);
        std::vector<uint8_t> before = original;
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
        ASSERT_NE(r, nullptr);
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        SDL_UpdateTexture(tex, nullptr, pic.data(), tw * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        const float c = std::cos(angle * 3.14159265f / 180), s = std::sin(angle * 3.14159265f / 180);
        const float cx = 47.3f, cy = 39.6f;
        const float corner[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}, uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        int d[8], src[8];
        for (int i = 0; i < 4; ++i) {
            v[i].position = {cx + corner[i][0] * c - corner[i][1] * s, cy + corner[i][0] * s + corner[i][1] * c};
            v[i].color = m;
            v[i].tex_coord = {uv[i][0], uv[i][1]};
            d[i * 2] = (int)v[i].position.x;
            d[i * 2 + 1] = (int)v[i].position.y;
            src[i * 2] = (int)(uv[i][0] * (tw - 1));
            src[i * 2 + 1] = (int)(uv[i][1] * (th - 1));
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, tex, v, 4, idx, 6);
        SDL_RenderFlush(r);
        std::vector<uint8_t> sdl = Bytes(frame);

        // the sprite's texture holds R, G, B, A bytes: the frame's B, G, R, A with red and blue swapped
        const std::vector<uint8_t> rgba = Swapped(pic);
        const uint8_t tint[4] = {m.r, m.g, m.b, m.a};
        BlendTarget t{before.data(), kW * 4, 0, 0, kW, kH};
        const int d1[6] = {d[0], d[1], d[2], d[3], d[4], d[5]}, s1[6] = {src[0], src[1], src[2], src[3], src[4], src[5]};
        const int d2[6] = {d[0], d[1], d[4], d[5], d[6], d[7]}, s2[6] = {src[0], src[1], src[4], src[5], src[6], src[7]};
        BlendTriangle(t, rgba.data(), tw, th, tint, d1, s1);
        BlendTriangle(t, rgba.data(), tw, th, tint, d2, s2);
        int differ = 0, changed = 0;
        for (size_t i = 0; i < sdl.size(); i += 4) {
            differ += std::memcmp(&sdl[i], &before[i], 4) != 0;
            changed += std::memcmp(&sdl[i], &original[i], 4) != 0;
        }
        EXPECT_GT(changed, 800) << angle << " degrees";  // of 2,400 pixels, a third of them transparent
        EXPECT_EQ(differ, 0) << angle << " degrees";

        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(frame);
    }
}

// A sprite far larger than the frame (its texel steps finer than the fixed-point loop can follow exactly) still
// covers the frame with its texels: here one translucent colour, blended as SDL blends a small quad of it.
TEST(BlendCopy, ATurnedRectangleFarLargerThanTheFrameStillCoversIt) {
    std::mt19937 rng(5);
    const uint8_t texel[4] = {40, 160, 220, 100};
    std::vector<uint8_t> pic(4 * 4 * 4);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = texel[i % 4];
    SDL_Surface* frame = Frame(rng);
    std::vector<uint8_t> ours = Bytes(frame);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    SDL_UpdateTexture(tex, nullptr, pic.data(), 4 * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}}, {{kW, 0}, {255, 255, 255, 255}, {1, 0}},
                       {{kW, kH}, {255, 255, 255, 255}, {1, 1}}, {{0, kH}, {255, 255, 255, 255}, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
    SDL_RenderFlush(r);
    std::vector<uint8_t> sdl = Bytes(frame);

    // a 200,000 by 150,000 pixel rectangle turned by 7 degrees around the frame
    const float c = std::cos(7 * 3.14159265f / 180), s = std::sin(7 * 3.14159265f / 180);
    const float corner[4][2] = {{-1e5f, -7.5e4f}, {1e5f, -7.5e4f}, {1e5f, 7.5e4f}, {-1e5f, 7.5e4f}};
    const int uv[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    int d[8];
    for (int i = 0; i < 4; ++i) {
        d[i * 2] = (int)(40 + corner[i][0] * c - corner[i][1] * s);
        d[i * 2 + 1] = (int)(40 + corner[i][0] * s + corner[i][1] * c);
    }
    BlendTarget t{ours.data(), kW * 4, 0, 0, kW, kH};
    const int d1[6] = {d[0], d[1], d[2], d[3], d[4], d[5]}, s1[6] = {uv[0][0], uv[0][1], uv[1][0], uv[1][1], uv[2][0], uv[2][1]};
    const int d2[6] = {d[0], d[1], d[4], d[5], d[6], d[7]}, s2[6] = {uv[0][0], uv[0][1], uv[2][0], uv[2][1], uv[3][0], uv[3][1]};
    const uint8_t white[4] = {255, 255, 255, 255};
    BlendTriangle(t, Swapped(pic).data(), 4, 4, white, d1, s1);
    BlendTriangle(t, Swapped(pic).data(), 4, 4, white, d2, s2);
    EXPECT_EQ(ours, sdl);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
}
