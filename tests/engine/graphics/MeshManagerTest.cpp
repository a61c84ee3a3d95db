#include "engine/resources/MeshManager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshReaderMSH.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace std::chrono_literals;
using test::cTestVertexBuffer;

// Upper bound for the gate waits and for FinishAll. It turns a stuck thread into a failed check
// instead of a hang; a wait that succeeds ends as soon as its condition holds.
constexpr auto kWaitLimit = 10s;

// Counts the meshes alive, so a test sees which ones the manager deleted.
class cCountedMesh : public cMesh {
 public:
  cCountedMesh(const tString& asName, const tWString& asFullPath) : cMesh(asName, asFullPath, nullptr, nullptr) {
    ++glLive;
  }
  ~cCountedMesh() override { --glLive; }
  // Shared by the tests in one process, so a mesh leaked by one test would also shift the exact
  // counts that later ones check.
  static inline std::atomic<int> glLive{0};
};

// The bytes of an MSH file with one triangle in one sub-mesh.
std::string TriangleMshBytes() {
  cMesh mesh("triangle", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  // Three floats per position, so the nine numbers are three corners, which the indices 0, 1 and 2
  // join into the one triangle.
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->mvIndices = {0, 1, 2};
  mesh.CreateSubMesh("body")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  EXPECT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  std::string sBytes(buffer.GetSize(), '\0');
  // Writing has moved the buffer's position on, so it goes back to zero for the copy to start with
  // the first byte. The string was given its full size beforehand because GetData fills it in
  // place.
  buffer.SetPos(0);
  buffer.GetData(sBytes.data(), sBytes.size());
  return sBytes;
}

// Reads MSH files through the MSH reader, as the real MSH loader does. Its background loads
// can be held at a gate so a test decides what the streaming thread has reached.
class cTestMeshLoader : public iMeshLoader {
 public:
  explicit cTestMeshLoader(const tString& asExt) : iMeshLoader(nullptr) { AddSupportedExtension(asExt); }

  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override {
    ++mlLoadMeshCalls;
    mlLastLoadFlags = alFlags;
    // Noted during the load because the manager puts the switch back before it returns, when a
    // test could no longer see it.
    mbKeptVertexDataInLoad = gbKeepVertexCpuData;
    cMesh* pMesh = NewMesh(asFile);
    if (!Read(asFile, pMesh)) {
      // The mesh has not been handed out yet, so a failed read must delete it here; the failure
      // test expects no mesh alive afterwards.
      delete pMesh;
      return nullptr;
    }
    // Compiles the mesh directly and not through CompileMesh, so mlCompileCalls counts streamed
    // meshes being finished and stays untouched by loads made at once.
    pMesh->Compile(true);
    return pMesh;
  }
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString&, cSkeleton*) override { return nullptr; }
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }
  bool CanStreamMesh(const tWString&) override { return mbCanStream; }
  bool CanStreamAnimation(const tWString&) override { return false; }
  // Makes an empty shell without opening the file. The caller gets this pointer at once, and
  // LoadMeshData fills the same object later; the flag marks it as unfinished until then.
  cMesh* CreateMeshForStreaming(const tWString& asFile) override {
    cMesh* pMesh = NewMesh(asFile);
    pMesh->SetCreatedForStreaming(true);
    return pMesh;
  }
  cAnimation* CreateAnimationForStreaming(const tWString&) override { return nullptr; }

  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) override {
    {
      // The mutex covers the records and the gate. The wait below gives it up while the thread is
      // held, which lets the test call Open, WaitEntered or DataLoads in the meantime.
      std::unique_lock<std::mutex> lock(mMutex);
      char sName[16] = {};
      // Linux limits a thread name to 16 bytes with its terminator, so this buffer holds any name
      // whole.
      pthread_getname_np(pthread_self(), sName, sizeof(sName));
      msDataThreadName = sName;
      mlLastDataFlags = alFlags;
      mvDataLoads.push_back(asFile);
      // Recorded before the wait, so WaitEntered returns while the file is still held at the gate.
      mEntered.insert(asFile);
      mCondition.notify_all();
      // Bounded, so a failing test cannot hang the thread join.
      mCondition.wait_for(lock, kWaitLimit, [&] { return mBlocked.count(asFile) == 0; });
    }
    // Reads after the lock is released, so a test can use the gate functions while the file is
    // being parsed. If the gate stayed shut for the whole wait limit, the load carries on here all
    // the same.
    return Read(asFile, apMesh);
  }
  bool LoadAnimationData(const tWString&, cAnimation*, uint32_t) override { return false; }

  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override {
    ++mlCompileCalls;
    mbLastReleaseBoneData = abReleaseBoneData;
    mbCompiledOnMainThread = std::this_thread::get_id() == mMainThread;
    // Like the thread check, a snapshot taken inside the call: the manager turns texture streaming
    // on around the compile and restores it afterwards.
    mbTexturesStreamedInCompile = gbStreamTextureLoads;
    apMesh->Compile(abReleaseBoneData);
  }
  // Copies no vertices: it notes the arguments and returns an empty test buffer. A mesh without
  // sub-meshes gives null, as there is nothing to copy from.
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData, int alBufferType,
                                        int alUsage) override {
    mvCopyArgs = {alElementMask, abReleaseCpuData ? 1 : 0, alBufferType, alUsage};
    mpCopiedMesh = apMesh;
    if (apMesh->GetSubMeshNum() == 0) return nullptr;
    return new cTestVertexBuffer();
  }
  // Returns the value from before the call so the manager can restore it. With
  // mbSetsEngineKeepSwitch off, the global is left alone, which lets a test prove that the manager
  // also sets it itself.
  bool SetKeepVertexCpuData(bool abX) override {
    const bool bBefore = gbKeepVertexCpuData;
    if (mbSetsEngineKeepSwitch) gbKeepVertexCpuData = abX;
    return bBefore;
  }

  // Call it before requesting the mesh; otherwise the streaming thread may already have gone past
  // the gate.
  void Block(const tWString& asFile) {
    std::lock_guard<std::mutex> lock(mMutex);
    mBlocked.insert(asFile);
  }
  void Open(const tWString& asFile) {
    std::lock_guard<std::mutex> lock(mMutex);
    mBlocked.erase(asFile);
    mCondition.notify_all();
  }
  // Stays true once the file has been reached, even after its gate opens, because mEntered is
  // never cleared. Returns false when the wait limit runs out.
  bool WaitEntered(const tWString& asFile) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mCondition.wait_for(lock, kWaitLimit, [&] { return mEntered.count(asFile) > 0; });
  }
  std::vector<tWString> DataLoads() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mvDataLoads;
  }
  tString DataThreadName() {
    std::lock_guard<std::mutex> lock(mMutex);
    return msDataThreadName;
  }

  bool mbCanStream = true;
  int mlLoadMeshCalls = 0;
  uint32_t mlLastLoadFlags = 0;
  bool mbKeptVertexDataInLoad = false;
  int mlCompileCalls = 0;
  bool mbLastReleaseBoneData = false;
  bool mbCompiledOnMainThread = false;
  bool mbTexturesStreamedInCompile = false;
  bool mbSetsEngineKeepSwitch = true;
  // The last copy request in the order element mask, release flag as 0 or 1, buffer type, usage. A
  // call with 0x3, true, 1, 2 is stored as {3, 1, 1, 2}.
  std::vector<int> mvCopyArgs;
  cMesh* mpCopiedMesh = nullptr;
  // Written on the streaming thread, and read by the test only after FinishAll has returned.
  uint32_t mlLastDataFlags = 0;

 private:
  // Both ways of making a mesh, at once or for streaming, go through here, so glLive counts them
  // alike.
  static cMesh* NewMesh(const tWString& asFile) {
    return new cCountedMesh(cString::GetFileName(cString::To8Char(asFile)), asFile);
  }
  // Safe on any thread: every call has its own buffer and reader.
  static bool Read(const tWString& asFile, cMesh* apMesh) {
    cBinaryBuffer buffer;
    if (!buffer.LoadFromFile(asFile)) return false;
    // The factory makes every vertex buffer a cTestVertexBuffer, which is what allows a test to
    // cast a loaded sub-mesh's buffer to that type.
    cMeshReaderMSH reader([] { return new cTestVertexBuffer(); });
    return reader.ReadMesh(buffer, apMesh);
  }

  // Taken when the loader is constructed, so the loader has to be made on the thread that later
  // calls UpdateStreaming. Start does this by running Init on the test's thread.
  std::thread::id mMainThread = std::this_thread::get_id();
  std::mutex mMutex;
  std::condition_variable mCondition;
  // This and the next three members are touched by both threads and are guarded by mMutex.
  std::set<tWString> mBlocked;
  std::set<tWString> mEntered;
  std::vector<tWString> mvDataLoads;
  tString msDataThreadName;
};

// Registers an MSH reader for "msh" and a second one for "dae", in that order.
class cMeshBackEnd : public iLowLevelResources {
 public:
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    // The pointers are kept for tests to set up and inspect the loaders. The back end never
    // deletes them once they are handed to the handler.
    mpMsh = new cTestMeshLoader("msh");
    mpDae = new cTestMeshLoader("dae");
    apHandler->AddLoader(mpMsh);
    apHandler->AddLoader(mpDae);
  }
  cTestMeshLoader* mpMsh = nullptr;
  cTestMeshLoader* mpDae = nullptr;
};

class MeshManagerTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so the next test starts with these switches off. The editor
  // switch is not among them; the test that uses it resets it itself.
  void TearDown() override {
    gbStreamMeshLoads = false;
    gbStreamTextureLoads = false;
    gbKeepVertexCpuData = false;
  }

  // Writes the files, then starts the module on the folder that holds them.
  void Start(const std::vector<std::pair<std::string, std::string>>& avFiles) {
    for (const auto& [sName, sBytes] : avFiles) mFolder.Write("meshes/" + sName, sBytes);
    // The files have to be in the folder by now. One written later must be announced with
    // AddResourceFile, as the failure test does.
    mpResources->AddResourceDir(mFolder.Path("meshes"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetMeshManager();
    ASSERT_NE(mpManager, nullptr);
    ASSERT_NE(mBackEnd.mpMsh, nullptr);
  }
  tWString FullPath(const std::string& asName) { return mFolder.Path("meshes/" + asName); }

  // Runs the streaming step until every queued request is finished.
  bool FinishAll() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      mpManager->UpdateStreaming(0);
      if (mpManager->GetStreamRequestsFinished() == mpManager->GetStreamRequestsQueued()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  // The order of the members matters, since they are destroyed in reverse. mpResources goes before
  // the log, back end, system and folder, so all of these still exist while the manager shuts
  // down. mCwd is built from mFolder and must follow it.
  const std::string msTriangle = TriangleMshBytes();
  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  cSystem mSystem{nullptr};
  cMeshBackEnd mBackEnd;
  test::cLogCapture mLog;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cMeshManager* mpManager = nullptr;
};

TEST_F(MeshManagerTest, CreateMesh_LoadsAFileOnceAndCountsItsUsers) {
  Start({{"box.msh", msTriangle}});

  cMesh* pFirst = mpManager->CreateMesh("box.msh", 0);
  ASSERT_NE(pFirst, nullptr);
  // Differs from the first name only in case and has to find the same mesh, not load the file
  // again.
  cMesh* pSecond = mpManager->CreateMesh("BOX.msh", 0);
  EXPECT_EQ(pSecond, pFirst);
  EXPECT_EQ(pFirst->GetUserCount(), 2u);
  EXPECT_EQ(pFirst->GetFullPath(), FullPath("box.msh"));
  EXPECT_EQ(pFirst->GetSubMeshNum(), 1);
  EXPECT_EQ(mBackEnd.mpMsh->mlLoadMeshCalls, 1);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);

  // Each Destroy gives back one user: the first goes from 2 to 1 and keeps the mesh, the second
  // reaches 0 and deletes it.
  mpManager->Destroy(pFirst);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  EXPECT_EQ(pFirst->GetUserCount(), 1u);
  mpManager->Destroy(pFirst);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 0u);
}

struct tResolveCase {
  const char* msCase;
  std::vector<std::string> mvFiles;
  std::string msExpectedFile;
};

// GoogleTest finds this overload through the namespace of the parameter type and prints the case
// name in its output, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const tResolveCase& aCase, std::ostream* apOut) { *apOut << aCase.msCase; }

class MeshManagerResolveTest : public MeshManagerTest, public ::testing::WithParamInterface<tResolveCase> {};

TEST_P(MeshManagerResolveTest, NameWithoutExtension_TakesTheFirstExtensionInLoaderOrderThatHasAFile) {
  std::vector<std::pair<std::string, std::string>> vFiles;
  for (const std::string& sFile : GetParam().mvFiles) vFiles.emplace_back(sFile, msTriangle);
  Start(vFiles);

  cMesh* pMesh = mpManager->CreateMesh("box", 0);
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetFullPath(), FullPath(GetParam().msExpectedFile));
  mpManager->Destroy(pMesh);
}

// The second case lists the dae file first on purpose: msh still wins, because its loader was
// registered first and the order of the files plays no part. The trailing function supplies the
// test name suffix, so case names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, MeshManagerResolveTest,
                         ::testing::Values(tResolveCase{"OnlySecond", {"box.dae"}, "box.dae"},
                                           tResolveCase{"Both", {"box.dae", "box.msh"}, "box.msh"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.msCase); });

struct tFailureCase {
  const char* msCase;
  const char* msName;
  const char* msMessage;  // null: the manager adds no message of its own
};

void PrintTo(const tFailureCase& aCase, std::ostream* apOut) { *apOut << aCase.msCase; }

class MeshManagerFailureTest : public MeshManagerTest, public ::testing::WithParamInterface<tFailureCase> {};

TEST_P(MeshManagerFailureTest, CreateMesh_ReturnsNullWithItsMessage) {
  Start({{"broken.msh", "not a mesh file"}});

  EXPECT_EQ(mpManager->CreateMesh(GetParam().msName, 0), nullptr);
  if (GetParam().msMessage) {
    EXPECT_EQ(mLog.Count(GetParam().msMessage), 1);
  } else {
    // The mesh file exists here and the reader turned it down, so neither of the manager's
    // "Couldn't" messages may appear.
    EXPECT_EQ(mLog.CountContaining("Couldn't"), 0);
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);
  // Every failure ends its load and releases the creation lock: the next load still works.
  mFolder.Write("meshes/late.msh", msTriangle);
  mpResources->AddResourceFile(FullPath("late.msh"), false);
  cMesh* pMesh = mpManager->CreateMesh("late.msh", 0);
  ASSERT_NE(pMesh, nullptr);
  mpManager->Destroy(pMesh);
}

// The cases fail at three stages: no extension leads to a file, a name with an extension has no
// file, and a file is found but its content cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshManagerFailureTest,
    ::testing::Values(
        tFailureCase{"NoFileInAnyFormat", "missing", "ERROR: Couldn't find mesh file 'missing' in any supported format!\n"},
        tFailureCase{"FileNotFound", "missing.msh", "ERROR: Couldn't load mesh 'missing.msh'\n"},
        tFailureCase{"LoaderRefuses", "broken.msh", nullptr}),
    [](const auto& aInfo) { return std::string(aInfo.param.msCase); });

TEST_F(MeshManagerTest, StreamedMesh_IsFilledOnMeshStreamAndFinishedOnTheMainThread) {
  Start({{"box.msh", msTriangle}});
  gbStreamMeshLoads = true;

  cMesh* pMesh = mpManager->CreateMesh("box.msh", 0);
  ASSERT_NE(pMesh, nullptr);
  // The ring holds a user of its own so that the mesh outlives a caller who destroys it while the
  // request is pending.
  EXPECT_EQ(pMesh->GetUserCount(), 2u);  // the caller's and the ring's
  EXPECT_TRUE(pMesh->IsCreatedForStreaming());
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 1u);
  EXPECT_EQ(mBackEnd.mpMsh->mlLoadMeshCalls, 0);
  // A second request of the queued mesh adds a user, not a request.
  EXPECT_EQ(mpManager->CreateMesh("box.msh", 0), pMesh);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 1u);
  // Users went from 2 to 3 with the second request and return to 2 here. Finishing then gives back
  // the ring's user, which leaves the 1 checked below.
  mpManager->Destroy(pMesh);

  ASSERT_TRUE(FinishAll());
  EXPECT_EQ(mBackEnd.mpMsh->DataThreadName(), "MeshStream");
  EXPECT_EQ(mBackEnd.mpMsh->mlLastDataFlags, kMeshLoadFlag_StreamData);
  EXPECT_EQ(mBackEnd.mpMsh->mlCompileCalls, 1);
  EXPECT_TRUE(mBackEnd.mpMsh->mbCompiledOnMainThread);
  EXPECT_TRUE(mBackEnd.mpMsh->mbLastReleaseBoneData);
  EXPECT_TRUE(mBackEnd.mpMsh->mbTexturesStreamedInCompile);
  // It was off before the compile, so it has to be off again although the compile itself saw it
  // on.
  EXPECT_FALSE(gbStreamTextureLoads);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(static_cast<cTestVertexBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer())->mlCompileCalls, 1);
  EXPECT_EQ(pMesh->GetUserCount(), 1u);
  EXPECT_FALSE(pMesh->IsCreatedForStreaming());
  EXPECT_EQ(mpManager->GetStreamRequestsFinished(), 1u);
  mpManager->Destroy(pMesh);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);
}

// The editor edits skins, so a mesh streamed in while it runs is finished with its bone data kept;
// the game lets it go.
TEST_F(MeshManagerTest, StreamedMesh_KeepsItsBoneDataOnlyInTheEditor) {
  Start({{"box.msh", msTriangle}, {"rock.msh", msTriangle}});
  gbStreamMeshLoads = true;
  for (bool bEditor : {true, false}) {
    SCOPED_TRACE(bEditor ? "editor" : "game");
    gbEditorMode = bEditor;
    cMesh* pMesh = mpManager->CreateMesh(bEditor ? "box.msh" : "rock.msh", 0);
    ASSERT_NE(pMesh, nullptr);
    const bool bFinished = FinishAll();
    // Reset before the assertion, because a failed ASSERT leaves the test at once and TearDown
    // does not touch this switch.
    gbEditorMode = false;
    ASSERT_TRUE(bFinished);
    EXPECT_EQ(mBackEnd.mpMsh->mbLastReleaseBoneData, !bEditor);
    EXPECT_FALSE(pMesh->IsCreatedForStreaming());
    mpManager->Destroy(pMesh);
  }
  EXPECT_EQ(mBackEnd.mpMsh->mlCompileCalls, 2);
}

TEST_F(MeshManagerTest, StreamingOn_MeshItsLoaderCannotStreamIsLoadedAtOnce) {
  Start({{"box.msh", msTriangle}});
  gbStreamMeshLoads = true;
  mBackEnd.mpMsh->mbCanStream = false;

  cMesh* pMesh = mpManager->CreateMesh("box.msh", 0);
  ASSERT_NE(pMesh, nullptr);
  // The data is there as soon as CreateMesh returns, and with no request queued the caller is the
  // only user.
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetUserCount(), 1u);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 0u);
  mpManager->Destroy(pMesh);
}

TEST_F(MeshManagerTest, StreamedMeshReleasedBeforeTheThreadReachedIt_IsSkippedAndDeleted) {
  Start({{"blocker.msh", msTriangle}, {"box.msh", msTriangle}});
  gbStreamMeshLoads = true;
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  pLoader->Block(FullPath("blocker.msh"));

  cMesh* pBlocker = mpManager->CreateMesh("blocker.msh", 0);
  // Once the thread is known to be held inside the blocker, the box queued next cannot have been
  // looked at, so destroying it now surely comes first.
  ASSERT_TRUE(pLoader->WaitEntered(FullPath("blocker.msh")));
  cMesh* pBox = mpManager->CreateMesh("box.msh", 0);
  ASSERT_NE(pBox, nullptr);
  mpManager->Destroy(pBox);
  EXPECT_EQ(pBox->GetUserCount(), 1u);  // only the ring holds it now
  pLoader->Open(FullPath("blocker.msh"));

  ASSERT_TRUE(FinishAll());
  // The box's data was never read. Finishing its request gave back the last user and deleted the
  // mesh, so pBox must not be used from here on.
  EXPECT_EQ(pLoader->DataLoads(), std::vector<tWString>{FullPath("blocker.msh")});
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  EXPECT_EQ(cCountedMesh::glLive.load(), 1);
  EXPECT_EQ(pBlocker->GetSubMeshNum(), 1);
  mpManager->Destroy(pBlocker);
}

TEST_F(MeshManagerTest, StreamedMeshReleasedAndRequestedAgainBeforeFinishing_IsQueuedAgainAndLoaded) {
  Start({{"blocker.msh", msTriangle}, {"box.msh", msTriangle}, {"marker.msh", msTriangle}});
  gbStreamMeshLoads = true;
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  pLoader->Block(FullPath("blocker.msh"));
  pLoader->Block(FullPath("marker.msh"));

  cMesh* pBlocker = mpManager->CreateMesh("blocker.msh", 0);
  ASSERT_TRUE(pLoader->WaitEntered(FullPath("blocker.msh")));
  cMesh* pBox = mpManager->CreateMesh("box.msh", 0);
  cMesh* pMarker = mpManager->CreateMesh("marker.msh", 0);
  mpManager->Destroy(pBox);
  pLoader->Open(FullPath("blocker.msh"));
  // The thread is at the marker, so it has passed the box and skipped it.
  ASSERT_TRUE(pLoader->WaitEntered(FullPath("marker.msh")));
  // UpdateStreaming has not run yet, so the ring still holds the skipped shell and the same
  // pointer comes back. It is still empty and needs a new request, or nothing would ever fill it.
  EXPECT_EQ(mpManager->CreateMesh("box.msh", 0), pBox);
  pLoader->Open(FullPath("marker.msh"));

  ASSERT_TRUE(FinishAll());
  // The requests are blocker, box, marker and box again. Only three loads follow, as the first one
  // for the box was skipped.
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 4u);
  EXPECT_EQ(pLoader->DataLoads(),
            (std::vector<tWString>{FullPath("blocker.msh"), FullPath("marker.msh"), FullPath("box.msh")}));
  EXPECT_EQ(pBox->GetSubMeshNum(), 1);
  EXPECT_EQ(pBox->GetUserCount(), 1u);
  EXPECT_FALSE(pBox->IsCreatedForStreaming());
  EXPECT_EQ(cCountedMesh::glLive.load(), 3);
  for (cMesh* pMesh : {pBlocker, pBox, pMarker}) mpManager->Destroy(pMesh);
}

// Unlike a load made at once, this one cannot answer with null: the caller already holds the
// pointer. The shell stays registered without sub-meshes, is never compiled, and is still the
// caller's to destroy.
TEST_F(MeshManagerTest, StreamedLoadThatFails_IsReportedAndLeavesTheShellWithItsUsers) {
  Start({{"broken.msh", "not a mesh file"}});
  gbStreamMeshLoads = true;

  cMesh* pMesh = mpManager->CreateMesh("broken.msh", 0);
  ASSERT_NE(pMesh, nullptr);
  ASSERT_TRUE(FinishAll());
  EXPECT_EQ(mLog.Count("ERROR: Failed to stream in data for mesh '" + cString::To8Char(FullPath("broken.msh")) +
                       "'\n"),
            1);
  EXPECT_EQ(mBackEnd.mpMsh->mlCompileCalls, 0);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 0);
  EXPECT_EQ(pMesh->GetUserCount(), 1u);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->Destroy(pMesh);
}

TEST_F(MeshManagerTest, FullRing_LoadsTheNextRequestAtOnceAndKeepsEveryQueuedOne) {
  std::vector<std::pair<std::string, std::string>> vFiles;
  const int lQueued = cStreamRing::kSlotCount;
  // The loop includes lQueued, which gives one file more than the ring has slots: m0 up to the
  // last slot's number fill it, and the next one overflows.
  for (int i = 0; i <= lQueued; ++i) vFiles.emplace_back("m" + std::to_string(i) + ".msh", msTriangle);
  Start(vFiles);
  gbStreamMeshLoads = true;
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  pLoader->Block(FullPath("m0.msh"));

  std::vector<cMesh*> vMeshes;
  vMeshes.push_back(mpManager->CreateMesh("m0.msh", 0));
  // m0 is held at the gate and its slot is not freed while UpdateStreaming has not run, so the
  // requests that follow fill the ring exactly.
  ASSERT_TRUE(pLoader->WaitEntered(FullPath("m0.msh")));
  for (int i = 1; i < lQueued; ++i) vMeshes.push_back(mpManager->CreateMesh("m" + std::to_string(i) + ".msh", 0));
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), static_cast<uint64_t>(lQueued));

  cMesh* pOverflow = mpManager->CreateMesh("m" + std::to_string(lQueued) + ".msh", 0);
  ASSERT_NE(pOverflow, nullptr);
  EXPECT_EQ(pOverflow->GetSubMeshNum(), 1);
  EXPECT_EQ(pOverflow->GetUserCount(), 1u);
  // Only the overflowing mesh went through LoadMesh; the others wait in the ring.
  EXPECT_EQ(pLoader->mlLoadMeshCalls, 1);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), static_cast<uint64_t>(lQueued));

  pLoader->Open(FullPath("m0.msh"));
  ASSERT_TRUE(FinishAll());
  EXPECT_EQ(pLoader->DataLoads().size(), static_cast<size_t>(lQueued));
  int lFilled = 0;
  for (cMesh* pMesh : vMeshes) {
    // Adds 1 for a mesh that is filled, held by its caller alone and no longer marked as
    // streaming, so the total equals lQueued only if all three hold for every mesh.
    lFilled += pMesh->GetSubMeshNum() == 1 && pMesh->GetUserCount() == 1 && !pMesh->IsCreatedForStreaming();
  }
  EXPECT_EQ(lFilled, lQueued);
  for (cMesh* pMesh : vMeshes) mpManager->Destroy(pMesh);
  mpManager->Destroy(pOverflow);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);
}

// With nothing queued, the call has to return without waiting and without compiling anything.
TEST_F(MeshManagerTest, UpdateStreaming_WithNothingProcessedFinishesNothing) {
  Start({{"box.msh", msTriangle}});
  mpManager->UpdateStreaming(0);
  EXPECT_EQ(mpManager->GetStreamRequestsFinished(), 0u);
  EXPECT_EQ(mBackEnd.mpMsh->mlCompileCalls, 0);
}

TEST_F(MeshManagerTest, DeletingTheManagerWithRequestsPending_StopsTheThreadAndDeletesEveryMesh) {
  Start({{"blocker.msh", msTriangle}, {"a.msh", msTriangle}, {"b.msh", msTriangle}});
  gbStreamMeshLoads = true;
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  pLoader->Block(FullPath("blocker.msh"));

  mpManager->CreateMesh("blocker.msh", 0);
  ASSERT_TRUE(pLoader->WaitEntered(FullPath("blocker.msh")));
  mpManager->CreateMesh("a.msh", 0);
  cMesh* pReleased = mpManager->CreateMesh("b.msh", 0);
  mpManager->Destroy(pReleased);
  // Two meshes are still held by their callers too, and the released one lives on only through the
  // ring.
  EXPECT_EQ(cCountedMesh::glLive.load(), 3);

  // The users never give their meshes back; the manager's exit deletes them anyway.
  pLoader->Open(FullPath("blocker.msh"));
  // The gate is open by now, so the thread can leave LoadMeshData promptly. With it shut, stopping
  // the thread would take until the wait limit ran out.
  mpResources.reset();
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);
  EXPECT_EQ(mLog.Count(" Done with meshes\n"), 1);
  EXPECT_EQ(mLog.CountContaining("was deleted before it was joined"), 0);
}

TEST_F(MeshManagerTest, CreateVertexBufferFromMesh_CopiesWithVertexDataKeptAndReleasesTheMesh) {
  Start({{"box.msh", msTriangle}});

  // The caller owns the returned buffer. The name has no extension, so the copy resolves file
  // names just as CreateMesh does.
  std::unique_ptr<iVertexBuffer> pCopy(mpManager->CreateVertexBufferFromMesh("box", 0x3, true, 1, 2));
  ASSERT_NE(pCopy, nullptr);
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  EXPECT_TRUE(pLoader->mbKeptVertexDataInLoad);
  EXPECT_FALSE(gbKeepVertexCpuData);
  EXPECT_EQ(pLoader->mlLastLoadFlags, 8u);
  EXPECT_EQ(pLoader->mvCopyArgs, (std::vector<int>{0x3, 1, 1, 2}));
  // The mesh was loaded only to be copied, so giving back its single user deletes it.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);

  EXPECT_EQ(mpManager->CreateVertexBufferFromMesh("missing", -1, false, 0, 0), nullptr);
  EXPECT_EQ(mLog.Count("ERROR: Couldn't find mesh file 'missing' in any supported format!\n"), 1);
}

TEST_F(MeshManagerTest, CreateVertexBufferFromMesh_KeepsVertexDataThroughTheEngineSwitchItself) {
  Start({{"box.msh", msTriangle}});
  cTestMeshLoader* pLoader = mBackEnd.mpMsh;
  // The loader now only reports the switch and does not change it, so the load can see it on only
  // if the manager sets the global directly.
  pLoader->mbSetsEngineKeepSwitch = false;

  std::unique_ptr<iVertexBuffer> pCopy(mpManager->CreateVertexBufferFromMesh("box.msh", -1, false, 0, 0));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_TRUE(pLoader->mbKeptVertexDataInLoad);
  EXPECT_FALSE(gbKeepVertexCpuData);

  // A switch already on stays on.
  gbKeepVertexCpuData = true;
  pCopy.reset(mpManager->CreateVertexBufferFromMesh("box.msh", -1, false, 0, 0));
  // The earlier value is restored, not simply cleared: off stayed off above, and on stays on here.
  EXPECT_TRUE(gbKeepVertexCpuData);
}

TEST_F(MeshManagerTest, CreateVertexBufferFromMesh_LoadsAtOnceWhileStreamingIsOn) {
  Start({{"box.msh", msTriangle}, {"queued.msh", msTriangle}});
  gbStreamMeshLoads = true;

  std::unique_ptr<iVertexBuffer> pCopy(mpManager->CreateVertexBufferFromMesh("box.msh", -1, false, 0, 0));
  // The copy needs vertex data straight away, so it goes through LoadMesh and queues nothing even
  // though streaming is on.
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(mBackEnd.mpMsh->mlLoadMeshCalls, 1);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 0u);
  EXPECT_EQ(cCountedMesh::glLive.load(), 0);

  // A mesh another caller queued has no data yet to copy from.
  mBackEnd.mpMsh->Block(FullPath("queued.msh"));
  cMesh* pQueued = mpManager->CreateMesh("queued.msh", 0);
  ASSERT_TRUE(pQueued->IsCreatedForStreaming());
  EXPECT_EQ(mpManager->CreateVertexBufferFromMesh("queued.msh", -1, false, 0, 0), nullptr);
  EXPECT_EQ(mLog.CountContaining("is still being streamed in"), 1);
  // The refused copy leaves no user behind: the 2 are the caller's and the ring's, as before the
  // call.
  EXPECT_EQ(pQueued->GetUserCount(), 2u);
  mBackEnd.mpMsh->Open(FullPath("queued.msh"));
  ASSERT_TRUE(FinishAll());
  mpManager->Destroy(pQueued);
}

TEST_F(MeshManagerTest, UpdateStreaming_RestoresATextureStreamingSwitchThatWasOn) {
  Start({{"box.msh", msTriangle}});
  gbStreamMeshLoads = true;
  // The opposite start to the earlier streaming test: the switch is on before the compile, so it
  // must still be on afterwards.
  gbStreamTextureLoads = true;
  cMesh* pMesh = mpManager->CreateMesh("box.msh", 0);
  ASSERT_TRUE(FinishAll());
  EXPECT_TRUE(mBackEnd.mpMsh->mbTexturesStreamedInCompile);
  EXPECT_TRUE(gbStreamTextureLoads);
  gbStreamTextureLoads = false;
  mpManager->Destroy(pMesh);
}

TEST_F(MeshManagerTest, CreateVertexBufferFromMesh_KeepsAMeshOtherUsersHold) {
  Start({{"box.msh", msTriangle}});
  cMesh* pMesh = mpManager->CreateMesh("box.msh", 0);

  std::unique_ptr<iVertexBuffer> pCopy(mpManager->CreateVertexBufferFromMesh("box.msh", -1, false, 0, 0));
  ASSERT_NE(pCopy, nullptr);
  // The copy is taken from the mesh already loaded, and the user added for it is given back, so
  // the count returns to 1.
  EXPECT_EQ(mBackEnd.mpMsh->mpCopiedMesh, pMesh);
  EXPECT_EQ(pMesh->GetUserCount(), 1u);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->Destroy(pMesh);
}

TEST(MeshManagerWithoutModule, LoadsNothingAndSaysWhy) {
  test::cLogCapture log;
  {
    // The inner scope destroys the manager while the log is still capturing, so its closing
    // message can be counted below.
    cMeshManager manager(nullptr, nullptr);
    EXPECT_EQ(manager.CreateMesh("box.msh", 0), nullptr);
    EXPECT_EQ(manager.CreateVertexBufferFromMesh("box", -1, false, 0, 0), nullptr);
    manager.UpdateStreaming(0);
  }
  EXPECT_EQ(log.Count("ERROR: No mesh loader handler to load mesh 'box.msh' with!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: No mesh loader handler to load mesh 'box' with!\n"), 1);
  EXPECT_EQ(log.Count(" Done with meshes\n"), 1);
}

TEST_F(MeshManagerTest, Destroy_IgnoresNull) {
  // An empty list still starts the module, so the null goes to a working manager, which has to
  // ignore it without touching its resources.
  Start({});
  mpManager->Destroy(nullptr);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
