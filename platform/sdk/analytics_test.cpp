// Analytics stand-ins: typed ordered parameters, one valid JSON line per call in each service's file.
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/sdk/test_support.h"

namespace {

using namespace sdk;
using json = nlohmann::ordered_json;

// Checks the recorders through their public calls, comparing the records in memory with the JSON
// lines read back from disk. FileLines parses one service's file below dir_, and Keys exposes the
// order of an object's keys. The later tests cover a missing data folder, a file cut off mid-line
// and a file that cannot be opened. Exact counts rely on each test starting with an empty log and
// an empty folder.
class AnalyticsTest : public sdk_test::SdkTest {
protected:
    std::vector<json> FileLines(const std::string& service) {
        std::ifstream in(dir_ / "analytics" / (service + ".jsonl"));
        std::vector<json> r;
        std::string line;
        while (std::getline(in, line)) {
            // With exceptions off, a bad line comes back as a discarded value, so the test fails
            // with the line's text and reading goes on. A missing file just gives an empty list,
            // which the callers' size checks catch.
            auto j = json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
            r.push_back(j);
        }
        return r;
    }
    // Works as an order check only because json is ordered_json here; plain nlohmann::json would
    // sort the keys.
    static std::vector<std::string> Keys(const json& o) {
        std::vector<std::string> k;
        for (auto& [key, v] : o.items()) k.push_back(key);
        return k;
    }
};

TEST_F(AnalyticsTest, FirebaseEventsKeepTypedParametersInOrder) {
    // The quotes inside "Net \"q\"" test escaping, while 0.0015 and 3 test that floats and
    // integers stay apart.
    FirebaseAnalytics::LogEvent("ad_impression", {Parameter("ad_platform", "AppLovin"), Parameter("ad_source", "Net \"q\""),
                                                  Parameter("value", 0.0015), Parameter("count", 3), Parameter("currency", "USD")});
    FirebaseAnalytics::LogEvent("custom_ad_impression", "value", 0.16);
    FirebaseAnalytics::SetUserProperty(FirebaseAnalytics::UserPropertySignUpMethod, "Google");

    auto rec = FirebaseAnalytics::Recorded();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].name, "ad_impression");
    ASSERT_EQ(rec[0].params.size(), 5u);
    EXPECT_EQ(rec[0].params[2], Parameter("value", 0.0015));
    EXPECT_EQ(rec[0].params[3], Parameter("count", 3));
    EXPECT_TRUE(std::holds_alternative<int64_t>(rec[0].params[3].value));

    auto lines = FileLines("firebase");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "firebase");
    EXPECT_EQ(lines[0]["name"], "ad_impression");
    // Not alphabetical: sorting would put count and currency before value, so this fails if the
    // order is lost.
    EXPECT_EQ(Keys(lines[0]["params"]), (std::vector<std::string>{"ad_platform", "ad_source", "value", "count", "currency"}));
    EXPECT_TRUE(lines[0]["params"]["value"].is_number_float());
    EXPECT_TRUE(lines[0]["params"]["count"].is_number_integer());
    EXPECT_EQ(lines[0]["params"]["ad_source"], "Net \"q\"");
    EXPECT_EQ(lines[2]["call"], "setUserProperty");
    EXPECT_EQ(lines[2]["name"], "sign_up_method");
    EXPECT_EQ(AnalyticsLog::Lines().size(), 3u);
}

TEST_F(AnalyticsTest, FirebaseCollectionSwitchAndConsent) {
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    FirebaseAnalytics::LogEvent("dropped");
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::LogEvent("kept");
    using T = FirebaseAnalytics::ConsentType;
    using S = FirebaseAnalytics::ConsentStatus;
    FirebaseAnalytics::SetConsent({{T::AnalyticsStorage, S::Granted}, {T::AdStorage, S::Granted},
                                   {T::AdUserData, S::Denied}, {T::AdPersonalization, S::Denied}});
    // Filtering on logEvent is needed because four calls are recorded in all: two setCollection,
    // one logEvent and one setConsent.
    std::vector<std::string> names;
    for (auto& c : FirebaseAnalytics::Recorded())
        if (c.call == "logEvent") names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(FirebaseAnalytics::consent().at(T::AdPersonalization), S::Denied);
    auto last = FileLines("firebase").back();
    EXPECT_EQ(last["call"], "setConsent");
    // Enum order, not alphabetical order, which would begin with AdPersonalization.
    EXPECT_EQ(Keys(last["params"]), (std::vector<std::string>{"AnalyticsStorage", "AdStorage", "AdUserData", "AdPersonalization"}));
    EXPECT_EQ(last["params"]["AdStorage"], "Granted");
}

TEST_F(AnalyticsTest, AppMetricaKeepsTheBodyAndNeverTheKey) {
    AppMetrica::Activate(AppMetricaConfig{.apiKey = "secret-key-123", .sessionTimeout = 10});
    AppMetrica::ReportEvent("AgePanel");
    AppMetrica::ReportEvent("level_started", R"({"level":"1","game":"Basket_Ball"})");
    AppMetrica::ReportEvent("Ads", R"({"Inter":{"Admob":true}})");
    auto rec = AppMetrica::Recorded();
    // The activation is a record too, so index 0 is "activate" and the three events follow from 1.
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_TRUE(rec[1].params.empty());
    EXPECT_EQ(ToText(*rec[2].Find("body")), R"({"level":"1","game":"Basket_Ball"})");
    auto lines = FileLines("appmetrica");
    ASSERT_EQ(lines.size(), 4u);
    // The body is escaped inside the line, and parsing must give back exactly the text passed in.
    EXPECT_EQ(lines[3]["params"]["body"], R"({"Inter":{"Admob":true}})");
    // Searches the rendered lines of every service, since these are what goes to disk; the next
    // check covers the engine's log.
    for (auto& c : AnalyticsLog::All()) EXPECT_EQ(c.line.find("secret-key-123"), std::string::npos);
    EXPECT_FALSE(Logged("secret-key-123"));
    EXPECT_TRUE(AppMetrica::IsActivated());
}

TEST_F(AnalyticsTest, GameAnalyticsProgressionAndAdjustRevenue) {
    GameAnalytics::Initialize();
    GameAnalytics::AddProgressionEvent(ProgressionStatus::Start, "Level12");
    GameAnalytics::AddProgressionEvent(ProgressionStatus::Fail, "Level12");
    // The integer 2 converts to double, so this picks the overload with a value.
    GameAnalytics::AddDesignEvent("hint:used", 2);
    auto ga = GameAnalytics::Recorded();
    // One initialize, two progressions and one design event.
    ASSERT_EQ(ga.size(), 4u);
    // The two progression parts left at their empty defaults must not leave trailing colons.
    EXPECT_EQ(ga[1].name, "Start:Level12");
    EXPECT_EQ(ToText(*ga[2].Find("status")), "Fail");
    EXPECT_EQ(ToText(*ga[2].Find("progression01")), "Level12");

    AdjustAdRevenue r("applovin_max_sdk");
    r.SetRevenue(0.0015, "USD");
    r.AdRevenueNetwork = "Net";
    r.AdRevenueUnit = "INTER_unit";
    r.AddPartnerParameter("ad_format", "INTER");
    r.AddPartnerParameter("ad_unit_id", "unit");
    Adjust::TrackAdRevenue(r);
    auto adj = Adjust::Recorded();
    ASSERT_EQ(adj.size(), 1u);
    EXPECT_EQ(adj[0].name, "applovin_max_sdk");
    EXPECT_EQ(adj[0].partner, (std::vector<Parameter>{Parameter("ad_format", "INTER"), Parameter("ad_unit_id", "unit")}));
    auto line = FileLines("adjust").at(0);
    // No placement was set, so adRevenuePlacement must be absent rather than empty.
    EXPECT_EQ(Keys(line["params"]), (std::vector<std::string>{"revenue", "currency", "adRevenueNetwork", "adRevenueUnit"}));
    EXPECT_EQ(Keys(line["partner"]), (std::vector<std::string>{"ad_format", "ad_unit_id"}));
    EXPECT_DOUBLE_EQ(line["params"]["revenue"].get<double>(), 0.0015);

    // Every service in call order in the shared log.
    std::vector<std::string> services;
    for (auto& c : AnalyticsLog::All()) services.push_back(c.service);
    // GameAnalytics was called first and Adjust last, so the ends of the list show that order
    // holds across services.
    EXPECT_EQ(services.back(), "adjust");
    EXPECT_EQ(services.front(), "gameanalytics");
}

TEST_F(AnalyticsTest, WithoutADataDirectoryOnlyMemoryKeepsTheCalls) {
    engine::Application::set_persistentDataPath("");
    FirebaseAnalytics::LogEvent("e");
    EXPECT_EQ(FirebaseAnalytics::Recorded().size(), 1u);
    // The folder itself must not appear either: Record creates it only when it has a data
    // directory.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "analytics"));
}

TEST_F(AnalyticsTest, AFileEndingMidLineGetsItsNewlineBeforeTheNextEvent) {
    // An earlier run cut off mid-line (killed, or the disk filled up).
    std::filesystem::create_directories(dir_ / "analytics");
    // The temporary stream closes at the end of this statement, so the text is on disk, without a
    // newline, before the first event is logged.
    std::ofstream(dir_ / "analytics" / "firebase.jsonl")
        << R"({"service":"firebase","call":"logEvent","name":"old","params":{}})";
    FirebaseAnalytics::LogEvent("first");
    FirebaseAnalytics::LogEvent("second");
    auto lines = FileLines("firebase");
    // Without the added newline "old" and "first" would share one line, giving two lines, the
    // first of them not valid JSON.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "old");
    EXPECT_EQ(lines[1]["name"], "first");
    EXPECT_EQ(lines[2]["name"], "second");
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndCallsAreKept) {
    std::filesystem::create_directories(dir_ / "analytics" / "adjust.jsonl");  // a folder where the file should be
    // Two calls fail on the same path, but only the first is reported.
    expectedErrors_ = 1;
    Adjust::TrackAdRevenue(AdjustAdRevenue("admob_sdk"));
    Adjust::TrackAdRevenue(AdjustAdRevenue("admob_sdk"));
    // A failed write must not cost the record in memory.
    EXPECT_EQ(Adjust::Recorded().size(), 2u);
    EXPECT_TRUE(Logged("analytics: cannot write"));
}

}  // namespace
