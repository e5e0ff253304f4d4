// Particle emitters: bursts and rate, lifetime, speed, size, colour over life, gravity, shapes.
#pragma once
#include <vector>

#include "platform/render/renderers.h"

namespace engine {

// A constant, or a random value between two constants per particle.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    // The implicit conversion lets a plain number be assigned to a range; min and max are then
    // equal and the random draw has no effect.
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
    float constant() const { return max; }
    // Min need not be the smaller value, since this only blends from one to the other: a range of
    // 2 to 4 with a draw of 0.25 gives 2.5.
    float Pick(float t01) const { return Mathf::LerpUnclamped(min, max, t01); }
};
struct MinMaxColor {
    Color min = Color::white(), max = Color::white();
    MinMaxColor() = default;
    MinMaxColor(Color c) : min(c), max(c) {}
    MinMaxColor(Color a, Color b) : min(a), max(b) {}
    Color color() const { return max; }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Circle, Sphere, Hemisphere, Box, Edge };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleBurst {
    float time = 0;
    // This is the number of particles per cycle, so a burst asks for count times cycles in total,
    // subject to maxParticles.
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        // Drawn anew each time Play restarts the system; loops do not repeat it.
        MinMax startDelay{0};
        MinMax startLifetime{5};
        MinMax startSpeed{5};
        MinMax startSize{1};
        MinMax startRotation{0};  // degrees
        MinMaxColor startColor;
        float gravityModifier = 0;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        // Scales the whole simulation, including the start delay: at 2, a duration of 5 passes in
        // 2.5 seconds. At zero or below, Step does nothing.
        float simulationSpeed = 1;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
    } main;
    struct EmissionModule {
        bool enabled = true;
        // Particles per second, drawn again on each step rather than once per run.
        MinMax rateOverTime{10};
        std::vector<ParticleBurst> bursts{};
        void SetBursts(std::vector<ParticleBurst> b) { bursts = std::move(b); }
    } emission;
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;    // cone half-angle, degrees
        // The Box shape ignores this, and an Edge reaches this far to either side of the centre.
        float radius = 1;
        // Degrees, read by the Circle shape only.
        float arc = 360;
        // Full side lengths of the Box shape, centred on the object; the other shapes do not use
        // it.
        Vector3 scale{1, 1, 1};
    } shape;
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    } colorOverLifetime;
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1, end = 0;  // multipliers at birth and death
    } sizeOverLifetime;
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        // Added in the simulation space, so it follows the object's axes for a local system and
        // the world's axes otherwise.
        Vector3 linear{};
    } velocityOverLifetime;
    struct RotationOverLifetimeModule {
        bool enabled = false;
        float degreesPerSecond = 0;
    } rotationOverLifetime;

    SpritePtr sprite;  // null draws soft circles

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior how = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Exact opposite of IsAlive. After Stop with StopEmitting, isEmitting turns false at once,
    // while this waits for the last particle to go.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return (int)particles_.size(); }
    float time() const { return time_; }

    struct Particle {
        // Both are in the simulation space: relative to the object for Local, world coordinates
        // for World.
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0;
        Color color{};
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation (the render system calls this once a frame).
    void Step(float dt);
    void Start() override;
    void OnDisable() override;
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;

private:
    void EmitOne();
    std::vector<ParticleSystem*> Family(bool withChildren);
    std::vector<Particle> particles_{};
    // emitting_ can drop while playing_ stays set, which is the fading-out phase. paused_ freezes
    // Step without touching the other flags.
    bool playing_ = false, paused_ = false, emitting_ = false, autoStarted_ = false;
    // rateAcc_ holds the fraction of a particle still owed by the emission rate, and stays below
    // one between steps for non-negative rates.
    float time_ = 0, rateAcc_ = 0, delayLeft_ = 0;
    // Cycles already fired in the current loop, one entry for each burst in emission.bursts.
    std::vector<int> burstDone_{};
};

}  // namespace engine
