// The outline painting surface read back after stamps in each mode, and the trace game through its template:
// the 95-105 % win, losses below and above, only the first release counting, the hint, the layout wrap and
// the guards against a zero reference height and a frame without time.
#include "games/puzzle/trace_outline/trace_outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "games/puzzle/trace_outline/outline_surface.h"
#include "games/puzzle/trace_outline/register.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/testing/world.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using engine::testing::World;

namespace {

// A 16 x 16 picture one world unit wide, a 4 x 4 solid brush and a pen the test moves.
struct SurfaceFixture {
    World w;
    DrawLineScratchCard* card = nullptr;
    OutLineSetup* setup = nullptr;
    GameObject* pen = nullptr;

    // A picture size of 0 leaves the sprite unset, for the test of a surface without a mask. Mode,
    // brush scale and quality are all assigned while the surface is inactive, because its set-up
    // reads them when it wakes.
    explicit SurfaceFixture(DrawLineScratchCard::ScratchMode mode, int picture = 16, Vector2 brushScale = {1, 1},
                            DrawLineScratchCard::Quality quality = DrawLineScratchCard::Quality::High) {
        w.ctx().registry().AddScene(0, "Splash", [] {});
        w.ctx().LoadSceneNow(0);
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        // The manager below is given no camera of its own, so the scene needs one tagged as the
        // main camera.
        cam->gameObject()->set_tag("MainCamera");
        cam->orthographic = true;
        pen = GameObject::Create("Pen");
        setup = GameObject::Create("Layout")->AddComponent<OutLineSetup>();
        setup->set_enabled(false);  // only its drawing flag is used here, not its timed fill
        GameObject* surface = GameObject::Create("Surface");
        surface->SetActive(false);  // set up first: the manager's set-up runs when it wakes
        surface->AddComponent<SpriteRenderer>();
        card = surface->AddComponent<DrawLineScratchCard>();
        card->RenderTextureQuality = quality;
        card->outLineSetup = setup;
        card->ToolTip = pen;
        auto* m = surface->AddComponent<DrawLineScratchCardManager>();
        m->RenderType = DrawLineScratchCardManager::ScratchCardRenderType::SpriteRenderer;
        m->SpriteCard = surface;
        m->Card = card;
        m->Mode = mode;
        m->EraseTextureScale = brushScale;
        // Pixels per unit equal the picture's size, so any picture is one unit wide and world x
        // from -0.5 to 0.5 spans the mask.
        if (picture > 0)
            m->ScratchSurfaceSprite = Sprite::Create(Texture::Create(picture, picture, Color::white()), {}, {0.5f, 0.5f}, (float)picture);
        m->EraseTexture = Texture::Create(4, 4, Color::white());
        setup->cratchCardManager = m;
        surface->SetActive(true);
        w.Frame();  // the card starts and its first update clears the mask
    }
    // Needs a mask: RenderTexture is read without a check, so the test without a picture must not
    // call this or Painted.
    int Red(int x, int y) const { return std::lround(card->RenderTexture->GetPixel(x, y).r * 255); }
    // One drawing frame with the pen at a world point.
    void PaintAt(Vector3 p) {
        pen->transform()->set_position(p);
        // The flag is raised for a single frame, which makes each call exactly one stamp that the
        // tests can count in pixels.
        setup->isStartDraw = true;
        w.Frame();
        setup->isStartDraw = false;
    }
    // Counts mask pixels more than half set. The fixture's brush is solid, so a full stamp adds 4
    // x 4 = 16.
    int Painted() const {
        int n = 0;
        for (int y = 0; y < card->RenderTexture->height(); ++y)
            for (int x = 0; x < card->RenderTexture->width(); ++x) n += Red(x, y) > 127;
        return n;
    }
};

}  // namespace

TEST(OutlineSurface, EraseStampsTheBrushUnderThePenAndRestoreTakesItBack) {
    SurfaceFixture f(DrawLineScratchCard::ScratchMode::Erase);
    ASSERT_TRUE(f.card->RenderTexture);
    EXPECT_EQ(f.card->RenderTexture->width(), 16);
    // The mode reaches the eraser material through this value; it is read again after set_Mode to
    // show that a live card switches too.
    EXPECT_EQ(f.card->Eraser->GetInt("_BlendOpValue"), 0);
    EXPECT_EQ(f.Painted(), 0);
    f.PaintAt({0, 0, 0});  // the centre of the surface: pixels 6..9 on both axes
    EXPECT_TRUE(f.card->IsScratched());
    EXPECT_EQ(f.Red(8, 8), 255);
    EXPECT_EQ(f.Red(6, 9), 255);
    // Columns 5 and 10 are the first ones outside the stamp, so a brush placed one pixel off fails
    // here.
    EXPECT_EQ(f.Red(5, 8), 0);
    EXPECT_EQ(f.Red(10, 8), 0);
    EXPECT_EQ(f.Painted(), 16);

    f.card->set_Mode(DrawLineScratchCard::ScratchMode::Restore);
    EXPECT_EQ(f.card->Eraser->GetInt("_BlendOpValue"), 2);
    // Restore can only take away what is set, so the mask is filled first: 16 x 16 = 256. This
    // also covers the stamp made in Erase mode.
    f.card->FillInstantly();
    EXPECT_EQ(f.Painted(), 256);
    f.PaintAt({-0.25f, 0.25f, 0});  // pixel (4, 12): 2..5 by 10..13 taken back
    EXPECT_EQ(f.Red(4, 12), 0);
    EXPECT_EQ(f.Red(2, 13), 0);
    EXPECT_EQ(f.Red(1, 12), 255);
    // Exactly one stamp is missing; the earlier one at the centre leaves no trace after the fill.
    EXPECT_EQ(f.Painted(), 256 - 16);
    // The readable copy holds the same pixels.
    TexturePtr copy = f.card->GetScratchTexture();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPixel(4, 12).r, 0.f);
    EXPECT_EQ(copy->GetPixel(8, 8).r, 1.f);
    f.card->ClearInstantly();
    EXPECT_EQ(f.Painted(), 0);
}

TEST(OutlineSurface, TheLastStampIsNotRedrawnOnceThePenStops) {
    SurfaceFixture f(DrawLineScratchCard::ScratchMode::Restore);
    f.card->FillInstantly();
    f.PaintAt({0, 0, 0});
    EXPECT_EQ(f.Painted(), 240);
    // Refilling removes the first stamp's hole. If the card repeated its last stamp while
    // isStartDraw is off, the three frames would bring the count back to 240.
    f.card->FillInstantly();
    f.w.Frames(3);
    EXPECT_EQ(f.Painted(), 256);
    EXPECT_FALSE(f.card->IsScratched());
}

TEST(OutlineSurface, StampsAtTheEdgeAndBeyondAndABrushLargerThanTheMask) {
    struct Case {
        const char* what;
        Vector3 pen;
        Vector2 brushScale;
        int painted;
    };
    // The mask is 16 pixels to the unit. At x = 0.55 the pen is at pixel 16.8, so just the last
    // column lies under the brush: 1 x 4 = 4. At 0.75 it is at pixel 20 and the brush begins at
    // 18, beyond the mask. A scale of 20 makes the brush 80 pixels wide.
    const Case cases[] = {
        {"a pen just past the right edge paints the brush's part on the mask", {0.55f, 0, 0}, {1, 1}, 4},
        {"a pen a whole brush past the edge paints nothing", {0.75f, 0, 0}, {1, 1}, 0},
        {"a brush five times the mask, centred, covers it all", {0, 0, 0}, {20, 20}, 256},
    };
    for (const Case& c : cases) {
        // A new fixture per case, so the counts don't add up across cases.
        SurfaceFixture f(DrawLineScratchCard::ScratchMode::Erase, 16, c.brushScale);
        f.PaintAt(c.pen);
        EXPECT_EQ(f.Painted(), c.painted) << c.what;
    }
}

TEST(OutlineSurface, ASurfaceWithoutAPictureMakesNoMaskAndPaintsNothing) {
    SurfaceFixture f(DrawLineScratchCard::ScratchMode::Erase, 0);
    EXPECT_FALSE(f.card->RenderTexture);
    EXPECT_TRUE(f.w.Logged("no mask made"));
    // With no mask, each of these calls must return quietly: null for the copy and (0, 0) for the
    // position.
    f.card->FillInstantly();
    f.PaintAt({0, 0, 0});
    f.card->ScratchLine({0, 0}, {10, 10});
    EXPECT_FALSE(f.card->GetScratchTexture());
    EXPECT_EQ(f.card->GetScratchPosition({}), (Vector2{0, 0}));
}

TEST(OutlineSurface, AStrokeStampsOncePerQualityStep) {
    // Low quality (4): a 64-pixel picture makes a 16-pixel mask, and a 4-pixel brush covers one mask pixel.
    // A 10-pixel stroke from x 6 stamps at 6 and 11 (mask columns 1 and 2), not at its end.
    SurfaceFixture f(DrawLineScratchCard::ScratchMode::Erase, 64, {1, 1}, DrawLineScratchCard::Quality::Low);
    EXPECT_EQ(f.card->RenderTexture->width(), 16);
    // Coordinates are in picture pixels and are divided by 4 for the mask: y 34 falls in row 8, x
    // 6 in column 1 and x 11 in column 2. A length of 10 gives 10 / 4 = 2 whole steps, so the
    // stamps are 5 pixels apart.
    f.card->ScratchLine({6, 34}, {16, 34});
    EXPECT_EQ(f.Red(0, 8), 0);
    EXPECT_EQ(f.Red(1, 8), 255);
    EXPECT_EQ(f.Red(2, 8), 255);
    // Column 4 is the stroke's end at x 16, which gets no stamp of its own.
    EXPECT_EQ(f.Red(4, 8), 0);
    EXPECT_EQ(f.Painted(), 2);
    f.card->ClearInstantly();
    // The length 3 divided by 4 gives no whole step.
    f.card->ScratchLine({6, 34}, {9, 34});  // shorter than the divisor: nothing
    EXPECT_EQ(f.Painted(), 0);
}

TEST(OutlineSurface, TheTriangleMapsSurfacePointsToTextureCoordinates) {
    // The card's triangle over a 4 x 2 surface: its corners give their coordinates, other points follow.
    DrawLineAroundTriangle t({-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {0, 0}, {0, 1}, {1, 1});
    struct Case {
        Vector3 p;
        Vector2 uv;
    };
    // The expected values follow u = (x + 2) / 4 and v = (y + 1) / 2; for (1, 0.5) that is 0.75
    // and 0.75. (0, 0) lies on the triangle's long side, where one weight is zero.
    for (Case c : {Case{{-2, -1, 0}, {0, 0}}, Case{{2, 1, 0}, {1, 1}}, Case{{0, 0, 0}, {0.5f, 0.5f}},
                   Case{{1, 0.5f, 0}, {0.75f, 0.75f}}, Case{{-1, 0.5f, 0}, {0.25f, 0.75f}},
                   Case{{1, -0.5f, 0}, {0.75f, 0.25f}}}) {  // the last lies outside: signed weights
        Vector2 uv = t.GetUV(c.p);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-4f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-4f) << c.p.x << "," << c.p.y;
    }
    // A flat triangle maps nothing rather than dividing by zero.
    DrawLineAroundTriangle flat({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0}, {0, 1}, {1, 1});
    EXPECT_EQ(flat.GetUV({1, 1, 0}), (Vector2{0, 0}));
}

// ---- the game ----

namespace {

// Any point would do for the line, because LineController reads the button and not the position.
const Vector2 kPress{540, 700};

// Plays the game through its registered template. LineAroundManager::level is static and carries
// over between tests, so each test sets it before creating a TraceRun, whose constructor already
// places the layout.
struct TraceRun {
    ShellWorld sw{{trace_outline::register_templates}};
    LineAroundManager* mgr = nullptr;
    OutLineSetup* setup = nullptr;
    GrowingLineDrawer* line = nullptr;

    TraceRun() { Place(); }
    // Can be called again after a result to place the game anew with the level that result left.
    // The pointers are looked up afresh because the old ones belong to the previous placement.
    void Place() {
        sw.SetMenu({ShellWorld::Row("LineAroundManager", 0)});
        sw.Start("LineAroundManager");
        sw.Frame();
        mgr = FindObjectOfType<LineAroundManager>();
        setup = nullptr;
        // Exactly one layout is active, the one checkAllLevels chose.
        for (auto& l : mgr->levelsWatermelon)
            if (l && l->activeSelf()) setup = l->GetComponent<OutLineSetup>();
        line = setup ? setup->GetComponentInChildren<GrowingLineDrawer>() : nullptr;
        // Longer than the 0.34 second start gate and the short waits before the mask is filled, so
        // input counts and the surface is ready afterwards.
        sw.Step(0.4f);
    }
    // The frame run here already grows the line by one step, because a press also counts as held.
    void Press() {
        sw.world().input().FeedPointer(0, PointerAction::Down, kPress);
        sw.Frame();
    }
    // This frame starts the pen and takes the first step off the line.
    void Release() {
        sw.world().input().FeedPointer(0, PointerAction::Up, kPress);
        sw.Frame();
    }
    // Holds for the given frames (the press frame included) and lets go.
    void HoldFrames(int frames) {
        Press();
        sw.Frames(frames - 1);
        Release();
    }
    // The hold that grows the line to last exactly the pen's run on this layout.
    int PerfectFrames() const {
        const auto& spec = trace_outline::Layouts()[size_t(LineAroundManager::level)];
        return (int)std::lround((trace_outline::kGrowSpeed * spec.duration - trace_outline::kStartHeight) /
                                trace_outline::kGrowSpeed * 60);
    }
    // Six seconds is twice the longest pen run, so reaching the limit means no result came.
    bool Finish() { return sw.RunUntil([&] { return setup->isDoneEnd; }, 6); }
    bool won() const { return GameManager::Instance().IsLevelCompleted; }
    bool lost() const { return GameManager::Instance().IsLevelFailed; }
};

}  // namespace

TEST(TraceOutline, TheHoldDecidesTheResultWithin95To105) {
    struct Case {
        const char* what;
        float share;  // of the perfect hold
        bool win;
    };
    // On the watermelon the shares become 114, 112, 100 and 128 frames. The heights 1, 0.98, 0.88
    // and 1.12 read about 100, 97, 78 and 112 %: a line that runs out counts squared, one that
    // outlasts the pen counts once.
    const Case cases[] = {
        {"the perfect hold", 1.0f, true},
        {"a little short still wins", 0.985f, true},
        {"a short line runs out and reads low", 0.88f, false},
        {"a long line outlasts the pen and reads high", 1.12f, false},
    };
    for (const Case& c : cases) {
        LineAroundManager::level = 0;
        TraceRun r;
        ASSERT_TRUE(r.setup && r.line);
        int frames = (int)std::lround(r.PerfectFrames() * c.share);
        r.HoldFrames(frames);
        EXPECT_TRUE(r.setup->isStartDraw) << c.what;
        ASSERT_TRUE(r.Finish()) << c.what;
        float p = r.setup->checkPercentage;
        EXPECT_EQ(r.won(), c.win) << c.what << ": " << p;
        EXPECT_EQ(r.lost(), !c.win) << c.what << ": " << p;
        EXPECT_EQ(LineAroundManager::level, c.win ? 1 : 0) << c.what;
        // A win replaces the text with 100.0%, while a loss leaves the last live reading,
        // formatted here the same way as in UpdateText.
        EXPECT_EQ(r.setup->percentageText->text(), c.win ? std::string("100.0%") : [&] {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f%%", r.line->percentage);
            return std::string(buf);
        }()) << c.what;
        if (c.win) {
            EXPECT_FALSE(r.setup->lineDraw->activeSelf());
        }
        // A short line, even a winning one, stops the pen before the end of the outline; a long
        // one lets it arrive.
        if (c.share < 1) {
            EXPECT_LT(r.setup->SplineAnimate->NormalizedTime(), 1.f) << c.what;
        }
        if (c.share > 1) {
            EXPECT_GE(r.setup->SplineAnimate->NormalizedTime(), 0.999f) << c.what;
        }
    }
}

TEST(TraceOutline, ThePenPaintsTheOutlineWhereItHasBeen) {
    LineAroundManager::level = 0;
    TraceRun r;
    DrawLineScratchCard* card = r.setup->cratchCardManager->Card.get();
    ASSERT_TRUE(card && card->RenderTexture);
    EXPECT_EQ(card->Mode(), DrawLineScratchCard::ScratchMode::Restore);
    EXPECT_TRUE(r.setup->SpriteRenderer->enabled());
    // Reads the mask at a world point: into the surface's own space, then from -0.5..0.5 of its
    // bounds to pixels. 1 means still filled, with the ink hidden; 0 means the pen has been there.
    auto red = [&](Vector3 world) {
        Vector3 p = card->Surface->InverseTransformPoint(world);
        int x = (int)((p.x / card->boundsSize.x + 0.5f) * card->RenderTexture->width());
        int y = (int)((p.y / card->boundsSize.y + 0.5f) * card->RenderTexture->height());
        return card->RenderTexture->GetPixel(x, y).r;
    };
    Transform* path = r.setup->SplineAnimate->Container->transform();
    Vector3 quarter = r.setup->SplineAnimate->Container->EvaluateWorld(0.25f);
    EXPECT_EQ(red(quarter), 1.f);  // filled before the run
    r.HoldFrames(r.PerfectFrames());
    ASSERT_TRUE(r.Finish());
    EXPECT_EQ(red(quarter), 0.f);
    // The path sits at the layout's centre, over 2 units below the watermelon's top edge, far
    // outside the brush's radius of about 0.39.
    EXPECT_EQ(red(path->position()), 1.f);  // the middle of the shape stays unpainted
}

TEST(TraceOutline, OnlyTheFirstReleaseCounts) {
    LineAroundManager::level = 0;
    TraceRun r;
    r.HoldFrames(r.PerfectFrames());
    // Stops partway through the run, with both line and outline left, so the second hold has
    // something to affect.
    r.sw.Frames(20);
    float t = r.setup->SplineAnimate->NormalizedTime();
    float h = r.line->height();
    // Holding again: the line is not used up while the pen keeps running and painting.
    r.Press();
    r.sw.Frames(20);
    // Compared for equality: during the second hold LineController::Update leaves before Clear,
    // while the spline follower advances by itself.
    EXPECT_FLOAT_EQ(r.line->height(), h);
    EXPECT_GT(r.setup->SplineAnimate->NormalizedTime(), t);
    EXPECT_TRUE(r.setup->isStartDraw);
    r.Release();
    // The release frame takes up Clear again where it stopped.
    EXPECT_LT(r.line->height(), h);
    ASSERT_TRUE(r.Finish());
    // The pen reached the end with line to spare: a low reading, and one result.
    EXPECT_TRUE(r.lost());
    EXPECT_FALSE(r.won());
    // The 21 held frames used no line, so about 99 of the 120 steps were counted: the reading ends
    // a little above 80 % although the first hold was perfect.
    EXPECT_LT(r.setup->checkPercentage, 95.f);
}

TEST(TraceOutline, ATapGrowsOneFrameAndStartsTheRun) {
    LineAroundManager::level = 0;
    TraceRun r;
    r.HoldFrames(1);
    // One step of 0.5 / 60 on top of 0.05 gives about 0.058. Squared and divided by 0.01 that
    // reads well under 1 %, hence the loss.
    EXPECT_NEAR(r.line->takeYvalue, trace_outline::kStartHeight + trace_outline::kGrowSpeed / 60, 1e-5f);
    EXPECT_TRUE(r.setup->isStartDraw);
    ASSERT_TRUE(r.Finish());
    EXPECT_TRUE(r.lost());
}

TEST(TraceOutline, InputBeforeTheStartGateDoesNothing) {
    LineAroundManager::level = 0;
    // Builds the world directly instead of using TraceRun, which waits until the gate is open.
    ShellWorld sw{{trace_outline::register_templates}};
    sw.SetMenu({ShellWorld::Row("LineAroundManager", 0)});
    sw.Start("LineAroundManager");
    auto* mgr = FindObjectOfType<LineAroundManager>();
    ASSERT_TRUE(mgr);
    EXPECT_FALSE(mgr->isStart);
    sw.world().input().FeedPointer(0, PointerAction::Down, kPress);
    // With the release frame this makes 11 frames, about 0.18 seconds, so press and release both
    // fall before the gate's 0.34 seconds.
    sw.Frames(10);
    sw.world().input().FeedPointer(0, PointerAction::Up, kPress);
    sw.Frame();
    auto* setup = mgr->levelsWatermelon[0]->GetComponent<OutLineSetup>();
    EXPECT_FALSE(setup->isStartDraw);
    // The height must still be the template's start value: no Extend and no Clear got through.
    EXPECT_FLOAT_EQ(setup->GetComponentInChildren<GrowingLineDrawer>()->height(), trace_outline::kStartHeight);
    sw.Step(0.4f);
    EXPECT_TRUE(mgr->isStart);
}

TEST(TraceOutline, WinsWalkTheThreeLayoutsAndWrapAndAFailStays) {
    LineAroundManager::level = 0;
    TraceRun r;
    std::vector<int> shown;
    for (int k = 0; k < 3; ++k) {
        // Noted before the win, because the win itself advances level.
        shown.push_back(LineAroundManager::level);
        ASSERT_TRUE(r.setup->gameObject()->activeSelf());
        EXPECT_EQ(r.setup->gameObject(), r.mgr->levelsWatermelon[size_t(LineAroundManager::level)].get());
        r.HoldFrames(r.PerfectFrames());
        ASSERT_TRUE(r.Finish());
        ASSERT_TRUE(r.won()) << "layout " << shown.back() << " read " << r.setup->checkPercentage;
        // Places the layout the win moved on to; after the third win that is layout 0 again.
        r.Place();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LineAroundManager::level, 0);
    // Half the hold is 57 frames and a height of 0.525, which reads about 28 %.
    r.HoldFrames(r.PerfectFrames() / 2);
    ASSERT_TRUE(r.Finish());
    EXPECT_TRUE(r.lost());
    r.Place();
    EXPECT_EQ(LineAroundManager::level, 0);
}

TEST(TraceOutline, TheHintShowsOnTheFirstStartOnly) {
    LineAroundManager::level = 0;
    TraceRun r;
    EXPECT_EQ(Prefs::GetInt("TUTORIAL_LINEAROUND", 0), 1);
    ASSERT_TRUE(r.setup->tutorial);
    EXPECT_TRUE(r.setup->tutorial->activeSelf());
    r.Press();
    EXPECT_FALSE(r.setup->tutorial->activeSelf());
    r.Release();
    // The second placement runs in the same world, so the stored key is still 1 and the freshly
    // built hint stays inactive.
    r.Place();
    EXPECT_FALSE(r.setup->tutorial->activeSelf());
}

TEST(TraceOutline, ResultEdgesAZeroReferenceHeightAndAFrameWithoutTime) {
    struct Case {
        float percentage;
        bool win;
    };
    // CheckComplete is called directly because a real hold moves in whole frames and can't hit
    // these values. 95 and 105 are exact as floats, so the strict comparison is tested right on
    // its bounds.
    for (Case c : {Case{95, false}, Case{95.05f, true}, Case{104.95f, true}, Case{105, false}}) {
        LineAroundManager::level = 0;
        TraceRun r;
        r.setup->checkPercentage = c.percentage;
        r.setup->CheckComplete();
        EXPECT_EQ(r.won(), c.win) << c.percentage;
        EXPECT_EQ(r.lost(), !c.win) << c.percentage;
    }

    LineAroundManager::level = 0;
    TraceRun r;
    // Set after the layout has started, so the first UpdateText of the run meets the zero, logs it
    // and reads 0 instead of dividing.
    r.setup->maxHeight = 0;
    r.HoldFrames(r.PerfectFrames());
    ASSERT_TRUE(r.Finish());
    EXPECT_EQ(r.setup->checkPercentage, 0.f);
    EXPECT_EQ(r.setup->percentageText->text(), "0.0%");
    EXPECT_TRUE(r.lost());
    EXPECT_TRUE(r.sw.world().Logged("maxHeight"));

    // The lean over a frame without time: no speed, no NaN angle.
    auto* ctl = r.line->GetComponent<LineController>();
    // Moving the pen makes a position change that, divided by a time of 0, would give an infinite
    // speed. The run is over, so Update returns before its own lean and the change is still there
    // for the direct call.
    ctl->transform()->parent()->set_position({3, 0, 0});
    r.sw.ctx().Frame(0);
    ctl->ApplyHorizontalTiltFromMovement(15, 5);
    Vector3 e = ctl->transform()->localEulerAngles();
    EXPECT_TRUE(std::isfinite(e.z));
    EXPECT_TRUE(std::isfinite(ctl->transform()->position().x));
}
