/*
 * Sends the config handler the load and save messages directly and checks its fields and the files
 * it writes. Settings go from XML text through cConfigFile into the handler, and for saving back
 * out through a second cConfigFile that is read again from disk. The handlers get a null editor,
 * as these messages do not need one here. Preferences take another path: the handler passes their
 * XML element on to a separate object, if it has one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdPreferences.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/XmlElement.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

TEST(EdConfigHandler, ScreenSizeTable) {
  struct cCase {
    const char* msScreen;
    cVector2l mvExpected;
  };
  // Size wins over Width and Height, but only with exactly two numbers: "1280 720" is used, while
  // "1280" falls back to 1600 by 900. With nothing usable the size is 1024 by 576.
  const cCase vCases[] = {
      {"<Screen Width=\"1600\" Height=\"900\" />", cVector2l(1600, 900)},
      {"<Screen Size=\"1280 720\" Width=\"1600\" />", cVector2l(1280, 720)},
      {"<Screen Size=\"1280\" Width=\"1600\" Height=\"900\" />", cVector2l(1600, 900)},
      {"<Screen Size=\"1 2 3\" />", cVector2l(1024, 576)},
      {"", cVector2l(1024, 576)},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msScreen);
    test::cTempFolder folder;
    cConfigFile config(folder.Write("user.cfg", c.msScreen));
    config.Load();
    // A new handler for each row, so no size carries over from the row before.
    cEdConfigHandler handler(nullptr);
    handler.DispatchMessage(eEdModuleMsg_LoadLocalConfig, &config);
    EXPECT_EQ(handler.mvScreenSize.x, c.mvExpected.x);
    EXPECT_EQ(handler.mvScreenSize.y, c.mvExpected.y);
  }
}

TEST(EdConfigHandler, SavesSizeInsteadOfTheOlderKeys) {
  test::cTempFolder folder;
  cConfigFile input(folder.Write("user.cfg",
                                 "<Screen Width=\"1600\" Height=\"900\" TextureQuality=\"2\" ShadowQuality=\"0\" "
                                 "TextureAnisotropy=\"4\" TextureFilter=\"1\" />"
                                 "<Entity CustomOpenWithApps=\"viewer\" />"));
  ASSERT_TRUE(input.Load());
  cEdConfigHandler handler(nullptr);
  handler.DispatchMessage(eEdModuleMsg_LoadLocalConfig, &input);
  EXPECT_EQ(handler.mlTextureQuality, 2);
  EXPECT_EQ(handler.mlShadowQuality, 0);
  EXPECT_EQ(handler.mlTextureFilter, 1);
  EXPECT_FLOAT_EQ(handler.mfTextureAnisotropy, 4.0f);
  EXPECT_EQ(handler.msCustomOpenWithApps, u"viewer");

  cConfigFile output(folder.Path("saved.cfg"));
  handler.DispatchMessage(eEdModuleMsg_SaveLocalConfig, &output);
  ASSERT_TRUE(output.Save());
  // Read from disk through a new object, so the checks see what was really written and not values
  // held in memory.
  cConfigFile reread(folder.Path("saved.cfg"));
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetString("Screen", "Size", ""), "1600 900");
  // The fallback "none" can only come back if the key is absent, which tells a missing key from an
  // empty one.
  EXPECT_EQ(reread.GetString("Screen", "Width", "none"), "none");
  EXPECT_EQ(reread.GetString("Screen", "Height", "none"), "none");
  EXPECT_EQ(reread.GetInt("Screen", "TextureQuality", -1), 2);
  EXPECT_EQ(reread.GetInt("Screen", "ShadowQuality", -1), 0);
  EXPECT_EQ(reread.GetString("Entity", "CustomOpenWithApps", ""), "viewer");
  EXPECT_EQ(reread.GetInt("Screen", "TextureFilter", -1), 1);
  EXPECT_FLOAT_EQ(reread.GetFloat("Screen", "TextureAnisotropy", -1), 4.0f);

  // The keys are written in their fixed order: the screen's five, then the entity section.
  std::ifstream file(folder.Root() / "saved.cfg");
  const std::string sText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t lLast = 0;
  for (const char* sKey : {"<Screen", "Size=", "TextureFilter=", "TextureQuality=", "TextureAnisotropy=",
                           "ShadowQuality=", "<Entity", "CustomOpenWithApps="}) {
    SCOPED_TRACE(sKey);
    // Each search starts where the last key was found, so a key written too early is not found and
    // the test fails.
    const size_t lAt = sText.find(sKey, lLast);
    ASSERT_NE(lAt, std::string::npos) << sText;
    lLast = lAt;
  }
}

// Load adds 1 and Save adds 10, so the sum tells the calls apart: 11 means one of each, while two
// loads would give 2.
class cCountingPreferences : public iEdPreferences {
 public:
  explicit cCountingPreferences(int* apCalls) : mpCalls(apCalls) {}
  void Load(cXmlElement*) override { ++*mpCalls; }
  void Save(cXmlElement*) override { *mpCalls += 10; }

 private:
  int* mpCalls;
};

TEST(EdConfigHandler, HandsThePreferencesDocumentToThePreferencesObjectWhenThereIsOne) {
  cXmlElement root("Preferences", nullptr);
  // Without a preferences object both messages must simply pass.
  cEdConfigHandler without(nullptr);
  without.DispatchMessage(eEdModuleMsg_LoadPreferences, &root);
  without.DispatchMessage(eEdModuleMsg_SavePreferences, &root);

  int lCalls = 0;
  cEdConfigHandler with(nullptr);
  with.SetPreferences(new cCountingPreferences(&lCalls));
  with.DispatchMessage(eEdModuleMsg_LoadPreferences, &root);
  with.DispatchMessage(eEdModuleMsg_SavePreferences, &root);
  EXPECT_EQ(lCalls, 11);
}

}  // namespace
}  // namespace vyke
