// Particle simulation (emission, motion, ageing) and drawing as sprites or soft circles.
#include "platform/render/particles.h"

#include <random>

#include "platform/render/render_frame.h"
#include "platform/render/render_system.h"

namespace engine {

namespace {
// Its own random stream, so effects never shift the game's random sequence.
float R01() {
    // The static generator with a fixed seed gives the same sequence of effects on each run.
    // Taking off the generator's minimum and dividing by its range gives values from 0 to 1 with
    // both ends possible.
    static std::minstd_rand rng(20240611u);
    return (float)((rng() - rng.min()) / (double)(rng.max() - rng.min()));
}
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Start() {
    // Play also sets autoStarted_, so a system that was played by hand before Start, even if
    // stopped again since, is not started a second time here.
    if (main.playOnAwake && !autoStarted_ && !playing_) {
        autoStarted_ = true;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
}

// Each system takes one of three paths. A paused one resumes with its clock and particles as they
// were, one that is already emitting is left alone, and any other restarts its clock, delay and
// bursts. Particles still alive from an earlier run are kept in that last case.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->autoStarted_ = true;
        if (p->paused_) {
            p->paused_ = false;
            continue;
        }
        if (p->playing_ && p->emitting_) continue;
        p->playing_ = true;
        p->emitting_ = true;
        p->time_ = 0;
        p->rateAcc_ = 0;
        p->delayLeft_ = p->main.startDelay.Pick(R01());
        p->burstDone_.assign(p->emission.bursts.size(), 0);
    }
}

// With StopEmitting, playing_ stays set so that the living particles can run out; Step clears it
// once none are left. The pause is lifted too, since Step would otherwise never age them.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior how) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->emitting_ = false;
        p->paused_ = false;
        if (how == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p->particles_.clear();
            p->playing_ = false;
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Particles over the cap are dropped, not saved for later: with 995 alive and a cap of 1000,
    // Emit(10) adds 5.
    for (int i = 0; i < count && (int)particles_.size() < main.maxParticles; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (restart) {
            p->particles_.clear();
            p->playing_ = false;
            p->Play(false);
        }
        float step = 1.f / 60;
        // Fixed steps keep the motion close to that of normal frames, and the last step is cut to
        // fit. For 0.04 s the steps are 0.0167, 0.0167 and about 0.0067.
        for (float t = 0; t < seconds; t += step) p->Step(std::min(step, seconds - t));
        // Step returns at once while paused, so the simulated state holds still until Play or Stop
        // lifts the pause.
        p->paused_ = true;
    }
}

void ParticleSystem::EmitOne() {
    Particle p;
    // These defaults serve a disabled shape: particles start at the origin and head along +y.
    Vector3 dir{0, 1, 0}, pos{};
    float r = shape.radius;
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Cone: {
                // the cone opens along the object's forward (+z), like the editor's default
                float a = R01() * 2 * kPi, rr = std::sqrt(R01()) * r;
                pos = {std::cos(a) * rr, std::sin(a) * rr, 0};
                float spread = std::tan(shape.angle * kDeg2Rad);
                // The lean grows with the distance from the axis: a particle at the centre goes
                // straight ahead and one on the rim leaves at exactly shape.angle. The floor on r
                // avoids dividing by zero for a point emitter, which then fires straight along +z.
                dir = Vector3{pos.x / std::max(r, 1e-4f) * spread, pos.y / std::max(r, 1e-4f) * spread, 1}.normalized();
                break;
            }
            case ParticleSystemShapeType::Circle: {
                float a = R01() * shape.arc * kDeg2Rad, rr = std::sqrt(R01()) * r;
                pos = {std::cos(a) * rr, std::sin(a) * rr, 0};
                dir = Vector3{std::cos(a), std::sin(a), 0};
                break;
            }
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                Vector3 d{R01() * 2 - 1, R01() * 2 - 1, R01() * 2 - 1};
                // A vector this short has no usable direction to normalise, so up stands in for
                // it.
                if (d.sqrMagnitude() < 1e-6f) d = {0, 1, 0};
                d = d.normalized();
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) d.z = std::fabs(d.z);
                // The cube root does for volume what the square root does for a disc: a draw of
                // 0.125 gives half the radius.
                pos = d * (std::cbrt(R01()) * r);
                dir = d;
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vector3::Scale({R01() - 0.5f, R01() - 0.5f, R01() - 0.5f}, shape.scale);
                dir = {0, 0, 1};
                break;
            case ParticleSystemShapeType::Edge:
                pos = {(R01() * 2 - 1) * r, 0, 0};
                dir = {0, 1, 0};
                break;
        }
    }
    p.velocity = dir * main.startSpeed.Pick(R01());
    p.position = pos;
    // World-space particles are converted once, at birth, so moving the object later does not drag
    // them along. Local ones stay in the object's space and are transformed when drawn.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(p.velocity);
    }
    // The floor keeps p.age / p.lifetime in DrawItem from dividing by zero.
    p.lifetime = std::max(0.01f, main.startLifetime.Pick(R01()));
    p.size = main.startSize.Pick(R01());
    p.rotation = main.startRotation.Pick(R01());
    // One draw serves the whole colour, so the result lies on the straight blend between the two
    // colours rather than mixing each channel separately.
    p.color = Color::Lerp(main.startColor.min, main.startColor.max, R01());
    particles_.push_back(p);
}

// Existing particles are aged and moved before new ones are emitted, so a newborn is first drawn
// at age zero, at its starting point. Motion comes before the playing_ check, so particles made by
// a direct Emit on a stopped system still move and die.
void ParticleSystem::Step(float dtScaled) {
    if (paused_) return;
    float dt = dtScaled * main.simulationSpeed;
    if (dt <= 0) return;
    // age and move
    Vector3 g = Vector3{0, -9.81f, 0} * main.gravityModifier;
    // Gravity points down in the world, while local velocities use the object's axes. Without this
    // turn, a tilted emitter's particles would fall sideways.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        g = transform()->InverseTransformDirection(g);
    // Survivors are packed towards the front in the same pass. w never passes i, so no unread
    // particle is overwritten, and the order is kept.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        Vector3 v = p.velocity;
        // The extra velocity goes into this step's move only. Adding it to p.velocity would make
        // it build up step after step.
        if (velocityOverLifetime.enabled) v += velocityOverLifetime.linear;
        p.position += v * dt;
        if (rotationOverLifetime.enabled) p.rotation += rotationOverLifetime.degreesPerSecond * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        return;
    }
    time_ += dt;
    if (emitting_ && emission.enabled) {
        rateAcc_ += emission.rateOverTime.Pick(R01()) * dt;
        // The fraction is carried over so that low rates still emit. At 90 per second and 1/60 s
        // steps, the first step collects 1.5 and emits 1, and the next reaches 2.0 and emits 2.
        int n = (int)rateAcc_;
        rateAcc_ -= n;
        Emit(n);
        // The counts are matched to bursts by index, so a list that changed length during play
        // needs a fresh set before the loop below reads it.
        if (burstDone_.size() != emission.bursts.size()) burstDone_.assign(emission.bursts.size(), 0);
        for (size_t b = 0; b < emission.bursts.size(); ++b) {
            const ParticleBurst& br = emission.bursts[b];
            int cycles = std::max(1, br.cycles);
            // The loop catches up on all cycles that fell due in this step. Three cycles from time
            // 0 spaced 0.01 apart fire twice in a first step of 1/60 s and once in the next.
            while (burstDone_[b] < cycles) {
                float at = br.time + burstDone_[b] * br.interval;
                if (at > time_) break;
                Emit(br.count);
                ++burstDone_[b];
            }
        }
    }
    if (time_ >= main.duration) {
        if (main.loop) {
            // Subtracting rather than zeroing keeps the overshoot, so a loop that ends at 5.01 of
            // 5 starts the next one at 0.01.
            time_ -= main.duration;
            burstDone_.assign(emission.bursts.size(), 0);
        } else {
            emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    // The box starts at the object's position, so it is valid with no particles, and it grows by
    // particle centres only; their sizes are not counted.
    Bounds b(transform()->position(), {});
    for (auto& p : particles_)
        b.Encapsulate(main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position
                                                                                  : transform()->TransformPoint(p.position));
    return b;
}

void ParticleSystem::Collect(FrameContext& f) {
    if (particles_.empty()) return;
    // The whole system is queued as a single item at the object's own depth, so its particles are
    // not depth-sorted individually.
    f.AddItem(this, 0, f.ToCam(transform()->position()).z);
}

void ParticleSystem::DrawItem(FrameContext& f, int) {
    const Texture* tex = sprite && f.painter.wantsPixels() ? sprite->texture() : nullptr;
    Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
    const Material* mat = materials_.empty() ? nullptr : materials_[0].get();
    Color tint = mat ? mat->color() : Color::white();
    if (mat) f.painter.SetBlendMode(mat->blendMode());
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    float scale = std::fabs(transform()->lossyScale().x);
    for (auto& p : particles_) {
        Vector3 wp = world ? p.position : transform()->TransformPoint(p.position);
        Vector2 s;
        float d;
        if (!f.WorldToSurface(wp, s, d)) continue;
        float life = p.age / p.lifetime;
        float size = p.size * (sizeOverLifetime.enabled ? Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, life) : 1);
        // Local particles follow the object's scale, taken from x alone; world-space ones keep the
        // size they were born with.
        if (!world) size *= scale;
        float px = size * f.PixelsPerUnit(d);
        if (px < 0.3f) continue;
        Color c = p.color * tint;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(life);
        if (c.a <= 0.002f) continue;
        if (sprite) {
            // The particle size sets the height and the width follows the sprite's shape: a 64 by
            // 32 sprite at px 10 is drawn 20 by 10.
            float aspect = sprite->rect.height > 0 ? sprite->rect.width / sprite->rect.height : 1;
            f.painter.DrawQuad(tex, s, {px * aspect, px}, -p.rotation, c, uv);
        } else {
            f.painter.FillCircle(s, px / 2, c, px > 24 ? 20 : 10);
        }
    }
    // The blend mode stays set on the painter, so it is put back for whatever is drawn next.
    if (mat) f.painter.SetBlendMode(BlendMode::Alpha);
}

}  // namespace engine
