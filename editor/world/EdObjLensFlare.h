#pragma once

// Lens flares: an engine lens flare with three sub-types (anamorphic, halo, multi-iris), each
// with its switch, material, size and colour, plus the flare's cones, glare and ranges. The icon
// wrapper owns the engine flare and every setter writes straight through to it.

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cLensFlare;

// "Anamorphic", "Flare", "MultiIris" for the sub-types 0, 1, 2; empty past them.
tString LensFlareSubTypeName(int alIndex);

// Which guide cones a flare shows: the inner one when 0 < inner < outer and inner < pi, the outer
// one when 0 < outer < pi.
struct cLensFlareCones {
  bool mbInner = false;
  bool mbOuter = false;
};
cLensFlareCones LensFlareConesToDraw(float afInnerFOV, float afOuterFOV);

class cTypeLensFlare : public iEdScnObjType {
 public:
  static constexpr int kSubTypes = 3;
  enum eProp : int {
    eProp_SubType = 1000,  // + sub-type: bool "Active", string "Material", vector2 "Size", colour "Color"
    eProp_MultiIrisSeed = 1000,               // int
    eProp_MultiIrisCount = 1001,              // int
    eProp_UseParentMeshForOcclusion = 1003,   // bool
    eProp_ShrinkWhenOccluded = 1004,          // bool
    eProp_MulMultiIrisWithGlare = 1005,       // bool
    eProp_SourceSize = 1000,                  // vector3
    eProp_OuterFOV = 1000,                    // float
    eProp_InnerFOV = 1001,                    // float
    eProp_GlareBrightness = 1002,             // float
    eProp_GlareFOV = 1003,                    // float
    eProp_GlareStareAt = 1004,                // float
    eProp_SizeChangeBasedOnDistance = 1005,   // float
    eProp_Brightness = 1006,                  // float
    eProp_MultiIrisTextureAtlasGrid = 1003,   // vector2
    eProp_RangeMax = 1004,                    // vector2
    eProp_RangeMin = 1005,                    // vector2
    eProp_GlareRange = 1006,                  // vector2
  };

  cTypeLensFlare();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdObjLensFlareData : public iEdScnObjData {
 public:
  explicit cEdObjLensFlareData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjLensFlare : public iEdScnObject {
 public:
  explicit cEdObjLensFlare(iEdObjectData* apData) : iEdScnObject(apData) {}

  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override;
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override;
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  // Moves and turns the flare; the matrix's scale is not taken.
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  // After the scene, while selected: the direction arrow and the view cones again.
  void DrawHelpers(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  iEngineObject* BuildEngineObject() override;

  // A material that does not load keeps its name, with a warning, and the sub-type draws without.
  void SetMaterial(int alSubType, const tString& asFile);
  cLensFlare* GetEngineFlare() const;

 private:
  // The engine sub-type draws while switched on and given a material.
  void UpdateActive(int alSubType);
  // The arrow along the frame's +y and the inner and outer cones about it; leaves the model
  // matrix reset.
  void DrawArrowAndCones(const cEdViewportDrawData* apData, const cMatrixf& a_mtxFrame);

  bool mvActive[cTypeLensFlare::kSubTypes] = {};
  cColor mvColor[cTypeLensFlare::kSubTypes] = {cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1)};
  cVector2f mvSize[cTypeLensFlare::kSubTypes];
  tString mvMaterial[cTypeLensFlare::kSubTypes];
  int mlAtlasColumns = 1, mlAtlasRows = 1;
  int mlMultiIrisSeed = 0, mlMultiIrisCount = 16;
  float mfSizeChangeBasedOnDistance = 0;
  bool mbUseParentMeshForOcclusion = true, mbShrinkWhenOccluded = true, mbMulMultiIrisWithGlare = true;
  cVector3f mvSourceSize = cVector3f(0.5f, 0.5f, 0.5f);
  cVector2f mvRangeMax = cVector2f(-1, -1), mvRangeMin = cVector2f(-1, -1), mvGlareRange = cVector2f(-1, -1);
  float mfInnerFOV = 0, mfOuterFOV = 0, mfGlareFOV = 0;
  float mfGlareBrightness = 0.5f, mfGlareStareAt = 0;
  float mfBrightness = 1;
};

class cIconEntityLensFlare : public iIconObject {
 public:
  explicit cIconEntityLensFlare(cEdObjLensFlare* apParent) : iIconObject(apParent, "Flare") {}
  ~cIconEntityLensFlare() override;

  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpFlare != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;

  cLensFlare* GetFlare() const { return mpFlare; }

 protected:
  iRenderable* GetRenderable() const override;

 private:
  cWorld* GetEngineWorld() const;
  cLensFlare* mpFlare = nullptr;
};

}  // namespace vyke
