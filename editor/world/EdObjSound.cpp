/*
 * Keeps a placed sound's file name, volume, distances and switches, and draws its reach as
 * spheres, without holding a live sound. Setting the file makes a sound entity just long enough to
 * copy its distances and switches, then gives it back to the engine world to destroy. Two pairs of
 * distances are therefore kept side by side, the object's own and those read from the sound, and
 * UseCustomProperties picks the pair that DrawSelected shows. Property ids are matched per value
 * type, so 130 is the file, the volume or a switch depending on the accessor.
 */
#include "editor/world/EdObjSound.h"

#include <cmath>

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

// A sphere as three circles of 32 segments through the viewport's lines.
void DrawSphereLines(cEdViewport* apViewport, const cVector3f& avCentre, float afRadius, const cColor& aColor) {
  // With three circles this makes 96 lines for each sphere, queued anew on each call.
  constexpr int kSegments = 32;
  for (int lAxes = 0; lAxes < 3; ++lAxes) {
    // Picks the two axes a circle lies in: 0 gives x and y, 1 gives x and z, 2 gives y and z.
    const int a = lAxes == 2 ? 1 : 0, b = lAxes == 0 ? 1 : 2;
    // The start is the point at angle 0, a radius along the first axis. Counting from 1 up to and
    // including 32 brings the last segment back to it and closes the circle. With radius 2, step 8
    // is a quarter turn and lands 2 along the second axis.
    cVector3f vPrev = avCentre;
    vPrev[a] += afRadius;
    for (int i = 1; i <= kSegments; ++i) {
      const float fAngle = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
      cVector3f vNext = avCentre;
      vNext[a] += std::cos(fAngle) * afRadius;
      vNext[b] += std::sin(fAngle) * afRadius;
      apViewport->DrawLine(vPrev, vNext, aColor);
      vPrev = vNext;
    }
  }
}


cTypeSound::cTypeSound() : iEdScnObjType(u"Sound", "Sound") {
  // A sound is drawn from its position and distances alone, so turning or scaling it would change
  // nothing in its spheres.
  SetRotateManipulator(false);
  SetScaleManipulatorMode(eScaleMode_None);
  AddStringProperty(eProp_SoundEntityFile, "SoundEntityFile", "", 0, true);
  AddFloatProperty(eProp_MinDistance, "MinDistance", 1.0f, 1, true);
  AddFloatProperty(eProp_MaxDistance, "MaxDistance", 5.0f, 1, true);
  AddFloatProperty(eProp_Volume, "Volume", 1.0f, 1, true);
  AddBoolProperty(iEdScnObject::kPropActive, "Active", true, 1, true);
  AddBoolProperty(eProp_UseCustomProperties, "UseCustomProperties", false, 1, true);
}

iEdObjectData* cTypeSound::CreateTypeSpecificData() { return new cEdObjDataSound(this); }

cEdObjDataSound::cEdObjDataSound(iEdObjectType* apType) : iEdScnObjData(apType) { SetName(u"Sound"); }

iEdObject* cEdObjDataSound::CreateTypeSpecificObject() { return new cEdObjSound(this); }

cObjectIcon* cEdObjSound::BuildIcon() { return new cObjectIcon(this, "Sound"); }

// The sound is made only to be read. Every path that got one must reach the destroy call below, so
// no early return may be put between the two.
void cEdObjSound::SetSoundEntityFile(const tString& asName) {
  cSoundEntity* pSound = nullptr;
  int lStatus = eKind_None;
  if (!asName.empty()) cEdLoader::LoadSound(asName, &pSound, &lStatus);
  if (pSound == nullptr) {
    mlSoundKind = eKind_None;
    if (!asName.empty()) {
      Warning("Sound '%s' of %s could not be made; its name is kept\n", asName.c_str(),
              cString::To8Char(GetName()).c_str());
    }
    // The name is kept, not emptied, so that a sound missing on this machine is saved as the map had it.
    msSoundEntityFile = asName;
    return;
  }
  // The kind decides at the end how the name is stored, so it is set before that test.
  mlSoundKind = lStatus;
  // Everything needed is copied out here, as the pointer must not be used once the sound is
  // destroyed.
  mfDefaultMinDistance = pSound->GetMinDistance();
  mfDefaultMaxDistance = pSound->GetMaxDistance();
  mbOneShot = pSound->IsOneShot();
  mbHeadRelative = pSound->IsHeadRelative();
  // Without entity data the three switches keep their earlier values.
  if (cSoundEntityData* pData = pSound->GetSoundEntityData()) {
    mbUse3D = pData->GetUse3D();
    mbLoop = pData->GetLoop();
    mbStream = pData->GetStream();
  }
  iEdScnWorld* pWorld = GetScnWorld();
  if (pWorld && pWorld->GetEngineWorld()) pWorld->GetEngineWorld()->DestroySoundEntity(pSound);
  // A file path is shortened to the editor's relative form, while an event name is not a path and
  // must stay untouched. For any other kind the previously stored name remains.
  if (mlSoundKind == eKind_EntityFile) {
    iEditor* pEditor = iEditor::GetSingleton();
    const tWString sWide = cString::To16Char(asName);
    msSoundEntityFile = cString::To8Char(pEditor ? pEditor->GetRelativePath(sWide) : sWide);
  } else if (mlSoundKind == eKind_Event) {
    msSoundEntityFile = asName;
  }
}

bool cEdObjSound::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeSound::eProp_SoundEntityFile) return iEdScnObject::SetPropertyString(alId, asValue);
  SetSoundEntityFile(asValue);
  return true;
}

bool cEdObjSound::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeSound::eProp_SoundEntityFile) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = msSoundEntityFile;
  return true;
}

bool cEdObjSound::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypeSound::eProp_UseCustomProperties) return iEdScnObject::SetPropertyBool(alId, abValue);
  // The switch changes neither pair of distances, so turning it off and on again brings the
  // object's own values back.
  mbUseCustomProperties = abValue;
  return true;
}

bool cEdObjSound::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypeSound::eProp_UseCustomProperties) return iEdScnObject::GetPropertyBool(alId, abValue);
  abValue = mbUseCustomProperties;
  return true;
}

bool cEdObjSound::SetPropertyFloat(int alId, float afValue) {
  switch (alId) {
    case cTypeSound::eProp_Volume: mfVolume = afValue; return true;
    case cTypeSound::eProp_MinDistance: mfMinDistance = afValue; return true;
    case cTypeSound::eProp_MaxDistance: mfMaxDistance = afValue; return true;
    default: return false;
  }
}

bool cEdObjSound::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeSound::eProp_Volume: afValue = mfVolume; return true;
    case cTypeSound::eProp_MinDistance: afValue = mfMinDistance; return true;
    case cTypeSound::eProp_MaxDistance: afValue = mfMaxDistance; return true;
    default: return false;
  }
}

// Goes through the viewport's lines, and needs a viewport to draw anything beyond what the base
// draws.
void cEdObjSound::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  if (pViewport == nullptr) return;
  // The sound's own distances are 0 until a file has been read, so without custom values both
  // spheres shrink to a point at the object.
  const float fMin = mbUseCustomProperties ? mfMinDistance : mfDefaultMinDistance;
  const float fMax = mbUseCustomProperties ? mfMaxDistance : mfDefaultMaxDistance;
  DrawSphereLines(pViewport, GetTranslation(), fMin, cColor(0.6f, 0.6f, 0.6f, 1));
  DrawSphereLines(pViewport, GetTranslation(), fMax, cColor(0.4f, 0.4f, 0.4f, 1));
}

// Draws through the renderer callback instead of the viewport, and only for a selected object,
// though the base part runs either way.
void cEdObjSound::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  if (apData == nullptr || !IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  // Clears the model matrix, since the centre passed below is already the object's position; a
  // matrix left by an earlier draw would shift the spheres.
  pFunctions->SetMatrix(nullptr);
  pGfx->DrawSphere(GetTranslation(), mfMinDistance, cColor(0.6f, 0.6f, 0.6f, 1), 32);
  pGfx->DrawSphere(GetTranslation(), mfMaxDistance, cColor(0.4f, 0.4f, 0.4f, 1), 32);
}

}  // namespace vyke
