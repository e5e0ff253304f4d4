// The hash-driven helpers: reading the hash and building the matching tween.
#include "platform/tween/itween.h"

#include <array>

namespace engine {
namespace {

// Translates string-keyed argument maps into the engine's own tweens. The public calls hand a kind
// and a direction to Build, which reads the end value, makes the matching transform tween, then
// applies time, delay, ease, loops and callbacks from the map. The small readers before it look up
// one setting at a time; an absent key quietly gives a default, and a value of the wrong type also
// falls back, in several cases with a warning. Nothing is remembered between calls, and ease
// names, ease values and the table in ToEase are tied together by position alone.
enum class Kind { Move, Scale, Rotate };

// Must stay in the order of iTween::EaseType, because EaseOf casts the index of the matching name
// straight to that enum. Matching is case-sensitive.
const char* const kEaseNames[] = {
    "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc", "linear", "spring", "easeInBounce", "easeOutBounce",
    "easeInOutBounce", "easeInBack", "easeOutBack", "easeInOutBack", "easeInElastic", "easeOutElastic",
    "easeInOutElastic", "punch",
};

// The pointer refers into the map, so it holds only while that entry exists. Null means the key is
// absent, which the readers treat differently from a value of the wrong type.
const iTween::Value* Find(const iTween::Hash& h, const char* key) {
    auto it = h.find(key);
    return it == h.end() ? nullptr : &it->second;
}

// Leaves out untouched on failure, which NumberOr relies on to keep its fallback. A bool or a
// numeric string does not count as a number.
bool Number(const iTween::Value* v, float& out) {
    if (!v) return false;
    if (auto f = std::get_if<float>(v)) out = *f;
    else if (auto d = std::get_if<double>(v)) out = (float)*d;
    else if (auto i = std::get_if<int>(v)) out = (float)*i;
    else return false;
    return true;
}

float NumberOr(const iTween::Hash& h, const char* key, float fallback) {
    float v = fallback;
    // Warns only when the key exists with a non-number; an absent key is a normal case.
    if (auto p = Find(h, key); p && !Number(p, v)) Debug::LogWarning(Str("iTween: \"", key, "\" is not a number"));
    return v;
}

bool Flag(const iTween::Hash& h, const char* key) {
    auto p = Find(h, key);
    if (!p) return false;
    if (auto b = std::get_if<bool>(p)) return *b;
    float f = 0;
    // A nonzero number counts as true, so 1 works in place of true. Other types read as false
    // without a warning.
    return Number(p, f) && f != 0;
}

iTween::EaseType EaseOf(const iTween::Hash& h) {
    auto p = Find(h, "easetype");
    if (!p) return iTween::EaseType::easeOutExpo;
    if (auto e = std::get_if<iTween::EaseType>(p)) return *e;
    if (auto s = std::get_if<std::string>(p)) {
        for (size_t i = 0; i < std::size(kEaseNames); ++i)
            if (*s == kEaseNames[i]) return (iTween::EaseType)i;
        Debug::LogWarning(Str("iTween: unknown ease \"", *s, "\", using easeOutExpo"));
    }
    // Also the end for a value that is neither an EaseType nor a string; that case gives no
    // warning.
    return iTween::EaseType::easeOutExpo;
}

iTween::LoopType LoopOf(const iTween::Hash& h) {
    auto p = Find(h, "looptype");
    if (!p) return iTween::LoopType::none;
    if (auto l = std::get_if<iTween::LoopType>(p)) return *l;
    if (auto s = std::get_if<std::string>(p)) {
        if (*s == "loop") return iTween::LoopType::loop;
        if (*s == "pingPong" || *s == "pingpong") return iTween::LoopType::pingPong;
        // An explicit "none" is valid, so only other strings are reported before falling back to
        // none.
        if (*s != "none") Debug::LogWarning(Str("iTween: unknown loop type \"", *s, "\""));
    }
    return iTween::LoopType::none;
}

// The end value: a vector or a transform's value under the main key, else the current value with x, y, z.
Vector3 EndOf(const iTween::Hash& h, const char* key, Vector3 current, Vector3 (*of)(Transform*, bool), bool local) {
    if (auto p = Find(h, key)) {
        if (auto v = std::get_if<Vector3>(p)) return *v;
        // The other transform is read once, now, so the tween does not follow it if it moves
        // later. A null pointer fails this test and falls through to the warning and the x, y, z
        // keys.
        if (auto t = std::get_if<Transform*>(p); t && *t) return of(*t, local);
        Debug::LogWarning(Str("iTween: \"", key, "\" is not a vector or a transform"));
    }
    // Starting from the current value keeps the axes that are not given: at (1, 2, 3) with only
    // "x" set to 5, the result is (5, 2, 3).
    Vector3 e = current;
    e.x = NumberOr(h, "x", e.x);
    e.y = NumberOr(h, "y", e.y);
    e.z = NumberOr(h, "z", e.z);
    return e;
}

std::function<void()> CallbackOf(const iTween::Hash& h, const char* key, GameObject* go) {
    auto p = Find(h, key);
    if (!p) return {};
    if (auto f = std::get_if<std::function<void()>>(p)) return *f;
    if (auto s = std::get_if<std::string>(p)) {
        GameObject* to = go;
        // The target key is built from the event key, so "oncomplete" looks for
        // "oncompletetarget". A missing or null target leaves the tweened object as the receiver.
        if (auto t = Find(h, (std::string(key) + "target").c_str()))
            if (auto g = std::get_if<GameObject*>(t); g && *g) to = *g;
        Ref<GameObject> target(to);
        std::string name = *s;
        // The receiver is looked up when the callback fires, not now, and a null result skips the
        // message quietly. The name is copied because the hash may be gone by then.
        return [target, name] {
            if (GameObject* g = target.get(); g && !g->SendMessage(name))
                Debug::LogWarning(Str("iTween: no handler \"", name, "\" on ", g->name()));
        };
    }
    return {};
}

// The duration of 1 given to the tweens below is a placeholder that "time" replaces afterwards.
// The current value and the end value are read in the same space, so "islocal" has to be known
// before the switch.
Tween Build(const char* call, Kind kind, bool from, GameObject* go, const iTween::Hash& h) {
    if (!go) return detail::MissingTarget(call);
    Transform* t = go->transform();
    bool local = Flag(h, "islocal");
    Tween tw;
    switch (kind) {
        case Kind::Move: {
            Vector3 cur = local ? t->localPosition() : t->position();
            Vector3 end = EndOf(h, "position", cur,
                                [](Transform* o, bool l) { return l ? o->localPosition() : o->position(); }, local);
            tw = local ? DOLocalMove(t, end, 1) : DOMove(t, end, 1);
            break;
        }
        case Kind::Scale: {
            Vector3 end = EndOf(h, "scale", t->localScale(), [](Transform* o, bool) { return o->localScale(); }, local);
            tw = DOScale(t, end, 1);
            break;
        }
        case Kind::Rotate: {
            Vector3 cur = local ? t->localEulerAngles() : t->eulerAngles();
            Vector3 end = EndOf(h, "rotation", cur,
                                [](Transform* o, bool l) { return l ? o->localEulerAngles() : o->eulerAngles(); },
                                local);
            tw = local ? DOLocalRotate(t, end, 1) : DORotate(t, end, 1);
            break;
        }
    }
    // A negative time becomes 0. The core is tested because a tween can be empty.
    if (auto c = tw.core()) c->duration = std::max(0.f, NumberOr(h, "time", 1));
    tw.SetDelay(NumberOr(h, "delay", 0)).SetEase(iTween::ToEase(EaseOf(h)));
    switch (LoopOf(h)) {
        case iTween::LoopType::none: break;
        // A count of -1 repeats without end. The unqualified LoopType is the tween library's own
        // enum, not iTween::LoopType.
        case iTween::LoopType::loop: tw.SetLoops(-1, LoopType::Restart); break;
        case iTween::LoopType::pingPong: tw.SetLoops(-1, LoopType::Yoyo); break;
    }
    // An empty function tests false, so a missing key leaves the tween without a handler.
    if (auto f = CallbackOf(h, "onstart", go)) tw.OnStart(f);
    if (auto f = CallbackOf(h, "oncomplete", go)) tw.OnComplete(f);
    // Reverses the direction: the value from the hash becomes the start and the object's present
    // value the end. With x at 5 and "x" set to 2, it runs from 2 to 5.
    if (from) tw.From();
    return tw;
}

}  // namespace

Ease iTween::ToEase(EaseType e) {
    // Indexed by EaseType, so the order must match the enum. Entries left out at the end would
    // silently become Linear, the enum's zero value, while too many would not compile.
    static constexpr std::array<Ease, 33> kMap = {
        Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
        Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
        Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
        Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, Ease::Linear,
        Ease::OutBack,  // spring: overshoots and settles
        Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Ease::InBack, Ease::OutBack, Ease::InOutBack,
        Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
        Ease::OutElastic,  // punch
    };
    size_t i = (size_t)e;
    // Covers integers cast to EaseType that lie outside the enum; a negative one turns into a huge
    // index and also lands on OutExpo.
    return i < kMap.size() ? kMap[i] : Ease::OutExpo;
}

Tween iTween::MoveTo(GameObject* go, const Hash& h) { return Build("iTween.MoveTo", Kind::Move, false, go, h); }
Tween iTween::MoveFrom(GameObject* go, const Hash& h) { return Build("iTween.MoveFrom", Kind::Move, true, go, h); }
Tween iTween::ScaleTo(GameObject* go, const Hash& h) { return Build("iTween.ScaleTo", Kind::Scale, false, go, h); }
Tween iTween::ScaleFrom(GameObject* go, const Hash& h) { return Build("iTween.ScaleFrom", Kind::Scale, true, go, h); }
Tween iTween::RotateTo(GameObject* go, const Hash& h) { return Build("iTween.RotateTo", Kind::Rotate, false, go, h); }
Tween iTween::RotateFrom(GameObject* go, const Hash& h) {
    return Build("iTween.RotateFrom", Kind::Rotate, true, go, h);
}
void iTween::Stop(GameObject* go) {
    // Works by transform, so it also reaches tweens that the DO shortcuts made on the same object.
    if (go) DOKill(go->transform());
}

}  // namespace engine
