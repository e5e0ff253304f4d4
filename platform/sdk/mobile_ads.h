// Stand-in for the Google Mobile Ads SDK (AdMob): start-up, app-state notifier, banner views, full-screen ads.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/ad_units.h"
#include "platform/sdk/threading.h"

namespace engine { class Context; }

namespace sdk {

struct AdRequest {};
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    PrecisionType Precision = PrecisionType::Precise;
    int64_t Value = 0;  // micros of CurrencyCode
    std::string CurrencyCode;
};
struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
};
using LoadAdError = AdError;
struct Reward {
    std::string Type = "Reward";
    double Amount = 1;
};
struct AdSize {
    int width = 0, height = 0;
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
struct InitializationStatus {
    bool complete = true;
};
enum class AppState { Foreground, Background };
const char* ToString(AppState s);

// Every callback and event of this SDK is raised on the AdMob worker thread.
class MobileAds {
public:
    static constexpr int kNoFill = 3;
    static constexpr int kInternal = 0;

    // Attaches the app-state notifier to the current engine context, if any.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool IsInitialized();
    static void SetiOSAppPauseOnBackground(bool on);  // no effect here, as on Android
    static bool iOSAppPauseOnBackground();

    // Every banner view that is loaded and shown.
    static std::vector<ShownView> ShownViews();

    // Test side.
    static UnitTable& Units();
    static void SetInitLatency(double seconds);  // default 0.3 s
    static Worker& worker();
    static void Reset();
};

// Foreground and background from the engine's pause state, raised on the AdMob thread.
class AppStateEventNotifier {
public:
    static inline Event<AppState> AppStateChanged;
    static void Attach(engine::Context& ctx);
};

// A banner or medium-rectangle view. Visible from creation, as the real one; pays once per load
// while visible. Destroy (or dropping the last reference) ends its events.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool visible() const;
    bool loaded() const;
    bool destroyed() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& GetAdUnitID() const { return unit_; }
    void SimulateOverlayOpened();  // test: the player opened the ad's full-screen overlay

    Event<> OnBannerAdLoaded;
    Event<const LoadAdError&> OnBannerAdLoadFailed;
    Event<const AdValue&> OnAdPaid;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;

private:
    BannerView(std::string unit, AdSize size, AdPosition position);
    void ClearEvents();
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    mutable std::mutex mu_;
    bool visible_ = true, loaded_ = false, paid_ = false, destroyed_ = false;
    long gen_ = 0;
    AdValue value_;
};

// What the three full-screen formats share. CanShowAd until shown once or destroyed.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const;
    void Destroy();
    const std::string& GetAdUnitID() const { return unit_; }

    Event<const AdValue&> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<const AdError&> OnAdFullScreenContentFailed;

protected:
    FullScreenAd(std::string unit, AdValue value) : unit_(std::move(unit)), value_(std::move(value)) {}
    void ShowAs(int kind, std::function<void(const Reward&)> onReward);
    std::string unit_;
    AdValue value_;
    mutable std::mutex mu_;
    bool shown_ = false, destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const std::optional<LoadAdError>& error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void Show();
    InterstitialAd(std::string unit, AdValue v) : FullScreenAd(std::move(unit), std::move(v)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const std::optional<LoadAdError>& error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    // onReward runs on the AdMob thread, only when the countdown ran out, before the closed event.
    void Show(std::function<void(const Reward&)> onReward);
    RewardedAd(std::string unit, AdValue v) : FullScreenAd(std::move(unit), std::move(v)) {}
};

// An app-open ad expires 4 hours after it loaded, by the engine's wall clock (Context::WallNow).
class AppOpenAd : public FullScreenAd {
public:
    static constexpr std::chrono::hours kLifetime{4};
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const std::optional<LoadAdError>& error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    bool CanShowAd() const override;  // main thread: reads the engine's wall clock
    void Show();
    std::chrono::system_clock::time_point loadTime() const { return loadTime_; }
    AppOpenAd(std::string unit, AdValue v, std::chrono::system_clock::time_point loaded)
        : FullScreenAd(std::move(unit), std::move(v)), loadTime_(loaded) {}

private:
    std::chrono::system_clock::time_point loadTime_;
};

}  // namespace sdk
