// The kept services object: ads, analytics, pacing, remote configuration, consent, rate-us and the internet check.
#include "shell/kept_services.h"

#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "services/ad_revenue.h"
#include "services/admob.h"
#include "services/ads_ids.h"
#include "services/ads_manager.h"
#include "services/am_analytics.h"
#include "services/analytics.h"
#include "services/big_banner.h"
#include "services/consent.h"
#include "services/events_manager.h"
#include "services/notice.h"
#include "services/firebase_manager.h"
#include "services/rate_us_panel.h"
#include "services/request_ad_by_delay.h"
#include "services/rewarded_video_ad_caller.h"
#include "shell/levels_manager.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {
// Above the SDK stand-ins' panels (the consent form, the full-screen test ad).
constexpr int kBlockingPanelOrder = 30100;
}  // namespace

// Builds one root object that survives scene loads, puts the service components on it and hangs
// their panels on two canvases below it. An AdsManager already alive means the set exists, so a
// repeated call returns at once. Components come first because later steps hand them to each
// other: Admob gets the big banner, and AdsManager gets Admob, Firebase and the banner. Last come
// the function hooks through which the services reach the menu, the skip flow and the buttons
// without including the shell's types.
void BuildKeptServices() {
    if (AdsManager::instance) return;
    GameObject* root = GameObject::Create("Services");
    DontDestroyOnLoad(root);
    root->AddComponent<AdsIds>();
    root->AddComponent<AMAnalytics>();
    root->AddComponent<Analytics>();
    auto* firebase = root->AddComponent<FirebaseManager>();
    auto* bigBanner = root->AddComponent<BigBanner>();
    root->AddComponent<AppOpen_Code>();
    auto* admob = root->AddComponent<Admob>();
    admob->_bigBan = bigBanner;
    root->AddComponent<RequestAdByDelay>();
    root->AddComponent<MaxRevenueEvent>();
    auto* ads = root->AddComponent<AdsManager>();
    ads->refer = {admob, firebase, bigBanner};
    root->AddComponent<AdCaller>();
    auto* script = root->AddComponent<AdCallerScript>();
    root->AddComponent<UmpManager>();
    auto* rateUs = root->AddComponent<RateUsPanel>();
    auto* internet = root->AddComponent<UserInActivity>();

    // The service panels sit on a canvas of the kept object, above every scene canvas.
    Canvas* c = kit::MakeCanvas("ServicesCanvas", 100, root->transform());
    Image* panel = kit::MakePanel("AdCountdownPanel", c->transform(), {0, 0, 0, 0.55f});
    kit::MakeCard("Card", panel->transform(), kit::Box{{0, 0}, {640, 420}}, Color::Hex(0xFFF6E0));
    kit::MakeText("Title", panel->transform(), kit::Box{{0, 90}, {600, 90}}, "Ad in", 64, Color::Hex(0x2D2A32));
    Text* count = kit::MakeText("Count", panel->transform(), kit::Box{{0, -40}, {600, 180}}, "3", 150,
                                Color::Hex(0x2F80ED));
    panel->gameObject()->SetActive(false);
    script->adPanel = panel->gameObject();
    // The setter keeps a Ref and not the raw pointer, so it can find the text gone and do nothing.
    Ref<Text> countRef = count;
    script->uiText = [countRef](const std::string& s) {
        if (countRef) countRef->set_text(s);
    };
    rateUs->BuildPanel(c->transform());
    // The no-internet panel comes first and alone: above the consent form and the test ads too.
    Canvas* blocking = kit::MakeCanvas("BlockingCanvas", kBlockingPanelOrder, root->transform());
    internet->BuildPanel(blocking->transform());
    AgeCheckPanel::BuildPanel(c->transform());
    root->AddComponent<Notice>()->BuildPanel(c->transform());  // last: above the other service panels

    // This hook and the two after it look the shell's instance up at each call. The services
    // outlive a scene, while LevelsManager puts itself into instance in Awake, so a pointer
    // captured here would go stale after a reload. With no instance the answer is false and a skip
    // does nothing.
    EventsManager::menuShowing = [] {
        LevelsManager* lm = LevelsManager::instance.get();
        return lm && lm->SelectionScreen && lm->SelectionScreen->activeInHierarchy();
    };
    RateUsPanel::isDoneForBigB = [] { return UIManager::instance && UIManager::instance->isDoneForBigB; };
    RewardedVideoAdCaller::SkipLevelFunc = [] {
        if (LevelsManager::instance) LevelsManager::instance->SkipLevelFunc();
    };
    RewardedVideoAdCaller::addClickListener = [](GameObject* go, std::function<void()> fn) {
        auto* b = go->GetComponent<Button>();
        // The false result tells the caller that go has no Button and that fn was not attached.
        if (!b) return false;
        b->onClick.AddListener(std::move(fn));
        return true;
    };
}
