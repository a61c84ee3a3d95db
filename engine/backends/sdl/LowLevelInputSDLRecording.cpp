// Input recording, playback and their file format, for cLowLevelInputSDL.

#include <SDL.h>

#include <bit>
#include <cstring>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

static_assert(std::endian::native == std::endian::little, "recordings are written as they lie in memory");
// Events are written as raw structs, so a target with another event size must not build: it would
// split existing files at the wrong places.
static_assert(sizeof(SDL_Event) == 56, "recordings store 56-byte events");

// The low byte is written first, so a file begins with the characters P, I, Y, V.
constexpr int32_t kRecordingMagic = ('V' << 24) | ('Y' << 16) | ('I' << 8) | 'P';
// Two one-byte flags and six 32-bit integers: 2 + 6 * 4 = 26. Keep it in step with RecordFrame and
// ReadPlaybackFrames.
constexpr uint64_t kFrameHeaderSize = 26;
constexpr uint64_t kEventSize = sizeof(SDL_Event);
// A tail shorter than this is not taken for a frame at all.
constexpr uint64_t kMinFrameTail = 18;

bool IsKeyEvent(const SDL_Event& aEvent) { return aEvent.type == SDL_KEYDOWN || aEvent.type == SDL_KEYUP; }

// Both ends are included, so one key is tested by passing it twice. Ranges work for F1 to F12
// because SDL gives them consecutive key codes.
bool IsKeyEventOf(const SDL_Event& aEvent, SDL_Keycode aFirst, SDL_Keycode aLast) {
  return IsKeyEvent(aEvent) && aEvent.key.keysym.sym >= aFirst && aEvent.key.keysym.sym <= aLast;
}

bool IsControllerInput(const SDL_Event& aEvent) {
  return aEvent.type == SDL_CONTROLLERAXISMOTION || aEvent.type == SDL_CONTROLLERBUTTONDOWN ||
         aEvent.type == SDL_CONTROLLERBUTTONUP;
}

bool IsMouseEvent(const SDL_Event& aEvent) {
  return aEvent.type == SDL_MOUSEMOTION || aEvent.type == SDL_MOUSEBUTTONDOWN || aEvent.type == SDL_MOUSEBUTTONUP ||
         aEvent.type == SDL_MOUSEWHEEL;
}

// The debug keys a playback leaves to the live keyboard.
bool IsPlaybackControlKey(const SDL_Event& aEvent) {
  return IsKeyEventOf(aEvent, SDLK_F1, SDLK_F12) || IsKeyEventOf(aEvent, SDLK_INSERT, SDLK_INSERT) ||
         IsKeyEventOf(aEvent, SDLK_HOME, SDLK_HOME);
}

// F1 and Home are recorded in both modes, while F2 to F12 and Insert are recorded in neither.
// Gamepad-only mode also keeps controller removal, but not the arrival of a controller.
bool KeepWhenRecording(const SDL_Event& aEvent, bool abGamepadOnly) {
  if (abGamepadOnly) {
    return IsControllerInput(aEvent) || aEvent.type == SDL_CONTROLLERDEVICEREMOVED ||
           IsKeyEventOf(aEvent, SDLK_F1, SDLK_F1) || IsKeyEventOf(aEvent, SDLK_HOME, SDLK_HOME);
  }
  return !IsKeyEventOf(aEvent, SDLK_F2, SDLK_F12) && !IsKeyEventOf(aEvent, SDLK_INSERT, SDLK_INSERT);
}

// T must be one of the SDL_Event union's own records, which are no larger than the event. Each
// starts with the type, so the copy sets that too.
template <class T>
void CopyRecord(SDL_Event& aDest, const T& aSource) {
  std::memcpy(&aDest, &aSource, sizeof(T));
}

// A recording file is outside input: only key, text, mouse, controller and window events
// are replayed, each copied by its own record into a zeroed event so that no stray bytes
// (pointer fields of other records among them) survive, and texts end inside their array.
bool CleanRecordedEvent(const SDL_Event& aRaw, SDL_Event& aClean) {
  aClean = SDL_Event{};
  switch (aRaw.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      CopyRecord(aClean, aRaw.key);
      return true;
    case SDL_TEXTINPUT:
      CopyRecord(aClean, aRaw.text);
      aClean.text.text[sizeof(aClean.text.text) - 1] = '\0';
      return true;
    case SDL_MOUSEMOTION:
      CopyRecord(aClean, aRaw.motion);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      CopyRecord(aClean, aRaw.button);
      return true;
    case SDL_MOUSEWHEEL:
      CopyRecord(aClean, aRaw.wheel);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      CopyRecord(aClean, aRaw.caxis);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      CopyRecord(aClean, aRaw.cbutton);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
      CopyRecord(aClean, aRaw.cdevice);
      return true;
    case SDL_WINDOWEVENT:
      CopyRecord(aClean, aRaw.window);
      return true;
    default:
      // The caller skips such an event, so a loaded frame can hold fewer events than its stored
      // count.
      return false;
  }
}

void AppendBytes(std::vector<unsigned char>& avOut, const void* apData, size_t alSize) {
  const auto* pBytes = static_cast<const unsigned char*>(apData);
  avOut.insert(avOut.end(), pBytes, pBytes + alSize);
}

void AppendInt32(std::vector<unsigned char>& avOut, int32_t alX) { AppendBytes(avOut, &alX, sizeof(alX)); }

void AppendBool(std::vector<unsigned char>& avOut, bool abX) { avOut.push_back(abX ? 1 : 0); }

}  // namespace

void cLowLevelInputSDL::StartInputRecording(const tWString& asFile, bool abGamepadOnly) {
  // Recording and playback exclude each other, since both use the frame queue and mbGamepadOnly.
  if (mbPlayingBack || mbRecording) return;

  mvFrameQueue.clear();
  if (mpRecordFile != nullptr) {
    std::fclose(mpRecordFile);
    mpRecordFile = nullptr;
  }

  mpRecordFile = cSystem::FileOpen(asFile, u"wb");
  if (mpRecordFile == nullptr) {
    Error(eLogLabel_Input, "Failed to start recording input, could not open file '%s'",
          cString::To8Char(asFile).c_str());
    return;
  }

  // Set only once the file is open, so a failed open leaves the back end in its normal live state.
  mbRecording = true;
  mbGamepadOnly = abGamepadOnly;

  cVector2l vScreenSize = GetScreenSize();
  std::vector<unsigned char> vHeader;
  AppendInt32(vHeader, kRecordingMagic);
  // Height goes before width, and StartInputPlayback reads them in that order. The whole header
  // takes 4 + 4 + 4 + 1 = 13 bytes.
  AppendInt32(vHeader, vScreenSize.y);
  AppendInt32(vHeader, vScreenSize.x);
  AppendBool(vHeader, abGamepadOnly);
  std::fwrite(vHeader.data(), 1, vHeader.size(), mpRecordFile);
  std::fflush(mpRecordFile);
}

void cLowLevelInputSDL::StopInputRecording() {
  if (!mbRecording) return;
  mbRecording = false;
  mbGamepadOnly = false;
  if (mpRecordFile != nullptr) std::fclose(mpRecordFile);
  mpRecordFile = nullptr;
  mvFrameQueue.clear();
}

void cLowLevelInputSDL::RecordFrame() {
  cInputFrame frame;
  frame.mvMouseRelPos = mvMouseRelPos;
  frame.mvMouseAbsPos = mvMouseAbsPos;
  frame.mbWindowGrab = mbGrabWanted;
  frame.mbRelativeMouse = mbRelativeMouseWanted;
  for (const SDL_Event& event : mvEvents) {
    // The list is only filtered into the copy; the live events stay as they are.
    if (KeepWhenRecording(event, mbGamepadOnly)) frame.mvEvents.push_back(event);
  }

  // Reseeding the running game with the stored number is what makes playback repeatable:
  // EndInputUpdate applies the same seed after the same frame.
  frame.mlRandomSeed = cMath::RandRectl(0, 100000);
  cMath::Randomize(frame.mlRandomSeed);

  if (mpRecordFile != nullptr) {
    std::vector<unsigned char> vRecord;
    // A frame with three events takes 26 + 3 * 56 = 194 bytes.
    vRecord.reserve(kFrameHeaderSize + frame.mvEvents.size() * kEventSize);
    AppendBool(vRecord, frame.mbWindowGrab);
    AppendBool(vRecord, frame.mbRelativeMouse);
    AppendInt32(vRecord, frame.mvMouseRelPos.x);
    AppendInt32(vRecord, frame.mvMouseRelPos.y);
    AppendInt32(vRecord, frame.mvMouseAbsPos.x);
    AppendInt32(vRecord, frame.mvMouseAbsPos.y);
    AppendInt32(vRecord, frame.mlRandomSeed);
    AppendInt32(vRecord, static_cast<int32_t>(frame.mvEvents.size()));
    if (!frame.mvEvents.empty()) AppendBytes(vRecord, frame.mvEvents.data(), frame.mvEvents.size() * kEventSize);
    std::fwrite(vRecord.data(), 1, vRecord.size(), mpRecordFile);
    // Flushed per frame, so that after a crash of the program the file still holds the frames up
    // to then.
    std::fflush(mpRecordFile);
  }
  // Written frames are never read back while recording, so none is kept in memory.
}

void cLowLevelInputSDL::StartInputPlayback(const tWString& asFile) {
  if (mbPlayingBack || mbRecording) return;

  mvFrameQueue.clear();
  tString sFile = cString::To8Char(asFile);

  cBinaryBuffer data;
  if (!data.LoadFromFile(asFile)) {
    Error(eLogLabel_Input, "Failed to load input playback '%s' data\n", sFile.c_str());
    return;
  }

  // Set after the load, so an unreadable file leaves live input in charge. The flags raised here
  // are taken back below if the header does not match.
  mbPlayingBack = true;
  mbPlaybackPaused = false;

  int32_t lMagic = data.GetInt32();
  int32_t lHeight = data.GetInt32();
  int32_t lWidth = data.GetInt32();
  mbGamepadOnly = data.GetBool();

  if (lMagic != kRecordingMagic) {
    Error(eLogLabel_Input, "Failed to load input playback '%s'. Incorrect header", sFile.c_str());
    mbPlayingBack = false;
    mbGamepadOnly = false;
    mbPlaybackPaused = false;
    return;
  }

  cVector2l vScreenSize = GetScreenSize();
  // Only a warning, because playback still runs; the recorded positions are used as stored,
  // without scaling to the present screen.
  if (lWidth != vScreenSize.x || lHeight != vScreenSize.y) {
    Warning(eLogLabel_Input, 1,
            "Input was recorded at a different resolution (%d %d). This can cause issues when playing back.", lWidth,
            lHeight);
  }

  ReadPlaybackFrames(data, asFile);
  // Taken before any frame is played, as GetInputPlaybackProgress subtracts the remaining queue
  // from it. For a cut file it counts just the whole frames.
  mlPlaybackFrameTotal = static_cast<int32_t>(mvFrameQueue.size());
}

// Every count is checked against the bytes that are really left, so a cut or forged file
// can neither read past its data nor make the reader allocate for events it does not hold.
void cLowLevelInputSDL::ReadPlaybackFrames(cBinaryBuffer& aData, const tWString& asFile) {
  const uint64_t lSize = aData.GetSize();
  while (lSize - aData.GetPos() >= kMinFrameTail) {
    // A tail of 18 to 25 bytes is reported as a cut frame, while a shorter one ends the loop
    // without a message.
    bool bCut = lSize - aData.GetPos() < kFrameHeaderSize;
    cInputFrame frame;
    uint32_t lEventNum = 0;
    if (!bCut) {
      frame.mbWindowGrab = aData.GetBool();
      frame.mbRelativeMouse = aData.GetBool();
      frame.mvMouseRelPos.x = aData.GetInt32();
      frame.mvMouseRelPos.y = aData.GetInt32();
      frame.mvMouseAbsPos.x = aData.GetInt32();
      frame.mvMouseAbsPos.y = aData.GetInt32();
      frame.mlRandomSeed = aData.GetInt32();
      // As an unsigned number, a negative count becomes at least 2147483648, which the size check
      // below then measures like any other.
      lEventNum = static_cast<uint32_t>(aData.GetInt32());
      // The product is taken in 64 bits so that it cannot wrap. With 100 bytes left, one event
      // (56) fits and two (112) mark the frame as cut.
      bCut = lEventNum > 0 && uint64_t(lEventNum) * kEventSize > lSize - aData.GetPos();
    }
    if (bCut) {
      Error(eLogLabel_Input, "Failed to parse full input recording, might have crashed during recording '%s'\n",
            cString::To8Char(asFile).c_str());
      // Frames read before the cut stay queued and are still played.
      return;
    }

    frame.mvEvents.reserve(lEventNum);
    for (uint32_t i = 0; i < lEventNum; ++i) {
      SDL_Event raw;
      // Reads the full event size even for types that are then dropped, which keeps the position
      // at the start of the next event.
      aData.GetData(&raw, kEventSize);
      SDL_Event clean;
      if (CleanRecordedEvent(raw, clean)) frame.mvEvents.push_back(clean);
    }
    mvFrameQueue.push_back(std::move(frame));
  }
}

// Also called by ApplyPlaybackFrame when the queue runs out. Frames left by an early stop stay
// queued until the next start of a recording or playback clears them.
void cLowLevelInputSDL::StopInputPlayback() {
  mbPlayingBack = false;
  mbGamepadOnly = false;
  mbPlaybackPaused = false;
}

void cLowLevelInputSDL::ApplyPlaybackFrame() {
  if (mvFrameQueue.empty()) {
    // Returns before the filtering below, so the live events of this update already reach the
    // devices.
    StopInputPlayback();
    return;
  }

  std::vector<SDL_Event> vKept;
  for (const SDL_Event& event : mvEvents) {
    // A gamepad-only playback replaces just the controller input, leaving live keyboard and mouse
    // events in the list. A full one drops everything live but the control keys, and the mouse too
    // unless paused.
    bool bKeep = mbGamepadOnly ? !IsControllerInput(event)
                               : IsPlaybackControlKey(event) || (mbPlaybackPaused && IsMouseEvent(event));
    if (bKeep) vKept.push_back(event);
  }
  mvEvents = std::move(vKept);

  // EndInputUpdate does not pop while paused either, so playback resumes with this same frame.
  if (mbPlaybackPaused) return;

  // The front frame stays queued until EndInputUpdate applies its seed.
  const cInputFrame& frame = mvFrameQueue.front();
  // A recorded time is on the clock of the run that recorded it: the played events happen now.
  const Uint32 lNow = SDL_GetTicks();
  // Copied by value, since the queued frame is const and only the copy gets the new time.
  for (SDL_Event event : frame.mvEvents) {
    event.common.timestamp = lNow;
    mvEvents.push_back(event);
  }
  mbRelativeMouseWanted = frame.mbRelativeMouse;
  mbGrabWanted = frame.mbWindowGrab;
  mvMouseAbsPos = frame.mvMouseAbsPos;
  mvMouseRelPos = frame.mvMouseRelPos;

  // Overrides the grab BeginInputUpdate has just chosen from the live pointer, so the recorded
  // modes hold even with the real pointer outside the window.
  if (SDL_Window* pWindow = GetWindow()) SDL_SetWindowGrab(pWindow, mbGrabWanted ? SDL_TRUE : SDL_FALSE);
  SetRelativeMouseMode(mbRelativeMouseWanted);
}

}  // namespace vyke
