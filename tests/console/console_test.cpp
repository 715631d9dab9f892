#include <gtest/gtest.h>

#include "console/console.h"

TEST(Console, Placeholder) { EXPECT_TRUE(true); }
