// The meme quizzes: the meme test, who is real and the reveal quiz, one round pattern with three sets of rules.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "services/analytics_enums.h"
#include "shell/camera_change.h"

namespace engine {
class AudioSource;
class AudioClip;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace meme_quiz {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// ---- records ----
struct Quiz {
    engine::SpritePtr quiz_statement;
    ClipPtr quizSfx;
    engine::SpritePtr quiz_selection_sp;
    std::vector<int> sp_indexes;  // into otherOPtions, one per wrong slot
    std::string caption;          // shown under the question picture
};
struct QuizGroup {
    engine::SpritePtr whoisReal_sp;
    engine::SpritePtr real_sp;   // the slot that is not the answer
    engine::SpritePtr dummy_sp;  // the right slot
    ClipPtr ch_clip;
    std::string caption;
};
struct QuizCorrection {
    engine::SpritePtr selected_sp;
    engine::SpritePtr real_sp;  // revealed after a right answer
    engine::SpritePtr correct_sp;
    std::vector<engine::SpritePtr> incorrect_sp;
    ClipPtr ch_clip;
    std::string caption;
    std::string revealCaption;  // the caption once the picture is revealed
};

class QuizAnswerSlot;

// Where the three quizzes differ in their round: the order at a right answer and the time-out rule.
enum class ClearOrder { ClearThenCount, CountThenClearAll, CountThenClearSlots };

// The round pattern. Each quiz fills in the hooks below with its own records and rules.
class MemeQuizBase : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> _gameplay;
    engine::Ref<engine::GameObject> tapToPlay;
    engine::Ref<engine::GameObject> camBtn;
    bool isGameStarted = false;
    float TimeLeft = 0;
    bool isFailed = false;
    int correctIndex = 0;
    int count = 0;
    engine::Ref<engine::Image> _quizStatement_img;
    engine::Ref<engine::Text> caption_txt;  // the record's caption under the question picture
    std::vector<engine::Ref<engine::Image>> selection_img;
    engine::Ref<engine::AudioSource> _audioSource;  // the voices
    engine::Ref<engine::AudioSource> _sfxSource;    // answer sounds, which the voice's stop must not cut
    std::vector<int> index;
    bool isSelected = false;
    int rand = 0;
    bool isrand = false;
    int selectionIndex = 0;
    engine::Touch t{};
    engine::Ref<engine::GameObject> bg, _webCam;
    CameraToggle cameraToggle;  // its isEnable is the toggle's lock
    // Once a result is on its way, the other one may no longer be reported.
    bool winPending = false;  // the fifth right answer has been pressed
    bool winStarted = false;

    void Start() override;
    void Update() override;

    void ShowSelection();
    void GameStart();
    void SoundFx_Ch(const ClipPtr& clip);
    void PauseSound();
    void Timer();
    void LevelFail();
    void ChangeTheCam();
    // The answer handlers of the slots land here.
    void Answer(QuizAnswerSlot& slot);

    virtual int RecordCount() const = 0;

protected:
    // ---- what each quiz sets ----
    virtual int Answers() const = 0;
    virtual GameName Name() const = 0;
    virtual void LayoutQuestion() = 0;  // step 2 of the layout
    virtual void FillSlot(engine::Image& slot, bool right) = 0;
    virtual ClipPtr RecordClip() const = 0;
    virtual void OnGameStart() { SoundFx_Ch(RecordClip()); }
    virtual ClipPtr StartClip() const = 0;
    virtual ClipPtr IntroClip() const = 0;
    virtual engine::Routine VoiceAfterIntro(ClipPtr clip) = 0;
    virtual float PauseDelay() const = 0;
    virtual void RightReaction(QuizAnswerSlot& slot) = 0;
    virtual void WrongReaction(QuizAnswerSlot& slot) = 0;
    virtual ClearOrder Order() const = 0;
    virtual float FinalPause() const = 0;
    virtual void AfterFinalPause() {}
    virtual void lvlComplete();
    virtual bool TimeOutWinsAfterFive() const { return false; }
    virtual void HideAtFail() = 0;

    // ---- shared steps ----
    void SetQuestion(const engine::SpritePtr& sp, const std::string& caption, bool nativeSize);
    void ScaleIn(engine::Transform* t, float seconds);
    void ScaleOut(engine::Transform* t, float seconds);
    void PlayLoopedVoice(const ClipPtr& clip, bool needsSound);
    engine::Routine PauseAfter(float seconds);
    engine::Routine Voice(ClipPtr clip);
    CoroutineHandle voice_{};
    engine::Routine _ShowSelection();
    engine::Routine _selected();
    engine::Routine ClearRound(bool question);
    void StartWin();
    void ShowLevelFail();
};

// ---- the answer slots ----
class QuizAnswerSlot : public engine::Behaviour {
public:
    int index = 0;                      // position in selection_img
    engine::Ref<engine::GameObject> right;  // shown on a right answer (the slot's first child)
    engine::Ref<engine::GameObject> wrong;  // shown on a wrong answer
    engine::Ref<MemeQuizBase> quiz;
};
class QuizOption : public QuizAnswerSlot {
public:
    engine::Ref<engine::GameObject>& tick = right;
    void CheckTheSelection();
};
class WhoisRealSelection : public QuizAnswerSlot {
public:
    void Selection();
};
class BrainRotQuizSelection : public QuizAnswerSlot {
public:
    void Selection();
};

// ---- the three quizzes ----
class BrainRotMemeGameController : public MemeQuizBase {
public:
    static engine::Ref<BrainRotMemeGameController> instance;
    std::vector<Quiz> _quiz;
    std::vector<engine::SpritePtr> otherOPtions;
    engine::Ref<engine::GameObject> endPanel;
    ClipPtr clickSfx, wohisClip, wrongOptionSfx;

    void Awake() override { instance = this; }
    int RecordCount() const override { return (int)_quiz.size(); }

protected:
    int Answers() const override { return 4; }
    GameName Name() const override { return GameName::Brainrot_Meme_Test; }
    void LayoutQuestion() override;
    void FillSlot(engine::Image& slot, bool right) override;
    ClipPtr RecordClip() const override;
    void OnGameStart() override;
    ClipPtr StartClip() const override { return clickSfx; }
    ClipPtr IntroClip() const override { return wohisClip; }
    engine::Routine VoiceAfterIntro(ClipPtr clip) override;
    float PauseDelay() const override { return 0.1f; }
    void RightReaction(QuizAnswerSlot& slot) override;
    void WrongReaction(QuizAnswerSlot&) override {}
    ClearOrder Order() const override { return ClearOrder::ClearThenCount; }
    float FinalPause() const override { return 0.25f; }
    void AfterFinalPause() override;
    void lvlComplete() override;
    void HideAtFail() override;
};

class BrainRotWhoIsRealGameController : public MemeQuizBase {
public:
    static engine::Ref<BrainRotWhoIsRealGameController> instance;
    engine::Ref<engine::GameObject>& _tapToPlay = tapToPlay;
    std::vector<QuizGroup> _quizGroup;
    ClipPtr _tapToPlaySfx, whoisRealSfx, rightSfx, WrongSfx;

    void Awake() override { instance = this; }
    int RecordCount() const override { return (int)_quizGroup.size(); }

protected:
    int Answers() const override { return 2; }
    GameName Name() const override { return GameName::Who_is_real; }
    void LayoutQuestion() override;
    void FillSlot(engine::Image& slot, bool right) override;
    ClipPtr RecordClip() const override;
    ClipPtr StartClip() const override { return _tapToPlaySfx; }
    ClipPtr IntroClip() const override { return whoisRealSfx; }
    engine::Routine VoiceAfterIntro(ClipPtr clip) override;
    float PauseDelay() const override { return 0.05f; }
    void RightReaction(QuizAnswerSlot& slot) override;
    void WrongReaction(QuizAnswerSlot& slot) override;
    ClearOrder Order() const override { return ClearOrder::CountThenClearAll; }
    float FinalPause() const override { return 0.1f; }
    bool TimeOutWinsAfterFive() const override { return true; }
    void HideAtFail() override;
};

class BrainRotQuizGameController : public MemeQuizBase {
public:
    static engine::Ref<BrainRotQuizGameController> instance;
    std::vector<QuizCorrection> _quiz;
    ClipPtr tapToPlaySfx, rightSfx, wrongOptionSfx;

    void Awake() override { instance = this; }
    int RecordCount() const override { return (int)_quiz.size(); }

protected:
    int Answers() const override { return 6; }
    GameName Name() const override { return GameName::Brainrot_Quiz; }
    void LayoutQuestion() override;
    void FillSlot(engine::Image& slot, bool right) override;
    ClipPtr RecordClip() const override;
    ClipPtr StartClip() const override { return tapToPlaySfx; }
    ClipPtr IntroClip() const override { return nullptr; }
    engine::Routine VoiceAfterIntro(ClipPtr clip) override;
    float PauseDelay() const override { return 0; }
    void RightReaction(QuizAnswerSlot& slot) override;
    void WrongReaction(QuizAnswerSlot& slot) override;
    ClearOrder Order() const override { return ClearOrder::CountThenClearSlots; }
    float FinalPause() const override { return 0.25f; }
    void HideAtFail() override {}
};

// The next record to draw: uniform among those not drawn yet in this game; when all have been drawn (fewer
// records than rounds), uniform among all but the last one drawn. -1 when there are no records.
int DrawRecord(engine::RandomSource& rng, int records, std::vector<int>& drawn, bool& redrew);

}  // namespace meme_quiz
