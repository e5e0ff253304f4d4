// Stand-in for Google's User Messaging Platform: consent information, the consent form and its stored strings.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/threading.h"

namespace sdk {

enum class DebugGeography { Disabled, EEA, NotEEA };
struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};
struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};
struct FormError {
    int errorCode = 0;
    std::string message;
};
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus s);

// Where the form keeps its IAB TCF strings: the platform's default application preferences.
// Called from the consent thread, so an implementation must be thread-safe.
class ConsentStorage {
public:
    virtual ~ConsentStorage() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void Delete(const std::string& key) = 0;
};
class MemoryConsentStorage : public ConsentStorage {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue = 0) override;
    void SetInt(const std::string& key, int value) override;
    void Delete(const std::string& key) override;

private:
    std::mutex mu_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> ints_;
};

// The form's two buttons.
enum class ConsentAnswer { Consent, DoNotConsent };
// Shows the form as a panel; onAnswer runs once, on any thread. Show may be called off the main thread.
class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    virtual void Show(std::function<void(ConsentAnswer)> onAnswer) = 0;
};
// No panel: answers at once with the set answer, or in manual mode waits for Answer.
class HeadlessConsentPresenter : public ConsentFormPresenter {
public:
    void Show(std::function<void(ConsentAnswer)> onAnswer) override;
    void SetAnswer(ConsentAnswer a);
    void SetManual(bool manual);
    bool Answer(ConsentAnswer a);  // false when no form shows
    bool showing() const;
    int shows() const;
    void Reset();

private:
    mutable std::mutex mu_;
    ConsentAnswer answer_ = ConsentAnswer::Consent;
    bool manual_ = false;
    int shows_ = 0;
    std::function<void(ConsentAnswer)> pending_;
};

// Callbacks run on the consent worker thread.
class ConsentInformation {
public:
    static void Update(const ConsentRequestParameters& params, std::function<void(const std::optional<FormError>&)> done);
    static ConsentStatus GetConsentStatus();
    static bool IsConsentFormAvailable();
    static bool CanRequestAds();
    static void Reset();  // forgets the status and deletes the stored strings
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)>;
    static void Load(LoadCallback done);
    // Shows the panel; the answer stores the strings, then onDismissed runs on the consent thread.
    void Show(std::function<void(const std::optional<FormError>&)> onDismissed);
};

// Test side and bindings.
class Ump {
public:
    static constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
    static constexpr const char* kGdprApplies = "IABTCF_gdprApplies";
    struct Settings {
        bool inEea = false;  // where the device is when no debug geography is set
        bool formAvailable = true;  // when consent applies
        std::optional<FormError> updateError, loadError, showError;
        std::string consentPurposes = "11111111111";
        std::string rejectPurposes = "00000000000";
        double latencySeconds = 0.1;
    };
    static void Configure(Settings s);
    static Settings settings();
    static void SetStorage(std::shared_ptr<ConsentStorage> s);  // null: back to the in-memory one
    static ConsentStorage& Storage();
    static void SetPresenter(std::shared_ptr<ConsentFormPresenter> p);  // null: the headless one
    static ConsentFormPresenter& Presenter();
    static HeadlessConsentPresenter& Headless();
    static std::optional<ConsentRequestParameters> lastParameters();
    static Worker& worker();
    static void Reset();
};

}  // namespace sdk
