// Entries measured and pictured over a real engine: a unit cube, a document without geometry
// and a file that is no mesh.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/browser/EdObjectBrowserIndex.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdResourceTree.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Accepting every entity and always reporting itself available, it leaves the result of measuring
// to the file's contents alone.
class cMeshEntry : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  // The entity is ignored, so no part of a loaded mesh is filtered out of the triangle count or
  // the box.
  bool AcceptEntity(iEntity3D*) override { return true; }
  bool IsAvailable() override { return true; }
};

class cMeshCreator : public iEdObjectBrowserEntryCreator {
 public:
  // Each file gets an attachment of its own; Entry below reads it back from the file and casts it
  // to the entry type.
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override { return new cMeshEntry(apFile); }
};

// Measures in a world of the test's own.
class cTestIndex : public iEdObjectBrowserIndex {
 public:
  // The index covers the files with the extension dae, given without its dot, under the roots
  // passed in.
  cTestIndex(iEditor* apEditor, const tWStringVec& avRoots, cWorld* apWorld)
      : iEdObjectBrowserIndex(apEditor, u"StaticObjects", u"dae", avRoots, new cMeshCreator()), mpWorld(apWorld) {}
  cWorld* GetMeasureWorld() const override { return mpWorld; }
  // Borrowed: the fixture destroys this world, and only after the index is gone.
  cWorld* mpWorld;
};

class EdObjectBrowserEntryTest : public test::cEdWindowTest {
 protected:
  // The files are written before Init, which scans the root; the world is made before the index
  // that measures in it.
  void SetUp() override {
    cEdWindowTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the engine must not
    // be touched until this check has passed.
    if (HasFatalFailure()) return;
    mRoot.MakeFolder("static");
    mRoot.Write("static/unit.dae",
                test::DaeDocument(test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" +
                                                        test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                        test::DaeScene("<node id=\"n\" name=\"Cube\">"
                                                                       "<instance_geometry url=\"#cube\"/></node>")));
    mRoot.Write("static/empty.dae", test::DaeDocument(test::DaeAsset(), test::DaeScene("")));
    mRoot.Write("static/broken.dae", "this is no mesh");
    // The material names wood.dds as its diffuse texture, and both lie in the root beside the
    // static folder, not in it. Neither ends in dae, so neither is an entry of the index.
    test::cEdResourceTree::WriteDDS(mRoot.Path("wood.dds"));
    mRoot.Write("wood.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits><Diffuse File="wood.dds" />)"
                            R"(</TextureUnits></Material>)");
    mpEngine->GetResources()->AddResourceDir(mRoot.Path(), true);
    mpWorld = mpEngine->GetScene()->CreateWorld("MeasureWorld");
    mpIndex = std::make_unique<cTestIndex>(mpEditor, tWStringVec{mRoot.Path()}, mpWorld);
    mpIndex->Lock();
    mpIndex->Init();
    mpIndex->Unlock();
  }
  // GoogleTest runs this even after SetUp failed, hence the null checks. The order matters: the
  // index points to the world, so it goes first, and the world must go while the base class still
  // has the engine up.
  void TearDown() override {
    mpIndex.reset();
    if (mpEditor && mpEditor->GetThumbnailBuilder()) mpEditor->GetThumbnailBuilder()->CleanUp();
    if (mpWorld) mpEngine->GetScene()->DestroyWorld(mpWorld);
    cEdWindowTest::TearDown();
  }
  // The tree below the single root starts with its subfolders, so static is a direct child. A
  // missing folder or file makes at() throw; an attachment of another type gives null.
  iEdObjectBrowserEntry* Entry(const tWString& asFile) {
    auto* pStatic = mpIndex->GetRootDir()->GetSubDirs().at(u"static");
    return dynamic_cast<iEdObjectBrowserEntry*>(pStatic->GetFiles().at(asFile)->GetAttachment());
  }

  test::cTempFolder mRoot;
  cWorld* mpWorld = nullptr;
  std::unique_ptr<cTestIndex> mpIndex;
};

TEST_F(EdObjectBrowserEntryTest, EntriesAreMeasuredOnceAndPictured) {
  mpIndex->Lock();
  iEdObjectBrowserEntry* pCube = Entry(u"unit.dae");
  // Init only finds the files; an entry stays New until UpdateInfo measures it.
  ASSERT_EQ(pCube->GetStatus(), eEdObjectBrowserFileStatus_New);
  ASSERT_TRUE(pCube->UpdateInfo());
  EXPECT_EQ(pCube->GetStatus(), eEdObjectBrowserFileStatus_Valid);
  EXPECT_EQ(pCube->GetTriangles(), 12) << "six faces of two triangles";
  EXPECT_EQ(pCube->GetBVMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pCube->GetBVMax(), cVector3f(1, 1, 1));
  // Only one root was given, so the file belongs to index 0.
  EXPECT_EQ(pCube->GetInfo()->mlRootIndex, 0);
  // Root index and time stamp together tell a later scan whether the measures still hold.
  EXPECT_EQ(pCube->GetInfo()->mlTimeStamp, pCube->GetFile()->GetModificationTime());
  EXPECT_TRUE(mpIndex->IsCacheChanged());

  // No geometry: a box at the origin, not the inverted start box, and still Valid.
  iEdObjectBrowserEntry* pEmpty = Entry(u"empty.dae");
  ASSERT_TRUE(pEmpty->UpdateInfo());
  EXPECT_EQ(pEmpty->GetStatus(), eEdObjectBrowserFileStatus_Valid);
  EXPECT_EQ(pEmpty->GetTriangles(), 0);
  EXPECT_EQ(pEmpty->GetBVMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pEmpty->GetBVMax(), cVector3f(0, 0, 0));

  iEdObjectBrowserEntry* pBroken = Entry(u"broken.dae");
  // The return value says that the update ran, not that the mesh loaded: a broken file also gives
  // true, and its status tells the failure.
  ASSERT_TRUE(pBroken->UpdateInfo());
  EXPECT_EQ(pBroken->GetStatus(), eEdObjectBrowserFileStatus_Failed);

  // The picture is rendered when missing, under the builder's name for the full path.
  const tWString sPicture = pCube->GetThumbnailPath();
  EXPECT_EQ(sPicture, mpEditor->GetThumbnailBuilder()->GetThumbnailPath(pCube->GetFile()->GetFullPath()));
  EXPECT_TRUE(cSystem::FileExists(sPicture));
  // Saving clears the changed flag that the measuring had set.
  mpIndex->SaveCache();
  mpIndex->Unlock();
  EXPECT_FALSE(mpIndex->IsCacheChanged());
}

}  // namespace
}  // namespace vyke
