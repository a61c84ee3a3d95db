/*
 * Opens a library sound from a file or from memory and starts voices from it. With a non-blocking
 * open, the create call returns while loading goes on, so IsLoaded and HasFailedToOpen are asked
 * later and CreateChannel either waits or reports that it is still loading. The open flags stored
 * by the create calls steer those later checks.
 */
#include "engine/backends/mixer/FmodSoundData.h"


#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/FmodSoundChannel.h"
#include "engine/resources/SoundManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// Pause between two checks while CreateChannel waits for an open to finish.
constexpr uint32_t kOpenPollMs = 2;
}  // namespace


cFmodSoundData::cFmodSoundData(const tString& asName, fmod::System* apSystem)
    : iSoundData(asName), mpSystem(apSystem) {}

cFmodSoundData::~cFmodSoundData() {
  if (mpSound) mpSound->release();
}

unsigned cFmodSoundData::Mode(bool abStream, bool abLoop, bool ab3D, bool abNonBlocking) const {
  unsigned lMode = fmod::MODE_UNICODE | fmod::MODE_3D_LINEARROLLOFF | fmod::MODE_SOFTWARE;
  if (abStream) lMode |= fmod::MODE_CREATESTREAM;
  lMode |= abLoop ? fmod::MODE_LOOP_NORMAL : fmod::MODE_LOOP_OFF;
  lMode |= ab3D ? fmod::MODE_3D : fmod::MODE_2D;
  if (abNonBlocking) lMode |= fmod::MODE_NONBLOCKING;
  return lMode;
}

// The count stays 0 when the format cannot be read yet, which CreateChannel takes as the sign to
// try again.
void cFmodSoundData::ReadChannelCount() {
  int lChannels = 0;
  if (mpSound->getFormat(&lChannels, nullptr) == fmod::OK) mlChannels = lChannels;
}

bool cFmodSoundData::CreateFromFile(const tWString& asFile, bool abStream, bool abLoop, bool ab3D,
                                    bool abNonBlocking) {
  // Stored before the open, because CreateChannel names this path if a non-blocking open fails
  // later.
  SetFullPath(asFile);
  mbStream = abStream;
  mbLoop = abLoop;
  mb3D = ab3D;
  mbNonBlocking = abNonBlocking;
  if (mpSystem == nullptr ||
      mpSystem->createSound(asFile.c_str(), Mode(abStream, abLoop, ab3D, abNonBlocking), nullptr, &mpSound) !=
          fmod::OK) {
    // A null sound makes later calls see the failure: IsLoaded is false, HasFailedToOpen is true
    // and CreateChannel returns null.
    mpSound = nullptr;
    Error(eLogLabel_Sound, "Could not create fmod sound %s\n", cString::To8Char(asFile).c_str());
    return false;
  }
  ReadChannelCount();
  return true;
}

bool cFmodSoundData::CreateFromMemory(const void* apData, size_t alSize, bool abStream, bool abLoop, bool ab3D,
                                      bool abNonBlocking) {
  mbStream = abStream;
  mbLoop = abLoop;
  mb3D = ab3D;
  mbNonBlocking = abNonBlocking;
  fmod::CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  // A memory block carries no size of its own, so the library has to be told its length here.
  info.length = static_cast<unsigned>(alSize);
  const unsigned lMode = Mode(abStream, abLoop, ab3D, abNonBlocking) | fmod::MODE_OPENMEMORY;
  if (mpSystem == nullptr || apData == nullptr || mpSystem->createSound(apData, lMode, &info, &mpSound) != fmod::OK) {
    mpSound = nullptr;
    Error(eLogLabel_Sound, "Could not create fmod sound %s from memory\n", GetName().c_str());
    return false;
  }
  ReadChannelCount();
  return true;
}

bool cFmodSoundData::IsLoaded() {
  if (mpSound == nullptr) return false;
  // A blocking open has finished by the time mpSound is set, so no state needs asking.
  if (!mbNonBlocking) return true;
  // Starting from loading means an unanswered query counts as not ready. HasFailedToOpen starts
  // from ready, so there it does not count as a failure.
  fmod::OPENSTATE state = fmod::OPENSTATE_LOADING;
  mpSound->getOpenState(&state);
  return state == fmod::OPENSTATE_READY;
}

bool cFmodSoundData::HasFailedToOpen() {
  if (mpSound == nullptr) return true;
  fmod::OPENSTATE state = fmod::OPENSTATE_READY;
  mpSound->getOpenState(&state);
  return state == fmod::OPENSTATE_ERROR;
}

// Returns a new paused voice, or null. Null with apStillLoading set to true means the open is
// still running and the call can be repeated later; with abWait the call blocks until the open
// ends instead.
iSoundChannel* cFmodSoundData::CreateChannel(bool abWait, bool* apStillLoading) {
  if (mpSound == nullptr) return nullptr;
  if (apStillLoading) *apStillLoading = false;
  if (mbNonBlocking && !IsLoaded()) {
    if (HasFailedToOpen()) {
      Error(eLogLabel_Sound, "Could not create fmod sound %s\n", cString::To8Char(GetFullPath()).c_str());
      return nullptr;
    }
    if (!abWait) {
      if (apStillLoading) *apStillLoading = true;
      return nullptr;
    }
    // The open always ends, ready or failed; it is waited for however long it takes.
    while (!IsLoaded() && !HasFailedToOpen()) cSystem::Sleep(kOpenPollMs);
    // The wait ends on success and on failure alike, so the outcome is checked once more.
    if (HasFailedToOpen()) {
      Error(eLogLabel_Sound, "Could not create fmod sound %s\n", cString::To8Char(GetFullPath()).c_str());
      return nullptr;
    }
  }
  // After a non-blocking open the format may only be readable now.
  if (mlChannels == 0) ReadChannelCount();
  fmod::Channel channel;
  // The true argument starts the voice paused, so nothing is heard before its settings are in
  // place and Play is called.
  if (mpSystem->playSound(fmod::CHANNEL_FREE, mpSound, true, &channel) != fmod::OK) {
    Error(eLogLabel_Sound, "Could not create channel from sound %s\n", GetName().c_str());
    return nullptr;
  }
  return new cFmodSoundChannel(this, mpSystem, channel, GetSoundManager());
}

}  // namespace vyke
