// Level 22 through a finger sliding the cup under the seeded rain of pens: ten target pens win and move
// "LEVEL22_PEN" on (wrapping after the last kind), a pen of another kind greys out and loses keeping the key,
// and pens after the decision change nothing.
#include <gtest/gtest.h>

#include <optional>

#include "levels/frame/level_testing.h"
#include "levels/level22/level22.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level22Cup;
using levels::Level22Pen;
using levels::Level22Spawner;
using levels::testing::LevelWorld;

namespace {

constexpr float kAside = 4.4f;

struct Run22 : LevelWorld {
    Level22Spawner* spawner = nullptr;
    Level22Cup* cup = nullptr;
    explicit Run22(int key = -1)
        : LevelWorld("Level22Spawner", [key] {
              if (key >= 0) Prefs::SetInt("LEVEL22_PEN", key);
          }) {
        spawner = Context::get().FindObjectOfType<Level22Spawner>();
        cup = Context::get().FindObjectOfType<Level22Cup>();
        if (!spawner || !cup) {
            ADD_FAILURE() << "no spawner or cup";
            return;
        }
        // Every pen falls down the middle, so the cup can take or dodge each one.
        spawner->xRange = 0;
    }
    // The lowest pen still above the cup's mouth.
    Level22Pen* Next() {
        Level22Pen* best = nullptr;
        float cy = cup->transform()->position().y + 0.6f;
        for (Level22Pen* p : Context::get().FindObjectsOfType<Level22Pen>()) {
            float y = p->transform()->position().y;
            if (y > cy && (!best || y < best->transform()->position().y)) best = p;
        }
        return best;
    }
    // The cup waits in the middle for pens it wants and steps aside from the others.
    bool Play(bool takeWrong, const std::function<bool()>& done, float timeout = 40) {
        return levels::testing::SlideFinger(
            w, cup->transform()->position().y,
            [&]() -> std::optional<float> {
                Level22Pen* p = Next();
                return p && !p->isBlue && !takeWrong ? kAside : 0.f;
            },
            done, timeout);
    }
    bool Gray() { return cup->GetComponent<SpriteRenderer>()->color == cup->GrayColor; }
};

TEST(Level22, TenTargetPensWinAndMoveTheKeyOn) {
    struct Case {
        int key, target, next;
    };
    for (Case c : {Case{-1, 0, 1}, Case{2, 2, 3}, Case{3, 3, 0}, Case{7, 0, 0}}) {
        SCOPED_TRACE(c.key);
        Run22 r(c.key);
        EXPECT_EQ(EventsManager::gameName, GameName::Pen_Drop);
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
        EXPECT_EQ(r.cup->collectionText->text, "10");
        EXPECT_EQ(r.spawner->Penindex(), c.target);
        EXPECT_TRUE(r.spawner->_pen[size_t(c.target)].title->activeSelf());
        ASSERT_TRUE(r.Play(false, [&] { return r.spawner->decided(); }));
        EXPECT_EQ(r.cup->count, 0);
        EXPECT_EQ(r.cup->collectionText->text, "0");
        EXPECT_FALSE(r.spawner->isUpdating);
        EXPECT_FALSE(r.cup->isUpdating);
        EXPECT_EQ(r.cup->pensIndex, 10);
        EXPECT_EQ(r.w.panel(), "none");
        r.Settle();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_FALSE(r.Gray());
        EXPECT_EQ(Prefs::GetInt("LEVEL22_PEN", 0), c.next);
    }
}

TEST(Level22, APenOfAnotherKindGreysOutAndLosesKeepingTheKey) {
    Run22 r(1);
    ASSERT_TRUE(r.Play(true, [&] { return r.spawner->decided(); }));
    EXPECT_TRUE(r.Gray());
    EXPECT_FALSE(r.spawner->isUpdating);
    EXPECT_FALSE(r.cup->_pen->isBlue);
    EXPECT_GT(r.cup->count, 0);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Prefs::GetInt("LEVEL22_PEN", 0), 1);
}

// Pens already falling at the decision: a wrong one after the win and a target one after the loss.
TEST(Level22, PensAfterTheDecisionChangeNothing) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "after the win" : "after the loss");
        Run22 r;
        ASSERT_TRUE(r.Play(!won, [&] { return r.spawner->decided(); }));
        int count = r.cup->count;
        bool gray = r.Gray();
        // Another pen straight into the cup: of another kind after the win, of the target kind after the loss.
        const auto& kind = r.spawner->_pen[won ? 1 : 0]._pen;
        GameObject* go = Instantiate(kind, r.spawner->transform());
        go->transform()->set_position(r.cup->transform()->position() + Vector3{0, 2.5f, 0});
        auto* pen = go->GetComponent<Level22Pen>();
        pen->isBlue = !won;
        pen->Drop();
        r.w.Step(1.2f);
        EXPECT_EQ(r.cup->count, count);
        EXPECT_EQ(r.Gray(), gray);
        r.Settle();
        EXPECT_EQ(r.w.panel(), won ? "win" : "fail");
        EXPECT_EQ(LevelWorld::Wins() + LevelWorld::Fails(), 1);
    }
}

TEST(Level22, TheFirstPenComesAfterTheTemplateIntervalThenAtMostASecondApart) {
    Run22 r;
    EXPECT_FLOAT_EQ(r.spawner->timer, 1.2f);
    r.w.Step(1.1f);
    EXPECT_TRUE(Context::get().FindObjectsOfType<Level22Pen>().empty());
    r.w.Step(0.2f);
    EXPECT_EQ(Context::get().FindObjectsOfType<Level22Pen>().size(), 1u);
    EXPECT_LE(r.spawner->timer, 1.0f);
    EXPECT_GE(r.spawner->timer, 0.5f);
}

}  // namespace

namespace {

TEST(Level22, ASpawnHeldBackByAPanelComesInTheFirstFrameAfterIt) {
    Run22 r;
    GameManager::Instance().isUIPanelOn = true;
    r.w.Step(2);
    EXPECT_TRUE(Context::get().FindObjectsOfType<Level22Pen>().empty());
    EXPECT_GT(r.spawner->time, 1.9f);
    GameManager::Instance().isUIPanelOn = false;
    r.w.Frame();
    EXPECT_EQ(Context::get().FindObjectsOfType<Level22Pen>().size(), 1u);
    EXPECT_EQ(r.spawner->time, 0);
}

}  // namespace
