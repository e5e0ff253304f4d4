// 3D keyboard: the controller (text at the caret, models and their unlocks, key sounds, the touch rays),
// the models with their lights, and the keys with their touch rules.
#include "games/voice_quiz/keyboard3d/keyboard3d.h"

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"

using namespace engine;

namespace keyboard3d {

namespace {
// Turns touches on 3D keys into text. Each key's Update asks the controller which collider a touch
// hits, and from that presses or releases itself; a pressed key sinks, and when the sinking ends
// Act edits the text or changes Shift or Caps Lock. Those two states live on the controller,
// because all keys share them. The controller also remembers unlocked models under numbered
// preference keys and shows the chosen one, while the models look after their own lights and
// screen material.
const char* const kModelKey = "KeyBoard";

// Model 2 is stored as "KeyBoard2"; a value of 1 means unlocked.
std::string ModelKey(int i) { return kModelKey + std::to_string(i); }

// Byte offset of code point n in s (the field counts code points).
size_t ByteOf(const std::string& s, int n) {
    // In UTF-8 the bytes after the first of a character look like 10xxxxxx, so they are skipped
    // along with it. For "é|", which is three bytes, n = 1 gives 2. An n past the end gives the
    // string's size, still a valid place to insert.
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && ((unsigned char)s[i] & 0xC0) == 0x80) ++i;
    }
    return i;
}
int CodePoints(const std::string& s) {
    int n = 0;
    // Counts the bytes that begin a character, the same rule as in ByteOf, so the two agree on
    // positions.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

// ---- controller ----
Ref<KeyBoardController> KeyBoardController::instance;

// The handle is weak: after the toy is left it reads as none, so the next visit's controller takes it.
void KeyBoardController::Awake() {
    if (!instance) instance = this;
}

void KeyBoardController::OnDestroy() {
    // Only the holder clears the handle; a second controller going away must not take it from the
    // first.
    if (instance.get() == this) instance = nullptr;
}

void KeyBoardController::Start() {
    AddCharacterInString_("|");
    // The first model needs no unlocking: its flag is set on the first visit.
    if (Prefs::GetInt(ModelKey(0), 0) == 0) Prefs::SetInt(ModelKey(0), 1);
    for (size_t i = 0; i < selectionBtn.size(); ++i) {
        GameObject* b = selectionBtn[i].get();
        if (!b || b->transform()->childCount() == 0) continue;
        // The button's first child shows only while the model is locked.
        b->transform()->GetChild(0)->gameObject()->SetActive(Prefs::GetInt(ModelKey((int)i), 0) != 1);
    }
    cam = Camera::main();
    // The main camera is looked up before this, since it may no longer be found as main once it is
    // inactive.
    if (cam && cam.get() != cam1.get()) cam->gameObject()->SetActive(false);
    TakeOverShellScreen(cam1.get(), "KeyBoardController");
    StartEndlessMode({.requireInThisLevel = true, .report = false});
}

// sresult collects what is added here and not what the keys type, so after a call the field holds
// exactly the added pieces.
void KeyBoardController::AddCharacterInString_(const std::string& s) {
    alphbets.push_back(s);
    sresult += s;
    if (text1) text1->set_text(sresult);
    if (txt) {
        txt->set_text(sresult);
        // Typing goes on after what the field starts with.
        txt->set_caretPosition(CodePoints(sresult));
        txt->set_selectionAnchorPosition(CodePoints(sresult));
    }
}

void KeyBoardController::InsertText(const std::string& s) {
    if (!txt) return;
    std::string t = txt->text();
    // The field may report a caret outside the text, so it is clamped before being turned into a
    // byte offset.
    const int caret = std::clamp(txt->caretPosition(), 0, CodePoints(t));
    t.insert(ByteOf(t, caret), s);
    txt->set_text(t);
    const int at = caret + CodePoints(s);
    // Anchor and focus go to the same place, leaving a plain caret and no selection. They are set
    // after the text, because the new position can lie past the end of the old one. Inserting "a"
    // at caret 2 of "é|" puts the caret at 3.
    txt->set_selectionAnchorPosition(at);
    txt->set_selectionFocusPosition(at);
}

void KeyBoardController::HandleBackspace() {
    if (!txt) return;
    std::string t = txt->text();
    const int caret = std::clamp(txt->caretPosition(), 0, CodePoints(t));
    if (caret <= 0) return;
    // Erases a whole character, not a byte: with the caret at 1 in "é|" the range is 0 to 2, and
    // both bytes of the é go.
    const size_t from = ByteOf(t, caret - 1), to = ByteOf(t, caret);
    t.erase(from, to - from);
    txt->set_text(t);
    txt->set_selectionAnchorPosition(caret - 1);
    txt->set_selectionFocusPosition(caret - 1);
}

void KeyBoardController::KeyBoardSelection(int index) {
    // Stored even while the model is locked, because the reward comes later and reads it to know
    // what to unlock.
    selectionIndex = index;
    if (Prefs::GetInt(ModelKey(index), 0) == 1) {
        KeyBoardSpawn();
        return;
    }
    // Whichever ad network is on serves the unlock; a phone without ads gets nothing and nothing changes.
    UnlockOffer o;
    o.prefix = kModelKey;
    o.index = index;
    // The reward can arrive after the toy was left; the handle then reads as none and nothing
    // happens.
    Ref<KeyBoardController> self(this);
    o.reward = [self] {
        if (self) self->UnlockKeyBoard_ByReward();
    };
    UnlockByRewardedAd(o);
}

void KeyBoardController::UnlockKeyBoard_ByReward() {
    // A model that already has a flag is left alone, so a repeated reward changes nothing.
    if (Prefs::GetInt(ModelKey(selectionIndex), 0) != 0) return;
    Prefs::SetInt(ModelKey(selectionIndex), 1);
    if (selectionIndex >= 0 && selectionIndex < (int)selectionBtn.size())
        if (GameObject* b = selectionBtn[(size_t)selectionIndex].get(); b && b->transform()->childCount() > 0)
            b->transform()->GetChild(0)->gameObject()->SetActive(false);
    KeyBoardSpawn();
}

// Shows the chosen model and hides the others. An index with no model hides them all and leaves
// _keyBoard as it was.
void KeyBoardController::KeyBoardSpawn() {
    for (int i = 0; i < (int)keyboards.size(); ++i) {
        GameObject* k = keyboards[(size_t)i].get();
        if (!k) continue;
        k->SetActive(i == selectionIndex);
        if (i == selectionIndex) _keyBoard = k->GetComponent<KeyBoard>();
    }
}

void KeyBoardController::playKeySound(SpecialBtns b) {
    if (!keySounSour || !GameManager::Instance().SoundOn()) return;
    std::shared_ptr<AudioClip> c;
    switch (b) {
        case SpecialBtns::NONE:
        case SpecialBtns::WINDOW:
        case SpecialBtns::ALT:
            c = clip;
            break;
        case SpecialBtns::SPACE:
            c = spaceClip;
            break;
        case SpecialBtns::ENTER:
            c = enterClip;
            break;
        // The remaining keys, such as Shift, Tab, Caps Lock and Backspace, share one clip.
        default:
            c = shiftClip;
            break;
    }
    if (c) keySounSour->PlayOneShot(c);
}

Collider* KeyBoardController::HitOf(int touch) {
    // The first key to ask in a frame casts the rays for all touches, and the other keys reuse the
    // answers. Otherwise every key would cast its own ray for every touch.
    if (hitFrame_ != Time::frameCount()) {
        hitFrame_ = (int)Time::frameCount();
        hits_.assign((size_t)Input::touchCount(), nullptr);
        for (int i = 0; i < Input::touchCount() && cam1; ++i) {
            Touch t = Input::GetTouch(i);
            // A touch that is resting or has ended gets no ray and reads as null, which callers
            // take as no key hit.
            if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Moved) continue;
            RaycastHit hit;
            if (Physics::Raycast(cam1->ScreenPointToRay({t.position.x, t.position.y, 0}), hit))
                hits_[(size_t)i] = hit.collider;
        }
    }
    return touch >= 0 && touch < (int)hits_.size() ? hits_[(size_t)touch] : nullptr;
}

// ---- models ----

KeyBoard::KeyBoard() {
    // The same name is used by the delayed call below, so the message and the timer both bring the
    // lights back to 4.
    OnMessage("lightEnable", [this] { SetLights(4); });
}

void KeyBoard::SetLights(float intensity) {
    for (auto& l : _lights)
        if (l) l->intensity = intensity;
}

void KeyBoard::OnEnable() {
    SetLights(isLight ? 4.f : 0.f);
    if (mesh && screen_mt) {
        // Works on a copy of the list and replaces only the first material, so the model's other
        // materials stay. A mesh without materials gets the screen as its only one.
        auto ms = mesh->sharedMaterials();
        if (ms.empty())
            ms.push_back(screen_mt);
        else
            ms[0] = screen_mt;
        mesh->set_materials(ms);
    }
}

void KeyBoard::Start() { ReportGameStart(GameCategory::Default, GameName::Keyboard, GameType::Antistress); }

void KeyBoard::OnPressColorChange() {
    // Drops a dimming still waiting from the last key. With a release at 0 s and a press at 0.2 s,
    // the lights would otherwise fall to 4 at 0.4 s with the key still down.
    CancelInvoke("lightEnable");
    SetLights(7);
}

void KeyBoard::OnUnPressColorChange() {
    Invoke("lightEnable", 0.4f, [this] { SetLights(4); });
}

// ---- keys ----

void KeyPress::Start() {
    // Read before the key has moved; sinking and rising are both measured from here, so repeated
    // presses do not drift.
    originalPos = transform()->localPosition();
    keyBoardController = KeyBoardController::instance;
}

void KeyPress::Press() {
    // A held finger reports Moved again and again; this guard keeps the sound, the vibration and
    // onPress to one per press.
    if (isPressed) return;
    isPressed = true;
    if (keyBoardController) keyBoardController->playKeySound(specialBtns);
    if (GameManager::Instance().ViberationOn()) Handheld::Vibrate();
    if (onPress) onPress();
}

void KeyPress::Release() {
    if (!isPressed) return;
    isPressed = false;
    if (onRelease) onRelease();
}

void KeyPress::LetGoShift() {
    if (specialBtns == SpecialBtns::SHIFT && keyBoardController) keyBoardController->isShiftPressed = false;
}

void KeyPress::Update() {
    KeyBoardController* kc = keyBoardController.get();
    // Read once per pass, so the rules below keep to one answer even after LetGoShift has cleared
    // the flag.
    const bool shift = kc && kc->isShiftPressed;
    const int count = Input::touchCount();
    if (!GameManager::Instance().isUIPanelOn) {
        for (int i = 0; i < count; ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
                Collider* hit = kc ? kc->HitOf(i) : nullptr;
                // A finger that slides onto empty space leaves its key down; it comes up when a
                // touch ends or reaches another collider.
                if (!hit) continue;
                if (hit->gameObject() == gameObject()) {
                    keyname = hit->gameObject()->name();
                    Press();
                } else if (isPressed) {
                    // A touch is on something else while this key is down. Without Shift the key
                    // comes up. With Shift on and one finger, that finger has slid away, so Shift
                    // ends too. With two or more fingers, Shift stays down while other keys come
                    // up: one finger holds Shift and another types A.
                    if (!shift) {
                        Release();
                    } else if (count < 2) {
                        Release();
                        LetGoShift();
                    } else if (specialBtns != SpecialBtns::SHIFT) {
                        Release();
                    }
                }
            } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && isPressed) {
                // The ended touch is not matched to a key, so without Shift it lifts any held key.
                // With Shift on, lifting one of two fingers frees the letter only, and lifting the
                // last one frees Shift.
                if (!shift) {
                    Release();
                } else if (count < 2) {
                    LetGoShift();
                    Release();
                } else if (specialBtns != SpecialBtns::SHIFT) {
                    Release();
                }
            }
        }
    } else if (isPressed) {
        // An open panel takes no new presses and lifts the held keys; Shift waits until fewer than
        // two touches remain.
        if (specialBtns != SpecialBtns::SHIFT || !shift) {
            Release();
        } else if (count < 2) {
            LetGoShift();
            Release();
        }
    }

    // Moved only on a change of state: sunk while held, back up when let go.
    if (isPressed && !down_) {
        down_ = true;
        Ref<KeyPress> self(this);
        // The key acts when it has finished sinking, and only if it is still held.
        // isalreadypressed limits that to one action per press, so holding a key does not repeat
        // it.
        DOLocalMoveY(transform(), originalPos.y - pressDepth, 0.0007f).OnComplete([self] {
            if (self && self->isPressed && !self->isalreadypressed) {
                self->isalreadypressed = true;
                self->Act();
            }
        });
    } else if (!isPressed && down_) {
        down_ = false;
        isalreadypressed = false;
        // Ends a sinking move that is still running, so two tweens don't pull the key's height in
        // opposite directions.
        DOKill(transform());
        DOLocalMoveY(transform(), originalPos.y, 0.0007f);
    }
}

void KeyPress::PressEnter() {
    if (keyBoardController) keyBoardController->InsertText("\n");
}

void KeyPress::Act() {
    KeyBoardController* kc = keyBoardController.get();
    if (!kc) {
        Debug::Log(Str("KeyPress ", gameObject()->name(), ": no keyboard controller"));
        return;
    }
    switch (specialBtns) {
        case SpecialBtns::NONE: {
            // For letters Shift and Caps Lock cancel out: either alone gives the capital, both
            // together give the small one. Number keys look at Shift alone, so Caps Lock never
            // turns a digit into its symbol.
            const bool capital = isNumber ? kc->isShiftPressed : (kc->isShiftPressed != kc->isCapsPressed);
            kc->InsertText(capital ? Capital : small);
            break;
        }
        case SpecialBtns::BACKSPACE:
            kc->HandleBackspace();
            break;
        case SpecialBtns::SPACE:
            kc->InsertText(" ");
            break;
        case SpecialBtns::CAPS_LOCK:
            kc->isCapsPressed = !kc->isCapsPressed;
            if (onCaps) onCaps->SetActive(kc->isCapsPressed);
            if (offCaps) offCaps->SetActive(!kc->isCapsPressed);
            break;
        case SpecialBtns::ENTER:
            PressEnter();
            break;
        case SpecialBtns::TAB:
            // Six ordinary spaces, so a backspace afterwards removes one of them at a time.
            kc->InsertText("      ");
            break;
        case SpecialBtns::SHIFT:
            // Only ever turns Shift on; turning it off is left to LetGoShift when the finger goes,
            // unlike Caps Lock, which flips on each press.
            if (!kc->isShiftPressed) kc->isShiftPressed = true;
            Debug::Log(Str("Shift ", kc->isShiftPressed ? "True" : "False"));
            break;
        default:
            break;
    }
}

}  // namespace keyboard3d
