// Vegetable chop through presses: each vegetable takes its slices less the pieces left to drop together, the
// six are chopped in turn and the set is built afresh; presses during moves or under a panel do nothing; the
// sounds follow the shell's switch.
#include "games/action/veg_chop/veg_chop.h"

#include <gtest/gtest.h>

#include "games/action/veg_chop/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/store/prefs.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct ChopRun {
    ShellWorld sw{{veg_chop::register_templates}};
    VegetablesCutManager* set = nullptr;
    ChopRun() {
        sw.SetMenu({ShellWorld::Row("ToMakeLoopForVegeies", 0)});
        sw.Start("ToMakeLoopForVegeies");
        sw.Frames(2);
        set = FindObjectOfType<VegetablesCutManager>();
    }
    void Press() { sw.Tap({540, 900}); }
    bool Open() const { return !set->ispause && !set->isKnifeStart; }
    int Dynamic(const AllVegies& v) const {
        int n = 0;
        for (auto& p : v.vegePieces) n += !p->GetComponent<Rigidbody>()->isKinematic();
        return n;
    }
};

}  // namespace

TEST(VegChop, SixVegetablesAreChoppedInTurnAndTheSetIsBuiltAfresh) {
    ChopRun r;
    ASSERT_NE(r.set, nullptr);
    ASSERT_EQ(r.set->allVegies.size(), 6u);
    r.Press();  // the first vegetable is still coming in
    r.sw.Frame();
    EXPECT_EQ(r.set->countPiece, 0);
    for (int v = 0; v < 6; ++v) {
        const AllVegies& veg = r.set->allVegies[(size_t)v];
        const int cuts = (int)veg.vegePieces.size() - veg.compInt;
        for (int c = 0; c < cuts; ++c) {
            ASSERT_TRUE(r.sw.RunUntil([&] { return r.Open(); }, 3)) << v << " " << c;
            EXPECT_EQ(r.set->countVege, v);
            EXPECT_EQ(r.Dynamic(veg), c);
            r.Press();
        }
        r.sw.Step(0.3f);
        EXPECT_EQ(r.Dynamic(veg), (int)veg.vegePieces.size()) << v;  // the rest dropped together
    }
    EXPECT_EQ(r.set->countVege, 6);
    GameObject* old = r.set->gameObject();
    r.Press();
    r.sw.Frame();
    EXPECT_TRUE(r.set->ispause);  // the set is closing: no more chops
    EXPECT_EQ(r.set->countPiece, 0);
    ASSERT_TRUE(r.sw.RunUntil([&] { return FindObjectOfType<VegetablesCutManager>() != r.set; }, 5));
    r.sw.Frame();
    auto* fresh = FindObjectOfType<VegetablesCutManager>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->gameObject(), old);
    EXPECT_EQ(fresh->countVege, 0);
}

TEST(VegChop, APanelHoldsTheKnifeAndTheSoundFollowsTheShellsSwitch) {
    ChopRun r;
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Open(); }, 3));
    GameManager::Instance().isUIPanelOn = true;
    r.Press();
    r.sw.Step(0.3f);
    EXPECT_EQ(r.set->countPiece, 0);
    GameManager::Instance().isUIPanelOn = false;
    // The chop sound starts as the slice comes off, in the same step.
    Prefs::SetInt("SOUND", 0);
    r.sw.world().Tap({540, 900});
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.set->countPiece == 1; }, 1));
    EXPECT_FALSE(r.set->cutSource->isPlaying());
    r.sw.world().FinishGestures();
    Prefs::SetInt("SOUND", 1);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Open(); }, 3));
    r.sw.world().Tap({540, 900});
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.set->countPiece == 2; }, 1));
    EXPECT_TRUE(r.set->cutSource->isPlaying());
}

TEST(VegChop, SlicesArePushedToBothSides) {
    ChopRun r;
    int left = 0, right = 0;
    for (int i = 0; i < 40; ++i) {
        r.set->PieceSpread();
        (r.set->rand == 0 ? left : right)++;
    }
    EXPECT_GT(left, 8);
    EXPECT_GT(right, 8);
}
