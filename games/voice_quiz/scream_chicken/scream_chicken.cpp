// Scream chicken jumper: the chain of platforms, the voice and touch steps, the chickens, the score, the end.
#include "games/voice_quiz/scream_chicken/scream_chicken.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace scream_chicken {

namespace {

// Runs an endless-looking runner in which the chicken keeps its x and the platforms slide left
// beneath it. Start fills the chain up to the right generation point, Selection(mode) picks the
// chicken and the controls, and from then on Update adds platforms and runs the voice or the touch
// step. Both steps reduce their input to one loudness value, MicLoud, which decides on movement
// and jumps. The chicken's collision handlers report ground, score, death and finish back to the
// controller. The level and best score live in Prefs, so they outlast the scene.
constexpr const char* kUnlockPrefix = "Chieck";
constexpr const char* kLevelKey = "levelNumberchick";
constexpr const char* kLevelShownKey = "LevelNum";
constexpr const char* kBestKey = "Best";
constexpr int kPlainTemplates = 5;  // the first templates: no enemies, for the early levels

// Lets callers switch scene references that may be unset without testing each one.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// Levels 1 to 4 need the level plus one points. Zero means that the level has no finish: Awake
// turns such a stored level back to 1, and GenerateStep never lays a finish for it.
int TargetScore(int level) {
    switch (level) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 0;
    }
}

// ---- platforms ----

Vector3 PlatformInfoHolder::StartPosition() const {
    // Returns the offset inside the platform, while EndPosition returns a world position. Append
    // depends on this difference, so the start point must be a direct child of the platform's
    // root.
    if (!startPoint) {
        Debug::LogWarning("Please Assign StartPoint");
        return {};
    }
    return startPoint->localPosition();
}

Vector3 PlatformInfoHolder::EndPosition() const {
    if (!endPoint) {
        Debug::LogWarning("Please Assign EndPoint");
        return {};
    }
    return endPoint->position();
}

// ---- controller ----

void GeneratePlatforms::Awake() {
    HideTimerText();
    if (!cam) cam = Camera::main();
    // Runs on the first launch only, since the flag is stored along with the levels.
    if (Prefs::GetInt("firstChicks", 0) == 0) {
        Prefs::SetInt(kLevelKey, 1);
        Prefs::SetInt(kLevelShownKey, 1);
        Prefs::SetInt("firstChicks", 1);
    }
    // A stored level without a finish (the old wrap after the last level wrote 0) would never end again.
    int level = Prefs::GetInt(kLevelKey, 1);
    if (TargetScore(level) == 0) {
        Debug::Log(Str("GeneratePlatforms: stored level ", level, " has no finish; back to level 1"));
        Prefs::SetInt(kLevelKey, 1);
    }
    InitUnlockFlags(kUnlockPrefix, {ad});
    if (levelText) levelText->set_text("Level " + std::to_string(Prefs::GetInt(kLevelShownKey, 1)));
}

void GeneratePlatforms::Start() {
    ReportGameStart(GameCategory::Level, GameName::Scream_Chicken, GameType::Casual);

    if (!lastGeneratedPlatform) {
        Debug::LogWarning("GeneratePlatforms: no first platform; the chain stays empty");
    } else if (!generatonEndPointRight) {
        Debug::LogWarning("GeneratePlatforms: no right generation point; the chain stays as placed");
    } else {
        // The platform placed in the scene is the first link; without it in the chain it would not
        // move or be removed with the others.
        chain_.push_back(lastGeneratedPlatform);
        // The opening stretch draws from the plain templates at every level; GenerateStep widens
        // the choice later.
        const int n = std::min(kPlainTemplates, (int)platforms.size());
        bool any = false;
        for (int i = 0; i < n; ++i) any = any || (bool)platforms[i];
        // A draw that finds an empty slot is simply repeated; with no template at all there is nothing to draw.
        while (any && lastGeneratedPlatform &&
               lastGeneratedPlatform->EndPosition().x < generatonEndPointRight->position().x) {
            // The upper bound must be excluded from the draw, as n itself would be past the last
            // usable slot.
            const Template& t = platforms[Random::Range(0, n)];
            if (t) Append(t);
        }
    }

    AppOpen_Code::isForPermission = true;
    AppOpen_Code::_permission = PermissionType::_mic;
    TakeOverShellScreen(cam.get(), "GeneratePlatforms");
    // Keeps the prompt up for at least four seconds after the scene starts, so an early noise or
    // touch doesn't hide it before it is read.
    Invoke("ActivateCanSpeakToPlay", 4, [this] { canDisableSpeekToPlay = true; });
    DisableMenuMusic();
    ready = true;
    if (howToPlayBox && Prefs::GetInt("PlayerOnce", 0) == 0) Prefs::SetInt("PlayerOnce", 1);
    mic.Start(this);
}

// Adds a platform at the right end of the chain. It is parked at the generation point first,
// because its final place depends on its own start point, which is known only once it exists.
void GeneratePlatforms::Append(const Template& t) {
    if (!generatonEndPointRight) return;
    GameObject* go = Instantiate(t, transform());
    if (!go) return;
    go->transform()->set_position(generatonEndPointRight->position());
    auto* info = go->GetComponent<PlatformInfoHolder>();
    if (!info) {
        Debug::LogWarning(Str("GeneratePlatforms: the platform ", go->name(), " has no PlatformInfoHolder; dropped"));
        // Leaves before lastGeneratedPlatform changes, so the chain still ends at the last good
        // platform.
        Destroy(go);
        return;
    }
    float gap = Random::Range(0.f, maxDistanceBetweenTwoPlatforms);
    Vector3 end = lastGeneratedPlatform ? lastGeneratedPlatform->EndPosition() : generatonEndPointRight->position();
    // Puts the new start point one gap after the old end. With the old end at x 6, a start offset
    // of -2 and a gap of 1, the root goes to 9 and the platform begins at 7.
    Vector3 p = end - info->StartPosition() + Vector3{gap, 0, 0};
    p.z = 0;
    go->transform()->set_position(p);
    lastGeneratedPlatform = info;
    chain_.push_back(info);
}

// Lays at most one platform per frame, when the chain's end has moved left of the generation
// point.
void GeneratePlatforms::GenerateStep() {
    if (stopInstantiatingPlatforms || !lastGeneratedPlatform || !generatonEndPointRight) return;
    if (!(lastGeneratedPlatform->EndPosition().x < generatonEndPointRight->position().x)) return;
    const int level = Prefs::GetInt(kLevelKey, 1);
    // Levels 1 and 2 use the first five templates at most; from level 3 on all of them can be
    // drawn.
    const int n = level < 3 ? std::min(kPlainTemplates, (int)platforms.size()) : (int)platforms.size();
    const int target = TargetScore(level);
    // The score is checked only when a new platform is due, so the finish comes after those
    // already laid. On level 1 it follows the first draw made at a score of 2 or more.
    if (target > 0 && score >= target) {
        stopInstantiatingPlatforms = true;
        if (platformWin) Append(platformWin);
        else Debug::LogWarning("GeneratePlatforms: no finish platform");
        return;
    }
    if (n <= 0) return;
    const Template& t = platforms[Random::Range(0, n)];
    if (t) Append(t);
}

// Does nothing before a choice has been made or while a panel is open. The ready flag holds back
// the voice mode alone, as touch needs no microphone.
void GeneratePlatforms::Update() {
    if (!isstart || GameManager::Instance().isUIPanelOn) return;
    GenerateStep();
    if (_controllerType == ControllerTYpe::BYTAP) {
        TouchStep();
    } else {
        if (!ready) return;
        VoiceStep();
    }
    if (animChicken) {
        animChicken->SetBool("Movement", movement);
        animChicken->SetBool("Grounded", chickenGrounded);
        animChicken->SetFloat("YVelocity", rigidChicken ? rigidChicken->velocity().y : 0.f);
    }
}

// The first step counts as zero time. Otherwise a player who spent 12 seconds choosing would see
// the platforms leap by 12 seconds of travel.
float GeneratePlatforms::StepDelta() {
    float now = Time::time();
    float dt = firstStep_ ? 0.f : now - lastupdate;
    firstStep_ = false;
    return dt;
}

void GeneratePlatforms::MovePlatforms(float dt) {
    const float dx = tempSpeed * dt;
    // Without a left point the limit is so far away that nothing is removed.
    const float left = generatonEndPointLeft ? generatonEndPointLeft->position().x : -1e9f;
    size_t kept = 0;
    for (size_t i = 0; i < chain_.size(); ++i) {
        PlatformInfoHolder* p = chain_[i].get();
        // A platform destroyed elsewhere is skipped here and so drops out of the chain.
        if (!p) continue;
        Transform* t = p->transform();
        t->set_position(t->position() - Vector3{dx, 0, 0});
        // Tests the end and not the start, so a platform goes when all of it has passed the limit.
        if (p->EndPosition().x < left) {
            Destroy(p->gameObject());
            continue;
        }
        // Closes the gaps in place while keeping the order. If A, B and C are in the chain and A
        // is removed, B moves to slot 0, C to slot 1, and the resize cuts the rest.
        chain_[kept++] = chain_[i];
    }
    chain_.resize(kept);
    // Platforms moved under a resting chicken don't wake it, and a sleeping body meets no flag or edge.
    if (dx != 0 && rigidChicken) rigidChicken->WakeUp();
}

void GeneratePlatforms::Jump(float factor) {
    if (!rigidChicken) return;
    // A force for one step, not an impulse: a louder voice or a longer press jumps higher.
    rigidChicken->AddForce(Vector2{0, 1} * (chickenJumpHeight * factor * MicLoud));
    // Cleared at once, without waiting for the collision to end; otherwise the next frame could
    // add the force again while the chicken is still touching the platform.
    chickenGrounded = false;
}

// Loudness above the first threshold runs at full speed, and silence brakes. Jumping has its own
// threshold and needs ground.
void GeneratePlatforms::VoiceStep() {
    if (isend) return;
    const float dt = StepDelta();
    MicLoud = mic.LevelMax();
    if (MicLoud > moveAtLoudness) {
        movement = true;
        tempSpeed = speed;
        if (canDisableSpeekToPlay) SetActive(SpeakToPlay, false);
    } else {
        // Brakes by 10 units per second each second: from a speed of 3 the chain comes to rest
        // after about 0.3 s. The clamp below keeps it from running backwards.
        tempSpeed -= 10 * dt;
        if (tempSpeed <= 0) {
            tempSpeed = 0;
            movement = false;
        }
    }
    if (MicLoud > jumpAtLoudness && chickenGrounded && rigidChicken) Jump(10);
    MovePlatforms(dt);
    // Adds the distance that MovePlatforms has just applied, so the total stays in step with the
    // chain.
    totalMovement += tempSpeed * dt;
    // StepDelta reads this but doesn't set it, so each step has to store the time before it ends,
    // or the next interval would be too long.
    lastupdate = Time::time();
}

// A held finger plays the part of a voice: it moves the platforms and lets MicLoud grow, so a
// longer press gives a stronger jump.
void GeneratePlatforms::TouchStep() {
    if (isend) return;
    const float dt = StepDelta();
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        // Touches on buttons and other widgets don't steer the chicken.
        if (!IsPointerOverUIObject(t, true)) {
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
                movement = true;
                tempSpeed = speed;
                // Grows by 3.5 per second and stops at 0.5, which a steady press reaches after
                // about 0.14 s. The cap also limits the jump force.
                MicLoud = std::clamp(MicLoud + 3.5f * Time::deltaTime(), 0.f, 0.5f);
                if (canDisableSpeekToPlay) SetActive(SpeakToPlay, false);
                MovePlatforms(dt);
                // Makes the sound start once per press and not on every frame; lifting the finger
                // clears the flag.
                if (!issoundplay) {
                    AudioSource* s = SoundFor(chicksPlay);
                    if (s && GameManager::Instance().MusicOn() && !s->isPlaying()) s->Play();
                    issoundplay = true;
                }
                SetActive(speakTo_txt, false);
            } else if (t.phase == TouchPhase::Ended) {
                tempSpeed -= 10 * dt;
                MicLoud = 0;
                if (tempSpeed < 2.485f) {
                    tempSpeed = 0;
                    movement = false;
                }
                issoundplay = false;
            }
        }
    }
    if (chickenGrounded && MicLoud > jumpAtLoudness) {
        // The jump sound is kept for strong jumps, at least 0.3 above what a jump needs.
        if (MicLoud > jumpAtLoudness + 0.3f)
            if (AudioSource* s = SoundFor(JumpSound)) s->Play();
        Jump(17);
    }
    lastupdate = Time::time();
}

// Returns null for an empty list or an unset entry, so callers test the result before playing.
AudioSource* GeneratePlatforms::SoundFor(const std::vector<Ref<AudioSource>>& list) const {
    // The chick has its own voice; the grown chickens share the first.
    size_t i = index == 2 && list.size() > 1 ? 1 : 0;
    return i < list.size() ? list[i].get() : nullptr;
}

// The old picture has to be hidden before index changes, since index is the only record of which
// one is on show. The badge then follows the new choice.
void GeneratePlatforms::ShowChoice(int i) {
    if (index >= 0 && index < (int)selection_ch.size()) SetActive(selection_ch[index], false);
    index = i;
    if (index >= 0 && index < (int)selection_ch.size()) SetActive(selection_ch[index], true);
    SetActive(ad, !IsUnlocked(kUnlockPrefix, index));
}

void GeneratePlatforms::Next() {
    if (ch.empty()) return;
    // Wraps around: with three chickens, 2 is followed by 0, and Prev goes from 0 to 2.
    ShowChoice(index + 1 >= (int)ch.size() ? 0 : index + 1);
}

void GeneratePlatforms::Prev() {
    if (ch.empty()) return;
    ShowChoice(index - 1 < 0 ? (int)ch.size() - 1 : index - 1);
}

// Offers the unlock for the chicken on show, and returns at once if it is already unlocked. The
// answer comes later, so the callback holds a reference and the index as it was at the tap.
void GeneratePlatforms::Selection() {
    if (Prefs::GetInt(kUnlockPrefix + std::to_string(index), 0) != 0) return;
    Ref<GeneratePlatforms> self = this;
    const int shown = index;
    UnlockOffer offer;
    offer.prefix = kUnlockPrefix;
    offer.index = shown;
    offer.hideLock = [self, shown] {
        // Browsing on while the ad ran leaves the badge to the chicken shown now.
        if (self && self->index == shown) SetActive(self->ad, false);
    };
    UnlockByRewardedAd(offer);
}

// Starts the game with the chicken on show: mode 1 means voice, any other value touch. A locked
// chicken, a missing permission or a missing part returns early.
void GeneratePlatforms::Selection(int mode) {
    if (isstart) return;
    if (!IsUnlocked(kUnlockPrefix, index)) {
        // The answer to a tap on a locked chicken: its unlock badge nods.
        if (ad) {
            DOKill(ad->transform());
            ad->transform()->set_localScale({1, 1, 1});
            DOPunchScale(ad->transform(), {0.15f, 0.15f, 0}, 0.3f);
        }
        if (UIManager::instance) UIManager::instance->PlayWrongSound();
        return;
    }
    AppOpen_Code::isForPermission = false;
    AppOpen_Code::_permission = PermissionType::_mic;
    _controllerType = mode == 1 ? ControllerTYpe::BYVOICE : ControllerTYpe::BYTAP;
    if (_controllerType == ControllerTYpe::BYVOICE) {
        // Leaves before isstart is set, so the player can grant the permission or pick touch
        // instead.
        if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) {
            if (error && !error->activeSelf()) error->SetActive(true);
            return;
        }
        // Start has already started the microphone once. A count above 1 starts it again here and
        // resets the count, so the restart isn't repeated on the next game.
        if (Prefs::GetInt("PermissionMic", 0) > 1) {
            Prefs::SetInt("PermissionMic", 0);
            mic.Start(this);
        }
    }
    if (index < 0 || index >= (int)ch.size() || !ch[index]) {
        Debug::LogWarning("Please assign chicken");
        return;
    }
    chicken = ch[index];
    chicken->SetActive(true);
    animChicken = chicken->GetComponent<Animator>();
    rigidChicken = chicken->GetComponent<Rigidbody2D>();
    if (!rigidChicken) {
        Debug::LogWarning("Please add a rigidbody to the chicken");
        return;
    }
    const bool voice = _controllerType == ControllerTYpe::BYVOICE;
    SetActive(SpeakToPlay, true);
    SetActive(speakTo_txt, !voice);
    SetActive(tapTo_txt, voice);
    SetActive(error, false);
    if (selectionPanel) selectionPanel->Play("selection");
    firstStep_ = true;
    // Set last, since Update stays idle until then; the early returns above therefore leave the
    // choice open.
    isstart = true;
}

void GeneratePlatforms::CameraChange() { cameraToggle.Toggle(this); }

void GeneratePlatforms::IncrementScore() {
    ++score;
    if (ScoreTxt) ScoreTxt->text = std::to_string(score);
}

// The first call is counted and otherwise ignored, so praise begins with the second. Landing and
// take-off can both lead here.
void GeneratePlatforms::ShowRemarks() {
    const int call = index1++;
    if (call == 0 || !remarks_img || remarks_sp.empty()) return;
    inndex = Random::Range(0, (int)remarks_sp.size());
    remarks_img->set_sprite(remarks_sp[inndex]);
    GameObject* go = remarks_img->gameObject();
    // With a remark still on show only its picture changes; a second animation would fight the
    // first.
    if (go->activeSelf()) return;
    go->SetActive(true);
    go->transform()->set_localScale({0, 0, 0});
    Ref<GeneratePlatforms> self = this;
    // Grows for 0.1 s, stays for 0.4 s and shrinks for 0.1 s in Inactive, about 0.6 s in all.
    DOScale(go->transform(), 1.f, 0.1f).SetEase(Ease::InOutSine).OnComplete([self] {
        if (self) self->Invoke("Inactive", 0.4f, [self] {
            if (self) self->Inactive();
        });
    });
}

void GeneratePlatforms::Inactive() {
    if (!remarks_img) return;
    // Captures the picture's object and not the controller, so the callback can hide it whatever
    // has become of the controller.
    Ref<GameObject> go = remarks_img->gameObject();
    DOScale(go->transform(), 0.f, 0.1f).SetEase(Ease::InOutSine).OnComplete([go] { SetActive(go, false); });
}

void GeneratePlatforms::Dead() {
    // Clearing isstart stops Update and also makes a second report of the same death do nothing.
    if (!isstart) return;
    isstart = false;
    if (AudioSource* s = SoundFor(DieSound)) s->Play();
    if (animChicken) animChicken->SetBool("Dead", true);
    // Stored before the label below is written, because the label reads the value back.
    if (Prefs::GetInt(kBestKey, 0) < score) Prefs::SetInt(kBestKey, score);
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->BestScore && ui->BestScore->transform()->childCount() > 0) {
        if (auto* t = ui->BestScore->transform()->GetChild(0)->GetComponent<Text>())
            t->set_text("Best " + std::to_string(Prefs::GetInt(kBestKey, 0)));
        ui->ShowBestScore();
    }
    ready = false;
    mic.Stop();
    // One second lets the death animation and sound be noticed before the fail screen.
    Invoke("ShowLevelFail", 1, [] { ShowLevelFailNow(); });
}

// Sets isend but leaves isstart, so both steps stop while Update goes on to tell the animator that
// the chicken is standing still.
void GeneratePlatforms::Win() {
    if (isend) return;
    int level = Prefs::GetInt(kLevelKey, 1) + 1;
    // After the last level the chain starts over at the first, which has a finish again.
    if (level > kLastLevel) level = 1;
    Prefs::SetInt(kLevelKey, level);
    // Keeps rising when the stored level wraps to 1, so the player sees the number go on while the
    // targets start over.
    Prefs::SetInt(kLevelShownKey, Prefs::GetInt(kLevelShownKey, 1) + 1);
    isend = true;
    movement = false;
    tempSpeed = 0;
    mic.Stop();
    // Holds the chicken where it reached the flag, with neither gravity nor a push moving it.
    if (rigidChicken) rigidChicken->set_constraints(RigidbodyConstraints2D::FreezeAll);
    ShowWin(this, 0, "ShowLevelComplete", false);
}

// Covers leaving the scene in the middle of a game, when neither Dead nor Win has stopped the
// microphone.
void GeneratePlatforms::OnDestroy() { mic.Stop(); }

// ---- the chicken ----

void ChickenGroundCheck::Start() {
    defaultPos = transform()->position();
    if (!myRigid) myRigid = GetComponent<Rigidbody2D>();
    if (!myCollider) myCollider = GetComponent<BoxCollider2D>();
}

void ChickenGroundCheck::Update() {
    Vector3 p = transform()->position();
    // Restores x alone. Contact with a platform's edge may push the chicken sideways, while y
    // belongs to the physics.
    if (p.x != defaultPos.x) transform()->set_position({defaultPos.x, p.y, p.z});
}

void ChickenGroundCheck::Send(bool g) {
    if (platformGenerator) platformGenerator->SetChickenGround(g);
    else Debug::LogWarning("Assign platformGenerator");
}

void ChickenGroundCheck::OnCollisionEnter2D(Collision2D& c) {
    if (!c.collider) return;
    if (!c.collider->isTrigger()) {
        grounded = true;
        Send(true);
        // The flag flips on every landing and take-off, and effects play when it goes from false
        // to true. A landing that finds it set clears it, and the take-off after it sets it again
        // with effects, so one landing and one take-off give one burst between them.
        if (isFirstJump) {
            isFirstJump = false;
        } else {
            isFirstJump = true;
            if (JumpCompleteParticles) JumpCompleteParticles->Play();
            if (platformGenerator) platformGenerator->ShowRemarks();
        }
    }
    GameObject* other = c.collider->gameObject();
    // The object's name doubles as the mark that it has been counted, so landing twice on the same
    // platform scores once.
    if (other->name() != "Scored") {
        other->set_name("Scored");
        if (platformGenerator) platformGenerator->IncrementScore();
    }
}

// Mirrors the landing: tells the controller that the ground is gone, and takes the other half of
// the flag's turn, here with a sound.
void ChickenGroundCheck::OnCollisionExit2D(Collision2D& c) {
    if (!c.collider || c.collider->isTrigger()) return;
    grounded = false;
    Send(false);
    if (!isFirstJump) {
        isFirstJump = true;
        if (JumpCompleteSound) JumpCompleteSound->Play();
        if (JumpCompleteParticles) JumpCompleteParticles->Play();
        if (platformGenerator) platformGenerator->ShowRemarks();
    } else {
        isFirstJump = false;
    }
}

// Tells what was met by the object's name, so those names in the templates must match the ones
// here. After death further contacts are ignored.
void ChickenGroundCheck::OnTriggerEnter2D(Collider2D* other) {
    if (dead || !other) return;
    const std::string& name = other->gameObject()->name();
    if (name == "GameOver_Area" || name == "Enemy") {
        if (name == "Enemy" && myRigid) {
            // As a trigger the chicken no longer rests on platforms: it hops up at speed 5 and
            // then falls through them.
            if (myCollider) myCollider->set_isTrigger(true);
            myRigid->set_velocity({0, 5});
            // Removes the enemy's collider, not the enemy, which stays visible.
            Destroy(other);
        }
        dead = true;
        if (platformGenerator) platformGenerator->Dead();
        return;
    }
    if (name == "flag" && platformGenerator) platformGenerator->Win();
}

// ---- decoration ----

void ScrollingRow::SetOffset(float offset) {
    // Keeps the part after the whole number, also for negative offsets: 2.25 gives 0.25 and -0.25
    // gives 0.75. At 0.25 the copies stand at -0.25 and 0.75 widths, one width apart, so the row
    // has no gap as it wraps.
    float frac = offset - std::floor(offset);
    if (copyA) copyA->set_localPosition({-frac * width, copyA->localPosition().y, copyA->localPosition().z});
    if (copyB) copyB->set_localPosition({(1 - frac) * width, copyB->localPosition().y, copyB->localPosition().z});
}

void ParallaxBG::Update() {
    if (!platformGenerator) {
        Debug::LogWarning("Assign platform generator");
        set_enabled(false);  // once is enough
        return;
    }
    // The multiplier sets how fast this layer follows the chain, so layers with different values
    // seem to lie at different depths.
    SetOffset(platformGenerator->GetTotalMovement() * multiplier);
}

void TextureScrollier::Update() {
    // The offset is counted in row widths, so speed means widths per second.
    offset_ += speed * Time::deltaTime();
    SetOffset(offset_);
}

void RotateObjects::Update() {
    Vector3 e = transform()->localEulerAngles();
    // Adds to z alone and writes x and y back unchanged; speed is in degrees per second.
    transform()->set_localEulerAngles({e.x, e.y, e.z + speed * Time::deltaTime()});
}

}  // namespace scream_chicken
