// SDL and SDL_ttf loaded at their first call: a headless run that draws nothing never maps them or the few
// dozen libraries they bring (X11, Wayland, PulseAudio, D-Bus...), which are most of the start-up's work.
// Every SDL or SDL_ttf function the program calls forwards from here; a new one needs its line below.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {
void* Open(const char* soname) {
    void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "mini-games: %s could not be loaded: %s\n", soname, dlerror());
        std::exit(1);
    }
    return h;
}
void* Sdl() {
    static void* h = Open("libSDL2-2.0.so.0");
    return h;
}
void* Ttf() {
    static void* h = (Sdl(), Open("libSDL2_ttf-2.0.so.0"));
    return h;
}
template <typename F>
F Find(void* lib, const char* name) {
    void* p = dlsym(lib, name);
    if (!p) {
        std::fprintf(stderr, "mini-games: the SDL libraries have no %s: %s\n", name, dlerror());
        std::exit(1);
    }
    return reinterpret_cast<F>(p);
}
}  // namespace

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
    static const auto f = Find<decltype(&::SDL_CloseAudioDevice)>(Sdl(), "SDL_CloseAudioDevice");
    return f(dev);
}
SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) {
    static const auto f = Find<decltype(&::SDL_ConvertSurfaceFormat)>(Sdl(), "SDL_ConvertSurfaceFormat");
    return f(src, pixel_format, flags);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth, Uint32 format) {
    static const auto f =
        Find<decltype(&::SDL_CreateRGBSurfaceWithFormat)>(Sdl(), "SDL_CreateRGBSurfaceWithFormat");
    return f(flags, width, height, depth, format);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                Uint32 format) {
    static const auto f =
        Find<decltype(&::SDL_CreateRGBSurfaceWithFormatFrom)>(Sdl(), "SDL_CreateRGBSurfaceWithFormatFrom");
    return f(pixels, width, height, depth, pitch, format);
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    static const auto f = Find<decltype(&::SDL_CreateRenderer)>(Sdl(), "SDL_CreateRenderer");
    return f(window, index, flags);
}
SDL_Renderer* SDL_CreateSoftwareRenderer(SDL_Surface* surface) {
    static const auto f = Find<decltype(&::SDL_CreateSoftwareRenderer)>(Sdl(), "SDL_CreateSoftwareRenderer");
    return f(surface);
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    static const auto f = Find<decltype(&::SDL_CreateTexture)>(Sdl(), "SDL_CreateTexture");
    return f(renderer, format, access, w, h);
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static const auto f = Find<decltype(&::SDL_CreateWindow)>(Sdl(), "SDL_CreateWindow");
    return f(title, x, y, w, h, flags);
}
void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    static const auto f = Find<decltype(&::SDL_DestroyRenderer)>(Sdl(), "SDL_DestroyRenderer");
    return f(renderer);
}
void SDL_DestroyTexture(SDL_Texture* texture) {
    static const auto f = Find<decltype(&::SDL_DestroyTexture)>(Sdl(), "SDL_DestroyTexture");
    return f(texture);
}
void SDL_DestroyWindow(SDL_Window* window) {
    static const auto f = Find<decltype(&::SDL_DestroyWindow)>(Sdl(), "SDL_DestroyWindow");
    return f(window);
}
void SDL_FreeSurface(SDL_Surface* surface) {
    static const auto f = Find<decltype(&::SDL_FreeSurface)>(Sdl(), "SDL_FreeSurface");
    return f(surface);
}
const char* SDL_GetAudioDeviceName(int index, int iscapture) {
    static const auto f = Find<decltype(&::SDL_GetAudioDeviceName)>(Sdl(), "SDL_GetAudioDeviceName");
    return f(index, iscapture);
}
const char* SDL_GetError(void) {
    static const auto f = Find<decltype(&::SDL_GetError)>(Sdl(), "SDL_GetError");
    return f();
}
int SDL_GetNumAudioDevices(int iscapture) {
    static const auto f = Find<decltype(&::SDL_GetNumAudioDevices)>(Sdl(), "SDL_GetNumAudioDevices");
    return f(iscapture);
}
int SDL_GetNumRenderDrivers(void) {
    static const auto f = Find<decltype(&::SDL_GetNumRenderDrivers)>(Sdl(), "SDL_GetNumRenderDrivers");
    return f();
}
int SDL_GetRenderDriverInfo(int index, SDL_RendererInfo* info) {
    static const auto f = Find<decltype(&::SDL_GetRenderDriverInfo)>(Sdl(), "SDL_GetRenderDriverInfo");
    return f(index, info);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    static const auto f = Find<decltype(&::SDL_GetWindowSize)>(Sdl(), "SDL_GetWindowSize");
    return f(window, w, h);
}
int SDL_InitSubSystem(Uint32 flags) {
    static const auto f = Find<decltype(&::SDL_InitSubSystem)>(Sdl(), "SDL_InitSubSystem");
    return f(flags);
}
SDL_bool SDL_IntersectRect(const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result) {
    static const auto f = Find<decltype(&::SDL_IntersectRect)>(Sdl(), "SDL_IntersectRect");
    return f(A, B, result);
}
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    static const auto f = Find<decltype(&::SDL_OpenAudioDevice)>(Sdl(), "SDL_OpenAudioDevice");
    return f(device, iscapture, desired, obtained, allowed_changes);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    static const auto f = Find<decltype(&::SDL_PauseAudioDevice)>(Sdl(), "SDL_PauseAudioDevice");
    return f(dev, pause_on);
}
int SDL_PollEvent(SDL_Event* event) {
    static const auto f = Find<decltype(&::SDL_PollEvent)>(Sdl(), "SDL_PollEvent");
    return f(event);
}
void SDL_QuitSubSystem(Uint32 flags) {
    static const auto f = Find<decltype(&::SDL_QuitSubSystem)>(Sdl(), "SDL_QuitSubSystem");
    return f(flags);
}
int SDL_RenderClear(SDL_Renderer* renderer) {
    static const auto f = Find<decltype(&::SDL_RenderClear)>(Sdl(), "SDL_RenderClear");
    return f(renderer);
}
int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                      const SDL_FRect* dstrect, const double angle, const SDL_FPoint* center,
                      const SDL_RendererFlip flip) {
    static const auto f = Find<decltype(&::SDL_RenderCopyExF)>(Sdl(), "SDL_RenderCopyExF");
    return f(renderer, texture, srcrect, dstrect, angle, center, flip);
}
int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    static const auto f = Find<decltype(&::SDL_RenderFillRect)>(Sdl(), "SDL_RenderFillRect");
    return f(renderer, rect);
}
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    static const auto f = Find<decltype(&::SDL_RenderFillRectF)>(Sdl(), "SDL_RenderFillRectF");
    return f(renderer, rect);
}
int SDL_RenderFlush(SDL_Renderer* renderer) {
    static const auto f = Find<decltype(&::SDL_RenderFlush)>(Sdl(), "SDL_RenderFlush");
    return f(renderer);
}
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int num_vertices, const int* indices, int num_indices) {
    static const auto f = Find<decltype(&::SDL_RenderGeometry)>(Sdl(), "SDL_RenderGeometry");
    return f(renderer, texture, vertices, num_vertices, indices, num_indices);
}
void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto f = Find<decltype(&::SDL_RenderPresent)>(Sdl(), "SDL_RenderPresent");
    return f(renderer);
}
int SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels,
                         int pitch) {
    static const auto f = Find<decltype(&::SDL_RenderReadPixels)>(Sdl(), "SDL_RenderReadPixels");
    return f(renderer, rect, format, pixels, pitch);
}
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    static const auto f = Find<decltype(&::SDL_RenderSetClipRect)>(Sdl(), "SDL_RenderSetClipRect");
    return f(renderer, rect);
}
int SDL_RenderSetLogicalSize(SDL_Renderer* renderer, int w, int h) {
    static const auto f = Find<decltype(&::SDL_RenderSetLogicalSize)>(Sdl(), "SDL_RenderSetLogicalSize");
    return f(renderer, w, h);
}
int SDL_RenderSetVSync(SDL_Renderer* renderer, int vsync) {
    static const auto f = Find<decltype(&::SDL_RenderSetVSync)>(Sdl(), "SDL_RenderSetVSync");
    return f(renderer, vsync);
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
    static const auto f = Find<decltype(&::SDL_SetHint)>(Sdl(), "SDL_SetHint");
    return f(name, value);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blendMode) {
    static const auto f = Find<decltype(&::SDL_SetRenderDrawBlendMode)>(Sdl(), "SDL_SetRenderDrawBlendMode");
    return f(renderer, blendMode);
}
int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    static const auto f = Find<decltype(&::SDL_SetRenderDrawColor)>(Sdl(), "SDL_SetRenderDrawColor");
    return f(renderer, r, g, b, a);
}
int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    static const auto f = Find<decltype(&::SDL_SetRenderTarget)>(Sdl(), "SDL_SetRenderTarget");
    return f(renderer, texture);
}
int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
    static const auto f = Find<decltype(&::SDL_SetTextureAlphaMod)>(Sdl(), "SDL_SetTextureAlphaMod");
    return f(texture, alpha);
}
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode) {
    static const auto f = Find<decltype(&::SDL_SetTextureBlendMode)>(Sdl(), "SDL_SetTextureBlendMode");
    return f(texture, blendMode);
}
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    static const auto f = Find<decltype(&::SDL_SetTextureColorMod)>(Sdl(), "SDL_SetTextureColorMod");
    return f(texture, r, g, b);
}
int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    static const auto f = Find<decltype(&::SDL_SetTextureScaleMode)>(Sdl(), "SDL_SetTextureScaleMode");
    return f(texture, scaleMode);
}
int SDL_SoftStretch(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect) {
    static const auto f = Find<decltype(&::SDL_SoftStretch)>(Sdl(), "SDL_SoftStretch");
    return f(src, srcrect, dst, dstrect);
}
int SDL_SoftStretchLinear(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                          const SDL_Rect* dstrect) {
    static const auto f = Find<decltype(&::SDL_SoftStretchLinear)>(Sdl(), "SDL_SoftStretchLinear");
    return f(src, srcrect, dst, dstrect);
}
void SDL_StartTextInput(void) {
    static const auto f = Find<decltype(&::SDL_StartTextInput)>(Sdl(), "SDL_StartTextInput");
    return f();
}
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    static const auto f = Find<decltype(&::SDL_UpdateTexture)>(Sdl(), "SDL_UpdateTexture");
    return f(texture, rect, pixels, pitch);
}
void TTF_CloseFont(TTF_Font* font) {
    static const auto f = Find<decltype(&::TTF_CloseFont)>(Ttf(), "TTF_CloseFont");
    return f(font);
}
int TTF_FontAscent(const TTF_Font* font) {
    static const auto f = Find<decltype(&::TTF_FontAscent)>(Ttf(), "TTF_FontAscent");
    return f(font);
}
int TTF_FontLineSkip(const TTF_Font* font) {
    static const auto f = Find<decltype(&::TTF_FontLineSkip)>(Ttf(), "TTF_FontLineSkip");
    return f(font);
}
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) {
    static const auto f = Find<decltype(&::TTF_GlyphIsProvided32)>(Ttf(), "TTF_GlyphIsProvided32");
    return f(font, ch);
}
int TTF_Init(void) {
    static const auto f = Find<decltype(&::TTF_Init)>(Ttf(), "TTF_Init");
    return f();
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    static const auto f = Find<decltype(&::TTF_OpenFont)>(Ttf(), "TTF_OpenFont");
    return f(file, ptsize);
}
void TTF_Quit(void) {
    static const auto f = Find<decltype(&::TTF_Quit)>(Ttf(), "TTF_Quit");
    return f();
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    static const auto f = Find<decltype(&::TTF_RenderUTF8_Blended)>(Ttf(), "TTF_RenderUTF8_Blended");
    return f(font, text, fg);
}
void TTF_SetFontHinting(TTF_Font* font, int hinting) {
    static const auto f = Find<decltype(&::TTF_SetFontHinting)>(Ttf(), "TTF_SetFontHinting");
    return f(font, hinting);
}
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    static const auto f = Find<decltype(&::TTF_SizeUTF8)>(Ttf(), "TTF_SizeUTF8");
    return f(font, text, w, h);
}
