// The trace-the-outline template "LineAroundManager": three layouts (watermelon slice, star, heart), each
// with its outline spline, the pen with its growing line, the painting surface and the hand hint.
#include <cmath>

#include "games/puzzle/trace_outline/outline_surface.h"
#include "games/puzzle/trace_outline/register.h"
#include "games/puzzle/trace_outline/trace_outline.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/raster.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace trace_outline {

// A line of height L used up before the pen ends reads L * L / maxHeight, so the line that lasts exactly
// the pen's run (growth speed times duration) reads 100 %.
extern const float kGrowSpeed = 0.5f, kStartHeight = 0.05f;

namespace {

constexpr float kPictureUnits = 12;   // the pictures' side in world units
constexpr int kPicturePixels = 528;   // drawn at about 1.8 screen pixels per picture pixel
// 528 / 12 = 44, used both to draw the pictures and as the sprites' scale, so a drawn outline
// falls exactly on the spline the pen follows.
constexpr float kPixelsPerUnit = kPicturePixels / kPictureUnits;
// About 0.77 units, twice the width of the 16 pixel ink line, so one pass of the pen uncovers the
// line from side to side.
constexpr int kBrushPixels = 34;
constexpr float kBarUnits = 4;        // the line's sprite height at scale 1
const Vector3 kShapeCentre{0, -1.6f, 0};
constexpr float kShapeScale = 1.2f;

float Target(float duration) { return kGrowSpeed * duration * kGrowSpeed * duration / 100; }

std::vector<Vector3> Watermelon() {
    // The flat top edge from left to right, then the round rind back to the start.
    const float r = 4.3f * kShapeScale, top = 1.9f * kShapeScale;
    // Neither loop adds its own end point: the top stops at 0.75 r because the arc starts on the
    // right corner, and the arc stops one step short of the left corner because the closed spline
    // joins it to the first point. The 8 + 36 = 44 knots hold no duplicate.
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i) v.push_back({-r + 2 * r * i / 8, top, 0});
    for (int i = 0; i < 36; ++i) {
        float a = kPi * i / 36;
        v.push_back({r * std::cos(a), top - r * std::sin(a), 0});
    }
    return v;
}

// Ten knots 36 degrees apart, starting at the top point: even ones lie on the outer radius, odd
// ones on the inner. The shift down by 0.3 balances the star's reach above and below the centre.
std::vector<Vector3> Star() {
    std::vector<Vector3> v;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + kPi * i / 5, r = (i % 2 ? 1.9f : 4.6f) * kShapeScale;
        v.push_back({r * std::cos(a), r * std::sin(a) - 0.3f * kShapeScale, 0});
    }
    return v;
}

// Starts in the notch between the lobes (t = 0 gives x = 0, y = 5k plus the shift), runs down the
// right side to the tip at i = 36, where the bracket is -17, and returns up the left. The 73rd
// point would repeat the first, so the loop stops at 72.
std::vector<Vector3> Heart() {
    std::vector<Vector3> v;
    for (int i = 0; i < 72; ++i) {
        float t = 2 * kPi * i / 72, s = std::sin(t), k = 0.27f * kShapeScale;
        v.push_back({k * 16 * s * s * s,
                     k * (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) + 0.4f * kShapeScale, 0});
    }
    return v;
}

struct Look {
    const char* emoji;
    Color ink, fill;
};
// Indexed by the layout number, so the rows must keep the order of Layouts() and there must be
// kLayoutCount of them.
const Look kLooks[] = {
    {"🍉", Color::Hex(0x2E7D32), Color::Hex(0xEF5350)},
    {"⭐", Color::Hex(0xF57F17), Color::Hex(0xFFEE58)},
    {"❤️", Color::Hex(0xC2185B), Color::Hex(0xF48FB1)},
};

// Moves outline units to picture pixels with the centre in the middle: the watermelon's left
// corner at x = -5.16 becomes (-0.43 + 0.5) * 528, about pixel 37.
std::vector<Vector2> PicturePoints(const std::vector<Vector3>& outline) {
    std::vector<Vector2> pts;
    for (Vector3 p : outline) pts.push_back({(p.x / kPictureUnits + 0.5f) * kPicturePixels, (p.y / kPictureUnits + 0.5f) * kPicturePixels});
    return pts;
}

// The painted outline the mask reveals: a thick ink line.
SpritePtr InkPicture(int n) {
    // One sprite per layout, kept for later builds of the template, so a replay doesn't make the
    // picture again.
    static SpritePtr made[OutLineSetup::kLayoutCount];
    if (!made[n]) {
        std::vector<Vector2> pts = PicturePoints(Layouts()[size_t(n)].outline);
        Color ink = kLooks[n].ink;
        // The lambda captures the points and colour by value; it may run after this function has
        // returned, when references to these locals would dangle.
        made[n] = Sprite::Lazy(std::string("trace_ink_") + Layouts()[size_t(n)].name, kPicturePixels, kPicturePixels,
                               kPixelsPerUnit, {0.5f, 0.5f}, [pts, ink](Texture& t) {
                                   TexturePainter p(t);
                                   p.DrawPolyline(pts, 16, ink, true);
                                   // A disc of radius 8 on each knot matches the line's 16 pixels
                                   // and rounds off the corners, which matters most at the star's
                                   // points.
                                   for (Vector2 q : pts) p.FillCircle(q, 8, ink, 16);
                               });
    }
    return made[n];
}

// The guide under it: the shape filled pale with a thin dashed edge.
SpritePtr GuidePicture(int n) {
    static SpritePtr made[OutLineSetup::kLayoutCount];
    if (!made[n]) {
        std::vector<Vector2> pts = PicturePoints(Layouts()[size_t(n)].outline);
        Color fill = kLooks[n].fill, ink = kLooks[n].ink;
        made[n] = Sprite::Lazy(std::string("trace_guide_") + Layouts()[size_t(n)].name, kPicturePixels, kPicturePixels,
                               kPixelsPerUnit, {0.5f, 0.5f}, [pts, fill, ink](Texture& t) {
                                   TexturePainter p(t);
                                   p.FillPolygon(pts, Color(fill.r, fill.g, fill.b, 0.45f));
                                   Spline edge;
                                   std::vector<Vector3> knots;
                                   for (Vector2 q : pts) knots.push_back({q.x, q.y, 0});
                                   edge.SetKnots(knots, true, Spline::Kind::Linear);
                                   // Dashes every 18 pixels along the edge.
                                   int dashes = std::max(1, (int)(edge.length() / 18));
                                   // Each dash fills 55 % of its step and leaves the rest as a
                                   // gap. The outline is closed, and the last dash ends before 1,
                                   // so it doesn't run into the first. The cast to float matters:
                                   // i / dashes in integers would be 0 for every dash.
                                   for (int i = 0; i < dashes; ++i) {
                                       Vector3 a = edge.EvaluatePosition((float)i / dashes);
                                       Vector3 b = edge.EvaluatePosition((i + 0.55f) / dashes);
                                       p.DrawLine({a.x, a.y}, {b.x, b.y}, 5, Color(ink.r, ink.g, ink.b, 0.55f));
                                   }
                               });
    }
    return made[n];
}

// A soft round brush: full in the middle, fading at the rim.
TexturePtr Brush() {
    static TexturePtr brush;
    if (!brush) {
        brush = Texture::Create(kBrushPixels, kBrushPixels);
        // The centre lies between pixels 16 and 17, at 16.5, which keeps the even-sized brush
        // symmetric.
        float c = (kBrushPixels - 1) / 2.f;
        for (int y = 0; y < kBrushPixels; ++y)
            for (int x = 0; x < kBrushPixels; ++x) {
                // d is 0 in the centre and 1 at 17 pixels. The alpha stays 1 up to d = 0.75, about
                // 12.7 pixels out, then falls to 0; the corners, at d of about 1.37, are clamped
                // to 0.
                float d = std::hypot(x - c, y - c) / (kBrushPixels / 2.f);
                float a = std::clamp((1 - d) * 4, 0.f, 1.f);
                brush->SetPixel(x, y, Color(1, 1, 1, a));
            }
        brush->name = "trace_brush";
    }
    return brush;
}

SpritePtr Label(const std::string& text, Vector2 size, Color c) {
    return TextSprite("trace_label", text, size, c);
}

GameObject* SpriteObject(const std::string& name, Transform* parent, Vector3 local, const SpritePtr& s, int order,
                         Color c = Color::white()) {
    return MakeSpriteObject(name, parent, local, s, order, c);
}

// Builds layout n and wires its parts together. The percentage text, audio source and manager are
// shared by all the layouts, while the spline, surface, pen and hint are its own. The children sit
// at local zero or at an outline point, so picture, mask and spline share one space and moving the
// layout moves them together.
GameObject* BuildLayout(int n, Transform* parent, LineAroundManager* mgr, Text* percent, Camera* cam,
                        AudioSource* audio) {
    const LayoutSpec& spec = Layouts()[size_t(n)];
    const Look& look = kLooks[n];
    GameObject* layout = GameObject::Create(std::string("Layout ") + spec.name, parent);
    layout->transform()->set_position(kShapeCentre);
    auto* setup = layout->AddComponent<OutLineSetup>();
    setup->maxHeight = spec.maxHeight;
    setup->percentageText = percent;
    setup->lineAroundManager = mgr;
    setup->audioSource = audio;
    setup->drawSfx = AudioClips::Get("loop_shaker");

    // The guide picture, switched on once the surface is filled.
    GameObject* guide = SpriteObject("Outline", layout->transform(), {}, GuidePicture(n), 1);
    setup->SpriteRenderer = guide->GetComponent<SpriteRenderer>();
    // OutLineSetup::ShowSurface enables it after the mask has been filled.
    setup->SpriteRenderer->set_enabled(false);
    SpriteObject("Picture", layout->transform(), {0, n == 0 ? 0.2f : 0, 0}, Sprites::Emoji(look.emoji, 2.2f), 2,
                 Color(1, 1, 1, 0.35f));

    // The painting surface: a sprite of the ink outline shown through the mask.
    GameObject* surface = GameObject::Create("Surface", layout->transform());
    surface->transform()->set_localPosition({});
    auto* sr = surface->AddComponent<SpriteRenderer>();
    sr->sortingOrder = 3;
    auto* card = surface->AddComponent<DrawLineScratchCard>();
    card->outLineSetup = setup;
    auto* scm = surface->AddComponent<DrawLineScratchCardManager>();
    scm->MainCamera = cam;
    scm->RenderType = DrawLineScratchCardManager::ScratchCardRenderType::SpriteRenderer;
    scm->ScratchSurfaceSprite = InkPicture(n);
    scm->ScratchSurfaceSpriteHasAlpha = true;
    scm->EraseTexture = Brush();
    scm->Card = card;
    // In Restore mode the pen takes the fill away from the mask. ShowSurface therefore fills the
    // mask first, which hides the ink, and each stamp brings back the piece under the pen.
    scm->Mode = DrawLineScratchCard::ScratchMode::Restore;
    scm->SpriteCard = surface;
    setup->cratchCardManager = scm;

    // The outline the pen follows.
    auto* path = GameObject::Create("OutlinePath", layout->transform())->AddComponent<SplineContainer>();
    path->transform()->set_localPosition({});
    // Closed, so the run ends where it began; the linear kind keeps the pen on the straight
    // segments that the picture draws between the same points.
    path->spline.SetKnots(spec.outline, true, Spline::Kind::Linear);
    GameObject* start = GameObject::Create("StartPoint", layout->transform());
    start->transform()->set_localPosition(spec.outline.front());

    // The pen: its tip paints; the line on it grows while held and is used up as the pen runs.
    GameObject* pen = GameObject::Create("Pen", layout->transform());
    pen->transform()->set_localPosition(spec.outline.front());
    auto* follow = pen->AddComponent<SplineAnimate>();
    follow->Container = path;
    // Must be the duration that spec.maxHeight was computed from, or the line that just lasts the
    // run no longer reads 100 %.
    follow->Duration = spec.duration;
    // The pen waits for OutLineSetup::startDraw, which the first release calls.
    follow->PlayOnAwake = false;
    setup->SplineAnimate = follow;
    card->ToolTip = pen;
    setup->lineDraw = pen;
    SpriteObject("Nib", pen->transform(), {}, Sprites::Shape(SpriteShape::Circle, look.ink, {0.7f, 0.7f}), 6);
    SpriteObject("NibShine", pen->transform(), {0, 0, 0}, Sprites::Shape(SpriteShape::Circle, Color::white(), {0.3f, 0.3f}), 7);

    GameObject* line = GameObject::Create("Line", pen->transform());
    line->transform()->set_localPosition({});
    // The y scale is the line's height. The bar is a child of this object and stretches with it.
    line->transform()->set_localScale({1, kStartHeight, 1});
    // Has to be on the same object as the LineController, which searches its own components for an
    // ILineDrawer.
    auto* drawer = line->AddComponent<GrowingLineDrawer>();
    drawer->OutLineSetup = setup;
    drawer->takeYvalue = kStartHeight;
    auto* ctl = line->AddComponent<LineController>();
    ctl->startPoint = start->transform();
    // Growing and using up share this speed, an assumption built into Target(): a line of height 1
    // lasts 1 / 0.5 = 2 seconds.
    ctl->growSpeed = kGrowSpeed;
    ctl->OutLineSetup = setup;
    ctl->SplineAnimate = follow;
    ctl->GrowingLineDrawer = drawer;
    ctl->audioSource = audio;
    ctl->pressSfx = AudioClips::Get("pop");
    SpriteDef bar;
    bar.name = "trace_bar";
    bar.shape = SpriteShape::Gradient;
    bar.size = {0.5f, kBarUnits};
    // With the pivot at the foot the bar stretches away from the nib instead of to both sides of
    // it.
    bar.pivot = {0.5f, 0};
    bar.color = look.ink;
    bar.color2 = look.fill;
    SpriteObject("Bar", line->transform(), {}, Sprites::Make(bar), 5);

    // The hand hint beside the pen, shown the first time only.
    GameObject* hint = GameObject::Create("Tutorial", layout->transform());
    hint->transform()->set_localPosition(spec.outline.front() + Vector3{0.9f, -1.7f, 0});
    SpriteObject("Hand", hint->transform(), {}, Sprites::Emoji("👆", 1.6f), 9);
    SpriteObject("Say", hint->transform(), {0, -1.4f, 0}, Label("Hold, then let go", {5, 0.9f}, Color::Hex(0x37474F)), 9);
    hint->SetActive(false);
    setup->tutorial = hint;

    // LineAroundManager::checkAllLevels later activates the one layout to play.
    layout->SetActive(false);
    return layout;
}

GameObject* BuildLineAround(Transform* parent) {
    GameObject* root = GameObject::Create("LineAroundManager", parent);
    Camera* cam = MakeMainCamera(root->transform(), Color::Hex(0xFFF8E1), 12);
    auto* audio = root->AddComponent<AudioSource>();

    Canvas* canvas = kit::MakeCanvas("LineAroundCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    kit::MakeText("Goal", ct, {.pos = {0, -240}, .size = {1000, 90}, .anchor = kit::Anchor::Top()},
                  "Grow the line just right", 64, Color::Hex(0x4E342E));
    kit::MakeText("Rule", ct, {.pos = {0, -330}, .size = {1000, 70}, .anchor = kit::Anchor::Top()},
                  "to trace the whole outline: land on 100%", 44, Color::Hex(0x6D4C41), false);
    Text* percent = kit::MakeText("Percentage", ct, {.pos = {0, -460}, .size = {600, 150}, .anchor = kit::Anchor::Top()},
                                  "0.0%", 120, Color::Hex(0xD84315));

    // Added before the layouts because each OutLineSetup keeps a reference to it.
    auto* mgr = root->AddComponent<LineAroundManager>();
    mgr->mainCamera = cam;
    mgr->canvas.push_back(canvas);
    // The order of levelsWatermelon is what LineAroundManager::level indexes.
    for (int n = 0; n < OutLineSetup::kLayoutCount; ++n)
        mgr->levelsWatermelon.push_back(BuildLayout(n, root->transform(), mgr, percent, cam, audio));
    return root;
}

}  // namespace

const std::vector<LayoutSpec>& Layouts() {
    // Built on the first call and kept, so the returned reference and its rows stay valid. Each
    // row passes the same number of seconds as duration and to Target(); change both together.
    static const std::vector<LayoutSpec> layouts = {
        {"Watermelon", 2.0f, Target(2.0f), Watermelon()},
        {"Star", 2.5f, Target(2.5f), Star()},
        {"Heart", 3.0f, Target(3.0f), Heart()},
    };
    return layouts;
}

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/LineAroundManager", BuildLineAround); }

}  // namespace trace_outline
