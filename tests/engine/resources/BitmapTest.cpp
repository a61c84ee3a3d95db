#include "engine/resources/Bitmap.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

TEST(BitmapTest, CreateData_SizesOneImageAtLeastOnePixelPerAxis) {
  cBitmap bitmap;
  EXPECT_EQ(bitmap.GetNumOfImages(), 1);
  EXPECT_EQ(bitmap.GetNumOfMipMaps(), 1);
  EXPECT_EQ(bitmap.GetData(0, 0)->mpData, nullptr);
  bitmap.CreateData(cVector3l(6, 3, 0), ePixelFormat_RGB);
  EXPECT_EQ(bitmap.GetSize(), cVector3l(6, 3, 1));
  EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
  ASSERT_NE(bitmap.GetData(0, 0)->mpData, nullptr);
  EXPECT_EQ(bitmap.GetData(0, 0)->mlSize, 54);
  EXPECT_EQ(bitmap.GetData(1, 0), nullptr);
  EXPECT_EQ(bitmap.GetData(0, -1), nullptr);
}

TEST(BitmapTest, Data_IsStoredImageByImageAndSurvivesCopies) {
  cBitmap bitmap;
  bitmap.SetUpData(2, 3);
  const unsigned char vBytes[4] = {1, 2, 3, 4};
  bitmap.GetData(1, 2)->SetData(vBytes, 4);
  cBitmap copy = bitmap;
  bitmap.GetData(1, 2)->SetData(nullptr, 0);
  ASSERT_NE(copy.GetData(1, 2)->mpData, nullptr);
  EXPECT_EQ(copy.GetData(1, 2)->mpData[3], 4);
  EXPECT_EQ(copy.GetData(0, 2)->mlSize, 0);
  EXPECT_EQ(copy.GetData(2, 0), nullptr);
}

}  // namespace
}  // namespace vyke
