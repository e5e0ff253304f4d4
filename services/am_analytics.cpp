// JSON-body analytics: activation on the kept object and the event bodies, written with a JSON library.
#include "services/am_analytics.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/sdk/analytics.h"

using engine::Debug;
using nlohmann::ordered_json;

engine::Ref<AMAnalytics> AMAnalytics::inst;

namespace {
// Replacing bad UTF-8 instead of throwing: a name with stray bytes must not lose the event.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }
}  // namespace

void AMAnalytics::Start() {
    if (inst && inst.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    inst = this;
    engine::DontDestroyOnLoad(gameObject());
#ifdef NDEBUG
    constexpr bool kSdkLogs = false;
#else
    constexpr bool kSdkLogs = true;
#endif
    sdk::AppMetrica::Activate(sdk::AppMetricaConfig{
        .apiKey = API_KEY,
        .logs = kSdkLogs,
        .crashReporting = true,
        .dataSending = true,
        .sessionTracking = true,
        .locationTracking = false,
        .sessionTimeout = 10,
    });
}

std::string AMAnalytics::NestedBody(const std::string& message1, const std::string& message2,
                                    const std::string& message3, const std::string& message4,
                                    const std::string& message5) {
    const std::array<const std::string*, 5> messages = {&message1, &message2, &message3, &message4, &message5};
    int n = 0;
    for (auto* m : messages) n += !m->empty();
    if (n == 0) return {};
    // Callers fill from the first slot on, so the first n are the set ones; built from the inside out.
    ordered_json body = true;
    for (int i = n - 1; i >= 0; --i) {
        ordered_json level = ordered_json::object();
        level[*messages[i]] = std::move(body);
        body = std::move(level);
    }
    return Dump(body);
}

void AMAnalytics::ReportEvent(const std::string& eventName, const std::string& message1,
                              const std::string& message2, const std::string& message3,
                              const std::string& message4, const std::string& message5) {
    ReportToService(eventName, NestedBody(message1, message2, message3, message4, message5));
}

std::string AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson(const EventParams& dictionary) {
    ordered_json j = ordered_json::object();
    for (auto& [key, value] : dictionary) {
        if (auto s = std::get_if<std::string>(&value)) j[key] = *s;
        else j[key] = std::get<long long>(value);
    }
    return Dump(j);
}

void AMAnalytics::ReportToService(const std::string& eventName, const std::string& jsonBody) {
    // Reporting never fails towards the game code that reports.
    try {
        if (jsonBody.empty()) sdk::AppMetrica::ReportEvent(eventName);
        else sdk::AppMetrica::ReportEvent(eventName, jsonBody);
    } catch (const std::exception& e) {
        Debug::Log("AMAnalytics: event " + eventName + " not reported: " + e.what());
    }
}
