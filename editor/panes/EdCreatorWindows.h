#pragma once

// The creator windows of the modes that need no more than a few plain inputs: areas (the area
// class), billboards (base name, material, colour), fog areas (colour), lights (base name and
// kind), particle systems (base name, file, colour), sounds (base name, sound file) and exposure
// areas (base name and the three tone values). Each writes what it holds into a new object's
// data or lets its mode read it. Main thread only.

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdInputFile;
class cEdInputNumber;

class cEdWindowAreas : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
};

// The Light Masks mode's window: the kind of mask to drag out.
class cEdWindowLightMasks : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
};

class cEdWindowBillboards : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
  // "MaterialFile" and "BillboardColor".
  bool SetUpCreationData(iEdObjectData* apData) override;
  cEdInputFile* GetMaterialInput() const { return mpMaterial; }
  cEdInputColor* GetColorInput() const { return mpColor; }

 private:
  cEdInputFile* mpMaterial = nullptr;
  cEdInputColor* mpColor = nullptr;
};

class cEdWindowFogAreas : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
  cEdInputColor* GetColorInput() const { return mpColor; }
  // What the mode writes into a new fog area's "Color".
  cColor GetFogColor() const;

 private:
  cEdInputColor* mpColor = nullptr;
};

class cEdWindowLights : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
};

class cEdWindowParticleSystems : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
  // "File" and "Color".
  bool SetUpCreationData(iEdObjectData* apData) override;
  cEdInputFile* GetFileInput() const { return mpFile; }
  cEdInputColor* GetColorInput() const { return mpColor; }

 private:
  cEdInputFile* mpFile = nullptr;
  cEdInputColor* mpColor = nullptr;
};

class cEdWindowSounds : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
  cEdInputFile* GetSoundFileInput() const { return mpSoundFile; }
  // The "Sound file" text, narrowed.
  tString GetSoundFile() const;

 private:
  cEdInputFile* mpSoundFile = nullptr;
};

class cEdWindowExposureAreas : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;
  void OnCreateLayout() override;
  // The three values as the inputs hold them (an untouched input reads 0).
  bool SetUpCreationData(iEdObjectData* apData) override;
  cEdInputNumber* GetExposureInput() const { return mpExposure; }
  cEdInputNumber* GetWhiteCutInput() const { return mpWhiteCut; }
  cEdInputNumber* GetTransitionTimeInput() const { return mpTransitionTime; }

 private:
  cEdInputNumber* mpExposure = nullptr;
  cEdInputNumber* mpWhiteCut = nullptr;
  cEdInputNumber* mpTransitionTime = nullptr;
};

}  // namespace vyke
