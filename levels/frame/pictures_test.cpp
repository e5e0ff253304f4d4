// Every trick level as it opens: no emoji picture blown up past twice its bitmap, where it turns blurry.
#include <gtest/gtest.h>

#include "levels/frame/level_table.h"
#include "levels/frame/level_testing.h"

namespace levels {
namespace {

TEST(LevelPictures, NoEmojiDrawnBeyondTwiceItsBitmapAtStart) {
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
        EXPECT_EQ(engine::testing::ShellWorld::EmojiBeyondTwiceTheirBitmap(), "") << name;
    }
}

}  // namespace
}  // namespace levels
