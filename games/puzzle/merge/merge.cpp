// The candy-merge game: aiming, spawning and dropping, merges and the score, boosters, the loss line and panels.
#include "games/puzzle/merge/merge.h"

#include <algorithm>
#include <cmath>

#include "games/puzzle/merge/merge_parts.h"
#include "games/puzzle/merge/merge_tweens.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace Sugarfold {

namespace {
// Runs a drop-and-merge puzzle from the aimed piece to the lost game. The controller holds one
// piece at the spawn height, moves it with the pointer and releases it. When two equal pieces
// collide, the piece calls back into the controller, which replaces the pair with the next kind
// and adds to the score. Boosters take the held piece's place and draw on stored counts. A trigger
// zone reports the loss when a piece rests too high. Pieces copy the controller's instance and
// sprite data in their Awake, so the controller has to be awake first.
const char* const kTypeNames[kFruitTypeCount] = {"Blueberry", "Lemon",  "Tomato",  "Orange",    "Apple",     "Kiwi",
                                                 "Pomegranate", "Melon", "Coconut", "Pineapple", "WaterMelon"};
const char* const kThemeNames[kThemeCount] = {"Candy", "Ball", "Donut"};

// The default stands in for a key that was never written: a new player has 1 of each booster,
// music, sound and vibration at 1, and theme 0.
int Stored(const char* key, int def) { return Prefs::GetInt(key, def); }
}  // namespace

const char* FruitTypeName(FruitType t) {
    int i = (int)t;
    // Index 10 gives "WaterMelon"; a value outside the table gives "?", so a log line can still
    // print it.
    return i >= 0 && i < kFruitTypeCount ? kTypeNames[i] : "?";
}
const char* ThemeName(Theme t) {
    int i = (int)t;
    return i >= 0 && i < kThemeCount ? kThemeNames[i] : "?";
}

Theme Static::theme = Theme::Candy;

// The stored number may lie outside the enum, so it is checked before the cast: -1 or kThemeCount
// falls back to Candy.
Theme Static::StoredTheme() {
    int v = Preferences::ThemeSelected();
    return v >= 0 && v < kThemeCount ? Theme(v) : Theme::Candy;
}

// Picks the list of the current theme and searches it by type, not by position. A type the list
// lacks gets the list's first entry, and an empty list gets a default FruitData and a log line.
FruitData ObjectDataSO::GetFruitData(FruitType fruitType) const {
    const std::vector<FruitData>& list =
        Static::theme == Theme::Donut ? donuts : Static::theme == Theme::Ball ? balls : fruits;
    for (const FruitData& d : list)
        if (d.type == fruitType) return d;
    if (list.empty()) {
        Debug::Log(Str("ObjectDataSO: no pieces for theme ", ThemeName(Static::theme)));
        return {};
    }
    return list.front();
}

// ---- stored settings ----
int Preferences::Knives() { return Stored("Knife", 1); }
void Preferences::set_Knives(int v) { Prefs::SetInt("Knife", v); }
int Preferences::Shuffles() { return Stored("Shuffle", 1); }
void Preferences::set_Shuffles(int v) { Prefs::SetInt("Shuffle", v); }
int Preferences::LevelUps() { return Stored("LevelUps", 1); }
void Preferences::set_LevelUps(int v) { Prefs::SetInt("LevelUps", v); }
int Preferences::RainbowBalls() { return Stored("RainbowBall", 1); }
void Preferences::set_RainbowBalls(int v) { Prefs::SetInt("RainbowBall", v); }
int Preferences::MusicState() { return Stored("Music", 1); }
void Preferences::set_MusicState(int v) { Prefs::SetInt("Music", v); }
int Preferences::SoundState() { return Stored("Sound", 1); }
void Preferences::set_SoundState(int v) { Prefs::SetInt("Sound", v); }
int Preferences::VibrateState() { return Stored("Vibration", 1); }
void Preferences::set_VibrateState(int v) { Prefs::SetInt("Vibration", v); }
int Preferences::ThemeSelected() { return Stored("ThemeSelected", 0); }
void Preferences::set_ThemeSelected(int v) { Prefs::SetInt("ThemeSelected", v); }
int Preferences::GetThemeUnlock(int index) {
    // Index 2 is kept under the key "ThemeUnlocked_2"; 0 means it was never unlocked.
    return Prefs::GetInt(Strings::Build({"ThemeUnlocked", "_", std::to_string(index)}), 0);
}
void Preferences::SetThemeUnlock(int index) {
    Prefs::SetInt(Strings::Build({"ThemeUnlocked", "_", std::to_string(index)}), 1);
}

std::string Strings::Build(const std::vector<std::string>& strings) {
    std::string s;
    // The reserve only saves reallocations; a longer result still grows past charCapacity.
    s.reserve(charCapacity);
    for (const auto& p : strings) s += p;
    return s;
}
std::string Strings::BuildWithSpaces(const std::vector<std::string>& strings) {
    std::string s;
    s.reserve(charCapacity);
    for (size_t i = 0; i < strings.size(); ++i) {
        // The space goes before each part but the first, so nothing trails: "a" and "b" give "a
        // b".
        if (i) s += ' ';
        s += strings[i];
    }
    return s;
}

// ---- controller ----
Ref<GameManager_Sugarfold> GameManager_Sugarfold::instance;

// The first controller keeps the instance. A second one removes itself and returns before it can
// touch the theme or the camera.
void GameManager_Sugarfold::Awake() {
    if (instance && instance.get() != this) {
        Destroy(this);
        return;
    }
    instance = this;
    // The player's stored theme dresses the pieces, the preview and the background from the first frame on.
    Static::theme = Static::StoredTheme();
    TakeOverShellScreen(gameCamera.get(), "GameManager_Sugarfold");
    // Read after the takeover, so the size goes to whichever camera is the main one by then.
    if (Camera* cam = Camera::main()) cam->orthographicSize = 10;
}

void GameManager_Sugarfold::OnDestroy() {
    // A duplicate that is being destroyed must not clear the instance of the controller that
    // stays.
    if (instance.get() == this) instance = nullptr;
}

void GameManager_Sugarfold::Start() {
    StartEndlessMode({.report = false});
    maincamera = Camera::main();
    if (canvas && maincamera) canvas->set_worldCamera(maincamera.get());
    // Two indices are drawn up front, one for the piece in hand and one for the preview, so the
    // player sees what comes next from the start.
    currentFriutIndex = Random::Range(0, 5);
    NextFuitIndex = Random::Range(0, 5);
    NextFruitUpdate();
    SetAimLineAndCurentFruit({0, 0});
    currentFruit = MakeFruit(currentFriutIndex, {0, YSpawnPosition, 0});
    TestCovers();
    ReportGameStart(GameCategory::Score, GameName::Sugarfold, GameType::Puzzle);
}

// Makes a held piece: it grows in through Initialize and stays in hand until DropHeld releases it.
// The result is null for an index out of range, a missing template or a template without a Fruit,
// so callers must check it.
Fruit* GameManager_Sugarfold::MakeFruit(int index, Vector3 at) {
    if (index < 0 || index >= (int)fruits.size() || !fruits[(size_t)index].prefab) {
        Debug::Log(Str("GameManager_Sugarfold: no piece template ", index));
        return nullptr;
    }
    GameObject* go = Instantiate(*fruits[(size_t)index].prefab, at, Quaternion::identity());
    Fruit* f = go ? go->GetComponent<Fruit>() : nullptr;
    if (!f) return nullptr;
    f->Initialize();
    // Applies to the first fall only; the piece's first collision sets the gravity scale to 1.
    if (f->MyRigidbody2D) f->MyRigidbody2D->set_gravityScale(fruitInitialGravity);
    return f;
}

// Uses only the x of the given point and keeps the piece between the walls by its radius: with a
// radius of 0.5, x is held between -3.2 and 3.2. An index without an entry counts as radius 0. The
// aim line, the held fruit and a held booster all get the same x.
void GameManager_Sugarfold::SetAimLineAndCurentFruit(Vector2 NewLoc) {
    if (AimLine) AimLine->gameObject()->SetActive(true);
    float r = currentFriutIndex >= 0 && currentFriutIndex < (int)fruits.size()
                  ? fruits[(size_t)currentFriutIndex].raduis : 0;
    float x = NewLoc.x;
    if (x > 3.7f - r) x = 3.7f - r;
    if (x < r - 3.7f) x = r - 3.7f;
    if (AimLine) AimLine->set_position({x, 1, 0});
    Vector3 held{x, YSpawnPosition, 0};
    if (currentFruit) currentFruit->transform()->set_position(held);
    // Without the dropped test, a falling knife would be pulled back up to the pointer.
    if (currentKnife && !isKnifeDropped) currentKnife->transform()->set_position(held);
    if (currentRainBall && !isRainBallDropped) currentRainBall->transform()->set_position(held);
}

void GameManager_Sugarfold::SpawnFruit(Vector3 loc) {
    // The previewed index has to be taken before the next one is drawn, or the player would get a
    // piece the preview never showed.
    currentFriutIndex = NextFuitIndex;
    NextFuitIndex = Random::Range(0, 5);
    NextFruitUpdate();
    currentFruit = MakeFruit(currentFriutIndex, loc);
    if (currentFruit && currentFruit->MyType == FruitType::WaterMelon && audioCaller) audioCaller->PlayWatermelon();
}

void GameManager_Sugarfold::NextFruitUpdate() {
    const std::vector<SpritePtr>* list = Static::theme == Theme::Candy  ? &fruitsUI
                                         : Static::theme == Theme::Ball ? &ballsUI
                                         : Static::theme == Theme::Donut ? &donutsUI
                                                                         : nullptr;
    // When there is no list, no image or no sprite for the index, the old preview stays up.
    if (!list || !NextFruitUI) return;
    if (NextFuitIndex >= 0 && NextFuitIndex < (int)list->size()) NextFruitUI->set_sprite((*list)[(size_t)NextFuitIndex]);
}

// Each frame goes through the loss flags, then the spawn, then the pointer. The spawn comes before
// the panel check, so an open panel stops the input but not the arrival of the next piece.
void GameManager_Sugarfold::Update() {
    try {
        if (callLoseOnce) return;
        // The frame that first sees IsGameOver still runs to its end; later frames stop at the
        // line above.
        if (IsGameOver) callLoseOnce = true;
        auto& gm = GameManager::Instance();
        // Once lost, nothing more spawns and no input is read; the fail panel has the screen.
        if (gm.IsLevelFailed) return;
        float now = (float)Time::time();
        // DropHeld also sets lastSpawnTime, so the wait is counted from the moment the last piece
        // was let go.
        if (!currentFruit && now - lastSpawnTime > TimeBetweenSpawnes) {
            lastSpawnTime = now;
            float x = AimLine ? AimLine->position().x : 0;
            SetAimLineAndCurentFruit({x, 0});
            SpawnLoc = {x, YSpawnPosition, 0};
            // While a booster is active no fruit is made, but SpawnLoc has just been refreshed
            // from the aim line, and PlaceBooster puts the booster there.
            if (!isKnife && !isRainBall) SpawnFruit(SpawnLoc);
        }
        if (gm.isUIPanelOn) return;
        bool panel = (continuePanel && continuePanel->activeSelf()) ||
                     (fruitPopup && fruitPopup->gameObject()->activeSelf());
        if (Input::GetMouseButtonDown(0) && maincamera) {
            Vector3 s = Input::mousePosition();
            Vector3 w = maincamera->ScreenToWorldPoint({s.x, s.y, 10});
            // Only a press that begins inside the collider counts. The flag remembers it, so the
            // drag may leave the area and still aim and drop.
            if (clickCollider && clickCollider->enabled() && clickCollider->OverlapPoint({w.x, w.y})) clicked = true;
        }
        if (Input::GetMouseButton(0) && clicked && !panel && maincamera) {
            Vector3 s = Input::mousePosition();
            Vector3 w = maincamera->ScreenToWorldPoint({s.x, s.y, 10});
            SetAimLineAndCurentFruit({w.x, w.y});
        }
        if (Input::GetMouseButtonUp(0) && clicked && !panel) {
            DropHeld();
            clicked = false;
        }
    } catch (...) {
        // A failed step ends this frame's work; the next frame tries again.
    }
}

// Lets go of whatever is in hand: the fruit if there is one, otherwise the knife or the rainbow
// ball. BeginBooster clears the fruit, which is how the booster branches are reached.
void GameManager_Sugarfold::DropHeld() {
    if (currentFruit) {
        lastSpawnTime = (float)Time::time();
        currentFruit->Release();
        if (audioCaller) audioCaller->PlayPop();
        // An empty hand is what makes Update spawn the next piece once the wait is over.
        currentFruit = nullptr;
    } else if (isKnife && currentKnife && !isKnifeDropped) {
        // The first flag stops the aim from moving the falling knife; clearing the second lets
        // fruits spawn again and another booster begin.
        isKnifeDropped = true;
        isKnife = false;
        if (auto* k = currentKnife->GetComponent<Knife>()) k->DropKnife();
        // PlaceBooster lifted this cover, so it comes back here if the last knife has just been
        // used.
        TestCover(knifeAdBlocker, Preferences::Knives());
        if (bottomBarBlocker) bottomBarBlocker->SetActive(false);
        if (knifeBtn) knifeBtn->set_interactable(true);
        if (audioCaller) audioCaller->PlayPop();
    } else if (isRainBall && currentRainBall && !isRainBallDropped) {
        isRainBallDropped = true;
        isRainBall = false;
        if (auto* b = currentRainBall->GetComponent<RainbowBall>()) b->DropBall();
        TestCover(rainBallAdBlocker, Preferences::RainbowBalls());
        if (bottomBarBlocker) bottomBarBlocker->SetActive(false);
        if (RainbowBtn) RainbowBtn->set_interactable(true);
        if (audioCaller) audioCaller->PlayPop();
    }
}

void GameManager_Sugarfold::SetScore(int n) {
    // Adds to the score instead of replacing it, and n goes through Triangle first.
    Score += Triangle(n);
    if (ScoreText) ScoreText->set_text(std::to_string(Score));
}

// Called by a piece that has already cleared bActive on both, so one pair arrives here once. The
// last kind has no successor: its pair vanishes for a fixed 15 passed to SetScore. Other pairs
// become one piece of the next kind.
void GameManager_Sugarfold::MergeFruit(Fruit* F1, Fruit* F2) {
    if (!F1 || !F2) return;
    if (F1->MyType == FruitType::WaterMelon) {
        if (audioCaller) audioCaller->PlayMerge();
        SetScore(15);
        Vector3 mid = (F1->transform()->position() + F2->transform()->position()) * 0.5f;
        Destroy(F1->gameObject());
        Destroy(F2->gameObject());
        if (ObjectPoolManager::instance && ObjectPoolManager::instance->starExplosionPool)
            ObjectPoolManager::instance->starExplosionPool->Spawn(mid);
        if (compliment) compliment->CallCompliment();
        return;
    }
    int next = (int)F1->MyType + 1;
    if (next >= (int)fruits.size()) return;
    if (audioCaller) audioCaller->PlayMerge();
    // The points follow the kind that is made, not the kind that was merged: two pieces of type 2
    // score Triangle(3).
    SetScore(next);
    // Taken before the pieces are destroyed; x of 1 and 2 puts the new piece at 1.5.
    Vector3 mid = (F1->transform()->position() + F2->transform()->position()) * 0.5f;
    Destroy(F1->gameObject());
    Destroy(F2->gameObject());
    Fruit* f = nullptr;
    if (fruits[(size_t)next].prefab) {
        GameObject* go = Instantiate(*fruits[(size_t)next].prefab, mid, Quaternion::identity());
        f = go ? go->GetComponent<Fruit>() : nullptr;
    }
    if (f) {
        // The merged piece is never held, so it skips MakeFruit with its growth and first-fall
        // gravity and joins the physics at once.
        f->Release();
        Transform* t = f->transform();
        // Awake has stored templateScale by now. Shrinking the piece any earlier would store zero,
        // and it would never grow back.
        t->set_localScale({0, 0, 0});
        DOScale(t, f->templateScale, 0.1f);
        // A single small hop that ends 0.05 above the midpoint while the piece grows.
        DOLocalJump(t, t->localPosition() + Vector3{0, 0.05f, 0}, 0.2f, 1, 0.1f);
    }
    if (ObjectPoolManager::instance && ObjectPoolManager::instance->starExplosionPool)
        ObjectPoolManager::instance->starExplosionPool->Spawn(mid);
    if (compliment) compliment->CallCompliment();
    if (f) CheckForBigFruit(f);
}

void GameManager_Sugarfold::CheckForBigFruit(Fruit* fruit) {
    // Types 0 to 6 never bring up the offer; Melon, at 7, is the first that can.
    if (!fruit || (int)fruit->MyType <= 6) return;
    // Only a draw of 0, 1 or 2 goes on to the popup, so the offer stays occasional.
    if (Random::Range(0, 10) > 2 || !fruitPopup) return;
    fruitPopup->SetFruitStart((int)fruit->MyType);
    // The offer comes up at once: the big piece for a rewarded ad, or closed.
    fruitPopup->gameObject()->SetActive(true);
}

// Swaps the held piece for the given kind at the last spawn point. With a bad index the hand stays
// empty, and Update later fills it with the previewed piece.
void GameManager_Sugarfold::CustomFruitSpawn(int index) {
    if (currentFruit) Destroy(currentFruit->gameObject());
    currentFruit = nullptr;
    // The aim limits take the radius from this index, so it has to follow the new piece.
    if (index >= 0 && index < (int)fruits.size()) currentFriutIndex = index;
    currentFruit = MakeFruit(index, SpawnLoc);
    if (fruitPopup) fruitPopup->gameObject()->SetActive(false);
}

// Passing false means more than hiding the panel: it ends the game and switches the loss zone off.
void GameManager_Sugarfold::ContinuePanel(bool state) {
    if (!continuePanel) return;
    if (state) {
        continuePanel->SetActive(true);
        return;
    }
    continuePanel->SetActive(false);
    IsGameOver = true;
    if (deadZone) deadZone->gameObject()->SetActive(false);
}

void GameManager_Sugarfold::ContinuePressed() {
    if (warning) warning->DestroyAllFruits();
    // Hides the panel directly, because ContinuePanel(false) would set IsGameOver.
    if (continuePanel) continuePanel->SetActive(false);
}

void GameManager_Sugarfold::OnLost() {
    if (AdCaller::_instance && AdCaller::_instance->isTimeForNoEnd) {
        AdCaller::_instance->isTimeForNoEnd = false;
        if (auto* s = AdCallerScript::instance.get()) s->PanelInactive();
    }
    // A press still held at the moment of loss must not turn into a drop when the pointer is let
    // go.
    clicked = false;
}

// ---- booster stocks ----
void GameManager_Sugarfold::TestCover(const Ref<GameObject>& cover, int stock) {
    // The cover shows at a stock of 0 or below and hides from 1 up.
    if (cover) cover->SetActive(stock <= 0);
}

void GameManager_Sugarfold::TestCovers() {
    TestCover(knifeAdBlocker, Preferences::Knives());
    TestCover(shuffleAdBlocker, Preferences::Shuffles());
    TestCover(levelUpAdBlocker, Preferences::LevelUps());
    TestCover(rainBallAdBlocker, Preferences::RainbowBalls());
}

void GameManager_Sugarfold::KnifeReward() {
    // The new count is stored first and then read back for the cover, so the button shows what was
    // really saved. The other rewards work the same way.
    Preferences::set_Knives(Preferences::Knives() + 1);
    TestCover(knifeAdBlocker, Preferences::Knives());
}
void GameManager_Sugarfold::ShuffleReward() {
    Preferences::set_Shuffles(Preferences::Shuffles() + 1);
    TestCover(shuffleAdBlocker, Preferences::Shuffles());
}
void GameManager_Sugarfold::LevelUpReward() {
    Preferences::set_LevelUps(Preferences::LevelUps() + 1);
    TestCover(levelUpAdBlocker, Preferences::LevelUps());
}
void GameManager_Sugarfold::RainbowBallReward() {
    Preferences::set_RainbowBalls(Preferences::RainbowBalls() + 1);
    TestCover(rainBallAdBlocker, Preferences::RainbowBalls());
}

// One booster at a time: the held fruit gives way and the booster arrives half a second later.
bool GameManager_Sugarfold::BeginBooster(int stock, const Ref<Button>& button, bool& active, bool& dropped) {
    // Refuses before anything is changed, so a press with no stock or with another booster in hand
    // leaves the held fruit alone.
    if (stock <= 0 || isKnife || isRainBall) return false;
    if (button) button->set_interactable(false);
    if (currentFruit) Destroy(currentFruit->gameObject());
    currentFruit = nullptr;
    // Still true from the last use; left that way, the new booster would neither follow the aim
    // nor drop.
    dropped = false;
    // Set at once, not when the booster arrives, so that Update makes no fruit during the wait and
    // a second press is refused.
    active = true;
    return true;
}

// The booster's piece at the spawn point, one taken from its stock, its cover lifted.
Ref<GameObject> GameManager_Sugarfold::PlaceBooster(const Template* what, const char* missing,
                                                    const Ref<GameObject>& adBlocker) {
    Ref<GameObject> made;
    if (what) made = Instantiate(*what, SpawnLoc, Quaternion::identity());
    else Debug::Log(missing);
    // The bottom bar stays blocked until DropHeld lets the booster go.
    if (bottomBarBlocker) bottomBarBlocker->SetActive(true);
    if (adBlocker) adBlocker->SetActive(false);
    return made;
}

void GameManager_Sugarfold::GiveKnife() {
    if (!BeginBooster(Preferences::Knives(), knifeBtn, isKnife, isKnifeDropped)) return;
    Invoke("KnifeGiven", 0.5f, [this] { KnifeGiven(); });
}

void GameManager_Sugarfold::KnifeGiven() {
    currentKnife = PlaceBooster(knife, "GameManager_Sugarfold: no knife template", knifeAdBlocker);
    // The stock goes down on arrival, not on the press. BeginBooster refuses further requests in
    // between, so one press costs one knife: 2 becomes 1.
    Preferences::set_Knives(Preferences::Knives() - 1);
}

void GameManager_Sugarfold::GiveRainbowBall() {
    // The same two steps as for the knife; BeginBooster gets the ball's own flags by reference and
    // changes them.
    if (!BeginBooster(Preferences::RainbowBalls(), RainbowBtn, isRainBall, isRainBallDropped)) return;
    Invoke("RainbowBallGiven", 0.5f, [this] { RainbowBallGiven(); });
}

void GameManager_Sugarfold::RainbowBallGiven() {
    currentRainBall = PlaceBooster(rainBall, "GameManager_Sugarfold: no rainbow ball template", rainBallAdBlocker);
    Preferences::set_RainbowBalls(Preferences::RainbowBalls() - 1);
}

// The held piece is told apart by its body not being simulated yet, since Release is what turns
// that on. At most one piece is left out, which fits a hand that holds one.
std::vector<Fruit*> GameManager_Sugarfold::DroppedFruits() const {
    std::vector<Fruit*> all = FindObjectsOfType<Fruit>();
    auto held = std::find_if(all.begin(), all.end(),
                             [](Fruit* f) { return f->MyRigidbody2D && !f->MyRigidbody2D->simulated(); });
    if (held != all.end()) all.erase(held);
    return all;
}

// Pieces trade places and keep their kinds: if positions a, b, c come back as c, a, b, the first
// piece moves to c.
void GameManager_Sugarfold::ReshuffleAllFruits() {
    std::vector<Fruit*> all = DroppedFruits();
    std::vector<Vector3> at;
    at.reserve(all.size());
    for (Fruit* f : all) {
        at.push_back(f->transform()->position());
        // Switched off while they move, so that no piece collides with one that has not been moved
        // yet.
        f->gameObject()->SetActive(false);
    }
    Reshuffle(at);
    for (size_t j = 0; j < all.size(); ++j) {
        all[j]->transform()->set_position(at[j]);
        all[j]->gameObject()->SetActive(true);
    }
    Preferences::set_Shuffles(Preferences::Shuffles() - 1);
    TestCover(shuffleAdBlocker, Preferences::Shuffles());
}

void GameManager_Sugarfold::LevelUpFruits(int count) {
    try {
        std::vector<Fruit*> all = DroppedFruits();
        // With too few pieces on the board nothing changes and the stock is kept.
        if ((int)all.size() < count) return;
        auto picked = Extensions::RandomElementsArray(all, count);
        if (!picked) return;
        for (Fruit* f : *picked) {
            // Stops at the last template: with 11 of them, a piece at index 10 is replaced by
            // another of index 10.
            int next = std::min((int)f->MyType + 1, (int)fruits.size() - 1);
            Vector3 at = f->transform()->position();
            // Removed at once, so the old piece does not overlap the new one that appears on the
            // same spot.
            DestroyImmediate(f->gameObject());
            if (next < 0 || !fruits[(size_t)next].prefab) continue;
            GameObject* go = Instantiate(*fruits[(size_t)next].prefab, at, Quaternion::identity());
            // Released like a dropped piece, so that it too counts on the loss line.
            if (Fruit* nf = go ? go->GetComponent<Fruit>() : nullptr) nf->Release();
        }
        if (audioCaller) audioCaller->PlayMerge();
        Preferences::set_LevelUps(Preferences::LevelUps() - 1);
        TestCover(levelUpAdBlocker, Preferences::LevelUps());
    } catch (...) {
    }
}

// ---- buttons and panels ----
void GameManager_Sugarfold::ReplayLevelBtn() {
    // The shell's scene opens on the menu unless a replay is asked for: the replay button plays again.
    GameManager::Instance().isReplayLevel = true;
    // Reloads the active scene, or scene 1 when there is none.
    SceneManager::LoadScene(SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->buildIndex() : 1);
}

void GameManager_Sugarfold::BackPressed() {
    if (UIManager::instance) UIManager::instance->BackBtnFunc();
    else SceneManager::LoadScene(1);
}

// Update accepts a new press only while this collider is enabled, so switching it off keeps clicks
// on a panel from aiming. A drag that has already begun is not cut short.
void GameManager_Sugarfold::SetClickCollider(bool on) {
    if (clickCollider) clickCollider->set_enabled(on);
}
void GameManager_Sugarfold::ShowSettingsPanel() { SetClickCollider(false); }
void GameManager_Sugarfold::HideSettingsPanel() { SetClickCollider(true); }
void GameManager_Sugarfold::CheckSettings() {
    if (audioCaller) audioCaller->CheckPreferences();
}

void GameManager_Sugarfold::SoundButton() {
    if (!SoundBtn) return;
    // The picture on the button is the state: anything but soundOn counts as off and is switched
    // on.
    bool nowOn = SoundBtn->sprite() != soundOn;
    SoundBtn->set_sprite(nowOn ? soundOn : soundOff);
    Prefs::SetInt("CanPlaySounds", nowOn ? 1 : 0);
}
void GameManager_Sugarfold::MusicButton() {
    if (!MusicBtn) return;
    bool nowOn = MusicBtn->sprite() != musicOn;
    MusicBtn->set_sprite(nowOn ? musicOn : musicOff);
    Prefs::SetInt("CanPlayMusic", nowOn ? 1 : 0);
}

namespace {
// Calls fn with the chain object and the info items of the current theme; Candy and any value
// without a case use the fruit ones. As a template it takes a different lambda for opening and for
// closing.
template <class F>
void ForThemeChain(GameManager_Sugarfold& g, F fn) {
    switch (Static::theme) {
        case Theme::Ball: fn(g.ballChain, g.infoBalls); break;
        case Theme::Donut: fn(g.donutChain, g.infoDonuts); break;
        default: fn(g.fruitChain, g.infoFruits); break;
    }
}
}  // namespace

void GameManager_Sugarfold::FruitInfoPressed() {
    if (InfoPanel) InfoPanel->SetActive(true);
    ForThemeChain(*this, [](Ref<GameObject>& chain, auto&) {
        if (chain) chain->SetActive(true);
    });
    SetClickCollider(false);
}

void GameManager_Sugarfold::CloseInfoFruits() {
    ForThemeChain(*this, [](Ref<GameObject>&, std::vector<Ref<GameObject>>& items) {
        // Hides the theme's items one by one; empty entries are skipped.
        for (auto& o : items)
            if (o) o->SetActive(false);
    });
    SetClickCollider(true);
}

}  // namespace Sugarfold

using Sugarfold::GameManager_Sugarfold;

// ---- Fruit ----
Fruit::Fruit() { OnMessage("ResetLayer", [this] { gameObject()->set_layer(0); }); }

// Parts already set on the piece are kept, and only the missing ones are looked up on the same
// object.
void Fruit::Awake() {
    if (!MyRigidbody2D) MyRigidbody2D = GetComponent<Rigidbody2D>();
    if (!MyCollider) MyCollider = GetComponent<CircleCollider2D>();
    if (!ballSprite) ballSprite = GetComponent<SpriteRenderer>();
    MyGM = GameManager_Sugarfold::instance;
    if (MyGM) objectData = MyGM->objectData;
    // Pieces start on the held layer; the ResetLayer message moves them to layer 0 after release.
    gameObject()->set_layer(kHeldLayer);
    // Has to be read before Initialize or MergeFruit shrinks the piece to zero, as both grow it
    // back to this size.
    templateScale = transform()->localScale();
}

void Fruit::Start() {
    // The sprite is chosen by type and current theme, so one template serves all the themes.
    if (objectData && ballSprite) ballSprite->set_sprite(objectData->GetFruitData(MyType).sprite);
    if (MyCollider) raduis = MyCollider->radius();
}

void Fruit::Initialize() {
    transform()->set_localScale({0, 0, 0});
    DOScale(transform(), templateScale, 0.5f);
}

void Fruit::Release() {
    if (MyRigidbody2D) MyRigidbody2D->set_simulated(true);
    // The layer changes a second after release, which gives the piece time to fall past the loss
    // line before it counts there.
    Invoke("ResetLayer", 1.0f);
}

void Fruit::OnCollisionEnter2D(Collision2D& col) {
    // Any contact ends the first-fall gravity, whether with a wall or with another piece.
    if (MyRigidbody2D) MyRigidbody2D->set_gravityScale(1);
    Fruit* other = col.gameObject ? col.gameObject->GetComponent<Fruit>() : nullptr;
    if (!other || other->MyType != MyType) return;
    // Both pieces receive the collision. The first call clears both flags, so the second stops
    // here, and so does a third equal piece that touches either of them.
    if (!bActive || !other->bActive || GameManager::Instance().IsLevelCompleted) return;
    bActive = false;
    other->bActive = false;
    if (MyGM) MyGM->MergeFruit(this, other);
}

// ---- DeadZone ----
void DeadZone::Start() { manager = GameManager_Sugarfold::instance; }

// A piece loses the game only when it is on a counted layer, nearly at rest and high enough.
// Pieces still falling through the zone are let by.
void DeadZone::OnTriggerStay2D(Collider2D* other) {
    if (!other) return;
    Fruit* f = other->GetComponent<Fruit>();
    if (!f || !pieceLayers.Contains(f->gameObject()->layer())) return;
    auto* rb = f->MyRigidbody2D.get();
    if (!rb || rb->velocity().magnitude() >= 0.1f) return;
    // The piece may sit up to 0.5 below the zone's centre: with the zone at 4, a piece at 3.6
    // counts (4 < 4.1) and one at 3.4 does not (4 < 3.9 is false).
    if (!(transform()->position().y < f->transform()->position().y + 0.5f)) return;
    auto& gm = GameManager::Instance();
    // The trigger fires again for as long as the piece stays, so a finished level must stop here.
    if (gm.IsLevelFailed || gm.IsLevelCompleted) return;
    // Stops the controller's Update from reading the pointer while the fail panel is up.
    gm.isUIPanelOn = true;
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    else gm.IsLevelFailed = true;
    Debug::Log("Game over");
    if (manager) manager->OnLost();
}

void DeadZone::ActiveSprite(bool state) {
    if (sprite) sprite->gameObject()->SetActive(state);
}

// ---- Warning ----
void Warning::Start() {
    if (!collider) collider = GetComponent<Collider2D>();
    // One slot is enough, because Update only asks whether anything overlaps, not how many.
    cols.assign(1, nullptr);
}

void Warning::Update() {
    if (!deadZone || !collider) return;
    int n = collider->OverlapCollider(contactFilter, cols.data(), (int)cols.size());
    // Set again each frame, so the warning goes away as soon as the area is clear.
    deadZone->ActiveSprite(n > 0);
}

void Warning::DestroyAllFruits() {
    if (!collider) return;
    std::vector<Collider2D*> all;
    // Uses its own filter and a growing list, so it gets every match instead of the single one
    // Update needs. Despite the name, only fruits that touch this collider are removed.
    collider->OverlapCollider(destroyContactFilter, all);
    for (Collider2D* c : all)
        if (c && c->GetComponent<Fruit>()) Destroy(c->gameObject());
}
