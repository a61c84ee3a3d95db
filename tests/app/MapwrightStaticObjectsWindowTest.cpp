// The Static Objects mode with its browser window in the running editor: a thumbnail picked, a
// click in the front view, and the object is named after the file's folders and takes the
// flags of the file's defaults record, which the window's flag buttons change and store. The
// browser lists a folder tree of the test's own.

#include <gtest/gtest.h>

#include <string>

#include "app/MapwrCreatorModes.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/browsers/EdWindowStaticObjects.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdStaticObjectDefaults.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTreeView.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/editor/framework/EditModeStart.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/FileTimes.h"

namespace vyke {
namespace {

std::string Cube() {
  return test::DaeDocument(test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" +
                                                 test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                 test::DaeScene("<node id=\"n\" name=\"Cube\"><instance_geometry "
                                                                "url=\"#cube\"/></node>"));
}

// The program's mode over the test's folder.
class cTestStaticObjects : public cEdEditModeStaticObjects {
 public:
  cTestStaticObjects(iEditor* apEditor, const tWString& asRoot) : cEdEditModeStaticObjects(apEditor), msRoot(asRoot) {}
  iEdWindow* CreateWindow() override { return mpWindow = new cEdWindowStaticObjects(this, {msRoot}); }
  tWString msRoot;
  cEdWindowStaticObjects* mpWindow = nullptr;
};

class MapwrightStaticObjectsWindowTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    // The defaults list of this editor lives in the test's home.
    cTypeStaticObject::SetDefaultsFile(mHome.Folder().Path("StaticObjectDefaults.lst"));
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    AddAssets("objects", {{"nature/rocks/rock01.dae", Cube()}, {"crate.dae", Cube()}});
    mpMode = new cTestStaticObjects(mpEditor, mHome.Folder().Path("objects"));
    test::AddLaidOutAndActivate(mpEditor, mpMode, [this] { Frame({}); });
    mpWindow = mpMode->mpWindow;
    ASSERT_NE(mpWindow, nullptr);
    ASSERT_TRUE(mpWindow->IsActive());
    // "All": every file below the root.
    cWidgetTreeView* pTree = mpWindow->GetCategoryTree();
    const cVector3f& vTree = pTree->GetGlobalPosition();
    MoveToSet(cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f));
    Press();
    Release();
  }
  void TearDown() override {
    cCreatorModeFixture::TearDown();
    cTypeStaticObject::SetDefaultsFile(u"editor/StaticObjectDefaults.lst");
  }
  void PickThumbnail(const tWString& asName) {
    // Drawing the list measures its entries.
    Shot();
    for (int i = 0; i < 3; ++i) Frame({});
    for (const auto& pItem : mpWindow->GetThumbnailList()->GetItems()) {
      if (pItem->GetName() != asName) continue;
      ClickWidget(pItem->GetImageWidget());
      return;
    }
    ADD_FAILURE() << "no thumbnail " << cString::To8Char(asName);
  }
  // The object the next click in the front view makes.
  iEdScnObject* Place(const cVector3f& avAt) {
    const size_t lSteps = Steps();
    ClickWorld(avAt);
    EXPECT_EQ(Steps(), lSteps + 1);
    const tWString sStep = LastStep();
    return sStep.rfind(u"Create object: ", 0) == 0 ? FindObject(mpMode->GetType(), sStep.substr(15)) : nullptr;
  }
  static bool Flag(iEdScnObject* apObject, int alId) {
    bool bValue = false;
    EXPECT_TRUE(apObject->GetPropertyBool(alId, bValue));
    return bValue;
  }

  cTestStaticObjects* mpMode = nullptr;
  cEdWindowStaticObjects* mpWindow = nullptr;
};

TEST_F(MapwrightStaticObjectsWindowTest, AnObjectIsNamedAfterItsFoldersAndFile) {
  // Nothing picked: the flag row is off and a click places nothing.
  EXPECT_FALSE(mpWindow->GetFlagRow()->IsEnabled());
  ClickWorld(cVector3f(1, 1, 0));
  EXPECT_EQ(Steps(), 0u);

  struct cCase {
    const char16_t* msThumbnail;
    const char16_t* msName;
    const char* msFile;
  };
  const cCase vCases[] = {
      // The stem, numbered as every new object's name.
      {u"rock01", u"nature_rocks_rock01_1", "nature/rocks/rock01.dae"},
      {u"crate", u"crate_1", "crate.dae"},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(cString::To8Char(aCase.msName));
    PickThumbnail(aCase.msThumbnail);
    EXPECT_TRUE(mpWindow->GetFlagRow()->IsEnabled());
    // A file without a record gets one with every flag on.
    for (int i = 0; i < cEdWindowStaticObjects::eFlag_Num; ++i) EXPECT_TRUE(mpWindow->GetFlagButton(i)->IsPressed());
    iEdScnObject* pObject = Place(cVector3f(1.5f, 0.5f, 0));
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetName(), aCase.msName);
    tString sFile;
    ASSERT_TRUE(pObject->GetPropertyString(cTypeStaticObject::kPropFilename, sFile));
    // Kept relative to the working folder.
    const std::string sWanted = std::string("objects/") + aCase.msFile;
    ASSERT_GE(sFile.size(), sWanted.size());
    EXPECT_EQ(sFile.substr(sFile.size() - sWanted.size()), sWanted);
    for (int lId : {static_cast<int>(cTypeStaticObject::ePropId_Collides), static_cast<int>(cTypeStaticObject::ePropId_CastShadows),
                    static_cast<int>(cTypeStaticObject::ePropId_IsOccluder), iEdScnObject::kPropCulledByDistance,
                    iEdScnObject::kPropCulledByFog})
      EXPECT_TRUE(Flag(pObject, lId)) << lId;
    ExpectNear(pObject->GetTranslation(), cVector3f(1.5f, 0.5f, 0));
  }
}

// Under the thumbnail list, 5 below it, the row of five 22 x 16 toggle buttons 4 apart with their
// captions and tool tips; 5 below the row the surface controls, then the random scale, random
// rotation and colour range blocks in that order; the colour range's "Min" 3 below its check box
// and "Max" 10 to the right of "Min".
TEST_F(MapwrightStaticObjectsWindowTest, TheFlagRowAndThePlacementBlocksStandBelowTheList) {
  const cVector3f vList = mpWindow->GetThumbnailList()->GetPosition();
  const float fListBottom = vList.y + mpWindow->GetThumbnailList()->GetSize().y;
  const cVector3f vRow = mpWindow->GetFlagRow()->GetLocalPosition();
  EXPECT_EQ(vRow.x, vList.x);
  EXPECT_EQ(vRow.y, fListBottom + 5);
  const struct {
    const char16_t* msCaption;
    const char16_t* msToolTip;
  } kButtons[] = {{u"CS", u"Cast shadows"},        {u"Co", u"Collides"},     {u"Oc", u"Occludes"},
                  {u"CbD", u"Culled by distance"}, {u"CbF", u"Culled by Fog"}};
  ASSERT_EQ(cEdWindowStaticObjects::eFlag_Num, 5);
  for (int i = 0; i < 5; ++i) {
    cWidgetButton* pButton = mpWindow->GetFlagButton(i);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetText(), kButtons[i].msCaption) << i;
    EXPECT_EQ(pButton->GetToolTip(), kButtons[i].msToolTip) << i;
    EXPECT_EQ(pButton->GetLocalPosition().x, static_cast<float>(i) * (22 + 4)) << i;
    EXPECT_EQ(pButton->GetLocalPosition().y, 0) << i;
    EXPECT_EQ(pButton->GetSize(), cVector2f(22, 16)) << i;
  }
  EXPECT_EQ(mpWindow->GetSurfaceBlock()->GetLocalPosition().y, vRow.y + 16 + 5);
  // Each block 10 below the last input of the block above it.
  const auto bottom = [](iWidget* apBlock, iEdInput* apLast) {
    return apBlock->GetLocalPosition().y + apLast->GetHandle()->GetLocalPosition().y + apLast->GetHandle()->GetSize().y;
  };
  EXPECT_EQ(mpWindow->GetRandomScaleBlock()->GetLocalPosition().y,
            bottom(mpWindow->GetSurfaceBlock(), mpWindow->GetCreateOnSurfaceInput()) + 10);
  EXPECT_EQ(mpWindow->GetRandomRotationBlock()->GetLocalPosition().y,
            bottom(mpWindow->GetRandomScaleBlock(), mpWindow->GetMaxScaleInput()) + 10);
  EXPECT_EQ(mpWindow->GetColorRangeInput()->GetHandle()->GetLocalPosition().y,
            bottom(mpWindow->GetRandomRotationBlock(), mpWindow->GetMaxRotationInput()) + 10);
  iWidget* pRange = mpWindow->GetColorRangeInput()->GetHandle();
  iWidget* pMin = mpWindow->GetMinColorInput()->GetHandle();
  iWidget* pMax = mpWindow->GetMaxColorInput()->GetHandle();
  EXPECT_EQ(pMin->GetLocalPosition().y, pRange->GetLocalPosition().y + pRange->GetSize().y + 3);
  EXPECT_EQ(pMax->GetLocalPosition().y, pMin->GetLocalPosition().y);
  EXPECT_EQ(pMax->GetLocalPosition().x, pMin->GetLocalPosition().x + pMin->GetSize().x + 10);
}

TEST_F(MapwrightStaticObjectsWindowTest, AFlagButtonChangesTheNextObjectAndIsStoredForTheNextStart) {
  PickThumbnail(u"crate");
  ClickWidget(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_CulledByDistance));
  ClickWidget(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_Occludes));
  iEdScnObject* pObject = Place(cVector3f(0.5f, 0.5f, 0));
  ASSERT_NE(pObject, nullptr);
  EXPECT_FALSE(Flag(pObject, iEdScnObject::kPropCulledByDistance));
  EXPECT_FALSE(Flag(pObject, cTypeStaticObject::ePropId_IsOccluder));
  EXPECT_TRUE(Flag(pObject, iEdScnObject::kPropCulledByFog));
  EXPECT_TRUE(Flag(pObject, cTypeStaticObject::ePropId_Collides));

  // The list read again, as the next start reads it, holds both flags.
  cEdStaticObjectDefaults stored(mHome.Folder().Path("StaticObjectDefaults.lst"));
  stored.Load();
  const tWString sPath = mHome.Folder().Path("objects/crate.dae");
  ASSERT_EQ(stored.GetEntries().count(sPath), 1u);
  EXPECT_FALSE(stored.GetEntry(sPath).mbCulledByDistance);
  EXPECT_FALSE(stored.GetEntry(sPath).mbIsOccluder);
  EXPECT_TRUE(stored.GetEntry(sPath).mbCastShadows);
}

TEST_F(MapwrightStaticObjectsWindowTest, TheListEditedOutsideReachesTheFlagRowWhenTheProgramGetsTheFocusBack) {
  PickThumbnail(u"crate");
  ASSERT_TRUE(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_CastShadows)->IsPressed());
  // Another program writes the list: the crate casts no shadows and does not collide.
  const tWString sList = mHome.Folder().Path("StaticObjectDefaults.lst");
  {
    cEdStaticObjectDefaults outside(sList);
    cEdStaticObjectDefaults::tEntry& entry = outside.GetEntry(mHome.Folder().Path("objects/crate.dae"));
    entry.mbCastShadows = false;
    entry.mbCollides = false;
    outside.SetDirty();
    ASSERT_TRUE(outside.Save());
  }
  test::SetModifiedUtc(cString::To8Char(sList), 2030, 1, 2, 3, 4, 5);
  // The engine's main loop tells the editor the program has the input focus again.
  mpEditor->AppGotInputFocus();
  Frame({});
  EXPECT_FALSE(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_CastShadows)->IsPressed());
  EXPECT_FALSE(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_Collides)->IsPressed());
  EXPECT_TRUE(mpWindow->GetFlagButton(cEdWindowStaticObjects::eFlag_Occludes)->IsPressed());
  iEdScnObject* pObject = Place(cVector3f(0.5f, 0.5f, 0));
  ASSERT_NE(pObject, nullptr);
  EXPECT_FALSE(Flag(pObject, cTypeStaticObject::ePropId_CastShadows));
}

}  // namespace
}  // namespace vyke
