// Command line and script parsing.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/script.h"

// Covers one good command line with flags, text and numbers together, then failures. The count 15
// passed to ParseOptions is written by hand, so a word added to argv must raise it or the parser
// never sees the last one.
TEST(Options, ParsesEveryOptionAndRejectsBadOnes) {
    const char* argv[] = {"mini-games", "--headless", "--frames", "30", "--game", "Level2", "--remote", "nextbtn=true",
                          "--device-memory", "1536", "--seed", "7", "--shot", "a.png", "--offline"};
    AppOptions o;
    std::string err;
    ASSERT_TRUE(ParseOptions(15, argv, o, err)) << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.game, "Level2");
    ASSERT_EQ(o.remote.size(), 1u);
    EXPECT_EQ(o.remote[0].second, "true");
    EXPECT_EQ(*o.deviceMemory, 1536);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_TRUE(o.offline);
    struct Bad { std::vector<const char*> args; };
    // Each row fails at a different check: no word after the option, a word that is no number, a
    // pair without '=', an unknown option, and -5, which reads as an int but is below the minimum
    // of 1.
    for (auto bad : {Bad{{"x", "--frames"}}, Bad{{"x", "--frames", "ten"}}, Bad{{"x", "--remote", "novalue"}},
                     Bad{{"x", "--what"}}, Bad{{"x", "--device-memory", "-5"}}}) {
        AppOptions b;
        std::string e;
        EXPECT_FALSE(ParseOptions((int)bad.args.size(), bad.args.data(), b, e));
        EXPECT_FALSE(e.empty());
    }
}

TEST(Options, NumbersKeepTheirRangeAndEmptyNamesAreRefused) {
    {
        // The largest values each field must hold: 2^64-1 for the seed, 2^31-1 for the memory, and
        // a frame count above 2^32 that would be cut if it passed through an int.
        const char* argv[] = {"x", "--seed", "18446744073709551615", "--device-memory", "2147483647", "--frames",
                              "9000000000"};
        AppOptions o;
        std::string err;
        ASSERT_TRUE(ParseOptions(7, argv, o, err)) << err;
        EXPECT_EQ(*o.seed, 18446744073709551615ull);
        EXPECT_EQ(*o.deviceMemory, 2147483647);
        EXPECT_EQ(o.frames, 9000000000l);
    }
    struct Bad { std::vector<const char*> args; const char* fragment; };
    // One MiB of text for the unknown-option row. It must outlive the loop, since the row holds
    // only the pointer from c_str().
    const std::string huge(1 << 20, 'z');
    // Values that would look valid if cut to 32 bits: 4294968320 is 2^32 + 1024 and would become
    // 1024, and 4294967297 would become 1. 2147483648 and 18446744073709551616 are each one past
    // their type's maximum, and "1e3" has a readable 1 followed by text that must not be ignored.
    for (auto bad : {Bad{{"x", "--device-memory", "2147483648"}, "--device-memory"},
                     Bad{{"x", "--device-memory", "4294968320"}, "--device-memory"},
                     Bad{{"x", "--shot-every", "4294967297", "d"}, "--shot-every"},
                     Bad{{"x", "--seed", "-1"}, "--seed"},
                     Bad{{"x", "--seed", "18446744073709551616"}, "--seed"},
                     Bad{{"x", "--frames", "1e3"}, "--frames"},
                     Bad{{"x", "--data-dir", ""}, "--data-dir"},
                     Bad{{"x", huge.c_str()}, "unknown option"}}) {
        AppOptions o;
        std::string e;
        EXPECT_FALSE(ParseOptions((int)bad.args.size(), bad.args.data(), o, e)) << bad.args[1];
        EXPECT_NE(e.find(bad.fragment), std::string::npos) << e.substr(0, 200);
        // Clip keeps 64 characters and adds "...", so the huge option gives 15 + 64 + 3 = 82
        // characters.
        EXPECT_LT(e.size(), 200u) << "the message echoes too much";
    }
}

TEST(Script, LongWaitsStillRunTheirFrames) {
    EXPECT_EQ(ScriptFrames(0), 0);
    // 0.15f is stored slightly above 0.15, so the exact product with 60 lies just over 9; the
    // count must still be 9 and not 10.
    EXPECT_EQ(ScriptFrames(0.15f), 9);
    EXPECT_EQ(ScriptFrames(1), 60);
    // Past 2^31 frames: no wrap to a negative count.
    EXPECT_GT(ScriptFrames(35791395.f), 2147483647ll);
    // 3e10 seconds at 60 frames each is 1.8e12 frames, which needs a 64-bit count.
    EXPECT_GT(ScriptFrames(3e10f), 1e12);
}

TEST(Options, CameraIsSyntheticOrAuto) {
    for (const char* v : {"synthetic", "auto"}) {
        const char* argv[] = {"mini-games", "--camera", v};
        AppOptions o;
        std::string err;
        ASSERT_TRUE(ParseOptions(3, argv, o, err)) << err;
        EXPECT_EQ(o.camera, v);
    }
    const char* bad[] = {"mini-games", "--camera", "webcam"};
    AppOptions o;
    std::string err;
    EXPECT_FALSE(ParseOptions(3, bad, o, err));
    // The whole message is compared, so a change of wording in ParseOptions has to be made here
    // too.
    EXPECT_EQ(err, "--camera needs synthetic or auto");
}

TEST(Script, ParsesAndRunsInOrder) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    // Six lines give four commands: the comment and the blank line add none.
    ASSERT_TRUE(ParseScript("# comment\nwait 0.5\ntap 540 960\nbutton Next\nstate\n\n", cmds, err)) << err;
    ASSERT_EQ(cmds.size(), 4u);
    std::vector<std::string> trace;
    ScriptHost h;
    // std::to_string prints six decimals, so four characters keep two of them: 0.5 becomes "0.50".
    h.wait = [&](float s) { trace.push_back("wait " + std::to_string(s).substr(0, 4)); };
    h.tap = [&](engine::Vector2 p) { trace.push_back("tap " + std::to_string((int)p.x) + " " + std::to_string((int)p.y)); };
    h.button = [&](const std::string& n, std::string& e) {
        if (n != "Next") { e = "no button"; return false; }
        trace.push_back("button");
        return true;
    };
    // The state text is returned, not printed; RunScript hands it to print, which is why the trace
    // ends in "print {}".
    h.state = [] { return std::string("{}"); };
    h.print = [&](const std::string& s) { trace.push_back("print " + s); };
    ASSERT_TRUE(RunScript(cmds, h, err)) << err;
    // The script asks for one wait, yet three are expected: RunScript adds 0.15 s after the tap
    // and after the button. By ScriptFrames that is 9 frames, in which the game can react before
    // the next command.
    std::vector<std::string> want{"wait 0.50", "tap 540 960", "wait 0.15", "button", "wait 0.15", "print {}"};
    EXPECT_EQ(trace, want);
}

TEST(Script, ErrorsNameTheLine) {
    struct Case { const char* text; const char* fragment; };
    // Three kinds of parse error: a missing argument, an unknown verb on the second line, and a
    // word where a number belongs.
    for (auto c : {Case{"wait\n", "line 1"}, Case{"wait 1\nfly 2\n", "line 2: unknown"},
                   Case{"tap 1 x\n", "not a number"}}) {
        std::vector<ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, cmds, err));
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
    // The line ends in an 'x' that is not a number, but the expected message is the one about
    // length, so the length check has to come before the numbers are read.
    const std::string longLine = "tap 1 " + std::string(1 << 20, '9') + "x\n";
    for (auto c : {Case{"wait 1\nwait -1\n", "line 2: 'wait' needs seconds >= 0"},
                   Case{"drag 1 2 3 4 -0.5\n", "line 1: 'drag' needs seconds >= 0"},
                   Case{"hold 1 2 -3\n", "line 1: 'hold' needs seconds >= 0"},
                   Case{"", "no commands"}, Case{"\n  \n# only a comment\n", "no commands"},
                   Case{"\xef\xbb\xbf", "no commands"}, Case{longLine.c_str(), "line 1: longer than"},
                   Case{"wait 1\n\xef\xbb\xbfwait 1\n", "line 2: unknown command"}}) {
        std::vector<ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, cmds, err)) << c.fragment;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err.substr(0, 200);
        EXPECT_LT(err.size(), 200u);
        EXPECT_TRUE(cmds.empty()) << "a script with a bad line runs none of it";
    }
    {
        // A byte-order mark at the very start is an editor's, not a command's.
        std::vector<ScriptCommand> cmds;
        std::string err;
        // The text also has Windows line ends. If the '\r' stayed on the line, the second verb
        // would be "state\r" and the comparison below would fail.
        ASSERT_TRUE(ParseScript("\xef\xbb\xbfwait 1\r\nstate\r\n", cmds, err)) << err;
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_EQ(cmds[0].verb, "wait");
        EXPECT_EQ(cmds[1].verb, "state");
    }
    std::vector<ScriptCommand> cmds;
    std::string err;
    // Parsing accepts any button name; whether such a button exists is known only when the host
    // looks for it during the run.
    ASSERT_TRUE(ParseScript("button Missing\n", cmds, err));
    ScriptHost h;
    h.button = [](const std::string&, std::string& e) { e = "no active button named Missing"; return false; };
    EXPECT_FALSE(RunScript(cmds, h, err));
    // The host's message carries no position. RunScript puts the line number in front of it.
    EXPECT_NE(err.find("line 1: no active button named Missing"), std::string::npos);
}

TEST(Script, AFileThatNeverEndsIsRefused) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    // Reading this device has no end, so the reader must stop at a size limit; a reader that
    // waited for the end of the file would hang here.
    EXPECT_FALSE(ReadScriptFile("/dev/zero", cmds, err));
    EXPECT_NE(err.find("larger than"), std::string::npos) << err.substr(0, 200);
    EXPECT_FALSE(ReadScriptFile("/no/such/script", cmds, err));
    EXPECT_NE(err.find("can't read"), std::string::npos) << err;
}

#include <nlohmann/json.hpp>

#include "app/state.h"
#include "platform/store/prefs.h"

TEST(State, StoredTextThatIsNotUtf8StillDumps) {
    // 0xe9 opens a multi-byte UTF-8 sequence that the space breaks off, and 0xff and 0xfe can't
    // occur in UTF-8 at all. By default the JSON library throws when it dumps such text.
    engine::Prefs::SetString("name", "caf\xe9 \xff\xfe");
    engine::Prefs::SetInt("coins", 3);
    engine::Prefs::SetInt("bad\xc3key", 4);
    std::string out;
    ASSERT_NO_THROW(out = PrefsJson());
    // With exceptions turned off, a failed parse gives a discarded value, for which is_object() is
    // false.
    auto j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << out;
    EXPECT_EQ(j["coins"], 3);
    // Keys are repaired like values: the lone 0xc3 turns into U+FFFD (ef bf bd) and the 'k' after
    // it is kept.
    EXPECT_EQ(j["bad\xef\xbf\xbdkey"], 4);
    EXPECT_EQ(j["name"], "caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd");  // each bad byte a replacement mark
    // The preferences are shared by the whole process, so they are emptied for the tests that
    // follow.
    engine::Prefs::DeleteAll();
}

#include <set>

#include "app/registry.h"
#include "shell/register.h"

TEST(Registry, EveryGameHasAMenuRowAndEveryRowATemplate) {
    engine::Context ctx;
    RegisterAll(ctx.registry());
    std::set<std::string> rows;
    for (const SelLevelData& row : BuildMenuTable()) {
        rows.insert(row.nameLevel);
        EXPECT_TRUE(ctx.registry().Find("gameLevels/" + row.nameLevel)) << "menu row without a template: " << row.nameLevel;
    }
    // Templates listed here are registered as levels but are meant to have no menu row.
    const std::set<std::string> testOnly{"ShellProbe"};
    for (const std::string& path : ctx.registry().names()) {
        if (path.rfind("gameLevels/", 0) != 0) continue;
        // 11 is the length of "gameLevels/"; the rest is the name a menu row uses.
        std::string name = path.substr(11);
        if (testOnly.count(name)) continue;
        EXPECT_TRUE(rows.count(name)) << "registered game without a menu row: " << name;
    }
}

TEST(Registry, EveryTemplateBuildsInTheGameScene) {
    engine::Context ctx;
    RegisterAll(ctx.registry());
    for (const std::string& path : ctx.registry().names()) {
        if (path.rfind("gameLevels/", 0) != 0) continue;
        const engine::Template* t = ctx.registry().Find(path);
        ASSERT_TRUE(t);
        // The error count runs on across templates, so each one is compared with the count just
        // before its own build.
        int before = engine::Debug::errorCount();
        engine::GameObject* root = ctx.Instantiate(*t);
        EXPECT_TRUE(root) << path;
        EXPECT_EQ(engine::Debug::errorCount(), before) << path << " logged errors while building";
        // Destroyed before the next template is built, so objects don't pile up in the shared
        // context.
        if (root) engine::DestroyImmediate(root);
    }
}

TEST(Registry, AnUnknownEntryIsNamedShortly) {
    engine::Context ctx;
    RegisterAll(ctx.registry());
    std::string err;
    EXPECT_FALSE(StartEntry(ctx, std::string(1 << 20, 'x'), err));
    // With the name clipped the message has 18 + 67 + 13 = 98 characters, well under the limit
    // below.
    EXPECT_NE(err.find("no template named xxx"), std::string::npos) << err.substr(0, 200);
    EXPECT_LT(err.size(), 200u);
}
