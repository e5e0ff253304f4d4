// Level 17 through a finger sliding the basket under the seeded drops: ten catches win once and later apples
// change nothing, an idle basket loses 0.7 s after the countdown, and a tenth apple landing in that gap wins.
#include "levels/level17/level17.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "levels/frame/level_testing.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level17Apple;
using levels::Level17Basket;
using levels::testing::LevelWorld;

namespace {

// Runs the built level from outside: the fixture finds the basket the template made, and each test
// then reads the basket's fields, the game's flags and the counted wins and losses. Falling picks
// the apple to go for and Chase keeps a finger on its x, so catches come about by play.
// DropOverBasket skips the wait for a drop and releases an apple at a moment the test chooses.
// Each test builds a world of its own, so no count or timer carries over.
struct Run17 : LevelWorld {
    Level17Basket* basket = nullptr;
    Run17() : LevelWorld("Level17Basket") {
        basket = Context::get().FindObjectOfType<Level17Basket>();
        if (!basket) ADD_FAILURE() << "no Level17Basket";
    }
    // The x of the lowest apple falling above the basket.
    std::optional<float> Falling() {
        std::optional<float> x;
        float lowest = 1e9f;
        float by = basket->transform()->position().y;
        for (auto& a : basket->apples) {
            // The body type tells the states apart: the template hangs apples as kinematic bodies,
            // and a falling one is dynamic.
            if (!a || !a->gameObject()->activeSelf() || !a->rb || a->rb->bodyType() != RigidbodyType2D::Dynamic) continue;
            Vector3 p = a->transform()->position();
            // An apple level with the basket or below it is past catching. With the basket at -7.2
            // and apples at -8, -3 and 1, the one at -3 is chosen, as it lands first.
            if (p.y > by && p.y < lowest) lowest = p.y, x = p.x;
        }
        return x;
    }
    bool Chase(const std::function<bool()>& done, float timeout) {
        return levels::testing::SlideFinger(w, basket->startPos.y, [&] { return Falling(); }, done, timeout);
    }
    // Drops a hanging apple straight over the basket.
    Level17Apple* DropOverBasket() {
        for (auto& a : basket->apples)
            if (a && a->gameObject()->activeSelf() && a->rb->bodyType() == RigidbodyType2D::Kinematic) {
                // Moved while still hanging and only then released: from a basket at y -7.2 the
                // fall starts at -4.7.
                a->transform()->set_position(basket->transform()->position() + Vector3{0, 2.5f, 0});
                a->Drop();
                return a.get();
            }
        // Nothing hangs any more; callers assert on the result before they use it.
        return nullptr;
    }
};

TEST(Level17, TenCatchesWinOnceAndLaterApplesChangeNothing) {
    Run17 r;
    EXPECT_EQ(EventsManager::gameName, GameName::Apple_Catch);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
    // The template creates this label empty, so the text was written after the build.
    EXPECT_EQ(r.basket->appleCount_txt->text, "00/10");
    ASSERT_TRUE(r.Chase([&] { return r.basket->appleCount >= 10; }, 15));
    EXPECT_TRUE(r.basket->islvlEnd);
    EXPECT_FALSE(r.basket->isUpdating);
    EXPECT_FALSE(r.basket->appleCount_txt->gameObject()->activeSelf());
    EXPECT_EQ(r.basket->imgIndex, 10);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    // Twelve apples hang and ten are caught, so at most two are left for this late drop.
    Level17Apple* late = r.DropOverBasket();
    ASSERT_TRUE(late);
    r.w.Step(1.5f);
    EXPECT_TRUE(late->gameObject()->activeSelf());  // it fell through to the ground
    EXPECT_EQ(r.basket->appleCount, 10);
    // Longer than the 15 s countdown, so a clock still running after the win would show up as a
    // loss.
    r.Settle(16);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// The white count sits over the trunk and the pale sky beside it: a dark plate under it keeps every count
// readable.
TEST(Level17, TheCountIsReadableOnItsPlate) {
    Run17 r;
    TextMesh* tm = r.basket->appleCount_txt.get();
    // Relative luminance: each sRGB channel is made linear, then weighted by how bright the eye
    // finds it.
    auto lum = [](Color c) {
        auto ch = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
    };
    for (int n = 0; n <= 10; ++n) {
        tm->text = (n < 10 ? "0" : "") + std::to_string(n) + "/10";
        Bounds b = tm->bounds();
        // Cleared for every text, so a plate wide enough for one count can't vouch for another.
        SpriteRenderer* plate = nullptr;
        for (SpriteRenderer* sr : tm->GetComponentsInChildren<SpriteRenderer>()) {
            Bounds p = sr->bounds();
            // A plate must be drawn below the text and enclose its box on all four sides; partial
            // cover doesn't count.
            if (sr->sortingOrder < tm->sortingOrder && p.min().x <= b.min().x && p.min().y <= b.min().y &&
                p.max().x >= b.max().x && p.max().y >= b.max().y)
                plate = sr;
        }
        ASSERT_NE(plate, nullptr) << tm->text << " has nothing of its own behind it";
        float hi = std::max(lum(tm->color), lum(plate->color)),
              lo = std::min(lum(tm->color), lum(plate->color));
        // 4.5 is the usual contrast minimum for normal text. White on the template's 0x4E342E
        // gives about 1.05 / 0.093, or 11.3.
        EXPECT_GE((hi + 0.05f) / (lo + 0.05f), 4.5f) << tm->text;
    }
}

TEST(Level17, AnIdleBasketLosesAfterTheCountdown) {
    Run17 r;
    r.basket->transform()->set_position({4.4f, r.basket->startPos.y, 0});  // away from the tree's middle
    r.w.Step(15.05f);
    EXPECT_TRUE(r.basket->islvlEnd);
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_FALSE(r.basket->appleCount_txt->gameObject()->activeSelf());
    // The round is over but not yet judged: this gap is what the next test lands its apple in.
    EXPECT_EQ(r.w.panel(), "none");
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    // 15.05 + 0.8 = 15.85 s, just past the loss at about 15.7 s.
    r.w.Step(0.8f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    // Not zero: an apple hangs at x 3.5, and with its radius of 0.42 it can still touch the mouth,
    // whose left edge is at 4.4 - 0.85 = 3.55.
    EXPECT_LT(r.basket->appleCount, 10);
}

TEST(Level17, ATenthAppleLandingAfterTheCountdownStillWins) {
    Run17 r;
    r.basket->appleCount = 9;
    // Short enough to run out within the four frames below, while the apple is still in the air.
    r.basket->gameTimer = 0.05f;
    Level17Apple* last = r.DropOverBasket();
    ASSERT_TRUE(last);
    r.w.Frames(4);
    EXPECT_TRUE(r.basket->islvlEnd);
    // The limit stays under the 0.7 s gap, so the catch has to come before the loss is declared.
    // Going inactive is the sign of a catch.
    ASSERT_TRUE(r.w.RunUntil([&] { return !last->gameObject()->activeSelf(); }, 0.6f));
    EXPECT_EQ(r.basket->appleCount, 10);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

}  // namespace
