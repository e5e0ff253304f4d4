// Level 7 through drags: scrubbing the mud with the sponge reaches 0.9 and wins once, moving "LVL_INDEX" on
// (wrapping after the last surface); no scrubbing without the sponge; the countdown's loss switches the
// scratching off, so a sponge still held cannot rub the level to a win.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level7/level7.h"
#include "platform/render/renderers.h"
#include "platform/render/scratch_card.h"
#include "platform/store/prefs.h"
#include "platform/ui/graphic.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using levels::Level7;
using levels::testing::LevelWorld;

namespace {

struct Run7 : LevelWorld {
    Level7* l = nullptr;
    explicit Run7(int stage = 0) : LevelWorld("Level7", [stage] { Prefs::SetInt("LVL_INDEX", stage); }) {
        l = Context::get().FindObjectOfType<Level7>();
        if (!l) ADD_FAILURE() << "no Level7";
    }
    static int Stage() { return Prefs::GetInt("LVL_INDEX", 0); }
    ScratchCard* card() { return l->Current_scratchCardManager.get(); }
    float share() { return card()->ErasedShare(); }
    InputSystem& in() { return w.world().input(); }

    // The pointer down at from, then along rows over the mud, a little way each frame; stops early once the
    // level holds still when stopAtEnd is set. Leaves the pointer down at the end.
    Vector3 Scrub(Vector3 from, int rows = 0) {
        Bounds b = card()->GetComponent<SpriteRenderer>()->bounds();
        in().FeedPointer(0, PointerAction::Down, ShellWorld::ScreenOf(from));
        w.Frame();
        Vector3 at = from;
        auto moveTo = [&](Vector3 to) {
            while ((to - at).magnitude() > 1e-3f) {
                Vector3 d = to - at;
                at = d.magnitude() <= 0.15f ? to : at + d.normalized() * 0.15f;
                in().FeedPointer(0, PointerAction::Move, ShellWorld::ScreenOf(at));
                w.Frame();
            }
        };
        float left = b.min().x + 0.2f, right = b.max().x - 0.2f;
        int row = 0;
        for (float y = b.max().y - 0.3f; y > b.min().y - 0.35f; y -= 0.7f, ++row) {
            if (rows && row >= rows) break;
            moveTo({row % 2 ? right : left, y, 0});
            moveTo({row % 2 ? left : right, y, 0});
        }
        return at;
    }
    void Release(Vector3 at) {
        in().FeedPointer(0, PointerAction::Up, ShellWorld::ScreenOf(at));
        w.Frame();
    }
    Vector3 Sponge() { return l->DragObj->transform()->position(); }
};

struct StageCase {
    int stored, plays, next;
};

TEST(Level7, ScrubbingTheMudToNinetyPercentWinsOnceAndMovesTheSurfaceOn) {
    for (StageCase c : {StageCase{0, 0, 1}, StageCase{1, 1, 2}, StageCase{2, 2, 0}, StageCase{9, 0, 1}}) {
        SCOPED_TRACE(c.stored);
        Run7 r(c.stored);
        ASSERT_EQ(r.l->Lvl7_index, c.plays);
        for (int i = 0; i < (int)r.l->lvls.size(); ++i) EXPECT_EQ(r.l->lvls[i].lvl_obj->activeSelf(), i == c.plays);
        EXPECT_EQ(r.share(), 0);
        Vector3 rest = r.Sponge();
        std::vector<float> seen;
        r.l->Current_scratchCardEaraseProgress->Subscribe([&](float p) { seen.push_back(p); });
        Vector3 at = r.Scrub(rest);
        // The drags took the share past 0.9; the rest vanished at once and the win is decided.
        ASSERT_TRUE(r.l->isScratchCompleted) << "share " << r.share();
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p >= 0.9f && p < 1; }));
        EXPECT_FLOAT_EQ(r.share(), 1);
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
        EXPECT_FALSE(r.l->DragObj->is_dragable);
        EXPECT_EQ(Run7::Stage(), c.next);
        r.Release(at);
        // No way back for the sponge after the win: it shrinks away where it is.
        EXPECT_GT((r.Sponge() - rest).magnitude(), 0.5f);
        r.Settle();
        EXPECT_NEAR(r.l->DragObj->transform()->localScale().x, 0, 1e-3f);
        EXPECT_FALSE(UIManager::instance->TimerTxt->enabled());
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(Run7::Stage(), c.next);
    }
}

TEST(Level7, ASpongeLetGoReturnsAndADragBesideItScrubsNothing) {
    Run7 r;
    Vector3 rest = r.Sponge();
    Vector3 at = r.Scrub(rest, 2);
    float share = r.share();
    EXPECT_GT(share, 0.05f);
    EXPECT_LT(share, 0.9f);
    EXPECT_TRUE(r.card()->InputEnabled);
    r.Release(at);
    EXPECT_FALSE(r.card()->InputEnabled);
    EXPECT_NEAR((r.Sponge() - rest).magnitude(), 0, 1e-3f);
    // A finger on the mud itself, not on the sponge, rubs nothing off.
    r.Release(r.Scrub(r.card()->transform()->position()));
    EXPECT_FLOAT_EQ(r.share(), share);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
}

TEST(Level7, TheCountdownsLossSwitchesTheScratchingOff) {
    Run7 r(1);
    Vector3 at = r.Scrub(r.Sponge(), 2);
    float share = r.share();
    r.l->TimeLeft = 0;
    r.w.Frame();
    ASSERT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.card()->InputEnabled);
    // Still held, the sponge rubs over everything: nothing more comes off and the stage stays.
    Bounds b = r.card()->GetComponent<SpriteRenderer>()->bounds();
    for (float y = b.max().y; y > b.min().y; y -= 0.5f)
        for (float x = b.min().x; x < b.max().x; x += 0.3f) {
            r.in().FeedPointer(0, PointerAction::Move, ShellWorld::ScreenOf({x, y, 0}));
            r.w.Frame();
            at = {x, y, 0};
        }
    EXPECT_FLOAT_EQ(r.share(), share);
    // Let go under the result: the sponge stays where it is.
    Vector3 held = r.Sponge();
    r.Release(at);
    EXPECT_NEAR((r.Sponge() - held).magnitude(), 0, 1e-3f);
    r.Settle();
    EXPECT_FALSE(r.l->isScratchCompleted);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Run7::Stage(), 1);
}

TEST(Level7, ProgressJumpingStraightToTheEndWinsOnce) {
    Run7 r;
    r.card()->FillInstantly();
    r.w.Frame();
    ASSERT_TRUE(r.l->isScratchCompleted);
    EXPECT_EQ(Run7::Stage(), 1);
    r.l->FaceMaskPaintProgress(1);  // a late report is no longer handled
    r.Settle();
    EXPECT_EQ(Run7::Stage(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(r.w.panel(), "win");
}

}  // namespace
