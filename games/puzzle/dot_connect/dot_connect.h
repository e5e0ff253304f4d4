// The dot-connect puzzle: the manager, the board controller that draws free-hand lines with edge colliders,
// the pairs and their dots, the level data and the tiny effect pool.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

namespace engine {
class AudioSource;
class Camera;
class Text;
class Canvas;
class Animator;
class ParticleSystem;
}  // namespace engine

// The order is load-bearing: SharedData casts a pair's index straight to this enum, so pair 0 is
// Blue and pair 4 is Violet. Reorder it only together with the name and colour tables in
// template.cpp.
enum class DotColorSelect { Blue, Green, Yellow, Orange, Violet };

struct AssignDataToDot {
    std::string Name;
    DotColorSelect dotColor = DotColorSelect::Blue;
};

struct LevelDot {
    std::string Name;
    std::vector<AssignDataToDot> Dots;
    int Moves = 0;
};

// The level data a board carries: pair colours and names, and the move budget of every board by index.
struct DotsData {
    // Parallel to "dotName" and indexed by pair, not by board.
    std::vector<engine::Color> colors;
    std::vector<std::string> dotName;
    // Indexed by board, in the same order as LevelDots, whose own Moves repeats the same number.
    std::vector<int> Moves;
    std::vector<LevelDot> LevelDots;
};

namespace Dovetrim {
// A few effect objects; an inactive one is free.
class SimplePool : public engine::Behaviour {
public:
    // The template fills this with three inactive children of the pool's object.
    std::vector<engine::Ref<engine::GameObject>> pool;
    void Get(engine::Vector3 position);
    void GetRandom(engine::Vector3 position);
};
}  // namespace Dovetrim

class DotConnectBalls : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    // A child object that BuildDot creates at scale zero, so it stays invisible until something
    // scales it up.
    engine::Ref<engine::GameObject> ring;
    engine::Vector3 scale{1, 1, 1};

    void Start() override;
    void Drawing();
    void DrawingStop();
    void DrawingComplete();
    void BallsEffectAfterConnect();
    void offanim();

private:
    void RingTo(float s);
};

class LineConnector : public engine::Behaviour {
public:
    // True once a stroke has reached the partner dot; a later stroke that crosses the finished
    // line clears it again.
    bool isConnected = false;
    // Marks a pair whose finished line was erased by a crossing. Drawing the pair to its partner
    // again resets it.
    bool isLineHit = false;
    engine::Color Color = engine::Color::white();
    std::string dotsName;
    // Sits on the pair's own object beside the LineRenderer. Erasing a line empties both, so no
    // invisible edge is left to block later strokes.
    engine::Ref<engine::EdgeCollider2D> EdgeCollider;
    engine::Ref<engine::LineRenderer> LineRenderer;
    // Two entries, the first and last cell of the solution path; "dotsSpr" holds their sprites in
    // the same order.
    std::vector<engine::Ref<engine::GameObject>> dots;
    std::vector<engine::Ref<engine::SpriteRenderer>> dotsSpr;

    void AssignData();
    // Takes a pointer to a DotConnectBalls member without arguments, so one loop can apply any of
    // its effects to both ends of a pair.
    void ForEachDot(void (DotConnectBalls::*fn)());
};

class DotConnectLevelManager;

class DotConnectLineController : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    std::vector<engine::Ref<LineConnector>> dotsPairData;
    // The same object is shared by every board, so a write through this pointer would show up on
    // all of them.
    std::shared_ptr<DotsData> dotsData;
    std::vector<engine::Ref<engine::ParticleSystem>> drawLinePart;
    // BuildBoard sets it to "Default" plus "Line": dots and finished lines are in the mask, while
    // pairs still on "LineCollider" are not.
    int dotLayerMask = 0;
    float distanceBetweenPoints = 0.05f;
    engine::Ref<engine::Collider2D> allowedDrawingArea;
    bool isAreaReq = false;
    engine::Ref<engine::GameObject> PartPosition;
    // Moves left. A stroke released short of its partner takes one and a joined stroke takes none.
    // Using up the last move with pairs still open loses, yet a board that starts at 0 can still
    // be won.
    int totalMoves = 0;

    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<LineConnector> dotsConnect, dotsConnectAfterHit;
    engine::Ref<engine::EdgeCollider2D> edgeCollider;
    std::vector<engine::Vector3> points;
    std::vector<engine::Vector2> edgePoints;
    engine::Ref<engine::GameObject> startDot;
    engine::Ref<engine::Transform> currentParent;
    std::string targetName;
    engine::Vector2 lastPoint, hitPosition;
    engine::Vector3 lastMousePos, mouseWorldPos;

    bool isDrawing = false, targetHit = false, isInsideArea = true, isDone = false;
    bool isBallClick = false, isMouseDown = false, isDragging = false, isStationary = false, isLoop = false;
    engine::Vector3 dragStartScreenPos;
    float stationaryTime = 0;
    float dragThreshold = 1;
    float stationaryThreshold = 0.5f;
    int takeLevelIndex = 0;
    int lineLayer = -1, lineColliderLayer = -1;

    void Start() override;
    void Update() override;

    // Pairs joined so far.
    int Joined() const;
    bool AllJoined() const;

private:
    void TryStartStroke(engine::Vector3 world);
    void ExtendLine(engine::Vector3 world);
    void TestTarget(engine::Vector3 world);
    void EndStroke();
    void CountMove();
    void ResetDragWatch();
    void WatchDrag(engine::Vector3 screen);
    void StopParticles();
    bool Inside(engine::Vector3 world);
    DotConnectLevelManager* manager() const;
    std::vector<engine::Collider2D*> hits_;
    engine::ContactFilter2D filter_;
};

class DotConnectLevelManager : public engine::Behaviour {
public:
    static engine::Ref<DotConnectLevelManager> instance;

    // Pointers into the static list from BoardTemplates; the manager does not own the templates.
    std::vector<const engine::Template*> Levels;
    engine::Ref<engine::GameObject> LevelClone;
    engine::Ref<DotConnectLineController> dotConectLine;
    // Counts from zero while the label shows it plus one. It comes from the stored "LevelIndex",
    // and a stored value out of range becomes 0.
    int LevelIndex = 0;
    engine::Ref<engine::GameObject> parentGb;
    engine::Ref<engine::Camera> cam;
    engine::Ref<Dovetrim::SimplePool> pool;
    std::vector<engine::Ref<engine::ParticleSystem>> lineDrawpart;
    engine::Ref<engine::AudioSource> conectSoruce, lineDraw, levelComplete, levelLose;
    engine::Ref<engine::Text> CountText, levelText;
    engine::Ref<engine::Canvas> Canvas;

    void Awake() override;
    void Start() override;

    void IntailizeLevel();
    // The stored board changes only when the ad's reward callback runs, not on the tap.
    void SkipLevelRewarded();
    void SkipLevel();
    void Replay();
    void UpdateText();
    void LevelTextUpdate();
    void playSound();
    void PlayLevelComplete();
    void PlayLevelLose();
    void LineDrawSoundplay();
    void LineDrawSoundStop();
    void LevelComp();
    void LevelLose();
    // "LevelIndex" + 1, back to 0 past the last board.
    void AdvanceBoard();

private:
    engine::Routine WinSequence();
    // The fail panel follows about a second after the loss, and the stored board stays the same.
    engine::Routine LoseSequence();
    void ReloadScene();
};
