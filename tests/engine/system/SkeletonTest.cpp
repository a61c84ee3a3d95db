/*
 * Checks that a tWString unit takes exactly two bytes.
 */
#include <gtest/gtest.h>

#include "engine/system/SystemTypes.h"

TEST(Skeleton, WideStringsHoldSixteenBitUnits) { EXPECT_EQ(sizeof(vyke::tWString::value_type), 2u); }
