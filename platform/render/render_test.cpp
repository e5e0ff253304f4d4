// Drawing: camera conversions, sorting, render targets, the headless PNG shot, catalogue, lines, particles.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/fonts.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/raster.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderers.h"

using namespace engine;

namespace {
// Counts logged errors and warnings while it lives. The sink holds this object's address, so the
// object must stay where it was made, and the destructor must remove the sink before that address
// dies.
struct LogWatch {
    int id, errors = 0, warnings = 0;
    LogWatch() {
        id = Debug::AddSink([this](const LogLine& l) {
            // Levels above Error count as errors too.
            if (l.level >= LogLevel::Error) ++errors;
            else if (l.level == LogLevel::Warning) ++warnings;
        });
    }
    ~LogWatch() { Debug::RemoveSink(id); }
};

// Gives each test a fresh context with one empty scene. log is declared before ctx and is
// therefore destroyed after it, so the sink is still there while the context shuts down.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = std::make_unique<Context>();
        // The scene's build function does nothing, so a test holds only the objects it makes
        // itself.
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
    }
    // An unexpected error fails the test even when its own checks pass. A test that provokes
    // errors has to set log.errors back to 0 before it ends.
    void TearDown() override { EXPECT_EQ(log.errors, 0) << "errors were logged"; }
    void Step(int n = 1) {
        // A fixed step makes times countable in frames: Step(60) is about one second.
        for (int i = 0; i < n; ++i) ctx->Frame(1.f / 60);
    }
    Camera* MakeCamera(bool ortho, Vector3 pos, Vector3 euler = {}) {
        auto* go = GameObject::Create("Main Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
    SpriteRenderer* MakeSprite(const std::string& sprite, Vector3 pos, Vector3 scale = {1, 1, 1}, int order = 0) {
        auto* go = GameObject::Create(sprite);
        go->transform()->set_position(pos);
        go->transform()->set_localScale(scale);
        auto* sr = go->AddComponent<SpriteRenderer>(Sprites::Get(sprite));
        sr->sortingOrder = order;
        return sr;
    }
    static bool Near(Color a, Color b, float tol = 0.08f) {
        // Alpha is not compared, so tests that care about transparency check it separately.
        return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
    }
    LogWatch log;
    std::unique_ptr<Context> ctx;
};

::testing::AssertionResult Close(Vector3 a, Vector3 b, float tol = 1e-3f) {
    // The tolerance bounds the distance between the points, not each coordinate on its own.
    if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToString(a) << " vs " << ToString(b);
}
}  // namespace

TEST_F(RenderTest, ScreenWorldConversionsRoundTripForBothCameraKinds) {
    struct Case {
        bool ortho;
        Vector3 pos, euler;
        Rect viewport;
    };
    // The cases mix a rolled orthographic camera and a pitched and turned perspective one with
    // viewports covering part of the target, so a conversion that ignored rotation or viewport
    // offset would fail.
    const Case cases[] = {
        {true, {0, 0, -10}, {}, {0, 0, 1, 1}},
        {true, {3, -2, -10}, {0, 0, 30}, {0.5f, 0, 0.5f, 1}},
        {false, {0, 1, -10}, {}, {0, 0, 1, 1}},
        {false, {2, 5, -8}, {25, -20, 0}, {0, 0.25f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.ortho, c.pos, c.euler);
        cam->rect = c.viewport;
        for (Vector3 w : {Vector3{0, 0, 0}, Vector3{1.5f, -2, 3}, Vector3{-4, 6, 10}}) {
            // The z of a screen point carries the depth. Without it the way back could not tell
            // which point along the ray was meant.
            Vector3 s = cam->WorldToScreenPoint(w);
            EXPECT_TRUE(Close(cam->ScreenToWorldPoint(s), w, 2e-3f)) << "ortho " << c.ortho;
            Vector3 v = cam->WorldToViewportPoint(w);
            EXPECT_TRUE(Close(cam->ViewportToWorldPoint(v), w, 2e-3f));
            // the ray through the point's screen position passes through the point
            Ray r = cam->ScreenPointToRay(s);
            Vector3 toW = w - r.origin;
            // Taking away the part of toW along the ray leaves its distance from the ray. This
            // needs a direction of length 1.
            Vector3 off = toW - r.direction * Vector3::Dot(toW, r.direction);
            EXPECT_LT(off.magnitude(), 2e-3f);
        }
        Destroy(cam->gameObject());
        Step();
    }
}

TEST_F(RenderTest, OrthographicCameraMapsItsViewToTheReferenceFrame) {
    Camera* cam = MakeCamera(true, {0, 0, -10});
    cam->orthographicSize = 5;
    // The camera looks at the origin, so the point falls on the middle of 1080x1920. The z of 10
    // is its distance from the camera at z -10.
    EXPECT_TRUE(Close(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, 10}));
    // Screen y grows upwards: 5 units up is the whole half height, which is the top edge at 1920.
    EXPECT_TRUE(Close(cam->WorldToScreenPoint({0, 5, 0}), {540, 1920, 10}));
    // The half width follows from the aspect: 5 * 1080 / 1920 = 2.8125 units.
    float halfW = 5 * 1080.f / 1920.f;
    EXPECT_TRUE(Close(cam->ScreenToWorldPoint({0, 0, 10}), {-halfW, -5, 0}));
    EXPECT_EQ(Camera::main(), cam);
    // A disabled camera must vanish from both main() and allCameras() without being destroyed.
    cam->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(RenderTest, RenderTargetReadsBackADrawnCircle) {
    auto rt = RenderTexture::Make(64, 64);
    // a camera drawing a circle sprite into the texture
    Camera* cam = MakeCamera(true, {0, 0, -10});
    // A half height of 1 spreads 2 units over 64 pixels, 32 per unit. The circle's radius of 0.75
    // is 24 pixels, so its top edge is near y 56: the samples at 54 and 61 lie on either side of
    // it.
    cam->orthographicSize = 1;
    cam->targetTexture = rt;
    // A transparent background lets alpha alone tell the circle from the empty corner.
    cam->backgroundColor = Color::clear();
    SpriteRenderer* sr = MakeSprite("circle", {0, 0, 0}, {1.5f, 1.5f, 1});
    sr->color = Color::red();
    Step();
    auto readable = Texture::Create(64, 64);
    // ReadPixels takes its source from this global, so it is set just before the read and put back
    // to null afterwards.
    RenderTexture::active = rt;
    ReadPixels(*readable, {0, 0, 64, 64}, 0, 0);
    RenderTexture::active = nullptr;
    EXPECT_TRUE(Near(readable->GetPixel(32, 32), Color::red()));
    EXPECT_GT(readable->GetPixel(32, 32).a, 0.95f);
    EXPECT_LT(readable->GetPixel(1, 1).a, 0.05f);   // corner outside the circle
    EXPECT_LT(readable->GetPixel(32, 61).a, 0.05f);  // radius 0.75 of the half-height 1 → 24 px
    EXPECT_GT(readable->GetPixel(32, 54).a, 0.9f);

    // a command list stamps a quad into a cleared target, then a subtractive brush removes part
    auto mask = RenderTexture::Make(32, 32);
    CommandBuffer cb("stamp");
    cb.SetRenderTarget(mask);
    cb.ClearRenderTarget(false, true, Color::clear());
    auto quad = Mesh::Quad({0.5f, 0.5f});
    auto brush = Material::Create("Brush");
    // The quad is 0.5 wide and centred at 0.5 of the target, so on 32 pixels it covers about 8 to
    // 24. Pixel 16 is inside and pixel 2 outside.
    cb.DrawMesh(quad, Matrix4x4::TRS({0.5f, 0.5f, 0}, {}, {1, 1, 1}), brush);
    Graphics::ExecuteCommandBuffer(cb);
    EXPECT_GT(mask->GetPixel(16, 16).r, 0.95f);
    EXPECT_LT(mask->GetPixel(2, 2).r, 0.05f);
    brush->SetInt("_BlendOpValue", 2);
    // This empties the list of commands, not the texture. Were the old clear command replayed, the
    // first stamp would be lost before the brush reached it.
    cb.Clear();
    cb.SetRenderTarget(mask);
    // At half scale the brush covers about 12 to 20, so the middle is taken back while pixel 10
    // keeps the first stamp.
    cb.DrawMesh(quad, Matrix4x4::TRS({0.5f, 0.5f, 0}, {}, {0.5f, 0.5f, 1}), brush);
    cb.Execute();
    EXPECT_LT(mask->GetPixel(16, 16).r, 0.05f);  // restored in the middle
    EXPECT_GT(mask->GetPixel(10, 10).r, 0.95f);  // still erased around it
}

TEST_F(RenderTest, AShotThatCannotBeWrittenWholeIsAFailure) {
    Render().UseSdlHeadless();
    MakeCamera(true, {0, 0, -10});
    Step();
    // A full disk (every write fails), and a folder that is a file.
    const std::string notADir = ::testing::TempDir() + "render_not_a_dir";
    // An ordinary file is made under this name, so a path that treats it as a folder cannot be
    // opened for writing.
    std::FILE* f = std::fopen(notADir.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    for (const std::string& path : {std::string("/dev/full"), notADir + "/shot.png"}) {
        SCOPED_TRACE(path);
        // The count is taken anew for each path, so each failure has to log its own error.
        int before = log.errors;
        EXPECT_FALSE(Render().SaveShot(path));
        EXPECT_GT(log.errors, before);
    }
    // TearDown expects no errors, so the ones provoked here are taken off the count.
    log.errors = 0;  // expected ones
    Debug::ResetCounts();
    std::remove(notADir.c_str());
}

TEST_F(RenderTest, HeadlessShotOfATestSceneHasTheExpectedColours) {
    Render().UseSdlHeadless();
    Camera* cam = MakeCamera(true, {0, 0, -10});
    cam->backgroundColor = Color::Hex(0x2040A0);
    MakeSprite("square", {-1.5f, 3, 0}, {1.5f, 1.5f, 1})->color = Color::green();
    SpriteRenderer* apple = MakeSprite("apple", {1.5f, 3, 0}, {2, 2, 1});
    auto* textGo = GameObject::Create("label");
    textGo->transform()->set_position({0, -4, 0});
    auto* tm = textGo->AddComponent<TextMesh>();
    tm->text = "HELLO";
    tm->fontSize = 40;
    tm->characterSize = 0.25f;
    tm->anchor = TextAnchor::MiddleCenter;
    tm->color = Color::white();
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "cube");
    cube->transform()->set_position({0, -0.5f, 0});
    cube->transform()->set_localScale({2, 2, 2});
    cube->GetComponent<MeshRenderer>()->material()->set_color(Color::Hex(0xFFCC00));
    auto* sun = GameObject::Create("sun");
    sun->transform()->set_eulerAngles({30, 20, 0});
    sun->AddComponent<Light>();
    Step();

    std::string path = ::testing::TempDir() + "render_shot.png";
    // The steps below read the file back, so a failed save ends the test here.
    ASSERT_TRUE(Render().SaveShot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    // In this format the bytes lie in memory as red, green, blue, alpha on a little-endian
    // machine, which is the order the lambda and the text check read them in.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(img->w, 1080);
    ASSERT_EQ(img->h, 1920);
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        // Screen y counts from the bottom and image rows from the top, so screen y 0 is row 1919.
        int x = (int)s.x, y = 1919 - (int)s.y;
        // Rows are stepped by pitch and not by width * 4, since a surface may pad its rows.
        const uint8_t* p = (const uint8_t*)img->pixels + y * img->pitch + x * 4;
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    };
    EXPECT_TRUE(Near(at({0, 4.6f, 0}), Color::Hex(0x2040A0)));  // background
    EXPECT_TRUE(Near(at({-1.5f, 3, 0}), Color::green()));
    Color a = at({1.4f, 2.8f, 0});                            // the apple's red body
    EXPECT_GT(a.r, 0.6f);
    EXPECT_LT(a.g, 0.45f);
    Color c = at({0, -0.5f, 0});                              // the lit front of the cube
    // The material is FFCC00. Lighting scales that colour, so the checks ask for enough red and
    // green and hardly any blue rather than an exact value.
    EXPECT_GT(c.r, 0.4f);
    EXPECT_GT(c.g, 0.3f);
    EXPECT_LT(c.b, 0.2f);
    // the text: some pixels of its box are white
    int white = 0;
    // The box spans 3 by 0.8 units around the label's centre at y -4.
    Vector3 t0 = cam->WorldToScreenPoint({-1.5f, -4.4f, 0}), t1 = cam->WorldToScreenPoint({1.5f, -3.6f, 0});
    for (int y = (int)t0.y; y < (int)t1.y; ++y)
        for (int x = (int)t0.x; x < (int)t1.x; ++x) {
            const uint8_t* p = (const uint8_t*)img->pixels + (1919 - y) * img->pitch + x * 4;
            // All three channels must be high, so the blue background, with red 0x20 and green
            // 0x40, adds nothing.
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    EXPECT_GT(white, 200);
    SDL_FreeSurface(img);
    std::remove(path.c_str());
    EXPECT_TRUE(apple->isVisible());
}

TEST_F(RenderTest, SortingLayerAndOrderDecideWhatIsOnTop) {
    Camera* cam = MakeCamera(true, {0, 0, -10});
    // A camera with a target texture is drawn even on the null back end, so this test needs no
    // window. At 108x192 the middle of the view is pixel (54, 96).
    cam->targetTexture = RenderTexture::Make(108, 192);
    SpriteRenderer* a = MakeSprite("square", {0, 0, 0}, {3, 3, 1}, 5);
    a->color = Color::red();
    SpriteRenderer* b = MakeSprite("square", {0, 0, -1}, {3, 3, 1}, 2);  // nearer but lower order
    b->color = Color::blue();
    Step();
    // The reference is taken once and read after several frames, so it relies on the camera
    // drawing into the same texture each time.
    auto& tex = *cam->targetTexture->texture();
    EXPECT_TRUE(Near(tex.GetPixel(54, 96), Color::red()));
    // The layer is compared before the order, so blue wins with order 2 against red's 5.
    b->set_sortingLayerName("Foreground");
    Step();
    EXPECT_TRUE(Near(tex.GetPixel(54, 96), Color::blue()));
    // same layer and order: the nearer one is drawn last
    b->set_sortingLayerName("Default");
    b->sortingOrder = 5;
    // Layer and order are now equal, and the depths are 12 for red and 9 for blue. The far one is
    // drawn first, so blue covers it.
    a->transform()->set_position({0, 0, 2});
    Step();
    EXPECT_TRUE(Near(tex.GetPixel(54, 96), Color::blue()));
    // culling by layer
    b->gameObject()->set_layer(3);
    // The mask has each bit set except bit 3, the layer blue was just moved to, so only red is
    // left.
    cam->cullingMask = ~(1 << 3);
    Step();
    EXPECT_TRUE(Near(tex.GetPixel(54, 96), Color::red()));
}

TEST_F(RenderTest, MeshesAreCulledSortedAndLit) {
    Camera* cam = MakeCamera(false, {0, 0, -10});
    cam->targetTexture = RenderTexture::Make(108, 192);
    cam->backgroundColor = Color::black();
    GameObject* q = CreatePrimitive(PrimitiveType::Quad);
    q->GetComponent<MeshRenderer>()->material()->set_color(Color::white());
    q->transform()->set_localScale({4, 4, 1});
    auto& tex = *cam->targetTexture->texture();
    Step();
    Color front = tex.GetPixel(54, 96);
    // No Light exists yet, so this also shows that a mesh is not black in an unlit scene.
    EXPECT_GT(front.r, 0.3f);
    // turned away from the camera: back faces are not drawn
    q->transform()->set_eulerAngles({0, 180, 0});
    Step();
    EXPECT_LT(tex.GetPixel(54, 96).r, 0.05f);
    // The same back face must now be drawn. The low limit of 0.05 asks only that it appears, not
    // how bright it is.
    q->GetComponent<MeshRenderer>()->twoSided = true;
    Step();
    EXPECT_GT(tex.GetPixel(54, 96).r, 0.05f);
    // a nearer sphere covers the quad; brighter with a point light in front of it
    q->transform()->set_eulerAngles({0, 0, 0});
    GameObject* s = CreatePrimitive(PrimitiveType::Sphere);
    // Seen from z -10, the sphere's centre is at depth 8 and the quad at 10, so the sphere is
    // drawn later and covers it.
    s->transform()->set_position({0, 0, -2});
    s->GetComponent<MeshRenderer>()->material()->set_color({0.5f, 0, 0, 1});
    Step();
    Color sphere = tex.GetPixel(54, 96);
    EXPECT_GT(sphere.r, 0.2f);
    // The quad behind is white, so almost no green proves that it is covered.
    EXPECT_LT(sphere.g, 0.05f);
    auto* lamp = GameObject::Create("lamp");
    // The lamp hangs between the camera and the sphere, 3 units from its centre and well within
    // the range of 10.
    lamp->transform()->set_position({0, 0, -5});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->intensity = 2;
    l->range = 10;
    Step();
    EXPECT_GT(tex.GetPixel(54, 96).r, sphere.r + 0.1f);
}

TEST_F(RenderTest, SpriteCatalogueMakesShapesEmojiAndText) {
    for (const char* name : {"circle", "rounded_rect", "ring", "hexagon", "red_square", "shape:star", "gradient",
                             "apple", "knife", "chicken", "basketball", "bottle", "candy", "bomb", "text:GO"}) {
        // Besides plain names, the list tries the "shape:" and "text:" prefixes. A null sprite has
        // to stop the test, as the next line dereferences it.
        SpritePtr s = Sprites::Get(name);
        ASSERT_TRUE(s) << name;
        const Texture& t = *s->texture();
        int opaque = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) opaque += t.GetPixel(x, y).a > 0.5f;
        // More than a tenth of the pixels must be over half opaque, which catches a blank or
        // nearly blank picture without fixing its exact shape.
        EXPECT_GT(opaque, t.width() * t.height() / 10) << name;
        EXPECT_GT(s->size().x, 0) << name;
    }
    // This compares pointers, so both spellings must give the very same sprite and not two equal
    // ones.
    EXPECT_EQ(Sprites::Get("apple"), Sprites::Get("Apple"));  // cached, case-insensitive
    EXPECT_TRUE(Near(Sprites::Get("red_square")->texture()->GetPixel(10, 10), Color::Hex(0xE53935)));
    // a circle is round: its corner is clear, its middle full
    const Texture& c = *Sprites::Get("circle")->texture();
    EXPECT_LT(c.GetPixel(1, 1).a, 0.05f);
    EXPECT_GT(c.GetPixel(c.width() / 2, c.height() / 2).a, 0.99f);
    // an edge pixel of the circle is partly covered (anti-aliased)
    bool partial = false;
    // The scan follows the middle row from the left edge to the centre, so it must cross the rim.
    // It stops at the first pixel that is neither clear nor full.
    for (int x = 0; x < c.width() / 2 && !partial; ++x) {
        float a = c.GetPixel(x, c.height() / 2).a;
        partial = a > 0.1f && a < 0.9f;
    }
    EXPECT_TRUE(partial);
    int before = log.warnings;
    EXPECT_EQ(Sprites::Get("no such sprite here"), nullptr);
    // An unknown name must return null and warn exactly once.
    EXPECT_EQ(log.warnings, before + 1);
    Sprites::Define({.name = "pad", .shape = SpriteShape::RoundedRect, .color = Color::blue(), .size = {3, 1}});
    EXPECT_FLOAT_EQ(Sprites::Get("pad")->size().x, 3);
    EXPECT_EQ(Sprites::EmojiFor("banana"), "\xF0\x9F\x8D\x8C");
}

TEST_F(RenderTest, NullBackendNeverRasterisesSprites) {
    MakeCamera(true, {0, 0, -10});
    SpriteDef d{.name = "lazy_probe", .shape = SpriteShape::Circle};
    Sprites::Define(d);
    SpriteRenderer* sr = MakeSprite("lazy_probe", {0, 0, 0});
    Step(3);
    // Draw resets the statistics before it skips, so zero here means that nothing was drawn in the
    // last frame.
    EXPECT_EQ(Render().painter().stats().triangles, 0);  // by default a null frame skips drawing altogether
    Render().paintWithNullBackend = true;
    Step(3);
    // The sprite's quad is counted, yet its picture has not been made: drawing needs the sprite's
    // size but not its pixels until a back end asks for them.
    EXPECT_FALSE(sr->sprite->rasterised());
    EXPECT_GT(Render().painter().stats().triangles, 0);
}

TEST_F(RenderTest, LinesAndTrailsDrawAlongTheirPoints) {
    Camera* cam = MakeCamera(true, {0, 0, -10});
    cam->targetTexture = RenderTexture::Make(108, 192);
    cam->backgroundColor = Color::black();
    auto* go = GameObject::Create("line");
    auto* lr = go->AddComponent<LineRenderer>();
    // The line runs through the centre of the view, so pixel (54, 96) is on it and (54, 130), 34
    // pixels higher, is beside it.
    lr->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    lr->startWidth = lr->endWidth = 0.5f;
    lr->set_startColor(Color::green());
    lr->set_endColor(Color::green());
    Step();
    auto& tex = *cam->targetTexture->texture();
    EXPECT_TRUE(Near(tex.GetPixel(54, 96), Color::green()));
    EXPECT_TRUE(Near(tex.GetPixel(54, 130), Color::black()));
    int before = log.warnings;
    // The line has two points, so index 7 is out of range and must end in a single warning.
    lr->SetPosition(7, {});
    EXPECT_EQ(log.warnings, before + 1);

    auto* mover = GameObject::Create("mover");
    auto* tr = mover->AddComponent<TrailRenderer>();
    tr->time = 0.5f;
    tr->startWidth = tr->endWidth = 0.4f;
    tr->startColor = tr->endColor = Color::red();
    // The mover goes from x -2 to 2 in 21 frames, about 0.35 seconds. That is less than the trail
    // time of 0.5, so its earliest points are still alive.
    for (int i = 0; i <= 20; ++i) {
        mover->transform()->set_position({-2 + i * 0.2f, 3, 0});
        Step();
    }
    EXPECT_GT(tr->positionCount(), 5);
    // The sample lies at x 1, behind the mover that has reached x 2, so only the trail can colour
    // it.
    Vector3 mid = cam->WorldToScreenPoint({1, 3, 0});
    EXPECT_TRUE(Near(tex.GetPixel((int)mid.x, (int)mid.y), Color::red()));
    // 40 frames last about 0.67 seconds, longer than the trail time of 0.5.
    Step(40);  // standing still: old points expire
    EXPECT_LE(tr->positionCount(), 1);
}

TEST_F(RenderTest, ParticlesBurstAgeAndStop) {
    MakeCamera(true, {0, 0, -10});
    auto* go = GameObject::Create("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.5f;
    ps->main.gravityModifier = 1;
    // With no steady rate, the burst is the only source of particles, so the counts below are
    // exact.
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({{.time = 0, .count = 30}});
    Step();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    // One second outlasts both the duration and the lifetime of 0.5, and without looping the
    // system must then stop by itself.
    Step(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    // No frame runs between Play and Emit, so the burst has not fired again and exactly the 5
    // emitted particles are counted.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderTest, ScreenLayersDrawPerCameraAndOverTheScreen) {
    Camera* cam = MakeCamera(true, {0, 0, -10});
    std::vector<Camera*> seen;
    // A null frame otherwise skips RenderFrame, and the layers with it.
    Render().paintWithNullBackend = true;
    int id = Render().AddLayer(10, [&](Painter& p, Camera* c) { seen.push_back(c); });
    Step();
    // The order matters: first the call inside the camera's pass, then the one over the whole
    // screen, which gets a null camera.
    EXPECT_EQ(seen, (std::vector<Camera*>{cam, nullptr}));
    // The layer's function holds a reference to the local vector, so it has to be gone before the
    // test returns.
    Render().RemoveLayer(id);
    seen.clear();
    Step();
    EXPECT_TRUE(seen.empty());
}

TEST_F(RenderTest, ScreenEffectsChangeTheCamerasPicture) {
    Camera* cam = MakeCamera(true, {0, 0, -10});
    cam->targetTexture = RenderTexture::Make(108, 192);
    cam->backgroundColor = Color::white();
    auto* night = cam->gameObject()->AddComponent<NightVisionEffect>();
    auto& tex = *cam->targetTexture->texture();
    Step();
    Color c = tex.GetPixel(54, 97);
    // The background is pure white, with green equal to red, so the lead of green can only come
    // from the effect.
    EXPECT_GT(c.g, c.r + 0.3f);  // green
    // Turning the effect off must give the plain picture back in the next frame, since only
    // enabled effects are gathered.
    night->set_enabled(false);
    Step();
    EXPECT_TRUE(Near(tex.GetPixel(54, 97), Color::white()));
}

// The window keeps each frame's draws: an unchanged frame is not shown again, and a shot draws the last frame
// again at the full 1080x1920 (the window itself shows it at its own size).
class WindowTest : public RenderTest {
protected:
    // The steps common to both window tests. The caller must have opened the window first, as
    // framesShown is compared with totals counted from its opening.
    void CheckChangedFramesOnlyAndFullSizeShots() {
        Camera* cam = MakeCamera(true, {0, 0, -10});
        cam->backgroundColor = Color::Hex(0x2040A0);
        SpriteRenderer* square = MakeSprite("square", {-1.5f, 3, 0}, {1.5f, 1.5f, 1});
        square->color = Color::green();
        // Three identical frames count as one shown.
        Step(3);
        EXPECT_EQ(Render().framesShown(), 1);
        square->transform()->set_position({1.5f, 3, 0});
        // The first of these frames shows the move, and the second draws the same picture and adds
        // nothing.
        Step(2);
        EXPECT_EQ(Render().framesShown(), 2);
        // The texture starts at 1x1, so the size checks below show that ReadLastFrame sets the
        // full size itself.
        Texture frame(1, 1);
        ASSERT_TRUE(Render().ReadLastFrame(frame));
        ASSERT_EQ(frame.width(), 1080);
        ASSERT_EQ(frame.height(), 1920);
        auto at = [&](Vector3 world) {
            Vector3 s = cam->WorldToScreenPoint(world);
            // Texture rows count from the bottom like screen y, so no flip is needed here, unlike
            // with the PNG.
            return frame.GetPixel((int)s.x, (int)s.y);
        };
        EXPECT_TRUE(Near(at({1.5f, 3, 0}), Color::green()));
        EXPECT_TRUE(Near(at({-1.5f, 3, 0}), Color::Hex(0x2040A0)));  // where it was
        // frames after a shot go on as before, and showing a frame already shown does nothing
        square->transform()->set_position({-1.5f, 3, 0});
        Step();
        Render().ShowFrame();
        Render().ShowFrame();
        Step();
        // One changed frame, two ShowFrame calls and one unchanged frame raise the total by just
        // one.
        EXPECT_EQ(Render().framesShown(), 3);
        ASSERT_TRUE(Render().ReadLastFrame(frame));
        EXPECT_TRUE(Near(at({-1.5f, 3, 0}), Color::green()));
        EXPECT_TRUE(Near(at({1.5f, 3, 0}), Color::Hex(0x2040A0)));
    }
};

// SDL's software renderer (the dummy video driver).
TEST_F(WindowTest, ShowsChangedFramesOnlyAndShootsAtFullSize) {
    // SDL reads the driver's name when its video part starts, so this has to come before the
    // window is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(Render().UseSdlWindow(540, 960));
    CheckChangedFramesOnlyAndFullSizeShots();
    // Going back to the null back end destroys the window's back end while the context is still
    // alive.
    Render().UseNullBackend();
}

// GL (SDL's offscreen video driver over EGL, where the machine has it), where each frame is sent and shown
// before the next one is drawn. In a child process: the GL driver's own allocations, made once and kept until
// it is unloaded, would fail the leak check at exit.
TEST_F(WindowTest, OnGlShowsChangedFramesOnlyAndShootsAtFullSize) {
    // In this style the child starts the test program afresh and runs only this test, instead of
    // going on from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            if (!Render().UseSdlWindow(540, 960) || !SDL_GL_GetCurrentContext()) {
                std::fprintf(stderr, "no GL window on this machine: nothing to check\n");
                // Exit code 0 counts as a pass, so a machine without GL does not fail the test.
                // _Exit leaves without running exit handlers, which is where the leak check would
                // run.
                std::_Exit(0);
            }
            CheckChangedFramesOnlyAndFullSizeShots();
            Render().UseNullBackend();
            std::_Exit(::testing::Test::HasFailure() || log.errors ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PainterText, MeasuresWrapsAndClips) {
    auto t = Texture::Create(200, 100, Color::black());
    TexturePainter p(*t);
    TextStyle st;
    st.size = 30;
    Vector2 one = p.MeasureText("hello world", st);
    // The wrap width is 70 percent of the one-line width, so both words no longer fit on one line.
    // The text gets narrower and more than 1.5 times as high.
    Vector2 wrapped = p.MeasureText("hello world", st, one.x * 0.7f);
    EXPECT_GT(one.x, 100);
    EXPECT_LT(wrapped.x, one.x);
    EXPECT_GT(wrapped.y, one.y * 1.5f);
    EXPECT_EQ(p.LayoutText("a\nb\nc", st).lines.size(), 3u);
    p.PushClip({0, 0, 100, 100});
    // The fill is twice as wide as the clip, so x 50 turns white and x 150 must stay black.
    p.FillRect({0, 0, 200, 100}, Color::white());
    p.PopClip();
    EXPECT_EQ(t->GetPixel(50, 50), Color::white());
    EXPECT_EQ(t->GetPixel(150, 50), Color::black());
    st.color = Color::white();
    st.size = 40;
    p.Clear(Color::black());
    p.DrawText("Hi", {0, 0, 200, 100}, st);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) lit += t->GetPixel(x, y).r > 0.5f;
    // The check counts bright pixels instead of comparing a picture, so it does not depend on the
    // exact shape of the letters.
    EXPECT_GT(lit, 100);
}

TEST(PainterText, EachRunIsDrawnAtItsOwnSizeWhateverWasDrawnBefore) {
    // Without font files no run can be rendered, so the test is skipped rather than failed.
    if (!fonts::Available()) GTEST_SKIP() << "no font files";
    auto draw = [](const char* text, int px, FontStyle style) {
        TexturePtr t = fonts::RenderRun({.text = text}, px, style);
        // A run that could not be made counts as height 0, which the check on small then catches.
        return t ? t->height() : 0;
    };
    // one face per style serves every size: a run after a run of another size or style keeps its own height
    int small = draw("Ag", 40, FontStyle::Bold);
    int big = draw("Ag", 80, FontStyle::Bold);
    int regular = draw("Ag", 80, FontStyle::Normal);
    EXPECT_GT(small, 0);
    // Heights are whole pixels, so doubling the size may miss the exact double by a few.
    EXPECT_NEAR(big, 2 * small, 3);
    EXPECT_EQ(regular, big);
    // The letters are the same and so is the height, but the text differs, so a stored "Ag" run
    // cannot stand in for it. The sizes and styles now come in another order than before.
    EXPECT_EQ(draw("gA", 40, FontStyle::Bold), small);
    EXPECT_EQ(draw("gA", 80, FontStyle::Bold), big);
    EXPECT_EQ(draw("gA", 40, FontStyle::Normal), small);
}

TEST(MaskedMaterial, ThePictureFadesByTheMasksRedAndFollowsItsChanges) {
    // A 4 x 2 picture through a 2 x 1 mask: each mask pixel covers two columns of both rows.
    auto picture = Texture::Create(4, 2, Color(0.2f, 0.4f, 0.6f, 1));
    picture->SetPixel(3, 1, Color(1, 1, 1, 0.5f));
    auto mask = Texture::Create(2, 1, Color::clear());
    // Mask column 0 stays at red 0 and column 1 gets red 1, so picture columns 0 and 1 are kept
    // and columns 2 and 3 vanish.
    mask->SetPixel(1, 0, Color(1, 1, 1, 1));
    Material m("Mask Unlit");
    m.set_mainTexture(picture);
    m.SetTexture("_MaskTex", mask);
    const Texture* out = MaterialTexture(m, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixel(0, 0).a, 1.f);
    EXPECT_EQ(out->GetPixel(1, 1).a, 1.f);
    EXPECT_EQ(out->GetPixel(2, 0).a, 0.f);
    // The result's alpha is the picture's alpha times one minus the mask's red, here 0.5 * (1 - 1)
    // = 0.
    EXPECT_EQ(out->GetPixel(3, 1).a, 0.f);
    EXPECT_NEAR(out->GetPixel(0, 0).b, 0.6f, 0.01f);
    // Half the mask taken back: the picture shows at half strength there, and the cut copy follows.
    mask->SetPixel(1, 0, Color(0.5f, 0.5f, 0.5f, 1));
    mask->SetPixel(0, 0, Color(1, 1, 1, 1));
    // The same material is asked again after its mask changed, so a copy kept from the first call
    // must not be returned as it was.
    out = MaterialTexture(m, nullptr);
    EXPECT_EQ(out->GetPixel(0, 1).a, 0.f);
    EXPECT_NEAR(out->GetPixel(2, 0).a, 0.5f, 0.01f);
    // The picture's own alpha still counts: 0.5 * (1 - 0.5) = 0.25, while its opaque neighbour
    // gives 0.5.
    EXPECT_NEAR(out->GetPixel(3, 1).a, 0.25f, 0.01f);
}

// A screen camera under a later one whose opaque clear covers the whole screen shows nothing, so its scene is not
// drawn; a later camera that leaves some of the screen (a smaller viewport, no clear) lets it show.
TEST_F(RenderTest, CamerasHiddenUnderALaterFullClearDrawNoScene) {
    Render().paintWithNullBackend = true;
    CreatePrimitive(PrimitiveType::Cube, "cube")->transform()->set_eulerAngles({20, 30, 0});
    Camera* under = MakeCamera(false, {0, 0, -5});
    Camera* over = MakeCamera(false, {0, 0, -6});
    // The greater depth makes this camera draw later, on top of the other.
    over->depth = 1;
    under->set_enabled(false);
    Step();
    // The count for a single camera is the yardstick: an equal count later means that the lower
    // camera sent no triangles.
    long one = Render().painter().stats().triangles;
    ASSERT_GT(one, 0);
    under->set_enabled(true);
    struct Case {
        const char* name;
        CameraClearFlags clear;
        Rect rect;
        bool bothDraw;
    };
    // The first two cases fill the screen with an opaque colour. The others fail one condition
    // each, the clear flag or the viewport's size, so the lower camera must stay visible.
    const Case cases[] = {
        {"solid colour over all of it", CameraClearFlags::SolidColor, {0, 0, 1, 1}, false},
        {"skybox over all of it", CameraClearFlags::Skybox, {0, 0, 1, 1}, false},
        {"no clear", CameraClearFlags::Depth, {0, 0, 1, 1}, true},
        {"half the screen", CameraClearFlags::SolidColor, {0, 0, 1, 0.5f}, true},
    };
    for (const Case& c : cases) {
        over->clearFlags = c.clear;
        over->rect = c.rect;
        Step();
        long drawn = Render().painter().stats().triangles;
        if (c.bothDraw) EXPECT_GT(drawn, one) << c.name;
        else EXPECT_EQ(drawn, one) << c.name;
    }
}

// Mesh triangles wholly beyond a side of the view are not sent; a mesh reaching into the view still draws.
TEST_F(RenderTest, MeshTrianglesBeyondTheViewAreDropped) {
    Render().paintWithNullBackend = true;
    MakeCamera(false, {0, 0, -5});
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "cube");
    auto* mr = cube->GetComponent<MeshRenderer>();
    // The cube stands in view, far to the right, far below, behind the camera and at 1.9 across
    // the view's edge. The last one must still draw, since only part of it is outside.
    const struct {
        Vector3 pos;
        bool seen;
    } cases[] = {{{0, 0, 0}, true}, {{40, 0, 0}, false}, {{0, -40, 0}, false}, {{0, 0, -20}, false}, {{1.9f, 0, 0}, true}};
    for (const auto& c : cases) {
        cube->transform()->set_position(c.pos);
        Step(2);  // a renderer counts as visible for one frame after it was last drawn
        // The cube is the only object, so any triangle counted belongs to it.
        EXPECT_EQ(Render().painter().stats().triangles > 0, c.seen) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
        EXPECT_EQ(mr->isVisible(), c.seen);
    }
}

// Triangles cut to a rectangle keep the inside part whole: its area, and colours and texture coordinates that
// follow the same plane as the uncut triangle's (what a rasteriser interpolates), at every new corner.
TEST(ClipTriangleToRectTest, KeepsTheInsidePartAndItsInterpolation) {
    const Rect frame{0, 0, 100, 50};
    // Sums the cross products of neighbouring corners, which gives twice the area. The absolute
    // value makes the winding irrelevant, and no corners give 0.
    auto area = [](const Vertex* p, int n) {
        float a = 0;
        for (int i = 0; i < n; ++i) a += p[i].pos.x * p[(i + 1) % n].pos.y - p[(i + 1) % n].pos.x * p[i].pos.y;
        return std::fabs(a) / 2;
    };
    struct Case {
        const char* name;
        Vector2 a, b, c;
        int corners;
        float area;
    } cases[] = {
        {"inside", {10, 10}, {40, 10}, {10, 40}, 3, 450},
        {"outside", {-30, -30}, {-10, -30}, {-10, -5}, 0, 0},
        {"covers the frame", {-500, -500}, {900, -500}, {-500, 900}, 4, 5000},
        {"one corner out", {50, 25}, {150, 25}, {50, 45}, 4, 750},
        {"crosses three sides", {-50, 10}, {150, 10}, {50, 60}, 6, 3550},
        {"edge on the frame", {0, 0}, {100, 0}, {0, 50}, 3, 2500},
    };
    // The expected areas follow from cutting by hand. In "one corner out" the whole triangle is
    // 100 * 20 / 2 = 1000, and the part beyond x 100 is 50 * 10 / 2 = 250, which leaves 750 and
    // four corners.
    for (const Case& k : cases) {
        // Each corner has one pure colour, so an interpolated red, green and blue are the three
        // weights themselves. The uv values repeat the second and third weight, and alpha is the
        // first plus half the second.
        Vertex a{k.a, Color(1, 0, 0, 1), {0, 0}}, b{k.b, Color(0, 1, 0, 0.5f), {1, 0}}, c{k.c, Color(0, 0, 1, 0), {0, 1}};
        // Each of the four sides can add at most one corner to a convex shape, so a triangle ends
        // with 7 at most.
        Vertex out[7];
        int n = ClipTriangleToRect(a, b, c, frame, out);
        EXPECT_EQ(n, k.corners) << k.name;
        EXPECT_NEAR(area(out, n), k.area, 0.05f) << k.name;
        // barycentric weights of each corner in the uncut triangle give back its colour and uv
        float d = (b.pos.y - c.pos.y) * (a.pos.x - c.pos.x) + (c.pos.x - b.pos.x) * (a.pos.y - c.pos.y);
        for (int i = 0; i < n; ++i) {
            const Vertex& p = out[i];
            EXPECT_TRUE(p.pos.x >= frame.x - 1e-3f && p.pos.x <= frame.xMax() + 1e-3f && p.pos.y >= frame.y - 1e-3f &&
                        p.pos.y <= frame.yMax() + 1e-3f) << k.name << " corner " << i;
            // Cutting one side after another interpolates between corners that may be interpolated
            // already. Working the weights out again from the uncut triangle shows that no error
            // builds up.
            float wa = ((b.pos.y - c.pos.y) * (p.pos.x - c.pos.x) + (c.pos.x - b.pos.x) * (p.pos.y - c.pos.y)) / d;
            float wb = ((c.pos.y - a.pos.y) * (p.pos.x - c.pos.x) + (a.pos.x - c.pos.x) * (p.pos.y - c.pos.y)) / d;
            float wc = 1 - wa - wb;
            EXPECT_NEAR(p.color.r, wa, 1e-4f) << k.name;
            EXPECT_NEAR(p.color.g, wb, 1e-4f) << k.name;
            EXPECT_NEAR(p.color.b, wc, 1e-4f) << k.name;
            EXPECT_NEAR(p.color.a, wa + 0.5f * wb, 1e-4f) << k.name;
            EXPECT_NEAR(p.uv.x, wb, 1e-4f) << k.name;
            EXPECT_NEAR(p.uv.y, wc, 1e-4f) << k.name;
        }
    }
}
