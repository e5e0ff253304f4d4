// The grid path puzzles' shared cell, touch reader, board choice and completion sequence.
#include "shell/grid_puzzle.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "shell/camera_change.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/sprite_parts.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

// ---- BoardBlock ----

void BoardBlock::SetFill() {
    isFill = true;
    if (!spriteRenderer) return;
    spriteRenderer->gameObject()->SetActive(true);
    spriteRenderer->color = color;
}

void BoardBlock::InPathBlock(Color c) {
    if (!blockBg) return;
    blockBg->gameObject()->SetActive(true);
    // The alpha is fixed at 0.3, whatever the alpha of c, so the tint stays see-through.
    blockBg->color = Color(c.r, c.g, c.b, 0.3f);
}

void BoardBlock::HideTint() {
    if (blockBg) blockBg->gameObject()->SetActive(false);
}

void BoardBlock::RemovedFromPathblocks() {
    // isFill is left alone: an endpoint stays an endpoint when a line leaves it.
    isTaken = false;
    pairIndex = -1;
    HideTint();
}

void BoardBlock::PopTransform(Transform* t, float scale, float time) {
    // The second tween waits out the first, so the pop takes twice `time` and ends at scale 1. Pop
    // therefore lasts 0.4 s.
    DOScale(t, scale, time);
    DOScale(t, 1.0f, time).SetDelay(time);
}

void BoardBlock::Pop() {
    if (spriteRenderer) PopTransform(spriteRenderer->transform(), 1.15f, 0.2f);
}

void BoardBlock::Mirror(const grid_path::BlockState& s, Color tint) {
    isTaken = s.isTaken;
    pairIndex = s.pairIndex;
    isFill = s.isFill;
    if (s.bgShown) InPathBlock(tint);
    else HideTint();
}

// ---- LineControl ----

void LineControl::SetLineGradient() {
    gradient = Gradient{};
    gradient.mode = GradientMode::Fixed;
    // A single colour key and a single alpha key in fixed mode give one flat colour along the
    // whole line.
    gradient.SetKeys({{color, 0}}, {{color.a, 0}});
    if (lineRenderer) lineRenderer->set_colorGradient(gradient);
}

void LineControl::SetColor(Color c) {
    color = c;
    SetLineGradient();
}

void LineControl::GiveLinePoints(const std::vector<Vector3>& points) {
    // Drawing without a renderer is an error, while RemoveLinePoints quietly does nothing in that
    // case.
    if (!lineRenderer) throw MissingObject("LineControl " + name() + " has no line renderer");
    lineRenderer->set_positionCount(int(points.size()));
    lineRenderer->SetPositions(points);
}

void LineControl::RemoveLinePoints() {
    if (lineRenderer) lineRenderer->set_positionCount(0);
}

// ---- TouchRaySingle ----

void TouchRaySingle::Start() { mainCam = Camera::main(); }

BoardBlock* TouchRaySingle::CellUnder(Vector2 screen, Vector3& origin, Vector2& hit) const {
    Camera* cam = mainCam ? mainCam.get() : Camera::main();
    if (!cam) return nullptr;
    // origin is set even when no cell is found, so a lift off the board still has a position to
    // report. hit is set only together with a cell.
    origin = cam->ScreenToWorldPoint({screen.x, screen.y, 10});
    for (Collider2D* c : Physics2D::OverlapPointAll({origin.x, origin.y}, Physics2D::AllLayers)) {
        if (auto* b = c->GetComponent<BoardBlock>()) {
            hit = {origin.x, origin.y};
            return b;
        }
    }
    return nullptr;
}

void TouchRaySingle::Update() {
    if (Input::touchCount() == 0) {
        OnNoTouch();
        return;
    }
    // This check comes after the no-touch one, so OnNoTouch still runs while a panel is open.
    if (GameManager::Instance().isUIPanelOn) return;
    Touch t = Input::GetTouch(0);
    Vector2 hit;
    Vector3 origin;
    BoardBlock* cell = CellUnder(t.position, origin, hit);
    switch (t.phase) {
        case TouchPhase::Began:
            if (!cell) return;
            // The cell, finger and start position are stored before OnTouchRead, so an override
            // can already read them.
            boardBlock = cell;
            touch1ID = t.fingerId;
            startPos1 = hit;
            OnTouchRead(t.phase, origin, true);
            if (OnPlayer1Down) OnPlayer1Down();
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            // Off the board or with another finger nothing changes, and boardBlock keeps the last
            // cell the stroke was over.
            if (t.fingerId != touch1ID || !cell) return;
            currentPos1 = hit;
            boardBlock = cell;
            OnTouchRead(t.phase, origin, true);
            break;
        case TouchPhase::Ended:
            if (t.fingerId != touch1ID) return;
            // A lift is reported even off the board, with overCell false, so that a stroke can end
            // anywhere. boardBlock is not updated here.
            OnTouchRead(t.phase, origin, cell != nullptr);
            CheckTouchEnd(t.fingerId);
            break;
    }
}

void TouchRaySingle::CheckTouchEnd(int id) {
    if (id != touch1ID) return;
    // The finger is released before the callback, so a second call with the same id does nothing.
    touch1ID = -1;
    if (OnPlayer1Up) OnPlayer1Up();
}

void TouchRaySingle::UnBindAllEvents() {
    OnPlayer1Down = nullptr;
    OnPlayer1Up = nullptr;
}

bool TouchRaySingle::AreObjectsOn() const {
    for (const auto& o : objectsToCheck)
        if (o && o->activeInHierarchy()) return true;
    return false;
}

// ---- GridPuzzleManager ----

void GridPuzzleManager::PlayOneShotClip(const std::shared_ptr<AudioClip>& clip) { ::PlayOneShotClip(sound, clip); }

// The source keeps its present loop setting; without a source, false is passed.
void GridPuzzleManager::PlayClip(const std::shared_ptr<AudioClip>& clip, bool interrupt) {
    ::PlayClip(sound, clip, sound ? sound->loop() : false, interrupt);
}

// ---- board choice ----

int ChooseBoard(int won, int n, bool& isReplay, int& takeLevel) {
    if (n <= 0) return -1;
    // With n = 5, won = 3 plays board 3. won = 5 is past the last, so the replay or random choice
    // below decides.
    if (won >= 0 && won < n) return won;
    if (isReplay) {
        isReplay = false;
        // The remembered index is clamped in case it does not fit this list: 7 with n = 5 gives 4.
        // The flag is already cleared, so the next choice past the end is random.
        return std::clamp(takeLevel, 0, n - 1);
    }
    takeLevel = Random::Range(0, n);
    return takeLevel;
}

// ---- completion sequence ----

Routine PuzzleCompleteSequence(Ref<GameObject> puzzleComp, std::function<void()> onShown, std::function<void()> swap) {
    if (!AdCaller::_instance || !AdCaller::_instance->TimerOn) co_await Wait(0.5f);
    // The panel is tested again after the waits, because it may be destroyed while the routine is
    // suspended.
    if (puzzleComp) puzzleComp->SetActive(true);
    GameManager::Instance().isUIPanelOn = true;
    if (onShown) onShown();
    co_await Wait(1.0f);
    // The boards change while the panel is up and touches are paused.
    if (swap) swap();
    co_await Wait(0.4f);
    // The panel's closing animation.
    if (puzzleComp) DOScale(puzzleComp->transform(), 0.0f, 0.6f).SetEase(Ease::InBack);
    // Longer than the 0.6 s tween, so the closing has finished before the scale is reset.
    co_await Wait(1.0f);
    if (puzzleComp) {
        puzzleComp->SetActive(false);
        // The tween left the scale at 0, and without this the panel would be invisible the next
        // time it is shown.
        puzzleComp->transform()->set_localScale({1, 1, 1});
    }
    // Always lifted, ads or no ads: the next board must take touches.
    GameManager::Instance().isUIPanelOn = false;
}

void TakeOverShellCamera(const char* who) {
    LevelsManager* lm = LevelsManager::instance.get();
    if (!lm) {
        Debug::Log(std::string(who) + ": no LevelsManager in the scene; the shell's camera stays as it is");
        return;
    }
    if (lm->cam) lm->cam->SetActive(false);
    if (lm->uiCan) lm->uiCan->set_worldCamera(nullptr);
}

// ---- template helpers ----

SpritePtr GridShape(SpriteShape shape, float size) {
    static std::map<std::pair<int, int>, SpritePtr> cache;
    // Sizes are keyed in whole thousandths, so 0.5 becomes 500, and sizes that truncate to the
    // same number share the sprite made first.
    auto key = std::make_pair(int(shape), int(size * 1000));
    auto& s = cache[key];
    if (!s)
        s = ShapeSprite("grid_puzzle_shape", shape, {size, size}, Color::white(),
                        {.radius = 0.18f, .thickness = 0.16f});
    return s;
}

SpriteRenderer* AddGridSprite(GameObject* go, SpritePtr s, Color c, int order) {
    auto* r = go->AddComponent<SpriteRenderer>(std::move(s));
    r->color = c;
    r->sortingOrder = order;
    return r;
}

// Up to 7 columns get the full 1.3; from 8 on the board is held to 10.2 wide, so 8 columns give
// 1.275 and 10 give 1.02. A count below 1 is treated as 1.
float GridCellSize(int cols) { return std::min(1.3f, 10.2f / float(std::max(cols, 1))); }

Camera* MakeGridCamera(Transform* parent, Color background) { return MakeMainCamera(parent, background); }

std::vector<const Template*> MakeBoardTemplates(const std::string& prefix, size_t count,
                                               std::function<GameObject*(size_t, Transform*)> build) {
    // The returned list holds raw pointers, and this static list keeps their templates alive. Each
    // template has its own allocation, so growth of the vector does not move it.
    static std::vector<std::unique_ptr<Template>> owned;
    std::vector<const Template*> list;
    for (size_t i = 0; i < count; ++i) {
        auto t = std::make_unique<Template>();
        t->name = prefix + "/Board" + std::to_string(i + 1);
        // i and build are captured by value because the template is built after this function has
        // returned.
        t->build = [i, build](Transform* parent) { return build(i, parent); };
        list.push_back(t.get());
        owned.push_back(std::move(t));
    }
    return list;
}

Camera* MakeCameraOverPicture(Transform* parent, Color sky, GameObject*& picture) {
    picture = MakeCameraPictureBehind(parent, sky);
    Camera* cam = MakeGridCamera(parent, sky);
    // Clearing only depth keeps the sky and picture already drawn underneath; a colour clear would
    // wipe them out.
    cam->clearFlags = CameraClearFlags::Depth;
    return cam;
}

GameObject* MakeWorldBackdrop(Transform* parent, Color colour, Vector3 at, Vector2 size) {
    GameObject* back = GameObject::Create("Backdrop", parent);
    back->transform()->set_position(at);
    // The rectangle is a unit shape stretched by scale, so backdrops of different sizes share one
    // cached sprite.
    back->transform()->set_localScale({size.x, size.y, 1});
    AddGridSprite(back, GridShape(SpriteShape::Rect, 1), colour, -10);
    return back;
}

GameObject* MakePuzzleCompletePanel(Transform* canvas) {
    Image* panel = kit::MakePanel("PuzzleComplete", canvas, {0, 0, 0, 0.55f});
    kit::MakeCard("Card", panel->transform(), {.size = {860, 420}});
    kit::MakeText("Title", panel->transform(), {.pos = {0, 60}, .size = {820, 140}}, "PUZZLE", 96,
                  Color::Hex(0x2E7D32));
    kit::MakeText("Subtitle", panel->transform(), {.pos = {0, -70}, .size = {820, 120}}, "COMPLETE!", 84,
                  Color::Hex(0x2E7D32));
    // Built hidden; PuzzleCompleteSequence turns it on when it is given this object.
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}
