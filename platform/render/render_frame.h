// Inside one camera's frame: projection helpers, sortable draw items and a batching painter.
#pragma once
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/painter.h"

namespace engine {

class Renderer;
class Light;
class SpriteMask;

// Merges consecutive draws that share texture and blend into one back-end call.
class BatchPainter : public Painter {
public:
    explicit BatchPainter(Painter& inner) : in_(inner) {}
    ~BatchPainter() override { Flush(); }
    int width() const override { return in_.width(); }
    int height() const override { return in_.height(); }
    bool wantsPixels() const override { return in_.wantsPixels(); }
    float glyphScale() const override { return 1; }
    void Clear(Color c, const Rect* area) override { Flush(); in_.Clear(c, area); }
    void DrawGeometry(const Texture* t, std::span<const Vertex> v, std::span<const int> idx) override;
    void SetBlendMode(BlendMode m) override;
    void PushClip(Rect r) override { Flush(); Painter::PushClip(r); in_.PushClip(r); }
    void PopClip() override { Flush(); Painter::PopClip(); in_.PopClip(); }
    void Flush();

private:
    Painter& in_;
    const Texture* tex_ = nullptr;
    std::vector<Vertex> v_;
    std::vector<int> i_;
};

// Screen-space distortion a camera effect applies to every vertex of the frame.
struct ScreenWarp {
    Vector2 offset;
    float rotationDeg = 0;
    float scale = 1;
    float waveAmplitude = 0, waveLength = 200, wavePhase = 0;  // flag wave, in points
    bool active() const { return offset != Vector2{} || rotationDeg != 0 || scale != 1 || waveAmplitude != 0; }
};

class FrameContext {
public:
    FrameContext(Camera& cam, Painter& p, long frame);
    // The camera's viewport on a painter's surface (the painter may be a different size than the camera's target).
    static Rect CameraView(const Camera& cam, const Painter& p);
    Camera& cam;
    Painter& painter;
    long frame;
    Rect view;  // the camera's viewport on the surface
    ScreenWarp warp;
    std::vector<Light*> lights;
    const std::vector<SpriteMask*>* masks = nullptr;

    struct Item {
        Renderer* r;
        int sub;
        int layer, order;
        float depth;
        int seq;
    };
    std::vector<Item> items;
    void AddItem(Renderer* r, int sub, float depth);

    // Projected 3D triangles of this frame, drawn by their items.
    struct Tri {
        Vertex v[3];
        const Texture* tex;
        BlendMode blend;
    };
    std::vector<Tri> tris;

    // Which sides of the camera's view a camera-space point lies beyond (bits: left, right, bottom, top); a
    // triangle whose three corners share a bit shows nothing. 0 while a screen warp moves the picture.
    unsigned Outside(Vector3 c) const;
    // The active lights' data a mesh shades with, worked out once a frame: -forward of directional lights,
    // the position of the others.
    struct LightInfo {
        const Light* light;
        Vector3 at;
    };
    const std::vector<LightInfo>& LightData();

    // Camera space (x right, y up, z forward) and the surface.
    Vector3 ToCam(Vector3 world) const;
    Vector2 CamToSurface(Vector3 c) const;  // c.z must be past the near plane for perspective
    bool WorldToSurface(Vector3 world, Vector2& out, float& depth) const;
    float PixelsPerUnit(float depth) const;  // surface points per world unit at that depth
    float nearZ() const { return near_; }
    bool perspective() const { return !ortho_; }
    Vector3 camPosition() const { return pos_; }
    Vector3 camForward() const { return fwd_; }

    // A convex camera-space polygon, clipped at the near plane, projected and drawn now.
    void DrawCamPolygon(const Texture* tex, const Vector3* pts, const Vector2* uvs, const Color* cols, int n);
    // Same, stored as sorted triangles for later (meshes); returns how many were added.
    int AddCamPolygonTris(const Texture* tex, BlendMode blend, const Vector3* pts, const Vector2* uvs,
                          const Color* cols, int n);
    Vector2 Warp(Vector2 s) const;

private:
    int ClipNear(const Vector3* pts, const Vector2* uvs, const Color* cols, int n, Vector3* op, Vector2* ou,
                 Color* oc) const;
    std::vector<LightInfo> lightData_;
    bool lightDataReady_ = false;
    Quaternion invRot_;
    Vector3 pos_, fwd_;
    bool ortho_;
    float size_, tanHalf_, aspect_, near_;
};

}  // namespace engine
