// Match the bottles: opening, taps, swaps, reveal counting, the computer's turns, turn feedback and the result.
#include "games/puzzle/match_bottles/match_bottles.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;
using match_bottles::Facing;

// Runs a round as a chain of coroutines. The opening shuffles the answer row, records and hides
// its sprites, shuffles the player row and breaks accidental matches. Player taps and computer
// picks both lead to SwapTwoBottlesFunc, which reveals and scores matches and then keeps the turn
// or passes it through the turn banner to BeginTurn. Positions are worked out from local x on
// every request, so the rows must be at rest when they are compared. _canTap and _swapping
// together gate taps, and _lockedRow1 holds the player bottles that have found their place.
SpriteRenderer* BottleSprite(const Transform* bottle) {
    if (!bottle) return nullptr;
    if (auto* s = bottle->GetComponent<SpriteRenderer>()) return s;
    return bottle->GetComponentInChildren<SpriteRenderer>(true);
}

static const void* SpriteOf(const Transform* t) {
    SpriteRenderer* s = BottleSprite(t);
    return s ? s->sprite.get() : nullptr;
}

std::vector<Transform*> SortedBottles(const Transform* row, bool spriteOnly) {
    std::vector<Transform*> out;
    if (!row) return out;
    for (Transform* c : row->children())
        if (!spriteOnly || SpriteOf(c)) out.push_back(c);
    // Order comes from local x because swaps slide the bottles and leave the child order as it
    // was. Bottles at the same x keep their child order.
    std::stable_sort(out.begin(), out.end(),
                     [](Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; });
    return out;
}

match_bottles::Dice MatchBottleManager::dice() const {
    return {[](int lo, int hi) { return Random::Range(lo, hi); }, [] { return Random::value(); }};
}

// Locks belong to player bottles, not to positions. Taps refuse a locked bottle and the computer's
// random pick leaves it out.
bool MatchBottleManager::IsLocked(const Transform* t) const {
    return std::any_of(_lockedRow1.begin(), _lockedRow1.end(), [t](const Ref<Transform>& r) { return r.get() == t; });
}

SpritePtr MatchBottleManager::TrueSprite(const Transform* answer) const {
    if (!_row2OriginalSprites) return nullptr;
    for (const auto& [bottle, sprite] : *_row2OriginalSprites)
        if (bottle.get() == answer) return sprite;
    return nullptr;
}

std::vector<Facing> MatchBottleManager::Facings(bool spriteOnly) const {
    auto p = SortedBottles(BottleRow1.get(), spriteOnly);
    auto q = SortedBottles(BottleRow2.get(), spriteOnly);
    size_t n = std::min(p.size(), q.size());
    std::vector<Facing> f(n);
    // Index i here is index i of SortedBottles called with the same spriteOnly. A caller that
    // turns indices back into bottles must pass the same flag, or they can point at other bottles.
    // The longer row is cut: 5 against 4 gives 4 positions.
    for (size_t i = 0; i < n; ++i) f[i] = {SpriteOf(p[i]), SpriteOf(q[i]), TrueSprite(q[i]).get()};
    return f;
}

void MatchBottleManager::Start() {
    GameManager& gm = GameManager::Instance();
    isPlayervsPlayer = gm.IsPlayerVsPlayer;
    // The upper bound is exclusive, so this draws 0, 1 or 2, Easy to Hard, and replaces a value
    // set before Start.
    Difficulty = CpuDifficulty(Random::Range(0, 3));
    _p1Correct = _p2Correct = 0;
    if (Player1CorrectText) {
        // The resting colour and scale are read before any pulse has run; PulseCorrectText returns
        // to them.
        _p1OriginalColor = Player1CorrectText->color();
        _p1OriginalScale = Player1CorrectText->transform()->localScale();
    }
    if (Player2CorrectText) {
        _p2OriginalColor = Player2CorrectText->color();
        _p2OriginalScale = Player2CorrectText->transform()->localScale();
    }
    UpdateCorrectTexts();
    StartCoroutine(CountDownFunc());
    TakeOverShellScreen(TurnCamera.get(), "MatchBottleManager");
}

Routine MatchBottleManager::CountDownFunc() {
    if (CountDownPanel) CountDownPanel->SetActive(false);
    if (CountDownImg) CountDownImg->set_enabled(false);
    co_await Wait(1.0f);
    // The cover's starting height is kept here because the same routine sends it back there after
    // the row is hidden.
    float coverY = WhiteCover ? WhiteCover->position().y : 0;
    if (WhiteCover) {
        PlayOneShotSound(bottleMove);
        DOMoveY(WhiteCover.get(), WhiteCoverTargetY, WhiteCoverDuration).SetEase(Ease::OutBack);
    }
    co_await Wait(WhiteCoverDuration + 0.15f);
    co_await ShuffleRowFunc(BottleRow2);
    // The list is set even when there is no question picture. Later checks then find a list
    // without truths, and nothing counts as revealed.
    _row2OriginalSprites.emplace();
    if (QuestionSprite && BottleRow2) {
        for (Transform* c : BottleRow2->children()) {
            SpriteRenderer* s = BottleSprite(c);
            if (!s || !s->sprite) continue;
            // The sprite must be saved before the next line replaces it, since TrueSprite has no
            // other source for it.
            _row2OriginalSprites->emplace_back(Ref<Transform>(c), s->sprite);
            s->sprite = QuestionSprite;
        }
    }
    co_await Wait(0.3f);
    if (WhiteCover) {
        PlayOneShotSound(bottleMove);
        DOMoveY(WhiteCover.get(), coverY, WhiteCoverDuration).SetEase(Ease::InBack);
    }
    co_await Wait(WhiteCoverDuration);
    co_await ShuffleRowFunc(BottleRow1);
    // This needs both the recorded truths and the final order of the player row, so it comes after
    // both shuffles and before the first turn.
    co_await BreakPreMatchesFunc();
    _tapBottles.clear();
    if (BottleRow1)
        for (Transform* c : BottleRow1->children()) _tapBottles.emplace_back(c);
    // One resting height serves the whole row: lifting and dropping use absolute heights based on
    // it, so the bottles are taken to stand level.
    if (!_tapBottles.empty()) _tapBaseY = _tapBottles.front()->localPosition().y;
    // The draw stays so the seeded sequence is unchanged, but against the computer the player always moves
    // first: every reveal keeps the turn, so a computer that started could end the game before the player moved.
    int drawn = Random::Range(1, 3);
    _currentPlayer = isPlayervsPlayer ? drawn : 1;
    ApplyTurnVisuals();
    // Taps stay off while the banner plays; BeginTurn, called when it ends, opens them or starts
    // the computer.
    _canTap = false;
    PlayTurnIndicator([this] { BeginTurn(); });
}

Routine MatchBottleManager::ShuffleRowFunc(Ref<Transform> row) {
    if (!row) co_return;
    std::vector<Transform*> slots = SortedBottles(row.get(), true);
    int n = int(slots.size());
    // A single bottle has no partner, and the redraw loop below would not end.
    if (n < 2) co_return;
    std::vector<float> xs;
    // The x values are fixed slots, and slots[k] is kept as the bottle standing at xs[k]. If a = 1
    // and b = 3, the two bottles slide to xs[3] and xs[1], and exchanging the entries restores
    // that rule for the next step.
    for (Transform* t : slots) xs.push_back(t->localPosition().x);
    for (int k = 0; k < ShuffleCount; ++k) {
        int a = Random::Range(0, n);
        int b = Random::Range(0, n);
        while (b == a) b = Random::Range(0, n);
        PlayOneShotSound(bottleMove);
        Tween ta = DOLocalMoveX(slots[size_t(a)], xs[size_t(b)], ShuffleStepDuration).SetEase(Ease::InOutQuad);
        Tween tb = DOLocalMoveX(slots[size_t(b)], xs[size_t(a)], ShuffleStepDuration).SetEase(Ease::InOutQuad);
        std::swap(slots[size_t(a)], slots[size_t(b)]);
        // Both tweens run at once for the same time, so the two waits cost about one step. At the
        // default 7 steps of 0.35 s a row takes about 2.45 s.
        co_await ta.WaitForCompletion();
        co_await tb.WaitForCompletion();
    }
}

Routine MatchBottleManager::BreakPreMatchesFunc() {
    if (!BottleRow1 || !BottleRow2 || !_row2OriginalSprites) co_return;
    for (int pass = 0; pass < 20; ++pass) {
        // The facings are rebuilt on every pass because the last exchange moved two bottles. Each
        // exchange removes a match and creates none, so the count falls until no break is found;
        // the 20 passes are an upper limit.
        auto br = match_bottles::FindPreMatchBreak(Facings(true), dice());
        if (!br) co_return;
        auto p = SortedBottles(BottleRow1.get(), true);
        Transform* bi = p[size_t(br->first)];
        Transform* bj = p[size_t(br->second)];
        float xi = bi->localPosition().x, xj = bj->localPosition().x;
        PlayOneShotSound(bottleMove);
        Tween ta = DOLocalMoveX(bi, xj, ShuffleStepDuration).SetEase(Ease::InOutQuad);
        Tween tb = DOLocalMoveX(bj, xi, ShuffleStepDuration).SetEase(Ease::InOutQuad);
        co_await ta.WaitForCompletion();
        co_await tb.WaitForCompletion();
    }
}

void MatchBottleManager::Update() {
    // Both flags are needed: _canTap stays true while the player's own swap is running, and
    // _swapping is already false again while the banner for the next turn may still be playing.
    if (!_canTap || _swapping || _tapBottles.empty() || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 m = Input::mousePosition();
    Vector3 w = cam->ScreenToWorldPoint({m.x, m.y, 10});
    for (auto& b : _tapBottles) {
        SpriteRenderer* s = BottleSprite(b.get());
        if (!s) continue;
        Bounds bb = s->bounds();
        // Depth is ignored, and where two bottles overlap the earlier one in child order takes the
        // tap.
        if (w.x >= bb.min().x && w.x <= bb.max().x && w.y >= bb.min().y && w.y <= bb.max().y) {
            HandleBottleTap(b.get());
            return;
        }
    }
}

// The target is an absolute height, so repeated calls do not add up. Null is accepted because a
// bottle held by a Ref may be gone after a wait.
void MatchBottleManager::Lift(Transform* t, float y) {
    if (t) DOLocalMoveY(t, y, TapLiftDuration).SetEase(Ease::OutQuad);
}

void MatchBottleManager::HandleBottleTap(Transform* bottle) {
    if (EndGuard() || !bottle) return;
    // Checked before the sound and the selection, so tapping a locked bottle leaves an earlier
    // selection as it was.
    if (IsLocked(bottle)) return;
    PlayOneShotSound(bottleTap);
    if (!_selectedBottle) {
        Lift(bottle, _tapBaseY + TapLiftHeight);
        _selectedBottle = bottle;
    } else if (_selectedBottle.get() != bottle) {
        Ref<Transform> a = _selectedBottle;
        // Cleared before the swap starts, so the next tap accepted afterwards picks a first bottle
        // again.
        _selectedBottle = nullptr;
        StartCoroutine(SwapTwoBottlesFunc(a, bottle));
    } else {
        Lift(bottle, _tapBaseY);
        _selectedBottle = nullptr;
    }
}

Routine MatchBottleManager::SwapTwoBottlesFunc(Ref<Transform> a, Ref<Transform> b) {
    // Set before the first wait, so no tap can start a second swap while x positions are changing.
    _swapping = true;
    // Only the second bottle is raised here; the tap or the computer's turn has already raised the
    // first.
    Lift(b.get(), _tapBaseY + TapLiftHeight);
    co_await Wait(TapLiftDuration + 0.05f);
    // The Refs are tested again because either bottle may have been destroyed during the wait.
    if (a && b) {
        PlayOneShotSound(bottleMove);
        float ax = a->localPosition().x, bx = b->localPosition().x;
        Tween ta = DOLocalMoveX(a.get(), bx, SwapDuration).SetEase(Ease::InOutQuad);
        Tween tb = DOLocalMoveX(b.get(), ax, SwapDuration).SetEase(Ease::InOutQuad);
        co_await ta.WaitForCompletion();
        co_await tb.WaitForCompletion();
    }
    Lift(a.get(), _tapBaseY);
    Lift(b.get(), _tapBaseY);
    co_await Wait(TapLiftDuration);
    // Matches are read from x positions, so this has to follow the end of both slides.
    int count = CheckMatchesFunc();
    if (count == 0) {
        PlayOneShotSound(bottleWrong);
        _currentPlayer = _currentPlayer == 1 ? 2 : 1;
        ApplyTurnVisuals();
        // _swapping is cleared at the end of this routine, before the banner is known to be over,
        // so taps must be closed here.
        _canTap = false;
        PlayTurnIndicator([this] { BeginTurn(); });
    } else {
        (_currentPlayer == 1 ? _p1Correct : _p2Correct) += count;
        // A reveal leaves _currentPlayer and _canTap alone: the player may tap on at once, and the
        // computer's loop goes round again without a banner.
        UpdateCorrectTexts();
        PulseCorrectText(_currentPlayer);
        if (IsAllRevealed()) {
            _canTap = false;
            // A tie goes to red: 2 against 2 calls redWin.
            if (_p1Correct < _p2Correct) blueWin();
            else redWin();
        }
    }
    _swapping = false;
}

void MatchBottleManager::BeginTurn() {
    // For the computer _canTap is left false, which keeps taps out for its whole turn, including
    // the pauses between its swaps.
    if (!isPlayervsPlayer && _currentPlayer == 2) StartCoroutine(CpuTurnFunc());
    else _canTap = true;
}

int MatchBottleManager::CheckMatchesFunc() {
    if (!_row2OriginalSprites || !BottleRow1 || !BottleRow2) return 0;
    // Sorted with the same flag as the Facings call below, so the returned positions index both
    // lists.
    auto p = SortedBottles(BottleRow1.get(), false);
    auto q = SortedBottles(BottleRow2.get(), false);
    int count = 0;
    for (int i : match_bottles::RevealedPositions(Facings(false), QuestionSprite.get())) {
        Transform* answer = q[size_t(i)];
        // No null test is needed: a position is returned only if its answer bottle shows a sprite,
        // so a renderer exists.
        SpriteRenderer* s = BottleSprite(answer);
        // Putting the true sprite back also marks the position as done. It no longer shows the
        // question picture, so the next check skips it and it is not scored twice.
        s->sprite = TrueSprite(answer);
        _lockedRow1.emplace_back(p[size_t(i)]);
        PlayOneShotSound(bottleMatch);
        PlayOneShotSound(bottleMatch);
        ++count;
        if (MatchParticles) {
            // Measured after the sprite was put back, so the effect sits at the foot of the
            // revealed picture.
            Bounds bb = s->bounds();
            GameObject* fx = Instantiate(MatchParticles, transform());
            if (!fx) continue;
            fx->transform()->set_position({bb.center.x, bb.min().y, answer->position().z});
            fx->transform()->set_rotation(Quaternion::Euler({-90, 0, 0}));
            if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
            Destroy(fx, 2.0f);
        }
    }
    return count;
}

bool MatchBottleManager::IsAllRevealed() const {
    // Without a question picture this stays false, so a swap cannot end the round. Before the
    // opening has hidden the row the loop finds no question picture and the result is true, so the
    // answer has meaning only afterwards.
    if (!BottleRow2 || !QuestionSprite) return false;
    for (Transform* c : BottleRow2->children()) {
        SpriteRenderer* s = BottleSprite(c);
        if (s && s->sprite == QuestionSprite) return false;
    }
    return true;
}

Routine MatchBottleManager::CpuTurnFunc() {
    while (_swapping) co_await NextFrame();
    for (;;) {
        // The loop goes on as long as swaps reveal something. A miss sets _currentPlayer to 1
        // inside SwapTwoBottlesFunc, and this test then ends the turn.
        if (isPlayervsPlayer || _currentPlayer != 2 || IsAllRevealed()) break;
        co_await Wait(CpuMoveDelay);
        Transform *a = nullptr, *b = nullptr;
        if (!PickCpuPair(a, b) || !a || !b || a == b) break;
        // Raw pointers could go stale during the waits below, so the pair is held in Refs from
        // here on.
        Ref<Transform> ra(a), rb(b);
        PlayOneShotSound(bottleTap);
        Lift(a, _tapBaseY + TapLiftHeight);
        co_await Wait(CpuTapDelay);
        PlayOneShotSound(bottleTap);
        co_await SwapTwoBottlesFunc(ra, rb);
        co_await Wait(0.2f);
    }
}

bool MatchBottleManager::PickCpuPair(Transform*& a, Transform*& b) {
    if (_tapBottles.size() < 2) return false;
    // Easy skips the search altogether. On the other levels a failed roll, or a search that finds
    // nothing, falls through to the random pair, which can still reveal a position by luck.
    if (match_bottles::CpuTriesCorrecting(Difficulty, dice()) && TryFindCorrectingSwap(a, b)) return true;
    std::vector<Transform*> free;
    for (auto& t : _tapBottles)
        if (t && !IsLocked(t.get())) free.push_back(t.get());
    // The drawn numbers index the free list, not the row. With five bottles and two locked, the
    // draw is from 0..2.
    auto pick = match_bottles::RandomPair(int(free.size()), dice());
    if (!pick) return false;
    a = free[size_t(pick->first)];
    b = free[size_t(pick->second)];
    return true;
}

bool MatchBottleManager::TryFindCorrectingSwap(Transform*& a, Transform*& b) {
    if (!BottleRow1 || !BottleRow2 || !_row2OriginalSprites) return false;
    auto sw = match_bottles::TryFindCorrectingSwap(Facings(false), QuestionSprite.get(), dice());
    if (!sw) return false;
    // Nothing waits between building the facings and sorting here, so the indices still name the
    // same bottles.
    auto p = SortedBottles(BottleRow1.get(), false);
    a = p[size_t(sw->first)];
    b = p[size_t(sw->second)];
    return true;
}

void MatchBottleManager::ApplyTurnVisuals() {
    Camera* cam = TurnCamera ? TurnCamera.get() : Camera::main();
    if (!cam) return;
    // The background colour is visible only when the camera clears to a solid colour.
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = _currentPlayer == 2 ? Player2Color : Player1Color;
}

void MatchBottleManager::PlayTurnIndicator(std::function<void()> onComplete) {
    // The panel of the player about to move goes first, as the active one.
    if (_currentPlayer == 1) AnimateTurnPanel(redTurn.get(), blueTurn.get(), std::move(onComplete));
    else AnimateTurnPanel(blueTurn.get(), redTurn.get(), std::move(onComplete));
}

void MatchBottleManager::AnimateTurnPanel(RectTransform* active, RectTransform* other, std::function<void()> onComplete) {
    PlayTurnBanner(this, active, other, {turnPopInTime, turnHoldTime, turnPopOutTime}, std::move(onComplete));
}

void MatchBottleManager::UpdateCorrectTexts() {
    if (Player1CorrectText) Player1CorrectText->set_text(std::to_string(_p1Correct));
    if (Player2CorrectText) Player2CorrectText->set_text(std::to_string(_p2Correct));
}

void MatchBottleManager::PulseCorrectText(int player) {
    Text* text = player == 1 ? Player1CorrectText.get() : Player2CorrectText.get();
    if (!text) return;
    // The values saved at Start are used, not the current ones. A second reveal during a pulse
    // would otherwise take a half-faded green and an enlarged scale as the state to return to.
    Color rest = player == 1 ? _p1OriginalColor : _p2OriginalColor;
    Vector3 scale = player == 1 ? _p1OriginalScale : _p2OriginalScale;
    // The colour tween is tied to the text and the scale tween to its transform, so stopping a
    // running pulse takes both calls.
    DOTween::Kill(text);
    DOKill(text->transform());
    text->set_color({0.2f, 0.85f, 0.3f, 1});
    text->transform()->set_localScale(scale * 1.4f);
    Ref<Text> ref(text);
    // The tween reaches the text through a Ref, so a text destroyed during the 0.65 s of delay and
    // fade is skipped.
    DOTween::Make<Color>(
        text, [ref] { return ref ? ref->color() : Color::white(); },
        [ref](Color c) {
            if (ref) ref->set_color(c);
        },
        rest, 0.45f)
        .SetDelay(0.2f)
        .SetEase(Ease::OutQuad);
    DOScale(text->transform(), scale, 0.45f).SetDelay(0.2f).SetEase(Ease::OutBack);
}

Routine MatchBottleManager::ResultAfter(bool red) {
    // The delay leaves the last reveal and its score pulse on screen before a panel opens. The UI
    // manager is looked up after it, when it is needed.
    co_await Wait(2.0f);
    if (!UIManager::instance) {
        Debug::Log("MatchBottleManager: no UIManager in the scene; the result is not shown");
        co_return;
    }
    // Red's win shows the complete panel and blue's the fail panel, also when two people play.
    if (red) UIManager::instance->ShowLevelCompletePanel();
    else UIManager::instance->ShowLevelFailPanel();
}

void MatchBottleManager::redWin() { StartCoroutine(ResultAfter(true)); }
void MatchBottleManager::blueWin() { StartCoroutine(ResultAfter(false)); }

void MatchBottleManager::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip) {
    if (GameManager::Instance().SoundOn() && AudioSource && clip) AudioSource->PlayOneShot(clip);
}

// The whistle, win and click sounds have sources of their own, so they do not depend on
// AudioSource being set.
void MatchBottleManager::PlayWhistleSound() {
    if (GameManager::Instance().SoundOn() && WhistleSound) WhistleSound->Play();
}
void MatchBottleManager::PlayWinSound() {
    if (GameManager::Instance().SoundOn() && WinSound) WinSound->Play();
}
void MatchBottleManager::PlayClickSound() {
    if (GameManager::Instance().SoundOn() && ClickSound) ClickSound->Play();
}
