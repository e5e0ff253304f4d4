// Touches, mouse and keys: per-frame state built from raw pointer events, and scripted gestures.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, Backspace, Tab, Return, Escape, Space, Delete, UpArrow, DownArrow, RightArrow, LeftArrow, Home, End,
    LeftShift, RightShift, LeftControl, RightControl,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Mouse0, Mouse1, Mouse2,
};

enum class PointerAction { Down, Move, Up, Cancel };

// Screen size of the reference frame: every screen point in the engine is in it (origin bottom-left, y up).
struct Screen {
    static int width();
    static int height();
    static void SetSize(int w, int h);
    static int sleepTimeout;  // kept for the games' "never sleep" call
    static constexpr int NeverSleep = -1;
    static float dpi() { return 326.f; }
};

class InputSystem : public System {
public:
    int order() const override { return -100; }
    void Input() override;

    // Raw events, from the window or from scripts; applied at the next frame's input phase.
    void FeedPointer(int id, PointerAction a, Vector2 screenPoint);
    void FeedKey(KeyCode k, bool down);
    void FeedText(const std::string& utf8);

    // Scripted gestures in screen points, timed in unscaled time.
    void Tap(Vector2 p, int finger = 0);
    void Drag(Vector2 from, Vector2 to, float seconds, int finger = 0);
    void Hold(Vector2 p, float seconds, int finger = 0);
    bool gesturesPending() const { return !gestures_.empty(); }

    // A widget that takes a touch claims it, so colliders under it don't also get it.
    void Claim(int fingerId) { claimed_[fingerId] = true; }
    bool IsClaimed(int fingerId) const {
        auto it = claimed_.find(fingerId);
        return it != claimed_.end() && it->second;
    }

    const std::vector<Touch>& touches() const { return touches_; }
    bool keyHeld(KeyCode k) const { return held_.count(k) > 0; }
    bool keyDown(KeyCode k) const { return down_.count(k) > 0; }
    bool keyUp(KeyCode k) const { return up_.count(k) > 0; }
    const std::string& text() const { return text_; }
    Vector2 lastPointer() const { return lastPointer_; }
    bool pointerHeld() const;

private:
    struct RawEvent {
        int id;
        PointerAction action;
        Vector2 p;
    };
    struct Gesture {
        enum Kind { TapG, DragG, HoldG } kind;
        int finger;
        Vector2 a, b;
        float seconds;
        double started = -1;
        int stage = 0;
    };
    void RunGestures();
    std::deque<RawEvent> raw_;
    std::vector<Gesture> gestures_;
    std::vector<Touch> touches_;
    std::map<int, Vector2> down_points_;
    std::map<int, bool> claimed_;
    std::map<KeyCode, bool> held_, down_, up_;
    std::deque<std::pair<KeyCode, bool>> keyRaw_;
    std::string text_, textRaw_;
    Vector2 lastPointer_{};
    double lastTime_ = 0;
};

// Static front door, named as the games know it.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int i);  // throws std::out_of_range on a bad index
    static std::vector<Touch> touches();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static std::string inputString();
    static bool anyKeyDown();
    static bool touchSupported() { return true; }
    static bool multiTouchEnabled;
    static InputSystem& system();
};

}  // namespace engine
