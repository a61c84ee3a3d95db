/*
 * Checks that a mesh loader handler picks a loader by file extension and passes the call on to it.
 * Recording loaders stand in for real ones: each call overwrites their record and returns a fixed
 * answer, so a test sees both which loader was reached and what came back. One table of operations
 * drives the parameterized tests for a known extension, an unknown one and a handler without
 * loaders. Separate tests cover argument passing, the list of supported types, and the managers a
 * loader receives when the resource module sets itself up.
 */
#include "engine/resources/MeshLoaderHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Stands in for objects of the graphics library; the handler only passes them on.
int gSentinels[3];
// Three array elements give three distinct non-null addresses, so comparing pointers shows which
// one came through. No object of these types lives there, so they must never be dereferenced.
cMesh* const kMesh = reinterpret_cast<cMesh*>(&gSentinels[0]);
cAnimation* const kAnimation = reinterpret_cast<cAnimation*>(&gSentinels[1]);
cSkeleton* const kSkeleton = reinterpret_cast<cSkeleton*>(&gSentinels[2]);

// Notes the last call it got and answers with results that name it.
class cRecordingMeshLoader : public iMeshLoader {
 public:
  // Extensions are added in the order given, which the supported types test relies on.
  cRecordingMeshLoader(const tString& asName, const tStringVec& avExts) : iMeshLoader(nullptr), msName(asName) {
    for (const tString& sExt : avExts) AddSupportedExtension(sExt);
  }

  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override {
    Note("LoadMesh", asFile, alFlags);
    return kMesh;
  }
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) override {
    mpSkeleton = apSkeleton;
    Note("LoadAnimation", asFile, 0);
    return kAnimation;
  }
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }
  bool CanStreamMesh(const tWString& asFile) override {
    Note("CanStreamMesh", asFile, 0);
    return true;
  }
  bool CanStreamAnimation(const tWString& asFile) override {
    Note("CanStreamAnimation", asFile, 0);
    return true;
  }
  cMesh* CreateMeshForStreaming(const tWString& asFile) override {
    Note("CreateMeshForStreaming", asFile, 0);
    return kMesh;
  }
  cAnimation* CreateAnimationForStreaming(const tWString& asFile) override {
    Note("CreateAnimationForStreaming", asFile, 0);
    return kAnimation;
  }
  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) override {
    mpMesh = apMesh;
    Note("LoadMeshData", asFile, alFlags);
    return true;
  }
  bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) override {
    mpAnimation = apAnimation;
    Note("LoadAnimationData", asFile, alFlags);
    return true;
  }
  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override {
    mpMesh = apMesh;
    // There is no file name to record here, and the bool is kept in the flags as 1 or 0.
    Note("CompileMesh", u"", abReleaseBoneData);
  }
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int, bool, int, int) override {
    mpMesh = apMesh;
    Note("CreateVertexBufferCopy", u"", 0);
    return nullptr;
  }
  bool SetKeepVertexCpuData(bool abX) override {
    Note("SetKeepVertexCpuData", u"", abX);
    return true;
  }

  tString msName;
  // Stays empty until a recorded call arrives, so an empty value means the loader was not reached.
  tString msLastCall;
  tWString msLastFile;
  uint32_t mlLastFlags = 0;
  cMesh* mpMesh = nullptr;
  cAnimation* mpAnimation = nullptr;
  cSkeleton* mpSkeleton = nullptr;

 private:
  // Overwrites the previous call, so a test that wants to see no further call must clear
  // msLastCall first. The pointer fields are set by the operations themselves and keep their value
  // through calls that don't take such a pointer.
  void Note(const char* asCall, const tWString& asFile, uint32_t alFlags) {
    msLastCall = asCall;
    msLastFile = asFile;
    mlLastFlags = alFlags;
  }
};

// Each forwarding operation, called with its own arguments; true when it gave the loader's answer.
struct tForwardCase {
  // Must match the name the recording loader passes to Note, since the tests compare the two. It
  // also becomes the suffix of the test name.
  const char* msCall;
  std::function<bool(cMeshLoaderHandler&, const tWString&)> mCall;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tForwardCase.
void PrintTo(const tForwardCase& aCase, std::ostream* apOut) { *apOut << aCase.msCall; }

// CreateVertexBufferCopy has no row: the recording loader answers it with null, which could not be
// told from a handler that found no loader.
const tForwardCase kForwardCases[] = {
    {"LoadMesh", [](cMeshLoaderHandler& h, const tWString& f) { return h.LoadMesh(f, 0x40) == kMesh; }},
    {"LoadAnimation",
     [](cMeshLoaderHandler& h, const tWString& f) { return h.LoadAnimation(f, kSkeleton) == kAnimation; }},
    {"CanStreamMesh", [](cMeshLoaderHandler& h, const tWString& f) { return h.CanStreamMesh(f); }},
    {"CanStreamAnimation", [](cMeshLoaderHandler& h, const tWString& f) { return h.CanStreamAnimation(f); }},
    {"CreateMeshForStreaming",
     [](cMeshLoaderHandler& h, const tWString& f) { return h.CreateMeshForStreaming(f) == kMesh; }},
    {"CreateAnimationForStreaming",
     [](cMeshLoaderHandler& h, const tWString& f) { return h.CreateAnimationForStreaming(f) == kAnimation; }},
    {"LoadMeshData", [](cMeshLoaderHandler& h, const tWString& f) { return h.LoadMeshData(f, kMesh, 0x20); }},
    {"LoadAnimationData",
     [](cMeshLoaderHandler& h, const tWString& f) { return h.LoadAnimationData(f, kAnimation, 0x20); }},
    {"CompileMesh", [](cMeshLoaderHandler& h, const tWString& f) { return h.CompileMesh(f, kMesh, true); }},
    {"SetKeepVertexCpuData", [](cMeshLoaderHandler& h, const tWString& f) { return h.SetKeepVertexCpuData(f, true); }},
};

class MeshLoaderHandlerForwardTest : public ::testing::TestWithParam<tForwardCase> {
 protected:
  MeshLoaderHandlerForwardTest() {
    mHandler.AddLoader(mpMsh);
    mHandler.AddLoader(mpOther);
  }

  // Members are initialized in this order before the constructor body runs, so the handler, both
  // loaders and the log capture exist when AddLoader is called.
  cMeshLoaderHandler mHandler{nullptr, nullptr};
  cRecordingMeshLoader* mpMsh = new cRecordingMeshLoader("msh", {"msh", "anm"});
  cRecordingMeshLoader* mpOther = new cRecordingMeshLoader("other", {"dae", "msh"});
  test::cLogCapture mLog;
};

// Both loaders list msh, so BOX.MSH must go to mpMsh, added first, and leave mpOther untouched.
// Only mpOther lists dae, so box.Dae must get past the first loader.
TEST_P(MeshLoaderHandlerForwardTest, ReachesTheFirstLoaderOfTheLoweredExtension) {
  EXPECT_TRUE(GetParam().mCall(mHandler, u"/data/BOX.MSH"));
  EXPECT_EQ(mpMsh->msLastCall, GetParam().msCall);
  EXPECT_EQ(mpOther->msLastCall, "");

  EXPECT_TRUE(GetParam().mCall(mHandler, u"/data/box.Dae"));
  EXPECT_EQ(mpOther->msLastCall, GetParam().msCall);
  EXPECT_EQ(mLog.Lines().size(), 0u);
}

TEST_P(MeshLoaderHandlerForwardTest, UnknownExtension_AnswersNothingWithTheError) {
  EXPECT_FALSE(GetParam().mCall(mHandler, u"/data/box.xyz"));
  EXPECT_EQ(mpMsh->msLastCall, "");
  EXPECT_EQ(mpOther->msLastCall, "");
  EXPECT_EQ(mLog.Count("ERROR: No loader for file extension 'xyz' found!\n"), 1);
}

// Unlike an unknown extension with loaders present, a handler without any loader must not log an
// error.
TEST_P(MeshLoaderHandlerForwardTest, EmptyHandler_AnswersNothingSilently) {
  cMeshLoaderHandler empty(nullptr, nullptr);
  EXPECT_FALSE(GetParam().mCall(empty, u"/data/box.msh"));
  EXPECT_EQ(mLog.Lines().size(), 0u);
}

// The generator names each case after its operation, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, MeshLoaderHandlerForwardTest, ::testing::ValuesIn(kForwardCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.msCall); });

TEST(MeshLoaderHandler, ForwardsTheArgumentsUnchanged) {
  cMeshLoaderHandler handler(nullptr, nullptr);
  auto* pLoader = new cRecordingMeshLoader("msh", {"msh"});
  handler.AddLoader(pLoader);

  handler.LoadMesh(u"/a/b.msh", 0x42);
  EXPECT_EQ(pLoader->msLastFile, u"/a/b.msh");
  EXPECT_EQ(pLoader->mlLastFlags, 0x42u);
  handler.LoadMeshData(u"/a/c.msh", kMesh, 0x20);
  EXPECT_EQ(pLoader->msLastFile, u"/a/c.msh");
  EXPECT_EQ(pLoader->mpMesh, kMesh);
  EXPECT_EQ(pLoader->mlLastFlags, 0x20u);
  handler.LoadAnimation(u"/a/d.msh", kSkeleton);
  EXPECT_EQ(pLoader->mpSkeleton, kSkeleton);
  handler.CompileMesh(u"/a/c.msh", kMesh, false);
  EXPECT_EQ(pLoader->mlLastFlags, 0u);
  // A null mesh never reaches the loader's graphics steps.
  pLoader->msLastCall.clear();
  EXPECT_FALSE(handler.CompileMesh(u"/a/c.msh", nullptr, true));
  EXPECT_EQ(handler.CreateVertexBufferCopy(u"/a/c.msh", nullptr, -1, false, 0, 0), nullptr);
  // The vertex buffer call would give null even if forwarded, so only the still empty record
  // proves that the loader was skipped.
  EXPECT_EQ(pLoader->msLastCall, "");
}

TEST(MeshLoaderHandler, SupportedTypesFollowRegistrationOrderWithDuplicates) {
  cMeshLoaderHandler handler(nullptr, nullptr);
  handler.AddLoader(new cRecordingMeshLoader("msh", {"msh", "anm"}));
  handler.AddLoader(new cRecordingMeshLoader("other", {"dae", "msh"}));
  // The lists are joined without merging: msh, anm from the first loader, then dae, msh from the
  // second.
  EXPECT_EQ(handler.GetSupportedTypes(), (tStringVec{"msh", "anm", "dae", "msh"}));
}

// Adds one recording loader when the module fills its mesh loader handler.
class cOneLoaderBackEnd : public iLowLevelResources {
 public:
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    mpLoader = new cRecordingMeshLoader("msh", {"msh"});
    apHandler->AddLoader(mpLoader);
  }
  // Null until the module asks the back end for its loaders.
  cRecordingMeshLoader* mpLoader = nullptr;
};

TEST(MeshLoaderHandler, LoadersGetTheModulesMaterialMeshAndAnimationManagers) {
  test::cTempFolder folder;
  test::cWorkingFolder cwd(folder.Root());
  cSystem system(nullptr);
  cOneLoaderBackEnd backEnd;
  // Declared last, so it is destroyed first, while the system and back end it was given still
  // exist.
  cResources resources(&backEnd, nullptr);
  resources.Init(nullptr, &system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

  ASSERT_NE(backEnd.mpLoader, nullptr);
  // Without this check, two null mesh managers would compare equal below and the test would pass
  // for nothing.
  ASSERT_NE(resources.GetMeshManager(), nullptr);
  EXPECT_EQ(backEnd.mpLoader->GetMaterialManager(), resources.GetMaterialManager());
  EXPECT_EQ(backEnd.mpLoader->GetMeshManager(), resources.GetMeshManager());
  EXPECT_EQ(backEnd.mpLoader->GetAnimationManager(), resources.GetAnimationManager());
  EXPECT_EQ(resources.GetMeshLoaderHandler()->GetResources(), &resources);
}

}  // namespace
}  // namespace vyke
