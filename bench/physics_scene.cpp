// The peers' 500-box scene through the engine: one 2D step per 1/60 s frame, 600 frames timed, per_step_us printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/physics2d.h"

using namespace engine;

// Laid out in pixels like the peers' scene, at 30 px a metre with y up (the engine's).
int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 600;
    const float kPx = 30.f;
    const float kFrame = 1.f / 60;
    auto ctx = std::make_unique<Context>();
    std::vector<Rigidbody2D*> bodies;
    // Built as a game's scene is: the components come up together at the build's end, so each body is made
    // once with its box, in the peers' order (ground first, then body and box by box).
    ctx->registry().AddScene(0, "Scene", [&] {
        auto material = std::make_shared<PhysicsMaterial2D>();
        material->friction = 0.2f;  // the peers' fixture default
        auto* ground = GameObject::Create("ground");
        ground->transform()->set_position({400 / kPx, -620 / kPx, 0});
        auto* gc = ground->AddComponent<BoxCollider2D>();
        gc->set_size({10000 / kPx, 40 / kPx});
        gc->set_sharedMaterial(material);

        for (int row = 0; row < 20; ++row)
            for (int col = 0; col < 25; ++col) {
                auto* g = GameObject::Create("box");
                float x = 400 - 12 * 24 + col * 24 + (row % 2) * 11;
                float y = 450 - row * 30;
                g->transform()->set_position({x / kPx, -y / kPx, 0});
                auto* c = g->AddComponent<BoxCollider2D>();
                c->set_size({20 / kPx, 20 / kPx});
                c->set_sharedMaterial(material);
                auto* rb = g->AddComponent<Rigidbody2D>();
                rb->set_mass((20 / kPx) * (20 / kPx));  // density 1, as the peers' boxes
                rb->set_angularDrag(0);  // the peers' bodies have no angular damping
                bodies.push_back(rb);
            }
    });
    ctx->LoadSceneNow(0);
    ctx->time().fixedDeltaTime = kFrame;
    auto& world = ctx->GetSystem<Physics2DWorld>();
    world.gravity = {0, -9.81f};
    world.velocityIterations = 8;
    world.positionIterations = 3;
    ctx->Frame(0);  // the first frame's start-up; no step at zero time

    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) ctx->Frame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();

    int awake = 0;
    double ysum = 0, ymax = -1e9;
    for (Rigidbody2D* rb : bodies) {
        awake += rb->IsAwake();
        double y = -rb->position().y * kPx;  // back to the peers' y-down pixels
        ysum += y;
        ymax = std::max(ymax, y);
    }
    std::printf("PROJ_PHYSICS bodies=%zu steps=%d loop_ms=%.3f per_step_us=%.2f awake=%d mean_y=%.1f max_y=%.1f\n",
                bodies.size(), steps, ms, ms * 1000 / steps, awake, ysum / bodies.size(), ymax);
    return 0;
}
