// Remote configuration stand-in: dependency check, defaults, fetch from the data dir, overrides, value parsing.
#include <fstream>

#include "platform/sdk/test_support.h"

namespace {

using namespace sdk;
using sdk_test::Probe;

// Drives remote configuration through a client's sequence: set defaults, fetch a JSON file from
// the test's data directory, activate, then read values by type. The asynchronous steps return
// tasks, which the tests poll to completion before checking results. Sources are checked along
// with values, because the same key can be answered by a default, the fetched file or a static
// fallback. The parsing test bypasses all this and builds values directly from text.
class RemoteConfigTest : public sdk_test::SdkTest {
protected:
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a fetch starts. Opening it also truncates the file, so a second call replaces the earlier
    // configuration.
    void WriteConfig(const std::string& text) { std::ofstream(dir_ / "remote_config.json") << text; }
    template <typename T>
    bool Wait(const Task<T>& t) { return Eventually([&] { return t.IsCompleted(); }); }
    // False means either that the fetch faulted or that activation reported nothing new; a test
    // that must tell them apart runs the two steps itself.
    bool FetchAndActivate() {
        auto f = RemoteConfig::FetchAsync(std::chrono::seconds(0));
        EXPECT_TRUE(Wait(f));
        if (f.IsFaulted()) return false;
        auto a = RemoteConfig::ActivateAsync();
        EXPECT_TRUE(Wait(a));
        return a.result();
    }
};

TEST_F(RemoteConfigTest, DependencyCheckAnswersOnTheFirebaseThread) {
    // Two different statuses show that the answer follows the setting and is not a constant.
    for (DependencyStatus s : {DependencyStatus::Available, DependencyStatus::UnavailableOther}) {
        FirebaseApp::SetDependencyStatus(s);
        auto t = FirebaseApp::CheckAndFixDependenciesAsync();
        Probe cont;
        DependencyStatus seen{};
        t.ContinueWith([&](const Task<DependencyStatus>& done) {
            // The result is stored before Hit raises the atomic count, so once the main thread
            // sees a count of 1 it can read this plain variable.
            seen = done.result();
            cont.Hit();
        });
        ASSERT_TRUE(Eventually([&] { return cont.calls == 1; }));
        EXPECT_TRUE(cont.offMain);
        EXPECT_EQ(seen, s);
        Probe late;  // a continuation added after completion runs on the SDK thread too
        t.ContinueWith([&](const Task<DependencyStatus>&) { late.Hit(); });
        ASSERT_TRUE(Eventually([&] { return late.calls == 1; }));
        EXPECT_TRUE(late.offMain);
    }
    // The dependency check alone must not create the default instance; only asking for it does.
    EXPECT_FALSE(FirebaseApp::defaultInstanceCreated());
    FirebaseApp::DefaultInstance();
    EXPECT_TRUE(FirebaseApp::defaultInstanceCreated());
}

TEST_F(RemoteConfigTest, FetchedValuesReplaceDefaultsOnceActivated) {
    ASSERT_TRUE(Wait(RemoteConfig::SetDefaultsAsync({{"adtimer", int64_t(30)}, {"RmaxValue", 0.15}, {"only_default", true}})));
    // The file mixes quoted and bare values on purpose: both kinds must be readable through the
    // same typed getters.
    WriteConfig(R"({"adtimer": "45", "adtimer2": 60, "nextbtn": "true", "RmaxValue": "0.3", "flag": false})");
    // The file already exists here, but without a fetch the default of 30 still answers.
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").LongValue(), 30);
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").Source, ValueSource::DefaultValue);

    auto f = RemoteConfig::FetchAsync(std::chrono::seconds(0));
    ASSERT_TRUE(Wait(f));
    EXPECT_FALSE(f.IsFaulted());
    EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").LongValue(), 30) << "fetched values wait for activation";
    auto a = RemoteConfig::ActivateAsync();
    ASSERT_TRUE(Wait(a));
    EXPECT_TRUE(a.result());

    EXPECT_EQ(RemoteConfig::GetValue("adtimer").LongValue(), 45);
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").Source, ValueSource::RemoteValue);
    // The bare JSON number 60 is kept as text, and the typed getters parse that text when asked.
    EXPECT_EQ(RemoteConfig::GetValue("adtimer2").StringValue, "60");
    EXPECT_TRUE(RemoteConfig::GetValue("nextbtn").BooleanValue());
    EXPECT_FALSE(RemoteConfig::GetValue("flag").BooleanValue());
    EXPECT_DOUBLE_EQ(RemoteConfig::GetValue("RmaxValue").DoubleValue(), 0.3);
    // This key is absent from the file, so activation must leave its default in place instead of
    // replacing the whole set. The boolean default also reads back as text.
    EXPECT_EQ(RemoteConfig::GetValue("only_default").StringValue, "true");
    EXPECT_EQ(RemoteConfig::GetValue("only_default").Source, ValueSource::DefaultValue);

    // A key in neither the file nor the defaults still yields a value object, marked static. Its
    // boolean read gives false, while its integer read throws.
    ConfigValue missing = RemoteConfig::GetValue("Revenue_OnImpression");
    EXPECT_EQ(missing.Source, ValueSource::StaticValue);
    EXPECT_EQ(missing.StringValue, "");
    EXPECT_FALSE(missing.BooleanValue());
    // Starting from 7 shows that a failed TryGetLong leaves the caller's variable untouched, so a
    // caller can preload its own fallback.
    int64_t n = 7;
    EXPECT_FALSE(missing.TryGetLong(n));
    EXPECT_EQ(n, 7);
    EXPECT_THROW(missing.LongValue(), FormatError);

    // No fetch has happened since the last activation, so this one completes normally but reports
    // false.
    auto again = RemoteConfig::ActivateAsync();
    ASSERT_TRUE(Wait(again));
    EXPECT_FALSE(again.result()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, AMissingOrMalformedFileIsAFetchFailure) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
    };
    for (Case c : {Case{"missing", nullptr}, Case{"not JSON", "{\"adtimer\": "}, Case{"not an object", "[1, 2]"},
                   Case{"binary", "\x01\xff\xfe"}}) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the one named missing really has none and no case
        // reads its predecessor's text.
        std::filesystem::remove(dir_ / "remote_config.json");
        if (c.file) WriteConfig(c.file);
        auto f = RemoteConfig::FetchAsync(std::chrono::seconds(0));
        ASSERT_TRUE(Wait(f));
        EXPECT_TRUE(f.IsFaulted());
        EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, LastFetchStatus::Failure);
        // This test sets no defaults, so a failed fetch must leave the key at the static source.
        EXPECT_EQ(RemoteConfig::GetValue("adtimer").Source, ValueSource::StaticValue);
    }
    EXPECT_TRUE(Logged("Remote config fetch failed"));
}

TEST_F(RemoteConfigTest, ADeeplyNestedFileIsRefusedWithTheDefaults) {
    // Deep enough to overflow the stack wherever a value is walked recursively.
    const int depth = 50000;
    // The brackets balance, 50000 opened and 50000 closed, so the text is well-formed JSON and
    // only its depth can cause the refusal. The ordinary adtimer entry beside it shows that the
    // file is refused as a whole.
    WriteConfig("{\"adtimer\": \"20\", \"deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
    auto f = RemoteConfig::FetchAsync(std::chrono::seconds(0));
    ASSERT_TRUE(Wait(f));
    EXPECT_TRUE(f.IsFaulted());
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").Source, ValueSource::StaticValue);
    EXPECT_TRUE(Logged("nested deeper than"));

    // A sensible nesting still works.
    WriteConfig(R"({"adtimer": "20", "levels": {"a": [[1, 2], {"b": [3]}]}})");
    ASSERT_TRUE(FetchAndActivate());
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").LongValue(), 20);
    // A nested value comes back as compact JSON text: the spaces written after colons and commas
    // in the file are gone.
    EXPECT_EQ(RemoteConfig::GetValue("levels").StringValue, R"({"a":[[1,2],{"b":[3]}]})");
}

TEST_F(RemoteConfigTest, OverridesWinAndNeedNoFile) {
    RemoteConfig::SetOverride("nextbtn", "1");
    // With an override set, the fetch succeeds without a file, whereas a missing file alone makes
    // it fault.
    EXPECT_TRUE(FetchAndActivate());
    EXPECT_TRUE(RemoteConfig::GetValue("nextbtn").BooleanValue());

    WriteConfig(R"({"nextbtn": "false", "adtimer": "20"})");
    RemoteConfig::SetOverride("adtimer", "99");
    EXPECT_TRUE(FetchAndActivate());
    // The file now says false and the override says 1, so a true result proves that the override
    // still wins after a new fetch.
    EXPECT_TRUE(RemoteConfig::GetValue("nextbtn").BooleanValue());
    EXPECT_EQ(RemoteConfig::GetValue("adtimer").LongValue(), 99);

    auto both = RemoteConfig::FetchAndActivateAsync();
    ASSERT_TRUE(Wait(both));
    EXPECT_FALSE(both.IsFaulted());
}

TEST_F(RemoteConfigTest, ValuesParseAsTheClientReadsThem) {
    struct BoolCase {
        const char* text;
        int want;  // 1 true, 0 false, -1 not a boolean
    };
    // Letter case is ignored, as TRUE and No show, but surrounding space is not: " true" is
    // refused, unlike the padded numbers below.
    for (BoolCase c : {BoolCase{"true", 1}, {"TRUE", 1}, {"1", 1}, {"yes", 1}, {"Y", 1}, {"on", 1}, {"t", 1},
                       {"false", 0}, {"0", 0}, {"No", 0}, {"off", 0}, {"", 0}, {"2", -1}, {"truthy", -1}, {" true", -1}}) {
        ConfigValue v{c.text, ValueSource::RemoteValue};
        bool b = false;
        EXPECT_EQ(v.TryGetBoolean(b), c.want >= 0) << '"' << c.text << '"';
        if (c.want >= 0) {
            EXPECT_EQ(b, c.want == 1) << c.text;
        } else {
            // The throwing getter must refuse the same texts as the Try form.
            EXPECT_THROW(v.BooleanValue(), FormatError);
        }
    }
    struct LongCase {
        const char* text;
        bool ok;
        int64_t want;
    };
    // Both ends of the 64-bit range parse, and 9223372036854775808, one past the top, is refused
    // instead of wrapping. Space around the number is allowed but not between sign and digits.
    // "30.0" and "1e3" are whole numbers in value, yet their notation is refused.
    for (LongCase c : {LongCase{"30", true, 30}, {" 45 ", true, 45}, {"-7", true, -7}, {"+8", true, 8},
                       {"9223372036854775807", true, INT64_MAX}, {"-9223372036854775808", true, INT64_MIN},
                       {"9223372036854775808", false, 0}, {"30.0", false, 0}, {"", false, 0}, {"abc", false, 0},
                       {"1e3", false, 0}, {"- 1", false, 0}}) {
        ConfigValue v{c.text, ValueSource::RemoteValue};
        int64_t n = 0;
        EXPECT_EQ(v.TryGetLong(n), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(n, c.want);
        }
    }
    struct DoubleCase {
        const char* text;
        bool ok;
        double want;
    };
    // Exponents, a leading plus and a bare ".5" are accepted. A decimal comma makes the whole text
    // invalid instead of reading "0,3" as 0, and the words nan and inf are refused too.
    for (DoubleCase c : {DoubleCase{"0.3", true, 0.3}, {"15", true, 15}, {"1e-3", true, 0.001}, {" -2.5 ", true, -2.5},
                         {"+.5", true, 0.5}, {"0,3", false, 0}, {"", false, 0}, {"nan", false, 0}, {"inf", false, 0}}) {
        ConfigValue v{c.text, ValueSource::RemoteValue};
        double d = 0;
        EXPECT_EQ(v.TryGetDouble(d), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.want);
        }
    }
}

}  // namespace
