// The voice runner's hub, gates, walls and the two runners.
#include "games/voice_quiz/voice_runner/voice_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/camera_change.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace voice_runner {

namespace {

// The normalised linear blend, taking the short way round.
Quaternion NLerp(Quaternion a, Quaternion b, float t) {
    // A quaternion and its negative stand for the same turn. A negative dot product means the two
    // lie on opposite sides, and blending them as they are would go the long way round.
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // A straight blend of two unit quaternions comes out shorter than one, so it is normalised
    // before it can serve as a rotation.
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

// Many of the hub's objects depend on the variant, so an unset reference is simply skipped.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The meme game sets both flags, so isBrainrotGame only counts after isAnimalGame has been
// checked.
GameName NameOf(const AnimalVoiceController& hub) {
    if (!hub.isAnimalGame) return GameName::Number_Voice;
    return hub.isBrainrotGame ? GameName::Brainrot_sound : GameName::Animal_Sounds;
}

}  // namespace

// Turns a loudness into a band from 0 upwards, or -1 for silence. Gates, walls and the runner's
// pictures all use these zero-based numbers.
int VoiceBand(float v, bool numberGame) {
    // Written as a negated comparison so that a value that is not a number also counts as silence.
    // A loudness of exactly kSilence is still silent.
    if (!(v > kSilence)) return -1;
    const float* bounds = numberGame ? kNumberBands : kAnimalBands;
    const int n = numberGame ? 8 : 5;
    // The limits rise and each belongs to the band below it, so the first limit that is not less
    // than v decides: a value exactly on bounds[0] is band 0, anything just above it is band 1.
    for (int b = 0; b < n; ++b)
        if (v <= bounds[b]) return b;
    return n - 1;  // the slider never passes its maximum; louder reads as the top band
}

// ---- hub ----

Ref<AnimalVoiceController> AnimalVoiceController::instance;

void AnimalVoiceController::Awake() { instance = this; }

void AnimalVoiceController::Start() {
    // Stays set until StartTheGame clears it on the first tap.
    AppOpen_Code::isForPermission = true;
    AppOpen_Code::_permission = PermissionType::_mic;

    int k = Prefs::GetInt("AnimalIndex", 0);
    // The list is empty in the number game, whose tracks choose their own orders in
    // CountLvlManager::Start.
    if (!gateManegr.empty()) {
        if (k < 0 || k >= (int)_randomGroup.size()) {
            Debug::Log(Str("AnimalVoiceController: no gate order ", k, " among ", _randomGroup.size(),
                           "; the gates keep their own pictures"));
        } else {
            const std::vector<int>& order = _randomGroup[k].index;
            for (size_t i = 0; i < gateManegr.size(); ++i) {
                GateManager* g = gateManegr[i].get();
                if (!g) continue;
                // The index is both the picture shown and the answer AnimalChanger::OnWall checks,
                // so it has to be set before the picture is refreshed. A gate without an entry
                // keeps the index it had.
                if (i < order.size()) g->animalIndex = order[i];
                else Debug::Log(Str("AnimalVoiceController: gate order ", k, " has no entry for gate ", i));
                g->SetTheSprite();
            }
        }
    }

    if (UIManager::instance) {
        // Handles both shell canvases alike and keeps each in the hub's own field, or null there
        // if it is missing.
        for (auto [from, into] : {std::pair{UIManager::instance->canvas1.get(), &canvas1},
                                  std::pair{UIManager::instance->canvas.get(), &canvas}}) {
            Canvas* c = from ? from->gameObject()->GetComponent<Canvas>() : nullptr;
            *into = c;
            if (!c) continue;
            c->set_planeDistance(0.5f);
            // The canvases are tied to the runner's camera, since the shell's own camera is
            // switched off further down.
            c->set_worldCamera(cam.get());
        }
    } else {
        Debug::Log("AnimalVoiceController: no UIManager in the scene; the shell's canvases stay as they are");
    }

    HideTimerText();
    // The shell's camera goes dark; this game looks through its own.
    GameObject* shellCam = LevelsManager::instance ? LevelsManager::instance->cam.get() : nullptr;
    // Without a LevelsManager camera the main camera is taken instead, unless that is already this
    // game's own.
    if (!shellCam)
        if (Camera* m = Camera::main(); m && m != cam.get()) shellCam = m->gameObject();
    // Checked once more, because the LevelsManager could name the runner's camera, and switching
    // that off would leave nothing to look through.
    if (shellCam && !(cam && shellCam == cam->gameObject())) shellCam->SetActive(false);
    DisableMenuMusic();

    ReportGameStart(GameCategory::Level, NameOf(*this), GameType::Casual);
}

void AnimalVoiceController::Selectionlvl(int index) {
    // Without the ads service the offer cannot be made; the corridor stays as it is.
    if (!AdsManager::instance) {
        Debug::Log(Str("AnimalVoiceController: no AdsManager; corridor ", index, " not offered"));
        return;
    }
    // Kept in a field because the reward arrives later, through a callback that carries no index.
    _index = index;
    EventsManager::Placement = "UnlockItems";
    // The hub may be gone by the time the ad ends, so the callback tests this reference first.
    Ref<AnimalVoiceController> self = this;
    AdsManager::instance->_rewarded = AdsManager::Rewarded(this, [self] {
        if (self) self->SelectionOnReward();
    });
    AdsManager::instance->ShowRewardedAd();
}

void AnimalVoiceController::SelectionOnReward() {
    // Checked before anything is switched off, so a bad index leaves the default track standing
    // and the choice still open.
    if (_index < 0 || _index >= (int)lvls.size() || !lvls[_index]) {
        Debug::Log(Str("AnimalVoiceController: no corridor ", _index, "; the default one stays"));
        return;
    }
    SetActive(defaultLvl, false);
    lvls[_index]->SetActive(true);
    if (selection) selection->Play("Out");
    SetActive(tapToPlay, true);
}

void AnimalVoiceController::StartTheGame() {
    AppOpen_Code::isForPermission = false;
    // Without the permission the start area stays up with the error on it, so the next tap simply
    // tries again.
    if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) {
        if (error && !error->activeSelf()) error->SetActive(true);
        return;
    }
    VoiceRunner* runner = isAnimalGame ? static_cast<VoiceRunner*>(changer.get()) : _counMove.get();
    if (!runner) {
        Debug::Log(isAnimalGame ? "AnimalVoiceController: no AnimalChanger; nothing to run"
                                : "AnimalVoiceController: no CountMove; nothing to run");
        return;
    }
    SetActive(tapToPlay, false);
    SetActive(gamePlay, true);
    runner->Init();
    // Set last: Update does nothing until this is true, and by then the slider has its range.
    isMoving = true;
}

void AnimalVoiceController::ShowMobileCam() {
    cameraToggle.picture = camerShow_texture;
    cameraToggle.backdrops = {otherEnv};
    cameraToggle.Toggle(this);
}

// ---- gates and walls ----

void GateManager::SetTheSprite() {
    // The animal gates have one renderer whose sprite is swapped; the meme gates switch between
    // five characters. An index out of range leaves the animal picture as it was but hides every
    // character.
    if (!isBrainRoot) {
        if (!_sp) {
            Debug::Log(Str("GateManager ", gameObject()->name(), ": no sprite renderer for its picture"));
            return;
        }
        if (animalIndex < 0 || animalIndex >= (int)animalsp.size()) {
            Debug::Log(Str("GateManager ", gameObject()->name(), ": no picture ", animalIndex));
            return;
        }
        _sp->sprite = animalsp[animalIndex];
        return;
    }
    for (size_t i = 0; i < ch.size(); ++i) {
        bool on = (int)i == animalIndex;
        SetActive(ch[i], on);
        if (i < title.size()) SetActive(title[i], on);
    }
}

void GateManager::Rotate() {
    // A second touch during the swing must not start another coroutine on the same door.
    if (rotating_) return;
    rotating_ = true;
    StartCoroutine(_rotate());
}

namespace {
// A flat picture on a door that swings up shows its back to the camera once the door is past edge-on; drawn
// over the door it would read mirrored, so it is hidden from then on, as the door itself would hide it.
void HideTurnedAwayPictures(const std::vector<Ref<SpriteRenderer>>& pictures) {
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 eye = cam->transform()->position();
    for (const auto& r : pictures) {
        // Pictures already hidden stay hidden, so this can run on every frame of the swing.
        if (!r || !r->enabled()) continue;
        Transform* t = r->transform();
        // A sprite's front looks along its -forward.
        if (Vector3::Dot(eye - t->position(), -t->forward()) <= 0) r->set_enabled(false);
    }
}
}  // namespace

Routine GateManager::_rotate() {
    Quaternion start = transform()->rotation();
    // A quarter turn about the hinge carries the lower edge of the door forward and up, away from
    // the approaching runner.
    Quaternion end = Quaternion::Euler(-90, 0, 0);
    std::vector<Ref<SpriteRenderer>> pictures;
    // Collected once before the swing, and held as references so that one destroyed meanwhile is
    // skipped.
    for (SpriteRenderer* r : GetComponentsInChildren<SpriteRenderer>(true)) pictures.emplace_back(r);
    time = 0;
    while (time < 1) {
        // The swing lasts one second, so the elapsed time is also the blend: after half a second
        // the door is half open.
        transform()->set_rotation(NLerp(start, end, time / 1));
        HideTurnedAwayPictures(pictures);
        time += Time::deltaTime();
        co_await NextFrame();
    }
    // The loop ends once the time reaches 1 without drawing that step, so the final position is
    // set here exactly.
    transform()->set_rotation(end);
    HideTurnedAwayPictures(pictures);
    rotating_ = false;
}

void CountWalls::Show() {
    for (size_t i = 0; i < countWalls.size(); ++i) SetActive(countWalls[i], (int)i == index);
}

void CountLvlManager::Start() {
    if (_rand.empty()) {
        Debug::Log(Str("CountLvlManager ", gameObject()->name(), ": no wall groups; the walls keep their numbers"));
        return;
    }
    // Every group can come up, the last one included.
    rand = Random::Range(0, (int)_rand.size());
    // One order serves the whole track, and wall i takes entry i. A wall without an entry keeps
    // its index and still refreshes its tile.
    const std::vector<int>& order = _rand[rand].index;
    for (size_t i = 0; i < _countwalls.size(); ++i) {
        CountWalls* w = _countwalls[i].get();
        if (!w) continue;
        if (i < order.size()) w->index = order[i];
        else Debug::Log(Str("CountLvlManager: wall group ", rand, " has no entry for wall ", i));
        w->Show();
    }
}

// ---- runners ----

void VoiceRunner::Start() { mic.Start(this); }

void VoiceRunner::Init() {
    if (!gamePlaySlider) {
        Debug::Log(Str(gameObject()->name(), ": no loudness slider; the voice is read without it"));
        return;
    }
    gamePlaySlider->set_maxValue(kSliderMax);
}

void VoiceRunner::Update() {
    AnimalVoiceController* hub = AnimalVoiceController::instance.get();
    // While this is false the runner neither walks nor listens, and currentIndex keeps its last
    // value. That holds before the start, during a push-back and after the finish.
    if (!hub || !hub->isMoving) return;
    float lo = gamePlaySlider ? gamePlaySlider->minValue() : 0.f;
    float hi = gamePlaySlider ? gamePlaySlider->maxValue() : kSliderMax;
    MicLoud = std::clamp(mic.LevelMax(), lo, hi);
    // Limited to one second, so after a long frame the step below reaches the new loudness at most
    // and cannot overshoot it.
    float dt = std::clamp(Time::deltaTime(), 0.f, 1.f);
    float v = gamePlaySlider ? gamePlaySlider->value() : eased_;
    // Moves part of the way to the measured loudness, so the bar trails the voice. From 0 towards
    // 10 with a frame of 0.02 seconds it rises by 0.2, and a short shout hardly shows.
    v += (MicLoud - v) * dt;
    if (gamePlaySlider) {
        gamePlaySlider->set_value(v);
        // Read back because the slider has the last word on its value; the band must match what
        // the player sees on the bar.
        v = gamePlaySlider->value();
    }
    eased_ = v;
    // Stored on the hub, where OnWall reads it when a gate is touched. The band in force at the
    // touch decides, not a later one.
    hub->currentIndex = VoiceBand(v, numberGame());
    Display(hub->currentIndex);
    transform()->set_position(transform()->position() + transform()->forward() * (speed * Time::deltaTime()));
}

void VoiceRunner::OnTriggerEnter(Collider* other) {
    AnimalVoiceController* hub = AnimalVoiceController::instance.get();
    if (!hub || !other) return;
    if (other->CompareTag("Wall")) OnWall(other, *hub);
    else if (other->CompareTag("End")) Finish(*hub);
}

void VoiceRunner::PushBack(AnimalVoiceController& hub) {
    // Stops Update, which would otherwise walk forward against the tween. Once the tween is done
    // the runner walks up to the same gate again for another try.
    hub.isMoving = false;
    Ref<AnimalVoiceController> h = &hub;
    // The tracks run along positive z, so taking pushBack off z leads back the way the runner
    // came.
    DOMoveZ(transform(), transform()->position().z - pushBack, pushBackTime).OnComplete([h] {
        if (h) h->isMoving = true;
    });
}

void VoiceRunner::Finish(AnimalVoiceController& hub) {
    // Touching the finish again must not start a second wait for the win panel.
    if (finished_) return;
    finished_ = true;
    hub.isMoving = false;
    SetActive(hub.gamePlay, false);
    SetActive(hub.particles, true);
    StartCoroutine(ShowWinLater());
}

Routine VoiceRunner::ShowWinLater() {
    MicLoud = 0;
    co_await Wait(winDelay);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::Log("VoiceRunner: no UIManager in the scene for the win panel");
}

void VoiceRunner::OnApplicationPause(bool paused) { mic.OnApplicationPause(this, paused); }

void VoiceRunner::OnDestroy() {
    // Leaving the game ends the capture, whatever the scene does next.
    mic.Stop();
}

void AnimalChanger::Display(int band) {
    if (!isBrainRot) {
        if (!sp) return;
        // Silence shows the question mark. A band with no picture in the list leaves the last one
        // showing.
        if (band < 0) sp->sprite = questionmark;
        else if (band < (int)animalsprite.size()) sp->sprite = animalsprite[band];
        return;
    }
    SetActive(default_obj, band < 0);
    for (size_t i = 0; i < default_obj2.size(); ++i) SetActive(default_obj2[i], (int)i == band);
}

void AnimalChanger::OnWall(Collider* other, AnimalVoiceController& hub) {
    GateManager* g = other->GetComponentInParent<GateManager>();
    if (!g) {
        Debug::Log(Str("AnimalChanger: the wall ", other->gameObject()->name(), " has no GateManager"));
        return;
    }
    gate = g;
    // Only an exact match opens the gate, so too loud fails just like too quiet, and silence at -1
    // matches no picture. The runner does not wait for the door but walks on while it swings.
    if (g->animalIndex == hub.currentIndex) g->Rotate();
    else PushBack(hub);
}

void CountMove::Display(int band) {
    SetActive(zeroObj, band < 0);
    for (size_t i = 0; i < CountObj.size(); ++i) SetActive(CountObj[i], (int)i == band);
}

void CountMove::OnWall(Collider* other, AnimalVoiceController& hub) {
    CountWalls* w = other->GetComponentInParent<CountWalls>();
    if (!w) {
        Debug::Log(Str("CountMove: the wall ", other->gameObject()->name(), " has no CountWalls"));
        return;
    }
    // On a match nothing needs doing, as the wall is only a trigger and the runner keeps walking
    // through it.
    if (w->index != hub.currentIndex) PushBack(hub);
}

}  // namespace voice_runner
