// The dot-connect puzzle: dots, pairs, the free-hand line controller, the effect pool and the manager.
#include "games/puzzle/dot_connect/dot_connect.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/layers.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/misc_components.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Plays a puzzle in which dots of the same colour are joined by a free-hand line. The manager
// reads the stored board index, instantiates that board and hands its line controller the camera
// and draw particles. The controller's Update then turns the pointer into strokes: a press on a
// dot starts one, movement extends it and looks for the partner dot or a finished line in the way,
// and a release before the partner costs a move. The pairs' isConnected flags and totalMoves
// decide the result, which goes back to the manager to show the panel.
constexpr float kPickRadius = 0.15f;

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
}  // namespace

// ---- Dovetrim::SimplePool ----

namespace Dovetrim {
namespace {
// Activating the object is what takes its slot, because both pool methods pick inactive objects
// only.
void ShowAt(GameObject* go, Vector3 position) {
    go->transform()->set_position({position.x, position.y, 0});
    go->SetActive(true);
    // The effect plays anew and frees its slot when it is done.
    if (auto* ps = go->GetComponent<ParticleSystem>()) ps->Play();
    if (auto* off = go->GetComponent<DisableObjects>()) off->Invoke("OnDisableOwn", 1.0f);
}
}  // namespace

// Takes the first inactive object. With all of them busy nothing is shown, and the pool does not
// grow.
void SimplePool::Get(Vector3 position) {
    for (auto& o : pool)
        if (o && !o->activeSelf()) {
            ShowAt(o.get(), position);
            return;
        }
}

// Picks among the inactive objects only, so an effect that is still showing is not cut off.
void SimplePool::GetRandom(Vector3 position) {
    std::vector<GameObject*> free;
    for (auto& o : pool)
        if (o && !o->activeSelf()) free.push_back(o.get());
    if (free.empty()) return;
    ShowAt(free[size_t(Random::Range(0, int(free.size())))], position);
}
}  // namespace Dovetrim

// ---- DotConnectBalls ----

void DotConnectBalls::Start() {
    scale = transform()->localScale();
    // The ring leaves the ball but keeps its place in the world, so the ball's scale tweens no
    // longer resize it; RingTo scales it on its own.
    if (ring) ring->transform()->SetParent(nullptr, true);
}

void DotConnectBalls::RingTo(float s) {
    if (ring) DOScale(ring->transform(), s, 0.2f);
}

void DotConnectBalls::Drawing() {
    RingTo(0.75f);
    // Pulses between full and nine tenths of the rest size without end, so DrawingStop or
    // DrawingComplete has to kill it.
    DOScale(transform(), scale * 0.9f, 0.2f).SetLoops(-1, LoopType::Yoyo);
}

void DotConnectBalls::DrawingStop() {
    RingTo(0);
    DOKill(transform());
    DOScale(transform(), scale, 0.1f);
}

void DotConnectBalls::DrawingComplete() {
    RingTo(0);
    DOKill(transform());
    // The pulse may stop anywhere between 0.9 and 1 of the rest size, so the scale is put back
    // before the bounce; two yoyo loops go to 1.2 and return.
    transform()->set_localScale(scale);
    DOScale(transform(), scale * 1.2f, 0.2f).SetLoops(2, LoopType::Yoyo);
}

void DotConnectBalls::BallsEffectAfterConnect() {
    if (!animator) return;
    animator->Rebind();
    animator->set_enabled(true);
}

void DotConnectBalls::offanim() {
    if (animator) animator->set_enabled(false);
}

// ---- LineConnector ----

void LineConnector::AssignData() {
    for (size_t i = 0; i < dots.size(); ++i) {
        if (!dots[i]) continue;
        // Both dots of a pair get the same name. TestTarget recognises the partner by it, so names
        // must differ between pairs.
        dots[i]->set_name(dotsName);
        if (i < dotsSpr.size() && dotsSpr[i]) dotsSpr[i]->color = Color;
        if (auto* ball = dots[i]->GetComponent<DotConnectBalls>(); ball && ball->ring)
            if (auto* sr = ball->ring->GetComponent<SpriteRenderer>()) sr->color = Color;
    }
    if (LineRenderer) {
        LineRenderer->set_startColor(Color);
        LineRenderer->endColor = Color;
    }
}

void LineConnector::ForEachDot(void (DotConnectBalls::*fn)()) {
    for (auto& d : dots)
        if (d)
            if (auto* ball = d->GetComponent<DotConnectBalls>()) (ball->*fn)();
}

// ---- DotConnectLineController ----

DotConnectLevelManager* DotConnectLineController::manager() const { return DotConnectLevelManager::instance.get(); }

void DotConnectLineController::Start() {
    lineLayer = LayerMask::NameToLayer("Line");
    lineColliderLayer = LayerMask::NameToLayer("LineCollider");
    // The mask has to cover the Line layer as well as the dots' layer, because TestTarget looks
    // for finished lines in the same hits.
    filter_.SetLayerMask(dotLayerMask);
    filter_.useTriggers = true;
    if (!cam) cam = Camera::main();
    if (dotsPairData.empty()) {
        Debug::LogError("DotConnectLineController: dotsPairData is null or empty.");
        set_enabled(false);
        return;
    }
    if (!dotsData) {
        Debug::LogError("DotConnectLineController: dotsData is not assigned.");
        set_enabled(false);
        return;
    }
    // Stroke points are world coordinates, but an edge collider places its points relative to its
    // object. For a first pair at y = -2.78 the offset of 2.78 cancels that: a point at y = 1
    // becomes 1 + 2.78 - 2.78 = 1.
    if (auto& first = dotsPairData.front(); first && std::fabs(first->transform()->position().y + 2.78f) < 1e-5f)
        if (auto* ec = first->GetComponent<EdgeCollider2D>()) ec->set_offset({0, 2.78f});
    takeLevelIndex = manager() ? manager()->LevelIndex : 0;
    if (dotsData->Moves.empty()) {
        Debug::LogError("DotConnectLineController: dotsData.Moves is null or empty.");
        set_enabled(false);
        return;
    }
    if (takeLevelIndex < 0 || takeLevelIndex >= int(dotsData->Moves.size())) {
        Debug::LogWarning("DotConnectLineController: takeLevelIndex out of range, defaulting to 0.");
        takeLevelIndex = 0;
    }
    totalMoves = dotsData->Moves[size_t(takeLevelIndex)];
    if (manager()) manager()->UpdateText();
    if (dotsData->colors.empty() || dotsData->dotName.empty()) {
        Debug::LogError("DotConnectLineController: dotsData colors or dotName is null.");
        return;
    }
    size_t n = std::min({dotsPairData.size(), dotsData->colors.size(), dotsData->dotName.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!dotsPairData[i]) continue;
        dotsPairData[i]->Color = dotsData->colors[i];
        dotsPairData[i]->dotsName = dotsData->dotName[i];
        dotsPairData[i]->AssignData();
    }
}

// With no area required any point counts as inside, and an assigned area collider is switched off.
// With one required but not assigned, nothing is inside, so no stroke can start.
bool DotConnectLineController::Inside(Vector3 world) {
    if (!isAreaReq) {
        if (allowedDrawingArea && allowedDrawingArea->enabled()) allowedDrawingArea->set_enabled(false);
        return true;
    }
    if (!allowedDrawingArea) return false;
    if (!allowedDrawingArea->enabled()) allowedDrawingArea->set_enabled(true);
    return allowedDrawingArea->OverlapPoint(Flat(world));
}

void DotConnectLineController::Update() {
    // isDone closes the board to input after a win or a loss, while the manager's delayed panel is
    // on its way.
    if (isDone || !cam) return;
    Vector3 screen = Input::mousePosition();
    float depth = std::fabs(cam->transform()->position().z);
    mouseWorldPos = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
    mouseWorldPos.z = 0;
    isInsideArea = Inside(mouseWorldPos);
    if (Input::GetMouseButtonDown(0) && isInsideArea) {
        dragStartScreenPos = screen;
        isMouseDown = true;
        isDragging = isStationary = false;
        stationaryTime = 0;
        TryStartStroke(mouseWorldPos);
    }
    if (Input::GetMouseButton(0)) {
        // Outside the area a stroke pauses rather than ends; on return ExtendLine bridges the gap
        // with one straight piece.
        if (isDrawing && isInsideArea) {
            ExtendLine(mouseWorldPos);
            TestTarget(mouseWorldPos);
        }
        if (isMouseDown) WatchDrag(screen);
    }
    if (Input::GetMouseButtonUp(0)) {
        ResetDragWatch();
        // A joined stroke has had isDrawing cleared by TestTarget, so its release costs no move.
        if (isDrawing) EndStroke();
        if (manager()) manager()->LineDrawSoundStop();
        if (dotsConnect) dotsConnect->ForEachDot(&DotConnectBalls::DrawingStop);
    }
    lastMousePos = screen;
}

// Starts on the first hit that is a dot whose parent holds the line renderer, connector and edge
// collider; other hits are passed over.
void DotConnectLineController::TryStartStroke(Vector3 world) {
    Physics2D::OverlapCircle(Flat(world), kPickRadius, filter_, hits_);
    for (Collider2D* hit : hits_) {
        auto* ball = hit->GetComponent<DotConnectBalls>();
        Transform* parent = ball ? ball->transform()->parent() : nullptr;
        if (!parent) continue;
        auto* lr = parent->gameObject()->GetComponent<engine::LineRenderer>();
        auto* connector = parent->gameObject()->GetComponent<LineConnector>();
        auto* ec = parent->gameObject()->GetComponent<EdgeCollider2D>();
        if (!lr || !connector || !ec) continue;
        isBallClick = true;
        connector->ForEachDot(&DotConnectBalls::Drawing);
        // Off the Line layer while it is being drawn, so TestTarget does not take it for a
        // finished line.
        parent->gameObject()->set_layer(lineColliderLayer);
        // Pressing a dot of a joined pair opens it again: the old line is wiped below, and if the
        // new stroke falls short, the pair stays open.
        connector->isConnected = false;
        connector->isLineHit = false;
        dotsConnect = connector;
        currentParent = parent;
        lineRenderer = lr;
        edgeCollider = ec;
        startDot = ball->gameObject();
        targetName = ball->gameObject()->name();
        Vector3 p = ball->transform()->position();
        p.z = 0;
        points.clear();
        points.push_back(p);
        lastPoint = Flat(p);
        lr->set_positionCount(1);
        lr->SetPositions(points);
        edgePoints.clear();
        ec->set_points(edgePoints);
        isDrawing = true;
        targetHit = false;
        return;
    }
}

void DotConnectLineController::ExtendLine(Vector3 world) {
    if (points.empty() || !lineRenderer) return;
    Vector2 w = Flat(world);
    if ((w - lastPoint).magnitude() <= distanceBetweenPoints) return;
    points.push_back({w.x, w.y, 0});
    lastPoint = w;
    lineRenderer->set_positionCount(int(points.size()));
    lineRenderer->SetPositions(points);
    Color c = dotsConnect ? dotsConnect->Color : Color::white();
    for (auto& ps : drawLinePart) {
        if (!ps) continue;
        Color keep = ps->main.startColor.color();
        ps->main.startColor = MinMaxColor(Color(c.r, c.g, c.b, keep.a));
    }
    if (!drawLinePart.empty() && drawLinePart[0]) {
        drawLinePart[0]->transform()->set_position({w.x, w.y, 0});
        if (!drawLinePart[0]->isPlaying()) drawLinePart[0]->Play();
    }
    if (points.size() >= 2 && edgeCollider) {
        // The start point is added late. With start A and first move B the list is B, then A, B,
        // so the collider gets two points at once; the next point C just follows.
        edgePoints.push_back(w);
        if (edgePoints.size() == 1) edgePoints.insert(edgePoints.begin(), Flat(points.front()));
        edgeCollider->set_points(edgePoints);
    }
}

// Looks first for the partner dot, then for finished lines, within the same small circle around
// the pointer. A join returns early, so on that frame no other line is cut.
void DotConnectLineController::TestTarget(Vector3 world) {
    Physics2D::OverlapCircle(Flat(world), kPickRadius, filter_, hits_);
    for (Collider2D* hit : hits_) {
        if (hit == edgeCollider.get()) continue;  // the stroke's own line
        GameObject* go = hit->gameObject();
        if (!hit->GetComponent<DotConnectBalls>() || go->name() != targetName || go == startDot.get() || targetHit)
            continue;
        isDrawing = false;
        targetHit = true;
        isBallClick = false;
        if (dotsConnect) {
            dotsConnect->isConnected = true;
            dotsConnect->ForEachDot(&DotConnectBalls::DrawingComplete);
        }
        if (currentParent) currentParent->gameObject()->set_layer(lineLayer);
        StopParticles();
        if (DotConnectLevelManager* m = manager()) {
            if (m->pool) m->pool->GetRandom(go->transform()->position());
            m->playSound();
            m->LineDrawSoundStop();
        }
        // Keeps WatchDrag, which follows in the same Update, from turning the draw sound on again.
        isMouseDown = false;
        if (AllJoined()) {
            isDone = true;
            if (manager()) manager()->LevelComp();
        }
        return;
    }
    // Cutting a line neither ends the current stroke nor costs a move. The changed layer and
    // isLineHit keep the cut line from being hit again until its pair is redrawn.
    for (Collider2D* hit : hits_) {
        if (hit == edgeCollider.get() || hit->gameObject()->layer() != lineLayer) continue;
        auto* other = hit->GetComponent<LineConnector>();
        if (!other || other->isLineHit) continue;
        // A finished line crossed: it goes whole and its pair is open again.
        other->isConnected = false;
        other->isLineHit = true;
        if (other->LineRenderer) other->LineRenderer->set_positionCount(0);
        if (other->EdgeCollider) other->EdgeCollider->set_points({});
        hitPosition = Flat(other->transform()->position());
        if (PartPosition) PartPosition->transform()->set_position({hitPosition.x, hitPosition.y, 0});
        other->gameObject()->set_layer(lineColliderLayer);
        dotsConnectAfterHit = other;
    }
}

// Update comes here only with a stroke that has not reached its partner. Even a press and release
// on a dot without moving counts as one.
void DotConnectLineController::EndStroke() {
    CountMove();
    isDrawing = false;
    isBallClick = false;
    if (edgeCollider) edgeCollider->set_points(edgePoints);
    if (dotsConnect && !dotsConnect->isConnected) {
        points.clear();
        edgePoints.clear();
        if (lineRenderer) lineRenderer->set_positionCount(0);
        if (edgeCollider) edgeCollider->set_points(edgePoints);
    }
    StopParticles();
}

// Spends one move, stopping at zero. With a budget of 2, the first short stroke leaves 1 and play
// goes on; the second leaves 0 and, with a pair still open, the board is lost.
void DotConnectLineController::CountMove() {
    if (totalMoves > 0) --totalMoves;
    if (manager()) manager()->UpdateText();
    if (totalMoves <= 0 && !AllJoined()) {
        isDone = true;
        if (manager()) manager()->LevelLose();
    }
}

void DotConnectLineController::ResetDragWatch() {
    isMouseDown = isDragging = isStationary = false;
    stationaryTime = 0;
}

// Keeps the draw sound in step with movement. The anchor moves only when the finger gets past
// dragThreshold from it, so slow drags still count: with a threshold of 5, steps of 2 reach 6 on
// the third. Staying within it for stationaryThreshold seconds stops the sound until the next move
// past it.
void DotConnectLineController::WatchDrag(Vector3 screen) {
    if ((screen - dragStartScreenPos).magnitude() > dragThreshold) {
        if (!isDragging) {
            isDragging = true;
            if (isBallClick && manager()) manager()->LineDrawSoundplay();
        }
        dragStartScreenPos = screen;
        stationaryTime = 0;
    } else if (isDragging) {
        stationaryTime += Time::deltaTime();
        if (stationaryTime >= stationaryThreshold) {
            isDragging = false;
            isStationary = true;
            if (manager()) manager()->LineDrawSoundStop();
        }
    }
}

void DotConnectLineController::StopParticles() {
    for (auto& ps : drawLinePart)
        if (ps) ps->Stop();
}

int DotConnectLineController::Joined() const {
    int n = 0;
    for (auto& p : dotsPairData) n += p && p->isConnected ? 1 : 0;
    return n;
}

// An empty list would count as joined too, but Start disables the controller in that case.
bool DotConnectLineController::AllJoined() const { return Joined() == int(dotsPairData.size()); }

// ---- DotConnectLevelManager ----

Ref<DotConnectLevelManager> DotConnectLevelManager::instance;

void DotConnectLevelManager::Awake() {
    if (Canvas) Canvas->set_worldCamera(Camera::main());
    cam = Camera::main();
    if (cam) cam->orthographicSize = 12;
    HideTimerText();
    instance = this;
}

void DotConnectLevelManager::Start() {
    IntailizeLevel();
    if (!StaticsForEvents::isSoundOnOff && lineDraw) lineDraw->set_mute(true);
    ReportGameStart(GameCategory::Level, GameName::Connect_Balls, GameType::Puzzle);
}

void DotConnectLevelManager::IntailizeLevel() {
    LevelIndex = Prefs::GetInt("LevelIndex", 0);
    if (Levels.empty()) {
        Debug::LogError("DotConnectLevelManager: no boards to play");
        return;
    }
    if (LevelIndex < 0 || LevelIndex >= int(Levels.size())) {
        // A stored index from a longer board list: start again from the first board.
        Debug::LogWarning("DotConnectLevelManager: stored board " + std::to_string(LevelIndex) + " is out of range");
        LevelIndex = 0;
    }
    LevelTextUpdate();
    LevelClone = Instantiate(Levels[size_t(LevelIndex)], parentGb ? parentGb->transform() : nullptr);
    if (!LevelClone) return;
    dotConectLine = LevelClone->GetComponent<DotConnectLineController>();
    if (dotConectLine) {
        // Set before the controller's Start, which falls back to the main camera only when cam is
        // empty.
        dotConectLine->cam = cam;
        for (size_t i = 0; i < lineDrawpart.size(); ++i) {
            if (i >= dotConectLine->drawLinePart.size()) dotConectLine->drawLinePart.resize(i + 1);
            dotConectLine->drawLinePart[i] = lineDrawpart[i];
        }
    }
    LevelClone->SetActive(true);
}

// Moves the stored index on, not LevelIndex, so the change shows at the next load. With three
// boards, 1 becomes 2 and 2 becomes 0.
void DotConnectLevelManager::AdvanceBoard() {
    int next = Prefs::GetInt("LevelIndex", 0) + 1;
    if (next >= int(Levels.size())) next = 0;
    Prefs::SetInt("LevelIndex", next);
}

void DotConnectLevelManager::SkipLevelRewarded() {
    Ref<DotConnectLevelManager> self(this);
    UnlockOffer o;
    o.reward = [self] {
        if (self) self->SkipLevel();
    };
    UnlockByRewardedAd(o);
}

void DotConnectLevelManager::SkipLevel() {
    // Stored before the reload, because IntailizeLevel reads the index again in the new scene.
    AdvanceBoard();
    ReloadScene();
}

void DotConnectLevelManager::Replay() { ReloadScene(); }

void DotConnectLevelManager::ReloadScene() {
    // The shell places the game again rather than showing the menu.
    GameManager::Instance().isReplayLevel = true;
    Scene* s = SceneManager::GetActiveScene();
    SceneManager::LoadScene(s ? s->buildIndex() : 1);
}

void DotConnectLevelManager::UpdateText() {
    if (CountText && dotConectLine) CountText->set_text("Moves Left: " + std::to_string(dotConectLine->totalMoves));
}

void DotConnectLevelManager::LevelTextUpdate() {
    if (levelText) levelText->set_text("Level " + std::to_string(LevelIndex + 1));
}

namespace {
void PlayIfSoundOn(const Ref<AudioSource>& s) {
    if (s && GameManager::Instance().SoundOn()) s->Play();
}
// The draw sound is switched by volume, not by play and stop, so the source has to be running
// already.
void DrawVolume(const Ref<AudioSource>& s, float v) {
    if (s && GameManager::Instance().SoundOn()) s->set_volume(v);
}
}  // namespace

void DotConnectLevelManager::playSound() { PlayIfSoundOn(conectSoruce); }
void DotConnectLevelManager::PlayLevelComplete() { PlayIfSoundOn(levelComplete); }
void DotConnectLevelManager::PlayLevelLose() { PlayIfSoundOn(levelLose); }
void DotConnectLevelManager::LineDrawSoundplay() { DrawVolume(lineDraw, 1); }
void DotConnectLevelManager::LineDrawSoundStop() { DrawVolume(lineDraw, 0); }

void DotConnectLevelManager::LevelComp() { StartCoroutine(WinSequence()); }

void DotConnectLevelManager::LevelLose() {
    Debug::Log("Lose");
    StartCoroutine(LoseSequence());
}

// The next board is stored once the panel has been asked for, so a Replay from then on loads that
// board.
Routine DotConnectLevelManager::WinSequence() {
    co_await Wait(0.1f);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    AdvanceBoard();
}

// The stored index is left alone, so a replay brings the same board back.
Routine DotConnectLevelManager::LoseSequence() {
    co_await Wait(1.0f);
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}
