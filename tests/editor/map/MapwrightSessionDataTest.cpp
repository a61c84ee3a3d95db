#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/map/MapwrightSessionData.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdClipPlane.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/support/MapTestSupport.h"

namespace vyke {
namespace {

// A layout viewport whose whole state is one number.
class cNumberViewport : public iEdLayoutViewport {
 public:
  explicit cNumberViewport(int alNumber) : mlNumber(alNumber) {}
  iEdViewport* GetMessageViewport() override { return nullptr; }
  void SetFocused(bool) override {}
  void SetInputFocus(bool) override {}
  void UpdateCameraInput(cEdInputHandler*) override {}
  iEdWindow* GetLayoutWindow() override { return nullptr; }
  void SetEnlarged(bool abX) override { mbEnlarged = abX; }
  bool HasEnlargedSize() const override { return mbEnlarged; }
  bool SaveToElement(cXmlElement* apParent, cXmlElement**) override {
    apParent->CreateChildElement("Viewport")->SetAttributeInt("Number", mlNumber);
    return true;
  }
  // A missing attribute reads as -1, a number no case uses, so a wrongly matched element shows up
  // in the comparison.
  bool LoadFromElement(cXmlElement* apElement) override {
    mlNumber = apElement->GetAttributeInt("Number", -1);
    return true;
  }
  bool mbEnlarged = false;
  int mlNumber;
};

class MapwrightSessionData : public ::testing::Test {
 protected:
  // The map module is added before the reset is broadcast, so the message finds it registered. The
  // editor gets a raw pointer, and the fixture itself never deletes it.
  void SetUp() override {
    mHome.Folder().MakeFolder("levels");
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    msMain = mHome.Folder().Path("levels/hall.vkm");
  }
  // Parses the file anew on each call, so a call after a second save sees that save. A failed
  // parse is recorded with EXPECT because gtest's ASSERT macros need a function returning void.
  std::unique_ptr<cXmlDocumentTiny> SessionFile() {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(mpMap->GetSessionFilePath(msMain)));
    return pDoc;
  }

  // Members are destroyed in reverse order, so the editor goes before the home folder it was
  // working in.
  test::cMapTestHome mHome;
  test::cMapTestEditor mEditor;
  cVykeMap* mpMap = nullptr;
  tWString msMain;
};

TEST_F(MapwrightSessionData, EveryViewportKeepsItsPartAndTheFocusedOneItsEnlargement) {
  std::vector<std::unique_ptr<cNumberViewport>> vViewports;
  for (int i = 0; i < 3; ++i) {
    vViewports.push_back(std::make_unique<cNumberViewport>(10 + i));
    mEditor.AddLayoutViewport(vViewports.back().get());
  }
  auto Numbers = [&] {
    std::vector<int> vNumbers;
    for (const auto& pViewport : vViewports) vNumbers.push_back(pViewport->mlNumber);
    return vNumbers;
  };
  mEditor.SetFocusedViewport(vViewports[2].get());
  mEditor.SetViewportEnlarged(true);
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = SessionFile();
  cXmlElement* pConfig = pDoc->GetFirstElement("EditorSession")->GetFirstElement("ViewportConfig");
  ASSERT_NE(pConfig, nullptr);
  // The focus is stored as the viewport's index in the order of adding: the third one gives "2".
  EXPECT_EQ(pConfig->GetAttributeString("Focused", ""), "2");
  EXPECT_EQ(pConfig->GetAttributeString("Enlarged", ""), "true");
  EXPECT_EQ(pConfig->GetChildren().size(), 3u);

  struct tCase {
    const char* msName;
    std::vector<int> mvChildren;
    std::vector<int> mvNumbers;
  };
  // Children are matched to viewports by position. The viewports start each case at 0, 1, 2, so
  // the single child 20 gives 20, 1, 2, and a fourth child finds no viewport.
  const std::vector<tCase> vCases = {
      {"as saved", {10, 11, 12}, {10, 11, 12}},
      {"fewer children leave the rest", {20}, {20, 1, 2}},
      {"extra children are ignored", {30, 31, 32, 33}, {30, 31, 32}},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cXmlDocumentTiny doc("Session");
    cXmlElement* pSession = doc.CreateChildElement("EditorSession");
    cXmlElement* pViewports = pSession->CreateChildElement("ViewportConfig");
    pViewports->SetAttributeInt("Focused", 1);
    pViewports->SetAttributeBool("Enlarged", true);
    for (int lNumber : c.mvChildren) pViewports->CreateChildElement("Viewport")->SetAttributeInt("Number", lNumber);
    // Numbers, focus and enlargement are all set to differ from the document, so nothing left from
    // the case before can satisfy the checks.
    for (size_t i = 0; i < vViewports.size(); ++i) vViewports[i]->mlNumber = static_cast<int>(i);
    mEditor.SetFocusedViewport(vViewports[0].get());
    mEditor.SetViewportEnlarged(false);
    EXPECT_TRUE(cMapwrightSessionData(mpMap).LoadFromElement(&doc));
    EXPECT_EQ(Numbers(), c.mvNumbers);
    EXPECT_EQ(mEditor.GetFocusedViewport(), vViewports[1].get());
    EXPECT_TRUE(mEditor.IsViewportEnlarged());
  }
  // The editor holds plain pointers to these viewports, and the vector is destroyed before the
  // fixture's editor.
  for (const auto& pViewport : vViewports) mEditor.RemoveLayoutViewport(pViewport.get());
}

TEST_F(MapwrightSessionData, ClipPlanesAreSavedWithTheMapAndComeBackNumberedFromZero) {
  cEdClipPlane* pFirst = mpMap->CreateClipPlane(mpMap->GetNewClipPlaneID());
  pFirst->SetNormal(0);
  pFirst->SetHeight(2);
  pFirst->SetActive(true);
  pFirst->SetCullingOnPositiveSide(false);
  // The ID 5 leaves a gap on purpose: after the load this plane is found under 1, its place in the
  // file.
  cEdClipPlane* pSecond = mpMap->CreateClipPlane(5);
  pSecond->SetNormal(2);
  pSecond->SetHeight(-1.5f);
  ASSERT_TRUE(mpMap->Save(msMain));

  auto pDoc = SessionFile();
  cXmlElement* pSession = pDoc->GetFirstElement("EditorSession");
  ASSERT_NE(pSession, nullptr);
  cXmlElement* pViewports = pSession->GetFirstElement("ViewportConfig");
  ASSERT_NE(pViewports, nullptr);
  EXPECT_EQ(pViewports->GetAttributeString("Focused", ""), "0");
  EXPECT_EQ(pViewports->GetAttributeString("Enlarged", ""), "false");
  cXmlElement* pPlanes = pSession->GetFirstElement("ClipPlanes");
  ASSERT_NE(pPlanes, nullptr);
  cXmlElement* pElem = pPlanes->GetFirstElement("ClipPlane");
  ASSERT_NE(pElem, nullptr);
  EXPECT_EQ(pElem->GetAttributeString("Active", ""), "true");
  EXPECT_EQ(pElem->GetAttributeString("CullPos", ""), "false");
  // The plane with normal 0 has its height 2 in the first of the three numbers, and its name is
  // that of the two other axes, YZ.
  EXPECT_EQ(pElem->GetAttributeString("Heights", ""), "2 0 0");
  EXPECT_EQ(pElem->GetAttributeString("Plane", ""), "YZ");

  ASSERT_TRUE(mpMap->Load(msMain));
  // Two planes, not four: the load replaces those still in the map, so pFirst and pSecond must not
  // be used from here on.
  ASSERT_EQ(mpMap->GetClipPlanes().size(), 2u);
  cEdClipPlane* pLoaded = mpMap->GetClipPlane(0);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetAxis(), 0);
  EXPECT_FLOAT_EQ(pLoaded->GetHeight(), 2);
  EXPECT_TRUE(pLoaded->IsActive());
  EXPECT_FALSE(pLoaded->GetCullingOnPositiveSide());
  ASSERT_NE(mpMap->GetClipPlane(1), nullptr);
  EXPECT_EQ(mpMap->GetClipPlane(1)->GetAxis(), 2);
  EXPECT_FLOAT_EQ(mpMap->GetClipPlane(1)->GetHeight(), -1.5f);

  // Without planes the element is left out.
  mpMap->DestroyAllClipPlanes();
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pAgain = SessionFile();
  // The session element itself is still written, which shows that only the plane list was dropped.
  ASSERT_NE(pAgain->GetFirstElement("EditorSession"), nullptr);
  EXPECT_EQ(pAgain->GetFirstElement("EditorSession")->GetFirstElement("ClipPlanes"), nullptr);
}

TEST_F(MapwrightSessionData, ASessionWithoutEditorSessionChangesNothingAndPlaneNamesIgnoreCase) {
  cMapwrightSessionData session(mpMap);
  cXmlDocumentTiny empty("Session");
  EXPECT_FALSE(session.LoadFromElement(&empty));
  EXPECT_TRUE(mpMap->GetClipPlanes().empty());

  // The second plane's name matches nothing, yet the plane is still made, with axis 1. The planes
  // get the IDs 0, 1 and 2 in file order.
  mHome.Folder().Write("session.xml",
                       "<Session><EditorSession><ClipPlanes><ClipPlane Plane=\"yZ\" Heights=\"4 0 0\"/>"
                       "<ClipPlane Plane=\"bogus\"/><ClipPlane Plane=\"xy\"/></ClipPlanes></EditorSession></Session>");
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(mHome.Folder().Path("session.xml")));
  EXPECT_TRUE(session.LoadFromElement(&doc));
  ASSERT_EQ(mpMap->GetClipPlanes().size(), 3u);
  EXPECT_EQ(mpMap->GetClipPlane(0)->GetAxis(), 0);
  EXPECT_FLOAT_EQ(mpMap->GetClipPlane(0)->GetHeight(), 4);
  EXPECT_EQ(mpMap->GetClipPlane(1)->GetAxis(), 1);
  EXPECT_EQ(mpMap->GetClipPlane(2)->GetAxis(), 2);
  // Attributes that are missing read as off.
  EXPECT_FALSE(mpMap->GetClipPlane(1)->IsActive());
  EXPECT_FALSE(mpMap->GetClipPlane(1)->GetCullingOnPositiveSide());
}

}  // namespace
}  // namespace vyke
