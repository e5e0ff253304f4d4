// Tag pools, camera shakes and the sprite cutter.
#include <gtest/gtest.h>

#include "platform/testing/world.h"
#include "shell/common/pools.h"
#include "shell/common/shakes.h"
#include "shell/common/sprite_cutter.h"

using namespace engine;
using engine::testing::World;

namespace {

Template Tagged(const std::string& name, const std::string& tag, bool active = true) {
    // The factory captures its arguments by value, because it runs long after this call has
    // returned. The fixed position lets a test see that a grown copy stays at its template's
    // place.
    return Template{name, [=](Transform* parent) {
                        auto* go = GameObject::Create(name, parent);
                        go->set_tag(tag);
                        go->transform()->set_position({3, 4, 0});
                        go->SetActive(active);
                        return go;
                    }};
}

ObjectsPooling* MakePool(std::vector<pool> entries) {
    auto* go = GameObject::Create("Pool");
    // The object is inactive while the entries are filled in, so that Awake, which runs the
    // prewarm passes, finds them when the object is switched on.
    go->SetActive(false);
    auto* p = go->AddComponent<ObjectsPooling>();
    p->_pool = std::move(entries);
    go->SetActive(true);
    return p;
}

// The tests below do not hand this camera to the shake components, which have to find it
// themselves.
Camera* MainCamera(Vector3 at = {1, 2, -10}) {
    auto* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position(at);
    return go->AddComponent<Camera>();
}

}  // namespace

TEST(TagPool, WakesWithTwicePoolCountAndGrowsByOneCopyOfTheFirstEntry) {
    World w;
    // The reference is static and CreateInstance fills it only when it is empty, so each pool test
    // starts by clearing it.
    ObjectsPooling::instance = nullptr;
    Template coin = Tagged("Coin", "coin"), coinB = Tagged("CoinB", "coin"), rock = Tagged("Rock", "rock");
    ObjectsPooling* p = MakePool({{.pool_Obj = &coin, .pool_count = 3}, {.pool_Obj = &coinB, .pool_count = 1}});
    EXPECT_EQ(ObjectsPooling::instance.get(), p);
    // Two passes of 3 + 1 copies make 8, in the order three Coin, one CoinB, three Coin, one
    // CoinB.
    ASSERT_EQ(p->poolObj.size(), 8u);
    // The templates are active, so it is Createpool that hid the copies.
    for (auto& c : p->poolObj) EXPECT_FALSE(c->activeSelf());

    // Both entries share the tag: every free copy of either is handed out, activated, in creation order.
    std::vector<GameObject*> got;
    for (int i = 0; i < 8; ++i) got.push_back(p->getTheObject("coin"));
    for (int i = 0; i < 8; ++i) {
        // The fourth and eighth copies handed out are CoinB ones, since the walk compares tags and
        // not entries.
        EXPECT_EQ(got[i], p->poolObj[i].get());
        EXPECT_TRUE(got[i]->activeSelf());
    }
    // None free: one new copy of the first entry, in its template's active state, at the template's place.
    GameObject* extra = p->getTheObject("coin");
    ASSERT_NE(extra, nullptr);
    // Growth stops at the first entry with the tag, so the ninth copy is a Coin although CoinB
    // matches too.
    EXPECT_EQ(extra->name(), "Coin");
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(p->poolObj.size(), 9u);
    EXPECT_NEAR(extra->transform()->position().x, 3, 1e-5);

    // A user gives a copy back by hiding it.
    got[5]->SetActive(false);
    // The other eight copies are active, so the walk passes them and reuses the sixth instead of
    // growing.
    EXPECT_EQ(p->getTheObject("coin"), got[5]);

    // The rock template exists but was not put in an entry, so there is nothing to copy.
    EXPECT_EQ(p->getTheObject("rock"), nullptr);
    EXPECT_EQ(p->poolObj.size(), 9u) << "an unknown tag creates nothing";
    (void)rock;
}

TEST(TagPool, GrowthOfAHiddenTemplateStaysHiddenAndTheFirstPoolKeepsTheInstance) {
    World w;
    ObjectsPooling::instance = nullptr;
    Template hidden = Tagged("Ghost", "ghost", false);
    // With a count of 0 there is no copy to read the tag from, so the entry must name it or growth
    // would not find the entry.
    ObjectsPooling* first = MakePool({{.pool_Obj = &hidden, .pool_count = 0, .tag = "ghost"}});
    ObjectsPooling* second = MakePool({});
    EXPECT_EQ(ObjectsPooling::instance.get(), first);
    (void)second;
    GameObject* g = first->getTheObject("ghost");
    ASSERT_NE(g, nullptr);
    // MakeCopy leaves the template's state alone; only the walk over existing copies activates
    // what it returns.
    EXPECT_FALSE(g->activeSelf());
    // Still hidden, so free: the next hand-out returns it, activated.
    EXPECT_EQ(first->getTheObject("ghost"), g);
    EXPECT_TRUE(g->activeSelf());

    Destroy(first->gameObject());
    // The destruction takes effect with the frame. After that the static Ref reads as empty, and
    // the next pool to wake can claim it.
    w.Frame();
    EXPECT_FALSE(ObjectsPooling::instance);
    ObjectsPooling* third = MakePool({});
    EXPECT_EQ(ObjectsPooling::instance.get(), third);
}

TEST(Shakes, CameraShakeStaysWithinMagnitudeAndEndsOnItsStart) {
    World w;
    Camera* cam = MainCamera();
    auto* runner = GameObject::Create("Runner")->AddComponent<CameraShake>();
    // One frame lets the component look up the camera before the test relies on it.
    w.Frame();
    ASSERT_EQ(runner->cam_transform.get(), cam->transform());
    const Vector3 start = cam->transform()->localPosition();
    runner->StartCoroutine(runner->Shake(0.2f, 0.1f));
    EXPECT_NE(cam->transform()->localPosition().x, start.x) << "the first offset lands in the frame of the call";
    bool moved = false;
    // Twenty frames have to outlast the 0.2 second shake, because the checks after the loop expect
    // the camera back at its start.
    for (int i = 0; i < 20; ++i) {
        Vector3 p = cam->transform()->localPosition();
        // The bound is the magnitude on each axis separately, with a small allowance for float
        // rounding.
        EXPECT_LE(std::fabs(p.x - start.x), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(p.y - start.y), 0.1f + 1e-5f);
        EXPECT_FLOAT_EQ(p.z, start.z);
        moved |= p.x != start.x;
        w.Frame();
    }
    EXPECT_TRUE(moved);
    Vector3 end = cam->transform()->localPosition();
    // The comparison is exact because the saved start is written back, not approached.
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);

    // No time: the camera only gets its start back.
    runner->StartCoroutine(runner->Shake(0, 0.5f));
    EXPECT_EQ(cam->transform()->localPosition().x, start.x);
}

TEST(Shakes, CamerShakeWandersThenComesBackAndASecondShakeKeepsTheDisplacedPosition) {
    World w;
    Camera* cam = MainCamera({0, 0, -10});
    auto* s = GameObject::Create("Shaker")->AddComponent<CamerShake>();
    s->shakeTime = 0.5f;
    s->ShakeIt();
    // 0.2 s lies inside the 0.5 s shake, and the further 0.4 s below takes the time to 0.6 s, past
    // its end.
    w.Step(0.2f);
    Vector3 displaced = cam->transform()->position();
    EXPECT_NE(displaced.x, 0.f);
    EXPECT_FLOAT_EQ(displaced.z, -10.f);
    w.Step(0.4f);
    EXPECT_EQ(cam->transform()->position().x, 0.f);
    EXPECT_EQ(cam->transform()->position().y, 0.f);
    EXPECT_FALSE(s->IsInvoking("StartCameraShaking"));

    s->ShakeIt();
    w.Step(0.2f);
    Vector3 mid = cam->transform()->position();
    s->ShakeIt();  // remembers the displaced position
    // The second call comes 0.2 s into the shake, so this step ends at 0.55 s: after the first
    // stop at 0.5 s and before the second at 0.7 s.
    w.Step(0.35f);  // the first stop: both repetitions end, back to mid
    EXPECT_FALSE(s->IsInvoking("StartCameraShaking"));
    // The camera returns to mid and not to its first place, because the second call replaced the
    // remembered position.
    EXPECT_EQ(cam->transform()->position().x, mid.x);
    EXPECT_EQ(cam->transform()->position().y, mid.y);
}

namespace {

// A sprite h rows high whose rows are coloured by their index from the bottom.
SpritePtr RowSprite(int w, int h) {
    // Red holds the row and green the column, so a pixel read from a piece tells where it came
    // from. Both are bytes, which keeps rows distinct up to a height of 256.
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel(x, y, FromRgba8({(uint8_t)y, (uint8_t)x, 7, 255}));
    return Sprite::Create(tex);
}

struct Cut {
    // Declared first, the world is built before the objects made in the constructor and destroyed
    // after the other members.
    World w;
    SpriteCutter* cutter;
    GameObject *piece1, *piece2;
    Transform* marker;
    explicit Cut(int h, float markerY) {
        auto* go = GameObject::Create("Carrot");
        // The sprite's centre is off the origin, so a cut worked out from the marker's world
        // height alone would miss the expected row.
        go->transform()->set_position({2, 1, 0});
        auto* r = go->AddComponent<SpriteRenderer>(RowSprite(4, h));
        cutter = go->AddComponent<SpriteCutter>();
        cutter->spriteRenderer = r;
        marker = GameObject::Create("Knife")->transform();
        marker->set_position({2, 1 + markerY, 0});
        cutter->slicePointTransform = marker;
        piece1 = GameObject::Create("Lower");
        // The pieces start with renderers that have no sprite, so a test can tell whether a cut
        // filled them.
        piece1->AddComponent<SpriteRenderer>();
        piece2 = GameObject::Create("Upper");
        piece2->AddComponent<SpriteRenderer>();
        cutter->slice1 = piece1;
        cutter->slice2 = piece2;
    }
};

}  // namespace

TEST(SpriteCutter, CutsAtTheMarkerRowRoundingHalvesToEven) {
    struct Case {
        int h;
        float markerY;  // from the sprite's centre, world units (100 pixels a unit)
        int p;
    };
    // The middle of 101 rows is 50.5 and goes to 50, that of 103 rows is 51.5 and goes to 52.
    // Always rounding up would fail the first, and cutting off the fraction the second. A marker
    // 0.2 up is 20 rows above the middle of 100, so 70.
    const Case cases[] = {{100, 0, 50}, {101, 0, 50}, {100, 0.2f, 70}, {103, 0, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " rows, marker " << c.markerY);
        Cut cut(c.h, c.markerY);
        for (bool perPixel : {false, true}) {
            if (perPixel) {
                // The second variant gets a fresh setup, because the first pass has already cut
                // its sprite and lost its cutter.
                Cut again(c.h, c.markerY);
                again.cutter->SliceSprite();
                auto* r1 = again.piece1->GetComponent<SpriteRenderer>();
                ASSERT_TRUE(r1->sprite);
                EXPECT_EQ(r1->sprite->texture()->height(), c.p);
                continue;
            }
            cut.cutter->SliceSprite32();
            EXPECT_EQ(cut.cutter->slicePixelPoint, c.p);
            auto* r1 = cut.piece1->GetComponent<SpriteRenderer>();
            auto* r2 = cut.piece2->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(r1->sprite && r2->sprite);
            const Texture* t1 = r1->sprite->texture();
            const Texture* t2 = r2->sprite->texture();
            EXPECT_EQ(t1->height(), c.p);
            EXPECT_EQ(t2->height(), c.h - c.p);
            EXPECT_EQ(t1->width(), 4);
            // Rows keep their content: the lower piece starts at row 0, the upper one at row p.
            EXPECT_EQ(ToRgba8(t1->GetPixel(3, 0)).r, 0);
            EXPECT_EQ(ToRgba8(t1->GetPixel(3, c.p - 1)).r, c.p - 1);
            // Red at the bottom of the upper piece must be p itself: p - 1 would mean a row in
            // both pieces, p + 1 a lost row.
            EXPECT_EQ(ToRgba8(t2->GetPixel(2, 0)).r, c.p);
            EXPECT_EQ(ToRgba8(t2->GetPixel(2, 0)).g, 2);
            EXPECT_EQ(ToRgba8(t2->GetPixel(0, c.h - c.p - 1)).r, c.h - 1);
            // Each piece stands where its part stood.
            const float H = c.h / 100.f;
            // The centre of the lower piece is the sprite's bottom edge plus half the piece's
            // height. For 100 rows cut at 70 that is 1 - 0.5 + 0.35 = 0.85, and the upper centre
            // is 1 + 0.5 - 0.15 = 1.35.
            EXPECT_NEAR(cut.piece1->transform()->position().y, 1 - H / 2 + H * c.p / c.h / 2, 1e-4);
            EXPECT_NEAR(cut.piece2->transform()->position().y, 1 + H / 2 - H * (c.h - c.p) / c.h / 2, 1e-4);
            EXPECT_NEAR(cut.piece1->transform()->position().x, 2, 1e-5);
            // The Ref is taken before the frame, because the cutter can no longer be asked for its
            // object afterwards.
            Ref<GameObject> carrier = cut.cutter->gameObject();
            cut.w.Frame();
            EXPECT_FALSE(carrier) << "the cutter removes its own object";
        }
    }
}

TEST(SpriteCutter, PiecesKeepTheScaleOfASpriteNotAtAHundredPixelsAUnit) {
    Cut cut(100, 0.1f);
    SpritePtr s = cut.cutter->spriteRenderer->sprite;
    // The same texture at 200 pixels a unit is half as large in the world, so 0.1 units now span
    // 20 rows and the cut falls at row 50 + 20 = 70.
    cut.cutter->spriteRenderer->sprite = Sprite::Create(s->texturePtr(), s->rect, {0.5f, 0.5f}, 200);
    cut.cutter->SliceSprite32();
    auto* r1 = cut.piece1->GetComponent<SpriteRenderer>();
    auto* r2 = cut.piece2->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(r1->sprite && r2->sprite);
    // Half a unit high in all; the cut 0.1 above the middle at 200 pixels a unit.
    EXPECT_NEAR(r1->sprite->size().y, 0.35f, 1e-4);
    // 70 and 30 rows at 200 a unit are 0.35 and 0.15 units; pieces made at 100 a unit would come
    // out twice as high.
    EXPECT_NEAR(r2->sprite->size().y, 0.15f, 1e-4);
    // The bottom edge lies at 0.75, and half of 0.35 above it is 0.925.
    EXPECT_NEAR(cut.piece1->transform()->position().y, 1 - 0.25f + 0.175f, 1e-4);
}

TEST(SpriteCutter, ACutAtEitherEdgeLeavesTheSpriteWhole) {
    // Half a unit is exactly the edge of a 100-row sprite, where one piece would have no rows;
    // five units lies far outside it.
    for (float y : {-5.f, 5.f, -0.5f, 0.5f}) {
        SCOPED_TRACE(y);
        Cut cut(100, y);
        SpritePtr before = cut.cutter->spriteRenderer->sprite;
        cut.cutter->SliceSprite32();
        EXPECT_FALSE(cut.piece1->GetComponent<SpriteRenderer>()->sprite);
        EXPECT_FALSE(cut.piece2->GetComponent<SpriteRenderer>()->sprite);
        EXPECT_EQ(cut.cutter->spriteRenderer->sprite, before);
        Ref<GameObject> carrier = cut.cutter->gameObject();
        cut.w.Frame();
        // The cutter removes its object only after a real cut, so the uncut sprite stays in the
        // scene.
        EXPECT_TRUE(carrier);
        EXPECT_TRUE(cut.w.Logged("nothing cut"));
    }
}

TEST(SpriteCutter, MissingReferencesAreLoggedAndChangeNothing) {
    Cut cut(10, 0);
    cut.cutter->slicePointTransform = nullptr;
    // One error is expected from each of the two calls below.
    cut.w.ExpectErrors(2);
    cut.cutter->SliceSprite32();
    cut.cutter->SliceSprite();
    EXPECT_TRUE(cut.w.Logged("Missing references or sprite."));
    EXPECT_TRUE(cut.w.Logged("No slice point Transform assigned."));
    Ref<GameObject> carrier = cut.cutter->gameObject();
    cut.w.Frame();
    EXPECT_TRUE(carrier);
    // The renderer is still empty, so the call stopped before it touched the pieces.
    EXPECT_FALSE(cut.piece1->GetComponent<SpriteRenderer>()->sprite);
}
