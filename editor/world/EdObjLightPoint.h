#pragma once

// Point lights: light the sphere of their radius around their position. The gobo is a cube map.

#include "editor/world/EdObjLight.h"

namespace vyke {

class cTypePointLight : public iLightSubType {
 public:
  cTypePointLight();

  // The radius and centre of a dragged sphere.
  static void SetUpDataFromSphere(iEdObjectData* apData, const cVector3f& avCentre, float afRadius);
  iEdObjectData* CreateTypeSpecificData() override;
  // The base's handles, then the one that drags the light's radius.
  void CreateManipulators(tEdManipulatorVec& avList) override;
};

class cEdObjPointLightData : public iEdObjLightData {
 public:
  explicit cEdObjPointLightData(iEdObjectType* apType);

  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjPointLight : public iEdObjLight {
 public:
  explicit cEdObjPointLight(iEdObjectData* apData) : iEdObjLight(apData) {}

  // The sphere of the radius in the diffuse colour.
  // While selected: the radius as the viewport's line sphere in the diffuse colour.
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawLightHelpers(const cEdViewportDrawData* apData) override;
  iTexture* LoadGoboTexture(const tString& asFile, const tString& asAnimMode) override;
  iEngineObject* BuildEngineObject() override;
};

class cIconPointLight : public iIconObjectLight {
 public:
  explicit cIconPointLight(iEdObjLight* apParent) : iIconObjectLight(apParent, "Point") {}

  bool Create(const tString& asName) override;
};

}  // namespace vyke
