// The static part of loading a split map with and without its map cache, on the graphics,
// resources, scene and physics modules over an in-memory device. A map of N static objects, each
// a mesh of 200 triangles at its own place in one combo area, is built in every iteration by the
// static-geometry pass (the objects read, combined into meshes and bodies, the vertex buffers
// merged) and then restored from the cache that build wrote:
// - "built_ms" and "cached_ms": the processor time of each, per iteration;
// - "ratio": cached over built, the build of the same run being the reference. The cache exists
//   to make the second smaller; the aim is at most 0.5, above it the program exits with 1.
// Writing the cache, making and destroying the worlds are outside both spans.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/support/CpuWorldModules.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

constexpr double kAimRatio = 0.5;
bool gbAimMissed = false;

// The loader's per-load state reached from outside, so the two static parts run on their own.
class cBenchLoader : public cWorldLoaderVykeMapSplit {
 public:
  void Begin(cWorld* apWorld) {
    ResetLoadState(0);
    mpWorld = apWorld;
    mpPhysicsWorld = apWorld->GetPhysicsWorld();
  }
  void End() {
    mvShapeBodies.clear();
    ClearLoadedData();
  }
};

// A strip of 100 quads (200 triangles) with positions, normals, colours, texture coordinates
// and tangents, as an MSH file.
std::string StripMeshBytes() {
  cMesh mesh("strip", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  std::vector<float> vPos, vNormal, vColor, vUV, vTangent;
  for (int i = 0; i <= 100; ++i) {
    for (int j = 0; j < 2; ++j) {
      vPos.insert(vPos.end(), {i * 0.01f, static_cast<float>(j), 0, 1});
      vNormal.insert(vNormal.end(), {0, 0, 1});
      vColor.insert(vColor.end(), {1, 1, 1, 1});
      vUV.insert(vUV.end(), {i * 0.01f, static_cast<float>(j), 0});
      vTangent.insert(vTangent.end(), {1, 0, 0, 1});
    }
  }
  pVtx->SetFloats(eVertexBufferElement_Position, 4, vPos);
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, vNormal);
  pVtx->SetFloats(eVertexBufferElement_Color0, 4, vColor);
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 3, vUV);
  pVtx->SetFloats(eVertexBufferElement_Tangent, 4, vTangent);
  for (uint32_t i = 0; i < 100; ++i)
    pVtx->mvIndices.insert(pVtx->mvIndices.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
  mesh.CreateSubMesh("body")->SetVertexBuffer(pVtx);
  return test::MeshBytes(mesh);
}

void WriteFile(const fs::path& aPath, const std::string& asText) {
  if (FILE* pFile = std::fopen(aPath.c_str(), "wb")) {
    std::fwrite(asText.data(), 1, asText.size(), pFile);
    std::fclose(pFile);
  }
}

struct cSetup : test::cCpuWorldModules {
  cBenchLoader mLoader;

  explicit cSetup(const fs::path& aFolder) {
    mResources.AddResourceDir(cString::To16Char(aFolder.string()), false);
    mResources.Init(&mGraphics, nullptr, nullptr, &mScene, nullptr, &mPhysics, nullptr, nullptr);
    mLoader.SetEngineModules(&mScene, &mGraphics, &mResources, &mPhysics);
  }
  cWorld* NewWorld() {
    cWorld* pWorld = mScene.CreateWorld("bench");
    iPhysicsWorld* pPhysics = mPhysics.CreateWorld(true);
    if (pPhysics) pWorld->SetPhysicsWorld(pPhysics, true);
    return pWorld;
  }
};

void BM_MapStaticPartBuiltAndFromCache(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  SetLogFile(u"/dev/null");
  const fs::path folder = fs::temp_directory_path() / ("vyke_map_cache_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  WriteFile(folder / "strip.msh", StripMeshBytes());
  std::string sObjects;
  for (int i = 0; i < lObjects; ++i)
    sObjects += "<StaticObject Name=\"s" + std::to_string(i) + "\" ID=\"" + std::to_string(i) +
                "\" FileIndex=\"0\" WorldPos=\"" + std::to_string(i % 100 * 2) + " " + std::to_string(i / 100) +
                " 0\" />";
  const fs::path main = folder / "map.vkm";
  WriteFile(main, "<VykeMap />");
  WriteFile(folder / "map.vkm_StaticObject",
            "<StaticObject><Section Name=\"main\"><FileIndex_StaticObjects NumOfFiles=\"1\"><File Id=\"0\" "
            "Path=\"strip.msh\" /></FileIndex_StaticObjects><Objects>" + sObjects + "</Objects></Section></StaticObject>");
  WriteFile(folder / "map.vkm_StaticComboArea",
            "<StaticComboArea><Objects><StaticComboArea WorldPos=\"0 0 0\" Scale=\"100000 100000 100000\" />"
            "</Objects></StaticComboArea>");
  const tWString sMain = cString::To16Char(main.string());
  std::vector<tWString> vTracks;
  for (const char* sTrack : {"StaticObject", "Decal", "StaticComboArea", "Primitive", "StaticObjectBatches"})
    vTracks.push_back(cWorldLoaderVykeMapSplit::GetTrackPath(sMain, sTrack));

  {
    cSetup setup(folder);
    double fBuilt = 0, fCached = 0;
    for (auto _ : aState) {
      cXmlDocumentTiny doc;
      if (!doc.CreateFromFile(sMain)) {
        aState.SkipWithError("the map does not parse");
        break;
      }
      cWorld* pWorld = setup.NewWorld();
      setup.mLoader.Begin(pWorld);
      double fWall = 0;
      fWall += bench::Time([&] { setup.mLoader.LoadStaticGeometry(&doc); }, fBuilt);
      const size_t lBuiltMeshes = pWorld->GetStaticMeshEntities().size();
      setup.mLoader.WriteMapCache(sMain);
      setup.mLoader.End();
      setup.mScene.DestroyWorld(pWorld);

      pWorld = setup.NewWorld();
      setup.mLoader.Begin(pWorld);
      bool bRead = false;
      fWall += bench::Time([&] { bRead = setup.mLoader.ReadMapCache(sMain, vTracks); }, fCached);
      const size_t lCachedMeshes = pWorld->GetStaticMeshEntities().size();
      setup.mLoader.End();
      setup.mScene.DestroyWorld(pWorld);
      if (!bRead || lBuiltMeshes == 0 || lCachedMeshes != lBuiltMeshes) {
        aState.SkipWithError("the cache did not give back the built geometry");
        break;
      }
      aState.SetIterationTime(fWall);
    }
    const double fIterations = static_cast<double>(std::max<int64_t>(aState.iterations(), 1));
    const double fRatio = fBuilt > 0 ? fCached / fBuilt : 0;
    aState.counters["objects"] = lObjects;
    aState.counters["built_ms"] = fBuilt * 1e3 / fIterations;
    aState.counters["cached_ms"] = fCached * 1e3 / fIterations;
    aState.counters["ratio"] = fRatio;
    std::printf("%d objects: static part built %.2f ms, from the cache %.2f ms (ratio %.3f, aim %.1f)\n", lObjects,
                fBuilt * 1e3 / fIterations, fCached * 1e3 / fIterations, fRatio, kAimRatio);
    if (fRatio > kAimRatio) {
      gbAimMissed = true;
      aState.SkipWithError("restoring from the cache takes more than half of building");
    }
  }
  fs::remove_all(folder);
}
// 400 objects (the size the cache test loads) and 4,000.
BENCHMARK(BM_MapStaticPartBuiltAndFromCache)
    ->ArgName("objects")
    ->Arg(400)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return vyke::gbAimMissed ? 1 : 0;
}
