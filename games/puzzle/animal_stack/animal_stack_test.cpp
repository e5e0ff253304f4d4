// Animal stacking through the shell and real touches: slide, tap to turn, the drop scoring 5 once the animal
// rests (asleep, or settled but jittering), the guide line, and the end with the stored best score.
#include <gtest/gtest.h>

#include <cmath>

#include "games/puzzle/animal_stack/animal_stack.h"
#include "games/puzzle/animal_stack/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct StackTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    AnimalStackController* game = nullptr;

    void SetUp() override {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{animal_stack::register_templates});
        w->Start("AnimalStackController");
        game = AnimalStackController::Instance.get();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(w->RunUntil([&] { return game->isControlable; }, 1));
    }
    void TearDown() override { w.reset(); }
    GameObject* animal() const { return game->temp_Obj.get(); }
    Vector2 Screen(Vector3 p) const { return ShellWorld::ScreenOf(p); }
    void Drop() { ASSERT_TRUE(w->TapButton("DropBtn")); }
    // How often the clip was started since the last ClearHeard.
    int Heard(const std::string& clip) { return w->ctx().GetSystem<AudioMixer>().StartedCount(clip); }
    void ClearHeard() { w->ctx().GetSystem<AudioMixer>().ClearStarted(); }
    // Drops the current animal and waits for the next one to be placeable.
    void DropAndWaitForNext() {
        GameObject* before = animal();
        Drop();
        ASSERT_TRUE(w->RunUntil([&] { return animal() != before && game->isControlable; }, 6));
    }
};

}  // namespace

TEST_F(StackTest, DragClampsTapTurnsAndDropScoresFive) {
    EXPECT_EQ(game->score_txt->text(), "Score: 00");
    Vector3 p = animal()->transform()->position();
    auto& in = w->world().input();
    in.FeedPointer(0, PointerAction::Down, Screen(p));
    w->Frame();
    for (int k = 1; k <= 10; ++k) {
        in.FeedPointer(0, PointerAction::Move, Screen(p + Vector3{6.0f * k / 10, 0, 0}));
        w->Frame();
    }
    EXPECT_FLOAT_EQ(animal()->transform()->position().x, AnimalStackController::kMaxX) << "held at the edge";
    EXPECT_FLOAT_EQ(animal()->transform()->position().y, p.y);
    in.FeedPointer(0, PointerAction::Up, Screen(p + Vector3{6, 0, 0}));
    w->Frame();
    EXPECT_EQ(game->z_rot, 0) << "a drag is no tap";
    // Back to the middle, then a tap turns it by 40 degrees.
    animal()->transform()->set_position(p);
    w->Tap(Screen(p));
    EXPECT_EQ(game->z_rot, -40);
    w->Frames(2);
    EXPECT_NEAR(Mathf::DeltaAngle(animal()->transform()->eulerAngles().z, -40), 0, 0.5f);
    animal()->transform()->set_eulerAngles({0, 0, 0});
    game->z_rot = 0;
    w->Frame();

    auto* ac = animal()->GetComponent<AnimalController>();
    Drop();
    EXPECT_FALSE(game->isControlable);
    EXPECT_TRUE(game->grey_dropBtn->activeSelf());
    EXPECT_FALSE(game->tutorial->activeSelf());
    // Resting on the platform, the body falls asleep within about a second and the animal counts.
    double dropped = w->ctx().time().time;
    ASSERT_TRUE(w->RunUntil([&] { return ac->rb->velocity().y < -0.5f; }, 1)) << "it falls";
    ASSERT_TRUE(w->RunUntil([&] { return ac->isDropDone; }, 4));
    EXPECT_TRUE(ac->rb->IsSleeping());
    EXPECT_LT(w->ctx().time().time - dropped, 2.0) << "landing plus about a second of rest";
    EXPECT_EQ(game->score, 5);
    EXPECT_EQ(game->score_txt->text(), "Score: 05");
    ASSERT_TRUE(w->RunUntil([&] { return game->isControlable; }, 2)) << "the next animal comes";
    // The guide line climbed to the top of the first animal, and the next one appears 3 above it.
    float top = ac->transform()->position().y + 0.575f;
    EXPECT_NEAR(game->end_point->transform()->position().y, top, 0.5f);
    EXPECT_NEAR(game->spawn_transform->transform()->position().y, game->end_point->transform()->position().y + 3, 1e-3f);
}

TEST_F(StackTest, DropDoesNothingWhileTheAnimalScalesIn) {
    DropAndWaitForNext();
    GameObject* next = animal();
    ASSERT_TRUE(game->isControlable);
    // A fresh animal: during its 0.2 s scale-in the button does nothing.
    Destroy(next);
    w->Frame();
    game->isControlable = false;
    game->SpawnAnimal();
    GameObject* scaling = animal();
    game->DropTheAnimal();
    EXPECT_LE(scaling->GetComponent<AnimalController>()->rb->gravityScale(), 0) << "no drop while scaling in";
    ASSERT_TRUE(w->RunUntil([&] { return game->isControlable; }, 1));
    game->DropTheAnimal();
    EXPECT_EQ(scaling->GetComponent<AnimalController>()->rb->gravityScale(), 1);
}

TEST_F(StackTest, AJitteringAnimalStillCounts) {
    auto* ac = animal()->GetComponent<AnimalController>();
    Drop();
    // Keep nudging it so the body never sleeps.
    double t0 = w->ctx().time().time;
    while (!ac->isDropDone && w->ctx().time().time - t0 < 4) {
        if (w->ctx().time().time - t0 > 1.2) ac->rb->set_velocity({0.02f, 0});
        w->Frame();
    }
    EXPECT_TRUE(ac->isDropDone) << "a settled animal that never sleeps is counted";
    EXPECT_EQ(game->score, 5);
}

TEST_F(StackTest, FallingOffEndsOnceWithTheBestScore) {
    Prefs::SetInt("STACK_SCORE", 3);
    DropAndWaitForNext();
    // Off the platform's side: it falls into the fall zone.
    animal()->transform()->set_position({AnimalStackController::kMaxX, animal()->transform()->position().y, 0});
    Drop();
    ASSERT_TRUE(w->RunUntil([&] { return game->islvlDOne; }, 4));
    EXPECT_FALSE(game->score_txt->gameObject()->activeInHierarchy());
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 2));
    EXPECT_EQ(Prefs::GetInt("STACK_SCORE"), 5);
    // A second fall reports nothing more.
    game->lvlComplete();
    w->Frames(3);
    EXPECT_EQ(Prefs::GetInt("STACK_SCORE"), 5);
    EXPECT_EQ(w->world().errors(), 0);
}

// Every move is heard: a tap's turn (not a slide), the drop, each animal's first touch on the platform or the
// stack (once, however it settles), and the one that falls off; a drop refused while scaling in is silent.
TEST_F(StackTest, EveryMoveIsHeard) {
    ClearHeard();
    Vector3 p = animal()->transform()->position();
    w->Drag(Screen(p), Screen(p + Vector3{1, 0, 0}), 0.2f);
    EXPECT_EQ(Heard("tap"), 0) << "a slide is answered by the animal following the finger";
    w->Tap(Screen(animal()->transform()->position()));
    EXPECT_EQ(Heard("tap"), 1) << "the turn";
    animal()->transform()->set_position(p);

    auto* first = animal()->GetComponent<AnimalController>();
    Drop();
    EXPECT_EQ(Heard("swoosh"), 1);
    EXPECT_EQ(Heard("hit"), 0) << "still in the air";
    ASSERT_TRUE(w->RunUntil([&] { return first->isDropDone; }, 4));
    EXPECT_EQ(Heard("hit"), 1) << "it landed on the platform once";
    ASSERT_TRUE(w->RunUntil([&] { return game->isControlable; }, 2));

    DropAndWaitForNext();  // onto the first
    EXPECT_EQ(Heard("swoosh"), 2);
    EXPECT_EQ(Heard("hit"), 2);
    EXPECT_EQ(Heard("fall"), 0);

    // One scaling in: the button does nothing, and says nothing.
    Destroy(animal());
    w->Frame();
    game->isControlable = false;
    game->SpawnAnimal();
    game->DropTheAnimal();
    EXPECT_EQ(Heard("swoosh"), 2);
    ASSERT_TRUE(w->RunUntil([&] { return game->isControlable; }, 1));

    animal()->transform()->set_position({AnimalStackController::kMaxX, animal()->transform()->position().y, 0});
    Drop();
    ASSERT_TRUE(w->RunUntil([&] { return game->islvlDOne; }, 4));
    EXPECT_EQ(Heard("fall"), 1);
    EXPECT_EQ(Heard("hit"), 2) << "it fell clear of the stack";
    w->Frames(30);
    EXPECT_EQ(Heard("fall"), 1);
}
