/*
 * Checks the area objects of the editor's world: how a class definition sets up their type, what
 * shape they draw, how they are saved and how they show a guide mesh. The fixture writes the
 * definitions and a mesh to a temporary resource folder and registers the area types. A test then
 * describes an area with NewElement and turns it into a live object with Load. Drawing goes to
 * viewports that only record the calls, so the shapes can be checked as plain numbers without a
 * rendered frame.
 */
#include "editor/world/EdObjArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdViewport.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/String.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// A viewport that keeps the helper lines queued on it.
class cLineViewport : public cEdViewport {
 public:
  explicit cLineViewport(cCamera* apCamera) : cEdViewport(apCamera) {}
  // Each line adds two points, so the count of points is twice that of the lines. Only the colour
  // of the last line is kept.
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvPoints.push_back(avStart);
    mvPoints.push_back(avEnd);
    mColor = aColor;
  }
  std::vector<cVector3f> mvPoints;
  cColor mColor;
};

class EdObjAreaTest : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    // A failed ASSERT in the base class only leaves the base's own SetUp, so without this check
    // the code below would go on with a set-up that is not complete.
    if (HasFatalFailure()) return;
    // "Plain" has no set-up variables and shows the defaults; "Ball" sets four of them, its colour
    // with three numbers instead of four.
    mFolder.Write("res/AreaClasses.def", R"(<Defs><Classes>
  <Class Name="Plain"><Vars><Var Name="Message" /></Vars></Class>
  <Class Name="Ball">
    <EditorSetupVars>
      <Var Name="Sphere" Type="Bool" DefaultValue="TRUE" />
      <Var Name="Color" DefaultValue="0 1 0" />
      <Var Name="Icon" DefaultValue="Ladder" />
      <Var Name="AllowRotate" Type="Bool" DefaultValue="false" />
    </EditorSetupVars>
    <Vars><Var Name="Radius" Type="Float" DefaultValue="2" /></Vars>
  </Class>
</Classes></Defs>)");
    mFolder.MakeFolder("res/models");
    mFolder.Write("res/models/guide.dae", CubeDocument());
    // The folder is added before the type is registered, so that the class file can be found when
    // the classes are read. With true the subfolders count too, which lets a test name the mesh in
    // res/models as just "guide.dae".
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    mpRoot = new cTypeRootArea();
    ASSERT_TRUE(mpWorld->AddType(mpRoot));
    Reset();
  }
  void TearDown() override {
    // Empties the editor first, while all that the base fixture set up is still there for the
    // areas being removed.
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }
  // Takes an area from its element to a finished object in the main container, with pending
  // changes applied. The result is null both when no object is made and when it is not an area, so
  // callers check it before use.
  cEdObjArea* Load(cXmlElement* apElement) {
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), apElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return dynamic_cast<cEdObjArea*>(pObject);
  }
  // The element stays a child of mRoot, so it lives as long as the fixture and callers can add
  // attributes before they pass it to Load.
  cXmlElement* NewElement(const tString& asType, int alID) {
    cXmlElement* pElement = mRoot.CreateChildElement("Area");
    pElement->SetAttributeString("Name", "Zone");
    pElement->SetAttributeInt("ID", alID);
    pElement->SetAttributeString("AreaType", asType);
    return pElement;
  }

  cTempFolder mFolder;
  cXmlElement mRoot{"Objects", nullptr};
  cTypeRootArea* mpRoot = nullptr;
};

TEST_F(EdObjAreaTest, ClassSettingsAndTheDrawnShape) {
  // A type is looked up by its parent's name and its own, joined by a dot.
  auto* pPlain = dynamic_cast<cTypeArea*>(mpWorld->GetTypeByName(u"Area.Plain"));
  auto* pBall = dynamic_cast<cTypeArea*>(mpWorld->GetTypeByName(u"Area.Ball"));
  ASSERT_NE(pPlain, nullptr);
  ASSERT_NE(pBall, nullptr);
  // No set-up variables: a magenta box of size 1 with the icon "Area" that turns and scales.
  EXPECT_EQ(pPlain->GetColor(), cColor(1, 0, 1, 1));
  EXPECT_FALSE(pPlain->IsSphere());
  EXPECT_EQ(pPlain->GetDefaultSize(), cVector3f(1, 1, 1));
  EXPECT_EQ(pPlain->GetIconName(), "Area");
  EXPECT_TRUE(pPlain->UsesRotateManipulator());
  EXPECT_NE(pPlain->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
  // A colour of three numbers leaves magenta; "TRUE" is true.
  EXPECT_EQ(pBall->GetColor(), cColor(1, 0, 1, 1));
  EXPECT_TRUE(pBall->IsSphere());
  EXPECT_EQ(pBall->GetIconName(), "Ladder");
  EXPECT_FALSE(pBall->UsesRotateManipulator());

  // A sphere area of scale (4, 1, 1) is drawn with radius 1 around its position.
  cXmlElement* pElement = NewElement("Ball", 40);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(2, 3, 4));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 1, 1));
  cEdObjArea* pArea = Load(pElement);
  ASSERT_NE(pArea, nullptr);
  EXPECT_EQ(pArea->GetType(), pBall);
  cCamera camera;
  cLineViewport viewport(&camera);
  cEdViewportDrawData data;
  data.mpViewport = &viewport;
  pArea->DrawNormal(&data);
  // Without this the loop below would pass on an area that draws nothing.
  ASSERT_FALSE(viewport.mvPoints.empty());
  for (const cVector3f& vPoint : viewport.mvPoints) {
    // Neither the 4 in the scale nor the class's default Radius of 2 shows in the lines: each
    // point lies at distance 1 from the position.
    EXPECT_NEAR(cMath::Vector3Dist(vPoint, cVector3f(2, 3, 4)), 1.0f, 1e-4f);
  }
  EXPECT_EQ(viewport.mColor, cColor(1, 0, 1, 1));

  // A box area: the unit box under the world matrix, corners at position +- scale / 2.
  cXmlElement* pBoxElement = NewElement("Plain", 41);
  // No position is set, so the box lies around the origin and a scale of (2, 4, 6) puts each
  // corner at 1, 2 and 3 from it along the axes, whatever the signs.
  pBoxElement->SetAttributeVector3f("Scale", cVector3f(2, 4, 6));
  cEdObjArea* pBox = Load(pBoxElement);
  ASSERT_NE(pBox, nullptr);
  // The same viewport still holds the points of the sphere.
  viewport.mvPoints.clear();
  pBox->DrawNormal(&data);
  // A box has 12 edges, and each gives two points.
  EXPECT_EQ(viewport.mvPoints.size(), 24u);
  for (const cVector3f& vPoint : viewport.mvPoints) {
    EXPECT_FLOAT_EQ(std::fabs(vPoint.x), 1);
    EXPECT_FLOAT_EQ(std::fabs(vPoint.y), 2);
    EXPECT_FLOAT_EQ(std::fabs(vPoint.z), 3);
  }
}

TEST_F(EdObjAreaTest, SavedWithItsTypeAndAnUnknownTypeReadsAsTheDefaultClass) {
  cXmlElement* pElement = NewElement("Ball", 40);
  pElement->CreateChildElement("UserVariables");
  cEdObjArea* pArea = Load(pElement);
  ASSERT_NE(pArea, nullptr);
  cXmlElement saved("Saved", nullptr);
  cXmlElement* pOut = nullptr;
  ASSERT_TRUE(pArea->SaveToElement(&saved, &pOut));
  ASSERT_NE(pOut, nullptr);
  // The fallback "?" tells a missing attribute from one with a wrong value.
  EXPECT_EQ(pOut->GetAttributeString("AreaType", "?"), "Ball");
  cEdObjArea* pBack = Load(pOut);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetType()->GetName(), u"Ball");

  cEdObjArea* pUnknown = Load(NewElement("Nothing", 42));
  ASSERT_NE(pUnknown, nullptr);
  // An area whose class is not defined is still loaded, with the default leaf below the root's
  // default child as its type.
  EXPECT_EQ(pUnknown->GetType(), mpRoot->GetDefaultChild()->GetDefaultLeaf());
}

TEST_F(EdObjAreaTest, GuideMeshNamesStayInsideTheResourceFolders) {
  cEdObjArea* pArea = Load(NewElement("Plain", 40));
  ASSERT_NE(pArea, nullptr);
  pArea->SetMesh("guide.dae");
  ASSERT_NE(pArea->GetGuideMesh(), nullptr);
  EXPECT_EQ(pArea->GetMesh(), "guide.dae");
  // Hidden until the area is selected.
  EXPECT_FALSE(pArea->GetGuideMesh()->IsVisible());

  // Refused names and a file that does not load change nothing; the empty name removes it.
  const tString sAbsolute = cString::To8Char(mFolder.Path("res/models/guide.dae"));
  for (const tString& sName : {sAbsolute, tString("../res/models/guide.dae"), tString("models/../../guide.dae"),
                               tString("missing.dae")}) {
    pArea->SetMesh(sName);
    EXPECT_EQ(pArea->GetMesh(), "guide.dae") << sName;
    EXPECT_NE(pArea->GetGuideMesh(), nullptr) << sName;
  }
  // The absolute name and the two that climb out with ".." give this message; "missing.dae" has no
  // such path and fails only because there is no file to load.
  EXPECT_GE(mLog.CountContaining("is outside the resource folders"), 3);
  pArea->SetMesh("");
  EXPECT_EQ(pArea->GetMesh(), "");
  EXPECT_EQ(pArea->GetGuideMesh(), nullptr);
}

// A viewport that keeps what is queued on it and the meshes drawn flat.
class cHelperViewport : public cEdViewport {
 public:
  cHelperViewport() : cEdViewport(nullptr) {}
  void QueueDrawHelpers(iEdDrawable* apDrawable) override { mvQueued.push_back(apDrawable); }
  // Takes the place of real drawing, so the guide mesh and its colour can be compared without a
  // renderer.
  void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor, cRendererCallbackFunctions*) override {
    mvFlat.emplace_back(apEntity, aColor);
  }
  std::vector<iEdDrawable*> mvQueued;
  std::vector<std::pair<cMeshEntity*, cColor>> mvFlat;
};

TEST_F(EdObjAreaTest, EveryStateQueuesTheHelpersWhichShowASelectedAreasGuideMeshInGreen) {
  cEdObjArea* pArea = Load(NewElement("Plain", 40));
  ASSERT_NE(pArea, nullptr);
  pArea->SetMesh("guide.dae");
  ASSERT_NE(pArea->GetGuideMesh(), nullptr);
  auto* pMode = new iEdEditMode(mpEditor, u"Select");
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  using tFlat = std::vector<std::pair<cMeshEntity*, cColor>>;
  for (bool bSelected : {false, true}) {
    SCOPED_TRACE(bSelected);
    if (bSelected) pArea->AddSelectingEditMode(pMode);
    ASSERT_EQ(pArea->IsSelected(), bSelected);
    // A new viewport for each pass, so nothing recorded while unselected counts for the selected
    // pass.
    cHelperViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pArea->DrawNormal(&data);
    pArea->DrawHighlighted(&data);
    pArea->DrawSelected(&data);
    // The three draw calls each queue the area itself once, which leaves the helpers to be drawn
    // later through DrawHelpers.
    EXPECT_EQ(viewport.mvQueued, std::vector<iEdDrawable*>(3, pArea));
    pArea->DrawHelpers(&data);
    const tFlat vExpected = bSelected ? tFlat{{pArea->GetGuideMesh(), cColor(0, 1, 0, 0.5f)}} : tFlat();
    // The list is compared only after all four calls, so a guide mesh drawn flat by one of the
    // first three would show up here as an extra entry.
    EXPECT_EQ(viewport.mvFlat, vExpected);
    // Also runs in the first pass, where the mode was not added, and leaves the area unselected at
    // the end of the test.
    pArea->RemoveSelectingEditMode(pMode);
  }
}

}  // namespace
}  // namespace vyke::test
