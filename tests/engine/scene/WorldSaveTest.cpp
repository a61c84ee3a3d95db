/*
 * Checks how a cWorld writes its settings and environment particles into a cSavedClassData and
 * takes them back through the registered script class descriptions. The fixture registers the
 * descriptions before each test, and its Save and Load helpers look them up by class name. Some
 * tests save a real world and load it into a fresh one; others build the saved tree by hand, with
 * missing parts, wrong counts or bad values. The spot light multiplier is the usual marker of
 * whether particles took saved state: it reads 1 until it is set or loaded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/World.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// The world gets a name and no subsystems at all, so what these tests exercise has to work without
// graphics, resources, sound or physics.
std::unique_ptr<cWorld> NewWorld() {
  return std::make_unique<cWorld>("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
}

class cWorldSaveTest : public ::testing::Test {
 protected:
  // Three descriptions are needed because the saved data nests: the world holds particles, and the
  // particles hold clip areas. Without the one for the particles their state is not written, as
  // the last test shows.
  void SetUp() override {
    for (const char* sClass : {"cWorld", "cEnvironmentParticles", "cEnvironmentParticles_ClipArea"})
      RegisterScriptClassInfo(sClass);
  }
  // The description is looked up again on each call, so a test that clears or registers classes in
  // between changes what the next save or load can do.
  static void Save(cWorld& aWorld, cSavedClassData& aData) { FindScriptClassInfo("cWorld")->Save(&aWorld, &aData); }
  static void Load(cWorld& aWorld, cSavedClassData& aData) { FindScriptClassInfo("cWorld")->Load(&aWorld, &aData); }
  static void LoadParticles(cEnvironmentParticles& aParticles, cSavedClassData& aData) {
    FindScriptClassInfo("cEnvironmentParticles")->Load(&aParticles, &aData);
  }
  // An array header as the saves write it: the element count and, for a count above 0, the elements.
  static cSavedClassData* AddArray(cSavedClassData& aData, const char* asName, const char* asType, int32_t alCount) {
    // The caller gets the element node back and not the array itself, so what it adds lands beside
    // the count. The count is written exactly as given and is not checked against the elements,
    // which lets a test claim more than it holds.
    cSavedClassData* pArray = aData.AddSubClass(asName, asType, 0, "");
    pArray->AddVar("__ElementNum__", eSavedVarType_Int32, &alCount);
    return pArray->AddSubClass("__Elements__", "", 0, "");
  }
  // Elements are found by their index as text, so a caller has to number them 0, 1, 2 and so on.
  // Both flags are written as true and the matrix is a default one; only the entity id differs
  // between tests.
  static void AddClipArea(cSavedClassData* apElements, int alIdx, const tID& aID) {
    cSavedClassData* pArea = apElements->AddSubClass(std::to_string(alIdx), "", 0, "");
    const bool bTrue = true;
    const cMatrixf mtx;
    pArea->AddVar("m_idEntity", eSavedVarType_ID, &aID);
    pArea->AddVar("mbActive", eSavedVarType_Bool, &bTrue);
    pArea->AddVar("mbSubtractive", eSavedVarType_Bool, &bTrue);
    pArea->AddVar("m_mtxInvClipBox", eSavedVarType_Matrixf, &mtx);
  }
  // The saved members of a particles object without its clip-area array.
  static void AddParticleMembers(cSavedClassData& aData, const tID& aSpotLight, float afMul) {
    // The id goes in as given, even one that a load will refuse.
    aData.AddVar("m_idSpotLight", eSavedVarType_ID, &aSpotLight);
    aData.AddVar("mfSpotLightMul", eSavedVarType_Float, &afMul);
  }
};

// A round trip in which the loading world has other particles than the saved one, so state has to
// find its owner by name.
TEST_F(cWorldSaveTest, SettingsAndParticleStateReturnByName) {
  auto pSaved = NewWorld();
  pSaved->SetFogEnd(33);
  pSaved->SetFogColor(cColor(0.5f, 0.25f, 1, 1));
  pSaved->SetEnvParticlesActive(true);
  // No light is attached; the second argument alone changes the multiplier, which makes 2 the mark
  // of A and 3 the mark of B.
  pSaved->CreateEnvironmentParticles("A")->SetSpotLight(nullptr, 2);
  cEnvironmentParticles* pB = pSaved->CreateEnvironmentParticles("B");
  pB->SetSpotLight(nullptr, 3);
  // The renderable lives in the saved world only. The loaded area must still carry its id,
  // although the fresh world has no such entity.
  cDummyRenderable* pClip = pSaved->CreateDummyRenderable("clip", false);
  pB->AddClipArea(pClip, false);
  cSavedClassData data("w", "cWorld", 0, "");
  Save(*pSaved, data);
  // The sky box texture is no part of the saved variables, while the particle switch is.
  EXPECT_EQ(data.FindVar("mpSkyBoxTexture"), nullptr);
  EXPECT_NE(data.FindVar("mbEnvParticlesActive"), nullptr);

  // The fresh world holds B and C: B takes B's state, C and the missing A change nothing.
  auto pLoaded = NewWorld();
  // C is made first, so it sits where A sat in the saved world. Matching by position would give C
  // the multiplier 2; matching by name leaves it at 1.
  cEnvironmentParticles* pC = pLoaded->CreateEnvironmentParticles("C");
  cEnvironmentParticles* pLoadedB = pLoaded->CreateEnvironmentParticles("B");
  Load(*pLoaded, data);
  EXPECT_FLOAT_EQ(pLoaded->GetFogEnd(), 33);
  EXPECT_EQ(pLoaded->GetFogColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_TRUE(pLoaded->GetEnvParticlesActive());
  EXPECT_FLOAT_EQ(pLoadedB->GetSpotLightMul(), 3);
  ASSERT_EQ(pLoadedB->GetClipAreas().size(), 1u);
  EXPECT_EQ(pLoadedB->GetClipAreas().front().m_idEntity, pClip->GetID());
  // The area was added with false, so a load that ignored the stored flag and set true would show
  // here.
  EXPECT_FALSE(pLoadedB->GetClipAreas().front().mbSubtractive);
  EXPECT_FLOAT_EQ(pC->GetSpotLightMul(), 1);
  // Still two objects: a saved name without an owner does not create one.
  EXPECT_EQ(pLoaded->GetEnvironmentParticleNum(), 2);
}

// Pins names, order and type codes of the member list, since saves are written from it. A member
// that is renamed, moved or given another type fails here, and a new one has to be added to the
// table at its place in the order.
TEST_F(cWorldSaveTest, SavedMembersAreListedInTheirFileOrderWithTheirTypeCodes) {
  // Type codes of the saves: bool 0, float 9, cVector3f 13, cColor 21.
  struct tMember {
    const char* msName;
    int mlType;
  };
  const tMember vExpected[] = {
      {"mbActive", 0},                  {"mbSkyBoxActive", 0},           {"mSkyBoxColor", 21},
      {"mfSkyBoxBrightness", 9},        {"mbFogActive", 0},              {"mbFogCulling", 0},
      {"mbFogUnderwater", 0},           {"mfFogStart", 9},               {"mfFogEnd", 9},
      {"mfFogFalloffExp", 9},           {"mFogColor", 21},               {"mfFogBrightness", 9},
      {"mfFogNoise", 9},                {"mfFogNoiseCameraMovement", 9}, {"mvFogTurbulence", 13},
      {"mfFogNoiseSize", 9},            {"mbFogSkybox", 0},              {"mbFogApplyAfterFogAreas", 0},
      {"mbSecondFogActive", 0},         {"mfSecondFogStart", 9},         {"mfSecondFogEnd", 9},
      {"mfSecondFogFalloffExp", 9},     {"mSecondFogColor", 21},         {"mfSecondFogBrightness", 9},
      {"mfDOFFocusStart", 9},           {"mfDOFFocusEnd", 9},            {"mfDOFFalloff", 9},
      {"mbDOFActive", 0},               {"mbDistanceCullActive", 0},     {"mfDistanceCullMinRange", 9},
      {"mfDistanceCullScreenSize", 9},  {"mfDistanceCullRandom", 9},     {"mfDistanceCullMaxRange", 9},
      {"mfDistanceCullFadeSpeed", 9},   {"mfToneMapExposure", 9},        {"mfToneMapKey", 9},
      {"mfToneMapWhiteCut", 9},         {"mfToneMapFadeTime", 9},        {"mvWorldSize", 13},
      {"mbDirectionalLightActive", 0},  {"mbTerrainActive", 0},          {"mbEnvParticlesActive", 0},
  };
  auto pWorld = NewWorld();
  tMemberVarInfoList lstMembers;
  // The second argument comes back as mlLevel in each record; the save group test below relies on
  // that to tell its records apart.
  pWorld->AddScriptableMemberVars(lstMembers, 3);
  // The loop walks the list by the length of the table, so a shorter list must stop the test here
  // before the iterator runs past its end.
  ASSERT_EQ(lstMembers.size(), std::size(vExpected));
  auto it = lstMembers.begin();
  for (const tMember& member : vExpected) {
    EXPECT_EQ(it->msName, member.msName);
    EXPECT_EQ(it->mlType, member.mlType) << member.msName;
    EXPECT_EQ(it->mlLevel, 3) << member.msName;
    ++it;
  }
}

// Only the records of the requested save group travel; the particle arrays go with every group.
TEST_F(cWorldSaveTest, OnlyTheRequestedSaveGroupIsSavedAndLoaded) {
  auto pSaved = NewWorld();
  pSaved->SetFogEnd(31);
  tMemberVarInfoList lstMembers;
  // The same members are listed twice, once under group 2 and once under group 5, which gives 2 x
  // 42 = 84 records.
  pSaved->AddScriptableMemberVars(lstMembers, 2);
  pSaved->AddScriptableMemberVars(lstMembers, 5);
  ASSERT_EQ(lstMembers.size(), 84u);
  struct tCase {
    int mlGroup;
    int mlSavedVars;
  };
  // Groups 2 and 5 each match their own 42 records, and group 7 matches none. The two particle
  // arrays are expected even there, where no variable is written.
  for (const tCase& c : {tCase{2, 42}, tCase{5, 42}, tCase{7, 0}}) {
    cSavedClassData data("w", "cWorld", 0, "");
    pSaved->SaveScriptableVars(&data, lstMembers, c.mlGroup);
    EXPECT_EQ(data.GetVarNum(), c.mlSavedVars) << c.mlGroup;
    EXPECT_NE(data.FindSubClass("vParticles"), nullptr) << c.mlGroup;
    EXPECT_NE(data.FindSubClass("vParticleNames"), nullptr) << c.mlGroup;
  }

  cSavedClassData data("w", "cWorld", 0, "");
  pSaved->SaveScriptableVars(&data, lstMembers, 2);
  auto pOther = NewWorld();
  // No record has group 7, so nothing is read and the fog end stays at the value a new world has.
  pOther->LoadScriptableVars(&data, lstMembers, 7);
  EXPECT_FLOAT_EQ(pOther->GetFogEnd(), NewWorld()->GetFogEnd());
  // The data was written under group 2, yet group 5 reads it: the group picks records from the
  // list, and the saved variables are then found by name.
  pOther->LoadScriptableVars(&data, lstMembers, 5);
  EXPECT_FLOAT_EQ(pOther->GetFogEnd(), 31);
}

// Gives the settings that have a setter a value of their own, saves, and loads the result through
// an edited copy. A setting added to the world needs three things here: a value before the save, a
// check after the load, and a row in the table of the test above.
TEST_F(cWorldSaveTest, EverySavedSettingReturnsInAFreshWorldAndNothingElseIsSaved) {
  auto pSaved = NewWorld();
  pSaved->SetActive(false);
  pSaved->SetSkyBoxActive(true);
  pSaved->SetSkyBoxColor(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  pSaved->SetSkyBoxBrightness(2.5f);
  pSaved->SetFogActive(true);
  pSaved->SetFogCulling(false);
  pSaved->SetFogUnderwater(true);
  pSaved->SetFogStart(3);
  pSaved->SetFogEnd(44);
  pSaved->SetFogFalloffExp(1.5f);
  pSaved->SetFogColor(cColor(0.5f, 0.6f, 0.7f, 0.8f));
  pSaved->SetFogBrightness(1.25f);
  pSaved->SetFogNoise(0.75f);
  pSaved->SetFogNoiseCameraMovement(0.125f);
  pSaved->SetFogTurbulence(cVector3f(1, 2, 3));
  pSaved->SetFogNoiseSize(16);
  pSaved->SetFogUseSkybox(true);
  pSaved->SetFogApplyAfterFogAreas(false);
  pSaved->SetSecondaryFogActive(true);
  pSaved->SetSecondaryFogStart(5);
  pSaved->SetSecondaryFogEnd(55);
  pSaved->SetSecondaryFogFalloffExp(2.5f);
  pSaved->SetSecondaryFogColor(cColor(0.9f, 0.8f, 0.7f, 0.6f));
  pSaved->SetSecondaryFogBrightness(0.5f);
  pSaved->SetDepthOfFieldFocusStart(2);
  pSaved->SetDepthOfFieldFocusEnd(20);
  pSaved->SetDepthOfFieldFalloff(4);
  pSaved->SetDepthOfFieldActive(true);
  pSaved->SetDistanceCullActive(true);
  pSaved->SetDistanceCullMinRange(6);
  pSaved->SetDistanceCullScreenSize(0.25f);
  pSaved->SetDistanceCullRandomSize(0.5f);
  pSaved->SetDistanceCullMaxRange(600);
  pSaved->SetDistanceCullFadeSpeed(2);
  // The exposure is faded over a time of 0, so the target value is there at once and the save
  // needs no update of the world first.
  pSaved->FadeToneMappingExposure(1.75f, 0);
  pSaved->SetToneMappingKey(0.25f);
  // One call covers two saved members: 5 is the white cut and 1.5 the fade time, and both are
  // checked after the load.
  pSaved->FadeToneMappingWhiteCut(5, 1.5f);
  pSaved->SetDirectionalLightActive(true);
  pSaved->SetTerrainActive(true);
  pSaved->SetEnvParticlesActive(true);
  int lTexture = 0;
  pSaved->SetDepthOfFieldBokehTexture(reinterpret_cast<iTexture*>(&lTexture));
  cSavedClassData data("w", "cWorld", 0, "");
  Save(*pSaved, data);
  // Cleared as soon as the save is made, so the address of the local int does not stay in the
  // world.
  pSaved->SetDepthOfFieldBokehTexture(nullptr);

  // The world's own variables are the listed members, no texture among them; the particles
  // go in the two arrays.
  tMemberVarInfoList lstMembers;
  pSaved->AddScriptableMemberVars(lstMembers, 0);
  std::vector<tString> vExpected, vSaved;
  for (const auto& member : lstMembers) vExpected.push_back(member.msName);
  for (const cSavedVarData& var : data.GetVars()) vSaved.push_back(var.msName);
  // Whole vectors are compared, so a variable that is extra, missing or out of order fails.
  EXPECT_EQ(vSaved, vExpected);
  EXPECT_NE(data.FindSubClass("vParticles"), nullptr);
  // The type name matters as well as the name: the log of a failed lookup gives both.
  EXPECT_EQ(data.FindSubClass("vParticles")->GetTypeName(), "ArrayClassPtr");
  EXPECT_NE(data.FindSubClass("vParticleNames"), nullptr);

  // The world size has no setter: a copy of the save carries one in its place.
  cSavedClassData copy("w", "cWorld", 0, "");
  const cVector3f vSize(7, 8, 9);
  // Builds the copy from the variables alone, with two changes: mvWorldSize gets a value that no
  // setter could have given it, and mfFogStart is left out. The rest is copied byte for byte under
  // its own type code.
  for (const cSavedVarData& var : data.GetVars()) {
    if (var.msName == "mvWorldSize")
      copy.AddVar(var.msName, var.mlType, &vSize);
    else if (var.msName != "mfFogStart")
      copy.AddVar(var.msName, var.mlType, var.mvData.data());
  }
  auto pLoaded = NewWorld();
  // The save was made with a fog start of 3, so 0.5 after the load proves that the member was
  // neither read nor reset.
  pLoaded->SetFogStart(0.5f);
  {
    // Keeps the complaints about the missing fog start and the missing particle arrays in the
    // capture; nothing is checked in them here.
    test::cLogCapture log;
    Load(*pLoaded, copy);
  }
  EXPECT_FALSE(pLoaded->IsActive());
  EXPECT_TRUE(pLoaded->GetSkyBoxActive());
  EXPECT_EQ(pLoaded->GetSkyBoxColor(), cColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_FLOAT_EQ(pLoaded->GetSkyBoxBrightness(), 2.5f);
  EXPECT_TRUE(pLoaded->GetFogActive());
  EXPECT_FALSE(pLoaded->GetFogCulling());
  EXPECT_TRUE(pLoaded->GetFogUnderwater());
  // A member missing from the save is left as it was.
  EXPECT_FLOAT_EQ(pLoaded->GetFogStart(), 0.5f);
  EXPECT_FLOAT_EQ(pLoaded->GetFogEnd(), 44);
  EXPECT_FLOAT_EQ(pLoaded->GetFogFalloffExp(), 1.5f);
  EXPECT_EQ(pLoaded->GetFogColor(), cColor(0.5f, 0.6f, 0.7f, 0.8f));
  EXPECT_FLOAT_EQ(pLoaded->GetFogBrightness(), 1.25f);
  EXPECT_FLOAT_EQ(pLoaded->GetFogNoise(), 0.75f);
  EXPECT_FLOAT_EQ(pLoaded->GetFogNoiseCameraMovement(), 0.125f);
  EXPECT_EQ(pLoaded->GetFogTurbulence(), cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(pLoaded->GetFogNoiseSize(), 16);
  EXPECT_TRUE(pLoaded->GetFogUseSkybox());
  EXPECT_FALSE(pLoaded->GetFogApplyAfterFogAreas());
  EXPECT_TRUE(pLoaded->GetSecondaryFogActive());
  EXPECT_FLOAT_EQ(pLoaded->GetSecondaryFogStart(), 5);
  EXPECT_FLOAT_EQ(pLoaded->GetSecondaryFogEnd(), 55);
  EXPECT_FLOAT_EQ(pLoaded->GetSecondaryFogFalloffExp(), 2.5f);
  EXPECT_EQ(pLoaded->GetSecondaryFogColor(), cColor(0.9f, 0.8f, 0.7f, 0.6f));
  EXPECT_FLOAT_EQ(pLoaded->GetSecondaryFogBrightness(), 0.5f);
  EXPECT_FLOAT_EQ(pLoaded->GetDepthOfFieldFocusStart(), 2);
  EXPECT_FLOAT_EQ(pLoaded->GetDepthOfFieldFocusEnd(), 20);
  EXPECT_FLOAT_EQ(pLoaded->GetDepthOfFieldFalloff(), 4);
  EXPECT_TRUE(pLoaded->IsDepthOfFieldActive());
  // The saved world had a texture set while it was saved, but none may reach the loaded world.
  EXPECT_EQ(pLoaded->GetDepthOfFieldBokehTexture(), nullptr);
  EXPECT_TRUE(pLoaded->GetDistanceCullActive());
  EXPECT_FLOAT_EQ(pLoaded->GetDistanceCullMinRange(), 6);
  EXPECT_FLOAT_EQ(pLoaded->GetDistanceCullScreenSize(), 0.25f);
  EXPECT_FLOAT_EQ(pLoaded->GetDistanceCullRandomSize(), 0.5f);
  EXPECT_FLOAT_EQ(pLoaded->GetDistanceCullMaxRange(), 600);
  EXPECT_FLOAT_EQ(pLoaded->GetDistanceCullFadeSpeed(), 2);
  EXPECT_FLOAT_EQ(pLoaded->GetToneMappingExposure(), 1.75f);
  EXPECT_FLOAT_EQ(pLoaded->GetToneMappingKey(), 0.25f);
  EXPECT_FLOAT_EQ(pLoaded->GetToneMappingWhiteCut(), 5);
  EXPECT_FLOAT_EQ(pLoaded->GetToneMappingFadeTime(), 1.5f);
  EXPECT_EQ(pLoaded->GetWorldSize(), vSize);
  EXPECT_TRUE(pLoaded->GetDirectionalLightActive());
  EXPECT_TRUE(pLoaded->GetTerrainActive());
  EXPECT_TRUE(pLoaded->GetEnvParticlesActive());
}

// Even a world without particles writes both arrays with a count of 0. A load that finds them
// empty has nothing to apply, which is different from a save where they are missing and a warning
// is logged.
TEST_F(cWorldSaveTest, WorldWithoutParticlesSavesEmptyArrays) {
  auto pSaved = NewWorld();
  cSavedClassData data("w", "cWorld", 0, "");
  Save(*pSaved, data);
  // The state array goes first, then the names, each under its array type.
  const char* vArrays[][2] = {{"vParticles", "ArrayClassPtr"}, {"vParticleNames", "tStringArray"}};
  // The loop below steps through two nested classes without checking for the end, so their number
  // has to hold first.
  ASSERT_EQ(data.GetSubClassNum(), 2);
  auto itArray = data.GetSubClasses().begin();
  for (const auto& array : vArrays) {
    cSavedClassData* pArray = itArray->get();
    EXPECT_EQ(pArray->GetName(), array[0]);
    EXPECT_EQ(pArray->GetTypeName(), array[1]) << array[0];
    // Starts at -1 so that a 0 afterwards can only come from the saved variable.
    int32_t lCount = -1;
    EXPECT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount)) << array[0];
    EXPECT_EQ(lCount, 0) << array[0];
    ++itArray;
  }
  auto pLoaded = NewWorld();
  cEnvironmentParticles* pX = pLoaded->CreateEnvironmentParticles("X");
  pX->SetSpotLight(nullptr, 5);
  Load(*pLoaded, data);
  // Empty arrays do not reset the particles already in the world: X keeps the 5 it was given
  // before the load.
  EXPECT_FLOAT_EQ(pX->GetSpotLightMul(), 5);
}

// A save that lacks the particle arrays still returns the settings and names what it misses;
// a saved name that two objects share goes to the first of them only.
TEST_F(cWorldSaveTest, MissingParticleArraysAreNamedAndASharedNameGoesToTheFirstObject) {
  auto pSaved = NewWorld();
  pSaved->SetFogEnd(21);
  pSaved->CreateEnvironmentParticles("B")->SetSpotLight(nullptr, 4);
  cSavedClassData data("w", "cWorld", 0, "");
  Save(*pSaved, data);

  cSavedClassData membersOnly("w", "cWorld", 0, "");
  // Only the variables are carried over. The nested classes stay behind, and with them both
  // particle arrays.
  for (const cSavedVarData& var : data.GetVars()) membersOnly.AddVar(var.msName, var.mlType, var.mvData.data());
  auto pBare = NewWorld();
  cEnvironmentParticles* pBareB = pBare->CreateEnvironmentParticles("B");
  {
    test::cLogCapture log;
    Load(*pBare, membersOnly);
    // Of the two missing arrays, the test asks for the warning about the names, which must come
    // exactly once.
    EXPECT_EQ(log.Count("WARNING: Could not find member variable 'vParticleNames' of type 'tStringArray'\n"), 1);
  }
  EXPECT_FLOAT_EQ(pBare->GetFogEnd(), 21);
  // The multiplier of 4 was in the arrays that were dropped, so B keeps its starting value.
  EXPECT_FLOAT_EQ(pBareB->GetSpotLightMul(), 1);

  auto pLoaded = NewWorld();
  // The lower-case b is made before both others, so a search that ignored case would hand it the
  // state and fail the last check.
  cEnvironmentParticles* pLower = pLoaded->CreateEnvironmentParticles("b");
  cEnvironmentParticles* pFirst = pLoaded->CreateEnvironmentParticles("B");
  cEnvironmentParticles* pSecond = pLoaded->CreateEnvironmentParticles("B");
  Load(*pLoaded, data);
  EXPECT_FLOAT_EQ(pFirst->GetSpotLightMul(), 4);
  // One saved name serves one object. The second B keeps 1 and does not get a copy of the 4.
  EXPECT_FLOAT_EQ(pSecond->GetSpotLightMul(), 1);
  EXPECT_FLOAT_EQ(pLower->GetSpotLightMul(), 1);
}

// A member missing from the save and a "vParticles" missing beside its names are each named
// once in the log; the members that are there return and no particles change.
TEST_F(cWorldSaveTest, MissingMemberAndMissingParticleStateAreNamedInTheLog) {
  // The tree is written by hand with a single setting, so the other settings are missing too; fog
  // start is the one whose message is checked.
  cSavedClassData data("w", "cWorld", 0, "");
  const float fFogEnd = 17;
  data.AddVar("mfFogEnd", eSavedVarType_Float, &fFogEnd);
  // The names are complete, one claimed and one held, so the only fault in the particle data is
  // the absent state array.
  cSavedClassData* pNames = AddArray(data, "vParticleNames", "tStringArray", 1);
  const tString sName = "A";
  pNames->AddVar("0", eSavedVarType_String, &sName);

  auto pWorld = NewWorld();
  pWorld->SetFogStart(0.5f);
  cEnvironmentParticles* pA = pWorld->CreateEnvironmentParticles("A");
  // A multiplier other than the starting 1 shows that the failed load does not put the particles
  // back to their defaults either.
  pA->SetSpotLight(nullptr, 3);
  test::cLogCapture log;
  Load(*pWorld, data);
  EXPECT_FLOAT_EQ(pWorld->GetFogEnd(), 17);
  EXPECT_FLOAT_EQ(pWorld->GetFogStart(), 0.5f);
  EXPECT_FLOAT_EQ(pA->GetSpotLightMul(), 3);
  EXPECT_EQ(log.Count("ERROR: Saved variable 'mfFogStart' in class 'w' was not found!\n"), 1);
  // A variable that was found must not be reported, so the message cannot simply be logged for
  // each member.
  EXPECT_EQ(log.Count("ERROR: Saved variable 'mfFogEnd' in class 'w' was not found!\n"), 0);
  EXPECT_EQ(log.Count("WARNING: Could not find member variable 'vParticles' of type 'ArrayClassPtr'\n"), 1);
  // The names array was found, so no line in the log may mention it.
  EXPECT_EQ(log.CountContaining("'vParticleNames'"), 0);
}

TEST_F(cWorldSaveTest, BrokenParticleArraysAreRefusedWithAnError) {
  // Names that claim far more elements than they hold: nothing of the particles is loaded, the
  // world's own members are.
  for (int32_t lClaimed : {1000000, 2}) {
    cSavedClassData data("w", "cWorld", 0, "");
    const float fFogEnd = 12;
    data.AddVar("mfFogEnd", eSavedVarType_Float, &fFogEnd);
    cSavedClassData* pNames = AddArray(data, "vParticleNames", "tStringArray", lClaimed);
    const tString sName = "B";
    pNames->AddVar("0", eSavedVarType_String, &sName);
    cSavedClassData* pElements = AddArray(data, "vParticles", "ArrayClassPtr", 1);
    // The state itself is complete and carries the multiplier 9, so only the wrong count of names
    // can keep it from B.
    AddParticleMembers(*pElements->AddSubClass("0", "", 0, ""), tID_Invalid, 9);

    auto pWorld = NewWorld();
    cEnvironmentParticles* pB = pWorld->CreateEnvironmentParticles("B");
    test::cLogCapture capture;
    Load(*pWorld, data);
    // The refusal is limited to the particles; the fog end in the same save still arrives.
    EXPECT_FLOAT_EQ(pWorld->GetFogEnd(), 12);
    // The one name that is there matches B, and still B stays at 1: a wrong count refuses the
    // whole array and not just the elements that are missing.
    EXPECT_FLOAT_EQ(pB->GetSpotLightMul(), 1) << lClaimed;
    EXPECT_GE(capture.CountContaining("ERROR: "), 1) << lClaimed;
  }
}

// Each row loads one particles object from hand-made data and says what has to survive. A bad part
// is dropped with an error while the sound parts beside it are still loaded.
TEST_F(cWorldSaveTest, BrokenClipAreasAndIdentifiersAreRefused) {
  cEnvironmentParticles particles("P", nullptr, nullptr, nullptr);
  const tID validID(0, 7, 3);
  struct tCase {
    const char* msWhat;
    tID mSpotLight;
    // mlClaimed is the count written in the array header and mlHeld the number of areas really
    // added; a row makes them differ to get a broken array.
    int32_t mlClaimed;
    int mlHeld;
    tID mAreaID;
    size_t mlExpectedAreas;
    tID mExpectedSpotLight;
  };
  // In the first row two areas share one entity id and both are kept, so duplicates are allowed. A
  // claim of 5 with 1 held loads 0 areas, not 1. Of 100 complete areas, 64 are kept and the rest
  // are refused. A first id part of 300 does not fit a byte, whose largest value is 255, so the
  // spot light becomes tID_Invalid while the area beside it is still loaded.
  const tCase vCases[] = {
      {"sound", validID, 2, 2, validID, 2, validID},
      {"count above what is held", validID, 5, 1, validID, 0, validID},
      {"spot light space beyond a byte", tID(300, 1, 1), 1, 1, validID, 1, tID_Invalid},
      {"spot light location beyond the limit", tID(0, 1, 1u << 30), 1, 1, validID, 1, tID_Invalid},
      {"area without an entity", validID, 2, 2, tID(256, 0, 0), 0, validID},
      {"more areas than a program holds", validID, 100, 100, validID, 64, validID},
  };
  for (const tCase& c : vCases) {
    // A new object for each row, so areas and ids from an earlier row cannot leak into the counts.
    cEnvironmentParticles target("P", nullptr, nullptr, nullptr);
    cSavedClassData data("P", "cEnvironmentParticles", 0, "");
    AddParticleMembers(data, c.mSpotLight, 4);
    cSavedClassData* pAreas = AddArray(data, "mlstClipAreas", "ArrayClass", c.mlClaimed);
    for (int i = 0; i < c.mlHeld; ++i) AddClipArea(pAreas, i, c.mAreaID);
    test::cLogCapture capture;
    LoadParticles(target, data);
    EXPECT_EQ(target.GetClipAreas().size(), c.mlExpectedAreas) << c.msWhat;
    EXPECT_EQ(target.GetSpotLightID(), c.mExpectedSpotLight) << c.msWhat;
    // The multiplier arrives in each row, whatever was wrong with the id or the areas.
    EXPECT_FLOAT_EQ(target.GetSpotLightMul(), 4) << c.msWhat;
    // Compares the addresses of the two texts, which works because c refers to the row inside
    // vCases. The first row must log no error, and the others at least one.
    EXPECT_EQ(capture.CountContaining("ERROR: ") > 0, c.msWhat != vCases[0].msWhat) << c.msWhat;
  }
}

// A bool takes one byte in the save, and that byte may hold something other than 0 or 1. Such a
// value must be refused before it reaches a bool member.
TEST_F(cWorldSaveTest, SavedBoolThatIsNoBoolLeavesTheMember) {
  const uint8_t lSeven = 7, lOne = 1;
  // Bytes of a bool-typed variable from outside.
  cSavedClassData bytes("w", "cWorld", 0, "");
  // The value is passed as a uint8_t under the bool type code, because a C++ bool could not carry
  // a 7.
  bytes.AddVar("mbFogActive", eSavedVarType_Bool, &lSeven);
  bytes.AddVar("mbSkyBoxActive", eSavedVarType_Bool, &lOne);
  auto pWorld = NewWorld();
  test::cLogCapture capture;
  Load(*pWorld, bytes);
  // The fog was off in the new world and stays off: the 7 is not read as true, though it is not
  // zero.
  EXPECT_FALSE(pWorld->GetFogActive());
  EXPECT_TRUE(pWorld->GetSkyBoxActive());
  // One line for the 7 and none for the valid 1 beside it.
  EXPECT_EQ(capture.CountContaining("holds no bool value"), 1);
}

// The names go in vector order as text variables "0", "1", ...; on load the shorter of the two
// arrays bounds how many objects take their state.
TEST_F(cWorldSaveTest, ParticleNamesAreSavedInOrderAndTheShorterArrayBoundsTheLoad) {
  auto pSaved = NewWorld();
  // Z is made before A, so names sorted on the way out would come back in the wrong order.
  pSaved->CreateEnvironmentParticles("Z");
  pSaved->CreateEnvironmentParticles("A");
  cSavedClassData data("w", "cWorld", 0, "");
  Save(*pSaved, data);
  cSavedClassData* pNames = data.FindSubClass("vParticleNames");
  ASSERT_NE(pNames, nullptr);
  cSavedClassData* pNameElements = pNames->FindSubClass("__Elements__");
  ASSERT_NE(pNameElements, nullptr);
  // Guards the loop below, which reads two variables through an iterator without testing for the
  // end.
  ASSERT_EQ(pNameElements->GetVarNum(), 2);
  const char* vExpected[][2] = {{"0", "Z"}, {"1", "A"}};
  auto itName = pNameElements->GetVars().begin();
  for (const auto& expected : vExpected) {
    EXPECT_EQ(itName->msName, expected[0]);
    // Compared as a plain number, so the check holds the code found in a save and not the name of
    // an enum value.
    EXPECT_EQ(itName->mlType, 23);
    EXPECT_EQ(itName->msString, expected[1]);
    ++itName;
  }

  const tString vTwo[] = {"A", "B"};
  struct tCase {
    int mlNames;
    int mlElements;
    float mfExpectedA, mfExpectedB;
  };
  // Element j carries the multiplier 10 + j.
  const tCase vCases[] = {{2, 1, 10, 1}, {1, 2, 10, 1}, {2, 2, 10, 11}};
  for (const tCase& c : vCases) {
    cSavedClassData saved("w", "cWorld", 0, "");
    cSavedClassData* pSavedNames = AddArray(saved, "vParticleNames", "tStringArray", c.mlNames);
    // Each array states its true count here, so the two differ in length without either being
    // broken; that is what sets these cases apart from the refused ones above.
    for (int i = 0; i < c.mlNames; ++i) pSavedNames->AddVar(std::to_string(i), eSavedVarType_String, &vTwo[i]);
    cSavedClassData* pElements = AddArray(saved, "vParticles", "ArrayClassPtr", c.mlElements);
    for (int j = 0; j < c.mlElements; ++j)
      AddParticleMembers(*pElements->AddSubClass(std::to_string(j), "", 0, ""), tID_Invalid, 10.0f + j);
    auto pWorld = NewWorld();
    cEnvironmentParticles* pA = pWorld->CreateEnvironmentParticles("A");
    cEnvironmentParticles* pB = pWorld->CreateEnvironmentParticles("B");
    test::cLogCapture capture;
    Load(*pWorld, saved);
    EXPECT_FLOAT_EQ(pA->GetSpotLightMul(), c.mfExpectedA) << c.mlNames << " " << c.mlElements;
    EXPECT_FLOAT_EQ(pB->GetSpotLightMul(), c.mfExpectedB) << c.mlNames << " " << c.mlElements;
    // The world's settings are absent from this save; only a refusal of the particles would matter.
    EXPECT_EQ(capture.CountContaining("environment particle"), 0) << c.mlNames << " " << c.mlElements;
  }
}

// Particles whose class has no description are left out of "vParticles" (its count stays the
// objects'), their names are still saved, and loading that save changes no particles.
TEST_F(cWorldSaveTest, ParticlesWithoutAClassDescriptionAreSkippedOnSave) {
  // Removes what SetUp registered. The world's own description has to be put back at once, since
  // Save looks it up, and the particles are left without theirs.
  ClearScriptClassInfos();
  RegisterScriptClassInfo("cWorld");
  auto pSaved = NewWorld();
  pSaved->CreateEnvironmentParticles("A")->SetSpotLight(nullptr, 6);
  cSavedClassData data("w", "cWorld", 0, "");
  {
    test::cLogCapture capture;
    Save(*pSaved, data);
  }
  cSavedClassData* pParticles = data.FindSubClass("vParticles");
  ASSERT_NE(pParticles, nullptr);
  int32_t lCount = -1;
  EXPECT_TRUE(pParticles->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount));
  // The count comes from the number of particles in the world, so it says 1 although no element
  // was written.
  EXPECT_EQ(lCount, 1);
  cSavedClassData* pElements = pParticles->FindSubClass("__Elements__");
  // An element node that is absent and one that is empty are both accepted, since either way no
  // state was saved.
  EXPECT_EQ(pElements ? pElements->GetSubClassNum() : 0, 0);
  cSavedClassData* pNames = data.FindSubClass("vParticleNames");
  ASSERT_NE(pNames, nullptr);
  ASSERT_NE(pNames->FindSubClass("__Elements__"), nullptr);
  // Names are plain text and need no class description, so A is still listed.
  EXPECT_EQ(pNames->FindSubClass("__Elements__")->GetVarNum(), 1);

  // The descriptions return before the load, so the result below comes from the saved data and not
  // from a class that is still unknown.
  RegisterScriptClassInfo("cEnvironmentParticles");
  RegisterScriptClassInfo("cEnvironmentParticles_ClipArea");
  auto pLoaded = NewWorld();
  cEnvironmentParticles* pA = pLoaded->CreateEnvironmentParticles("A");
  Load(*pLoaded, data);
  // A is found by name, but the save holds no state for it, so it keeps 1 and does not get the 6.
  EXPECT_FLOAT_EQ(pA->GetSpotLightMul(), 1);
}

}  // namespace
}  // namespace vyke
