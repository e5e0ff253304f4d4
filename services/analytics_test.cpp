// Analytics hub: name tables, each play event's exact body, game-time play times, two games in a run, nested bodies.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "services/am_analytics.h"
#include "services/analytics.h"
#include "services/services_fixture.h"
#include "services/statics.h"

namespace {

// Drives the analytics hub through its public calls and compares what the SDK recorded. The
// play-event tests set the static fields of EventsManager, move game time forward, send an event
// and compare its name and body as an Ev. Bodies are mostly compared as text, so member order and
// the difference between a quoted and a plain number count. Because the hub's state is static,
// these tests rely on starting from the initial context. Other tests put AMAnalytics or Analytics
// on a game object and let a frame pass before they look at inst.
struct Ev {
    std::string name, body;
    bool operator==(const Ev&) const = default;
};
// Lets GoogleTest print the name and body when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Ev& e) { return os << e.name << " " << e.body; }

class AnalyticsTest : public ServicesTest {
protected:
    std::vector<Ev> Events() const {
        std::vector<Ev> r;
        for (auto& e : sdk::AppMetrica::Recorded()) {
            // Activation is recorded in the same list and is left out here, so event counts hold
            // reports alone.
            if (e.call != "reportEvent") continue;
            // An event sent by name alone has no body entry and reads as empty text.
            auto body = e.Find("body");
            r.push_back({e.name, body ? sdk::ToText(*body) : ""});
        }
        return r;
    }
    Ev Last() const {
        auto all = Events();
        // With nothing recorded an empty Ev comes back, so a comparison fails instead of back()
        // running on an empty vector.
        return all.empty() ? Ev{} : all.back();
    }
    void Seconds(float s) { world->Step(s); }
};

TEST_F(AnalyticsTest, NameTablesMatchTheirNumbers) {
    // Ties the count to the last enumerator, 76 being 77 - 1: a game inserted before Rescue_Dog
    // without raising the count does not compile.
    static_assert(static_cast<int>(GameName::Rescue_Dog) == kGameNameCount - 1);
    std::set<std::string> seen;
    for (int i = 0; i < kGameNameCount; ++i) {
        auto n = NameOf(static_cast<GameName>(i));
        // A table with too few names leaves its last slots empty, which shows here.
        EXPECT_FALSE(n.empty());
        // A leading digit would mean that the lookup fell back to the number. The cast matters
        // because isdigit is undefined for negative char values.
        EXPECT_FALSE(std::isdigit((unsigned char)n[0])) << i;
        EXPECT_TRUE(seen.insert(n).second) << "duplicate " << n;
    }
    struct Case {
        GameName v;
        int number;
        const char* name;
    };
    // Fixed pairs of number and name catch an entry that moved, which the loop above would miss.
    for (Case c : {Case{GameName::Scream_Chicken, 0, "Scream_Chicken"}, Case{GameName::Draw_Line, 10, "Draw_Line"},
                   Case{GameName::Basket_Ball, 14, "Basket_Ball"}, Case{GameName::Pop_it, 40, "Pop_it"},
                   Case{GameName::Sugarfold, 43, "Sugarfold"}, Case{GameName::Squid_Candy_Break_Game, 42,
                                                                      "Squid_Candy_Break_Game"},
                   Case{GameName::Cutting_edge, 71, "Cutting_edge"}, Case{GameName::Rescue_Dog, 76, "Rescue_Dog"}}) {
        EXPECT_EQ(static_cast<int>(c.v), c.number);
        EXPECT_EQ(NameOf(c.v), c.name);
    }
    EXPECT_EQ(NameOf(GameType::Antistress), "Antistress");
    EXPECT_EQ(NameOf(GameCategory::Score), "Score");
    EXPECT_EQ(NameOf(BadgeType::Hot), "Hot");
    EXPECT_EQ(NameOf(status::Next), "Next");
    EXPECT_EQ(NameOf(scene::Game), "Game");
    EXPECT_EQ(NameOf(LevelStartedFrom::Random), "Random");
    EXPECT_EQ(NameOf(static_cast<GameName>(200)), "200") << "out of range reads as its number";
}

TEST_F(AnalyticsTest, PlayEventsCarryTheirExactBodies) {
    EventsManager::gameName = GameName::Basket_Ball;
    EventsManager::gameType = GameType::Casual;
    EventsManager::gameCategory = GameCategory::Level;
    EventsManager::order_id = 7;
    EventsManager::_badgeType = BadgeType::Hot;
    // A leftover value, so the 0 checked below shows that the first start clears the counter.
    EventsManager::retry_count = 9;

    EventsManager::SendGameStarted();
    EXPECT_TRUE(EventsManager::isGameStarted);
    EXPECT_TRUE(GameManager::isEnteredInGame);
    EXPECT_EQ(EventsManager::retry_count, 0);
    EXPECT_EQ(Last(), (Ev{"game_started",
                          R"({"game":"Basket_Ball","game_type":"Casual","game_category":"Level","order_id":"7",)"
                          R"("badge_type":"Hot"})"}));
    // The logged text has no-break spaces around an en dash; ordinary spaces or a hyphen would not
    // match.
    EXPECT_TRUE(world->Logged("Parameter\u00A0\u2013\u00A0game: Basket_Ball"));
    EXPECT_TRUE(world->Logged("Parameter\u00A0\u2013\u00A0order_id: 7"));

    Seconds(0.5f);
    EventsManager::RewardedCount_perLvl = 5;
    EventsManager::SendLevelStarted();
    EXPECT_TRUE(EventsManager::isLvlBase);
    EXPECT_EQ(EventsManager::RewardedCount_perLvl, 0);
    EXPECT_EQ(Last(), (Ev{"level_started",
                          R"({"level":"1","game":"Basket_Ball","game_type":"Casual","game_category":"Level"})"}));

    // The level clock starts at SendLevelStarted, so the 0.5 s before it does not count, and 2.25
    // s is sent as 2.
    Seconds(2.25f);
    EventsManager::_status = status::Fail;
    EventsManager::RewardedCount_perLvl = 1;
    EventsManager::interstitialCount_perLvl = 2;
    EventsManager::retry_count_PerLvl = 3;
    EventsManager::SendLevelFinished();
    EXPECT_EQ(Last(), (Ev{"level_finished",
                          R"({"level":"1","game":"Basket_Ball","game_type":"Casual","game_category":"Level",)"
                          R"("status":"Fail","play_time":2,"rewarded_count":1,"interstitial_count":2,"retry_count":3})"}));
    EXPECT_TRUE(world->Logged("Level completed in 2 seconds"));

    // Game time: frames under a zero time scale do not count.
    engine::Time::set_timeScale(0);
    Frames(600);
    engine::Time::set_timeScale(1);
    // The time since the game start is 0.5 + 2.25 + 1 = 3.75 s, cut to 3, not rounded to 4; at
    // normal scale the 600 frames would have added to it.
    Seconds(1);
    EventsManager::_status = status::Exit;
    EventsManager::RewardedCount = 4;
    EventsManager::interstitialCount = 5;
    EventsManager::retry_count = 6;
    EventsManager::SendGameFinished();
    EXPECT_EQ(Last(), (Ev{"game_finished",
                          R"({"game":"Basket_Ball","game_type":"Casual","game_category":"Level","order_id":"7",)"
                          R"("status":"Exit","play_time":3,"rewarded_count":4,"interstitial_count":5,"retry_count":6,)"
                          R"("badge_type":"Hot"})"}));
    EXPECT_EQ(Events().size(), 4u);

    // Closing resets the game's counters and context, and keeps the identity and per-level values.
    EXPECT_FALSE(EventsManager::isGameStarted);
    EXPECT_FALSE(EventsManager::isLvlBase);
    EXPECT_EQ(EventsManager::level_count, 1);
    EXPECT_EQ(EventsManager::order_id, 0);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Default);
    EXPECT_EQ(EventsManager::RewardedCount, 0);
    EXPECT_EQ(EventsManager::retry_count, 0);
    EXPECT_FLOAT_EQ(EventsManager::LevelPlayTime, 0);
    EXPECT_EQ(EventsManager::gameName, GameName::Basket_Ball);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::_badgeType, BadgeType::Hot);
    EXPECT_EQ(EventsManager::_status, status::Exit);
    EXPECT_EQ(EventsManager::retry_count_PerLvl, 3);
}

TEST_F(AnalyticsTest, SecondGameInARunSendsNoStartAndTimesFromTheFirst) {
    EventsManager::gameName = GameName::Draw_Line;
    Seconds(1);
    EventsManager::SendGameStarted();
    Seconds(2);
    EventsManager::SendGameFinished();
    ASSERT_EQ(Events().size(), 2u);

    EventsManager::gameName = GameName::Pop_it;
    EventsManager::gameType = GameType::Antistress;
    EventsManager::gameCategory = GameCategory::Score;
    EventsManager::order_id = 3;
    EventsManager::RewardedCount = 2;
    Seconds(1.5f);
    EventsManager::SendGameStarted();
    // The second start sets the flag again but keeps the first start time, so the play time below
    // is 4.5 s cut to 4, not 1.
    EXPECT_TRUE(EventsManager::isGameStarted);
    EXPECT_EQ(Events().size(), 2u) << "game_started goes out once per run";
    EXPECT_EQ(EventsManager::RewardedCount, 2) << "a later start resets no counter";

    Seconds(1);
    EventsManager::SendGameFinished();
    // 2 + 1.5 + 1 seconds since the first start.
    EXPECT_EQ(Last(), (Ev{"game_finished",
                          R"({"game":"Pop_it","game_type":"Antistress","game_category":"Score","order_id":"3",)"
                          R"("status":"Win","play_time":4,"rewarded_count":2,"interstitial_count":0,"retry_count":0,)"
                          R"("badge_type":"None"})"}));
    EXPECT_FALSE(EventsManager::isGameStarted);
}

TEST_F(AnalyticsTest, GameFinishedWithNoGameReportsTheInitialContext) {
    // No start was sent, so the 1.75 s count from the beginning of the run and are cut to 1.
    Seconds(1.75f);
    EventsManager::SendGameFinished();
    EXPECT_EQ(Last(), (Ev{"game_finished",
                          R"({"game":"Scream_Chicken","game_type":"Puzzle","game_category":"Default","order_id":"0",)"
                          R"("status":"Win","play_time":1,"rewarded_count":0,"interstitial_count":0,"retry_count":0,)"
                          R"("badge_type":"None"})"}));
}

TEST_F(AnalyticsTest, TwoLevelFinishesMeasureFromOneLevelStart) {
    EventsManager::SendGameStarted();
    EventsManager::SendLevelStarted();
    EventsManager::RewardedCount_perLvl = 1;
    Seconds(1.25f);
    EventsManager::_status = status::Fail;
    EventsManager::SendLevelFinished();
    Seconds(1);
    EventsManager::_status = status::Win;
    // This finish measures 1.25 + 1 = 2.25 s from the same level start, sent as 2; timing from the
    // first finish would give 1.
    EventsManager::SendLevelFinished();
    auto all = Events();
    ASSERT_EQ(all.size(), 4u);
    auto a = nlohmann::json::parse(all[2].body), b = nlohmann::json::parse(all[3].body);
    EXPECT_EQ(a["play_time"], 1);
    EXPECT_EQ(a["status"], "Fail");
    EXPECT_EQ(b["play_time"], 2);
    EXPECT_EQ(b["status"], "Win");
    EXPECT_EQ(b["rewarded_count"], 1) << "no per-level counter is reset between them";
}

TEST_F(AnalyticsTest, ReportEventNestsMessagesWithARealJsonWriter) {
    auto* am = MakeService<AMAnalytics>("AppMetrica");
    Frame();
    ASSERT_EQ(AMAnalytics::inst.get(), am);

    struct Case {
        std::vector<std::string> messages;
        std::string body;
    };
    const Case cases[] = {
        {{}, ""},
        {{"Accepted"}, R"({"Accepted":true})"},
        {{"LevelBase", "Win"}, R"({"LevelBase":{"Win":true}})"},
        {{"X", "Y", "Z"}, R"({"X":{"Y":{"Z":true}}})"},
        {{"a", "b", "c", "d", "e"}, R"({"a":{"b":{"c":{"d":{"e":true}}}}})"},
        {{"LoopBase", "42"}, R"({"LoopBase":{"42":true}})"},
        // Quotes and backslashes in a template name must not break the body.
        {{"Say \"hi\"", R"(C:\dir)"}, R"({"Say \"hi\"":{"C:\\dir":true}})"},
    };
    for (const Case& c : cases) {
        auto m = c.messages;
        // Unused slots become empty strings, which NestedBody counts as not set. For X, Y, Z it
        // counts three and wraps true from Z outwards to X.
        m.resize(5);
        sdk::AnalyticsLog::Clear();
        am->ReportEvent("Ev", m[0], m[1], m[2], m[3], m[4]);
        EXPECT_EQ(Last(), (Ev{"Ev", c.body}));
        // An empty body means that the name alone is sent, and empty text is not valid JSON.
        if (!c.body.empty()) {
            EXPECT_TRUE(nlohmann::json::accept(c.body));
        }
    }

    // Bytes that are not UTF-8 are replaced, not thrown: the event still goes out.
    sdk::AnalyticsLog::Clear();
    // The body is written before ReportToService enters its try block, so a writer that threw on
    // the bad byte would throw into the caller.
    am->ReportEvent("Ev", "bad\xff");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_TRUE(nlohmann::json::accept(Last().body));
}

TEST_F(AnalyticsTest, DictionaryConvertsInOrderWithTypedValues) {
    // The keys z, a, q are not in sorted order, so the check fails if the writer stops keeping the
    // given order.
    EXPECT_EQ(AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson(
                  {{"z", std::string("text")}, {"a", 12LL}, {"q", std::string("say \"x\"")}}),
              R"({"z":"text","a":12,"q":"say \"x\""})");
    // Unlike a nested body with no message set, an empty dictionary still gives an object.
    EXPECT_EQ(AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson({}), "{}");

    EventsManager::SendProgressionEvents("custom", {{"k", 1LL}});
    EXPECT_EQ(Last(), (Ev{"custom", R"({"k":1})"}));
}

TEST_F(AnalyticsTest, LaterReporterCopiesDestroyThemselves) {
    auto* am = MakeService<AMAnalytics>("AppMetrica");
    auto* ga = MakeService<Analytics>("GameAnalytics");
    Frame();
    EXPECT_EQ(AMAnalytics::inst.get(), am);
    EXPECT_EQ(Analytics::inst.get(), ga);

    world->ctx().LoadScene(1);
    Frame();
    ASSERT_EQ(AMAnalytics::inst.get(), am) << "kept across the load";
    ASSERT_EQ(Analytics::inst.get(), ga);

    // A copy destroys its whole game object, so that is what the Refs watch; they read as false
    // once it is gone.
    engine::Ref<engine::GameObject> amCopy = MakeService<AMAnalytics>("AppMetrica")->gameObject();
    engine::Ref<engine::GameObject> gaCopy = MakeService<Analytics>("GameAnalytics")->gameObject();
    Frames(2);
    EXPECT_FALSE(amCopy);
    EXPECT_FALSE(gaCopy);
    EXPECT_EQ(AMAnalytics::inst.get(), am);
    EXPECT_EQ(Analytics::inst.get(), ga);

    auto count = [](const std::vector<sdk::RecordedCall>& calls, const std::string& call) {
        return std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.call == call; });
    };
    // A later copy returns from its start method before it reaches the SDK call, so one record is
    // expected.
    EXPECT_EQ(count(sdk::AppMetrica::Recorded(), "activate"), 1) << "only the first copy activates";
    EXPECT_EQ(count(sdk::GameAnalytics::Recorded(), "initialize"), 1);
    // No event is sent in this test, so the activation is the first record.
    auto activation = sdk::AppMetrica::Recorded().front();
    ASSERT_NE(activation.Find("sessionTimeout"), nullptr);
    EXPECT_EQ(sdk::ToText(*activation.Find("sessionTimeout")), "10");
    EXPECT_EQ(sdk::ToText(*activation.Find("locationTracking")), "false");
}

TEST_F(AnalyticsTest, ProgressionWrappersNameTheLevel) {
    Statics::GA_LevelStartEvent(12);
    Statics::GA_LevelCompleteEvent(3);
    Statics::GA_LevelFailedEvent(0);
    std::vector<std::string> seen;
    for (auto& c : sdk::GameAnalytics::Recorded())
        if (c.call == "progression") seen.push_back(c.name);
    // The level number goes into the name without padding, and 0 is passed on like the others.
    EXPECT_EQ(seen, (std::vector<std::string>{"Start:Level12", "Complete:Level3", "Fail:Level0"}));
}

}  // namespace
