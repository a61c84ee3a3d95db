// The render list: where each visible object is filed, the sort orders of the compiled lists,
// the removal of excluded objects and the dump.

#include "engine/graphics/RenderList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using test::cTestRenderable;

// The base gets two null pointers and the constructor sets just the two flags, so a test can
// choose how an object is filed without a running graphics system.
class cKindType : public iMaterialType {
 public:
  cKindType(bool abTranslucent, bool abDecal) : iMaterialType(nullptr, nullptr) {
    mbIsTranslucent = abTranslucent;
    mbIsDecal = abDecal;
  }
};

// Compares addresses, not contents: two objects with the same name and material are still
// different entries. An empty list gives false.
bool Holds(const tRenderableVec& avList, iRenderable* apObject) {
  return std::find(avList.begin(), avList.end(), apObject) != avList.end();
}

// The fixture owns what NewMaterial and NewObject make, so the raw pointers they return stay valid
// for the whole test, even after the vectors grow. Members are destroyed in reverse order: the
// list first, then the objects, their materials, the texture and the material types. Keep the
// declarations in this order, so that none of them outlives what it points to.
class RenderListTest : public ::testing::Test {
 protected:
  cMaterial* NewMaterial(iMaterialType* apType, const tString& asName = "mat") {
    mvMaterials.push_back(std::make_unique<cMaterial>(asName, u"", nullptr, nullptr, apType));
    // The textures the tests set are fixture members or locals, not heap objects handed over to
    // the material, so the material must leave them alone when it is destroyed.
    mvMaterials.back()->SetAutoDestroyTextures(false);
    return mvMaterials.back().get();
  }
  // The material may be null, which gives an object without one. The returned pointer is borrowed;
  // the fixture keeps the object until the test ends.
  cTestRenderable* NewObject(cMaterial* apMaterial, eRenderableType aType = eRenderableType_SubMesh,
                             const tString& asName = "obj") {
    mvObjects.push_back(std::make_unique<cTestRenderable>(asName, apMaterial, aType));
    return mvObjects.back().get();
  }

  cKindType mSolid{false, false};
  cKindType mTranslucent{true, false};
  // A decal raises the translucent flag too. The filing test thus also shows that the decal flag
  // wins: the object is expected among the decals and not among the translucent objects.
  cKindType mDecal{true, true};
  cTestTexture mIllumination{1, "illum"};
  std::vector<std::unique_ptr<cMaterial>> mvMaterials;
  std::vector<std::unique_ptr<cTestRenderable>> mvObjects;
  cRenderList mList;
};

// Files one fresh object per case and then looks for it in eight lists, so an object that turns up
// in a list too many fails just as one that is missing does.
TEST_F(RenderListTest, ObjectsAreFiledByMaterialKindRenderTypeAndGlow) {
  cMaterial* pSolid = NewMaterial(&mSolid);
  cMaterial* pGlowing = NewMaterial(&mSolid);
  pGlowing->SetTexture(eMaterialTexture_Illumination, &mIllumination);
  cMaterial* pDecal = NewMaterial(&mDecal);
  cMaterial* pTrans = NewMaterial(&mTranslucent);

  struct cCase {
    const char* msName;
    cMaterial* mpMaterial;
    eRenderableType mType;
    cColor mIllumColor;
    // The lists that must hold the object; it must be absent from the others in vAll. An empty set
    // means that the object is filed in none of them.
    std::vector<const tRenderableVec*> mvLists;
  };
  const cRenderList& l = mList;
  // Glow takes a texture and a colour that shows: with the texture set, (0, 0, 0, 1) fails for its
  // black colour and (1, 0, 0, 0) for its zero alpha, while (1, 0, 0, 1) passes. A glowing object
  // is filed twice, as solid and as illumination, and a gui set likewise stays translucent besides
  // entering its own list.
  const cCase vCases[] = {
      {"plain solid", pSolid, eRenderableType_SubMesh, cColor(1, 1), {&l.mvSolidObjects}},
      {"glow texture, black glow", pGlowing, eRenderableType_SubMesh, cColor(0, 0, 0, 1), {&l.mvSolidObjects}},
      {"glow texture, zero alpha", pGlowing, eRenderableType_SubMesh, cColor(1, 0, 0, 0), {&l.mvSolidObjects}},
      {"glowing", pGlowing, eRenderableType_SubMesh, cColor(1, 0, 0, 1),
       {&l.mvSolidObjects, &l.mvIlluminationObjects}},
      {"decal", pDecal, eRenderableType_SubMesh, cColor(1, 1), {&l.mvDecalObjects}},
      {"translucent", pTrans, eRenderableType_SubMesh, cColor(1, 1), {&l.mvTranslucentObjects}},
      {"gui set", pTrans, eRenderableType_GuiSet, cColor(1, 1), {&l.mvTranslucentObjects, &l.mvGuiSets}},
      {"no material", nullptr, eRenderableType_SubMesh, cColor(1, 1), {}},
      {"terrain patch", pSolid, eRenderableType_TerrainPatch, cColor(1, 1), {}},
  };
  const std::vector<const tRenderableVec*> vAll = {
      &l.mvSolidObjects, &l.mvIlluminationObjects, &l.mvDecalObjects, &l.mvTranslucentObjects,
      &l.mvGuiSets,      &l.mvLights,              &l.mvFogAreas,     &l.mvOcclusionQueryObjects};
  for (const cCase& c : vCases) {
    // Without this the objects of earlier cases would stay filed, since the fixture keeps them
    // alive and the list holds plain pointers to them.
    mList.Clear();
    cTestRenderable* pObject = NewObject(c.mpMaterial, c.mType, c.msName);
    // The colour has to be set before AddObject, which decides on the illumination list while it
    // files the object.
    pObject->SetIlluminationColor(c.mIllumColor);
    mList.AddObject(pObject);
    for (const tRenderableVec* pList : vAll) {
      const bool bExpected = std::find(c.mvLists.begin(), c.mvLists.end(), pList) != c.mvLists.end();
      EXPECT_EQ(Holds(*pList, pObject), bExpected) << c.msName << " list " << (pList - vAll[0]);
    }
    // The object without a material lands in no list, yet its model matrix pointer is still
    // expected to be set. The terrain patch is the one case left out of this check.
    if (c.mType != eRenderableType_TerrainPatch) {
      EXPECT_EQ(pObject->mpModelMatrix, &pObject->m_mtxModel) << c.msName;
    }
  }
}

// These objects are told apart by their render type before any material matters: the lights and
// force fields here are set up without one, and none of them may end up among the solid objects.
TEST_F(RenderListTest, LightsForceFieldsAndFlaresGoToTheirOwnLists) {
  cLightBox box("box", nullptr);
  cLightPoint point("point", nullptr);
  // Both fields have radius 2 and differ in force alone. A force of 1 is filed, while 0.0005 is
  // treated as too weak to matter and leaves no entry.
  cForceField strong("strong"), weak("weak");
  strong.SetForce(1);
  strong.SetRadius(2);
  weak.SetForce(0.0005f);
  weak.SetRadius(2);
  // A plain test object that carries the type number 11, not a cLensFlare, so it has no flare
  // parts to hand out.
  cTestRenderable* pFlare = NewObject(nullptr, static_cast<eRenderableType>(11), "flare");
  pFlare->mbUsesQuery = true;
  // The element type is spelled out because the pointers have different types, from which a braced
  // list could not deduce a common one.
  for (iRenderable* p : std::initializer_list<iRenderable*>{&box, &point, &strong, &weak, pFlare}) mList.AddObject(p);

  // A box light is filed both among all lights and among the box lights, a point light just among
  // all lights. The comparison also fixes the order, which is the order of adding.
  EXPECT_EQ(mList.mvLights, (tRenderableVec{&box, &point}));
  EXPECT_EQ(mList.mvBoxLights, (tRenderableVec{&box}));
  EXPECT_EQ(mList.mvForceFields, (tRenderableVec{&strong}));
  // A flare without a material is only queried.
  EXPECT_TRUE(mList.mvLensFlares.empty());
  EXPECT_EQ(mList.mvOcclusionQueryObjects, (tRenderableVec{pFlare}));
  EXPECT_TRUE(mList.mvSolidObjects.empty());
}


// A flare is filed as a whole in mvLensFlares, while a part that is active and has a material goes
// among the translucent objects as a renderable of its own. The iris chain is the exception: the
// flare itself is entered in mvLensFlareThirdParts and no iris part appears among the translucent
// objects.
TEST_F(RenderListTest, AFlareWithAMaterialAddsItsDrawnPartsAndNamesItsIrisChain) {
  cMaterial* pStreak = NewMaterial(&mTranslucent, "streak.mat");
  cMaterial* pIris = NewMaterial(&mTranslucent, "iris.mat");
  struct cCase {
    const char* msName;
    bool mbHalo, mbIris;
  };
  // The halo is on but has no material in every case, so it is never drawn.
  for (const cCase& c : {cCase{"streak only", false, false}, cCase{"streak and iris", true, true}}) {
    mList.Clear();
    cLensFlare flare("flare", nullptr, nullptr);
    flare.SetMaterial(eLensFlareType_AnamorphicFlare, pStreak);
    // The material and the active switch are set separately, and a part needs both. The halo below
    // gets the switch without a material, which is not enough.
    flare.SetFlareActive(eLensFlareType_AnamorphicFlare, true);
    flare.SetFlareActive(eLensFlareType_Halo, c.mbHalo);
    if (c.mbIris) {
      flare.SetMaterial(eLensFlareType_MultiIris, pIris);
      flare.SetFlareActive(eLensFlareType_MultiIris, true);
    }
    mList.AddObject(&flare);
    EXPECT_EQ(mList.mvLensFlares, (tRenderableVec{&flare})) << c.msName;
    iRenderable* pStreakPart = flare.GetFlareTypeRenderable(eLensFlareType_AnamorphicFlare);
    // Exact equality matters here: with halo and iris switched on, the list must still hold the
    // streak part and nothing else.
    EXPECT_EQ(mList.mvTranslucentObjects, (tRenderableVec{pStreakPart})) << c.msName;
    EXPECT_EQ(mList.mvLensFlareThirdParts, c.mbIris ? tRenderableVec{&flare} : tRenderableVec{}) << c.msName;
    EXPECT_TRUE(mList.mvSolidObjects.empty()) << c.msName;
    // The flare lives inside the loop body, so the list has to drop its pointers before the flare
    // is destroyed at the closing brace.
    mList.Clear();
  }
}
// The lights are added as add, blend, replace, add, so neither the order of adding nor its reverse
// would pass for the sorted one.
TEST_F(RenderListTest, BoxLightsSortReplaceFirstThenBlendThenAdd) {
  cLightBox add1("add1", nullptr), blend("blend", nullptr), replace("replace", nullptr), add2("add2", nullptr);
  add1.SetBlendFunc(eLightBoxBlendFunc_Add);
  add2.SetBlendFunc(eLightBoxBlendFunc_Add);
  blend.SetBlendFunc(eLightBoxBlendFunc_Blend);
  replace.SetBlendFunc(eLightBoxBlendFunc_Replace);
  for (cLightBox* p : {&add1, &blend, &replace, &add2}) mList.AddObject(p);
  mList.SortBoxLights();
  // Two lights with the same blend function are ordered by address. Where the two locals lie is
  // not known beforehand, so the expected order is worked out here; std::less gives a total order
  // even for pointers to unrelated objects, which a plain < does not promise.
  iRenderable* pFirstAdd = std::less<iRenderable*>()(&add1, &add2) ? static_cast<iRenderable*>(&add1) : &add2;
  iRenderable* pSecondAdd = pFirstAdd == &add1 ? static_cast<iRenderable*>(&add2) : &add1;
  EXPECT_EQ(mList.mvBoxLights, (tRenderableVec{&replace, &blend, pFirstAdd, pSecondAdd}));
}

// An object hidden from viewports is dropped in an ordinary view. One whose material uses the
// world reflection is kept there, but dropped once the list is set up for a reflection.
TEST_F(RenderListTest, ViewportsAndReflectionsDropWhatTheyMustNotDraw) {
  cMaterial* pSolid = NewMaterial(&mSolid);
  cMaterial* pMirror = NewMaterial(&mSolid);
  pMirror->mbUseWorldReflection = true;
  cTestRenderable* pHidden = NewObject(pSolid);
  pHidden->mbShowInViewport = false;
  cTestRenderable* pMirrorObject = NewObject(pMirror);

  mList.AddObject(pHidden);
  mList.AddObject(pMirrorObject);
  EXPECT_EQ(mList.mvSolidObjects, (tRenderableVec{pMirrorObject}));

  mList.Clear();
  // The last argument marks the list as drawing a reflection. It is the one thing that changes for
  // the mirror object between the two halves of the test.
  mList.Setup(0.1f, nullptr, nullptr, true);
  mList.AddObject(pMirrorObject);
  EXPECT_TRUE(mList.mvSolidObjects.empty());
}

// Objects added later wait in mvPendingObjects and are filed by AddPendingObjects in the order
// they came, after those already in the list.
TEST_F(RenderListTest, ExcludedObjectsLeaveTheListsAndThePendingOnesArriveInOrder) {
  cMaterial* pSolid = NewMaterial(&mSolid);
  cTestRenderable* pA = NewObject(pSolid, eRenderableType_SubMesh, "a");
  cTestRenderable* pB = NewObject(pSolid, eRenderableType_SubMesh, "b");
  cTestRenderable* pC = NewObject(pSolid, eRenderableType_SubMesh, "c");
  mList.AddObject(pA);
  mList.AddObjectLater(pB);
  mList.AddObjectLater(pC);
  // Just the first object is filed at this point; the two added later must not be visible in the
  // draw lists yet.
  EXPECT_EQ(mList.mvSolidObjects.size(), 1u);
  mList.AddPendingObjects();
  EXPECT_EQ(mList.mvSolidObjects, (tRenderableVec{pA, pB, pC}));
  EXPECT_TRUE(mList.mvPendingObjects.empty());

  // The flag is raised after filing, so RemoveExcludedObjects has to find the object in lists it
  // already stands in. Removal does not keep the order, so code that relies on the order of adding
  // must not run after it.
  pA->mbExcluded = true;
  mList.RemoveExcludedObjects();
  // The last one takes the removed one's place.
  EXPECT_EQ(mList.mvSolidObjects, (tRenderableVec{pC, pB}));
}

// Each compiled list has its own sort key, so the same two solid objects come out in opposite
// orders in the Z and the diffuse list.
TEST_F(RenderListTest, CompiledListsAreSortedByTheirOwnKeys) {
  // The view matrix is the identity and the eye is at the origin, so view-space z equals world z:
  // a decal placed at z -10 gets the depth -10. Near and far planes are 0.1 and 100, which puts
  // both decals inside.
  cFrustum frustum;
  const float fFov = cMath::ToRad(90);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), cMatrixf(), 100, 0.1f,
                               fFov, 1, cVector3f(0, 0, 0));
  mList.Setup(0.1f, &frustum, nullptr, false);

  // Depth list: sorted by view-space z, so the farthest decal (most negative z) comes first.
  cMaterial* pDecal = NewMaterial(&mDecal);
  cTestRenderable* pNear = NewObject(pDecal, eRenderableType_SubMesh, "near");
  pNear->SetPosition(cVector3f(0, 0, -2));
  cTestRenderable* pFar = NewObject(pDecal, eRenderableType_SubMesh, "far");
  pFar->SetPosition(cVector3f(0, 0, -10));
  // The nearer decal is added first, so the expected order far, near can come from sorting alone.
  mList.AddObject(pNear);
  mList.AddObject(pFar);

  // Z list: by material address; the diffuse list puts occluders last.
  cMaterial* pM1 = NewMaterial(&mSolid);
  cMaterial* pM2 = NewMaterial(&mSolid);
  // The order of two heap addresses is not known beforehand, so the materials are ranked first and
  // then dealt out. The occluder takes the lower one, which puts it first by address; the diffuse
  // list must then move it last, and so the two keys cannot be mistaken for each other.
  cMaterial* pLow = std::less<cMaterial*>()(pM1, pM2) ? pM1 : pM2;
  cMaterial* pHigh = pLow == pM1 ? pM2 : pM1;
  cTestRenderable* pOccluder = NewObject(pLow, eRenderableType_SubMesh, "occluder");
  pOccluder->mbOccluder = true;
  cTestRenderable* pOther = NewObject(pHigh, eRenderableType_SubMesh, "other");
  mList.AddObject(pOccluder);
  mList.AddObject(pOther);

  // With no flag set nothing is compiled, although the source lists are filled.
  mList.Compile(0);
  for (int i = 0; i < cRenderList::kCompiledListNum; ++i) EXPECT_TRUE(mList.GetCompiledObjects(i).empty());

  mList.Compile(eRenderListCompileFlag_Z | eRenderListCompileFlag_Diffuse | eRenderListCompileFlag_Decal |
                eRenderListCompileFlag_Translucent);
  // Reduces a compiled list to its object pointers, so that whole orders can be compared at once.
  // The indices match the flags by position: 0 is Z, 1 diffuse, 2 decal, 3 illumination and 4
  // translucent.
  auto order = [&](int alList) {
    std::vector<iRenderable*> v;
    for (const cRenderListCompiledObject& o : mList.GetCompiledObjects(alList)) v.push_back(o.mpObject);
    return v;
  };
  EXPECT_EQ(order(0), (std::vector<iRenderable*>{pOccluder, pOther}));
  EXPECT_EQ(order(1), (std::vector<iRenderable*>{pOther, pOccluder}));
  EXPECT_EQ(order(2), (std::vector<iRenderable*>{pFar, pNear}));
  // The translucent list was asked for, but no translucent object was added. The decals must not
  // slip in, though their type raises the translucent flag as well.
  EXPECT_TRUE(order(4).empty());
  // The farthest decal stands first, so entry 0 is the one at z -10. The entry refers to the
  // object's own matrix and material by pointer.
  const cRenderListCompiledObject& far = mList.GetCompiledObjects(2)[0];
  EXPECT_NEAR(far.mfDepth, -10.0f, 1e-4f);
  EXPECT_EQ(far.mpModelMatrix, &pFar->m_mtxModel);
  EXPECT_EQ(far.mpMaterial, pDecal);
}


// Answers each object's blur amounts from a table and draws in a world of the test's choice.
class cFocusRenderer : public iRenderer {
 public:
  cFocusRenderer() : iRenderer("focus", nullptr, nullptr, nullptr) {}
  void GetDepthOfFieldRange(iRenderable* apObject, float& afOutOfFocus, float& afInFocus) override {
    // Looking up an object that is not in the table inserts it with 0 and 0, so a test has to
    // enter the amounts before it adds the object.
    afOutOfFocus = mmapRanges[apObject].first;
    afInFocus = mmapRanges[apObject].second;
  }
  using iRenderer::mpCurrentSettings;
  using iRenderer::mpCurrentWorld;
  std::map<iRenderable*, std::pair<float, float>> mmapRanges;
};

// The ordinary translucent list holds the object in each case; the two focus lists come on top of
// it. They are filled when the world has depth of field on and the current settings are not those
// of a reflection.
TEST_F(RenderListTest, TranslucentObjectsGoToTheFocusListsByTheirBlurOnlyWhileDepthOfFieldIsOn) {
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cRenderSettings reflection(true);
  cFocusRenderer renderer;
  renderer.mpCurrentWorld = &world;
  mList.Setup(0.1f, nullptr, &renderer, false);

  cMaterial* pBlurred = NewMaterial(&mTranslucent);
  cMaterial* pSharp = NewMaterial(&mTranslucent);
  // A material that ignores depth of field goes to the in-focus list whatever its amounts are: the
  // last case has 0.5 and 2, which would otherwise give out of focus alone.
  pSharp->mbAffectedByDepthOfField = false;
  struct cCase {
    const char* msName;
    cMaterial* mpMaterial;
    float mfOutOfFocus, mfInFocus;
    bool mbOut, mbIn;
  };
  // The two amounts are judged separately. Out of focus needs more than zero: 0.25 files the
  // object and 0 does not. In focus ends at 1: an amount of 1 still files it and 1.5 does not. So
  // 0.5 and 0.5 lands in both lists, and 0 and 2 in neither.
  const cCase vCases[] = {
      {"partly blurred", pBlurred, 0.5f, 0.5f, true, true},
      {"sharp at the focus end", pBlurred, 0, 1, false, true},
      {"blurred beyond the focus", pBlurred, 0.25f, 1.5f, true, false},
      {"neither", pBlurred, 0, 2, false, false},
      {"ignores depth of field", pSharp, 0.5f, 2, false, true},
  };
  const cRenderList& l = mList;
  for (bool bActive : {true, false}) {
    for (bool bReflection : {false, true}) {
      world.SetDepthOfFieldActive(bActive);
      // Null settings count as an ordinary view, not as a reflection.
      renderer.mpCurrentSettings = bReflection ? &reflection : nullptr;
      for (const cCase& c : vCases) {
        mList.Clear();
        cTestRenderable* pObject = NewObject(c.mpMaterial, eRenderableType_SubMesh, c.msName);
        // Entered before AddObject, because the list asks the renderer for the range while it
        // files the object.
        renderer.mmapRanges[pObject] = {c.mfOutOfFocus, c.mfInFocus};
        mList.AddObject(pObject);
        // Of the four combinations just one, active and no reflection, lets the table's
        // expectations apply; in the other three both focus lists must stay without the object.
        const bool bOn = bActive && !bReflection;
        EXPECT_EQ(l.mvTranslucentObjects, (tRenderableVec{pObject})) << c.msName;
        EXPECT_EQ(Holds(l.mvTranslucentOutOfFocusObjects, pObject), bOn && c.mbOut)
            << c.msName << " active " << bActive << " reflection " << bReflection;
        EXPECT_EQ(Holds(l.mvTranslucentInFocusObjects, pObject), bOn && c.mbIn)
            << c.msName << " active " << bActive << " reflection " << bReflection;
      }
    }
  }
  // Both pointers lead to locals of this test. The renderer is declared last and thus destroyed
  // first, and by then it refers to neither of them.
  renderer.mpCurrentSettings = nullptr;
  renderer.mpCurrentWorld = nullptr;
}

// The pool is last in, first out, and the test follows two blocks through it. Blocks are told
// apart by address alone; their contents are not looked at.
TEST_F(RenderListTest, LitTranslucentObjectsTakePooledBlocksAndReflectingSubMeshesTheirList) {
  cMaterial* pLit = NewMaterial(&mTranslucent);
  pLit->mbAffectedByLightLevel = true;
  cMaterial* pWater = NewMaterial(&mTranslucent);
  pWater->mbUseWorldReflection = true;
  cTestRenderable* pA = NewObject(pLit, eRenderableType_SubMesh, "a");
  cTestRenderable* pB = NewObject(pLit, eRenderableType_SubMesh, "b");
  cTestRenderable* pWaterMesh = NewObject(pWater, eRenderableType_SubMesh, "water");
  cTestRenderable* pWaterGui = NewObject(pWater, eRenderableType_GuiSet, "water gui");
  for (cTestRenderable* p : {pA, pB, pWaterMesh, pWaterGui}) mList.AddObject(p);

  // The two lit objects get a block each, while the two with the water material get none. The
  // later checks read entry 0 and use both blocks, hence the assertion.
  ASSERT_EQ(mList.mvLightLevelObjects.size(), 2u);
  float* pBlockA = mList.FindLightLevelBlock(pA);
  float* pBlockB = mList.FindLightLevelBlock(pB);
  ASSERT_TRUE(pBlockA && pBlockB);
  EXPECT_NE(pBlockA, pBlockB);
  EXPECT_EQ(mList.mvLightLevelObjects[0], std::make_pair(static_cast<iRenderable*>(pA), pBlockA));
  EXPECT_EQ(mList.FindLightLevelBlock(pWaterMesh), nullptr);
  // Only a sub-mesh gets a reflection.
  EXPECT_EQ(mList.mvReflectionObjects, (tRenderableVec{pWaterMesh}));

  // The next frame takes the block given back last.
  mList.Clear();
  EXPECT_TRUE(mList.mvLightLevelObjects.empty());
  EXPECT_EQ(mList.FindLightLevelBlock(pA), nullptr);
  // Clear gave back the block of a and then that of b, so the block of b lies on top and a now
  // gets it. When b is added next it takes the one a had before: the two have swapped.
  mList.AddObject(pA);
  EXPECT_EQ(mList.FindLightLevelBlock(pA), pBlockB);

  // An excluded object gives its block back too.
  mList.AddObject(pB);
  pA->mbExcluded = true;
  mList.RemoveExcludedObjects();
  EXPECT_EQ(mList.FindLightLevelBlock(pA), nullptr);
  // Removing a must not disturb b, which keeps its block although its entry may move within the
  // list.
  EXPECT_EQ(mList.FindLightLevelBlock(pB), pBlockA);
  EXPECT_EQ(mList.mvLightLevelObjects.size(), 1u);
}

// The solid list is filtered and the other draw lists are emptied outright, even of entries that
// belong to an occluder.
TEST_F(RenderListTest, OccludersOnlyKeepsTheSolidOccludersAndEmptiesTheOtherDrawLists) {
  cMaterial* pSolid = NewMaterial(&mSolid);
  // The glow texture puts wall, cup and door in the illumination list as well, so that list has
  // something to lose.
  pSolid->SetTexture(eMaterialTexture_Illumination, &mIllumination);
  cTestRenderable* pWall = NewObject(pSolid, eRenderableType_SubMesh, "wall");
  pWall->mbOccluder = true;
  cTestRenderable* pCup = NewObject(pSolid, eRenderableType_SubMesh, "cup");
  cTestRenderable* pPane = NewObject(NewMaterial(&mTranslucent), eRenderableType_SubMesh, "pane");
  cTestRenderable* pStain = NewObject(NewMaterial(&mDecal), eRenderableType_SubMesh, "stain");
  // The second occluder is added last, after the objects that must go, so the result wall, door
  // also shows that the occluders keep their order.
  cTestRenderable* pDoor = NewObject(pSolid, eRenderableType_SubMesh, "door");
  pDoor->mbOccluder = true;
  for (cTestRenderable* p : {pWall, pCup, pPane, pStain, pDoor}) {
    p->SetIlluminationColor(cColor(1, 1));
    mList.AddObject(p);
  }
  // The list has no renderer and no depth of field here, so AddObject leaves the focus lists
  // empty. They are filled by hand to show that they are emptied too.
  mList.mvTranslucentInFocusObjects.push_back(pPane);
  mList.mvTranslucentOutOfFocusObjects.push_back(pPane);
  mList.ClearAllButOccluders();
  EXPECT_EQ(mList.mvSolidObjects, (tRenderableVec{pWall, pDoor}));
  EXPECT_TRUE(mList.mvTranslucentObjects.empty());
  EXPECT_TRUE(mList.mvDecalObjects.empty());
  EXPECT_TRUE(mList.mvIlluminationObjects.empty());
  EXPECT_TRUE(mList.mvTranslucentInFocusObjects.empty());
  EXPECT_TRUE(mList.mvTranslucentOutOfFocusObjects.empty());
}

// Hands out its own output texture and draws through the test's frustum.
class cOutputRenderer : public iRenderer {
 public:
  cOutputRenderer() : iRenderer("output", nullptr, nullptr, nullptr) {}
  // Stands for the image a gui set is drawn with: the test expects this texture in the first slot
  // of the gui's compiled entry.
  iTexture* GetOutputTexture() override { return &mOutput; }
  using iRenderer::mpCurrentFrustum;
  cTestTexture mOutput{1, "output"};
};

// Three solid objects and four translucent ones are compiled together, and each list is checked
// for what it leaves out as well as for its order.
TEST_F(RenderListTest, CompiledGlowAndTranslucentListsSkipFoggedObjectsAndSortByTheirKeys) {
  cFrustum frustum;
  const float fFov = cMath::ToRad(90);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), cMatrixf(), 100, 0.1f,
                               fFov, 1, cVector3f(0, 0, 0));
  cOutputRenderer renderer;
  renderer.mpCurrentFrustum = &frustum;
  mList.Setup(0.1f, &frustum, &renderer, false);

  // A solid object wholly beyond opaque fog still writes depth but draws nothing else.
  cMaterial* pGlow = NewMaterial(&mSolid);
  pGlow->SetTexture(eMaterialTexture_Illumination, &mIllumination);
  cMaterial* pShinyGlow = NewMaterial(&mSolid);
  pShinyGlow->SetTexture(eMaterialTexture_Illumination, &mIllumination);
  cTestTexture specular(1, "spec");
  pShinyGlow->SetTexture(eMaterialTexture_Specular, &specular);
  cTestRenderable* pFogged = NewObject(pGlow, eRenderableType_SubMesh, "fogged");
  pFogged->mbBeyondFog = true;
  // The shiny object is added before the plain one, but the illumination list must put the one
  // without a specular texture first.
  cTestRenderable* pShiny = NewObject(pShinyGlow, eRenderableType_SubMesh, "shiny");
  cTestRenderable* pPlain = NewObject(pGlow, eRenderableType_SubMesh, "plain");
  for (cTestRenderable* p : {pFogged, pShiny, pPlain}) {
    p->SetIlluminationColor(cColor(1, 1));
    mList.AddObject(p);
  }

  // Translucent objects that share texture, geometry and matrix sort by their glow's alpha.
  cMaterial* pGlass = NewMaterial(&mTranslucent);
  struct cPane {
    const char* msName;
    eRenderableType mType;
    float mfAlpha;
  };
  // The alphas are added as 0.6, 0.9, 0.8 and 0.2, in no sorted order. Sorted upwards they give
  // bright, pane, dim, gui, which is 3, 0, 2, 1 as indices into vPanesAdded. The gui set has the
  // highest alpha and is also the one with a texture in its first slot.
  const cPane vPanes[] = {{"pane", eRenderableType_SubMesh, 0.6f},
                          {"gui", eRenderableType_GuiSet, 0.9f},
                          {"dim", eRenderableType_SubMesh, 0.8f},
                          {"bright", eRenderableType_SubMesh, 0.2f}};
  std::vector<cTestRenderable*> vPanesAdded;
  for (const cPane& pane : vPanes) {
    cTestRenderable* p = NewObject(pGlass, pane.mType, pane.msName);
    // Without a matrix, and at the same position, the panes give the sort no difference in matrix
    // or depth, so the alpha can decide.
    p->mbHasMatrix = false;
    p->SetPosition(cVector3f(0, 0, -10));
    p->SetIlluminationColor(cColor(1, pane.mfAlpha));
    mList.AddObject(p);
    vPanesAdded.push_back(p);
  }

  mList.Compile(eRenderListCompileFlag_Z | eRenderListCompileFlag_Diffuse | eRenderListCompileFlag_Illumination |
                eRenderListCompileFlag_Translucent);
  auto order = [&](int alList) {
    std::vector<iRenderable*> v;
    for (const cRenderListCompiledObject& o : mList.GetCompiledObjects(alList)) v.push_back(o.mpObject);
    return v;
  };
  const std::vector<iRenderable*> vZ = order(0);
  // The fogged and the plain object share a material, so their order in the Z list is not fixed by
  // it. Size and membership are checked instead.
  EXPECT_EQ(vZ.size(), 3u);
  EXPECT_TRUE(std::find(vZ.begin(), vZ.end(), pFogged) != vZ.end());
  // Three solid objects less the fogged one leave two, again with no fixed order checked.
  EXPECT_EQ(order(1).size(), 2u);
  EXPECT_EQ(order(3), (std::vector<iRenderable*>{pPlain, pShiny}));
  EXPECT_EQ(order(4), (std::vector<iRenderable*>{vPanesAdded[3], vPanesAdded[0], vPanesAdded[2], vPanesAdded[1]}));

  for (const cRenderListCompiledObject& o : mList.GetCompiledObjects(4)) {
    // The view ray from the origin enters each unit box at its near face.
    EXPECT_NEAR(o.mfDepth, -9.5f, 1e-4f) << o.mpObject->GetRenderName();
    EXPECT_EQ(o.mvTextures[0], o.mpObject == vPanesAdded[1] ? &renderer.mOutput : nullptr)
        << o.mpObject->GetRenderName();
  }
}

// Counts the per-frame updates the list asks of it.
class cFrameCountingRenderable : public cTestRenderable {
 public:
  using cTestRenderable::cTestRenderable;
  // Keeps a count and the last frame time instead of updating anything, so the test can read both
  // when and with what the list called it.
  void UpdateGraphicsForFrame(float afFrameTime) override {
    ++mlFrameUpdates;
    mfLastFrameTime = afFrameTime;
  }
  int mlFrameUpdates = 0;
  float mfLastFrameTime = 0;
};

// Each object remembers the render frame it was last updated in. AddObject compares this with the
// renderer's global counter and skips the update while the two agree.
TEST_F(RenderListTest, AnObjectIsUpdatedOncePerFrameHoweverOftenItIsAdded) {
  cFrameCountingRenderable object("twice", NewMaterial(&mSolid));
  mList.Setup(0.25f, nullptr, nullptr, false);
  mList.AddObject(&object);
  // Clearing the list does not clear the frame an object remembers, so adding it again in the same
  // frame must not update it twice.
  mList.Clear();
  mList.AddObject(&object);
  EXPECT_EQ(object.mlFrameUpdates, 1);
  EXPECT_FLOAT_EQ(object.mfLastFrameTime, 0.25f);
  EXPECT_EQ(object.mlRenderFrameCount, iRenderer::GetRenderFrameCount());
  // The counter is static and so shared by the tests of one process. Other tests must read it and
  // not assume a fixed value, as the dump test does.
  iRenderer::IncRenderFrameCount();
  mList.Clear();
  mList.AddObject(&object);
  EXPECT_EQ(object.mlFrameUpdates, 2);
}
TEST_F(RenderListTest, DumpListsEachCategoryWithItsObjects) {
  cMaterial* pStone = NewMaterial(&mSolid, "stone.mat");
  cMaterial* pGlass = NewMaterial(&mTranslucent, "glass.mat");
  cTestRenderable* pWall = NewObject(pStone, eRenderableType_SubMesh, "wall");
  cTestRenderable* pPane = NewObject(pGlass, eRenderableType_SubMesh, "pane");
  mList.AddObject(pWall);
  mList.AddObject(pPane);
  // Capturing starts after the objects are added, so the lines compared are those PrintContents
  // writes.
  test::cLogCapture capture;
  mList.PrintContents();
  const int lFrame = iRenderer::GetRenderFrameCount();
  // The categories come in a fixed order, translucent before solid, although the wall was added
  // first. Empty categories still print their heading. The count after each name is the frame the
  // object was added in, here the current one.
  const std::vector<std::string> vExpected = {
      "---------------------------------\n",
      "------ RENDER LIST CONTENTS -----\n",
      "Trans Objects:\n",
      " 'pane' Mat: 'glass.mat' RenderCount: " + std::to_string(lFrame) + "\n",
      "Solid Objects:\n",
      " 'wall' Mat: 'stone.mat' RenderCount: " + std::to_string(lFrame) + "\n",
      "Decal Objects:\n",
      "Illum Objects:\n",
      "---------------------------------\n",
  };
  EXPECT_EQ(capture.Lines(), vExpected);
}

}  // namespace
}  // namespace vyke
