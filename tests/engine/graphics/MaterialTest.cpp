#include "engine/graphics/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Programs for the modes it is given, textures by a unit table, and a count of every call.
class cCountingMaterialType : public iMaterialType {
 public:
  explicit cCountingMaterialType(bool abTranslucent) : iMaterialType(nullptr, nullptr) {
    mbIsTranslucent = abTranslucent;
  }
  iGpuProgram* GetGpuProgram(cMaterial*, eMaterialRenderMode aMode) override {
    ++mlProgramCalls;
    if (!mbModesWithProgram[aMode]) return nullptr;
    mvPrograms.push_back(std::make_unique<test::cFakeProgram>("p", &mlLivePrograms));
    return mvPrograms.back().get();
  }
  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override {
    ++mlDestroyCalls;
    mvDestroyed.push_back({apMaterial, aMode, apProgram});
  }
  iTexture* GetTextureForUnit(cMaterial*, eMaterialRenderMode aMode, int alUnit) override {
    auto it = mUnits.find({aMode, alUnit});
    return it == mUnits.end() ? nullptr : it->second;
  }

  bool mbModesWithProgram[kMaterialRenderModeNum] = {true, false, true, false, false};
  std::map<std::pair<int, int>, iTexture*> mUnits;
  int mlProgramCalls = 0;
  int mlDestroyCalls = 0;
  int mlLivePrograms = 0;
  std::vector<std::unique_ptr<test::cFakeProgram>> mvPrograms;
  struct tDestroyed {
    cMaterial* mpMaterial;
    eMaterialRenderMode mMode;
    iGpuProgram* mpProgram;
  };
  std::vector<tDestroyed> mvDestroyed;
};

cMaterial* NewMaterial(iMaterialType* apType) { return new cMaterial("m", u"", nullptr, nullptr, apType); }

TEST(Material, BlendModeAndDepthTestFollowTheFileOnlyForTranslucentTypes) {
  cCountingMaterialType solid(false), translucent(true);
  std::unique_ptr<cMaterial> pSolid(NewMaterial(&solid)), pTrans(NewMaterial(&translucent));
  EXPECT_EQ(pSolid->GetBlendMode(), eMaterialBlendMode_None);
  EXPECT_EQ(pTrans->GetBlendMode(), eMaterialBlendMode_Add);
  pSolid->SetBlendMode(eMaterialBlendMode_Alpha);
  pSolid->SetDepthTest(false);
  pTrans->SetBlendMode(eMaterialBlendMode_Alpha);
  pTrans->SetDepthTest(false);
  EXPECT_EQ(pSolid->GetBlendMode(), eMaterialBlendMode_None);
  EXPECT_TRUE(pSolid->GetDepthTest());
  EXPECT_EQ(pTrans->GetBlendMode(), eMaterialBlendMode_Alpha);
  EXPECT_FALSE(pTrans->GetDepthTest());
  // The renderers read the current mode, which the compile copies.
  EXPECT_EQ(pTrans->GetCurrentBlendMode(), eMaterialBlendMode_Add);
  pTrans->Compile();
  EXPECT_EQ(pTrans->GetCurrentBlendMode(), eMaterialBlendMode_Alpha);
}

TEST(Material, ProgramsAreGeneratedOncePerModeAndOnePerStep) {
  cCountingMaterialType type(false);
  {
    std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
    EXPECT_FALSE(pMat->FetchNextProgram());  // mode 0
    EXPECT_EQ(type.mlProgramCalls, 1);
    EXPECT_FALSE(pMat->FetchNextProgram());  // modes 1 (none) and 2
    EXPECT_EQ(type.mlProgramCalls, 3);
    EXPECT_TRUE(pMat->FetchNextProgram());   // modes 3 and 4 give none
    EXPECT_EQ(type.mlProgramCalls, 5);
    EXPECT_NE(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(pMat->GetProgram(eMaterialRenderMode_Illumination), nullptr);
    EXPECT_EQ(type.mlProgramCalls, 5);
  }
  EXPECT_EQ(type.mlDestroyCalls, 2);

  cCountingMaterialType fresh(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&fresh));
  EXPECT_NE(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
  EXPECT_EQ(fresh.mlProgramCalls, 5);
  pMat->GetProgram(eMaterialRenderMode_Z);
  EXPECT_EQ(fresh.mlProgramCalls, 5);
  // A compile after fetching asks again and gives the old programs back.
  pMat->Compile();
  EXPECT_EQ(fresh.mlProgramCalls, 10);
  EXPECT_EQ(fresh.mlDestroyCalls, 2);
  // What goes back is each mode's old program, with its material and mode; the new ones stay.
  ASSERT_EQ(fresh.mvPrograms.size(), 4u);
  ASSERT_EQ(fresh.mvDestroyed.size(), 2u);
  const eMaterialRenderMode vModes[] = {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(fresh.mvDestroyed[i].mpMaterial, pMat.get()) << i;
    EXPECT_EQ(fresh.mvDestroyed[i].mMode, vModes[i]) << i;
    EXPECT_EQ(fresh.mvDestroyed[i].mpProgram, fresh.mvPrograms[i].get()) << i;
    EXPECT_EQ(pMat->GetProgram(vModes[i]), fresh.mvPrograms[i + 2].get()) << i;
  }
}

TEST(Material, UnitRangesMarkWhereTexturePresenceChanges) {
  cCountingMaterialType type(false);
  cTestTexture tex;
  for (int lUnit : {0, 1, 4}) type.mUnits[{eMaterialRenderMode_Diffuse, lUnit}] = &tex;
  type.mUnits[{eMaterialRenderMode_Z, 3}] = &tex;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->Compile();
  const int* pRanges = pMat->GetUnitRanges(eMaterialRenderMode_Diffuse);
  EXPECT_EQ(pRanges[0], 2);
  EXPECT_EQ(pRanges[1], 4);
  EXPECT_EQ(pRanges[2], 5);
  EXPECT_EQ(pRanges[3], 16);
  const int* pZ = pMat->GetUnitRanges(eMaterialRenderMode_Z);
  EXPECT_EQ(pZ[0], 0);
  EXPECT_EQ(pZ[1], 3);
  EXPECT_EQ(pZ[2], 4);
  EXPECT_EQ(pZ[3], 16);
  EXPECT_EQ(pMat->GetUnitRanges(eMaterialRenderMode_Illumination)[0], 0);
  EXPECT_EQ(pMat->GetUnitRanges(eMaterialRenderMode_Illumination)[1], 16);
}

TEST(Material, UvAnimationsMultiplyInOrderAtTheGivenTime) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->AddUvAnimation(eMaterialUvAnimation_Rotate, 1.0f, 0, eMaterialAnimationAxis_Z);
  EXPECT_TRUE(pMat->HasUvAnimation());
  pMat->UpdateUvAnimation(2.0f);
  // Translation by (1, 0, 0) then rotation by 2 radians about z.
  const float c = std::cos(2.0f), s = std::sin(2.0f);
  const cMatrixf& m = pMat->GetUvMatrix();
  const cVector3f vOrigin = cMath::MatrixMul(m, cVector3f(0, 0, 0));
  const cVector3f vX = cMath::MatrixMul(m, cVector3f(1, 0, 0));
  EXPECT_NEAR(vOrigin.x, 1.0f, 1e-5f);
  EXPECT_NEAR(vOrigin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(vX.x - vOrigin.x, c, 1e-5f);
  EXPECT_NEAR(std::fabs(vX.y - vOrigin.y), std::fabs(s), 1e-5f);

  cMaterial plain("p", u"", nullptr, nullptr, &type);
  plain.AddUvAnimation(eMaterialUvAnimation_Sin, 2.0f, 0.25f, eMaterialAnimationAxis_Y);
  plain.UpdateUvAnimation(1.0f);
  EXPECT_NEAR(cMath::MatrixMul(plain.GetUvMatrix(), cVector3f(0, 0, 0)).y, std::sin(2.0f) * 0.25f, 1e-5f);

  // An animation of type none (3) is passed over, and one without an axis (3) moves nothing.
  cMaterial still("s", u"", nullptr, nullptr, &type);
  still.AddUvAnimation(eMaterialUvAnimation_LastEnum, 3.0f, 1.0f, eMaterialAnimationAxis_X);
  still.AddUvAnimation(eMaterialUvAnimation_Translate, 3.0f, 0, eMaterialAnimationAxis_LastEnum);
  still.AddUvAnimation(eMaterialUvAnimation_Rotate, 3.0f, 0, eMaterialAnimationAxis_LastEnum);
  still.AddUvAnimation(eMaterialUvAnimation_Sin, 3.0f, 1.0f, eMaterialAnimationAxis_LastEnum);
  EXPECT_TRUE(still.HasUvAnimation());
  still.UpdateUvAnimation(0.5f);
  EXPECT_TRUE(cMath::MatrixIsEqual(still.GetUvMatrix(), cMatrixf_Identity, 1e-6f));
}

// The matrices that open an instance record, for a program that reads them by columns (as the
// GL programs do) and for one that reads them by rows; a renderable without a matrix of its own
// and a material without UV animation give the identity.
TEST(Material, InstanceMatricesFollowTheProgramsMatrixLayout) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->UpdateUvAnimation(2.0f);
  test::cTestRenderable object("crate", pMat.get());
  // Turned and stretched, so the normal matrix is not its own transpose and its layout shows.
  object.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(4, 5, 6)),
                                       cMath::MatrixMul(cMath::MatrixRotateZ(0.5f), cMath::MatrixScale(cVector3f(2, 1, 1))));
  object.mpModelMatrix = &object.m_mtxModel;
  const cMatrixf mtxNormal = cMath::MatrixInverse3x3(object.m_mtxModel, false);
  ASSERT_GT(std::fabs(mtxNormal.m[0][1] - mtxNormal.m[1][0]), 0.1f);
  const cMatrixf& mtxUv = pMat->GetUvMatrix();
  int lLive = 0;
  test::cFakeProgram program("p", &lLive);
  for (int lLayout : {1, 0}) {
    program.mlMatrixLayout = lLayout;
    float vModel[16], vUv[16], vNormal[16];
    iMaterialType::WriteInstanceMatrices(&object, pMat.get(), &program, vModel, vUv, vNormal);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const int lTransposed = c * 4 + r, lAsIs = r * 4 + c;
        EXPECT_FLOAT_EQ(vModel[lLayout == 1 ? lTransposed : lAsIs], object.m_mtxModel.m[r][c]) << lLayout << r << c;
        EXPECT_FLOAT_EQ(vUv[lLayout == 1 ? lTransposed : lAsIs], mtxUv.m[r][c]) << lLayout << r << c;
        EXPECT_FLOAT_EQ(vNormal[lLayout == 0 ? lTransposed : lAsIs], mtxNormal.m[r][c]) << lLayout << r << c;
      }
  }
  // Without a program, the layout of the GL programs.
  float vModel[16];
  iMaterialType::WriteInstanceMatrices(&object, pMat.get(), nullptr, vModel, nullptr, nullptr);
  EXPECT_FLOAT_EQ(vModel[12], 4);
  EXPECT_EQ(iMaterialType::MatrixLayout(nullptr), 1);

  std::unique_ptr<cMaterial> pStill(NewMaterial(&type));
  test::cTestRenderable bare("bare", pStill.get());
  float vUv[16];
  iMaterialType::WriteInstanceMatrices(&bare, pStill.get(), &program, vModel, vUv, nullptr);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vModel[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(vUv[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  }
}

// A GUI set keeps its texture matrix in its own user data: that is its UV matrix, in place of the
// material's animation.
class cGuiSetRenderable : public test::cTestRenderable {
 public:
  using test::cTestRenderable::cTestRenderable;
  void* GetRenderUserData() override { return &m_mtxTexture; }
  cMatrixf m_mtxTexture = cMatrixf_Identity;
};

TEST(Material, AGuiSetsUvMatrixIsItsOwnTextureMatrix) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->UpdateUvAnimation(2.0f);
  cGuiSetRenderable gui("panel", pMat.get(), eRenderableType_GuiSet);
  gui.m_mtxTexture = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0.25f, 0.5f, 0)),
                                      cMath::MatrixScale(cVector3f(2, 3, 1)));
  int lLive = 0;
  test::cFakeProgram program("p", &lLive);
  for (int lLayout : {1, 0}) {
    program.mlMatrixLayout = lLayout;
    float vModel[16], vUv[16];
    iMaterialType::WriteInstanceMatrices(&gui, pMat.get(), &program, vModel, vUv, nullptr);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(vUv[lLayout == 1 ? c * 4 + r : r * 4 + c], gui.m_mtxTexture.m[r][c]) << lLayout << r << c;
  }
  // The same object as a sub-mesh takes the material's animation.
  gui.mType = eRenderableType_SubMesh;
  float vModel[16], vUv[16];
  iMaterialType::WriteInstanceMatrices(&gui, pMat.get(), &program, vModel, vUv, nullptr);
  EXPECT_FLOAT_EQ(vUv[1], pMat->GetUvMatrix().m[0][1]);
  EXPECT_FLOAT_EQ(vUv[3], pMat->GetUvMatrix().m[0][3]);
  EXPECT_NE(pMat->GetUvMatrix().m[0][3], gui.m_mtxTexture.m[0][3]);
}

// A GUI set without a texture matrix of its own reads the shared default block, the identity,
// and one whose data is missing altogether draws unmoved too: neither takes the material's
// animation in its place.
class cBareGuiSetRenderable : public test::cTestRenderable {
 public:
  using test::cTestRenderable::cTestRenderable;
  void* GetRenderUserData() override { return nullptr; }
};

TEST(Material, AGuiSetWithoutATextureMatrixTakesTheIdentity) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->UpdateUvAnimation(2.0f);
  ASSERT_NE(pMat->GetUvMatrix().m[0][3], 0.0f);
  test::cTestRenderable shared("panel", pMat.get(), eRenderableType_GuiSet);
  cBareGuiSetRenderable bare("bare panel", pMat.get(), eRenderableType_GuiSet);
  int lLive = 0;
  test::cFakeProgram program("p", &lLive);
  for (test::cTestRenderable* pGui : {&shared, static_cast<test::cTestRenderable*>(&bare)}) {
    SCOPED_TRACE(pGui->GetRenderName());
    float vModel[16], vUv[16];
    std::fill(std::begin(vUv), std::end(vUv), -1.0f);
    iMaterialType::WriteInstanceMatrices(pGui, pMat.get(), &program, vModel, vUv, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vUv[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  }
}

TEST(Material, AnimatedTextureUnitsShowTheFrameOfTheTime) {
  cCountingMaterialType type(false);
  cTestTexture anim(4), still;
  type.mUnits[{eMaterialRenderMode_Diffuse, 0}] = &anim;
  type.mUnits[{eMaterialRenderMode_Illumination, 2}] = &anim;
  type.mUnits[{eMaterialRenderMode_Diffuse, 1}] = &still;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->SetAutoDestroyTextures(false);
  pMat->SetTexture(eMaterialTexture_Diffuse, &anim);
  pMat->SetTexture(eMaterialTexture_NMap, &still);
  pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Loop);
  pMat->SetTextureAnimFrameTime(eMaterialTexture_Diffuse, 0.5f);
  pMat->Compile();
  ASSERT_TRUE(pMat->HasAnimatedTextures());
  pMat->UpdateTextureAnimations(1.1f);  // frame 2
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), anim.GetFrameTexture(2));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Illumination, 2), anim.GetFrameTexture(2));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 1), &still);
  pMat->UpdateTextureAnimations(2.0f);  // frame 4 wraps to 0
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), &anim);
}

// A material animates its textures only where a slot has both an animation and a texture of
// several frames: an animation over a still picture, or frames no animation runs, leave it still
// and its units as the type gave them.
TEST(Material, OnlyASlotWithAnAnimationAndSeveralFramesAnimates) {
  struct tCase {
    const char* mpWhat;
    int mlFrames;
    bool mbAnimation;
    bool mbAnimated;
  };
  const tCase vCases[] = {{"an animation over a still picture", 1, true, false},
                          {"frames without an animation", 4, false, false},
                          {"an animation over frames", 4, true, true}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    cCountingMaterialType type(false);
    cTestTexture tex(c.mlFrames), other(4);
    type.mUnits[{eMaterialRenderMode_Diffuse, 0}] = &tex;
    std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
    pMat->SetAutoDestroyTextures(false);
    pMat->SetTexture(eMaterialTexture_Diffuse, &tex);
    // Another slot's animation makes the animation array without animating the diffuse slot.
    pMat->SetTextureAnimMode(eMaterialTexture_NMap, eTextureAnimMode_Loop);
    if (c.mbAnimation) {
      pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Loop);
      pMat->SetTextureAnimFrameTime(eMaterialTexture_Diffuse, 0.5f);
    }
    pMat->Compile();
    EXPECT_EQ(pMat->HasAnimatedTextures(), c.mbAnimated);
    pMat->UpdateTextureAnimations(1.1f);  // frame 2 of an animation
    EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), c.mbAnimated ? tex.GetFrameTexture(2) : &tex);
  }
}

// Sets the per-mode flags for the diffuse mode only, as the types do when they compile.
class cFlaggingMaterialType : public cCountingMaterialType {
 public:
  cFlaggingMaterialType() : cCountingMaterialType(false) {}
  void CompileMaterialSpecifics(cMaterial* apMaterial) override {
    ++mlCompileCalls;
    apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  }
  int mlCompileCalls = 0;
};

TEST(Material, CompileClearsThePerModeFlagsBeforeTheTypeSetsThem) {
  cFlaggingMaterialType type;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Z] = true;
  pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Illumination] = true;
  pMat->Compile();
  EXPECT_EQ(type.mlCompileCalls, 1);
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    EXPECT_EQ(pMat->mbHasMaterialSpecificProgramVars[lMode], lMode == eMaterialRenderMode_Diffuse) << lMode;
    EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[lMode]) << lMode;
  }
}

// Writes down what a compile asks of it, and what the material holds when it is asked.
class cOrderRecordingMaterialType : public cCountingMaterialType {
 public:
  cOrderRecordingMaterialType() : cCountingMaterialType(true) {}
  iGpuProgram* GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) override {
    mvCalls.push_back("program " + std::to_string(static_cast<int>(aMode)));
    return cCountingMaterialType::GetGpuProgram(apMaterial, aMode);
  }
  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override {
    mvCalls.push_back("give back " + std::to_string(static_cast<int>(aMode)));
    cCountingMaterialType::DestroyProgram(apMaterial, aMode, apProgram);
  }
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override {
    if (alUnit == 0) mvCalls.push_back("units " + std::to_string(static_cast<int>(aMode)));
    return cCountingMaterialType::GetTextureForUnit(apMaterial, aMode, alUnit);
  }
  void CompileMaterialSpecifics(cMaterial* apMaterial) override {
    mvCalls.push_back("specifics");
    // The unit table and its ranges are ready; the current blend mode is not copied yet.
    mpUnitSeen = apMaterial->GetTextureInUnit(eMaterialRenderMode_Diffuse, 1);
    mlRangeSeen = apMaterial->GetUnitRanges(eMaterialRenderMode_Diffuse)[0];
    mCurrentBlendSeen = apMaterial->GetCurrentBlendMode();
    mlFlagsToGive = 0x40;
  }
  uint32_t GetVariantFlags(cMaterial*, eMaterialRenderMode aMode) override {
    if (aMode == eMaterialRenderMode_Z) mvCalls.push_back("flags");
    return aMode == eMaterialRenderMode_Diffuse ? mlFlagsToGive : 0;
  }
  std::vector<tString> mvCalls;
  iTexture* mpUnitSeen = nullptr;
  int mlRangeSeen = -1;
  eMaterialBlendMode mCurrentBlendSeen = eMaterialBlendMode_LastEnum;
  uint32_t mlFlagsToGive = 0;
};

// A compile of fetched programs asks each mode afresh before giving its old program back, then
// fills the unit table of every mode, lets the type compile its specifics over the finished
// table, copies the blend mode and last takes the variant flags, which may follow the specifics.
TEST(Material, CompileRunsItsStepsInOrder) {
  cOrderRecordingMaterialType type;
  cTestTexture tex;
  type.mUnits[{eMaterialRenderMode_Diffuse, 1}] = &tex;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->SetBlendMode(eMaterialBlendMode_Alpha);
  pMat->FetchAllPrograms();
  type.mvCalls.clear();
  pMat->Compile();
  EXPECT_EQ(type.mvCalls,
            (std::vector<tString>{"program 0", "give back 0", "program 1", "program 2", "give back 2", "program 3",
                                  "program 4", "units 0", "units 1", "units 2", "units 3", "units 4", "specifics",
                                  "flags"}));
  EXPECT_EQ(type.mpUnitSeen, &tex);
  EXPECT_EQ(type.mlRangeSeen, 0);
  EXPECT_EQ(type.mCurrentBlendSeen, eMaterialBlendMode_Add);
  EXPECT_EQ(pMat->GetCurrentBlendMode(), eMaterialBlendMode_Alpha);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), 0x40u);
}

// Switching a compiled slot's animation off rebuilds the bindings: that slot's units keep the
// frame they show and follow the time no more, while another slot's units, showing a frame of
// their own, still follow it. The data's release drops every animation.
TEST(Material, AnAnimationSwitchedOffAfterTheCompileStopsOnlyItsOwnUnits) {
  cCountingMaterialType type(false);
  cTestTexture diffuse(4), glow(4);
  type.mUnits[{eMaterialRenderMode_Diffuse, 0}] = &diffuse;
  type.mUnits[{eMaterialRenderMode_Illumination, 0}] = &glow;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->SetAutoDestroyTextures(false);
  pMat->SetTexture(eMaterialTexture_Diffuse, &diffuse);
  pMat->SetTexture(eMaterialTexture_Illumination, &glow);
  for (eMaterialTexture slot : {eMaterialTexture_Diffuse, eMaterialTexture_Illumination}) {
    pMat->SetTextureAnimMode(slot, eTextureAnimMode_Loop);
    pMat->SetTextureAnimFrameTime(slot, 1.0f);
  }
  pMat->Compile();
  pMat->UpdateTextureAnimations(1.5f);  // frame 1 of both
  ASSERT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), diffuse.GetFrameTexture(1));
  ASSERT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Illumination, 0), glow.GetFrameTexture(1));

  pMat->SetTextureAnimMode(eMaterialTexture_Illumination, eTextureAnimMode_None);
  pMat->UpdateTextureAnimations(3.5f);  // frame 3
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Illumination, 0), glow.GetFrameTexture(1));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), diffuse.GetFrameTexture(3));

  pMat->DestroyData();
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  EXPECT_FALSE(pMat->HasAnimatedTextures());
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), &diffuse);
}

TEST(Material, TextureAnimationsAreMadeOnDemandAndDroppedWithModeNone) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  // Without an animation the times go nowhere.
  pMat->SetTextureAnimFrameTime(eMaterialTexture_Diffuse, 0.5f);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Oscillate);
  cTextureAnimation* pAnim = pMat->GetTextureAnimation(eMaterialTexture_Diffuse);
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(pAnim->GetMode(), eTextureAnimMode_Oscillate);
  pMat->SetTextureAnimFrameTime(eMaterialTexture_Diffuse, 0.5f);
  pMat->SetTextureAnimStartTime(eMaterialTexture_Diffuse, 3.0f);
  EXPECT_EQ(pAnim->GetFrameTime(), 0.5f);
  EXPECT_EQ(pAnim->GetStartTime(), 3.0f);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_NMap), nullptr);
  pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_None);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  // A slot outside the material is ignored.
  pMat->SetTextureAnimMode(static_cast<eMaterialTexture>(kMaxMaterialTextures), eTextureAnimMode_Loop);
  EXPECT_EQ(pMat->GetTextureAnimation(static_cast<eMaterialTexture>(kMaxMaterialTextures)), nullptr);
}

TEST(Material, DestroyedAfterTheTypesAreGoneDoesNotCallTheType) {
  cCountingMaterialType type(false);
  cMaterial* pMat = NewMaterial(&type);
  pMat->FetchAllPrograms();
  gMaterialTypesAlive = false;
  delete pMat;
  gMaterialTypesAlive = true;
  EXPECT_EQ(type.mlDestroyCalls, 0);
}

// Declares one variable of each kind, answers object flags by a table and records its calls.
class cDeclaringMaterialType : public iMaterialType {
 public:
  cDeclaringMaterialType() : iMaterialType(nullptr, nullptr) {
    AddVarFloat("F", 0.5f, "a float");
    AddVarVec2("V2", cVector2f(1, 2.5f), "");
    AddVarVec3("V3", cVector3f(1, 2, 3), "");
    AddVarColor("C", cColor(0.25f, 0.5f, 0.75f, 1), "");
    AddVarEnum("E", "Two", {"One", "Two"}, "");
    AddVarBool("B", true, "");
    AddVarBool("NotB", false, "");
  }
  uint32_t GetObjectVariantFlags(eMaterialRenderMode, iRenderable*, iRenderer*) override { return mlObjectFlags; }
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode, cMaterial* apMaterial, uint32_t alFlags, iRenderer*) override {
    mpAskedMaterial = apMaterial;
    mlAskedFlags = alFlags;
    return &mProgram;
  }
  uint32_t GetVariantFlags(cMaterial*, eMaterialRenderMode aMode) override { return aMode == eMaterialRenderMode_Diffuse ? 0x10 : 0; }
  iMaterialVars* CreateSpecificVariables() override {
    ++mlVarsMade;
    return new cMaterialManagerBlankMaterialType_Vars();
  }
  void LoadData() override { mvCalls.push_back("load"); }
  void DestroyData() override { mvCalls.push_back("destroy"); }

  uint32_t mlObjectFlags = 0;
  int mlVarsMade = 0;
  cMaterial* mpAskedMaterial = nullptr;
  uint32_t mlAskedFlags = 0;
  int mlLive = 0;
  test::cFakeProgram mProgram{"object", &mlLive};
  std::vector<tString> mvCalls;
};

TEST(MaterialType, DeclarationsObjectProgramsAndReloadFollowTheBase) {
  cDeclaringMaterialType type;
  const struct {
    int32_t mlType;
    tString msDefault;
  } vExpected[] = {
      {2, cString::ToString(0.5f)},
      {3, cString::ToString(1.0f) + " " + cString::ToString(2.5f)},
      {4, cString::ToString(1.0f) + " " + cString::ToString(2.0f) + " " + cString::ToString(3.0f)},
      {5, cString::ToString(0.25f) + " " + cString::ToString(0.5f) + " " + cString::ToString(0.75f) + " " +
              cString::ToString(1.0f)},
      {7, "Two"},
      {8, "true"},
      {8, "false"},
  };
  ASSERT_EQ(type.GetVarDecls().size(), std::size(vExpected));
  for (size_t i = 0; i < std::size(vExpected); ++i) {
    SCOPED_TRACE(type.GetVarDecls()[i].msName);
    EXPECT_EQ(type.GetVarDecls()[i].mlType, vExpected[i].mlType);
    EXPECT_EQ(type.GetVarDecls()[i].msDefaultValue, vExpected[i].msDefault);
  }
  EXPECT_EQ(type.GetVarDecls()[0].msDescription, "a float");
  EXPECT_EQ(type.GetVarDecls()[4].mvEnumValues, (tStringVec{"One", "Two"}));
  // Constructed without graphics module and resources: no program sets.
  EXPECT_EQ(type.GetProgramComboManager(), nullptr);

  // An object the mode does not apply to gets no program; otherwise its flags join the material's.
  std::unique_ptr<cMaterial> pMaterial(NewMaterial(&type));
  pMaterial->Compile();
  test::cTestRenderable object("obj", pMaterial.get());
  EXPECT_EQ(type.GetGpuProgramForObject(eMaterialRenderMode_Diffuse, &object, nullptr), nullptr);
  type.mlObjectFlags = 0x3;
  EXPECT_EQ(type.GetGpuProgramForObject(eMaterialRenderMode_Diffuse, &object, nullptr), &type.mProgram);
  EXPECT_EQ(type.mpAskedMaterial, pMaterial.get());
  EXPECT_EQ(type.mlAskedFlags, 0x13u);

  type.Reload();
  EXPECT_EQ(type.mvCalls, (std::vector<tString>{"destroy", "load"}));
}

TEST(MaterialType, TheBlankTypeAnswersWithTheBaseValuesAndEmptyVariables) {
  cMaterialManagerBlankMaterialType* pBlank = cMaterialManagerBlankMaterialType::GetInstance();
  ASSERT_NE(pBlank, nullptr);
  EXPECT_EQ(cMaterialManagerBlankMaterialType::GetInstance(), pBlank);
  EXPECT_EQ(pBlank->GetProgramComboManager(), nullptr);
  EXPECT_EQ(pBlank->GetScriptableClassName(), "iMaterialType");
  std::unique_ptr<cMaterial> pMaterial(NewMaterial(pBlank));
  EXPECT_NE(dynamic_cast<cMaterialManagerBlankMaterialType_Vars*>(pMaterial->GetVars()), nullptr);
  EXPECT_TRUE(pBlank->SetupInstancedDrawData(eMaterialRenderMode_Diffuse, nullptr, nullptr, pMaterial.get(), nullptr, 0,
                                             nullptr, false));
  EXPECT_EQ(pBlank->GetGpuProgram(pMaterial.get(), eMaterialRenderMode_Diffuse), nullptr);
  EXPECT_EQ(pBlank->GetFrameSpecificDataSize(eMaterialRenderMode_Diffuse), 0);
  const cColor color = pBlank->GetDiffuseColorForMode(pMaterial.get(), eMaterialRenderMode_Diffuse);
  EXPECT_EQ(color, cColor(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(pBlank->GetMaterialScalar(pMaterial.get()), 1);
  EXPECT_EQ(pBlank->GetExtraScalarVector(pMaterial.get()), cVector4f(0, 0, 0, 0));
  // Everything else answers null, 0 or false.
  test::cTestRenderable object("obj", pMaterial.get());
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    SCOPED_TRACE(lMode);
    const auto mode = static_cast<eMaterialRenderMode>(lMode);
    EXPECT_EQ(pBlank->GetTextureForUnit(pMaterial.get(), mode, 0), nullptr);
    EXPECT_EQ(pBlank->GetRendererTextureForUnit(pMaterial.get(), mode, nullptr, 0), nullptr);
    EXPECT_EQ(pBlank->GetVariantFlags(pMaterial.get(), mode), 0u);
    EXPECT_EQ(pBlank->GetObjectVariantFlags(mode, &object, nullptr), 0u);
    EXPECT_EQ(pBlank->GetGpuProgramForFlags(mode, pMaterial.get(), 1, nullptr), nullptr);
    EXPECT_EQ(pBlank->GetGpuProgramForObject(mode, &object, nullptr), nullptr);
    EXPECT_EQ(pBlank->GetInstanceDataSize(mode, &object, pMaterial.get(), nullptr, nullptr), 0);
  }
  EXPECT_FALSE(pBlank->SupportsUVAnimation());
}

// A type that leaves the answering operations to the base gets the base's answers: no per-view
// block, no instance record, a black opaque diffuse colour, a zero scalar vector and a scalar of 1.
TEST(MaterialType, TheBaseAnswersWhatATypeLeavesToIt) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMaterial(NewMaterial(&type));
  test::cTestRenderable object("obj", pMaterial.get());
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    SCOPED_TRACE(lMode);
    const auto mode = static_cast<eMaterialRenderMode>(lMode);
    EXPECT_EQ(type.GetFrameSpecificDataSize(mode), 0);
    EXPECT_EQ(type.GetInstanceDataSize(mode, &object, pMaterial.get(), nullptr, nullptr), 0);
    EXPECT_EQ(type.GetDiffuseColorForMode(pMaterial.get(), mode), cColor(0, 0, 0, 1));
  }
  EXPECT_EQ(type.GetExtraScalarVector(pMaterial.get()), cVector4f(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(type.GetMaterialScalar(pMaterial.get()), 1);
  EXPECT_EQ(type.GetScriptableClassName(), "iMaterialType");
}

// The passes are numbered as the types' program sets and the renderer index them: five modes, the
// illumination pass at 4 past an unused 3, each with sixteen texture units.
TEST(Material, RenderModesHaveTheirNumbersAndSixteenUnits) {
  const struct {
    eMaterialRenderMode mMode;
    int mlNumber;
  } vModes[] = {{eMaterialRenderMode_Z, 0},
                {eMaterialRenderMode_Z_Dissolve, 1},
                {eMaterialRenderMode_Diffuse, 2},
                {eMaterialRenderMode_Illumination, 4}};
  for (const auto& m : vModes) EXPECT_EQ(static_cast<int>(m.mMode), m.mlNumber);
  EXPECT_EQ(kMaterialRenderModeNum, 5);
  EXPECT_EQ(static_cast<int>(eMaterialRenderMode_LastEnum), 5);
  EXPECT_EQ(kMaterialTextureUnitNum, 16);
  EXPECT_EQ(static_cast<int>(eMaterialTexture_LastEnum), 23);
  // The texture slots in the order of a material file's unit names.
  const eMaterialTexture vSlots[] = {
      eMaterialTexture_Diffuse,       eMaterialTexture_NMap,          eMaterialTexture_Specular,
      eMaterialTexture_Alpha,         eMaterialTexture_Height,        eMaterialTexture_Illumination,
      eMaterialTexture_CubeMap,       eMaterialTexture_DissolveAlpha, eMaterialTexture_CubeMapAlpha,
      eMaterialTexture_DetailDiffuse, eMaterialTexture_DetailNMap,    eMaterialTexture_Translucency,
      eMaterialTexture_Liquid,        eMaterialTexture_DiffuseSide,   eMaterialTexture_DiffuseTop,
      eMaterialTexture_DiffuseBottom, eMaterialTexture_NMapSide,      eMaterialTexture_NMapTop,
      eMaterialTexture_NMapBottom,    eMaterialTexture_SpecularSide,  eMaterialTexture_SpecularTop,
      eMaterialTexture_SpecularBottom, eMaterialTexture_Blend};
  static_assert(std::size(vSlots) == 23);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(static_cast<int>(vSlots[i]), i) << i;
}

TEST(Material, StartsWithItsDefaultsAndAChangedTypeBringsItsOwnVariables) {
  cCountingMaterialType solid(false);
  cDeclaringMaterialType other;
  std::unique_ptr<cMaterial> pMaterial(NewMaterial(&solid));
  EXPECT_EQ(pMaterial->GetScriptableClassName(), "cMaterial");
  EXPECT_TRUE(pMaterial->GetDepthTest());
  EXPECT_FALSE(pMaterial->GetForceFullScaleTextures());
  EXPECT_EQ(pMaterial->GetUvSubDivs(), cVector2l(1, 1));
  EXPECT_FLOAT_EQ(pMaterial->mfRefractionAmount, 0.1f);
  EXPECT_TRUE(pMaterial->mbOcclusionCullWorldReflection);
  EXPECT_TRUE(pMaterial->mbAffectedByFog);
  EXPECT_TRUE(pMaterial->mbAffectedByDepthOfField);
  EXPECT_FALSE(pMaterial->mbRefraction);
  EXPECT_FALSE(pMaterial->mbUseObjectVariantFlags);
  // The rest of what the types fill starts off, at zero or false.
  for (bool b : {pMaterial->mbAffectedByForceFields, pMaterial->mbAlphaDissolveFilter,
                 pMaterial->mbUseRendererTextures, pMaterial->mbUseEnvMap, pMaterial->mbUseWorldReflection,
                 pMaterial->mbReflectTerrain, pMaterial->mbLargeSurface, pMaterial->mbAffectedByLightLevel})
    EXPECT_FALSE(b);
  EXPECT_EQ(pMaterial->mfReflectionFadeEnd, 0.0f);
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    EXPECT_FALSE(pMaterial->mbHasMaterialSpecificProgramVars[lMode]) << lMode;
    EXPECT_FALSE(pMaterial->mbHasObjectSpecificProgramVars[lMode]) << lMode;
    EXPECT_EQ(pMaterial->mlMaterialSpecificDataSize[lMode], 0) << lMode;
  }
  for (int i = 0; i < kMaxMaterialTextures; ++i) EXPECT_EQ(pMaterial->GetTexture(static_cast<eMaterialTexture>(i)), nullptr);
  EXPECT_TRUE(pMaterial->GetUvMatrix() == cMatrixf_Identity);
  const bool vFalseFlags[] = {pMaterial->mbUseWorldReflection, pMaterial->mbReflectTerrain, pMaterial->mbUseEnvMap,
                              pMaterial->mbLargeSurface,        pMaterial->mbAlphaDissolveFilter,
                              pMaterial->mbAffectedByForceFields, pMaterial->mbUseRendererTextures,
                              pMaterial->mbAffectedByLightLevel, pMaterial->ProgramsFetched(),
                              pMaterial->HasAnimatedTextures(),  pMaterial->HasUvAnimation()};
  for (size_t i = 0; i < std::size(vFalseFlags); ++i) EXPECT_FALSE(vFalseFlags[i]) << i;
  EXPECT_EQ(pMaterial->mfReflectionFadeEnd, 0.0f);
  EXPECT_EQ(pMaterial->mlUnnamedA, 0);
  EXPECT_EQ(pMaterial->mlUnnamedB, 0);
  EXPECT_EQ(pMaterial->mlUnnamedC, -1);
  EXPECT_TRUE(pMaterial->GetPhysicsMaterial().empty());
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    EXPECT_FALSE(pMaterial->mbHasMaterialSpecificProgramVars[lMode]) << lMode;
    EXPECT_FALSE(pMaterial->mbHasObjectSpecificProgramVars[lMode]) << lMode;
    EXPECT_FALSE(pMaterial->mbUnnamedModeFlags[lMode]) << lMode;
    EXPECT_EQ(pMaterial->mlMaterialSpecificDataSize[lMode], 0) << lMode;
    EXPECT_EQ(pMaterial->GetVariantFlags(static_cast<eMaterialRenderMode>(lMode)), 0u) << lMode;
    EXPECT_EQ(pMaterial->GetUnitRanges(static_cast<eMaterialRenderMode>(lMode))[0], 16) << lMode;
    // A type starts with no program variables of its own in any mode.
    EXPECT_FALSE(solid.HasTypeSpecificProgramVars(static_cast<eMaterialRenderMode>(lMode))) << lMode;
  }
  EXPECT_FALSE(solid.IsTranslucent());
  EXPECT_FALSE(solid.IsDecal());

  pMaterial->SetType(&other);
  EXPECT_EQ(pMaterial->GetType(), &other);
  iMaterialVars* pVars = pMaterial->GetVars();
  EXPECT_NE(pVars, nullptr);
  EXPECT_EQ(other.mlVarsMade, 1);
  // The same type again keeps the variables, unless they were given back with the data. A new
  // object could take the old one's address, so the type's count tells them apart.
  pMaterial->SetType(&other);
  EXPECT_EQ(pMaterial->GetVars(), pVars);
  EXPECT_EQ(other.mlVarsMade, 1);
  pMaterial->DestroyData();
  EXPECT_EQ(pMaterial->GetVars(), nullptr);
  pMaterial->SetType(&other);
  EXPECT_NE(pMaterial->GetVars(), nullptr);
  EXPECT_EQ(other.mlVarsMade, 2);
  pMaterial->SetType(nullptr);
  EXPECT_EQ(pMaterial->GetVars(), nullptr);
  pMaterial->SetType(&other);

  // Per-renderable data is made once and forgotten on request.
  test::cTestRenderable object("obj", nullptr);
  cOcclusionCullingData* pData = pMaterial->GetRenderableData(&object);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pMaterial->GetRenderableData(&object), pData);
  pMaterial->RemoveRenderableData(&object);
}

// The UV matrix is made anew from the identity at every update: T(speed x t on x) times the
// rotation about z by speed x t, written out as [[c, -s, 0, 1], [s, c, 0, 0], [0, 0, 1, 0]].
TEST(Material, TheUvMatrixIsMadeAnewFromItsAnimationsAtEveryUpdate) {
  cCountingMaterialType type(false);
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->AddUvAnimation(eMaterialUvAnimation_Rotate, 1.0f, 0, eMaterialAnimationAxis_Z);
  const float c = std::cos(2.0f), s = std::sin(2.0f);
  const cMatrixf mtxExpected(c, -s, 0, 1, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  for (int i = 0; i < 2; ++i) {
    pMat->UpdateUvAnimation(2.0f);
    EXPECT_TRUE(cMath::MatrixIsEqual(pMat->GetUvMatrix(), mtxExpected, 1e-5f)) << i;
  }
  pMat->UpdateUvAnimation(0);
  EXPECT_TRUE(cMath::MatrixIsEqual(pMat->GetUvMatrix(), cMatrixf_Identity, 1e-6f));
}

// A material may be made without a type: it has no program, no texture in any unit, no flags,
// and the file's blend settings do not reach it.
TEST(Material, AMaterialWithoutATypeHasNothingToDrawWith) {
  cTestTexture tex;
  std::unique_ptr<cMaterial> pMat(NewMaterial(nullptr));
  EXPECT_EQ(pMat->GetVars(), nullptr);
  pMat->SetAutoDestroyTextures(false);
  pMat->SetTexture(eMaterialTexture_Diffuse, &tex);
  pMat->SetBlendMode(eMaterialBlendMode_Alpha);
  pMat->SetDepthTest(false);
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_None);
  EXPECT_TRUE(pMat->GetDepthTest());
  EXPECT_TRUE(pMat->FetchNextProgram());
  pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Loop);
  pMat->Compile();
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    const auto mode = static_cast<eMaterialRenderMode>(lMode);
    EXPECT_EQ(pMat->GetProgram(mode), nullptr) << lMode;
    EXPECT_EQ(pMat->GetTextureInUnit(mode, 0), nullptr) << lMode;
    EXPECT_EQ(pMat->GetUnitRanges(mode)[0], 0) << lMode;
    EXPECT_EQ(pMat->GetUnitRanges(mode)[1], 16) << lMode;
    EXPECT_EQ(pMat->GetVariantFlags(mode), 0u) << lMode;
  }
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), &tex);
  pMat->DestroyData();
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), &tex);
}

// A compile before the programs were fetched asks the type for none. Giving the data back (as
// before a reload) returns each program through the type with its material and mode, empties
// the texture slots when the material owns its textures, drops the texture animations and
// leaves the programs to be fetched again.
TEST(Material, DestroyDataGivesEverythingBackAndLeavesTheProgramsToBeFetchedAgain) {
  cCountingMaterialType type(false);
  cTestTexture tex;
  std::unique_ptr<cMaterial> pMat(NewMaterial(&type));
  pMat->Compile();
  EXPECT_EQ(type.mlProgramCalls, 0);
  pMat->SetTexture(eMaterialTexture_Diffuse, &tex);
  pMat->SetTexture(eMaterialTexture_Blend, &tex);
  pMat->SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Loop);
  test::cTestRenderable object("obj", nullptr);
  ASSERT_NE(pMat->GetRenderableData(&object), nullptr);
  pMat->FetchAllPrograms();
  ASSERT_EQ(type.mlProgramCalls, 5);
  ASSERT_EQ(type.mvPrograms.size(), 2u);

  pMat->DestroyData();
  EXPECT_EQ(pMat->GetVars(), nullptr);
  ASSERT_EQ(type.mvDestroyed.size(), 2u);
  const eMaterialRenderMode vModes[] = {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(type.mvDestroyed[i].mpMaterial, pMat.get()) << i;
    EXPECT_EQ(type.mvDestroyed[i].mMode, vModes[i]) << i;
    EXPECT_EQ(type.mvDestroyed[i].mpProgram, type.mvPrograms[i].get()) << i;
  }
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Blend), nullptr);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  EXPECT_FALSE(pMat->HasAnimatedTextures());
  EXPECT_FALSE(pMat->ProgramsFetched());
  // The next request fetches every mode again; the new programs go back at the end.
  EXPECT_NE(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
  EXPECT_EQ(type.mlProgramCalls, 10);
  pMat.reset();
  EXPECT_EQ(type.mlDestroyCalls, 4);

  // A material that does not own its textures keeps them in their slots through the release.
  std::unique_ptr<cMaterial> pBorrowing(NewMaterial(&type));
  pBorrowing->SetAutoDestroyTextures(false);
  pBorrowing->SetTexture(eMaterialTexture_Diffuse, &tex);
  pBorrowing->SetTexture(eMaterialTexture_Blend, &tex);
  pBorrowing->DestroyData();
  EXPECT_EQ(pBorrowing->GetTexture(eMaterialTexture_Diffuse), &tex);
  EXPECT_EQ(pBorrowing->GetTexture(eMaterialTexture_Blend), &tex);
}

// The texture slots are numbered in the order the material files and the types index them, and a
// material has room for one slot past the last of them.
TEST(Material, TextureSlotsHaveTheirNumbersAndRoomForOneMore) {
  const eMaterialTexture vSlots[] = {
      eMaterialTexture_Diffuse,
      eMaterialTexture_NMap,
      eMaterialTexture_Specular,
      eMaterialTexture_Alpha,
      eMaterialTexture_Height,
      eMaterialTexture_Illumination,
      eMaterialTexture_CubeMap,
      eMaterialTexture_DissolveAlpha,
      eMaterialTexture_CubeMapAlpha,
      eMaterialTexture_DetailDiffuse,
      eMaterialTexture_DetailNMap,
      eMaterialTexture_Translucency,
      eMaterialTexture_Liquid,
      eMaterialTexture_DiffuseSide,
      eMaterialTexture_DiffuseTop,
      eMaterialTexture_DiffuseBottom,
      eMaterialTexture_NMapSide,
      eMaterialTexture_NMapTop,
      eMaterialTexture_NMapBottom,
      eMaterialTexture_SpecularSide,
      eMaterialTexture_SpecularTop,
      eMaterialTexture_SpecularBottom,
      eMaterialTexture_Blend,
  };
  ASSERT_EQ(std::size(vSlots), 23u);
  for (size_t i = 0; i < std::size(vSlots); ++i) EXPECT_EQ(static_cast<size_t>(vSlots[i]), i);
  EXPECT_EQ(kMaxMaterialTextures, 24);
  cTestTexture tex;
  std::unique_ptr<cMaterial> pMat(NewMaterial(nullptr));
  pMat->SetAutoDestroyTextures(false);
  const auto spare = static_cast<eMaterialTexture>(23);
  pMat->SetTexture(spare, &tex);
  EXPECT_EQ(pMat->GetTexture(spare), &tex);
  // Past the room a slot is neither kept nor read.
  pMat->SetTexture(static_cast<eMaterialTexture>(24), &tex);
  EXPECT_EQ(pMat->GetTexture(static_cast<eMaterialTexture>(24)), nullptr);
}

// A renderable's occlusion state is its own until it asks for it to be removed (as it does from
// its destructor): the next request starts afresh, the other renderables keep theirs, and giving
// the material's data back forgets every renderable's. A renderable never seen removes nothing.
TEST(Material, RenderableDataIsForgottenOnRemovalAndWithTheData) {
  test::cTestRenderable first("first", nullptr);
  test::cTestRenderable second("second", nullptr);
  test::cTestRenderable unseen("unseen", nullptr);
  std::unique_ptr<cMaterial> pMat(NewMaterial(nullptr));
  pMat->RemoveRenderableData(&unseen);
  // Marks the data of a renderable: a node seen in the frame that ended.
  const auto Mark = [&](iRenderable* apObject) {
    pMat->GetRenderableData(apObject)->AddVisibleNode(nullptr);
    pMat->GetRenderableData(apObject)->BeginFrame();
  };
  const auto Marked = [&](iRenderable* apObject) { return pMat->GetRenderableData(apObject)->WasNodeVisible(nullptr); };
  Mark(&first);
  Mark(&second);
  ASSERT_TRUE(Marked(&first));
  ASSERT_TRUE(Marked(&second));
  pMat->RemoveRenderableData(&unseen);
  pMat->RemoveRenderableData(&first);
  EXPECT_FALSE(Marked(&first));
  EXPECT_TRUE(Marked(&second));

  Mark(&first);
  pMat->DestroyData();
  EXPECT_FALSE(Marked(&first));
  EXPECT_FALSE(Marked(&second));
}

}  // namespace
}  // namespace vyke
