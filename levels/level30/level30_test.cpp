// Level 30 through taps: every peel off wins and moves the stage key on (wrapping after the last layout), a
// knife in the nut loses once and keeps the key, the countdown loses, and a zero turning step cannot hang a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level30/level30.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level30Hit;
using levels::Level30Manager;
using levels::testing::LevelWorld;

namespace {

struct Run30 : LevelWorld {
    Level30Manager* m = nullptr;
    explicit Run30(int key = -1)
        : LevelWorld("Level30Manager", [key] {
              if (key >= 0) Prefs::SetInt("Lvl30_Index", key);
          }) {
        m = Context::get().FindObjectOfType<Level30Manager>();
        if (!m) ADD_FAILURE() << "no Level30Manager";
        // Fast knives, so that the nut hardly turns during a flight.
        for (auto& k : m->knives) k->speed = 30;
    }
    Transform* Nut() { return m->Current()->coconut.get(); }
    // How close to straight under the nut the nearest peel still on it is (cosine; 1 is right below).
    float BestPeel() {
        float best = -2;
        for (auto& p : m->Current()->peels) {
            if (p->isPeeled) continue;
            Vector3 d = p->transform()->position() - Nut()->position();
            best = std::max(best, -d.y / d.magnitude());
        }
        return best;
    }
    void ThrowWhen(bool atPeel) {
        ASSERT_TRUE(w.RunUntil([&] { return m->isKnifeReady && (atPeel ? BestPeel() > 0.995f : BestPeel() < 0.6f); }, 10))
            << "index " << m->index << " failed " << GameManager::Instance().IsLevelFailed << " updating " << m->isUpdating << " ready " << m->isKnifeReady << " best " << BestPeel();
        w.Tap({540, 1700});
        w.Step(0.4f);
    }
    // Holds the nut still after its current step and turns each peel in turn right under it, then throws.
    void PeelAll() {
        m->isPlaying = false;
        w.Step(2);
        for (auto& p : m->Current()->peels) {
            Vector3 d = p->transform()->position() - Nut()->position();
            float deg = std::atan2(d.x, -d.y) * 57.29578f;
            Vector3 e = Nut()->eulerAngles();
            Nut()->set_eulerAngles({0, 0, e.z - deg});
            EXPECT_GT(BestPeel(), 0.99f);
            ASSERT_TRUE(w.RunUntil([&] { return m->isKnifeReady; }, 2));
            w.Tap({540, 1700});
            w.Step(0.4f);
            EXPECT_TRUE(p->isPeeled) << "failed " << GameManager::Instance().IsLevelFailed << " index " << m->index
                                     << " knife y " << m->knives[size_t(m->index - 1)]->transform()->position().y
                                     << " hit " << m->knives[size_t(m->index - 1)]->hitOnce;
        }
    }
};

TEST(Level30, EveryPeelOffWinsAndMovesTheKeyOn) {
    struct Case {
        int key, next;
    };
    for (Case c : {Case{-1, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.key);
        Run30 r(c.key);
        r.PeelAll();
        for (auto& p : r.m->Current()->peels) EXPECT_TRUE(p->isPeeled);
        EXPECT_FALSE(r.m->isUpdating);
        r.Settle();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(Prefs::GetInt("Lvl30_Index", 0), c.next);
    }
}

TEST(Level30, AKnifeInTheNutSticksAndLosesOnceKeepingTheKey) {
    Run30 r(0);  // three peels: a third of the turn has none below the nut
    r.ThrowWhen(false);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    Level30Manager* m = r.m;
    EXPECT_EQ(m->knives[0]->transform()->parent(), r.Nut());
    // No more knives after the loss.
    r.w.Tap({540, 1700});
    r.w.Step(0.2f);
    EXPECT_EQ(m->index, 1);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Prefs::GetInt("Lvl30_Index", 0), 0);
}

TEST(Level30, TheCountdownLoses) {
    Run30 r;
    FailTimer::inst->time = 0.3f;
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(Prefs::GetInt("Lvl30_Index", 0), 0);
}

TEST(Level30, AZeroTurningStepTakesAFrameAndTheNutStillTurns) {
    Run30 r;
    r.m->minRotatingAngle = 0;
    r.m->maxRotatingAngle = 0;
    r.w.Step(3);  // would never return if a 0-degree step drew the next one in the same frame
    r.m->minRotatingAngle = 30;
    r.m->maxRotatingAngle = 90;
    float z = r.Nut()->eulerAngles().z;
    r.w.Step(1);
    EXPECT_NE(r.Nut()->eulerAngles().z, z);
}

}  // namespace
