// What both squid candy templates draw alike: the stamped shapes, sugar painted from outlines, sprite parts,
// the camera with its backdrop and the candy row of buttons with their marks and lock badges.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
class Canvas;
class SpriteRenderer;
}  // namespace engine

namespace squid_candy {

constexpr float kPi = 3.14159265f;
constexpr float kPpu = 88;      // the camera's pixels per unit on a 1920-point screen
constexpr float kOuter = 4.5f;  // radius of the plate

enum class ShapeKind { Circle, Triangle, Star, Heart };
struct CandyLook {
    const char* name;
    ShapeKind shape;
    int pieces;
    const char* emoji;  // the face of its button
};

// The shape's outline, counter-clockwise, around the plate's middle.
std::vector<engine::Vector2> Outline(ShapeKind k);
bool Inside(const std::vector<engine::Vector2>& poly, engine::Vector2 p);
float EdgeDistance(const std::vector<engine::Vector2>& poly, engine::Vector2 p);
// Sugar with a fine grain, a little darker towards the rim.
engine::Color Sugar(engine::Vector2 p, float shade);
// A sprite over the plate's frame: the pixels colour returns inside the box lo..hi, painted on first use.
engine::SpritePtr Paint(const std::string& name, engine::Vector2 lo, engine::Vector2 hi,
                        std::function<engine::Color(engine::Vector2)> colour);
// 0..2pi, counter-clockwise from the right.
float Angle(engine::Vector2 p);
engine::SpriteRenderer* Renderer(engine::GameObject* go, const engine::SpritePtr& s, int order);
engine::SpritePtr Shape(engine::SpriteShape shape, engine::Vector2 size, engine::Color c,
                        engine::Color c2 = engine::Color::white(), float radius = 0.2f);
engine::GameObject* Part(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                         const engine::SpritePtr& s, int order, float angle = 0);
// The game's camera (orthographic size 10.95) and the backdrop the game scales to the screen.
engine::GameObject* MakeCameraAndBackdrop(engine::Transform* root, engine::GameObject** backdrop);

struct CandyRow {
    std::vector<engine::Ref<engine::GameObject>> buttons, marks, locks;
};
// One button a candy, named "Candy" and its index, along the bottom of the screen.
CandyRow BuildCandyRow(engine::Canvas* canvas, const std::vector<CandyLook>& looks, std::function<void(int)> tap);
// The game's canvas (sorting order 5) with its hint under the top bar.
engine::Canvas* MakeHintCanvas(const std::string& name, engine::Transform* root, const std::string& hint);

// Where a new candy comes in (14 units above the plate's middle, rest) and where it settles (rest).
template <class Game>
void MakeSpawnPoints(Game* game, engine::Transform* root, engine::Vector3 rest) {
    engine::GameObject* spawn = engine::GameObject::Create("SpawnPoint", root);
    spawn->transform()->set_position(rest + engine::Vector3{0, 14, 0});
    engine::GameObject* mid = engine::GameObject::Create("MidPoint", root);
    mid->transform()->set_position(rest);
    game->SpawnPOint = spawn->transform();
    game->spanwMidPOint = mid->transform();
}

// The hint canvas and the candy row, kept by the game; a tap on a button chooses that candy.
template <class Game>
void MakeCandyScreen(Game* game, engine::Transform* root, const std::string& canvasName,
                     const std::string& hint, const std::vector<CandyLook>& looks) {
    engine::Canvas* canvas = MakeHintCanvas(canvasName, root, hint);
    game->canvas = canvas;
    CandyRow row = BuildCandyRow(canvas, looks, [game](int i) { game->SelectTheCandy(i); });
    game->selection = row.buttons;
    game->outlines = row.marks;
    game->locks = row.locks;
}

}  // namespace squid_candy
