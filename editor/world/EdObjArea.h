#pragma once

// Areas: invisible box or sphere volumes of the classes of "AreaClasses.def". Each class's
// editor set-up variables give its shape, line colour, default size, icon and whether it turns;
// an area has no engine object and is drawn as lines, with an optional guide mesh shown while it
// is selected. Area names share the registry "ScriptElement" with entity names.

#include "editor/world/EdUserObject.h"
#include "editor/world/EdUserType.h"
#include "engine/system/Color.h"

namespace vyke {

class cMeshEntity;

class cTypeRootArea : public iUserTypeRoot {
 public:
  static constexpr int kPropMesh = 10;

  cTypeRootArea();

  // "Area" elements by their "AreaType"; an unknown type name gives the default class.
  iEdObjectType* FindTypeForElement(const cXmlElement* apElement) override;
  iUserTypeNode* CreateTypeNode(cEdUserClass* apClass) override;
};

class cTypeArea : public iUserTypeNode {
 public:
  cTypeArea(iUserTypeRoot* apRoot, cEdUserClass* apClass);

  iEdObjectData* CreateTypeSpecificData() override;
  bool AllowNullEngineObject() const override { return true; }

  const cColor& GetColor() const { return mColor; }
  bool GetShowOrientation() const { return mbShowOrientation; }
  bool IsSphere() const { return mbSphere; }
  const cVector3f& GetDefaultSize() const { return mvDefaultSize; }
  const tString& GetIconName() const { return msIcon; }

 private:
  cColor mColor = cColor(1, 0, 1, 1);
  bool mbShowOrientation = false;
  bool mbSphere = false;
  cVector3f mvDefaultSize = cVector3f(1, 1, 1);
  tString msIcon = "Area";
};

class cEdObjAreaData : public iUserObjData {
 public:
  explicit cEdObjAreaData(iEdObjectType* apType);

  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjArea : public iUserObject {
 public:
  explicit cEdObjArea(iEdObjectData* apData) : iUserObject(apData) {}
  ~cEdObjArea() override;

  void ApplyVarValue(cEdVarInstance* apVar, const tWString& asValue) override { (void)apVar, (void)asValue; }
  void ApplyVarValueByName(const tWString& asName, const tWString& asValue) override { (void)asName, (void)asValue; }
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  iEngineObject* BuildEngineObject() override { return nullptr; }
  cObjectIcon* BuildIcon() override;
  bool UpdateEntity(bool abForce) override;
  // The shape as lines in the type's colour, the highlight colour or white.
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  // After the pass: the local axes with ShowOrientation, and the guide mesh of a selected area
  // in translucent green.
  void DrawHelpers(const cEdViewportDrawData* apData) override;

  // A name that leaves the resource folders (absolute, or with "..") and a mesh that does not
  // load change nothing; an empty name removes the guide mesh.
  void SetMesh(const tString& asFile);
  const tString& GetMesh() const { return msMesh; }
  cMeshEntity* GetGuideMesh() const { return mpGuide; }
  // The radius the sphere shape is drawn with: a quarter of the size along x.
  float GetSphereRadius() const;

 private:
  cTypeArea* GetAreaType() const;
  // The shape's lines, then the object queued for its DrawHelpers.
  void DrawShape(const cEdViewportDrawData* apData, const cColor& aColor);
  void DrawShapeLines(const cEdViewportDrawData* apData, const cColor& aColor);
  cMatrixf GetUnscaledMatrix();

  tString msMesh;
  cMeshEntity* mpGuide = nullptr;
};

}  // namespace vyke
