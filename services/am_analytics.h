// The kept JSON-body analytics reporter: activation, nested custom events and the parameter-to-JSON conversion.
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "services/events_manager.h"

class AMAnalytics : public engine::Behaviour {
public:
    static engine::Ref<AMAnalytics> inst;

    std::string API_KEY;  // set on the scene object

    void Start() override;

    // Reports eventName; the non-empty messages nest as keys, the innermost holding true.
    void ReportEvent(const std::string& eventName, const std::string& message1 = "", const std::string& message2 = "",
                     const std::string& message3 = "", const std::string& message4 = "",
                     const std::string& message5 = "");

    struct JsonConverterUtility {
        // Compact JSON object, members in the given order; texts as strings, integers as numbers.
        static std::string ConvertDictionaryToJson(const EventParams& dictionary);
    };

    // The nested body of ReportEvent; empty when no message is set.
    static std::string NestedBody(const std::string& message1, const std::string& message2,
                                  const std::string& message3, const std::string& message4,
                                  const std::string& message5);
    // Hands one event to the service; an empty body sends the name alone.
    static void ReportToService(const std::string& eventName, const std::string& jsonBody);
};
