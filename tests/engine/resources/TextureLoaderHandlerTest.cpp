/*
 * Checks how the texture loader handler picks a loader by file extension and passes calls on to
 * it. The loader used here returns or records its arguments, so the tests can see that they arrive
 * unchanged. No texture or graphics device is created: both are made-up addresses that are
 * compared but never dereferenced. A handler without loaders fails silently, while one with
 * loaders logs an extension that none of them supports.
 */
#include "engine/resources/TextureLoaderHandler.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Accepts "tex" files and records the arguments of the data loads.
class cFakeTextureLoader : public iTextureLoader {
 public:
  cFakeTextureLoader() { AddSupportedExtension("tex"); }

  // Returns the texture it was given, so a caller that gets its own pointer back knows the call
  // reached this loader.
  iTexture* LoadTexture(const tWString&, eTextureUsage, eTextureType, iTexture* apExisting, int) override {
    return apExisting;
  }
  iTexture* LoadAnimatedTexture(const tWString&, eTextureUsage, eTextureType, iTexture*, int) override {
    return nullptr;
  }
  bool CanStreamTexture(const tWString&) override { return true; }
  iTexture* CreateTextureForStreaming(const tWString&, eTextureUsage, eTextureType, iTexture* apExisting) override {
    return apExisting;
  }
  iTexture* CreateAnimatedTextureForStreaming(const tWString&, eTextureUsage, eTextureType, iTexture*) override {
    return nullptr;
  }
  bool LoadTextureData(const tWString&, iTexture* apTexture, int alFlags, int alMaxSize) override {
    mpTexture = apTexture;
    mlFlags = alFlags;
    mlMaxSize = alMaxSize;
    return true;
  }
  bool LoadAnimatedTextureData(const tWString&, iTexture*, int, int) override { return false; }

  // These start at values the test never passes, so finding 1 and 64 later proves that
  // LoadTextureData was called.
  iTexture* mpTexture = nullptr;
  int mlFlags = -1;
  int mlMaxSize = -1;
};

TEST(TextureLoaderHandlerTest, TextureLoaderHandler_WithoutLoadersEveryCallFailsSilently) {
  cTextureLoaderHandler handler(nullptr, nullptr);
  iTexture* pExisting = reinterpret_cast<iTexture*>(0x10);
  test::cLogCapture log;

  // A failed load gives null and not the existing texture, so the result can't be mistaken for a
  // reloaded one.
  EXPECT_EQ(handler.LoadTexture(u"a.dds", eTextureUsage_Normal, eTextureType_2D, pExisting, 0), nullptr);
  EXPECT_EQ(handler.LoadAnimatedTexture(u"a01.dds", eTextureUsage_Normal, eTextureType_2D, nullptr, 0), nullptr);
  EXPECT_FALSE(handler.CanStreamTexture(u"a.dds"));
  EXPECT_EQ(handler.CreateTextureForStreaming(u"a.dds", eTextureUsage_Normal, eTextureType_2D, pExisting), nullptr);
  EXPECT_EQ(handler.CreateAnimatedTextureForStreaming(u"a.dds", eTextureUsage_Normal, eTextureType_2D, nullptr),
            nullptr);
  EXPECT_FALSE(handler.LoadTextureData(u"a.dds", pExisting, 1, 64));
  EXPECT_FALSE(handler.LoadAnimatedTextureData(u"a.dds", pExisting, 1, 64));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(TextureLoaderHandlerTest, TextureLoaderHandler_ForwardsToTheLoaderOfTheExtension) {
  cTextureLoaderHandler handler(nullptr, reinterpret_cast<iLowLevelGraphics*>(0x20));
  auto* pLoader = new cFakeTextureLoader();
  // Adding the loader also gives it the handler's graphics pointer, which is read back below. The
  // test keeps pLoader only to look at it and doesn't delete it.
  handler.AddLoader(pLoader);
  iTexture* pTexture = reinterpret_cast<iTexture*>(0x10);

  EXPECT_EQ(pLoader->GetLowLevelGraphics(), reinterpret_cast<iLowLevelGraphics*>(0x20));
  // The extension matches regardless of case: TEX finds the loader registered for tex.
  EXPECT_TRUE(handler.CanStreamTexture(u"wall.TEX"));
  EXPECT_EQ(handler.LoadTexture(u"wall.tex", eTextureUsage_Normal, eTextureType_2D, pTexture, 0), pTexture);
  EXPECT_TRUE(handler.LoadTextureData(u"wall.tex", pTexture, 1, 64));
  EXPECT_EQ(pLoader->mpTexture, pTexture);
  EXPECT_EQ(pLoader->mlFlags, 1);
  EXPECT_EQ(pLoader->mlMaxSize, 64);

  // Capturing starts here so that only the failed lookup is counted. The message quotes the
  // extension without its dot.
  test::cLogCapture log;
  EXPECT_FALSE(handler.CanStreamTexture(u"wall.dds"));
  EXPECT_EQ(log.Count("ERROR: No loader for file extension 'dds' found!\n"), 1);
}

}  // namespace
}  // namespace vyke
