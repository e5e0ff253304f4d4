// Basketball through its template and real swipes: the opening, the countdown, throws, baskets, misses and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "games/action/basketball/basketball.h"
#include "games/action/basketball/register.h"
#include "platform/render/animator.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using basketball::BasketBallGameController;
using basketball::ThrowBasketBall;
using engine::testing::ShellWorld;

namespace {

// Unit of tolerance for the timing checks, which allow two or three frames, up to 0.05 s, around
// the expected moment.
constexpr float kFrame = 1.f / 60;

// Drives the real template in a world of its own. StartGame stops at the opening, StartPlay goes
// on until the countdown has finished, and the helpers below swipe the held ball and watch it
// through the controller.
struct BasketBallTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    BasketBallGameController* game = nullptr;

    void StartGame(uint64_t seed = 1, int storedBest = -1) {
        // The old world is torn down before the next is built. Assigning over it would keep both
        // alive while the new one is constructed. Tests that call StartGame in a loop rely on
        // this.
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{basketball::register_templates}, o);
        // Must be in place before Start, so the game meets it as an earlier result. The default of
        // -1 leaves the key unset, which differs from a stored 0.
        if (storedBest >= 0) Prefs::SetInt("BEST_SCORE_BBALL", storedBest);
        w->Start("BasketBall");
        game = BasketBallGameController::instance.get();
        ASSERT_NE(game, nullptr);
    }
    void StartPlay(uint64_t seed = 1, int storedBest = -1) {
        StartGame(seed, storedBest);
        // The countdown takes about 3.2 s of game time, and the ball has been placed long before
        // that.
        ASSERT_TRUE(w->RunUntil([&] { return game->isTimer; }));
    }
    void TearDown() override { w.reset(); }

    double now() const { return Time::timeAsDouble(); }
    // Still returns the thrown ball until the next one is placed, so the tests use held() != b as
    // the sign of a new placement.
    ThrowBasketBall* held() { return game->throwBasketBall.get(); }
    Vector2 ScreenOfGame(Vector3 p) {
        Vector3 s = game->camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    Vector2 BallPoint() { return ScreenOfGame(held()->transform()->position()); }
    // A flick from the held ball: length in screen points, angle in degrees off straight up (right positive).
    void Flick(float length, float degrees, float seconds = 0.25f) {
        Vector2 a = BallPoint();
        // An angle of 0 swipes straight up by (0, length), 90 goes right and 180 goes straight
        // down.
        float r = degrees * Mathf::PI / 180;
        w->Drag(a, a + Vector2{length * std::sin(r), length * std::cos(r)}, seconds);
    }
    // ThrowBall detaches the ball and then frees its body. Checking both tells a real throw from a
    // ball that is merely disarmed by Release.
    bool Thrown(ThrowBasketBall* b) { return b->transform()->parent() == nullptr && !b->rb->isKinematic(); }
    // Steps until the ball leaves the hands and returns its velocity in that frame: the throw impulse alone.
    Vector3 ThrowVelocity(ThrowBasketBall* b) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(w->RunUntil([&] { return Thrown(b); }, 3));
        return b->rb->velocity();
    }
    Vector3 RimCentre() { return game->transform()->Find("Hoop")->position(); }
    std::string Score() { return game->showScoreTxt->text(); }
};

}  // namespace

TEST_F(BasketBallTest, OpeningTakesTheCanvasesSlowsTimeAndPutsTheFirstBallInTheHands) {
    StartGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.9f);
    UIManager* ui = UIManager::instance.get();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(game->_canvas && game->_canvas1);
    EXPECT_EQ(game->_canvas.get(), ui->canvas->GetComponent<Canvas>());
    EXPECT_EQ(game->_canvas1.get(), ui->canvas1->GetComponent<Canvas>());
    for (Canvas* c : {game->_canvas.get(), game->_canvas1.get()}) {
        EXPECT_EQ(c->worldCamera(), game->camera.get());
        EXPECT_FLOAT_EQ(c->planeDistance(), 1);
    }
    EXPECT_FALSE(game->camera->orthographic);
    EXPECT_TRUE(ui->TimerTxt->gameObject()->activeInHierarchy()) << "the shell's countdown stays visible";
    EXPECT_EQ(game->countertxt->text(), "03");
    EXPECT_EQ(Physics::defaultSolverIterations(), 12);
    EXPECT_EQ(Physics::defaultSolverVelocityIterations(), 6);

    // Longer than the 0.03 s before the first placement and far shorter than the countdown, so the
    // ball is in the hands but play has not begun.
    w->Step(0.1f);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -19.5f, 0)) << "play gravity is set at the placement";
    ThrowBasketBall* b = held();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(game->ballSpawn, 1);
    EXPECT_TRUE(b->gameObject()->activeInHierarchy());
    EXPECT_TRUE(b->canThrow);
    EXPECT_TRUE(b->rb->isKinematic());
    EXPECT_EQ(b->transform()->parent(), game->ballTransform.get());
    EXPECT_FALSE(game->spawn_fx->activeSelf()) << "no placement effect for the first ball";
    EXPECT_EQ(game->_handIkControllers->leftTarget.get(), b->left_target.get());
    EXPECT_EQ(game->_handIkControllers->rightTarget.get(), b->right_target.get());
    EXPECT_FALSE(game->anim->GetBool("Throw"));
    EXPECT_EQ(Score(), "00");
}

TEST_F(BasketBallTest, CountdownShowsThreeTwoOneGoAndIgnoresSwipes) {
    StartGame();
    double t0 = now();
    std::vector<std::pair<std::string, double>> shown{{game->countertxt->text(), 0}};
    float clockAtStart = game->game_timer;
    bool swiped = false;
    // The 6 s limit ends the loop if the countdown hangs, and the assertion after it then reports
    // the failure.
    while (!game->isTimer && now() - t0 < 6) {
        w->Frame();
        const std::string& s = game->countertxt->text();
        // Records a label only when it changes, with the time since the start, so the list holds
        // one entry per label.
        if (s != shown.back().first) shown.push_back({s, now() - t0});
        if (s == "01" && !swiped) {
            swiped = true;
            // The drag lasts 0.25 s, less than the 0.8 s a label stays, so it is over before "GO!"
            // appears.
            Flick(500, 0);  // a throw that would score once play runs
        }
    }
    ASSERT_TRUE(game->isTimer);
    double playAt = now() - t0;
    ASSERT_EQ(shown.size(), 4u);
    const char* expected[] = {"03", "02", "01", "GO!"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].first, expected[i]);
        // The labels are due at 0, 0.8, 1.6 and 2.4 s, and play at 3.2 s once the last one has had
        // its time.
        EXPECT_NEAR(shown[i].second, 0.8 * i, 3 * kFrame) << expected[i];
    }
    EXPECT_NEAR(playAt, 3.2, 3 * kFrame);
    EXPECT_FALSE(game->countertxt->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(game->game_timer, clockAtStart) << "the clock waits for the countdown";

    ThrowBasketBall* b = held();
    EXPECT_TRUE(b->canThrow) << "the countdown's swipe threw nothing";
    EXPECT_FALSE(b->isLineDraw);
    EXPECT_FALSE(game->anim->GetBool("Throw"));
    EXPECT_EQ(b->transform()->parent(), game->ballTransform.get());

    // Repeats the ignored swipe unchanged, which shows that the countdown blocked it and not a
    // poor aim.
    Flick(500, 0);
    ASSERT_TRUE(w->RunUntil([&] { return game->currentScore == 5; }, 4)) << "the same swipe scores once play runs";
}

TEST_F(BasketBallTest, SwipeTowardTheHoopScoresFiveAndTheNextBallFollowsTheFirstBounce) {
    StartPlay();
    const char* labels[] = {"05", "10", "15"};
    // Three shots in one round also check that a reused controller state, such as the Throw flag
    // and the effects, is ready for the next ball.
    for (int shot = 0; shot < 3; ++shot) {
        ThrowBasketBall* b = held();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->canThrow);
        Flick(500, 0);
        EXPECT_FALSE(b->canThrow);
        EXPECT_TRUE(game->anim->GetBool("Throw"));
        // The velocity is not needed here; the call waits until the animation has let go of the
        // ball.
        ThrowVelocity(b);
        ASSERT_TRUE(w->RunUntil([&] { return b->isBasketBall; }, 3)) << "shot " << shot;
        EXPECT_EQ(game->currentScore, 5 * (shot + 1));
        EXPECT_EQ(Score(), labels[shot]);
        EXPECT_TRUE(game->confett->activeSelf());
        EXPECT_TRUE(b->FireParticles->activeSelf()) << "the ball burns from the basket";

        ASSERT_TRUE(w->RunUntil([&] { return b->ishitted; }, 3)) << "the ball lands on the floor";
        double contact = now();
        EXPECT_FALSE(b->FireParticles->activeSelf());
        ASSERT_TRUE(w->RunUntil([&] { return held() != b; }, 2));
        EXPECT_NEAR(now() - contact, 0.3, 2 * kFrame) << "the next ball comes 0.3 s after the first contact";
        EXPECT_TRUE(held()->canThrow);
        EXPECT_FALSE(game->anim->GetBool("Throw"));
        EXPECT_TRUE(game->spawn_fx->activeSelf());
        EXPECT_EQ(game->ballSpawn, shot + 2);
        // The next ball arrives at 0.3 s and the old one is freed at 1.5 s, so for a while two
        // balls of the pool are in use.
        ASSERT_TRUE(w->RunUntil([&] { return !b->gameObject()->activeSelf(); }, 3));
        EXPECT_NEAR(now() - contact, 1.5, 2 * kFrame) << "the thrown ball is freed 1.5 s after its contact";
        // The flags must be clear by now, or the ball could not score when it is placed again.
        EXPECT_FALSE(b->ishitted || b->isSpawned || b->isBasketBall);
        EXPECT_EQ(game->currentScore, 5 * (shot + 1)) << "its bounces after the basket add nothing";
    }
}

TEST_F(BasketBallTest, SwipesThatMissScoreNothingAndStillBringTheNextBall) {
    struct Case {
        const char* name;
        float length, degrees;
    } cases[] = {{"far to the left", 500, -25}, {"slightly right", 500, 6}, {"down at the floor", 400, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so a score or a ball left from one miss cannot affect the
        // next.
        StartPlay();
        ThrowBasketBall* b = held();
        Flick(c.length, c.degrees);
        ThrowVelocity(b);
        ASSERT_TRUE(w->RunUntil([&] { return held() != b; }, 4)) << "the first contact brings the next ball";
        // Leaves the missed ball time to bounce around, so a late pass through the hoop would show
        // up in the score.
        w->Step(1.5f);
        EXPECT_EQ(game->currentScore, 0);
        EXPECT_EQ(Score(), "00");
        EXPECT_TRUE(held()->canThrow);
    }
}

TEST_F(BasketBallTest, ABallThatTouchesTheFloorBeforeTheHoopScoresNothing) {
    // Both runs end with the same drop through the ring and differ only in the earlier floor
    // contact, so the score can depend on nothing else.
    for (bool floorFirst : {false, true}) {
        SCOPED_TRACE(floorFirst ? "floor first" : "straight in");
        StartPlay();
        ThrowBasketBall* b = held();
        Flick(500, 0);
        ThrowVelocity(b);
        if (floorFirst) {
            // Puts the ball low over the floor and sends it down, which makes the landing quick
            // and independent of the throw.
            b->rb->set_position({0, 0.4f, 1.5f});
            b->rb->set_velocity({0, -4, 0});
            ASSERT_TRUE(w->RunUntil([&] { return b->ishitted; }, 2));
        }
        // Dropped straight down through the ring.
        b->rb->set_position(RimCentre() + Vector3{0, 0.5f, 0});
        b->rb->set_velocity({0, -3, 0});
        // Removes the spin of the throw so that the drop stays straight.
        b->rb->set_angularVelocity({});
        // Shorter than the 1.5 s after which the ball clears its flags, so the landing still
        // counts against it during the drop.
        w->Step(0.5f);
        EXPECT_EQ(game->currentScore, floorFirst ? 0 : 5);
        EXPECT_EQ(b->isBasketBall, !floorFirst);
    }
}

TEST_F(BasketBallTest, WithNoFreeBallTheNextOneWaitsForTheFirstToComeBack) {
    StartPlay();
    // Works because GetTheBall takes the first free entry, so the ball now in the hands is the one
    // that remains in the list.
    game->_balls.resize(1);  // a pool of one: the thrown ball is the only one
    ThrowBasketBall* b = held();
    Flick(400, 180);
    ASSERT_TRUE(w->RunUntil([&] { return b->ishitted; }, 3));
    double contact = now();
    // Falls between the request for the next ball at 0.3 s and the release of the old one at 1.5
    // s, when the pool is empty.
    w->Step(0.5f);
    EXPECT_TRUE(w->world().Logged("no free ball in the pool"));
    EXPECT_FALSE(b->canThrow);
    ASSERT_TRUE(w->RunUntil([&] { return b->canThrow; }, 3));
    EXPECT_NEAR(now() - contact, 1.5, 3 * kFrame) << "placed again as soon as it is freed";
    EXPECT_EQ(b->transform()->parent(), game->ballTransform.get());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->rb->isKinematic());
    // The failed attempt returned before the counter went up, so just the two real placements are
    // counted.
    EXPECT_EQ(game->ballSpawn, 2);
}

TEST_F(BasketBallTest, OnlyTheSwipesDirectionCounts) {
    // Two lengths of the same direction throw alike; the impulse of 5 along (0, 0.894, 0.447) on a 0.55 kg ball.
    std::vector<Vector3> v;
    for (float length : {250.f, 700.f}) {
        StartPlay();
        Flick(length, 0);
        v.push_back(ThrowVelocity(held()));
    }
    EXPECT_LT((v[0] - v[1]).magnitude(), 1e-3f);
    // Velocity is impulse over mass: 5 / 0.55 is about 9.09, which gives roughly (0, 8.13, 4.07).
    Vector3 expected = Vector3(0, 1, 0.5f).normalized() * (5 / 0.55f);
    EXPECT_LT((v[0] - expected).magnitude(), 0.01f) << v[0].x << " " << v[0].y << " " << v[0].z;

    // A release where the swipe began throws with no impulse: the ball only spins and drops.
    StartPlay();
    ThrowBasketBall* b = held();
    Vector2 p = BallPoint();
    // Start and end are the same point, so the direction is zero and ThrowBall adds no impulse.
    // The torque is applied all the same, which the last check sees as spin about x.
    w->Drag(p, p, 0.2f);
    Vector3 still = ThrowVelocity(b);
    EXPECT_LT(still.magnitude(), 1e-4f);
    EXPECT_GT(b->rb->angularVelocity().x, 1.f);
}

TEST_F(BasketBallTest, SwipesStartOnlyOnTheSwipeColliderAndALongTraceReleasesEarly) {
    StartPlay();
    ThrowBasketBall* b = held();
    // The hoop is no ground: a swipe that begins on it starts nothing.
    Vector2 onHoop = ScreenOfGame(RimCentre() + Vector3{0, 0.3f, 0.3f});
    w->Drag(onHoop, onHoop + Vector2{0, 300}, 0.25f);
    EXPECT_TRUE(b->canThrow);
    EXPECT_FALSE(game->anim->GetBool("Throw"));
    // No trace point was added either, so the swipe was refused at its start and not dropped
    // later.
    EXPECT_EQ(b->lineRenderer->positionCount(), 0);

    // A swipe from the ball draws its trace while the finger moves.
    b->maxSize = 4;
    Vector2 a = BallPoint();
    // Uses the world's own Drag, which leaves the gesture running, so the test can look at the
    // trace while the finger is still moving.
    w->world().Drag(a, a + Vector2{0, 900}, 1.0f);
    ASSERT_TRUE(w->RunUntil([&] { return b->isLineDraw; }, 1));
    EXPECT_TRUE(b->lineRenderer->enabled());
    ASSERT_TRUE(w->RunUntil([&] { return !b->canThrow; }, 2));
    // The gesture is still pending here, which proves that the full trace caused the release and
    // not a lifted finger.
    EXPECT_TRUE(w->world().input().gesturesPending()) << "released on the fourth point with the finger still down";
    EXPECT_TRUE(game->anim->GetBool("Throw"));
    EXPECT_FALSE(b->isLineDraw);
    EXPECT_EQ(b->lineRenderer->positionCount(), 0);
    EXPECT_FALSE(b->lineRenderer->enabled());
    // Plays out the rest of the drag so that no touch is left hanging when the test ends.
    w->world().FinishGestures();
}

TEST_F(BasketBallTest, PlayLengthIsDrawnFromTheListWithTheSeededRandom) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        StartGame(seed);
        int len = (int)game->game_timer;
        // Truncating and comparing again shows that the drawn length is a whole number of seconds.
        EXPECT_FLOAT_EQ(game->game_timer, (float)len);
        EXPECT_TRUE(len == 20 || len == 25 || len == 30 || len == 35) << len;
        seen.insert(len);
    }
    // Equality with the full set requires that each of the four lengths turns up within the 16
    // seeds, not merely that no other value does.
    EXPECT_EQ(seen, (std::set<int>{20, 25, 30, 35}));

    StartGame(7);
    float first = game->game_timer;
    StartGame(7);
    EXPECT_FLOAT_EQ(game->game_timer, first) << "the same seed draws the same length";
    ASSERT_TRUE(w->RunUntil([&] { return game->isTimer; }));
    w->Frame();
    char expected[24];
    // After the first frame of play the clock has lost a fraction of a second and shows whole
    // seconds, so a draw of 25 already reads "00:24".
    std::snprintf(expected, sizeof expected, "00:%02d", (int)first - 1);
    EXPECT_EQ(w->timerText(), expected);
}

TEST_F(BasketBallTest, TheCountdownShowsTheDrawnPlayLength) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        StartGame(seed);
        // Still inside the 3.2 s countdown, so the clock has not moved and must show the full
        // draw, such as "00:25".
        w->Step(1);
        ASSERT_FALSE(game->isTimer);
        char expected[24];
        std::snprintf(expected, sizeof expected, "00:%02d", (int)game->game_timer);
        EXPECT_EQ(w->timerText(), expected);
    }
}

// A round without a basket ends on the scored-win panel too: its trophy scales in, and it does not praise a 0.
TEST_F(BasketBallTest, TheScoredWinPanelShowsItsTrophyAndFitsItsHeadingToTheScore) {
    for (bool scores : {false, true}) {
        SCOPED_TRACE(scores);
        StartPlay();
        if (scores) {
            ThrowBasketBall* b = held();
            Flick(500, 0);
            ASSERT_TRUE(w->RunUntil([&] { return held() != b; }, 4));
        }
        // Leaves a few frames of play instead of waiting out the whole round.
        game->game_timer = 0.05f;
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 4));
        // Gives the trophy time to scale in before its size is read.
        w->Step(1);
        Transform* panel = UIManager::instance->lvlCompleteByScore->transform();
        Transform* trophy = panel->Find("Picture");
        ASSERT_NE(trophy, nullptr);
        EXPECT_GT(trophy->localScale().x, 0.5f);
        EXPECT_EQ(panel->Find("Heading")->GetComponent<Text>()->text(), scores ? "Great score!" : "Nice try!");
    }
}

TEST_F(BasketBallTest, ClockStandsStillWhileAnOverlayHoldsTheGame) {
    StartPlay();
    w->Step(0.5f);
    // Sets the flag that Timer checks directly, without opening a real panel.
    GameManager::Instance().isUIPanelOn = true;
    float held = game->game_timer;
    std::string text = w->timerText();
    w->Step(2);
    EXPECT_FLOAT_EQ(game->game_timer, held);
    EXPECT_EQ(w->timerText(), text);
    GameManager::Instance().isUIPanelOn = false;
    w->Step(1);
    // The clock resumes from the held value, so the two seconds under the overlay cost nothing.
    EXPECT_NEAR(game->game_timer, held - 0.9f, 0.05f) << "one second at the 0.9 time scale";
}

TEST_F(BasketBallTest, TheEndIsOneScoredWinWithTheStoredBest) {
    // A lower stored best is replaced by the 5 scored here, an equal one stays, and a higher one
    // of 20 is kept and shown.
    struct Case {
        int stored, expectStored;
    } cases[] = {{0, 5}, {5, 5}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StartPlay(1, c.stored);
        // A fixed, ample time keeps the drawn length from affecting the shot.
        game->game_timer = 30;
        ThrowBasketBall* b = held();
        Flick(500, 0);
        ASSERT_TRUE(w->RunUntil([&] { return held() != b; }, 4));
        ASSERT_EQ(game->currentScore, 5);

        // The counter is static and carries over between cases, so the difference is compared and
        // not the value.
        int finishedBefore = EventsManager::level_count;
        game->game_timer = 0.05f;
        ASSERT_TRUE(w->RunUntil([&] { return game->isLvlDone; }, 1));
        EXPECT_FALSE(game->gamePlay_Ui->activeSelf());
        EXPECT_EQ(w->timerText(), "00:00");
        // Swipes stop at once.
        ThrowBasketBall* next = held();
        // This swipe would score during play; after the end it must leave the ball armed and the
        // animator untouched.
        Flick(500, 0);
        EXPECT_TRUE(next->canThrow);
        EXPECT_FALSE(game->anim->GetBool("Throw"));

        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 4));
        // Two more seconds give a repeated end report the chance to show up in the count.
        w->Step(2);
        EXPECT_EQ(EventsManager::level_count - finishedBefore, 1) << "one scored-win call";
        EXPECT_EQ(Prefs::GetInt("BEST_SCORE_BBALL", -1), c.expectStored);
        EXPECT_EQ(game->bestScore, c.expectStored);
        EXPECT_EQ(UIManager::instance->score_txt->text(), "5");
        EXPECT_EQ(UIManager::instance->bestscore_txt->text(), std::to_string(c.expectStored));
    }
}

TEST_F(BasketBallTest, ABasketAfterTheEndDoesNotChangeTheReportedScore) {
    StartPlay();
    ThrowBasketBall* b = held();
    Flick(500, 0);
    ThrowVelocity(b);
    // The ball has left the hands but has not reached the hoop, so the round is reported with a
    // score of 0.
    game->game_timer = 0.05f;  // time runs out while the ball flies
    ASSERT_TRUE(w->RunUntil([&] { return game->isLvlDone; }, 1));
    // The controller still adds the 5 after the end, which is why the panel text is checked
    // separately below.
    ASSERT_TRUE(w->RunUntil([&] { return game->currentScore == 5; }, 3)) << "the ball still drops in";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 4));
    EXPECT_EQ(UIManager::instance->score_txt->text(), "0");
    // The round started without a stored best, and 0 > 0 is false, so nothing is written and the
    // key stays absent.
    EXPECT_FALSE(Prefs::HasKey("BEST_SCORE_BBALL")) << "a score of 0 never beats the stored best";
}
