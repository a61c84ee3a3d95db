// The editing a designer does on a level of realistic size, in the editor as the program starts
// it (its menu, edit modes and four viewports), on the generated level of the map benchmarks (a
// thousand distinct meshes over static objects on a grid). Every step is done as the user's
// input does it: through an undoable action added to the editor, followed by one update of the
// engine's main loop, in which the world applies what changed to the engine's entities.
//
// BM_Select (20,000 and 200,000 objects): select all, clear, select all again, then select the
// objects a box over the left half of the map holds. "<step>_us_per_object" per step; the
// per-object cost of each step at 200,000 is printed beside the one at 20,000 at the end of the
// run ("x_20000", at most 1.5: the step grows linearly).
// BM_Clone (2,000 and 20,000 objects of one stem): the selection duplicated with its clones
// selected, then undone and redone; per clone and "x_2000" at the end likewise.
// BM_Move (20,000 objects, and 200,000 to see it grow linearly): the selection moved by one
// step of a manipulator drag, the release's move as an undoable step, its undo and its redo,
// each beside the time to write the same new transforms into the engine's entities directly,
// the physical floor of the edit ("x_floor", at most 3).
// BM_Frame (20,000 objects): a frame of the editor's main loop drawing all four viewports
// (update, the viewports' scenes and helpers, the GUI, the swap, the wait for the driver),
// beside the perspective viewport's renderer (the game's deferred renderer, without post effects,
// as the renderer benchmark draws) drawing the same world into one view of the same size and
// waiting for the driver ("x_one_view", at most 4.5); the same view with its post effects
// ("x_post_view") and the first viewport's wire-frame view alone ("x_wire_view") beside it.
// The viewports' own drawing is printed with it: each viewport's renderer and post
// effects alone ("view<N>_ms", in the editor's viewport order) and the four drawn one after
// another with one wait for the driver at the end ("views_ms"; "x_views" is the frame beside
// them: what the editor's helpers, GUI and update add).
//
// Run under Xvfb, from anywhere: the editor's data comes from the build.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Mapwright.h"
#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkLevel.h"
#include "benchmarks/BenchmarkTiming.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdSelection.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60;

// The editor as the program starts it, once for the whole run.
class cBenchSetup {
 public:
  cBenchSetup() {
    setenv("VYKE_HEADLESS", "1", 1);
    mpWorking = std::make_unique<test::cWorkingFolder>(VYKE_BIN_DIR);
    mbAssets = bench::WriteLevelAssets(mAssets, "res");
    mpEditor = cMapwright::GetInstance(u"");
    mpEngine = mpEditor->Init(nullptr);
    if (mpEngine == nullptr) return;
    mpEngine->GetResources()->AddResourceDir(mAssets.Path("res"), true);
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    mpSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  }
  ~cBenchSetup() {
    if (mpEditor) mpEditor->Reset();
    delete mpEditor;
    delete mpEngine;
  }

  bool Ready() const { return mpEngine && mbAssets && mpMap && mpSelect; }
  cMapwright* Editor() const { return mpEditor; }
  cEngine* Engine() const { return mpEngine; }
  cVykeMap* Map() const { return mpMap; }
  cEdSelection* Selection() const { return mpSelect->GetSelection(); }
  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }

  // One update of the main loop: the logic step and the frame's variable update.
  void Update() {
    cUpdateManager* pUpdates = mpEngine->GetUpdateManager();
    pUpdates->RunMessage(eUpdateableMessage_Update, kStep);
    pUpdates->RunMessage(eUpdateableMessage_PostUpdate, kStep);
    pUpdates->RunMessage(eUpdateableMessage_VariableUpdate, kStep);
  }
  // A drawn frame of the main loop after its update, as the loop draws it (the swap, then the
  // message after it, which empties the GUI's draw queues), finished by the driver.
  void Draw() {
    cUpdateManager* pUpdates = mpEngine->GetUpdateManager();
    pUpdates->RunMessage(eUpdateableMessage_OnDraw, kStep);
    mpEngine->GetScene()->Render(kStep, mpEngine->GetSceneRenderFlags());
    pUpdates->RunMessage(eUpdateableMessage_OnPostSceneDraw, kStep);
    iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
    pDevice->SwapBuffers();
    pUpdates->RunMessage(eUpdateableMessage_OnPostBufferSwap, 0);
    pDevice->WaitAndFinishRendering();
  }
  // Empties the map without asking to save what the steps changed.
  void Clear() { mpEditor->Reset(); }
  // An empty level of that many objects, everything updated and nothing selected or undoable.
  bool MakeLevel(int alObjects) {
    Clear();
    if (!bench::AddLevelObjects(Main(), alObjects, cString::To8Char(mpMap->GetCurrentUser()->GetID()))) {
      std::fprintf(stderr, "an object of the level could not be made\n");
      return false;
    }
    Update();
    if (Main()->GetObjectNum() == static_cast<size_t>(alObjects)) return true;
    std::fprintf(stderr, "the level holds %zu objects, not %d\n", Main()->GetObjectNum(), alObjects);
    return false;
  }
  // Does the step as the user's input does: one action, then one update.
  void Do(iEdAction* apAction) {
    mpEditor->AddAction(apAction);
    Update();
  }
  std::vector<iEdScnObject*> Objects() const {
    std::vector<iEdScnObject*> vObjects;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      if (auto* pObject = dynamic_cast<iEdScnObject*>(it.Next())) vObjects.push_back(pObject);
    }
    return vObjects;
  }

 private:
  test::cHomeEnvironment mHome;
  test::cTempFolder mAssets;
  bool mbAssets = false;
  std::unique_ptr<test::cWorkingFolder> mpWorking;
  cMapwright* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cVykeMap* mpMap = nullptr;
  cEdEditModeSelect* mpSelect = nullptr;
};

std::unique_ptr<cBenchSetup> gpSetup;

cBenchSetup& Setup() {
  if (gpSetup == nullptr) gpSetup = std::make_unique<cBenchSetup>();
  return *gpSetup;
}

bool gbFailed = false;

void Fail(benchmark::State& aState, const char* asWhy) {
  gbFailed = true;
  aState.SkipWithError(asWhy);
}

// The per-item cost of each step by benchmark and size, compared across sizes at the end.
std::map<std::string, std::map<int, double>> gmapPerItem;

void Record(benchmark::State& aState, const std::string& asStep, int alItems, double afSeconds) {
  const double fPerItem = afSeconds * 1e6 / static_cast<double>(aState.iterations()) / alItems;
  aState.counters[asStep + "_us_per_object"] = fPerItem;
  gmapPerItem[asStep][alItems] = fPerItem;
}

tEdScnObjList ToList(const std::vector<iEdScnObject*>& avObjects) {
  return tEdScnObjList(avObjects.begin(), avObjects.end());
}

void BM_Select(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  cBenchSetup& setup = Setup();
  if (!setup.Ready() || !setup.MakeLevel(lObjects)) {
    Fail(aState, "the editor or its level did not start");
    return;
  }
  cEdSelection* pSelection = setup.Selection();
  const std::vector<iEdScnObject*> vObjects = setup.Objects();
  const tEdScnObjList lstAll = ToList(vObjects);
  const float fHalfX = static_cast<float>(bench::kLevelColumns) * bench::kLevelSpacing * 0.5f;
  const size_t lLeftHalf = static_cast<size_t>(lObjects / bench::kLevelColumns * bench::kLevelColumns / 2 +
                                               std::min(lObjects % bench::kLevelColumns, bench::kLevelColumns / 2));
  bench::cTimed all, clear, again, box;
  for (auto _ : aState) {
    all.Add([&] { setup.Do(pSelection->CreateSelectObjectsAction(lstAll)); });
    if (pSelection->GetComponentNum() != lObjects) Fail(aState, "select all left objects out");
    clear.Add([&] { setup.Do(pSelection->CreateSelectObjectsAction(tEdScnObjList())); });
    if (pSelection->GetComponentNum() != 0) Fail(aState, "the selection was not cleared");
    again.Add([&] { setup.Do(pSelection->CreateSelectObjectsAction(lstAll)); });
    // The box's pick: every object whose position lies left of the map's middle.
    box.Add([&] {
      tEdScnObjList lstBox;
      for (iEdScnObject* pObject : vObjects) {
        if (pObject->GetTranslation().x < fHalfX) lstBox.push_back(pObject);
      }
      setup.Do(pSelection->CreateSelectObjectsAction(lstBox));
    });
    if (static_cast<size_t>(pSelection->GetComponentNum()) != lLeftHalf) Fail(aState, "the box picked another half");
    aState.PauseTiming();
    setup.Do(pSelection->CreateSelectObjectsAction(tEdScnObjList()));
    aState.ResumeTiming();
  }
  Record(aState, "select_all", lObjects, all.mfWall);
  Record(aState, "clear", lObjects, clear.mfWall);
  Record(aState, "select_again", lObjects, again.mfWall);
  Record(aState, "box_half", lObjects, box.mfWall);
  setup.Clear();
}
BENCHMARK(BM_Select)->ArgName("objects")->Arg(20000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Clone(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  cBenchSetup& setup = Setup();
  if (!setup.Ready() || !setup.MakeLevel(lObjects)) {
    Fail(aState, "the editor or its level did not start");
    return;
  }
  cEdSelection* pSelection = setup.Selection();
  cEdActionHandler* pHandler = setup.Editor()->GetActionHandler();
  const tEdScnObjList lstAll = ToList(setup.Objects());
  bench::cTimed clone, undo, redo;
  for (auto _ : aState) {
    aState.PauseTiming();
    setup.Do(pSelection->CreateSelectObjectsAction(lstAll));
    aState.ResumeTiming();
    clone.Add([&] { setup.Do(pSelection->CreateCloneObjectsAction(true)); });
    if (setup.Main()->GetObjectNum() != static_cast<size_t>(2 * lObjects)) Fail(aState, "the clones were not made");
    // The stem's numbers 0 to n - 1 are taken: the clones count on from n, one number each.
    aState.PauseTiming();
    std::set<tWString> setNames;
    for (iEdScnObject* pClone : pSelection->GetComponents()) setNames.insert(pClone->GetName());
    std::set<tWString> setExpected;
    for (int i = lObjects; i < 2 * lObjects; ++i) setExpected.insert(u"StaticObject_" + cString::ToStringW(i, 0));
    if (setNames != setExpected) Fail(aState, "the clones are not named after the run of their stem");
    aState.ResumeTiming();
    undo.Add([&] {
      pHandler->Undo();
      setup.Update();
    });
    if (setup.Main()->GetObjectNum() != static_cast<size_t>(lObjects)) Fail(aState, "the undo left clones");
    redo.Add([&] {
      pHandler->Redo();
      setup.Update();
    });
    if (setup.Main()->GetObjectNum() != static_cast<size_t>(2 * lObjects)) Fail(aState, "the redo made no clones");
    aState.PauseTiming();
    pHandler->Undo();
    setup.Update();
    aState.ResumeTiming();
  }
  Record(aState, "clone", lObjects, clone.mfWall);
  Record(aState, "clone_undo", lObjects, undo.mfWall);
  Record(aState, "clone_redo", lObjects, redo.mfWall);
  setup.Clear();
}
BENCHMARK(BM_Clone)->ArgName("objects")->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The engine entity of each object and the world matrix it gets when moved by the offset.
struct cFloorWrite {
  cMeshEntity* mpEntity;
  cMatrixf mmtxWorld;
};

std::vector<cFloorWrite> FloorWrites(const std::vector<iEdScnObject*>& avObjects, const cVector3f& avOffset) {
  std::vector<cFloorWrite> vWrites;
  vWrites.reserve(avObjects.size());
  for (iEdScnObject* pObject : avObjects) {
    auto* pMesh = dynamic_cast<iEngineMesh*>(pObject->GetEngineObject());
    cMeshEntity* pEntity = pMesh ? pMesh->GetMeshEntity() : nullptr;
    if (pEntity == nullptr) continue;
    cMatrixf mtx = pObject->GetWorldMatrix();
    mtx.SetTranslation(mtx.GetTranslation() + avOffset);
    vWrites.push_back({pEntity, mtx});
  }
  return vWrites;
}

void WriteFloor(const std::vector<cFloorWrite>& avWrites) {
  for (const cFloorWrite& write : avWrites) write.mpEntity->SetMatrix(write.mmtxWorld);
}

void BM_Move(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  cBenchSetup& setup = Setup();
  if (!setup.Ready() || !setup.MakeLevel(lObjects)) {
    Fail(aState, "the editor or its level did not start");
    return;
  }
  cEdSelection* pSelection = setup.Selection();
  cEdActionHandler* pHandler = setup.Editor()->GetActionHandler();
  const std::vector<iEdScnObject*> vObjects = setup.Objects();
  setup.Do(pSelection->CreateSelectObjectsAction(ToList(vObjects)));
  pSelection->RebuildRelativeMatricesIfDirty();
  const cVector3f vOffset(1, 0, 0);
  iEdScnObject* pProbe = vObjects.front();
  bench::cBeside drag, release, undo, redo;
  for (auto _ : aState) {
    const cVector3f vStart = pSelection->GetTranslation();
    const cVector3f vProbeStart = pProbe->GetTranslation();
    const std::vector<cFloorWrite> vMoved = FloorWrites(vObjects, vOffset);
    const std::vector<cFloorWrite> vBack = FloorWrites(vObjects, cVector3f(0, 0, 0));
    if (vMoved.size() != vObjects.size()) Fail(aState, "an object has no engine entity");
    // The drag's step: the manipulator sets the selection's place, the update applies it.
    drag.Reference([&] { WriteFloor(vMoved); });
    drag.Step([&] {
      pSelection->SetTranslation(vStart + vOffset);
      setup.Update();
    });
    // The release puts the selection back and moves it again as one undoable step.
    pSelection->SetTranslation(vStart);
    setup.Update();
    release.Reference([&] { WriteFloor(vMoved); });
    release.Step([&] { setup.Do(pSelection->CreateSetPropertyActionVector3f(0, vStart + vOffset)); });
    if (!(pProbe->GetTranslation() == vProbeStart + vOffset)) Fail(aState, "the move did not move the objects");
    undo.Reference([&] { WriteFloor(vBack); });
    undo.Step([&] {
      pHandler->Undo();
      setup.Update();
    });
    if (!(pProbe->GetTranslation() == vProbeStart)) Fail(aState, "the undo did not move the objects back");
    redo.Reference([&] { WriteFloor(vMoved); });
    redo.Step([&] {
      pHandler->Redo();
      setup.Update();
    });
    if (!(pProbe->GetTranslation() == vProbeStart + vOffset)) Fail(aState, "the redo did not move the objects");
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["floor_ms"] = drag.mReference.mfWall * 1000.0 / fIterations;
  for (const auto& [sStep, times] : {std::pair<const char*, const bench::cBeside&>{"drag", drag},
                                     {"release", release}, {"undo", undo}, {"redo", redo}}) {
    Record(aState, sStep, lObjects, times.mStep.mfWall);
    aState.counters[std::string(sStep) + "_x_floor"] = times.Ratio();
    bench::CheckAtMost(std::string("move ") + sStep + " x_floor (" + std::to_string(lObjects) + " objects)",
                       times.Ratio(), 3);
  }
  setup.Clear();
}
BENCHMARK(BM_Move)->ArgName("objects")->Arg(20000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& aState) {
  const int lObjects = static_cast<int>(aState.range(0));
  cBenchSetup& setup = Setup();
  if (!setup.Ready() || !setup.MakeLevel(lObjects)) {
    Fail(aState, "the editor or its level did not start");
    return;
  }
  const std::vector<cEdMainEditionViewport*>& vViewports = setup.Editor()->GetMainViewports();
  if (vViewports.size() != 4) {
    Fail(aState, "the editor has not four viewports");
    return;
  }
  // Every view draws every frame, as when the camera moves in all of them.
  cEdMainEditionViewport::SetContinuousRendering(true);
  // The reference is the world as the game's renderer draws it: the perspective view's renderer.
  // The view with its post effects and the first view (an orthographic wire-frame view) are
  // printed beside it.
  cViewport* pWireView = vViewports.front()->GetEngineViewport();
  cViewport* pView = nullptr;
  for (cEdMainEditionViewport* pViewport : vViewports) {
    cViewport* pEngineView = pViewport->GetEngineViewport();
    if (pEngineView && pEngineView->GetCamera() &&
        pEngineView->GetCamera()->GetProjectionType() == eProjectionType_Perspective) {
      pView = pEngineView;
      break;
    }
  }
  for (cViewport* pEach : {pView, pWireView}) {
    if (pEach == nullptr || pEach->GetCamera() == nullptr || pEach->GetRenderer() == nullptr) {
      Fail(aState, "the perspective or the first viewport draws nothing");
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    setup.Update();
    setup.Draw();
  }
  iLowLevelGraphics* pDevice = setup.Engine()->GetGraphics()->GetLowLevel();
  const bool bPostEffectsOn = (setup.Engine()->GetSceneRenderFlags() & eSceneRenderFlag_PostEffects) != 0;
  auto hasPostEffects = [&](cViewport* apView) {
    return bPostEffectsOn && apView->GetPostEffectComposite() && apView->GetPostEffectComposite()->HasActiveEffects();
  };
  // A view's renderer and post effects on their own, without the editor's helpers and GUI.
  auto drawOneView = [&](cViewport* apView, bool abPostEffects) {
    const bool bPostEffects = abPostEffects && hasPostEffects(apView);
    cCamera* pCamera = apView->GetCamera();
    cRenderTarget target;
    target.mpFrameBuffer = apView->GetFrameBuffer();
    target.mvPos = apView->GetPosition();
    target.mvSize = apView->GetSize();
    iRenderer* pRenderer = apView->GetRenderer();
    pRenderer->Render(kStep, pCamera->GetFrustum(), apView->GetWorld(), apView->GetRenderSettings(), &target,
                      bPostEffects, nullptr);
    if (bPostEffects) {
      apView->GetPostEffectComposite()->Render(kStep, pCamera->GetFrustum(), pRenderer->GetOutputTexture(), &target);
    }
    pRenderer->RenderPostPostEffect(pCamera->GetFrustum(), &target, apView->GetRenderSettings());
  };
  auto renderOneView = [&](cViewport* apView, bool abPostEffects) {
    drawOneView(apView, abPostEffects);
    pDevice->WaitAndFinishRendering();
  };
  std::vector<cViewport*> vViews;
  for (cEdMainEditionViewport* pViewport : vViewports) vViews.push_back(pViewport->GetEngineViewport());
  renderOneView(pView, true);
  renderOneView(pView, false);
  renderOneView(pWireView, true);
  bench::cBeside frame;
  bench::cTimed postView, wireView, allViews;
  std::vector<bench::cTimed> vEachView(vViews.size());
  double fUpdate = 0;
  for (auto _ : aState) {
    frame.Reference([&] { renderOneView(pView, false); });
    postView.Add([&] { renderOneView(pView, true); });
    wireView.Add([&] { renderOneView(pWireView, true); });
    for (size_t i = 0; i < vViews.size(); ++i) vEachView[i].Add([&] { renderOneView(vViews[i], true); });
    allViews.Add([&] {
      for (cViewport* pEach : vViews) drawOneView(pEach, true);
      pDevice->WaitAndFinishRendering();
    });
    fUpdate += frame.Step([&] { setup.Update(); });
    frame.Step([&] { setup.Draw(); });
  }
  cEdMainEditionViewport::SetContinuousRendering(false);
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["frame_ms"] = frame.mStep.mfWall * 1000.0 / fIterations;
  aState.counters["update_ms"] = fUpdate * 1000.0 / fIterations;
  aState.counters["one_view_ms"] = frame.mReference.mfWall * 1000.0 / fIterations;
  aState.counters["x_one_view"] = frame.Ratio();
  bench::CheckAtMost("frame x_one_view", frame.Ratio(), 4.5);
  aState.counters["x_one_view_cpu"] = frame.CpuRatio();
  aState.counters["post_view_ms"] = postView.mfWall * 1000.0 / fIterations;
  aState.counters["x_post_view"] = postView.mfWall > 0 ? frame.mStep.mfWall / postView.mfWall : 0;
  aState.counters["wire_view_ms"] = wireView.mfWall * 1000.0 / fIterations;
  aState.counters["x_wire_view"] = wireView.mfWall > 0 ? frame.mStep.mfWall / wireView.mfWall : 0;
  for (size_t i = 0; i < vEachView.size(); ++i)
    aState.counters["view" + std::to_string(i) + "_ms"] = vEachView[i].mfWall * 1000.0 / fIterations;
  aState.counters["views_ms"] = allViews.mfWall * 1000.0 / fIterations;
  aState.counters["x_views"] = allViews.mfWall > 0 ? frame.mStep.mfWall / allViews.mfWall : 0;
  aState.counters["view_w"] = pView->GetSize().x;
  aState.counters["view_h"] = pView->GetSize().y;
  aState.counters["view_post_effects"] = hasPostEffects(pView) ? 1 : 0;
  setup.Clear();
}
BENCHMARK(BM_Frame)->ArgName("objects")->Arg(20000)->Iterations(30)->Unit(benchmark::kMillisecond);

// Each step's per-object cost at the larger size beside the smaller one's: linear work keeps it.
void PrintGrowth() {
  std::printf("\nPer-object cost at the larger size beside the smaller (at most 1.5 for linear work):\n");
  for (const auto& [sStep, mapSizes] : gmapPerItem) {
    if (mapSizes.size() < 2) continue;
    const auto& [lSmall, fSmall] = *mapSizes.begin();
    const auto& [lLarge, fLarge] = *mapSizes.rbegin();
    const double fRatio = fSmall > 0 ? fLarge / fSmall : 0;
    std::printf("  %-14s %8.3f us at %d, %8.3f us at %d: x_%d %.2f\n", sStep.c_str(), fSmall, lSmall, fLarge, lLarge,
                lSmall, fRatio);
    bench::CheckAtMost(sStep + " x_" + std::to_string(lSmall), fRatio, 1.5);
  }
}

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vyke::PrintGrowth();
  vyke::gpSetup.reset();
  return vyke::bench::AimsExitStatus() != 0 || vyke::gbFailed ? 1 : 0;
}
