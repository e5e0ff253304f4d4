// The games' one-shot particle bursts.
#include "shell/burst.h"

using namespace engine;

// Gives go a particle system that releases d.count particles at time zero, with the steady rate at
// 0 and looping off. An angle of 0 in d keeps the shape's own default; it does not ask for zero
// degrees.
ParticleSystem* AddBurst(GameObject* go, const BurstDef& d) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = d.playOnAwake;
    ps->main.duration = d.duration;
    ps->main.startLifetime = MinMax{d.lifetime};
    ps->main.startSpeed = MinMax{d.speed};
    ps->main.startSize = MinMax{d.size};
    ps->main.startColor = MinMaxColor{d.color};
    ps->main.gravityModifier = d.gravity;
    ps->emission.rateOverTime = MinMax{0};
    ps->emission.SetBursts({ParticleBurst{.time = 0, .count = d.count}});
    ps->shape.radius = d.radius;
    if (d.angle != 0) ps->shape.angle = d.angle;
    ps->sizeOverLifetime.enabled = d.shrink;
    ps->sortingOrder = d.order;
    return ps;
}
