// SDL and SDL_ttf loaded at their first call: a headless run that draws nothing never maps them or the few
// dozen libraries they bring (X11, Wayland, PulseAudio, D-Bus...), which are most of the start-up's work.
// Every SDL or SDL_ttf function the program calls forwards from here; a new one needs its line below.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Loads the SDL libraries at run time and passes calls on to them. Each forwarder made by the
// macro below asks Find for its function's address on its first call, and Find gets the library
// handle from Sdl or Ttf, which call Open once and keep the result. Later calls go straight
// through the stored pointer. No order of calls is needed, since whichever forwarder runs first
// brings in its library, and that includes cleanup calls such as TTF_Quit. A library or function
// that can't be found ends the process with a message on stderr.
void* Open(const char* soname) {
    // RTLD_NOW binds the library's own undefined symbols here, so a broken installation fails at
    // this point and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of the
    // global scope, so they are reached through the handle.
    void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror describes the most recent dl failure and clears it when read, so it has to be
        // read before any other dl call.
        std::fprintf(stderr, "mini-games: %s could not be loaded: %s\n", soname, dlerror());
        // Callers get no null handle to deal with: the forwarders have the plain SDL signatures
        // and no way to report that the library itself is absent.
        std::exit(1);
    }
    // The handle is never closed, because the forwarders keep raw function pointers into the
    // library for the rest of the run.
    return h;
}
// Gives the SDL handle, opening the library on the first call. A function-local static is
// initialised once even when several threads arrive together; the others wait for the first to
// finish.
void* Sdl() {
    // This is the run-time soname, which is present without the development package and its
    // unversioned link.
    static void* h = Open("libSDL2-2.0.so.0");
    return h;
}
// Gives the SDL_ttf handle in the same way, with SDL itself opened first.
void* Ttf() {
    // The comma operator runs Sdl() first and drops its result. SDL_ttf depends on SDL, so the
    // loader then reuses the copy already in memory, and a missing SDL is reported under its own
    // name instead of as a failed dependency of SDL_ttf.
    static void* h = (Sdl(), Open("libSDL2_ttf-2.0.so.0"));
    return h;
}
// Looks a function up by name and returns it as the pointer type F, or exits when the library
// lacks it. Each forwarder stores the result in a static, so the lookup cost is paid once per
// function.
template <typename F>
F Find(void* lib, const char* name) {
    // The search covers this library and its dependencies, not the whole program. That matters
    // because the forwarders bear the same names as the functions they look for: a global search
    // could find the forwarder itself, which would then call itself.
    void* p = dlsym(lib, name);
    // Null can be read as missing here, as none of the names looked up is a function with a null
    // address.
    if (!p) {
        std::fprintf(stderr, "mini-games: the SDL libraries have no %s: %s\n", name, dlerror());
        // This happens at the first call of the missing function, not at start-up. An SDL too old
        // to have SDL_RenderGeometry, for example, runs normally until something calls it.
        std::exit(1);
    }
    // POSIX allows an object pointer from dlsym to be turned into a function pointer. The type
    // comes from the headers the program was built with; nothing at run time compares it with the
    // loaded library.
    return reinterpret_cast<F>(p);
}
}  // namespace

// One forwarder: the pointer is looked up once, at the first call; decltype checks it against the header.
#define MG_FORWARD(LIB, RET, NAME, PARAMS, ARGS)                          \
    RET NAME PARAMS {                                                     \
        static const auto f = Find<decltype(&::NAME)>(LIB(), #NAME);      \
        return f ARGS;                                                    \
    }

// clang-format off
MG_FORWARD(Sdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
MG_FORWARD(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
MG_FORWARD(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
MG_FORWARD(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, (void* pixels, int width, int height, int depth, int pitch, Uint32 format), (pixels, width, height, depth, pitch, format))
MG_FORWARD(Sdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags), (window, index, flags))
MG_FORWARD(Sdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* surface), (surface))
MG_FORWARD(Sdl, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
MG_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
MG_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
MG_FORWARD(Sdl, void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer))
MG_FORWARD(Sdl, void, SDL_DestroyTexture, (SDL_Texture* texture), (texture))
MG_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window* window), (window))
MG_FORWARD(Sdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface))
MG_FORWARD(Sdl, const char*, SDL_GetAudioDeviceName, (int index, int iscapture), (index, iscapture))
MG_FORWARD(Sdl, const char*, SDL_GetError, (void), ())
MG_FORWARD(Sdl, int, SDL_GetNumAudioDevices, (int iscapture), (iscapture))
MG_FORWARD(Sdl, int, SDL_GetNumRenderDrivers, (void), ())
MG_FORWARD(Sdl, int, SDL_GetRenderDriverInfo, (int index, SDL_RendererInfo* info), (index, info))
MG_FORWARD(Sdl, int, SDL_GetRendererInfo, (SDL_Renderer* renderer, SDL_RendererInfo* info), (renderer, info))
MG_FORWARD(Sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h), (renderer, w, h))
MG_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h))
MG_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
MG_FORWARD(Sdl, SDL_bool, SDL_IntersectRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result))
MG_FORWARD(Sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes), (device, iscapture, desired, obtained, allowed_changes))
MG_FORWARD(Sdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
MG_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event* event), (event))
MG_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
MG_FORWARD(Sdl, int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer))
MG_FORWARD(Sdl, int, SDL_RenderCopyExF, (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect, const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip), (renderer, texture, srcrect, dstrect, angle, center, flip))
MG_FORWARD(Sdl, int, SDL_RenderFillRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect))
MG_FORWARD(Sdl, int, SDL_RenderFillRectF, (SDL_Renderer* renderer, const SDL_FRect* rect), (renderer, rect))
MG_FORWARD(Sdl, int, SDL_RenderFlush, (SDL_Renderer* renderer), (renderer))
MG_FORWARD(Sdl, void*, SDL_GL_GetProcAddress, (const char* proc), (proc))
MG_FORWARD(Sdl, int, SDL_RenderGeometry, (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices, const int* indices, int num_indices), (renderer, texture, vertices, num_vertices, indices, num_indices))
MG_FORWARD(Sdl, void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer))
MG_FORWARD(Sdl, int, SDL_RenderReadPixels, (SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch), (renderer, rect, format, pixels, pitch))
MG_FORWARD(Sdl, int, SDL_RenderSetClipRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect))
MG_FORWARD(Sdl, int, SDL_RenderSetLogicalSize, (SDL_Renderer* renderer, int w, int h), (renderer, w, h))
MG_FORWARD(Sdl, int, SDL_RenderSetVSync, (SDL_Renderer* renderer, int vsync), (renderer, vsync))
MG_FORWARD(Sdl, SDL_bool, SDL_SetClipRect, (SDL_Surface* surface, const SDL_Rect* rect), (surface, rect))
MG_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
MG_FORWARD(Sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer* renderer, SDL_BlendMode blendMode), (renderer, blendMode))
MG_FORWARD(Sdl, int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
MG_FORWARD(Sdl, int, SDL_SetRenderTarget, (SDL_Renderer* renderer, SDL_Texture* texture), (renderer, texture))
MG_FORWARD(Sdl, int, SDL_SetSurfaceBlendMode, (SDL_Surface* surface, SDL_BlendMode blendMode), (surface, blendMode))
MG_FORWARD(Sdl, int, SDL_SetTextureAlphaMod, (SDL_Texture* texture, Uint8 alpha), (texture, alpha))
MG_FORWARD(Sdl, int, SDL_SetTextureBlendMode, (SDL_Texture* texture, SDL_BlendMode blendMode), (texture, blendMode))
MG_FORWARD(Sdl, int, SDL_SetTextureColorMod, (SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b))
MG_FORWARD(Sdl, int, SDL_SetTextureScaleMode, (SDL_Texture* texture, SDL_ScaleMode scaleMode), (texture, scaleMode))
MG_FORWARD(Sdl, int, SDL_SoftStretch, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
MG_FORWARD(Sdl, int, SDL_SoftStretchLinear, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
MG_FORWARD(Sdl, void, SDL_StartTextInput, (void), ())
MG_FORWARD(Sdl, void, SDL_UnionRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result))
MG_FORWARD(Sdl, int, SDL_UpdateTexture, (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch), (texture, rect, pixels, pitch))
MG_FORWARD(Sdl, int, SDL_UpperBlit, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
MG_FORWARD(Ttf, void, TTF_CloseFont, (TTF_Font* font), (font))
MG_FORWARD(Ttf, int, TTF_FontAscent, (const TTF_Font* font), (font))
MG_FORWARD(Ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
MG_FORWARD(Ttf, int, TTF_GlyphIsProvided32, (TTF_Font* font, Uint32 ch), (font, ch))
MG_FORWARD(Ttf, int, TTF_Init, (void), ())
MG_FORWARD(Ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
MG_FORWARD(Ttf, void, TTF_Quit, (void), ())
MG_FORWARD(Ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font* font, const char* text, SDL_Color fg), (font, text, fg))
MG_FORWARD(Ttf, int, TTF_SetFontSize, (TTF_Font* font, int ptsize), (font, ptsize))
MG_FORWARD(Ttf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting))
MG_FORWARD(Ttf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h), (font, text, w, h))
// clang-format on
