/*
 * Checks how a cWorldLoaderHandler passes its modules to added loaders and picks one by file
 * extension. Fake loaders record what LoadMap receives and answer with a marker world, so the
 * returned pointer tells which loader ran. A log capture then shows what a failed lookup reports,
 * with loaders present and with none.
 */
#include "engine/resources/WorldLoaderHandler.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Answers every file of its extension with a marker world and remembers the arguments.
class cFakeWorldLoader : public iWorldLoader {
 public:
  cFakeWorldLoader(const tString& asExt, cWorld* apWorld) : mpWorld(apWorld) { AddSupportedExtension(asExt); }
  cWorld* LoadMap(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) override {
    msLastPath = asFile;
    mlLastFlags = alFlags;
    mpLastListener = apListener;
    return mpWorld;
  }
  cWorld* mpWorld;
  tWString msLastPath;
  // Starts at -1 so that a recorded flags value of 0 differs from no call at all.
  int mlLastFlags = -1;
  iWorldStreamerListener* mpLastListener = nullptr;
};

// The modules are only handed on, never used: marker addresses stand for them.
template <class T>
T* Marker(uintptr_t alValue) {
  return reinterpret_cast<T*>(alValue);
}

TEST(WorldLoaderHandlerTest, WorldLoaderHandler_HandsEachLoaderTheModulesAndLoadsByExtension) {
  // Four different addresses, so two modules swapped on the way to a loader would fail the checks
  // below.
  cWorldLoaderHandler handler(Marker<cResources>(0x10), Marker<cGraphics>(0x20), Marker<cScene>(0x30),
                              Marker<cPhysics>(0x40));
  auto* pOld = new cFakeWorldLoader("map", Marker<cWorld>(0x100));
  auto* pSplit = new cFakeWorldLoader("vkm", Marker<cWorld>(0x200));
  handler.AddLoader(pOld);
  handler.AddLoader(pSplit);

  for (cFakeWorldLoader* pLoader : {pOld, pSplit}) {
    EXPECT_EQ(pLoader->GetScene(), Marker<cScene>(0x30));
    EXPECT_EQ(pLoader->GetGraphics(), Marker<cGraphics>(0x20));
    EXPECT_EQ(pLoader->GetResources(), Marker<cResources>(0x10));
    EXPECT_EQ(pLoader->GetPhysics(), Marker<cPhysics>(0x40));
  }
  // Types come in the order the loaders were added. The extra parentheses keep the macro from
  // splitting the list at its comma.
  EXPECT_EQ(handler.GetSupportedTypes(), (tStringVec{"map", "vkm"}));

  // The upper-case "VKM" must still find the loader registered as "vkm", while the path reaches it
  // with its case unchanged.
  EXPECT_EQ(handler.LoadWorld(u"maps/Level.VKM", 3, Marker<iWorldStreamerListener>(0x50)), Marker<cWorld>(0x200));
  EXPECT_EQ(pSplit->msLastPath, u"maps/Level.VKM");
  EXPECT_EQ(pSplit->mlLastFlags, 3);
  EXPECT_EQ(pSplit->mpLastListener, Marker<iWorldStreamerListener>(0x50));
  EXPECT_EQ(handler.LoadWorld(u"maps/old.map", 0, nullptr), Marker<cWorld>(0x100));
  EXPECT_EQ(pOld->msLastPath, u"maps/old.map");

  test::cLogCapture log;
  EXPECT_EQ(handler.LoadWorld(u"maps/level.xml", 0, nullptr), nullptr);
  // Without a dot the extension is empty, hence the '' in the second expected line.
  EXPECT_EQ(handler.LoadWorld(u"maps/level", 0, nullptr), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ERROR: No loader for file extension 'xml' found!\n",
                                                   "ERROR: No loader for file extension '' found!\n"}));
}

TEST(WorldLoaderHandlerTest, WorldLoaderHandler_WithoutLoadersLoadsNothingSilently) {
  cWorldLoaderHandler handler(nullptr, nullptr, nullptr, nullptr);
  test::cLogCapture log;
  // The same call with a loader of another type added would log an error; with no loaders it
  // returns null and logs nothing.
  EXPECT_EQ(handler.LoadWorld(u"maps/level.vkm", 0, nullptr), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace vyke
