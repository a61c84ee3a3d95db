// Entries measured and pictured over a real engine: a unit cube, a document without geometry
// and a file that is no mesh; and the thumbnail list showing them through the index's creator.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWidgetThumbnailCreatorIndexMesh.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/System.h"
#include "tests/editor/browsers/PlainBrowserEntry.h"
#include "tests/editor/framework/EdResourceTree.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cPlainBrowserEntryCreator;

// Measures in a world of the test's own.
class cTestIndex : public iEdObjectBrowserIndex {
 public:
  // The plain creator gives each dae file an entry, and the world is kept for GetMeasureWorld to
  // hand out.
  cTestIndex(iEditor* apEditor, const tWStringVec& avRoots, cWorld* apWorld)
      : iEdObjectBrowserIndex(apEditor, u"StaticObjects", u"dae", avRoots, new cPlainBrowserEntryCreator()), mpWorld(apWorld) {}
  // Without this override the entries would not be measured in the fixture's world.
  cWorld* GetMeasureWorld() const override { return mpWorld; }
  cWorld* mpWorld;
};

class EdObjectBrowserEntryTest : public test::cEdWindowTest {
 protected:
  // Leaves the index scanned but nothing measured: both tests start from entries that are still
  // New.
  void SetUp() override {
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mRoot.MakeFolder("static");
    mRoot.Write("static/unit.dae",
                test::DaeDocument(test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" +
                                                        test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                        test::DaeScene("<node id=\"n\" name=\"Cube\">"
                                                                       "<instance_geometry url=\"#cube\"/></node>")));
    mRoot.Write("static/empty.dae", test::DaeDocument(test::DaeAsset(), test::DaeScene("")));
    // The name ends in dae, so the scan lists it like the others; it fails only once it is
    // measured.
    mRoot.Write("static/broken.dae", "this is no mesh");
    test::cEdResourceTree::WriteDDS(mRoot.Path("wood.dds"));
    mRoot.Write("wood.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits><Diffuse File="wood.dds" />)"
                            R"(</TextureUnits></Material>)");
    mpEngine->GetResources()->AddResourceDir(mRoot.Path(), true);
    mpWorld = mpEngine->GetScene()->CreateWorld("MeasureWorld");
    mpIndex = std::make_unique<cTestIndex>(mpEditor, tWStringVec{mRoot.Path()}, mpWorld);
    // Init runs under the index's lock, as do the direct UpdateInfo and SaveCache calls of the
    // first test.
    mpIndex->Lock();
    mpIndex->Init();
    mpIndex->Unlock();
  }
  // Index, thumbnails, world, then the base class: each step needs what the later ones take down.
  // The pointers may be null, since TearDown also runs after a SetUp that stopped early.
  void TearDown() override {
    mpIndex.reset();
    if (mpEditor && mpEditor->GetThumbnailBuilder()) mpEditor->GetThumbnailBuilder()->CleanUp();
    if (mpWorld) mpEngine->GetScene()->DestroyWorld(mpWorld);
    cEdWindowTest::TearDown();
  }
  // Returns the entry that the index attached to the file, so repeated calls with one name give
  // the same object and show its current status.
  iEdObjectBrowserEntry* Entry(const tWString& asFile) {
    auto* pStatic = mpIndex->GetRootDir()->GetSubDirs().at(u"static");
    return dynamic_cast<iEdObjectBrowserEntry*>(pStatic->GetFiles().at(asFile)->GetAttachment());
  }

  test::cTempFolder mRoot;
  cWorld* mpWorld = nullptr;
  std::unique_ptr<cTestIndex> mpIndex;
};

// The entries are measured by direct calls here; the next test has the thumbnail creator do it.
TEST_F(EdObjectBrowserEntryTest, EntriesAreMeasuredOnceAndPictured) {
  mpIndex->Lock();
  iEdObjectBrowserEntry* pCube = Entry(u"unit.dae");
  ASSERT_EQ(pCube->GetStatus(), eEdObjectBrowserFileStatus_New);
  ASSERT_TRUE(pCube->UpdateInfo());
  EXPECT_EQ(pCube->GetStatus(), eEdObjectBrowserFileStatus_Valid);
  EXPECT_EQ(pCube->GetTriangles(), 12) << "six faces of two triangles";
  EXPECT_EQ(pCube->GetBVMin(), cVector3f(0, 0, 0));
  // The cube reaches from 0 to 1 on each axis, so its box is not centred on the origin.
  EXPECT_EQ(pCube->GetBVMax(), cVector3f(1, 1, 1));
  EXPECT_EQ(pCube->GetInfo()->mlRootIndex, 0);
  EXPECT_EQ(pCube->GetInfo()->mlTimeStamp, pCube->GetFile()->GetModificationTime());
  EXPECT_TRUE(mpIndex->IsCacheChanged());

  // No geometry: a box at the origin, not the inverted start box, and still Valid.
  iEdObjectBrowserEntry* pEmpty = Entry(u"empty.dae");
  ASSERT_TRUE(pEmpty->UpdateInfo());
  EXPECT_EQ(pEmpty->GetStatus(), eEdObjectBrowserFileStatus_Valid);
  EXPECT_EQ(pEmpty->GetTriangles(), 0);
  EXPECT_EQ(pEmpty->GetBVMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pEmpty->GetBVMax(), cVector3f(0, 0, 0));

  // The failure is recorded in the entry's status, and UpdateInfo still returns true.
  iEdObjectBrowserEntry* pBroken = Entry(u"broken.dae");
  ASSERT_TRUE(pBroken->UpdateInfo());
  EXPECT_EQ(pBroken->GetStatus(), eEdObjectBrowserFileStatus_Failed);

  // The picture is rendered when missing, under the builder's name for the full path.
  const tWString sPicture = pCube->GetThumbnailPath();
  EXPECT_EQ(sPicture, mpEditor->GetThumbnailBuilder()->GetThumbnailPath(pCube->GetFile()->GetFullPath()));
  EXPECT_TRUE(cSystem::FileExists(sPicture));
  mpIndex->SaveCache();
  mpIndex->Unlock();
  EXPECT_FALSE(mpIndex->IsCacheChanged());
}

// No UpdateInfo is called here: the list's creator has to measure the entries, fetch their
// pictures and save the index by itself.
TEST_F(EdObjectBrowserEntryTest, TheIndexCreatorLoadsValidPicturesAndMarksFailedEntriesRed) {
  auto* pCreator = new cEdWidgetThumbnailCreatorIndexMesh();
  // The fixture keeps the index. The list is a local of the test, so it is gone before TearDown
  // resets the index and the entries it shows.
  pCreator->SetIndex(mpIndex.get());
  const cVector3f vListPos(100, 100, 5);
  // A 64 wide picture and a spacing of 10 put neighbouring cells 74 units apart.
  const cVector2f vPicture(64, 64), vSpacing(10, 40);
  cEdWidgetThumbnailList list(mpSet, vListPos, cVector2f(300, 300), nullptr, vPicture, vSpacing, pCreator);
  const tWString vFiles[] = {u"unit.dae", u"broken.dae"};
  for (const tWString& sFile : vFiles) {
    cEdWidgetThumbnailItem* pItem = list.AddThumbnail(sFile + u" cell");
    // The item carries the bare entry pointer. Entry returns it as iEdObjectBrowserEntry, the very
    // type it is cast back to further down.
    pItem->SetUserData(Entry(sFile));
  }
  Shot();
  // Drawing the list leaves both items waiting; the frames that follow do the loading. This check
  // shows that the work is not done during the drawing.
  ASSERT_EQ(pCreator->GetPending().size(), 2u);
  Frame({});
  Frame({});
  ASSERT_TRUE(pCreator->GetPending().empty());
  // Items keep the order in which they were added: the cube first, the broken file second.
  cEdWidgetThumbnailItem* pCube = list.GetItems()[0].get();
  cEdWidgetThumbnailItem* pBroken = list.GetItems()[1].get();
  // The statuses have moved on from New although the test measured nothing, so the creator did it.
  EXPECT_EQ(Entry(u"unit.dae")->GetStatus(), eEdObjectBrowserFileStatus_Valid);
  EXPECT_EQ(Entry(u"broken.dae")->GetStatus(), eEdObjectBrowserFileStatus_Failed);
  // The cube shows its rendered picture, the broken file the failure picture.
  ASSERT_NE(pCube->GetImage(), nullptr);
  // Differing from all three stock pictures proves that the image is one of the cube's own, where
  // a non-null check alone would also accept the loading picture.
  for (cGuiGfxElement* pGfx : {list.GetDefaultGfx(), list.GetLoadingGfx(), list.GetFailedGfx()})
    EXPECT_NE(pCube->GetImage(), pGfx);
  EXPECT_TRUE(cSystem::FileExists(Entry(u"unit.dae")->GetThumbnailPath()));
  EXPECT_EQ(pBroken->GetImage(), list.GetFailedGfx());
  // The tool tip is the entry's name.
  EXPECT_EQ(Entry(u"unit.dae")->GetEntryName(), u"unit");
  // The failed entry gets its tool tip as well, so the name stays readable where there is no
  // picture.
  for (cEdWidgetThumbnailItem* pItem : {pCube, pBroken}) {
    EXPECT_EQ(pItem->GetImageWidget()->GetToolTip(), static_cast<iEdObjectBrowserEntry*>(pItem->GetUserData())->GetEntryName());
    EXPECT_TRUE(pItem->GetImageWidget()->GetToolTipEnabled());
  }
  // The second cell's picture, 74 units right of the first, is red.
  Shot();
  // The middle of the second picture: x is 100 + 74 + 5 + 32 = 211 and y is 100 + 5 + 32 = 137, in
  // the set's coordinates, which are then turned into window pixels.
  const float fX = vListPos.x + 74 + 5 + vPicture.x / 2, fY = vListPos.y + 5 + vPicture.y / 2;
  EXPECT_TRUE(PixelIs(ToWindowX(fX), ToWindowY(fY), cColor(1, 0, 0, 1)));
  // The batch's end saved the changed statuses.
  EXPECT_FALSE(pCreator->IsStatusChanged());
  // The test never calls SaveCache, so a cleared flag and an existing file mean that the creator
  // saved the index once nothing was pending.
  EXPECT_FALSE(mpIndex->IsCacheChanged());
  EXPECT_TRUE(cSystem::FileExists(mpIndex->GetCachePath()));
}

}  // namespace
}  // namespace vyke
