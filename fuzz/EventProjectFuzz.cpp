// Event project files (".fev") read by the sound library's event layer, then every event of the
// project looked at, started with its parameters moved and mixed for a few blocks, so groups,
// categories, layers and parameters of any shape run through the instances and the mixer. The
// wave "tone.wav" beside the input is a real sound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SoundFiles.h"

using namespace vyke;

namespace {
// One event system is made at start-up and serves every input. Each input is loaded as a project,
// its groups are walked recursively with their events played one at a time, and the project is
// then released, so the next input starts without it. A file that does not load ends the run
// early.
fmod::EventSystem* gpEvents = nullptr;
fmod::tMachine gMachine;

void VisitGroup(fmod::EventGroup* apGroup, int alDepth) {
  int lGroups = 0, lEvents = 0;
  apGroup->getNumGroups(&lGroups);
  apGroup->getNumEvents(&lEvents);
  for (int i = 0; i < lEvents; ++i) {
    fmod::Event* pInfo = nullptr;
    // The info-only handle serves just to read properties and the system ID; the ID then fetches a
    // second handle, the one that is started, and an event that yields none is skipped.
    if (apGroup->getEventByIndex(i, fmod::EVENT_INFOONLY, &pInfo) != fmod::OK) continue;
    fmod::EVENT_INFO info{};
    pInfo->getInfo(nullptr, nullptr, &info);
    const char* pKeyOff = nullptr;
    pInfo->getProperty("KeyOffParamName", &pKeyOff, false);
    fmod::Event* pEvent = nullptr;
    if (gpEvents->getEventBySystemID(info.systemid, fmod::EVENT_DEFAULT, &pEvent) != fmod::OK) continue;
    pEvent->start();
    int lParams = 0;
    pEvent->getNumParameters(&lParams);
    for (int p = 0; p < lParams; ++p) {
      fmod::EventParameter* pParam = nullptr;
      float fMin = 0, fMax = 0;
      if (pEvent->getParameterByIndex(p, &pParam) != fmod::OK) continue;
      pParam->getRange(&fMin, &fMax);
      // Two values are set in turn, the middle and the upper end: a range of 0 to 10 gives 5, then
      // 10.
      pParam->setValue((fMin + fMax) * 0.5f);
      pParam->setValue(fMax);
    }
    fmod::System* pSystem = nullptr;
    gpEvents->getSystemObject(&pSystem);
    pSystem->advanceClock(0.01);
    gpEvents->update();
    if (lParams > 0) {
      fmod::EventParameter* pParam = nullptr;
      if (pEvent->getParameterByIndex(0, &pParam) == fmod::OK) pParam->keyOff();
    }
    pEvent->getInfo(nullptr, nullptr, &info);
    // Each event is stopped and released before the next one starts, so instances do not pile up
    // over a large project.
    pEvent->stop(false);
    pEvent->release(true, true);
  }
  // Bounds the recursion for deeply nested files. Top groups have depth 0, so a group at depth 41
  // still has its events played but its children are not entered.
  if (alDepth > 40) return;
  for (int i = 0; i < lGroups; ++i) {
    fmod::EventGroup* pChild = nullptr;
    if (apGroup->getGroupByIndex(i, false, &pChild) == fmod::OK) VisitGroup(pChild, alDepth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gMachine.mlDrivers = 0;
  // The machine is handed over by address, hence a global, and is set before the event system is
  // created.
  fmod::SetMachine(&gMachine);
  fmod::EventSystem_Create(&gpEvents);
  gpEvents->init(16, fmod::INIT_VOL0_BECOMES_VIRTUAL, nullptr, 0);
  const std::vector<uint8_t> vTone = test::WavBytes(1, 8000, test::SineSamples(1, 8000, 400, 0.5f, 400));
  fuzz::WriteInput("tone.wav", vTone.data(), vTone.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.fev", apData, alSize);
  fmod::EventProject* pProject = nullptr;
  if (gpEvents->load(cString::S16BitToUTF8(sPath).c_str(), nullptr, &pProject) != fmod::OK) return 0;
  fmod::EVENT_WAVEBANKINFO vBanks[4];
  fmod::EVENT_PROJECTINFO info;
  // Must match the length of vBanks, which getInfo fills through the pointer below.
  info.maxwavebanks = 4;
  info.wavebankinfo = vBanks;
  pProject->getInfo(&info);
  int lGroups = 0;
  pProject->getNumGroups(&lGroups);
  for (int i = 0; i < lGroups; ++i) {
    fmod::EventGroup* pGroup = nullptr;
    if (pProject->getGroupByIndex(i, false, &pGroup) == fmod::OK) VisitGroup(pGroup, 0);
  }
  fmod::EventCategory* pCategory = nullptr;
  if (gpEvents->getCategory("world", &pCategory) == fmod::OK) pCategory->setPitch(1, fmod::EVENT_PITCHUNITS_OCTAVES);
  unsigned lMemory = 0;
  pProject->getMemoryInfo(0xFFFFFFFF, 0xFFFFFFFF, &lMemory, nullptr);
  // Comes after the walk, since the groups and events visited belong to this project.
  pProject->release();
  return 0;
}
