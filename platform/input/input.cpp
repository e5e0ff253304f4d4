// Builds each frame's touches from raw pointer events and scripted gestures.
#include "platform/input/input.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// Turns pointer, key and text events queued between frames into one state per frame, which the
// static Input calls read. The frame step, InputSystem::Input, first lets scripted gestures queue
// their pointer events beside the real ones, then ages the last frame's touches, applies the
// queue, and finally takes in keys and text. Once a finger has gone down or up in a frame, its
// further events wait for the next one, so readers can see each phase. The mouse calls are a view
// of finger 0. The screen size sits here as file-wide values.
int g_w = 1080, g_h = 1920;
}
int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::SetSize(int w, int h) { g_w = w; g_h = h; }
int Screen::sleepTimeout = -2;
bool Input::multiTouchEnabled = true;

// The feed calls only queue; readers see no change until the next Input.
void InputSystem::FeedPointer(int id, PointerAction a, Vector2 p) { raw_.push_back({id, a, p}); }
void InputSystem::FeedKey(KeyCode k, bool down) { keyRaw_.push_back({k, down}); }
void InputSystem::FeedText(const std::string& s) { textRaw_ += s; }

void InputSystem::Tap(Vector2 p, int finger) { gestures_.push_back({Gesture::TapG, finger, p, p, 0.05f}); }
void InputSystem::Drag(Vector2 a, Vector2 b, float s, int finger) {
    // The floor of one 60 Hz frame means that even a drag of zero seconds has a duration to divide
    // by.
    gestures_.push_back({Gesture::DragG, finger, a, b, std::max(s, 1.f / 60)});
}
void InputSystem::Hold(Vector2 p, float s, int finger) { gestures_.push_back({Gesture::HoldG, finger, p, p, s}); }

// Each gesture moves through stages, one step a frame: 0 sends the down, 1 moves or waits, 2 sends
// the up, 3 is finished. At 60 frames a second a 0.05 s tap goes down, reaches its time three
// frames later and lifts on the fourth.
void InputSystem::RunGestures() {
    double now = Context::get().time().unscaledTime;
    // One gesture at a time per finger, in the order they were asked.
    std::map<int, bool> busy;
    for (auto& g : gestures_) {
        // The finger stays busy even in the frame its gesture lifts, so the next gesture on it
        // starts a frame later. Other fingers run alongside.
        if (busy[g.finger]) continue;
        busy[g.finger] = true;
        if (g.stage == 0) {
            FeedPointer(g.finger, PointerAction::Down, g.a);
            g.started = now;
            g.stage = 1;
            continue;
        }
        double t = g.seconds > 0 ? (now - g.started) / g.seconds : 1;
        if (g.stage == 1) {
            if (g.kind == Gesture::DragG) {
                // The cap makes a late frame land on the end point and not beyond it. Halfway
                // through a drag from x 0 to 300, f is 0.5 and the finger is at 150.
                float f = (float)std::min(1.0, t);
                FeedPointer(g.finger, PointerAction::Move, g.a + (g.b - g.a) * f);
            }
            // The tolerance absorbs rounding: 0.05f is slightly more than 0.05, so three 60 Hz
            // frames give a t just under 1, which would otherwise cost an extra frame.
            if (t >= 1 - 1e-6) g.stage = 2;
            // The up waits for the next frame, so the final position is seen before the release.
            continue;
        }
        if (g.stage == 2) {
            FeedPointer(g.finger, PointerAction::Up, g.b);
            g.stage = 3;
        }
    }
    gestures_.erase(std::remove_if(gestures_.begin(), gestures_.end(), [](const Gesture& g) { return g.stage == 3; }),
                    gestures_.end());
}

void InputSystem::Input() {
    double now = Context::get().time().unscaledTime;
    float dt = (float)(now - lastTime_);
    lastTime_ = now;
    // This has to run before the queue is read, or gesture events would arrive a frame late.
    RunGestures();
    // Ended touches leave; the rest become stationary until an event moves them.
    std::vector<Touch> next;
    for (auto& t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // The claim outlives the frame that shows the touch as ended, so a collider can't pick
            // up the release of a touch a widget took.
            claimed_.erase(t.fingerId);
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = dt;
        next.push_back(t);
    }
    touches_ = std::move(next);
    // One phase change per finger per frame; runs of moves coalesce.
    std::deque<RawEvent> later;
    // Holds the fingers that have gone down or up this frame. Their remaining events move to later
    // in order: with a down and an up queued together, this frame shows Began and the next shows
    // Ended.
    std::map<int, bool> changed;
    while (!raw_.empty()) {
        RawEvent e = raw_.front();
        raw_.pop_front();
        if (changed[e.id]) {
            later.push_back(e);
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        switch (e.action) {
            case PointerAction::Down: {
                if (it != touches_.end()) {  // a down without an up: treat as a move
                    it->deltaPosition = e.p - it->position;
                    it->position = e.p;
                    it->phase = TouchPhase::Moved;
                    break;
                }
                Touch t;
                t.fingerId = e.id;
                // rawPosition keeps the point of first contact; later events change only position.
                t.position = t.rawPosition = e.p;
                t.phase = TouchPhase::Began;
                t.deltaTime = dt;
                touches_.push_back(t);
                claimed_[e.id] = false;
                changed[e.id] = true;
                break;
            }
            case PointerAction::Move:
                // A move for a finger that isn't down makes no touch.
                if (it != touches_.end()) {
                    // Deltas add up over the frame: moves from x 100 to 110 and then 125 leave a
                    // delta of 25.
                    it->deltaPosition += e.p - it->position;
                    it->position = e.p;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                    // A move right after the down waits for the next frame, so Began is seen alone.
                    if (it->phase == TouchPhase::Began) {
                        it->deltaPosition = {};
                    }
                }
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (it != touches_.end()) {
                    if (it->phase == TouchPhase::Began) {
                        later.push_back(e);  // keep the down visible for one frame
                        changed[e.id] = true;
                        break;
                    }
                    it->deltaPosition += e.p - it->position;
                    it->position = e.p;
                    it->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                    // A new down for this finger now waits a frame. By then the ended touch has
                    // been removed, so it starts a fresh one.
                    changed[e.id] = true;
                }
                break;
        }
        // Finger 0 counts even when it isn't touching, so a hovering mouse still has a position.
        // Another finger counts only while there is exactly one touch.
        if (e.id == 0 || touches_.size() == 1) lastPointer_ = e.p;
    }
    raw_ = std::move(later);
    // Index order follows finger ids, not the order of arrival.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    // Keys.
    down_.clear();
    up_.clear();
    while (!keyRaw_.empty()) {
        auto [k, d] = keyRaw_.front();
        keyRaw_.pop_front();
        if (d) {
            // A repeated down for a key already held is not a new press.
            if (!held_.count(k)) down_[k] = true;
            held_[k] = true;
        } else {
            held_.erase(k);
            // Keys are not spread over frames as touches are: a press and release in one batch
            // sets both down and up, and the key is not held.
            up_[k] = true;
        }
    }
    text_ = std::move(textRaw_);
    // A moved-from string has unspecified contents, so it is emptied before FeedText appends
    // again.
    textRaw_.clear();
}

bool InputSystem::pointerHeld() const {
    for (auto& t : touches_)
        if (t.fingerId == 0 && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

InputSystem& Input::system() { return Context::get().GetSystem<InputSystem>(); }
int Input::touchCount() { return (int)system().touches().size(); }
// Returns a copy, so the caller's touch does not change with later frames.
Touch Input::GetTouch(int i) {
    auto& t = system().touches();
    if (i < 0 || i >= (int)t.size()) throw std::out_of_range("Input.GetTouch: index out of range");
    return t[i];
}
std::vector<Touch> Input::touches() { return system().touches(); }
// The pointer leads into the system's touch list, which the next Input rebuilds, so use it at once
// and don't keep it.
static const Touch* Finger0() {
    for (auto& t : Input::system().touches())
        if (t.fingerId == 0) return &t;
    return nullptr;
}
bool Input::GetMouseButtonDown(int b) {
    if (b != 0) return false;
    auto t = Finger0();
    // Began lasts a single frame, because the next Input turns it into Stationary or a later
    // phase.
    return t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButton(int b) {
    if (b != 0) return false;
    auto t = Finger0();
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonUp(int b) {
    if (b != 0) return false;
    auto t = Finger0();
    // An ended touch stays listed for one frame, which is what makes the release visible here
    // once.
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}
Vector3 Input::mousePosition() {
    auto t = Finger0();
    // Once finger 0 has left the list, the last pointer position stands in, so the mouse doesn't
    // jump to the origin.
    Vector2 p = t ? t->position : system().lastPointer();
    return {p.x, p.y, 0};
}
bool Input::GetKey(KeyCode k) { return system().keyHeld(k); }
bool Input::GetKeyDown(KeyCode k) { return system().keyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return system().keyUp(k); }
std::string Input::inputString() { return system().text(); }
bool Input::anyKeyDown() { return GetMouseButtonDown(0); }

}  // namespace engine
