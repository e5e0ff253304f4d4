// Test support for the outline levels: the live pieces and drags frame by frame.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "levels/frame/level_testing.h"
#include "levels/outline/outline_piece.h"
#include "platform/input/input.h"

namespace levels::testing {

struct OutlineRun : LevelWorld {
    levels::OutlineLevel* level = nullptr;
    explicit OutlineRun(const std::string& name, const std::function<void()>& setup = {}, uint64_t seed = 1)
        : LevelWorld(name, setup, seed) {
        level = engine::Context::get().FindObjectOfType<levels::OutlineLevel>();
        if (!level) ADD_FAILURE() << name << " has no outline level";
    }
    // The live pieces in a steady order.
    std::vector<levels::OutlinePiece*> Pieces() const {
        auto v = engine::Context::get().FindObjectsOfType<levels::OutlinePiece>();
        std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->gameObject()->name() < b->gameObject()->name(); });
        return v;
    }
    void Place(levels::OutlinePiece* p) { DragOnto(p->gameObject(), p->shadowObject.get()); }
    // A drag in single frames, so a test can act just before the release lands.
    void DragByHand(levels::OutlinePiece* p, engine::Vector3 to, const std::function<void()>& beforeRelease = {}) {
        auto& in = w.world().input();
        engine::Vector2 a = Screen(p->gameObject()), b = engine::testing::ShellWorld::ScreenOf(to);
        in.FeedPointer(0, engine::PointerAction::Down, a);
        w.Frame();
        for (int i = 1; i <= 20; ++i) {
            in.FeedPointer(0, engine::PointerAction::Move, a + (b - a) * (float(i) / 20));
            w.Frame();
        }
        if (beforeRelease) beforeRelease();
        in.FeedPointer(0, engine::PointerAction::Up, b);
        w.Frame();
    }
    };


}  // namespace levels::testing
