// The one-stroke fill puzzle: cells, the finger circle, boards with their hints and sweep, and the manager.
#include "games/puzzle/block_fill/block_fill.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace {

// Runs the one-stroke fill game around a rules object that knows cells by index. The touch reader
// reports presses and releases to BoardFill, whose Update extends the line towards the reader's
// current cell; Sync then copies the rules' state into the cells, the drawn line and the public
// fields. A release that completes the board starts a sweep along the line, after which the
// manager saves progress and loads the next board. Hints edit the same rules path and finish
// through OnUp, so they can win too. The manager must be registered before a board starts.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Off and on again, so a burst plays anew.
void Replay(const Ref<GameObject>& go) {
    if (!go) return;
    // Activating an object that is already active changes nothing, so it has to go off first.
    go->SetActive(false);
    go->SetActive(true);
}

// A hint or skip behind a rewarded ad; nothing while "NoAds" is 1.
void OfferReward(std::function<void()> reward) {
    UnlockOffer o;
    o.reward = std::move(reward);
    o.maxAdStopBranch = false;
    o.noAdsTest = true;
    UnlockByRewardedAd(o);
}

}  // namespace

// ---- BoardBlockFill ----

void BoardBlockFill::SetFill() {
    BoardBlock::SetFill();
    Restart();
}

// Killing the old tween first keeps repeated calls from stacking pulses on one sprite. The loop
// count of -1 means the tween does not end by itself.
void BoardBlockFill::Restart() {
    if (!spriteRenderer) return;
    pulse_.Kill();
    // The start cell breathes until the board is gone.
    pulse_ = DOScale(spriteRenderer->transform(), 1.12f, 0.55f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

// Marks the cell as coloured even when it has no background to show. The alpha of c is ignored:
// the tint is drawn opaque.
void BoardBlockFill::InPathBlock(Color c) {
    isColor = true;
    if (!blockBg) return;
    blockBg->gameObject()->SetActive(true);
    blockBg->color = Color(c.r, c.g, c.b, 1);
}

// Besides the base tint this clears what InPathBlock and PopGb set, so the cell can be entered
// afresh.
void BoardBlockFill::HideTint() {
    BoardBlock::HideTint();
    isColor = false;
    isDone = false;
    Show(tap, false);
}

void BoardBlockFill::Pop() {
    if (spriteRenderer) PopTransform(spriteRenderer->transform(), 1.4f, 0.2f);
}

void BoardBlockFill::PopGb(GameObject* go) {
    isDone = true;
    Show(tap, true);
    if (!go) return;
    Ref<BoardBlockFill> self(this);
    DOScale(go->transform(), 1.4f, 0.15f).OnComplete([self] {
        if (self && !self->ps.empty() && self->ps[0]) Replay(Ref<GameObject>(self->ps[0]->gameObject()));
    });
    DOScale(go->transform(), 1.0f, 0.15f).SetDelay(0.15f);
}

// ---- TouchRaySingleFill ----

namespace {
// Gives null when there is no manager or it has no circle, which both callers check.
GameObject* FingerCircle() {
    auto* m = FreeFlowManagerFill::inst.get();
    return m && m->touchFingerCircle ? m->touchFingerCircle.get() : nullptr;
}
}  // namespace

void TouchRaySingleFill::OnNoTouch() {
    if (GameObject* c = FingerCircle(); c && c->activeSelf()) c->SetActive(false);
}

// A touch that ends away from the cells leaves the circle on until OnNoTouch hides it. The circle
// is placed in every phase, with z held at 0.
void TouchRaySingleFill::OnTouchRead(TouchPhase phase, Vector3 origin, bool overCell) {
    GameObject* c = FingerCircle();
    if (!c) return;
    if (phase == TouchPhase::Began) c->SetActive(true);
    else if (phase == TouchPhase::Ended && overCell) c->SetActive(false);
    c->transform()->set_localPosition({origin.x, origin.y, 0});
}

// ---- BoardFill ----

int BoardFill::IndexOf(const BoardBlock* b) const {
    // Translates a cell into the index the rules use. Null and cells of another board both give
    // -1.
    if (!b) return -1;
    for (size_t i = 0; i < boardBlockFill.size(); ++i)
        if (boardBlockFill[i].get() == b) return int(i);
    return -1;
}

// The reverse of IndexOf: an index outside the board, -1 included, gives null.
BoardBlockFill* BoardFill::BlockAt(int i) const {
    return i >= 0 && i < int(boardBlockFill.size()) ? boardBlockFill[size_t(i)].get() : nullptr;
}

Color BoardFill::ThemeLine() const { return manager ? manager->Theme(manager->lineandotherColor) : Color::white(); }

// Gates the hints. The touch handlers test isCompleted alone and do not look at open panels.
bool BoardFill::Playing() const {
    return manager && !manager->isCompleted && !GameManager::Instance().isUIPanelOn;
}

void BoardFill::Start() {
    manager = FreeFlowManagerFill::inst;
    if (!manager) {
        Debug::Log("BoardFill " + gameObject()->name() + ": no FreeFlowManagerFill; the board takes no input");
        // Leaving here also means no touch handlers are bound, so a board without a manager stays
        // inert.
        set_enabled(false);
        return;
    }
    // IndexOf gives -1 for a missing start cell, so this test rejects that too, and the code below
    // can use startBlock without checking it.
    if (IndexOf(startBlock.get()) != 0) {
        Debug::LogError("BoardFill " + gameObject()->name() + ": the start cell must be the first cell");
        set_enabled(false);
        return;
    }
    std::vector<grid_path::GridCell> cells;
    // A missing cell gets a far-off position instead of being skipped. Skipping it would shift
    // later entries, and the rules' indices would no longer match boardBlockFill.
    for (auto& b : boardBlockFill) cells.push_back(b ? b->position : grid_path::GridCell{-1000, -1000});
    std::vector<int> solution;
    for (auto& b : boardForHint) solution.push_back(IndexOf(b.get()));
    rules_ = block_fill::FillRules(cells, solution);

    Color pairColour = manager->Theme(manager->blockColor), lineColour = ThemeLine();
    // Sync and the win work on the first pair, so there has to be one.
    if (filledPairs.empty()) filledPairs.push_back(BlockPairFill{});
    BlockPairFill& pair = filledPairs[0];
    pair.blocks = {startBlock, startBlock};
    pair.color = pairColour;
    if (pair.line) {
        pair.line->SetColor(lineColour);
        if (pair.line->lineRenderer) {
            pair.line->lineRenderer->set_startColor(lineColour);
            pair.line->lineRenderer->endColor = lineColour;
        }
    }
    for (auto& b : boardBlockFill)
        if (b && !b->ps.empty() && b->ps[0]) b->ps[0]->main.startColor = MinMaxColor(lineColour);
    startBlock->color = pairColour;
    startBlock->SetFill();

    Ref<BoardFill> self(this);
    // The rules report events by index; these handlers turn it back into a cell and ignore one
    // that is not found. Entering a cell pops it and plays its tone, while the tone event plays
    // sound alone.
    rules_.events.popStart = [self](int i) {
        if (self && self->BlockAt(i)) self->BlockAt(i)->Pop();
    };
    rules_.events.enter = [self](int i) {
        if (!self || !self->BlockAt(i)) return;
        self->BlockAt(i)->PopGb(self->BlockAt(i)->gameObject());
        self->AddSoundClips(self->BlockAt(i));
    };
    rules_.events.tone = [self](int i) {
        if (self && self->BlockAt(i)) self->AddSoundClips(self->BlockAt(i));
    };
    if (input) {
        input->boardFill = self;
        input->col = pairColour;
        // Earlier handlers are unbound before the new ones are set, so one press is reported to
        // this board once.
        input->UnBindAllEvents();
        input->OnPlayer1Down = [self] { if (self) self->OnDown(); };
        input->OnPlayer1Up = [self] { if (self) self->OnUp(); };
    } else {
        Debug::Log("BoardFill " + gameObject()->name() + " has no touch reader");
    }

    startBlock->PopGb(startBlock->gameObject());
    selAudio = 0;
    // Update does nothing while the reader has no cell, so it is given the start cell to begin
    // with.
    if (input) input->boardBlock = startBlock.get();
    if (startBlock->spriteRenderer) {
        startBlock->spriteRenderer->color = lineColour;
        // Raises the start sprite to at least order 1 but keeps a higher order if it has one.
        startBlock->spriteRenderer->sortingOrder = std::max(startBlock->spriteRenderer->sortingOrder, 1);
    }
    rules_.Begin();
    Sync();
    StartCoroutine(PopIn());
}

Routine BoardFill::PopIn() {
    Ref<BoardFill> self(this);
    for (size_t i = 0; i < boardBlockFill.size(); ++i) {
        if (!boardBlockFill[i]) continue;
        Tween t = DOScale(boardBlockFill[i]->transform(), 1.0f, 0.1f).SetEase(Ease::Linear);
        if (i + 1 == boardBlockFill.size())
            t.OnComplete([self] {
                if (self && self->_tutorial) self->_tutorial->SetActive(true);
            });
        co_await Wait(0.02f);
    }
}

void BoardFill::Update() {
    // This comes before the checks below, so the first touch hides the tutorial even when the line
    // cannot move yet. The touch is not used up and can still start the line.
    if (manager && manager->tutorial && manager->tutorial->activeSelf() &&
        (Input::GetMouseButtonDown(0) || (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began))) {
        Debug::Log("Tutorial");
        manager->tutorial->SetActive(false);
    }
    if (!manager || manager->isCompleted || !rules_.isUpdating || !rules_.isStart || !input || !input->boardBlock) return;
    // Extend runs on every frame the finger is held, often on the same cell. Comparing length and
    // last cell limits the full copy in Sync to frames that changed the line.
    size_t before = rules_.lineBlocks.size();
    int last = rules_.lastBlock;
    rules_.Extend(IndexOf(input->boardBlock.get()));
    if (rules_.lineBlocks.size() != before || rules_.lastBlock != last) Sync();
}

void BoardFill::OnDown() {
    if (!manager || manager->isCompleted) return;
    // Without a reader, or with the finger on no cell of this board, the rules receive -1.
    rules_.OnDown(IndexOf(input ? input->boardBlock.get() : nullptr));
    Sync();
}

// Also called at the end of a hint, as if the finger had been lifted. The winning branch syncs
// first because it reads lineBlocks, which is Sync's copy of the rules' line.
void BoardFill::OnUp() {
    if (!manager || manager->isCompleted) return;
    if (rules_.OnUp()) {
        // Every cell coloured: the sweep, then the win.
        Sync();
        lastBlock = input ? Ref<BoardBlockFill>(dynamic_cast<BoardBlockFill*>(input->boardBlock.get())) : lastBlock;
        // The end marker goes where the player's line ends (the hint's last cell may be another).
        BoardBlockFill* end = lineBlocks.empty() ? nullptr : lineBlocks.back().get();
        if (end) {
            Show(end->endPoint, true);
            if (end->spriteRenderer) end->spriteRenderer->color = ThemeLine();
        }
        if (startBlock) Show(startBlock->startPoint, true);
        // Set before the sweep starts, so touches, Update and new hints are refused while it
        // plays.
        manager->isCompleted = true;
        StartCoroutine(BlocksCompletionEffect());
        return;
    }
    Sync();
}

// The win is reported only after the animation: 20 cells take 20 x 0.07 = 1.4 s, plus 0.35 s for
// the end markers to settle.
Routine BoardFill::BlocksCompletionEffect() {
    if (lineBlocks.empty()) co_return;
    Ref<BoardBlockFill> first = lineBlocks.front(), last = lineBlocks.back();
    if (first && first->startPoint) DOScale(first->startPoint->transform(), 1.0f, 0.3f);
    if (last && last->endPoint) DOScale(last->endPoint->transform(), 1.2f, 0.3f);
    if (manager) manager->PlayConnect();
    // The loop pauses between cells, and Sync clears and refills lineBlocks, so it walks a copy.
    std::vector<Ref<BoardBlockFill>> cells = lineBlocks;
    for (auto& c : cells) {
        if (c && c->goldBox) {
            Ref<GameObject> gold = c->goldBox;
            gold->SetActive(true);
            Ref<SpriteRenderer> sr(gold->GetComponent<SpriteRenderer>());
            // An earlier fade may have left the alpha at 0, which would make the box invisible
            // this time.
            if (sr) sr->color.a = 1;
            Replay(c->confetti);
            // A box grows for 0.07 s and fades for 0.15 s while the next cell starts after 0.07 s,
            // so about three are lit at once. The fade checks the sprite at each step because the
            // board may be destroyed meanwhile.
            DOScale(gold->transform(), 1.15f, 0.07f).OnComplete([sr] {
                if (sr)
                    DOFloat(Ref<Object>(sr.get()), [sr] { return sr ? sr->color.a : 0.f; },
                            [sr](float a) { if (sr) sr->color.a = a; }, 0.f, 0.15f);
            });
        }
        co_await Wait(0.07f);
    }
    if (first && first->startPoint) DOScale(first->startPoint->transform(), 0.8f, 0.3f);
    if (last && last->endPoint) DOScale(last->endPoint->transform(), 1.0f, 0.3f);
    co_await Wait(0.35f);
    CompletedLine();
    callInter();
}

// The flag goes into the rules as well as the pair, because Sync overwrites the pair's flag with
// the rules' one.
void BoardFill::CompletedLine() {
    rules_.isCompleted = true;
    if (!filledPairs.empty()) filledPairs[0].isCompleted = true;
    currentFlow = 1;
    if (manager) manager->OnComplete();
}

void BoardFill::DecreaseOnRemoveLines() { rules_.StepBackHints(); }

void BoardFill::AddSoundClips(BoardBlockFill* cell) {
    if (!cell || !manager || manager->clips.empty()) return;
    // A cell keeps the clip it gets on its first visit, so it sounds the same when entered again.
    if (!cell->clipToPlay) cell->clipToPlay = manager->clips[size_t(selAudio) % manager->clips.size()];
    manager->playTone(cell->clipToPlay);
    // The counter runs 0 to 4 and wraps, moving on even when the cell already had its clip. With
    // three clips, new cells get clips 0, 1, 2, 0, 1 and then 0 again.
    selAudio = selAudio + 1 > 4 ? 0 : selAudio + 1;
}

// hintRunning_ is raised before a coroutine starts and stays up until GetHintDelay ends, so two
// hints cannot edit the path at once. If the start throws, the flag is lowered so that later hints
// still work. While firstCheckWrong is false, wrong cells are removed before any are added.
void BoardFill::GetHint() {
    if (!Playing() || hintRunning_) return;
    try {
        hintRunning_ = true;
        if (firstCheckWrong) {
            StartCoroutine(GetHintDelay());
        } else {
            firstCheckWrong = true;
            StartCoroutine(FirstRemoveWrongPath());
        }
    } catch (const std::exception&) {
        hintRunning_ = false;
    }
}

Routine BoardFill::FirstRemoveWrongPath() {
    // Tail first, back to the longest start that agrees with the solution; the start cell always stays.
    size_t keep = std::max<size_t>(1, rules_.SolutionPrefix());
    while (rules_.lineBlocks.size() > keep) {
        int i = int(rules_.lineBlocks.size()) - 1;
        int cell = rules_.lineBlocks.back();
        if (input) input->boardBlock = BlockAt(cell);
        rules_.lineBlocks.pop_back();
        // At least one cell is left after the pop, since the loop runs only while the line is
        // longer than keep, which is at least 1.
        rules_.lastBlock = rules_.lineBlocks.back();
        Debug::Log(std::to_string(i));
        co_await Wait(0.2f);
        rules_.StorePath();
        AddSoundClips(BlockAt(cell));
        Sync();
    }
    firstCheckWrong = true;
    co_await Wait(0.2f);
    // hintRunning_ is still up here; the second coroutine lowers it.
    StartCoroutine(GetHintDelay());
}

Routine BoardFill::GetHintDelay() {
    auto& r = rules_;
    const int n = int(r.boardForHint.size());
    // Aims for four new cells, capped at the solution's end. If just the start cell is drawn and
    // both indices are 0, index becomes 4, then 5 when cell 0 is skipped, so entries 1 to 4 are
    // added.
    r.index = std::min(r.index + 4, n);
    // Keeps the starting point within the solution, whatever earlier step-backs did to it.
    r.lastIndex = std::clamp(r.lastIndex, 0, r.index);
    for (int i = r.lastIndex; i < r.index; ++i) {
        int e = r.boardForHint[size_t(i)];
        if (std::find(r.lineBlocks.begin(), r.lineBlocks.end(), e) != r.lineBlocks.end()) {
            // Already drawn: reach one cell further, without a pause.
            r.index = std::min(r.index + 1, n);
            continue;
        }
        r.lineBlocks.push_back(e);
        r.lastBlock = e;
        // The reader's cell moves along with the line's end; otherwise Update could offer the
        // rules the cell where the finger was before the hint.
        if (input) input->boardBlock = BlockAt(e);
        co_await Wait(0.15f);
        // Asked before StorePath, so the answer describes the cell as it was before this step was
        // stored.
        if (!r.IsColoured(e)) AddSoundClips(BlockAt(e));
        r.StorePath();
        Sync();
    }
    if (r.lineBlocks.size() > 1) r.veryNextBlock = r.lineBlocks[1];
    // Hinted cells stay: touches no longer find them, only the line's end.
    for (size_t i = 0; i + 1 < r.lineBlocks.size(); ++i)
        if (BoardBlockFill* b = BlockAt(r.lineBlocks[i]); b && b->col) b->col->set_enabled(false);
    // The next hint carries on from here.
    r.lastIndex = r.index;
    hintRunning_ = false;
    firstCheckWrong = false;
    // Ends the hint like a lifted finger, so one that colours the last cell starts the win. The
    // flags above are already lowered by then.
    OnUp();
}

// The copy goes one way, from rules_ to the cells and public fields. A value written straight into
// one of those fields is lost at the next call, so changes belong in rules_.
void BoardFill::Sync() {
    const auto& r = rules_;
    Color pairColour = filledPairs.empty() ? Color::white() : filledPairs[0].color;
    for (size_t i = 0; i < boardBlockFill.size() && i < r.boardBlocks.size(); ++i)
        if (BoardBlockFill* b = boardBlockFill[i].get()) b->Mirror(r.boardBlocks[i], pairColour);
    lineBlocks.clear();
    points_.clear();
    for (int i : r.lineBlocks) {
        lineBlocks.push_back(BlockAt(i));
        // The drawn line leaves out a cell that cannot be found, while lineBlocks keeps an empty
        // entry so its positions still match the rules' line.
        if (BlockAt(i)) points_.push_back(BlockAt(i)->transform()->position());
    }
    if (!filledPairs.empty()) {
        BlockPairFill& p = filledPairs[0];
        p.pathBlocks.clear();
        for (int i : r.pathBlocks) p.pathBlocks.push_back(BlockAt(i));
        p.isCompleted = r.isCompleted;
        line = p.line;
        activePairIndex = 0;
        activePair = p;
        // A failed redraw leaves the line as it was.
        try {
            // The line is redrawn only when its points differ from those already shown.
            if (p.line && p.line->lineRenderer && p.line->lineRenderer->positions != points_) p.line->GiveLinePoints(points_);
        } catch (const std::exception&) {
        }
    }
    lastBlock = BlockAt(r.lastBlock);
    veryNextBlock = BlockAt(r.veryNextBlock);
    isUpdating = r.isUpdating;
    completedLine = r.completedLine;
    isStart = r.isStart;
    returnLineIndex = r.returnLineIndex;
    returnCount = r.returnCount;
    index = r.index;
    lastIndex = r.lastIndex;
}

// ---- FreeFlowManagerFill ----

Ref<FreeFlowManagerFill> FreeFlowManagerFill::inst;
// Static, so the value set by Restart survives the scene load and reaches LoadLevel in the new
// manager.
bool FreeFlowManagerFill::isBloclreplay = false;
int FreeFlowManagerFill::takeblocklevel = 0;

int FreeFlowManagerFill::FreeFlowLevel() { return Prefs::GetInt("BlockFillLevel", 0); }
void FreeFlowManagerFill::set_FreeFlowLevel(int v) { Prefs::SetInt("BlockFillLevel", v); }
int FreeFlowManagerFill::GetFreeFlowBest() const { return Prefs::GetInt("BlockFillBest", 0); }
void FreeFlowManagerFill::SetFreeFlowBest(int moves) { Prefs::SetInt("BlockFillBest", moves); }

void FreeFlowManagerFill::Awake() {
    if (RegisterOnce(inst, this)) awakenewGame();
}

// Runs at Awake and again after each win, before the next board is loaded, so that board starts in
// the new theme. Wins and skips raise the saved number without a limit; 7 is turned back to 0 here
// and saved.
void FreeFlowManagerFill::awakenewGame() {
    selectColor = Prefs::GetInt("Selcolor", 0);
    if (selectColor > 6 || selectColor < 0) {
        selectColor = 0;
        Prefs::SetInt("Selcolor", 0);
    }
    if (touchFingerCircle)
        if (auto* sr = touchFingerCircle->GetComponent<SpriteRenderer>()) sr->color = Theme(touchFingerColor);
}

Color FreeFlowManagerFill::Theme(const std::vector<Color>& colours) const {
    // The modulo lets a list be shorter than the theme range: with five colours, theme 6 uses
    // entry 1. An empty list gives white.
    return colours.empty() ? Color::white() : colours[size_t(selectColor) % colours.size()];
}

void FreeFlowManagerFill::Start() {
    if (duplicate_) return;
    if (Prefs::GetInt("Tutorial01", 0) == 0) {
        Debug::Log("Tutorial");
        // Saved as soon as the tutorial is shown, so it appears on the first run only.
        Prefs::SetInt("Tutorial01", 1);
        Show(tutorial, true);
    }
    startNewGame();
    TakeOverShellCamera("FreeFlowManagerFill");
    DisableMenuMusic();
    HideTimerText();
    ReportGameStart(GameCategory::Level, GameName::OneLine, GameType::Casual);
}

void FreeFlowManagerFill::startNewGame() {
    LoadLevel();
    // The very first run grants two hints. This has to come before the counter is refreshed, or it
    // would show the old number.
    if (Prefs::GetInt("FirstBlock", 0) == 0) {
        Prefs::SetInt("FirstBlock", 1);
        Prefs::SetInt("hintBlockfill", 2);
    }
    RefreshHintCounter();
}

// With no hints left, the ad icon takes the place of the number.
void FreeFlowManagerFill::RefreshHintCounter() {
    int left = Prefs::GetInt("hintBlockfill", 0);
    if (hintText) hintText->set_text(std::to_string(left));
    Show(adIconHint, left == 0);
    Show(hintTextGb, left != 0);
}

void FreeFlowManagerFill::LoadLevel() {
    int n = int(levels.size());
    int idx = ChooseBoard(FreeFlowLevel(), n, isBloclreplay, takeblocklevel);
    // A negative index means no board was chosen; an empty slot is treated the same way. idx
    // counts from 0, so board 0 is shown as LEVEL 1.
    if (idx < 0 || !levels[size_t(idx)]) {
        Debug::Log("FreeFlowManagerFill: no board to play");
        return;
    }
    levelIndex = idx;
    currentLevel = Instantiate(*levels[size_t(idx)], blockfillParent ? blockfillParent->transform() : nullptr);
    if (levelText) levelText->set_text("LEVEL " + std::to_string(idx + 1));
}

BoardFill* FreeFlowManagerFill::board() const {
    return currentLevel ? currentLevel->GetComponent<BoardFill>() : nullptr;
}

// Uses a saved hint if there is one and otherwise offers an ad, whose reward starts a hint without
// touching the saved count.
void FreeFlowManagerFill::TakeHint() {
    // Nothing to hint on a won board or behind a panel.
    BoardFill* b = board();
    if (!b || !b->Playing()) return;
    try {
        if (Prefs::GetInt("hintBlockfill", 0) != 0) {
            // GetHint would refuse silently while one is running, and the line after it would
            // still take a hint from the player.
            if (b->hintRunning()) return;
            b->GetHint();
            Prefs::SetInt("hintBlockfill", Prefs::GetInt("hintBlockfill", 0) - 1);
            if (hintText) hintText->set_text(std::to_string(Prefs::GetInt("hintBlockfill", 0)));
        } else {
            Ref<BoardFill> target(b);
            OfferReward([target] {
                // The board may be gone or won by the time the reward lands.
                if (target) target->GetHint();
            });
        }
        // Covers the step from 1 to 0, when the last saved hint has just been spent.
        if (Prefs::GetInt("hintBlockfill", 0) == 0) {
            Show(adIconHint, true);
            Show(hintTextGb, false);
        }
    } catch (const std::exception&) {
    }
}

void FreeFlowManagerFill::skipWatchReward() {
    if (isCompleted || GameManager::Instance().isUIPanelOn) return;
    Ref<FreeFlowManagerFill> self(this);
    OfferReward([self] {
        if (self) self->skipAfterReward();
    });
}

// Level and theme are written to the saved settings because the scene load replaces this manager;
// the next one reads them back as it starts. Without an active scene, scene 1 is loaded.
void FreeFlowManagerFill::skipAfterReward() {
    set_FreeFlowLevel(FreeFlowLevel() + 1);
    Prefs::SetInt("Selcolor", Prefs::GetInt("Selcolor", 0) + 1);
    // Replay the game on the next board rather than landing on the menu.
    GameManager::Instance().isReplayLevel = true;
    Scene* s = SceneManager::GetActiveScene();
    if (s) SceneManager::LoadScene(s->name());
    else SceneManager::LoadScene(1);
}

// The saved level is left alone; isBloclreplay tells the next LoadLevel that this is a replay.
void FreeFlowManagerFill::Restart() {
    isBloclreplay = true;
    GameManager::Instance().isReplayLevel = true;
    Scene* s = SceneManager::GetActiveScene();
    SceneManager::LoadScene(s ? s->buildIndex() : 1);
}

void FreeFlowManagerFill::OnComplete() {
    Debug::Log("Completed!!!");
    // isCompleted cannot serve as this guard, because OnUp has already set it by the time the
    // sweep calls here.
    if (winStarted_) return;
    winStarted_ = true;
    isCompleted = true;
    Ref<FreeFlowManagerFill> self(this);
    StartCoroutine(PuzzleCompleteSequence(
        puzzleComp,
        [self] {
            if (self) self->Invoke("PlayComplete", 0);
        },
        [self] {
            if (self) self->LevelCompletePanel();
        }));
}

// Level and theme are saved before the next board is set up, since both are read back during that.
// The two flags are lowered last: isCompleted would block input on the new board, and winStarted_
// would swallow its win.
void FreeFlowManagerFill::LevelCompletePanel() {
    set_FreeFlowLevel(FreeFlowLevel() + 1);
    LevelComplete(FreeFlowLevel());
    if (currentLevel) Destroy(currentLevel.get());
    awakenewGame();
    startNewGame();
    isCompleted = false;
    winStarted_ = false;
}

// Ignores the level and just moves the saved theme on by one; awakenewGame wraps it.
void FreeFlowManagerFill::LevelComplete(int) { Prefs::SetInt("Selcolor", Prefs::GetInt("Selcolor", 0) + 1); }

void FreeFlowManagerFill::playTone(const std::shared_ptr<AudioClip>& clip) {
    // The player's sound setting is read for each tone, so a change applies from the next one.
    if (!sound || !clip || !GameManager::Instance().SoundOn()) return;
    sound->PlayOneShot(clip);
}
