/*
 * Checks how scriptable objects are saved, loaded and copied through a list describing their
 * members. An object fills the list with offsets, sizes, type codes and inheritance levels, the
 * class information registered under its class name keeps that list, and the save, load and copy
 * operations walk it one level at a time. Nested and pointed-to objects are handled through their
 * own class information, so their class must be registered too. The registry outlives a single
 * object, which is why the fixture fills it before a test and clears it afterwards. Further tests
 * cover array layouts, typed shortcuts, reference counts and the size checks that end the program.
 */
#include "engine/system/ScriptableBaseClass.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A class with one member of every plain type code, in type-code order.
class cAllTypes : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cAllTypes"; }

  // The size is taken from the member itself while the type code is written by hand.
  // cMemberVarInfo compares the two and ends the program when they disagree, so a wrong code here
  // fails as soon as the list is built.
  void AddScriptableMemberVars(tMemberVarInfoList& alstVars, int alLevel) override {
    const tString sClass = GetScriptableClassName();
    // The member has to arrive by reference: its offset is worked out from where it lies inside
    // this object, and a copy would lie somewhere else.
    auto Add = [&](const char* asName, const auto& aMember, int alType) {
      alstVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
    };
    Add("mbBool", mbBool, eSavedVarType_Bool);
    Add("mlInt8", mlInt8, eSavedVarType_Int8);
    Add("mlUInt8", mlUInt8, eSavedVarType_UInt8);
    Add("mlInt16", mlInt16, eSavedVarType_Int16);
    Add("mlUInt16", mlUInt16, eSavedVarType_UInt16);
    Add("mlInt32", mlInt32, eSavedVarType_Int32);
    Add("mlUInt32", mlUInt32, eSavedVarType_UInt32);
    Add("mlInt64", mlInt64, eSavedVarType_Int64);
    Add("mlUInt64", mlUInt64, eSavedVarType_UInt64);
    Add("mfFloat", mfFloat, eSavedVarType_Float);
    Add("mfDouble", mfDouble, eSavedVarType_Double);
    Add("mvVector2f", mvVector2f, eSavedVarType_Vector2f);
    Add("mvVector2l", mvVector2l, eSavedVarType_Vector2l);
    Add("mvVector3f", mvVector3f, eSavedVarType_Vector3f);
    Add("mvVector3l", mvVector3l, eSavedVarType_Vector3l);
    Add("mvVector4f", mvVector4f, eSavedVarType_Vector4f);
    Add("m_mtxMatrix", m_mtxMatrix, eSavedVarType_Matrixf);
    Add("mqQuat", mqQuat, eSavedVarType_Quaternion);
    Add("mRect2f", mRect2f, eSavedVarType_Rect2f);
    Add("mRect2l", mRect2l, eSavedVarType_Rect2l);
    Add("mPlane", mPlane, eSavedVarType_Planef);
    Add("mColor", mColor, eSavedVarType_Color);
    Add("mDate", mDate, eSavedVarType_Date);
    Add("msString", msString, eSavedVarType_String);
    Add("msWString", msWString, eSavedVarType_WString);
    Add("mKeyPress", mKeyPress, eSavedVarType_KeyPress);
    Add("mGamepad", mGamepad, eSavedVarType_GamepadInputData);
    Add("mID", mID, eSavedVarType_ID);
  }

  // Gives the members values that differ from their initial ones, so a member skipped by a
  // transfer shows up in the comparison. Several need their full width or sign: 200 does not fit
  // in an int8, 60000 not in an int16, 4000000000 not in an int32, and the two 64-bit values need
  // more than 32 bits.
  void Fill() {
    mbBool = true;
    mlInt8 = -8;
    mlUInt8 = 200;
    mlInt16 = -1600;
    mlUInt16 = 60000;
    mlInt32 = -320000;
    mlUInt32 = 4000000000u;
    mlInt64 = -(int64_t(1) << 40);
    mlUInt64 = uint64_t(1) << 63;
    mfFloat = 1.25f;
    mfDouble = 2.5;
    mvVector2f = cVector2f(1, 2);
    mvVector2l = cVector2l(3, 4);
    mvVector3f = cVector3f(5, 6, 7);
    mvVector3l = cVector3l(8, 9, 10);
    mvVector4f = cVector4f(11, 12, 13, 14);
    // Writes a different number into every cell, so swapped or shifted cells are noticed: i = 6
    // goes to m[1][2].
    for (int i = 0; i < 16; ++i) m_mtxMatrix.m[i / 4][i % 4] = float(i);
    // Filling with a repeated byte sets the whole object without naming its fields. The comparison
    // in ExpectSameMembers looks at raw bytes for these types, so the numeric meaning of the
    // pattern does not matter.
    std::memset(static_cast<void*>(&mqQuat), 0x11, sizeof(mqQuat));
    std::memset(static_cast<void*>(&mRect2f), 0x22, sizeof(mRect2f));
    std::memset(static_cast<void*>(&mRect2l), 0x33, sizeof(mRect2l));
    mPlane = cPlanef(0, 1, 0, -2);
    mColor = cColor(0.5f, 0.25f, 0.125f, 1);
    mDate.fill(0x44);
    msString = "a string";
    msWString = u"wide";
    mKeyPress.fill(0x55);
    mGamepad.fill(0x66);
    mID.fill(0x77);
  }

  bool mbBool = false;
  int8_t mlInt8 = 0;
  uint8_t mlUInt8 = 0;
  int16_t mlInt16 = 0;
  uint16_t mlUInt16 = 0;
  int32_t mlInt32 = 0;
  uint32_t mlUInt32 = 0;
  int64_t mlInt64 = 0;
  uint64_t mlUInt64 = 0;
  float mfFloat = 0;
  double mfDouble = 0;
  cVector2f mvVector2f;
  cVector2l mvVector2l;
  cVector3f mvVector3f;
  cVector3l mvVector3l;
  cVector4f mvVector4f;
  cMatrixf m_mtxMatrix;
  cQuaternion mqQuat;
  cRect2f mRect2f;
  cRect2l mRect2l;
  cPlanef mPlane;
  cColor mColor;
  std::array<uint8_t, 12> mDate{};
  tString msString;
  tWString msWString;
  std::array<uint8_t, 12> mKeyPress{};
  std::array<uint8_t, 16> mGamepad{};
  std::array<uint8_t, 12> mID{};
};

// Uses expectations that do not stop at the first failure, so one run reports every member that
// differs. The memcmp lines compare exact bytes, which is stricter than comparing floats: 0 and -0
// would count as different.
void ExpectSameMembers(const cAllTypes& a, const cAllTypes& b) {
  EXPECT_EQ(a.mbBool, b.mbBool);
  EXPECT_EQ(a.mlInt8, b.mlInt8);
  EXPECT_EQ(a.mlUInt8, b.mlUInt8);
  EXPECT_EQ(a.mlInt16, b.mlInt16);
  EXPECT_EQ(a.mlUInt16, b.mlUInt16);
  EXPECT_EQ(a.mlInt32, b.mlInt32);
  EXPECT_EQ(a.mlUInt32, b.mlUInt32);
  EXPECT_EQ(a.mlInt64, b.mlInt64);
  EXPECT_EQ(a.mlUInt64, b.mlUInt64);
  EXPECT_EQ(a.mfFloat, b.mfFloat);
  EXPECT_EQ(a.mfDouble, b.mfDouble);
  EXPECT_EQ(a.mvVector2f, b.mvVector2f);
  EXPECT_EQ(a.mvVector2l, b.mvVector2l);
  EXPECT_EQ(a.mvVector3f, b.mvVector3f);
  EXPECT_EQ(a.mvVector3l, b.mvVector3l);
  EXPECT_EQ(0, std::memcmp(&a.mvVector4f, &b.mvVector4f, sizeof(a.mvVector4f)));
  EXPECT_EQ(0, std::memcmp(&a.m_mtxMatrix, &b.m_mtxMatrix, sizeof(a.m_mtxMatrix)));
  EXPECT_EQ(0, std::memcmp(&a.mqQuat, &b.mqQuat, sizeof(a.mqQuat)));
  EXPECT_EQ(0, std::memcmp(&a.mRect2f, &b.mRect2f, sizeof(a.mRect2f)));
  EXPECT_EQ(0, std::memcmp(&a.mRect2l, &b.mRect2l, sizeof(a.mRect2l)));
  EXPECT_EQ(0, std::memcmp(&a.mPlane, &b.mPlane, sizeof(a.mPlane)));
  EXPECT_EQ(0, std::memcmp(&a.mColor, &b.mColor, sizeof(a.mColor)));
  EXPECT_EQ(a.mDate, b.mDate);
  EXPECT_EQ(a.msString, b.msString);
  EXPECT_EQ(a.msWString, b.msWString);
  EXPECT_EQ(a.mKeyPress, b.mKeyPress);
  EXPECT_EQ(a.mGamepad, b.mGamepad);
  EXPECT_EQ(a.mID, b.mID);
}

// A base with one member and a class deriving from it, each handling its own level.
class cBase : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cBase"; }
  // The class name comes from a virtual call, so when a cDerived object runs this method the entry
  // for mlBase is labelled "cDerived". The level, not the name, tells base members from derived
  // ones.
  void AddScriptableMemberVars(tMemberVarInfoList& alstVars, int alLevel) override {
    alstVars.emplace_back(GetScriptableClassName(), "mlBase", alLevel, MemberOffset(mlBase), sizeof(mlBase),
                          eSavedVarType_Int32);
  }
  int32_t mlBase = 0;
};

// Shows the pattern for a derived scriptable class: each of the four overrides first handles the
// base at alLevel + 1 and then its own level. Starting from level 0, mlBase gets level 1 and the
// members declared here get level 0. Listing and transferring must use the same numbering, or a
// pass would find no matching entries.
class cDerived : public cBase {
 public:
  tString GetScriptableClassName() const override { return "cDerived"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstVars, int alLevel) override {
    cBase::AddScriptableMemberVars(alstVars, alLevel + 1);
    alstVars.emplace_back(GetScriptableClassName(), "mfOwn", alLevel, MemberOffset(mfOwn), sizeof(mfOwn),
                          eSavedVarType_Float);
    // Raw memory carries an explicit size because its type code has none. It must be 1 to 4 bytes,
    // since the bytes are packed into one uint32 for saving.
    alstVars.emplace_back(GetScriptableClassName(), "mlFlags", alLevel, MemberOffset(mlFlags), 2,
                          eSavedVarType_Memory);
    // Size 0 is required for a class member: cMemberVarInfo ends the program for any other size
    // with this type code. The nested object is handled through its own class information instead
    // of by copying bytes.
    alstVars.emplace_back(GetScriptableClassName(), "mInner", alLevel, MemberOffset(mInner), 0, eSavedVarType_Class);
    // The last argument is the distance from the start of the pointed-to object to its scriptable
    // part, which is needed because the pointer is read without knowing its static type.
    alstVars.emplace_back(GetScriptableClassName(), "mpPointed", alLevel, MemberOffset(mpPointed), 0,
                          eSavedVarType_ClassPtr, ScriptableBaseOffset<cBase>());
    alstVars.emplace_back(GetScriptableClassName(), "mlAfter", alLevel, MemberOffset(mlAfter), sizeof(mlAfter),
                          eSavedVarType_Int32);
  }
  // cBase does not override this method, so both calls reach the inherited generic version, which
  // handles just the entries of the level it is given. The explicit cBase:: matters: a plain
  // virtual call would come back here and recurse with ever higher levels. With alLevel 0 the
  // first call saves mlBase and the second saves mfOwn through mlAfter.
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstVars, int alLevel) override {
    cBase::SaveScriptableVars(apData, alstVars, alLevel + 1);
    cBase::SaveScriptableVars(apData, alstVars, alLevel);
  }
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstVars, int alLevel) override {
    cBase::LoadScriptableVars(apData, alstVars, alLevel + 1);
    cBase::LoadScriptableVars(apData, alstVars, alLevel);
  }
  // Follows the same two passes as saving and loading, with the base level first, and writes into
  // apOther while reading from this object.
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstVars,
                            int alLevel) override {
    cBase::CopyScriptableVarsTo(apOther, alstVars, alLevel + 1);
    cBase::CopyScriptableVarsTo(apOther, alstVars, alLevel);
  }

  float mfOwn = 0;
  uint8_t mlFlags[2] = {0, 0};
  cBase mInner;
  // Not owned: nothing here allocates or frees it. Loading and copying write into the object it
  // already points to, so the tests set it before they transfer at this level.
  cBase* mpPointed = nullptr;
  int32_t mlAfter = 0;
};

// A class that scripts do not know: no class information is registered for it.
class cUnknown : public cBase {
 public:
  // Inherits the member list and layout of cBase and changes just the name, which is the key used
  // to look up class information.
  tString GetScriptableClassName() const override { return "cUnknown"; }
};

// Prepares the class registry that the save, load and copy paths look names up in. Tests about
// unregistered classes clear it again themselves before registering what they need.
class ScriptableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScriptClassInfo("cAllTypes");
    RegisterScriptClassInfo("cBase");
    RegisterScriptClassInfo("cDerived");
  }
  void TearDown() override { ClearScriptClassInfos(); }

  // Googletest builds a new fixture object for each test, so this container starts empty every
  // time. Its name, "root", is what lookup errors print as the containing class.
  cSavedClassData mData{"root", "", 0, ""};
};

TEST_F(ScriptableTest, EveryTypeCodeSavesLoadsAndCopiesByName) {
  cAllTypes source;
  source.Fill();
  cScriptClassInfo* pInfo = FindScriptClassInfo("cAllTypes");
  ASSERT_NE(pInfo, nullptr);
  pInfo->Save(&source, &mData);
  // Type codes 0 to 27 have one member each, and none of them is a nested class, so all 28 become
  // variables.
  EXPECT_EQ(mData.GetVarNum(), 28);

  cAllTypes loaded;
  pInfo->Load(&loaded, &mData);
  ExpectSameMembers(source, loaded);

  cAllTypes copied;
  pInfo->Copy(&copied, &source);
  ExpectSameMembers(source, copied);
}

// Runs one object with a base, raw memory, a nested object and a pointed-to object through save,
// load and copy. mlAfter comes last in the list, so it also shows that handling the class members
// does not end the walk early.
TEST_F(ScriptableTest, DerivedClassSavesBaseMembersFirstAndNestedObjects) {
  cBase pointed;
  cDerived source;
  source.mlBase = 1;
  source.mfOwn = 2.5f;
  source.mlFlags[0] = 0x80;
  source.mlFlags[1] = 0x01;
  source.mInner.mlBase = 3;
  pointed.mlBase = 4;
  source.mpPointed = &pointed;
  source.mlAfter = 5;

  tMemberVarInfoList lstVars;
  source.AddScriptableMemberVars(lstVars, 0);
  ASSERT_EQ(lstVars.front().msName, "mlBase");
  EXPECT_EQ(lstVars.front().mlLevel, 1);

  FindScriptClassInfo("cDerived")->Save(&source, &mData);
  // The base's member is saved before the derived class's own.
  std::vector<tString> vNames;
  for (const cSavedVarData& var : mData.GetVars()) vNames.push_back(var.msName);
  // mInner and mpPointed are absent from this list because they are stored as sub-classes, not as
  // variables.
  EXPECT_EQ(vNames, (std::vector<tString>{"mlBase", "mfOwn", "mlFlags", "mlAfter"}));
  uint32_t lFlags = 0;
  EXPECT_TRUE(mData.GetVar("mlFlags", eSavedVarType_UInt32, &lFlags));
  // The first byte is the lowest: 0x80 + 0x01 * 256 = 128 + 256 = 384.
  EXPECT_EQ(lFlags, 384u);
  cSavedClassData* pInner = mData.GetSubClass("mInner", "cBase", 0);
  ASSERT_NE(pInner, nullptr);
  // Class flags 1 marks a pointed-to object, while the embedded mInner above is stored with 0. A
  // lookup with the other value fails.
  EXPECT_NE(mData.GetSubClass("mpPointed", "cBase", 1), nullptr);

  cBase otherPointed;
  cDerived loaded;
  // Loading fills an existing object and does not create one, so the pointer must have a target
  // beforehand. The saved value 4 is then expected in otherPointed.
  loaded.mpPointed = &otherPointed;
  FindScriptClassInfo("cDerived")->Load(&loaded, &mData);
  EXPECT_EQ(loaded.mlBase, 1);
  EXPECT_EQ(loaded.mfOwn, 2.5f);
  EXPECT_EQ(loaded.mlFlags[0], 0x80);
  EXPECT_EQ(loaded.mlFlags[1], 0x01);
  EXPECT_EQ(loaded.mInner.mlBase, 3);
  EXPECT_EQ(otherPointed.mlBase, 4);
  EXPECT_EQ(loaded.mlAfter, 5);

  cBase copyPointed;
  cDerived copied;
  copied.mpPointed = &copyPointed;
  // The destination comes first and the source second, in the manner of memcpy.
  FindScriptClassInfo("cDerived")->Copy(&copied, &source);
  EXPECT_EQ(copied.mlBase, 1);
  EXPECT_EQ(copied.mInner.mlBase, 3);
  EXPECT_EQ(copyPointed.mlBase, 4);
  EXPECT_EQ(copied.mlAfter, 5);
}

TEST_F(ScriptableTest, ClassWithoutInfoIsSkippedWithOneErrorAndLaterMembersStillSave) {
  // The fixture has registered cBase, so the registry is emptied and just the outer class is put
  // back.
  ClearScriptClassInfos();
  RegisterScriptClassInfo("cDerived");
  cDerived source;
  source.mlAfter = 9;
  source.mpPointed = &source.mInner;
  test::cLogCapture log;
  FindScriptClassInfo("cDerived")->Save(&source, &mData);
  // Two reports are expected because both mInner and mpPointed refer to a cBase. No half-made
  // sub-class may remain for either, which the next check confirms.
  EXPECT_EQ(log.Count("ERROR: Script class 'cBase' does not have info data!\n"), 2);
  EXPECT_EQ(mData.GetSubClassNum(), 0);
  int32_t lAfter = 0;
  EXPECT_TRUE(mData.GetVar("mlAfter", eSavedVarType_Int32, &lAfter));
  EXPECT_EQ(lAfter, 9);
}

TEST_F(ScriptableTest, CopyAndClassInfoWithoutInfoReportTheClass) {
  ClearScriptClassInfos();
  RegisterScriptClassInfo("cDerived");
  cDerived source, dest;
  source.mInner.mlBase = 6;
  source.mpPointed = &source.mInner;
  dest.mpPointed = &dest.mInner;
  test::cLogCapture log;
  FindScriptClassInfo("cDerived")->Copy(&dest, &source);
  // Both class members are of the unknown cBase: each is skipped with the error, the rest copied.
  EXPECT_EQ(log.Count("ERROR: Script class 'cBase' does not have info data!\n"), 2);
  // The source holds 6, so a 0 here shows that the nested object was skipped and not copied as raw
  // bytes.
  EXPECT_EQ(dest.mInner.mlBase, 0);
  EXPECT_EQ(dest.mpPointed, &dest.mInner);

  EXPECT_EQ(iScriptableBaseClass::GetClassInfo(&source.mInner), nullptr);
  EXPECT_EQ(log.Count("ERROR: Script class 'cBase' does not have info data!\n"), 3);
  // A null object yields no class information and adds no message, so the count stays at 3.
  EXPECT_EQ(iScriptableBaseClass::GetClassInfo(nullptr), nullptr);
  EXPECT_EQ(log.Count("ERROR: Script class 'cBase' does not have info data!\n"), 3);
}

// Compares two ways a load can fail. Raw memory is overwritten with zeros when nothing usable was
// saved, while a plain typed member keeps what it had. Code that relies on defaults must know
// which kind it is loading.
TEST_F(ScriptableTest, MissingRawMemoryLoadsAsZerosAndWrongTypeKeepsValue) {
  cSavedClassData data("d", "", 0, "");
  int32_t lAsInt = 7;
  data.AddVar("mfValue", eSavedVarType_Int32, &lAsInt);
  uint8_t vBytes[2] = {0xAA, 0xBB};
  float fValue = 1.5f;
  test::cLogCapture log;
  iScriptableBaseClass::LoadVar(&data, "mlMissing", eSavedVarType_Memory, vBytes, 0, 2);
  EXPECT_EQ(vBytes[0], 0);
  EXPECT_EQ(vBytes[1], 0);
  // The stored type is int32 and a float is requested. No conversion from 7 takes place, so fValue
  // remains 1.5.
  iScriptableBaseClass::LoadVar(&data, "mfValue", eSavedVarType_Float, &fValue, 0, 4);
  EXPECT_EQ(fValue, 1.5f);
  EXPECT_EQ(log.Count("ERROR: Saved variable 'mlMissing' in class 'd' was not found!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Variable 'mfValue' in class 'd' has incorrect type 5 (correct is 9)!\n"), 1);
}

// Calls the generic base operations directly, past the overrides in cDerived that would visit both
// levels. This shows that one call covers a single level and that a derived class has to make the
// further calls itself.
TEST_F(ScriptableTest, GenericOperationsHandleOnlyTheGivenLevel) {
  cBase pointed;
  cDerived source;
  source.mlBase = 1;
  source.mfOwn = 2.5f;
  source.mlAfter = 5;
  source.mpPointed = &pointed;
  tMemberVarInfoList lstVars;
  source.AddScriptableMemberVars(lstVars, 0);

  // Level 1 is the base's: only its member travels, through each of the three operations.
  source.iScriptableBaseClass::SaveScriptableVars(&mData, lstVars, 1);
  std::vector<tString> vNames;
  for (const cSavedVarData& var : mData.GetVars()) vNames.push_back(var.msName);
  EXPECT_EQ(vNames, (std::vector<tString>{"mlBase"}));
  EXPECT_EQ(mData.GetSubClassNum(), 0);

  cSavedClassData full("full", "", 0, "");
  // Saves both levels in full, so the members that stay at 0 after the load below were skipped
  // because of their level and not because their data was missing.
  FindScriptClassInfo("cDerived")->Save(&source, &full);
  cBase loadedPointed;
  cDerived loaded;
  loaded.mpPointed = &loadedPointed;
  loaded.iScriptableBaseClass::LoadScriptableVars(&full, lstVars, 1);
  EXPECT_EQ(loaded.mlBase, 1);
  EXPECT_EQ(loaded.mfOwn, 0.f);
  EXPECT_EQ(loaded.mlAfter, 0);

  cBase copiedPointed;
  cDerived copied;
  copied.mpPointed = &copiedPointed;
  // Level 0 is the derived class's own: mfOwn and mlAfter arrive, while mlBase, listed at level 1,
  // stays 0. The pointed-to member is at level 0 too, so copied needs a target for it.
  source.iScriptableBaseClass::CopyScriptableVarsTo(&copied, lstVars, 0);
  EXPECT_EQ(copied.mlBase, 0);
  EXPECT_EQ(copied.mfOwn, 2.5f);
  EXPECT_EQ(copied.mlAfter, 5);
}

TEST_F(ScriptableTest, PlainMembersMissingFromTheDataKeepTheirValues) {
  cSavedClassData data("d", "", 0, "");
  const struct {
    int mlType;
    size_t mlSize;
  } kCases[] = {{eSavedVarType_Bool, 1}, {eSavedVarType_Int32, 4}, {eSavedVarType_Vector3f, 12},
                {eSavedVarType_Matrixf, 64}, {eSavedVarType_ID, 12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mlType);
    uint8_t vValue[64];
    std::memset(vValue, 0x5A, sizeof(vValue));
    // A fresh capture in each round keeps the expected count at 1 instead of growing with every
    // case.
    test::cLogCapture log;
    iScriptableBaseClass::LoadVar(&data, "mMissing", c.mlType, vValue, 0, c.mlSize);
    // Checks the whole 64-byte buffer, not just the bytes of the type, so a stray write past a
    // short value is caught as well.
    for (uint8_t lByte : vValue) ASSERT_EQ(lByte, 0x5A);
    EXPECT_EQ(log.Count("ERROR: Saved variable 'mMissing' in class 'd' was not found!\n"), 1);
  }
  tString sText = "kept";
  iScriptableBaseClass::LoadVar(&data, "msMissing", eSavedVarType_String, &sText, 0, sizeof(sText));
  EXPECT_EQ(sText, "kept");
}

TEST(ScriptableClassNames, EngineClassesAreNamedAsTheirType) {
  cBoundingVolume bv;
  cFrustum frustum;
  const std::pair<const iScriptableBaseClass*, const char*> kCases[] = {{&bv, "cBoundingVolume"},
                                                                       {&frustum, "cFrustum"}};
  for (const auto& [pObject, sName] : kCases) EXPECT_EQ(pObject->GetScriptableClassName(), sName);
}

TEST_F(ScriptableTest, CopyBetweenDifferentClassesChangesNothing) {
  // Registering cUnknown rules out missing class information as the reason why nothing is copied.
  // What remains is that the two objects report different class names.
  RegisterScriptClassInfo("cUnknown");
  cUnknown source;
  source.mlBase = 5;
  cBase dest;
  test::cLogCapture log;
  // The mismatch is silent here, unlike CopyScriptableVarsTo, which logs an error when the classes
  // differ.
  iScriptableBaseClass::CopyVar(eSavedVarType_Class, static_cast<cBase*>(&dest), static_cast<cBase*>(&source), 0, 0);
  EXPECT_EQ(dest.mlBase, 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ScriptableTest, CopyingMembersIntoAnotherClassIsRefused) {
  cAllTypes source;
  source.Fill();
  tMemberVarInfoList lstVars;
  source.AddScriptableMemberVars(lstVars, 0);
  // The destination is far smaller than the source's member offsets reach.
  cBase dest;
  dest.mlBase = 3;
  test::cLogCapture log;
  // The offsets in lstVars belong to cAllTypes, so applying them to dest would write outside it.
  // The class comparison has to come before the first member is written.
  source.CopyScriptableVarsTo(&dest, lstVars, 0);
  EXPECT_EQ(dest.mlBase, 3);
  EXPECT_EQ(log.Count("ERROR: Could not copy members of class 'cAllTypes' to an object of class 'cBase'!\n"), 1);
}

// Pins the stored form of an array of plain values. A sub-class typed "floatArray" holds the
// variable __ElementNum__ and one inner sub-class, __Elements__, whose variables are named "0",
// "1" and "2". Saved data depends on these names, so changing one would leave existing data
// unreadable.
TEST_F(ScriptableTest, PlainArrayLayoutAndRoundTrip) {
  float vValues[3] = {1.5f, 2.5f, 3.5f};
  cSavedClassData* pElements = iScriptableBaseClass::SaveArrayHeader(&mData, "mvVarData", eSavedVarType_Float, 3);
  ASSERT_NE(pElements, nullptr);
  for (int i = 0; i < 3; ++i) iScriptableBaseClass::SaveArrayElement(pElements, i, eSavedVarType_Float, &vValues[i]);

  cSavedClassData* pArray = mData.GetSubClass("mvVarData", "floatArray", 0);
  ASSERT_NE(pArray, nullptr);
  int32_t lCount = 0;
  EXPECT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount));
  EXPECT_EQ(lCount, 3);
  ASSERT_EQ(pArray->GetSubClass("__Elements__", "", 0), pElements);
  EXPECT_NE(pElements->FindVar("2"), nullptr);
  // Each element is a float variable named by its index, in order.
  std::vector<tString> vNames;
  for (const cSavedVarData& var : pElements->GetVars()) {
    vNames.push_back(var.msName);
    EXPECT_EQ(var.mlType, eSavedVarType_Float) << var.msName;
  }
  EXPECT_EQ(vNames, (std::vector<tString>{"0", "1", "2"}));
  EXPECT_EQ(pArray->GetVarNum(), 1);
  EXPECT_EQ(pArray->GetSubClassNum(), 1);
  EXPECT_EQ(pArray->GetOwnerName(), "");

  int lLoadedCount = -1;
  cSavedClassData* pLoaded = nullptr;
  iScriptableBaseClass::LoadArrayHeader(&mData, "mvVarData", eSavedVarType_Float, lLoadedCount, pLoaded);
  ASSERT_EQ(lLoadedCount, 3);
  // The header hands back the stored container itself and not a copy, so the pointer depends on
  // mData staying alive and unchanged.
  ASSERT_EQ(pLoaded, pElements);
  float fX = 0;
  iScriptableBaseClass::LoadArrayElement(pLoaded, 1, eSavedVarType_Float, &fX);
  EXPECT_EQ(fX, 2.5f);
}

// An empty array still writes its sub-class and its count, which lets loading tell it apart from
// an array that was not saved. Without elements there is no container, so both header calls give
// null and callers must not store or read elements through it.
TEST_F(ScriptableTest, EmptyArrayHasCountButNoElements) {
  test::cLogCapture log;
  EXPECT_EQ(iScriptableBaseClass::SaveArrayHeader(&mData, "mvEmpty", eSavedVarType_Int32, 0), nullptr);
  cSavedClassData* pArray = mData.FindSubClass("mvEmpty");
  ASSERT_NE(pArray, nullptr);
  EXPECT_EQ(pArray->GetTypeName(), "int32Array");
  EXPECT_EQ(pArray->FindSubClass("__Elements__"), nullptr);

  int lCount = -1;
  // Starts as a non-null pointer to something that is not a container, so the null found
  // afterwards must have been written by the call. It must not be dereferenced.
  cSavedClassData* pElements = reinterpret_cast<cSavedClassData*>(&lCount);
  iScriptableBaseClass::LoadArrayHeader(&mData, "mvEmpty", eSavedVarType_Int32, lCount, pElements);
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(pElements, nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ScriptableTest, MissingArrayWarns) {
  test::cLogCapture log;
  int lCount = 4;
  // Whatever the caller's pointer held, a missing array gives no elements container.
  cSavedClassData* pElements = &mData;
  iScriptableBaseClass::LoadArrayHeader(&mData, "mvNone", eSavedVarType_Float, lCount, pElements);
  EXPECT_EQ(pElements, nullptr);
  // The count is left untouched when the array is missing, so a caller has to look at the
  // container pointer before using the count as a loop limit.
  EXPECT_EQ(lCount, 4);
  EXPECT_EQ(log.Count("WARNING: Could not find member variable 'mvNone' of type 'floatArray'\n"), 1);
  pElements = &mData;
  iScriptableBaseClass::LoadClassArrayHeader(&mData, "mvNoObjects", "ArrayClassPtr", lCount, pElements);
  EXPECT_EQ(pElements, nullptr);
  EXPECT_EQ(lCount, 4);
  EXPECT_EQ(log.Count("WARNING: Could not find member variable 'mvNoObjects' of type 'ArrayClassPtr'\n"), 1);
}

TEST_F(ScriptableTest, ClassArrayRoundTrips) {
  cBase vObjects[2];
  vObjects[0].mlBase = 10;
  vObjects[1].mlBase = 20;
  cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(&vObjects[0], "cBase");
  ASSERT_NE(pInfo, nullptr);
  // The optional second argument names the class the caller expects. The object is a cBase, so
  // asking for "cOther" gives null although cBase is registered.
  EXPECT_EQ(iScriptableBaseClass::GetClassInfo(&vObjects[0], "cOther"), nullptr);
  cSavedClassData* pElements = iScriptableBaseClass::SaveClassArrayHeader(&mData, "mvObjects", "ArrayClass", 2);
  // Class information is looked up once and passed in for each element. Every object is stored as
  // its own sub-class, named by its index inside the elements container.
  for (int i = 0; i < 2; ++i) iScriptableBaseClass::SaveClassArrayElement(pInfo, pElements, i, &vObjects[i]);

  cBase vLoaded[2];
  int lCount = 0;
  cSavedClassData* pLoaded = nullptr;
  iScriptableBaseClass::LoadClassArrayHeader(&mData, "mvObjects", "ArrayClass", lCount, pLoaded);
  ASSERT_EQ(lCount, 2);
  for (int i = 0; i < lCount; ++i) iScriptableBaseClass::LoadClassArrayElement(pInfo, pLoaded, i, &vLoaded[i]);
  EXPECT_EQ(vLoaded[0].mlBase, 10);
  EXPECT_EQ(vLoaded[1].mlBase, 20);
}

TEST_F(ScriptableTest, TypedShortcutsGiveDefaultsWhenMissing) {
  iScriptableBaseClass::SaveVarInt(&mData, "lInt", 42);
  iScriptableBaseClass::SaveVarString(&mData, "sText", "hi");
  iScriptableBaseClass::SaveVarVector3f(&mData, "vPos", cVector3f(1, 2, 3));
  EXPECT_EQ(iScriptableBaseClass::LoadVarInt(&mData, "lInt"), 42);
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&mData, "sText"), "hi");
  EXPECT_EQ(iScriptableBaseClass::LoadVarVector3f(&mData, "vPos"), cVector3f(1, 2, 3));
  test::cLogCapture log;
  // "lInt" exists but holds an int32, and the shortcut returns 0 instead of converting 42 to a
  // float. A caller cannot tell this result from a saved 0.
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&mData, "lInt"), 0.f);
  EXPECT_FALSE(iScriptableBaseClass::LoadVarBool(&mData, "missing"));
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&mData, "missing"), "");

  // The other shortcuts: each saves under its own type code and reads back, and gives its
  // default for a missing name or one saved with another type.
  iScriptableBaseClass::SaveVarBool(&mData, "bFlag", true);
  iScriptableBaseClass::SaveVarFloat(&mData, "fValue", 2.5f);
  iScriptableBaseClass::SaveVarPlanef(&mData, "plane", cPlanef(1, 2, 3, 4));
  const std::pair<const char*, int> vTypes[] = {{"bFlag", eSavedVarType_Bool},
                                                {"lInt", eSavedVarType_Int32},
                                                {"fValue", eSavedVarType_Float},
                                                {"vPos", eSavedVarType_Vector3f},
                                                {"plane", eSavedVarType_Planef},
                                                {"sText", eSavedVarType_String}};
  for (const auto& [pName, lType] : vTypes) {
    const cSavedVarData* pVar = nullptr;
    // Walks the stored variables directly, so the type code is checked without going through the
    // typed lookup that is also being tested. pVar points into the stored list, so nothing may be
    // added before it is read.
    for (const cSavedVarData& var : mData.GetVars()) {
      if (var.msName == pName) pVar = &var;
    }
    ASSERT_NE(pVar, nullptr) << pName;
    EXPECT_EQ(pVar->mlType, lType) << pName;
  }
  EXPECT_TRUE(iScriptableBaseClass::LoadVarBool(&mData, "bFlag"));
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&mData, "fValue"), 2.5f);
  EXPECT_TRUE(iScriptableBaseClass::LoadVarPlanef(&mData, "plane") == cPlanef(1, 2, 3, 4));
  EXPECT_FALSE(iScriptableBaseClass::LoadVarBool(&mData, "fValue"));
  EXPECT_EQ(iScriptableBaseClass::LoadVarInt(&mData, "missing"), 0);
  EXPECT_EQ(iScriptableBaseClass::LoadVarInt(&mData, "fValue"), 0);
  // "plane" is stored as a cPlanef, so its first three numbers are not taken as a vector and the
  // zero default comes back.
  EXPECT_EQ(iScriptableBaseClass::LoadVarVector3f(&mData, "plane"), cVector3f(0, 0, 0));
  EXPECT_TRUE(iScriptableBaseClass::LoadVarPlanef(&mData, "missing") == cPlanef(0, 0, 0, 0));
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&mData, "lInt"), "");
}

// Counts how often its member list is asked for.
class cCountedMembers : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cCountedMembers"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstVars, int alLevel) override {
    ++slBuilds;
    alstVars.emplace_back(GetScriptableClassName(), "mlValue", alLevel, MemberOffset(mlValue), sizeof(mlValue),
                          eSavedVarType_Int32);
  }
  // Static, so that calls made on any of the three objects in the test below add to one total.
  static int slBuilds;
  int32_t mlValue = 0;
};
int cCountedMembers::slBuilds = 0;

TEST_F(ScriptableTest, ClassInfoBuildsItsMemberListOnceForEveryUse) {
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cCountedMembers");
  cCountedMembers first, second, third;
  first.mlValue = 41;
  // Registering receives just a name and no object, so the list can first be built when an
  // instance is passed in.
  cCountedMembers::slBuilds = 0;
  pInfo->Save(&first, &mData);
  // The second save goes into the same container and adds another "mlValue". Lookup takes the
  // first of a name, and both hold 41, so the load below is unaffected.
  pInfo->Save(&first, &mData);
  pInfo->Load(&second, &mData);
  pInfo->Copy(&third, &first);
  // Four operations on three different objects share a single list. That works because the entries
  // hold offsets within the class and not addresses, so what a class lists must not depend on the
  // state of one instance.
  EXPECT_EQ(cCountedMembers::slBuilds, 1);
  EXPECT_EQ(pInfo->GetMemberVars(&first).size(), 1u);
  EXPECT_EQ(second.mlValue, 41);
  EXPECT_EQ(third.mlValue, 41);
}

TEST_F(ScriptableTest, SubClassLookupReportsWrongTypeAndFlags) {
  mData.AddSubClass("mSub", "cBase", 1, "");
  test::cLogCapture log;
  // Each call gets exactly one thing wrong: first the type, then the flags, then the name. The
  // three messages can therefore be counted separately.
  EXPECT_EQ(mData.GetSubClass("mSub", "cOther", 1), nullptr);
  EXPECT_EQ(mData.GetSubClass("mSub", "cBase", 0), nullptr);
  EXPECT_EQ(mData.GetSubClass("mNone", "cBase", 0), nullptr);
  EXPECT_EQ(log.Count("ERROR: Sub-class 'mSub' in class 'root' has incorrect type 'cBase' (correct is 'cOther')!\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Sub-class 'mSub' in class 'root' has incorrect classflags 1 (correct is 0)!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Saved sub-class 'mNone' in class 'root' was not found!\n"), 1);
}

// The type name of a plain array is the element's type name followed by "Array". Raw memory has an
// empty name, so its arrays are typed plain "Array".
TEST_F(ScriptableTest, ArrayTypeNamesFollowTheElementTypeNames) {
  const struct {
    int mlType;
    const char* msTypeName;
  } kCases[] = {
      {eSavedVarType_Bool, "boolArray"},       {eSavedVarType_UInt16, "uint16Array"},
      {eSavedVarType_Double, "doubleArray"},   {eSavedVarType_Vector3f, "cVector3fArray"},
      {eSavedVarType_Matrixf, "cMatrixfArray"}, {eSavedVarType_Color, "cColorArray"},
      {eSavedVarType_String, "tStringArray"},  {eSavedVarType_WString, "tWStringArray"},
      {eSavedVarType_ID, "tIDArray"},          {eSavedVarType_Memory, "Array"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msTypeName);
    const tString sName = "mv" + tString(c.msTypeName);
    // A count of 0 is enough, because the header writes its sub-class and type name even without
    // elements.
    iScriptableBaseClass::SaveArrayHeader(&mData, sName, c.mlType, 0);
    cSavedClassData* pArray = mData.FindSubClass(sName);
    ASSERT_NE(pArray, nullptr);
    EXPECT_EQ(pArray->GetTypeName(), c.msTypeName);
    EXPECT_EQ(pArray->GetClassFlags(), 0);
  }
}

// Fixes the numeric value of each type code together with its name and size. Codes are written
// here as plain numbers on purpose of the check: reordering the enumeration would make it fail,
// and data saved with the old numbers would then be read as other types.
TEST_F(ScriptableTest, EveryTypeCodeHasItsNameSizeAndArrayTypeName) {
  const struct {
    int mlType;
    const char* msName;
    size_t mlSize;
  } kTypes[] = {
      {0, "bool", 1},          {1, "int8", 1},
      {2, "uint8", 1},         {3, "int16", 2},
      {4, "uint16", 2},        {5, "int32", 4},
      {6, "uint32", 4},        {7, "int64", 8},
      {8, "uint64", 8},        {9, "float", 4},
      {10, "double", 8},       {11, "cVector2f", 8},
      {12, "cVector2l", 8},    {13, "cVector3f", 12},
      {14, "cVector3l", 12},   {15, "cVector4f", 16},
      {16, "cMatrixf", 64},    {17, "cQuaternion", 16},
      {18, "cRect2f", 16},     {19, "cRect2l", 16},
      {20, "cPlanef", 16},     {21, "cColor", 16},
      {22, "cDate", 12},       {23, "tString", sizeof(tString)},
      {24, "tWString", sizeof(tWString)}, {25, "cKeyPress", 12},
      {26, "cGamepadInputData", 16},      {27, "tID", 12},
      {29, "Class", 0},        {30, "ClassPtr", 0},
  };
  for (const auto& t : kTypes) {
    SCOPED_TRACE(t.mlType);
    EXPECT_STREQ(GetSavedVarTypeName(t.mlType), t.msName);
    EXPECT_EQ(GetSavedVarTypeSize(t.mlType), t.mlSize);
    // Codes from raw memory upwards have no plain array form checked here, which leaves out 29 and
    // 30. Raw memory itself is missing from the table and is checked after the loop.
    if (t.mlType >= eSavedVarType_Memory) continue;
    // A plain array is typed by its element's name.
    const tString sArray = "mvArray" + std::to_string(t.mlType);
    iScriptableBaseClass::SaveArrayHeader(&mData, sArray, t.mlType, 0);
    ASSERT_NE(mData.FindSubClass(sArray), nullptr);
    EXPECT_EQ(mData.FindSubClass(sArray)->GetTypeName(), tString(t.msName) + "Array");
  }
  EXPECT_STREQ(GetSavedVarTypeName(eSavedVarType_Memory), "");
  EXPECT_EQ(eSavedVarType_LastEnum, 31);
}

TEST_F(ScriptableTest, ClassArraysKeepTheirLayoutAndLoadingToleratesWhatIsMissing) {
  // Eleven pointed-to objects: element 10 is named without padding.
  std::vector<cBase> vObjects(11);
  for (int i = 0; i < 11; ++i) vObjects[static_cast<size_t>(i)].mlBase = 100 + i;
  // An empty expected name switches off the class comparison, so the object's own class decides.
  cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(&vObjects[0], "");
  ASSERT_NE(pInfo, nullptr);
  {
    // Asked for another class, the lookup gives none without a report.
    test::cLogCapture log;
    EXPECT_EQ(iScriptableBaseClass::GetClassInfo(&vObjects[0], "cDerived"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
  }
  cSavedClassData* pElements = iScriptableBaseClass::SaveClassArrayHeader(&mData, "mvPointed", "ArrayClassPtr", 11);
  for (int i = 0; i < 11; ++i)
    iScriptableBaseClass::SaveClassArrayElement(pInfo, pElements, i, &vObjects[static_cast<size_t>(i)]);

  cSavedClassData* pArray = mData.GetSubClass("mvPointed", "ArrayClassPtr", 0);
  ASSERT_NE(pArray, nullptr);
  EXPECT_EQ(pArray->GetOwnerName(), "");
  int32_t lSavedCount = 0;
  EXPECT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lSavedCount));
  EXPECT_EQ(lSavedCount, 11);
  ASSERT_EQ(pArray->FindSubClass("__Elements__"), pElements);
  EXPECT_EQ(pElements->GetTypeName(), "");
  EXPECT_EQ(pElements->GetClassFlags(), 0);
  std::vector<tString> vNames;
  for (const auto& pElement : pElements->GetSubClasses()) {
    vNames.push_back(pElement->GetName());
    EXPECT_EQ(pElement->GetTypeName(), "") << pElement->GetName();
    EXPECT_EQ(pElement->GetClassFlags(), 0) << pElement->GetName();
  }
  // The order is that of saving. Sorting the names as text would put "10" between "1" and "2".
  EXPECT_EQ(vNames, (std::vector<tString>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  int32_t lTenth = 0;
  EXPECT_TRUE(pElements->FindSubClass("10")->GetVar("mlBase", eSavedVarType_Int32, &lTenth));
  EXPECT_EQ(lTenth, 110);

  // An index past the saved elements leaves the object as it was.
  cBase beyond;
  beyond.mlBase = 7;
  {
    test::cLogCapture log;
    iScriptableBaseClass::LoadClassArrayElement(pInfo, pElements, 11, &beyond);
    EXPECT_EQ(log.Count("ERROR: Saved sub-class '11' in class '__Elements__' was not found!\n"), 1);
  }
  EXPECT_EQ(beyond.mlBase, 7);

  // No saved count: the caller's count stands.
  mData.AddSubClass("mvNoCount", "ArrayClass", 0, "");
  int lCount = 3;
  // Starts as a valid pointer, so the null expected below proves that the call resets it even
  // though the count could not be read.
  cSavedClassData* pLoaded = pElements;
  {
    test::cLogCapture log;
    // The array's sub-class exists, so the warning for a missing array does not appear. The error
    // comes from the lookup of the count inside it.
    iScriptableBaseClass::LoadClassArrayHeader(&mData, "mvNoCount", "ArrayClass", lCount, pLoaded);
    EXPECT_EQ(log.Count("WARNING: Could not find member variable 'mvNoCount' of type 'ArrayClass'\n"), 0);
    EXPECT_EQ(log.Count("ERROR: Saved variable '__ElementNum__' in class 'mvNoCount' was not found!\n"), 1);
  }
  EXPECT_EQ(lCount, 3);
  EXPECT_EQ(pLoaded, nullptr);

  // A count below 0 gives no elements, even where an elements container was saved, and no report.
  cSavedClassData* pNegative = mData.AddSubClass("mvNegative", "ArrayClass", 0, "");
  const int32_t lNegative = -2;
  pNegative->AddVar("__ElementNum__", eSavedVarType_Int32, &lNegative);
  pNegative->AddSubClass("__Elements__", "", 0, "");
  {
    test::cLogCapture log;
    lCount = 5;
    pLoaded = pElements;
    iScriptableBaseClass::LoadClassArrayHeader(&mData, "mvNegative", "ArrayClass", lCount, pLoaded);
    EXPECT_TRUE(log.Lines().empty());
  }
  // The negative count is passed on as stored. A loop running while i < lCount then makes no
  // rounds, but code that uses the count as a size must check it first.
  EXPECT_EQ(lCount, -2);
  EXPECT_EQ(pLoaded, nullptr);

  // A class member and a pointed-to member are saved as sub-classes with no owner name.
  cBase inner;
  inner.mlBase = 3;
  cBase* pPointed = &inner;
  // An embedded object is passed by its own address, while a pointed-to one is passed by the
  // address of the pointer, as the next call shows with &pPointed.
  iScriptableBaseClass::SaveVar(&mData, "mInner", eSavedVarType_Class, &inner, 0, 0);
  // cBase has one base, so its scriptable part starts the object.
  iScriptableBaseClass::SaveVar(&mData, "mpInner", eSavedVarType_ClassPtr, &pPointed, 0, 0);
  const std::pair<const char*, int> kSubClasses[] = {{"mInner", 0}, {"mpInner", 1}};
  for (const auto& [sName, lFlags] : kSubClasses) {
    cSavedClassData* pSub = mData.GetSubClass(sName, "cBase", lFlags);
    ASSERT_NE(pSub, nullptr) << sName;
    EXPECT_EQ(pSub->GetOwnerName(), "") << sName;
  }
}

// An object whose scriptable part does not start it: members pointing to one must add the
// pointer offset to reach it.
struct cPadding {
  // The virtual destructor gives this base its own virtual table, and the three doubles give it
  // data. As the first base of cOffsetBase it therefore takes up space in front of the cBase part.
  virtual ~cPadding() = default;
  double mfPad[3] = {1, 2, 3};
};
class cOffsetBase : public cPadding, public cBase {
 public:
  // Reports "cBase" so that the class information registered by the fixture is used, although the
  // object is larger than a cBase.
  tString GetScriptableClassName() const override { return "cBase"; }
};

TEST_F(ScriptableTest, PointedMembersReachTheirObjectThroughThePointerOffset) {
  cOffsetBase source;
  // static_cast moves the pointer to the scriptable part, while reinterpret_cast keeps the address
  // as it is, so the difference is the number of bytes between them.
  const size_t lOffset = static_cast<size_t>(reinterpret_cast<char*>(static_cast<iScriptableBaseClass*>(&source)) -
                                             reinterpret_cast<char*>(&source));
  // With an offset of 0 the remaining checks would pass even if the offset were ignored.
  ASSERT_NE(lOffset, 0u);
  source.mlBase = 12;
  cOffsetBase* pSource = &source;
  iScriptableBaseClass::SaveVar(&mData, "mpObject", eSavedVarType_ClassPtr, &pSource, lOffset, 0);
  cSavedClassData* pSub = mData.GetSubClass("mpObject", "cBase", 1);
  ASSERT_NE(pSub, nullptr);
  int32_t lSaved = 0;
  EXPECT_TRUE(pSub->GetVar("mlBase", eSavedVarType_Int32, &lSaved));
  EXPECT_EQ(lSaved, 12);

  cOffsetBase loaded;
  cOffsetBase* pLoaded = &loaded;
  iScriptableBaseClass::LoadVar(&mData, "mpObject", eSavedVarType_ClassPtr, &pLoaded, lOffset, 0);
  EXPECT_EQ(loaded.mlBase, 12);
  // The padding lies in front of the scriptable part and must keep its value. A load that left out
  // the offset would work on this region instead.
  EXPECT_EQ(loaded.mfPad[0], 1.0);

  cOffsetBase copied;
  cOffsetBase* pCopied = &copied;
  source.mlBase = 13;
  iScriptableBaseClass::CopyVar(eSavedVarType_ClassPtr, &pCopied, &pSource, lOffset, 0);
  // The source was changed from 12 to 13 after loading, so 13 can have come just from this copy.
  EXPECT_EQ(copied.mlBase, 13);
  EXPECT_EQ(copied.mfPad[2], 3.0);
}

TEST_F(ScriptableTest, RawMemoryAndClassMembersLoadWhatIsThereAndNothingElse) {
  // Every byte counts as unsigned, the top one too: 0xF4030201.
  uint8_t vFour[4] = {0x01, 0x02, 0x03, 0xF4};
  iScriptableBaseClass::SaveVar(&mData, "mlFour", eSavedVarType_Memory, vFour, 0, 4);
  uint32_t lFour = 0;
  EXPECT_TRUE(mData.GetVar("mlFour", eSavedVarType_UInt32, &lFour));
  // The bytes combine as 0x01 + (0x02 << 8) + (0x03 << 16) + (0xF4 << 24).
  EXPECT_EQ(lFour, 0xF4030201u);
  uint8_t vBack[4] = {};
  iScriptableBaseClass::LoadVar(&mData, "mlFour", eSavedVarType_Memory, vBack, 0, 4);
  EXPECT_EQ(0, std::memcmp(vBack, vFour, 4));
  // One byte of it takes the low byte only, and leaves the next one alone.
  uint8_t vOne[2] = {0xEE, 0xEE};
  // The requested size decides how many bytes are unpacked: one byte of 0xF4030201 is 0x01, and
  // the second 0xEE must survive.
  iScriptableBaseClass::LoadVar(&mData, "mlFour", eSavedVarType_Memory, vOne, 0, 1);
  EXPECT_EQ(vOne[0], 0x01);
  EXPECT_EQ(vOne[1], 0xEE);

  // Raw memory saved under another type loads as zeros.
  const int32_t lAsInt = 0x0102;
  mData.AddVar("mlAsInt", eSavedVarType_Int32, &lAsInt);
  uint8_t vFlags[2] = {0xAA, 0xBB};
  {
    test::cLogCapture log;
    // The wrong type is treated like missing data: the destination becomes zeros instead of
    // receiving the bytes of 0x0102.
    iScriptableBaseClass::LoadVar(&mData, "mlAsInt", eSavedVarType_Memory, vFlags, 0, 2);
  }
  EXPECT_EQ(vFlags[0], 0);
  EXPECT_EQ(vFlags[1], 0);

  // A class member whose sub-class is missing, or saved as a pointed-to one, keeps its values.
  cBase inner;
  inner.mlBase = 8;
  mData.AddSubClass("mPointedOnly", "cBase", 1, "");
  {
    test::cLogCapture log;
    iScriptableBaseClass::LoadVar(&mData, "mMissing", eSavedVarType_Class, &inner, 0, 0);
    iScriptableBaseClass::LoadVar(&mData, "mPointedOnly", eSavedVarType_Class, &inner, 0, 0);
    // cBase is registered, so neither load may complain about class information. Both fail at the
    // sub-class lookup, the second one because flags 1 were stored and 0 is needed.
    EXPECT_EQ(log.CountContaining("does not have info data"), 0);
  }
  EXPECT_EQ(inner.mlBase, 8);

  // An empty array of objects still keeps its count.
  EXPECT_EQ(iScriptableBaseClass::SaveClassArrayHeader(&mData, "mvNoObjects", "ArrayClass", 0), nullptr);
  cSavedClassData* pArray = mData.GetSubClass("mvNoObjects", "ArrayClass", 0);
  ASSERT_NE(pArray, nullptr);
  int32_t lCount = -1;
  EXPECT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lCount));
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(pArray->GetSubClassNum(), 0);
}

TEST_F(ScriptableTest, CopiedMembersTakeTheSourceValuesAndRawMemoryOnlyItsSize) {
  // Raw memory copies exactly its size: the byte after it stays.
  const uint8_t vSource[3] = {0x80, 0x01, 0x55};
  uint8_t vDest[3] = {0xAA, 0xBB, 0xCC};
  // Arguments are type, destination, source, pointer offset and size. Two of the three bytes are
  // copied, so 0x55 must not replace 0xCC.
  iScriptableBaseClass::CopyVar(eSavedVarType_Memory, vDest, vSource, 0, 2);
  EXPECT_EQ(vDest[0], 0x80);
  EXPECT_EQ(vDest[1], 0x01);
  EXPECT_EQ(vDest[2], 0xCC);

  // Through a derived class's list every level's members arrive, raw memory included.
  cBase pointed, destPointed;
  cDerived source, dest;
  source.mfOwn = 2.5f;
  source.mlFlags[0] = 0x12;
  source.mlFlags[1] = 0x34;
  source.mpPointed = &pointed;
  dest.mpPointed = &destPointed;
  FindScriptClassInfo("cDerived")->Copy(&dest, &source);
  EXPECT_EQ(dest.mfOwn, 2.5f);
  EXPECT_EQ(dest.mlFlags[0], 0x12);
  EXPECT_EQ(dest.mlFlags[1], 0x34);
  // The pointer itself is not copied: the destination's pointed-to object took the values.
  EXPECT_EQ(dest.mpPointed, &destPointed);
}

TEST_F(ScriptableTest, CopiedPlainValuesTakeExactlyTheirTypesSize) {
  // Every fixed-size plain type copies its own size and not a byte more, whatever size is passed.
  const struct {
    int mlType;
    size_t mlSize;
  } kCases[] = {{eSavedVarType_Bool, 1},      {eSavedVarType_Int8, 1},       {eSavedVarType_UInt8, 1},
                {eSavedVarType_Int16, 2},     {eSavedVarType_UInt16, 2},     {eSavedVarType_Int32, 4},
                {eSavedVarType_UInt32, 4},    {eSavedVarType_Int64, 8},      {eSavedVarType_UInt64, 8},
                {eSavedVarType_Float, 4},     {eSavedVarType_Double, 8},     {eSavedVarType_Vector2f, 8},
                {eSavedVarType_Vector2l, 8},  {eSavedVarType_Vector3f, 12},  {eSavedVarType_Vector3l, 12},
                {eSavedVarType_Vector4f, 16}, {eSavedVarType_Matrixf, 64},   {eSavedVarType_Quaternion, 16},
                {eSavedVarType_Rect2f, 16},   {eSavedVarType_Rect2l, 16},    {eSavedVarType_Planef, 16},
                {eSavedVarType_Color, 16},    {eSavedVarType_Date, 12},      {eSavedVarType_KeyPress, 12},
                {eSavedVarType_GamepadInputData, 16}, {eSavedVarType_ID, 12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mlType);
    // The buffers are treated as values of types with stricter alignment than a byte, hence the
    // alignas. At 80 bytes they are larger than the biggest type listed, the 64-byte matrix, which
    // leaves room to notice an overrun.
    alignas(16) uint8_t vSource[80];
    alignas(16) uint8_t vDest[80];
    std::memset(vSource, 0xAB, sizeof(vSource));
    std::memset(vDest, 0xCD, sizeof(vDest));
    // Passes 80 as the size on purpose of the comparison below: for these types the code alone
    // determines the length, so a cVector3f still copies 12 bytes.
    iScriptableBaseClass::CopyVar(c.mlType, vDest, vSource, 0, sizeof(vDest));
    // Source and destination use different fill bytes, so the length of the leading run of 0xAB is
    // the number of bytes copied.
    size_t lCopied = 0;
    while (lCopied < sizeof(vDest) && vDest[lCopied] == 0xAB) ++lCopied;
    EXPECT_EQ(lCopied, c.mlSize);
    for (size_t i = c.mlSize; i < sizeof(vDest); ++i) ASSERT_EQ(vDest[i], 0xCD) << i;
  }
}

TEST(ScriptableManagedHandle, AssignmentCopiesTheSavedFlagAndKeepsTheCount) {
  struct cHandle : iScriptableManagedHandleClass {};
  cHandle a, b;
  a.AddRef();
  a.SetScriptableIsSaved(false);
  b = a;
  EXPECT_FALSE(b.GetScriptableIsSaved());
  // The count belongs to the object and not to its value: a stands at 2, yet b keeps the 1 it was
  // created with.
  EXPECT_EQ(b.GetRefCount(), 1);
  // Brings a back from 2 to 1. It must not go down to 0, because the last release deletes the
  // object and this one lives on the stack.
  a.Release();
}

TEST_F(ScriptableTest, MissingClassInformationIsAScriptError) {
  ClearScriptClassInfos();
  cBase object;
  cBase other;
  test::cLogCapture log;
  iScriptableBaseClass::SaveVar(&mData, "mObject", eSavedVarType_Class, &object, 0, 0);
  // The missing class information is reported here even though the failed save left no "mObject"
  // sub-class to load.
  iScriptableBaseClass::LoadVar(&mData, "mObject", eSavedVarType_Class, &object, 0, 0);
  iScriptableBaseClass::CopyVar(eSavedVarType_Class, &other, &object, 0, 0);
  iScriptableBaseClass::GetClassInfo(&object);
  // Collects the log label of each matching line. Save, load, copy and the direct lookup give one
  // line apiece, and all four must carry the script label.
  EXPECT_EQ(log.LabelsContaining("Script class 'cBase' does not have info data!"),
            (std::vector<int>(4, eLogLabel_Script)));
}

TEST(ScriptableBase, FlagsStartSavedAndSettingTheFlagCallsTheHook) {
  struct cHooked : iScriptableBaseClass {
    // Records the flag as seen from inside the hook, which reveals whether the new value was
    // stored before the call.
    void OnSetScriptableIsSaved() override { mvSeen.push_back(GetScriptableIsSaved()); }
    std::vector<bool> mvSeen;
  };
  cHooked object;
  EXPECT_TRUE(object.GetScriptableIsSaved());
  object.SetScriptableIsSaved(false);
  // Repeats the same value, and the hook still runs. A hook must therefore not assume that the
  // flag has changed.
  object.SetScriptableIsSaved(false);
  object.SetScriptableIsSaved(true);
  // The hook runs after the flag is stored, on every call.
  EXPECT_EQ(object.mvSeen, (std::vector<bool>{false, false, true}));
}

TEST(ScriptableManagedHandle, CountsLikeAReferenceClass) {
  // Static because a class declared inside a function cannot use that function's ordinary local
  // variables.
  static int lDeleted = 0;
  struct cHandle : iScriptableManagedHandleClass {
    ~cHandle() override { ++lDeleted; }
  };
  cHandle* pObject = new cHandle();
  EXPECT_EQ(pObject->GetRefCount(), 1);
  pObject->AddRef();
  cHandle other;
  // The source has a count of 2 at this point, and other must stay at 1. Since other is a local
  // object, it is destroyed at the end of the scope and must not be released down to 0.
  other = *pObject;
  EXPECT_EQ(other.GetRefCount(), 1);
  pObject->Release();
  EXPECT_EQ(lDeleted, 0);
  // The count has gone 1, 2, 1 and reaches 0 here, which deletes the object. pObject must not be
  // used after this.
  pObject->Release();
  EXPECT_EQ(lDeleted, 1);
}

TEST(ScriptableReference, CountStartsAtOneAndLastReleaseDeletes) {
  static int lDeleted = 0;
  struct cCounted : iScriptableReferenceClass {
    ~cCounted() override { ++lDeleted; }
  };
  cCounted* pObject = new cCounted();
  EXPECT_EQ(pObject->GetRefCount(), 1);
  pObject->AddRef();
  // This release undoes the AddRef and returns the count to 1, so the object survives until the
  // next one.
  pObject->Release();
  EXPECT_EQ(lDeleted, 0);
  EXPECT_EQ(pObject->GetRefCount(), 1);
  pObject->Release();
  EXPECT_EQ(lDeleted, 1);
}

TEST(ScriptableReference, AssignmentKeepsTheDestinationCount) {
  cBase a, b;
  a.AddRef();
  a.SetScriptableIsSaved(false);
  a.mlBase = 4;
  // Copies the saved flag and mlBase but not the count, which tracks the holders of one particular
  // object. Taking over a's 2 would leave b with a reference that nobody releases.
  b = a;
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(a.GetRefCount(), 2);
  EXPECT_FALSE(b.GetScriptableIsSaved());
  EXPECT_EQ(b.mlBase, 4);
}

TEST(MemberVarInfoDeathTest, WrongSizeStopsTheProgram) {
  // In this style googletest runs the test binary again for each death check instead of continuing
  // in a plain fork, which suits programs that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An empty pattern matches any output, so this asks just that the program ends with a failure.
  // The EXPECT_EXIT checks also fix exit code 1 and the message.
  EXPECT_DEATH(cMemberVarInfo("cX", "mfBad", 0, 0, 8, eSavedVarType_Float),
               "");
  EXPECT_DEATH(cMemberVarInfo("cX", "mClass", 0, 0, 4, eSavedVarType_Class), "");
  // The fatal line names the class and the member.
  EXPECT_EXIT(cMemberVarInfo("cX", "mClass", 0, 0, 4, eSavedVarType_Class), ::testing::ExitedWithCode(1),
              "Adding variable 'cX::mClass' as class in the wrong way!! size: 4");
  EXPECT_EXIT(cMemberVarInfo("cX", "mpObject", 0, 0, 8, eSavedVarType_ClassPtr), ::testing::ExitedWithCode(1),
              "Adding variable 'cX::mpObject' as class in the wrong way!! size: 8");
  // Either class type with no size is accepted.
  for (eSavedVarType type : {eSavedVarType_Class, eSavedVarType_ClassPtr})
    EXPECT_EQ(cMemberVarInfo("cX", "mObject", 0, 0, 0, type).mlSize, 0u);
  // A float takes 4 bytes and 8 are declared. Stopping at once keeps a wrong entry from making a
  // later load or copy touch the wrong number of bytes.
  EXPECT_EXIT(cMemberVarInfo("cX", "mfBad", 0, 0, 8, eSavedVarType_Float), ::testing::ExitedWithCode(1),
              "Variable 'cX::mfBad' set type does not have same size as the data! Wrong type is set!");
}

// Raw memory travels as one uint32, and an unknown code has no way to travel at all.
TEST(MemberVarInfoDeathTest, RawMemoryPastFourBytesAndUnknownCodesStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* kWrongType = "Variable 'cX::mBad' set type does not have same size as the data! Wrong type is set!";
  EXPECT_EXIT(cMemberVarInfo("cX", "mBad", 0, 0, 5, eSavedVarType_Memory), ::testing::ExitedWithCode(1), kWrongType);
  // Size 0 is refused for raw memory, although it is the one size accepted for the class types.
  EXPECT_EXIT(cMemberVarInfo("cX", "mBad", 0, 0, 0, eSavedVarType_Memory), ::testing::ExitedWithCode(1), kWrongType);
  // LastEnum is 31, one past the last real code, and has size 0 in the type table, so the declared
  // 4 bytes cannot match.
  EXPECT_EXIT(cMemberVarInfo("cX", "mBad", 0, 0, 4, eSavedVarType_LastEnum), ::testing::ExitedWithCode(1), kWrongType);
  // One to four bytes are accepted.
  for (size_t lSize = 1; lSize <= 4; ++lSize) {
    cMemberVarInfo info("cX", "mFlags", 0, 0, lSize, eSavedVarType_Memory);
    EXPECT_EQ(info.mlSize, lSize);
  }
}

}  // namespace
}  // namespace vyke
