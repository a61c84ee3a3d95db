// Terrain decals of a map document over the editor's real engine: the engine decal follows the
// object, material files are numbered per section, and the element reads and writes its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <functional>
#include <memory>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdPreferences.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdEditPaneTerrainDecal.h"
#include "editor/terrain/EdTerrainEditSubModeDecals.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/terrain/EdTerrainDecalCreatePane.h"
#include "editor/framework/EdInputFile.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapObjectExchange.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Material.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/panes/EdEditPaneTestHost.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/SolidDdsFile.h"

namespace vyke {
namespace {

// The index keeps paths relative to the editor's folders.
bool NamesFile(const tString& asPath, const tString& asName) {
  // An empty name matches an empty path alone, so the tests can also state that a decal has no
  // material.
  if (asName.empty()) return asPath.empty();
  // The length is checked first because the subtraction is unsigned and would wrap for a short
  // path. For "res/rock.mat" and "rock.mat" the comparison starts at 12 - 8 - 1 = 3 and sees
  // "/rock.mat". Including the slash means "res/bedrock.mat" does not match. A bare "rock.mat"
  // does not match either, since it has no folder in front.
  return asPath.size() >= asName.size() + 1 && asPath.compare(asPath.size() - asName.size() - 1, tString::npos, "/" + asName) == 0;
}

// Builds on the map document fixture, which supplies the editor, the engine, the map and a folder
// for the test's files. Tests of single decals go through Element, Load and Saved. Tests of the
// creation pane call MakeDecalMode first, and only then Click and MoveBrush, since both of those
// use the mode it creates.
class EdTerrainDecalTest : public test::cMapDocumentFixture<> {
 protected:
  // Writes a small set of materials that share one texture and makes their folder known to the
  // engine, so that the tests can name a material by its bare file name. The fatal checks end the
  // setup early, before a test could work on an editor or a terrain that is not there.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new test::cMapDocumentEditor("Terrain Decal Test")));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    mFolder.MakeFolder("res");
    test::SaveGreyDds(mFolder.Path("res/grey.dds"));
    // Two by two cells give the numbers 0 to 3. Tests use this material wherever a list of cells
    // is expected.
    mFolder.Write("res/tiles.mat", R"(<Material><Main Type="decal" UVSubDivs="2 2" /><TextureUnits>)"
                                   R"(<Diffuse File="grey.dds" /></TextureUnits></Material>)");
    // Three cells in one row give the numbers 0 to 2, so cell 3 of the tiles material has no
    // counterpart here. The test of switching materials depends on that difference.
    mFolder.Write("res/strip.mat", R"(<Material><Main Type="decal" UVSubDivs="3 1" /><TextureUnits>)"
                                   R"(<Diffuse File="grey.dds" /></TextureUnits></Material>)");
    // The default material is written along with the plain ones because a decal with an empty
    // material shows it. These three name no sub-divisions.
    for (const char* sName : {"res/editor_default_terrain_decal.mat", "res/rock.mat", "res/moss.mat"}) {
      mFolder.Write(sName, R"(<Material><Main Type="decal" /><TextureUnits><Diffuse File="grey.dds" />)"
                           R"(</TextureUnits></Material>)");
    }
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    ASSERT_NE(Terrain()->GetEngineTerrain(), nullptr);
  }

  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // A decal made from its element in the section, as the terrain's reader makes it.
  cEdTerrainDecal* Load(cXmlElement* apElement, const tString& asSection = "") {
    iEdObjectData* pData = mpMap->GetTypeByName(u"TerrainDecal")->CreateData();
    // The section has to be on the data before the object is built from it, because the material's
    // file number is taken within that section.
    pData->SetString(cEdScnObjRoot::eStrProp_Section, asSection);
    // The cast gives null when the result is not a terrain decal, so tests check the returned
    // pointer before they use it.
    return dynamic_cast<cEdTerrainDecal*>(test::LoadFinishedObject(pData, apElement, mpMap->GetMainObjectContainer()));
  }
  // Adds one more element under mRoot with the ID also worked into the name, so ID 2 becomes
  // "TDecal_2". Attributes a test cares about are added to the result before it is passed to Load;
  // what is left out stays absent from the element.
  cXmlElement* Element(int alID) {
    cXmlElement* pElem = mRoot.CreateChildElement("TDecal");
    pElem->SetAttributeInt("ID", alID);
    pElem->SetAttributeString("Name", "TDecal_" + std::to_string(alID));
    return pElem;
  }
  cXmlElement* Saved(cEdTerrainDecal* apDecal) {
    cXmlElement* pOut = nullptr;
    // A non-fatal check is used because the fatal macros of GoogleTest cannot stand in a function
    // that returns a value. After a failure the helper still returns, and the pointer is null if
    // no element was delivered.
    EXPECT_TRUE(apDecal->SaveToElement(&mSaved, &pOut));
    return pOut;
  }

  // The Terrain mode in its decal sub-mode, with the sub-mode's creation pane laid out.
  cTerrainEditSubModeDecals* MakeDecalMode() {
    // Kept in a member because Click and MoveBrush send their messages to this mode.
    mpTerrainMode = new cEdEditModeTerrain(mpEditor);
    mpEditor->GetEditModeHandler()->AddEditMode(mpTerrainMode);
    // The mode joins an editor that is already running, so the two layout messages are sent to it
    // by hand, the preparing one before the one that creates the layout.
    mpTerrainMode->DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
    mpTerrainMode->DispatchMessage(eEdModuleMsg_CreateLayout, nullptr);
    // The static cast checks nothing, so it relies on the decal sub-mode being number 3 in the
    // mode. MoveBrush uses the same number and has to change with it.
    auto* pSub = static_cast<cTerrainEditSubModeDecals*>(mpTerrainMode->GetSubMode(3));
    // Callers assert that the result is not null, so a missing pane ends the test there instead of
    // crashing further down.
    if (pSub->GetPane() == nullptr) return nullptr;
    mpEditor->GetWindowHandler()->AddWindow(pSub->GetPane(), -1, true);
    float fStep = 1.0f / 60;
    // Three updates of a sixtieth of a second give the new window time to be laid out before its
    // settings are reset and its inputs are used.
    for (int i = 0; i < 3; ++i) mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
    pSub->GetPane()->OnReset();
    // The sub-mode is selected before the mode becomes the active one, so the mode is activated
    // with decals already chosen.
    mpTerrainMode->SetCurrentSubMode(pSub);
    mpEditor->GetEditModeHandler()->SetActiveEditMode(mpTerrainMode);
    Terrain()->SetActive(true);
    return pSub;
  }
  void Click(int alMessage) {
    // No position is put into the click. Where a decal lands is decided by the last MoveBrush,
    // which therefore has to come before the first press.
    cEdViewportClick click;
    click.mbLeft = true;
    mpTerrainMode->DispatchMessage(alMessage, &click);
  }
  // The brush over the terrain at (x, z), and one update of the mode.
  void MoveBrush(float afX, float afZ) {
    // The hit is placed at height 0, which matches the flat terrain the tests work on.
    mpTerrainMode->SetMouseHit(true, cVector3f(afX, 0, afZ), cVector2f(0.5f, 0.5f));
    float fStep = 1.0f / 60;
    // Setting the hit alone is not enough: a dragged decal is expected to have moved after this
    // call, so the sub-mode is given an update at once.
    mpTerrainMode->GetSubMode(3)->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  // Counts the undo steps of the current context. Tests compare it before and after an edit to
  // prove that the edit made exactly one step.
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  // Returns the decals in the container's own order, which need not be the order of placement.
  // Tests with several decals therefore sort the values or search for them instead of relying on
  // an index.
  std::vector<cEdTerrainDecal*> Decals() const {
    std::vector<cEdTerrainDecal*> vDecals;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    // An undone creation parks its object, without ID, until the container lets it go.
    while (it.HasNext()) {
      auto* pDecal = dynamic_cast<cEdTerrainDecal*>(it.Next());
      // The ID test makes a creation count as gone right after its undo, even while the object
      // still exists in the container.
      if (pDecal && pDecal->GetID() != iEdObject::kNoID) vDecals.push_back(pDecal);
    }
    return vDecals;
  }

  // Null until MakeDecalMode has run, so Click and MoveBrush cannot be used before it.
  cEdEditModeTerrain* mpTerrainMode = nullptr;
  // Stands in for the host of a decal's edit pane. It is handed over before the pane is added to
  // the window handler.
  test::cTestHost mHost;
  // Holds the elements that decals are read from. What they write goes to mSaved, so input and
  // output elements do not mix.
  cXmlElement mRoot{"Decals", nullptr};
  cXmlElement mSaved{"Decals", nullptr};
};

// Follows one decal through three states: a material loaded by name, an emptied material and a
// name that cannot be loaded. The last two both leave the decal without a file but differ in what
// the engine decal shows.
TEST_F(EdTerrainDecalTest, AnEmptyMaterialShowsTheDefaultButKeepsNoFile) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeString("Filename", "rock.mat");
  // The index -1 stands for no number, so the material has to be found through the file name next
  // to it.
  pElem->SetAttributeInt("FileIndex", -1);
  cEdTerrainDecal* pDecal = Load(pElem);
  ASSERT_NE(pDecal, nullptr);
  ASSERT_NE(pDecal->GetEngineDecal(), nullptr);
  EXPECT_TRUE(NamesFile(pDecal->GetMaterialName(), "rock.mat")) << pDecal->GetMaterialName();
  ASSERT_NE(pDecal->GetEngineDecal()->GetMaterial(), nullptr);
  EXPECT_EQ(pDecal->GetEngineDecal()->mpUserData, pDecal);

  ASSERT_TRUE(pDecal->SetPropertyString(cTypeTerrainDecal::eProp_Material, ""));
  cMaterial* pShown = pDecal->GetEngineDecal()->GetMaterial();
  ASSERT_NE(pShown, nullptr);
  EXPECT_NE(pShown->GetName().find("editor_default_terrain_decal"), tString::npos);
  // The default is visible on the engine decal alone. The object itself must not refer to it, or
  // the default would be saved as if the user had chosen it.
  EXPECT_EQ(pDecal->GetMaterialFile(), nullptr);
  cXmlElement* pOut = Saved(pDecal);
  ASSERT_NE(pOut, nullptr);
  // The fallback 99 separates a written -1 from a missing attribute, which a fallback of -1 would
  // hide.
  EXPECT_EQ(pOut->GetAttributeInt("FileIndex", 99), -1);
  EXPECT_EQ(pOut->GetAttribute("Filename"), nullptr);
  EXPECT_EQ(pOut->GetAttribute("Material"), nullptr);

  // A name that does not load leaves neither material nor file.
  pDecal->SetMaterial("missing.mat");
  // Unlike an empty name, which shows the default material, a name that fails to load leaves the
  // engine decal with no material at all.
  EXPECT_EQ(pDecal->GetEngineDecal()->GetMaterial(), nullptr);
  EXPECT_EQ(pDecal->GetMaterialName(), "");
}

// Two decals in "anna" and one in "bert" use the same material. Sharing is checked by comparing
// file pointers, numbering by finding 0 in both sections. Afterwards decals are read back by
// number alone.
TEST_F(EdTerrainDecalTest, MaterialFilesShareANumberWithinASectionAndAreNumberedPerSection) {
  auto Make = [&](int alID, const tString& asSection) {
    cXmlElement* pElem = Element(alID);
    pElem->SetAttributeString("Filename", "moss.mat");
    return Load(pElem, asSection);
  };
  cEdTerrainDecal* pA = Make(1, "anna");
  cEdTerrainDecal* pB = Make(2, "anna");
  cEdTerrainDecal* pC = Make(3, "bert");
  ASSERT_TRUE(pA && pB && pC);
  EXPECT_EQ(pA->GetMaterialFile(), pB->GetMaterialFile());
  EXPECT_NE(pA->GetMaterialFile(), pC->GetMaterialFile());
  EXPECT_EQ(pA->GetMaterialFile()->GetNumber(), 0);
  EXPECT_EQ(pC->GetMaterialFile()->GetNumber(), 0);
  EXPECT_EQ(Saved(pB)->GetAttributeInt("FileIndex", -1), 0);

  // Read back by number: a number the section has, one it lacks.
  const struct {
    // Section "anna" has handed out just number 0, so 0 leads back to the moss material, while 5
    // is unknown and must give an empty material name.
    int lIndex;
    tString sMaterial;
  } vCases[] = {{0, "moss.mat"}, {5, ""}};
  for (const auto& c : vCases) {
    // The IDs become 10 and 15, clear of the IDs 1 to 3 already used by the decals above.
    cXmlElement* pElem = Element(10 + c.lIndex);
    pElem->SetAttributeInt("FileIndex", c.lIndex);
    cEdTerrainDecal* pRead = Load(pElem, "anna");
    ASSERT_NE(pRead, nullptr) << c.lIndex;
    EXPECT_TRUE(NamesFile(pRead->GetMaterialName(), c.sMaterial)) << c.lIndex;
  }
}

// An exported decal carries its material by name, since the receiving map numbers its files
// anew; the import reads it back into that map's index.
TEST_F(EdTerrainDecalTest, AnExportNamesTheMaterialAndTheImportIndexesItAgain) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeString("Filename", "rock.mat");
  cEdTerrainDecal* pWith = Load(pElem);
  // Without a file name the second decal has no material, which covers the export and import of a
  // decal with nothing to name.
  cEdTerrainDecal* pWithout = Load(Element(2));
  ASSERT_TRUE(pWith && pWithout);
  ASSERT_NE(pWith->GetMaterialFile(), nullptr);
  EXPECT_EQ(pWithout->GetMaterialFile(), nullptr);
  const tWString sPath = mFolder.Path("decals.expobj");
  ASSERT_TRUE(mpMap->ExportObjects({pWith, pWithout}, sPath));
  // The exporting state has to end with the export. If it stayed on, later saves of the map could
  // go on writing names in place of numbers.
  EXPECT_FALSE(mpMap->IsExporting());

  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sPath));
  std::vector<cXmlElement*> vDecals;
  for (iXmlNode* pNode : doc.GetChildren()) {
    // Nodes that are not elements, and elements with other names, are passed over, so that just
    // the two decals are counted.
    if (pNode->ToElement() && pNode->ToElement()->GetValue() == "TDecal") vDecals.push_back(pNode->ToElement());
  }
  ASSERT_EQ(vDecals.size(), 2u);
  for (cXmlElement* pOut : vDecals) {
    EXPECT_EQ(pOut->GetAttributeInt("FileIndex", 99), -1);
    EXPECT_EQ(pOut->GetAttribute("Material"), nullptr);
  }
  // The first element is taken to be the decal with the material, which relies on the export
  // keeping the order of the list it was given.
  const tString sName = vDecals[0]->GetAttributeString("Filename", "");
  EXPECT_TRUE(NamesFile(sName, "rock.mat")) << sName;
  EXPECT_EQ(vDecals[1]->GetAttribute("Filename"), nullptr);

  // Saved in the map itself, the same decal is written by its number.
  EXPECT_EQ(Saved(pWith)->GetAttributeInt("FileIndex", -1), pWith->GetMaterialFile()->GetNumber());
  EXPECT_EQ(Saved(pWith)->GetAttribute("Filename"), nullptr);

  std::vector<iEdObject*> vImported;
  ASSERT_TRUE(cVykeMapObjectExchange::ImportObjects(mpMap, sPath, vImported));
  // The import is expected to return the objects in file order as well, so index 0 is again the
  // decal with the material and index 1 the one without.
  ASSERT_EQ(vImported.size(), 2u);
  auto* pBack = dynamic_cast<cEdTerrainDecal*>(vImported[0]);
  ASSERT_NE(pBack, nullptr);
  EXPECT_TRUE(NamesFile(pBack->GetMaterialName(), "rock.mat")) << pBack->GetMaterialName();
  ASSERT_NE(pBack->GetEngineDecal(), nullptr);
  EXPECT_NE(pBack->GetEngineDecal()->GetMaterial(), nullptr);
  auto* pBackWithout = dynamic_cast<cEdTerrainDecal*>(vImported[1]);
  ASSERT_NE(pBackWithout, nullptr);
  EXPECT_EQ(pBackWithout->GetMaterialFile(), nullptr);
}

// Position and size have two components, x and z, while the object's translation and scale have
// three. The test sets values through both forms and checks that the engine decal follows each
// change straight away.
TEST_F(EdTerrainDecalTest, PlacementReachesTheEngineDecalAndTheAngleIsWrapped) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeVector2f("Position", cVector2f(3, -2));
  pElem->SetAttributeVector2f("Size", cVector2f(4, 2));
  pElem->SetAttributeFloat("HeightMapScale", 0.5f);
  cEdTerrainDecal* pDecal = Load(pElem);
  ASSERT_NE(pDecal, nullptr);
  cTerrainDecal* pEngine = pDecal->GetEngineDecal();
  EXPECT_EQ(pEngine->GetPosition(), cVector2f(3, -2));
  EXPECT_EQ(pEngine->GetSize(), cVector2f(4, 2));
  EXPECT_FLOAT_EQ(pEngine->mfHeightMapScale, 0.5f);

  pDecal->SetRotation(cVector3f(0, 7, 0));
  // Angles are brought into one full turn. 7 lies above 2π, about 6.2832, and becomes about
  // 0.7168.
  EXPECT_NEAR(pEngine->GetAngle(), 7 - 2 * 3.14159265f, 1e-5f);
  pDecal->SetRotation(cVector3f(0, -1, 0));
  // A negative angle is wrapped upwards, so -1 becomes about 5.2832.
  EXPECT_NEAR(pEngine->GetAngle(), 2 * 3.14159265f - 1, 1e-5f);
  pDecal->SetScale(cVector3f(6, 1, 8));
  // The middle component of the scale has no place in a flat decal: (6, 1, 8) gives the size (6,
  // 8).
  EXPECT_EQ(pEngine->GetSize(), cVector2f(6, 8));
  pDecal->SetTranslation(cVector3f(-5, 30, 4));
  EXPECT_EQ(pEngine->GetPosition(), cVector2f(-5, 4));
  // The object sits on the terrain, which is flat at 0 after a reset.
  EXPECT_EQ(pDecal->GetTranslation(), cVector3f(-5, 0, 4));

  cXmlElement* pOut = Saved(pDecal);
  EXPECT_EQ(pOut->GetAttributeVector2f("Position", cVector2f(0, 0)), cVector2f(-5, 4));
  EXPECT_EQ(pOut->GetAttributeVector2f("Size", cVector2f(0, 0)), cVector2f(6, 8));

  // Deleting the object takes its engine decal out of the terrain.
  const int lDecals = Terrain()->GetEngineTerrain()->GetDecalNum();
  mpMap->GetMainObjectContainer()->DestroyObject(pDecal, true, false);
  EXPECT_EQ(Terrain()->GetEngineTerrain()->GetDecalNum(), lDecals - 1);
}

// No real ray is needed. The map is told which terrain point was picked, and the decal decides
// from that point, its size and its angle whether it was hit.
TEST_F(EdTerrainDecalTest, ARayPicksTheDecalWhereTheTerrainPointLiesInItsSquare) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeVector2f("Size", cVector2f(4, 2));
  cEdTerrainDecal* pDecal = Load(pElem);
  ASSERT_NE(pDecal, nullptr);
  // 4 wide in x, 2 in z; turned a quarter, 2 in x and 4 in z. Edges count.
  const struct {
    float fAngle;
    cVector3f vPoint;
    bool bHit;
  } vCases[] = {{0, {2, 0, 1}, true},     {0, {2.1f, 0, 0}, false},  {0, {0, 0, 1.1f}, false},
                {1.5707964f, {0, 0, 1.9f}, true}, {1.5707964f, {1.5f, 0, 0}, false}};
  for (const auto& c : vCases) {
    // Turned by a quarter, the decal reaches 1 in x and 2 in z from its centre. The point z = 1.9
    // is then a hit although it lies outside the unturned reach of 1, and x = 1.5 becomes a miss.
    pDecal->SetDecalAngle(c.fAngle);
    mpMap->SetTerrainPickPoint(true, c.vPoint);
    // The start value equals none of the points, so a hit that left the output unwritten would be
    // noticed.
    cVector3f vHit(9, 9, 9);
    EXPECT_EQ(pDecal->CheckRayIntersect(nullptr, &vHit, nullptr, nullptr), c.bHit) << c.fAngle << " " << c.vPoint.x;
    if (c.bHit) {
      EXPECT_EQ(vHit, c.vPoint);
    }
  }
  mpMap->SetTerrainPickPoint(false, cVector3f(0, 0, 0));
  // With no terrain point under the ray there is no hit, whatever the decal's size. The call also
  // shows that every output pointer may be null.
  EXPECT_FALSE(pDecal->CheckRayIntersect(nullptr, nullptr, nullptr, nullptr));
}

// The decal's pane as the select mode shows it: each edit is one undo step of the decal.
TEST_F(EdTerrainDecalTest, ThePaneShowsDegreesAndOneCellPerUVSubDivision) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeString("Filename", "tiles.mat");
  cEdTerrainDecal* pDecal = Load(pElem);
  ASSERT_NE(pDecal, nullptr);
  auto* pPane = dynamic_cast<cEdEditPaneTerrainDecal*>(pDecal->CreateEditPane());
  ASSERT_NE(pPane, nullptr);
  pPane->SetHost(&mHost);
  mpEditor->GetWindowHandler()->AddWindow(pPane, -1, true);
  auto Pass = [&] {
    float fStep = 1.0f / 60;
    mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  };
  // The pane's inputs are looked at after these updates, once its window has been through the
  // layout.
  for (int i = 0; i < 3; ++i) Pass();
  ASSERT_NE(pPane->GetAngleInput(), nullptr);
  const size_t lSteps = mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum();

  pPane->GetAngleInput()->SetValue(90, true);
  // The pane works in degrees and the decal in radians, so 90 typed in arrives as π / 2, about
  // 1.5708. The refresh below checks the way back.
  EXPECT_FLOAT_EQ(pDecal->GetDecalAngle(), 3.14159265f / 2);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 1);
  pPane->OnRefresh();
  EXPECT_FLOAT_EQ(pPane->GetAngleInput()->GetValue(), 90);

  // A material of 2 × 2 cells lists "0" to "3", on the decal's own tab.
  pPane->GetTabFrame()->SetFocusedTabByIndex(1);
  cEdInputEnum* pCells = pPane->GetUVSubDivInput();
  ASSERT_EQ(pCells->GetNumValues(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pCells->GetValueString(i), cString::To16Char(std::to_string(i)));
  pCells->SetValue(2, true);
  EXPECT_EQ(pCells->GetValue(), 2);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 2);
  EXPECT_EQ(pDecal->GetUVSubDiv(), 2);
  // Steps are undone newest first: this one returns the cell to 0, and the next returns the angle
  // to 0.
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pDecal->GetUVSubDiv(), 0);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FLOAT_EQ(pDecal->GetDecalAngle(), 0);
}

// Both tabs stack their rows from (10, 10), 5 apart and 10 after "Color"; every row of the pane
// sets its value on the decal as one step that undo takes back.
TEST_F(EdTerrainDecalTest, ThePaneStacksItsRowsAndEachRowIsOneStep) {
  cXmlElement* pElem = Element(1);
  pElem->SetAttributeString("Filename", "tiles.mat");
  cEdTerrainDecal* pDecal = Load(pElem);
  ASSERT_NE(pDecal, nullptr);
  auto* pPane = dynamic_cast<cEdEditPaneTerrainDecal*>(pDecal->CreateEditPane());
  ASSERT_NE(pPane, nullptr);
  pPane->SetHost(&mHost);
  mpEditor->GetWindowHandler()->AddWindow(pPane, -1, true);
  float fStep = 1.0f / 60;
  for (int i = 0; i < 3; ++i) mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  ASSERT_NE(pPane->GetPositionInput(), nullptr);
  ASSERT_NE(pPane->GetTabFrame()->GetTab(u"General"), nullptr);
  ASSERT_NE(pPane->GetTabFrame()->GetTab(u"Terrain Decal"), nullptr);

  // One expected row of a tab: the input and the space below it before the next row starts.
  struct cRow {
    const iEdInput* mpInput;
    float mfGapAfter;
  };
  const std::vector<std::vector<cRow>> vTabs = {
      {{pPane->GetNameInput(), 5}, {pPane->GetPositionInput(), 5}, {pPane->GetSizeInput(), 5},
       {pPane->GetAngleInput(), 5}},
      {{pPane->GetMaterialInput(), 5}, {pPane->GetUVSubDivInput(), 5}, {pPane->GetColorInput(), 10},
       {pPane->GetUseDetailAmountInput(), 5}, {pPane->GetDetailAmountInput(), 5},
       {pPane->GetHeightMapScaleInput(), 5}}};
  for (const std::vector<cRow>& vRows : vTabs) {
    float fY = 10;
    for (const cRow& row : vRows) {
      ASSERT_NE(row.mpInput, nullptr);
      const cVector3f vPos = row.mpInput->GetHandle()->GetLocalPosition();
      EXPECT_EQ(cVector2f(vPos.x, vPos.y), cVector2f(10, fY));
      // The next row is expected below this one by the row's real height plus its gap. A row 20
      // high at y = 10 with a gap of 5 would put the next at 35, so the check holds for any row
      // height.
      fY += row.mpInput->GetHandle()->GetSize().y + row.mfGapAfter;
    }
  }

  // The rows of a tab take input while it is the one shown.
  struct cCase {
    const char* msName;
    int mlTab;
    std::function<void()> mSet;
    std::function<bool()> mSetOnDecal;
  };
  // Each case names its row, the tab it sits on, a way to edit it and a test of the decal. The
  // values are exact in binary, which allows plain equality. The detail switch stores its old
  // state while this array is built, before the first case runs, and so compares with the loaded
  // decal.
  const cCase vCases[] = {
      {"Position", 0, [&] { pPane->GetPositionInput()->SetValue(cVector2f(3.25f, -1.5f), true); },
       [&] { return pDecal->GetDecalPosition() == cVector2f(3.25f, -1.5f); }},
      {"Size", 0, [&] { pPane->GetSizeInput()->SetValue(cVector2f(2.5f, 0.5f), true); },
       [&] { return pDecal->GetDecalSize() == cVector2f(2.5f, 0.5f); }},
      {"Material", 1, [&] { pPane->GetMaterialInput()->SetValueString(u"rock.mat", true); },
       [&] { return NamesFile(pDecal->GetMaterialName(), "rock.mat"); }},
      {"Color", 1, [&] { pPane->GetColorInput()->SetValue(cColor(0.25f, 0.5f, 0.75f, 1), true); },
       [&] { return pDecal->GetDecalColor() == cColor(0.25f, 0.5f, 0.75f, 1); }},
      {"Use detail amount", 1,
       [&] { pPane->GetUseDetailAmountInput()->SetValue(pDecal->GetUseDetailAmount() == 0, true); },
       [&, bWas = pDecal->GetUseDetailAmount()] { return pDecal->GetUseDetailAmount() != bWas; }},
      {"DetailAmount", 1, [&] { pPane->GetDetailAmountInput()->SetValue(cVector3f(0.5f, 0.25f, 2), true); },
       [&] { return pDecal->GetDetailAmount() == cVector3f(0.5f, 0.25f, 2); }},
      {"HeightMap Scale", 1, [&] { pPane->GetHeightMapScaleInput()->SetValue(0.75f, true); },
       [&] { return pDecal->GetHeightMapScale() == 0.75f; }},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.msName);
    pPane->GetTabFrame()->SetFocusedTabByIndex(aCase.mlTab);
    // If the decal already had the new value, the check after the edit would prove nothing.
    ASSERT_FALSE(aCase.mSetOnDecal());
    const size_t lSteps = Steps();
    aCase.mSet();
    EXPECT_EQ(Steps(), lSteps + 1);
    EXPECT_TRUE(aCase.mSetOnDecal());
    // The undo also restores the decal for the next case, so the cases do not build on one
    // another.
    mpEditor->GetActionHandler()->Undo();
    EXPECT_FALSE(aCase.mSetOnDecal());
  }
}

// Works on the pane alone, without placing a decal. The current size, angle and cell are read
// through the pane's getters, first with fixed settings and then over repeated rolls.
TEST_F(EdTerrainDecalTest, TheCreationPaneRollsSizesAngleAndCellsFromItsRanges) {
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  cTerrainDecalEditSubModeCreatePane* pPane = pMode->GetPane();
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetMinSizeInput(), nullptr);
  // While random size is off the minimum is the size in use, so the maximum cannot be edited.
  EXPECT_FALSE(pPane->GetMaxSizeInput()->GetHandle()->IsEnabled());
  EXPECT_EQ(pPane->GetSize(), cVector2f(1, 1));

  pPane->GetMinSizeInput()->SetValue(cVector2f(2, 5), true);
  EXPECT_EQ(pPane->GetSize(), cVector2f(2, 5));
  pPane->GetUniformSizeInput()->SetValue(true, true);
  // Uniform size lets y follow x, which turns the entered (2, 5) into (2, 2).
  EXPECT_EQ(pPane->GetSize(), cVector2f(2, 2));
  pPane->GetMaxSizeInput()->SetValue(cVector2f(3, 6), true);
  pPane->GetRandomSizeInput()->SetValue(true, true);
  EXPECT_TRUE(pPane->GetMaxSizeInput()->GetHandle()->IsEnabled());
  for (int i = 0; i < 20; ++i) {
    pPane->RollSize();
    EXPECT_GE(pPane->GetSize().x, 2);
    EXPECT_LE(pPane->GetSize().x, 3);
    // In a uniform roll x is drawn between 2 and 3 and y must equal it, so the separate limits 5
    // and 6 for y play no part.
    EXPECT_EQ(pPane->GetSize().y, pPane->GetSize().x);
  }

  pPane->GetAngleInput()->SetValue(cVector2f(0, 90), true);
  // Without random angle the first box of the range is the angle, here 0. The second counts once
  // randomness is on.
  EXPECT_EQ(pPane->GetAngle(), 0);
  pPane->GetRandomAngleInput()->SetValue(true, true);
  for (int i = 0; i < 20; ++i) {
    pPane->RollAngle();
    EXPECT_GE(pPane->GetAngle(), 0);
    // The small allowance covers rounding when 90 degrees is turned into radians.
    EXPECT_LE(pPane->GetAngle(), 3.14159265f / 2 + 1e-6f);
  }

  // A 2 × 2 material: "Random" and the cells 0 to 3, each one drawn by "Random".
  cEdInputEnum* pCells = pPane->GetSubDivInput();
  pPane->GetMaterialInput()->SetValueString(u"tiles.mat", true);
  ASSERT_EQ(pCells->GetNumValues(), 5);
  EXPECT_EQ(pCells->GetValueString(0), u"Random");
  // "Random" takes index 0 in the list, so cell i sits at index i + 1 and its number is kept as
  // the user value.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pCells->GetValueUserValue(i + 1), i);
  std::vector<int> vSeen(4, 0);
  // With four equally likely cells, the chance that a given cell is missed in 200 rolls is 0.75 to
  // the power 200, about 1e-25, so a failure here points to the drawing and not to bad luck.
  for (int i = 0; i < 200; ++i) {
    pPane->RollSubDiv();
    ASSERT_GE(pPane->GetSubDiv(), 0);
    ASSERT_LE(pPane->GetSubDiv(), 3);
    ++vSeen[static_cast<size_t>(pPane->GetSubDiv())];
  }
  for (int lCount : vSeen) EXPECT_GT(lCount, 0);
  // This sets the list index, not the cell: index 3 is cell 2, because "Random" comes first.
  pCells->SetValue(3, true);
  EXPECT_EQ(pPane->GetSubDiv(), 2);
  // A material without sub-divisions leaves "Random" alone.
  pPane->GetMaterialInput()->SetValueString(u"rock.mat", true);
  EXPECT_EQ(pCells->GetNumValues(), 1);
}

// A reset brings every setting back: sizes (1, 1), angle 0, no randomness, detail amount
// (1, 0, 0) unused, height-map scale 0 unused, no material; the ranges' second halves disabled
// again. Sizes stay at 0.001 or more.
TEST_F(EdTerrainDecalTest, TheCreationPaneResetsEverySettingAndKeepsSizesPositive) {
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  cTerrainDecalEditSubModeCreatePane* pPane = pMode->GetPane();
  ASSERT_NE(pPane, nullptr);
  pPane->GetMinSizeInput()->SetValue(cVector2f(0, -3), true);
  // Both parts are raised separately, the 0 as well as the -3. Random size is off, so the pane's
  // size shows the minimum directly.
  EXPECT_EQ(pPane->GetSize(), cVector2f(0.001f, 0.001f));
  pPane->GetMaxSizeInput()->SetValue(cVector2f(-2, 0), true);
  // The maximum is read from its input because it has no effect on the pane's size while random
  // size is off.
  EXPECT_EQ(pPane->GetMaxSizeInput()->GetValue(), cVector2f(0.001f, 0.001f));
  pPane->GetMaterialInput()->SetValueString(u"tiles.mat", true);
  pPane->GetMinSizeInput()->SetValue(cVector2f(2, 3), true);
  pPane->GetRandomSizeInput()->SetValue(true, true);
  pPane->GetAngleInput()->SetValue(cVector2f(30, 60), true);
  pPane->GetRandomAngleInput()->SetValue(true, true);
  // Confirms that random angle has enabled the second box, so that finding it disabled after the
  // reset means something.
  EXPECT_TRUE(pPane->GetAngleInput()->GetInputWidget(1)->IsEnabled());

  pPane->OnReset();
  EXPECT_EQ(pPane->GetMaterialFile(), "");
  EXPECT_EQ(pPane->GetMinSizeInput()->GetValue(), cVector2f(1, 1));
  EXPECT_EQ(pPane->GetMaxSizeInput()->GetValue(), cVector2f(1, 1));
  EXPECT_EQ(pPane->GetAngleInput()->GetValue(), cVector2f(0, 0));
  EXPECT_FALSE(pPane->GetRandomSizeInput()->GetValue());
  EXPECT_FALSE(pPane->GetRandomAngleInput()->GetValue());
  EXPECT_FALSE(pPane->GetMaxSizeInput()->GetHandle()->IsEnabled());
  EXPECT_FALSE(pPane->GetAngleInput()->GetInputWidget(1)->IsEnabled());
  EXPECT_TRUE(pPane->GetAngleInput()->GetInputWidget(0)->IsEnabled());
  EXPECT_FALSE(pPane->GetUseDetailAmount());
  EXPECT_EQ(pPane->GetDetailAmount(), cVector3f(1, 0, 0));
  EXPECT_FALSE(pPane->GetUseHeightMapScale());
  EXPECT_FLOAT_EQ(pPane->GetHeightMapScale(), 0);
  EXPECT_EQ(pPane->GetSize(), cVector2f(1, 1));
  EXPECT_FLOAT_EQ(pPane->GetAngle(), 0);
  EXPECT_EQ(pPane->GetSubDivInput()->GetNumValues(), 1);
  // -1 is the user value of "Random", the one entry left without a material. The cell in use is
  // still 0, a valid number.
  EXPECT_EQ(pPane->GetSubDivInput()->GetSelectedUserValue(), -1);
  EXPECT_EQ(pPane->GetSubDiv(), 0);
}

// The creation pane stacks its rows from the top, 5 or 10 apart, "Uniform size" 10 right of
// "Random size"; the ranges' boxes are captioned, and materials are picked from the decal folder.
TEST_F(EdTerrainDecalTest, TheCreationPaneStacksItsRowsWithTheirCaptions) {
  // The picker opens in the decal folder itself, not in its parent.
  const std::filesystem::path folder = std::filesystem::path(mpEditor->GetWorkingDir()) / "textures/terrain/decals";
  // The result is true when folders were created and false when they were there already. It
  // decides at the end of the test whether anything is removed.
  const bool bMade = std::filesystem::create_directories(folder);
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  cTerrainDecalEditSubModeCreatePane* pPane = pMode->GetPane();
  ASSERT_NE(pPane, nullptr);
  const struct {
    const iEdInput* mpInput;
    float mfGapAfter;
  } vRows[] = {{pPane->GetMaterialInput(), 10},      {pPane->GetMinSizeInput(), 5},
               {pPane->GetMaxSizeInput(), 5},        {pPane->GetRandomSizeInput(), 10},
               {pPane->GetAngleInput(), 5},          {pPane->GetRandomAngleInput(), 10},
               {pPane->GetSubDivInput(), 10},        {pPane->GetUseDetailAmountInput(), 5},
               {pPane->GetDetailAmountInput(), 10},  {pPane->GetUseHeightMapScaleInput(), 5},
               {pPane->GetHeightMapScaleInput(), 0}};
  // Rows start at 0 here, measured within the pane, and not at 10 as on the tabs of the decal's
  // own pane.
  float fY = 0;
  for (const auto& row : vRows) {
    ASSERT_NE(row.mpInput, nullptr);
    EXPECT_FLOAT_EQ(row.mpInput->GetHandle()->GetLocalPosition().y, fY) << fY;
    EXPECT_FLOAT_EQ(row.mpInput->GetHandle()->GetLocalPosition().x, 0) << fY;
    fY += row.mpInput->GetHandle()->GetSize().y + row.mfGapAfter;
  }
  const iWidget* pRandom = pPane->GetRandomSizeInput()->GetHandle();
  const iWidget* pUniform = pPane->GetUniformSizeInput()->GetHandle();
  EXPECT_EQ(pUniform->GetLocalPosition().y, pRandom->GetLocalPosition().y);
  // "Uniform size" shares a line with "Random size" and is therefore not in the table of stacked
  // rows. Its x is the other's x plus that one's width plus 10.
  EXPECT_FLOAT_EQ(pUniform->GetLocalPosition().x, pRandom->GetLocalPosition().x + pRandom->GetSize().x + 10);

  const struct {
    const cEdInputNumberArray* mpInput;
    std::vector<tWString> mvCaptions;
  } vCaptions[] = {{pPane->GetMinSizeInput(), {u"X", u"Y"}},
                   {pPane->GetMaxSizeInput(), {u"X", u"Y"}},
                   {pPane->GetAngleInput(), {u"Min", u"Max"}},
                   {pPane->GetDetailAmountInput(), {}}};
  for (const auto& c : vCaptions) {
    // The empty list for the detail amount checks that its boxes have no captions, and the loop
    // below then does nothing for it.
    ASSERT_EQ(c.mpInput->GetCaptionNum(), static_cast<int>(c.mvCaptions.size()));
    for (size_t i = 0; i < c.mvCaptions.size(); ++i)
      EXPECT_EQ(c.mpInput->GetCaption(static_cast<int>(i))->GetText(), c.mvCaptions[i]);
  }
  EXPECT_EQ(pPane->GetDetailAmountInput()->GetBoxNum(), 3);
  EXPECT_EQ(pPane->GetMaterialInput()->GetStartFolder(), mpEditor->GetWorkingDir() + u"textures/terrain/decals/");
  // Passing an error code keeps remove from throwing. A folder that is not empty stays and merely
  // sets the error. The list runs from the innermost folder outwards, since a parent can be empty
  // only after its child is gone.
  std::error_code error;
  // Only the folders this test made, and only while empty.
  if (bMade)
    for (const std::filesystem::path& made : {folder, folder.parent_path(), folder.parent_path().parent_path()})
      std::filesystem::remove(made, error);
}

// Goes from a refused click to a still click and then a drag, counting decals and undo steps after
// each. The counts carry on through the test: one step after the still click, two after the drag.
TEST_F(EdTerrainDecalTest, TheDecalSubModePlacesOneDecalPerClickAndRedoKeepsTheDropPosition) {
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  MoveBrush(2, 3);
  // No material chosen: the click places nothing.
  Click(eEdModuleMsg_ViewportMouseDown);
  Click(eEdModuleMsg_ViewportMouseUp);
  EXPECT_EQ(Steps(), 0u);
  EXPECT_TRUE(Decals().empty());

  // A still click: one decal at the brush, one step.
  pMode->GetPane()->GetMaterialInput()->SetValueString(u"rock.mat", true);
  Click(eEdModuleMsg_ViewportMouseDown);
  MoveBrush(2, 3);
  Click(eEdModuleMsg_ViewportMouseUp);
  ASSERT_EQ(Steps(), 1u);
  ASSERT_EQ(Decals().size(), 1u);
  EXPECT_EQ(Decals()[0]->GetDecalPosition(), cVector2f(2, 3));
  EXPECT_TRUE(NamesFile(Decals()[0]->GetMaterialName(), "rock.mat")) << Decals()[0]->GetMaterialName();
  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(Decals().empty());
  mpEditor->GetActionHandler()->Redo();
  // The decal is looked up again after the redo, since the test does not assume that it is the
  // same object as before the undo.
  ASSERT_EQ(Decals().size(), 1u);
  EXPECT_EQ(Decals()[0]->GetDecalPosition(), cVector2f(2, 3));

  // A drag: the new decal follows the brush and comes back where it was dropped.
  MoveBrush(-4, 1);
  Click(eEdModuleMsg_ViewportMouseDown);
  ASSERT_NE(pMode->GetPlacedDecal(), nullptr);
  // The pointer is kept because the sub-mode forgets its placed decal when the button is released.
  cEdTerrainDecal* pDragged = pMode->GetPlacedDecal();
  MoveBrush(-1, 5);
  EXPECT_EQ(pDragged->GetDecalPosition(), cVector2f(-1, 5));
  MoveBrush(6, -2);
  Click(eEdModuleMsg_ViewportMouseUp);
  EXPECT_EQ(pMode->GetPlacedDecal(), nullptr);
  // Press, two moves and release add a single step, so one undo removes the whole drag. Redo must
  // bring the decal back at (6, -2), where it was dropped, and not at (-4, 1), where it was
  // created.
  ASSERT_EQ(Steps(), 2u);
  ASSERT_EQ(Decals().size(), 2u);
  mpEditor->GetActionHandler()->Undo();
  ASSERT_EQ(Decals().size(), 1u);
  mpEditor->GetActionHandler()->Redo();
  ASSERT_EQ(Decals().size(), 2u);
  std::vector<cVector2f> vPositions;
  for (cEdTerrainDecal* pDecal : Decals()) vPositions.push_back(pDecal->GetDecalPosition());
  EXPECT_NE(std::find(vPositions.begin(), vPositions.end(), cVector2f(6, -2)), vPositions.end());
  EXPECT_NE(std::find(vPositions.begin(), vPositions.end(), cVector2f(2, 3)), vPositions.end());
}

// Places four decals on the same spot with a random angle and compares the angles the pane showed
// with the angles the decals received.
TEST_F(EdTerrainDecalTest, EachPlacementRollsThePanesNextRandomValues) {
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  cTerrainDecalEditSubModeCreatePane* pPane = pMode->GetPane();
  pPane->GetMaterialInput()->SetValueString(u"moss.mat", true);
  pPane->GetAngleInput()->SetValue(cVector2f(0, 360), true);
  pPane->GetRandomAngleInput()->SetValue(true, true);
  MoveBrush(0, 0);
  std::vector<float> vAngles;
  for (int i = 0; i < 4; ++i) {
    // The angle has to be read before the press, because placing a decal makes the pane roll the
    // value for the next one.
    const float fAngle = pPane->GetAngle();
    Click(eEdModuleMsg_ViewportMouseDown);
    Click(eEdModuleMsg_ViewportMouseUp);
    // The decal takes the angle shown before the click.
    ASSERT_EQ(Decals().size(), static_cast<size_t>(i + 1));
    vAngles.push_back(fAngle);
  }
  std::vector<float> vDecalAngles;
  for (cEdTerrainDecal* pDecal : Decals()) vDecalAngles.push_back(pDecal->GetDecalAngle());
  // Both lists are sorted because the container need not return decals in the order they were
  // placed. The loop above has already made sure that both hold four values.
  std::sort(vAngles.begin(), vAngles.end());
  std::sort(vDecalAngles.begin(), vDecalAngles.end());
  for (size_t i = 0; i < vAngles.size(); ++i) EXPECT_NEAR(vDecalAngles[i], vAngles[i], 1e-5f);
  // Four rolls over a full turn: not all the same.
  EXPECT_NE(vAngles.front(), vAngles.back());
}

// A placed decal takes the pane's size, cell, detail amount and height-map scale; a new material
// keeps the chosen cell when it has that cell too, else "Random"; inputs not the pane's are not handled.
TEST_F(EdTerrainDecalTest, APlacedDecalTakesThePanesSettingsAndANewMaterialKeepsACellItHas) {
  cTerrainEditSubModeDecals* pMode = MakeDecalMode();
  ASSERT_NE(pMode, nullptr);
  cTerrainDecalEditSubModeCreatePane* pPane = pMode->GetPane();
  cEdInputEnum* pCells = pPane->GetSubDivInput();
  pPane->GetMaterialInput()->SetValueString(u"tiles.mat", true);
  ASSERT_EQ(pCells->GetNumValues(), 5);
  // Chosen by user value, so this is cell 1 itself, found at list index 2.
  pCells->SetValueByUserValue(1, true);
  // 3 × 1 cells: cell 1 is still there, and stays chosen.
  pPane->GetMaterialInput()->SetValueString(u"strip.mat", true);
  ASSERT_EQ(pCells->GetNumValues(), 4);
  EXPECT_EQ(pCells->GetSelectedUserValue(), 1);
  EXPECT_EQ(pPane->GetSubDiv(), 1);
  // Back to 2 × 2 and cell 3, which the strip has not: "Random".
  pPane->GetMaterialInput()->SetValueString(u"tiles.mat", true);
  pCells->SetValueByUserValue(3, true);
  pPane->GetMaterialInput()->SetValueString(u"strip.mat", true);
  // The strip has cells 0 to 2, so the chosen cell 3 cannot be kept, and -1 is the user value of
  // "Random".
  EXPECT_EQ(pCells->GetSelectedUserValue(), -1);

  // A fixed cell replaces "Random", so the cell of the placed decal can be predicted. 2 is the
  // last one the strip has.
  pCells->SetValueByUserValue(2, true);
  pPane->GetMinSizeInput()->SetValue(cVector2f(2, 3), true);
  pPane->GetUseDetailAmountInput()->SetValue(true, true);
  pPane->GetDetailAmountInput()->SetValue(cVector3f(0.5f, 0.25f, 0.125f), true);
  pPane->GetUseHeightMapScaleInput()->SetValue(true, true);
  pPane->GetHeightMapScaleInput()->SetValue(0.3f, true);
  EXPECT_TRUE(pPane->GetUseHeightMapScale());
  MoveBrush(1, 1);
  Click(eEdModuleMsg_ViewportMouseDown);
  Click(eEdModuleMsg_ViewportMouseUp);
  ASSERT_EQ(Decals().size(), 1u);
  cEdTerrainDecal* pDecal = Decals()[0];
  EXPECT_EQ(pDecal->GetDecalSize(), cVector2f(2, 3));
  EXPECT_EQ(pDecal->GetUVSubDiv(), 2);
  // The decal stores this switch as a number, so the pane's true arrives as 1.
  EXPECT_EQ(pDecal->GetUseDetailAmount(), 1);
  EXPECT_EQ(pDecal->GetDetailAmount(), cVector3f(0.5f, 0.25f, 0.125f));
  EXPECT_FLOAT_EQ(pDecal->GetHeightMapScale(), 0.3f);

  // The inputs offered here are the detail switch and null. For both the pane reports that it did
  // not handle the change, and null must not be dereferenced.
  EXPECT_FALSE(pPane->OnInputValueChange(pPane->GetUseDetailAmountInput()));
  EXPECT_FALSE(pPane->OnInputValueChange(nullptr));

  // Each box of the number rows steps by its row's amount.
  const struct {
    const char* mpName;
    cEdInputNumberArray* mpInput;
    float mfStep;
  } vSteps[] = {{"min size", pPane->GetMinSizeInput(), 0.25f},
                {"max size", pPane->GetMaxSizeInput(), 0.25f},
                {"angle", pPane->GetAngleInput(), 15},
                {"detail amount", pPane->GetDetailAmountInput(), 0.1f},
                {"height-map scale", pPane->GetHeightMapScaleInput(), 0.01f}};
  for (const auto& c : vSteps)
    for (int i = 0; i < c.mpInput->GetBoxNum(); ++i) {
      // The step belongs to the text box inside the input, so every box of a row is checked and
      // not just the first.
      auto* pBox = dynamic_cast<cWidgetTextBox*>(c.mpInput->GetInputWidget(i));
      ASSERT_NE(pBox, nullptr) << c.mpName;
      EXPECT_FLOAT_EQ(pBox->GetNumericAdd(), c.mfStep) << c.mpName << " box " << i;
    }
}

}  // namespace
}  // namespace vyke
