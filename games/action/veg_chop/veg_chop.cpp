// Vegetable chop toy: vegetables coming in, the knife's chop, slices dropping aside, the closing sweep and a
// new set.
#include "games/action/veg_chop/veg_chop.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs the chopping loop. StartNewGame places a set, whose manager slides the current vegetable,
// the knife and the rig into position and then accepts presses. A press goes from Update through
// KnifeWork to PieceVege, which frees a slice and moves the rig, brings in the next vegetable, or
// closes the set and asks the loop for a new one. Presses are held off by two shared flags,
// isKnifeStart and ispause, and both must be false. Tween callbacks hold a Ref and test it,
// because the set may be destroyed before they run.
Ref<ToMakeLoopForVegeies> ToMakeLoopForVegeies::instance;

namespace {
constexpr int kVegetables = 6;
// The shell's sound switch, not the merge game's "Sound" key the original read.
bool SoundAllowed() { return GameManager::Instance().SoundOn(); }
}  // namespace

// ---- the loop ----

void ToMakeLoopForVegeies::Start() {
    instance = this;
    StartNewGame();
    if (LevelsManager::instance && LevelsManager::instance->uiCan)
        LevelsManager::instance->uiCan->set_worldCamera(nullptr);
    StartEndlessMode(
        {.category = GameCategory::Default, .name = GameName::Vegetable_Cut, .type = GameType::Antistress});
}

void ToMakeLoopForVegeies::StartNewGame() {
    // The old set goes first, so two sets are not kept at once. On the first call there is none to
    // remove.
    if (cloneVeg) Destroy(cloneVeg.get());
    cloneVeg = Veg ? Instantiate(Veg, transform()) : nullptr;
    if (!cloneVeg) Debug::Log("ToMakeLoopForVegeies: no chopping set to place");
}

void KnifeAnimEvent::AnimEnd() {
    // Starts a chop directly, without the flag and panel checks that Update makes.
    if (vegies) vegies->KnifeWork();
}

// ---- the chopping set ----

AllVegies* VegetablesCutManager::current() {
    // Once the last vegetable is done countVege equals the list's size, so the result is null and
    // callers stop there.
    if (countVege < 0 || countVege >= (int)allVegies.size()) return nullptr;
    return &allVegies[(size_t)countVege];
}

void VegetablesCutManager::PlayOpenSound() {
    if (!SoundAllowed() || !boxOPen) return;
    Ref<AudioSource> s = boxOPen;
    Invoke("OpenSound", 0.5f, [s] {
        if (s) s->Play();
    });
}

void VegetablesCutManager::Start() {
    isKnifeStart = true;
    SetVeg();
}

void VegetablesCutManager::SetVeg() {
    AllVegies* v = current();
    if (!v || !v->vege) {
        Debug::Log("VegetablesCutManager: no vegetable to bring in");
        return;
    }
    Ref<VegetablesCutManager> self(this);
    // This is where ispause is cleared, so presses stay blocked until the vegetable has arrived.
    // The knife and rig moves below take the same second.
    DOLocalMove(v->vege->transform(), v->intialPos, 1.0f).OnComplete([self] {
        if (!self) return;
        self->ispause = false;
        self->isKnifeStart = false;
    });
    if (Knife) {
        DOLocalMove(Knife->transform(), v->knifeTransform, 1.0f);
        DOLocalMoveY(Knife->transform(), v->knifeYpos, 1.0f);
    }
    if (cam) DOLocalMoveZ(cam->transform(), v->camZpos, 1.0f);
    PlayOpenSound();
}

void VegetablesCutManager::Update() {
    if (!Input::GetMouseButtonDown(0) || ispause || isKnifeStart || GameManager::Instance().isUIPanelOn)
        return;
    isKnifeStart = true;
    KnifeWork();
}

void VegetablesCutManager::KnifeWork() {
    AllVegies* v = current();
    if (!Knife || !v) {
        isKnifeStart = false;
        return;
    }
    Ref<VegetablesCutManager> self(this);
    Transform* k = Knife->transform();
    const float up = v->knifeYpos;
    // Down in 0.1 s, then the sound, the rise and the cut start together at the bottom. The height
    // is copied into the callback, so the rise does not depend on which vegetable is current by
    // then.
    DOLocalMoveY(k, 0, 0.1f).OnComplete([self, up] {
        if (!self || !self->Knife) return;
        if (SoundAllowed() && self->cutSource) self->cutSource->Play();
        DOLocalMoveY(self->Knife->transform(), up, 0.1f).OnComplete([self] {
            if (self) self->isKnifeStart = false;
        });
        self->PieceVege();
    });
}

void VegetablesCutManager::PieceVege() {
    AllVegies* v = current();
    if (!v) return;
    const int pieces = (int)v->vegePieces.size();
    auto rigZ = [this](float z, float t) {
        if (cam) DOLocalMoveZ(cam->transform(), z, t);
    };
    if (countPiece < pieces) {
        // The slice is released before the push, since a kinematic body does not react to forces.
        // PieceSpread picks its slice by countPiece, so the count goes up after it.
        if (GameObject* p = v->vegePieces[(size_t)countPiece].get())
            if (auto* b = p->GetComponent<Rigidbody>()) b->set_isKinematic(false);
        PieceSpread();
        ++countPiece;
        Debug::Log(std::to_string(countPiece));
        // Uses the new count: after Carrot's first cut the rig goes to zPos[1].
        if (countPiece < (int)v->zPos.size()) rigZ(v->zPos[(size_t)countPiece], 0.1f);
        isKnifeStart = true;
    }
    // Carrot has 9 slices and compInt 2, so counts 1 to 6 return here and the 7th cut goes on. The
    // max leaves at least one slice for the final drop.
    if (countPiece < pieces - std::max(v->compInt, 1)) return;

    // Done: what is left drops together.
    ispause = true;
    for (auto& p : v->vegePieces)
        if (p)
            if (auto* b = p->GetComponent<Rigidbody>()) b->set_isKinematic(false);
    isKnifeStart = true;
    // Must come before the count is reset: it pushes the first slice not yet cut, index 7 for
    // Carrot.
    PieceSpread();
    countPiece = 0;
    countVege = std::min(countVege + 1, kVegetables);
    if (countVege < kVegetables && countVege < (int)allVegies.size()) {
        const AllVegies& next = allVegies[(size_t)countVege];
        Ref<VegetablesCutManager> self(this);
        float z = next.zPos.empty() ? next.camZpos : next.zPos[0];
        if (cam)
            DOLocalMoveZ(cam->transform(), z, 0.3f).OnComplete([self] {
                if (self) self->SetVeg();
            });
        else
            SetVeg();
        return;
    }
    // The whole set is cut: the camera pulls back, the knife is put away, and a fresh set comes 3.5 s later.
    Ref<VegetablesCutManager> self(this);
    if (cam) {
        // The steps take 0.8, 1 and 1 s, so the sweep is over 0.7 s before the 3.5 s wait ends.
        // The collider is enabled just before the sweep, when the knife is in place.
        DOLocalMoveZ(cam->transform(), 2.1f, 0.8f).OnComplete([self] {
            if (!self || !self->Knife) return;
            DOLocalMove(self->Knife->transform(), {0.92f, 0.059f, 3.447f}, 1.0f).OnComplete([self] {
                if (!self || !self->Knife) return;
                if (self->co) self->co->set_enabled(true);
                DOLocalMoveZ(self->Knife->transform(), 5.927f, 1.0f);
            });
        });
    }
    isKnifeStart = true;
    PlayOpenSound();
    // The Ref is passed as a parameter because parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the first wait.
    StartCoroutine([](Ref<VegetablesCutManager> me) -> Routine {
        co_await Wait(3.5f);
        if (me && ToMakeLoopForVegeies::instance) ToMakeLoopForVegeies::instance->StartNewGame();
    }(self));
}

void VegetablesCutManager::PieceSpread() {
    // The upper bound is excluded, so this gives 0 for a push to the left or 1 for the right.
    rand = Random::Range(0, 2);
    AllVegies* v = current();
    if (!v || countPiece >= (int)v->vegePieces.size()) return;
    if (GameObject* p = v->vegePieces[(size_t)countPiece].get())
        if (auto* b = p->GetComponent<Rigidbody>())
            b->AddForce({rand == 0 ? -1.0f : 1.0f, 0, 0}, ForceMode::Impulse);
}
