// Squid candy break: drag a needle over a candy plate to snap off every piece around the stamped shape
// without touching the shape; a row of candies, the first free and the others unlocked by a rewarded ad.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "shell/helpers.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider2D;
class ParticleSystem;
}  // namespace engine

// The camera jolt of the candy games. Jolts that overlap share one rest position, so they never leave the
// camera displaced.
class CamerShake1 : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> cam_transform;  // the main camera's when unset
    void Start() override;
    engine::Routine Shake(float duration, float magnitude);
    int running() const { return running_; }

  private:
    int running_ = 0;
    engine::Vector3 rest_{};
};

// What both candy controllers do alike with their row and view.
namespace candy_row {
// The game's view: the camera at size 10.95, the canvas on it and the backdrop over the whole screen.
void FitView(engine::Canvas* canvas, engine::GameObject* backdrop);
// Each lock badge shows exactly while its candy is locked.
void ShowLocks(const std::vector<engine::Ref<engine::GameObject>>& locks, const std::string& prefix);
void ShowLock(const std::vector<engine::Ref<engine::GameObject>>& locks, int index, bool locked);
// The mark of the chosen candy shows on its button only.
void Mark(const std::vector<engine::Ref<engine::GameObject>>& marks, int index);
// The stored choice when it is an unlocked candy, else candy 0.
int PlayableChoice(const std::string& key, const std::string& prefix, int count);
// The next unlocked candy after from, wrapping round; -1 when none is.
int NextUnlocked(const std::string& prefix, int from, int count);

// The game's first frame: the view fitted, the badges of the locked candies, and the stored choice (when it
// is still unlocked, else candy 0) on the plate and marked.
template <class Game>
void Open(Game* game, const std::string& selectionKey, const std::string& prefix) {
    FitView(game->canvas.get(), game->bg.get());
    ShowLocks(game->locks, prefix);
    game->currentIndex = PlayableChoice(selectionKey, prefix, (int)game->Candies.size());
    game->SpawnCandy(game->currentIndex);
    game->SetOutline(game->currentIndex);
}

// A tap on a candy's button: an unlocked candy is played at once, a locked one for a rewarded ad. Nothing
// changes between the end of a play and its panel. who names the game in the warning for a button out of
// range.
template <class Game>
void Choose(Game* game, void (Game::*play)(int), int index, const std::string& prefix, const char* who) {
    if (game->isDone) return;
    if (index < 0 || index >= (int)game->Candies.size()) {
        engine::Debug::LogWarning(engine::Str(who, ": no candy ", index));
        return;
    }
    UnlockOffer o;
    o.prefix = prefix;
    o.index = index;
    // The reward may come after the player has left the game.
    engine::Ref<Game> self(game);
    o.select = [self, play, index] {
        if (self) (self.get()->*play)(index);
    };
    o.hideLock = [self, index] {
        if (self) ShowLock(self->locks, index, false);
    };
    UnlockByRewardedAd(o);
}
}  // namespace candy_row

// The pieces of the candy on the plate.
class CurrentCandy : public engine::Behaviour {
  public:
    int totalParts = 0;  // breakable pieces, tagged "P_1"
    engine::Ref<engine::Transform> candy_transform;
    void DestroyTheParts();
    void DestroyFailed();

  private:
    engine::Routine _moveToTheNext(bool isfailed);
};

// The needle's tip: what it touches breaks, or ends the play.
class CircleTouch : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> obj, obj1;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    void Effect();
};

// Moves the needle with the finger; the needle is drawn above the finger by offset so the tip stays in
// sight.
class NeedleDrag2 : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> needleParent;
    engine::Vector3 offset{};
    bool isDrag = false;
    engine::Ref<engine::Camera> mainCam;
    bool is_dragable = true, is_allowed_to_return = true;
    void Awake() override;
    void Update() override;
    // Back beside the plate, where the template put it.
    void Rest();
    engine::Vector3 restPosition() const { return restSelf_; }

  private:
    engine::Vector3 restParent_{}, restSelf_{};
};

// The crumbs of a broken piece: plays once when it comes out of the pool and goes back after a moment.
class CandyCrumbs : public engine::Behaviour {
  public:
    engine::Ref<engine::ParticleSystem> burst;
    CandyCrumbs();
    void OnEnable() override;
};

class SquidDestructionGameController : public engine::Behaviour {
  public:
    static engine::Ref<SquidDestructionGameController> instance;

    engine::Ref<engine::Canvas> canvas;
    std::vector<const engine::Template*> Candies;
    std::vector<engine::Ref<engine::GameObject>> selection;  // the candy buttons
    std::vector<engine::Ref<engine::GameObject>> outlines;   // the mark of the chosen candy, by button
    std::vector<engine::Ref<engine::GameObject>> locks;      // the lock badge, by button
    int currentIndex = 0;
    engine::Ref<engine::Transform> SpawnPOint, spanwMidPOint;
    engine::Ref<engine::GameObject> spanwedObj, prevObj;
    engine::Ref<engine::GameObject> bg;
    bool isDone = false;
    int count = 0;
    engine::Ref<CamerShake1> camerashake;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> breakSfx, completeSfx, wrongSfx;
    engine::Ref<CurrentCandy> candy;
    engine::Ref<NeedleDrag2> needle;
    bool isLoop = false;

    static int selectionIndex();
    static void set_selectionIndex(int v);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SelectTheCandy(int index);
    void Next();
    void SpawnCandy(int index);
    void SetOutline(int index);
    void Sounds(const std::shared_ptr<engine::AudioClip>& clip);
    void Vibration();

  private:
    // Puts an unlocked candy on the plate and keeps it as the choice; the reward of the ad offered for a
    // locked candy ends here too, with that candy.
    void Play(int index);
};
