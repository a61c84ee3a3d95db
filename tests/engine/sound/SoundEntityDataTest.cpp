/*
 * Feeds small XML texts to the sound entity data class and checks what it reads, how it fails, how
 * it picks a random sound and what it preloads. Most tests go through the fixture's Load, which
 * writes the text to a temporary folder and parses it without a sound module. The preloading tests
 * need real wave files and a running sound system, so they build a test bed for each case and
 * watch the sound manager's resource count.
 */
#include "engine/sound/SoundEntityData.h"

#include <gtest/gtest.h>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SoundManager.h"
#include "engine/sound/SoundData.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class SoundEntityDataTest : public ::testing::Test {
 protected:
  // Data loaded from a file of the given text.
  std::unique_ptr<cSoundEntityData> Load(const std::string& asText, bool* apLoaded = nullptr) {
    // Each call writes the same file name again, so a later Load in one test replaces the earlier
    // text on disk.
    const tWString sPath = mFolder.Write("data.snt", asText);
    auto pData = std::make_unique<cSoundEntityData>("data.snt", &mResources, nullptr);
    const bool bLoaded = pData->CreateFromFile(sPath);
    if (apLoaded) *apLoaded = bLoaded;
    // The object is returned even when loading failed, so that a test can look at what was read
    // before the failure. The result itself goes out through apLoaded, which may be null.
    return pData;
  }
  // Names the sounds s0.ogg, s1.ogg and so on. No such files are written, as these tests read only
  // the names.
  static std::string WithSounds(int alCount) {
    std::string sText = "<S><SOUNDS><Main>";
    for (int i = 0; i < alCount; ++i) sText += "<Sound File=\"s" + std::to_string(i) + ".ogg\" />";
    return sText + "</Main></SOUNDS><PROPERTIES /></S>";
  }

  test::cTempFolder mFolder;
  // Must stand before mResources, which is given its address; members are destroyed in reverse, so
  // the resources go first.
  iLowLevelResources mLowLevel;
  cResources mResources{&mLowLevel, nullptr};
};

TEST_F(SoundEntityDataTest, MissingAttributesTakeTheFileDefaultsAndMainIsOptional) {
  bool bLoaded = false;
  // The root element's name is not checked, and an empty SOUNDS element without Main still loads.
  auto pData = Load("<Anything><SOUNDS /><PROPERTIES /></Anything>", &bLoaded);
  EXPECT_TRUE(bLoaded);
  EXPECT_TRUE(pData->GetMainSounds().empty());
  // With no sounds the pick gives an empty name.
  EXPECT_EQ(pData->GetRandomSoundName(true), "");
  EXPECT_TRUE(pData->GetUse3D());
  EXPECT_TRUE(pData->GetLoop());
  EXPECT_TRUE(pData->GetStream());
  EXPECT_FALSE(pData->GetBlockable());
  EXPECT_FLOAT_EQ(pData->GetBlockVolumeMul(), 0.6f);
  EXPECT_FLOAT_EQ(pData->GetVolume(), 1);
  // An attribute that is left out gives 1 here, while an object that has loaded nothing reports 0
  // for both distances.
  EXPECT_FLOAT_EQ(pData->GetMaxDistance(), 1);
  EXPECT_FLOAT_EQ(pData->GetMinDistance(), 1);
  EXPECT_EQ(pData->GetPriority(), 0);

  pData = Load("<S><SOUNDS><Main><A File=\"a.ogg\" /><B /></Main></SOUNDS>"
               "<PROPERTIES Loop=\"false\" MaxDistance=\"30\" Priority=\"4\" /></S>");
  // A sound without a file still counts, as an empty name.
  EXPECT_EQ(pData->GetMainSounds(), (tStringVec{"a.ogg", ""}));
  EXPECT_FALSE(pData->GetLoop());
  EXPECT_FLOAT_EQ(pData->GetMaxDistance(), 30);
  EXPECT_EQ(pData->GetPriority(), 4);
}

TEST_F(SoundEntityDataTest, FilesWithoutTheRequiredElementsFailWithTheirMessage) {
  struct tCase {
    std::string msText;
    std::string msMessage;
  };
  // In order: no SOUNDS, sounds but no PROPERTIES, and text that breaks off before its elements
  // are closed. Each must give its own message.
  const tCase vCases[] = {
      {"<S><PROPERTIES /></S>", "Couldn't find SOUNDS element in '"},
      {"<S><SOUNDS><Main><A File=\"a.ogg\" /></Main></SOUNDS></S>", "Couldn't find PROPERTIES element in '"},
      {"<S><SOUNDS>", "Couldn't load sound entity data '"},
  };
  for (const tCase& c : vCases) {
    // A new capture for each case keeps the expected count at 1.
    test::cLogCapture log;
    bool bLoaded = true;
    Load(c.msText, &bLoaded);
    EXPECT_FALSE(bLoaded) << c.msText;
    EXPECT_EQ(log.CountContaining(c.msMessage), 1) << c.msText;
  }
}

TEST_F(SoundEntityDataTest, AvoidingTheLastPickNeverRepeatsASoundWhenThereAreMoreThanTwo) {
  auto pThree = Load(WithSounds(3));
  // The first pick has no predecessor; it only gives the loop a name to compare with.
  tString sLast = pThree->GetRandomSoundName(true);
  bool bSawFirst = false;
  for (int i = 0; i < 300; ++i) {
    const tString sPick = pThree->GetRandomSoundName(true);
    EXPECT_NE(sPick, sLast);
    // Notes that the first sound turns up at all, since a pick that skips the last index could
    // otherwise leave index 0 out unnoticed.
    bSawFirst |= sPick == "s0.ogg";
    sLast = sPick;
  }
  EXPECT_TRUE(bSawFirst);

  // With two sounds the pick is plain random, so a repeat shows up.
  auto pTwo = Load(WithSounds(2));
  bool bRepeated = false;
  sLast = pTwo->GetRandomSoundName(true);
  // If both sounds are equally likely, 200 picks without a repeat have a chance of 1 in 2 to the
  // power of 200, so the test does not fail by bad luck.
  for (int i = 0; i < 200 && !bRepeated; ++i) {
    const tString sPick = pTwo->GetRandomSoundName(true);
    bRepeated = sPick == sLast;
    sLast = sPick;
  }
  EXPECT_TRUE(bRepeated);
  // With a single sound there is nothing else to choose, so it is returned although avoiding is
  // asked for.
  EXPECT_EQ(Load(WithSounds(1))->GetRandomSoundName(true), "s0.ogg");
}


TEST_F(SoundEntityDataTest, IsAScriptableResourceOfItsOwnClass) {
  auto pData = Load(WithSounds(1));
  // Asks through the base pointer, so the name has to come from the virtual override.
  const iScriptableBaseClass* pScriptable = pData.get();
  EXPECT_EQ(pScriptable->GetScriptableClassName(), "cSoundEntityData");
  EXPECT_FALSE(pData->Reload());
}

TEST_F(SoundEntityDataTest, PreloadingLoadsEverySoundUnlessTheDataStreams) {
  struct tCase {
    const char* msStream;
    size_t mlLoaded;
  };
  // The empty case stands for the default, which is streaming, so only the explicit false loads
  // the two files.
  const tCase vCases[] = {{"", 0}, {"Stream=\"true\"", 0}, {"Stream=\"false\"", 2}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msStream);
    test::cSoundTestBed bed;
    bed.WriteConstant("a.wav", 0.5f, 441);
    bed.WriteConstant("b.wav", 0.5f, 441);
    const tWString sPath = bed.mFolder.Write(
        "sounds/d.snt", std::string("<S><SOUNDS><Main><A File=\"a.wav\" /><B File=\"b.wav\" /></Main></SOUNDS>"
                                    "<PROPERTIES ") + c.msStream + " /></S>");
    bed.Start();
    cSoundEntityData data("d.snt", bed.Resources(), bed.Sound());
    ASSERT_TRUE(data.CreateFromFile(sPath));
    cSoundManager* pManager = bed.Resources()->GetSoundManager();
    // The difference is compared, not the total, so resources loaded by the start of the bed do
    // not matter.
    const size_t lBefore = pManager->GetResourceNum();
    data.PreloadSounds(false);
    EXPECT_EQ(pManager->GetResourceNum() - lBefore, c.mlLoaded);
  }
}


TEST_F(SoundEntityDataTest, PreloadedSoundsTakeTheLoopAnd3DFlagsOfTheData) {
  struct tCase {
    const char* msProps;
    bool mbNonBlocking;
    bool mbLoop;
    bool mb3D;
  };
  // The second case leaves out Loop and Use3D, so it also shows that the file defaults of true
  // reach the preloaded sound.
  const tCase vCases[] = {
      {"Stream=\"false\" Loop=\"false\" Use3D=\"false\"", false, false, false},
      {"Stream=\"false\"", true, true, true},
      {"Stream=\"false\" Loop=\"true\" Use3D=\"false\"", false, true, false},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msProps);
    test::cSoundTestBed bed;
    bed.WriteConstant("a.wav", 0.5f, 441);
    const tWString sPath = bed.mFolder.Write(
        "sounds/d.snt",
        std::string("<S><SOUNDS><Main><A File=\"a.wav\" /></Main></SOUNDS><PROPERTIES ") + c.msProps + " /></S>");
    bed.Start();
    cSoundEntityData data("d.snt", bed.Resources(), bed.Sound());
    ASSERT_TRUE(data.CreateFromFile(sPath));
    data.PreloadSounds(c.mbNonBlocking);
    cSoundManager* pManager = bed.Resources()->GetSoundManager();
    const size_t lLoaded = pManager->GetResourceNum();
    // Asking again finds the preloaded data instead of opening the file anew.
    iSoundData* pSound = pManager->CreateSoundData("a.wav", false, !c.mbLoop, !c.mb3D, false);
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pManager->GetResourceNum(), lLoaded);
    EXPECT_FALSE(pSound->IsStream());
    EXPECT_EQ(pSound->IsLooping(), c.mbLoop);
    EXPECT_EQ(pSound->Is3D(), c.mb3D);
    EXPECT_EQ(pSound->IsNonBlocking(), c.mbNonBlocking);
  }
}

TEST_F(SoundEntityDataTest, UnloadAndDestroyKeepTheLoadedData) {
  auto pData = Load("<S><SOUNDS><Main><A File=\"a.ogg\" /><B File=\"b.ogg\" /></Main></SOUNDS>"
                    "<PROPERTIES Volume=\"0.5\" Priority=\"3\" Loop=\"false\" /></S>");
  // Reload gives false for this class, so the values could not be read back after an unload; both
  // calls must leave them in place.
  pData->Unload();
  pData->Destroy();
  EXPECT_FALSE(pData->Reload());
  EXPECT_EQ(pData->GetMainSounds(), (tStringVec{"a.ogg", "b.ogg"}));
  EXPECT_FLOAT_EQ(pData->GetVolume(), 0.5f);
  EXPECT_EQ(pData->GetPriority(), 3);
  EXPECT_FALSE(pData->GetLoop());
  EXPECT_EQ(pData->GetFullPath(), mFolder.Path("data.snt"));
}

TEST_F(SoundEntityDataTest, APlainPickIsRememberedForTheNextPickThatAvoidsIt) {
  auto pData = Load(WithSounds(3));
  for (int i = 0; i < 200; ++i) {
    // The plain pick may repeat, but it is still recorded. Each round therefore checks one plain
    // pick against the avoiding pick right after it.
    const tString sPlain = pData->GetRandomSoundName(false);
    EXPECT_NE(pData->GetRandomSoundName(true), sPlain);
  }
  // Without avoiding, three sounds may repeat.
  bool bRepeated = false;
  tString sLast = pData->GetRandomSoundName(false);
  for (int i = 0; i < 300 && !bRepeated; ++i) {
    const tString sPick = pData->GetRandomSoundName(false);
    bRepeated = sPick == sLast;
    sLast = sPick;
  }
  EXPECT_TRUE(bRepeated);
}

TEST_F(SoundEntityDataTest, EveryPropertyIsReadFromTheFirstElementsOnly) {
  // Values of an object before any load. They differ from the file defaults: loop and stream are
  // off here, but on for a file that leaves them out.
  const auto pFresh = std::make_unique<cSoundEntityData>("fresh.snt", &mResources, nullptr);
  EXPECT_FLOAT_EQ(pFresh->GetVolume(), 1);
  EXPECT_FLOAT_EQ(pFresh->GetMaxDistance(), 0);
  EXPECT_FLOAT_EQ(pFresh->GetMinDistance(), 0);
  EXPECT_FALSE(pFresh->GetStream());
  EXPECT_FALSE(pFresh->GetLoop());
  EXPECT_TRUE(pFresh->GetUse3D());
  EXPECT_EQ(pFresh->GetRandomSoundName(true), "");

  // The second Main, SOUNDS and PROPERTIES carry other values, so merging or overwriting would
  // show in the checks. The XML comment between the sounds adds no entry, and the unknown
  // attribute does no harm.
  auto pData = Load(
      "<S><SOUNDS><Main><A File=\"a.ogg\" /><!-- none --><B File=\"b.ogg\" /></Main><Main><C File=\"c.ogg\" /></Main>"
      "</SOUNDS><SOUNDS><Main><D File=\"d.ogg\" /></Main></SOUNDS>"
      "<PROPERTIES Use3D=\"false\" Loop=\"false\" Stream=\"false\" Blockable=\"true\" BlockVolumeMul=\"0.25\" "
      "Volume=\"0.5\" MaxDistance=\"40\" MinDistance=\"4\" Priority=\"12\" Unknown=\"3\" />"
      "<PROPERTIES Volume=\"0.1\" Priority=\"1\" /></S>");
  EXPECT_EQ(pData->GetMainSounds(), (tStringVec{"a.ogg", "b.ogg"}));
  EXPECT_FALSE(pData->GetUse3D());
  EXPECT_FALSE(pData->GetLoop());
  EXPECT_FALSE(pData->GetStream());
  EXPECT_TRUE(pData->GetBlockable());
  EXPECT_FLOAT_EQ(pData->GetBlockVolumeMul(), 0.25f);
  EXPECT_FLOAT_EQ(pData->GetVolume(), 0.5f);
  EXPECT_FLOAT_EQ(pData->GetMaxDistance(), 40);
  EXPECT_FLOAT_EQ(pData->GetMinDistance(), 4);
  EXPECT_EQ(pData->GetPriority(), 12);
  EXPECT_EQ(pData->GetFullPath(), mFolder.Path("data.snt"));
}

TEST_F(SoundEntityDataTest, AFailedLoadNamesTheFileAndKeepsTheSoundsReadBeforeIt) {
  const std::string sPath = cString::To8Char(mFolder.Path("data.snt"));
  {
    test::cLogCapture log;
    bool bLoaded = true;
    auto pData = Load("<S><SOUNDS><Main><A File=\"a.ogg\" /></Main></SOUNDS></S>", &bLoaded);
    EXPECT_FALSE(bLoaded);
    EXPECT_EQ(log.Count("ERROR: Couldn't find PROPERTIES element in '" + sPath + "'!\n"), 1);
    // The sounds are read before PROPERTIES is looked for, so a failure there leaves the list
    // filled. Callers have to go by the return value, not by an empty list.
    EXPECT_EQ(pData->GetMainSounds(), (tStringVec{"a.ogg"}));
    EXPECT_EQ(pData->GetFullPath(), mFolder.Path("data.snt"));
  }
  {
    test::cLogCapture log;
    bool bLoaded = true;
    Load("<S><PROPERTIES /></S>", &bLoaded);
    EXPECT_FALSE(bLoaded);
    EXPECT_EQ(log.Count("ERROR: Couldn't find SOUNDS element in '" + sPath + "'!\n"), 1);
  }
  {
    // A file that isn't there.
    test::cLogCapture log;
    const tWString sMissing = mFolder.Path("missing.snt");
    cSoundEntityData data("missing.snt", &mResources, nullptr);
    EXPECT_FALSE(data.CreateFromFile(sMissing));
    EXPECT_EQ(log.Count("ERROR: Couldn't load sound entity data '" + cString::To8Char(sMissing) + "'!\n"), 1);
    // The path is stored even for a file that could not be opened.
    EXPECT_EQ(data.GetFullPath(), sMissing);
  }
}

}  // namespace
}  // namespace vyke
