// Rate-us pop-up: the delayed show, the star and no-thanks answers and the closing routine.
#include "services/rate_us_panel.h"
#include "services/notice.h"

#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "services/big_banner.h"
#include "platform/ui/kit.h"
#include "services/services_settings.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Asks the player once for a rating and holds the game while the question is up. CheckRateusPanel
// starts a delayed show that stops the clock and mutes the sound; a star or the no-thanks button
// then undoes both and stores the answer, which keeps later shows away. A star closes the panel
// through a routine after a short wait, no-thanks closes it at once. foundTimeScale_ links the two
// halves: the show records the clock's speed and the closing paths restore it.
Ref<RateUsPanel> RateUsPanel::inst;
// Tells whether a result is up that wants the big banner back; left unset it counts as no.
std::function<bool()> RateUsPanel::isDoneForBigB;

namespace {
// 0 or absent means not answered yet; both a star and no-thanks store 1.
constexpr const char* kRateUsKey = "RateUs";
const Color kStarOff(0.78f, 0.78f, 0.78f, 1);
const Color kStarOn(1.0f, 0.78f, 0.1f, 1);
}  // namespace

void RateUsPanel::Awake() {
    inst = this;  // a later copy takes over; every copy stays
    DontDestroyOnLoad(gameObject());
}

void RateUsPanel::BuildPanel(Transform* parent) {
    using namespace engine::kit;
    GameObject* root = nullptr;
    Image* card = MakePopup("RateUsPanel", parent, {900, 700}, &root);
    MakeText("Title", card->transform(), {.pos = {0, 220}, .size = {800, 120}}, "Enjoying the games?", 60,
             Color::Hex(0x323232))
        ->set_bold(true);
    MakeText("Ask", card->transform(), {.pos = {0, 110}, .size = {800, 90}}, "Tap a star to rate us", 42,
             Color::Hex(0x606060));
    SpriteDef starDef;
    starDef.name = "services_star";
    starDef.shape = SpriteShape::Star;
    starDef.sides = 5;
    starDef.innerRadius = 0.45f;
    auto star = Sprites::Make(starDef);
    // Emptied first, so building again does not leave the former stars in the lists.
    starImages.clear();
    starButtons.clear();
    for (int i = 0; i < 5; ++i) {
        Image* back = MakeImage("Star" + std::to_string(i + 1), card->transform(),
                                {.pos = {(i - 2) * 160.f, -30}, .size = {140, 140}}, star, kStarOff);
        auto* b = back->gameObject()->AddComponent<Button>();
        b->set_targetGraphic(back);
        // The star number is captured by value, because i moves on before any click.
        b->onClick.AddListener([this, n = i + 1] { OnStarClick(n); });
        Image* fill = MakeImage("Filled", back->transform(), Full(), star, kStarOn);
        // The filled star lies over the button and must let the tap through to it.
        fill->set_raycastTarget(false);
        fill->gameObject()->SetActive(false);
        starButtons.push_back(back->gameObject());
        starImages.push_back(fill->gameObject());
    }
    Button* no = MakeButton("NoThanks", card->transform(), {.pos = {0, -240}, .size = {420, 120}}, "No thanks",
                            Color::Hex(0x8a8a8a), [this] { nothanksFun(); });
    nothanksButton = no->gameObject();
    rateusPanel = root;
    root->SetActive(false);
}

void RateUsPanel::CheckRateusPanel() { StartCoroutine(WaitAndShow()); }

Routine RateUsPanel::WaitAndShow() {
    co_await Wait(0.25f);  // game time: a stopped clock holds it back
    // Read after the wait, so an answer given in the meantime still counts.
    if (Prefs::GetInt(kRateUsKey, 0) != 0) co_return;
    // Asked twice in one win: the panel already up has the clock the game had.
    bool alreadyUp = rateusPanel && rateusPanel->activeSelf();
    if (rateusPanel) rateusPanel->SetActive(true);
    else Debug::Log("RateUsPanel: no rate-us panel set");
    // On a second show the clock already stands at 0 because of this panel; recording that would
    // leave the game stopped after closing.
    if (!alreadyUp) foundTimeScale_ = Time::timeScale();
    Time::set_timeScale(0);
    GameManager::Instance().isUIPanelOn = true;
    AudioListener::volume = 0;
    if (auto b = BigBanner::instance.get()) b->bannerBigBannerHide();
    BigBanner::isBigBanner = false;
}

void RateUsPanel::OnStarClick(int stars) {
    selectedStars = stars;
    GameManager::Instance().isUIPanelOn = false;
    for (size_t i = 0; i < starImages.size(); ++i)
        if (starImages[i]) starImages[i]->SetActive((int)i < selectedStars);
    // Restored before the routines start, because PanelWait picks game or real time by the scale
    // it finds.
    Time::set_timeScale(foundTimeScale_);
    // 4 or 5 stars lead to the store page; 1 to 3 only close the panel.
    if (selectedStars > 3) StartCoroutine(OpenStoreLater());
    StartCoroutine(ClosePanel());
    Prefs::SetInt(kRateUsKey, 1);
}

namespace {
// Game time, as the game's own waits; only when the panel came up over another pop-up that keeps the clock
// stopped do the seconds count real time, so the panel still closes.
WaitAwaiter PanelWait(float seconds) { return Time::timeScale() > 0 ? Wait(seconds) : WaitRealtime(seconds); }
}  // namespace

Routine RateUsPanel::OpenStoreLater() {
    co_await PanelWait(delayInSeconds);
    const std::string& url = ServicesSettings::current().storePageUrl;
    if (url.empty()) {
        Notice::Show("Thank you! The store page is not available in this build.");
        co_return;
    }
    Application::OpenURL(url);
}

Routine RateUsPanel::ClosePanel() {
    // Leaves the filled stars visible for a moment before the panel goes.
    co_await PanelWait(0.2f);
    if (rateusPanel) rateusPanel->SetActive(false);
    GameManager::Instance().isUIPanelOn = false;
    AudioListener::volume = 1;
    ResetNoThanks();
    ShowBigBannerIfResult();
    Time::set_timeScale(foundTimeScale_);
}

void RateUsPanel::nothanksFun() {
    GameManager::Instance().isUIPanelOn = false;
    AudioListener::volume = 1;
    ResetNoThanks();
    Prefs::SetInt(kRateUsKey, 1);
    ShowBigBannerIfResult();
    if (rateusPanel) rateusPanel->SetActive(false);
    Time::set_timeScale(foundTimeScale_);
}

// Puts the animation back to its starting state, so the next show does not begin where this one
// ended.
void RateUsPanel::ResetNoThanks() {
    if (auto a = nothanksgb.get()) a->Rebind();
}

void RateUsPanel::ShowBigBannerIfResult() {
    if (!isDoneForBigB || !isDoneForBigB()) return;
    if (auto b = BigBanner::instance.get()) b->bannerBigBannerShow();
    else Debug::Log("RateUsPanel: no BigBanner to show");
}
