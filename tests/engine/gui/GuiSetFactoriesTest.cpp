// The set's factories that size a widget from what it shows: a label asked for (-1, -1) and an
// image asked for a negative size.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"

namespace vyke {
namespace {

class GuiSetFactoriesTest : public test::cWidgetScreenshotTest {};

// Width and height from a TGA file's header (two little-endian 16-bit values at byte 12).
cVector2f TgaSize(const std::string& asPath) {
  std::ifstream file(asPath, std::ios::binary);
  unsigned char header[18] = {};
  file.read(reinterpret_cast<char*>(header), sizeof(header));
  EXPECT_TRUE(file.good()) << asPath;
  return cVector2f(static_cast<float>(header[12] | (header[13] << 8)),
                   static_cast<float>(header[14] | (header[15] << 8)));
}

TEST_F(GuiSetFactoriesTest, ALabelAskedForMinusOneIsAsLargeAsItsFirstTextAndKeepsThatSize) {
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(10, 10, 0), cVector2f(-1, -1), u"Hello there");
  iFontData* pFont = pLabel->GetDefaultFontType();
  ASSERT_NE(pFont, nullptr);
  const cVector2f vFontSize = pLabel->GetDefaultFontSize();
  EXPECT_FLOAT_EQ(pLabel->GetSize().x, pFont->GetLength(vFontSize, u"Hello there"));
  EXPECT_FLOAT_EQ(pLabel->GetSize().y, vFontSize.y);
  EXPECT_FALSE(pLabel->GetAutogenerateSize());
  pLabel->SetText(u"Hi");
  EXPECT_FLOAT_EQ(pLabel->GetSize().x, pFont->GetLength(vFontSize, u"Hello there"));

  // Any other size is taken as given.
  cWidgetLabel* pSized = mpSet->CreateWidgetLabel(cVector3f(10, 40, 0), cVector2f(-1, 20), u"Hello there");
  EXPECT_FLOAT_EQ(pSized->GetSize().x, -1);
  EXPECT_FLOAT_EQ(pSized->GetSize().y, 20);
}

TEST_F(GuiSetFactoriesTest, AnImageAskedForANegativeSizeTakesItsPicturesSize) {
  const std::string sFile = "core_gui_mouse_pointer.tga";
  const cVector2f vPicture = TgaSize(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui/" + sFile);
  ASSERT_GT(vPicture.x, 0);

  cWidgetImage* pImage = mpSet->CreateWidgetImage(sFile, cVector3f(5, 5, 0), cVector2f(-1, -1));
  ASSERT_NE(pImage->GetImage(), nullptr);
  EXPECT_FLOAT_EQ(pImage->GetSize().x, vPicture.x);
  EXPECT_FLOAT_EQ(pImage->GetSize().y, vPicture.y);
  // A negative x is enough; both axes come from the picture.
  cWidgetImage* pHalf = mpSet->CreateWidgetImage(sFile, cVector3f(5, 5, 0), cVector2f(-1, 50));
  EXPECT_FLOAT_EQ(pHalf->GetSize().x, vPicture.x);
  EXPECT_FLOAT_EQ(pHalf->GetSize().y, vPicture.y);
  cWidgetImage* pGiven = mpSet->CreateWidgetImage(sFile, cVector3f(5, 5, 0), cVector2f(40, 30));
  EXPECT_FLOAT_EQ(pGiven->GetSize().x, 40);

  // Without a file name there is no picture, and the size is taken as given.
  cWidgetImage* pEmpty = mpSet->CreateWidgetImage("", cVector3f(5, 5, 0), cVector2f(-1, -1));
  EXPECT_EQ(pEmpty->GetImage(), nullptr);
  EXPECT_FLOAT_EQ(pEmpty->GetSize().x, -1);
  EXPECT_FLOAT_EQ(pEmpty->GetSize().y, -1);
}

}  // namespace
}  // namespace vyke
