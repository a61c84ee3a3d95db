/*
 * Checks that the handler gives a video to the loader registered for its extension, passes on the
 * graphics pointer, and returns null with one logged error for an unknown extension.
 */
#include "engine/resources/VideoLoaderHandler.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Answers every "ogv" file with a marker stream and remembers the path.
class cFakeVideoLoader : public iVideoLoader {
 public:
  cFakeVideoLoader() { AddSupportedExtension("ogv"); }
  iVideoStream* LoadVideo(const tWString& asFile) override {
    msLastPath = asFile;
    return reinterpret_cast<iVideoStream*>(0x30);
  }
  tWString msLastPath;
};

TEST(VideoLoaderHandlerTest, VideoLoaderHandler_LoadsThroughTheLoaderOfTheExtension) {
  // Both made-up addresses are only compared in this test, never dereferenced, so no graphics back
  // end is needed.
  cVideoLoaderHandler handler(nullptr, reinterpret_cast<iLowLevelGraphics*>(0x20));
  auto* pLoader = new cFakeVideoLoader();
  handler.AddLoader(pLoader);

  EXPECT_EQ(pLoader->GetLowLevelGraphics(), reinterpret_cast<iLowLevelGraphics*>(0x20));
  // Upper case "OGV" must match the registered "ogv", while the path reaches the loader unchanged.
  EXPECT_EQ(handler.LoadVideo(u"intro.OGV"), reinterpret_cast<iVideoStream*>(0x30));
  EXPECT_EQ(pLoader->msLastPath, u"intro.OGV");

  test::cLogCapture log;
  EXPECT_EQ(handler.LoadVideo(u"intro.avi"), nullptr);
  EXPECT_EQ(log.Count("ERROR: No loader for file extension 'avi' found!\n"), 1);
}

}  // namespace
}  // namespace vyke
