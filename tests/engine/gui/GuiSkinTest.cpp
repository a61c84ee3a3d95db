/*
 * Builds small skin files as XML text, loads them through the GUI module and checks which slots
 * get filled and what is written to the log. Most tests go through the fixture's loader, which
 * puts attribute, font and gfx fragments into one skin file and returns a fresh skin. Tests about
 * refused files or about loading twice construct the skin themselves. A log capture has to be
 * alive before the load whose messages it counts. The skin holds elements that belong with the
 * module, so a skin must be destroyed while the module still exists.
 */
#include "engine/gui/GuiSkin.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A font that keeps the size and glyph range it was made with.
class cRangeFont : public iFontData {
 public:
  explicit cRangeFont(const tString& asName) : iFontData(asName, nullptr) {}
  // Records the arguments and succeeds without opening the file, so an empty font file is enough.
  // The first and last glyph go into inherited fields and are read back through GetFirstChar and
  // GetLastChar.
  bool CreateFromFontFile(const tWString&, int alSize, uint16_t alFirst, uint16_t alLast) override {
    mlSize = alSize;
    mlFirstChar = alFirst;
    mlLastChar = alLast;
    return true;
  }
  bool CreateFromBitmapFile(const tWString&) override { return false; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  int mlSize = 0;
};

// Google Test makes a new fixture object for each test, so the file counter starts at zero and no
// skin is carried over from one test to the next.
class GuiSkinTest : public test::GuiModuleFixture {
 protected:
  // The icon is 12 by 10 so that width and height can't be confused. There are two numbered spin
  // images but no plain spin.tga, which lets a test tell an animated read from a single-image
  // read.
  void BeforeIndex() override {
    WriteImage("img/icon.tga", 12, 10);
    WriteImage("img/spin00.tga", 2, 2);
    WriteImage("img/spin01.tga", 2, 2);
    mFolder.Write("fonts/skinfont.ttf", "");
  }

  // The skin hands its elements back to the module, so it goes first.
  void TearDown() override {
    mpSkin.reset();
    GuiModuleFixture::TearDown();
  }

  // A skin of the sections given, loaded into a fresh skin.
  cGuiSkin* Load(const std::string& asAttributes, const std::string& asFonts, const std::string& asGfx) {
    // The counter is raised before use, giving skin1.skin, skin2.skin and so on, so repeated loads
    // within one test don't overwrite each other's file. The fragments are inserted unescaped and
    // must be valid XML.
    const tWString sPath = mFolder.Write("skin" + std::to_string(++mlFile) + ".skin",
                                         "<Skin><Attributes>" + asAttributes + "</Attributes><Fonts>" + asFonts +
                                             "</Fonts><GfxElements>" + asGfx + "</GfxElements></Skin>");
    // The assignment destroys the previous skin, so element and font pointers taken from an
    // earlier call must not be used afterwards. The returned pointer is non-owning and lasts until
    // the next call or TearDown.
    mpSkin = std::make_unique<cGuiSkin>("test", mpGui.get());
    EXPECT_TRUE(mpSkin->LoadFromFile(sPath));
    return mpSkin.get();
  }

  int mlFile = 0;
  std::unique_ptr<cGuiSkin> mpSkin;
};

TEST_F(GuiSkinTest, EverySlotMissingIsReportedAndTheSkinStillLoads) {
  test::cLogCapture log;
  cGuiSkin* pSkin = Load("", "", "");
  // The searched text stops before the slot name, so it counts one message per missing attribute.
  // The next check pins down one complete message, including its ending.
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'test' attribute "), 34);
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'test' attribute WindowLabelTextOffset!\n"), 1);
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'test' font "), 3);
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'test' gfx "), 121);
  // A missing attribute reads as a zero vector, while a missing gfx or font reads as null, so
  // callers can't tell an absent attribute from one set to zero.
  EXPECT_EQ(pSkin->GetAttribute(eGuiSkinAttribute_TabSeparation), cVector3f(0, 0, 0));
  EXPECT_EQ(pSkin->GetGfx(eGuiSkinGfx_PointerNormal), nullptr);
  EXPECT_EQ(pSkin->GetFont(eGuiSkinFont_Default), nullptr);
}

TEST_F(GuiSkinTest, AttributeValuesTakeUpToThreeSpaceSeparatedNumbers) {
  struct tCase {
    const char* msValue;
    cVector3f mvExpected;
  };
  // Only spaces separate numbers here: "1,2" gives (1, 0, 0) because reading stops at the comma
  // and nothing after it is used. A fourth number is dropped, missing ones stay 0, and text that
  // isn't a number gives 0.
  const tCase vCases[] = {
      {"4", cVector3f(4, 0, 0)},       {"1 2 3 4", cVector3f(1, 2, 3)}, {"1,2", cVector3f(1, 0, 0)},
      {"  2.5   -1 ", cVector3f(2.5f, -1, 0)}, {"", cVector3f(0, 0, 0)}, {"x", cVector3f(0, 0, 0)},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msValue);
    test::cLogCapture log;
    cGuiSkin* pSkin = Load(std::string("<A type=\"SliderButtonSize\" value=\"") + c.msValue + "\"/>", "", "");
    EXPECT_EQ(pSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize), c.mvExpected);
    // An entry with an empty or unreadable value still counts as found, so it isn't reported as
    // missing.
    EXPECT_EQ(log.CountContaining("attribute SliderButtonSize!"), 0);
  }
}

TEST_F(GuiSkinTest, UnknownTypesAreWarnedAboutAndSkipped) {
  test::cLogCapture log;
  // The gfx type differs from the real ButtonUpBackground only in case, which shows that type
  // names are matched case-sensitively.
  cGuiSkin* pSkin = Load("<A type=\"Bogus\" value=\"1\"/>", "<F type=\"Huge\" file=\"x.fnt\"/>",
                         "<G type=\"buttonupbackground\" color=\"1 0 0 1\"/>");
  EXPECT_EQ(log.CountContaining("Skin Attribute type 'Bogus' does not exist!\n"), 1);
  EXPECT_EQ(log.CountContaining("Skin Font type 'Huge' does not exist!\n"), 1);
  EXPECT_EQ(log.CountContaining("Skin gfx type 'buttonupbackground' does not exist!\n"), 1);
  EXPECT_EQ(pSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground), nullptr);
}

TEST_F(GuiSkinTest, FontEntriesReadSizeAndColourWithDefaults) {
  struct tCase {
    const char* msAttributes;
    cVector2f mvSize;
    cColor mColor;
  };
  // Unlike attribute values, a font size also accepts a comma and a tab as separators. A value
  // with too few numbers is dropped whole: "12" gives the default (1, 1), not (12, 1).
  const tCase vCases[] = {
      {"size=\"12 14\" color=\"0 0.5 1 1\"", cVector2f(12, 14), cColor(0, 0.5f, 1, 1)},
      // One number is not a size; three numbers are not a colour.
      {"size=\"12\" color=\"1 0 0\"", cVector2f(1, 1), cColor(1, 1, 1, 1)},
      {"size=\"10,\t11\"", cVector2f(10, 11), cColor(1, 1, 1, 1)},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msAttributes);
    cGuiSkin* pSkin = Load("", std::string("<F type=\"Default\" file=\"none.fnt\" ") + c.msAttributes + "/>", "");
    cGuiSkinFont* pFont = pSkin->GetFont(eGuiSkinFont_Default);
    // The slot is filled even though the font file can't be loaded, so code using a skin font must
    // check its font data separately.
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->mvSize, c.mvSize);
    EXPECT_EQ(pFont->mColor, c.mColor);
    EXPECT_EQ(pFont->GetMaterial(), nullptr);
    // The font manager could not load the file and said so itself.
    EXPECT_EQ(pFont->GetFontData(), nullptr);
  }
}

// The font file is made at size 16 with the glyphs 32 to 255; a later entry of the same type takes
// the slot.
TEST_F(GuiSkinTest, FontFilesAreMadeAtSixteenWithTheGlyphsFrom32To255AndALaterEntryWins) {
  // Fonts made by the device are now of the recording type, which is what lets the cast below
  // succeed.
  mDevice.mFontFactory = [](const tString& asName) { return new cRangeFont(asName); };
  cGuiSkin* pSkin = Load("",
                         "<F type=\"WindowLabel\" file=\"none.fnt\" size=\"3 3\"/>"
                         "<F type=\"WindowLabel\" file=\"skinfont.ttf\" size=\"9 10\"/>",
                         "");
  cGuiSkinFont* pFont = pSkin->GetFont(eGuiSkinFont_WindowLabel);
  ASSERT_NE(pFont, nullptr);
  EXPECT_EQ(pFont->mvSize, cVector2f(9, 10));
  auto* pData = dynamic_cast<cRangeFont*>(pFont->GetFontData());
  ASSERT_NE(pData, nullptr);
  // The entry's size of 9 by 10 ends up in mvSize only and doesn't affect the size the font is
  // created at.
  EXPECT_EQ(pData->mlSize, 16);
  EXPECT_EQ(pData->GetFirstChar(), 32);
  EXPECT_EQ(pData->GetLastChar(), 255);
}

TEST_F(GuiSkinTest, GfxEntriesReadMaterialAnimationFlagAndSizes) {
  struct tCase {
    const char* msAttributes;
    eGuiMaterial mMaterial;
    int mlMaterialWarnings;
  };
  // Material names ignore case, unlike type names. Both a missing and an unknown name fall back to
  // Alpha, but only the unknown one is warned about.
  const tCase vCases[] = {
      {"material=\"PremulAlpha\"", eGuiMaterial_PremulAlpha, 0},
      {"material=\"PREMULALPHA\"", eGuiMaterial_PremulAlpha, 0},
      {"material=\"font_normal\"", eGuiMaterial_FontNormal, 0},
      {"material=\"Modulative\"", eGuiMaterial_Modulative, 0},
      {"", eGuiMaterial_Alpha, 0},
      {"material=\"shiny\"", eGuiMaterial_Alpha, 1},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msAttributes);
    test::cLogCapture log;
    cGuiSkin* pSkin =
        Load("", "", std::string("<G type=\"WindowLabel\" color=\"1 0 0 1\" ") + c.msAttributes + "/>");
    cGuiGfxElement* pGfx = pSkin->GetGfx(eGuiSkinGfx_WindowLabel);
    ASSERT_NE(pGfx, nullptr);
    EXPECT_EQ(pGfx->GetMaterial(), mpGui->GetMaterial(c.mMaterial));
    // The entry names no file, so the element is a plain coloured one, and its first vertex shows
    // that the colour was applied.
    EXPECT_EQ(pGfx->GetVertex(0).mCol, cColor(1, 0, 0, 1));
    EXPECT_EQ(log.CountContaining("Material type 'shiny' does not exist!\n"), c.mlMaterialWarnings);
  }
}

// The word is matched without regard to case, but other usual spellings of true, such as "1" or
// "yes", count as false.
TEST_F(GuiSkinTest, AnimatedIsTrueOnlyForTheWordTrue) {
  struct tCase {
    const char* msAnimated;
    bool mbAnimated;
  };
  for (const tCase& c : {tCase{"TRUE", true}, tCase{"true", true}, tCase{"1", false}, tCase{"yes", false}}) {
    SCOPED_TRACE(c.msAnimated);
    test::cLogCapture log;
    cGuiSkin* pSkin = Load("", "",
                           std::string("<G type=\"PointerNormal\" file=\"spin.tga\" anim_frame_time=\"0.25\" "
                                       "anim_mode=\"Oscillate\" animated=\"") +
                               c.msAnimated + "\"/>");
    cGuiGfxElement* pGfx = pSkin->GetGfx(eGuiSkinGfx_PointerNormal);
    if (c.mbAnimated) {
      ASSERT_NE(pGfx, nullptr);
      ASSERT_EQ(pGfx->GetAnimationNum(), 1);
      EXPECT_FLOAT_EQ(pGfx->GetAnimation(0)->GetFrameLength(), 0.25f);
      EXPECT_EQ(pGfx->GetAnimation(0)->GetType(), eGuiGfxAnimationType_Oscillate);
      // With the flag on, "spin.tga" stands for the numbered files spin00.tga and spin01.tga,
      // hence two images in the buffer.
      EXPECT_EQ(pGfx->GetImageBufferSize(), 2);
    } else {
      // Read as one plain image "spin.tga", which does not exist.
      EXPECT_EQ(pGfx, nullptr);
      EXPECT_EQ(log.CountContaining("Could not load image 'spin.tga'!\n"), 1);
    }
  }
}

// A negative component makes the whole active size ignored: "-1 7" leaves 12 by 10, the image's
// own size, rather than 12 by 7. A valid active size leaves the image size unchanged.
TEST_F(GuiSkinTest, ActiveSizeAndOffsetApplyToImages) {
  test::cLogCapture log;
  cGuiSkin* pSkin = Load("", "",
                         "<G type=\"FrameCornerLU\" file=\"icon.tga\" offset=\"-2 3\" active_size=\"4 5\"/>"
                         "<G type=\"FrameCornerRU\" file=\"icon.tga\" active_size=\"-1 7\" anim_mode=\"wobble\"/>");
  cGuiGfxElement* pSized = pSkin->GetGfx(eGuiSkinGfx_FrameCornerLU);
  ASSERT_NE(pSized, nullptr);
  EXPECT_EQ(pSized->GetActiveSize(), cVector2f(4, 5));
  EXPECT_EQ(pSized->GetImageSize(), cVector2f(12, 10));
  EXPECT_EQ(pSized->GetOffset(), cVector3f(-2, 3, 0));
  cGuiGfxElement* pPlain = pSkin->GetGfx(eGuiSkinGfx_FrameCornerRU);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->GetActiveSize(), cVector2f(12, 10));
  // The animation mode is read, and a wrong one reported, on an entry that is not animated too.
  EXPECT_EQ(log.CountContaining("Animation type 'wobble' does not exist!\n"), 1);
}

TEST_F(GuiSkinTest, UnreadableFilesAreRefusedWithOneError) {
  const tWString sBroken = mFolder.Write("broken.skin", "<Skin><Attributes>");
  for (const tWString& sPath : {sBroken, mFolder.Path("absent.skin")}) {
    test::cLogCapture log;
    // Local skins are destroyed before TearDown runs, so they too go before the module.
    cGuiSkin skin("bad", mpGui.get());
    EXPECT_FALSE(skin.LoadFromFile(sPath));
    EXPECT_EQ(log.CountContaining("Couldn't load skin file '"), 1);
    // A refused file ends the load before the search for empty slots, so no missing-slot messages
    // follow the error.
    EXPECT_EQ(log.CountContaining("Could not find"), 0);
  }
  // No root element and no sections: everything is missing but the file loads.
  test::cLogCapture log;
  cGuiSkin skin("empty", mpGui.get());
  EXPECT_TRUE(skin.LoadFromFile(mFolder.Write("rootless.skin", "<Other/>")));
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'empty' gfx "), 121);
}

// Loading a second file into a skin sets what that file holds and keeps the rest; each load reports
// the attributes it did not find itself and the fonts and gfx still missing after it.
TEST_F(GuiSkinTest, ASecondFileOverwritesWhatItHoldsAndKeepsTheRest) {
  const tWString sFirst = mFolder.Write(
      "first.skin",
      "<Skin><Attributes><A type=\"TabSeparation\" value=\"3\"/><A type=\"FirstTabOffset\" value=\"1 1\"/>"
      "</Attributes><Fonts/><GfxElements><G type=\"TabBackground\" color=\"0 1 0 1\"/>"
      "<G type=\"GroupBackground\" color=\"0 0 1 1\"/></GfxElements></Skin>");
  const tWString sSecond = mFolder.Write(
      "second.skin",
      "<Skin><Attributes><A type=\"FirstTabOffset\" value=\"7 8 9\"/></Attributes><Fonts/><GfxElements>"
      "<G type=\"GroupBackground\" color=\"1 0 0 1\"/></GfxElements></Skin>");
  // Built directly because Load would replace the skin, and this test needs both files in the same
  // one.
  mpSkin = std::make_unique<cGuiSkin>("twice", mpGui.get());
  ASSERT_TRUE(mpSkin->LoadFromFile(sFirst));
  cGuiGfxElement* pTab = mpSkin->GetGfx(eGuiSkinGfx_TabBackground);
  cGuiGfxElement* pOldGroup = mpSkin->GetGfx(eGuiSkinGfx_GroupBackground);
  ASSERT_TRUE(pTab && pOldGroup);

  // Started after the first load, so the counts below cover the second load alone.
  test::cLogCapture log;
  ASSERT_TRUE(mpSkin->LoadFromFile(sSecond));
  EXPECT_EQ(mpSkin->GetAttribute(eGuiSkinAttribute_FirstTabOffset), cVector3f(7, 8, 9));
  EXPECT_EQ(mpSkin->GetAttribute(eGuiSkinAttribute_TabSeparation), cVector3f(3, 0, 0));
  EXPECT_EQ(mpSkin->GetGfx(eGuiSkinGfx_TabBackground), pTab);
  cGuiGfxElement* pGroup = mpSkin->GetGfx(eGuiSkinGfx_GroupBackground);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_EQ(pGroup->GetVertex(0).mCol, cColor(1, 0, 0, 1));
  // The replaced element goes back to the module.
  EXPECT_TRUE(mpGui->IsGfxPending(pOldGroup));
  // The second file holds 1 of the 34 attributes, leaving 33 reported. TabSeparation is among them
  // although its value 3 is kept.
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'twice' attribute "), 33);
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'twice' attribute TabSeparation!"), 1);
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'twice' font "), 3);
  // Gfx are judged by the slots themselves: 121 less the kept TabBackground and the replaced
  // GroupBackground gives 119.
  EXPECT_EQ(log.CountContaining("Could not find gui skin 'twice' gfx "), 119);
}

TEST_F(GuiSkinTest, DestroyingTheSkinHandsItsElementsBackToTheModule) {
  cGuiSkin* pSkin = Load("", "", "<G type=\"TabBackground\" color=\"0 1 0 1\"/>");
  cGuiGfxElement* pGfx = pSkin->GetGfx(eGuiSkinGfx_TabBackground);
  // Checked first so that the pending state below can only come from destroying the skin.
  // TearDown's second reset then does nothing.
  ASSERT_TRUE(mpGui->IsGfxLive(pGfx));
  mpSkin.reset();
  EXPECT_TRUE(mpGui->IsGfxPending(pGfx));
}

}  // namespace
}  // namespace vyke
