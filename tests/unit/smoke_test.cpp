/*
 * Pins the board numbering: file 1, rank 1 must be index 21.
 */
#include <gtest/gtest.h>

#include "position/position.h"

TEST(Smoke, StartSquares) { EXPECT_EQ(square_of(1, 1), 21); }
