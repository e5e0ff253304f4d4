// The pooled sound service and the pool under it: hand-out, return, limits, single-emitter refusal and the switches.
#include <gtest/gtest.h>

#include "platform/testing/world.h"
#include "shell/common/sound_system.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::World;

namespace {

// Checks the object pool alone with a bare component, then the sound service on top of it through
// a fixture. Time moves only when a test steps its World, so a clip ends when the steps exceed its
// length and its emitter then returns by itself. Most sound tests start a play through the
// builder, find the emitter by the returned id, and compare the active list with the pool's idle
// count. The sound and music switches live in the shared GameManager, which the fixture resets
// around each test.
AudioClipPtr Tone(float seconds) {
    // A constant signal whose length sets the playing time: 0.25 seconds make 11025 samples.
    return AudioClip::Create("tone", 44100, std::vector<float>((size_t)(seconds * 44100), 0.2f));
}

struct SoundFixture : ::testing::Test {
    World w;
    // Carries no audio source, so these tests also rely on SoundEmitter::Awake adding one.
    Template emitterT{"Emitter", [](Transform* parent) {
                          auto* go = GameObject::Create("Emitter", parent);
                          go->AddComponent<SoundEmitter>();
                          return go;
                      }};
    SoundSystem* sys = nullptr;
    SoundData effect{.clip = Tone(0.25f)};
    SoundData music{.clip = Tone(0.25f), .isSoundEffect = false};

    SoundFixture() {
        // The switches are shared by all tests, so they are reset before and after each one.
        GameManager::ResetForTests();
        auto* go = GameObject::Create("Sounds");
        // Held inactive until the template is set, so that the system wakes up fully configured.
        go->SetActive(false);
        sys = go->AddComponent<SoundSystem>();
        sys->emitterPrefab = &emitterT;
        go->SetActive(true);
    }
    ~SoundFixture() override { GameManager::ResetForTests(); }
    int active() const { return (int)sys->activeEmitters.size(); }
    // Finds active emitters only: a refused play (-1) or a returned emitter gives null.
    SoundEmitter* Emitter(int id) {
        for (auto& e : sys->activeEmitters)
            if (e && e->instanceId() == id) return e.get();
        return nullptr;
    }
};

// A bare component to pool.
struct Token : Behaviour {};

}  // namespace

TEST(ObjectPool, TakesTheLastReturnedKeepsAtMostMaxIdleAndRefusesADoubleReturn) {
    World w;
    int made = 0, taken = 0, returned = 0;
    std::vector<Token*> discarded;
    ObjectPool<Token> pool(
        {.create = [&] { ++made; return GameObject::Create("Token")->AddComponent<Token>(); },
         .onGet = [&](Token*) { ++taken; },
         .onRelease = [&](Token*) { ++returned; },
         .onDestroy = [&](Token* t) { discarded.push_back(t); }},
        {.collectionCheck = true, .defaultCapacity = 4, .maxSize = 2});
    EXPECT_EQ(made, 0) << "nothing is made ahead";

    Token* a = pool.Get();
    Token* b = pool.Get();
    Token* c = pool.Get();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.CountActive(), 3);
    // The first two returns fill the idle limit of 2, so the third has no room.
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_TRUE(pool.Release(c));  // two idle already: discarded
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0], c);
    EXPECT_EQ(pool.CountInactive(), 2);
    // Three were made and one discarded, so two remain in the count.
    EXPECT_EQ(pool.CountAll(), 2);

    // Idle holds a, then b; taking b leaves only a, which the next step returns once too often.
    EXPECT_EQ(pool.Get(), b) << "the most recently returned idle item comes first";
    EXPECT_EQ(made, 3);

    w.ExpectErrors(1);
    EXPECT_FALSE(pool.Release(a)) << "a is idle already";
    EXPECT_TRUE(w.Logged("already in the pool"));
    EXPECT_EQ(pool.CountInactive(), 1);
    // Three first takes and the reuse of b.
    EXPECT_EQ(taken, 4);
    // Only a and b count: neither the discarded c nor the refused second return of a runs
    // onRelease.
    EXPECT_EQ(returned, 2);
}

TEST(ObjectPool, SkipsIdleItemsDestroyedBehindItsBack) {
    World w;
    ObjectPool<Token> pool({.create = [] { return GameObject::Create("Token")->AddComponent<Token>(); }}, {});
    Token* a = pool.Get();
    pool.Release(a);
    Destroy(a->gameObject());
    // Lets the destruction take effect, so the pool now holds an idle entry whose object is gone.
    w.Frame();
    Token* b = pool.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // The dead entry was dropped, not kept beside the new item.
    EXPECT_EQ(pool.CountInactive(), 0);
}

TEST_F(SoundFixture, SingleEmitterRecordIsRefusedWhileItPlaysAndOthersPlayTwice) {
    // The record keeps its default onlyOneEmitter, so the second request fails while the first
    // clip plays.
    EXPECT_NE(sys->CreateSound().WithSoundData(effect).PlayWithId(), -1);
    EXPECT_EQ(sys->CreateSound().WithSoundData(effect).PlayWithId(), -1);
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(sys->CanPlaySound(effect));

    // Same clip, another record: a different sound.
    SoundData twin{.clip = effect.clip};
    EXPECT_TRUE(sys->CanPlaySound(twin));

    SoundData many{.clip = Tone(0.25f), .onlyOneEmitter = false};
    int a = sys->CreateSound().WithSoundData(many).PlayWithId();
    int b = sys->CreateSound().WithSoundData(many).PlayWithId();
    EXPECT_NE(a, -1);
    EXPECT_NE(b, -1);
    EXPECT_NE(a, b);
    // One emitter for effect and two for many; twin was only asked about, never played.
    EXPECT_EQ(active(), 3);

    // Every clip ends by itself and its emitter goes back idle, inactive and under the system.
    w.Step(0.4f);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(sys->emitterPool->CountInactive(), 3);
    EXPECT_TRUE(sys->CanPlaySound(effect));
    for (Transform* t : sys->transform()->children()) EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(SoundFixture, EmitterStandsAtTheBuilderPositionUnderTheSystemWithPitchFromTheRecord) {
    // The system is moved away from the origin so that a mix-up of local and world position shows:
    // x would come out as 11 instead of 1.
    sys->transform()->set_position({10, 0, 0});
    SoundData pitched{.clip = Tone(1), .volume = 0.5f, .pitch = 1.5f};
    int id = sys->CreateSound().WithSoundData(pitched).WithPosition({1, 2, 3}).PlayWithId();
    SoundEmitter* e = Emitter(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->transform()->parent(), sys->transform());
    EXPECT_NEAR(e->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(e->transform()->position().z, 3, 1e-4);
    EXPECT_FLOAT_EQ(e->source->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(e->source->volume(), 0.5f);

    // Repeated because the pitch is random. All rounds reuse a returned emitter, so the bounds of
    // 1 plus or minus 0.05 would also fail if offsets added up between plays.
    for (int i = 0; i < 20; ++i) {
        SoundData r{.clip = Tone(1), .onlyOneEmitter = false};
        int rid = sys->CreateSound().WithSoundData(r).WithRandomPitch().PlayWithId();
        float p = Emitter(rid)->source->pitch();
        EXPECT_GE(p, 0.95f - 1e-5f);
        EXPECT_LE(p, 1.05f + 1e-5f);
        // Returned before r leaves scope, so no active emitter keeps the address of a dead record.
        sys->ReturnToPoolById(rid);
    }
}

TEST_F(SoundFixture, SwitchesMuteEffectsAndMusicSeparately) {
    auto& gm = GameManager::Instance();
    gm.set_SoundOn(false);
    // Two seconds outlast all the steps below, so neither emitter returns to the pool during the
    // test.
    SoundData longEffect{.clip = Tone(2)};
    SoundData longMusic{.clip = Tone(2), .isSoundEffect = false};
    SoundEmitter* fx = Emitter(sys->CreateSound().WithSoundData(longEffect).PlayWithId());
    SoundEmitter* mu = Emitter(sys->CreateSound().WithSoundData(longMusic).PlayWithId());
    ASSERT_TRUE(fx && mu);
    EXPECT_TRUE(fx->source->mute());
    EXPECT_FALSE(mu->source->mute());

    w.Step(0.5f);
    EXPECT_TRUE(fx->source->isPlaying()) << "a muted sound still plays";
    // Noted so that a restart, which would set the time back to 0, can be told from a plain
    // unmute.
    float before = fx->source->time();
    EXPECT_GT(before, 0.3f);

    gm.set_SoundOn(true);
    sys->CheckAllAudio();
    EXPECT_FALSE(fx->source->mute());
    EXPECT_GE(fx->source->time(), before) << "unmuted without a restart";

    // Only music is switched off now, the opposite of the first half, so each switch is seen to
    // leave the other kind alone.
    gm.set_MusicOn(false);
    sys->CheckAllAudio();
    EXPECT_TRUE(mu->source->mute());
    EXPECT_FALSE(fx->source->mute());

    // A new play reads the switches itself.
    SoundEmitter* mu2 = Emitter(sys->CreateSound().WithSoundData(music).PlayWithId());
    // The music record differs from longMusic, so the single-emitter rule does not refuse it.
    ASSERT_NE(mu2, nullptr);
    EXPECT_TRUE(mu2->source->mute());
}

TEST_F(SoundFixture, LoopHoldsItsEmitterUntilStoppedByIdAndTheEmitterIsReused) {
    SoundData loop{.clip = Tone(0.1f), .loop = true};
    int id = sys->CreateSound().WithSoundData(loop).PlayWithId();
    ASSERT_NE(id, -1);
    // Ten times the clip's length: without the loop the emitter would have gone back long ago.
    w.Step(1);
    EXPECT_EQ(active(), 1);

    // Neither id belongs to an active emitter, so the loop must go on.
    sys->ReturnToPoolById(-1);
    sys->ReturnToPoolById(123456789);
    EXPECT_EQ(active(), 1);

    sys->ReturnToPoolById(id);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(sys->emitterPool->CountInactive(), 1);
    // The emitter has left the active list, so the search finds nothing and the pool's
    // double-return check is never reached.
    sys->ReturnToPoolById(id);  // already returned: nothing, no error
    EXPECT_EQ(sys->emitterPool->CountInactive(), 1);

    // Equal ids prove the reuse, since an id belongs to the emitter object and not to the play.
    EXPECT_EQ(sys->CreateSound().WithSoundData(effect).PlayWithId(), id) << "the idle emitter is reused";
    EXPECT_EQ(sys->emitterPool->CountAll(), 1);
}

TEST_F(SoundFixture, RecordWithoutClipReturnsItsEmitterAtTheNextCheck) {
    SoundData empty;
    // The request itself is accepted; with no clip the source is not playing, so the watcher
    // returns the emitter at once.
    EXPECT_NE(sys->CreateSound().WithSoundData(empty).PlayWithId(), -1);
    w.Frames(2);
    EXPECT_EQ(active(), 0);
}

TEST_F(SoundFixture, ReturnsBeyondOneHundredIdleDestroyTheExtraEmitters) {
    SoundData many{.clip = Tone(0.05f), .onlyOneEmitter = false};
    // The single-emitter rule must be off here, or every play after the first would be refused.
    for (int i = 0; i < 101; ++i) sys->CreateSound().WithSoundData(many).Play();
    // The limit of 100 does not hold back plays: all 101 get an emitter.
    EXPECT_EQ(active(), 101);
    w.Step(0.2f);
    EXPECT_EQ(active(), 0);
    // The last return finds 100 idle already, so its emitter is destroyed instead of kept.
    EXPECT_EQ(sys->emitterPool->CountInactive(), 100);
    EXPECT_EQ(sys->emitterPool->CountAll(), 100);
    // The destroyed object leaves the world only after a frame, so the count below waits for it.
    w.Frame();
    // Idle emitters are inactive, so the search has to include inactive objects.
    EXPECT_EQ((int)w.ctx().FindObjectsOfType<SoundEmitter>(true).size(), 100);
}

TEST_F(SoundFixture, MissingTemplateRefusesThePlayWithAMessage) {
    // The template is read when an emitter is created, not in Awake, so clearing it now still
    // matters: the pool is empty and has to create one.
    sys->emitterPrefab = nullptr;
    EXPECT_EQ(sys->CreateSound().WithSoundData(effect).PlayWithId(), -1);
    EXPECT_TRUE(w.Logged("no emitter template"));
}
