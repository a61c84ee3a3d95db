#pragma once

// Billboards: textured quads that face the camera or turn about one axis, optionally drawn as a
// halo, optionally connected to a light whose colour and brightness they follow. The wrapper is
// the billboard's icon and owns the engine billboard, which the first refresh makes.

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cBillboard;
class iEdObjLight;

// "Point" 0, "Axis" 1, "FixedAxis" 2, exact case; any other name 0.
int BillboardTypeFromName(const tString& asName);
// The light object of that name in the object's container; null for an empty name or none.
iEdObjLight* FindLightObjectByName(const iEdObject* apObject, const tWString& asName);

class cTypeBillboard : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_Type = 20,          // string
    eProp_MaterialFile = 21,  // string
    eProp_ConnectLight = 22,  // string
    eProp_IsHalo = 21,        // bool
    eProp_Size = 20,          // vector2
    eProp_RangeMin = 21,      // vector2
    eProp_RangeMax = 22,      // vector2
    eProp_HaloSourceSize = 20,  // vector3
    eProp_Offset = 20,        // float
    eProp_Brightness = 21,    // float
    eProp_Color = 20,         // colour
  };

  cTypeBillboard();
  iEdObjectData* CreateTypeSpecificData() override;
  // The engine billboard is made by the first refresh.
  bool AllowNullEngineObject() const override { return true; }
};

class cEdObjBillboardData : public iEdScnObjData {
 public:
  explicit cEdObjBillboardData(iEdObjectType* apType) : iEdScnObjData(apType) {}

  // The ranges as four numbers, -1 when missing.
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjBillboard : public iEdScnObject {
 public:
  explicit cEdObjBillboard(iEdObjectData* apData) : iEdScnObject(apData) {}
  ~cEdObjBillboard() override;

  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override;
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  // Moves and turns the billboard; the matrix's scale is not taken.
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  iEngineObject* BuildEngineObject() override;
  // The next refresh makes the engine billboard.
  void OnFinishCreation(bool abDeleteData) override;

  void SetMaterialFile(const tString& asFile);
  // The light is named; the light of that name keeps the billboard in its lists and tints it.
  // A name that names no light is kept, unconnected; a light that goes empties the name.
  void SetConnectedLight(const tWString& asName);
  void SetConnectedLightObject(iEdObjLight* apLight);
  // The light whose lists hold this object, kept by the light; each side clears the other's
  // link when it goes, whatever the order, so neither ever reaches the other destroyed.
  void SetListingLight(iEdObjLight* apLight) { mpListingLight = apLight; }
  iEdObjLight* GetListingLight() const { return mpListingLight; }
  iEdObjLight* GetConnectedLight() const { return FindLightObjectByName(this, msConnectedLightName); }
  const tWString& GetConnectedLightName() const { return msConnectedLightName; }
  cBillboard* GetEngineBillboard() const;
  const cColor& GetColor() const { return mColor; }
  float GetBrightness() const { return mfBrightness; }

  // Hands the values to the engine billboard when anything changed; makes it first when needed.
  void SyncEngineBillboard();

 private:
  friend class cIconEntityBB;
  // Takes the billboard out of the connected light's lists.
  void DetachFromLight();

  tString msType;
  tString msMaterialFile;
  float mfOffset = 0;
  cVector2f mvSize = cVector2f(1, 1);
  cColor mColor = cColor(0, 0, 0, 1);
  bool mbIsHalo = false;
  cVector3f mvHaloSourceSize = cVector3f(0.3f, 0.3f, 0.3f);
  tWString msConnectedLightName;
  iEdObjLight* mpListingLight = nullptr;
  float mfBrightness = 1;
  cVector2f mvRangeMin = cVector2f(-1, -1);
  cVector2f mvRangeMax = cVector2f(-1, -1);
  bool mbChanged = true;
  bool mbRecreate = true;
  bool mbMaterialChanged = true;
  bool mbColorChanged = false;
  bool mbLightChanged = false;
};

class cIconEntityBB : public iIconObject {
 public:
  explicit cIconEntityBB(cEdObjBillboard* apParent) : iIconObject(apParent, "BB") {}
  ~cIconEntityBB() override;

  bool HasEntity() const override { return mpBillboard != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void UpdateEnabledState() override;
  void UpdateVisibility() override;
  cBoundingVolume* GetEntityBoundingVolume() override;

  cBillboard* GetBillboard() const { return mpBillboard; }

 protected:
  iRenderable* GetRenderable() const override;

 public:
  // Destroys the current engine billboard and makes one of the type; false when it cannot be made.
  bool Recreate(const tString& asTypeName);

 private:
  cWorld* GetEngineWorld() const;
  cBillboard* mpBillboard = nullptr;
};

}  // namespace vyke
