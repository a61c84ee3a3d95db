// The immediate-mode GUI context over a GUI module with real resources and a recording device:
// descriptors, widget data, the frame cycle, the state store, input and navigation, the draw
// queue, modifiers and layout.

#include "engine/gui/ImGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/system/String.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Compares channel by channel with the tolerance of EXPECT_FLOAT_EQ, since many of the colours
// checked are products or sums. A failure is reported at a line of this helper, so asWhat is what
// tells which colour was wrong.
void ExpectColor(const cColor& aActual, const cColor& aExpected, const char* asWhat) {
  EXPECT_FLOAT_EQ(aActual.r, aExpected.r) << asWhat;
  EXPECT_FLOAT_EQ(aActual.g, aExpected.g) << asWhat;
  EXPECT_FLOAT_EQ(aActual.b, aExpected.b) << asWhat;
  EXPECT_FLOAT_EQ(aActual.a, aExpected.a) << asWhat;
}

// Gives each test a new set and a new context. The names matter: log lines about hash collisions
// carry the context's name "Im", and the set's virtual size of 800 x 600 reappears in the layout,
// group and clip checks as the size of the root.
class ImGuiTest : public test::GuiModuleFixture {
 protected:
  void BeforeIndex() override {
    // Widths and heights differ for a.tga and tex.tga, so mixed-up axes would show. The three run
    // files are consecutive frames; there is no file called run.tga, which the animated kind takes
    // as a base name.
    WriteImage("pics/a.tga", 8, 6);
    WriteImage("pics/b.tga", 4, 4);
    for (const char* name : {"pics/run01.tga", "pics/run02.tga", "pics/run03.tga"}) WriteImage(name, 2, 2);
    WriteImage("pics/tex.tga", 4, 2);
  }
  void SetUp() override {
    // The base has to run first, because mpGui is used in the next line.
    GuiModuleFixture::SetUp();
    mpSet = mpGui->CreateSet("ImSet", nullptr);
    mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
    mpImGui = mpGui->CreateImGui("Im", mpSet);
  }

  // Both objects belong to the GUI module; the fixture just keeps pointers to them and has nothing
  // to delete.
  cGuiSet* mpSet = nullptr;
  cImGui* mpImGui = nullptr;
};

//////////////////////////////////////////////////////////////////////////
// Descriptors
//////////////////////////////////////////////////////////////////////////

TEST(ImGuiDescriptorTest, DefaultsFactoriesAndCopies) {
  // A descriptor is a file name, an id derived from it and drawing settings. An empty name has the
  // id 0.
  const cImGuiGfx gfx;
  const cImGuiFont font;
  EXPECT_TRUE(gfx.GetFile().empty());
  EXPECT_EQ(gfx.GetId(), 0u);
  EXPECT_TRUE(font.GetFile().empty());
  EXPECT_EQ(font.GetId(), 0u);
  EXPECT_EQ(gfx.mMaterial, eGuiMaterial_Alpha);
  EXPECT_EQ(gfx.mType, eImGuiGfx_Image);
  EXPECT_FLOAT_EQ(gfx.mfAnimationTime, 1.0f);
  EXPECT_EQ(font.mMaterial, eGuiMaterial_FontNormal);
  EXPECT_FLOAT_EQ(font.mvSize.x, 16);

  cImGuiGfx named;
  // Setting the name by SetFile or by the constructor must give the same id, the 64-bit hash of
  // the name, and setting an empty name must bring the id back to 0 instead of leaving the old
  // one.
  named.SetFile("pics/a.tga");
  EXPECT_EQ(named.GetId(), cImGuiGfx("pics/a.tga").GetId());
  EXPECT_EQ(named.GetId(), cString::GetHash64("pics/a.tga"));
  named.SetFile("");
  EXPECT_EQ(named.GetId(), 0u);

  // The file-and-kind factory keeps the alpha material; file-and-material keeps the image kind.
  EXPECT_EQ(cImGuiGfx("x", eImGuiGfx_Texture).mMaterial, eGuiMaterial_Alpha);
  EXPECT_EQ(cImGuiGfx("x", eGuiMaterial_Additive).mType, eImGuiGfx_Image);
  const cImGuiGfx full("x", eGuiMaterial_Additive, eImGuiGfx_Special);
  EXPECT_EQ(full.mMaterial, eGuiMaterial_Additive);
  EXPECT_EQ(full.mType, eImGuiGfx_Special);

  const cImGuiFont sized("fonts/f.fnt", cVector2f(10, 12));
  EXPECT_EQ(sized.mMaterial, eGuiMaterial_FontNormal);
  ExpectColor(sized.mColor, cColor(1, 1, 1, 1), "font colour");
  EXPECT_FLOAT_EQ(sized.mvSize.y, 12);
  EXPECT_EQ(sized.GetId(), cString::GetHash64("fonts/f.fnt"));

  cImGuiGfx source("pics/b.tga");
  source.mColorCornerBotLeft = cColor(0.5f, 0.25f, 0, 1);
  source.mbUVFlipV = true;
  cImGuiGfx copy;
  // Raises the count to 2 so that it differs from that of the source. The copy must carry over the
  // descriptor's fields but not the reference count, which belongs to the object and to those who
  // hold it.
  copy.AddRef();
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetFile(), "pics/b.tga");
  EXPECT_EQ(copy.GetId(), source.GetId());
  EXPECT_TRUE(copy.mbUVFlipV);
  ExpectColor(copy.mColorCornerBotLeft, source.mColorCornerBotLeft, "corner");
  EXPECT_EQ(copy.GetRefCount(), 2);

  cImGuiFrameGfx frame;
  // The order here must match vCopies below, as the two arrays are compared by index. Each part
  // gets a file name of its own, so a part copied into the wrong place, or left out, fails by
  // name.
  cImGuiGfx* vParts[] = {&frame.mGfxBackground,   &frame.mGfxCornerTopRight, &frame.mGfxCornerBottomRight,
                         &frame.mGfxCornerBottomLeft, &frame.mGfxCornerTopLeft, &frame.mGfxBorderTop,
                         &frame.mGfxBorderRight,  &frame.mGfxBorderBottom,   &frame.mGfxBorderLeft};
  for (int i = 0; i < 9; ++i) vParts[i]->SetFile("part" + std::to_string(i));
  // Each corner uses a different channel or value, so two corners swapped by the copy could not
  // pass.
  frame.mColorCornerTopLeft = cColor(0.1f, 0, 0, 1);
  frame.mColorCornerTopRight = cColor(0, 0.2f, 0, 1);
  frame.mColorCornerBotRight = cColor(0, 0, 0.3f, 1);
  frame.mColorCornerBotLeft = cColor(0, 0, 0, 0.4f);
  cImGuiFrameGfx frameCopy;
  frameCopy.CopyFrom(frame);
  const cImGuiGfx* vCopies[] = {&frameCopy.mGfxBackground,       &frameCopy.mGfxCornerTopRight,
                                &frameCopy.mGfxCornerBottomRight, &frameCopy.mGfxCornerBottomLeft,
                                &frameCopy.mGfxCornerTopLeft,     &frameCopy.mGfxBorderTop,
                                &frameCopy.mGfxBorderRight,       &frameCopy.mGfxBorderBottom,
                                &frameCopy.mGfxBorderLeft};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(vCopies[i]->GetFile(), "part" + std::to_string(i));
    EXPECT_EQ(vCopies[i]->GetId(), cString::GetHash64("part" + std::to_string(i)));
  }
  ExpectColor(frameCopy.mColorCornerTopLeft, frame.mColorCornerTopLeft, "TL");
  ExpectColor(frameCopy.mColorCornerTopRight, frame.mColorCornerTopRight, "TR");
  ExpectColor(frameCopy.mColorCornerBotRight, frame.mColorCornerBotRight, "BR");
  ExpectColor(frameCopy.mColorCornerBotLeft, frame.mColorCornerBotLeft, "BL");

  // The scripting copy writes into the object passed, not into the one it is called on.
  cImGuiGfx target;
  source.CopyScriptableVarsTo(&target, {}, 0);
  EXPECT_EQ(target.GetFile(), "pics/b.tga");
  EXPECT_EQ(source.GetFile(), "pics/b.tga");
}

TEST_F(ImGuiTest, OneLoadedElementPerFileIdWhateverTheKindOrMaterial) {
  // The cache key is the file id and nothing else. The second descriptor differs in material, yet
  // gets the element made for the first; the material is not lost, because it travels with the
  // queued draw instead.
  cImGuiGfx first("pics/a.tga", eGuiMaterial_Alpha);
  cImGuiGfx second;
  second.SetFile("pics/a.tga");
  second.mMaterial = eGuiMaterial_Additive;
  cGuiGfxElement* pFirst = mpImGui->GetGfxElement(first);
  ASSERT_NE(pFirst, nullptr);
  // Ruled out first: if both lookups had failed, they would both return the blank element and the
  // equality on the next line would prove nothing.
  EXPECT_NE(pFirst, mpImGui->GetBlankGfx());
  EXPECT_EQ(mpImGui->GetGfxElement(second), pFirst);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(second).x, 8);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(second).y, 6);
  // An empty name and a missing file both draw the plain element.
  EXPECT_EQ(mpImGui->GetGfxElement(cImGuiGfx()), mpImGui->GetBlankGfx());
  {
    test::cLogCapture log;
    EXPECT_EQ(mpImGui->GetGfxElement(cImGuiGfx("pics/none.tga")), mpImGui->GetBlankGfx());
  }

  // Each queued draw carries its own material; the element is shared.
  mpImGui->Begin(0.1f);
  // Two draws with one element: the queue must hold two objects, with materials Alpha and
  // Additive, that share the pointer. Taking the material from the element instead would draw both
  // as Alpha.
  mpImGui->DrawGfx(first, cVector3f(0, 0, 0), cVector2f(8, 6));
  mpImGui->DrawGfx(second, cVector3f(10, 0, 0), cVector2f(8, 6));
  ASSERT_EQ(mpImGui->GetGfxObjects().size(), 2u);
  EXPECT_EQ(mpImGui->GetGfxObjects()[0].mMaterial, eGuiMaterial_Alpha);
  EXPECT_EQ(mpImGui->GetGfxObjects()[1].mMaterial, eGuiMaterial_Additive);
  EXPECT_EQ(mpImGui->GetGfxObjects()[1].mpElement, pFirst);
}

// Each kind of gfx is made by its own GUI call, white, with the material of the first descriptor
// that named the file; an unknown kind or a special texture the GUI does not hold draws the
// plain element.
TEST_F(ImGuiTest, EachGfxKindLoadsItsOwnElement) {
  mDevice.mbTexturesTakeData = true;
  // The descriptor's material goes into the new element, since this is the first request for the
  // file. Colours are checked vertex by vertex to show that the element itself stays white.
  cImGuiGfx image("pics/a.tga", eGuiMaterial_Additive, eImGuiGfx_Image);
  cGuiGfxElement* pImage = mpImGui->GetGfxElement(image);
  ASSERT_NE(pImage, mpImGui->GetBlankGfx());
  EXPECT_NE(pImage->GetImage(0), nullptr);
  EXPECT_EQ(pImage->GetAnimationNum(), 0);
  EXPECT_EQ(pImage->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_Additive));
  for (const cVertex& vtx : pImage->GetVertexVec()) ExpectColor(vtx.mCol, cColor(1, 1, 1, 1), "image colour");

  // "pics/run.tga" is a base name, not a file: the frames found are run01, run02 and run03, hence
  // a buffer of 3 and one animation with 3 frames.
  const cImGuiGfx frames("pics/run.tga", eGuiMaterial_Modulative, eImGuiGfx_ImageAnimated);
  cGuiGfxElement* pFrames = mpImGui->GetGfxElement(frames);
  ASSERT_NE(pFrames, mpImGui->GetBlankGfx());
  EXPECT_EQ(pFrames->GetImageBufferSize(), 3);
  ASSERT_EQ(pFrames->GetAnimationNum(), 1);
  EXPECT_EQ(pFrames->GetAnimation(0)->GetFrames().size(), 3u);
  EXPECT_EQ(pFrames->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_Modulative));

  const cImGuiGfx texture("pics/tex.tga", eGuiMaterial_Alpha, eImGuiGfx_Texture);
  cGuiGfxElement* pTexture = mpImGui->GetGfxElement(texture);
  ASSERT_NE(pTexture, mpImGui->GetBlankGfx());
  ASSERT_NE(pTexture->GetTexture(0), nullptr);
  EXPECT_EQ(pTexture->GetTexture(0)->GetType(), eTextureType_2D);
  // Textures for the GUI are made without mip maps, in the still kind here and in the animated
  // kind below.
  EXPECT_FALSE(pTexture->GetTexture(0)->GetUseMipMaps());
  EXPECT_EQ(pTexture->GetAnimationNum(), 0);

  // The same numbered files as one animated texture: a new file id, so a new element.
  const cImGuiGfx animTexture("pics/run01.tga", eGuiMaterial_Alpha, eImGuiGfx_TextureAnimated);
  // Asking with "pics/run.tga" here would hit the cache and return pFrames, the element built from
  // separate images, whatever kind the descriptor names. That is why the numbered name is used.
  cGuiGfxElement* pAnimTexture = mpImGui->GetGfxElement(animTexture);
  ASSERT_NE(pAnimTexture, mpImGui->GetBlankGfx());
  ASSERT_NE(pAnimTexture->GetTexture(0), nullptr);
  EXPECT_TRUE(pAnimTexture->GetTexture(0)->IsAnimated());
  EXPECT_FALSE(pAnimTexture->GetTexture(0)->GetUseMipMaps());
  ASSERT_EQ(pAnimTexture->GetAnimationNum(), 1);
  EXPECT_EQ(pAnimTexture->GetAnimation(0)->GetFrames().size(), 3u);

  // Each call of a kind answers with its one cached element.
  EXPECT_EQ(mpImGui->GetGfxElement(frames), pFrames);
  EXPECT_EQ(mpImGui->GetGfxElement(texture), pTexture);
  EXPECT_EQ(mpImGui->GetGfxElement(animTexture), pAnimTexture);

  test::cLogCapture log;
  EXPECT_EQ(mpImGui->GetGfxElement(cImGuiGfx("NoSuchSpecial", eGuiMaterial_Alpha, eImGuiGfx_Special)),
            mpImGui->GetBlankGfx());
  cImGuiGfx unknown("pics/b.tga");
  // A value past the last known kind. It falls through to the blank element, and it must not be
  // stored under the file's id, or the valid request that follows would get the blank one from the
  // cache.
  unknown.mType = static_cast<eImGuiGfx>(eImGuiGfx_Special + 3);
  EXPECT_EQ(mpImGui->GetGfxElement(unknown), mpImGui->GetBlankGfx());
  // Nothing was cached for the unknown kind: the file still loads under a known one.
  EXPECT_NE(mpImGui->GetGfxElement(cImGuiGfx("pics/b.tga")), mpImGui->GetBlankGfx());
}

// A missing image or font is asked for once and logged once, however many frames draw it; when
// the resource folders change it is asked for again, and an image that has appeared is drawn.
TEST_F(ImGuiTest, AMissingAssetIsLoggedOnceUntilTheResourceFoldersChange) {
  const cImGuiGfx gfx("pics/late.tga");
  const cImGuiFont font("fonts/late.fnt", cVector2f(16, 16));
  // Runs whole frames, each drawing the missing image and the missing font once, so a lookup that
  // failed anew per draw would add log lines for every pass.
  auto frames = [&](int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpImGui->Begin(1.0f / 60);
      mpImGui->DrawGfx(gfx, cVector3f(0, 0, 0), cVector2f(8, 8));
      mpImGui->DrawFont(u"text", font, cVector3f(0, 0, 0), eFontAlign_Left);
      mpImGui->End();
    }
  };
  test::cLogCapture log;
  frames(1);
  // How many lines one failed load logs is not fixed by this test. It is measured after the first
  // frame, and later counts are compared with the measured number.
  const int lGfxLines = log.CountContaining("late.tga");
  const int lFontLines = log.CountContaining("late.fnt");
  EXPECT_GE(lGfxLines, 1);
  EXPECT_GE(lFontLines, 1);
  frames(120);
  EXPECT_EQ(log.CountContaining("late.tga"), lGfxLines);
  EXPECT_EQ(log.CountContaining("late.fnt"), lFontLines);
  EXPECT_EQ(mpImGui->GetGfxElement(gfx), mpImGui->GetBlankGfx());

  // The folders are scanned again with the image in them; the font is still missing.
  WriteImage("pics/late.tga", 5, 3);
  // Adding a folder is what makes the context forget its failures. The image must already be on
  // disk at this point, because the folder is scanned by this call.
  mpResources->AddResourceDir(mFolder.Path(""), true);
  frames(120);
  EXPECT_EQ(log.CountContaining("late.tga"), lGfxLines);
  // The font failed once more after the rescan, which doubles its lines, and then stayed quiet for
  // the rest of the 120 frames. The image adds none, because this time it loads.
  EXPECT_EQ(log.CountContaining("late.fnt"), 2 * lFontLines);
  cGuiGfxElement* pElement = mpImGui->GetGfxElement(gfx);
  EXPECT_NE(pElement, mpImGui->GetBlankGfx());
  // 5 x 3 is the size of the file written above, so the real picture is in use and not the blank
  // element.
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(gfx).x, 5);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(gfx).y, 3);
}

//////////////////////////////////////////////////////////////////////////
// Widget data
//////////////////////////////////////////////////////////////////////////

TEST(ImGuiWidgetDataTest, DefaultsOfEachClass) {
  // One row of the table: the data object seen through its base class, and the two defaults that
  // vary from class to class. The defaults that are alike for the nine classes are checked in the
  // loop without a column.
  struct tBase {
    const cImGuiWidgetData* mpData;
    bool mbBackground;
    eFontAlign mAlign;
  };
  const cImGuiButtonData button;
  const cImGuiSliderData slider;
  const cImGuiLabelData label;
  const cImGuiCheckBoxData check;
  const cImGuiTextFrameData text;
  const cImGuiMultiSelectData multi;
  const cImGuiFrameData frame;
  const cImGuiWindowData window;
  const cImGuiGaugeData gauge;
  const tBase vCases[] = {
      {&button, true, eFontAlign_Center}, {&slider, true, eFontAlign_Center}, {&label, false, eFontAlign_Left},
      {&check, false, eFontAlign_Left},   {&text, true, eFontAlign_Left},     {&multi, false, eFontAlign_Center},
      {&frame, true, eFontAlign_Center},  {&window, true, eFontAlign_Left},   {&gauge, true, eFontAlign_Center},
  };
  for (const tBase& c : vCases) {
    // The class name labels the failures, since the same checks run for every row.
    const std::string sName = c.mpData->GetScriptableClassName();
    EXPECT_EQ(c.mpData->mbUseBackgroundGfx, c.mbBackground) << sName;
    EXPECT_EQ(c.mpData->mFontAlign, c.mAlign) << sName;
    ExpectColor(c.mpData->mColorBase, cColor(1, 1, 1, 1), sName.c_str());
    ExpectColor(c.mpData->mColorText, cColor(1, 1, 1, 1), sName.c_str());
    ExpectColor(c.mpData->mColorDisabled, cColor(0.7f, 0.7f, 0.7f, 0.8f), sName.c_str());
    // A default size that is negative in both components counts as not given; SetupWidgetRect then
    // goes on to the size of the picture.
    EXPECT_FLOAT_EQ(c.mpData->mvDefaultSize.x, -1) << sName;
    EXPECT_FLOAT_EQ(c.mpData->mvDefaultSize.y, -1) << sName;
    EXPECT_TRUE(c.mpData->mbUseDisabledColor) << sName;
  }
  EXPECT_FALSE(button.mbUseFrame);
  EXPECT_FLOAT_EQ(button.mfScrollStartDelay, 0.5f);
  EXPECT_TRUE(slider.mbUseButtonGfx);
  // Negative as well, so a knob has no size of its own until one is set.
  EXPECT_FLOAT_EQ(slider.mvButtonSize.x, -1);
  EXPECT_FLOAT_EQ(slider.mfRepeatDelay, 0.25f);
  EXPECT_FLOAT_EQ(slider.mfDefaultStepSize, 0.1f);
  EXPECT_TRUE(window.mbUseHeader);
  EXPECT_EQ(window.mHeaderType, eImGuiWindowHeader_Full);
  EXPECT_FLOAT_EQ(window.mfCaptionSizeMul, 1);
  EXPECT_FLOAT_EQ(window.mfLabelMinWidth, 0);
  EXPECT_TRUE(gauge.mbUseFrame);
  EXPECT_FALSE(gauge.mbUseFillUV);
  EXPECT_EQ(gauge.mOrientation, eImGuiGaugeOrientation_Hori);
  EXPECT_FLOAT_EQ(gauge.mvPadding.x, 0);
}

TEST(ImGuiWidgetDataTest, PaddingSettersAndCopies) {
  cImGuiWindowData window;
  // The arguments run clockwise from the top: top, right, bottom, left. The eight numbers all
  // differ, so a mix-up between sides, or between the window's padding and the label's, would be
  // seen.
  window.SetPadding(1, 2, 3, 4);
  window.SetLabelPadding(5, 6, 7, 8);
  EXPECT_FLOAT_EQ(window.mfPaddingTop, 1);
  EXPECT_FLOAT_EQ(window.mfPaddingRight, 2);
  EXPECT_FLOAT_EQ(window.mfPaddingBottom, 3);
  EXPECT_FLOAT_EQ(window.mfPaddingLeft, 4);
  EXPECT_FLOAT_EQ(window.mfLabelPaddingTop, 5);
  EXPECT_FLOAT_EQ(window.mfLabelPaddingRight, 6);
  EXPECT_FLOAT_EQ(window.mfLabelPaddingBottom, 7);
  EXPECT_FLOAT_EQ(window.mfLabelPaddingLeft, 8);
  window.mfLabelMinWidth = 30;
  window.mGfxLabelData.mGfxBorderTop.SetFile("top.tga");
  cImGuiWindowData windowCopy;
  // Declared first and assigned afterwards on purpose of the check: writing both in one line would
  // call the copy constructor and not the assignment operator. The same holds for the other copies
  // in these tests.
  windowCopy = window;
  EXPECT_FLOAT_EQ(windowCopy.mfPaddingLeft, 4);
  EXPECT_FLOAT_EQ(windowCopy.mfLabelPaddingBottom, 7);
  EXPECT_FLOAT_EQ(windowCopy.mfLabelMinWidth, 30);
  EXPECT_EQ(windowCopy.mGfxLabelData.mGfxBorderTop.GetId(), cString::GetHash64("top.tga"));

  cImGuiButtonData button;
  button.mGfxFrame.mGfxCornerTopLeft.SetFile("corner.tga");
  button.mGfxInFocus.SetFile("focus.tga");
  button.mGfxTriggered.SetFile("trig.tga");
  button.mFont.SetFile("font.fnt");
  button.mbUseTriggeredAndInFocusColor = true;
  button.mColorTriggeredAndInFocus = cColor(0.5f, 0.5f, 0, 1);
  button.mfClipAreaPaddingRight = 3;
  button.mfScrollResetDelay = 2;
  cImGuiButtonData buttonCopy;
  // As with the descriptors, assignment must leave the target's reference count at 2 while
  // replacing the widget settings.
  buttonCopy.AddRef();
  buttonCopy = button;
  EXPECT_EQ(buttonCopy.mGfxFrame.mGfxCornerTopLeft.GetFile(), "corner.tga");
  EXPECT_EQ(buttonCopy.mGfxInFocus.GetId(), cString::GetHash64("focus.tga"));
  EXPECT_EQ(buttonCopy.mGfxTriggered.GetFile(), "trig.tga");
  EXPECT_EQ(buttonCopy.mFont.GetId(), cString::GetHash64("font.fnt"));
  EXPECT_TRUE(buttonCopy.mbUseTriggeredAndInFocusColor);
  ExpectColor(buttonCopy.mColorTriggeredAndInFocus, cColor(0.5f, 0.5f, 0, 1), "triggered and in focus");
  EXPECT_FLOAT_EQ(buttonCopy.mfClipAreaPaddingRight, 3);
  EXPECT_FLOAT_EQ(buttonCopy.mfScrollResetDelay, 2);
  EXPECT_EQ(buttonCopy.GetRefCount(), 2);

  cImGuiLabelData labelTarget;
  cImGuiLabelData labelSource;
  labelSource.mfScrollSpeed = 9;
  // Copies from the object it is called on into its argument: labelTarget receives the 9.
  labelSource.CopyScriptableVarsTo(&labelTarget, {}, 0);
  EXPECT_FLOAT_EQ(labelTarget.mfScrollSpeed, 9);
}

TEST(ImGuiWidgetDataTest, OwnDefaultsAndEveryPictureCopiedByEachClass) {
  const cImGuiLabelData label;
  EXPECT_FALSE(label.mbScrolling);
  EXPECT_FLOAT_EQ(label.mfScrollSpeed, 0);
  EXPECT_FLOAT_EQ(label.mfScrollStartDelay, 0.5f);
  EXPECT_FLOAT_EQ(label.mfScrollResetDelay, 0);
  const cImGuiCheckBoxData check;
  EXPECT_FALSE(check.mbUseBackgroundInFocusGfx);
  EXPECT_FALSE(check.mbUseBoxInFocusGfx);
  EXPECT_FLOAT_EQ(check.mvBoxSize.x, -1);
  EXPECT_FLOAT_EQ(check.mvBoxSize.y, -1);
  const cImGuiMultiSelectData multi;
  EXPECT_TRUE(multi.mGfxArrowLeft.GetFile().empty());
  const cImGuiButtonData button;
  // The three state colours start as opaque black, unlike the base and text colours, which start
  // white.
  for (const cColor& col : {button.mColorInFocus, button.mColorTriggered, button.mColorTriggeredAndInFocus}) {
    ExpectColor(col, cColor(0, 0, 0, 1), "button state colour");
  }
  const cImGuiGaugeData gauge;
  EXPECT_FLOAT_EQ(gauge.mvPadding.y, 0);
  const cImGuiWindowData window;
  // None of the window's paddings or label offsets starts with a size; a missing initialiser would
  // show up here as a random number.
  for (float f : {window.mfPaddingTop, window.mfPaddingRight, window.mfPaddingBottom, window.mfPaddingLeft,
                  window.mfLabelPaddingTop, window.mfLabelPaddingRight, window.mfLabelPaddingBottom,
                  window.mfLabelPaddingLeft, window.mvLabelOffset.x, window.mvLabelOffset.y}) {
    EXPECT_FLOAT_EQ(f, 0);
  }

  // Every picture of each class gets a name of its own; a copy carries each name and id, and the
  // base's background and font too.
  auto Name = [](const char* asClass, int alIndex) { return tString(asClass) + std::to_string(alIndex) + ".tga"; };
  // Names the source's pictures at once and returns a check to be run later. The steps must keep
  // this order: call Check, assign the copy, then call the returned function. The inner lambda
  // captures by value, because the two pointer lists are parameters of a call that has ended by
  // the time it runs. Source and copy lists must name the same pictures in the same order.
  auto Check = [&](const char* asClass, std::vector<cImGuiGfx*> avSource, std::vector<const cImGuiGfx*> avCopy) {
    for (size_t i = 0; i < avSource.size(); ++i) avSource[i]->SetFile(Name(asClass, static_cast<int>(i)));
    return [=]() {
      for (size_t i = 0; i < avCopy.size(); ++i) {
        EXPECT_EQ(avCopy[i]->GetFile(), Name(asClass, static_cast<int>(i))) << asClass << " " << i;
        EXPECT_EQ(avCopy[i]->GetId(), cString::GetHash64(Name(asClass, static_cast<int>(i)))) << asClass << " " << i;
      }
    };
  };
  cImGuiSliderData slider, sliderCopy;
  // Includes mGfxBackground, which comes from the base class, so a slider's assignment that copied
  // just its own members would fail at index 0.
  auto sliderDone = Check("slider",
                          {&slider.mGfxBackground, &slider.mGfxButton, &slider.mGfxBaseInFocus,
                           &slider.mGfxButtonInFocus, &slider.mGfxButtonTriggered},
                          {&sliderCopy.mGfxBackground, &sliderCopy.mGfxButton, &sliderCopy.mGfxBaseInFocus,
                           &sliderCopy.mGfxButtonInFocus, &sliderCopy.mGfxButtonTriggered});
  slider.mFont.SetFile("slider.fnt");
  slider.mvButtonSize = cVector2f(3, 4);
  sliderCopy = slider;
  sliderDone();
  EXPECT_EQ(sliderCopy.mFont.GetId(), cString::GetHash64("slider.fnt"));
  EXPECT_FLOAT_EQ(sliderCopy.mvButtonSize.y, 4);

  cImGuiCheckBoxData box, boxCopy;
  auto boxDone = Check("box", {&box.mGfxBackgroundInFocus, &box.mGfxBox, &box.mGfxCheckOverlay, &box.mGfxBoxInFocus},
                       {&boxCopy.mGfxBackgroundInFocus, &boxCopy.mGfxBox, &boxCopy.mGfxCheckOverlay,
                        &boxCopy.mGfxBoxInFocus});
  box.mvCheckOverlaySize = cVector2f(5, 6);
  boxCopy = box;
  boxDone();
  EXPECT_FLOAT_EQ(boxCopy.mvCheckOverlaySize.x, 5);

  cImGuiMultiSelectData select, selectCopy;
  auto selectDone = Check("select",
                          {&select.mGfxBackgroundInFocus, &select.mGfxArrowRight, &select.mGfxArrowRightInFocus,
                           &select.mGfxArrowLeft, &select.mGfxArrowLeftInFocus},
                          {&selectCopy.mGfxBackgroundInFocus, &selectCopy.mGfxArrowRight,
                           &selectCopy.mGfxArrowRightInFocus, &selectCopy.mGfxArrowLeft,
                           &selectCopy.mGfxArrowLeftInFocus});
  select.mvArrowSize = cVector2f(7, 8);
  select.mbUseArrowInFocusGfx = true;
  selectCopy = select;
  selectDone();
  EXPECT_FLOAT_EQ(selectCopy.mvArrowSize.y, 8);
  EXPECT_TRUE(selectCopy.mbUseArrowInFocusGfx);

  cImGuiGaugeData fill, fillCopy;
  // One picture of the gauge itself and one deep inside its frame, so both the direct member and
  // the nested structure are followed.
  auto fillDone = Check("gauge", {&fill.mGfxFill, &fill.mGfxFrame.mGfxBorderLeft},
                        {&fillCopy.mGfxFill, &fillCopy.mGfxFrame.mGfxBorderLeft});
  fill.mbUseFillUV = true;
  fill.mOrientation = eImGuiGaugeOrientation_Vert;
  fill.mvPadding = cVector2f(2, 3);
  fillCopy = fill;
  fillDone();
  EXPECT_TRUE(fillCopy.mbUseFillUV);
  EXPECT_EQ(fillCopy.mOrientation, eImGuiGaugeOrientation_Vert);
  EXPECT_FLOAT_EQ(fillCopy.mvPadding.y, 3);

  cImGuiFrameData frame, frameCopy;
  auto frameDone = Check("frame", {&frame.mFrameGfx.mGfxCornerBottomLeft}, {&frameCopy.mFrameGfx.mGfxCornerBottomLeft});
  frameCopy = frame;
  frameDone();

  cImGuiTextFrameData text, textCopy;
  // This data class is checked through fields of its base alone, each set to something other than
  // its default so that an assignment that did nothing could not pass.
  text.mColorDisabled = cColor(0.1f, 0.2f, 0.3f, 0.4f);
  text.mvDefaultSize = cVector2f(50, 60);
  text.mbUseDisabledColor = false;
  text.mFontAlign = eFontAlign_Right;
  textCopy = text;
  ExpectColor(textCopy.mColorDisabled, cColor(0.1f, 0.2f, 0.3f, 0.4f), "text frame disabled colour");
  EXPECT_FLOAT_EQ(textCopy.mvDefaultSize.x, 50);
  EXPECT_FALSE(textCopy.mbUseDisabledColor);
  EXPECT_EQ(textCopy.mFontAlign, eFontAlign_Right);

  // The scripting copy changes the object passed only.
  cImGuiSliderData first, second;
  // The values 3 and 7 differ from each other and from the default 0.25, which makes the direction
  // of the copy visible: second becomes 3 and first keeps it. Changing second afterwards must not
  // reach first, so the two share no storage.
  first.mfRepeatDelay = 3;
  second.mfRepeatDelay = 7;
  first.CopyScriptableVarsTo(&second, {}, 0);
  EXPECT_FLOAT_EQ(second.mfRepeatDelay, 3);
  EXPECT_FLOAT_EQ(first.mfRepeatDelay, 3);
  second.mfRepeatDelay = 9;
  EXPECT_FLOAT_EQ(first.mfRepeatDelay, 3);
}

//////////////////////////////////////////////////////////////////////////
// Context and frame cycle
//////////////////////////////////////////////////////////////////////////

// The id formula worked out by hand: from the last byte to the first, sign-extended, XOR, multiply.
uint64_t ExpectedId(const std::string& asName) {
  // Returned before the start value comes into play, so an empty name gives 0. The focus checks
  // below rely on 0 as the id that means no widget.
  if (asName.empty()) return 0;
  uint64_t lHash = 0x14650FB0739D0383ull;
  for (auto it = asName.rbegin(); it != asName.rend(); ++it) {
    // The explicit signed char matters: plain char is unsigned on some platforms and 0xE9 would
    // enter as 233 instead of -23. Widening the negative number sets the upper 56 bits, which
    // changes the XOR.
    const int64_t lByte = static_cast<signed char>(*it);
    // Unsigned arithmetic wraps modulo 2 to the 64th, so the overflow of the multiplication is
    // well defined and part of the result.
    lHash = (lHash ^ static_cast<uint64_t>(lByte)) * 0x100000001B3ull;
  }
  return lHash;
}

TEST_F(ImGuiTest, IdsFollowTheNameHash) {
  EXPECT_EQ(cGui::GetImGuiIdFromName(""), 0u);
  // The checked variant must agree with the plain hash, the empty name included; the table index
  // decides where the name is registered, not what the id is.
  EXPECT_EQ(mpImGui->GetIdFromNameAndCheckCollision("", 2), 0u);
  // 0xE9 enters as -23: every bit above the low byte set.
  const uint64_t lE9 = (0x14650FB0739D0383ull ^ static_cast<uint64_t>(int64_t{-23})) * 0x100000001B3ull;
  EXPECT_EQ(cGui::GetImGuiIdFromName("\xE9"), lE9);
  // A plain name, one that ends in a byte above 127, and one with the dollar sign that also
  // separates a widget's name from its state keys.
  for (const char* sName : {"Button", "caf\xE9", "a$value"}) {
    EXPECT_EQ(cGui::GetImGuiIdFromName(sName), ExpectedId(sName)) << sName;
    EXPECT_EQ(mpImGui->GetIdFromNameAndCheckCollision(sName, 2), ExpectedId(sName)) << sName;
  }
}

TEST_F(ImGuiTest, TableIndexOutsideTheFourTablesOnlySkipsTheCheck) {
  test::cLogCapture log;
  // One below the first table, the first index past the last, and one far away. The id is still
  // returned, and nothing may be written outside the four tables.
  for (int lTable : {-1, 4, 1000}) {
    EXPECT_EQ(mpImGui->GetIdFromNameAndCheckCollision("Name", lTable), ExpectedId("Name")) << lTable;
  }
  // The same name twice in one table is no collision.
  mpImGui->GetIdFromNameAndCheckCollision("Name", 3);
  mpImGui->GetIdFromNameAndCheckCollision("Name", 3);
  EXPECT_EQ(log.CountContaining("Hash collision"), 0);
}

TEST_F(ImGuiTest, CollisionsAreReportedInTheFirstFrameAndEvery1001st) {
  // Two names found to share one id.
  const tString sOld = "kkghmaoogbcicadl";
  const tString sNew = "mlmigbljbnnolbad";
  // The premise of the test, checked first: if the hash ever changed, these two names would no
  // longer meet, and the failure would point here and not at the logging.
  ASSERT_EQ(cGui::GetImGuiIdFromName(sOld), cGui::GetImGuiIdFromName(sNew));
  ASSERT_EQ(cGui::GetImGuiIdFromName(sOld), 0xb9a87947561ca4f7ull);
  const std::string sLine = "Hash collision in ImGui Im, in table 'WidgetState' between '" + sNew + "' and '" + sOld + "'";
  test::cLogCapture log;
  auto RunFrame = [&]() {
    // The old name is registered before the new one, which fixes their order in the message:
    // "between new and old". In the StateVar table just one of the two names is registered, so it
    // gives no second report.
    mpImGui->Begin(0.1f);
    mpImGui->GetIdFromNameAndCheckCollision(sOld, eImGuiHashTable_WidgetState);
    mpImGui->GetIdFromNameAndCheckCollision(sNew, eImGuiHashTable_WidgetState);
    mpImGui->GetIdFromNameAndCheckCollision(sNew, eImGuiHashTable_StateVar);
    mpImGui->End();
  };
  // Frame 1 reports. Frames 2 to 1001 stay silent although the same two names meet in each of
  // them, and frame 1002, the next call after the loop, reports again. Without the pause a
  // collision would fill the log at the frame rate.
  RunFrame();
  EXPECT_EQ(log.CountContaining(sLine), 1);
  EXPECT_EQ(log.CountContaining("Hash collision"), 1);
  for (int lFrame = 2; lFrame <= 1001; ++lFrame) RunFrame();
  EXPECT_EQ(log.CountContaining("Hash collision"), 1);
  RunFrame();
  EXPECT_EQ(log.CountContaining(sLine), 2);
  EXPECT_EQ(log.CountContaining("Hash collision"), 2);
}

// Image and font lookups register their file names in tables of their own, and widget records
// theirs; the message names the table.
TEST_F(ImGuiTest, ImageFontAndWidgetNamesAreCheckedInTheirOwnTables) {
  // Both names share an id, as the test above asserts. Neither is a file in the fixture's folders,
  // and the collision has to be noticed all the same when they are used as image and font names.
  const tString sOld = "kkghmaoogbcicadl";
  const tString sNew = "mlmigbljbnnolbad";
  test::cLogCapture log;
  // This is the context's first frame, in which collisions are reported. Later frames would stay
  // quiet for a long stretch.
  mpImGui->Begin(0.1f);
  mpImGui->GetGfxElement(cImGuiGfx(sOld));
  mpImGui->GetGfxElement(cImGuiGfx(sNew));
  mpImGui->GetFontData(cImGuiFont(sOld, cVector2f(16, 16)));
  mpImGui->GetFontData(cImGuiFont(sNew, cVector2f(16, 16)));
  mpImGui->UpdateWidgetFocus(sOld, cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->UpdateWidgetFocus(sNew, cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->End();
  for (const char* sTable : {"GfxAssets", "FontAssets", "WidgetState"}) {
    const std::string sLine = std::string("Hash collision in ImGui Im, in table '") + sTable + "' between '" + sNew +
                              "' and '" + sOld + "'";
    EXPECT_EQ(log.CountContaining(sLine), 1) << sTable;
  }
  // Three in total means one per table: a name in one table is not compared with names in another,
  // although the same pair is used in all of them.
  EXPECT_EQ(log.CountContaining("Hash collision"), 3);
}

// A widget's state variable is named by the widget's name followed by the key of its kind, and
// names are checked in a table of their own, the fourth.
TEST_F(ImGuiTest, StateVariablesAreNamedByTheirKeysAndCheckedInTheStateVarTable) {
  // The full set of kinds with the suffix each adds. For the widget "button" the trigger state is
  // stored under the hash of "button$trig", its value under "button$value" and the default last
  // seen under "button$value_def".
  const struct {
    eImGuiStateVar mVar;
    const char* msKey;
  } vKinds[] = {{eImGuiStateVar_Triggered, "$trig"},         {eImGuiStateVar_RepeatTimer, "$repeat"},
                {eImGuiStateVar_Value, "$value"},            {eImGuiStateVar_ValueDefault, "$value_def"},
                {eImGuiStateVar_Checked, "$checked"},        {eImGuiStateVar_CheckedDefault, "$checked_def"},
                {eImGuiStateVar_SelectedItem, "$select"},    {eImGuiStateVar_SelectedItemDefault, "$select_def"}};
  const tString sOld = "kkghmaoogbcicadl";
  const tString sNew = "mlmigbljbnnolbad";
  test::cLogCapture log;
  mpImGui->Begin(0.1f);
  for (const auto& kind : vKinds)
    EXPECT_EQ(mpImGui->GetStateVarId("button", kind.mVar), cString::GetHash64(tString("button") + kind.msKey))
        << kind.msKey;
  // Eight different names have gone into the table by now without meeting, so the collision below
  // comes from the chosen pair.
  EXPECT_EQ(log.CountContaining("Hash collision"), 0);
  mpImGui->GetIdFromNameAndCheckCollision(sOld, eImGuiHashTable_StateVar);
  mpImGui->GetIdFromNameAndCheckCollision(sNew, eImGuiHashTable_StateVar);
  mpImGui->End();
  EXPECT_EQ(log.CountContaining("Hash collision in ImGui Im, in table 'StateVar' between '" + sNew + "' and '" + sOld +
                                "'"),
            1);
  EXPECT_EQ(log.CountContaining("Hash collision"), 1);
}

// The first run covers everything up to the first End, not just up to Begin, so widgets drawn in
// that frame still see it. The clock adds up the steps given to Begin: 0.25 + 0.5 = 0.75.
TEST_F(ImGuiTest, FirstRunEndsWithTheFirstEnd) {
  EXPECT_TRUE(mpImGui->IsFirstRun());
  mpImGui->Begin(0.25f);
  EXPECT_TRUE(mpImGui->IsFirstRun());
  mpImGui->End();
  EXPECT_FALSE(mpImGui->IsFirstRun());
  mpImGui->Begin(0.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetTimeStep(), 0.5f);
  EXPECT_FLOAT_EQ(mpImGui->GetTimeCount(), 0.75f);
}

// Clocks and values that a NaN, infinite or negative number would break for good: each case
// starts a fresh context, feeds the number and checks that the context runs on, with the lines
// that refused it. A running timer of 1 s and a fade over 1 s start before each bad step; after
// it two steps of 0.6 s end both.
TEST_F(ImGuiTest, NaNInfiniteAndNegativeClocksAndValuesAreRefusedOrReplaced) {
  // Static, so that the lambdas below can use it without capturing it; fInf is an ordinary local
  // and has to be listed in a capture.
  static const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const float fInf = std::numeric_limits<float>::infinity();
  // mlRefusedLines is the number of log lines that must say "refused" for the case. A case with 0
  // describes input that is handled silently.
  struct tCase {
    const char* msName;
    int mlRefusedLines;
    std::function<void(cImGui&)> mCheck;
  };
  // Returns the check for one bad step. The step is captured by value, since this call is over
  // long before the check runs.
  auto badStep = [](float afStep) {
    return [afStep](cImGui& im) {
      im.Begin(0.5f);
      im.AddTimer("t", 1);
      im.FadeStateFloat("f", 10, 1, eEasing_Linear);
      im.End();
      // The bad step counts as 0, so the clock stays at 0.5 and the timer and the fade do not
      // move. Letting a NaN into the sum would turn the clock into NaN for the life of the
      // context.
      im.Begin(afStep);
      EXPECT_FLOAT_EQ(im.GetTimeStep(), 0);
      EXPECT_FLOAT_EQ(im.GetTimeCount(), 0.5f);
      im.End();
      for (int i = 0; i < 2; ++i) {
        // 0.5 + 2 * 0.6 = 1.7 on the clock. The timer and the fade, each 1 s long, have seen 1.2 s
        // since they started, so both are gone and the fade has left its end value of 10.
        im.Begin(0.6f);
        im.End();
      }
      EXPECT_FLOAT_EQ(im.GetTimeCount(), 1.7f);
      EXPECT_FALSE(im.TimerExists("t"));
      EXPECT_FALSE(im.IsFading("f"));
      EXPECT_FLOAT_EQ(im.GetStateFloat("f", -1), 10);
    };
  };
  auto badTimer = [](float afLength) {
    return [afLength](cImGui& im) {
      im.AddTimer("t", afLength);
      EXPECT_FALSE(im.TimerExists("t"));
      // AddTimer and RepeatTimer each log their own refusal, which is why these cases expect 2
      // lines. Neither may leave a timer behind: one with a NaN length would never compare as
      // finished.
      EXPECT_FALSE(im.RepeatTimer("r", afLength));
      EXPECT_FALSE(im.TimerExists("r"));
    };
  };
  const tCase cases[] = {
      {"Begin(NaN)", 1, badStep(fNaN)},
      {"Begin(inf)", 1, badStep(fInf)},
      {"Begin(-inf)", 1, badStep(-fInf)},
      {"Begin(-1)", 1, badStep(-1)},
      {"AddTimer(NaN)", 2, badTimer(fNaN)},
      {"AddTimer(inf)", 2, badTimer(fInf)},
      {"a negative timer is over at once", 0,
       [](cImGui& im) {
         // A negative length is accepted without a log line, unlike NaN and infinity, and the
         // timer is over as soon as it exists.
         im.AddTimer("t", -1);
         EXPECT_TRUE(im.TimerOver("t"));
       }},
      {"a slider given a NaN default starts at its lower bound, then follows a real default", 0,
       [](cImGui& im) {
         // Both directions run the same steps under separate names, so the state of one cannot
         // help the other.
         for (bool bHorizontal : {true, false}) {
           const tString sName = bHorizontal ? "h" : "v";
           auto slider = [&](float afDefault) {
             return bHorizontal ? im.DoSliderHorizontal(sName, afDefault, 10, 20, 1, cVector3f(0, 0, 0), cVector2f(100, 10))
                                : im.DoSliderVertical(sName, afDefault, 10, 20, 1, cVector3f(0, 0, 0), cVector2f(10, 100));
           };
           im.Begin(0.1f);
           EXPECT_FLOAT_EQ(slider(fNaN), 10) << sName;
           im.End();
           im.Begin(0.1f);
           // A NaN is unequal even to itself, so a comparison of the stored default with the given
           // one would see a change in every frame. The value must still be 10, and a real default
           // of 15 must then count as a change and be taken over.
           EXPECT_FLOAT_EQ(slider(fNaN), 10) << sName;
           EXPECT_FLOAT_EQ(slider(15), 15) << sName;
           im.End();
         }
       }},
      {"a slider over a range of infinite length keeps its knob in the middle and its value", 0,
       [fInf](cImGui& im) {
         cImGuiSliderData data;
         data.mvButtonSize = cVector2f(10, 10);
         // Open on both sides, at the lower end, and at the upper end. The length of such a range
         // is infinite, so the knob's place cannot be computed as a share of it; the quotient
         // would be NaN or 0.
         const struct {
           float mfMin, mfMax;
         } vRanges[] = {{-fInf, fInf}, {-fInf, 0}, {0, fInf}};
         int lSlider = 0;
         for (const auto& range : vRanges) {
           SCOPED_TRACE(testing::Message() << "(" << range.mfMin << ", " << range.mfMax << ")");
           // A new name per range, so that no slider starts with the value stored by the one
           // before.
           const tString sName = "inf" + std::to_string(lSlider++);
           im.Begin(0.1f);
           // The value -5 lies inside the first two ranges and is returned as it is. In the third,
           // which starts at 0, it is raised to 0.
           EXPECT_FLOAT_EQ(im.DoSliderHorizontal(sName, -5, range.mfMin, range.mfMax, 1, data, cVector3f(0, 0, 0),
                                                 cVector2f(100, 10)),
                           -5 < range.mfMin ? range.mfMin : -5);
           // The knob is the slider's last gfx: half the track of 100 less the knob's 10.
           ASSERT_FALSE(im.GetGfxObjects().empty());
           // The track left for the knob is 100 - 10 = 90, and its half is 45. Read before End,
           // while the slider's pictures are the last in the queue.
           EXPECT_FLOAT_EQ(im.GetGfxObjects().back().mvPos.x, 45);
           im.End();
         }
       }},
      {"a stored NaN default is replaced by a number, a stored NaN value reads as the default", 0,
       [](cImGui& im) {
         // Ids 1 and 2 are used directly: 1 holds the default last seen, 2 the current value. With
         // nothing stored, the NaN comes straight back, and the next call must replace it by 3
         // instead of keeping it for good.
         EXPECT_TRUE(std::isnan(im.GetDefaultOrCurrentFloat(1, 2, fNaN)));
         EXPECT_FLOAT_EQ(im.GetDefaultOrCurrentFloat(1, 2, 3), 3);
         EXPECT_FLOAT_EQ(im.GetStateFloat(2, -1), 3);
         // The other way in: the default is sound and unchanged, but the value was overwritten
         // with NaN. The read falls back to the default and also repairs the stored value, as the
         // next two checks show.
         im.SetStateFloat(2, fNaN);
         EXPECT_FLOAT_EQ(im.GetDefaultOrCurrentFloat(1, 2, 3), 3);
         EXPECT_FLOAT_EQ(im.GetStateFloat(2, -1), 3);
       }},
  };
  int lCase = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    // A context of its own for each case, because clocks, timers and first-run state would
    // otherwise carry over.
    cImGui* pIm = mpGui->CreateImGui("Clock" + std::to_string(lCase++), mpSet);
    // The fixture's folders hold no pointer image.
    pIm->SetShowMouse(false);
    test::cLogCapture log;
    c.mCheck(*pIm);
    // Every refusal is logged as an error, and equal counts show that no other error was logged.
    // The pointer was hidden above for that reason: drawing it would ask for its image.
    EXPECT_EQ(log.CountContaining("refused"), c.mlRefusedLines);
    EXPECT_EQ(log.CountContaining("ERROR"), c.mlRefusedLines);
  }
}

TEST_F(ImGuiTest, EndQueuesThePointerOnlyWhenShown) {
  // The first position a context receives is also taken as the previous one, so the pointer is
  // drawn at (30, 40) at once. It is queued by End at z 100.
  mpImGui->SendMouseVirtualPosition(cVector2f(30, 40), cVector2f(0, 0));
  mpImGui->Begin(0.1f);
  mpImGui->End();
  ASSERT_EQ(mpImGui->GetGfxObjects().size(), 1u);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.x, 30);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.y, 40);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxObjects()[0].mvPos.z, 100);

  // Two switches control the pointer, and either one alone is enough to hide it: first the
  // automatic drawing is turned off with the pointer shown, then the pointer is hidden with the
  // automatic drawing back on.
  mpImGui->SetShowMouseAutomatically(false);
  mpImGui->Begin(0.1f);
  mpImGui->End();
  EXPECT_TRUE(mpImGui->GetGfxObjects().empty());
  mpImGui->SetShowMouseAutomatically(true);
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  mpImGui->End();
  EXPECT_TRUE(mpImGui->GetGfxObjects().empty());

  // Shown again: the next position becomes the previous one too.
  mpImGui->SetShowMouse(true);
  mpImGui->SendMouseVirtualPosition(cVector2f(70, 80), cVector2f(40, 40));
  // GetMousePosition3D gives the previous position, which would be (30, 40) here after one
  // ordinary move. It reads (70, 80) because showing the pointer again makes the next position a
  // fresh start, so there is no jump from where it was hidden.
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition3D().x, 70);
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition3D().y, 80);
}

TEST_F(ImGuiTest, PointerIsDrawnAtItsOwnSizeInWhite) {
  mpImGui->SendMouseVirtualPosition(cVector2f(30, 40), cVector2f(0, 0));
  mpImGui->Begin(0.1f);
  mpImGui->End();
  ASSERT_EQ(mpImGui->GetGfxObjects().size(), 1u);
  const cImGuiGfxObject& pointer = mpImGui->GetGfxObjects()[0];
  // A size of -1 by -1 leaves the size to the element: the pointer is queued without one, at the
  // scale of its picture. The draw colour and the four corners are all white, so nothing tints it.
  EXPECT_FLOAT_EQ(pointer.mvSize.x, -1);
  EXPECT_FLOAT_EQ(pointer.mvSize.y, -1);
  ExpectColor(pointer.mColor, cColor(1, 1, 1, 1), "pointer colour");
  for (const cColor& corner : pointer.mvCornerColors) ExpectColor(corner, cColor(1, 1, 1, 1), "pointer corner");
}

TEST_F(ImGuiTest, DebugBoxesOutlineEachMoveTargetInListOrder) {
  // With the pointer off, the boxes are the only things End adds to the queue, and the count of 2
  // below can be exact.
  mpImGui->SetShowMouseAutomatically(false);
  mpImGui->SetDrawUIDebugBoxes(true);
  mpImGui->Begin(0.1f);
  cImGuiUIMoveTarget first;
  // Every number differs between the fields and between the two targets, so swapped fields or a
  // swapped order would be seen.
  first.x = 10, first.y = 20, first.w = 30, first.h = 40, first.mlId = 1;
  cImGuiUIMoveTarget second;
  second.x = 200, second.y = 5, second.w = 7, second.h = 9, second.mlId = 2;
  mpImGui->AddUIMoveTarget(first);
  mpImGui->AddUIMoveTarget(second);
  mpImGui->End();
  const std::vector<cImGuiGfxObject>& vObjects = mpImGui->GetGfxObjects();
  ASSERT_EQ(vObjects.size(), 2u);
  const cImGuiUIMoveTarget vTargets[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    // A box is the blank element stretched to the target's rectangle. Colour goes into the draw
    // colour, with alpha 0.35 to keep the widget below visible, and the corners stay white so that
    // they do not change it.
    EXPECT_EQ(vObjects[i].mpElement, mpImGui->GetBlankGfx()) << i;
    EXPECT_FLOAT_EQ(vObjects[i].mvPos.x, static_cast<float>(vTargets[i].x)) << i;
    EXPECT_FLOAT_EQ(vObjects[i].mvPos.y, static_cast<float>(vTargets[i].y)) << i;
    EXPECT_FLOAT_EQ(vObjects[i].mvPos.z, 100) << i;
    EXPECT_FLOAT_EQ(vObjects[i].mvSize.x, static_cast<float>(vTargets[i].w)) << i;
    EXPECT_FLOAT_EQ(vObjects[i].mvSize.y, static_cast<float>(vTargets[i].h)) << i;
    ExpectColor(vObjects[i].mColor, cColor(1, 0, 1, 0.35f), "debug box colour");
    for (const cColor& corner : vObjects[i].mvCornerColors) ExpectColor(corner, cColor(1, 1, 1, 1), "debug box corner");
  }

  // Switched off: no boxes.
  mpImGui->SetDrawUIDebugBoxes(false);
  mpImGui->Begin(0.1f);
  mpImGui->AddUIMoveTarget(first);
  mpImGui->End();
  EXPECT_TRUE(mpImGui->GetGfxObjects().empty());
}

TEST_F(ImGuiTest, ASecondBeginDropsWhatTheFirstQueued) {
  mpImGui->SetShowMouseAutomatically(false);
  mpImGui->Begin(0.1f);
  // Something is put into each of the lists that Begin has to empty: a gfx object with its draw
  // entry, and a navigation target.
  mpImGui->DrawGfx(cImGuiGfx(), cVector3f(1, 2, 3), cVector2f(4, 5));
  cImGuiUIMoveTarget target;
  target.w = target.h = 10, target.mlId = 7;
  mpImGui->AddUIMoveTarget(target);
  ASSERT_EQ(mpImGui->GetGfxObjects().size(), 1u);
  // Called without an End in between. Begin must not rely on End for the clean-up, or an abandoned
  // frame would be drawn together with the next.
  mpImGui->Begin(0.1f);
  EXPECT_TRUE(mpImGui->GetGfxObjects().empty());
  EXPECT_TRUE(mpImGui->GetDrawEntries().empty());
  EXPECT_TRUE(mpImGui->GetUIMoveTargets().empty());
  mpImGui->End();
  EXPECT_TRUE(mpImGui->GetGfxObjects().empty());
}

//////////////////////////////////////////////////////////////////////////
// State store
//////////////////////////////////////////////////////////////////////////

// The frame's modifiers are reset before End draws the default pointer, and Begin starts each
// frame with reset modifiers and an empty stack.
TEST_F(ImGuiTest, ThePointerIsDrawnWithResetModifiersAndBeginEmptiesTheStack) {
  // Colour, angle and pivot are changed below and left that way, with a push that is not popped.
  // If End drew the pointer before the reset, it would come out red, half transparent and turned.
  mpImGui->SendMouseVirtualPosition(cVector2f(30, 40), cVector2f(0, 0));
  mpImGui->Begin(0.1f);
  mpImGui->SetModColorMul(cColor(1, 0, 0, 0.5f));
  mpImGui->SetModRotateAngle(1.0f);
  mpImGui->SetModRotateCustomPivot(true);
  mpImGui->PushModifiers();
  mpImGui->End();
  ASSERT_EQ(mpImGui->GetGfxObjects().size(), 1u);
  const cImGuiGfxObject& pointer = mpImGui->GetGfxObjects()[0];
  ExpectColor(pointer.mColor, cColor(1, 1, 1, 1), "pointer");
  EXPECT_FLOAT_EQ(pointer.mfRotationAngle, 0);
  EXPECT_FALSE(pointer.mbCustomPivot);

  mpImGui->Begin(0.1f);
  ExpectColor(mpImGui->GetModifiers().mColorMul, cColor(1, 1, 1, 1), "after Begin");
  mpImGui->SetModColorMul(cColor(0, 1, 0, 1));
  // The push of the last frame is gone: nothing to pop.
  mpImGui->PopModifiers();
  ExpectColor(mpImGui->GetModifiers().mColorMul, cColor(0, 1, 0, 1), "after the pop");
  mpImGui->End();
}

TEST_F(ImGuiTest, StateVariablesKeepTheirFirstType) {
  const uint64_t a = cGui::GetImGuiIdFromName("a");
  const uint64_t b = cGui::GetImGuiIdFromName("b");
  const uint64_t c = cGui::GetImGuiIdFromName("c");
  // The first read creates the variable and stores its default, so the later default of 7 is
  // ignored and 5 is returned again.
  EXPECT_EQ(mpImGui->GetStateInt(a, 5), 5);
  EXPECT_EQ(mpImGui->GetStateInt(a, 7), 5);
  mpImGui->SetStateFloat(b, 1.5f);
  // b was created as a float. Reading it as an int gives the caller's default and leaves the
  // stored 1.5 alone; in the same way, the float increment on the int a below has no effect.
  EXPECT_EQ(mpImGui->GetStateInt(b, 9), 9);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat(b, 0), 1.5f);
  mpImGui->IncStateFloat(a, 2);
  EXPECT_EQ(mpImGui->GetStateInt(a), 5);
  // An increment on an unknown name creates the variable at 0 first, so it ends at 3.
  mpImGui->IncStateInt("c", 3);
  EXPECT_EQ(mpImGui->GetStateInt(c), 3);
  // An int lives in a float: 2^24 + 1 is not representable.
  mpImGui->SetStateInt("big", (1 << 24) + 1);
  EXPECT_EQ(mpImGui->GetStateInt("big"), 1 << 24);
  // Halves round to even.
  mpImGui->SetStateFloat("half", 2.5f);
  mpImGui->SetStateInt("i", 0);
  EXPECT_EQ(mpImGui->GetStateInt("i"), 0);
  mpImGui->SetStateColor("col", cColor(0.1f, 0.2f, 0.3f, 0.4f));
  mpImGui->IncStateColor("col", cColor(0.1f, 0.1f, 0.1f, 0.1f));
  ExpectColor(mpImGui->GetStateColor("col"), cColor(0.2f, 0.3f, 0.4f, 0.5f), "colour");
  // Reading creates the vector from the default (1, 2, 3), and the increment then works on that
  // stored copy: y becomes 2 + 1 = 3.
  EXPECT_FLOAT_EQ(mpImGui->GetStateVector3f("v", cVector3f(1, 2, 3)).z, 3);
  mpImGui->IncStateVector3f("v", cVector3f(1, 1, 1));
  EXPECT_FLOAT_EQ(mpImGui->GetStateVector3f("v").y, 3);
}

TEST_F(ImGuiTest, DefaultOrCurrentFollowsAChangedDefault) {
  const uint64_t d = cGui::GetImGuiIdFromName("w$value_def");
  const uint64_t c = cGui::GetImGuiIdFromName("w$value");
  // d remembers the default seen last and c holds the current value. While the caller passes the
  // same default, c wins: after 9 was stored, a default of 4 still returns 9. When the default
  // changes to 6, the 9 is given up and c becomes 6. A program can thus push a new value into a
  // widget by changing its default.
  EXPECT_EQ(mpImGui->GetDefaultOrCurrentInt(d, c, 4), 4);
  mpImGui->SetStateInt(c, 9);
  EXPECT_EQ(mpImGui->GetDefaultOrCurrentInt(d, c, 4), 9);
  EXPECT_EQ(mpImGui->GetDefaultOrCurrentInt(d, c, 6), 6);
  EXPECT_EQ(mpImGui->GetStateInt(c), 6);

  const uint64_t fd = cGui::GetImGuiIdFromName("f$value_def");
  const uint64_t fc = cGui::GetImGuiIdFromName("f$value");
  // The same rule for floats: 0.5 creates, 0.75 is stored and kept while the default is still 0.5,
  // and the new default 0.25 replaces it.
  EXPECT_FLOAT_EQ(mpImGui->GetDefaultOrCurrentFloat(fd, fc, 0.5f), 0.5f);
  mpImGui->SetStateFloat(fc, 0.75f);
  EXPECT_FLOAT_EQ(mpImGui->GetDefaultOrCurrentFloat(fd, fc, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(mpImGui->GetDefaultOrCurrentFloat(fd, fc, 0.25f), 0.25f);
}

TEST_F(ImGuiTest, ClearStatesRestartsThePool) {
  mpImGui->SetStateColor("first", cColor(1, 1, 1, 1));
  mpImGui->SetStateInt("second", 1);
  // Variables share one pool of floats. The colour fills places 0 to 3, so the next variable
  // starts at 4.
  EXPECT_EQ(mpImGui->FindStateVar(cGui::GetImGuiIdFromName("second"))->mlPos, 4);
  mpImGui->ClearStates();
  EXPECT_EQ(mpImGui->FindStateVar(cGui::GetImGuiIdFromName("second")), nullptr);
  mpImGui->SetStateInt("again", 1);
  // Place 0 again: clearing must rewind the pool along with the table. Rewinding one without the
  // other would leak places or leave ids pointing at places given to others.
  EXPECT_EQ(mpImGui->FindStateVar(cGui::GetImGuiIdFromName("again"))->mlPos, 0);
  // Kinds outside the list, at either end, give an empty suffix instead of reading past the table.
  EXPECT_EQ(cGui::GetImGuiStateVarString(eImGuiStateVar_LastEnum), "");
  EXPECT_EQ(cGui::GetImGuiStateVarString(eImGuiStateVar_Value), "$value");
  EXPECT_EQ(cGui::GetImGuiStateVarString(eImGuiStateVar_SelectedItemDefault), "$select_def");
  EXPECT_EQ(cGui::GetImGuiStateVarString(-1), "");
}

TEST_F(ImGuiTest, ClearStatesForgetsFocusRecordsClocksAndTheLineStrip) {
  // Fills one entry of each sort of state in a single frame, so that the checks below find
  // something to be forgotten. The two assertions before ClearStates make sure that the focus and
  // the widget record really existed.
  mpImGui->Begin(0.1f);
  mpImGui->UpdateWidgetFocus("w", cVector3f(0, 0, 0), cVector2f(10, 10));
  mpImGui->AddTimer("t", 5);
  mpImGui->FadeStateFloat("f", 1, 5);
  mpImGui->FadeOscillateFloat("o", 0, 1, 5);
  mpImGui->AddLineStripVertex(cVector2f(1, 2));
  mpImGui->End();
  ASSERT_NE(mpImGui->GetFocusedWidgetId(), 0u);
  ASSERT_NE(mpImGui->GetWidgetState("w", false), nullptr);
  mpImGui->ClearStates();
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 0u);
  EXPECT_EQ(mpImGui->GetWidgetState("w", false), nullptr);
  EXPECT_TRUE(mpImGui->GetTimers().empty());
  EXPECT_TRUE(mpImGui->GetFades().empty());
  EXPECT_TRUE(mpImGui->GetOscillations().empty());
  EXPECT_EQ(mpImGui->GetLineStripVertexNum(), 0);
  EXPECT_EQ(mpImGui->GetVarDataCount(), 0);

  // The navigation memory is gone too. Down from A reaches B; after ClearStates, Up from B is a
  // plain search, which takes C (listed first of the two equally near), not the way back to A.
  auto Frame = [&](eImGuiAction aAction) {
    mpImGui->Begin(0.1f);
    // Columns are x, y, w, h and id, listed in the order C (3), A (1), B (2). A spans x 0 to 20
    // and C 25 to 45, both at the top; B spans 0 to 45 below them, so from B both are straight
    // above at the same distance.
    const int vRects[3][5] = {{25, 0, 20, 20, 3}, {0, 0, 20, 20, 1}, {0, 40, 45, 20, 2}};
    for (const auto& r : vRects) {
      cImGuiUIMoveTarget target;
      target.x = r[0], target.y = r[1], target.w = r[2], target.h = r[3];
      target.mlId = static_cast<uint64_t>(r[4]);
      target.mWrapMode = eImGuiWrap_None;
      mpImGui->AddUIMoveTarget(target);
    }
    // The action may be sent after the targets, because the move is worked out in End, once the
    // frame's targets are known.
    mpImGui->SendAction(aAction, true, true);
    mpImGui->End();
  };
  mpImGui->SetFocusedWidgetId(1);
  Frame(eImGuiAction_Down);
  ASSERT_EQ(mpImGui->GetFocusedWidgetId(), 2u);
  mpImGui->ClearStates();
  // ClearStates took the focus away too, so it is put back on B by hand. What is missing now is
  // the record that the focus came from A.
  mpImGui->SetFocusedWidgetId(2);
  Frame(eImGuiAction_Up);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 3u);
}

TEST_F(ImGuiTest, AFullPoolRefusesNewVariablesInsteadOfAliasing) {
  // A float takes one place, so this many variables fill the pool exactly, as the count on the
  // next line confirms.
  for (int i = 0; i < cImGui::kMaxVarData; ++i) mpImGui->SetStateFloat("v" + std::to_string(i), 1.0f);
  EXPECT_EQ(mpImGui->GetVarDataCount(), cImGui::kMaxVarData);
  test::cLogCapture log;
  // With no room left, a read returns the caller's default, a write is dropped, and no entry is
  // made for the name. The three calls log one line between them, so a full pool does not flood
  // the log.
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("extra", 3.0f), 3.0f);
  mpImGui->SetStateFloat("extra", 8.0f);
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("extra", 3.0f), 3.0f);
  EXPECT_EQ(mpImGui->FindStateVar(cGui::GetImGuiIdFromName("extra")), nullptr);
  // The first variable keeps its value: nothing was written over it.
  EXPECT_FLOAT_EQ(mpImGui->GetStateFloat("v0", 0), 1.0f);
  EXPECT_EQ(log.CountContaining("state-variable pool is full"), 1);
}

//////////////////////////////////////////////////////////////////////////
// Input and navigation
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiTest, ActionsAreConsumedOnceAndClearedByEnd) {
  // With true as second argument, a query answers for an input that has not been used and, for a
  // trigger, uses it up: the first ActionTriggered gets the press and the second does not. Without
  // that argument, use is ignored in the answer, so the plain queries still see the action.
  mpImGui->Begin(0.1f);
  mpImGui->SendAction(eImGuiAction_Confirm, true, true);
  EXPECT_TRUE(mpImGui->ActionIsDown(eImGuiAction_Confirm, true));
  EXPECT_TRUE(mpImGui->ActionTriggered(eImGuiAction_Confirm, true));
  EXPECT_FALSE(mpImGui->ActionTriggered(eImGuiAction_Confirm, true));
  EXPECT_TRUE(mpImGui->ActionTriggered(eImGuiAction_Confirm));
  EXPECT_TRUE(mpImGui->ActionIsDown(eImGuiAction_Confirm));
  EXPECT_FALSE(mpImGui->ActionIsDown(eImGuiAction_Confirm, true));
  mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  // The first argument lets Confirm count and the second lets the left mouse button count. With
  // both false, nothing is pressed whatever was sent.
  EXPECT_TRUE(mpImGui->CheckIsPressedAction(false, true));
  EXPECT_FALSE(mpImGui->CheckIsPressedAction(false, false));
  mpImGui->End();
  // End clears the down state as well as the trigger, used or not. Input therefore has to be sent
  // again in every frame in which a button is held.
  for (int i = 0; i < eImGuiAction_LastEnum; ++i) {
    EXPECT_FALSE(mpImGui->ActionIsDown(static_cast<eImGuiAction>(i))) << i;
    EXPECT_FALSE(mpImGui->ActionTriggered(static_cast<eImGuiAction>(i))) << i;
  }
}

TEST_F(ImGuiTest, InTheFirstFrameAloneTheFirstWidgetTakesAFreeFocus) {
  // The mouse stands still far from the widgets.
  mpImGui->SendMouseVirtualPosition(cVector2f(700, 500), cVector2f(0, 0));
  mpImGui->Begin(0.1f);
  mpImGui->UpdateWidgetFocus("first", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpImGui->PrevInFocus());
  mpImGui->UpdateWidgetFocus("second", cVector3f(20, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();
  // "first" got the focus for being updated first, not for its place or the mouse; "second" found
  // the focus already taken.
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), cGui::GetImGuiIdFromName("first"));

  // Later frames leave a free focus free.
  mpImGui->SetFocusedWidgetId(0);
  mpImGui->Begin(0.1f);
  mpImGui->UpdateWidgetFocus("first", cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_FALSE(mpImGui->PrevInFocus());
  mpImGui->End();
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 0u);

  // With the mouse switched off, nothing takes it in the first frame either.
  cImGui* pOther = mpGui->CreateImGui("Other", mpSet);
  pOther->SetShowMouse(false);
  pOther->Begin(0.1f);
  pOther->UpdateWidgetFocus("first", cVector3f(0, 0, 0), cVector2f(10, 10));
  pOther->End();
  EXPECT_EQ(pOther->GetFocusedWidgetId(), 0u);
  mpGui->DestroyImGui(pOther);
}

TEST_F(ImGuiTest, BecamePressedTakesBothActionsWithoutShortCut) {
  mpImGui->Begin(0.1f);
  // Both inputs are new in this frame. Evaluating them with a short-circuit "or" would stop at
  // Confirm and leave the mouse press for the next widget, which would then react to the same
  // click.
  mpImGui->SendAction(eImGuiAction_Confirm, true, true);
  mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  EXPECT_TRUE(mpImGui->CheckBecamePressedAction(true, true));
  // Both were taken, although Confirm alone decided the answer.
  EXPECT_FALSE(mpImGui->ActionTriggered(eImGuiAction_Confirm, true));
  EXPECT_FALSE(mpImGui->ActionTriggered(eImGuiAction_MouseLeft, true));
  mpImGui->End();

  mpImGui->Begin(0.1f);
  mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  // Neither input may count here, so the answer is false and the mouse press must stay available.
  EXPECT_FALSE(mpImGui->CheckBecamePressedAction(false, false));
  EXPECT_TRUE(mpImGui->ActionTriggered(eImGuiAction_MouseLeft, true));  // not taken above
  mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  mpImGui->End();
  mpImGui->Begin(0.1f);
  mpImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  mpImGui->SendAction(eImGuiAction_Confirm, true, false);  // held, not new
  // Down but not triggered: Confirm is held from before. The true answer of the next call
  // therefore comes from the mouse press, and it must come although Confirm is looked at first.
  EXPECT_TRUE(mpImGui->ActionIsDown(eImGuiAction_Confirm, true));
  EXPECT_TRUE(mpImGui->CheckBecamePressedAction(true, true));
  EXPECT_TRUE(mpImGui->ActionIsDown(eImGuiAction_MouseLeft));
  EXPECT_FALSE(mpImGui->ActionIsDown(eImGuiAction_Confirm, true));  // Confirm was marked used too
  mpImGui->End();
}

TEST_F(ImGuiTest, AWidgetThatLosesTheFocusReportsItOnceAndClearPrevDataKeepsTheRectangle) {
  // Sets up one frame and leaves it open, so that the callers can read the Prev values before they
  // call End.
  auto Frame = [&](const cVector2f& avMouse) {
    // Sent twice because each send moves the old position to the previous one; after two equal
    // sends, both are the same place. The movement of (2, 0) makes the mouse count as moved, which
    // lets it take or drop the focus.
    mpImGui->SendMouseVirtualPosition(avMouse, cVector2f(2, 0));
    mpImGui->SendMouseVirtualPosition(avMouse, cVector2f(2, 0));
    mpImGui->Begin(0.1f);
    mpImGui->UpdateWidgetFocus("w", cVector3f(10, 10, 0), cVector2f(20, 20));
  };
  Frame(cVector2f(15, 15));
  // "Became in focus" is true in the frame of the change, and "was in focus" reports the loss one
  // frame later, once. The third frame, still away from the widget, reports neither.
  EXPECT_TRUE(mpImGui->PrevInFocus());
  EXPECT_TRUE(mpImGui->PrevBecameInFocus());
  EXPECT_FALSE(mpImGui->PrevWasInFocus());
  mpImGui->End();
  Frame(cVector2f(300, 300));  // moved away: the focus is dropped
  EXPECT_FALSE(mpImGui->PrevInFocus());
  EXPECT_FALSE(mpImGui->PrevMouseOver());
  EXPECT_TRUE(mpImGui->PrevWasInFocus());
  mpImGui->End();
  Frame(cVector2f(300, 300));
  EXPECT_FALSE(mpImGui->PrevWasInFocus());

  cVector3f vPos;
  cVector2f vSize;
  // Records the rectangle (40, 50) of size 6 x 7 as the previous widget's. UpdateWidgetFocus then
  // sets the flags for a widget at (290, 290), and the checks at the end show that it did not
  // replace the rectangle.
  mpImGui->SetupWidgetRect(cVector3f(40, 50, 0), cVector2f(6, 7), vPos, vSize, cVector2f(-1, -1), cImGuiGfx());
  mpImGui->UpdateWidgetFocus("v", cVector3f(290, 290, 0), cVector2f(20, 20));  // under the mouse
  ASSERT_TRUE(mpImGui->PrevMouseOver());
  // Clears what the last widget reported about input and focus, but not where it was, so code that
  // places something next to it can still ask.
  mpImGui->ClearPrevData();
  for (bool b : {mpImGui->PrevPressed(), mpImGui->PrevBecamePressed(), mpImGui->PrevInFocus(),
                 mpImGui->PrevBecameInFocus(), mpImGui->PrevWasInFocus(), mpImGui->PrevMouseOver(),
                 mpImGui->PrevUpdated()}) {
    EXPECT_FALSE(b);
  }
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 40);
  EXPECT_FLOAT_EQ(mpImGui->PrevSize().y, 7);
  mpImGui->End();
}

TEST_F(ImGuiTest, ActionsOutsideTheTenAreIgnored) {
  // -1 and 10 lie just outside the valid range on both sides and 64 far outside. Used as an index
  // unchecked, they would write next to the action table; the loop at the end confirms that none
  // of the ten real actions was switched on.
  for (int lAction : {-1, 10, 64}) {
    const auto action = static_cast<eImGuiAction>(lAction);
    mpImGui->SendAction(action, true, true);
    EXPECT_FALSE(mpImGui->ActionTriggered(action)) << lAction;
    EXPECT_FALSE(mpImGui->ActionIsDown(action)) << lAction;
  }
  for (int i = 0; i < eImGuiAction_LastEnum; ++i) EXPECT_FALSE(mpImGui->ActionIsDown(static_cast<eImGuiAction>(i)));
}

TEST_F(ImGuiTest, ScreenPixelsMapOntoTheVirtualSize) {
  // The device reports 1280 x 720; the set is 800 x 600.
  mpImGui->SendMousePosition(cVector2l(640, 360), cVector2l(128, 72));
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition().x, 400);
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition().y, 300);
  EXPECT_FLOAT_EQ(mpImGui->GetMouseRel().x, 80);
  EXPECT_FLOAT_EQ(mpImGui->GetMouseRel().y, 60);
  EXPECT_TRUE(mpImGui->CheckMouseHasMoved());
  // The first position after construction is also the previous one; later ones shift.
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition3D().x, 400);
  mpImGui->SendMouseVirtualPosition(cVector2f(10, 20), cVector2f(0, 0));
  // Still 400 after a move to 10, since this getter lags one position behind. The move had a
  // movement of (0, 0), and that, not the changed position, is what CheckMouseHasMoved goes by.
  EXPECT_FLOAT_EQ(mpImGui->GetMousePosition3D().x, 400);
  EXPECT_FALSE(mpImGui->CheckMouseHasMoved());
}

// Runs single navigation frames over a fixed row of targets, so each test states just the focus
// before, the action, and the focus after.
class ImGuiNavigationTest : public ImGuiTest {
 protected:
  // Three 20x20 targets in a row at x 0, 30 and 60; the middle one focused.
  void RunFrame(eImGuiAction aAction, eImGuiWrap aWrap, int alRightGroupFlags = 1) {
    // A frame of the cycle that navigation needs: Begin empties the target list, the targets are
    // added, the action is sent, and End picks the new focus. eImGuiAction_LastEnum is used for a
    // frame without input.
    mpImGui->Begin(0.1f);
    for (int i = 0; i < 3; ++i) {
      cImGuiUIMoveTarget target;
      target.x = i * 30;
      target.w = 20;
      target.h = 20;
      target.mWrapMode = aWrap;
      // The third target alone can be put in another group; the first two keep bit 1.
      target.mlGroupFlags = i == 2 ? alRightGroupFlags : 1;
      // Ids 100, 101 and 102 from left to right.
      target.mlId = 100 + i;
      mpImGui->AddUIMoveTarget(target);
    }
    if (aAction != eImGuiAction_LastEnum) mpImGui->SendAction(aAction, true, true);
    mpImGui->End();
  }
};

TEST_F(ImGuiNavigationTest, DirectionsGoBackAndWrap) {
  mpImGui->SetFocusedWidgetId(101);
  // From the middle to the right and back again, with a neighbour on each side, so wrapping plays
  // no part yet.
  RunFrame(eImGuiAction_Right, eImGuiWrap_XY);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 102u);
  RunFrame(eImGuiAction_Left, eImGuiWrap_XY);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 101u);

  struct tCase {
    eImGuiWrap mWrap;
    eImGuiAction mAction;
    uint64_t mlExpected;
  };
  // Starting at the right end, Right has no target ahead. It goes round to 100 when the wrap mode
  // includes X, and stays at 102 for None and for Y, which wraps up and down moves.
  const tCase vCases[] = {
      {eImGuiWrap_X, eImGuiAction_Right, 100},
      {eImGuiWrap_XY, eImGuiAction_Right, 100},
      {eImGuiWrap_None, eImGuiAction_Right, 102},
      {eImGuiWrap_Y, eImGuiAction_Right, 102},
  };
  for (const tCase& c : vCases) {
    // Forgets the last move too. Otherwise a case could be answered from the memory of the one
    // before it.
    mpImGui->ClearStates();
    mpImGui->SetFocusedWidgetId(102);
    RunFrame(c.mAction, c.mWrap);
    EXPECT_EQ(mpImGui->GetFocusedWidgetId(), c.mlExpected) << c.mWrap;
  }
}

TEST_F(ImGuiNavigationTest, UnknownFocusTakesTheFirstTargetAndGroupsFence) {
  mpImGui->SetFocusedWidgetId(999);
  // A focus on an id that no target has is left alone while there is no input. Any action then
  // gives it to the first target of the list, even Confirm, which has no direction.
  RunFrame(eImGuiAction_LastEnum, eImGuiWrap_XY);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 999u);
  RunFrame(eImGuiAction_Confirm, eImGuiWrap_XY);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 100u);
  // The right target shares no group bit with the middle one: never reached.
  mpImGui->ClearStates();
  mpImGui->SetFocusedWidgetId(101);
  // Flags 2 and 1 have no bit in common (2 & 1 = 0), so the target at x 60 is ignored although it
  // is the nearest to the right, and the focus stays.
  RunFrame(eImGuiAction_Right, eImGuiWrap_None, 2);
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 101u);
}

// Layouts other than the row: each case starts from a cleared context with the first id focused,
// runs one frame per action and checks the focus after the last.
TEST_F(ImGuiNavigationTest, SearchesPreferPlainOverlapNearestFirstAndSkipUsedActions) {
  // The columns of one target. A plain struct keeps the table below short; the real targets are
  // built from it inside the loop.
  struct tRect {
    int x, y, w, h;
    uint64_t mlId;
  };
  struct tCase {
    const char* msWhat;
    std::vector<tRect> mvTargets;
    eImGuiWrap mWrap;
    std::vector<eImGuiAction> mvActions;
    uint64_t mlFocus;
    uint64_t mlExpected;
    // The action that something else has already used in the frame; LastEnum means none, which is
    // the case for the rows that leave it out.
    eImGuiAction mConsumed = eImGuiAction_LastEnum;
  };
  // Some rows traced. In "only a widened overlap" the start covers y 0 to 20 and the target 25 to
  // 45: they share no row, and the target is found by a second, wider search. In the next row such
  // a target at x 40 loses to one at x 100 that covers y 5 to 25, so true overlap goes before
  // distance. Wrapping up from y 0 picks the target at y 50, the farthest below, as if coming in
  // from the other side.
  const tCase vCases[] = {
      {"tie: the earlier target", {{0, 0, 20, 20, 1}, {40, 0, 20, 20, 2}, {40, 10, 20, 20, 3}}, eImGuiWrap_None,
       {eImGuiAction_Right}, 1, 2},
      {"only a widened overlap", {{0, 0, 20, 20, 1}, {40, 25, 20, 20, 2}}, eImGuiWrap_None, {eImGuiAction_Right}, 1, 2},
      {"plain overlap before a nearer widened one",
       {{0, 0, 20, 20, 1}, {40, 25, 20, 20, 2}, {100, 5, 20, 20, 3}}, eImGuiWrap_None, {eImGuiAction_Right}, 1, 3},
      {"down: nearest", {{0, 0, 20, 20, 1}, {0, 50, 20, 20, 2}, {0, 30, 20, 20, 3}}, eImGuiWrap_None,
       {eImGuiAction_Down}, 1, 3},
      {"up wraps with Y to the farthest", {{0, 0, 20, 20, 1}, {0, 30, 20, 20, 2}, {0, 50, 20, 20, 3}}, eImGuiWrap_Y,
       {eImGuiAction_Up}, 1, 3},
      {"up does not wrap with X", {{0, 0, 20, 20, 1}, {0, 30, 20, 20, 2}}, eImGuiWrap_X, {eImGuiAction_Up}, 1, 1},
      {"a used Right leaves Left", {{40, 0, 20, 20, 1}, {0, 0, 20, 20, 2}, {80, 0, 20, 20, 3}}, eImGuiWrap_None,
       {eImGuiAction_Right}, 1, 2, eImGuiAction_Right},
      // Going back: C lies before A in the list, so only the memory of the move brings A back.
      {"back to where the move came from", {{25, 0, 20, 20, 3}, {0, 0, 20, 20, 1}, {0, 40, 45, 20, 2}},
       eImGuiWrap_None, {eImGuiAction_Down, eImGuiAction_Up}, 1, 1},
  };
  for (const tCase& c : vCases) {
    mpImGui->ClearStates();
    mpImGui->SetFocusedWidgetId(c.mlFocus);
    for (eImGuiAction action : c.mvActions) {
      mpImGui->Begin(0.1f);
      for (const tRect& r : c.mvTargets) {
        cImGuiUIMoveTarget target;
        target.x = r.x, target.y = r.y, target.w = r.w, target.h = r.h, target.mlId = r.mlId;
        target.mWrapMode = c.mWrap;
        mpImGui->AddUIMoveTarget(target);
      }
      if (c.mConsumed != eImGuiAction_LastEnum) {
        // Right is sent and asked for, as a widget would do, which marks it used. Sending it again
        // further down in the same frame does not renew it, so End goes by Left and reaches id 2
        // at x 0 instead of id 3 at x 80.
        mpImGui->SendAction(c.mConsumed, true, true);
        EXPECT_TRUE(mpImGui->ActionTriggered(c.mConsumed)) << c.msWhat;
        mpImGui->SendAction(eImGuiAction_Left, true, true);
      }
      mpImGui->SendAction(action, true, true);
      mpImGui->End();
    }
    EXPECT_EQ(mpImGui->GetFocusedWidgetId(), c.mlExpected) << c.msWhat;
  }

  // The same going back with one target more: the move memory no longer counts, and the search
  // takes the first of the two equally near targets above.
  mpImGui->ClearStates();
  mpImGui->SetFocusedWidgetId(1);
  const tRect vTargets[] = {{25, 0, 20, 20, 3}, {0, 0, 20, 20, 1}, {0, 40, 45, 20, 2}, {500, 500, 20, 20, 4}};
  for (eImGuiAction action : {eImGuiAction_Down, eImGuiAction_Up}) {
    mpImGui->Begin(0.1f);
    // The frame with Down has three targets and the one with Up has four. The changed number is
    // what makes the context distrust its memory; the added target at (500, 500) is not a
    // candidate itself. The answer is 3, the first listed of the two above.
    for (size_t i = 0; i < (action == eImGuiAction_Down ? 3u : 4u); ++i) {
      cImGuiUIMoveTarget target;
      target.x = vTargets[i].x, target.y = vTargets[i].y, target.w = vTargets[i].w, target.h = vTargets[i].h;
      target.mlId = vTargets[i].mlId;
      target.mWrapMode = eImGuiWrap_None;
      mpImGui->AddUIMoveTarget(target);
    }
    mpImGui->SendAction(action, true, true);
    mpImGui->End();
  }
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), 3u);
}

TEST_F(ImGuiTest, LockedMouseFocusHoldsThroughTheNextFrame) {
  auto RunFrame = [&](bool abLock) {
    // The mouse moves over the widget at (100, 100) each frame.
    mpImGui->SendMouseVirtualPosition(cVector2f(105, 105), cVector2f(3, 0));
    mpImGui->SendMouseVirtualPosition(cVector2f(105, 105), cVector2f(3, 0));
    mpImGui->Begin(0.1f);
    mpImGui->UpdateWidgetFocus("other", cVector3f(300, 300, 0), cVector2f(10, 10));
    mpImGui->UpdateWidgetFocus("under", cVector3f(100, 100, 0), cVector2f(10, 10));
    // Locked after the widgets have been updated, so in this frame the mouse has already had its
    // say. A lock that ended with the frame would hold nothing, which is why it covers the next
    // one.
    if (abLock) mpImGui->LockMouseFocus();
    mpImGui->End();
  };
  const uint64_t lOther = cGui::GetImGuiIdFromName("other");
  const uint64_t lUnder = cGui::GetImGuiIdFromName("under");
  mpImGui->SetFocusedWidgetId(lOther);
  RunFrame(true);  // frame n: the mouse takes the focus, then the lock is set
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), lUnder);
  EXPECT_TRUE(mpImGui->MouseFocusIsLocked());
  // Puts the focus back on the other widget. In the next frame the mouse is over "under" again, so
  // the focus staying on "other" can come just from the lock.
  mpImGui->SetFocusedWidgetId(lOther);
  RunFrame(false);  // n + 1: the lock holds
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), lOther);
  EXPECT_TRUE(mpImGui->MouseFocusIsLocked());
  RunFrame(false);  // n + 2: free again
  EXPECT_FALSE(mpImGui->MouseFocusIsLocked());
  EXPECT_EQ(mpImGui->GetFocusedWidgetId(), lUnder);
}

// Widgets anywhere a float reaches give targets held at the ends of the int range, and targets
// at those ends are still found by the search.
TEST_F(ImGuiNavigationTest, FarTargetsSaturateAndStayReachable) {
  // Converting a float outside the int range, or NaN, to int is undefined in C++, so the
  // conversion has to check first.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  mpImGui->Begin(0.1f);
  mpImGui->UpdateWidgetFocus("far", cVector3f(-1e38f, 2e38f, 0), cVector2f(3e38f, 20));
  mpImGui->UpdateWidgetFocus("nan", cVector3f(std::nanf(""), 5, 0), cVector2f(20, 20));
  const std::vector<cImGuiUIMoveTarget>& vTargets = mpImGui->GetUIMoveTargets();
  ASSERT_EQ(vTargets.size(), 2u);
  // -1e38 is held at the smallest int, 2e38 and the width 3e38 at the largest, and NaN becomes 0.
  // Ordinary numbers such as 20 and 5 pass unchanged next to them.
  EXPECT_EQ(vTargets[0].x, kMin);
  EXPECT_EQ(vTargets[0].y, kMax);
  EXPECT_EQ(vTargets[0].w, kMax);
  EXPECT_EQ(vTargets[0].h, 20);
  EXPECT_EQ(vTargets[1].x, 0);
  EXPECT_EQ(vTargets[1].y, 5);
  mpImGui->End();

  // From the smallest int to 0 is 2147483648, one more than an int can hold, so distances between
  // these targets need a wider type. The last x leaves room for its width of 20, which puts its
  // right edge exactly at the largest int.
  const int vX[] = {kMin, 0, kMax - 20};
  for (eImGuiAction action : {eImGuiAction_Left, eImGuiAction_Right}) {
    mpImGui->ClearStates();
    // The middle target at x 0 has the focus; Left must find 100 and Right 102, in spite of the
    // distances.
    mpImGui->SetFocusedWidgetId(101);
    mpImGui->Begin(0.1f);
    for (int i = 0; i < 3; ++i) {
      cImGuiUIMoveTarget target;
      target.x = vX[i];
      target.w = 20;
      target.h = 20;
      target.mWrapMode = eImGuiWrap_None;
      target.mlId = 100 + i;
      mpImGui->AddUIMoveTarget(target);
    }
    mpImGui->SendAction(action, true, true);
    mpImGui->End();
    EXPECT_EQ(mpImGui->GetFocusedWidgetId(), action == eImGuiAction_Left ? 100u : 102u) << action;
  }
}

//////////////////////////////////////////////////////////////////////////
// Draw queue and modifiers
//////////////////////////////////////////////////////////////////////////

TEST_F(ImGuiTest, ClipAreasNestInTheSetsClipRegions) {
  // The pointer would add an item of its own at z 100 and upset the count of 4.
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  const cImGuiGfx plain;
  // Each draw has its own z, from 1 to 4, which serves below to tell the items apart in the set's
  // queue.
  mpImGui->DrawGfx(plain, cVector3f(0, 0, 1), cVector2f(5, 5));
  mpImGui->ClipAreaBegin(cVector3f(10, 10, 0), cVector2f(100, 100));
  mpImGui->ClipAreaBegin(cVector3f(20, 20, 0), cVector2f(10, 10));
  mpImGui->DrawGfx(plain, cVector3f(22, 22, 2), cVector2f(5, 5));
  mpImGui->ClipAreaEnd();
  mpImGui->DrawGfx(plain, cVector3f(12, 12, 3), cVector2f(5, 5));
  mpImGui->ClipAreaEnd();
  mpImGui->ClipAreaEnd();  // at the root: nothing
  mpImGui->DrawGfx(plain, cVector3f(0, 0, 4), cVector2f(5, 5));
  mpImGui->End();
  // Until now everything lies in the context's own queue. DrawAll replays it into the set, and
  // there the begin and end entries become nested clip areas.
  mpImGui->DrawAll();

  std::map<float, const cGuiClipArea*> mapByZ;
  for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) mapByZ[item.mvPos.z] = item.mpClipArea;
  ASSERT_EQ(mapByZ.size(), 4u);
  const cGuiClipArea* pRoot = mpSet->GetRootClipArea();
  // Items 1 and 4 were drawn outside the two areas and belong to the root, so the surplus
  // ClipAreaEnd did not go above it. Item 3 lies in the outer area, and item 2 in the inner one,
  // whose parent is the outer.
  EXPECT_EQ(mapByZ[1], pRoot);
  EXPECT_EQ(mapByZ[4], pRoot);
  ASSERT_NE(mapByZ[3], pRoot);
  EXPECT_EQ(mapByZ[3]->mpParent, pRoot);
  EXPECT_FLOAT_EQ(mapByZ[3]->mfX, 10);
  EXPECT_FLOAT_EQ(mapByZ[3]->mfWidth, 100);
  EXPECT_EQ(mapByZ[2]->mpParent, mapByZ[3]);
  EXPECT_FLOAT_EQ(mapByZ[2]->mfX, 20);
  EXPECT_FLOAT_EQ(mapByZ[2]->mfWidth, 10);
}

// DrawAll hands every field of a queued gfx to the set: the set's item carries the rotation about
// the custom pivot, the flipped UVs and the draw colour times each corner colour.
TEST_F(ImGuiTest, DrawAllHandsEachGfxFieldToTheSet) {
  // Each field gets a value unlike its default, so a field that DrawAll forgot to pass on would
  // show.
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  mpImGui->SetModRotateAngle(0.5f);
  mpImGui->SetModRotateCustomPivot(true);
  mpImGui->SetModRotatePivot(cVector2f(13, 24));
  cImGuiGfx gfx("pics/a.tga", eGuiMaterial_Additive);
  gfx.mbUVFlipV = true;
  mpImGui->DrawGfx(gfx, cVector3f(10, 20, 5), cVector2f(4, 3), cColor(0.5f, 1, 1, 1), cColor(1, 0, 0, 1),
                   cColor(0, 1, 0, 1), cColor(0, 0, 1, 1), cColor(1, 1, 1, 0.5f));
  // The queued object has its own copy of the modifiers' values, so resetting them before DrawAll
  // changes nothing for it.
  mpImGui->ResetModifiers();
  mpImGui->End();
  mpImGui->DrawAll();

  const cGuiDrawItem* pItem = nullptr;
  for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) {
    // The draw's z of 5 picks the item out of the set's queue; the assertion below guards against
    // not finding it.
    if (item.mvPos.z == 5) pItem = &item;
  }
  ASSERT_NE(pItem, nullptr);
  cGuiGfxElement* pElement = mpImGui->GetGfxElement(gfx);
  EXPECT_EQ(pItem->mpGfx, pElement);
  EXPECT_FLOAT_EQ(pItem->mvPos.x, 10);
  EXPECT_FLOAT_EQ(pItem->mvPos.y, 20);
  EXPECT_FLOAT_EQ(pItem->mvSize.x, 4);
  EXPECT_FLOAT_EQ(pItem->mvSize.y, 3);
  EXPECT_EQ(pItem->mpMaterial, mpGui->GetMaterial(eGuiMaterial_Additive));
  EXPECT_TRUE(pItem->mbRotated);
  EXPECT_FLOAT_EQ(pItem->mfAngle, 0.5f);
  // The pivot was given in the same coordinates as the position and is stored relative to it: 13 -
  // 10 = 3 and 24 - 20 = 4.
  EXPECT_FLOAT_EQ(pItem->mvPivot.x, 3);
  EXPECT_FLOAT_EQ(pItem->mvPivot.y, 4);
  EXPECT_FLOAT_EQ(pItem->mvPivot.z, 0);
  // A vertical flip shows the element's bottom row at the top.
  ASSERT_TRUE(pItem->mbCustomUv);
  // Vertices run round the quad: 0 and 1 along the top, 2 and 3 along the bottom from right to
  // left. Taking 3 - i pairs 0 with 3 and 1 with 2, which swaps top and bottom but keeps left and
  // right.
  for (int i = 0; i < 4; ++i) {
    const cVector3f& vExpected = pElement->GetVertex(3 - i).mvTex;
    EXPECT_FLOAT_EQ(pItem->mvUv[static_cast<size_t>(i)].x, vExpected.x) << i;
    EXPECT_FLOAT_EQ(pItem->mvUv[static_cast<size_t>(i)].y, vExpected.y) << i;
  }
  // The draw colour (0.5, 1, 1, 1) times each corner. Red (1, 0, 0, 1) becomes (0.5, 0, 0, 1); the
  // last corner, white with alpha 0.5, becomes (0.5, 1, 1, 0.5).
  const cColor vColors[] = {cColor(0.5f, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1), cColor(0.5f, 1, 1, 0.5f)};
  for (size_t i = 0; i < 4; ++i) ExpectColor(pItem->mvColors[i], vColors[i], "corner");
}

// A descriptor without a file has no font to fall back on, unlike a picture, which has the blank
// element. The text is dropped, and no draw entry may be left that points at a font object that is
// not there.
TEST_F(ImGuiTest, DrawFontNeedsAFont) {
  mpImGui->Begin(0.1f);
  mpImGui->DrawFont(u"text", cImGuiFont(), cVector3f(0, 0, 0), eFontAlign_Left);
  EXPECT_TRUE(mpImGui->GetFontObjects().empty());
  EXPECT_TRUE(mpImGui->GetDrawEntries().empty());
}

TEST_F(ImGuiTest, ModifiersStackAndColourTheQueuedGfx) {
  mpImGui->Begin(0.1f);
  mpImGui->SetModColorMul(cColor(0.5f, 0.5f, 0.5f, 1));
  // Nothing was pushed, so the pop must leave the colour as set and not fetch something from an
  // empty stack.
  mpImGui->PopModifiers();
  ExpectColor(mpImGui->GetModifiers().mColorMul, cColor(0.5f, 0.5f, 0.5f, 1), "after an unmatched pop");
  mpImGui->PushModifiers();
  mpImGui->SetModUseInput(false);
  mpImGui->SetModRotateAngle(1.0f);
  mpImGui->SetModRotateCustomPivot(true);
  mpImGui->SetModRotatePivot(cVector2f(15, 25));
  cImGuiGfx gfx;
  // The three changes made by the descriptor itself: a colour, an offset and a horizontal flip.
  gfx.mColor = cColor(1, 0, 1, 1);
  gfx.mvOffset = cVector3f(1, 2, 3);
  gfx.mbUVFlipH = true;
  mpImGui->DrawGfx(gfx, cVector3f(10, 20, 0), cVector2f(4, 4), cColor(0.5f, 1, 1, 1));
  // A reference into the queue, good until the next draw makes the vector grow; the checks below
  // do not draw.
  const cImGuiGfxObject& o = mpImGui->GetGfxObjects().back();
  // The descriptor's (1, 0, 1, 1) times the call's (0.5, 1, 1, 1). The modifiers' 0.5 is not part
  // of it: with it, red would be 0.25.
  ExpectColor(o.mColor, cColor(0.5f, 0, 1, 1), "colour");
  EXPECT_FLOAT_EQ(o.mvPos.x, 11);
  EXPECT_FLOAT_EQ(o.mvPos.z, 3);
  EXPECT_FLOAT_EQ(o.mfRotationAngle, 1.0f);
  // 15 - 10 and 25 - 20: the pivot is taken relative to the position passed in, before the
  // descriptor's offset of (1, 2) is added. Relative to the final place at x 11 it would be 4.
  EXPECT_FLOAT_EQ(o.mvPivot.x, 5);
  EXPECT_FLOAT_EQ(o.mvPivot.y, 5);
  EXPECT_TRUE(o.mbCustomUVs);
  // A horizontal flip is stored as exchanged limits, u running from 1 to 0.
  EXPECT_FLOAT_EQ(o.mvUVMin.x, 1);
  EXPECT_FLOAT_EQ(o.mvUVMax.x, 0);
  mpImGui->PopModifiers();
  EXPECT_TRUE(mpImGui->GetModifiers().mbUseInput);
  ExpectColor(mpImGui->GetModifiers().mColorMul, cColor(0.5f, 0.5f, 0.5f, 1), "popped");

  cImGuiGfx icon("pics/b.tga");
  icon.mMaterial = eGuiMaterial_Additive;
  mpImGui->SetModGfx(icon);
  // Resetting empties the icon's file name, which stops it from being used, but the Additive
  // material is kept.
  mpImGui->ResetModifiers();
  EXPECT_TRUE(mpImGui->GetModifiers().mGfx.GetFile().empty());
  EXPECT_EQ(mpImGui->GetModifiers().mGfx.GetId(), 0u);
  EXPECT_EQ(mpImGui->GetModifiers().mGfx.mMaterial, eGuiMaterial_Additive);
  ExpectColor(mpImGui->GetModifiers().mColorMul, cColor(1, 1, 1, 1), "reset");
}

//////////////////////////////////////////////////////////////////////////
// Layout
//////////////////////////////////////////////////////////////////////////

// Every field of the record: a push keeps a whole copy for the pop, and a reset gives each its
// reset value but leaves the icon's settings other than its file.
TEST_F(ImGuiTest, ResetAndPopRestoreEveryModifier) {
  mpImGui->Begin(0.1f);
  // An icon with no setting at its default, so that both the pop and the reset can be checked
  // field by field.
  cImGuiGfx icon("pics/b.tga", eGuiMaterial_Additive, eImGuiGfx_Texture);
  icon.mColor = cColor(0.25f, 0.5f, 0.75f, 1);
  icon.mvUVMin = cVector2f(0.5f, 0);
  icon.mvUVMax = cVector2f(2, 1);
  icon.mvOffset = cVector3f(1, 2, 3);
  icon.mbUVFlipV = true;
  // Writes every modifier as a different multiple of one number. A second call with another number
  // changes them all, and a field exchanged for its neighbour cannot pass the check.
  auto SetAll = [&](float afV) {
    mpImGui->SetModColorMul(cColor(afV, 0, 0, 1));
    mpImGui->SetModTextColorMul(cColor(0, afV, 0, 1));
    mpImGui->SetModUseUIPos(false);
    mpImGui->SetModUseInput(false);
    mpImGui->SetModUISizeHoriExpansion(afV, 2 * afV);
    mpImGui->SetModUISizeVertExpansion(3 * afV, 4 * afV);
    mpImGui->SetModRotateAngle(afV);
    mpImGui->SetModRotateCustomPivot(true);
    mpImGui->SetModRotatePivot(cVector2f(afV, -afV));
  };
  auto ExpectAll = [&](float afV, const char* asWhen) {
    const cImGuiModifiers& m = mpImGui->GetModifiers();
    ExpectColor(m.mColorMul, cColor(afV, 0, 0, 1), asWhen);
    ExpectColor(m.mTextColorMul, cColor(0, afV, 0, 1), asWhen);
    EXPECT_FALSE(m.mbUseUIPos) << asWhen;
    EXPECT_FALSE(m.mbUseInput) << asWhen;
    EXPECT_FLOAT_EQ(m.mfUISizeExpansionLeft, afV) << asWhen;
    EXPECT_FLOAT_EQ(m.mfUISizeExpansionRight, 2 * afV) << asWhen;
    EXPECT_FLOAT_EQ(m.mfUISizeExpansionTop, 3 * afV) << asWhen;
    EXPECT_FLOAT_EQ(m.mfUISizeExpansionBottom, 4 * afV) << asWhen;
    EXPECT_FLOAT_EQ(m.mfRotateAngle, afV) << asWhen;
    EXPECT_TRUE(m.mbRotateCustomPivot) << asWhen;
    EXPECT_FLOAT_EQ(m.mvRotatePivot.x, afV) << asWhen;
    EXPECT_FLOAT_EQ(m.mvRotatePivot.y, -afV) << asWhen;
  };
  SetAll(0.5f);
  mpImGui->SetModGfx(icon);
  // Saved with 0.5 and the icon b.tga. Everything is then overwritten with 0.25 and a.tga, so the
  // pop has to restore the whole record, the icon included.
  mpImGui->PushModifiers();
  SetAll(0.25f);
  mpImGui->SetModGfx(cImGuiGfx("pics/a.tga"));
  ExpectAll(0.25f, "set again");
  mpImGui->PopModifiers();
  ExpectAll(0.5f, "popped");
  EXPECT_EQ(mpImGui->GetModifiers().mGfx.GetFile(), "pics/b.tga");

  // SetModGfx copied every field; the reset empties only the file and its id.
  mpImGui->ResetModifiers();
  const cImGuiModifiers& m = mpImGui->GetModifiers();
  // A new record shows what the untouched state is; the id after a reset must be the same as here.
  const cImGuiModifiers fresh;
  ExpectColor(m.mColorMul, cColor(1, 1, 1, 1), "reset");
  ExpectColor(m.mTextColorMul, cColor(1, 1, 1, 1), "reset");
  EXPECT_TRUE(m.mbUseUIPos);
  EXPECT_TRUE(m.mbUseInput);
  EXPECT_FLOAT_EQ(m.mfUISizeExpansionLeft, 0);
  EXPECT_FLOAT_EQ(m.mfUISizeExpansionRight, 0);
  EXPECT_FLOAT_EQ(m.mfUISizeExpansionTop, 0);
  EXPECT_FLOAT_EQ(m.mfUISizeExpansionBottom, 0);
  EXPECT_FLOAT_EQ(m.mfRotateAngle, 0);
  EXPECT_FALSE(m.mbRotateCustomPivot);
  EXPECT_FLOAT_EQ(m.mvRotatePivot.x, 0);
  EXPECT_FLOAT_EQ(m.mvRotatePivot.y, 0);
  EXPECT_TRUE(m.mGfx.GetFile().empty());
  EXPECT_EQ(m.mGfx.GetId(), fresh.mGfx.GetId());
  // Kind, material, colour, UV range, offset and flip outlive the reset. Code that sets a new file
  // name afterwards gets these settings with it, so SetModGfx with a full descriptor is the way to
  // be rid of them.
  EXPECT_EQ(m.mGfx.mType, eImGuiGfx_Texture);
  EXPECT_EQ(m.mGfx.mMaterial, eGuiMaterial_Additive);
  ExpectColor(m.mGfx.mColor, icon.mColor, "icon colour");
  EXPECT_FLOAT_EQ(m.mGfx.mvUVMin.x, 0.5f);
  EXPECT_FLOAT_EQ(m.mGfx.mvUVMax.x, 2);
  EXPECT_FLOAT_EQ(m.mGfx.mvOffset.z, 3);
  EXPECT_TRUE(m.mGfx.mbUVFlipV);
  mpImGui->End();
}

TEST_F(ImGuiTest, XYLayoutWrapsRows) {
  mpImGui->Begin(0.1f);
  mpImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(0, 0, 0), cVector2f(100, 200), cVector2f(10, 5));
  // Each widget is 40 wide with a spacing of 10. The first sits at 0 and the second at 50; the
  // third would reach from 100 to 140 in a layout of 100, so it starts a new row at y 20 + 5 = 25.
  const cVector3f vExpected[] = {cVector3f(0, 0, 0), cVector3f(50, 0, 0), cVector3f(0, 25, 0)};
  for (const cVector3f& v : vExpected) {
    const cVector3f vPos = mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(40, 20));
    EXPECT_FLOAT_EQ(vPos.x, v.x);
    EXPECT_FLOAT_EQ(vPos.y, v.y);
  }
  mpImGui->LayoutEnd();
  // The first widget of a row never wraps, however wide.
  mpImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(0, 300, 0), cVector2f(100, 200), cVector2f(10, 5));
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(500, 20)).y, 300);
  // The wide widget stayed in the first row at 300, and the one after it moves on to 300 + 20 + 5
  // = 325.
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(10, 20)).y, 325);
}

TEST_F(ImGuiTest, TabbedAndVerticalLayoutsAdvanceByTheirRules) {
  mpImGui->Begin(0.1f);
  mpImGui->LayoutBegin(eImGuiLayout_X_Tabbed, cVector3f(0, 0, 0), cVector2f(800, 100), cVector2f(64, 0));
  // In the tabbed layout the x spacing is the distance between tab stops, and a widget moves the
  // cursor on by its width rounded up to whole stops: 10 and 64 take one stop of 64, while 65
  // takes two, 128.
  const float vWidths[] = {10, 64, 65};
  const float vAdvance[] = {64, 64, 128};
  for (int i = 0; i < 3; ++i) {
    // The cursor is read before and after, since each widget starts where the previous one ended.
    const float fBefore = mpImGui->GetCurrentLayout().mvCursor.x;
    mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(vWidths[i], 10));
    EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x - fBefore, vAdvance[i]) << vWidths[i];
  }
  mpImGui->LayoutEnd();

  mpImGui->LayoutBegin(eImGuiLayout_Y, cVector3f(0, 0, 0), cVector2f(100, 100), cVector2f(0, 4));
  const cVector3f vPos = mpImGui->GetLayoutPosition(cVector3f(0, 8, 0), cVector2f(30, 20));
  EXPECT_FLOAT_EQ(vPos.y, 8);
  // Offset, height and spacing add up: 8 + 20 + 4 = 32. The widget's own offset pushes down the
  // widgets after it as well.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.y, 32);
  // The used height stops at the visible part of the clip area (600 high) below the layout's top.
  for (int i = 0; i < 30; ++i) mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(30, 20));
  // Thirty more widgets at 24 apiece bring the content past 700, more than the 600 that can be
  // seen.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 600);
  mpImGui->LayoutEnd();

  // A nested layout raises the row height of its parent.
  mpImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(0, 0, 0), cVector2f(500, 500), cVector2f(0, 0));
  mpImGui->LayoutBegin(eImGuiLayout_Y, cVector3f(0, 0, 0), cVector2f(100, 100), cVector2f(0, 0));
  mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(30, 20));
  mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(30, 20));
  mpImGui->LayoutEnd();
  // The inner layout held two widgets of 20, so the outer row is 40 high. The outer cursor moves
  // by the inner layout's given width of 100, not by the 30 its widgets use.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfRowHeight, 40);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x, 100);
  mpImGui->AddLayoutVerticalSpace(7);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 7);
  // Vertical space closes the current row first: 40 for the row plus 7.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.y, 47);
}

TEST_F(ImGuiTest, AlignmentMovesTheDrawnRectangleNotTheLayout) {
  struct tCase {
    eImGuiAlign mAlign;
    float x, y;
  };
  // Alignment says which point of the widget lies at the given position. For a size of 50 x 20 at
  // (200, 100), right gives x 200 - 50 = 150 and centre 175; bottom gives y 100 - 20 = 80 and
  // centre 90. A value outside the nine acts like top left, and z is passed through.
  const tCase vCases[] = {
      {eImGuiAlign_TopLeft, 200, 100},     {eImGuiAlign_BottomLeft, 200, 80},    {eImGuiAlign_CenterLeft, 200, 90},
      {eImGuiAlign_TopRight, 150, 100},    {eImGuiAlign_BottomRight, 150, 80},   {eImGuiAlign_CenterRight, 150, 90},
      {eImGuiAlign_CenterCenter, 175, 90}, {eImGuiAlign_TopCenter, 175, 100},    {eImGuiAlign_BottomCenter, 175, 80},
      {eImGuiAlign_LastEnum, 200, 100},
  };
  mpImGui->Begin(0.1f);
  for (const tCase& c : vCases) {
    cVector3f vOut;
    mpImGui->SetUpAlignment(cVector3f(200, 100, 7), cVector2f(50, 20), vOut, c.mAlign);
    EXPECT_FLOAT_EQ(vOut.x, c.x) << c.mAlign;
    EXPECT_FLOAT_EQ(vOut.y, c.y) << c.mAlign;
    EXPECT_FLOAT_EQ(vOut.z, 7) << c.mAlign;
  }

  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(200, 100, 0), cVector2f(400, 100), cVector2f(0, 0));
  // The drawn rectangle moves to (150, 80), and PrevPosition reports it there. The layout ignores
  // the alignment and goes on from 200 + 50 = 250, so the widgets of a row keep their spacing
  // whatever the alignment.
  mpImGui->SetAlignment(eImGuiAlign_BottomRight);
  cVector3f vPos;
  cVector2f vSize;
  mpImGui->SetupWidgetRect(cVector3f(0, 0, 0), cVector2f(50, 20), vPos, vSize, cVector2f(-1, -1), cImGuiGfx());
  EXPECT_FLOAT_EQ(vPos.x, 150);
  EXPECT_FLOAT_EQ(vPos.y, 80);
  EXPECT_FLOAT_EQ(mpImGui->PrevPosition().x, 150);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x, 250);

  // Only a size negative in both components takes the picture's size.
  mpImGui->SetupWidgetRect(cVector3f(0, 0, 0), cVector2f(-1, 30), vPos, vSize, cVector2f(-1, -1),
                           cImGuiGfx("pics/a.tga"));
  // One component was positive, so the pair is used as given, -1 included. Callers that want one
  // side from the picture need another way, such as GetUsedGfxSize.
  EXPECT_FLOAT_EQ(vSize.x, -1);
  EXPECT_FLOAT_EQ(vSize.y, 30);
  mpImGui->SetupWidgetRect(cVector3f(0, 0, 0), cVector2f(-1, -1), vPos, vSize, cVector2f(-1, -1),
                           cImGuiGfx("pics/a.tga"));
  EXPECT_FLOAT_EQ(vSize.x, 8);
  EXPECT_FLOAT_EQ(vSize.y, 6);
}

TEST_F(ImGuiTest, NestedLayoutsSpacesAndUnknownTypes) {
  mpImGui->Begin(0.1f);
  // A layout of the full width inside an X layout: the parent advances by the group's width plus
  // its spacing, and the child is as wide as the group minus its own absolute x.
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(100, 50, 0), cVector2f(700, 100), cVector2f(10, 0));
  mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(40, 10));  // cursor 100 -> 150
  mpImGui->LayoutBegin(eImGuiLayout_Y, cVector3f(0, 0, 0), cVector2f(-1, -1), cVector2f(0, 0));
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvPos.x, 150);
  // The inner layout begins at the outer cursor, (150, 50), and fills what the group has left from
  // there: 650 by 550.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvSize.x, 800 - 150);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvSize.y, 600 - 50);
  mpImGui->LayoutEnd();
  // The outer layout advances by 800, the group's full width, and not by the 650 the inner layout
  // was given.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x, 150 + 800 + 10);

  // Horizontal space advances like a widget of that size at no offset; outside a layout nothing.
  mpImGui->AddLayoutHorizontalSpace(25, 30);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x, 960 + 25 + 10);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 30);
  mpImGui->LayoutEnd();
  // A surplus end must not disturb anything, and spaces added outside a layout have no cursor to
  // move.
  mpImGui->LayoutEnd();  // nothing open: nothing happens
  mpImGui->AddLayoutHorizontalSpace(25, 30);
  mpImGui->AddLayoutVerticalSpace(25);
  // With no layout open, the position comes back as it went in, offset by the root group at 0.
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(3, 4, 5), cVector2f(1, 1)).x, 3);
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(3, 4, 5), cVector2f(1, 1)).z, 5);

  // A type outside the four places every widget at the layout's position, z added.
  mpImGui->LayoutBegin(eImGuiLayout_LastEnum, cVector3f(20, 30, 2), cVector2f(100, 100), cVector2f(5, 5));
  // The second widget lands on the first: such a layout has no cursor rule, so nothing advances.
  // The position is 20 + 1, 30 + 2 and 2 + 3.
  for (int i = 0; i < 2; ++i) {
    const cVector3f vPos = mpImGui->GetLayoutPosition(cVector3f(1, 2, 3), cVector2f(40, 40));
    EXPECT_FLOAT_EQ(vPos.x, 21) << i;
    EXPECT_FLOAT_EQ(vPos.y, 32) << i;
    EXPECT_FLOAT_EQ(vPos.z, 5) << i;
  }
  mpImGui->LayoutEnd();

  // The X layout's used height is its row height.
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(0, 0, 0), cVector2f(500, 100), cVector2f(0, 0));
  mpImGui->GetLayoutPosition(cVector3f(0, 5, 0), cVector2f(10, 20));
  mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(10, 12));
  // The first widget reaches from its offset of 5 down to 25. The second reaches 12 and does not
  // lower the row again.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 25);
  mpImGui->LayoutEnd();
  mpImGui->End();
}

TEST_F(ImGuiTest, BeginResetsAlignmentNavigationSettingsAndOpenContainers) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  // Everything that Begin must put back is changed here: the alignment, the group flags, the wrap
  // mode, and later an open group and an open layout.
  mpImGui->SetAlignment(eImGuiAlign_BottomRight);
  mpImGui->SetUIMoveGroupFlags(6);
  mpImGui->SetUIMoveWrapMode(eImGuiWrap_None);
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(100, 100, 0), cVector2f(300, 100), cVector2f(10, 0));
  // A group inside a layout is placed by it and advances it like a widget of the group's size.
  mpImGui->GroupBegin(cVector3f(0, 0, 0), cVector2f(40, 30));
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 100);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupSize().y, 30);
  mpImGui->UpdateWidgetFocus("a", cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_EQ(mpImGui->GetUIMoveTargets().size(), 1u);
  // A target takes over the flags and the wrap mode that are set at the moment its widget is
  // updated.
  EXPECT_EQ(mpImGui->GetUIMoveTargets()[0].mlGroupFlags, 6);
  EXPECT_EQ(mpImGui->GetUIMoveTargets()[0].mWrapMode, eImGuiWrap_None);
  mpImGui->GroupEnd();
  // 100 + 40 for the group's width + 10 spacing.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mvCursor.x, 150);
  mpImGui->GroupBegin(cVector3f(0, 0, 0), cVector2f(40, 30));  // left open, as is the layout
  mpImGui->End();

  mpImGui->Begin(0.1f);
  // The group left open in the last frame had size 40 x 30. The root with its 800 x 600 is current
  // again, and no layout is active, which LastEnum says.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupSize().x, 800);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupSize().y, 600);
  EXPECT_EQ(mpImGui->GetCurrentLayout().mType, eImGuiLayout_LastEnum);
  mpImGui->UpdateWidgetFocus("b", cVector3f(0, 0, 0), cVector2f(10, 10));
  ASSERT_EQ(mpImGui->GetUIMoveTargets().size(), 1u);
  EXPECT_EQ(mpImGui->GetUIMoveTargets()[0].mlGroupFlags, 1);
  EXPECT_EQ(mpImGui->GetUIMoveTargets()[0].mWrapMode, eImGuiWrap_XY);
  cVector3f vPos;
  cVector2f vSize;
  mpImGui->SetupWidgetRect(cVector3f(10, 20, 0), cVector2f(5, 5), vPos, vSize, cVector2f(-1, -1), cImGuiGfx());
  // Still bottom right, the alignment would have moved this 5 x 5 widget to (5, 15).
  EXPECT_FLOAT_EQ(vPos.x, 10);
  EXPECT_FLOAT_EQ(vPos.y, 20);
  mpImGui->GroupEnd();  // nothing of the last frame is open
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupSize().x, 800);
  mpImGui->End();
}

TEST_F(ImGuiTest, InterleavedContainersRestoreTheirKindsCrosswise) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  // Opening a container saves the kind that was current and makes its own kind current. These
  // saved kinds come back in reverse order of opening, whichever container is closed, so closing
  // in the wrong order hands back the other one's.
  mpImGui->GroupBegin(cVector3f(100, 100, 0), cVector2f(200, 200));
  mpImGui->LayoutBegin(eImGuiLayout_X, cVector3f(0, 0, 0), cVector2f(100, 100), cVector2f(0, 0));
  mpImGui->GroupEnd();  // restores the kind the layout saved: a group
  // The root group is current again, and widgets are placed by it, not by the open layout.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 0);
  // 7 and not 107: neither the group at x 100 nor the layout placed in it has any part in the
  // position.
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(7, 0, 0), cVector2f(10, 10)).x, 7);
  mpImGui->LayoutEnd();  // restores the kind the group saved: the root
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(7, 0, 0), cVector2f(10, 10)).x, 7);
  mpImGui->End();
}

TEST_F(ImGuiTest, OnlyClippingGroupsMoveTheCurrentClipArea) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  // A clip rectangle queued directly leaves the current one (the whole set, 600 high) alone.
  mpImGui->ClipAreaBegin(cVector3f(0, 0, 0), cVector2f(100, 50));
  mpImGui->LayoutBegin(eImGuiLayout_Y, cVector3f(0, 0, 0), cVector2f(100, 1000), cVector2f(0, 0));
  for (int i = 0; i < 5; ++i) mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(10, 20));
  // Five widgets of 20 make 100, although the rectangle opened above is 50 high. The limit on the
  // used height comes from the current clip area, which is still the whole set.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 100);
  mpImGui->LayoutEnd();
  mpImGui->ClipAreaEnd();

  // A clipping group of the default size queues a clip rectangle of (0, 0) at its position.
  mpImGui->GroupBegin(cVector3f(30, 40, 1), cVector2f(0, 0), true);
  mpImGui->GroupEnd();
  // The direct rectangle is at index 0 and the group's at index 1. The group's size of (0, 0) is
  // passed on as it is, not replaced by the root's size.
  ASSERT_EQ(mpImGui->GetClipAreas().size(), 2u);
  EXPECT_FLOAT_EQ(mpImGui->GetClipAreas()[1].mvPos.x, 30);
  EXPECT_FLOAT_EQ(mpImGui->GetClipAreas()[1].mvPos.y, 40);
  EXPECT_FLOAT_EQ(mpImGui->GetClipAreas()[1].mvSize.x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetClipAreas()[1].mvSize.y, 0);

  // A clipping group 50 high at y 20: a Y layout inside it at y 30 reports at most 40.
  mpImGui->GroupBegin(cVector3f(0, 20, 0), cVector2f(200, 50), true);
  mpImGui->LayoutBegin(eImGuiLayout_Y, cVector3f(0, 10, 0), cVector2f(100, 1000), cVector2f(0, 0));
  for (int i = 0; i < 5; ++i) mpImGui->GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(10, 20));
  // The clip area reaches from y 20 to 70 and the layout starts at 20 + 10 = 30, so 40 of the
  // content's 100 can be seen.
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentLayout().mfUsedHeight, 40);
  mpImGui->LayoutEnd();
  mpImGui->GroupEnd();
  const std::vector<cImGuiDrawEntry>& vEntries = mpImGui->GetDrawEntries();
  // Three rectangles, each with a begin and an end: one opened directly and two opened by groups.
  // Entry 4 is the third begin and refers to the clip area with index 2.
  ASSERT_EQ(vEntries.size(), 6u);
  const eImGuiObjectType vTypes[] = {eImGuiObjectType_ClipAreaBegin, eImGuiObjectType_ClipAreaEnd,
                                     eImGuiObjectType_ClipAreaBegin, eImGuiObjectType_ClipAreaEnd,
                                     eImGuiObjectType_ClipAreaBegin, eImGuiObjectType_ClipAreaEnd};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(vEntries[i].mType, vTypes[i]) << i;
  EXPECT_EQ(vEntries[4].mlIndex, 2);
  mpImGui->End();
}

TEST_F(ImGuiTest, WidgetSizesFromArgumentsDefaultsAndPictures) {
  mpImGui->Begin(0.1f);
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  // NaN and negative numbers both count as not given, and each component is replaced on its own:
  // 11 for the NaN and 12 for the -3. Zero is a valid size here and is kept, as the next call
  // shows.
  const cVector2f vSize = mpImGui->CalcWidgetSize(cVector2f(fNaN, -3), cVector2f(11, 12));
  EXPECT_FLOAT_EQ(vSize.x, 11);
  EXPECT_FLOAT_EQ(vSize.y, 12);
  EXPECT_FLOAT_EQ(mpImGui->CalcWidgetSize(cVector2f(0, 5), cVector2f(11, 12)).x, 0);
  // An empty descriptor has no picture to measure and reports 0, although it is drawn with the
  // blank element.
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(cImGuiGfx()).x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetGfxSize(cImGuiGfx("pics/a.tga")).y, 6);
  {
    // A file that cannot be loaded reports the size of the plain element it is drawn with.
    test::cLogCapture log;
    const cVector2f vMissing = mpImGui->GetGfxSize(cImGuiGfx("pics/none.tga"));
    EXPECT_FLOAT_EQ(vMissing.x, mpImGui->GetBlankGfx()->GetImageSize().x);
    EXPECT_FLOAT_EQ(vMissing.y, mpImGui->GetBlankGfx()->GetImageSize().y);
  }
  // Decided per component: 20 is taken as given and 0 is replaced by the picture's height of 6. In
  // this function 0 means not given, unlike in CalcWidgetSize.
  const cVector2f vUsed = mpImGui->GetUsedGfxSize(cImGuiGfx("pics/a.tga"), cVector2f(20, 0));
  EXPECT_FLOAT_EQ(vUsed.x, 20);
  EXPECT_FLOAT_EQ(vUsed.y, 6);
  // Both negative with no picture: (0, 0).
  cVector3f vPos;
  cVector2f vOut;
  mpImGui->SetupWidgetRect(cVector3f(4, 5, 6), cVector2f(-1, -1), vPos, vOut, cVector2f(-1, -1), cImGuiGfx());
  // Neither argument, default nor picture supplies a size, so the widget is placed with none; the
  // -1 must not leak out as a size, and PrevSize agrees.
  EXPECT_FLOAT_EQ(vOut.x, 0);
  EXPECT_FLOAT_EQ(vOut.y, 0);
  EXPECT_FLOAT_EQ(vPos.z, 6);
  EXPECT_FLOAT_EQ(mpImGui->PrevSize().x, 0);
  mpImGui->End();
}

TEST_F(ImGuiTest, GroupsOffsetAndClip) {
  mpImGui->SetShowMouse(false);
  mpImGui->Begin(0.1f);
  mpImGui->GroupBegin(cVector3f(30, 40, 0), cVector2f(0, 0), true);
  // The group moves its content by its position even though its own size is 0: 30 + 5 = 35.
  EXPECT_FLOAT_EQ(mpImGui->GetLayoutPosition(cVector3f(5, 5, 0), cVector2f(1, 1)).x, 35);
  mpImGui->GroupEnd();
  mpImGui->GroupEnd();  // nothing open: nothing happens
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupPos().x, 0);
  EXPECT_FLOAT_EQ(mpImGui->GetCurrentGroupSize().x, 800);
  const auto& vEntries = mpImGui->GetDrawEntries();
  // One begin and one end. The second GroupEnd had nothing to close and must not queue another
  // clip end, which would unbalance the areas.
  ASSERT_EQ(vEntries.size(), 2u);
  EXPECT_EQ(vEntries[0].mType, eImGuiObjectType_ClipAreaBegin);
  EXPECT_EQ(vEntries[1].mType, eImGuiObjectType_ClipAreaEnd);
}

}  // namespace
}  // namespace vyke
