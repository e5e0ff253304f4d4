// The meme quizzes' round pattern (draw, layout, first touch, answers, countdown, win and loss) and each quiz's rules.
#include "games/voice_quiz/meme_quiz/meme_quiz.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace meme_quiz {

// Runs three picture quizzes on one shared round flow. ShowSelection draws a record and locks the
// answers, and its coroutine lays out the question, fills the slots and unlocks them. A slot's
// press goes to Answer, which locks again and leads either to _selected, for the next round or the
// win, or to LevelFail. Timer runs beside this from Update and can end the game by itself, so
// winPending, isFailed and winStarted settle which result stands. The quizzes differ through
// virtual hooks for records, pictures, sounds, pauses and clearing order.
Ref<BrainRotMemeGameController> BrainRotMemeGameController::instance;
Ref<BrainRotWhoIsRealGameController> BrainRotWhoIsRealGameController::instance;
Ref<BrainRotQuizGameController> BrainRotQuizGameController::instance;

namespace {
constexpr int kRounds = 5;

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// The first draw is kept if it is unused, otherwise a second draw picks among the unused ones, and
// the odds stay even. With 6 records and 2 drawn, each unused one has 1/6 + 2/6 * 1/4 = 1/4. The
// result is added to drawn, so the caller must keep that list for the whole game.
int DrawRecord(RandomSource& rng, int records, std::vector<int>& drawn, bool& redrew) {
    redrew = false;
    if (records <= 0) return -1;
    int r = rng.Range(0, records);
    auto used = [&](int i) { return std::find(drawn.begin(), drawn.end(), i) != drawn.end(); };
    if (!used(r)) {
        drawn.push_back(r);
        return r;
    }
    // Drawing again until an unused record comes up is the same as drawing among the unused ones, and ends.
    redrew = true;
    std::vector<int> left;
    for (int i = 0; i < records; ++i)
        if (!used(i)) left.push_back(i);
    if (left.empty()) {
        Debug::LogWarning(Str("MemeQuiz: only ", records, " records for ", kRounds, " rounds; one comes again"));
        // Every record has been drawn by now, so drawn is not empty and back() is valid. With 3
        // records and 1 drawn last, the choice is between 0 and 2.
        for (int i = 0; i < records; ++i)
            if (i != drawn.back()) left.push_back(i);
        // A single record leaves nothing else to choose, so it follows itself.
        if (left.empty()) left.push_back(drawn.back());
    }
    r = left[rng.Range(0, (int)left.size())];
    drawn.push_back(r);
    return r;
}

// ---- the round pattern ----

void MemeQuizBase::Start() {
    Camera* main = Camera::main();
    for (auto& c : _canvas)
        if (c) c->set_worldCamera(main);
    // The first round is laid out before the first touch; Answer refuses presses until
    // isGameStarted is set.
    ShowSelection();
    ReportGameStart(GameCategory::Default, Name(), GameType::Puzzle);
}

void MemeQuizBase::Update() {
    if (!isGameStarted && Input::touchCount() > 0) {
        t = Input::GetTouch(0);
        // Only a touch that begins now starts the game; a finger already resting on the screen
        // does not.
        if (t.phase == TouchPhase::Began) {
            Show(tapToPlay, false);
            // Set before GameStart so that the quiz's hook already sees a running game.
            isGameStarted = true;
            GameStart();
            SoundFx(_sfxSource.get(), StartClip());
        }
    }
    Timer();
}

void MemeQuizBase::ShowSelection() {
    rand = DrawRecord(Random::source(), RecordCount(), index, isrand);
    if (rand < 0) {
        Debug::LogError(Str(gameObject()->name(), ": no quiz records; nothing to lay out"));
        return;
    }
    isSelected = true;  // no answer until the round is laid out
    StartCoroutine(_ShowSelection());
}

Routine MemeQuizBase::_ShowSelection() {
    co_await Wait(0.1f);
    LayoutQuestion();
    // Before the first touch the voice is left to OnGameStart; later rounds start it here.
    if (isGameStarted) SoundFx_Ch(RecordClip());
    // The upper bound is exclusive, so 4 answers give 0 to 3. The value is compared with each
    // slot's position in selection_img, so Answers() must not exceed the number of slots.
    correctIndex = Random::Range(0, Answers());
    // Counts the wrong pictures handed out this round; the FillSlot hooks that use it advance it
    // for wrong slots only.
    selectionIndex = 0;
    for (size_t i = 0; i < selection_img.size(); ++i) {
        if (Image* slot = selection_img[i].get()) {
            FillSlot(*slot, (int)i == correctIndex);
            ScaleIn(slot->transform(), 0.1f);
        }
        co_await Wait(0.01f);
    }
    // Presses count only from here, once the last slot has its picture.
    isSelected = false;
}

void MemeQuizBase::GameStart() { OnGameStart(); }

// The intro plays only when the record has a clip of its own. Stopping the previous coroutine
// keeps at most one voice waiting, and the stored handle lets PauseSound cancel it.
void MemeQuizBase::SoundFx_Ch(const ClipPtr& clip) {
    if (!GameManager::Instance().SoundOn()) return;
    ClipPtr intro = IntroClip();
    if (clip && intro && _audioSource) _audioSource->PlayOneShot(intro);
    StopCoroutine(voice_);
    voice_ = StartCoroutine(Voice(clip));
}

Routine MemeQuizBase::Voice(ClipPtr clip) {
    co_await NextFrame();
    co_await VoiceAfterIntro(clip);
}

// The voice repeats until something stops the source, which PauseSound does at an answer or when
// time runs out.
void MemeQuizBase::PlayLoopedVoice(const ClipPtr& clip, bool needsSound) {
    if (!clip || !_audioSource) return;
    if (needsSound && !GameManager::Instance().SoundOn()) return;
    _audioSource->set_clip(clip);
    _audioSource->set_loop(true);
    _audioSource->Play();
}

void MemeQuizBase::PauseSound() {
    // A voice still waiting for its delay would otherwise start after the answer.
    StopCoroutine(voice_);
    // Zero stops the voice at once; a positive delay lets it run on for that many seconds.
    float delay = PauseDelay();
    if (delay <= 0) {
        if (_audioSource && _audioSource->isPlaying()) _audioSource->Stop();
        return;
    }
    StartCoroutine(PauseAfter(delay));
}

Routine MemeQuizBase::PauseAfter(float seconds) {
    co_await Wait(seconds);
    if (_audioSource && _audioSource->isPlaying()) _audioSource->Stop();
}

void MemeQuizBase::Answer(QuizAnswerSlot& slot) {
    if (!isGameStarted || isSelected) return;
    // Once the countdown has run out the loss is on its way; a press then changes nothing.
    if (isFailed || GameManager::Instance().IsLevelFailed) return;
    // Locks out a second press. After a right answer the next layout unlocks it; after a wrong one
    // it stays locked.
    isSelected = true;
    PauseSound();
    if (slot.index == correctIndex) {
        // count still holds the earlier right answers, so 4 means this is the fifth. Setting the
        // flag at the press, before the pauses in _selected, keeps a countdown that ends meanwhile
        // from turning the win into a loss.
        if (count == kRounds - 1) winPending = true;
        RightReaction(slot);
        StartCoroutine(_selected());
    } else {
        WrongReaction(slot);
        Vibration();
        LevelFail();
    }
}

Routine MemeQuizBase::_selected() {
    co_await Wait(0.5f);
    // ClearThenCount also clears after the fifth answer. The other two orders clear only when
    // another round follows, so their last pictures stay up.
    if (Order() == ClearOrder::ClearThenCount) co_await ClearRound(true);
    ++count;
    Debug::Log(std::to_string(count));
    if (count < kRounds) {
        if (Order() == ClearOrder::CountThenClearAll) co_await ClearRound(true);
        else if (Order() == ClearOrder::CountThenClearSlots) co_await ClearRound(false);
        ShowSelection();
        Debug::Log(std::to_string(count));
        co_return;
    }
    Show(camBtn, false);
    co_await Wait(FinalPause());
    AfterFinalPause();
    StartWin();
}

Routine MemeQuizBase::ClearRound(bool question) {
    if (question && _quizStatement_img) ScaleOut(_quizStatement_img->transform(), 0.1f);
    for (auto& slot : selection_img) {
        if (slot) {
            Transform* tr = slot->transform();
            // The first child is the mark for a right answer. Left active, it would come back with
            // the slot in the next round.
            if (tr->childCount() > 0) tr->GetChild(0)->gameObject()->SetActive(false);
            ScaleOut(tr, 0.1f);
        }
        co_await Wait(0.01f);
    }
}

void MemeQuizBase::StartWin() {
    // The countdown's end and the fifth answer may both get here; the win runs once.
    if (winStarted) return;
    winStarted = true;
    Show(camBtn, false);
    Debug::Log("Complete");
    lvlComplete();
}

void MemeQuizBase::lvlComplete() { ShowWin(this, 0.35f, "lvlComplete"); }

void MemeQuizBase::Timer() {
    if (!isGameStarted) return;
    auto& gm = GameManager::Instance();
    if (gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn) return;
    // TimeLeft must be set above zero before the first touch, because zero counts as run out.
    if (TimeLeft > 0) {
        StepAndWriteTimer(TimeLeft);
        return;
    }
    if (isFailed) return;
    // Lets the end of the countdown act only once, and makes Answer refuse later presses.
    isFailed = true;
    PauseSound();
    if (winPending) {
        // The fifth right answer came first: its win stands.
        if (TimeOutWinsAfterFive() && count >= kRounds) StartWin();
        return;
    }
    LevelFail();
}

// A wrong answer and a run-out countdown both end here. What gets hidden is each quiz's own choice
// through HideAtFail.
void MemeQuizBase::LevelFail() {
    LoseFeedback f;
    f.owner = this;
    f.method = "ShowLevelFail";
    f.delay = 1.0f;
    f.stop = [this] { HideAtFail(); };
    f.fail = [this] { ShowLevelFail(); };
    ShowLoseFeedback(f);
}

void MemeQuizBase::ShowLevelFail() {
    if (_audioSource && _audioSource->isPlaying()) _audioSource->Stop();
    Show(_gameplay, false);
    // Only the last canvas is hidden, so the order of _canvas matters.
    if (!_canvas.empty() && _canvas.back()) _canvas.back()->gameObject()->SetActive(false);
    ShowLevelFailNow();
}

void MemeQuizBase::ChangeTheCam() {
    cameraToggle.picture = _webCam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

void MemeQuizBase::SetQuestion(const SpritePtr& sp, const std::string& caption, bool nativeSize) {
    if (caption_txt) caption_txt->set_text(caption);
    if (!_quizStatement_img) return;
    _quizStatement_img->set_sprite(sp);
    // Without a sprite there is no native size to take, so the picture keeps its size.
    if (nativeSize && sp) _quizStatement_img->SetNativeSize();
}

void MemeQuizBase::ScaleIn(Transform* tr, float seconds) {
    // Ends a scaling still under way on this transform, so that two tweens do not pull it in
    // different directions.
    DOKill(tr);
    DOScale(tr, Vector3::one(), seconds).SetEase(Ease::InOutSine);
}

void MemeQuizBase::ScaleOut(Transform* tr, float seconds) {
    DOKill(tr);
    DOScale(tr, Vector3::zero(), seconds).SetEase(Ease::InOutSine);
}

// ---- answer slots ----

void QuizOption::CheckTheSelection() {
    // The slot passes itself, so Answer can compare its index and the quiz can show that slot's
    // own mark.
    if (quiz) quiz->Answer(*this);
}
void WhoisRealSelection::Selection() {
    if (quiz) quiz->Answer(*this);
}
void BrainRotQuizSelection::Selection() {
    if (quiz) quiz->Answer(*this);
}

// ---- the meme test ----

ClipPtr BrainRotMemeGameController::RecordClip() const {
    // rand is -1 when there are no records; the null clip then means silence in SoundFx_Ch.
    return rand >= 0 && rand < (int)_quiz.size() ? _quiz[rand].quizSfx : nullptr;
}

void BrainRotMemeGameController::LayoutQuestion() {
    if (!isGameStarted) return;  // the question shows with the first touch
    const Quiz& q = _quiz.at(rand);
    SetQuestion(q.quiz_statement, q.caption, true);
    if (_quizStatement_img) ScaleIn(_quizStatement_img->transform(), 0.1f);
}

void BrainRotMemeGameController::OnGameStart() {
    // The range is checked because the first touch reaches this even when no record could be
    // drawn.
    if (rand >= 0 && rand < (int)_quiz.size()) {
        const Quiz& q = _quiz[rand];
        SetQuestion(q.quiz_statement, q.caption, true);
        if (_quizStatement_img) ScaleIn(_quizStatement_img->transform(), 0.5f);
    }
    SoundFx_Ch(RecordClip());
}

void BrainRotMemeGameController::FillSlot(Image& slot, bool right) {
    const Quiz& q = _quiz.at(rand);
    if (right) {
        slot.set_sprite(q.quiz_selection_sp);
        return;
    }
    // With correctIndex 2, slots 0, 1 and 3 take entries 0, 1 and 2 of sp_indexes, so a record
    // needs three. On a missing or out-of-range entry the slot keeps the picture it had.
    int i = selectionIndex++;
    if (i >= (int)q.sp_indexes.size() || q.sp_indexes[i] < 0 || q.sp_indexes[i] >= (int)otherOPtions.size()) {
        Debug::LogError(Str("BrainRotMemeGameController: record ", rand, " has no wrong picture for its slot ", i));
        return;
    }
    slot.set_sprite(otherOPtions[q.sp_indexes[i]]);
}

Routine BrainRotMemeGameController::VoiceAfterIntro(ClipPtr clip) {
    co_await Wait(0.6f);
    // The sound setting is read again because it may have changed during the wait.
    if (clip && GameManager::Instance().SoundOn() && _audioSource) _audioSource->PlayOneShot(clip);
}

void BrainRotMemeGameController::RightReaction(QuizAnswerSlot& slot) {
    SoundFx(_sfxSource.get(), wrongOptionSfx);
    Show(slot.right, true);
}

void BrainRotMemeGameController::AfterFinalPause() {
    Show(_gameplay, false);
    if (!endPanel) return;
    endPanel->SetActive(true);
    DOScale(endPanel->transform(), Vector3{3, 3, 1}, 0.3f).SetEase(Ease::InOutSine);
}

void BrainRotMemeGameController::lvlComplete() {
    // Set before the wait so that Timer stops counting while the end panel is showing.
    GameManager::Instance().IsLevelCompleted = true;
    // The object comes in as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    StartCoroutine([](BrainRotMemeGameController* self) -> Routine {
        co_await Wait(1.5f);
        if (!self->endPanel) {
            ShowWin(self, 0, "lvlComplete", false);
            co_return;
        }
        self->endPanel->SetActive(false);
        DOScale(self->endPanel->transform(), Vector3::zero(), 0.3f)
            .SetEase(Ease::InOutSine)
            .OnComplete([] { ShowWin(nullptr, 0, "lvlComplete", false); });
    }(this));
}

void BrainRotMemeGameController::HideAtFail() { Show(_gameplay, false); }

// ---- who is real ----

ClipPtr BrainRotWhoIsRealGameController::RecordClip() const {
    return rand >= 0 && rand < (int)_quizGroup.size() ? _quizGroup[rand].ch_clip : nullptr;
}

void BrainRotWhoIsRealGameController::LayoutQuestion() {
    const QuizGroup& q = _quizGroup.at(rand);
    SetQuestion(q.whoisReal_sp, q.caption, true);
    if (_quizStatement_img) ScaleIn(_quizStatement_img->transform(), 0.1f);
}

void BrainRotWhoIsRealGameController::FillSlot(Image& slot, bool right) {
    const QuizGroup& q = _quizGroup.at(rand);
    // The field names run against the rule: dummy_sp is the right answer. There is one wrong slot,
    // so selectionIndex is not needed.
    slot.set_sprite(right ? q.dummy_sp : q.real_sp);
    slot.SetNativeSize();
}

Routine BrainRotWhoIsRealGameController::VoiceAfterIntro(ClipPtr clip) {
    co_await Wait(0.6f);
    PlayLoopedVoice(clip, false);
}

void BrainRotWhoIsRealGameController::RightReaction(QuizAnswerSlot& slot) {
    SoundFx(_sfxSource.get(), rightSfx);
    Vibration();
    Show(slot.right, true);
}

void BrainRotWhoIsRealGameController::WrongReaction(QuizAnswerSlot& slot) {
    Show(slot.wrong, true);
    SoundFx(_sfxSource.get(), WrongSfx);
}

void BrainRotWhoIsRealGameController::HideAtFail() { Show(camBtn, false); }

// ---- the reveal quiz ----

ClipPtr BrainRotQuizGameController::RecordClip() const {
    return rand >= 0 && rand < (int)_quiz.size() ? _quiz[rand].ch_clip : nullptr;
}

void BrainRotQuizGameController::LayoutQuestion() {
    const QuizCorrection& q = _quiz.at(rand);
    SetQuestion(q.selected_sp, q.caption, true);
    if (_quizStatement_img) {
        // A reveal may have left a tween on the picture. This quiz's order does not scale the
        // question out between rounds, so the new one appears at full size at once.
        DOKill(_quizStatement_img->transform());
        _quizStatement_img->transform()->set_localScale(Vector3::one());
    }
}

void BrainRotQuizGameController::FillSlot(Image& slot, bool right) {
    const QuizCorrection& q = _quiz.at(rand);
    if (right) {
        slot.set_sprite(q.correct_sp);
    } else {
        // Six slots need five wrong pictures. With correctIndex 3, slots 4 and 5 take entries 3
        // and 4.
        int i = selectionIndex++;
        if (i >= (int)q.incorrect_sp.size()) {
            Debug::LogError(Str("BrainRotQuizGameController: record ", rand, " has no wrong picture for its slot ", i));
            return;
        }
        slot.set_sprite(q.incorrect_sp[i]);
    }
    slot.SetNativeSize();
}

Routine BrainRotQuizGameController::VoiceAfterIntro(ClipPtr clip) {
    co_await NextFrame();
    PlayLoopedVoice(clip, true);
}

void BrainRotQuizGameController::RightReaction(QuizAnswerSlot& slot) {
    // rand still names the answered record, since the next draw comes only after the pause in
    // _selected.
    const QuizCorrection& q = _quiz.at(rand);
    SetQuestion(q.real_sp, q.revealCaption, true);
    if (_quizStatement_img) {
        Transform* tr = _quizStatement_img->transform();
        DOKill(tr);
        // The revealed picture shrinks from double size in 0.2 s, well inside the 0.5 s pause
        // before the round moves on.
        tr->set_localScale({2, 2, 2});
        DOScale(tr, Vector3::one(), 0.2f).SetEase(Ease::InOutSine);
    }
    SoundFx(_sfxSource.get(), rightSfx);
    Vibration();
    Show(slot.right, true);
}

void BrainRotQuizGameController::WrongReaction(QuizAnswerSlot& slot) {
    Show(slot.wrong, true);
    SoundFx(_sfxSource.get(), wrongOptionSfx);
}

}  // namespace meme_quiz
