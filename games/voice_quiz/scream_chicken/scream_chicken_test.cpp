// Scream chicken tests.
#include <gtest/gtest.h>
TEST(ScreamChicken, Placeholder) {}
