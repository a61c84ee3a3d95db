// The static part of loading a split map with and without its map cache, on the graphics,
// resources, scene and physics modules over an in-memory device. A map of N static objects, each
// a mesh of 200 triangles at its own place in one combo area, is built in every iteration by the
// static-geometry pass (the objects read, combined into meshes and bodies, the vertex buffers
// merged) and then restored from the cache that build wrote:
// - "built_ms" and "cached_ms": the processor time of each, per iteration;
// - "ratio": cached over built, the build of the same run being the reference. The cache exists
//   to make the second smaller; the aim is at most 0.5, above it the program exits with 1.
// Writing the cache, making and destroying the worlds are outside both spans.
// The last step of the static pass, the merge of the combined meshes' buffers, is timed alone at
// 2,000, 20,000 and 40,000 objects beside the same step of a 2,000-object map (BM_StaticGeometryMerge).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_CustomArea.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/MeshEntity.h"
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

  // The static pass up to its last step: the objects read into a box tree and every node's
  // objects combined into world meshes, whose buffers are not merged yet.
  void ReadAndCombine(iXmlDocument* apDocument) {
    mpBoxTree = std::make_unique<cRenderableContainer_BoxTree>(false);
    mpBoxTree->SetMaxNodeObjects(200);
    mpBoxTree->SetSortThreshold(400);
    mpAreas = std::make_unique<cRenderableContainer_CustomArea>();
    LoadStaticObjectsSection(apDocument, mvTempEntities, mpBoxTree.get(), mpAreas.get());
    mpBoxTree->Compile();
    CombineContainerNode(mpBoxTree->GetRoot());
  }
  // The last step, the combined meshes' buffers merged.
  void Merge() { MergeStaticVertexBuffers(mvCombinedMeshes); }
  // What the static pass frees at its end.
  void FreeTemporaries() {
    mpBoxTree.reset();
    mpAreas.reset();
    for (cMeshEntity* pEntity : mvTempEntities) delete pEntity;
    mvTempEntities.clear();
    mmapCombineInfos.clear();
    mvCombineInfos.clear();
  }
  size_t CombinedMeshNum() const { return mvCombinedMeshes.size(); }

 private:
  std::unique_ptr<cRenderableContainer_BoxTree> mpBoxTree;
  std::unique_ptr<cRenderableContainer_CustomArea> mpAreas;
  std::vector<cMeshEntity*> mvTempEntities;
};

// A strip of alQuads quads with positions, normals, colours, texture coordinates and tangents,
// as an MSH file.
std::string StripMeshBytes(int alQuads = 100) {
  cMesh mesh("strip", u"", nullptr, nullptr);
  auto* pVtx = new test::cTestVertexBuffer();
  std::vector<float> vPos, vNormal, vColor, vUV, vTangent;
  for (int i = 0; i <= alQuads; ++i) {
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
  for (uint32_t i = 0; i < static_cast<uint32_t>(alQuads); ++i)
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
    if (!bench::CheckAtMost("cache restore ratio (" + std::to_string(lObjects) + " objects)", fRatio, kAimRatio)) {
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

// A split map of alObjects static objects of the 10-quad strip on a 200-wide grid 2 apart, so
// the box tree parts them into nodes of at most 200; no combo area.
constexpr int kGridColors = 1000;
struct cGridMap {
  fs::path mFolder;
  tWString msMain;

  cGridMap(const fs::path& aFolder, int alObjects) : mFolder(aFolder) {
    fs::create_directories(mFolder);
    WriteFile(mFolder / "strip.msh", StripMeshBytes(10));
    std::string sObjects;
    for (int i = 0; i < alObjects; ++i)
      sObjects += "<StaticObject Name=\"s" + std::to_string(i) + "\" ID=\"" + std::to_string(i) +
                  "\" FileIndex=\"0\" WorldPos=\"" + std::to_string(i % 200 * 2) + " 0 " +
                  std::to_string(i / 200 * 2) + "\" IllumColor=\"" + std::to_string(i % kGridColors) +
                  " 1 1 1\" />";
    const fs::path main = mFolder / "map.vkm";
    WriteFile(main, "<VykeMap />");
    WriteFile(mFolder / "map.vkm_StaticObject",
              "<StaticObject><Section Name=\"main\"><FileIndex_StaticObjects NumOfFiles=\"1\"><File Id=\"0\" "
              "Path=\"strip.msh\" /></FileIndex_StaticObjects><Objects>" + sObjects +
                  "</Objects></Section></StaticObject>");
    msMain = cString::To16Char(main.string());
  }
  ~cGridMap() {
    std::error_code error;
    fs::remove_all(mFolder, error);
  }
};

// One static pass of the map with the merge of the combined buffers timed alone; false when the
// map gave no combined meshes or the merge left one of them outside the merged buffers.
bool TimeMerge(const cGridMap& aMap, double& afWall, double& afCpu) {
  cSetup setup(aMap.mFolder);
  // Without a device: the module only makes its mesh creator, which the merge needs.
  setup.mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
  cXmlDocumentTiny doc;
  if (!doc.CreateFromFile(aMap.msMain)) return false;
  cWorld* pWorld = setup.NewWorld();
  setup.mLoader.Begin(pWorld);
  setup.mLoader.ReadAndCombine(&doc);
  std::vector<iVertexBuffer*> vBefore;
  for (cMeshEntity* pEntity : setup.mLoader.GetCombinedMeshes())
    vBefore.push_back(pEntity->GetMesh()->GetSubMesh(0)->GetVertexBuffer());
  afWall += bench::Time([&] { setup.mLoader.Merge(); }, afCpu);
  // Every combined mesh now draws from a merged buffer, shared by others or not its own.
  bool bMerged = !vBefore.empty();
  for (size_t i = 0; i < vBefore.size() && bMerged; ++i)
    bMerged = setup.mLoader.GetCombinedMeshes()[i]->GetMesh()->GetSubMesh(0)->GetVertexBuffer() != vBefore[i];
  setup.mLoader.FreeTemporaries();
  setup.mLoader.End();
  setup.mScene.DestroyWorld(pWorld);
  return bMerged;
}

// The reference map has half the objects, and at least this many.
constexpr int kMergeReferenceObjects = 2000;
// The merge time per object may grow by this much from the reference before it counts as not linear.
constexpr double kAimMergeGrowth = 1.5;

// The merge of a map's combined static geometry at N objects beside the same step of a map of
// N / 2 objects (2,000 at least) in the same iterations: "growth" is the time per object at N over
// the time per object of the reference (1 when linear; above the aim the program exits with 1).
// The reference is merged N / its size times an iteration, half before the large one and half
// after, so the two spans are of one length and meet the same load of a shared machine; one short
// merge beside a long one made the figure swing by half between runs. A reference of a fixed small
// size kept its buffers in the processor's cache where the large map's can't be, so on a quiet
// machine it read the cache's size rather than the merge's growth (per object, 2,000 objects 3.0 us
// against 5.4 at 20,000 and 5.1 at 40,000).
void BM_StaticGeometryMerge(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  const int lReferenceObjects = std::max(kMergeReferenceObjects, lObjects / 2);
  const int lReferenceMerges = std::max(1, lObjects / lReferenceObjects);
  SetLogFile(u"/dev/null");
  const fs::path folder = fs::temp_directory_path() / ("vyke_static_merge_bench_" + std::to_string(getpid()));
  const cGridMap map(folder / "n", lObjects);
  const cGridMap reference(folder / "reference", lReferenceObjects);
  bench::cBeside beside;
  for (auto _ : aState) {
    double fWall = 0;
    bool bMerged = true;
    auto mergeReference = [&](int alTimes) {
      for (int i = 0; i < alTimes && bMerged; ++i)
        bMerged = TimeMerge(reference, beside.mReference.mfWall, beside.mReference.mfCpu);
    };
    mergeReference(lReferenceMerges / 2);
    bMerged = bMerged && TimeMerge(map, fWall, beside.mStep.mfCpu);
    mergeReference(lReferenceMerges - lReferenceMerges / 2);
    if (!bMerged) {
      aState.SkipWithError("a map's combined meshes were not merged");
      break;
    }
    beside.mStep.mfWall += fWall;
    aState.SetIterationTime(fWall);
  }
  const double fIterations = static_cast<double>(std::max<int64_t>(aState.iterations(), 1));
  const double fScale = static_cast<double>(lReferenceObjects) * lReferenceMerges / lObjects;
  const double fGrowth = beside.Ratio() * fScale;
  const double fCpuGrowth = beside.CpuRatio() * fScale;
  aState.counters["merge_ms"] = beside.mStep.mfWall * 1e3 / fIterations;
  aState.counters["ref_ms"] = beside.mReference.mfWall * 1e3 / fIterations / lReferenceMerges;
  aState.counters["ref_objects"] = lReferenceObjects;
  aState.counters["growth"] = fGrowth;
  aState.counters["cpu_growth"] = fCpuGrowth;
  std::printf("%d objects: merge %.2f ms (%.2f us an object), %d objects in the same run %.2f ms (%.2f us an "
              "object); growth per object %.2f (processor time %.2f), aim %.1f\n",
              lObjects, beside.mStep.mfWall * 1e3 / fIterations, beside.mStep.mfWall * 1e6 / fIterations / lObjects,
              lReferenceObjects, beside.mReference.mfWall * 1e3 / fIterations / lReferenceMerges,
              beside.mReference.mfWall * 1e6 / fIterations / lReferenceMerges / lReferenceObjects, fGrowth,
              fCpuGrowth,
              kAimMergeGrowth);
  if (!bench::CheckAtMost("merge growth (" + std::to_string(lObjects) + " objects)", fGrowth, kAimMergeGrowth)) {
    gbAimMissed = true;
    aState.SkipWithError("the merge grows faster than the objects");
  }
}
BENCHMARK(BM_StaticGeometryMerge)
    ->ArgName("objects")
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return vyke::bench::AimsExitStatus() != 0 || vyke::gbAimMissed ? 1 : 0;
}
