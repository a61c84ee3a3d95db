/*
 * Runs the font manager inside a real cResources, with a graphics device double that hands out
 * fonts which only record how they were asked to load. A request goes from CreateFontData through
 * the file lookup to the device, then to the loader that suits the file's extension. The call list
 * sits in the device and is shared by its fonts, so a test can read what reached a loader even
 * when the load was refused. The tests cover sharing, loader choice, failures and shutdown.
 */
#include "engine/resources/FontManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/resources/FontData.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// One load request as a font received it. The loaders fill it with positional brace lists, so the
// field order must match theirs.
struct tFontCall {
  tString msKind;
  tWString msPath;
  int mlSize = 0;
  uint16_t mlFirst = 0, mlLast = 0;
  // The modules the font held when it was asked to load.
  cResources* mpResources = nullptr;
  cBitmapLoaderHandler* mpBitmapLoader = nullptr;
};

// A font that notes how it was filled; "broken" files refuse.
class cNotingFont : public iFontData {
 public:
  // The list is borrowed from the device, which must outlive the font.
  cNotingFont(const tString& asName, std::vector<tFontCall>* apCalls) : iFontData(asName, nullptr), mpCalls(apCalls) {}
  bool CreateFromFontFile(const tWString& asFile, int alSize, uint16_t alFirst, uint16_t alLast) override {
    mpCalls->push_back({"ttf", asFile, alSize, alFirst, alLast, GetResources(), mpBitmapLoader});
    // The call is recorded before this result, so refused loads are listed too.
    return cString::To8Char(asFile).find("broken") == tString::npos;
  }
  bool CreateFromBitmapFile(const tWString& asFile) override {
    // A bitmap font is asked for without a size or character range, so those fields are recorded
    // as zero.
    mpCalls->push_back({"fnt", asFile, 0, 0, 0, GetResources(), mpBitmapLoader});
    return cString::To8Char(asFile).find("broken") == tString::npos;
  }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

 private:
  std::vector<tFontCall>* mpCalls;
};

class cFontDevice : public cRecordingLowLevelGraphics {
 public:
  iFontData* CreateFontData(const tString& asName) override {
    ++mlMade;
    return new cNotingFont(asName, &mvCalls);
  }
  std::vector<tFontCall> mvCalls;
  // Counts fonts made, whether or not their load then succeeds.
  int mlMade = 0;
};

class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The contents are never parsed, as the font double looks only at the path. "odd.otf" has to
    // exist so that its request fails on the extension and not on the lookup.
    for (const char* pName : {"fonts/Sans.TTF", "fonts/pixel.fnt", "fonts/broken.fnt", "fonts/odd.otf"})
      mFolder.Write(pName, "x");
    mpResources->AddResourceDir(mFolder.Path("fonts"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetFontManager();
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  iLowLevelResources mBackEnd;
  cFontDevice mDevice;
  // Declared after the back end and device it points to, so it is destroyed before them.
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
  // Borrowed from mpResources and not to be used once that is reset.
  cFontManager* mpManager = nullptr;
};

TEST_F(FontManagerTest, NamesDifferingInCaseShareOneFontUntilItsLastUserGoes) {
  iFontData* pFont = mpManager->CreateFontData("SANS.ttf", 24, 32, 126);
  ASSERT_NE(pFont, nullptr);
  // The size and range are left out here, yet the font already loaded at 24 comes back and no
  // second load is recorded.
  EXPECT_EQ(mpManager->CreateFontData("sans.TTF"), pFont);
  EXPECT_EQ(mDevice.mlMade, 1);
  ASSERT_EQ(mDevice.mvCalls.size(), 1u);
  // A capital "TTF" on disk is still a font file, rendered at the size and range asked.
  EXPECT_EQ(mDevice.mvCalls[0].msKind, "ttf");
  EXPECT_EQ(mDevice.mvCalls[0].msPath, mFolder.Path("fonts/Sans.TTF"));
  EXPECT_EQ(mDevice.mvCalls[0].mlSize, 24);
  EXPECT_EQ(mDevice.mvCalls[0].mlFirst, 32);
  EXPECT_EQ(mDevice.mvCalls[0].mlLast, 126);
  // The manager hands the font its modules before it loads.
  EXPECT_EQ(mDevice.mvCalls[0].mpResources, mpResources.get());
  EXPECT_EQ(mDevice.mvCalls[0].mpBitmapLoader, mpResources->GetBitmapLoaderHandler());
  EXPECT_EQ(pFont->GetResources(), mpResources.get());
  EXPECT_EQ(pFont->GetUserCount(), 2u);

  // Two creates gave two users: the first Destroy leaves one and the font stays, the second
  // removes it.
  mpManager->Destroy(pFont);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->Destroy(pFont);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(FontManagerTest, BitmapFontsLoadFromTheirDescriptionFile) {
  iFontData* pFont = mpManager->CreateFontData("Pixel.fnt");
  ASSERT_NE(pFont, nullptr);
  ASSERT_EQ(mDevice.mvCalls.size(), 1u);
  EXPECT_EQ(mDevice.mvCalls[0].msKind, "fnt");
  // The description's pages are found through the modules it was given first.
  EXPECT_EQ(mDevice.mvCalls[0].mpResources, mpResources.get());
  EXPECT_EQ(mDevice.mvCalls[0].mpBitmapLoader, mpResources->GetBitmapLoaderHandler());
  EXPECT_EQ(pFont->GetFullPath(), mFolder.Path("fonts/pixel.fnt"));
}

TEST_F(FontManagerTest, MissingUnknownAndUnreadableFontsGiveNullAndKeepNothing) {
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateFontData("Nowhere.ttf"), nullptr);
  // This message has the name in lower case, while the one about the extension keeps the caller's
  // spelling.
  EXPECT_EQ(log.Count("ERROR: Couldn't create font 'nowhere.ttf'\n"), 1);
  EXPECT_EQ(mpManager->CreateFontData("Odd.otf"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Font 'Odd.otf' has an unkown extension!\n"), 1);
  // The font reports its own failure; the manager adds none.
  const int lErrorsBefore = log.CountContaining("ERROR");
  EXPECT_EQ(mpManager->CreateFontData("broken.fnt"), nullptr);
  // The double logs nothing when it refuses, so an extra error could only come from outside the
  // font.
  EXPECT_EQ(log.CountContaining("ERROR"), lErrorsBefore);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(FontManagerTest, FontsStillHeldAtExitGoWithTheManager) {
  ASSERT_NE(mpManager->CreateFontData("sans.ttf"), nullptr);
  test::cLogCapture log;
  // Reset by hand while the log capture is alive, since the fixture's own teardown would come too
  // late to be seen.
  mpResources.reset();
  EXPECT_EQ(log.Count(" Done with fonts\n"), 1);
}

}  // namespace
}  // namespace vyke
