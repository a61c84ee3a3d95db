// Scene objects drawn through a main viewport's helpers on the real window: an icon's quad at
// its constant screen size and in its state's colour, a mesh's outline, and the queued
// billboards and edge lines of the normal and highlighted states, and the helpers of selected kinds.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <cmath>
#include <functional>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke {
namespace {

using test::cTestMainViewport;
using test::cViewportFixture;

// An object shown by an icon whose images do not exist, so its quad is drawn whole in its colour,
// or (with an empty icon name) by the core box mesh.
class cDrawnObject : public iEdScnObject {
 public:
  cDrawnObject(iEdObjectData* apData, const tString& asIcon) : iEdScnObject(apData), msIcon(asIcon) {}
  cObjectIcon* BuildIcon() override { return msIcon.empty() ? nullptr : new cObjectIcon(this, msIcon); }
  iEngineObject* BuildEngineObject() override {
    return msIcon.empty() ? new cEngineLoadedMesh(this, "core_box.msh") : nullptr;
  }
  // The box, like the map's meshes, draws nothing in the helper pass unless it is selected.
  bool DrawsHelpersUnselected() const override { return !msIcon.empty(); }

 private:
  tString msIcon;
};

class cDrawnData : public iEdScnObjData {
 public:
  cDrawnData(iEdObjectType* apType, const tString& asIcon) : iEdScnObjData(apType), msIcon(asIcon) {}
  iEdObject* CreateTypeSpecificObject() override { return new cDrawnObject(this, msIcon); }

 private:
  tString msIcon;
};

class cDrawnType : public iEdScnObjType {
 public:
  cDrawnType(const tWString& asName, const tString& asIcon)
      : iEdScnObjType(asName, cString::To8Char(asName)), msIcon(asIcon) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cDrawnData(this, msIcon); }
  bool AllowNullEngineObject() const override { return !msIcon.empty(); }

 private:
  tString msIcon;
};

// A compound of nothing but the state the helper pass reads.
class cBareCompound : public iBaseAggregateObject {
 public:
  cBareCompound() : iBaseAggregateObject(nullptr) {}
  iEdAction* CreateAddComponentsAction(const tEdScnObjList&) override { return nullptr; }
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList&) override { return nullptr; }
  void OnComponentAdded(iEdScnObject*) override {}
  void OnComponentRemoved(iEdScnObject*) override {}
  void RebuildRelativeMatrices() override {}
};

class cPlainMode : public iEdEditMode {
 public:
  cPlainMode(iEditor* apEditor, const tWString& asName) : iEdEditMode(apEditor, asName) {}
};

// The mesh loader reaches the engine through the editor singleton.
class cEditorSingleton : public iEditor {
 public:
  using iEditor::SetSingleton;
};

class EdObjectDrawTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    cEditorSingleton::SetSingleton(mpEditor);
    mpLampType = new cDrawnType(u"Lamp", "NoSuchIcon");
    mpBoxType = new cDrawnType(u"Box", "");
    mpBoxType->AddAttachableTypeName(u"Lamp");
    for (cDrawnType* pType : {mpLampType, mpBoxType}) {
      mpEditor->mpScnWorld->GetRootType()->AddChildType(pType);
      pType->SetWorld(mpEditor->mpScnWorld);
    }
    // Two of the map's own kinds, for their helpers.
    ASSERT_TRUE(mpEditor->mpScnWorld->AddType(new cTypeDecal()));
    ASSERT_TRUE(mpEditor->mpScnWorld->AddType(new cTypeBillboard()));
    ASSERT_TRUE(mpEditor->mpScnWorld->AddType(new cTypeFogArea()));
    // The box's attachable types are looked up by name once the tree is built.
    ASSERT_TRUE(mpBoxType->PostBuild());
    // The reset lists the types with the world's containers.
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    for (cTestMainViewport* pViewport : {mpFront, mpPerspective}) {
      pViewport->SetShowGrid(false);
      pViewport->SetShowAxes(false);
      // The tests draw each object themselves, in one state at a time.
      pViewport->mCollect = [](cTestMainViewport*) {};
    }
    // The world's own pass draws the active container's objects: an empty one above the main.
    mpEditor->mpScnWorld->PushObjectContainer(nullptr);
  }
  void TearDown() override {
    mpFront->mDrawScene = nullptr;
    mpPerspective->mDrawScene = nullptr;
    cObjectIcon::SetIconsVisible(true);
    cViewportFixture::TearDown();
  }

  cDrawnObject* Make(const tString& asIcon, const cVector3f& avPos) {
    cDrawnType* pType = asIcon.empty() ? mpBoxType : mpLampType;
    iEdObject* pObject = test::MakeNamedObject(pType, mpEditor->mpScnWorld->GetMainObjectContainer(), pType->GetName());
    if (pObject == nullptr) return nullptr;
    auto* pDrawn = static_cast<cDrawnObject*>(pObject);
    pDrawn->SetTranslation(avPos);
    mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pDrawn;
  }

  cDrawnType* mpLampType = nullptr;
  cDrawnType* mpBoxType = nullptr;

  // The viewport's helper pass runs the drawing after the scene.
  void DrawIn(cTestMainViewport* apViewport, std::function<void(const cEdViewportDrawData&)> aDraw) {
    apViewport->mDrawScene = [apViewport, aDraw](cRendererCallbackFunctions* apFunctions) {
      cEdViewportDrawData data;
      data.mpViewport = apViewport;
      data.mpFunctions = apFunctions;
      data.mlStage = 3;
      aDraw(data);
    };
    apViewport->SetNeedsRedraw();
    Shot();
  }

  // The window pixel of a world point in the perspective view.
  cVector2l PerspectivePixel(const cVector3f& avWorld) {
    cCamera* pCamera = mpPerspective->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const float fTan = std::tan(pCamera->GetFOV() * 0.5f);
    const float fNdcY = vView.y / (-vView.z * fTan);
    const float fNdcX = vView.x / (-vView.z * fTan * pCamera->GetAspect());
    const cVector3f vOrigin = mpPerspective->GetImage()->GetGlobalPosition();
    const cVector2f vSize = mpPerspective->GetGuiSize();
    return cVector2l(static_cast<int>(vOrigin.x + (fNdcX + 1) * 0.5f * vSize.x),
                     static_cast<int>(vOrigin.y + (1 - fNdcY) * 0.5f * vSize.y));
  }

  // The run of pixels of one colour through a point, along its row.
  int RunWidth(const cVector2l& avAt, const cColor& aColor) {
    int lLeft = avAt.x, lRight = avAt.x;
    while (lLeft > 0 && Near(Pixel(lLeft - 1, avAt.y), aColor)) --lLeft;
    while (lRight < mvWindow.x - 1 && Near(Pixel(lRight + 1, avAt.y), aColor)) ++lRight;
    return Near(Pixel(avAt.x, avAt.y), aColor) ? lRight - lLeft + 1 : 0;
  }
};

TEST_F(EdObjectDrawTest, AnIconKeepsItsScreenSizeAndShowsItsStateInItsColour) {
  cCamera* pCamera = mpPerspective->GetEngineCamera();
  const cVector3f vEye = pCamera->GetPosition();
  // A line of sight beside the view's centre, where the world's origin and what stands there are not.
  cVector3f vForward = pCamera->GetForward();
  vForward = cMath::Vector3Normalize(vForward + pCamera->GetRight() * 0.3f);
  cDrawnObject* pLamp = Make("NoSuchIcon", vEye + vForward * 2);
  ASSERT_NE(pLamp, nullptr);
  ASSERT_NE(pLamp->GetIcon(), nullptr);
  // A quad of 0.1 view units per unit of distance spans 0.1 / (2 tan(fov / 2)) of the image's
  // height, as near as far.
  const float fExpected = 0.1f / (2 * std::tan(pCamera->GetFOV() * 0.5f)) * mpPerspective->GetGuiSize().y;
  const cColor enabled(0.75f, 0.75f, 0.75f, 1), disabled(0.1f, 0.1f, 0.1f, 1), white(1, 1, 1, 1);
  auto Helpers = [&](const cEdViewportDrawData& aData) { pLamp->DrawObjectHelpers(&aData); };
  for (float fDistance : {2.0f, 20.0f, 200.0f}) {
    pLamp->SetTranslation(vEye + vForward * fDistance);
    mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    DrawIn(mpPerspective, Helpers);
    const cVector2l vAt = PerspectivePixel(pLamp->GetTranslation());
    EXPECT_NEAR(RunWidth(vAt, enabled), fExpected, 2.0f) << "at " << fDistance;
  }
  const cVector2l vAt = PerspectivePixel(pLamp->GetTranslation());

  // A disabled type's icon takes the base colour; selected it is white whatever the type.
  pLamp->GetScnType()->SetEnabled(false);
  DrawIn(mpPerspective, Helpers);
  EXPECT_TRUE(Near(Pixel(vAt.x, vAt.y), disabled));
  DrawIn(mpPerspective, [&](const cEdViewportDrawData& aData) { pLamp->DrawIcon(&aData, true, cColor(1, 0, 0, 1)); });
  EXPECT_TRUE(Near(Pixel(vAt.x, vAt.y), white));
  pLamp->GetScnType()->SetEnabled(true);

  // The pass of another stage draws nothing, nor does anything with the icons switched off. The
  // shaded view's film grain moves each background pixel by a few hundredths from frame to frame,
  // far less than the icon's colours stand apart from it.
  const cColor background = Pixel(vAt.x + static_cast<int>(fExpected) * 2, vAt.y);
  constexpr float kGrain = 0.08f;
  EXPECT_FALSE(Near(background, enabled, kGrain));
  EXPECT_FALSE(Near(background, disabled, kGrain));
  DrawIn(mpPerspective, [&](const cEdViewportDrawData& aData) {
    cEdViewportDrawData other = aData;
    other.mlStage = 2;
    pLamp->DrawObjectHelpers(&other);
  });
  EXPECT_TRUE(Near(Pixel(vAt.x, vAt.y), background, kGrain));
  cObjectIcon::SetIconsVisible(false);
  DrawIn(mpPerspective, Helpers);
  EXPECT_TRUE(Near(Pixel(vAt.x, vAt.y), background, kGrain));
}

// The viewport's own helper pass, as the program draws: the icon's billboard among the visible
// drawables, then the world's pass over it in the shade of the object's type.
TEST_F(EdObjectDrawTest, TheWorldsPassShadesEachIconByWhetherItsTypeIsEnabled) {
  mpEditor->mpScnWorld->PopObjectContainer();
  mpPerspective->mCollect = nullptr;
  cCamera* pCamera = mpPerspective->GetEngineCamera();
  const cVector3f vForward = cMath::Vector3Normalize(pCamera->GetForward() + pCamera->GetRight() * 0.3f);
  cDrawnObject* pLamp = Make("NoSuchIcon", pCamera->GetPosition() + vForward * 20);
  ASSERT_NE(pLamp, nullptr);
  auto Render = [&] {
    mpPerspective->SetNeedsRedraw();
    Shot();
    const cVector2l vAt = PerspectivePixel(pLamp->GetTranslation());
    return Pixel(vAt.x, vAt.y);
  };
  const cColor enabled(0.75f, 0.75f, 0.75f, 1), disabled(0.1f, 0.1f, 0.1f, 1);
  EXPECT_TRUE(Near(Render(), enabled)) << Render().ToString();
  pLamp->GetScnType()->SetEnabled(false);
  EXPECT_TRUE(Near(Render(), disabled)) << Render().ToString();
  pLamp->GetScnType()->SetEnabled(true);
  EXPECT_TRUE(Near(Render(), enabled));
}

TEST_F(EdObjectDrawTest, AMeshWithoutIconIsOutlinedOnlyWhileSelected) {
  cDrawnObject* pBox = Make("", cVector3f(0, 0, 0));
  ASSERT_NE(pBox, nullptr);
  ASSERT_EQ(pBox->GetIcon(), nullptr);
  ASSERT_NE(pBox->GetEngineObject()->GetMeshEntity(), nullptr);
  pBox->SetScale(cVector3f(2, 2, 2));
  mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  const cColor blue(0, 0, 1, 1);
  // Off the box's edges and diagonals, which the wire-frame scene draws.
  const cVector2l vInside = FrontPixel(cVector3f(0.5f, -0.2f, 0));
  const cVector2l vOutside = FrontPixel(cVector3f(1.6f, -0.2f, 0));
  DrawIn(mpFront, [&](const cEdViewportDrawData& aData) { pBox->DrawIcon(&aData, false, blue); });
  EXPECT_FALSE(Near(Pixel(vInside.x, vInside.y), blue));
  DrawIn(mpFront, [&](const cEdViewportDrawData& aData) { pBox->DrawIcon(&aData, true, blue); });
  EXPECT_TRUE(Near(Pixel(vInside.x, vInside.y), blue));
  EXPECT_FALSE(Near(Pixel(vOutside.x, vOutside.y), blue));
}

// The world's pass in the front view visits a mesh of a type that draws nothing unselected only
// while something could make it draw: each change of its selection or compound shows at once.
TEST_F(EdObjectDrawTest, TheWorldsPassOutlinesAMeshExactlyWhileItOrItsCompoundIsSelected) {
  mpEditor->mpScnWorld->PopObjectContainer();
  cDrawnObject* pBox = Make("", cVector3f(0, 0, 0));
  ASSERT_NE(pBox, nullptr);
  pBox->SetScale(cVector3f(2, 2, 2));
  mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cEdEditModeHandler* pHandler = mpEditor->GetEditModeHandler();
  auto* pMode = new cPlainMode(mpEditor, u"Picking");
  auto* pOther = new cPlainMode(mpEditor, u"Other");
  pHandler->AddEditMode(pMode);
  pHandler->AddEditMode(pOther);
  pHandler->SetActiveEditMode(pMode);
  cBareCompound compound;
  // Off the box's edges and diagonals, which the wire-frame scene draws.
  const cVector2l vInside = FrontPixel(cVector3f(0.5f, -0.2f, 0));
  auto Render = [&] {
    mpFront->SetNeedsRedraw();
    Shot();
    return Pixel(vInside.x, vInside.y);
  };
  const cColor background = Render(), white(1, 1, 1, 1), red(1, 0, 0, 1);
  ASSERT_FALSE(Near(background, white));
  ASSERT_FALSE(Near(background, red));
  struct cStep {
    const char* msWhat;
    std::function<void()> mChange;
    cColor mExpected;
  };
  const cStep vSteps[] = {
      {"selected by the active mode", [&] { pBox->AddSelectingEditMode(pMode); }, white},
      {"its mode made inactive", [&] { pHandler->SetActiveEditMode(pOther); }, background},
      {"its mode active again", [&] { pHandler->SetActiveEditMode(pMode); }, white},
      {"deselected", [&] { pBox->RemoveSelectingEditMode(pMode); }, background},
      {"in an unselected compound", [&] { pBox->SetAggregate(&compound, false); }, background},
      {"the compound selected", [&] { compound.AddSelectingEditMode(pMode); }, red},
      {"out of the compound", [&] { pBox->SetAggregate(nullptr, false); }, background},
  };
  for (const cStep& step : vSteps) {
    step.mChange();
    const cColor at = Render();
    EXPECT_TRUE(Near(at, step.mExpected)) << step.msWhat << ": " << at.ToString();
  }
  compound.RemoveSelectingEditMode(pMode);
}

TEST_F(EdObjectDrawTest, TheStatesQueueBillboardsEdgeLinesAndLinks) {
  cDrawnObject* pLamp = Make("NoSuchIcon", cVector3f(1, 2, 0));
  cDrawnObject* pBox = Make("", cVector3f(0, 0, 0));
  ASSERT_NE(pLamp, nullptr);
  ASSERT_NE(pBox, nullptr);
  cEdViewportDrawData data;
  data.mpViewport = mpFront;
  pLamp->Draw(&data, 0, 1);
  pLamp->Draw(&data, 1, 2);
  pLamp->Draw(&data, 2, 3);
  const auto& vBillboards = mpFront->GetBillboardQueue();
  ASSERT_EQ(vBillboards.size(), 3u);
  const cColor vColors[3] = {cColor(1, 1, 1, 1), cColor(0, 1, 0, 1), cColor(1, 1, 1, 1)};
  const float vParameters[3] = {1, 5, 5};
  cVector3f vViewPos, vSize;
  GetViewPosAndScaledSize(mpFront->cEdViewport::GetCamera(), cVector3f(1, 2, 0), cVector3f(0.1f, 0.1f, 0.1f),
                          vViewPos, vSize);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(vBillboards[i].mColor, vColors[i])) << i;
    EXPECT_FLOAT_EQ(vBillboards[i].mfBrightness, vParameters[i]) << i;
    EXPECT_NEAR(vBillboards[i].mvViewPos.x, vViewPos.x, 1e-4f);
    EXPECT_NEAR(vBillboards[i].mvViewPos.y, vViewPos.y, 1e-4f);
    EXPECT_NEAR(vBillboards[i].mvSize.x, vSize.x, 1e-4f);
  }

  // A mesh queues one line draw of each sub-mesh, green highlighted and white selected; drawn
  // normally it queues nothing.
  cMeshEntity* pEntity = pBox->GetEngineObject()->GetMeshEntity();
  ASSERT_NE(pEntity, nullptr);
  const size_t lSubs = static_cast<size_t>(pEntity->GetSubMeshEntityNum());
  pBox->Draw(&data, 0, 1);
  EXPECT_TRUE(mpFront->GetDrawList(0).empty());
  pBox->Draw(&data, 1, 2);
  pBox->Draw(&data, 2, 3);
  const auto& vCalls = mpFront->GetDrawList(0);
  ASSERT_EQ(vCalls.size(), 2 * lSubs);
  EXPECT_TRUE(Near(vCalls.front().mColor, cColor(0, 1, 0, 1)));
  EXPECT_TRUE(Near(vCalls.back().mColor, cColor(1, 1, 1, 1)));
  EXPECT_EQ(vCalls.front().mDrawType, eVertexBufferDrawType_Line);
  EXPECT_EQ(vCalls.front().mlIndexCount, -1);

  // Selected, an object links itself to its parent in red and to its children in green.
  pBox->AttachChild(pLamp);
  ASSERT_EQ(pLamp->GetParent(), pBox);
  pBox->Draw(&data, 2, 4);
  pLamp->Draw(&data, 2, 4);
  const auto& vLines = mpFront->GetLineQueue();
  ASSERT_EQ(vLines.size(), 2u);
  EXPECT_EQ(vLines[0].mvStart, cVector3f(0, 0, 0));
  EXPECT_EQ(vLines[0].mvEnd, cVector3f(1, 2, 0));
  EXPECT_TRUE(Near(vLines[0].mColor, cColor(0, 1, 0, 1)));
  EXPECT_EQ(vLines[1].mvStart, cVector3f(1, 2, 0));
  EXPECT_EQ(vLines[1].mvEnd, cVector3f(0, 0, 0));
  EXPECT_TRUE(Near(vLines[1].mColor, cColor(1, 0, 0, 1)));
}

// A selected decal draws its projection box, the unit cube under its world matrix, in white; a
// decal on nothing has no mesh and shows its icon instead. Stage 1 draws none of it.
TEST_F(EdObjectDrawTest, ASelectedDecalDrawsItsProjectionBoxInWhite) {
  iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(u"Decal");
  ASSERT_NE(pType, nullptr);
  // Scale (4, 2, 1) turned a quarter about z: 2 wide along x, 4 high along y, around (0.5, -1).
  const cVector3f vCentre(0.5f, -1, 0);
  iEdObjectData* pData = pType->CreateData();
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, vCentre);
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, cVector3f(0, 0, cMath::ToRad(90)));
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, cVector3f(4, 2, 1));
  auto* pDecal = dynamic_cast<cEdObjDecal*>(test::CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
  ASSERT_NE(pDecal, nullptr);
  mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  ASSERT_EQ(pDecal->GetMesh(), nullptr);
  ASSERT_NE(pDecal->GetIcon(), nullptr);
  EXPECT_TRUE(pDecal->GetIcon()->IsVisible());

  const cVector3f vSides[] = {vCentre + cVector3f(-1, 0, 0), vCentre + cVector3f(1, 0, 0),
                              vCentre + cVector3f(0, -2, 0), vCentre + cVector3f(0, 2, 0)};
  // Inside the turned box, beyond where the unturned one would reach, and off the icon.
  const cVector3f vInside = vCentre + cVector3f(-0.5f, -1.5f, 0);
  // Where the sides of the unturned box (4 along x) would be.
  const cVector3f vUnturned[] = {vCentre + cVector3f(-2, 0.5f, 0), vCentre + cVector3f(2, 0.5f, 0)};
  auto WhiteNear = [this](const cVector3f& avWorld) {
    const cVector2l vAt = FrontPixel(avWorld);
    for (int y = vAt.y - 2; y <= vAt.y + 2; ++y)
      for (int x = vAt.x - 2; x <= vAt.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < mvWindow.x && y < mvWindow.y && Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.1f))
          return true;
    return false;
  };
  cEdEditModeHandler* pHandler = mpEditor->GetEditModeHandler();
  auto* pMode = new cPlainMode(mpEditor, u"Picking");
  pHandler->AddEditMode(pMode);
  pHandler->SetActiveEditMode(pMode);
  struct cCase {
    bool mbSelected;
    int mlStage;
  };
  for (const cCase& c : {cCase{false, 3}, cCase{true, 3}, cCase{true, 1}}) {
    SCOPED_TRACE(testing::Message() << "selected " << c.mbSelected << " stage " << c.mlStage);
    if (c.mbSelected) pDecal->AddSelectingEditMode(pMode);
    ASSERT_EQ(pDecal->IsSelected(), c.mbSelected);
    mpFront->mDrawScene = [this, pDecal, c](cRendererCallbackFunctions* apFunctions) {
      cEdViewportDrawData data;
      data.mpViewport = mpFront;
      data.mpFunctions = apFunctions;
      data.mlStage = c.mlStage;
      pDecal->DrawObjectHelpers(&data);
    };
    mpFront->SetNeedsRedraw();
    Shot();
    const bool bBox = c.mbSelected && c.mlStage != 1;
    for (const cVector3f& v : vSides) EXPECT_EQ(WhiteNear(v), bBox) << "side at " << v.x << ", " << v.y;
    EXPECT_FALSE(WhiteNear(vInside));
    for (const cVector3f& v : vUnturned) EXPECT_FALSE(WhiteNear(v)) << "unturned side at " << v.x << ", " << v.y;
    pDecal->RemoveSelectingEditMode(pMode);
  }
}

// A fog area's helper pass draws its box, the unit box under its world matrix, in white while it
// is selected and nothing of it otherwise. The fog is red, so only the box's lines are white.
TEST_F(EdObjectDrawTest, ASelectedFogAreaDrawsItsWorldBoxInWhite) {
  iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(u"FogArea");
  ASSERT_NE(pType, nullptr);
  // Scale (4, 2, 6) turned a quarter about z: 2 wide along x, 4 high along y, around (0.5, -1).
  const cVector3f vCentre(0.5f, -1, 0);
  iEdObjectData* pData = pType->CreateData();
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, vCentre);
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, cVector3f(0, 0, cMath::ToRad(90)));
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, cVector3f(4, 2, 6));
  pData->SetColor(cTypeFogArea::eProp_Color, cColor(1, 0, 0, 1));
  auto* pArea =
      dynamic_cast<cEdObjFogArea*>(test::CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
  ASSERT_NE(pArea, nullptr);
  mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();

  // The middles of the turned box's four sides, and where the unturned box's sides (4 along x) would be.
  const cVector3f vSides[] = {vCentre + cVector3f(-1, 0.5f, 0), vCentre + cVector3f(1, 0.5f, 0),
                              vCentre + cVector3f(0.5f, -2, 0), vCentre + cVector3f(0.5f, 2, 0)};
  const cVector3f vUnturned[] = {vCentre + cVector3f(-2, 0.5f, 0), vCentre + cVector3f(2, 0.5f, 0)};
  const cVector3f vInside = vCentre + cVector3f(-0.5f, -1.5f, 0);
  auto WhiteNear = [this](const cVector3f& avWorld) {
    const cVector2l vAt = FrontPixel(avWorld);
    for (int y = vAt.y - 2; y <= vAt.y + 2; ++y)
      for (int x = vAt.x - 2; x <= vAt.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < mvWindow.x && y < mvWindow.y && Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.1f))
          return true;
    return false;
  };
  cEdEditModeHandler* pHandler = mpEditor->GetEditModeHandler();
  auto* pMode = new cPlainMode(mpEditor, u"Picking");
  pHandler->AddEditMode(pMode);
  pHandler->SetActiveEditMode(pMode);
  for (bool bSelected : {false, true}) {
    SCOPED_TRACE(bSelected ? "selected" : "not selected");
    if (bSelected) pArea->AddSelectingEditMode(pMode);
    ASSERT_EQ(pArea->IsSelected(), bSelected);
    DrawIn(mpFront, [pArea](const cEdViewportDrawData& aData) { pArea->DrawObjectHelpers(&aData); });
    for (const cVector3f& v : vSides) EXPECT_EQ(WhiteNear(v), bSelected) << "side at " << v.x << ", " << v.y;
    EXPECT_FALSE(WhiteNear(vInside));
    for (const cVector3f& v : vUnturned) EXPECT_FALSE(WhiteNear(v)) << "unturned side at " << v.x << ", " << v.y;
    pArea->RemoveSelectingEditMode(pMode);
  }
}

// A selected billboard's helpers in the front view: its engine billboard's bounds in white, a
// halo's source box in green under the billboard's world matrix, and for the types whose name
// begins with "A" or "F" a white arrow along the billboard's y axis, 0.1 of the view's width long.
TEST_F(EdObjectDrawTest, ASelectedBillboardDrawsItsBoundsItsHaloBoxAndItsAxisArrow) {
  iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(u"Billboard");
  ASSERT_NE(pType, nullptr);
  auto MakeBillboard = [&](const tString& asType, const cVector3f& avPos, bool abHalo) {
    iEdObjectData* pData = pType->CreateData();
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avPos);
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, cVector3f(0, 0, abHalo ? cMath::ToRad(90) : 0));
    pData->SetString(cTypeBillboard::eProp_Type, asType);
    pData->SetVec2f(cTypeBillboard::eProp_Size, cVector2f(4, 4));
    pData->SetBool(cTypeBillboard::eProp_IsHalo, abHalo);
    pData->SetVec3f(cTypeBillboard::eProp_HaloSourceSize, cVector3f(3, 1, 1));
    auto* pObject = dynamic_cast<cEdObjBillboard*>(
        test::CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
    mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    if (pObject) pObject->UpdateEntity(true);
    return pObject;
  };
  auto ColourNear = [this](const cVector3f& avWorld, const cColor& aColor) {
    const cVector2l vAt = FrontPixel(avWorld);
    for (int y = vAt.y - 2; y <= vAt.y + 2; ++y)
      for (int x = vAt.x - 2; x <= vAt.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < mvWindow.x && y < mvWindow.y && Near(Pixel(x, y), aColor, 0.1f)) return true;
    return false;
  };
  cEdEditModeHandler* pHandler = mpEditor->GetEditModeHandler();
  auto* pMode = new cPlainMode(mpEditor, u"Picking");
  pHandler->AddEditMode(pMode);
  pHandler->SetActiveEditMode(pMode);
  auto Draw = [&](cEdObjBillboard* apObject, bool abSelected) {
    if (abSelected) apObject->AddSelectingEditMode(pMode);
    DrawIn(mpFront, [apObject](const cEdViewportDrawData& aData) { apObject->DrawObjectHelpers(&aData); });
    apObject->RemoveSelectingEditMode(pMode);
  };
  const cColor white(1, 1, 1, 1), green(0, 1, 0, 1);

  // A halo turned a quarter about z: its source box (3, 1, 1) shows 1 wide and 3 high.
  const cVector3f vHaloPos(-2, -1, 0);
  cEdObjBillboard* pHalo = MakeBillboard("Point", vHaloPos, true);
  ASSERT_NE(pHalo, nullptr);
  ASSERT_NE(pHalo->GetEngineBillboard(), nullptr);
  const cVector3f vHaloSides[] = {vHaloPos + cVector3f(-0.5f, 0, 0), vHaloPos + cVector3f(0.5f, 0, 0),
                                  vHaloPos + cVector3f(0, -1.5f, 0), vHaloPos + cVector3f(0, 1.5f, 0)};
  cBoundingVolume* pBV = pHalo->GetEngineBillboard()->GetBoundingVolume();
  ASSERT_NE(pBV, nullptr);
  const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
  ASSERT_GT(vMax.x - vMin.x, 3.5f) << "bounds beyond the halo box";
  const cVector3f vBoundsSides[] = {cVector3f(vMin.x, vHaloPos.y, 0), cVector3f(vMax.x, vHaloPos.y, 0)};
  for (bool bSelected : {false, true}) {
    SCOPED_TRACE(bSelected ? "selected" : "unselected");
    Draw(pHalo, bSelected);
    for (const cVector3f& v : vHaloSides) EXPECT_EQ(ColourNear(v, green), bSelected) << v.x << ", " << v.y;
    for (const cVector3f& v : vBoundsSides) EXPECT_EQ(ColourNear(v, white), bSelected) << v.x << ", " << v.y;
    // Where the unturned box's sides would be, no green.
    EXPECT_FALSE(ColourNear(vHaloPos + cVector3f(-1.5f, 0.25f, 0), green));
  }
  mpEditor->mpScnWorld->GetMainObjectContainer()->DestroyObject(pHalo, true, false);

  // The arrow's head spans 0.6 to 1 of its length above the billboard; names are compared as
  // written, so "axis" draws none.
  const cVector3f vAxisPos(1, -1, 0);
  const float fLength = 0.1f * mpFront->GetEngineCamera()->GetOrthoViewSize().x;
  const cVector3f vHead = vAxisPos + cVector3f(0, 0.8f * fLength, 0);
  const cVector3f vBelow = vAxisPos + cVector3f(0, -0.8f * fLength, 0);
  struct cCase {
    const char* msType;
    bool mbArrow;
  };
  for (const cCase& c : {cCase{"Axis", true}, cCase{"FixedAxis", true}, cCase{"axis", false}, cCase{"Point", false}}) {
    SCOPED_TRACE(c.msType);
    cEdObjBillboard* pObject = MakeBillboard(c.msType, vAxisPos, false);
    ASSERT_NE(pObject, nullptr);
    Draw(pObject, true);
    EXPECT_EQ(ColourNear(vHead, white), c.mbArrow);
    EXPECT_FALSE(ColourNear(vBelow, white));
    mpEditor->mpScnWorld->GetMainObjectContainer()->DestroyObject(pObject, true, false);
  }
}

}  // namespace
}  // namespace vyke
