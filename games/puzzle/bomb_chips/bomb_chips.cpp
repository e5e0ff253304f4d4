// Bomb chips: set-up, countdown, turns and banners, flips, the computer's choice, hearts or items, the
// result.
#include "games/puzzle/bomb_chips/bomb_chips.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

// ---- cards and the Next button ----

UnityEvent<BombChipCard*> BombChipCard::OnCardClicked;
// Like the card event, this is static and shared by all buttons, so the manager needs no list of
// them. A static event also outlives the scene, which is why OnDisable has to take its listeners
// off.
UnityEvent<BombChipNextBtn*> BombChipNextBtn::OnNextBtnClicked;

// Null when the card has no face object or the face has no sprite renderer; callers test the
// result.
SpriteRenderer* BombChipCard::FaceRenderer() const {
    return face ? face->GetComponent<SpriteRenderer>() : nullptr;
}

void BombChipCard::OnMouseDown() { OnCardClicked.Invoke(this); }
void BombChipNextBtn::OnMouseDown() { OnNextBtnClicked.Invoke(this); }

// Turns the card in two halves of flipDuration and swaps cover for face when it stands edge-on at
// 90 degrees, where the swap can't be seen. It then jumps to -90 and turns on to 0, so the face
// ends upright and not mirrored.
void BombChipCard::Reveal() {
    Transform* t = transform();
    // Stops a flip still running on this card. That flip is found by its transform, which is why
    // the sequence below names the transform as its target.
    DOKill(t);
    Vector3 e = t->localEulerAngles();
    Ref<BombChipCard> self(this);
    float half = flipDuration * 0.5f;
    DOTween::Sequence()
        .Append(DOLocalRotate(t, {e.x, 90, e.z}, half))
        .AppendCallback([self, e] {
            if (!self) return;
            if (self->cover) self->cover->SetActive(false);
            if (self->face) self->face->SetActive(true);
            self->transform()->set_localEulerAngles({e.x, -90, e.z});
        })
        .Append(DOLocalRotate(t, {e.x, 0, e.z}, half))
        .SetTarget(t);
}

// Closes the card at once, without a flip. The kill must come first: a running Reveal would
// otherwise reach its callback and show the face again.
void BombChipCard::Cover() {
    DOKill(transform());
    Vector3 e = transform()->localEulerAngles();
    // A flip stopped halfway leaves the card at an odd angle, so y goes back to 0 while x and z
    // keep their values.
    transform()->set_localEulerAngles({e.x, 0, e.z});
    if (cover) cover->SetActive(true);
    if (face) face->SetActive(false);
}

// ---- the computer ----

namespace bomb_chips {
// Returns an element of the lists, or -1 when no card is left. Easy picks evenly from all cards,
// Hard from the wanted ones while there are some, and Medium takes the Hard way half of the time.
// With 6 wanted cards of 9, Easy gets one in 2 of 3 turns, Medium in 5 of 6. The range function
// must exclude its upper bound, or at() would throw.
int ChooseCpuCard(Difficulty d, const std::vector<int>& wanted, const std::vector<int>& all,
                  const std::function<int(int, int)>& range, const std::function<float()>& value) {
    if (all.empty()) return -1;
    auto pick = [&](const std::vector<int>& from) { return from.at((size_t)range(0, (int)from.size())); };
    switch (d) {
        case Difficulty::Easy:
            return pick(all);
        case Difficulty::Medium:
            if (value() < 0.5f && !wanted.empty()) return pick(wanted);
            return pick(all);
        case Difficulty::Hard:
            return pick(wanted.empty() ? all : wanted);
    }
    // Reached only by a value outside the three cases, which then plays like Easy.
    return pick(all);
}
}  // namespace bomb_chips

// ---- the manager ----

int BombChipsManager::TotalPointsCounter = 0;
// Static, so the points would carry over into the next round if Start did not zero them. Only the
// kiss-or-slap branch of HandleGameplayTap adds to them.
int BombChipsManager::RedPoints = 0;
int BombChipsManager::BluePoints = 0;

void BombChipsManager::OnEnable() {
    Ref<BombChipsManager> self(this);
    cardListener_ = BombChipCard::OnCardClicked.AddListener([self](BombChipCard* c) {
        if (self) self->HandleCardClicked(c);
    });
    nextListener_ = BombChipNextBtn::OnNextBtnClicked.AddListener([self](BombChipNextBtn* b) {
        if (self) self->HandleNextClicked(b);
    });
}

// Without this, enabling the manager again would add a second pair of listeners, and one set-up
// tap would be handled twice: marked, then unmarked at once.
void BombChipsManager::OnDisable() {
    BombChipCard::OnCardClicked.RemoveListener(cardListener_);
    BombChipNextBtn::OnNextBtnClicked.RemoveListener(nextListener_);
}

void BombChipsManager::Start() {
    TotalPointsCounter = RedPoints = BluePoints = 0;
    isPlayervsPlayer = GameManager::Instance().IsPlayerVsPlayer;
    SetLevelDifficultyFunc();
    // isStart is the gate for card taps. It is open during set-up, shut from the countdown to the
    // end of the first turn banner, and open from then on.
    isStart = true;
    if (isFirstTarget) {
        if (targetForOpponent) targetForOpponent->SetActive(false);
        if (boomChipsGamePlay) boomChipsGamePlay->SetActive(true);
        UpdateBlackLayers();
    } else {
        if (targetForOpponent) targetForOpponent->SetActive(true);
        if (boomChipsGamePlay) boomChipsGamePlay->SetActive(false);
        isFirstTarget = true;
        SetTargetForBoth();
    }
    TakeOverShellScreen(boomChipsCam.get(), "BombChipsManager");
    UpdatePointsTableFunc();
}

void BombChipsManager::Update() {
    // Presentation only: Next reads as ready once the marks are all placed.
    if (!nextButton) return;
    // The fading is not what blocks the button: HandleNextClicked does its own check against the
    // same limit.
    if (auto* sr = nextButton->GetComponent<SpriteRenderer>())
        sr->color.a = (int)revealedCards.size() >= revealLimit ? 1.0f : 0.45f;
}

// The upper bound is excluded, so this yields 0, 1 or 2; the cast needs the Difficulty values to
// be numbered that way.
void BombChipsManager::SetLevelDifficultyFunc() { cpuDifficulty = Difficulty(Random::Range(0, 3)); }

void BombChipsManager::SetCameraColor(const Color& c) {
    if (boomChipsCam) boomChipsCam->backgroundColor = c;
}

// A panel is named after the side whose board receives the bombs, while the camera takes the
// colour of the side that places them. So the player 2 panel goes with player 1's colour, and the
// other way round.
void BombChipsManager::SetTargetForBoth() {
    if (isPlayerOneTargetSet) {
        if (setTargetPlayer1) setTargetPlayer1->SetActive(true);
        if (setTargetPlayer2) setTargetPlayer2->SetActive(false);
        SetCameraColor(player2CamColor);
    } else {
        if (setTargetPlayer2) setTargetPlayer2->SetActive(true);
        if (setTargetPlayer1) setTargetPlayer1->SetActive(false);
        SetCameraColor(player1CamColor);
    }
}

// With no gameplay object assigned, this counts as still in set-up.
bool BombChipsManager::setupShowing() const {
    return boomChipsGamePlay ? !boomChipsGamePlay->activeInHierarchy() : true;
}

// One handler serves both stages. While the gameplay object is active, a tap goes on to
// HandleGameplayTap; before that, it toggles a mark on the set-up board.
void BombChipsManager::HandleCardClicked(BombChipCard* card) {
    if (!card || !isStart) return;
    GameManager& gm = GameManager::Instance();
    if (gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn) return;
    if (boomChipsGamePlay && boomChipsGamePlay->activeInHierarchy()) {
        HandleGameplayTap(card);
        return;
    }
    auto marked = std::find_if(revealedCards.begin(), revealedCards.end(),
                               [card](const Ref<BombChipCard>& r) { return r.get() == card; });
    // Tested before the limit, so a player with all marks placed can still take one back and move
    // it.
    if (marked != revealedCards.end()) {
        card->Cover();
        revealedCards.erase(marked);
        PlayOneShotSound(click);
        return;
    }
    if ((int)revealedCards.size() >= revealLimit) return;
    if (kissOrSlapMode) {
        // Picks an item only if the side has none yet, so all marks of one side show the same
        // item, and AssignValue later uses it again on the gameplay board.
        auto choose = [](SpritePtr& chosen, const std::vector<SpritePtr>& items) {
            if (!chosen && !items.empty()) chosen = items.at((size_t)Random::Range(0, (int)items.size()));
        };
        SpritePtr item;
        if (setTargetPlayer2 && setTargetPlayer2->activeInHierarchy()) {
            choose(chosenP2Item, player2Items);
            item = chosenP2Item;
        } else if (setTargetPlayer1 && setTargetPlayer1->activeInHierarchy()) {
            choose(chosenP1Item, player1Items);
            item = chosenP1Item;
        }
        // The picture is set before Reveal, so the right item is already there when the face comes
        // into view.
        if (SpriteRenderer* f = card->FaceRenderer(); f && item) f->sprite = item;
    }
    card->Reveal();
    PlayOneShotSound(cardFlip);
    revealedCards.emplace_back(card);
}

void BombChipsManager::Unmark() {
    for (auto& c : revealedCards)
        if (c) c->Cover();
    revealedCards.clear();
}

// Moves set-up forward once enough cards are marked. With two players, the first press stores
// player 2's bombs and shows the other panel, and the second stores player 1's and starts the
// game. Against the computer, a single press does it, as player 1's bombs are drawn at random.
void BombChipsManager::HandleNextClicked(BombChipNextBtn*) {
    if ((int)revealedCards.size() < revealLimit) return;
    GameObject* boardToHide = nullptr;
    auto places = [this] {
        std::vector<int> v;
        for (auto& c : revealedCards)
            if (c) v.push_back(c->cardIndex);
        return v;
    };
    if (setTargetPlayer2 && setTargetPlayer2->activeInHierarchy()) {
        // The places must be read before Unmark, which empties the list they come from.
        player2BombIndices = places();
        Unmark();
        if (isPlayervsPlayer) {
            setTargetPlayer2->SetActive(false);
            if (setTargetPlayer1) setTargetPlayer1->SetActive(true);
            SetCameraColor(player2CamColor);
            PlayOneShotSound(tap);
            return;
        }
        AddRandomBombs(player1BombIndices, revealLimit);
        // Runs only when both bomb lists are set, since it paints both boards.
        AssignValue();
        boardToHide = setTargetPlayer2.get();
    } else if (setTargetPlayer1 && setTargetPlayer1->activeInHierarchy()) {
        player1BombIndices = places();
        Unmark();
        AssignValue();
        boardToHide = setTargetPlayer1.get();
    } else {
        PlayOneShotSound(tap);
        return;
    }
    // Never null here: the two branches that reach this line both set it, and the others return.
    boardToHide->SetActive(false);
    if (targetForOpponent) targetForOpponent->SetActive(false);
    if (boomChipsGamePlay) boomChipsGamePlay->SetActive(true);
    phase = SetupPhase::Gameplay;
    UpdateBlackLayers();
    StartCoroutine(CountDown());
    PlayOneShotSound(tap);
}

// Draws without putting back, so no place comes twice, and a count above 9 stops at 9. If k is 4
// on both of the first two draws, the result is 4 and then 5, because 4 has left the list by then.
// The places 0 to 8 are compared with cardIndex, so the cards must be numbered in that range.
void BombChipsManager::AddRandomBombs(std::vector<int>& list, int count) {
    list.clear();
    std::vector<int> left = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < count && !left.empty(); ++i) {
        int k = Random::Range(0, (int)left.size());
        list.push_back(left[(size_t)k]);
        left.erase(left.begin() + k);
    }
}

void BombChipsManager::AssignValue() {
    SpritePtr bomb1 = player1Bomb, bomb2 = player2Bomb;
    if (kissOrSlapMode) {
        // Against the computer the player 1 panel is never shown, so no item was chosen there
        // during set-up and one is picked here.
        if (!chosenP1Item && !player1Items.empty())
            chosenP1Item = player1Items.at((size_t)Random::Range(0, (int)player1Items.size()));
        if (!chosenP2Item && !player2Items.empty())
            chosenP2Item = player2Items.at((size_t)Random::Range(0, (int)player2Items.size()));
        bomb1 = chosenP1Item;
        bomb2 = chosenP2Item;
    }
    FillBoard(player1BoardCover, player1BombIndices, bomb1, player1Chip);
    FillBoard(player2BoardCover, player2BombIndices, bomb2, player2Chip);
}

// Matches bombs by cardIndex, not by the card's position in the list; the index is what ties a
// place marked in set-up to a gameplay card.
void BombChipsManager::FillBoard(const std::vector<Ref<BombChipCard>>& cards,
                                 const std::vector<int>& bombIndices, const SpritePtr& bombSprite,
                                 const SpritePtr& chipSprite) {
    for (auto& c : cards) {
        if (!c) continue;
        SpriteRenderer* f = c->FaceRenderer();
        if (!f) continue;
        bool bomb = std::find(bombIndices.begin(), bombIndices.end(), c->cardIndex) != bombIndices.end();
        f->sprite = bomb ? bombSprite : chipSprite;
    }
}

// Runs for about 2.6 seconds: 0.2 of pause, then four steps of 0.6. Taps are ignored meanwhile.
Routine BombChipsManager::CountDown() {
    countingDown_ = true;
    isStart = false;
    if (CountDownPanel) CountDownPanel->SetActive(true);
    if (CountDownImg) CountDownImg->gameObject()->SetActive(false);
    co_await Wait(0.2f);
    if (CountDownImg) CountDownImg->gameObject()->SetActive(true);
    // The first three steps play the count sound and the fourth the whistle. With fewer than four
    // sprites, the last picture stays up, but sounds and timing go on unchanged.
    for (int step = 0; step < 4; ++step) {
        if (CountDownImg && step < (int)CountDownSprites.size()) {
            CountDownImg->set_sprite(CountDownSprites[(size_t)step]);
            CountDownImg->SetNativeSize();
            // The picture's pop, from its first frame each step.
            Transform* t = CountDownImg->transform();
            // A scale tween still running would overwrite the start size set on the next line.
            DOKill(t);
            t->set_localScale({0.4f, 0.4f, 1});
            DOScale(t, 1.0f, 0.3f).SetEase(Ease::OutBack);
        }
        if (GameManager::Instance().SoundOn()) {
            // Written with its namespace because the manager has a member that is also called
            // AudioSource.
            engine::AudioSource* s = step < 3 ? CountSound.get() : WhistleSound.get();
            if (s) s->Play();
        }
        co_await Wait(0.6f);
    }
    if (CountDownPanel) CountDownPanel->SetActive(false);
    isStart = true;
    countingDown_ = false;
    OnCountdownComplete();
}

// Draws the first player evenly and shuts the gate that CountDown has just opened, so no card can
// be tapped until the banner is over. The callback opens it again and lets the computer begin if
// the draw fell to it.
void BombChipsManager::OnCountdownComplete() {
    isStart = false;
    isPlayerOneTurn = Random::value() < 0.5f;
    UpdateBlackLayers();
    Ref<BombChipsManager> self(this);
    PlayTurnIndicator([self] {
        if (!self) return;
        self->isStart = true;
        self->MaybeStartCpuTurn();
    });
}

// Darkens the side that is waiting and gives the camera the colour of the side to play. It must
// run after each change of isPlayerOneTurn.
void BombChipsManager::UpdateBlackLayers() {
    if (blackLayerP1) blackLayerP1->SetActive(!isPlayerOneTurn);
    if (blackLayerP2) blackLayerP2->SetActive(isPlayerOneTurn);
    SetCameraColor(isPlayerOneTurn ? player1CamColor : player2CamColor);
    if (kissOrSlapMode && pointsTablePanel) pointsTablePanel->SetActive(false);
}

void BombChipsManager::PlayTurnIndicator(std::function<void()> onComplete) {
    TurnBannerTiming t{turnPopInTime, turnHoldTime, turnPopOutTime};
    if (isPlayerOneTurn)
        PlayTurnBanner(this, redTurn.get(), blueTurn.get(), t, std::move(onComplete));
    else
        PlayTurnBanner(this, blueTurn.get(), redTurn.get(), t, std::move(onComplete));
}

// Compares by identity and also serves for the list of opened cards. A null card would match an
// empty entry, so callers rule that out first.
bool BombChipsManager::IsCardOnBoard(const BombChipCard* card, const std::vector<Ref<BombChipCard>>& cards) {
    return std::any_of(cards.begin(), cards.end(),
                       [card](const Ref<BombChipCard>& r) { return r.get() == card; });
}

// Plays one turn on the current side's own board. In the bomb game a hit breaks a heart, and the
// third one loses; in kiss-or-slap a hit is a find, and the third one wins. If nobody has won, the
// turn passes on, hit or not.
void BombChipsManager::HandleGameplayTap(BombChipCard* card) {
    if (!card || gameOver || turnLocked) return;
    if (IsCardOnBoard(card, gameplayRevealed)) return;
    const bool onBoard2 = IsCardOnBoard(card, player2BoardCover);
    // Against the computer, board 2 accepts only the call made by CpuMove, which sets cpuActing
    // around it.
    if (onBoard2 && !isPlayervsPlayer && !cpuActing) return;
    if (!IsCardOnBoard(card, isPlayerOneTurn ? player1BoardCover : player2BoardCover)) return;

    // Set only after every check has passed, since only the turn change releases the lock. An
    // ignored tap that set it would freeze the game. After a win it stays set.
    turnLocked = true;
    card->Reveal();
    PlayOneShotSound(cardFlip);
    gameplayRevealed.emplace_back(card);
    const auto& bombs = isPlayerOneTurn ? player1BombIndices : player2BombIndices;
    const bool hit = std::find(bombs.begin(), bombs.end(), card->cardIndex) != bombs.end();
    PlayOneShotSound(hit ? bombExp : chips);
    if (!hit) {
        SwitchTurnAfterDelay();
        return;
    }
    SpawnFindEffect(card);
    if (!kissOrSlapMode) {
        if (isPlayerOneTurn)
            BreakHeart(player1Hearts, player1BrokenHeart, player1HeartsLost);
        else
            BreakHeart(player2Hearst, player2BrokenHeart, player2HeartsLost);
        // BreakHeart has already raised the counter, so this is true from the third hit on. The
        // side that ran out loses, hence blueWin for player 1's hearts.
        if (player1HeartsLost > 2) {
            gameOver = true;
            Debug::Log("Player 1 lost all bombs - Player 2 WINS");
            blueWin();
        } else if (player2HeartsLost > 2) {
            gameOver = true;
            Debug::Log("Player 2 lost all bombs - Player 1 WINS");
            redWin();
        } else {
            SwitchTurnAfterDelay();
        }
        return;
    }
    // In this mode the HeartsLost counters count items found, so reaching three means victory for
    // that side.
    if (isPlayerOneTurn) {
        ++player1HeartsLost;
        ++RedPoints;
    } else {
        ++player2HeartsLost;
        ++BluePoints;
    }
    UpdatePointsTableFunc();
    if (player1HeartsLost > 2) {
        gameOver = true;
        Debug::Log("Player 1 found all 3 items - Player 1 WINS");
        redWin();
    } else if (player2HeartsLost < 3) {
        SwitchTurnAfterDelay();
    } else {
        gameOver = true;
        Debug::Log("Player 2 found all 3 items - Player 2 WINS");
        blueWin();
    }
}

// Waits, flips the side, repaints, then shows the banner; taps stay locked all this time. Both
// callbacks test the Ref because the manager may be gone when they fire.
void BombChipsManager::SwitchTurnAfterDelay() {
    Ref<BombChipsManager> self(this);
    Invoke("SwitchTurn", turnSwitchDelay, [self] {
        if (!self) return;
        self->isPlayerOneTurn = !self->isPlayerOneTurn;
        self->UpdateBlackLayers();
        self->PlayTurnIndicator([self] {
            if (!self) return;
            // Unlocked before the computer is started, since HandleGameplayTap turns its move away
            // while the lock is set.
            self->turnLocked = false;
            self->MaybeStartCpuTurn();
        });
    });
}

void BombChipsManager::MaybeStartCpuTurn() {
    if (!isPlayervsPlayer && !gameOver && !isPlayerOneTurn) StartCoroutine(CpuMove());
}

// Waits a moment, sorts the closed cards of board 2 into bombs and others, and plays its choice
// through the same HandleGameplayTap as a human tap.
Routine BombChipsManager::CpuMove() {
    co_await Wait(cpuTurnDelay);
    // Checked again because the state may have changed during the wait.
    if (gameOver || isPlayerOneTurn) co_return;
    std::vector<int> safe, bombs, all;
    // The lists hold positions in player2BoardCover, since the choice is used as an index into it,
    // while the bomb test goes by cardIndex.
    for (size_t i = 0; i < player2BoardCover.size(); ++i) {
        BombChipCard* c = player2BoardCover[i].get();
        if (!c || IsCardOnBoard(c, gameplayRevealed)) continue;
        bool bomb = std::find(player2BombIndices.begin(), player2BombIndices.end(), c->cardIndex) !=
                    player2BombIndices.end();
        (bomb ? bombs : safe).push_back((int)i);
        all.push_back((int)i);
    }
    // Bombs are to be avoided; the items of kiss-or-slap are what wins, so there the computer goes for them.
    const std::vector<int>& wanted = kissOrSlapMode ? bombs : safe;
    int choice = bomb_chips::ChooseCpuCard(
        cpuDifficulty, wanted, all, [](int lo, int hi) { return Random::Range(lo, hi); },
        [] { return Random::value(); });
    if (choice < 0) co_return;
    // The flag covers just this direct call and drops right after, so a human tap on board 2 never
    // finds it set.
    cpuActing = true;
    HandleGameplayTap(player2BoardCover[(size_t)choice].get());
    cpuActing = false;
}

// lostCount is both the number of hearts lost and the index of the next one to break, so hearts go
// from the front of the list. It stops at the list's size, so each list needs at least three
// hearts for the losing test to be met. A missing broken-heart picture is skipped.
void BombChipsManager::BreakHeart(const std::vector<Ref<GameObject>>& hearts,
                                  const std::vector<Ref<GameObject>>& brokenHearts, int& lostCount) {
    if (lostCount >= (int)hearts.size()) return;
    if (hearts[(size_t)lostCount]) hearts[(size_t)lostCount]->SetActive(false);
    if (lostCount < (int)brokenHearts.size() && brokenHearts[(size_t)lostCount])
        brokenHearts[(size_t)lostCount]->SetActive(true);
    ++lostCount;
}

// The effect is a separate object placed at the card, so it has to be removed by itself, here
// after 7 seconds.
void BombChipsManager::SpawnFindEffect(BombChipCard* card) {
    if (!findEffect || !card) return;
    GameObject* fx = Instantiate(findEffect, card->transform()->position(), Quaternion::identity());
    if (!fx) return;
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
    Destroy(fx, 7.0f);
}

void BombChipsManager::UpdatePointsTableFunc() {
    if (RedPointsTxt) RedPointsTxt->set_text(std::to_string(RedPoints));
    if (BluePointsTxt) BluePointsTxt->set_text(std::to_string(BluePoints));
}

// The two seconds leave time for the last flip and its effect. Red is player 1, so against the
// computer the complete panel means the human won; a blue win shows the fail panel, also with two
// human players.
Routine BombChipsManager::Result(bool red) {
    co_await Wait(2.0f);
    if (!UIManager::instance) {
        Debug::Log("BombChipsManager: no UIManager in the scene; the result is not shown");
        co_return;
    }
    if (red)
        UIManager::instance->ShowLevelCompletePanel();
    else
        UIManager::instance->ShowLevelFailPanel();
    co_await Wait(3.0f);
}

void BombChipsManager::redWin() { StartCoroutine(Result(true)); }
void BombChipsManager::blueWin() { StartCoroutine(Result(false)); }

void BombChipsManager::BackBtnFunc() {
    // Back means the menu, even after a replay left the replay flag set.
    GameManager::Instance().isReplayLevel = false;
    SceneManager::LoadScene(1);
}

// One-shot playback lets sounds overlap, which a tap needs: the flip sound and the chip or bomb
// sound start in the same call.
void BombChipsManager::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip) {
    if (GameManager::Instance().SoundOn() && AudioSource && clip) AudioSource->PlayOneShot(clip);
}
// This and the next two play through sources of their own, apart from the one used for one-shot
// sounds, and stay silent when sound is off.
void BombChipsManager::PlayWhistleSound() {
    if (GameManager::Instance().SoundOn() && WhistleSound) WhistleSound->Play();
}
void BombChipsManager::PlayWinSound() {
    if (GameManager::Instance().SoundOn() && WinSound) WinSound->Play();
}
void BombChipsManager::PlayClickSound() {
    if (GameManager::Instance().SoundOn() && ClickSound) ClickSound->Play();
}
