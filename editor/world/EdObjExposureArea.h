#pragma once

// Exposure areas: a box in the level, the object's scale its size, carrying an exposure, a white
// cut and a transition time for the engine's exposure area, which the icon wrapper owns. Every
// value is written straight through to the engine area.

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cExposureArea;

class cTypeExposureArea : public iEdScnObjType {
 public:
  enum eProp : int { eProp_Exposure = 80000, eProp_WhiteCut = 80001, eProp_TransitionTime = 80002 };

  cTypeExposureArea();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdObjExposureAreaData : public iEdScnObjData {
 public:
  explicit cEdObjExposureAreaData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjExposureArea : public iEdScnObject {
 public:
  explicit cEdObjExposureArea(iEdObjectData* apData) : iEdScnObject(apData) {}

  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  iEngineObject* BuildEngineObject() override;
  void DrawSelected(const cEdViewportDrawData* apData) override;

  cExposureArea* GetEngineArea() const;

 private:
  float mfExposure = 0, mfWhiteCut = 10, mfTransitionTime = 1;
};

class cIconObjectExposureArea : public iIconObject {
 public:
  explicit cIconObjectExposureArea(cEdObjExposureArea* apParent) : iIconObject(apParent, "ExposureArea") {}
  ~cIconObjectExposureArea() override;

  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpArea != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;

  cExposureArea* GetArea() const { return mpArea; }

 private:
  cWorld* GetEngineWorld() const;
  cExposureArea* mpArea = nullptr;
};

}  // namespace vyke
