// Loading a few thousand small MSH and DDS files: the plain disk read of the same bytes, the
// synchronous parse through the format readers, meshes through the mesh manager and textures
// through the texture manager, each loaded on the calling thread and streamed on the manager's
// background thread. BM_LoadAsFractionOfRead sets the format readers beside a raw read of the
// same bytes in the same run, for the small files and for one large file of each format (a
// 50,000-vertex mesh, a 2048 x 2048 texture with its mips). The files are written once per run
// into a temporary folder, so after the first pass they come from the page cache. The texture
// benchmarks need a window with a GL context and are skipped when none can be opened (no
// display).

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshReaderMSH.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

constexpr int kFileNum = 2000;
constexpr int kTextureSize = 32;
constexpr int kLargeMeshColumns = 250, kLargeMeshRows = 200;  // 50,000 vertices
constexpr int kLargeTextureSize = 2048;

// The CPU side of the GL buffers without a device: the benchmark measures reading, not uploads.
class cCpuVertexBuffer : public iVertexBufferOpenGL {
 public:
  cCpuVertexBuffer()
      : iVertexBufferOpenGL(nullptr, eVertexBufferType_Array, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static,
                            false, 0, 0) {}

  void UpdateData(int, bool, int, int) override {}
  void ReadBackGpuData(int, bool) override {}
  void SubmitBufferData() override {}
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType, eVertexBufferUsage, bool, int, int) override {
    return new cCpuVertexBuffer();
  }
};

cMeshReaderMSH MakeReader() {
  return cMeshReaderMSH([] { return new cCpuVertexBuffer(); });
}

bool ReadMeshFile(const tWString& asFile, cMesh* apMesh, int alChunkSize) {
  return MakeReader().ReadMeshFile(asFile, apMesh, alChunkSize);
}

// The MSH loading the engine's loader does, without materials: the manager's side is what is
// measured, so the loader is kept to reading, shells and compiling.
// abPiecedStreamReads: background loads read in 1 MiB pieces as the engine's loader does, with a
// pause between pieces; off, they read the file whole.
class cBenchMeshLoader : public iMeshLoader {
 public:
  explicit cBenchMeshLoader(bool abPiecedStreamReads)
      : iMeshLoader(nullptr), mbPiecedStreamReads(abPiecedStreamReads) {
    AddSupportedExtension("msh");
  }

  cMesh* LoadMesh(const tWString& asFile, uint32_t) override {
    cMesh* pMesh = NewMesh(asFile);
    if (!ReadMeshFile(asFile, pMesh, 0)) {
      delete pMesh;
      return nullptr;
    }
    pMesh->Compile(true);
    return pMesh;
  }
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString&, cSkeleton*) override { return nullptr; }
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }
  bool CanStreamMesh(const tWString&) override { return true; }
  bool CanStreamAnimation(const tWString&) override { return false; }
  cMesh* CreateMeshForStreaming(const tWString& asFile) override {
    cMesh* pMesh = NewMesh(asFile);
    pMesh->SetCreatedForStreaming(true);
    return pMesh;
  }
  cAnimation* CreateAnimationForStreaming(const tWString&) override { return nullptr; }
  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) override {
    const bool bPieces = mbPiecedStreamReads && (alFlags & kMeshLoadFlag_StreamData);
    return ReadMeshFile(asFile, apMesh, bPieces ? 0x100000 : 0);
  }
  bool LoadAnimationData(const tWString&, cAnimation*, uint32_t) override { return false; }
  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override { apMesh->Compile(abReleaseBoneData); }
  iVertexBuffer* CreateVertexBufferCopy(cMesh*, int, bool, int, int) override { return nullptr; }
  bool SetKeepVertexCpuData(bool abX) override {
    const bool bBefore = gbKeepVertexCpuData;
    gbKeepVertexCpuData = abX;
    return bBefore;
  }

 private:
  bool mbPiecedStreamReads;

  static cMesh* NewMesh(const tWString& asFile) {
    return new cMesh(cString::GetFileName(cString::To8Char(asFile)), asFile, nullptr, nullptr);
  }
};

class cBenchBackEnd : public iLowLevelResources {
 public:
  explicit cBenchBackEnd(bool abPiecedStreamReads) : mbPiecedStreamReads(abPiecedStreamReads) {}
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    apHandler->AddLoader(new cBenchMeshLoader(mbPiecedStreamReads));
  }

 private:
  bool mbPiecedStreamReads;
};

// A box of 24 vertices with normals and texture coordinates, like a small prop.
std::unique_ptr<cMesh> MakeBoxMesh(int alSeed) {
  auto pMesh = std::make_unique<cMesh>("box", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("box");
  pSub->SetMaterialName("box.mat");
  auto* pVtx = new cCpuVertexBuffer();
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  const float fSize = 1.0f + static_cast<float>(alSeed % 7);
  for (int lFace = 0; lFace < 6; ++lFace) {
    const int lAxis = lFace / 2;
    const float fSign = (lFace % 2) ? -1.0f : 1.0f;
    for (int lCorner = 0; lCorner < 4; ++lCorner) {
      float vPos[3], vNormal[3] = {0, 0, 0};
      const float fU = (lCorner & 1) ? 1.0f : -1.0f, fV = (lCorner & 2) ? 1.0f : -1.0f;
      vPos[lAxis] = fSign * fSize;
      vPos[(lAxis + 1) % 3] = fU * fSize;
      vPos[(lAxis + 2) % 3] = fV * fSize;
      vNormal[lAxis] = fSign;
      const float vUv[3] = {fU * 0.5f + 0.5f, fV * 0.5f + 0.5f, 0};
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
      pVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      pVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
    }
    const uint32_t lBase = static_cast<uint32_t>(lFace * 4);
    for (uint32_t lIdx : {0u, 1u, 2u, 2u, 1u, 3u}) pVtx->AddIndex(lBase + lIdx);
  }
  pSub->SetVertexBuffer(pVtx);
  return pMesh;
}

// A grid of alColumns x alRows vertices with positions, normals, tangents and texture
// coordinates, two triangles per cell, like a large terrain piece or a detailed prop.
std::unique_ptr<cMesh> MakeGridMesh(int alColumns, int alRows) {
  auto pMesh = std::make_unique<cMesh>("grid", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("grid");
  pSub->SetMaterialName("grid.mat");
  auto* pVtx = new cCpuVertexBuffer();
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pVtx->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  for (int y = 0; y < alRows; ++y) {
    for (int x = 0; x < alColumns; ++x) {
      const float vPos[3] = {static_cast<float>(x), 0.25f * static_cast<float>((x * 7 + y * 3) % 5),
                             static_cast<float>(y)};
      const float vNormal[3] = {0, 1, 0};
      const float vTangent[3] = {1, 0, 0};
      const float vUv[3] = {static_cast<float>(x) / alColumns, static_cast<float>(y) / alRows, 0};
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
      pVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Tangent, vTangent, 1.0f);
      pVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
    }
  }
  for (int y = 0; y + 1 < alRows; ++y) {
    for (int x = 0; x + 1 < alColumns; ++x) {
      const uint32_t l00 = static_cast<uint32_t>(y * alColumns + x), l10 = l00 + 1;
      const uint32_t l01 = l00 + static_cast<uint32_t>(alColumns), l11 = l01 + 1;
      for (uint32_t lIdx : {l00, l01, l10, l10, l01, l11}) pVtx->AddIndex(lIdx);
    }
  }
  pSub->SetVertexBuffer(pVtx);
  return pMesh;
}

// A square BGRA image with its full mip chain.
std::unique_ptr<cBitmap> MakeTexture(int alSeed, int alTextureSize = kTextureSize) {
  auto pBitmap = std::make_unique<cBitmap>();
  int lMips = 0;
  for (int lSize = alTextureSize; lSize >= 1; lSize /= 2) ++lMips;
  pBitmap->SetUpData(1, lMips);
  pBitmap->SetPixelFormat(ePixelFormat_BGRA);
  pBitmap->SetSize(cVector3l(alTextureSize, alTextureSize, 1));
  int lSize = alTextureSize;
  for (int lMip = 0; lMip < lMips; ++lMip, lSize /= 2) {
    std::vector<unsigned char> vPixels(static_cast<size_t>(lSize) * lSize * 4);
    for (size_t i = 0; i < vPixels.size(); ++i) vPixels[i] = static_cast<unsigned char>(i * 7 + alSeed + lMip);
    pBitmap->GetData(0, lMip)->SetData(vPixels.data(), static_cast<int>(vPixels.size()));
  }
  return pBitmap;
}

// The generated files, written on first use and removed at exit.
class cFixture {
 public:
  cFixture() {
    mRoot = fs::temp_directory_path() / ("vyke_mesh_texture_bench_" + std::to_string(getpid()));
    fs::create_directories(mRoot / "meshes");
    fs::create_directories(mRoot / "textures");
    SetLogFile(Wide(mRoot / "bench.log"));

    cBitmapLoaderDDS ddsLoader;
    for (int i = 0; i < kFileNum; ++i) {
      char sName[32];
      std::snprintf(sName, sizeof(sName), "box_%04d.msh", i);
      cBinaryBuffer buffer;
      auto pMesh = MakeBoxMesh(i);
      const tWString sMeshPath = Wide(mRoot / "meshes" / sName);
      if (!cMeshWriterMSH::WriteMesh(pMesh.get(), buffer) || !buffer.SaveToFile(sMeshPath)) mbOk = false;
      mvMeshNames.push_back(sName);
      mvMeshFiles.push_back(sMeshPath);
      mlMeshBytes += static_cast<int64_t>(buffer.GetSize());

      std::snprintf(sName, sizeof(sName), "tex_%04d.dds", i);
      const tWString sTexturePath = Wide(mRoot / "textures" / sName);
      auto pBitmap = MakeTexture(i);
      if (!ddsLoader.SaveBitmap(pBitmap.get(), sTexturePath, 0)) mbOk = false;
      mvTextureNames.push_back(sName);
      mvTextureFiles.push_back(sTexturePath);
      mlTextureBytes += static_cast<int64_t>(fs::file_size(mRoot / "textures" / sName));
    }

    fs::create_directories(mRoot / "large");
    cBinaryBuffer meshBuffer;
    auto pGrid = MakeGridMesh(kLargeMeshColumns, kLargeMeshRows);
    msLargeMeshFile = Wide(mRoot / "large" / "grid.msh");
    if (!cMeshWriterMSH::WriteMesh(pGrid.get(), meshBuffer) || !meshBuffer.SaveToFile(msLargeMeshFile)) mbOk = false;
    msLargeTextureFile = Wide(mRoot / "large" / "big.dds");
    auto pBig = MakeTexture(1, kLargeTextureSize);
    if (!ddsLoader.SaveBitmap(pBig.get(), msLargeTextureFile, 0)) mbOk = false;
  }
  ~cFixture() {
    std::error_code error;
    fs::remove_all(mRoot, error);
  }

  static tWString Wide(const fs::path& aPath) { return cString::To16Char(aPath.string()); }

  fs::path mRoot;
  bool mbOk = true;
  std::vector<tString> mvMeshNames;
  std::vector<tWString> mvMeshFiles;
  std::vector<tString> mvTextureNames;
  std::vector<tWString> mvTextureFiles;
  int64_t mlMeshBytes = 0;
  int64_t mlTextureBytes = 0;
  tWString msLargeMeshFile;
  tWString msLargeTextureFile;
};

cFixture& Fixture() {
  static cFixture fixture;
  return fixture;
}

// False, with the run marked as failed, when the files could not be written.
bool Ready(benchmark::State& aState) {
  if (Fixture().mbOk) return true;
  aState.SkipWithError("the benchmark files could not be written");
  return false;
}

void Count(benchmark::State& aState, int64_t alBytesPerPass) {
  aState.SetItemsProcessed(aState.iterations() * kFileNum);
  aState.SetBytesProcessed(aState.iterations() * alBytesPerPass);
}

void BM_MshDiskRead(benchmark::State& aState) {
  if (!Ready(aState)) return;
  for (auto _ : aState) {
    for (const tWString& sFile : Fixture().mvMeshFiles) {
      cBinaryBuffer buffer;
      if (!buffer.LoadFromFile(sFile)) aState.SkipWithError("read failed");
      benchmark::DoNotOptimize(buffer.GetSize());
    }
  }
  Count(aState, Fixture().mlMeshBytes);
}
BENCHMARK(BM_MshDiskRead)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_MshParse(benchmark::State& aState) {
  if (!Ready(aState)) return;
  for (auto _ : aState) {
    for (const tWString& sFile : Fixture().mvMeshFiles) {
      cMesh mesh("box", sFile, nullptr, nullptr);
      if (!ReadMeshFile(sFile, &mesh, 0)) aState.SkipWithError("parse failed");
      benchmark::DoNotOptimize(mesh.GetSubMeshNum());
    }
  }
  Count(aState, Fixture().mlMeshBytes);
}
BENCHMARK(BM_MshParse)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_DdsDiskRead(benchmark::State& aState) {
  if (!Ready(aState)) return;
  for (auto _ : aState) {
    for (const tWString& sFile : Fixture().mvTextureFiles) {
      size_t lSize = 0;
      std::unique_ptr<unsigned char[]> pData(cSystem::ReadWholeFile(sFile, lSize));
      if (pData == nullptr) aState.SkipWithError("read failed");
      benchmark::DoNotOptimize(pData.get());
    }
  }
  Count(aState, Fixture().mlTextureBytes);
}
BENCHMARK(BM_DdsDiskRead)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Argument: the maximum size, 0 for the whole file, 8 for the partial read a streamed texture
// starts with.
void BM_DdsParse(benchmark::State& aState) {
  if (!Ready(aState)) return;
  cBitmapLoaderDDS loader;
  const int lMaxSize = static_cast<int>(aState.range(0));
  for (auto _ : aState) {
    for (const tWString& sFile : Fixture().mvTextureFiles) {
      std::unique_ptr<cBitmap> pBitmap(loader.LoadBitmap(sFile, 0, lMaxSize));
      if (pBitmap == nullptr) aState.SkipWithError("parse failed");
      benchmark::DoNotOptimize(pBitmap.get());
    }
  }
  Count(aState, Fixture().mlTextureBytes);
}
BENCHMARK(BM_DdsParse)->ArgName("max_size")->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The plain read of a file into memory that a loader's speed is set beside: open, size, one
// read() into a buffer allocated once for the whole run (so it costs neither an allocation nor
// the first touch of fresh pages), close. The bytes read, or -1.
int64_t ReadRaw(const tWString& asFile, std::vector<unsigned char>& avBuffer) {
  const int lFd = open(cString::To8Char(asFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) return -1;
  struct stat info;
  int64_t lRead = -1;
  if (fstat(lFd, &info) == 0 && info.st_size > 0 && static_cast<size_t>(info.st_size) <= avBuffer.size()) {
    const size_t lSize = static_cast<size_t>(info.st_size);
    size_t lDone = 0;
    while (lDone < lSize) {
      const ssize_t lGot = read(lFd, avBuffer.data() + lDone, lSize - lDone);
      if (lGot <= 0) break;
      lDone += static_cast<size_t>(lGot);
    }
    if (lDone == lSize) lRead = static_cast<int64_t>(lSize);
    benchmark::DoNotOptimize(avBuffer.data());
  }
  close(lFd);
  return lRead;
}

// Argument: 0 the small MSH files, 1 the large MSH file, 2 the small DDS files, 3 the large DDS
// file. Every iteration reads the files raw and then loads them through the format's reader (MSH
// straight into the mesh, DDS whole); "load/read" is the load's speed as a fraction of the raw
// read's, both measured in the same iterations (for the large MSH file at least 0.5).
void BM_LoadAsFractionOfRead(benchmark::State& aState) {
  if (!Ready(aState)) return;
  const int lKind = static_cast<int>(aState.range(0));
  const bool bMesh = lKind < 2;
  std::vector<tWString> vFiles;
  if (lKind == 0) vFiles = Fixture().mvMeshFiles;
  if (lKind == 1) vFiles.assign(20, Fixture().msLargeMeshFile);
  if (lKind == 2) vFiles = Fixture().mvTextureFiles;
  if (lKind == 3) vFiles.assign(10, Fixture().msLargeTextureFile);
  cBitmapLoaderDDS ddsLoader;
  size_t lLargest = 0;
  for (const tWString& sFile : vFiles)
    lLargest = std::max<size_t>(lLargest, static_cast<size_t>(fs::file_size(cString::To8Char(sFile))));
  std::vector<unsigned char> vBuffer(lLargest);

  using tClock = std::chrono::steady_clock;
  double fReadSeconds = 0, fLoadSeconds = 0;
  int64_t lBytes = 0;
  for (auto _ : aState) {
    const auto start = tClock::now();
    for (const tWString& sFile : vFiles) {
      const int64_t lRead = ReadRaw(sFile, vBuffer);
      if (lRead < 0) aState.SkipWithError("read failed");
      lBytes += lRead;
    }
    const auto read = tClock::now();
    for (const tWString& sFile : vFiles) {
      if (bMesh) {
        cMesh mesh("mesh", sFile, nullptr, nullptr);
        if (!ReadMeshFile(sFile, &mesh, 0)) aState.SkipWithError("load failed");
        benchmark::DoNotOptimize(mesh.GetSubMeshNum());
      } else {
        std::unique_ptr<cBitmap> pBitmap(ddsLoader.LoadBitmap(sFile, 0, 0));
        if (pBitmap == nullptr) aState.SkipWithError("load failed");
        benchmark::DoNotOptimize(pBitmap.get());
      }
    }
    fReadSeconds += std::chrono::duration<double>(read - start).count();
    fLoadSeconds += std::chrono::duration<double>(tClock::now() - read).count();
  }
  const double fMegabytes = static_cast<double>(lBytes) / 1e6;
  aState.counters["read_MB/s"] = fReadSeconds > 0 ? fMegabytes / fReadSeconds : 0;
  aState.counters["load_MB/s"] = fLoadSeconds > 0 ? fMegabytes / fLoadSeconds : 0;
  aState.counters["load/read"] = fLoadSeconds > 0 ? fReadSeconds / fLoadSeconds : 0;
  if (lKind == 1) bench::CheckAtLeast("large MSH load/read", fLoadSeconds > 0 ? fReadSeconds / fLoadSeconds : 0, 0.5);
}
BENCHMARK(BM_LoadAsFractionOfRead)
    ->ArgName("msh_small.msh_large.dds_small.dds_large")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// One resources module per benchmark, started on the mesh folder.
class cMeshManagerSetup {
 public:
  explicit cMeshManagerSetup(bool abPiecedStreamReads) : mBackEnd(abPiecedStreamReads) {
    mpResources->AddResourceDir(cFixture::Wide(Fixture().mRoot / "meshes"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetMeshManager();
    mvMeshes.reserve(kFileNum);
  }
  ~cMeshManagerSetup() { gbStreamMeshLoads = false; }

  // Every file once, then every mesh given back; false when one did not load.
  bool LoadAndRelease(bool abStream) {
    bool bOk = true;
    gbStreamMeshLoads = abStream;
    for (const tString& sName : Fixture().mvMeshNames) {
      cMesh* pMesh = mpManager->CreateMesh(sName, 0);
      if (pMesh == nullptr) bOk = false;
      mvMeshes.push_back(pMesh);
    }
    while (mpManager->GetStreamRequestsFinished() != mpManager->GetStreamRequestsQueued()) {
      mpManager->UpdateStreaming(0);
      std::this_thread::yield();
    }
    gbStreamMeshLoads = false;
    for (cMesh* pMesh : mvMeshes) {
      if (pMesh != nullptr && pMesh->GetSubMeshNum() != 1) bOk = false;
      mpManager->Destroy(pMesh);
    }
    mvMeshes.clear();
    return bOk;
  }

  cMeshManager* mpManager = nullptr;

 private:
  cSystem mSystem{nullptr};
  cBenchBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  std::vector<cMesh*> mvMeshes;
};

// Argument: 0 loads on the calling thread; 1 queues every mesh for the streaming thread and
// runs the streaming step until all are finished; 2 streams the same way with whole-file reads,
// which shows what reading in pieces costs. Real time: the main thread spins.
void BM_MeshManagerLoad(benchmark::State& aState) {
  if (!Ready(aState)) return;
  cMeshManagerSetup setup(aState.range(0) == 1);
  if (setup.mpManager == nullptr) {
    aState.SkipWithError("no mesh manager");
    return;
  }
  const bool bStream = aState.range(0) != 0;
  for (auto _ : aState) {
    if (!setup.LoadAndRelease(bStream)) aState.SkipWithError("a mesh did not load");
  }
  Count(aState, Fixture().mlMeshBytes);
}
BENCHMARK(BM_MeshManagerLoad)
    ->ArgName("streamed")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime();

// True when SDL can open a GL window here whose functions GLEW can load (without a display SDL
// may still make a context GLEW cannot use). The device's own start ends the process when it
// cannot, so it is only tried after this probe.
bool CanOpenGLWindow() {
  if (SDL_VideoInit(nullptr) != 0) return false;
  bool bOk = false;
  SDL_Window* pWindow = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (pWindow != nullptr) {
    SDL_GLContext pContext = SDL_GL_CreateContext(pWindow);
    if (pContext != nullptr) {
      bOk = SDL_GL_MakeCurrent(pWindow, pContext) == 0 && glewInit() == GLEW_OK;
      SDL_GL_DeleteContext(pContext);
    }
    SDL_DestroyWindow(pWindow);
  }
  SDL_VideoQuit();
  return bOk;
}

// One window with a GL context for the texture benchmarks, opened by the first of them.
class cGLDevice {
 public:
  cGLDevice() {
    if (!CanOpenGLWindow()) return;
    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    if (!mpDevice->Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Texture load benchmark",
                        cVector2l(-1, -1))) {
      mpDevice.reset();
      return;
    }
    // The device's programs come from the shader manager of a resources module of its own.
    mpShaderResources = std::make_unique<cResources>(nullptr, mpDevice.get());
    mpShaderResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpShaderResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), nullptr);
    mpGraphics->Init(320, 240, 32, 0, 0, 0, -1, "", cVector2l(-1, -1), mpShaderResources.get(), nullptr, 0);
    mpDevice->InitDefaultObjects(mpGraphics.get());
  }
  ~cGLDevice() {
    if (mpGraphics) mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpShaderResources.reset();
    mpDevice.reset();
  }

  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cResources> mpShaderResources;
  std::unique_ptr<cGraphics> mpGraphics;
};

cGLDevice& GLDevice() {
  Fixture();  // first, so the device's log goes to the benchmark's log file
  static cGLDevice device;
  return device;
}

class cTextureBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
};

// One resources module and texture manager per benchmark, started on the texture folder.
class cTextureManagerSetup {
 public:
  cTextureManagerSetup() {
    mpResources = std::make_unique<cResources>(&mBackEnd, GLDevice().mpDevice.get());
    mpResources->AddResourceDir(cFixture::Wide(Fixture().mRoot / "textures"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = std::make_unique<cTextureManager>(GLDevice().mpGraphics.get(), mpResources.get());
    mvTextures.reserve(kFileNum);
  }
  ~cTextureManagerSetup() {
    gbStreamTextureLoads = false;
    mpManager.reset();
    mpResources.reset();
  }

  // Every file once, then every texture given back; false when one did not load.
  bool LoadAndRelease(bool abStream) {
    bool bOk = true;
    gbStreamTextureLoads = abStream;
    for (const tString& sName : Fixture().mvTextureNames) {
      iTexture* pTexture =
          mpManager->Create2D(sName, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
      if (pTexture == nullptr) bOk = false;
      mvTextures.push_back(pTexture);
    }
    // A step of one second: the upload budget holds every file, the fade ends at once.
    while (mpManager->GetStreamFullFinished() != mpManager->GetStreamRequestsQueued()) {
      mpManager->UpdateStreaming(1.0f);
      std::this_thread::yield();
    }
    gbStreamTextureLoads = false;
    for (iTexture* pTexture : mvTextures) {
      if (pTexture != nullptr && (!pTexture->mbDataReady || pTexture->GetWidth() != kTextureSize)) bOk = false;
      mpManager->Destroy(pTexture);
    }
    mvTextures.clear();
    if (mpManager->GetResourceNum() != 0) bOk = false;
    return bOk;
  }

 private:
  cSystem mSystem{nullptr};
  cTextureBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cTextureManager> mpManager;
  std::vector<iTexture*> mvTextures;
};

// Argument: 0 loads and uploads on the calling thread; 1 queues every texture for the
// "TextureStream" thread, which reads the preview and then the full data, and runs the
// streaming step until all are uploaded. Real time: the main thread spins.
void BM_TextureManagerLoad(benchmark::State& aState) {
  if (!Ready(aState)) return;
  if (GLDevice().mpGraphics == nullptr) {
    aState.SkipWithError("no display: a GL window could not be opened");
    return;
  }
  cTextureManagerSetup setup;
  const bool bStream = aState.range(0) != 0;
  for (auto _ : aState) {
    if (!setup.LoadAndRelease(bStream)) aState.SkipWithError("a texture did not load");
  }
  Count(aState, Fixture().mlTextureBytes);
}
BENCHMARK(BM_TextureManagerLoad)
    ->ArgName("streamed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime();

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) { return vyke::bench::RunBenchmarksWithAims(argc, argv); }
