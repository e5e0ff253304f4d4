// Run state as JSON for scripts and tools.
#include "app/state.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/analytics.h"
#include "platform/sdk/max.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/presenter.h"
#include "platform/store/prefs.h"
#include "services/consent.h"
#include "services/notice.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using nlohmann::json;

std::string StateJson(Context& ctx, int errors) {
    auto& gm = GameManager::Instance();
    json j;
    Scene* s = ctx.activeScene();
    j["scene"] = s ? s->name() : "";
    LevelsManager* lm = LevelsManager::instance.get();
    UIManager* ui = UIManager::instance.get();
    bool menu = lm && lm->SelectionScreen && lm->SelectionScreen->activeInHierarchy();
    if (lm && !lm->takeName.empty() && !menu) j["entry"] = lm->takeName;
    else j["entry"] = nullptr;
    j["menu"] = menu;
    j["panel"] = ui ? ui->panelShown() : "none";
    j["isUIPanelOn"] = gm.isUIPanelOn;
    j["IsLevelCompleted"] = gm.IsLevelCompleted;
    j["IsLevelFailed"] = gm.IsLevelFailed;
    if (ui && ui->TimerTxt && ui->TimerTxt->gameObject()->activeInHierarchy()) j["timer"] = ui->TimerTxt->text();
    else j["timer"] = nullptr;
    bool scored = ui && ui->panelShown() == "win_score";
    if (scored && ui->score_txt) j["score"] = std::atoi(ui->score_txt->text().c_str());
    else j["score"] = nullptr;
    if (scored && ui->bestscore_txt) j["best"] = std::atoi(ui->bestscore_txt->text().c_str());
    else j["best"] = nullptr;
    // The first-run pop-up on screen, if any.
    if (FirstRunPanels::phoneUnsupported) j["popup"] = "unsupported";
    else if (FirstRunPanels::BlockingPanelUp()) j["popup"] = "no_internet";
    else if (GameObject::Find("SdkConsentForm")) j["popup"] = "consent";
    else if (AgeCheckPanel::pending()) j["popup"] = "age";
    else j["popup"] = nullptr;
    // The notice on screen (a request the game could not serve), if any.
    Notice* notice = Notice::instance.get();
    if (notice && notice->showing()) j["notice"] = notice->text();
    else j["notice"] = nullptr;
    // The ad views up: a bottom banner, a medium rectangle.
    bool banner = false, mrec = false;
    for (auto* list : {&sdk::Max::ShownViews, &sdk::MobileAds::ShownViews})
        for (const sdk::ShownView& v : (*list)())
            (v.format == sdk::ShownView::Format::Mrec ? mrec : banner) = true;
    j["banner"] = banner;
    j["mrec"] = mrec;
    // The full-screen test ad on screen, if any: "Interstitial", "Rewarded" or "AppOpen".
    sdk::AdPresenter& ads = sdk::Presenter::Current();
    if (ads.showing()) j["ad"] = sdk::ToString(ads.kindShowing());
    else j["ad"] = nullptr;
    j["time"] = Time::timeAsDouble();
    j["errors"] = errors;
    j["slot"] = gm.CurrentLevelNumber;
    j["position"] = gm.gameIndex;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string PrefsJson() {
    json j = json::object();
    for (auto& [k, v] : Prefs::Entries()) {
        if (auto i = std::get_if<int>(&v)) j[k] = *i;
        else if (auto f = std::get_if<float>(&v)) j[k] = *f;
        else j[k] = std::get<std::string>(v);
    }
    // Stored text is whatever was once written; bad UTF-8 must not abort the dump.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EventsLines() {
    std::string out;
    for (auto& l : sdk::AnalyticsLog::Lines()) out += l + "\n";
    return out;
}

