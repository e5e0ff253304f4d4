// The scream chicken jumper through its template, the fake microphone and held fingers.
#include <gtest/gtest.h>

#include <cmath>

#include "games/voice_quiz/scream_chicken/register.h"
#include "games/voice_quiz/scream_chicken/scream_chicken.h"
#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace scream_chicken;

namespace {

// Loudness is the square of the amplitude: 0.2 walks (0.04), 0.9 also jumps (0.81).
constexpr float kWalk = 0.2f, kShout = 0.9f;

struct ScreamChickenTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    GeneratePlatforms* game = nullptr;

    void Open(uint64_t seed = 1) {
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{scream_chicken::register_templates}, o);
        Reload();
    }
    // Another start in the same run, stored settings kept.
    void Reload() {
        w->Start("GeneratePlatforms");
        game = FindObjectOfType<GeneratePlatforms>();
        ASSERT_NE(game, nullptr);
        w->Step(0.3f);
    }
    void TearDown() override {
        FakeMicrophone::SetLevel(0);
        w.reset();
    }
    Transform* chickenT() const { return game->chicken->transform(); }
    float firstPlatformX() const { return game->chain().front()->transform()->position().x; }

    // The nearest enemy ahead of x on the chain, or a large distance.
    float EnemyAhead(float x) const {
        float best = 1e9f;
        for (auto& p : game->chain())
            if (p)
                if (Transform* e = p->transform()->Find("Enemy"))
                    if (e->position().x > x - 0.3f) best = std::min(best, e->position().x - x);
        return best;
    }
    // The platform under the chicken's x, or null over a gap.
    PlatformInfoHolder* Under(float x) const {
        for (auto& p : game->chain())
            if (p && p->transform()->position().x - 0.1f < x && p->EndPosition().x > x) return p.get();
        return nullptr;
    }
    // A player who talks to walk and shouts at each edge: true once the win panel is up.
    float highest = -1e9f;
    bool PlayByVoice(float timeout) {
        bool shout = false;
        FakeMicrophone::SetSignal([&shout](double t) {
            float a = shout ? kShout : kWalk;
            return a * (float)std::sin(t * 2 * M_PI * 220);
        });
        const float x = chickenT()->position().x;
        float t0 = Time::realtimeSinceStartup();
        while (Time::realtimeSinceStartup() - t0 < timeout) {
            PlatformInfoHolder* p = Under(x);
            // Shout when an edge or an enemy is near ahead; speak softly in the air and on the way.
            shout = game->chickenGrounded && p && (p->EndPosition().x - x < 1.0f || EnemyAhead(x) < 1.6f);
            w->Frame();
            highest = std::max(highest, chickenT()->position().y);
            if (w->panel() == "win") return true;
            if (w->panel() == "fail") return false;
        }
        return false;
    }
};

}  // namespace

TEST(ScreamChickenTargets, EachLevelHasItsTargetAndOthersNone) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {-1, 0}};
    for (auto [level, target] : cases) EXPECT_EQ(TargetScore(level), target) << level;
}

TEST_F(ScreamChickenTest, StartStoresTheFirstLevelReportsAndFillsTheChain) {
    Open();
    EXPECT_EQ(Prefs::GetInt("firstChicks", 0), 1);
    EXPECT_EQ(Prefs::GetInt("levelNumberchick", 0), 1);
    EXPECT_EQ(Prefs::GetInt("LevelNum", 0), 1);
    EXPECT_EQ(Prefs::GetInt("Chieck0", 0), 1);
    EXPECT_EQ(Prefs::GetInt("PlayerOnce", 0), 1);
    EXPECT_EQ(game->levelText->text(), "Level 1");
    EXPECT_EQ(EventsManager::gameName, GameName::Scream_Chicken);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
    EXPECT_TRUE(AppOpen_Code::isForPermission);
    EXPECT_FALSE(LevelsManager::instance->bgSource->enabled());
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_TRUE(Microphone::IsRecording("")) << "the capture runs from the start";
    // The chain reaches past the right generation point, each platform joined to the one before.
    ASSERT_GE(game->chain().size(), 3u);
    EXPECT_GE(game->lastGeneratedPlatform->EndPosition().x, game->generatonEndPointRight->position().x);
    for (size_t i = 1; i < game->chain().size(); ++i) {
        float gap = game->chain()[i]->transform()->position().x - game->chain()[i - 1]->EndPosition().x;
        EXPECT_GE(gap, -1e-3f);
        EXPECT_LE(gap, game->maxDistanceBetweenTwoPlatforms + 1e-3f);
    }
    EXPECT_FALSE(game->isstart);
    EXPECT_FALSE(w->world().Logged("Please"));
}

TEST_F(ScreamChickenTest, VoiceRunReachesTheFlagAndWins) {
    Open();
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    ASSERT_TRUE(game->isstart);
    EXPECT_EQ(game->_controllerType, ControllerTYpe::BYVOICE);
    EXPECT_TRUE(game->tapTo_txt->activeSelf());
    EXPECT_FALSE(game->speakTo_txt->activeSelf());
    const float y0 = chickenT()->position().y;
    ASSERT_TRUE(PlayByVoice(60)) << "score " << game->score;
    EXPECT_GT(highest, y0 + 0.5f) << "the shouts made it jump";
    EXPECT_TRUE(game->isend);
    EXPECT_GE(game->score, TargetScore(1));
    EXPECT_GT(game->GetTotalMovement(), 5);
    EXPECT_EQ(game->ScoreTxt->text, std::to_string(game->score));
    EXPECT_EQ(Prefs::GetInt("levelNumberchick", 0), 2);
    EXPECT_EQ(Prefs::GetInt("LevelNum", 0), 2);
    EXPECT_EQ(game->rigidChicken->constraints(), RigidbodyConstraints2D::FreezeAll);
    EXPECT_FALSE(Microphone::IsRecording("")) << "the capture ends with the game";
    // The chain stops at the finish: nothing more is appended.
    EXPECT_TRUE(game->stopInstantiatingPlatforms);
}

// Every level's chain, enemies included, can be played through by voice.
TEST_F(ScreamChickenTest, EveryLevelIsWinnableByVoice) {
    for (int level = 1; level <= kLastLevel; ++level) {
        for (uint64_t seed : {2, 3}) {
            SCOPED_TRACE(Str("level ", level, " seed ", seed));
            Open(seed);
            Prefs::SetInt("levelNumberchick", level);
            Reload();
            ASSERT_TRUE(w->TapButton("VoiceBtn"));
            EXPECT_TRUE(PlayByVoice(90)) << "score " << game->score;
            EXPECT_GE(game->score, TargetScore(level));
        }
    }
}

// A player who keeps a finger down hops from platform to platform to the flag.
TEST_F(ScreamChickenTest, HeldFingerReachesTheFlag) {
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(Str("seed ", seed));
        Open(seed);
        ASSERT_TRUE(w->TapButton("TouchBtn"));
        w->world().Hold({540, 1300}, 60);
        EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "win" || w->panel() == "fail"; }, 60));
        EXPECT_EQ(w->panel(), "win") << "score " << game->score;
    }
}

TEST_F(ScreamChickenTest, SilenceNeitherWalksNorJumps) {
    Open();
    FakeMicrophone::SetLevel(0);
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    const float x0 = firstPlatformX(), y0 = chickenT()->position().y;
    w->Step(3);
    EXPECT_FLOAT_EQ(firstPlatformX(), x0);
    EXPECT_NEAR(chickenT()->position().y, y0, 0.05f);
    EXPECT_FALSE(game->movement);
    EXPECT_EQ(game->score, 1) << "only the platform it stands on";
    // A quiet voice walks without jumping.
    FakeMicrophone::SetLevel(kWalk);
    w->Step(1);
    EXPECT_LT(firstPlatformX(), x0 - 1);
    EXPECT_TRUE(game->movement);
    EXPECT_TRUE(game->chickenGrounded);
    EXPECT_NEAR(chickenT()->position().y, y0, 0.05f);
    // The far hills follow the distance walked by voice.
    auto* hills = FindObjectOfType<ParallaxBG>();
    ASSERT_NE(hills, nullptr);
    EXPECT_GT(game->GetTotalMovement(), 1);
    EXPECT_NEAR(hills->copyA->localPosition().x,
                -std::fmod(game->GetTotalMovement() * hills->multiplier, 1.f) * hills->width, 1e-3f);
}

TEST_F(ScreamChickenTest, HeldFingerWalksAndHopsAndReleaseStops) {
    Open();
    FakeMicrophone::SetLevel(kShout);  // the voice counts for nothing in touch mode
    ASSERT_TRUE(w->TapButton("TouchBtn"));
    EXPECT_EQ(game->_controllerType, ControllerTYpe::BYTAP);
    EXPECT_TRUE(game->speakTo_txt->activeSelf());
    const float x0 = firstPlatformX(), y0 = chickenT()->position().y;
    float top = y0;
    w->world().Hold({540, 1300}, 1.5f);
    for (int i = 0; i < 90; ++i) {
        w->Frame();
        top = std::max(top, chickenT()->position().y);
    }
    EXPECT_GT(top, y0 + 0.3f) << "the press charge made it hop";
    EXPECT_LT(firstPlatformX(), x0 - 2);
    EXPECT_FALSE(game->speakTo_txt->activeSelf());
    w->world().FinishGestures();
    w->Frames(2);
    EXPECT_FLOAT_EQ(game->MicLoud, 0);
    EXPECT_FALSE(game->movement);
    const float x1 = firstPlatformX();
    w->Step(1);
    EXPECT_FLOAT_EQ(firstPlatformX(), x1) << "no finger, no walk";
}

TEST_F(ScreamChickenTest, FallingOffFailsAndKeepsTheBest) {
    Open();
    Prefs::SetInt("Best", 0);
    FakeMicrophone::SetLevel(kWalk);  // walks into the first gap wide enough to drop through
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    ASSERT_TRUE(w->RunUntil([&] { return !game->isstart; }, 60));
    EXPECT_FALSE(game->ready);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Prefs::GetInt("Best", 0), game->score);
    EXPECT_EQ(w->panel(), "none") << "the fail panel waits a second";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    auto* best = UIManager::instance->BestScore->transform()->GetChild(0)->GetComponent<Text>();
    EXPECT_EQ(best->text(), "Best " + std::to_string(game->score));
    EXPECT_EQ(Prefs::GetInt("levelNumberchick", 0), 1) << "a fall keeps the level";
    // A lower score later leaves the best alone.
    const int kept = game->score;
    Reload();
    game->score = 0;
    game->Selection(1);
    game->Dead();
    EXPECT_EQ(Prefs::GetInt("Best", 0), kept);
}

TEST_F(ScreamChickenTest, EnemyKillsTheChicken) {
    Open();
    ASSERT_TRUE(w->TapButton("TouchBtn"));
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform()->set_position(chickenT()->position());
    enemy->AddComponent<BoxCollider2D>()->set_isTrigger(true);
    w->Frames(3);
    EXPECT_FALSE(game->isstart);
    EXPECT_TRUE(chickenT()->GetComponent<BoxCollider2D>()->isTrigger()) << "it drops through the platforms";
    EXPECT_TRUE(chickenT()->GetComponent<ChickenGroundCheck>()->dead);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
}

// Each win moves the stored level on; after the last comes the first, which has a finish again.
TEST_F(ScreamChickenTest, FlagAdvancesTheLevelAndWrapsToAWinnableOne) {
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    Open();
    for (auto [from, to] : cases) {
        SCOPED_TRACE(from);
        Prefs::SetInt("levelNumberchick", from);
        Prefs::SetInt("LevelNum", 7);
        Reload();
        ASSERT_TRUE(w->TapButton("TouchBtn"));
        GameObject* finish = Instantiate(game->platformWin);
        Transform* flag = finish->transform()->Find("flag");
        ASSERT_NE(flag, nullptr);
        finish->transform()->set_position(chickenT()->position() - flag->localPosition());
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
        EXPECT_EQ(Prefs::GetInt("levelNumberchick", 0), to);
        EXPECT_EQ(Prefs::GetInt("LevelNum", 0), 8);
        EXPECT_GT(TargetScore(Prefs::GetInt("levelNumberchick", 0)), 0);
    }
    // A level stored without a finish (as the old wrap left it) starts over at the first.
    Prefs::SetInt("levelNumberchick", 0);
    Reload();
    EXPECT_EQ(Prefs::GetInt("levelNumberchick", 0), 1);
}

TEST_F(ScreamChickenTest, FinishComesOnceTheLevelsTargetIsReached) {
    Open();
    ASSERT_TRUE(w->TapButton("TouchBtn"));
    game->score = TargetScore(1) - 1;
    // Push the chain's end left of the right point so the generator wants another platform.
    for (auto& p : game->chain()) p->transform()->set_position(p->transform()->position() - Vector3{30, 0, 0});
    w->Frame();
    EXPECT_FALSE(game->stopInstantiatingPlatforms);
    EXPECT_EQ(game->lastGeneratedPlatform->gameObject()->name(), "Platform");
    game->score = TargetScore(1);
    for (auto& p : game->chain()) p->transform()->set_position(p->transform()->position() - Vector3{30, 0, 0});
    w->Frame();
    EXPECT_TRUE(game->stopInstantiatingPlatforms);
    EXPECT_EQ(game->lastGeneratedPlatform->gameObject()->name(), "Finish");
}

TEST_F(ScreamChickenTest, LockedChickenUnlocksByRewardedAdAndStaysUnlocked) {
    Open();
    if (!AdsManager::instance) GameObject::Create("Ads")->AddComponent<AdsManager>();
    EXPECT_FALSE(game->ad->activeSelf());
    ASSERT_TRUE(w->TapButton("NextChicken"));
    EXPECT_EQ(game->index, 1);
    EXPECT_TRUE(game->selection_ch[1]->activeSelf());
    EXPECT_FALSE(game->selection_ch[0]->activeSelf());
    EXPECT_TRUE(game->ad->activeSelf());
    // A locked chicken can't be played.
    game->Selection(0);
    EXPECT_FALSE(game->isstart);
    ASSERT_TRUE(w->TapButton("UnlockChicken"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    EXPECT_EQ(Prefs::GetInt("Chieck1", 0), 0) << "nothing before the reward";
    AdsManager::instance->_rewarded();
    w->Frame();
    EXPECT_EQ(Prefs::GetInt("Chieck1", 0), 1);
    EXPECT_FALSE(game->ad->activeSelf());
    // Browsing wraps both ways and shows the badge only on the still locked ones.
    ASSERT_TRUE(w->TapButton("PrevChicken"));
    ASSERT_TRUE(w->TapButton("PrevChicken"));
    EXPECT_EQ(game->index, (int)game->ch.size() - 1);
    EXPECT_TRUE(game->ad->activeSelf());
    ASSERT_TRUE(w->TapButton("NextChicken"));
    ASSERT_TRUE(w->TapButton("NextChicken"));
    EXPECT_EQ(game->index, 1);
    EXPECT_FALSE(game->ad->activeSelf());
    ASSERT_TRUE(w->TapButton("TouchBtn"));
    EXPECT_TRUE(game->isstart);
    EXPECT_EQ(game->chicken.get(), game->ch[1].get());
    EXPECT_TRUE(game->ch[1]->activeSelf());
    EXPECT_FALSE(game->ch[0]->activeSelf());
    // Still unlocked on the next start.
    Reload();
    game->Next();
    EXPECT_FALSE(game->ad->activeSelf());
}

TEST_F(ScreamChickenTest, VoiceNeedsTheMicrophonePermission) {
    Open();
    Permissions::Set(Permissions::Microphone, false);
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    EXPECT_FALSE(game->isstart);
    EXPECT_TRUE(game->error->activeSelf());
    EXPECT_FALSE(AppOpen_Code::isForPermission);
    // Touch still plays without it.
    ASSERT_TRUE(w->TapButton("TouchBtn"));
    EXPECT_TRUE(game->isstart);
    Permissions::Set(Permissions::Microphone, true);
}

// After two refusals nothing starts the capture at the start; a voice choice with the permission does.
TEST_F(ScreamChickenTest, VoiceChoiceRestartsTheCaptureAfterRefusals) {
    Open();
    Prefs::SetInt("PermissionMic", 2);
    Reload();  // the first start's capture ends with its game
    EXPECT_FALSE(Microphone::IsRecording(""));
    FakeMicrophone::SetLevel(kWalk);
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    EXPECT_EQ(Prefs::GetInt("PermissionMic", -1), 0);
    w->Step(0.5f);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_TRUE(game->movement) << "the restarted capture walks";
}

TEST_F(ScreamChickenTest, LeavingTheGameEndsTheCapture) {
    Open();
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    EXPECT_TRUE(Microphone::IsRecording(""));
    Destroy(game->gameObject());
    w->Frame();
    EXPECT_FALSE(Microphone::IsRecording(""));
}

// Emoji drawn past twice their bitmap blur: the choice screen through every chicken, then the run by voice.
TEST_F(ScreamChickenTest, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    Open();
    std::string seen = ShellWorld::EmojiBeyondTwiceTheirBitmap();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(w->TapButton("NextChicken"));
        seen += ShellWorld::EmojiBeyondTwiceTheirBitmap();
    }
    ASSERT_TRUE(w->TapButton("VoiceBtn"));
    FakeMicrophone::SetLevel(kWalk);
    for (int i = 0; i < 10; ++i) {
        w->Step(0.3f);
        seen += ShellWorld::EmojiBeyondTwiceTheirBitmap();
    }
    EXPECT_EQ(seen, "");
}
