// The scratch card: pointer strokes erase only while its input is on, the share counts visible pixels, fill
// instantly erases everything, the progress event follows the share and the catalogue picture stays whole.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/scratch_card.h"
#include "platform/render/sprite.h"
#include "platform/testing/world.h"

using namespace engine;

namespace {

struct CardWorld {
    engine::testing::World w;
    ScratchCard* card = nullptr;
    EraseProgress* progress = nullptr;
    SpritePtr picture;
    std::vector<float> reports;

    explicit CardWorld(SpriteShape shape = SpriteShape::Rect) {
        auto* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 9.6f;  // 100 screen points a unit
        auto* go = GameObject::Create("Dirt");
        picture = Sprites::Shape(shape, Color::Hex(0x795548), {4, 4});
        go->AddComponent<SpriteRenderer>(picture);
        card = go->AddComponent<ScratchCard>();
        card->brushRadius = 0.5f;
        progress = go->AddComponent<EraseProgress>();
        progress->card = card;
        progress->Subscribe([this](float p) { reports.push_back(p); });
        w.Frame();
    }
    // Screen point of a world point on the card's plane.
    static Vector2 Screen(float x, float y) { return {540 + x * 100, 960 + y * 100}; }
    void Stroke(float x0, float y0, float x1, float y1) {
        w.Drag(Screen(x0, y0), Screen(x1, y1), 0.3f);
        w.FinishGestures();
    }
};

TEST(ScratchCard, AStrokeErasesAlongItsPathAndTheEventFollowsTheShare) {
    CardWorld r;
    EXPECT_EQ(r.card->ErasedShare(), 0);
    EXPECT_TRUE(r.reports.empty());
    r.Stroke(-1.5f, 0, 1.5f, 0);
    float share = r.card->ErasedShare();
    // A 1-unit-wide band across 3.5 of the 4 units, out of 16 square units: about a fifth.
    EXPECT_GT(share, 0.15f);
    EXPECT_LT(share, 0.3f);
    ASSERT_FALSE(r.reports.empty());
    EXPECT_FLOAT_EQ(r.reports.back(), share);
    for (size_t i = 1; i < r.reports.size(); ++i) EXPECT_GT(r.reports[i], r.reports[i - 1]);
    // Pixels under the stroke are gone, those off it remain; the catalogue picture is untouched.
    auto* sr = r.card->GetComponent<SpriteRenderer>();
    EXPECT_NE(sr->sprite, r.picture);
    EXPECT_EQ(sr->sprite->texture()->GetPixel(200, 200).a, 0);
    EXPECT_GT(sr->sprite->texture()->GetPixel(200, 350).a, 0.9f);
    EXPECT_GT(r.picture->texture()->GetPixel(200, 200).a, 0.9f);
    // The same stroke again erases nothing new and raises nothing.
    size_t n = r.reports.size();
    r.Stroke(-1.5f, 0, 1.5f, 0);
    EXPECT_FLOAT_EQ(r.card->ErasedShare(), share);
    EXPECT_EQ(r.reports.size(), n);
}

TEST(ScratchCard, WithItsInputOffThePointerErasesNothing) {
    CardWorld r;
    r.card->InputEnabled = false;
    r.Stroke(-1.5f, 0, 1.5f, 0);
    EXPECT_EQ(r.card->ErasedShare(), 0);
    EXPECT_TRUE(r.reports.empty());
    // Switched on in the middle of a hold, it scratches from there on.
    r.w.input().FeedPointer(0, PointerAction::Down, CardWorld::Screen(0, 1));
    r.w.Frame();
    EXPECT_EQ(r.card->ErasedShare(), 0);
    r.card->InputEnabled = true;
    r.w.Frame();
    EXPECT_GT(r.card->ErasedShare(), 0);
    r.w.input().FeedPointer(0, PointerAction::Up, CardWorld::Screen(0, 1));
    r.w.Frame();
}

TEST(ScratchCard, FillInstantlyErasesAllAndOnlyVisiblePixelsCount) {
    CardWorld r(SpriteShape::Circle);
    int w = r.card->GetComponent<SpriteRenderer>()->sprite->texture()->width();
    // The circle leaves its corners clear: those are no surface.
    EXPECT_LT(r.card->surfacePixels(), w * w * 0.85f);
    EXPECT_GT(r.card->surfacePixels(), w * w * 0.7f);
    // A stroke over a clear corner only changes nothing.
    r.Stroke(-1.9f, 1.9f, -1.8f, 1.8f);
    EXPECT_EQ(r.card->ErasedShare(), 0);
    bool called = false;
    int id = r.progress->Subscribe([&](float) { called = true; });
    r.progress->Unsubscribe(id);
    r.card->FillInstantly();
    EXPECT_FLOAT_EQ(r.card->ErasedShare(), 1);
    r.w.Frame();
    ASSERT_EQ(r.reports.size(), 1u);  // one event: straight to 1
    EXPECT_FLOAT_EQ(r.reports[0], 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(r.card->GetComponent<SpriteRenderer>()->sprite->texture()->GetPixel(w / 2, w / 2).a, 0);
}

TEST(ScratchCard, ACardWithoutASpriteSaysSoAndStaysAtZero) {
    engine::testing::World w;
    w.ExpectErrors(1);
    auto* go = GameObject::Create("Bare");
    auto* card = go->AddComponent<ScratchCard>();
    w.Frame();
    EXPECT_TRUE(w.Logged("Bare: a scratch card needs a sprite renderer"));
    card->FillInstantly();
    card->EraseAt({0, 0, 0});
    EXPECT_EQ(card->ErasedShare(), 0);
}

}  // namespace
