// Static objects over a real engine: COLLADA cubes written by the test become engine meshes, a
// missing mesh keeps its element, and the per-mesh defaults list goes through its file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdStaticObjectDefaults.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/world/StaticObjectFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

using EdObjStaticObjectTest = cStaticObjectFixture;

// Builds static objects from XML elements, then saves, exports, clones and reloads them to see
// what survives each trip. A mesh path becomes an entry of the world's file index, and the object
// holds that entry beside an engine mesh. The two can part: a path that is not found, or a file
// that cannot be read, leaves an object without an engine mesh. The defaults test stands apart
// from the world and works on a list file in its own temporary folder. The last test sorts one
// cube's sub mesh among scaled cubes that act as areas.
TEST_F(EdObjStaticObjectTest, LoadsByPathIntoTheIndexAndSavesItsAttributesInOrder) {
  cXmlElement* pElement = NewElement("Crate", "cube.dae");
  pElement->SetAttributeBool("CastShadows", false);
  pElement->SetAttributeColor("IllumColor", cColor(0.5f, 0.25f, 1, 1));
  cEdObjStaticObject* pObject = Load(pElement);
  ASSERT_NE(pObject, nullptr);
  ASSERT_NE(pObject->GetEngineMesh(), nullptr);
  EXPECT_NE(pObject->GetEngineMesh()->GetMeshEntity(), nullptr);
  // The engine mesh is loaded from the indexed file's path.
  auto* pLoaded = dynamic_cast<cEngineLoadedMesh*>(pObject->GetEngineMesh());
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(cString::GetFileName(pLoaded->GetMeshFile()), "cube.dae");
  EXPECT_FALSE(pObject->GetCastShadows());
  ASSERT_NE(pObject->GetMeshFile(), nullptr);
  // The index keeps the path relative to the editor's folder.
  EXPECT_EQ(cString::GetFileName(pObject->GetMeshFile()->GetPath()), "cube.dae");
  EXPECT_EQ(pObject->GetMeshFile()->GetUsers(), 1);

  // Setting the same path again rebuilds the mesh and keeps one user.
  pObject->SetMeshFile("cube.dae");
  EXPECT_EQ(pObject->GetMeshFile()->GetUsers(), 1);
  EXPECT_NE(pObject->GetEngineMesh(), nullptr);

  cXmlElement saved("Track", nullptr);
  ASSERT_TRUE(pObject->SaveToElement(&saved));
  cXmlElement* pSaved = saved.GetFirstElement("StaticObject");
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->GetAttribute("Filename"), nullptr);
  // The fallback -7 differs from the -1 that an export writes, so a missing attribute fails here
  // instead of passing for a real value. CastShadows below likewise falls back to the opposite of
  // what is expected.
  EXPECT_EQ(pSaved->GetAttributeInt("FileIndex", -7), pObject->GetMeshFile()->GetNumber());
  EXPECT_FALSE(pSaved->GetAttributeBool("CastShadows", true));
  std::vector<std::string> vOwn;
  // The element may carry other attributes too, so just these ten are picked out, in the order
  // they were written. The comparison then fails on a changed order as well as on a missing name.
  for (const std::string& sName : pSaved->GetAttributeOrder()) {
    for (const char* sOwn : {"WorldPos", "FileIndex", "Collides", "CastShadows", "IsOccluder", "ColorMul",
                             "CulledByDistance", "CulledByFog", "IllumColor", "IllumBrightness"}) {
      if (sName == sOwn) vOwn.push_back(sName);
    }
  }
  EXPECT_EQ(vOwn, (std::vector<std::string>{"WorldPos", "FileIndex", "Collides", "CastShadows", "IsOccluder",
                                            "ColorMul", "CulledByDistance", "CulledByFog", "IllumColor",
                                            "IllumBrightness"}));

  // An export names the file by path so the element stands without the map's index.
  cXmlElement exported("Export", nullptr);
  // The format writes into this local element for the time of the export. The pointer is cleared
  // straight after, because the element dies with the test body while the format belongs to the
  // world.
  mpWorld->mpFormat->mpWriteInto = &exported;
  ASSERT_TRUE(mpWorld->ExportObjects({pObject}, mFolder.Path("out.vkx")));
  mpWorld->mpFormat->mpWriteInto = nullptr;
  cXmlElement* pExported = exported.GetFirstElement("StaticObject");
  ASSERT_NE(pExported, nullptr);
  EXPECT_EQ(pExported->GetAttributeInt("FileIndex", -7), -1);
  EXPECT_EQ(pExported->GetAttributeString("Filename"), pObject->GetMeshFile()->GetPath());
  EXPECT_FALSE(mpWorld->IsExporting());

  // Read back by number alone.
  cEdIndexedFile* pFile = pObject->GetMeshFile();
  // The object goes, but two things it produced are still used: pSaved belongs to the local root
  // element, and pFile must remain the same index entry although its one user is gone, or the
  // number in the element would name nothing.
  mpWorld->GetMainObjectContainer()->DestroyObject(pObject, false, false);
  cEdObjStaticObject* pAgain = Load(pSaved);
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pAgain->GetMeshFile(), pFile);
  cColor illum;
  ASSERT_TRUE(pAgain->GetPropertyColor(cTypeStaticObject::kPropIllumColor, illum));
  EXPECT_EQ(illum, cColor(0.5f, 0.25f, 1, 1));

  // A file the engine cannot read leaves the live object without an engine mesh.
  mFolder.Write("res/models/broken.dae", "not a mesh");
  pAgain->SetMeshFile("broken.dae");
  // The cube was loaded before, so this also shows that a failed load does not leave the previous
  // engine mesh in place.
  EXPECT_EQ(pAgain->GetEngineMesh(), nullptr);
}

TEST_F(EdObjStaticObjectTest, AMissingMeshKeepsTheObjectAndWritesItsElementBackUnchanged) {
  cXmlElement* pElement = NewElement("Lost", "gone.dae");
  pElement->SetAttributeString("WorldPos", "1 2 3");
  pElement->SetAttributeString("Extra", "kept");
  // A child element with an attribute of its own shows that the kept element is copied in depth,
  // not just its attribute list.
  pElement->CreateChildElement("Pose")->SetAttributeUInt("Hash", 5);
  cEdObjStaticObject* pObject = Load(pElement);
  // The object is still created, so this log line is what tells the user about the lost mesh. It
  // has to appear exactly once per load.
  EXPECT_EQ(mLog.Count("ERROR: Mesh file not found for object Lost\n"), 1);
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetEngineMesh(), nullptr);

  cXmlElement saved("Track", nullptr);
  ASSERT_TRUE(pObject->SaveToElement(&saved));
  cXmlElement* pSaved = saved.GetFirstElement("StaticObject");
  ASSERT_NE(pSaved, nullptr);
  // Comparing the whole order list catches attributes that were added or dropped on the way, which
  // the loop over the original names alone would not.
  EXPECT_EQ(pSaved->GetAttributeOrder(), pElement->GetAttributeOrder());
  for (const tString& sName : pElement->GetAttributeOrder()) {
    EXPECT_EQ(pSaved->GetAttributeString(sName), pElement->GetAttributeString(sName)) << sName;
  }
  ASSERT_NE(pSaved->GetFirstElement("Pose"), nullptr);
  EXPECT_EQ(pSaved->GetFirstElement("Pose")->GetAttributeUInt("Hash"), 5u);
}

TEST_F(EdObjStaticObjectTest, AMissingMeshObjectWritesItsIDNameAndTransformOverItsElementAndACloneItsOwn) {
  cXmlElement* pElement = NewElement("Lost", "gone.dae", 40);
  pElement->SetAttributeString("WorldPos", "1 2 3");
  pElement->SetAttributeString("Extra", "kept");
  cEdObjStaticObject* pObject = Load(pElement);
  ASSERT_NE(pObject, nullptr);
  // Moved, turned, scaled, renamed and given another ID, as an edit or a clash on load would.
  pObject->SetTranslation(cVector3f(4, 5, 6));
  pObject->SetRotation(cVector3f(0, 1.5f, 0));
  pObject->SetScale(cVector3f(2, 2, 2));
  pObject->SetName(u"Found");
  pObject->SetID(77);

  // Expects rather than asserts, since an ASSERT macro returns without a value and cannot be used
  // in a function that returns one. The callers assert on the returned pointer instead.
  auto Saved = [](iEdObject* apObject, cXmlElement& aParent) {
    EXPECT_TRUE(apObject->SaveToElement(&aParent));
    return aParent.GetFirstElement("StaticObject");
  };
  cXmlElement saved("Track", nullptr);
  cXmlElement* pSaved = Saved(pObject, saved);
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->GetAttributeUInt("ID"), 77u);
  EXPECT_EQ(pSaved->GetAttributeString("Name"), "Found");
  EXPECT_EQ(pSaved->GetAttributeVector3f("WorldPos"), cVector3f(4, 5, 6));
  EXPECT_EQ(pSaved->GetAttributeVector3f("Rotation"), cVector3f(0, 1.5f, 0));
  EXPECT_EQ(pSaved->GetAttributeVector3f("Scale"), cVector3f(2, 2, 2));
  // The rest as read.
  EXPECT_EQ(pSaved->GetAttributeString("Extra"), "kept");
  EXPECT_EQ(pSaved->GetAttributeString("Filename"), "gone.dae");
  EXPECT_EQ(pSaved->GetAttributeInt("FileIndex"), -1);

  tEdObjectIDVec vIDs;
  // The IDs for a clone are gathered first and then passed to Clone, so the clone does not share
  // 77 with its source.
  pObject->GetNewIDs(vIDs);
  iEdObject* pClone = pObject->Clone(vIDs, true, true);
  ASSERT_NE(pClone, nullptr);
  ASSERT_NE(pClone->GetID(), 77u);
  cXmlElement cloned("Track", nullptr);
  cXmlElement* pCloned = Saved(pClone, cloned);
  ASSERT_NE(pCloned, nullptr);
  EXPECT_EQ(pCloned->GetAttributeUInt("ID"), pClone->GetID());
  // Attribute strings are 8 bit and object names 16 bit, so the attribute is widened before the
  // two are compared.
  EXPECT_EQ(cString::To16Char(pCloned->GetAttributeString("Name")), pClone->GetName());
  EXPECT_NE(pCloned->GetAttributeString("Name"), "Found");
  // The clone takes over the kept element as well; just the ID, name and transform in it are
  // replaced by the clone's own.
  EXPECT_EQ(pCloned->GetAttributeString("Extra"), "kept");
}

TEST_F(EdObjStaticObjectTest, APoseOfAnotherSkeletonIsKeptButNotApplied) {
  cXmlElement* pElement = NewElement("Posed", "cube.dae");
  cXmlElement* pPose = pElement->CreateChildElement("Pose");
  pPose->SetAttributeUInt("Hash", 99);
  // One whole bone and three stray numbers.
  pPose->CreateChildText("1 0 0 0 1 2 3 0.5 0.5 0.5");
  iEdObjectData* pData = mpWorld->GetTypeByName(u"Static Object")->CreateData();
  ASSERT_TRUE(pData->LoadFromElement(pElement));
  auto* pStatic = static_cast<cEdObjStaticObjectData*>(pData);
  EXPECT_EQ(pStatic->GetPoseHash(), 99u);
  // Ten numbers at seven per bone, four for the turn and three for the position, give one bone and
  // a rest of three that is dropped. The position is therefore the fifth to seventh number, 1 2 3.
  ASSERT_EQ(pStatic->GetPose().size(), 1u);
  EXPECT_EQ(pStatic->GetPose()[0].GetTranslation(), cVector3f(1, 2, 3));
  auto* pObject = dynamic_cast<cEdObjStaticObject*>(pData->CreateObject(mpWorld->GetMainObjectContainer()));
  ASSERT_NE(pObject, nullptr);
  ASSERT_NE(pObject->GetEngineMesh(), nullptr);
  // Hash 99 does not match the cube's skeleton, so the mesh stays in its own pose while the data
  // still holds the bone it read. Saving that data below must write the pose again.
  EXPECT_FALSE(pObject->GetEngineMesh()->IsPoseDifferent());

  // What a copy from the object would give the data: the file's number.
  pData->SetInt(cTypeStaticObject::kPropFileIndex, pObject->GetMeshFile()->GetNumber());
  cXmlElement saved("Track", nullptr);
  ASSERT_TRUE(pData->SaveToElement(&saved));
  cXmlElement* pSavedPose = saved.GetFirstElement("StaticObject")->GetFirstElement("Pose");
  ASSERT_NE(pSavedPose, nullptr);
  EXPECT_EQ(pSavedPose->GetAttributeUInt("Hash"), 99u);
  pObject->FinishCreation(true);

  // The object's mesh carries no pose, so a copy of it has none to write.
  std::unique_ptr<iEdObjectData> pCopy(mpStaticType->CreateData());
  pCopy->CopyFromObject(pObject);
  auto* pStaticCopy = static_cast<cEdObjStaticObjectData*>(pCopy.get());
  // Hash 0 together with an empty list stands for no pose, and saving such data writes no Pose
  // child at all.
  EXPECT_EQ(pStaticCopy->GetPoseHash(), 0u);
  EXPECT_TRUE(pStaticCopy->GetPose().empty());
  cXmlElement copied("Track", nullptr);
  ASSERT_TRUE(pCopy->SaveToElement(&copied));
  ASSERT_NE(copied.GetFirstElement("StaticObject"), nullptr);
  EXPECT_EQ(copied.GetFirstElement("StaticObject")->GetFirstElement("Pose"), nullptr);
}

TEST(EdStaticObjectDefaultsTest, AllFiveFlagsAreStoredAndAFailedSaveStaysDirty) {
  cTempFolder mFolder;
  cLogCapture mLog;
  const tWString sFile = mFolder.Path("defaults.lst");
  cEdStaticObjectDefaults defaults(sFile);
  // The reference points into the list, so the flags changed through it are what Save writes. The
  // list already counts as dirty after the lookup, before a flag has been changed.
  cEdStaticObjectDefaults::tEntry& entry = defaults.GetEntry(u"models/cube.dae");
  EXPECT_TRUE(defaults.IsDirty());
  entry.mbCulledByDistance = false;
  entry.mbCulledByFog = false;
  entry.mbIsOccluder = false;
  ASSERT_TRUE(defaults.Save());
  EXPECT_FALSE(defaults.IsDirty());

  // A second list on the same path has nothing in memory, so the flags it returns come from the
  // file. Three were cleared and two left true, which shows both values making the trip.
  cEdStaticObjectDefaults reread(sFile);
  reread.Load();
  EXPECT_FALSE(reread.IsDirty());
  const cEdStaticObjectDefaults::tEntry& back = reread.GetEntry(u"models/cube.dae");
  EXPECT_TRUE(back.mbCollides);
  EXPECT_TRUE(back.mbCastShadows);
  EXPECT_FALSE(back.mbIsOccluder);
  EXPECT_FALSE(back.mbCulledByDistance);
  EXPECT_FALSE(back.mbCulledByFog);

  // Only a file newer than the last read is read again (it holds Collides true).
  const std::filesystem::path file(cSystem::WideToUtf8(sFile));
  // The file's own time is the base for the ages below, so the cases do not depend on how long the
  // test has been running.
  const auto written = std::filesystem::last_write_time(file);
  struct tCase {
    const char* msName;
    std::filesystem::file_time_type::duration mAge;
    bool mbReread;
  };
  for (const tCase& c : {tCase{"older", -std::chrono::hours(1), false}, tCase{"as old", {}, false},
                         tCase{"newer", std::chrono::hours(1), true}}) {
    // The case before has shifted the file's time. Without this reset the first Load would
    // remember the shifted time, and the age would no longer be relative to what was read.
    std::filesystem::last_write_time(file, written);
    cEdStaticObjectDefaults list(sFile);
    list.Load();
    // This edit is in memory only and marks whether the second Load read the file. In the newer
    // case the stored true replaces it; in the older and equal cases the false stays.
    list.GetEntry(u"models/cube.dae").mbCollides = false;
    std::filesystem::last_write_time(file, written + c.mAge);
    list.Load();
    EXPECT_EQ(list.GetEntry(u"models/cube.dae").mbCollides, c.mbReread) << c.msName;
  }

  cEdStaticObjectDefaults unwritable(mFolder.Path("no/such/folder/defaults.lst"));
  // The lookup makes the list dirty, and the folder does not exist, so Save has something to write
  // and nowhere to put it. Staying dirty lets a later save try again.
  unwritable.GetEntry(u"a.dae");
  mLog.Clear();
  EXPECT_FALSE(unwritable.Save());
  EXPECT_TRUE(unwritable.IsDirty());
  EXPECT_GE(mLog.CountContaining("Could not save static object defaults"), 1);
}

}  // namespace

// A unit cube sorted into cubic areas given as (centre's offset along x, edge length).
TEST_F(EdObjStaticObjectTest, ASubMeshGoesToTheSmallestAreaHoldingItOrElseTheLargestItOverlaps) {
  cEdObjStaticObject* pCube = MakeCube("Cube", 1, cVector3f(0, 0, 0));
  ASSERT_NE(pCube, nullptr);
  cMeshEntity* pEntity = pCube->GetEngineMesh()->GetMeshEntity();
  ASSERT_NE(pEntity, nullptr);
  // With a single sub mesh, each case has exactly one thing to place, and the winner can be given
  // as one index.
  ASSERT_EQ(pEntity->GetSubMeshEntityNum(), 1);
  cBoundingVolume* pBV = pEntity->GetSubMeshEntity(0)->GetBoundingVolume();
  // The areas are placed around the box's centre, wherever the file puts it.
  const cVector3f vCentre = pBV->GetWorldCenter();
  // The cases below are worked out for a cube reaching 0.5 from its centre to each side, so the
  // size is asserted before they run.
  for (int c = 0; c < 3; ++c) ASSERT_NEAR(pBV->GetSize()[c], 1.0f, 1e-4f);

  struct tArea {
    float mfX;
    float mfSize;
  };
  struct tCase {
    const char* msName;
    std::vector<tArea> mvAreas;
    int mlWinner;  // -1: none
  };
  // Relative to its centre the cube spans -0.5 to 0.5. In the straddling case the areas span 0 to
  // 2 and -2.7 to 0.3, so neither holds it and edge 3 beats edge 2. The touching area starts at
  // 0.5, exactly on the cube's face. In the fifth case 0 to 6 overlaps and is far larger, but -0.6
  // to 0.6 holds the whole cube and wins.
  const std::vector<tCase> vCases = {
      {"nested: the inner one", {{0, 4}, {0, 2}}, 1},
      {"straddling two, inside neither: the larger", {{1, 2}, {-1.2f, 3}}, 1},
      {"equal sizes: the earlier", {{0.9f, 2}, {-0.9f, 2}}, 0},
      {"touching faces overlap", {{1, 1}}, 0},
      {"holding it beats a larger overlap", {{3, 6}, {0, 1.2f}}, 1},
      {"none overlapping", {{5, 1}}, -1},
  };
  // Runs on through all the cases, because the areas of earlier cases stay in the world and each
  // object needs its own ID and name.
  int lID = 10;
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::vector<cEdBatchAreaFill> vFills;
    for (const tArea& area : c.mvAreas) {
      cEdObjStaticObject* pArea = MakeCube("Area" + std::to_string(lID), lID, cVector3f(0, 0, 0));
      ++lID;
      ASSERT_NE(pArea, nullptr);
      pArea->SetTranslation(vCentre + cVector3f(area.mfX, 0, 0));
      pArea->SetScale(cVector3f(area.mfSize, area.mfSize, area.mfSize));
      vFills.push_back({pArea, {}});
    }
    // Only the areas listed in vFills compete, so those left over from earlier cases have no say.
    // Their order is that of mvAreas, which decides between equal sizes.
    pCube->AssignSubMeshesToBatchAreas(vFills);
    // Every area is checked, not just the winner, so a sub mesh placed in two areas fails. A
    // winner of -1 matches no index and expects all of them empty.
    for (int i = 0; i < static_cast<int>(vFills.size()); ++i)
      EXPECT_EQ(vFills[static_cast<size_t>(i)].mvSubMeshes.size(), i == c.mlWinner ? 1u : 0u) << "area " << i;
  }
}

}  // namespace vyke::test
