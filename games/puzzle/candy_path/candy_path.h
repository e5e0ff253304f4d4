// The numbered candy path: candy nodes linked to their neighbours, two red candies fixed at 4 and 10, a
// 15-second count and the camera toggle.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Canvas;
class SpriteRenderer;
class TextMesh;
class Sprite;
}  // namespace engine

class Node : public engine::Behaviour {
public:
    bool isred = false;
    bool isPressed = false;
    int index = 0;
    std::vector<engine::Ref<Node>> nextNodes;
    engine::Ref<engine::GameObject> redCandy, greenCandy, countObj;
    engine::Ref<engine::TextMesh> countxt;
};

// Does nothing; kept on the template's detector object.
class NodeDetectot : public engine::Behaviour {};

struct randnumber {
    std::vector<int> rand;  // positions in `nodes` of the red 4 and the red 10
};

class CandyMatchController : public engine::Behaviour {
public:
    static engine::Ref<CandyMatchController> instance;

    std::vector<engine::Ref<engine::SpriteRenderer>> candy_spRend;
    std::vector<std::shared_ptr<engine::Sprite>> candy_sp;
    std::vector<engine::Ref<Node>> nodes;
    std::vector<int> nodexIndex;
    engine::Ref<Node> lastNode;
    int countIndex = 1;
    std::vector<randnumber> _randnumbers;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> pickSfx;
    float TimeLeft = 15;
    engine::Ref<engine::GameObject> cam_img, bg;
    engine::Ref<engine::Canvas> canvas, cam_canvas;
    engine::Ref<engine::GameObject> gamePlay;
    engine::Ref<engine::Camera> cam;
    bool isGameStart = false, isTimeStart = false, isFailed = false, isDragging = false;
    int i = 0;
    CameraToggle cameraToggle;

    static int rand();
    static void set_rand(int v);

    void Awake() override;
    void Start() override;
    void Update() override;

    void CameraChange();
    static bool IsPermissionGranted() { return CameraToggle::IsPermissionGranted(); }
    void StartTheGame() { isGameStart = true; }
    void LvlFailed();
    void LvlComplete();
    bool islvlFailed(const Node* node) const;
    bool CheckRed(const Node* node) const;

private:
    bool IsNeighbour(const Node* of, const Node* n) const;
    void Number(Node* n, bool limit);
    void Lose();
    void Win();
    void TouchStep();
};
