// Command line and script parsing.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/script.h"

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
    for (auto bad : {Bad{{"x", "--frames"}}, Bad{{"x", "--frames", "ten"}}, Bad{{"x", "--remote", "novalue"}},
                     Bad{{"x", "--what"}}, Bad{{"x", "--device-memory", "-5"}}}) {
        AppOptions b;
        std::string e;
        EXPECT_FALSE(ParseOptions((int)bad.args.size(), bad.args.data(), b, e));
        EXPECT_FALSE(e.empty());
    }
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
    EXPECT_EQ(err, "--camera needs synthetic or auto");
}

TEST(Script, ParsesAndRunsInOrder) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    ASSERT_TRUE(ParseScript("# comment\nwait 0.5\ntap 540 960\nbutton Next\nstate\n\n", cmds, err)) << err;
    ASSERT_EQ(cmds.size(), 4u);
    std::vector<std::string> trace;
    ScriptHost h;
    h.wait = [&](float s) { trace.push_back("wait " + std::to_string(s).substr(0, 4)); };
    h.tap = [&](engine::Vector2 p) { trace.push_back("tap " + std::to_string((int)p.x) + " " + std::to_string((int)p.y)); };
    h.button = [&](const std::string& n, std::string& e) {
        if (n != "Next") { e = "no button"; return false; }
        trace.push_back("button");
        return true;
    };
    h.state = [] { return std::string("{}"); };
    h.print = [&](const std::string& s) { trace.push_back("print " + s); };
    ASSERT_TRUE(RunScript(cmds, h, err)) << err;
    std::vector<std::string> want{"wait 0.50", "tap 540 960", "wait 0.15", "button", "wait 0.15", "print {}"};
    EXPECT_EQ(trace, want);
}

TEST(Script, ErrorsNameTheLine) {
    struct Case { const char* text; const char* fragment; };
    for (auto c : {Case{"wait\n", "line 1"}, Case{"wait 1\nfly 2\n", "line 2: unknown"},
                   Case{"tap 1 x\n", "not a number"}}) {
        std::vector<ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, cmds, err));
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
    std::vector<ScriptCommand> cmds;
    std::string err;
    ASSERT_TRUE(ParseScript("button Missing\n", cmds, err));
    ScriptHost h;
    h.button = [](const std::string&, std::string& e) { e = "no active button named Missing"; return false; };
    EXPECT_FALSE(RunScript(cmds, h, err));
    EXPECT_NE(err.find("line 1: no active button named Missing"), std::string::npos);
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
    const std::set<std::string> testOnly{"ShellProbe"};
    for (const std::string& path : ctx.registry().names()) {
        if (path.rfind("gameLevels/", 0) != 0) continue;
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
        int before = engine::Debug::errorCount();
        engine::GameObject* root = ctx.Instantiate(*t);
        EXPECT_TRUE(root) << path;
        EXPECT_EQ(engine::Debug::errorCount(), before) << path << " logged errors while building";
        if (root) engine::DestroyImmediate(root);
    }
}
