// The dance show through its template: the acts in turn with their loops, the win, a 0-loop act, the shell's
// screen taken over; the monkey dance through real swipes: the first swipe, the alternating moves, the lock
// until a move ends, and the swipes that must do nothing.
#include "games/voice_quiz/dance_show/dance_show.h"

#include <gtest/gtest.h>

#include "games/voice_quiz/dance_show/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Plays both templates inside a simulated shell: a test starts a level by its menu name, lets
// frames run or sends drags, then reads the public state of the live components. DanceRun owns the
// world and finds the show's manager; MonkeyRun builds on it, starts the swipe toy instead and
// adds swipes and a record of the clips heard. Progress mostly comes from animation events, so
// tests wait with RunUntil and a time limit rather than count frames. The state checked must
// therefore be read before further frames let an animation move it on.
struct DanceRun {
    ShellWorld sw{{dance_show::register_templates}};
    DanceManager* game = nullptr;
    explicit DanceRun(const char* name = "DanceManager") {
        sw.SetMenu({ShellWorld::Row("DanceManager", 0), ShellWorld::Row("MonkeyDanceManager", 1)});
        sw.Start(name);
        sw.Frame();
        game = FindObjectOfType<DanceManager>();
    }
    // An act counts as shown when each of its objects has its own active flag set. A sequence
    // index past the end throws through at(), and an act with no objects would pass here and in
    // Hidden alike.
    bool Shown(int seq) {
        for (auto& o : game->sequences.at((size_t)seq).objects)
            if (!o->activeSelf()) return false;
        return true;
    }
    // Not the opposite of Shown: an act with its dancer on and its caption off fails both, so a
    // half-switched act is caught whichever one a test asks.
    bool Hidden(int seq) {
        for (auto& o : game->sequences.at((size_t)seq).objects)
            if (o->activeSelf()) return false;
        return true;
    }
};

}  // namespace

TEST(DanceShow, PlaysEveryActForItsLoopsInTurnThenWins) {
    DanceRun r;
    ASSERT_NE(r.game, nullptr);
    const int n = (int)r.game->sequences.size();
    // Three acts give a first, a middle and a last one, so both the handover between acts and the
    // ending are exercised.
    ASSERT_GE(n, 3);
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_FALSE(LevelsManager::instance->bgSource->gameObject()->activeSelf()) << "the menu music is off";
    EXPECT_EQ(LevelsManager::instance->uiCan->worldCamera(), r.game->cam.get());
    EXPECT_TRUE(r.game->sounds->soundSystem->IsThisPlaying(r.game->sounds->bgm));
    EXPECT_TRUE(r.Shown(0));
    for (int i = 1; i < n; ++i) EXPECT_TRUE(r.Hidden(i)) << i;

    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(r.game->currentIndex, i);
        const int loops = r.game->sequences[(size_t)i].loopCount;
        ASSERT_GE(loops, 1);
        // Each loop ends at its animation's end event; the act stays until its last loop ends.
        for (int k = 1; k < loops; ++k) {
            // An act's loop ends at 1.59 of its 1.6 length. A limit of 3 leaves room for one loop
            // end but not for two, which would need 3.19.
            ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->sequences[(size_t)i].loops == k; }, 3)) << i;
            EXPECT_EQ(r.game->currentIndex, i);
            EXPECT_TRUE(r.Shown(i));
        }
        EXPECT_EQ(r.sw.panel(), "none");
        // After the last act the index becomes n, one past the end of the list, and that is the
        // value waited for here.
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->currentIndex == i + 1; }, 3)) << i;
        EXPECT_TRUE(r.Hidden(i)) << i;
        // There is no act after the last one, and Shown would throw for index n.
        if (i + 1 < n) {
            EXPECT_TRUE(r.Shown(i + 1)) << i + 1;
        }
    }
    EXPECT_TRUE(r.sw.world().Logged("Game end!"));
    // The level counts as completed almost at once while the win panel may take longer, so the two
    // are awaited apart with limits of 0.2 and 5.
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelCompleted; }, 0.2f));
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 5));
}

TEST(DanceShow, OneActOfTwoLoopsWinsAfterTheSecondAndAZeroLoopActPlaysOnce) {
    {
        DanceRun r;
        // Cuts the list to its first act, which makes that act also the last; index 1 below is
        // then the end of the show.
        r.game->sequences.resize(1);
        r.game->sequences[0].loopCount = 2;
        // Called by hand instead of by the dancer's event. The few frames run here stay far from
        // the real event at 1.59, so it adds no loop of its own.
        r.game->LoopEnd();
        EXPECT_EQ(r.game->currentIndex, 0);
        r.sw.Frames(2);
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
        r.game->LoopEnd();
        EXPECT_EQ(r.game->currentIndex, 1);
        EXPECT_TRUE(r.Hidden(0));
        r.sw.Frames(2);
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
        EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 5));
    }
    {
        // Left at 0 the act would hold the show for ever.
        DanceRun r;
        // Changed after the show has started, so the count must be read when a loop ends and not
        // just when the act begins.
        r.game->sequences[0].loopCount = 0;
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->currentIndex == 1; }, 3));
        EXPECT_EQ(r.game->sequences[0].loops, 1);
        EXPECT_TRUE(r.Hidden(0));
        EXPECT_TRUE(r.Shown(1));
    }
}

TEST(DanceShow, CuesGoThroughThePoolAndASingleEmitterCueIsRefusedWhilePlaying) {
    DanceRun r;
    DanceSounds* s = r.game->sounds.get();
    EXPECT_TRUE(s->PlayCue("PlayBaloon"));
    EXPECT_TRUE(s->soundSystem->IsThisPlaying(s->baloon));
    // Compared with an earlier count and not with 1, because the looping music holds an emitter
    // too. No frame runs between the two plays, so the first one cannot have finished.
    const int before = (int)s->soundSystem->activeEmitters.size();
    s->PlayBaloon();
    EXPECT_EQ((int)s->soundSystem->activeEmitters.size(), before) << "one emitter for this cue";
    EXPECT_FALSE(s->PlayCue("PlayNothing"));
}

namespace {

struct MonkeyRun : DanceRun {
    MonkeyDanceManager* toy = nullptr;
    MonkeyDanceInput* in = nullptr;
    MonkeyRun() : DanceRun("MonkeyDanceManager") {
        toy = FindObjectOfType<MonkeyDanceManager>();
        in = toy->input.get();
    }
    // Drags along d, centred on (540, 900): {400, 400} goes from (340, 700) to (740, 1100). At a
    // dozen frames in 0.2 s that is about 33 px a frame on each axis, above the toy's 12; over 3 s
    // it is about 2.2, which is too slow.
    void Swipe(Vector2 d, float seconds = 0.2f) {
        Vector2 c{540, 900};
        sw.Drag(c - d * 0.5f, c + d * 0.5f, seconds);
        sw.Frame();
    }
    bool MonkeyShown() { return toy->animator->gameObject()->activeSelf(); }
    std::string State() { return toy->animator->GetCurrentAnimatorStateInfo().name; }
    // Waits for the move's SwipeEnd event to release isSwiping. A move lasts 0.6, so false after
    // the limit of 2 means that the event never arrived.
    bool EndMove() {
        return sw.RunUntil([&] { return !in->isSwiping; }, 2);
    }
    // The clips started since the last call.
    std::vector<std::string> Heard() {
        auto& mixer = sw.ctx().GetSystem<AudioMixer>();
        // Held in its own variable because the list is cleared before it is returned; a second
        // call therefore reports just what started in between.
        auto heard = mixer.started();
        mixer.ClearStarted();
        return heard;
    }
};

}  // namespace

TEST(MonkeyDance, RunsAt120FramesAndGivesTheFrameRateBackWhenLeft) {
    MonkeyRun r;
    EXPECT_EQ(Application::targetFrameRate(), 120);
    r.sw.OpenMenu();
    r.sw.Frames(3);
    // A rate other than 120, so that the last check can tell a restored rate from one left as the
    // toy set it.
    Application::set_targetFrameRate(60);
    r.sw.Start("MonkeyDanceManager");
    r.sw.Frame();
    EXPECT_EQ(Application::targetFrameRate(), 120);
    r.sw.OpenMenu();
    r.sw.Frames(3);
    EXPECT_EQ(FindObjectOfType<MonkeyDanceManager>(), nullptr);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST(MonkeyDance, TheFirstSwipeShowsTheMonkeyThenDiagonalSwipesAlternateItsMoves) {
    MonkeyRun r;
    EXPECT_TRUE(r.toy->swipeTutorial->activeSelf());
    EXPECT_FALSE(r.MonkeyShown());
    r.Swipe({-400, 400});  // any swipe starts the toy, with no move
    EXPECT_FALSE(r.toy->swipeTutorial->activeSelf());
    EXPECT_TRUE(r.MonkeyShown());
    EXPECT_TRUE(r.toy->isLeft);
    EXPECT_FALSE(r.in->isSwiping);
    // The handler for the starting swipe must not stay beside the one for the moves, or a single
    // swipe would be answered twice.
    EXPECT_EQ(r.in->subscribers(), 1);

    r.Swipe({400, 400});
    EXPECT_FALSE(r.toy->isLeft);
    EXPECT_EQ(r.State(), r.toy->leftToRight);
    EXPECT_TRUE(r.in->isSwiping) << "locked until the move ends";
    EXPECT_TRUE(r.sw.world().Logged("swiped!"));
    ASSERT_TRUE(r.EndMove());
    Vector3 at = r.toy->animator->transform()->localPosition();
    // The monkey starts at x -2.4 and lands at 2.4, so passing 1 proves that it crossed the
    // middle.
    EXPECT_GT(at.x, 1.0f) << "the monkey stands on the right";

    r.Swipe({400, 400});  // up-right while on the right: nothing, input stays open
    EXPECT_FALSE(r.toy->isLeft);
    EXPECT_FALSE(r.in->isSwiping);
    r.Swipe({-400, -400});
    EXPECT_TRUE(r.toy->isLeft);
    EXPECT_EQ(r.State(), r.toy->rightToLeft);
    ASSERT_TRUE(r.EndMove());
    EXPECT_LT(r.toy->animator->transform()->localPosition().x, -1.0f);
}

// Every swipe is heard: the monkey's coming out, each move its own hop, a wrong-way swipe one buzz and a squash
// however long the finger moves; the hint's words go with the first swipe, and the sound switch mutes it all.
TEST(MonkeyDance, EverySwipeIsHeardAndTheWholeHintGoesWithTheFirst) {
    MonkeyRun r;
    using Clips = std::vector<std::string>;
    ASSERT_NE(GameObject::Find("Hint"), nullptr) << "the hint's words are up";
    // Empties the record, so that whatever the start of the level played is not counted against
    // the first swipe.
    r.Heard();
    r.Swipe({-400, 400});
    EXPECT_EQ(GameObject::Find("Hint"), nullptr) << "the first swipe hides the words too";
    EXPECT_EQ(r.Heard(), Clips{"pop"}) << "the rest of the starting swipe is no miss";

    r.Swipe({400, 400});
    EXPECT_EQ(r.Heard(), Clips{"jump"});
    ASSERT_TRUE(r.EndMove());
    Transform* monkey = r.toy->animator->transform();
    r.Swipe({400, 400});  // up-right on the right: a dozen frames of swipe, one answer
    EXPECT_EQ(r.Heard(), Clips{"wrong"});
    EXPECT_FALSE(r.toy->isLeft);
    // Queued without being finished, unlike Swipe, so the two frames that follow look at the
    // monkey while the finger is still moving and the squash is under way.
    r.sw.world().Drag({540, 900}, {940, 1300}, 0.2f);
    r.sw.Frames(2);
    EXPECT_LT(monkey->localScale().y, 0.95f) << "it squashes";
    EXPECT_FLOAT_EQ(monkey->localScale().x, 1) << "its width, and so its sharpness, stays";
    r.sw.world().FinishGestures();
    r.sw.Step(0.3f);
    EXPECT_FLOAT_EQ(monkey->localScale().y, 1);
    EXPECT_EQ(r.Heard(), Clips{"wrong"}) << "a new touch is answered again";

    r.Swipe({-400, -400});
    EXPECT_EQ(r.Heard(), Clips{"bounce"});
    ASSERT_TRUE(r.EndMove());
    GameManager::Instance().set_SoundOn(false);
    r.Swipe({400, 400});
    EXPECT_FALSE(r.toy->isLeft) << "the move still happens";
    EXPECT_EQ(r.Heard(), Clips{});
    // The switch belongs to the shared GameManager, so it is put back on after use.
    GameManager::Instance().set_SoundOn(true);
}

TEST(MonkeyDance, SwipesThatMustDoNothing) {
    MonkeyRun r;
    // Used up first, because the starting swipe makes no move whatever its direction; the cases
    // below would otherwise prove nothing.
    r.Swipe({-400, 400});  // the first swipe
    ASSERT_TRUE(r.MonkeyShown());
    struct Case {
        const char* what;
        Vector2 d;
        float seconds;
    };
    const Case cases[] = {
        {"down-left on the left", {-400, -400}, 0.2f},
        {"horizontal", {600, 0}, 0.2f},
        {"vertical", {0, 600}, 0.2f},
        {"too slow per frame", {400, 400}, 3.0f},
    };
    for (const Case& c : cases) {
        r.Swipe(c.d, c.seconds);
        EXPECT_TRUE(r.toy->isLeft) << c.what;
        // An open lock also matters to the next case: had this one left it closed, the next swipe
        // would be ignored for the wrong reason.
        EXPECT_FALSE(r.in->isSwiping) << c.what;
    }
    // Two fingers at once.
    r.sw.world().Drag({300, 700}, {700, 1100}, 0.2f, 0);
    // The second finger runs 100 px beside the first. Either drag alone is a valid up-right swipe
    // that would send the monkey to the right.
    r.sw.world().Drag({400, 700}, {800, 1100}, 0.2f, 1);
    r.sw.world().FinishGestures();
    EXPECT_TRUE(r.toy->isLeft) << "two fingers";
}

TEST(MonkeyDance, UntilTheMoveEndsNoSecondMoveAndADisableKeepsOneHandler) {
    MonkeyRun r;
    r.Swipe({-400, 400});
    r.Swipe({400, 400});
    ASSERT_FALSE(r.toy->isLeft);
    // A swipe takes 0.2 and a move 0.6, so this one begins and ends while the first move is still
    // running.
    r.Swipe({-400, -400});  // while the move runs, before its end event
    EXPECT_FALSE(r.toy->isLeft) << "no second move while the first one runs";
    EXPECT_TRUE(r.in->isSwiping);
    ASSERT_TRUE(r.EndMove());
    for (int i = 0; i < 2; ++i) {
        r.toy->set_enabled(false);
        EXPECT_EQ(r.in->subscribers(), 0);
        r.toy->set_enabled(true);
        EXPECT_EQ(r.in->subscribers(), 1);
    }
    r.Swipe({-400, -400});
    EXPECT_TRUE(r.toy->isLeft) << "one handler: one move";
}

// Emoji drawn past twice their bitmap blur: sampled through every act of the show and the monkey's moves.
TEST(DanceShow, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    DanceRun r;
    std::string seen;
    // The acts have 11 loops of 1.6 between them, 17.6 in all; 400 steps of 0.05 cover 20, which
    // leaves time for the win panel.
    for (int i = 0; i < 400 && r.sw.panel() != "win"; ++i) {
        r.sw.Step(0.05f);
        seen += ShellWorld::EmojiBeyondTwiceTheirBitmap();
    }
    // Shows that the sampling reached the end of the show, since a stalled act would leave later
    // pictures unmeasured.
    EXPECT_EQ(r.sw.panel(), "win");
    EXPECT_EQ(seen, "");
}

TEST(MonkeyDance, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    MonkeyRun r;
    std::string seen = ShellWorld::EmojiBeyondTwiceTheirBitmap();
    r.Swipe({-400, 400});
    r.Swipe({400, 400});
    // Twelve steps of 0.05 add up to 0.6, the length of a move, so the jump is sampled until it
    // lands.
    for (int i = 0; i < 12; ++i) {
        r.sw.Step(0.05f);
        seen += ShellWorld::EmojiBeyondTwiceTheirBitmap();
    }
    EXPECT_TRUE(r.MonkeyShown());
    EXPECT_EQ(seen, "");
}
