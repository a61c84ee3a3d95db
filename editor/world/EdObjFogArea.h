#pragma once

// Fog areas: a box of local fog, the object's world matrix making a unit box into the volume.
// Every property change is written straight into the engine fog area, which the wrapper owns.

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdViewport;
class cFogArea;

class cTypeFogArea : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_Color = 50,                     // colour
    eProp_Start = 50,                     // float
    eProp_End = 51,                       // float
    eProp_FalloffExp = 52,                // float
    eProp_Brightness = 53,                // float
    eProp_NoiseStrength = 54,             // float
    eProp_NoiseSize = 55,                 // float
    eProp_ShownBacksideWhenInside = 50,   // bool
    eProp_ShownBacksideWhenOutside = 51,  // bool
    eProp_Underwater = 52,                // bool
    eProp_Skybox = 53,                    // bool
    eProp_NoiseTurbulence = 50,           // vector3
  };

  cTypeFogArea();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdObjFogAreaData : public iEdScnObjData {
 public:
  explicit cEdObjFogAreaData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

// Queues the twelve edges of the unit box under the matrix as the viewport's helper lines. Objects
// see only the base viewport, which takes lines, not the view pane's box buffer; the edges are the same.
void DrawWorldLineBox(cEdViewport* apViewport, const cMatrixf& a_mtxBox, const cColor& aColor);
// Draws the unit box under the object's world matrix through the viewport (fog and exposure areas).
void DrawWorldUnitBox(iEdScnObject* apObject, const cEdViewportDrawData* apData, const cColor& aColor);
// The unit box under the object's world matrix as a helper, while the object is selected.
void DrawSelectedUnitBoxHelper(iEdScnObject* apObject, const cEdViewportDrawData* apData);

class cEdObjFogArea : public iEdScnObject {
 public:
  explicit cEdObjFogArea(iEdObjectData* apData) : iEdScnObject(apData) {}

  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  iEngineObject* BuildEngineObject() override;

  cFogArea* GetEngineFogArea() const;

  // The values kept only by the engine fog area; the types' defaults while it is missing.
  bool GetIsUnderwater() const;
  float GetNoiseStrength() const;
  float GetNoiseSize() const;
  cVector3f GetNoiseTurbulence() const;
  bool GetFogSkybox() const;

 private:
  cColor mColor = cColor(0, 0, 0, 1);
  float mfBrightness = 1, mfStart = 0, mfEnd = 10, mfFalloffExp = 1;
  bool mbShownBacksideWhenOutside = false;
  bool mbShownBacksideWhenInside = true;
};

class cIconObjectFogArea : public iIconObject {
 public:
  explicit cIconObjectFogArea(cEdObjFogArea* apParent) : iIconObject(apParent, "FogArea") {}
  ~cIconObjectFogArea() override;

  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpFogArea != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void SetCulledByDistance(bool abX) override;
  void SetCulledByFog(bool abX) override;
  cBoundingVolume* GetEntityBoundingVolume() override;

  cFogArea* GetFogArea() const { return mpFogArea; }

 private:
  cWorld* GetEngineWorld() const;
  cFogArea* mpFogArea = nullptr;
};

}  // namespace vyke
