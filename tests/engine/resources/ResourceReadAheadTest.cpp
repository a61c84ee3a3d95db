#include "engine/resources/ResourceReadAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "tests/support/CpuBufferDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace std::chrono_literals;

constexpr auto kWaitLimit = 10s;

// The engine's MSH loader, whose reads ahead can be held at a gate per file, so a test decides
// what the workers have reached; it records which thread read what and the main thread's loads.
class cGatedMshLoader : public cMeshLoaderMSH {
 public:
  explicit cGatedMshLoader(iLowLevelGraphics* apDevice) : cMeshLoaderMSH(apDevice) {}

  cMesh* ReadMeshAhead(const tWString& asFile, uint32_t alFlags) override {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mvAheadReads.push_back(asFile);
      mbAheadOnMainThread = mbAheadOnMainThread || std::this_thread::get_id() == mMainThread;
      mCondition.notify_all();
      // Bounded, so a failing test cannot hang the workers' join.
      mCondition.wait_for(lock, kWaitLimit, [&] { return mHeld.count(asFile) == 0; });
    }
    return cMeshLoaderMSH::ReadMeshAhead(asFile, alFlags);
  }
  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override {
    mvPlainLoads.push_back(asFile);
    return cMeshLoaderMSH::LoadMesh(asFile, alFlags);
  }

  void Hold(const tWString& asFile) {
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld.insert(asFile);
  }
  void Release(const tWString& asFile) {
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld.erase(asFile);
    mCondition.notify_all();
  }
  bool WaitRead(const tWString& asFile) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mCondition.wait_for(lock, kWaitLimit, [&] {
      return std::find(mvAheadReads.begin(), mvAheadReads.end(), asFile) != mvAheadReads.end();
    });
  }
  std::vector<tWString> AheadReads() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mvAheadReads;
  }
  bool AheadOnMainThread() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mbAheadOnMainThread;
  }

  // Main thread only.
  std::vector<tWString> mvPlainLoads;

 private:
  std::thread::id mMainThread = std::this_thread::get_id();
  std::mutex mMutex;
  std::condition_variable mCondition;
  std::set<tWString> mHeld;
  std::vector<tWString> mvAheadReads;
  bool mbAheadOnMainThread = false;
};

class cReadAheadBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    mpLoader = new cGatedMshLoader(&mDevice);
    apHandler->AddLoader(mpLoader);
  }
  test::cCpuBufferDevice mDevice;
  cGatedMshLoader* mpLoader = nullptr;
};

// Triangles: one per sub-mesh, each sub-mesh with the material of its name.
std::string MeshWithMaterials(const std::vector<tString>& avMaterials) {
  cMesh mesh("m", u"", nullptr, nullptr);
  for (const tString& sMaterial : avMaterials) {
    auto* pVtx = new test::cTestVertexBuffer();
    pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    pVtx->mvIndices = {0, 1, 2};
    cSubMesh* pSub = mesh.CreateSubMesh("sub_" + std::to_string(mesh.GetSubMeshNum()));
    pSub->SetVertexBuffer(pVtx);
    pSub->SetMaterialName(sMaterial);
  }
  return test::MeshBytes(mesh);
}

// A mesh the loader refuses as broken: a sub-mesh of 65 vertices and as many indices, its
// tangents without a direction at vertex 1, then a sound triangle; each sub-mesh names a
// material no folder holds, so the material lines fall between the checks' lines.
std::string BrokenMeshBytes() {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  std::vector<float> vPos, vTangent;
  for (int i = 0; i < 65; ++i) {
    vPos.insert(vPos.end(), {float(i), float(i % 2), 0});
    vTangent.insert(vTangent.end(), {i == 1 ? 0.0f : 1.0f, 0, 0, 1});
    pVtx->mvIndices.push_back(static_cast<unsigned int>(i));
  }
  pVtx->SetFloats(eVertexBufferElement_Position, 3, vPos);
  pVtx->SetFloats(eVertexBufferElement_Tangent, 4, vTangent);
  cSubMesh* pFirst = mesh.CreateSubMesh("strip");
  pFirst->SetVertexBuffer(pVtx);
  pFirst->SetMaterialName("gone.mat");
  auto* pTriangle = new test::cTestVertexBuffer();
  pTriangle->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pTriangle->mvIndices = {0, 1, 2};
  cSubMesh* pSecond = mesh.CreateSubMesh("cap");
  pSecond->SetVertexBuffer(pTriangle);
  pSecond->SetMaterialName("lost.mat");
  return test::MeshBytes(mesh);
}

class ResourceReadAheadTest : public ::testing::Test {
 protected:
  // Writes the files, then starts the module on the folder that holds them.
  void Start(const std::map<std::string, std::string>& amapFiles) {
    for (const auto& [sName, sBytes] : amapFiles) mFolder.Write("res/" + sName, sBytes);
    mpResources->AddResourceDir(mFolder.Path("res"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpMeshes = mpResources->GetMeshManager();
    ASSERT_NE(mpMeshes, nullptr);
    ASSERT_NE(mBackEnd.mpLoader, nullptr);
  }
  tWString Path(const std::string& asName) { return mFolder.Path("res/" + asName); }
  cGatedMshLoader& Loader() { return *mBackEnd.mpLoader; }

  // What a caller sees of a loaded mesh.
  static std::string Describe(cMesh* apMesh) {
    if (apMesh == nullptr) return "none";
    std::string sText = cString::To8Char(apMesh->GetFullPath());
    for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSub = apMesh->GetSubMesh(static_cast<unsigned int>(i));
      iVertexBuffer* pVtx = pSub->GetVertexBuffer();
      sText += " [" + pSub->GetName() + " " + std::to_string(pVtx ? pVtx->GetVertexNum() : -1) + "/" +
               std::to_string(pVtx ? pVtx->GetIndexNum() : -1) + "]";
    }
    return sText;
  }

  const std::string msTriangle = test::TriangleMeshBytes({"body"});
  const std::string msTwoParts = test::TriangleMeshBytes({"left", "right"});
  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  cSystem mSystem{nullptr};
  cReadAheadBackEnd mBackEnd;
  test::cLogCapture mLog;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cMeshManager* mpMeshes = nullptr;
};

TEST_F(ResourceReadAheadTest, MeshesReadAhead_AreDecodedOnWorkersAndTakenAsAPlainLoadWouldGiveThem) {
  Start({{"a.msh", msTriangle}, {"b.msh", msTwoParts}});
  // The same meshes loaded plainly first, as the reference.
  std::vector<std::string> vPlain;
  for (const char* sName : {"a.msh", "b.msh"}) {
    cMesh* pMesh = mpMeshes->CreateMesh(sName, 0);
    vPlain.push_back(Describe(pMesh));
    mpMeshes->Destroy(pMesh);
  }
  ASSERT_EQ(mpMeshes->GetResourceNum(), 0u);
  Loader().mvPlainLoads.clear();

  {
    cResourceReadAhead readAhead(mpResources.get(), {"a.msh", "b.msh", "a.msh", "missing.msh", "b"}, 0, 2);
    EXPECT_EQ(readAhead.GetMeshNum(), 2u);
    EXPECT_EQ(mpResources->GetReadAhead(), &readAhead);
    ASSERT_TRUE(Loader().WaitRead(Path("a.msh")));
    ASSERT_TRUE(Loader().WaitRead(Path("b.msh")));
    std::vector<std::string> vAhead;
    for (const char* sName : {"a.msh", "b.msh"}) {
      cMesh* pMesh = mpMeshes->CreateMesh(sName, 0);
      vAhead.push_back(Describe(pMesh));
      mpMeshes->Destroy(pMesh);
    }
    EXPECT_EQ(vAhead, vPlain);
    EXPECT_TRUE(Loader().mvPlainLoads.empty());
    EXPECT_FALSE(Loader().AheadOnMainThread());
    // Each is taken once: a later load of the same file is a plain one.
    cMesh* pAgain = mpMeshes->CreateMesh("a.msh", 0);
    EXPECT_EQ(Describe(pAgain), vPlain[0]);
    EXPECT_EQ(Loader().mvPlainLoads, std::vector<tWString>{Path("a.msh")});
    mpMeshes->Destroy(pAgain);
  }
  EXPECT_EQ(mpResources->GetReadAhead(), nullptr);
  EXPECT_EQ(mLog.CountContaining("ERROR"), 0);
}

TEST_F(ResourceReadAheadTest, MeshAskedWhileItsReadRuns_IsWaitedFor_AndOneNotStarted_IsLoadedByTheCaller) {
  Start({{"a.msh", msTriangle}, {"b.msh", msTwoParts}});
  Loader().Hold(Path("a.msh"));
  cResourceReadAhead readAhead(mpResources.get(), {"a.msh", "b.msh"}, 0, 1);
  ASSERT_TRUE(Loader().WaitRead(Path("a.msh")));

  // The one worker is held on a: b has not started, so the caller loads it itself.
  cMesh* pB = mpMeshes->CreateMesh("b.msh", 0);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pB->GetSubMeshNum(), 2);
  EXPECT_EQ(Loader().mvPlainLoads, std::vector<tWString>{Path("b.msh")});

  // a's read is under way: the caller waits for it rather than reading the file again.
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    Loader().Release(Path("a.msh"));
  });
  cMesh* pA = mpMeshes->CreateMesh("a.msh", 0);
  release.join();
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->GetSubMeshNum(), 1);
  EXPECT_EQ(Loader().mvPlainLoads.size(), 1u);
  // The worker never reads the file its caller took over.
  EXPECT_EQ(Loader().AheadReads(), std::vector<tWString>{Path("a.msh")});
  mpMeshes->Destroy(pA);
  mpMeshes->Destroy(pB);
}

TEST_F(ResourceReadAheadTest, ReadAheadNotTaken_IsDroppedWithItsMeshesDocumentsAndBitmaps) {
  mFolder.MakeFolder("res");
  ASSERT_TRUE(test::SaveSolidDds(mFolder.Path("res/t.dds"), 10, 20, 30));
  Start({{"a.msh", MeshWithMaterials({"m.mat"})},
         {"b.msh", msTriangle},
         {"c.msh", msTriangle},
         {"m.mat", "<Material><Main Type=\"SolidDiffuse\"/><TextureUnits><Diffuse File=\"t.dds\"/></TextureUnits>"
                   "</Material>"}});
  mpResources->AddResourceFile(mFolder.Path("res/t.dds"), false);
  Loader().Hold(Path("b.msh"));
  std::thread release;
  {
    cResourceReadAhead readAhead(mpResources.get(), {"a.msh", "b.msh", "c.msh"}, 0, 1);
    ASSERT_TRUE(Loader().WaitRead(Path("b.msh")));
    // Ended while b's read is held and c's not started: the end waits for b, c is never read.
    release = std::thread([&] {
      std::this_thread::sleep_for(50ms);
      Loader().Release(Path("b.msh"));
    });
  }
  release.join();
  EXPECT_EQ(Loader().AheadReads(), (std::vector<tWString>{Path("a.msh"), Path("b.msh")}));
  EXPECT_EQ(mpMeshes->GetResourceNum(), 0u);
  // The address sanitizer's leak check sees the dropped mesh, document and bitmap.
}

TEST_F(ResourceReadAheadTest, MaterialsAndBitmapsOfAMesh_AreReadAheadOnceAndTakenOnce) {
  mFolder.MakeFolder("res");
  ASSERT_TRUE(test::SaveSolidDds(mFolder.Path("res/t.dds"), 10, 20, 30));
  Start({{"a.msh", MeshWithMaterials({"m.mat", "m.mat", "broken.mat", "gone.mat"})},
         {"m.mat", "<Material><Main Type=\"SolidDiffuse\"/><TextureUnits><Diffuse File=\"t.dds\"/>"
                   "<NMap File=\"nowhere.dds\"/></TextureUnits></Material>"},
         {"broken.mat", "<Material><Main Type=\"SolidDiffuse\"></Material>"}});
  mpResources->AddResourceFile(mFolder.Path("res/t.dds"), false);
  mLog.Clear();
  cResourceReadAhead readAhead(mpResources.get(), {"a.msh"}, 0, 1);

  // Taking the mesh once its read started waits for the whole read, materials and textures with it.
  ASSERT_TRUE(Loader().WaitRead(Path("a.msh")));
  std::unique_ptr<cMesh> pMesh(readAhead.TakeMesh(Path("a.msh"), 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 4);
  // Not yet compiled nor given its materials: that is the main thread's part.
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(readAhead.TakeMesh(Path("a.msh"), 0), nullptr);

  int64_t lTime = 0;
  std::unique_ptr<iXmlDocument> pDoc = readAhead.TakeMaterialDocument(Path("m.mat"), lTime);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(pDoc->GetFirstElement("Main"), nullptr);
  EXPECT_EQ(pDoc->GetFirstElement("Main")->GetAttributeString("Type"), "SolidDiffuse");
  cDate date;
  ASSERT_TRUE(cSystem::FileExistsWithDate(Path("m.mat"), date));
  EXPECT_EQ(cSystem::DateFromFileTime(lTime).seconds, date.seconds);
  EXPECT_EQ(readAhead.TakeMaterialDocument(Path("m.mat"), lTime), nullptr);

  std::unique_ptr<cBitmap> pBitmap = readAhead.TakeBitmap(mFolder.Path("res/t.dds"));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetSize(), cVector3l(4, 4, 1));
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[1], 20);
  // Its mip chain halved on the worker, so the upload does not halve it: a solid colour down to 1 x 1.
  ASSERT_EQ(pBitmap->GetHalvedMipMaps().size(), 2u);
  EXPECT_EQ(pBitmap->GetHalvedMipMaps()[1].mlSize, pBitmap->GetBytesPerPixel());
  EXPECT_EQ(pBitmap->GetHalvedMipMaps()[1].mpData[1], 20);
  EXPECT_EQ(readAhead.TakeBitmap(mFolder.Path("res/t.dds")), nullptr);

  // A file that does not parse is not handed over, so the caller's own parse reports it; the
  // worker wrote nothing to the log.
  EXPECT_EQ(readAhead.TakeMaterialDocument(Path("broken.mat"), lTime), nullptr);
  EXPECT_EQ(lTime, 0);
  EXPECT_EQ(readAhead.TakeMaterialDocument(Path("gone.mat"), lTime), nullptr);
  EXPECT_EQ(mLog.Lines(), std::vector<std::string>());
}

struct tBadFileCase {
  const char* msCase;
  std::string msBytes;  // empty: no file at all
};

void PrintTo(const tBadFileCase& aCase, std::ostream* apOut) { *apOut << aCase.msCase; }

class ResourceReadAheadBadFileTest : public ResourceReadAheadTest,
                                     public ::testing::WithParamInterface<tBadFileCase> {};

// The lines and the answer of a load with the read-ahead are those of a plain load, in order.
TEST_P(ResourceReadAheadBadFileTest, LoadOfABadFile_LogsAndFailsAsAPlainLoad) {
  std::map<std::string, std::string> mapFiles{{"good.msh", msTriangle}};
  if (!GetParam().msBytes.empty()) mapFiles["bad.msh"] = GetParam().msBytes;
  Start(mapFiles);
  mLog.Clear();
  auto loadBoth = [&] {
    cMesh* pBad = mpMeshes->CreateMesh("bad.msh", 0);
    cMesh* pGood = mpMeshes->CreateMesh("good.msh", 0);
    std::string sResult = Describe(pBad) + " | " + Describe(pGood);
    mpMeshes->Destroy(pBad);
    mpMeshes->Destroy(pGood);
    return sResult;
  };
  const std::string sPlain = loadBoth();
  const std::vector<std::string> vPlainLines = mLog.Lines();
  ASSERT_FALSE(vPlainLines.empty());
  mLog.Clear();

  cResourceReadAhead readAhead(mpResources.get(), {"bad.msh", "good.msh"}, 0, 2);
  ASSERT_TRUE(Loader().WaitRead(Path("good.msh")));
  EXPECT_EQ(loadBoth(), sPlain);
  EXPECT_EQ(mLog.Lines(), vPlainLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceReadAheadBadFileTest,
                         ::testing::Values(tBadFileCase{"Missing", ""},
                                           tBadFileCase{"Cut", test::TriangleMeshBytes({"body"}).substr(0, 40)},
                                           tBadFileCase{"NotAMesh", "not a mesh file"},
                                           tBadFileCase{"DebugMaterial", MeshWithMaterials({"debug_material.mat"})},
                                           tBadFileCase{"BrokenSubMeshes", BrokenMeshBytes()}),
                         [](const auto& aInfo) { return std::string(aInfo.param.msCase); });

}  // namespace
}  // namespace vyke
