// Animator state machine: parameters, transitions, cross-fades, keyframe sampling, events.
#include "platform/render/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace engine {

namespace {
// A function-local static is built on the first call, so AddColorAccess works even from another
// file's static initialiser. The list is shared by all animators.
std::vector<Animator::ColorAccess>& Accessors() {
    static std::vector<Animator::ColorAccess> a;
    return a;
}
// Turns pairs of time and value into sorted keys, with fill writing the value's floats. The sort
// must be stable: keys given with equal times keep their order, which is how Sample makes a sudden
// jump at that time.
template <typename V, typename F>
std::vector<TrackKey> Keys(const std::vector<std::pair<float, V>>& in, F fill) {
    std::vector<TrackKey> out;
    for (auto& [t, v] : in) {
        TrackKey k;
        k.time = t;
        fill(v, k.v);
        out.push_back(k);
    }
    std::stable_sort(out.begin(), out.end(), [](const TrackKey& a, const TrackKey& b) { return a.time < b.time; });
    return out;
}
void V3(Vector3 v, float* o) { o[0] = v.x; o[1] = v.y; o[2] = v.z; }
}  // namespace

// ---- tracks and clips ----
AnimationTrack AnimationTrack::Position(std::string path, std::vector<std::pair<float, Vector3>> k) {
    return {std::move(path), TrackTarget::LocalPosition, Keys(k, V3), false, nullptr};
}
AnimationTrack AnimationTrack::Euler(std::string path, std::vector<std::pair<float, Vector3>> k) {
    return {std::move(path), TrackTarget::LocalEuler, Keys(k, V3), false, nullptr};
}
AnimationTrack AnimationTrack::Scale(std::string path, std::vector<std::pair<float, Vector3>> k) {
    return {std::move(path), TrackTarget::LocalScale, Keys(k, V3), false, nullptr};
}
AnimationTrack AnimationTrack::Tint(std::string path, std::vector<std::pair<float, Color>> k) {
    return {std::move(path), TrackTarget::Color,
            Keys(k, [](Color c, float* o) { o[0] = c.r; o[1] = c.g; o[2] = c.b; o[3] = c.a; }), false, nullptr};
}
AnimationTrack AnimationTrack::Fade(std::string path, std::vector<std::pair<float, float>> k) {
    return {std::move(path), TrackTarget::Alpha, Keys(k, [](float a, float* o) { o[0] = a; }), false, nullptr};
}
AnimationTrack AnimationTrack::Active(std::string path, std::vector<std::pair<float, bool>> k) {
    return {std::move(path), TrackTarget::Active, Keys(k, [](bool a, float* o) { o[0] = a ? 1.f : 0.f; }), true,
            nullptr};
}
AnimationTrack AnimationTrack::Custom(std::string path, std::vector<std::pair<float, float>> k,
                                      std::function<void(GameObject*, float)> set) {
    AnimationTrack t{std::move(path), TrackTarget::Custom, Keys(k, [](float a, float* o) { o[0] = a; }), false, nullptr};
    // Custom tracks carry one number, in v[0]; an empty callback is accepted and does nothing.
    t.setter = [set](GameObject* go, const float* v) { if (set) set(go, v[0]); };
    return t;
}

// Before the first key and after the last the end values hold, and a track without keys gives
// zeros. Between keys it blends linearly: from 2 at time 0 to 6 at time 1, time 0.25 gives 2 + 4 *
// 0.25 = 3.
void AnimationTrack::Sample(float t, float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    if (keys.empty()) return;
    if (t <= keys.front().time) { std::copy(keys.front().v, keys.front().v + 4, out); return; }
    if (t >= keys.back().time) { std::copy(keys.back().v, keys.back().v + 4, out); return; }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const TrackKey& a = keys[i];
        const TrackKey& b = keys[i + 1];
        // With sorted keys the first b later than t closes the span that holds t. For keys at 0,
        // 1, 1 and 2, t = 1 starts from the second key at 1, so the jump has already happened.
        if (t < b.time) {
            // A held track keeps a's value until b's time arrives; an on/off value has nothing in
            // between.
            bool hold = stepped || target == TrackTarget::Active;
            float u = (hold || b.time <= a.time) ? 0 : (t - a.time) / (b.time - a.time);
            for (int k = 0; k < 4; ++k) out[k] = a.v[k] + (b.v[k] - a.v[k]) * u;
            return;
        }
    }
}

// A set length wins even when keys or events lie beyond it. Otherwise the clip lasts until its
// latest key or event, so a clip with neither has length 0.
float AnimationClip::duration() const {
    if (length > 0) return length;
    float d = 0;
    for (auto& t : tracks) d = std::max(d, t.length());
    for (auto& e : events) d = std::max(d, e.time);
    return d;
}

// The pointer leads into the controller's own list and is kept in cur_ and prev_, so the states
// must stay in place while an animator plays them.
const AnimatorState* AnimatorController::Find(const std::string& s) const {
    for (auto& st : states)
        if (st.name == s) return &st;
    return nullptr;
}

// ---- animator ----
int Animator::StringToHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return (int)h;
}

void Animator::AddColorAccess(ColorAccess a) { Accessors().push_back(std::move(a)); }

// Tries the sprite, then the text, then the registered accessors in order. An accessor reads when
// its second argument is set, writes when its third is, and returns true if it dealt with the
// object. SetColor keeps the same order so that both reach the same component.
bool Animator::GetColor(GameObject* go, Color& c) {
    if (auto* sr = go->GetComponent<SpriteRenderer>()) { c = sr->color; return true; }
    if (auto* tm = go->GetComponent<TextMesh>()) { c = tm->color; return true; }
    for (auto& a : Accessors())
        if (a(go, &c, nullptr)) return true;
    return false;
}
void Animator::SetColor(GameObject* go, Color c) {
    if (auto* sr = go->GetComponent<SpriteRenderer>()) { sr->color = c; return; }
    if (auto* tm = go->GetComponent<TextMesh>()) { tm->color = c; return; }
    for (auto& a : Accessors())
        if (a(go, nullptr, &c)) return;
}

// Looks the path up once and then reuses the object while it lives; an empty path means the
// animator's own object. A failed lookup is stored as null but tried again next time, so children
// created later are still found. A cached object stays bound to its path even if renamed, until
// Bind clears the table.
GameObject* Animator::Resolve(const std::string& path) {
    auto it = paths_.find(path);
    if (it != paths_.end() && it->second) return it->second.get();
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    GameObject* go = t ? t->gameObject() : nullptr;
    paths_[path] = go;
    return go;
}

// Starts from nothing: parameters return to their declared defaults, the start values of animated
// objects are recorded, and the first state is entered. No pose is written here; that is left to
// Apply.
void Animator::Bind() {
    bound_ = true;
    params_.clear();
    types_.clear();
    defaults_.clear();
    paths_.clear();
    if (!runtimeAnimatorController) return;
    for (auto& p : runtimeAnimatorController->parameters) {
        params_[p.name] = p.defaultValue;
        types_[p.name] = p.type;
    }
    // remember every animated value so Rebind can put it back
    for (auto& st : runtimeAnimatorController->states) {
        if (!st.clip) continue;
        for (auto& tr : st.clip->tracks) {
            GameObject* go = Resolve(tr.path);
            if (!go) continue;
            bool seen = false;
            // Several clips often animate the same property, and one record per object and target
            // is enough.
            for (auto& d : defaults_) seen |= d.go.get() == go && d.target == tr.target;
            if (seen) continue;
            Default d{go, tr.target, {0, 0, 0, 0}};
            Transform* t = go->transform();
            switch (tr.target) {
                case TrackTarget::LocalPosition: V3(t->localPosition(), d.v); break;
                case TrackTarget::LocalEuler: V3(t->localEulerAngles(), d.v); break;
                case TrackTarget::LocalScale: V3(t->localScale(), d.v); break;
                case TrackTarget::Color:
                case TrackTarget::Alpha: {
                    Color c;
                    // Inside the switch, continue goes on to the next track, so an object without
                    // a colour gets no record. An alpha track stores the whole colour, since that
                    // is what SetColor writes back.
                    if (!GetColor(go, c)) continue;
                    d.v[0] = c.r; d.v[1] = c.g; d.v[2] = c.b; d.v[3] = c.a;
                    break;
                }
                case TrackTarget::Active: d.v[0] = go->activeSelf() ? 1.f : 0.f; break;
                // A custom track has a setter but no way to read the value, so there is nothing to
                // remember.
                case TrackTarget::Custom: continue;
            }
            defaults_.push_back(d);
        }
    }
    const auto& c = *runtimeAnimatorController;
    std::string first = !c.defaultState.empty() ? c.defaultState : (c.states.empty() ? "" : c.states[0].name);
    if (!first.empty()) Enter(first, 0, 0);
}

// Puts the recorded values back first and then binds afresh, which also resets the parameters and
// returns to the default state. Objects destroyed meanwhile are skipped, and whatever custom
// tracks have set stays as it is.
void Animator::Rebind() {
    for (auto& d : defaults_) {
        GameObject* go = d.go.get();
        if (!go) continue;
        Transform* t = go->transform();
        switch (d.target) {
            case TrackTarget::LocalPosition: t->set_localPosition({d.v[0], d.v[1], d.v[2]}); break;
            case TrackTarget::LocalEuler: t->set_localEulerAngles({d.v[0], d.v[1], d.v[2]}); break;
            case TrackTarget::LocalScale: t->set_localScale({d.v[0], d.v[1], d.v[2]}); break;
            case TrackTarget::Color:
            case TrackTarget::Alpha: SetColor(go, {d.v[0], d.v[1], d.v[2], d.v[3]}); break;
            case TrackTarget::Active: go->SetActive(d.v[0] > 0.5f); break;
            case TrackTarget::Custom: break;
        }
    }
    auto keep = defaults_;
    Bind();
    defaults_ = keep;  // the first binding's values stay the reference
}

// The one place where the machine changes state. Without a controller or a matching state it warns
// and leaves the running state untouched.
void Animator::Enter(const std::string& name, float nt, float fade) {
    if (!runtimeAnimatorController) {
        Debug::LogWarning(Str("Animator on ", gameObject()->name(), ": no controller; cannot play ", name));
        return;
    }
    const AnimatorState* st = runtimeAnimatorController->Find(name);
    if (!st) {
        Debug::LogWarning(Str("Animator on ", gameObject()->name(), ": no state named \"", name, "\""));
        return;
    }
    // The new state becomes current at once and the old one lives on in prev_ only for blending. A
    // fade begun during another fade starts from the state that was current and drops the older
    // one. With no current state there is nothing to fade from, so it cuts.
    if (fade > 0 && cur_.state) {
        prev_ = cur_;
        fading_ = true;
        fadeTime_ = 0;
        fadeLength_ = fade;
    } else {
        fading_ = false;
    }
    cur_.state = st;
    // nt counts clip lengths, so 0.5 in a 2 second clip starts at 1 second. It must come after the
    // new state is set, because StateLength reads it from cur_.
    cur_.time = nt * StateLength(cur_);
    // events at the entry time fire on the first step
    entryPending_ = true;
}

float Animator::StateLength(const Playing& p) const {
    return p.state && p.state->clip ? p.state->clip->duration() : 0;
}

void Animator::Play(const std::string& state, int, float nt) {
    if (!bound_) Bind();
    // An infinite or NaN start would spoil cur_.time for good, so it counts as the beginning.
    // Apply then shows the new pose at once, without waiting for the next step.
    Enter(state, std::isfinite(nt) ? nt : 0, 0);
    Apply();
}
// nd is a share of the incoming clip's length: 0.25 with a 2 second clip fades for 0.5 seconds. A
// state without a clip, or with an empty one, counts as 1 second long.
void Animator::CrossFade(const std::string& state, float nd, int, float nt) {
    if (!bound_) Bind();
    const AnimatorState* st = runtimeAnimatorController ? runtimeAnimatorController->Find(state) : nullptr;
    float len = st && st->clip ? st->clip->duration() : 0;
    Enter(state, nt, nd * (len > 0 ? len : 1));
}
void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int, float nt) {
    if (!bound_) Bind();
    Enter(state, nt, seconds);
}

// ---- parameters ----
void Animator::SetBool(const std::string& n, bool v) { params_[n] = v ? 1.f : 0.f; }
void Animator::SetInteger(const std::string& n, int v) { params_[n] = (float)v; }
void Animator::SetFloat(const std::string& n, float v) { params_[n] = v; }
// Stays set until a transition that lists it is taken or ResetTrigger clears it, so a trigger set
// early waits for its moment.
void Animator::SetTrigger(const std::string& n) { params_[n] = 1; }
void Animator::ResetTrigger(const std::string& n) { params_[n] = 0; }
bool Animator::GetBool(const std::string& n) const { auto it = params_.find(n); return it != params_.end() && it->second != 0; }
int Animator::GetInteger(const std::string& n) const { auto it = params_.find(n); return it == params_.end() ? 0 : (int)it->second; }
float Animator::GetFloat(const std::string& n) const { auto it = params_.find(n); return it == params_.end() ? 0 : it->second; }
bool Animator::HasParameter(const std::string& n) const { return types_.count(n) > 0; }

// Every condition must hold, and an empty list passes. An unknown parameter reads as 0, which
// satisfies IfNot.
bool Animator::Conditions(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        float v = GetFloat(c.parameter);
        switch (c.mode) {
            case AnimatorConditionMode::If: if (v == 0) return false; break;
            case AnimatorConditionMode::IfNot: if (v != 0) return false; break;
            case AnimatorConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(v < c.threshold)) return false; break;
            case AnimatorConditionMode::Equals: if (v != c.threshold) return false; break;
            case AnimatorConditionMode::NotEqual: if (v == c.threshold) return false; break;
        }
    }
    return true;
}

// Takes the first transition in the controller's order that qualifies, and at most one per call,
// so the order of the list is its priority.
bool Animator::CheckTransitions() {
    if (!runtimeAnimatorController || !cur_.state) return false;
    float len = StateLength(cur_);
    // Not wrapped for loops: 5 seconds into a 2 second clip gives 2.5, so an exit time of 0.9
    // stays met in later rounds. A state without length counts as finished, at 1.
    float nt = len > 0 ? cur_.time / len : 1;
    for (auto& t : runtimeAnimatorController->transitions) {
        bool any = t.from.empty() || t.from == "Any";
        // A transition from any state skips the state it leads to; otherwise a condition that
        // stays true would restart that state on every frame.
        if (any ? t.to == cur_.state->name : t.from != cur_.state->name) continue;
        if (t.hasExitTime && nt < t.exitTime) continue;
        if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
        if (!Conditions(t)) continue;
        // Triggers are used up only once the whole transition is certain, so a failed check leaves
        // them set. Other kinds keep their value.
        for (auto& c : t.conditions)
            if (auto it = types_.find(c.parameter); it != types_.end() && it->second == AnimatorControllerParameterType::Trigger)
                params_[c.parameter] = 0;
        Enter(t.to, 0, t.duration);
        return true;
    }
    return false;
}

// Sends the events in the span after from, up to and including to, so that steps lying end to end
// neither miss nor repeat one. Time standing still or running backwards fires none.
void Animator::FireEvents(const Playing& p, float from, float to) {
    if (!p.state || !p.state->clip || p.state->clip->events.empty() || to <= from) return;
    const AnimationClip& clip = *p.state->clip;
    float len = clip.duration();
    // p refers to cur_ itself, which a handler may change by calling Play; the copied pointer lets
    // the check after each message notice that.
    const AnimatorState* st = p.state;
    for (const auto& e : clip.events) {
        int count = 0;
        if (clip.loop && len > 0) {
            // A step may cross several rounds. With length 1, an event at 0.25 and a step from 0.9
            // to 2.3, rounds 0 to 2 put it at 0.25, 1.25 and 2.25; the last two lie inside, so it
            // fires twice.
            long k0 = (long)std::floor(from / len), k1 = (long)std::floor(to / len);
            for (long k = k0; k <= k1; ++k) {
                float at = e.time + k * len;
                if (at > from && at <= to) ++count;
            }
        } else if (e.time > from && e.time <= to) {
            count = 1;
        }
        for (int i = 0; i < count; ++i) {
            if (!gameObject()->SendMessage(e.functionName))
                Debug::LogWarning(Str("Animator on ", gameObject()->name(), ": no handler for event \"",
                                      e.functionName, "\""));
            if (cur_.state != st || !isActiveAndEnabled()) return;  // the handler moved the machine on
        }
    }
}

// Order matters: time moves on, events fire for the span just passed, the pose is written, and
// only then are transitions checked.
void Animator::Update(float dt) {
    if (!bound_) Bind();
    if (!cur_.state) return;
    float from = cur_.time;
    if (entryPending_) {
        // The span leaves out its start, so an event at time 0 would be missed on entry; starting
        // a hair earlier takes it in.
        from -= 1e-6f;
        entryPending_ = false;
    }
    cur_.time += dt * cur_.state->speed;
    if (fading_) {
        // The outgoing clip keeps running at its own speed during the fade, so its motion doesn't
        // freeze while it blends away.
        prev_.time += dt * (prev_.state ? prev_.state->speed : 1);
        fadeTime_ += dt;
        if (fadeTime_ >= fadeLength_) fading_ = false;
    }
    const AnimatorState* st = cur_.state;
    FireEvents(cur_, from, cur_.time);
    if (cur_.state != st) return;  // an event handler played another state
    Apply();
    // the state that ends this frame shows its last pose; the next one starts from here
    if (CheckTransitions()) Apply();
}

// At speed 0 the update still runs with dt 0, so the pose is still written and transitions are
// still checked.
void Animator::Step(float dt) {
    if (!isActiveAndEnabled()) return;
    Update(dt * speed);
}

// Writes the pose for the current times without moving them, so it can run twice in one update.
// Only the incoming clip's tracks are written: a property that only the outgoing clip animates
// keeps its last value.
void Animator::Apply() {
    if (!cur_.state || !cur_.state->clip) return;
    auto sampleTime = [this](const Playing& p) {
        float len = StateLength(p);
        if (len <= 0) return 0.f;
        // At 5 seconds in a 2 second clip, a looping one samples 1 and any other stays at its end,
        // 2. Negative times in a loop count as 0, since fmod would keep the sign.
        return p.state->clip->loop ? std::fmod(std::max(0.f, p.time), len) : std::min(p.time, len);
    };
    const AnimationClip& clip = *cur_.state->clip;
    float t = sampleTime(cur_);
    float w = fading_ && fadeLength_ > 0 ? Mathf::Clamp01(fadeTime_ / fadeLength_) : 1;
    const AnimationClip* pclip = fading_ && prev_.state ? prev_.state->clip.get() : nullptr;
    float pt = pclip ? sampleTime(prev_) : 0;
    for (const auto& tr : clip.tracks) {
        GameObject* go = Resolve(tr.path);
        if (!go) continue;
        float v[4];
        tr.Sample(t, v);
        // Blending needs a track with the same path and target in the outgoing clip; without one
        // the new value applies in full from the start. On/off tracks take the new clip's value at
        // once.
        if (pclip && w < 1 && tr.target != TrackTarget::Active)
            for (const auto& ptr : pclip->tracks)
                if (ptr.path == tr.path && ptr.target == tr.target) {
                    float pv[4];
                    ptr.Sample(pt, pv);
                    // A quarter of the way through the fade, an old value of 8 and a new one of 4
                    // give 8 + (4 - 8) * 0.25 = 7.
                    for (int k = 0; k < 4; ++k) v[k] = pv[k] + (v[k] - pv[k]) * w;
                    break;
                }
        Transform* tf = go->transform();
        switch (tr.target) {
            case TrackTarget::LocalPosition: tf->set_localPosition({v[0], v[1], v[2]}); break;
            case TrackTarget::LocalEuler: tf->set_localEulerAngles({v[0], v[1], v[2]}); break;
            case TrackTarget::LocalScale: tf->set_localScale({v[0], v[1], v[2]}); break;
            case TrackTarget::Color: SetColor(go, {v[0], v[1], v[2], v[3]}); break;
            case TrackTarget::Alpha: {
                Color c;
                // Reads the colour just before writing, so a colour track earlier in the same clip
                // keeps its red, green and blue and only alpha is replaced.
                if (GetColor(go, c)) SetColor(go, c.WithAlpha(v[0]));
                break;
            }
            case TrackTarget::Active:
                // Touches the object only when its state differs, so a steady track doesn't call
                // SetActive on every frame.
                if (go->activeSelf() != (v[0] > 0.5f)) go->SetActive(v[0] > 0.5f);
                break;
            case TrackTarget::Custom:
                if (tr.setter) tr.setter(go, v);
                break;
        }
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo i;
    if (!cur_.state) return i;
    float len = StateLength(cur_);
    i.name = cur_.state->name;
    i.length = len;
    // Grows past 1 as a clip loops: the whole part counts finished rounds and the fraction is the
    // place in the present one.
    i.normalizedTime = len > 0 ? cur_.time / len : 1;
    i.speed = cur_.state->speed;
    i.loop = cur_.state->clip && cur_.state->clip->loop;
    i.shortNameHash = StringToHash(i.name);
    return i;
}
// Enter makes the target current as soon as a fade starts, so during one this returns the same
// info as the current state; outside a fade it is empty.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    return fading_ ? GetCurrentAnimatorStateInfo() : AnimatorStateInfo{};
}
bool Animator::HasState(int, int hash) const {
    if (!runtimeAnimatorController) return false;
    for (auto& s : runtimeAnimatorController->states)
        if (StringToHash(s.name) == hash) return true;
    return false;
}

// The state is entered here but its pose appears with the next update. An animator that was never
// bound is left alone, because its first update binds it and enters the default state.
void Animator::OnEnable() {
    Render().Add(this);
    // a re-enabled animator starts over from its default state, like a fresh one
    if (bound_ && !keepAnimatorStateOnDisable && runtimeAnimatorController) {
        const auto& c = *runtimeAnimatorController;
        std::string first = !c.defaultState.empty() ? c.defaultState : (c.states.empty() ? "" : c.states[0].name);
        if (!first.empty()) Enter(first, 0, 0);
    }
}
// Both lookups are tested because an object may be disabled while no context is current or no
// render system is there; then there is nothing to leave.
void Animator::OnDisable() {
    if (auto* c = Context::current())
        if (auto* rs = c->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine
