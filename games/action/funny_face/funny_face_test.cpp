// Funny face through taps: parts stopped on the face win, parts stopped above it lose, two parts missed lose
// at once, and each mode takes its own taps per part.
#include "games/action/funny_face/funny_face.h"

#include <gtest/gtest.h>

#include "games/action/funny_face/register.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct FaceRun {
    ShellWorld sw{{funny_face::register_templates}};
    PartsMovement* game = nullptr;
    explicit FaceRun(int mode) {
        PartsMovement::selCharacter = 0;
        game = sw.Place<PartsMovement>("PartsMovement");
        EXPECT_TRUE(sw.TapButton("Mode" + std::to_string(mode)));
        EXPECT_TRUE(sw.RunUntil([&] { return game->isStart; }, 3));
    }
    Transform* Part(int i) { return game->characters[0].faceParts.at((size_t)i)->transform(); }
    void Tap() {
        ASSERT_TRUE(sw.RunUntil([&] { return game->isTapNoActive; }, 3));
        sw.Tap({540, 1200});
    }
    // Waits until part i has fallen to local y at most y, then taps.
    void TapWhenBelow(int i, float y) {
        ASSERT_TRUE(sw.RunUntil([&] { return game->isTapNoActive && Part(i)->localPosition().y <= y; }, 5))
            << i;
        sw.world().Tap({540, 1200});
        sw.world().FinishGestures();
    }
};

}  // namespace

TEST(FunnyFace, EasyPartsStoppedOnTheFaceWinAndTheNextCharacterComes) {
    FaceRun r(0);
    r.Tap();  // drops the first part
    for (int i = 0; i < 6; ++i) r.TapWhenBelow(i, 0.3f);
    EXPECT_TRUE(r.game->isIntheFace);
    EXPECT_TRUE(r.game->isDone);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.Part(i)->localPosition().y, 0, 1.0f) << i;
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(PartsMovement::selCharacter, 1);
    r.sw.Tap({540, 1200});  // decided: nothing more
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 3));
}

TEST(FunnyFace, EasyPartsStoppedAboveTheFaceLose) {
    FaceRun r(0);
    r.Tap();
    for (int i = 0; i < 6; ++i) r.TapWhenBelow(i, 7.0f);
    EXPECT_FALSE(r.game->isIntheFace);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(PartsMovement::selCharacter, 0);
}

TEST(FunnyFace, TwoMissedPartsLoseAtOnceAndTheNextPartFollowsAMiss) {
    FaceRun r(1);
    r.Tap();
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->countHeart == 1; }, 5));
    EXPECT_FALSE(r.game->heartGb[1]->activeSelf());
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    // The next part drops on its own half a second later, and is missed too.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Part(1)->localPosition().y < 7.9f; }, 2));
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->countHeart == 0; }, 5));
    EXPECT_TRUE(r.game->isDone);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
}

TEST(FunnyFace, NormalAndHardTakeTheirTapsPerPart) {
    struct Case {
        int mode;
        int tapsAfterDrop;  // stop the fall, then (Hard) stop the swing
    };
    for (Case c : {Case{1, 1}, Case{2, 2}}) {
        FaceRun r(c.mode);
        r.Tap();
        EXPECT_EQ(r.game->tapCount, 1);
        r.TapWhenBelow(0, 0.5f);  // the fall stops and the part swings sideways
        float x0 = r.Part(0)->localPosition().x;
        r.sw.Step(0.4f);
        EXPECT_NE(r.Part(0)->localPosition().x, x0) << c.mode;
        if (c.tapsAfterDrop == 2) {
            EXPECT_EQ(r.game->tapCount, 2);
            r.Tap();  // the swing stops and the part pulses
            float x = r.Part(0)->localPosition().x;
            r.sw.Step(0.4f);
            EXPECT_FLOAT_EQ(r.Part(0)->localPosition().x, x);
            EXPECT_NE(r.Part(0)->localScale().x, 1.0f);
        }
        EXPECT_EQ(r.game->tapCount, 0);
        EXPECT_EQ(r.game->facePartCount, 0);
        r.Tap();  // closes part 0 and drops part 1
        EXPECT_EQ(r.game->facePartCount, 1);
        EXPECT_EQ(r.game->tapCount, 1);
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.Part(1)->localPosition().y < 7.9f; }, 2));
    }
}

TEST(FunnyFace, TapsBeforeAModeDoNothing) {
    ShellWorld sw{{funny_face::register_templates}};
    sw.SetMenu({ShellWorld::Row("PartsMovement", 0)});
    sw.Start("PartsMovement");
    sw.Frame();
    auto* game = FindObjectOfType<PartsMovement>();
    sw.Tap({540, 1700});
    sw.Step(1.0f);
    EXPECT_EQ(game->facePartCount, 0);
    EXPECT_FALSE(game->isStart);
}

TEST(FunnyFace, ASecondModeTapWhileTheChoicePlaysInChangesNothing) {
    ShellWorld sw{{funny_face::register_templates}};
    PartsMovement::selCharacter = 0;
    auto* game = sw.Place<PartsMovement>("PartsMovement");
    ASSERT_TRUE(sw.TapButton("Mode0"));
    sw.Step(0.5f);
    Vector2 hard;
    ASSERT_TRUE(kit::FindButtonCentre("Mode2", hard));  // still showing while the choice plays in
    sw.Tap(hard);
    ASSERT_TRUE(sw.RunUntil([&] { return game->isStart; }, 3));
    EXPECT_EQ(game->mode, PartsMovement::Mode::Easy);
    int levels = 0;
    for (const auto& c : sdk::AnalyticsLog::All())
        levels += c.name == "level_started" && c.line.find("Funny_Face") != std::string::npos;
    EXPECT_EQ(levels, 1);
}
