// BM_RegisterScriptApi: the registration of the whole script API on a new script back end
// ("register_us"), beside the creation of that back end's script engine in the same iteration
// ("create_engine_us"). The run fails when the event database classes or the 111 enumerations
// were not registered.
//
// BM_GlobalFunctionCall: one call of a registered global function "int BenchAdd(int, int)" from a
// script loop of 1,000 calls ("script_call_ns", the loop's own cost included), beside the same
// loop in C++ over a function the compiler may not inline ("plain_call_ns"). The run fails when
// either sum is off.
//
// BM_EventQuery: one QueryExecute over 1,000 events of one owner and trigger with one to three
// criteria each, where only the last event walked holds ("query_ns"), beside a plain C++ loop over
// the same criteria in the same order on a flat array of fact values ("plain_loop_ns"); the
// iteration time covers ten of each. The run fails when the two pick different events.
//
// BM_ScriptCall: one call of a script object's method "void Tick()" by name through
// cScript::RunGlobalFunc ("run_global_func_ns"), the same call prepared on a context and
// executed ("prepared_context_ns"), and a plain C++ call of a method doing the same work
// ("plain_call_ns"), in batches of 100 each. The run fails when the script did not count every
// call or the plain counter is off.
//
// BM_ScriptVectorMath: one script call running a loop of one million steps, each two cVector3f
// operations (a product with a number, a sum) and one cMath_Vector3Dot call ("script_ms"), beside
// the same loop in C++ on the engine's types ("cpp_ms"). The run fails when the two sums differ.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include <angelscript.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptObject.h"
#include "engine/system/String.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/Math.h"
#include "engine/system/ScriptClassInfo.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

void BM_RegisterScriptApi(benchmark::State& aState) {
  double fRegister = 0, fCreate = 0;
  for (auto _ : aState) {
    ClearScriptApiRegistries();
    auto start = tClock::now();
    auto pScript = std::make_unique<cLowLevelScriptAS>();
    fCreate += Seconds(start);
    start = tClock::now();
    pScript->RegisterScriptApi(nullptr);
    fRegister += Seconds(start);
    aState.PauseTiming();
    const bool bRegistered = FindScriptClassInfo("cEventDatabase") != nullptr && ScriptEnumList().size() == 111 &&
                             pScript->GetMessageBuffer().empty();
    pScript.reset();
    aState.ResumeTiming();
    if (!bRegistered) {
      aState.SkipWithError("the script API was not registered");
      break;
    }
  }
  ClearScriptApiRegistries();
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["register_us"] = fRegister / fIterations * 1e6;
  aState.counters["create_engine_us"] = fCreate / fIterations * 1e6;
}
BENCHMARK(BM_RegisterScriptApi)->Unit(benchmark::kMicrosecond);

__attribute__((noinline)) int BenchAdd(int a, int b) { return a + b; }

void BM_GlobalFunctionCall(benchmark::State& aState) {
  ClearScriptApiRegistries();
  constexpr int kCalls = 1000;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vyke-script-call-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "loop.vks";
  std::ofstream(file) << "int Loop(int n) { int s = 0; for (int i = 0; i < n; ++i) s = BenchAdd(s, i); return s; }\n";
  {
    cLowLevelScriptAS lowLevel;
    lowLevel.RegisterScriptApi(nullptr);
    lowLevel.RegisterGlobalFunction("int BenchAdd(int a, int b)", ScriptFunction(&BenchAdd));
    const tWString sPath = cString::To16Char(file.string());
    std::unique_ptr<iScriptModule> pModule(lowLevel.CreateScriptModule("loop", sPath));
    std::unique_ptr<iScriptContext> pContext(lowLevel.CreateScriptContext("bench"));
    if (!pModule->CreateFromFile(sPath, nullptr, nullptr, false)) {
      aState.SkipWithError("the loop script did not build");
    } else {
      const int lExpected = kCalls * (kCalls - 1) / 2;
      double fScript = 0, fPlain = 0;
      bool bSumsRight = true;
      for (auto _ : aState) {
        pContext->PrepareFunction(pModule.get(), "int Loop(int n)", -1);
        pContext->SetArgInt(0, kCalls);
        auto start = tClock::now();
        pContext->Execute();
        fScript += Seconds(start);
        bSumsRight = bSumsRight && pContext->GetReturnInt() == lExpected;
        start = tClock::now();
        int lSum = 0;
        for (int i = 0; i < kCalls; ++i) lSum = BenchAdd(lSum, i);
        benchmark::DoNotOptimize(lSum);
        fPlain += Seconds(start);
        bSumsRight = bSumsRight && lSum == lExpected;
      }
      if (!bSumsRight) aState.SkipWithError("a sum is off");
      const double fCalls = static_cast<double>(aState.iterations()) * kCalls;
      aState.counters["script_call_ns"] = fScript / fCalls * 1e9;
      aState.counters["plain_call_ns"] = fPlain / fCalls * 1e9;
    }
  }
  std::filesystem::remove_all(folder);
  ClearScriptApiRegistries();
}
BENCHMARK(BM_GlobalFunctionCall)->Unit(benchmark::kMicrosecond);

struct cPlainCriterion {
  int mlFact;
  float mfValue;
  int mlType;
};

bool Holds(const cPlainCriterion& aCriterion, const std::vector<float>& avFacts) {
  const float fFact = avFacts[aCriterion.mlFact];
  switch (aCriterion.mlType) {
    case eEventCompareType_Equal: return fFact == aCriterion.mfValue;
    case eEventCompareType_GreaterOrEqual: return fFact >= aCriterion.mfValue;
    default: return false;
  }
}

void BM_EventQuery(benchmark::State& aState) {
  const int lEventNum = static_cast<int>(aState.range(0));
  cEventDatabase db("Bench");
  // The facts "x", "y", "z" get ids 0, 1, 2 in the database and index the plain array alike.
  std::vector<std::vector<cPlainCriterion>> vPlainEvents(lEventNum);
  for (int i = 0; i < lEventNum; ++i) {
    cEvent* pEvent = db.AddEvent("e" + std::to_string(i), "npc", "talk", "");
    const int lCount = i % 3 + 1;
    pEvent->AddCriteriaIntCompare("x", i, eEventCompareType_Equal);
    vPlainEvents[i].push_back({0, static_cast<float>(i), eEventCompareType_Equal});
    if (lCount > 1) {
      pEvent->AddCriteriaIntCompare("y", 0, eEventCompareType_GreaterOrEqual);
      vPlainEvents[i].push_back({1, 0.0f, eEventCompareType_GreaterOrEqual});
    }
    if (lCount > 2) {
      pEvent->AddCriteriaIntCompare("z", 0, eEventCompareType_GreaterOrEqual);
      vPlainEvents[i].push_back({2, 0.0f, eEventCompareType_GreaterOrEqual});
    }
  }
  // The walk order the database uses: most criteria first, in the order added.
  std::vector<int> vOrder;
  for (int lCount = 3; lCount >= 1; --lCount) {
    for (int i = 0; i < lEventNum; ++i) {
      if (static_cast<int>(vPlainEvents[i].size()) == lCount) vOrder.push_back(i);
    }
  }
  // Only the last event in the walk holds.
  const int lTarget = vOrder.back();
  db.GetDefaultMemory()->SetFactInt("x", lTarget);
  db.GetDefaultMemory()->SetFactInt("y", 1);
  db.GetDefaultMemory()->SetFactInt("z", 1);
  const std::vector<float> vFacts = {static_cast<float>(lTarget), 1.0f, 1.0f};
  db.QueryBegin(nullptr);

  auto PlainLoop = [&]() {
    for (int lId : vOrder) {
      bool bHolds = true;
      for (const cPlainCriterion& criterion : vPlainEvents[lId]) {
        if (!Holds(criterion, vFacts)) {
          bHolds = false;
          break;
        }
      }
      if (bHolds) return lId;
    }
    return -1;
  };
  cEvent* pFound = db.QueryExecute("npc", "talk", "", false);
  if (pFound == nullptr || pFound->GetId() != PlainLoop()) {
    aState.SkipWithError("the query and the plain loop chose different events");
    return;
  }

  // Both are timed in batches of ten calls, so the clock reads stay outside each batch.
  constexpr int kBatch = 10;
  double fQuery = 0, fPlain = 0;
  for (auto _ : aState) {
    auto start = tClock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(db.QueryExecute("npc", "talk", "", false));
    fQuery += Seconds(start);
    start = tClock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(PlainLoop());
    fPlain += Seconds(start);
  }
  const double fRuns = static_cast<double>(aState.iterations()) * kBatch;
  aState.counters["query_ns"] = fQuery / fRuns * 1e9;
  aState.counters["plain_loop_ns"] = fPlain / fRuns * 1e9;
  aState.counters["query_over_plain"] = fPlain > 0 ? fQuery / fPlain : 0;
}
BENCHMARK(BM_EventQuery)->Arg(1000)->Unit(benchmark::kNanosecond);

struct cPlainCounter {
  int mlCount = 0;
  __attribute__((noinline)) void Tick() { ++mlCount; }
};

void BM_ScriptCall(benchmark::State& aState) {
  ClearScriptApiRegistries();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vyke-script-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "counter.vks";
  std::ofstream(file) << "int gTotal = 0;\nclass cCounter { void Tick() { ++gTotal; } }\nint Total() { return gTotal; }\n";
  {
    cLowLevelScriptAS lowLevel;
    cScript script(&lowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
    script.Init(nullptr);
    const tWString sPath = cString::To16Char(file.string());
    std::unique_ptr<iScriptModule> pModule(lowLevel.CreateScriptModule("counter", sPath));
    iScriptContext* pContext = script.GetContextPool(0).front().get();
    iScriptObject* pObject = pModule->CreateFromFile(sPath, nullptr, nullptr, false)
                                 ? lowLevel.CreateScriptObject("counter1", "cCounter", pContext, pModule.get())
                                 : nullptr;
    if (pObject == nullptr) {
      aState.SkipWithError("the counter script did not build");
    } else {
      script.AddScriptObject(pObject);
      constexpr int kBatch = 100;
      double fRun = 0, fPrepared = 0, fPlain = 0;
      cPlainCounter plain;
      int64_t lCalls = 0;
      for (auto _ : aState) {
        auto start = tClock::now();
        for (int i = 0; i < kBatch; ++i) script.RunGlobalFunc("counter1", "", "Tick");
        fRun += Seconds(start);
        start = tClock::now();
        for (int i = 0; i < kBatch; ++i) {
          pContext->PrepareMethod(pObject, "void Tick()", 0);
          pContext->Execute();
        }
        fPrepared += Seconds(start);
        start = tClock::now();
        for (int i = 0; i < kBatch; ++i) plain.Tick();
        fPlain += Seconds(start);
        lCalls += kBatch;
      }
      pContext->PrepareFunction(pModule.get(), "int Total()", -1);
      pContext->Execute();
      if (pContext->GetReturnInt() != 2 * lCalls || plain.mlCount != lCalls) {
        aState.SkipWithError("a call did not run");
      }
      const double fRuns = static_cast<double>(lCalls);
      aState.counters["run_global_func_ns"] = fRun / fRuns * 1e9;
      aState.counters["prepared_context_ns"] = fPrepared / fRuns * 1e9;
      aState.counters["plain_call_ns"] = fPlain / fRuns * 1e9;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScriptCall)->Unit(benchmark::kNanosecond);

__attribute__((noinline)) float VectorMathLoop(int alSteps) {
  const cVector3f vStep(0.5f, 1.f, 2.f);
  cVector3f vSum;
  float fDots = 0;
  for (int i = 0; i < alSteps; ++i) {
    vSum = vSum * 0.999f + vStep;
    fDots += cMath::Vector3Dot(vSum, vStep);
  }
  return fDots + vSum.x;
}

void BM_ScriptVectorMath(benchmark::State& aState) {
  constexpr int kSteps = 1000000;
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS lowLevel;
    lowLevel.RegisterScriptApi(nullptr);
    AngelScript::asIScriptEngine* pEngine = lowLevel.GetScriptEngine();
    AngelScript::asIScriptModule* pModule = pEngine->GetModule("vector_math", AngelScript::asGM_ALWAYS_CREATE);
    const char* pCode =
        "float Run(int alSteps) {\n"
        "  const cVector3f vStep(0.5f, 1, 2); cVector3f vSum; float fDots = 0;\n"
        "  for (int i = 0; i < alSteps; ++i) { vSum = vSum * 0.999f + vStep; fDots += cMath_Vector3Dot(vSum, vStep); }\n"
        "  return fDots + vSum.x;\n"
        "}\n";
    pModule->AddScriptSection("vector_math", pCode);
    AngelScript::asIScriptContext* pContext = pEngine->CreateContext();
    AngelScript::asIScriptFunction* pRun = pModule->Build() >= 0 ? pModule->GetFunctionByDecl("float Run(int)") : nullptr;
    if (pRun == nullptr) {
      aState.SkipWithError("the vector script did not build");
    } else {
      double fScript = 0, fCpp = 0;
      float fScriptResult = 0, fCppResult = 0;
      for (auto _ : aState) {
        pContext->Prepare(pRun);
        pContext->SetArgDWord(0, kSteps);
        auto start = tClock::now();
        pContext->Execute();
        fScript += Seconds(start);
        fScriptResult = pContext->GetReturnFloat();
        start = tClock::now();
        fCppResult = VectorMathLoop(kSteps);
        fCpp += Seconds(start);
        benchmark::DoNotOptimize(fCppResult);
      }
      if (fScriptResult != fCppResult) aState.SkipWithError("the script and the C++ loop summed differently");
      const double fRuns = static_cast<double>(aState.iterations());
      aState.counters["script_ms"] = fScript / fRuns * 1e3;
      aState.counters["cpp_ms"] = fCpp / fRuns * 1e3;
      aState.counters["script_over_cpp"] = fCpp > 0 ? fScript / fCpp : 0;
    }
    pContext->Release();
  }
  ClearScriptApiRegistries();
}
BENCHMARK(BM_ScriptVectorMath)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
