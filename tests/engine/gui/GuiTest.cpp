/*
 * Drives a GUI module from outside through sets, skins, gfx elements, textures and immediate
 * contexts, and checks what it returns, logs and releases. The fixture supplies mpGui,
 * mpResources, mpGraphics and a test device, and BeforeIndex fills its folder with the files that
 * the tests then load by name. Input tests give a set the focus first, because the forwarding
 * calls answer false without one. Ownership tests follow a gfx element from the live list to the
 * pending list and, at OnPostBufferSwap, to its deletion, reading the user counts of the images
 * and textures it held.
 */
#include "engine/gui/Gui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/Widget.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/ImageManager.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A root with its three sections present but empty. That is enough for a load to succeed, and the
// tests that use it look at the returned pointer, the name and the log, not at the skin's
// contents.
const char* kEmptySkin = "<Skin><Attributes/><Fonts/><GfxElements/></Skin>";

class GuiTest : public test::GuiModuleFixture {
 protected:
  // The files lie in subfolders, yet the image tests ask for them by bare name, such as "pic.tga"
  // for pics/pic.tga, so base names must stay unique among the images written here.
  void BeforeIndex() override {
    mFolder.Write("skins/a.skin", kEmptySkin);
    // Not a skin at all: reading it would fail.
    mFolder.Write("other/a.xml", "not xml <<<");
    // Numbered from 01 with no 00, so a search that accepted 00 as the sole starting point would
    // find nothing.
    WriteImage("anim/anim01.tga", 4, 4);
    WriteImage("anim/anim02.tga", 4, 4);
    // 00 and 02 without 01: the hole comes right after the first frame, and 02 must not be picked
    // up.
    WriteImage("gap/gap00.tga", 4, 4);
    WriteImage("gap/gap02.tga", 4, 4);
    // Width and height differ so that a swap of the two would show in the size checks.
    WriteImage("pics/pic.tga", 8, 6);
  }
};

TEST_F(GuiTest, InitMakesTheSixMaterialsAndTheWhiteRectangle) {
  // Listed in enum order, because the loop uses one index for both the material and its name. A
  // value added before eGuiMaterial_LastEnum needs its name here too, or the loop reads past the
  // end of this array.
  const char* vNames[] = {"Diffuse", "Alpha", "FontNormal", "Additive", "Modulative", "PremulAlpha"};
  for (int i = 0; i < eGuiMaterial_LastEnum; ++i) {
    // Asserted rather than expected, since the next line dereferences the same pointer.
    ASSERT_NE(mpGui->GetMaterial(static_cast<eGuiMaterial>(i)), nullptr);
    EXPECT_EQ(mpGui->GetMaterial(static_cast<eGuiMaterial>(i))->GetName(), vNames[i]);
  }
  // A value outside the six, either side, gives none.
  EXPECT_EQ(mpGui->GetMaterial(eGuiMaterial_LastEnum), nullptr);
  EXPECT_EQ(mpGui->GetMaterial(static_cast<eGuiMaterial>(-1)), nullptr);
  cGuiGfxElement* pWhite = mpGui->GetWhiteRectGfx();
  ASSERT_NE(pWhite, nullptr);
  EXPECT_TRUE(mpGui->IsGfxLive(pWhite));
  EXPECT_EQ(pWhite->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_Alpha));
  EXPECT_EQ(pWhite->GetVertex(2).mCol, cColor(1, 1, 1, 1));
}

TEST_F(GuiTest, MouseMovesAreMappedOntoTheFocusedSetsVirtualSize) {
  cGuiSet* pSet = mpGui->CreateSet("Main", nullptr);
  // The virtual screen is 1024 x 768 with z from -1000 to 1000 and no offset. Screen positions
  // arrive in pixels of a 1280 x 720 screen and are scaled to this size.
  pSet->SetVirtualSize(cVector2f(1024, 768), -1000, 1000, cVector2f(0, 0));
  // No focus: nothing receives input.
  EXPECT_FALSE(mpGui->ForwardMouseMove(cVector2l(640, 360), cVector2l(0, 0)));
  mpGui->SetFocus(pSet);

  // The middle of the screen must land in the middle of the virtual one: 640 / 1280 * 1024 = 512
  // and 360 / 720 * 768 = 384.
  mpGui->ForwardMouseMove(cVector2l(640, 360), cVector2l(128, -72));
  EXPECT_FLOAT_EQ(pSet->GetMousePos().x, 512);
  EXPECT_FLOAT_EQ(pSet->GetMousePos().y, 384);

  // The movement is scaled as the position is, and the virtual offset is taken off the position
  // only: 1280 x 720 onto 1024 x 768 less (100, 50).
  pSet->SetVirtualSize(cVector2f(1024, 768), -1000, 1000, cVector2f(100, 50));
  // With the offset of (100, 50) the virtual screen starts at (-100, -50), so a widget placed
  // there with the full virtual size covers it and lies under the pointer wherever that is on the
  // screen.
  test::cTestWidget* pWidget = test::cTestWidget::Create(pSet, cVector3f(-100, -50, 0), cVector2f(1024, 768));
  std::vector<cGuiMessageData> vMoves;
  // The lambda captures nothing; the vector that collects the messages reaches it through the
  // object pointer registered with the callback.
  pWidget->AddCallback(eGuiMessage_MouseMove, &vMoves, [](void* apObject, iWidget*, const cGuiMessageData& aData) {
    static_cast<std::vector<cGuiMessageData>*>(apObject)->push_back(aData);
    return true;
  });
  // Position: 512 - 100 = 412 and 384 - 50 = 334. Movement: 128 * 1024 / 1280 = 102.4 and -72 *
  // 768 / 720 = -76.8, with no offset taken off.
  mpGui->ForwardMouseMove(cVector2l(640, 360), cVector2l(128, -72));
  EXPECT_FLOAT_EQ(pSet->GetMousePos().x, 412);
  EXPECT_FLOAT_EQ(pSet->GetMousePos().y, 334);
  ASSERT_FALSE(vMoves.empty());
  EXPECT_FLOAT_EQ(vMoves.back().mvRel.x, 102.4f);
  EXPECT_FLOAT_EQ(vMoves.back().mvRel.y, -76.8f);
  // Nothing is clamped: a place past the screen's edge maps past the virtual screen's.
  mpGui->ForwardMouseMove(cVector2l(1600, -36), cVector2l(0, 0));
  // 1600 * 0.8 = 1280, less 100 is 1180; -36 * 768 / 720 = -38.4, less 50 is -88.4.
  EXPECT_FLOAT_EQ(pSet->GetMousePos().x, 1180);
  EXPECT_FLOAT_EQ(pSet->GetMousePos().y, -88.4f);
}

TEST_F(GuiTest, ButtonsAndKeysReachTheFocusedSetWithTheirModifiers) {
  cGuiSet* pSet = mpGui->CreateSet("Main", nullptr);
  // Same size as the screen and no offset, so positions pass through unscaled and the press can be
  // compared with the plain pixel value 50.
  pSet->SetVirtualSize(cVector2f(1280, 720), -1000, 1000, cVector2f(0, 0));
  mpGui->SetFocus(pSet);
  test::cTestWidget* pWidget = test::cTestWidget::Create(pSet, cVector3f(0, 0, 0), cVector2f(100, 100));
  // The widget's own handler and the callback below both answer true, and ForwardMouseDown is
  // expected to pass a true on to its caller.
  pWidget->mbHandleMouseDown = true;
  std::vector<cGuiMessageData> vReceived;
  pWidget->AddCallback(eGuiMessage_MouseDown, &vReceived, [](void* apObject, iWidget*, const cGuiMessageData& aData) {
    static_cast<std::vector<cGuiMessageData>*>(apObject)->push_back(aData);
    return true;
  });
  // A press carries no position of its own. The set uses the last one moved to, so the pointer
  // must be put over the widget before the button goes down, and mvPos below repeats this 50.
  mpGui->ForwardMouseMove(cVector2l(50, 50), cVector2l(0, 0));
  EXPECT_TRUE(mpGui->ForwardMouseDown(eGuiMouseButton_Right, eKeyModifier_Ctrl | eKeyModifier_Shift));
  ASSERT_EQ(vReceived.size(), 1u);
  EXPECT_EQ(vReceived[0].mlVal, eGuiMouseButton_Right);
  EXPECT_EQ(vReceived[0].mKeyPress.mlModifier, eKeyModifier_Ctrl | eKeyModifier_Shift);
  // A mouse message has no key, so the key field must equal that of a default cKeyPress while the
  // modifier field is filled in.
  EXPECT_EQ(vReceived[0].mKeyPress.mKey, cKeyPress().mKey);
  EXPECT_FLOAT_EQ(vReceived[0].mvPos.x, 50);
}

TEST_F(GuiTest, SetsAreFoundByNameAndDestroyingTheFocusedSetClearsTheFocus) {
  cGuiSet* pSet = mpGui->CreateSet("Main", nullptr);
  EXPECT_EQ(mpGui->GetSetFromName("Main"), pSet);
  // Lookup is by exact case: "main" does not find "Main".
  EXPECT_EQ(mpGui->GetSetFromName("main"), nullptr);
  EXPECT_EQ(mpGui->SetFocusByName("Other"), nullptr);
  EXPECT_EQ(mpGui->GetFocusedSet(), nullptr);
  EXPECT_EQ(mpGui->SetFocusByName("Main"), pSet);
  EXPECT_EQ(mpGui->GetFocusedSet(), pSet);
  // A name no set has leaves the focus where it is.
  EXPECT_EQ(mpGui->SetFocusByName("Other"), nullptr);
  EXPECT_EQ(mpGui->GetFocusedSet(), pSet);

  // The focus must be dropped together with the set. If it were kept, the forwarding calls below
  // would reach a deleted object instead of answering false.
  mpGui->DestroySet(pSet);
  EXPECT_EQ(mpGui->GetFocusedSet(), nullptr);
  EXPECT_EQ(mpGui->GetSetFromName("Main"), nullptr);
  EXPECT_FALSE(mpGui->ForwardMouseMove(cVector2l(1, 1), cVector2l(0, 0)));
  EXPECT_FALSE(mpGui->ForwardMouseDown(eGuiMouseButton_Left));
  EXPECT_FALSE(mpGui->ForwardMouseUp(eGuiMouseButton_Left));
  EXPECT_FALSE(mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left));
  EXPECT_FALSE(mpGui->ForwardKeyPress(cKeyPress(eKey_A, 'a', 0)));
  EXPECT_FALSE(mpGui->ForwardKeyRelease(cKeyPress(eKey_A, 'a', 0)));
  // Destroying null must be accepted and do nothing.
  mpGui->DestroySet(nullptr);
}

// The second set of a name is in no map, but the module still owns it: destroying it works and
// the module frees it on exit otherwise (the sanitizer run would report the leak).
TEST_F(GuiTest, ASetMadeUnderANameInUseIsStillOwnedByTheModule) {
  // Two creations under one name give two distinct sets, while the name keeps leading to the
  // first.
  cGuiSet* pFirst = mpGui->CreateSet("Main", nullptr);
  cGuiSet* pSecond = mpGui->CreateSet("Main", nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pSecond, pFirst);
  EXPECT_EQ(mpGui->GetSetFromName("Main"), pFirst);
  // Removing the second set must not take the name's entry with it, because that entry belongs to
  // the first set.
  mpGui->DestroySet(pSecond);
  EXPECT_EQ(mpGui->GetSetFromName("Main"), pFirst);
  mpGui->CreateSet("Main", nullptr);
}

TEST_F(GuiTest, SkinsAreKeyedByTheFileNameWithoutFoldersAndExtension) {
  test::cLogCapture log;
  // The key is "a", the path without "skins/" and ".skin". "other/a.xml" reduces to the same key,
  // so the second call returns the skin already held.
  cGuiSkin* pSkin = mpGui->CreateSkin("skins/a.skin");
  ASSERT_NE(pSkin, nullptr);
  EXPECT_EQ(pSkin->GetName(), "a");
  log.Clear();
  // Same key: the broken file is never read.
  EXPECT_EQ(mpGui->CreateSkin("other/a.xml"), pSkin);
  EXPECT_EQ(log.CountContaining("Couldn't load skin file"), 0);

  // The one line counted comes from this call, since the count was still 0 after the previous one.
  // A failed load returns null.
  EXPECT_EQ(mpGui->CreateSkin("missing.skin"), nullptr);
  EXPECT_EQ(log.CountContaining("Couldn't load skin file"), 1);
}

TEST_F(GuiTest, DestroyedGfxStaysValidUntilTheBufferSwap) {
  // DestroyGfx takes the element out of the live list and puts it in the pending one, and
  // OnPostBufferSwap empties the pending list. Deleting at once would leave draws already queued
  // for the frame with a dangling pointer.
  cGuiGfxElement* pGfx = mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Alpha);
  ASSERT_TRUE(mpGui->IsGfxLive(pGfx));
  mpGui->DestroyGfx(pGfx);
  EXPECT_FALSE(mpGui->IsGfxLive(pGfx));
  EXPECT_TRUE(mpGui->IsGfxPending(pGfx));
  // Still drawable this frame.
  EXPECT_EQ(pGfx->GetVertex(0).mCol, cColor(1, 0, 0, 1));
  mpGui->OnPostBufferSwap();
  EXPECT_FALSE(mpGui->IsGfxPending(pGfx));

  // Not in the live list: the caller owns it and DestroyGfx leaves it alone.
  cGuiGfxElement* pOwn = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false);
  mpGui->DestroyGfx(pOwn);
  EXPECT_FALSE(mpGui->IsGfxPending(pOwn));
  mpGui->OnPostBufferSwap();
  // The module did not take this element, so this is its single delete. Had DestroyGfx queued it,
  // the swap above would have freed it first and this would be a double free.
  delete pOwn;
}

// Deleted after the buffer swap, an element gives back what it shows once: its image, each image of
// its buffer (the one also shown in the first slot included, once), and a render target only while
// it destroys its textures, which then loses one user and goes with the last.
TEST_F(GuiTest, DeletedElementsGiveBackTheirImagesAndTexturesOnce) {
  // The test takes one user of each image itself. That makes the counts 2 while an element holds
  // the image and 1 after it has let go, and keeps the images alive to be asked.
  cImageManager* pImages = mpResources->GetImageManager();
  cFrameSubImage* pPic = pImages->CreateImage("pic.tga");
  cFrameSubImage* pFrame1 = pImages->CreateImage("anim01.tga");
  cFrameSubImage* pFrame2 = pImages->CreateImage("anim02.tga");
  ASSERT_TRUE(pPic && pFrame1 && pFrame2);
  cGuiGfxElement* pImage = mpGui->CreateGfxImage("pic.tga", eGuiMaterial_Alpha);
  cGuiGfxElement* pAnim = mpGui->CreateGfxImageBuffer("anim.tga", eGuiMaterial_Alpha, true);
  ASSERT_TRUE(pImage && pAnim);
  EXPECT_EQ(pPic->GetUserCount(), 2);
  EXPECT_EQ(pFrame1->GetUserCount(), 2);
  EXPECT_EQ(pFrame2->GetUserCount(), 2);

  // The two users added here are given back by pFirst and pSecond, which are made with true.
  // pKeeper is made with false and must not touch the count.
  iTexture* pTarget = mpGraphics->CreateTexture("target", eTextureType_2D, eTextureUsage_RenderTarget);
  ASSERT_NE(pTarget, nullptr);
  pTarget->IncUserCount();
  pTarget->IncUserCount();
  const size_t lTextures = mpGraphics->GetTextureNum();
  cGuiGfxElement* pFirst = mpGui->CreateGfxTexture(pTarget, true, eGuiMaterial_Diffuse);
  cGuiGfxElement* pSecond = mpGui->CreateGfxTexture(pTarget, true, eGuiMaterial_Diffuse);
  cGuiGfxElement* pKeeper = mpGui->CreateGfxTexture(pTarget, false, eGuiMaterial_Diffuse);

  for (cGuiGfxElement* pGfx : {pImage, pAnim, pFirst, pKeeper}) mpGui->DestroyGfx(pGfx);
  // Queued, not yet deleted.
  EXPECT_EQ(pPic->GetUserCount(), 2);
  // Three elements showing the target exist up to here and two of them are deleted now, but just
  // one user goes: 2 - 1 = 1. The texture therefore survives and the texture count is unchanged.
  mpGui->OnPostBufferSwap();
  EXPECT_EQ(pPic->GetUserCount(), 1);
  EXPECT_EQ(pFrame1->GetUserCount(), 1);
  EXPECT_EQ(pFrame2->GetUserCount(), 1);
  EXPECT_EQ(pTarget->GetUserCount(), 1);
  EXPECT_EQ(mpGraphics->GetTextureNum(), lTextures);

  // The last user leaves with this element and the texture is destroyed with it, so pTarget must
  // not be used below; the check reads the number of textures instead.
  mpGui->DestroyGfx(pSecond);
  mpGui->OnPostBufferSwap();
  EXPECT_EQ(mpGraphics->GetTextureNum(), lTextures - 1);

  for (cFrameSubImage* pHeld : {pPic, pFrame1, pFrame2}) pImages->Destroy(pHeld);
}

// The module's update runs the active sets it keeps by name and steps the animations of the
// elements in its live list; a set made under a name in use, an inactive set and an element the
// caller owns are left as they are.
TEST_F(GuiTest, AnUpdateRunsTheActiveNamedSetsAndStepsTheLiveElements) {
  // The widgets count their updates, which shows from outside which sets were run. Mind the names:
  // pInActive sits in the active set, pInInactive in the inactive one.
  cGuiSet* pActive = mpGui->CreateSet("Active", nullptr);
  cGuiSet* pInactive = mpGui->CreateSet("Inactive", nullptr);
  pInactive->SetActive(false);
  cGuiSet* pShadowed = mpGui->CreateSet("Active", nullptr);
  test::cTestWidget* pInActive = test::cTestWidget::Create(pActive, cVector3f(0, 0, 0), cVector2f(10, 10));
  test::cTestWidget* pInInactive = test::cTestWidget::Create(pInactive, cVector3f(0, 0, 0), cVector2f(10, 10));
  test::cTestWidget* pInShadowed = test::cTestWidget::Create(pShadowed, cVector3f(0, 0, 0), cVector2f(10, 10));

  cGuiGfxElement* pLive = mpGui->CreateGfxImageBuffer("anim.tga", eGuiMaterial_Alpha, true);
  // The last argument keeps this element out of the live list, so the update passes it by and the
  // test has to delete it.
  cGuiGfxElement* pOwn = mpGui->CreateGfxImageBuffer("anim.tga", eGuiMaterial_Alpha, true, cColor(1, 1, 1, 1), false);
  ASSERT_TRUE(pLive && pOwn);

  mpGui->Update(1.0f);
  EXPECT_EQ(pInActive->mlUpdates, 1);
  EXPECT_EQ(pInInactive->mlUpdates, 0);
  EXPECT_EQ(pInShadowed->mlUpdates, 0);
  // One frame length a step: the live element shows its second frame.
  EXPECT_EQ(pLive->GetCurrentFrame(), 1);
  EXPECT_EQ(pOwn->GetCurrentFrame(), 0);
  delete pOwn;
}

TEST_F(GuiTest, ImageBuffersCollectTheNumberedFramesFrom00Or01) {
  // Files 01 and 02 become buffer slots 0 and 1. The animation's frames are slot indexes, hence
  // {0, 1} and not the numbers in the file names.
  cGuiGfxElement* pAnim = mpGui->CreateGfxImageBuffer("anim.tga", eGuiMaterial_Alpha, true);
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(pAnim->GetImageBufferSize(), 2);
  ASSERT_EQ(pAnim->GetAnimationNum(), 1);
  EXPECT_EQ(pAnim->GetAnimation(0)->GetName(), "Default");
  EXPECT_EQ(pAnim->GetAnimation(0)->GetFrames(), (std::vector<int>{0, 1}));
  EXPECT_EQ(pAnim->GetImageSize(), cVector2f(4, 4));

  // 00 found, 01 missing: the search stops after one frame.
  cGuiGfxElement* pGap = mpGui->CreateGfxImageBuffer("gap.tga", eGuiMaterial_Alpha, false);
  ASSERT_NE(pGap, nullptr);
  EXPECT_EQ(pGap->GetImageBufferSize(), 1);
  // With false as the last argument no "Default" animation is made, whatever the number of frames.
  EXPECT_EQ(pGap->GetAnimationNum(), 0);

  test::cLogCapture log;
  EXPECT_EQ(mpGui->CreateGfxImageBuffer("none.tga", eGuiMaterial_Alpha, true), nullptr);
  EXPECT_EQ(log.CountContaining("Could not load any images with 'none.tga' as base!\n"), 1);
}

TEST_F(GuiTest, GfxCreatorsReportFailuresAndReturnNull) {
  test::cLogCapture log;
  EXPECT_EQ(mpGui->CreateGfxImage("nothere.tga", eGuiMaterial_Alpha), nullptr);
  EXPECT_EQ(log.CountContaining("Could not load image 'nothere.tga'!\n"), 1);
  EXPECT_EQ(mpGui->CreateGfxTexture("pic.tga", eGuiMaterial_Alpha, eTextureType_CubeMap), nullptr);
  EXPECT_EQ(log.CountContaining("Texture pic.tga could not be loaded because texture type param was not valid!\n"), 1);
  // The expected count is 2 because the tail of the message is shared with the failed
  // CreateGfxTexture above, which was already counted once.
  EXPECT_EQ(mpGui->CreateGfxAnimatedTexture("pic.tga", eGuiMaterial_Alpha, true, eTextureType_1D), nullptr);
  EXPECT_EQ(log.CountContaining("could not be loaded because texture type param was not valid!\n"), 2);
  EXPECT_FALSE(mpGui->HasSpecialTexture("ScreenCopy"));
  EXPECT_EQ(mpGui->CreateGfxSpecialTexture("ScreenCopy", eGuiMaterial_Alpha), nullptr);
  EXPECT_EQ(log.CountContaining("Could not load special texture 'ScreenCopy'!\n"), 1);

  // A creation that succeeds, after the failures: both the image size and the active size come
  // from the 8 x 6 file.
  cGuiGfxElement* pImage = mpGui->CreateGfxImage("pic.tga", eGuiMaterial_Additive, cColor(0.5f, 0.5f, 0.5f, 1));
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(pImage->GetImageSize(), cVector2f(8, 6));
  EXPECT_EQ(pImage->GetActiveSize(), cVector2f(8, 6));
  EXPECT_EQ(pImage->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_Additive));
}

// A texture file is shown whole and clamped at its edges; an animated one is found from its first
// frame "01", whether or not the name holds it, and gets an animation over all its frames.
TEST_F(GuiTest, TextureFilesAreShownClampedAndAnimatedOnesStartAtFrame01) {
  // Vertices 0 and 2 are opposite corners of the quad, so texture coordinates (0, 0) and (1, 1)
  // there mean that the whole picture is shown.
  mDevice.mbTexturesTakeData = true;
  cGuiGfxElement* pPic = mpGui->CreateGfxTexture("pic.tga", eGuiMaterial_Alpha, eTextureType_2D);
  ASSERT_NE(pPic, nullptr);
  ASSERT_NE(pPic->GetTexture(0), nullptr);
  EXPECT_EQ(pPic->GetTexture(0)->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pPic->GetTexture(0)->GetWrapT(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pPic->GetVertex(0).mvTex, cVector3f(0, 0, 0));
  EXPECT_EQ(pPic->GetVertex(2).mvTex, cVector3f(1, 1, 0));
  EXPECT_TRUE(mpGui->IsGfxLive(pPic));

  // "anim.tga" has no number and must get 01 added, whereas "anim01.tga" already holds it. Both
  // must end at the same two files.
  for (const char* sName : {"anim.tga", "anim01.tga"}) {
    SCOPED_TRACE(sName);
    cGuiGfxElement* pAnim = mpGui->CreateGfxAnimatedTexture(sName, eGuiMaterial_Alpha, true, eTextureType_2D);
    ASSERT_NE(pAnim, nullptr);
    ASSERT_NE(pAnim->GetTexture(0), nullptr);
    EXPECT_EQ(pAnim->GetTexture(0)->GetWrapS(), eTextureWrap_ClampToEdge);
    ASSERT_EQ(pAnim->GetAnimationNum(), 1);
    EXPECT_EQ(pAnim->GetAnimation(0)->GetName(), "Default");
    EXPECT_EQ(pAnim->GetAnimation(0)->GetFrames(), (std::vector<int>{0, 1}));
    // Its frames are the texture's: a step of one frame length shows the second.
    pAnim->UpdateAnimation(1);
    EXPECT_EQ(pAnim->GetTextureFrame(), 1);
  }
  cGuiGfxElement* pStill = mpGui->CreateGfxAnimatedTexture("anim.tga", eGuiMaterial_Alpha, false, eTextureType_2D);
  ASSERT_NE(pStill, nullptr);
  EXPECT_EQ(pStill->GetAnimationNum(), 0);

  test::cLogCapture log;
  EXPECT_EQ(mpGui->CreateGfxTexture("none.tga", eGuiMaterial_Alpha, eTextureType_2D), nullptr);
  EXPECT_EQ(mpGui->CreateGfxAnimatedTexture("none.tga", eGuiMaterial_Alpha, true, eTextureType_2D), nullptr);
  // Both creators log the same text for a missing file, one line each.
  EXPECT_EQ(log.CountContaining("Could not load texture 'none.tga'!\n"), 2);
}

TEST_F(GuiTest, ARenderTargetTextureIsShownWithItsRowsFlipped) {
  // A texture of 64 x 32 that reports itself as a render target. It lives on the stack, so the
  // element is made with false and must not destroy it.
  class cTargetTexture : public cTestTexture {
   public:
    cTargetTexture() : cTestTexture(1, "target", cVector3l(64, 32, 1)) { mUsage = eTextureUsage_RenderTarget; }
  } texture;
  // The UV range covers half the width and the full height, so the size is 64 * 0.5 = 32 by 32 * 1
  // = 32. The flip swaps v between top and bottom: vertex 0 has 1 and vertex 3 has 0, while u is
  // left alone.
  cGuiGfxElement* pGfx =
      mpGui->CreateGfxTexture(&texture, false, eGuiMaterial_Diffuse, cColor(1, 1, 1, 1), cVector2f(0, 0),
                              cVector2f(0.5f, 1));
  ASSERT_NE(pGfx, nullptr);
  EXPECT_EQ(pGfx->GetImageSize(), cVector2f(32, 32));
  EXPECT_FLOAT_EQ(pGfx->GetVertex(0).mvTex.y, 1);
  EXPECT_FLOAT_EQ(pGfx->GetVertex(3).mvTex.y, 0);
  EXPECT_FLOAT_EQ(pGfx->GetVertex(1).mvTex.x, 0.5f);
}

// Names are turned into types by exact match. An unknown name gives the LastEnum value of its kind
// and one log line, and the way back from LastEnum gives "Unknown".
TEST_F(GuiTest, SkinTypeNamesAreCaseSensitive) {
  test::cLogCapture log;
  EXPECT_EQ(mpGui->SkinGfxTypeFromName("ButtonUpBackground"), eGuiSkinGfx_ButtonUpBackground);
  EXPECT_EQ(mpGui->SkinGfxTypeFromName("buttonupbackground"), eGuiSkinGfx_LastEnum);
  EXPECT_EQ(log.CountContaining("Skin gfx type 'buttonupbackground' does not exist!\n"), 1);
  EXPECT_EQ(mpGui->SkinFontTypeFromName("WindowLabel"), eGuiSkinFont_WindowLabel);
  EXPECT_EQ(mpGui->SkinFontTypeFromName("Title"), eGuiSkinFont_LastEnum);
  EXPECT_EQ(log.CountContaining("Skin Font type 'Title' does not exist!\n"), 1);
  EXPECT_EQ(mpGui->SkinAttributeTypeFromName("GroupHeaderOverUpperBorder"), eGuiSkinAttribute_GroupHeaderOverUpperBorder);
  EXPECT_EQ(mpGui->SkinAttributeTypeFromName("Nope"), eGuiSkinAttribute_LastEnum);
  EXPECT_EQ(log.CountContaining("Skin Attribute type 'Nope' does not exist!\n"), 1);

  EXPECT_EQ(mpGui->SkinGfxTypeName(eGuiSkinGfx_GroupBorderLeft), "GroupBorderLeft");
  EXPECT_EQ(mpGui->SkinGfxTypeName(eGuiSkinGfx_LastEnum), "Unknown");
  EXPECT_EQ(mpGui->SkinFontTypeName(eGuiSkinFont_Disabled), "Disabled");
  EXPECT_EQ(mpGui->SkinAttributeTypeName(eGuiSkinAttribute_WindowLabelTextOffset), "WindowLabelTextOffset");
  EXPECT_EQ(mpGui->SkinAttributeTypeName(eGuiSkinAttribute_LastEnum), "Unknown");
}

TEST_F(GuiTest, ImmediateGuisAreMadeAndDestroyedThroughTheModule) {
  cGuiSet* pSet = mpGui->CreateSet("Main", nullptr);
  cImGui* pImGui = mpGui->CreateImGui("Debug", pSet);
  ASSERT_NE(pImGui, nullptr);
  EXPECT_EQ(pImGui->GetSet(), pSet);
  // The pointer is dead after this call; a context is released through the module that made it.
  mpGui->DestroyImGui(pImGui);
  // The one left over goes with the module.
  mpGui->CreateImGui("Left", pSet);
}

TEST_F(GuiTest, ShutDownLogsEachStepInOrder) {
  mpGui->CreateSet("Main", nullptr);
  mpGui->CreateSkin("skins/a.skin");
  mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha);
  test::cLogCapture log;
  // Ends the module while the log is being captured. One set, one skin and one element exist, so
  // these steps have something to delete.
  mpGui.reset();
  std::vector<std::string> vSteps;
  for (const std::string& sLine : log.Lines()) {
    // Keeps the known step lines in the order they were logged. Comparing with the full list then
    // catches a missing step, a repeated one and a changed order together.
    for (const char* pStep : {"Exiting Gui Module\n", " Deleting all im guis\n", " Deleting all sets\n",
                              " Deleting all skins\n", " Deleting all gfx elements\n", " Deleting all materials\n"}) {
      if (sLine == pStep) vSteps.push_back(sLine);
    }
  }
  EXPECT_EQ(vSteps, (std::vector<std::string>{"Exiting Gui Module\n", " Deleting all im guis\n",
                                               " Deleting all sets\n", " Deleting all skins\n",
                                               " Deleting all gfx elements\n", " Deleting all materials\n"}));
  // The log holds two rules of 56 dashes, one with an empty line after it. The first text is
  // contained in the second, so a count of 1 for both needs Count to match whole entries.
  EXPECT_EQ(log.Count(std::string(56, '-') + "\n"), 1);
  EXPECT_EQ(log.Count(std::string(56, '-') + "\n\n"), 1);
}

}  // namespace
}  // namespace vyke
