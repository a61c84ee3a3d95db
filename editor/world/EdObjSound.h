#pragma once

// Sounds: a sound entity file or a sound event placed in the level with a volume, distances and
// switches. The editor does not play it: the object keeps the values, shows an icon, and reads the
// sound's own distances and switches once when the file is set.

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdViewport;

// A sphere as three circles of 32 segments queued as the viewport's helper lines. Objects see only
// the base viewport, which takes lines, not the view pane's sphere buffer; the circles are the same.
void DrawSphereLines(cEdViewport* apViewport, const cVector3f& avCentre, float afRadius, const cColor& aColor);

class cTypeSound : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_SoundEntityFile = 130,      // string
    eProp_Volume = 130,               // float
    eProp_MinDistance = 131,          // float
    eProp_MaxDistance = 132,          // float
    eProp_UseCustomProperties = 130,  // bool
  };

  cTypeSound();
  iEdObjectData* CreateTypeSpecificData() override;
  bool AllowNullEngineObject() const override { return true; }
};

class cEdObjDataSound : public iEdScnObjData {
 public:
  // New sounds are named "Sound".
  explicit cEdObjDataSound(iEdObjectType* apType);
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjSound : public iEdScnObject {
 public:
  // What the file set last turned out to be.
  enum eKind : int { eKind_EntityFile = 0, eKind_Event = 1, eKind_None = 2 };

  explicit cEdObjSound(iEdObjectData* apData) : iEdScnObject(apData) {}

  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  cObjectIcon* BuildIcon() override;

  // Reads the sound's defaults through the sound module. A sound entity file is stored in the
  // editor's relative form, an event name as it is; a name that makes no sound is kept as given,
  // with a warning, so the map still names it; a plain sound file is not taken.
  void SetSoundEntityFile(const tString& asName);

  int GetSoundKind() const { return mlSoundKind; }
  float GetDefaultMinDistance() const { return mfDefaultMinDistance; }
  float GetDefaultMaxDistance() const { return mfDefaultMaxDistance; }
  bool GetUse3D() const { return mbUse3D; }
  bool GetLoop() const { return mbLoop; }
  bool GetStream() const { return mbStream; }
  bool GetOneShot() const { return mbOneShot; }
  bool GetHeadRelative() const { return mbHeadRelative; }

 private:
  tString msSoundEntityFile;
  float mfMinDistance = 1, mfMaxDistance = 5, mfVolume = 1;
  float mfDefaultMinDistance = 0, mfDefaultMaxDistance = 0;
  bool mbUseCustomProperties = false;
  int mlSoundKind = eKind_None;
  bool mbUse3D = false, mbLoop = false, mbStream = false;
  bool mbOneShot = false, mbHeadRelative = false;
};

}  // namespace vyke
