// Every trick level as it opens: no emoji picture blown up past twice its bitmap, where it turns blurry, and its
// line of help clear of the top bar.
#include <gtest/gtest.h>

#include "levels/frame/level_table.h"
#include "levels/frame/level_testing.h"

namespace levels {
namespace {

// Each level of the table, started from its template and run for half a second.
void ForEachLevelAtStart(const std::function<void(const std::string& name)>& check) {
    engine::Registry registry;
    register_templates(registry);
    for (const LevelRow& row : LevelTable()) {
        // The template carries the name of one of the level's classes.
        std::string name;
        for (const auto& c : row.classes)
            if (name.empty() && registry.Find("gameLevels/" + c)) name = c;
        ASSERT_FALSE(name.empty()) << row.mainClass();
        levels::testing::LevelWorld lw(name);
        lw.w.Frames(30);
        check(name);
    }
}

TEST(LevelPictures, NoEmojiDrawnBeyondTwiceItsBitmapAtStart) {
    ForEachLevelAtStart([](const std::string& name) {
        EXPECT_EQ(engine::testing::ShellWorld::EmojiBeyondTwiceTheirBitmap(), "") << name;
    });
}

// A hint that meets the home button, the gear or the countdown reads as part of the bar, or hides under it.
TEST(LevelPictures, NoHintMeetsTheTopBar) {
    ForEachLevelAtStart([](const std::string& name) {
        const auto bar = testing::TopBarBoxes();
        ASSERT_GE(bar.size(), 2u) << name;
        engine::Text* t = testing::Hint();
        if (!t) return;
        const engine::Rect hint = testing::ScreenBox(t);
        for (const auto& [what, box] : bar)
            EXPECT_FALSE(hint.Overlaps(box)) << name << ": \"" << t->text() << "\" meets " << what << " (hint "
                                             << hint.y << ".." << hint.yMax() << ", bar " << box.y << ".."
                                             << box.yMax() << ")";
    });
}

}  // namespace
}  // namespace levels
