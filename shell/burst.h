// A one-shot burst of particles: the sparkle, juice or blast the games play when something is found or hit.
#pragma once
#include "platform/render/particles.h"

struct BurstDef {
    engine::Color color = engine::Color::white();
    int count = 24;
    float speed = 4, size = 0.3f, lifetime = 0.8f;
    float radius = 0.5f, angle = 0;  // of the emitting shape
    float duration = 0.4f;
    int order = 9;
    bool playOnAwake = false;
    float gravity = 0;   // the particles' gravity modifier
    bool shrink = true;  // sparks shrink as they go
};

// Adds the burst to go: no looping, no steady rate, one burst at its start.
engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstDef& d);
