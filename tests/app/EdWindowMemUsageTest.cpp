// The "Projected Memory Usage" window of the level editor on the real display: opened from Edit >
// Show projected memory usage by clicks; static objects count each placed object's mesh data,
// entities each distinct mesh once.

#include "editor/world/EdWindowMemUsage.h"

#include <gtest/gtest.h>

#include "app/Mapwright.h"
#include "editor/framework/EdMenu.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/DrawnRows.h"
#include "tests/app/GuiClickFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/MshTestFiles.h"

namespace vyke {
namespace {

class EdWindowMemUsageTest : public test::cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
  }
  cVykeMap* Map() const { return dynamic_cast<cVykeMap*>(mpEditor->GetWorld()); }
  // Edit > Show projected memory usage, by clicks; the newest window of that name.
  cEdWindowMemUsage* Open() {
    cWidgetMenuItem* pShow = MenuItemOf(OpenMainMenu(u"Edit"), u"Show projected memory usage");
    if (pShow == nullptr || !pShow->IsEnabled()) return nullptr;
    Click(pShow);
    for (int i = 0; i < 2; ++i) Pass();
    cEdWindowMemUsage* pFound = nullptr;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (pWindow->GetName() == u"Memory Usage") pFound = dynamic_cast<cEdWindowMemUsage*>(pWindow);
    return pFound;
  }
  // The bytes of vertex and index data of every sub-mesh of the object's mesh, worked out from
  // the buffers' shapes: each element's components per vertex times its value size times the
  // vertex count, and four bytes per index.
  static uint64_t MeshBytes(iEdScnObject* apObject) {
    cMesh* pMesh = apObject->GetEngineObject()->GetMeshEntity()->GetMesh();
    uint64_t lSum = 0;
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      iVertexBuffer* pVtx = pMesh->GetSubMesh(static_cast<unsigned>(i))->GetVertexBuffer();
      lSum += static_cast<uint64_t>(pVtx->GetIndexNum()) * 4;
      for (int e = 0; e < eVertexBufferElement_LastEnum; ++e) {
        const auto element = static_cast<eVertexBufferElement>(e);
        const uint64_t lValueSize = pVtx->GetElementFormat(element) == eVertexBufferElementFormat_Byte ? 1 : 4;
        lSum += static_cast<uint64_t>(pVtx->GetElementNum(element)) * static_cast<uint64_t>(pVtx->GetVertexNum()) *
                lValueSize;
      }
    }
    return lSum;
  }
  // An entity file of the given mesh file, and an entity of it placed in the level.
  iEdScnObject* PlaceEntity(const std::string& asEnt, int alId) {
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = root.CreateChildElement("Entity");
    pElement->SetAttributeString("Name", "Ent" + std::to_string(alId));
    pElement->SetAttributeInt("ID", alId);
    pElement->SetAttributeString("Filename", asEnt);
    pElement->SetAttributeVector3f("WorldPos", cVector3f(static_cast<float>(alId) * 2, 0, 0));
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(Map()->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    return dynamic_cast<iEdScnObject*>(pObject);
  }

};

TEST_F(EdWindowMemUsageTest, AnEmptyLevelShowsZeroBytesInA570By200Window) {
  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_TRUE(pWindow->IsActive());
  EXPECT_EQ(pWindow->GetBGWidget()->GetText(), u"Projected Memory Usage");
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(570, 200));
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetLocalPosition(), cVector3f(25, 35, 0.1f));
  EXPECT_EQ(pWindow->GetEntityLine()->GetLocalPosition(), cVector3f(25, 60, 0.1f));
  for (cWidgetLabel* pLine : {pWindow->GetStaticObjectLine(), pWindow->GetEntityLine()}) {
    EXPECT_EQ(pLine->GetParent(), pWindow->GetBGWidget());
    EXPECT_EQ(pLine->GetSize(), cVector2f(0, 0));
  }
  // Shown, the pop-up stands in the middle of the screen.
  const cVector2f vVirtual = mpSet->GetVirtualSize();
  EXPECT_FLOAT_EQ(pWindow->GetBGWidget()->GetGlobalPosition().x, (vVirtual.x - 570) * 0.5f);
  EXPECT_FLOAT_EQ(pWindow->GetBGWidget()->GetGlobalPosition().y, (vVirtual.y - 200) * 0.5f);
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetText(), u"Static object memory usage: 0 bytes");
  EXPECT_EQ(pWindow->GetEntityLine()->GetText(), u"Entity memory usage: 0 bytes");
  // The window takes no value from an input: it reports none handled.
  EXPECT_FALSE(static_cast<iEdWindow*>(pWindow)->OnInputValueChange(nullptr));

  // Both lines are on the screen where the window puts them, over its background.
  Shot();
  const cVector3f vWindow = pWindow->GetBGWidget()->GetGlobalPosition();
  const test::cDrawnRows rows([this](int x, int y) {
    const cColor c = Pixel(static_cast<float>(x) * mpSet->GetVirtualSize().x / static_cast<float>(mvWindow.x),
                           static_cast<float>(y) * mpSet->GetVirtualSize().y / static_cast<float>(mvWindow.y));
    return test::cDrawnRgb{c.r, c.g, c.b};
  }, [this](const cVector2f& av) { return ToWindow(av); });
  const cColor back = Pixel(vWindow.x + 540, vWindow.y + 48);
  for (cWidgetLabel* pLine : {pWindow->GetStaticObjectLine(), pWindow->GetEntityLine()}) {
    SCOPED_TRACE(cString::To8Char(pLine->GetText()));
    const cVector3f vAt = pLine->GetGlobalPosition();
    const test::cRowReading row =
        rows.Read(pLine, pLine->GetText(), cVector2f(vAt.x, vAt.y), vWindow.x + 570, {back.r, back.g, back.b});
    EXPECT_TRUE(row.Shows()) << row.Describe();
  }
  // The title stands in the caption bar at the skin's label offset, in the window label font.
  {
    auto* pBG = static_cast<cWidgetWindow*>(pWindow->GetBGWidget());
    cGuiSkinFont* pFont = pBG->GetSkin()->GetFont(eGuiSkinFont_WindowLabel);
    ASSERT_NE(pFont, nullptr);
    const cVector3f vBar = pBG->GetCaptionBarPosition();
    const cVector2f vBarSize = pBG->GetCaptionBarSize();
    const cVector3f vOffset = pBG->GetSkin()->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
    ASSERT_NE(pBG->GetCloseButton(), nullptr);
    const float fRight = pBG->GetCloseButton()->GetGlobalPosition().x - 2;
    const cColor bar = Pixel(fRight - 4, vBar.y + vBarSize.y * 0.5f);
    const test::cRowReading title = rows.Read(pFont->mpFont, pFont->mvSize, u"Projected Memory Usage",
                                              cVector2f(vBar.x + vOffset.x, vBar.y + vOffset.y), fRight,
                                              {bar.r, bar.g, bar.b});
    EXPECT_TRUE(title.Shows()) << title.Describe();
  }

  // Asked again while it is open, the menu leaves the one window.
  EXPECT_EQ(Open(), pWindow);
  int lWindows = 0;
  for (iEdWindow* pLive : mpEditor->GetWindowHandler()->GetLiveWindows()) lWindows += pLive->GetName() == u"Memory Usage";
  EXPECT_EQ(lWindows, 1);
}

// Shown, the window takes the focus over the editor without holding the set's attention, and its
// lines are drawn with the editor's own skin.
TEST_F(EdWindowMemUsageTest, TheShownWindowTakesTheFocusAndItsLinesTheDefaultSkin) {
  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pWindow->GetBGWidget());
  EXPECT_NE(mpSet->GetAttentionWidget(), pWindow->GetBGWidget());
  for (cWidgetLabel* pLine : {pWindow->GetStaticObjectLine(), pWindow->GetEntityLine()}) {
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetSkin(), mpSet->GetSkin());
  }
}

TEST_F(EdWindowMemUsageTest, TenStaticObjectsOfOneMeshCountItTenTimes) {
  const std::string sMesh = cString::To8Char(mHome.Folder().Write("models/cube.dae", test::CubeDocument()));
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("models"), false);
  iEdScnObject* pFirst = nullptr;
  for (int i = 0; i < 10; ++i) {
    iEdScnObject* pObject = test::MakeStaticObject(Map(), "Cube" + std::to_string(i), i + 1, sMesh,
                                                   cVector3f(static_cast<float>(i) * 2, 0, 0));
    ASSERT_NE(pObject, nullptr);
    if (pFirst == nullptr) pFirst = pObject;
  }
  const uint64_t lOne = MeshBytes(pFirst);
  ASSERT_GT(lOne, 0u);
  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->CountStaticObjectBytes(), lOne * 10);
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetText(),
            u"Static object memory usage: " + cString::GetByteSizeStringW(lOne * 10));
  EXPECT_EQ(pWindow->GetEntityLine()->GetText(), u"Entity memory usage: 0 bytes");
}

TEST_F(EdWindowMemUsageTest, TenEntitiesOfOneMeshCountItOnce) {
  mHome.Folder().Write("ents/box.msh", test::TriangleMeshBytes({"body"}));
  mHome.Folder().Write("ents/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                         "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("ents"), false);
  cXmlElement root("Objects", nullptr);
  iEdScnObject* pFirst = nullptr;
  for (int i = 0; i < 10; ++i) {
    cXmlElement* pElement = root.CreateChildElement("Entity");
    pElement->SetAttributeString("Name", "Crate" + std::to_string(i));
    pElement->SetAttributeInt("ID", 100 + i);
    pElement->SetAttributeString("Filename", "crate.ent");
    pElement->SetAttributeVector3f("WorldPos", cVector3f(static_cast<float>(i) * 2, 0, 0));
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(Map()->GetMainObjectContainer(), pElement);
    ASSERT_NE(pObject, nullptr) << i;
    pObject->FinishCreation(true);
    if (pFirst == nullptr) pFirst = dynamic_cast<iEdScnObject*>(pObject);
  }
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pFirst->GetEngineObject()->GetMeshEntity(), nullptr);
  // An entity lies in the entry of its class, a child of the "Entity" type's main entry: the count
  // reaches it only by walking the child entries too.
  ASSERT_NE(pFirst->GetType(), nullptr);
  EXPECT_NE(pFirst->GetType()->GetName(), u"Entity");
  iEdObjectType* pRoot = Map()->GetTypeByName(u"Entity");
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pRoot->GetMainEntry(), nullptr);
  EXPECT_EQ(pRoot->GetMainEntry()->GetObjectNum(false), 0u);
  EXPECT_EQ(pRoot->GetMainEntry()->GetObjectNum(true), 10u);
  const uint64_t lOne = MeshBytes(pFirst);
  ASSERT_GT(lOne, 0u);
  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->GetEntityLine()->GetText(), u"Entity memory usage: " + cString::GetByteSizeStringW(lOne));
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetText(), u"Static object memory usage: 0 bytes");
}

// Every sub-mesh counts: static objects add each of their mesh's parts per object, entities each
// part of each distinct mesh once, two meshes both, and entities of two files of one mesh once.
TEST_F(EdWindowMemUsageTest, EverySubMeshOfEachMeshIsCounted) {
  const std::string sTwoMesh =
      cString::To8Char(mHome.Folder().Write("parts/two.msh", test::TriangleMeshBytes({"top", "bottom"})));
  mHome.Folder().Write("parts/one.msh", test::TriangleMeshBytes({"body"}));
  mHome.Folder().Write("parts/two.ent", "<Entity><ModelData><Mesh Filename=\"two.msh\" /></ModelData>"
                                        "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
  mHome.Folder().Write("parts/one.ent", "<Entity><ModelData><Mesh Filename=\"one.msh\" /></ModelData>"
                                        "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
  // Another entity file of the same mesh file.
  mHome.Folder().Write("parts/one_too.ent", "<Entity><ModelData><Mesh Filename=\"one.msh\" /></ModelData>"
                                            "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("parts"), false);
  iEdScnObject* pStatic = nullptr;
  for (int i = 0; i < 2; ++i) {
    pStatic = test::MakeStaticObject(Map(), "Two" + std::to_string(i), i + 1, sTwoMesh, cVector3f(0, 5, 0));
    ASSERT_NE(pStatic, nullptr);
  }
  ASSERT_NE(pStatic->GetEngineObject()->GetMeshEntity(), nullptr);
  ASSERT_EQ(pStatic->GetEngineObject()->GetMeshEntity()->GetSubMeshEntityNum(), 2);
  iEdScnObject* pTwo = nullptr;
  for (int i = 0; i < 3; ++i) ASSERT_NE(pTwo = PlaceEntity("two.ent", 100 + i), nullptr);
  iEdScnObject* pOne = PlaceEntity("one.ent", 200);
  ASSERT_NE(pOne, nullptr);
  // Entities of another file of the same mesh share the one mesh, counted once.
  iEdScnObject* pOneToo = PlaceEntity("one_too.ent", 201);
  ASSERT_NE(pOneToo, nullptr);
  ASSERT_NE(pOneToo->GetEngineObject()->GetMeshEntity(), nullptr);
  ASSERT_EQ(pOneToo->GetEngineObject()->GetMeshEntity()->GetMesh(), pOne->GetEngineObject()->GetMeshEntity()->GetMesh());
  ASSERT_NE(pTwo->GetEngineObject()->GetMeshEntity(), nullptr);
  ASSERT_NE(pOne->GetEngineObject()->GetMeshEntity(), nullptr);
  const uint64_t lTwo = MeshBytes(pTwo), lOne = MeshBytes(pOne);
  ASSERT_GT(lOne, 0u);
  // The same triangle twice over.
  EXPECT_EQ(lTwo, 2 * lOne);

  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->CountStaticObjectBytes(), 2 * MeshBytes(pStatic));
  EXPECT_EQ(pWindow->CountEntityBytes(), lTwo + lOne);
  EXPECT_EQ(pWindow->GetEntityLine()->GetText(),
            u"Entity memory usage: " + cString::GetByteSizeStringW(lTwo + lOne));
}

// The figures are counted when the window is shown and stay while it is open; an object whose
// mesh did not load counts nothing and the count goes on past it. The window is not modal.
TEST_F(EdWindowMemUsageTest, FiguresAreCountedWhenShownAndAnObjectWithoutAMeshAddsNothing) {
  const std::string sMesh = cString::To8Char(mHome.Folder().Write("models/cube.dae", test::CubeDocument()));
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("models"), false);
  iEdScnObject* pMissing = test::MakeStaticObject(Map(), "Missing", 1, "models/none.dae", cVector3f(0, 0, 0));
  ASSERT_NE(pMissing, nullptr);
  ASSERT_EQ(pMissing->GetEngineObject() ? pMissing->GetEngineObject()->GetMeshEntity() : nullptr, nullptr);
  iEdScnObject* pCube = test::MakeStaticObject(Map(), "Cube", 2, sMesh, cVector3f(2, 0, 0));
  ASSERT_NE(pCube, nullptr);
  const uint64_t lOne = MeshBytes(pCube);
  cEdWindowMemUsage* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_FALSE(pWindow->IsModal());
  const tWString sOne = u"Static object memory usage: " + cString::GetByteSizeStringW(lOne);
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetText(), sOne);

  // A second cube while the window stays open: the line keeps the figure it was shown with.
  ASSERT_NE(test::MakeStaticObject(Map(), "Cube2", 3, sMesh, cVector3f(4, 0, 0)), nullptr);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(pWindow->GetStaticObjectLine()->GetText(), sOne);

  // Closed and shown again, it counts both.
  auto* pBG = static_cast<cWidgetWindow*>(pWindow->GetBGWidget());
  ASSERT_NE(pBG->GetCloseButton(), nullptr);
  Click(pBG->GetCloseButton());
  for (int i = 0; i < 2; ++i) Pass();
  cEdWindowMemUsage* pAgain = Open();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pAgain->GetStaticObjectLine()->GetText(),
            u"Static object memory usage: " + cString::GetByteSizeStringW(lOne * 2));
}

}  // namespace
}  // namespace vyke
