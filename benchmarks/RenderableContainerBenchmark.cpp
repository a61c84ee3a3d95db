// Frustum walks of each container against 1,000, 10,000 and 100,000 boxes, one in fifty of
// which moves between walks, beside the brute-force test of every object measured in the same run.
// The "speedup" counter is the brute-force walk time over the container's walk time.
//
// BM_DynBoxTreeRemove tears down a dynamic box tree of 10,000 and of 100,000 objects, once as the
// walks have shaped it and once just after it was flattened into its root (where every object
// shares one list): "remove_ns" is the time per object removed, beside "add_ns", the time per
// object of filling the same tree in the same iteration, in the order the objects were added and
// in a shuffled one. Removal is linear when remove_ns stays the same from 10,000 to 100,000
// objects; in shuffled order the larger tree also misses the processor's caches more.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_DynBoxTree.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

// A renderable box that tells its containers when it moves.
class cBoxObject : public cDummyRenderable {
 public:
  explicit cBoxObject(bool abStatic) : cDummyRenderable("box") { SetStatic(abStatic); }
  void SetBox(const cVector3f& avMin, const cVector3f& avMax) {
    GetBoundingVolume()->SetSize(avMax - avMin, true);
    SetPosition((avMin + avMax) * 0.5f);
  }
};

// Counts what the walks hand to the render list.
class cCountingRenderer : public iRenderer {
 public:
  cCountingRenderer() : iRenderer("Counting", nullptr, nullptr, nullptr) {}
  void AddObjectToRenderList(iRenderable* apObject) override { mvFound.push_back(apObject); }
  void SetFrustum(cFrustum* apFrustum) { mpCurrentFrustum = apFrustum; }
  std::vector<iRenderable*> mvFound;
};

enum eKind { eKind_HashTree, eKind_DynBoxTree, eKind_Manager, eKind_BoxTree };

std::unique_ptr<iRenderableContainer> MakeContainer(eKind aKind) {
  switch (aKind) {
    case eKind_HashTree:
      return std::make_unique<cRenderableContainer_HashTree>(cVector3f(1), 12, 24);
    case eKind_DynBoxTree:
      return std::make_unique<cRenderableContainer_DynBoxTree>();
    case eKind_Manager: {
      auto pManager = std::make_unique<cRenderableContainer_Manager>();
      pManager->SetDefaultContainer(new cRenderableContainer_HashTree(cVector3f(1), 12, 24));
      return pManager;
    }
    case eKind_BoxTree:
      return std::make_unique<cRenderableContainer_BoxTree>(false);
  }
  return nullptr;
}

void PlaceRandomly(std::mt19937& aRng, float afExtent, cBoxObject* apObject) {
  std::uniform_real_distribution<float> pos(-afExtent, afExtent), size(0.2f, 3.0f);
  const cVector3f vCenter(pos(aRng), pos(aRng) * 0.1f, pos(aRng));
  const cVector3f vHalf(size(aRng), size(aRng), size(aRng));
  apObject->SetBox(vCenter - vHalf, vCenter + vHalf);
}

void BM_FrustumWalk(benchmark::State& aState) {
  const eKind kind = static_cast<eKind>(aState.range(0));
  const int lCount = static_cast<int>(aState.range(1));
  // Density stays the same: the world grows with the object count, the view does not.
  const float fExtent = 10.0f * std::sqrt(static_cast<float>(lCount));
  std::mt19937 rng(17);
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  std::unique_ptr<iRenderableContainer> pContainer = MakeContainer(kind);
  for (int i = 0; i < lCount; ++i) {
    vObjects.push_back(std::make_unique<cBoxObject>(kind == eKind_BoxTree));
    PlaceRandomly(rng, fExtent, vObjects.back().get());
    pContainer->Add(vObjects.back().get());
  }
  pContainer->Compile();
  const bool bMoves = kind != eKind_BoxTree;
  const bool bMoveByCall = kind == eKind_HashTree;

  cCountingRenderer renderer;
  cFrustum frustum;
  renderer.SetFrustum(&frustum);
  std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
  // The containers adapt their layout over the first frames, as a running game's would have.
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 150, 1.0f, 1.5f, false), cMatrixf(), 150,
                               0.1f, 1.0f, 1.5f, cVector3f(0));
  for (int i = 0; i < 100; ++i) pContainer->CullAndCollectVisible(&renderer, 0);
  double fContainerSeconds = 0, fBruteSeconds = 0;
  size_t lFound = 0;
  for (auto _ : aState) {
    if (bMoves)
      for (int i = 0; i < lCount / 50; ++i) {
        cBoxObject* pObject = vObjects[rng() % vObjects.size()].get();
        PlaceRandomly(rng, fExtent, pObject);
        if (bMoveByCall) pContainer->MoveObject(pObject);
      }
    const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 2, 0)),
                                               cMath::MatrixRotateY(angle(rng)));
    frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 150, 1.0f, 1.5f, false),
                                 cMath::MatrixInverse(mtxWorld), 150, 0.1f, 1.0f, 1.5f, cVector3f(0, 2, 0));

    renderer.mvFound.clear();
    const auto start = tClock::now();
    pContainer->CullAndCollectVisible(&renderer, 0);
    const auto mid = tClock::now();
    size_t lBrute = 0;
    for (const auto& pObject : vObjects)
      if (pObject->CollidesWithFrustum(&frustum)) ++lBrute;
    const auto end = tClock::now();
    benchmark::DoNotOptimize(lBrute);
    fContainerSeconds += std::chrono::duration<double>(mid - start).count();
    fBruteSeconds += std::chrono::duration<double>(end - mid).count();
    lFound += renderer.mvFound.size();
    aState.SetIterationTime(std::chrono::duration<double>(mid - start).count());
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["walk_us"] = fContainerSeconds / fIterations * 1e6;
  aState.counters["brute_us"] = fBruteSeconds / fIterations * 1e6;
  aState.counters["speedup"] = fContainerSeconds > 0 ? fBruteSeconds / fContainerSeconds : 0;
  aState.counters["found"] = static_cast<double>(lFound) / fIterations;
  for (auto& pObject : vObjects) pContainer->Remove(pObject.get());
}

void BM_DynBoxTreeRemove(benchmark::State& aState) {
  const int lCount = static_cast<int>(aState.range(0));
  const bool bFlattened = aState.range(1) != 0;
  const float fExtent = 10.0f * std::sqrt(static_cast<float>(lCount));
  std::mt19937 rng(23);
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  for (int i = 0; i < lCount; ++i) {
    vObjects.push_back(std::make_unique<cBoxObject>(false));
    PlaceRandomly(rng, fExtent, vObjects.back().get());
  }
  cCountingRenderer renderer;
  cFrustum frustum;
  renderer.SetFrustum(&frustum);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 150, 1.0f, 1.5f, false), cMatrixf(), 150,
                               0.1f, 1.0f, 1.5f, cVector3f(0));
  std::vector<std::unique_ptr<cBoxObject>> vExtras;
  for (int i = 0; i < 5; ++i) {
    vExtras.push_back(std::make_unique<cBoxObject>(false));
    PlaceRandomly(rng, fExtent, vExtras.back().get());
  }
  double fAddSeconds = 0, fRemoveSeconds = 0;
  // Removed in the order they came, or in an order of their own, as a level's teardown may.
  std::vector<cBoxObject*> vOrder;
  for (auto& pObject : vObjects) vOrder.push_back(pObject.get());
  if (aState.range(2) != 0) std::shuffle(vOrder.begin(), vOrder.end(), rng);
  for (auto _ : aState) {
    cRenderableContainer_DynBoxTree tree;
    const auto addStart = tClock::now();
    for (auto& pObject : vObjects) tree.Add(pObject.get());
    fAddSeconds += std::chrono::duration<double>(tClock::now() - addStart).count();
    // The walks split the tree; a flattening pass then puts every object back into the root.
    for (int i = 0; i < 30; ++i) {
      tree.UpdateBeforeCulling();
      tree.CullAndCollectVisible(&renderer, 0);
      renderer.mvFound.clear();
    }
    if (bFlattened) {
      // Compiling leaves 10 changes to the next flattening; 5 objects come and go.
      tree.Compile();
      for (auto& pExtra : vExtras) tree.Add(pExtra.get());
      for (auto& pExtra : vExtras) tree.Remove(pExtra.get());
      tree.UpdateBeforeCulling();
      if (tree.GetRoot()->mlstObjects.size() != vObjects.size()) aState.SkipWithError("the tree did not flatten");
    }
    const auto start = tClock::now();
    for (cBoxObject* pObject : vOrder) tree.Remove(pObject);
    const double fThis = std::chrono::duration<double>(tClock::now() - start).count();
    fRemoveSeconds += fThis;
    aState.SetIterationTime(fThis);
    if (!tree.GetObjectSet()->empty()) aState.SkipWithError("objects left in the tree");
  }
  const double fObjects = static_cast<double>(aState.iterations()) * lCount;
  aState.counters["remove_ns"] = fRemoveSeconds / fObjects * 1e9;
  aState.counters["add_ns"] = fAddSeconds / fObjects * 1e9;
}

}  // namespace

BENCHMARK(BM_DynBoxTreeRemove)
    ->ArgNames({"objects", "flattened", "shuffled"})
    ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FrustumWalk)
    ->ArgNames({"kind", "objects"})
    ->ArgsProduct({{eKind_HashTree, eKind_DynBoxTree, eKind_Manager, eKind_BoxTree}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
