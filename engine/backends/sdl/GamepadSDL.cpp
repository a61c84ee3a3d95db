/*
 * Turns the frame's SDL controller events into button and axis state plus queues of changes.
 * Update reads the events collected by the low-level input, keeps those with this pad's instance
 * id, applies the dead zone and then decides whether the frame must be thrown away. Each change
 * sits in two queues, one for all changes and one for its kind, and taking it from one removes it
 * from the other. The dead zone is a single value shared by all pads.
 */
#include "engine/backends/sdl/GamepadSDL.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

// Raw values run from -32768 to 32767, so the lowest comes out just below -1 and is clamped in
// Update; 32767 gives about 0.99998.
const float cGamepadSDL::kAxisScale = static_cast<float>(1.0 / 32767.5);

namespace {

constexpr int kButtonNum = 15;
constexpr int kAxisNum = 6;
// More of these in one frame than a hand can make means a flaky pad; it is reset.
constexpr int kMaxResetSignsPerFrame = 20;

// Shared by every pad; main thread only.
float gfAxisDeadZone = 5000.0f * cGamepadSDL::kAxisScale;

// Tests the stick's distance from the centre, not each axis. With the default of about 0.153,
// (0.1, 0.12) has length 0.156 and is kept whole, though either axis alone would fall inside.
void ApplyStickDeadZone(float& afX, float& afY) {
  if (std::sqrt(afX * afX + afY * afY) < gfAxisDeadZone) {
    afX = 0;
    afY = 0;
  }
}

}  // namespace

cGamepadSDL::cGamepadSDL(cLowLevelInputSDL* apLowLevelInput, int alIndex)
    : iGamepad("SDL Portable Gamepad", alIndex), mpLowLevelInput(apLowLevelInput) {
  mpController = SDL_GameControllerOpen(alIndex);
  // The button and axis lists stay empty here, so the range checks in the getters and in Update
  // cover a pad that did not open.
  if (mpController == nullptr) return;

  SDL_Joystick* pJoystick = SDL_GameControllerGetJoystick(mpController);
  // SDL's events name a pad by this id, while the records handed to the game carry mlIndex.
  mlInstanceId = SDL_JoystickInstanceID(pJoystick);
  const char* sName = SDL_GameControllerName(mpController);
  msName = sName != nullptr ? sName : "";

  mvButtons.assign(kButtonNum, false);
  mvAxes.assign(kAxisNum, 0.0f);

  mpHaptic = SDL_HapticOpenFromJoystick(pJoystick);
  // A device that cannot rumble is closed at once, so a non-null mpHaptic means rumble is ready
  // for SetRumble.
  if (mpHaptic != nullptr && SDL_HapticRumbleInit(mpHaptic) != 0) {
    SDL_HapticClose(mpHaptic);
    mpHaptic = nullptr;
  }
}

cGamepadSDL::~cGamepadSDL() {
  // The haptic device was opened from the controller's joystick, so it is closed first.
  if (mpHaptic != nullptr) {
    SDL_HapticRumbleStop(mpHaptic);
    SDL_HapticClose(mpHaptic);
  }
  if (mpController != nullptr) SDL_GameControllerClose(mpController);
}

void cGamepadSDL::ResetState() {
  std::fill(mvButtons.begin(), mvButtons.end(), false);
  std::fill(mvAxes.begin(), mvAxes.end(), 0.0f);
}

void cGamepadSDL::Update() {
  // Changes not taken since the last Update are dropped; the button and axis state carries over.
  mlstInputUpdates.clear();
  mlstButtonsPressed.clear();
  mlstButtonsReleased.clear();
  mlstAxisChanges.clear();

  int lResetSigns = 0;
  bool bRemoved = false;
  for (const SDL_Event& event : mpLowLevelInput->GetFrameEvents()) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEREMOVED:
        if (event.cdevice.which == mlInstanceId) bRemoved = true;
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        if (event.cbutton.which != mlInstanceId) break;
        bool bPressed = event.cbutton.state == SDL_PRESSED;
        // Counted before the check for unchanged buttons, so repeated releases count too.
        if (!bPressed) ++lResetSigns;
        int lButton = event.cbutton.button;
        // SDL knows more buttons (paddles, touchpad) than a pad keeps.
        if (lButton >= GetNumButtons() || mvButtons[lButton] == bPressed) break;
        cGamepadInputData data(mlIndex, eGamepadInputType_Button, lButton, bPressed ? 1.0f : 0.0f);
        (bPressed ? mlstButtonsPressed : mlstButtonsReleased).push_back(data);
        mlstInputUpdates.push_back(data);
        mvButtons[lButton] = bPressed;
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.which != mlInstanceId) break;
        int lAxis = event.caxis.axis;
        if (lAxis >= GetNumAxes()) break;
        float fPos = cMath::Clamp(static_cast<float>(event.caxis.value) * kAxisScale, -1.0f, 1.0f);
        // The stored value has been through the last frame's dead zone, but the queued one has
        // not. A stick resting at 0.1 is stored as 0, so its next event at 0.1 is queued as a
        // change again.
        if (fPos != mvAxes[lAxis]) {
          cGamepadInputData data(mlIndex, eGamepadInputType_Axis, lAxis, fPos);
          mlstAxisChanges.push_back(data);
          mlstInputUpdates.push_back(data);
        }
        if (event.caxis.value == 0 || event.caxis.value == 16384) ++lResetSigns;
        mvAxes[lAxis] = fPos;
        break;
      }
      default:
        break;
    }
  }

  // Done after all events, so that a stick is judged with both of its axes up to date. Axes 4 and
  // 5 are tested singly.
  if (GetNumAxes() >= kAxisNum) {
    ApplyStickDeadZone(mvAxes[0], mvAxes[1]);
    ApplyStickDeadZone(mvAxes[2], mvAxes[3]);
    for (int i = 4; i < 6; ++i) {
      if (std::fabs(mvAxes[i]) < gfAxisDeadZone) mvAxes[i] = 0;
    }
  }

  // A reset leaves no release records, so held buttons simply read as up. It comes before the time
  // stamp below, so a discarded frame does not count as input.
  if (bRemoved || lResetSigns > kMaxResetSignsPerFrame) {
    mlstInputUpdates.clear();
    mlstButtonsPressed.clear();
    mlstButtonsReleased.clear();
    mlstAxisChanges.clear();
    ResetState();
  }

  // Axis noise inside half the dead zone is not a sign of a player.
  for (const cGamepadInputData& data : mlstInputUpdates) {
    // Any button change counts. An axis at 0.1 counts as well, being above half the default dead
    // zone (0.076), even though GetAxisValue reads 0.
    if (data.mInputType != eGamepadInputType_Axis || std::fabs(data.mfInputValue) > gfAxisDeadZone * 0.5f) {
      mlLastInputTime = cSystem::GetApplicationTime();
      break;
    }
  }
}

void cGamepadSDL::ClearInputState() { ResetState(); }

float cGamepadSDL::GetTimeSinceLastInput() {
  // The clock is in milliseconds and the result in seconds: 2500 gives 2.5. Before the first input
  // the result is the largest float.
  if (mlLastInputTime < 0) return FLT_MAX;
  return static_cast<float>(static_cast<int64_t>(cSystem::GetApplicationTime()) - mlLastInputTime) * 0.001f;
}

cGamepadInputData cGamepadSDL::TakeFirst(tInputDataList& alstFrom, tInputDataList& alstMirror) {
  if (alstFrom.empty()) return cGamepadInputData();
  // Copied before the pop, which destroys the record in the list.
  cGamepadInputData data = alstFrom.front();
  alstFrom.pop_front();
  // The same change seen through the other queue is taken as well.
  alstMirror.remove(data);
  return data;
}

cGamepadInputData cGamepadSDL::GetInputUpdate() {
  if (mlstInputUpdates.empty()) return cGamepadInputData();
  const cGamepadInputData& front = mlstInputUpdates.front();
  tInputDataList* pTyped = &mlstAxisChanges;
  // Button records hold 1 for a press and 0 for a release, which tells the two button queues
  // apart.
  if (front.mInputType == eGamepadInputType_Button) {
    pTyped = front.mfInputValue != 0 ? &mlstButtonsPressed : &mlstButtonsReleased;
  }
  return TakeFirst(mlstInputUpdates, *pTyped);
}

cGamepadInputData cGamepadSDL::GetButton() { return TakeFirst(mlstButtonsPressed, mlstInputUpdates); }

cGamepadInputData cGamepadSDL::GetReleasedButton() { return TakeFirst(mlstButtonsReleased, mlstInputUpdates); }

cGamepadInputData cGamepadSDL::GetUpdatedAxis() { return TakeFirst(mlstAxisChanges, mlstInputUpdates); }

bool cGamepadSDL::ButtonIsDown(eGamepadButton aButton) {
  if (aButton < 0 || aButton >= GetNumButtons()) return false;
  return mvButtons[aButton];
}

float cGamepadSDL::GetAxisValue(eGamepadAxis aAxis) {
  if (aAxis < 0 || aAxis >= GetNumAxes()) return 0;
  return mvAxes[aAxis];
}

float cGamepadSDL::GetAxisDeadZoneRadiusValue() { return gfAxisDeadZone; }

// On the same scale as the axes, where 1 is full travel. It takes effect for each pad at its next
// Update.
void cGamepadSDL::SetAxisDeadZoneRadiusValue(float afValue) { gfAxisDeadZone = afValue; }

eGamepadHatState cGamepadSDL::GetHatCurrentState(eGamepadHat aHat) {
  (void)aHat;
  return eGamepadHatState_Centered;
}

bool cGamepadSDL::HatIsInState(eGamepadHat aHat, eGamepadHatState aState) {
  return (GetHatCurrentState(aHat) & aState) != 0;
}

cVector2l cGamepadSDL::GetBallAbsPos(eGamepadBall aBall) {
  (void)aBall;
  return cVector2l(0, 0);
}

cVector2l cGamepadSDL::GetBallRelPos(eGamepadBall aBall) {
  (void)aBall;
  return cVector2l(0, 0);
}

void cGamepadSDL::SetRumble(float afValue, int alMillisec) {
  if (mpHaptic == nullptr) return;
  if (afValue > 0) {
    // A duration of -1 becomes 4294967295 in the cast, which SDL takes as endless.
    SDL_HapticRumblePlay(mpHaptic, afValue, static_cast<Uint32>(alMillisec));
  } else {
    SDL_HapticRumbleStop(mpHaptic);
  }
}

void cGamepadSDL::SetColorLED(const cColor& aColor) { (void)aColor; }

cColor cGamepadSDL::GetColorLED() { return cColor(0, 0, 0, 0); }

}  // namespace vyke
