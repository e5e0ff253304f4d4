// Food ranking's board chooser, shuffle, settle, placing and win.
#include "games/voice_quiz/food_ranking/food_ranking.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace food_ranking {

namespace {
// Plays one board from first shuffle to win. The chooser activates a single board, whose Start
// sets off a shuffle; Update counts the shuffle's time down and then starts settle checks until
// one draws a food not yet in saveIndex. That stops the coroutines and lets a slot tap through to
// SetFood, which records the food and either shuffles again or leads to the level-complete panel.
// isRandomOn and isPlacing decide together whether a tap counts, so each path must leave both in
// the right state.
void SetCameras(const std::vector<Ref<Canvas>>& canvases) {
    Camera* main = Camera::main();
    for (auto& c : canvases)
        if (c) c->set_worldCamera(main);
}
void HideLast(const std::vector<Ref<Canvas>>& canvases) {
    if (!canvases.empty() && canvases.back()) canvases.back()->gameObject()->SetActive(false);
}
}  // namespace

// ---- slot ----

void FoodBtnPress::Start() {
    if (!btn_press) {
        Debug::LogError(Str("FoodBtnPress ", gameObject()->name(), ": no button"));
        return;
    }
    Ref<FoodBtnPress> self = this;
    btn_press->onClick.AddListener([self] {
        if (self) self->Click();
    });
}

void FoodBtnPress::Click() {
    if (rankGameController) rankGameController->SetFood(*this);
}

// ---- board ----

int FoodRankGameController::Placements() const {
    // The sizes are read on each call, so a list that shrinks during play lowers the goal at once:
    // 4 foods and 10 slots give 4.
    int n = std::min<int>({kPlacements, (int)food_sp.size(), (int)_foodBtn.size()});
    return std::max(n, 0);
}

void FoodRankGameController::Start() {
    HideTimerText();
    SetCameras(canvas_group);
    if (Placements() < kPlacements)
        Debug::LogWarning(Str(gameObject()->name(), ": ", food_sp.size(), " foods and ", _foodBtn.size(),
                              " slots; the board is won after ", Placements(), " placements"));
    // Without this return the shuffle would index an empty food_sp, or settle on a food that no
    // slot could take.
    if (Placements() == 0) {
        Debug::LogError(Str(gameObject()->name(), ": no foods or no slots; nothing to rank"));
        return;
    }
    Start_SpriteChnages();
}

void FoodRankGameController::Start_SpriteChnages() {
    rand_time = Random::Range(3.f, 3.5f);
    isRandomOn = true;
    // Reopens the slots for the coming food; isRandomOn is already up by now, so no tap slips in
    // between.
    isPlacing = false;
    ShuffleSound(true);
    StartCoroutine(_Spchanges());
}

void FoodRankGameController::ShowDrawn() {
    random_Index = Random::Range(0, (int)food_sp.size());
    if (foodShow_img) foodShow_img->set_sprite(food_sp[random_Index]);
    // _name may be shorter than food_sp; a food without a name picture leaves the previous one
    // showing.
    if (_nameImg && random_Index < (int)_name.size()) {
        _nameImg->set_sprite(_name[random_Index]);
        _nameImg->SetNativeSize();
    }
}

// Has no end of its own: it draws every 0.055 s until the settle calls StopAllCoroutines.
Routine FoodRankGameController::_Spchanges() {
    for (;;) {
        co_await Wait(0.055f);
        ShowDrawn();
    }
}

void FoodRankGameController::Update() {
    if (!isRandomOn) return;
    rand_time -= Time::deltaTime();
    // Runs on each frame once the time is below zero, so several checks can be waiting together;
    // the first to succeed ends the others.
    if (rand_time < 0) CheckThatAllreadyInList();
}

void FoodRankGameController::CheckThatAllreadyInList() { StartCoroutine(_Spchanges_check()); }

// Draws once more and compares with the ranked foods. With saveIndex {2, 7}, a draw of 7 starts
// another check and a draw of 4 settles. The retries can end because a shuffle starts only while
// counter is below Placements(), which is at most the number of foods, so one is still unranked.
Routine FoodRankGameController::_Spchanges_check() {
    co_await Wait(0.055f);
    ShowDrawn();
    isInlist = false;
    for (int placed : saveIndex) {
        Debug::Log(Str(placed, ":", random_Index));
        if (placed == random_Index) {
            Debug::Log(std::to_string(random_Index));
            isInlist = true;
            CheckThatAllreadyInList();
            co_return;
        }
    }
    // The loop and the food's clip share audiosource, so the loop is stopped before the clip is
    // started.
    ShuffleSound(false);
    SoundFx(random_Index);
    Debug::Log(Str(random_Index, "done"));
    StopAllCoroutines();  // the shuffle and every other waiting settle step
    isRandomOn = false;
}

void FoodRankGameController::ShuffleSound(bool on) {
    if (!audiosource) return;
    // Stopping ignores the sound switch, so a loop started earlier ends even if sound was switched
    // off meanwhile.
    if (!on) {
        if (audiosource->isPlaying()) audiosource->Stop();
        return;
    }
    // The shuffle is a sound like any other: it keeps quiet while sound is switched off.
    if (!GameManager::Instance().SoundOn()) return;
    audiosource->set_clip(shuffle_clip);
    audiosource->set_loop(true);
    audiosource->Play();
}

void FoodRankGameController::SoundFx(int index) {
    // The leading :: picks the shell's helper, which this member of the same name would otherwise
    // hide.
    if (index >= 0 && index < (int)foodSelection_clip.size()) ::SoundFx(audiosource.get(), foodSelection_clip[index]);
}

void FoodRankGameController::SetFood(FoodBtnPress& slot) {
    if (isRandomOn || slot.isplaced || isPlacing) return;
    // Both flags rise before any tween starts, so a second tap in the same frame is already
    // refused.
    isPlacing = true;
    slot.isplaced = true;
    ::SoundFx(audiosource.get(), place_clip);
    if (slot.btn_img) {
        slot.btn_img->set_sprite(food_sp.at(random_Index));
        slot.btn_img->gameObject()->SetActive(true);
    }
    if (slot.count) slot.count->SetActive(true);
    Ref<FoodRankGameController> self = this;
    Transform* tr = slot.transform();
    // Kept by value, so the callback records the same food whose picture went into the slot.
    const int food = random_Index;
    DOScale(tr, Vector3{1.2f, 1.2f, 1.2f}, 0.05f).SetEase(Ease::OutSine).OnComplete([self, tr, food] {
        if (!self) return;
        DOScale(tr, Vector3::one(), 0.05f).SetEase(Ease::InSine);
        if (std::find(self->saveIndex.begin(), self->saveIndex.end(), food) == self->saveIndex.end())
            self->saveIndex.push_back(food);
        self->counter += 1;
        // With ten placements the ninth gives 9 < 10 and shuffles again; the tenth falls through
        // with isPlacing still true, which keeps the slots shut.
        if (self->counter < self->Placements()) {
            self->Start_SpriteChnages();
            return;
        }
        if (!self->foodShow_img) {
            self->ShowLvlComplete();
            return;
        }
        DOScale(self->foodShow_img->transform(), Vector3::zero(), 0.5f).SetEase(Ease::InOutSine).OnComplete([self] {
            if (self) self->ShowLvlComplete();
        });
    });
}

void FoodRankGameController::ShowLvlComplete() {
    if (camBtn) camBtn->SetActive(false);
    GameManager::Instance().IsLevelCompleted = true;
    HideLast(canvas_group);
    StartCoroutine(_lvlComplete(false));
}

Routine FoodRankGameController::_lvlComplete(bool) {
    co_await Wait(1.2f);
    if (gameplay) gameplay->SetActive(false);
    HideLast(canvas_group);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::LogError("FoodRanking: no UIManager in the scene for the win panel");
}

// ---- board chooser ----

void FoodRankingController::Start() {
    SetCameras(_canvas);
    const int boards = (int)lvls.size();
    if (boards == 0) {
        Debug::LogError("FoodRankingController: no boards");
    } else {
        StageIndex stored("FoodIndex");
        // C++ remainders keep the sign, hence the added boards below: with 6 boards a stored 9
        // gives 3, and -1 gives -1 + 6 = 5.
        int i = stored.get();
        // A stored index past the boards (fewer boards than before) wraps round to a board.
        if (i < 0 || i >= boards) i = ((i % boards) + boards) % boards;
        for (int k = 0; k < boards; ++k)
            if (lvls[k]) lvls[k]->SetActive(k == i);
        shown = lvls[i];
        // The next index is stored at the start, not at the win, so leaving a board halfway still
        // moves on to the next one.
        stored.set(i + 1 < boards ? i + 1 : 0);
    }
    ReportGameStart(GameCategory::Default, GameName::Brainrot_Ranking, GameType::Casual);
}

void FoodRankingController::ChangeTheCam() {
    cameraToggle.picture = _webCam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

}  // namespace food_ranking
