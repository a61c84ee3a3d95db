#include <dlfcn.h>
#include <gtest/gtest.h>
#include <IL/il.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Its own executable: the library is set up once per process, and this test must see the first
// time, with a library that says it is another version than the expected 178.

namespace {
constexpr ILint kOtherVersion = 177;
}  // namespace

extern "C" {

// The version number asked for is another one; every other question goes to the library.
ILint ILAPIENTRY ilGetInteger(ILenum aMode) {
  if (aMode == IL_VERSION_NUM) return kOtherVersion;
  return reinterpret_cast<ILint (*)(ILenum)>(dlsym(RTLD_NEXT, "ilGetInteger"))(aMode);
}

}  // extern "C"

namespace vyke {
namespace {

// A 2 x 1, 24-bit TGA stored top row first: B, G, R of red, then of blue.
std::string TopDownTga() {
  std::string sFile(18, '\0');
  sFile[2] = 2;     // uncompressed true colour
  sFile[12] = 2;    // width
  sFile[14] = 1;    // height
  sFile[16] = 24;   // bits per pixel
  sFile[17] = 0x20;  // first row at the top
  sFile += std::string("\x00\x00\xFF\xFF\x00\x00", 6);
  return sFile;
}

// The first use, a load, logs the set-up with the version found and the warning block once, word
// for word and in order, and the image loads as it would with the expected version. Later loads
// log none of it again.
TEST(BitmapLoaderDevilVersionTest, AnotherVersionLogsTheWarningBlockOnceAndLoadsNormally) {
  test::cTempFolder folder;
  const tWString sPath = folder.Write("two.tga", TopDownTga());
  cBitmapLoaderDevilMisc loader;

  test::cLogCapture log;
  std::unique_ptr<cBitmap> pLoaded(loader.LoadBitmap(sPath, 0, 0));
  const std::vector<std::string> vLines = log.Lines();
  ASSERT_EQ(vLines.size(), 9u);
  EXPECT_EQ(vLines[0], " Initializing DevIL\n");
  EXPECT_EQ(vLines[1].rfind("  Vendor String: ", 0), 0u) << vLines[1];
  EXPECT_EQ(vLines[2].rfind("  Version String: ", 0), 0u) << vLines[2];
  const std::vector<std::string> vRest(vLines.begin() + 3, vLines.end());
  EXPECT_EQ(vRest, (std::vector<std::string>{
                       "  Version Number: 177\n",
                       "  ***** WARNING *****\n",
                       "  Expecting IL version 178 and found version 177\n",
                       "  Cube Maps may not load correctly in this version and will not render correctly in game\n",
                       "  Please use the included version of libIL and not a custom build if you have issues\n",
                       "  ***** WARNING *****\n",
                   }));

  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 1, 1));
  ASSERT_EQ(pLoaded->GetBytesPerPixel(), 3);
  ASSERT_NE(pLoaded->GetData(0, 0)->mpData, nullptr);
  ASSERT_EQ(pLoaded->GetData(0, 0)->mlSize, 6);
  const std::array<unsigned char, 4> vFirst = PixelToRGBA8(pLoaded->GetData(0, 0)->mpData, pLoaded->GetPixelFormat());
  const std::array<unsigned char, 4> vSecond =
      PixelToRGBA8(pLoaded->GetData(0, 0)->mpData + 3, pLoaded->GetPixelFormat());
  EXPECT_EQ(vFirst, (std::array<unsigned char, 4>{255, 0, 0, 255}));
  EXPECT_EQ(vSecond, (std::array<unsigned char, 4>{0, 0, 255, 255}));

  log.Clear();
  pLoaded.reset(loader.LoadBitmap(sPath, 0, 0));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

}  // namespace
}  // namespace vyke
