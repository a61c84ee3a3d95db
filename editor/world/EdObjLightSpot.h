#pragma once

// Spot lights: shine along their rotation within the frustum of their field of view (radians),
// aspect, near clip plane and radius. The gobo is a 2D texture.

#include "editor/world/EdObjLight.h"

namespace vyke {

class cLightSpot;

class cTypeSpotLight : public iLightSubType {
 public:
  enum eFloatProp : int {
    eFloatProp_FOV = 90,
    eFloatProp_SpotFalloffPow = 91,
    eFloatProp_Aspect = 92,
    eFloatProp_NearClipPlane = 93,
    eFloatProp_ShadowFadeRange = 94,
    eFloatProp_ShadowBlurAmount = 95,
  };

  cTypeSpotLight();

  // A light dragged from its position towards the point it shines at: the length is its radius.
  static void SetUpDataFromVector(iEdObjectData* apData, const cVector3f& avStart, const cVector3f& avEnd);
  iEdObjectData* CreateTypeSpecificData() override;
  // The base's handles, then the one that drags the light's radius.
  void CreateManipulators(tEdManipulatorVec& avList) override;
};

class cEdObjSpotLightData : public iEdObjLightData {
 public:
  explicit cEdObjSpotLightData(iEdObjectType* apType) : iEdObjLightData(apType) {}

  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjSpotLight : public iEdObjLight {
 public:
  explicit cEdObjSpotLight(iEdObjectData* apData) : iEdObjLight(apData) {}

  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  // The twelve edges of the light's frustum in white.
  // While selected the frustum is drawn again in the viewport's overlay pass, over the scene.
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override;
  void DrawLightHelpers(const cEdViewportDrawData* apData) override;
  iTexture* LoadGoboTexture(const tString& asFile, const tString& asAnimMode) override;
  iEngineObject* BuildEngineObject() override;

  void SetSpotFalloffPow(float afX);
  // Kept as given; the engine light uses at least 0.001.
  void SetNearClipPlane(float afX);
  void SetShadowFadeRange(float afX);
  void SetShadowBlurAmount(float afX);
  cLightSpot* GetEngineSpotLight() const;

 private:
  float mfSpotFalloffPow = 1;
  float mfFOV = 1.0471976f;
  float mfAspect = 1;
  float mfNearClipPlane = 0.1f;
  float mfShadowFadeRange = -1;
  float mfShadowBlurAmount = 6;
};

class cIconObjectLightSpot : public iIconObjectLight {
 public:
  explicit cIconObjectLightSpot(iEdObjLight* apParent) : iIconObjectLight(apParent, "Spot") {}

  bool Create(const tString& asName) override;
};

}  // namespace vyke
