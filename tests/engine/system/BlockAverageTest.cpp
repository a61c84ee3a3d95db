#include "engine/system/BlockAverage.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

TEST(BlockAverageTest, MeanOfTheLastFullBlockOnly) {
  cBlockAverage average(4);
  for (uint32_t lSample : {1u, 2u, 3u}) average.Add(lSample);
  EXPECT_EQ(average.Get(), 0.0f);  // no full block yet
  average.Add(6);
  EXPECT_FLOAT_EQ(average.Get(), 3.0f);
  // The next block starts from nothing and shows only when it is full.
  for (uint32_t lSample : {10u, 10u, 10u}) average.Add(lSample);
  EXPECT_FLOAT_EQ(average.Get(), 3.0f);
  average.Add(30);
  EXPECT_FLOAT_EQ(average.Get(), 15.0f);
}

TEST(BlockAverageTest, BlockSizeBelowOneCountsEverySample) {
  cBlockAverage average(0);
  average.Add(7);
  EXPECT_FLOAT_EQ(average.Get(), 7.0f);
  average.Add(9);
  EXPECT_FLOAT_EQ(average.Get(), 9.0f);
}

}  // namespace
}  // namespace vyke
