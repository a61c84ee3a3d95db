#pragma once

// Light masks: box volumes that limit the lights connected to them. A light keeps its mask as
// "ConnectedLightMaskID"; the mask keeps the list of its lights, which is rebuilt from the
// lights' side and never saved. A light leaves the list when it goes, and a mask that goes
// leaves its lights with no mask.

#include <cstdint>
#include <vector>

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cLightMaskBox;
class iEdObjLight;

class cTypeLightMask : public iEdScnObjType {
 public:
  cTypeLightMask();

  // Adds the box kind.
  bool Init() override;
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

// Each kind of mask has a name registry of its own.
class iLightMaskSubType : public iEdScnObjType {
 public:
  iLightMaskSubType(const tWString& asName, const tString& asXmlElementName);
};

class cTypeLightMaskBox : public iLightMaskSubType {
 public:
  static constexpr int kPropSize = 800;

  cTypeLightMaskBox();

  // The centre and size of a dragged box.
  static void SetUpDataFromBox(iEdObjectData* apData, const cVector3f& avCentre, const cVector3f& avSize);
  iEdObjectData* CreateTypeSpecificData() override;
  // Translate, then the box-size handle.
  void CreateManipulators(tEdManipulatorVec& avList) override;
};

class iEdObjLightMaskData : public iEdScnObjData {
 public:
  explicit iEdObjLightMaskData(iEdObjectType* apType) : iEdScnObjData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  // Pass 2 connects the lights again: those of the list that are still lights, and those whose
  // stored mask ID names this mask (read before the mask was made).
  void CopyToObject(iEdObject* apObject, int alPass) override;

 private:
  std::vector<uint32_t> mvLightIDs;
};

class cEdObjLightMaskBoxData : public iEdObjLightMaskData {
 public:
  explicit cEdObjLightMaskBoxData(iEdObjectType* apType);
  iEdObject* CreateTypeSpecificObject() override;
};

class iEdObjLightMask : public iEdScnObject {
 public:
  explicit iEdObjLightMask(iEdObjectData* apData) : iEdScnObject(apData) {}
  // Its lights are left with no mask, and marked modified.
  ~iEdObjLightMask() override;

  void DrawSelected(const cEdViewportDrawData* apData) override;
  // The base's helpers; a selected mask then its shape's own, depth-tested, unwritten, in world space.
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  virtual void DrawShape(const cEdViewportDrawData* apData) = 0;
  // Extra helpers of the mask's shape; the box has none.
  virtual void DrawShapeHelpers(const cEdViewportDrawData* apData) { (void)apData; }

  // Only the lights call these, as their connection changes; a light is listed once.
  void AddLight(iEdObjLight* apLight);
  void RemoveLight(iEdObjLight* apLight);
  const std::vector<iEdObjLight*>& GetLights() const { return mvLights; }
  virtual cLightMaskBox* GetEngineMask() const = 0;

 private:
  std::vector<iEdObjLight*> mvLights;
};

class cEdObjLightMaskBox : public iEdObjLightMask {
 public:
  explicit cEdObjLightMaskBox(iEdObjectData* apData) : iEdObjLightMask(apData) {}

  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  iEngineObject* BuildEngineObject() override;
  // The box's lines in white.
  void DrawShape(const cEdViewportDrawData* apData) override;

  void SetBoxSize(const cVector3f& avSize);
  const cVector3f& GetBoxSize() const { return mvSize; }
  cLightMaskBox* GetEngineMask() const override;

 private:
  cVector3f mvSize = cVector3f(1, 1, 1);
};

// The mask's icon and its engine mask box.
class cIconObjectLightMaskBox : public iIconObject {
 public:
  explicit cIconObjectLightMaskBox(cEdObjLightMaskBox* apParent) : iIconObject(apParent, "LightMask") {}
  // Destroys the engine mask, which first leaves every engine light that uses it.
  ~cIconObjectLightMaskBox() override;

  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpMask != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;

  cLightMaskBox* GetMask() const { return mpMask; }

 private:
  cLightMaskBox* mpMask = nullptr;
};

}  // namespace vyke
