/*
 * Drives a cWorld through its public calls and checks, after each change, that the views of its
 * contents agree: the list per kind, the id registry, the static and dynamic renderable containers
 * or the manager that replaces them, and the sets of awake entities. Most tests share a fixture
 * whose world has no engine services; the physics tests build their own world around a recording
 * physics world. A long random run compares the world with a simple model kept beside it. The last
 * tests cover the AI node container alone, whose name, id and cell lookups need Compile after
 * nodes are added. Entities are freed by the destroy calls, so tests read an id before destroying
 * its entity.
 */
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderableContainer_DynBoxTree.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/SubMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/Beam.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Terrain.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/JobManager.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/sound/SoundEntity.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with an empty world
// and its own mesh, and nothing leaks from one test into the next.
class cWorldTest : public ::testing::Test {
 protected:
  // The order of the three sub-meshes matters to later tests. The collision shape sits at index 1,
  // between two drawn ones, so those tests write "i != 1" for "is drawn". Inserting or reordering
  // sub-meshes here breaks these checks and the expected count of 3.
  cWorldTest() {
    mMesh.CreateSubMesh("body");
    mMesh.CreateSubMesh("collider")->SetIsCollideShape(true);
    mMesh.CreateSubMesh("lid");
  }

  // Declared before the world, so it outlives the entities that use it.
  cMesh mMesh{"box.msh", u"/box.msh", nullptr, nullptr};
  // The ten services a world can be given are all null here, so textures, sounds and particle
  // systems can't be loaded. Tests rely on that for their failure cases. A test that needs physics
  // or jobs builds its own cWorld.
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

  // Usable only while the world still has its own containers. After
  // CreateRenderableContainerManager, GetRenderableContainer returns null and this would call
  // through a null pointer, so later checks must ask the manager.
  bool InStatic(iRenderable* apObject) const {
    return mWorld.GetRenderableContainer(eWorldContainerType_Static)->Contains(apObject);
  }
  // Has the same limit as InStatic: call it before the manager is created, not after.
  bool InDynamic(iRenderable* apObject) const {
    return mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->Contains(apObject);
  }
};

// Two billboards share the name "twin" so that the test shows which one a name finds (the first
// made), while the ids still tell them apart.
TEST_F(cWorldTest, EntitiesAreListedByKindAndFoundByNameAndTypedID) {
  cBillboard* pFirst = mWorld.CreateBillboard("twin", cVector2f(1, 1), eBillboardType_Point, "", false);
  cBillboard* pSecond = mWorld.CreateBillboard("twin", cVector2f(1, 1), eBillboardType_Point, "", false);
  cLightPoint* pLight = mWorld.CreateLightPoint("lamp", "", false);
  cFogArea* pFog = mWorld.CreateFogArea("fog", true);
  const tID exposureID = mWorld.CreateExposureAreaID("exposure");

  // The list holds both twins: a repeated name is neither refused nor replaces the earlier entity.
  EXPECT_EQ(mWorld.GetBillboards().size(), 2u);
  EXPECT_EQ(mWorld.GetBillboard("twin"), pFirst);
  EXPECT_EQ(mWorld.GetBillboard("none"), nullptr);
  EXPECT_EQ(mWorld.GetLight("lamp"), pLight);
  EXPECT_EQ(mWorld.GetBillboardFromID(pSecond->GetID()), pSecond);
  EXPECT_EQ(mWorld.GetLightFromID(pLight->GetID()), pLight);
  EXPECT_EQ(mWorld.GetFogAreaFromID(pFog->GetID()), pFog);
  EXPECT_EQ(mWorld.GetExposureAreaFromID(exposureID), mWorld.GetExposureArea("exposure"));
  EXPECT_EQ(mWorld.GetEntityFromID(pFirst->GetID()), static_cast<iEntity3D*>(pFirst));
  // Another kind's id, or the directional light's (it has none), finds nothing.
  EXPECT_EQ(mWorld.GetLightFromID(pFirst->GetID()), nullptr);
  EXPECT_EQ(mWorld.GetFogAreaFromID(pLight->GetID()), nullptr);
  EXPECT_EQ(mWorld.GetDirectionalLight()->GetID(), tID_Invalid);
  EXPECT_EQ(mWorld.GetLightFromID(mWorld.GetDirectionalLight()->GetID()), nullptr);
  EXPECT_EQ(mWorld.GetDirectionalLight()->GetName(), "WorldDirectional");
  EXPECT_EQ(mWorld.FindLightByInnerID(pLight->GetUniqueID()), pLight);
  // The rope's concrete kind follows the type argument, yet both kinds are looked up through the
  // same rope calls.
  iRopeEntity* pRope = mWorld.CreateRopeEntity("rope", eRopeType_Billboard, nullptr, 8);
  EXPECT_EQ(pRope->GetEntityType(), eEntityType_RopeEntityBillboard);
  // The value 7 is neither of the two rope types used in these tests, and creation still succeeds
  // with a 3D rope instead of returning null.
  EXPECT_EQ(mWorld.CreateRopeEntity("tube", static_cast<eRopeType>(7), nullptr, 8)->GetEntityType(),
            eEntityType_RopeEntity3D);
  EXPECT_EQ(mWorld.GetRopeEntityFromID(pRope->GetID()), pRope);
  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  EXPECT_EQ(mWorld.GetBeamFromID(pBeam->GetID()), pBeam);
  // A beam's end belongs to the beam: destroying it through the world does nothing.
  mWorld.DestroyEntity(pBeam->GetEnd());
  EXPECT_EQ(mWorld.GetBeam("beam"), pBeam);
  EXPECT_EQ(pLight->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_Default));

  // The iterator walks in order of creation. PeekNext shows the coming entity without moving on,
  // so the Next after it returns the same one, and Next past the end returns null instead of
  // failing.
  cBillboardIterator* pIt = mWorld.GetBillboardIterator();
  EXPECT_EQ(pIt->Next(), pFirst);
  EXPECT_EQ(pIt->PeekNext(), pSecond);
  EXPECT_EQ(pIt->Next(), pSecond);
  EXPECT_FALSE(pIt->HasNext());
  EXPECT_EQ(pIt->Next(), nullptr);
  // The caller holds the iterator's one reference and must give it back; the iterator must not be
  // used after this.
  pIt->Release();
}

// Each kind is found by its name (the first of that name) and by its own id; an id of another
// kind, or an id whose entity was destroyed and whose slot a newer entity of the same kind took,
// finds nothing.
TEST_F(cWorldTest, EveryKindIsFoundByNameAndByItsOwnIdOnly) {
  // Wraps the create and find calls of one kind behind the same three signatures, so that a single
  // loop can put ten kinds through identical checks. To cover another kind, add a row.
  struct tKind {
    const char* mpWhat;
    std::function<iEntity3D*(const tString&)> mCreate;
    std::function<iEntity3D*(const tString&)> mByName;
    std::function<iEntity3D*(const tID&)> mByID;
  };
  cWorld& w = mWorld;
  // The lambdas return iEntity3D*, so the typed results are converted to the base class before
  // they are compared, and a null result stays null. The two light rows share GetLight and
  // GetLightFromID, which is why no light may survive its own turn in the loop.
  const tKind vKinds[] = {
      {"lens flare", [&](const tString& s) { return w.CreateLensFlare(s, cVector2f(1, 1), "", false); },
       [&](const tString& s) { return w.GetLensFlare(s); }, [&](const tID& id) { return w.GetLensFlareFromID(id); }},
      {"billboard group", [&](const tString& s) { return w.CreateBillboardGroup(s, "", false); },
       [&](const tString& s) { return w.GetBillboardGroup(s); },
       [&](const tID& id) { return w.GetBillboardGroupFromID(id); }},
      {"cloth", [&](const tString& s) { return w.CreateClothEntity(s, nullptr); },
       [&](const tString& s) { return w.GetClothEntity(s); }, [&](const tID& id) { return w.GetClothEntityFromID(id); }},
      {"gui set entity", [&](const tString& s) { return w.CreateGuiSetEntity(s, nullptr, false); },
       [&](const tString& s) { return w.GetGuiSetEntity(s); },
       [&](const tID& id) { return w.GetGuiSetEntityFromID(id); }},
      {"force field", [&](const tString& s) { return w.CreateForceField(s, false, false); },
       [&](const tString& s) { return w.GetForceField(s); }, [&](const tID& id) { return w.GetForceFieldFromID(id); }},
      {"dynamic mesh", [&](const tString& s) { return w.CreateMeshEntity(s, &mMesh, false); },
       [&](const tString& s) { return w.GetDynamicMeshEntity(s); },
       [&](const tID& id) { return w.GetMeshEntityFromID(id); }},
      {"spot light", [&](const tString& s) { return w.CreateLightSpot(s, "", false); },
       [&](const tString& s) { return w.GetLight(s); }, [&](const tID& id) { return w.GetLightFromID(id); }},
      {"box light", [&](const tString& s) { return w.CreateLightBox(s, false); },
       [&](const tString& s) { return w.GetLight(s); }, [&](const tID& id) { return w.GetLightFromID(id); }},
      {"3D rope", [&](const tString& s) { return w.CreateRopeEntity(s, eRopeType_3D, nullptr, 8); },
       [&](const tString& s) { return w.GetRopeEntity(s); }, [&](const tID& id) { return w.GetRopeEntityFromID(id); }},
      {"billboard", [&](const tString& s) { return w.CreateBillboard(s, cVector2f(1, 1), eBillboardType_Point, "", false); },
       [&](const tString& s) { return w.GetBillboard(s); }, [&](const tID& id) { return w.GetBillboardFromID(id); }},
  };
  // Ids of other kinds: a fog area's for every kind, a billboard's for all but the billboards.
  cFogArea* pOther = mWorld.CreateFogArea("other", false);
  // Lives through the whole loop under a name that is not "twin", so it can't disturb the name
  // lookups, but its id is a valid foreign id for the other kinds.
  cBillboard* pBillboard = mWorld.CreateBillboard("bb", cVector2f(1, 1), eBillboardType_Point, "", false);
  for (const tKind& k : vKinds) {
    iEntity3D* pFirst = k.mCreate("twin");
    iEntity3D* pSecond = k.mCreate("twin");
    // ASSERT stops the test here because the lines below dereference the pointer.
    ASSERT_NE(pFirst, nullptr) << k.mpWhat;
    ASSERT_NE(pFirst->GetID(), tID_Invalid) << k.mpWhat;
    EXPECT_EQ(k.mByName("twin"), pFirst) << k.mpWhat;
    // Names are matched with their case: "Twin" must not find "twin".
    EXPECT_EQ(k.mByName("Twin"), nullptr) << k.mpWhat;
    EXPECT_EQ(k.mByID(pSecond->GetID()), pSecond) << k.mpWhat;
    EXPECT_EQ(k.mByID(pOther->GetID()), nullptr) << k.mpWhat;
    // Building a tString makes this a comparison of text. Comparing two const char pointers would
    // compare addresses instead. Billboards are left out because for them this id is a valid one.
    if (k.mpWhat != tString("billboard")) {
      EXPECT_EQ(k.mByID(pBillboard->GetID()), nullptr) << k.mpWhat;
    }
    EXPECT_EQ(k.mByID(tID_Invalid), nullptr) << k.mpWhat;

    // Copied before the destroy call, since pFirst can't be read afterwards.
    const tID staleID = pFirst->GetID();
    mWorld.DestroyEntity(pFirst);
    // With the first twin gone, the name falls through to the second, so the name lookup keeps no
    // link to the destroyed entity.
    EXPECT_EQ(k.mByName("twin"), pSecond) << k.mpWhat;
    // Made right after the destruction so that it can take the freed slot. An id holds a space, an
    // inner number and a location; the old id may share the location with the newer entity but
    // must still find nothing, both in the typed and in the general lookup.
    iEntity3D* pNewer = k.mCreate("newer");
    EXPECT_EQ(k.mByID(staleID), nullptr) << k.mpWhat;
    EXPECT_EQ(mWorld.GetEntityFromID(staleID), nullptr) << k.mpWhat;
    EXPECT_EQ(k.mByID(pNewer->GetID()), pNewer) << k.mpWhat;
    // Clears the kind's list before the next row. Without this a leftover "twin" spot light would
    // be found by name when the box lights have their turn.
    mWorld.DestroyEntity(pSecond);
    mWorld.DestroyEntity(pNewer);
    EXPECT_EQ(k.mByName("twin"), nullptr) << k.mpWhat;
  }
}

// A new world: active, not heard, its sun and environment particles and terrain off, no size,
// new entities in the default space, an unnamed root node, four jobs of each kind without
// workers, no physics world, no sort or occlusion planes, and its static and dynamic containers
// in place of a manager.
TEST_F(cWorldTest, ANewWorldStartsWithItsInitialSettings) {
  EXPECT_EQ(mWorld.GetScriptableClassName(), "cWorld");
  EXPECT_EQ(mWorld.GetName(), "test");
  EXPECT_TRUE(mWorld.GetFileName().empty());
  EXPECT_TRUE(mWorld.IsActive());
  EXPECT_FALSE(mWorld.IsAudible());
  EXPECT_FALSE(mWorld.GetDirectionalLightActive());
  EXPECT_FALSE(mWorld.GetEnvParticlesActive());
  EXPECT_FALSE(mWorld.GetTerrainActive());
  EXPECT_EQ(mWorld.GetTerrain(), nullptr);
  EXPECT_EQ(mWorld.GetWorldSize(), cVector3f(0, 0, 0));
  EXPECT_EQ(mWorld.GetCurrentIDSpace(), eIDSpace_Default);
  ASSERT_NE(mWorld.GetRootNode(), nullptr);
  EXPECT_EQ(mWorld.GetRootNode()->GetName(), "");
  EXPECT_EQ(mWorld.GetJobCount(), 4);
  EXPECT_EQ(mWorld.GetPhysicsWorld(), nullptr);
  EXPECT_EQ(mWorld.GetSortPlaneNum(), 0);
  EXPECT_EQ(mWorld.GetOcclusionPlaneBuffer(), nullptr);
  EXPECT_EQ(mWorld.GetEnvironmentParticleNum(), 0);
  EXPECT_NE(mWorld.GetDetailMeshes(), nullptr);
  EXPECT_EQ(mWorld.GetContainerManager(), nullptr);
  EXPECT_NE(mWorld.GetRenderableContainer(eWorldContainerType_Static), nullptr);
  EXPECT_NE(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic), nullptr);
  // No slots exist before the first entity is registered. The sun is already there but has no id,
  // so it takes none.
  EXPECT_EQ(mWorld.GetIDManager()->GetSlotNum(eIDSpace_Default), 0);
  EXPECT_TRUE(mWorld.GetLights().empty());
}

// The containers a new world sorts its renderables into, and the tables it keeps: static ones in
// a hash tree that merges below 12 objects a node and splits above 24, moving ones in a box tree,
// and after compilation a manager whose main container is such a hash tree again; detail meshes
// in 8 cells a side; identifiers in 256 spaces.
TEST_F(cWorldTest, ANewWorldSortsIntoAHashTreeAndABoxTreeAndItsManagerIntoAHashTree) {
  // The cast checks the container's concrete class and also gives access to the thresholds, which
  // are read from the hash tree type. It yields null for another class, which the ASSERT catches
  // before the reads.
  auto* pStatic =
      dynamic_cast<cRenderableContainer_HashTree*>(mWorld.GetRenderableContainer(eWorldContainerType_Static));
  ASSERT_NE(pStatic, nullptr);
  EXPECT_EQ(pStatic->GetMergeObjectsPerNode(), 12);
  EXPECT_EQ(pStatic->GetSplitObjectsPerNode(), 24);
  EXPECT_NE(dynamic_cast<cRenderableContainer_DynBoxTree*>(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)),
            nullptr);
  EXPECT_EQ(mWorld.GetDetailMeshes()->GetCellsPerSide(), 8);
  EXPECT_EQ(mWorld.GetIDManager()->GetSpaceNum(), 256);

  // From here on the world returns null for its own two containers, so the second half of the test
  // goes through the manager's default container.
  cRenderableContainer_Manager* pManager = mWorld.CreateRenderableContainerManager();
  auto* pMain = dynamic_cast<cRenderableContainer_HashTree*>(pManager->GetDefaultContainer());
  ASSERT_NE(pMain, nullptr);
  EXPECT_EQ(pMain->GetMergeObjectsPerNode(), 12);
  EXPECT_EQ(pMain->GetSplitObjectsPerNode(), 24);
}

// Two iterators over the same list hold separate positions, so nested or overlapping walks don't
// disturb one another.
TEST_F(cWorldTest, IteratorsWalkIndependentlyAndGoWithTheirLastRelease) {
  // The first flag of CreateForceField is auto-remove and the second is static; both are bools, so
  // swapping them still compiles.
  cForceField* pA = mWorld.CreateForceField("a", false, false);
  cForceField* pB = mWorld.CreateForceField("b", false, false);
  cForceFieldIterator* pFirst = mWorld.GetForceFieldIterator();
  cForceFieldIterator* pSecond = mWorld.GetForceFieldIterator();
  ASSERT_NE(pFirst, pSecond);
  // A new iterator starts with one reference, held by whoever asked for it.
  EXPECT_EQ(pFirst->GetRefCount(), 1);
  EXPECT_EQ(pFirst->Next(), pA);
  // The first iterator has already stepped past pA; the second still stands before it.
  EXPECT_EQ(pSecond->PeekNext(), pA);
  EXPECT_EQ(pFirst->Next(), pB);
  // Scripts see the iterator through the container interface too.
  iContainerIterator* pAsContainer = pSecond;
  EXPECT_TRUE(pAsContainer->HasNext());
  // An extra reference and its release cancel out: the count goes 1, 2, 1, and the iterator stays
  // usable until the final Release below.
  pSecond->AddRef();
  pSecond->Release();
  EXPECT_EQ(pSecond->GetRefCount(), 1);
  pFirst->Release();
  pSecond->Release();
  // An empty list still gives an iterator object rather than null, so callers need no null check,
  // but they must release it as well.
  cFogAreaIterator* pNoFog = mWorld.GetFogAreaIterator();
  EXPECT_FALSE(pNoFog->HasNext());
  pNoFog->Release();
}

// Follows renderables from the two containers into the manager, and checks that entities made
// after the switch go straight to the manager.
TEST_F(cWorldTest, RenderablesGoToTheContainerOfTheirStaticFlagThenToTheManager) {
  cDummyRenderable* pStatic = mWorld.CreateDummyRenderable("s", true);
  // Auto-remove is true and static is false, so the field belongs in the dynamic container and
  // reports the auto-remove flag.
  cForceField* pDynamic = mWorld.CreateForceField("d", true, false);
  cExposureArea* pArea = mWorld.CreateExposureArea("area");
  EXPECT_TRUE(InStatic(pStatic));
  EXPECT_FALSE(InDynamic(pStatic));
  EXPECT_TRUE(InDynamic(pDynamic));
  EXPECT_TRUE(pDynamic->GetAutoRemove());
  EXPECT_NE(pArea->GetID(), tID_Invalid);  // registered, but not renderable
  // Without a manager there is no main container to hide, and nothing is kept for a later one.
  mWorld.SetMainRenderableContainerVisible(false);

  cRenderableContainer_Manager* pManager = mWorld.CreateRenderableContainerManager();
  // The earlier attempt to hide the main container left no trace: the new manager's default
  // container starts visible.
  EXPECT_TRUE(pManager->GetContainerVisible(pManager->GetDefaultContainer()));
  // A second call returns the existing manager instead of building another, so it is harmless to
  // call it again.
  EXPECT_EQ(mWorld.CreateRenderableContainerManager(), pManager);
  EXPECT_EQ(mWorld.GetRenderableContainer(eWorldContainerType_Static), nullptr);
  EXPECT_EQ(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic), nullptr);
  // Both renderables were made before the manager, so the switch must carry over the contents of
  // both old containers.
  EXPECT_TRUE(pManager->Contains(pStatic));
  EXPECT_TRUE(pManager->Contains(pDynamic));
  EXPECT_NE(pManager->GetDefaultContainer(), nullptr);
  cLightBox* pBox = mWorld.CreateLightBox("box", false);
  EXPECT_TRUE(pManager->Contains(pBox));
  mWorld.DestroyLight(pBox);
  mWorld.DestroyDummyRenderable(pStatic);
  // The manager held three objects: the dummy, the force field and the box light. Two were
  // destroyed, which leaves the force field. The exposure area was not counted, as it is not
  // renderable.
  EXPECT_EQ(pManager->GetObjects().size(), 1u);
  mWorld.SetMainRenderableContainerVisible(false);
  EXPECT_FALSE(pManager->GetContainerVisible(pManager->GetDefaultContainer()));
}

// Runs the query first against the two containers and then against the manager, since the world
// takes a different path for each.
TEST_F(cWorldTest, RenderablesInABoxAreThoseWhoseWorldBoxesTouchIt) {
  cFogArea* pInside = mWorld.CreateFogArea("inside", true);  // a unit box
  pInside->SetPosition(cVector3f(0, 0, 0));
  cFogArea* pTouching = mWorld.CreateFogArea("touching", false);
  pTouching->SetPosition(cVector3f(2.5f, 0, 0));  // its box starts at x = 2
  cFogArea* pOutside = mWorld.CreateFogArea("outside", false);
  // A unit box centred on x = 2.6 starts at 2.1, just past the query's edge at 2.
  pOutside->SetPosition(cVector3f(2.6f, 0, 0));
  std::set<iRenderable*> setFound;
  // Touching counts as overlap: the box centred on 2.5 starts exactly at 2, where the query ends,
  // and is found. One inside entity is static and the touching one dynamic, so the query must look
  // in both containers.
  mWorld.GetRenderablesInAABB(setFound, cVector3f(-1, -1, -1), cVector3f(2, 1, 1));
  EXPECT_EQ(setFound, (std::set<iRenderable*>{pInside, pTouching}));
  mWorld.CreateRenderableContainerManager();
  setFound.clear();
  // The query box is flat, with no height or depth, and still finds what it crosses. From x = 2.05
  // to 3 it meets the boxes 2 to 3 and 2.1 to 3.1, but not the first one, which ends at 0.5.
  mWorld.GetRenderablesInAABB(setFound, cVector3f(2.05f, 0, 0), cVector3f(3, 0, 0));
  EXPECT_EQ(setFound, (std::set<iRenderable*>{pTouching, pOutside}));
}

// SetEntityID moves an entity to an exact id and returns the id the entity has afterwards. Callers
// must compare that result with what they asked for to learn of a refusal.
TEST_F(cWorldTest, IdentifiersAreMovedRefusedAndRemovedWithTheirMessages) {
  test::cLogCapture log;
  cFogArea* pA = mWorld.CreateFogArea("a", false);
  cFogArea* pB = mWorld.CreateFogArea("b", false);
  const tID oldA = pA->GetID();

  // The tID constructor takes space, inner number, location, so this is inner number 4242 at
  // location 40.
  const tID wanted(eIDSpace_Manual, 4242, 40);
  EXPECT_EQ(mWorld.SetEntityID(pA, wanted), wanted);
  EXPECT_EQ(mWorld.GetEntityFromID(oldA), nullptr);
  EXPECT_EQ(mWorld.GetFogAreaFromID(wanted), pA);

  // B can't take A's id: it keeps its own, with the message.
  const tID oldB = pB->GetID();
  // This overload takes the location before the inner number, the reverse of the tID constructor.
  // So (40, 4242) names the same id as above, which the message confirms by printing (3, 4242,
  // 40).
  EXPECT_EQ(mWorld.SetEntityID(pB, eIDSpace_Manual, 40, 4242), oldB);
  EXPECT_EQ(log.Count("Failed adding entity b at id (space, inner, location) (3, 4242, 40)\n"), 1);
  // A refused move must leave the old registration working, not just the old number stored in the
  // entity.
  EXPECT_EQ(mWorld.GetFogAreaFromID(oldB), pB);

  // A location from outside beyond the cap is refused, not grown to.
  EXPECT_EQ(mWorld.SetEntityID(pB, tID(eIDSpace_Manual, 1, 0xFFFFFFF0u)), oldB);
  // The table has grown enough to hold location 40, and the refused location near the top of the
  // 32-bit range has not enlarged it.
  EXPECT_EQ(mWorld.GetIDManager()->GetSlotNum(eIDSpace_Manual), 56);

  mWorld.RemoveEntityID(pA);
  // Removal also resets the id stored in the entity. That is why the second removal below finds no
  // id and logs the message without numbers.
  EXPECT_EQ(pA->GetID(), tID_Invalid);
  mWorld.RemoveEntityID(pA);
  EXPECT_EQ(log.Count("ERROR: Could not remove object a from ID container, it has already been deleted or has never "
                      "been added to it\n"),
            1);
  // SetID changes only the entity's own copy; the manager still has B under oldB. The removal then
  // fails for an id the manager doesn't know, which gives the second form of the message, with the
  // numbers.
  pB->SetID(tID(0, 1, 2));
  mWorld.RemoveEntityID(pB);
  EXPECT_EQ(log.Count("ERROR: Could not remove object b from ID container with id (space, unique, location) (0, 1, 2)\n"),
            1);
  // Puts back the id under which the manager still holds B, so that entity and registry agree
  // again when the world is torn down.
  pB->SetID(oldB);
}

// Assigning an id lets go of the entity's old one first and stores what the manager gives, the
// invalid id when it refuses; setting the id an entity already has changes and logs nothing; the
// removal errors are the scene's.
TEST_F(cWorldTest, AssignedIdsReplaceTheOldOneAndASameIdIsKept) {
  test::cLogCapture log;
  cFogArea* pFog = mWorld.CreateFogArea("fog", false);
  const tID oldID = pFog->GetID();
  // AssignEntityID is given only a space and lets the manager pick the location and inner number,
  // unlike SetEntityID, which names the exact place.
  const tID manualID = mWorld.AssignEntityID(pFog, eIDSpace_Manual);
  EXPECT_EQ(pFog->GetID(), manualID);
  EXPECT_EQ(manualID.mlSpace, static_cast<uint32_t>(eIDSpace_Manual));
  EXPECT_EQ(mWorld.GetEntityFromID(oldID), nullptr);
  EXPECT_EQ(mWorld.GetFogAreaFromID(manualID), pFog);

  EXPECT_EQ(mWorld.SetEntityID(pFog, manualID), manualID);
  EXPECT_EQ(mWorld.GetFogAreaFromID(manualID), pFog);
  // Covers both the assignment and the repeated SetEntityID: neither may log anything, so setting
  // the same id must not go through a removal that fails.
  EXPECT_TRUE(log.Lines().empty());

  // A space the manager does not have: the old id is gone all the same and none is stored.
  EXPECT_EQ(mWorld.AssignEntityID(pFog, static_cast<eIDSpace>(300)), tID_Invalid);
  // Valid spaces run from 0 to 255, so 300 is out of range. The entity is left without an id but
  // still exists and stays in its list.
  EXPECT_EQ(pFog->GetID(), tID_Invalid);
  EXPECT_EQ(mWorld.GetEntityFromID(manualID), nullptr);
  // The entity has no id by now, so this removal is expected to fail; it is made to see under
  // which log label the error appears.
  mWorld.RemoveEntityID(pFog);
  EXPECT_EQ(log.LabelsContaining("Could not remove object fog from ID container"),
            std::vector<int>{eLogLabel_Scene});
  // Ties the label to its number, so a renumbering of the labels shows up here.
  EXPECT_EQ(eLogLabel_Scene, 128);
  // An entity that lost its id can be registered again, so the failed assignment is not final.
  mWorld.AssignEntityID(pFog, eIDSpace_Default);
  EXPECT_EQ(mWorld.GetFogAreaFromID(pFog->GetID()), pFog);
}

// A billboard is drawn either by its group or from a container, not by both. The test walks
// through the ways in and out of a group and checks after the steps that exactly the right one
// holds it.
TEST_F(cWorldTest, BillboardsInAGroupLeaveTheContainersAndANullGroupUngroups) {
  // Made as not static, so the dynamic container is where it must return when it is ungrouped.
  cBillboard* pBillboard = mWorld.CreateBillboard("b", cVector2f(2, 1), eBillboardType_Axis, "", false);
  cBillboardGroup* pGroup = mWorld.CreateBillboardGroup("g", "", false);
  cBillboardGroup* pOther = mWorld.CreateBillboardGroup("h", "", false);
  mWorld.AddBillboardToGroup(pBillboard, pGroup);
  EXPECT_FALSE(InDynamic(pBillboard));
  EXPECT_EQ(pGroup->GetBillboards().size(), 1u);
  // Its own group again changes nothing; removing it from a group that is not its own leaves it
  // in its group and out of the containers.
  mWorld.AddBillboardToGroup(pBillboard, pGroup);
  EXPECT_EQ(pGroup->GetBillboards().size(), 1u);
  mWorld.RemoveBillboardFromGroup(pBillboard, pOther);
  EXPECT_EQ(pBillboard->GetGroup(), pGroup);
  EXPECT_EQ(pGroup->GetBillboards().size(), 1u);
  EXPECT_FALSE(InDynamic(pBillboard));
  // Adding to another group first takes the billboard out of the old one, so it can't end up in
  // two groups through this call.
  mWorld.AddBillboardToGroup(pBillboard, pOther);
  EXPECT_TRUE(pGroup->GetBillboards().empty());
  EXPECT_EQ(pBillboard->GetGroup(), pOther);
  EXPECT_FALSE(InDynamic(pBillboard));

  // Null means different things in the two calls: here it does nothing, while AddBillboardToGroup
  // with null takes the billboard out of its group.
  mWorld.RemoveBillboardFromGroup(pBillboard, nullptr);
  EXPECT_EQ(pBillboard->GetGroup(), pOther);
  // A null group puts the billboard back where it is drawn instead of nowhere.
  mWorld.AddBillboardToGroup(pBillboard, nullptr);
  EXPECT_EQ(pBillboard->GetGroup(), nullptr);
  EXPECT_TRUE(pOther->GetBillboards().empty());
  EXPECT_TRUE(InDynamic(pBillboard));
  // Ungrouping a billboard that has no group is harmless, and it stays in its container.
  mWorld.AddBillboardToGroup(pBillboard, nullptr);
  EXPECT_TRUE(InDynamic(pBillboard));

  // Destroying a group hands its billboards back to the containers.
  mWorld.AddBillboardToGroup(pBillboard, pGroup);
  mWorld.DestroyBillboardGroup(pGroup);
  EXPECT_EQ(pBillboard->GetGroup(), nullptr);
  EXPECT_TRUE(InDynamic(pBillboard));
  // Destroying a grouped billboard leaves the group without it.
  mWorld.AddBillboardToGroup(pBillboard, pOther);
  // The group has to forget the billboard before it is freed, or it would go on holding a dangling
  // pointer.
  mWorld.DestroyBillboard(pBillboard);
  EXPECT_TRUE(pOther->GetBillboards().empty());
  EXPECT_FALSE(InDynamic(pBillboard));
}

// Taking a billboard out of its own group drops every entry the group has of it (a script may
// have added it again without recording it) and puts it back in a container, with its group
// cleared.
TEST_F(cWorldTest, RemovingABillboardFromItsGroupDropsEveryEntryAndPutsItBack) {
  // Both billboards are static, so this test covers the return to the static container, where the
  // previous one covered the dynamic.
  cBillboard* pBillboard = mWorld.CreateBillboard("b", cVector2f(1, 1), eBillboardType_Point, "", true);
  cBillboard* pNeighbour = mWorld.CreateBillboard("n", cVector2f(1, 1), eBillboardType_Point, "", true);
  cBillboardGroup* pGroup = mWorld.CreateBillboardGroup("g", "", false);
  mWorld.AddBillboardToGroup(pBillboard, pGroup);
  mWorld.AddBillboardToGroup(pNeighbour, pGroup);
  // Calls the group directly and bypasses the world, which doesn't check for a second entry. The
  // group now holds billboard, neighbour, billboard.
  pGroup->AddBillboard(pBillboard);
  ASSERT_EQ(pGroup->GetBillboards().size(), 3u);
  EXPECT_FALSE(InStatic(pBillboard));

  mWorld.RemoveBillboardFromGroup(pBillboard, pGroup);
  // Comparing the whole list shows that both entries went and that the neighbour was left alone.
  // Removing only the first match would leave two entries.
  EXPECT_EQ(pGroup->GetBillboards(), tBillboardList{pNeighbour});
  EXPECT_EQ(pBillboard->GetGroup(), nullptr);
  EXPECT_TRUE(InStatic(pBillboard));
  EXPECT_FALSE(InDynamic(pBillboard));
  EXPECT_EQ(pNeighbour->GetGroup(), pGroup);
  EXPECT_FALSE(InStatic(pNeighbour));
  // Once out, removing it again is harmless: it stays in its container once.
  mWorld.RemoveBillboardFromGroup(pBillboard, pGroup);
  EXPECT_TRUE(InStatic(pBillboard));

  // A group that holds it without being its own loses every entry of it, and the billboard keeps
  // its own group and stays out of the containers.
  cBillboardGroup* pStray = mWorld.CreateBillboardGroup("stray", "", false);
  // Adding directly to a group doesn't change the group recorded in the billboard: GetGroup still
  // names pGroup while the stray list has two entries for it.
  pStray->AddBillboard(pNeighbour);
  pStray->AddBillboard(pNeighbour);
  mWorld.RemoveBillboardFromGroup(pNeighbour, pStray);
  EXPECT_TRUE(pStray->GetBillboards().empty());
  EXPECT_EQ(pNeighbour->GetGroup(), pGroup);
  EXPECT_EQ(pGroup->GetBillboards(), tBillboardList{pNeighbour});
  EXPECT_FALSE(InStatic(pNeighbour));
  mWorld.DestroyBillboard(pBillboard);
  EXPECT_FALSE(InStatic(pBillboard));
}

// The map loaders join lights and mask boxes by the numbers stored in the map: the one whose
// unique number it is, among several, and none for a number no one has.
TEST_F(cWorldTest, LightsAndMaskBoxesAreFoundByTheirUniqueNumberAmongOthers) {
  // One light of each of three kinds, since all kinds share one list and a lookup must not depend
  // on the light's class.
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  cLightBox* pBox = mWorld.CreateLightBox("box", false);
  cLightMaskBox* pFirstMask = mWorld.CreateLightMaskBox("m1");
  cLightMaskBox* pSecondMask = mWorld.CreateLightMaskBox("m2");
  EXPECT_EQ(mWorld.FindLightByInnerID(pSpot->GetUniqueID()), pSpot);
  EXPECT_EQ(mWorld.FindLightByInnerID(pPoint->GetUniqueID()), pPoint);
  EXPECT_EQ(mWorld.FindLightByInnerID(pBox->GetUniqueID()), pBox);
  EXPECT_EQ(mWorld.FindLightMaskBoxByInnerID(pSecondMask->GetUniqueID()), pSecondMask);
  EXPECT_EQ(mWorld.FindLightMaskBoxByInnerID(pFirstMask->GetUniqueID()), pFirstMask);
  // The test relies on no light or mask box here having the number 1000 above that of the last
  // mask box.
  const int lUnused = pSecondMask->GetUniqueID() + 1000;
  EXPECT_EQ(mWorld.FindLightByInnerID(lUnused), nullptr);
  EXPECT_EQ(mWorld.FindLightMaskBoxByInnerID(lUnused), nullptr);
  // The directional light is in no list: its number finds nothing.
  EXPECT_EQ(mWorld.FindLightByInnerID(mWorld.GetDirectionalLight()->GetUniqueID()), nullptr);
  // A destroyed light's number finds nothing, even where the others remain.
  const int lPointNumber = pPoint->GetUniqueID();
  // The number was copied beforehand, because the light can't be read once it is destroyed.
  mWorld.DestroyLight(pPoint);
  EXPECT_EQ(mWorld.FindLightByInnerID(lPointNumber), nullptr);
  EXPECT_EQ(mWorld.FindLightByInnerID(pBox->GetUniqueID()), pBox);
}

// Lights keep a plain pointer to their mask box, so destroying the box must visit all lights that
// use it, of whatever kind; a spot and a point light stand for two of them.
TEST_F(cWorldTest, DestroyingAMaskBoxDetachesItFromEveryLight) {
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", true);
  pSpot->SetMask(pMask);
  pPoint->SetMask(pMask);
  EXPECT_EQ(mWorld.FindLightMaskBoxByInnerID(pMask->GetUniqueID()), pMask);
  // Even when the caller asks not to detach, no light may keep the freed box.
  mWorld.DestroyLightMaskBox(pMask, false);
  EXPECT_EQ(pSpot->GetMask(), nullptr);
  EXPECT_EQ(pPoint->GetMask(), nullptr);
  EXPECT_TRUE(mWorld.GetLightMaskBoxes().empty());
}

// Failing to load a gobo must not fail the creation: the light is made without a texture, and is
// listed, drawn and awake like others.
TEST_F(cWorldTest, LightsStartAwakeAndAMissingGoboIsOnlyAWarning) {
  test::cLogCapture log;
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "gobo.dds", true);
  EXPECT_EQ(log.Count("WARNING: Couldn't load gobo texture 'gobo.dds' for light 'spot'\n"), 1);
  EXPECT_EQ(pSpot->GetGoboTexture(), nullptr);
  EXPECT_TRUE(InStatic(pSpot));
  EXPECT_EQ(pSpot->GetWorld(), &mWorld);
  EXPECT_EQ(mWorld.GetAwakeLights().count(pSpot), 1u);
  // Destroying the light by its general type must also take it out of the awake set, which holds
  // pointers to lights.
  mWorld.DestroyEntity(pSpot);
  EXPECT_TRUE(mWorld.GetAwakeLights().empty());
  EXPECT_TRUE(mWorld.GetLights().empty());

  // Every kind, static or not, is listed, drawn from the container of its flag, knows its world
  // and starts awake.
  for (bool bStatic : {true, false}) {
    // The literal is in the order of creation, and the list comparison below depends on that
    // order.
    const std::vector<iLight*> vLights = {mWorld.CreateLightPoint("point", "", bStatic),
                                          mWorld.CreateLightSpot("spot", "", bStatic),
                                          mWorld.CreateLightBox("box", bStatic)};
    for (iLight* pLight : vLights) {
      ASSERT_NE(pLight, nullptr) << bStatic;
      EXPECT_EQ(mWorld.GetLightFromID(pLight->GetID()), pLight) << pLight->GetName();
      EXPECT_EQ(pLight->IsStatic(), bStatic) << pLight->GetName();
      EXPECT_EQ(InStatic(pLight), bStatic) << pLight->GetName();
      EXPECT_EQ(InDynamic(pLight), !bStatic) << pLight->GetName();
      EXPECT_EQ(pLight->GetWorld(), &mWorld) << pLight->GetName();
      EXPECT_EQ(mWorld.GetAwakeLights().count(pLight), 1u) << pLight->GetName();
    }
    // Compares contents and order at once: the list holds these three lights as they were made,
    // and nothing left over from the round before.
    EXPECT_EQ(mWorld.GetLights(), tLightList(vLights.begin(), vLights.end())) << bStatic;
    // Empties the world for the second round, which repeats the checks with the other static flag.
    for (iLight* pLight : vLights) mWorld.DestroyLight(pLight);
    EXPECT_TRUE(mWorld.GetAwakeLights().empty()) << bStatic;
    EXPECT_TRUE(mWorld.GetLights().empty()) << bStatic;
  }
}

TEST_F(cWorldTest, TerrainPatchSizesAreCheckedAndABadRequestLeavesNoTerrain) {
  // One request: the two patch sizes and the log line it must produce, or null when it must
  // succeed.
  struct cCase {
    int mlGeometry, mlTexture;
    const char* msError;
  };
  // The rows separate the two rules. With 16 and 8 both sizes are powers of 2, so only their order
  // is wrong. With 12 and 16 the order is right, so only the power rule fails. With -2 and -4 both
  // rules are broken and a single message is expected, which shows that the power rule is checked
  // first. Equal sizes are allowed.
  const cCase kCases[] = {
      {16, 32, nullptr},
      {16, 16, nullptr},
      {16, 8, "ERROR: Cannot create a terrain with texture patch size lower than geometry patch size\n"},
      {12, 16, "ERROR: Terrain geometry patch size and texture patch size must be power of 2\n"},
      {0, 16, "ERROR: Terrain geometry patch size and texture patch size must be power of 2\n"},
      {-2, -4, "ERROR: Terrain geometry patch size and texture patch size must be power of 2\n"},
  };
  for (const cCase& aCase : kCases) {
    // Done before the log capture starts, so nothing this call might log can be mistaken for
    // output of the request under test.
    mWorld.CreateTerrain(4, 4);  // an old terrain goes in every case
    mWorld.SetTerrainActive(true);
    test::cLogCapture log;
    cTerrain* pTerrain = mWorld.CreateTerrain(aCase.mlGeometry, aCase.mlTexture);
    // For a refused request both sides are null: the old terrain has already been dropped and does
    // not come back.
    EXPECT_EQ(mWorld.GetTerrain(), pTerrain);
    // Replacing the terrain, or failing to, leaves the flag as it was set.
    EXPECT_TRUE(mWorld.GetTerrainActive()) << aCase.mlGeometry << " " << aCase.mlTexture;
    // The label lookup in this branch adds 7 to the text pointer to skip the seven characters of
    // "ERROR: ", so it searches for the message without its level prefix.
    if (aCase.msError) {
      EXPECT_EQ(pTerrain, nullptr) << aCase.mlGeometry << " " << aCase.mlTexture;
      EXPECT_EQ(log.Lines(), std::vector<std::string>{aCase.msError});
      // A levelled error of the scene's category.
      EXPECT_EQ(log.LabelsContaining(aCase.msError + 7), std::vector<int>{eLogLabel_Scene});
    } else {
      ASSERT_NE(pTerrain, nullptr);
      EXPECT_EQ(pTerrain->GetTexturePatchSize(), aCase.mlTexture);
      EXPECT_TRUE(log.Lines().empty());
    }
  }
  // Switched on first so that the change can be seen. Destroying the terrain outright clears the
  // flag, whereas replacing it keeps the flag.
  mWorld.SetTerrainActive(true);
  mWorld.DestroyTerrain();
  EXPECT_EQ(mWorld.GetTerrain(), nullptr);
  EXPECT_FALSE(mWorld.GetTerrainActive());

  // Environment particles are looked up by position in their list, and a position past the end
  // gives null.
  cEnvironmentParticles* pRain = mWorld.CreateEnvironmentParticles("rain");
  EXPECT_EQ(mWorld.GetEnvironmentParticles(0), pRain);
  EXPECT_EQ(mWorld.GetEnvironmentParticles(1), nullptr);
  EXPECT_EQ(pRain->GetWorld(), &mWorld);
  mWorld.DestroyAllEnvironmentParticles();
  EXPECT_EQ(mWorld.GetEnvironmentParticleNum(), 0);
}

// Checks which DestroyAllEntities flags spare an owned physics world, and that a terrain's body is
// handed back to the physics world before the terrain goes.
TEST(WorldPhysics, ThePhysicsWorldIsLinkedAndGoesWithTheEntitiesOnlyWhenAskedTo) {
  // Declared before the world, so it is destroyed after it and the world's pointer to it stays
  // valid to the end.
  cPhysics physics(nullptr);
  cWorld world("w", nullptr, nullptr, nullptr, &physics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Goes up when the test physics world is deleted, which lets the test observe the deletion
  // without touching the freed object.
  int lDeleted = 0;
  auto* pPhysicsWorld = new test::cTestPhysicsWorld(&lDeleted);
  physics.AddWorld(pPhysicsWorld);
  // The second argument gives the world ownership: it may have the physics world destroyed when it
  // is emptied.
  world.SetPhysicsWorld(pPhysicsWorld, true);
  EXPECT_EQ(pPhysicsWorld->GetWorld(), &world);

  // Replacing a terrain takes its body out of the physics world.
  test::cTestPhysicsBody body(0);
  // The body is a local variable. That works because the test physics world notes the bodies it is
  // told to destroy in mvDestroyed and leaves their memory alone.
  world.CreateTerrain(16, 16)->SetPhysicsBody(&body);
  world.CreateTerrain(16, 32);
  EXPECT_EQ(pPhysicsWorld->mvDestroyed, std::vector<iPhysicsBody*>{&body});
  // Destroying the terrain takes its body too.
  test::cTestPhysicsBody otherBody(0);
  world.GetTerrain()->SetPhysicsBody(&otherBody);
  world.DestroyTerrain();
  EXPECT_EQ(world.GetTerrain(), nullptr);
  // The list keeps the order of the calls, so this also shows that the first body was not reported
  // a second time.
  EXPECT_EQ(pPhysicsWorld->mvDestroyed, (std::vector<iPhysicsBody*>{&body, &otherBody}));
  // A terrain without a body leaves the physics world alone.
  world.CreateTerrain(16, 16);
  world.DestroyTerrain();
  EXPECT_EQ(pPhysicsWorld->mvDestroyed.size(), 2u);

  // Flag value 2 keeps the physics world whether or not value 1 is set with it, as the calls with
  // 2 and 3 show. With 0 it is destroyed through cPhysics, which is why the physics object's own
  // count drops to 0 and the world's pointer becomes null.
  world.DestroyAllEntities(2);
  EXPECT_EQ(world.GetPhysicsWorld(), pPhysicsWorld);
  world.DestroyAllEntities(3);
  EXPECT_EQ(lDeleted, 0);
  world.DestroyAllEntities(0);
  EXPECT_EQ(lDeleted, 1);
  EXPECT_EQ(world.GetPhysicsWorld(), nullptr);
  EXPECT_EQ(physics.GetWorldNum(), 0u);
}

// A physics world the world does not own survives even a full emptying.
TEST(WorldPhysics, AnUnownedPhysicsWorldStaysWhenTheEntitiesGo) {
  cPhysics physics(nullptr);
  cWorld world("w", nullptr, nullptr, nullptr, &physics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  int lDeleted = 0;
  auto* pPhysicsWorld = new test::cTestPhysicsWorld(&lDeleted);
  physics.AddWorld(pPhysicsWorld);
  // Passing false leaves ownership outside the world, so the emptying below must not touch the
  // physics world even with flags 0.
  world.SetPhysicsWorld(pPhysicsWorld, false);
  for (int lFlags : {3, 0}) {
    world.DestroyAllEntities(lFlags);
    EXPECT_EQ(world.GetPhysicsWorld(), pPhysicsWorld) << lFlags;
    EXPECT_EQ(lDeleted, 0) << lFlags;
    EXPECT_EQ(physics.GetWorldNum(), 1u) << lFlags;
  }
  // Unlinks first, so the world holds no pointer to the physics world when it is destroyed on the
  // next line.
  world.SetPhysicsWorld(nullptr, false);
  // Nobody else destroys an unowned physics world, so the test does it itself and checks that it
  // happens once.
  physics.DestroyWorld(pPhysicsWorld);
  EXPECT_EQ(lDeleted, 1);
}

// The physics world takes the world's job manager with the link back; a null one is only stored,
// and with it the world no longer hands anything back for deletion.
TEST(WorldPhysics, ThePhysicsWorldTakesTheJobManagerAndANullOneIsOnlyStored) {
  // Declared first of the locals, so it outlives both the physics object and the world that point
  // to it.
  cJobManager jobs(2, 64);
  cPhysics physics(nullptr);
  cWorld world("w", nullptr, nullptr, nullptr, &physics, nullptr, nullptr, nullptr, nullptr, nullptr, &jobs);
  int lDeleted = 0;
  auto* pPhysicsWorld = new test::cTestPhysicsWorld(&lDeleted);
  physics.AddWorld(pPhysicsWorld);
  world.SetPhysicsWorld(pPhysicsWorld, true);
  EXPECT_EQ(pPhysicsWorld->GetWorld(), &world);
  EXPECT_EQ(pPhysicsWorld->GetJobManager(), &jobs);

  // The physics world was owned until now. Storing null drops the link without destroying the old
  // one.
  world.SetPhysicsWorld(nullptr, false);
  EXPECT_EQ(world.GetPhysicsWorld(), nullptr);
  // These flags destroyed the owned physics world in an earlier test. Here the link is already
  // gone, so the physics world survives and stays registered with cPhysics.
  world.DestroyAllEntities(0);
  EXPECT_EQ(lDeleted, 0);
  EXPECT_EQ(physics.GetWorldNum(), 1u);
  physics.DestroyWorld(pPhysicsWorld);
  EXPECT_EQ(lDeleted, 1);
}

// An entity that reports whatever type it is given, so that DestroyEntity, which chooses its
// action by type, can be tested with types that the world has no list for.
class cStrangeEntity : public iEntity3D {
 public:
  cStrangeEntity(const tString& asName, eEntityType aType) : iEntity3D(asName), mType(aType) {}
  eEntityType GetEntityType() const override { return mType; }
  eEntityType mType;
};

// A destroy call must first find the entity in this world's own list. Otherwise it would free an
// object that another world still lists and registers.
TEST_F(cWorldTest, DestroyingWhatTheWorldDoesNotOwnLogsAndFreesNothing) {
  cWorld other("other", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cFogArea* pForeign = other.CreateFogArea("foreign", false);
  cLightPoint* pForeignLight = other.CreateLightPoint("foreign light", "", false);
  test::cLogCapture log;
  mWorld.DestroyEntity(pForeign);
  mWorld.DestroyLight(pForeignLight);
  EXPECT_EQ(log.Count("ERROR: Tried to destroy fog area 'foreign', which is not in world 'test'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Tried to destroy light 'foreign light', which is not in world 'test'\n"), 1);
  // The foreign fog area is still registered and listed in its own world after the refused call.
  EXPECT_EQ(other.GetFogAreaFromID(pForeign->GetID()), pForeign);
  EXPECT_EQ(other.GetFogAreas().size(), 1u);

  cStrangeEntity emitter("emitter", eEntityType_ParticleEmitter);
  // A particle emitter belongs to another object, so this is passed over silently. The count of
  // three log lines at the end proves it.
  mWorld.DestroyEntity(&emitter);
  cStrangeEntity strange("odd", eEntityType_LastEnum);
  mWorld.DestroyEntity(&strange);
  // The message prints the type as a number, and the class name shown is that of the base class,
  // because cStrangeEntity overrides only the type.
  EXPECT_EQ(log.Count("ERROR: Tried to delete entity odd of type 24 (iEntity3D) but the correct way to destroy it was "
                      "not found"),
            1);
  EXPECT_EQ(log.LabelsContaining("Tried to delete entity odd of type 24"), std::vector<int>{eLogLabel_Scene});
  // One line each for the fog area, the light and the odd entity.
  EXPECT_EQ(log.Lines().size(), 3u);
}

// DestroyEntity reaches the destroy operation of each kind by its type; the parts that other
// objects own (a mesh's sub-meshes, the world's sun) are left where they are.
TEST_F(cWorldTest, DestroyEntityDestroysEachKindByItsType) {
  // Pairs a create call with the size of the list it should fill. The flag tells whether the kind
  // is drawn and so has to be in a container as well.
  struct cCase {
    const char* mpWhat;
    std::function<iEntity3D*()> mCreate;
    std::function<size_t()> mCount;
    bool mbRenderable;
  };
  const cCase kCases[] = {
      {"beam", [&] { return mWorld.CreateBeam("beam", false); }, [&] { return mWorld.GetBeams().size(); }, true},
      {"dummy", [&] { return mWorld.CreateDummyRenderable("dummy", false); },
       [&] { return mWorld.GetDummyRenderables().size(); }, true},
      {"exposure area", [&] { return mWorld.CreateExposureArea("exposure"); },
       [&] { return mWorld.GetExposureAreas().size(); }, false},
      {"billboard rope", [&] { return mWorld.CreateRopeEntity("rope", eRopeType_Billboard, nullptr, 8); },
       [&] { return mWorld.GetRopeEntities().size(); }, true},
      {"fog area", [&] { return mWorld.CreateFogArea("fog", false); }, [&] { return mWorld.GetFogAreas().size(); },
       true},
      {"point light", [&] { return mWorld.CreateLightPoint("point", "", false); },
       [&] { return mWorld.GetLights().size(); }, true},
      {"light mask box", [&] { return mWorld.CreateLightMaskBox("mask"); },
       [&] { return mWorld.GetLightMaskBoxes().size(); }, false},
  };
  for (const cCase& c : kCases) {
    iEntity3D* pEntity = c.mCreate();
    ASSERT_NE(pEntity, nullptr) << c.mpWhat;
    const tID id = pEntity->GetID();
    ASSERT_EQ(mWorld.GetEntityFromID(id), pEntity) << c.mpWhat;
    // Each row starts with an empty list of its kind, so the count goes from 0 to 1 and back to 0.
    ASSERT_EQ(c.mCount(), 1u) << c.mpWhat;
    if (c.mbRenderable) {
      // The entity is held as an iEntity3D pointer, so its iRenderable side has to be found at run
      // time.
      EXPECT_TRUE(InDynamic(dynamic_cast<iRenderable*>(pEntity))) << c.mpWhat;
    }
    // Started after the creation, so that only the destruction is judged; a proper destroy logs
    // nothing.
    test::cLogCapture log;
    mWorld.DestroyEntity(pEntity);
    EXPECT_EQ(c.mCount(), 0u) << c.mpWhat;
    EXPECT_EQ(mWorld.GetEntityFromID(id), nullptr) << c.mpWhat;
    EXPECT_TRUE(log.Lines().empty()) << c.mpWhat;
  }
  // Checked once after all rows: no destroyed entity of any kind may remain in the container.
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->GetObjects().empty());
  EXPECT_TRUE(mWorld.GetAwakeLights().empty());

  // A mask box destroyed by its type leaves no light masked by it.
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  pSpot->SetMask(pMask);
  mWorld.DestroyEntity(pMask);
  EXPECT_EQ(pSpot->GetMask(), nullptr);
  EXPECT_TRUE(mWorld.GetLightMaskBoxes().empty());
  mWorld.DestroyLight(pSpot);

  // A body belongs to its physics world: destroying it through the world does nothing, quietly.
  {
    // The inner block ends this log capture and this entity before the next capture begins.
    cStrangeEntity body("body", eEntityType_PhysicsBody);
    test::cLogCapture log;
    mWorld.DestroyEntity(&body);
    EXPECT_TRUE(log.Lines().empty());
  }

  cMeshEntity* pCrate = mWorld.CreateMeshEntity("crate", &mMesh, false);
  // Index 0 is a drawn sub-mesh, so its presence in the dynamic container can be checked below.
  cSubMeshEntity* pSub = pCrate->GetSubMeshEntity(0);
  test::cLogCapture log;
  mWorld.DestroyEntity(pSub);
  // The sun is in no list and has no id, yet it is skipped by rule rather than reported as an
  // entity that is not in this world.
  mWorld.DestroyEntity(mWorld.GetDirectionalLight());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(mWorld.GetSubMeshEntityFromID(pSub->GetID()), pSub);
  EXPECT_TRUE(InDynamic(pSub));
  EXPECT_NE(mWorld.GetDirectionalLight(), nullptr);
  mWorld.DestroyEntity(pCrate);
}

// Dynamic mesh entities count as awake from their creation, static ones don't. The set holds plain
// pointers, so a destroyed entity must leave it even if nobody has asked for the set yet.
TEST_F(cWorldTest, DynamicMeshEntitiesAreAwakeUntilDestroyedEvenBeforeTheSetIsRead) {
  std::vector<cMeshEntity*> vEntities;
  for (int i = 0; i < 5; ++i) vEntities.push_back(mWorld.CreateMeshEntity("crate" + std::to_string(i), &mMesh, false));
  cMeshEntity* pStatic = mWorld.CreateMeshEntity("wall", &mMesh, true);
  // Destroyed before anything read the awake set: it must not be left there.
  mWorld.DestroyMeshEntity(vEntities[2]);
  // Drops the pointer to the destroyed entity from the test's own list, which becomes the expected
  // content of the set.
  vEntities.erase(vEntities.begin() + 2);
  // Waking an entity that is already awake must not add it twice or log it as a change in the
  // expected set.
  vEntities[0]->WakeUp();
  // The set is ordered by address, not by creation, so the expected list is sorted the same way
  // before they are compared.
  std::sort(vEntities.begin(), vEntities.end());
  const std::set<cMeshEntity*>& setAwake = mWorld.GetAwakeMeshEntities();
  EXPECT_EQ(std::vector<cMeshEntity*>(setAwake.begin(), setAwake.end()), vEntities);
  EXPECT_EQ(setAwake.count(pStatic), 0u);
  mWorld.DestroyMeshEntity(vEntities[1]);
  // Five were made and two are destroyed by now, so three remain.
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().size(), 3u);
  // The entity is gone; its pointer serves only as a key for the lookup and is not followed.
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(vEntities[1]), 0u);
}

// A mesh entity brings along one entity per sub-mesh. All of them get ids, but only those that are
// not collision shapes go into a container.
TEST_F(cWorldTest, MeshEntitiesRegisterTheirSubMeshesAndLeaveCollisionShapesUndrawn) {
  cMeshEntity* pStatic = mWorld.CreateMeshEntity("wall", &mMesh, true);
  cMeshEntity* pDynamic = mWorld.CreateMeshEntity("crate", &mMesh, false);
  // All three sub-meshes get an entity, the collision shape included.
  ASSERT_EQ(pDynamic->GetSubMeshEntityNum(), 3);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(pStatic->GetID()), pStatic);
  EXPECT_EQ(mWorld.GetDynamicMeshEntity("crate"), pDynamic);
  // This lookup covers the dynamic list only, so the static "wall" is not found by it.
  EXPECT_EQ(mWorld.GetDynamicMeshEntity("wall"), nullptr);
  EXPECT_EQ(mWorld.GetStaticMeshEntities().size(), 1u);
  for (int i = 0; i < 3; ++i) {
    cSubMeshEntity* pSub = pDynamic->GetSubMeshEntity(i);
    // Sub-mesh entities are registered in an id space of their own, apart from the mesh entity
    // they belong to.
    EXPECT_EQ(pSub->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_SubEntity));
    EXPECT_EQ(pSub->GetParentID(), pDynamic->GetID());
    EXPECT_EQ(mWorld.GetSubMeshEntityFromID(pSub->GetID()), pSub);
    // The id is valid, as the general lookup on the next line shows, but the typed lookup refuses
    // it because it names another kind.
    EXPECT_EQ(mWorld.GetMeshEntityFromID(pSub->GetID()), nullptr);
    EXPECT_EQ(mWorld.GetEntityFromID(pSub->GetID()), static_cast<iEntity3D*>(pSub));
    // Index 1 is the collision shape: it has an id like the others but must be in neither
    // container.
    EXPECT_EQ(InDynamic(pSub), i != 1) << i;
    EXPECT_EQ(InStatic(pStatic->GetSubMeshEntity(i)), i != 1) << i;
  }
  // A mesh entity's own id is not a sub-mesh's.
  EXPECT_EQ(mWorld.GetSubMeshEntityFromID(pDynamic->GetID()), nullptr);
  EXPECT_EQ(mWorld.GetSubMeshEntityFromID(pStatic->GetID()), nullptr);
  // Sub-meshes follow their entity.
  pDynamic->SetPosition(cVector3f(3, 0, 0));
  // The sub-mesh has no offset of its own, so it reports the parent's new position, with no update
  // call between the move and the read.
  EXPECT_EQ(pDynamic->GetSubMeshEntity(2)->GetWorldPosition(), cVector3f(3, 0, 0));
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(pDynamic), 1u);
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(pStatic), 0u);
  // Each entity knows its world and its own static flag; a static one starts asleep.
  for (cMeshEntity* pEntity : {pStatic, pDynamic}) {
    const bool bStatic = pEntity == pStatic;
    EXPECT_EQ(pEntity->GetWorld(), &mWorld) << bStatic;
    EXPECT_EQ(pEntity->IsStatic(), bStatic);
    // Being asleep and being static match here because neither entity has been put to sleep or
    // moved to another flag since its creation.
    EXPECT_EQ(pEntity->IsAsleep(), bStatic);
    // The entity's own SetStatic hands the flag to every sub-mesh, the undrawn shape too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pEntity->GetSubMeshEntity(i)->IsStatic(), bStatic) << i;
  }

  // Keeping the static ones keeps their identifiers too.
  const tID staticID = pStatic->GetID();
  const tID subID = pDynamic->GetSubMeshEntity(0)->GetID();
  // Flag value 1 spares the static meshes. The dynamic entity goes with everything that refers to
  // it: its list, the awake set and the ids of its sub-meshes.
  mWorld.DestroyAllEntities(1);
  EXPECT_TRUE(mWorld.GetDynamicMeshEntities().empty());
  EXPECT_TRUE(mWorld.GetAwakeMeshEntities().empty());
  EXPECT_EQ(mWorld.GetEntityFromID(subID), nullptr);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(staticID), pStatic);
  EXPECT_TRUE(InStatic(pStatic->GetSubMeshEntity(0)));
  // Destroying the spared entity afterwards still works, which shows that its list entry, id and
  // sub-meshes were kept in step.
  mWorld.DestroyEntity(pStatic);
  EXPECT_TRUE(mWorld.GetStaticMeshEntities().empty());
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Static)->GetObjects().empty());
}

// A null entity handed to any destroy call is left alone: nothing is logged and the entities the
// world has stay listed and registered.
TEST_F(cWorldTest, DestroyingANullEntityDoesNothing) {
  // These two exist so that the end of the test can show that the null calls left real entities
  // alone.
  cMeshEntity* pCrate = mWorld.CreateMeshEntity("crate", &mMesh, false);
  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  test::cLogCapture log;
  mWorld.DestroyMeshEntity(nullptr);
  mWorld.DestroyParticleSystem(nullptr);
  mWorld.DestroyEntity(nullptr);
  mWorld.DestroyBeam(nullptr);
  mWorld.DestroyBillboard(nullptr);
  mWorld.DestroyBillboardGroup(nullptr);
  mWorld.DestroyLight(nullptr);
  mWorld.DestroyLightMaskBox(nullptr);
  mWorld.DestroySoundEntity(nullptr);
  mWorld.DestroyExposureArea(nullptr);
  // The text after << is evaluated only when the check fails, and then there is at least one line,
  // so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_EQ(mWorld.GetDynamicMeshEntities().size(), 1u);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(pCrate->GetID()), pCrate);
  EXPECT_EQ(mWorld.GetEntityFromID(pBeam->GetID()), static_cast<iEntity3D*>(pBeam));
}

// A mesh entity goes back to the pool it was made in, though its static flag changed since:
// the memory in use returns to what it was, and neither a list nor a container keeps it.
TEST_F(cWorldTest, AMeshEntityWhoseStaticFlagChangedGoesBackToItsOwnPool) {
  // The starting level for the memory check at the end. Any block the two entities leave behind
  // would make the final count higher.
  const uint64_t lBlocksBefore = cMemoryManager::GetBlocksInUse();
  cMeshEntity* pWall = mWorld.CreateMeshEntity("wall", &mMesh, true);
  cMeshEntity* pCrate = mWorld.CreateMeshEntity("crate", &mMesh, false);
  EXPECT_GT(cMemoryManager::GetBlocksInUse(), lBlocksBefore);
  const tID wallID = pWall->GetID();
  const tID crateID = pCrate->GetID();
  // The flags are swapped only after creation, so from here on an entity's flag no longer tells
  // which list, pool and container it was put in. Destroying must go by where it was put.
  pWall->SetStatic(false);
  pCrate->SetStatic(true);
  mWorld.DestroyMeshEntity(pWall);
  mWorld.DestroyMeshEntity(pCrate);
  EXPECT_TRUE(mWorld.GetStaticMeshEntities().empty());
  EXPECT_TRUE(mWorld.GetDynamicMeshEntities().empty());
  EXPECT_EQ(mWorld.GetEntityFromID(wallID), nullptr);
  EXPECT_EQ(mWorld.GetEntityFromID(crateID), nullptr);
  // Both entities, with their sub-meshes, must have given back everything they took.
  EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lBlocksBefore);
  // Their sub-meshes leave the containers they were put in, not those their new flag names.
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Static)->GetObjects().empty());
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->GetObjects().empty());
}

// The split-map loader empties only the static meshes: each goes with its sub-meshes' ids and
// drawing, while the dynamic ones stay registered and drawn.
TEST_F(cWorldTest, DestroyAllStaticMeshEntitiesLeavesTheDynamicOnes) {
  cMeshEntity* pWall = mWorld.CreateMeshEntity("wall", &mMesh, true);
  mWorld.CreateMeshEntity("floor", &mMesh, true);
  cMeshEntity* pCrate = mWorld.CreateMeshEntity("crate", &mMesh, false);
  // The ids are copied first, because the entities can't be asked once they are destroyed.
  const tID wallID = pWall->GetID();
  const tID wallSubID = pWall->GetSubMeshEntity(0)->GetID();
  ASSERT_EQ(mWorld.GetStaticMeshEntities().size(), 2u);
  // Both static entities go at once. Their sub-meshes have to leave the registry and the static
  // container too, or those would keep pointers to freed objects.
  mWorld.DestroyAllStaticMeshEntities();
  EXPECT_TRUE(mWorld.GetStaticMeshEntities().empty());
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Static)->GetObjects().empty());
  EXPECT_EQ(mWorld.GetEntityFromID(wallID), nullptr);
  EXPECT_EQ(mWorld.GetEntityFromID(wallSubID), nullptr);
  ASSERT_EQ(mWorld.GetDynamicMeshEntities().size(), 1u);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(pCrate->GetID()), pCrate);
  EXPECT_EQ(mWorld.GetSubMeshEntityFromID(pCrate->GetSubMeshEntity(0)->GetID()), pCrate->GetSubMeshEntity(0));
  EXPECT_TRUE(InDynamic(pCrate->GetSubMeshEntity(0)));
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(pCrate), 1u);
  // A second pass over the emptied list is harmless, and a new static mesh takes a slot again.
  mWorld.DestroyAllStaticMeshEntities();
  // Same name as a destroyed entity: neither the name nor the old registration stands in the way.
  cMeshEntity* pAgain = mWorld.CreateMeshEntity("wall", &mMesh, true);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(pAgain->GetID()), pAgain);
  EXPECT_TRUE(InStatic(pAgain->GetSubMeshEntity(0)));
}

// Compares emptying with flags, which keeps the id table's size, and emptying without, which
// resets the table.
TEST_F(cWorldTest, DestroyAllEntitiesEmptiesEveryListAndWithFlagsKeepsTheIdentifiers) {
  mWorld.CreateLightMaskBox("m");
  mWorld.CreateBillboard("b", cVector2f(1, 1), eBillboardType_Point, "", true);
  // Grouped on purpose. Destroying a group hands its billboards back to a container, so emptying
  // the world has to end with that container clear as well.
  mWorld.AddBillboardToGroup(mWorld.GetBillboard("b"), mWorld.CreateBillboardGroup("g", "", true));
  mWorld.CreateLightBox("l", true);
  // Made with new and not deleted here, because the world takes the container over with the next
  // call.
  auto* pContainer = new cAINodeContainer("nodes", "node", cVector3f(1, 1, 1));
  mWorld.AddAINodeContainer(pContainer);
  const tID id = mWorld.CreateForceFieldID("f", false, false);
  mWorld.DestroyAllEntities(1);
  EXPECT_TRUE(mWorld.GetLights().empty());
  EXPECT_TRUE(mWorld.GetBillboards().empty());
  EXPECT_TRUE(mWorld.GetLightMaskBoxes().empty());
  EXPECT_TRUE(mWorld.GetAINodeContainers().empty());
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Static)->GetObjects().empty());
  EXPECT_EQ(mWorld.GetEntityFromID(id), nullptr);
  // The entities are gone but their 16 slots are still allocated.
  const int lSlots = mWorld.GetIDManager()->GetSlotNum(eIDSpace_Default);
  EXPECT_EQ(lSlots, 16);
  // Flags 0 go further and drop the table itself, so the slot count falls back to 0.
  mWorld.DestroyAllEntities(0);
  EXPECT_EQ(mWorld.GetIDManager()->GetSlotNum(eIDSpace_Default), 0);
}

// The map loaders' reload (flags 3) empties every list but the static meshes and takes each
// entity out of the identifiers and the containers.
TEST_F(cWorldTest, AReloadEmptiesEveryKindsListAndKeepsOnlyTheStaticMeshes) {
  // The one entity that has to survive.
  cMeshEntity* pWall = mWorld.CreateMeshEntity("wall", &mMesh, true);
  // At least one entity of each kind checked in the table below, held as base pointers so that one
  // loop can collect their ids. The exact class no longer matters after creation.
  std::vector<iEntity3D*> vGone = {
      mWorld.CreateLightPoint("lamp", "", false),
      mWorld.CreateLightMaskBox("mask"),
      mWorld.CreateBillboardGroup("group", "", false),
      mWorld.CreateBillboard("board", cVector2f(1, 1), eBillboardType_Point, "", false),
      mWorld.CreateBeam("beam", false),
      mWorld.CreateGuiSetEntity("gui", nullptr, false),
      mWorld.CreateRopeEntity("rope", eRopeType_3D, nullptr, 8),
      mWorld.CreateClothEntity("cloth", nullptr),
      mWorld.CreateFogArea("fog", false),
      mWorld.CreateForceField("field", false, false),
      mWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false),
      mWorld.CreateExposureArea("exposure"),
      mWorld.CreateDummyRenderable("dummy", false),
      mWorld.CreateMeshEntity("crate", &mMesh, false),
      mWorld.CreateSoundEntity("hum", "hum.ogg", false),
  };
  // Collected before the emptying, since afterwards the pointers in vGone can't be followed.
  std::vector<tID> vIDs;
  for (iEntity3D* pEntity : vGone) {
    ASSERT_NE(pEntity, nullptr);
    vIDs.push_back(pEntity->GetID());
  }
  mWorld.DestroyAllEntities(3);

  // Sizes are read after the emptying. The awake and sleeping sets and the container are included
  // because they hold pointers of their own and would dangle if only the main lists were cleared.
  const std::vector<std::pair<const char*, size_t>> vLists = {
      {"lights", mWorld.GetLights().size()},
      {"mask boxes", mWorld.GetLightMaskBoxes().size()},
      {"billboard groups", mWorld.GetBillboardGroups().size()},
      {"billboards", mWorld.GetBillboards().size()},
      {"beams", mWorld.GetBeams().size()},
      {"gui sets", mWorld.GetGuiSetEntities().size()},
      {"ropes", mWorld.GetRopeEntities().size()},
      {"cloth", mWorld.GetClothEntities().size()},
      {"fog areas", mWorld.GetFogAreas().size()},
      {"force fields", mWorld.GetForceFields().size()},
      {"lens flares", mWorld.GetLensFlares().size()},
      {"exposure areas", mWorld.GetExposureAreas().size()},
      {"dummies", mWorld.GetDummyRenderables().size()},
      {"dynamic meshes", mWorld.GetDynamicMeshEntities().size()},
      {"sounds", mWorld.GetSoundEntities().size()},
      {"sleeping sounds", mWorld.GetSleepingSoundEntities().size()},
      {"awake lights", mWorld.GetAwakeLights().size()},
      {"awake meshes", mWorld.GetAwakeMeshEntities().size()},
      {"dynamic container", mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->GetObjects().size()},
  };
  for (const auto& list : vLists) EXPECT_EQ(list.second, 0u) << list.first;
  // An empty list is not enough: each old id must find nothing in the registry as well.
  for (size_t i = 0; i < vIDs.size(); ++i) EXPECT_EQ(mWorld.GetEntityFromID(vIDs[i]), nullptr) << i;
  EXPECT_EQ(mWorld.GetStaticMeshEntities().size(), 1u);
  EXPECT_EQ(mWorld.GetMeshEntityFromID(pWall->GetID()), pWall);
  EXPECT_TRUE(InStatic(pWall->GetSubMeshEntity(0)));
}

TEST_F(cWorldTest, DestroyAllEntitiesKeepsTheDetailMeshInstancesOnlyWithTheFirstFlag) {
  cDetailMeshContainer* pDetails = mWorld.GetDetailMeshes();
  ASSERT_NE(pDetails, nullptr);
  cDetailMesh* pGrass = pDetails->AddDetailMesh(&mMesh);
  ASSERT_NE(pGrass, nullptr);
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(1, 0, 1);
  // The same instance is added twice at the same spot, and both are kept: instances are counted,
  // not merged by position.
  ASSERT_TRUE(pDetails->AddInstance(pGrass, instance, nullptr, nullptr));
  ASSERT_TRUE(pDetails->AddInstance(pGrass, instance, nullptr, nullptr));
  // Both 1 and 3 contain the lowest flag (binary 01 and 11), which keeps the instances. The value
  // 2 used below (binary 10) lacks it, so they are removed.
  for (int lFlags : {1, 3}) {
    mWorld.DestroyAllEntities(lFlags);
    EXPECT_EQ(pGrass->GetInstanceCount(), 2) << lFlags;
  }
  mWorld.DestroyAllEntities(2);
  EXPECT_EQ(pGrass->GetInstanceCount(), 0);
  // The detail mesh itself stays, ready for the next map's instances.
  EXPECT_EQ(pDetails->GetDetailMeshNum(), 1);
}

// A missing registration must not stop a destruction halfway. The error is logged once, and the
// entity still leaves its list, the awake sets and the container.
TEST_F(cWorldTest, AnEntityWhoseIdIsAlreadyGoneIsStillDestroyedWithTheRemovalMessage) {
  struct cCase {
    const char* mpName;
    std::function<iEntity3D*()> mCreate;
    std::function<size_t()> mCount;
  };
  const cCase kCases[] = {
      {"fog", [&] { return mWorld.CreateFogArea("fog", false); }, [&] { return mWorld.GetFogAreas().size(); }},
      {"lamp", [&] { return mWorld.CreateLightPoint("lamp", "", false); }, [&] { return mWorld.GetLights().size(); }},
      {"crate", [&] { return mWorld.CreateMeshEntity("crate", &mMesh, false); },
       [&] { return mWorld.GetDynamicMeshEntities().size(); }},
      {"hum", [&] { return mWorld.CreateSoundEntity("hum", "hum.ogg", false); },
       [&] { return mWorld.GetSoundEntities().size(); }},
      {"mask", [&] { return mWorld.CreateLightMaskBox("mask"); },
       [&] { return mWorld.GetLightMaskBoxes().size(); }},
  };
  for (const cCase& c : kCases) {
    iEntity3D* pEntity = c.mCreate();
    ASSERT_NE(pEntity, nullptr) << c.mpName;
    // Takes the id away first. This removal succeeds and comes before the log capture, so the one
    // message counted below is from the destroy call.
    mWorld.RemoveEntityID(pEntity);
    test::cLogCapture log;
    mWorld.DestroyEntity(pEntity);
    EXPECT_EQ(log.Count(std::string("ERROR: Could not remove object ") + c.mpName +
                        " from ID container, it has already been deleted or has never been added to it\n"),
              1)
        << c.mpName;
    EXPECT_EQ(c.mCount(), 0u) << c.mpName;
  }
  EXPECT_TRUE(mWorld.GetAwakeLights().empty());
  EXPECT_TRUE(mWorld.GetAwakeMeshEntities().empty());
  EXPECT_TRUE(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->GetObjects().empty());
}

// The calls ending in ID create an entity just like their plain counterparts but return its id
// instead of a pointer, with the invalid id standing for failure.
TEST_F(cWorldTest, IdTwinsGiveTheNewEntitysIdAndAFailedCreationTheInvalidId) {
  struct cCase {
    const char* mpWhat;
    std::function<tID()> mCreate;
  };
  const cCase kCases[] = {
      {"mesh entity", [&] { return mWorld.CreateMeshEntityID("mesh", &mMesh, false); }},
      {"dummy", [&] { return mWorld.CreateDummyRenderableID("dummy", true); }},
      {"beam", [&] { return mWorld.CreateBeamID("beam", false); }},
      {"lens flare", [&] { return mWorld.CreateLensFlareID("flare", cVector2f(2, 3), "", false); }},
      {"rope", [&] { return mWorld.CreateRopeEntityID("rope", eRopeType_3D, nullptr, 4); }},
      {"cloth", [&] { return mWorld.CreateClothEntityID("cloth", nullptr); }},
      {"gui set", [&] { return mWorld.CreateGuiSetEntityID("gui", nullptr, false); }},
      {"billboard", [&] { return mWorld.CreateBillboardID("bb", cVector2f(1, 1), eBillboardType_Point, "", false); }},
      {"billboard group", [&] { return mWorld.CreateBillboardGroupID("group", "", false); }},
      {"point light", [&] { return mWorld.CreateLightPointID("point", "", false); }},
      {"spot light", [&] { return mWorld.CreateLightSpotID("spot", "", false); }},
      {"box light", [&] { return mWorld.CreateLightBoxID("box", false); }},
      {"mask box", [&] { return mWorld.CreateLightMaskBoxID("mask"); }},
      {"fog area", [&] { return mWorld.CreateFogAreaID("fog", false); }},
      {"exposure area", [&] { return mWorld.CreateExposureAreaID("exposure"); }},
      {"force field", [&] { return mWorld.CreateForceFieldID("field", true, false); }},
  };
  // Collects all ids, across spaces and kinds, to show that no two entities share one.
  std::set<tID> setSeen;
  for (const cCase& k : kCases) {
    const tID id = k.mCreate();
    ASSERT_NE(id, tID_Invalid) << k.mpWhat;
    iEntity3D* pEntity = mWorld.GetEntityFromID(id);
    ASSERT_NE(pEntity, nullptr) << k.mpWhat;
    EXPECT_EQ(pEntity->GetID(), id) << k.mpWhat;
    // insert reports false when the id was already in the set.
    EXPECT_TRUE(setSeen.insert(id).second) << k.mpWhat;
  }
  // The flare made through the world has its halo on, at the size asked for.
  cLensFlare* pFlare = mWorld.GetLensFlare("flare");
  ASSERT_NE(pFlare, nullptr);
  EXPECT_TRUE(pFlare->IsFlareSwitchedOn(eLensFlareType_Halo));
  EXPECT_EQ(pFlare->GetFlareSize(eLensFlareType_Halo), cVector2f(2, 3));
  // The only force field here was made with auto-remove true and static false, so this also shows
  // that the ID call passes the two flags on in the right order.
  EXPECT_EQ(mWorld.GetForceFields().front()->GetAutoRemove(), true);

  // Failures before construction touch no list and give the invalid id.
  test::cLogCapture log;
  // Taken just before the failing calls, as one dynamic mesh entity already exists from the table
  // above.
  const size_t lDynamic = mWorld.GetDynamicMeshEntities().size();
  // The three failures have different causes: a null mesh, a particle system that can't be made
  // and sound data that can't be found. None of them may leave a half-made entity in a list.
  EXPECT_EQ(mWorld.CreateMeshEntityID("nomesh", nullptr, false), tID_Invalid);
  EXPECT_EQ(mWorld.CreateParticleSystemID("smoke", "nowhere.ps", cVector3f(1, 1, 1), false, false), tID_Invalid);
  EXPECT_EQ(mWorld.CreateSoundEntityExID("hum", "nowhere.snt", false, true), tID_Invalid);
  EXPECT_EQ(mWorld.GetDynamicMeshEntities().size(), lDynamic);
  EXPECT_TRUE(mWorld.GetParticleSystems().empty());
  EXPECT_TRUE(mWorld.GetSoundEntities().empty());
  EXPECT_EQ(log.Count("ERROR: Couldn't create particle system 'smoke' of type 'nowhere.ps'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Cannot find sound entity data 'nowhere.snt'\n"), 1);
  // Both are levelled errors of the scene's category.
  EXPECT_EQ(log.LabelsContaining("Couldn't create particle system 'smoke'"), std::vector<int>{eLogLabel_Scene});
  EXPECT_EQ(log.LabelsContaining("Cannot find sound entity data 'nowhere.snt'"), std::vector<int>{eLogLabel_Scene});
}

// A plain model of what the world should hold, checked after every step of a random run.
struct cModelEntry {
  eEntityType mType;
  // The flag the entity really has, which is not always the one drawn at random, as some kinds
  // take no static flag.
  bool mbStatic;
  // The id the world should know it by now; it changes when the entity is re-seated.
  tID mID;
  cVector3f mvPos;
};

// Performs random operations on the world and the same ones on the model, then compares the two.
// Any operation added to the loop must update the model in the same step, or the check will report
// a difference that isn't there.
TEST_F(cWorldTest, RandomCreateMoveDestroyKeepsListsIdentifiersAndContainersConsistent) {
  // The fixed seed gives the same sequence of numbers in each run. Which entity a pick lands on
  // also depends on addresses, because the model is ordered by pointer.
  std::mt19937 rng(1234);
  std::map<iEntity3D*, cModelEntry> mapModel;
  // Ids that were given up by a destroy or a move. They are kept to the end of the run, since
  // reuse of their slots at any later time must not bring them back to life.
  std::vector<tID> vStaleIDs;
  int lCreated = 0;

  // Needs a model that is not empty, as size() - 1 would wrap round at zero. The main loop creates
  // entities while there are fewer than 50, so a pick is made with at least 50.
  auto pick = [&]() {
    auto it = mapModel.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, mapModel.size() - 1)(rng));
    return it;
  };
  auto create = [&]() {
    const bool bStatic = rng() % 2 == 0;
    const tString sName = "e" + std::to_string(lCreated++);
    iEntity3D* pEntity = nullptr;
    // The draw gives 0 to 13. The value 7 has no case of its own and falls to the default, the
    // exposure area.
    switch (rng() % 14) {
      case 9: pEntity = mWorld.CreateBeam(sName, bStatic); break;
      case 10: pEntity = mWorld.CreateLensFlare(sName, cVector2f(1, 1), "", bStatic); break;
      case 11: pEntity = mWorld.CreateClothEntity(sName, nullptr); break;
      case 13: pEntity = mWorld.CreateGuiSetEntity(sName, nullptr, bStatic); break;
      case 12: pEntity = mWorld.CreateRopeEntity(sName, rng() % 2 ? eRopeType_Billboard : eRopeType_3D, nullptr, 8); break;
      case 8: pEntity = mWorld.CreateMeshEntity(sName, &mMesh, bStatic); break;
      case 0: pEntity = mWorld.CreateDummyRenderable(sName, bStatic); break;
      case 1: pEntity = mWorld.CreateBillboard(sName, cVector2f(1, 2), eBillboardType_Point, "", bStatic); break;
      case 2: pEntity = mWorld.CreateFogArea(sName, bStatic); break;
      case 3: pEntity = mWorld.CreateForceField(sName, false, bStatic); break;
      case 4: pEntity = mWorld.CreateLightPoint(sName, "", bStatic); break;
      case 5: pEntity = mWorld.CreateLightBox(sName, bStatic); break;
      case 6: pEntity = mWorld.CreateLightMaskBox(sName); break;
      default: pEntity = mWorld.CreateExposureArea(sName); break;
    }
    ASSERT_NE(pEntity, nullptr);
    // Null for the kinds that are not drawn themselves: mask boxes, exposure areas, and mesh
    // entities, whose sub-meshes are drawn instead.
    auto* pRenderable = dynamic_cast<iRenderableEntity*>(pEntity);
    // Ropes and cloth keep the static flag they were made with.
    const eEntityType type = pEntity->GetEntityType();
    const bool bKeepsFlag = type == eEntityType_ClothEntity || type == eEntityType_RopeEntity3D ||
                            type == eEntityType_RopeEntityBillboard;
    // Cloth, ropes, mask boxes and exposure areas are created without the random flag, so the
    // model records them as not static. Mesh entities are added by type because the cast above
    // gives null for them.
    const bool bHasStatic = (pRenderable != nullptr && !bKeepsFlag) || type == eEntityType_MeshEntity;
    mapModel[pEntity] = {pEntity->GetEntityType(), bHasStatic && bStatic, pEntity->GetID(),
                         cVector3f(0, 0, 0)};
  };

  // Walks the model once to check each entity and count what should exist, then compares those
  // counts with the world's totals. The first part finds missing entities, the second finds
  // leftovers that the model no longer knows.
  auto check = [&]() {
    size_t lRenderables = 0, lStatic = 0, lRegisteredParts = 0;
    std::map<eEntityType, size_t> mapKinds;
    for (const auto& [pEntity, entry] : mapModel) {
      ++mapKinds[entry.mType];
      ASSERT_EQ(pEntity->GetID(), entry.mID);
      ASSERT_EQ(mWorld.GetEntityFromID(entry.mID), pEntity);
      ASSERT_EQ(pEntity->GetWorldPosition(), entry.mvPos);
      if (entry.mType == eEntityType_MeshEntity) {
        auto* pMeshEntity = static_cast<cMeshEntity*>(pEntity);
        for (int i = 0; i < pMeshEntity->GetSubMeshEntityNum(); ++i) {
          cSubMeshEntity* pSub = pMeshEntity->GetSubMeshEntity(i);
          // Counted before the collision shape is skipped: a shape has an id but is not drawn. So
          // a mesh entity adds 3 registered parts but only 2 renderables.
          ++lRegisteredParts;
          ASSERT_EQ(mWorld.GetSubMeshEntityFromID(pSub->GetID()), pSub);
          ASSERT_EQ(pSub->GetWorldPosition(), entry.mvPos);
          if (pSub->GetSubMesh()->IsCollideShape()) continue;
          ++lRenderables;
          if (entry.mbStatic) ++lStatic;
          // Once the manager exists the world's own containers are gone, so the question of static
          // or dynamic can't be asked any more; the manager's total is compared further down.
          if (!mWorld.GetContainerManager()) {
            ASSERT_EQ(InStatic(pSub), entry.mbStatic);
          }
        }
      }
      auto* pRenderable = dynamic_cast<iRenderableEntity*>(pEntity);
      if (pRenderable != nullptr) {
        ++lRenderables;
        if (entry.mbStatic) ++lStatic;
        if (mWorld.GetContainerManager()) {
          ASSERT_TRUE(mWorld.GetContainerManager()->Contains(pRenderable));
        } else {
          // Both containers are asked, so that an entity held by both, or by neither, is caught.
          ASSERT_EQ(InStatic(pRenderable), entry.mbStatic);
          ASSERT_EQ(InDynamic(pRenderable), !entry.mbStatic);
        }
      }
    }
    // Reading a kind that isn't in the map adds it with a count of 0, which is the right
    // expectation for an empty list.
    ASSERT_EQ(mWorld.GetDummyRenderables().size(), mapKinds[eEntityType_DummyRenderable]);
    ASSERT_EQ(mWorld.GetBillboards().size(), mapKinds[eEntityType_Billboard]);
    ASSERT_EQ(mWorld.GetFogAreas().size(), mapKinds[eEntityType_FogArea]);
    ASSERT_EQ(mWorld.GetForceFields().size(), mapKinds[eEntityType_ForceField]);
    // Point and box lights are separate types that share one list.
    ASSERT_EQ(mWorld.GetLights().size(), mapKinds[eEntityType_LightPoint] + mapKinds[eEntityType_LightBox]);
    ASSERT_EQ(mWorld.GetLightMaskBoxes().size(), mapKinds[eEntityType_LightMaskBox]);
    ASSERT_EQ(mWorld.GetExposureAreas().size(), mapKinds[eEntityType_ExposureArea]);
    ASSERT_EQ(mWorld.GetBeams().size(), mapKinds[eEntityType_Beam]);
    ASSERT_EQ(mWorld.GetGuiSetEntities().size(), mapKinds[eEntityType_GuiSetEntity]);
    ASSERT_EQ(mWorld.GetLensFlares().size(), mapKinds[eEntityType_LensFlare]);
    ASSERT_EQ(mWorld.GetClothEntities().size(), mapKinds[eEntityType_ClothEntity]);
    ASSERT_EQ(mWorld.GetRopeEntities().size(),
              mapKinds[eEntityType_RopeEntity3D] + mapKinds[eEntityType_RopeEntityBillboard]);
    // Nothing in this run puts a light to sleep, so all of them must be awake.
    ASSERT_EQ(mWorld.GetAwakeLights().size(), mWorld.GetLights().size());
    int lRegistered = 0;
    // Sums over all 256 id spaces, since entities are spread over the default, manual and sub-mesh
    // spaces.
    for (int i = 0; i < 256; ++i) lRegistered += mWorld.GetIDManager()->GetObjectNum(i);
    // For example, 50 entities of which 4 are mesh entities give 50 + 4 * 3 = 62 registered
    // objects. More would mean a leaked registration.
    ASSERT_EQ(static_cast<size_t>(lRegistered), mapModel.size() + lRegisteredParts);
    ASSERT_EQ(mWorld.GetStaticMeshEntities().size() + mWorld.GetDynamicMeshEntities().size(),
              mapKinds[eEntityType_MeshEntity]);
    if (mWorld.GetContainerManager()) {
      ASSERT_EQ(mWorld.GetContainerManager()->GetObjects().size(), lRenderables);
    } else {
      ASSERT_EQ(mWorld.GetRenderableContainer(eWorldContainerType_Static)->GetObjects().size(), lStatic);
      ASSERT_EQ(mWorld.GetRenderableContainer(eWorldContainerType_Dynamic)->GetObjects().size(),
                lRenderables - lStatic);
    }
    // Each id ever given up must still find nothing, although its slot may have been taken many
    // times since.
    for (const tID& id : vStaleIDs) ASSERT_EQ(mWorld.GetEntityFromID(id), nullptr);
  };

  for (int lStep = 0; lStep < 3000; ++lStep) {
    // With 50 to 399 entities, 0 to 3 creates, 4 to 6 moves, 7 re-seats and 8 or 9 destroys.
    // Creation wins by about 4 to 2, so the world grows by roughly one entity in five steps. At
    // 400 the draws 0 to 3 move an entity instead, which halts the growth.
    const unsigned lOp = rng() % 10;
    if (mapModel.size() < 50 || (lOp < 4 && mapModel.size() < 400)) {
      create();
    } else if (lOp < 7) {
      auto it = pick();
      const cVector3f vPos(static_cast<float>(rng() % 100), static_cast<float>(rng() % 100), 1.0f);
      // Moves the entity in the world and the model together; for a mesh entity the check then
      // expects its sub-meshes at the new place too.
      it->first->SetPosition(vPos);
      it->second.mvPos = vPos;
    } else if (lOp < 8) {
      // Re-seat an entity at a chosen free manual slot, as loading saved data does.
      auto it = pick();
      // The step number serves as the location, so no two steps ask for the same slot. Step 1200,
      // for example, asks for inner number 1001200 at location 1200.
      const tID wanted(eIDSpace_Manual, 1000000u + lStep, static_cast<uint32_t>(lStep));
      ASSERT_EQ(mWorld.SetEntityID(it->first, wanted), wanted);
      // The id the entity had before the move becomes stale and must not find it any longer.
      vStaleIDs.push_back(it->second.mID);
      it->second.mID = wanted;
    } else {
      auto it = pick();
      // Noted before the entity is destroyed and its model entry erased.
      vStaleIDs.push_back(it->second.mID);
      mWorld.DestroyEntity(it->first);
      mapModel.erase(it);
    }
    // Halfway through, the world changes from two containers to the manager. The check of step
    // 1500 follows directly, so the transfer is examined before anything else is created or
    // destroyed.
    if (lStep == 1500) mWorld.CreateRenderableContainerManager();
    // The check walks the whole model and all stale ids, so it is made on steps 0, 10, 20 and so
    // on rather than on each one.
    if (lStep % 10 == 0) {
      // A failed ASSERT inside the lambda leaves only the lambda. This wrapper ends the test as
      // well, and the step number tells where the two first differed.
      ASSERT_NO_FATAL_FAILURE(check()) << "step " << lStep;
    }
  }
  // The last step is 2999, so the steps after 2990 have not been checked yet.
  ASSERT_NO_FATAL_FAILURE(check());
  // Guards against a run that passes because it hardly did anything.
  EXPECT_GT(lCreated, 300);
}

// The ids 10 and 11 differ from the indexes 0 and 1, so mixing up the two kinds of lookup would
// show.
TEST(AINodeContainer, NodesAreFoundByIndexNameAndIdentifier) {
  cAINodeContainer container("Ground", "PathNode", cVector3f(0.5f, 1.8f, 0.5f));
  container.AddNode("a", 10, cVector3f(0, 0, 0));
  container.AddNode("b", 11, cVector3f(5, 0, 5));
  // Finding nodes by name or id depends on this call; it has to follow the last AddNode.
  container.Compile();
  EXPECT_EQ(container.GetNodeNum(), 2);
  EXPECT_EQ(container.GetNode(1)->GetName(), "b");
  // Two nodes have the indexes 0 and 1, so 2 is the first past the end. Both it and a negative
  // index give null.
  EXPECT_EQ(container.GetNode(2), nullptr);
  EXPECT_EQ(container.GetNode(-1), nullptr);
  EXPECT_EQ(container.GetNodeFromName("a")->GetID(), 10);
  EXPECT_EQ(container.GetNodeFromName("missing"), nullptr);
  EXPECT_EQ(container.GetNodeFromID(11)->GetPosition(), cVector3f(5, 0, 5));
  EXPECT_EQ(container.GetNodeFromID(12), nullptr);
}

// Between two Compile calls the name, id and cell lookups keep answering for the nodes that were
// compiled, while newer nodes wait for the next call.
TEST(AINodeContainer, NodesAddedAfterCompileLeaveTheCompiledLookupsAndCellsValid) {
  cAINodeContainer container("Ground", "PathNode", cVector3f(1, 1, 1));
  container.AddNode("first", 1, cVector3f(0, 0, 0));
  container.AddNode("second", 2, cVector3f(3, 0, 3));
  container.Compile();
  // Enough nodes to move any contiguous storage more than once.
  for (int i = 0; i < 200; ++i) container.AddNode("late" + std::to_string(i), 100 + i, cVector3f(i, 0, 0));
  ASSERT_NE(container.GetNodeFromName("first"), nullptr);
  EXPECT_EQ(container.GetNodeFromName("first")->GetID(), 1);
  EXPECT_EQ(container.GetNodeFromID(2)->GetName(), "second");
  EXPECT_EQ(container.GetNodeFromName("late0"), nullptr);  // found once compiled again
  std::set<tString> setNames;
  // The radius of 100 would take in many of the late nodes, but the cells still hold only the two
  // that were there at the first Compile.
  cAINodeIterator* pIt = container.GetNodeIterator(cVector3f(0, 0, 0), 100);
  while (pIt->HasNext()) setNames.insert(pIt->Next()->GetName());
  pIt->Release();
  EXPECT_EQ(setNames, (std::set<tString>{"first", "second"}));

  container.Compile();
  // Late node i has the id 100 + i, so id 150 is "late50".
  EXPECT_EQ(container.GetNodeFromID(150)->GetName(), "late50");
  // The first node is still at index 0 after 200 additions, and the name lookup returns that very
  // object rather than a copy.
  EXPECT_EQ(container.GetNodeFromName("first"), container.GetNode(0));
}

// The iterator works by cells, not by exact distance. It promises no node within the radius is
// missed, but it may return nodes from outside it.
TEST(AINodeContainer, IteratorVisitsEveryNodeOfTheCoveredCellsAndClampsToTheGrid) {
  // A 10 x 10 lattice one unit apart, on a grid of 8 x 8 cells.
  cAINodeContainer container("Ground", "PathNode", cVector3f(1, 1, 1));
  // Ids run along x first, so a node's id is z * 10 + x and equals its index: the node at x = 4, z
  // = 7 is number 74. The loop below uses i for both.
  int lID = 0;
  for (int z = 0; z < 10; ++z)
    for (int x = 0; x < 10; ++x) {
      container.AddNode("n" + std::to_string(lID), lID, cVector3f(x, 0, z));
      ++lID;
    }
  container.Compile();

  // Runs one query to its end and returns the ids it visited. It also checks that Next gives null
  // once the iterator is used up, and releases the iterator.
  auto collect = [&](const cVector3f& avPos, float afRadius) {
    std::set<int> setIDs;
    cAINodeIterator* pIt = container.GetNodeIterator(avPos, afRadius);
    while (pIt->HasNext()) setIDs.insert(pIt->Next()->GetID());
    EXPECT_EQ(pIt->Next(), nullptr);
    pIt->Release();
    return setIDs;
  };
  // Every node within the radius is visited (some farther ones too, callers filter).
  const cVector3f vCentre(4.2f, 0, 6.7f);
  const std::set<int> setNear = collect(vCentre, 2.0f);
  for (int i = 0; i < 100; ++i) {
    const cVector3f& vPos = container.GetNode(i)->GetPosition();
    // Distance is measured in the x and z plane, leaving out height. Node 74 at (4, 7) lies about
    // 0.36 from the centre (4.2, 6.7), so it must be among those visited.
    const float fDist = std::sqrt((vPos.x - vCentre.x) * (vPos.x - vCentre.x) + (vPos.z - vCentre.z) * (vPos.z - vCentre.z));
    if (fDist <= 2.0f) {
      // Tested in one direction only: a near node must be present, but a distant one that turns up
      // is no failure.
      EXPECT_EQ(setNear.count(i), 1u) << i;
    }
  }
  // Without this, an iterator that simply returned all the nodes would pass.
  EXPECT_LT(setNear.size(), 100u);
  // A huge radius covers the whole grid; a point far left still visits the first column.
  EXPECT_EQ(collect(vCentre, 1000).size(), 100u);
  const std::set<int> setLeft = collect(cVector3f(-50, 0, 0), 0.1f);
  // Node 0 lies at the origin, 50 units from a query with a radius of 0.1. It is visited because
  // the query is clamped to the edge of the grid, so callers have to test the distance themselves.
  EXPECT_EQ(setLeft.count(0), 1u);

  // An area without nodes gives nothing at once: two clusters at opposite corners of a 4 x 4 grid.
  cAINodeContainer sparse("Sparse", "PathNode", cVector3f(1, 1, 1));
  for (int i = 0; i < 32; ++i) {
    // The first 16 nodes stand near (0, 0) and the other 16 near (100, 100), in steps of 0.1 along
    // x. Node 21, for instance, is at x = 100.1, z = 100.
    const float fBase = i < 16 ? 0.0f : 100.0f;
    sparse.AddNode("", i, cVector3f(fBase + (i % 4) * 0.1f, 0, fBase));
  }
  sparse.Compile();
  // The query point is midway between the two clusters, with a radius far too small to reach the
  // cells of either.
  cAINodeIterator* pEmpty = sparse.GetNodeIterator(cVector3f(50, 0, 50), 1);
  // HasNext must already say false before any Next, so an iterator has to look past empty cells
  // when it answers and not merely report that cells remain.
  EXPECT_FALSE(pEmpty->HasNext());
  pEmpty->Release();
}

}  // namespace
}  // namespace vyke
