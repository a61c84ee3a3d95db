#pragma once

// The undergrowth areas: circles and polygons on the terrain's ground plane where the terrain
// grows the vegetation of one undergrowth material. Each is an object of the world that owns an
// engine undergrowth area in the engine terrain; every change is written into that area and the
// area re-registered in the undergrowth grid.

#include <vector>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

class cEdIndexedFile;
class cEdTerrain;
class cEdTerrainUndergrowthMaterial;
class cTerrain;
class cUndergrowthArea_Circle;
class cUndergrowthArea_ConvexPoly;
class iEdAction;
class iUndergrowthArea;
class iVertexBuffer;

// "Undergrowth Area" with its two kinds "Circle" and "Polygon" as child types.
class cEdTerrainUndergrowthAreaType : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_Material = 1,      // string
    eProp_FileIndex = 3,     // int
    eProp_BlendType = 4,     // int: 0 "Add", 1 "Sub"
    eProp_FadeBorder = 0,    // float
    eProp_MaxInfluence = 1,  // float
  };

  cEdTerrainUndergrowthAreaType();
  bool Init() override;
  bool AllowNullEngineObject() const override { return true; }
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

class iEdTerrainUndergrowthAreaSubType : public iEdScnObjType {
 public:
  iEdTerrainUndergrowthAreaSubType(const tWString& asName, const tString& asElement)
      : iEdScnObjType(asName, asElement) {}
  bool AllowNullEngineObject() const override { return true; }
};

class cEdTerrainUndergrowthAreaCircleType : public iEdTerrainUndergrowthAreaSubType {
 public:
  enum eProp : int {
    eProp_Center = 0,  // vector2
    eProp_Radius = 2,  // float
  };
  cEdTerrainUndergrowthAreaCircleType();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdTerrainUndergrowthAreaPolygonType : public iEdTerrainUndergrowthAreaSubType {
 public:
  cEdTerrainUndergrowthAreaPolygonType() : iEdTerrainUndergrowthAreaSubType(u"Polygon", "Polygon") {}
  iEdObjectData* CreateTypeSpecificData() override;
};

// ---- Data ----

class iEdTerrainUndergrowthAreaData : public iEdScnObjData {
 public:
  explicit iEdTerrainUndergrowthAreaData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  void CopyFromObject(iEdObject* apObject) override;
  // "FileIndex" names the material file of the "UndergrowthMaterials" index, else "Filename"
  // is taken; "BlendType" is a word, "Sub" in any case giving 1 and anything else 0.
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  cEdIndexedFile* GetFile() const { return mpFile; }

 protected:
  cEdIndexedFile* mpFile = nullptr;
};

class cEdTerrainUndergrowthAreaCircleData : public iEdTerrainUndergrowthAreaData {
 public:
  using iEdTerrainUndergrowthAreaData::iEdTerrainUndergrowthAreaData;
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdTerrainUndergrowthAreaPolygonData : public iEdTerrainUndergrowthAreaData {
 public:
  using iEdTerrainUndergrowthAreaData::iEdTerrainUndergrowthAreaData;
  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
  std::vector<cVector2f> mvPoints;
};

// ---- Objects ----

class iEdTerrainUndergrowthArea : public iEdScnObject {
 public:
  explicit iEdTerrainUndergrowthArea(iEdObjectData* apData);
  ~iEdTerrainUndergrowthArea() override;

  // Pass 0, the engine area, then pass 1; false without an engine area.
  bool Create() override;
  // The area's property pane.
  iEdEditPane* CreateEditPane() override;
  // The terrain's material of the file (its default for an empty name); unchanged when the
  // terrain has none to give.
  void SetMaterial(const tString& asFile);
  tString GetMaterialFile() const;
  int GetBlendType() const;
  float GetMaxInfluence() const;
  float GetFadeBorder() const;
  cEdIndexedFile* GetFile() const { return mpFile; }
  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }
  cEdTerrainUndergrowthMaterial* GetMaterial() const { return mpMaterial; }
  iUndergrowthArea* GetEngineArea() const { return mpEngineArea; }
  cBoundingVolume* GetBoundingVolume() { return &mBoundingVolume; }
  virtual void UpdateBoundingVolume() = 0;

  // The height follows the terrain.
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  void SetScale(const cVector3f& avX) override;

  // A hit where the terrain point under the mouse lies inside the area.
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  // The screen rectangle of the bounding volume against the selection rectangle.
  bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) override;

  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;

 protected:
  virtual iUndergrowthArea* CreateEngineArea() = 0;
  virtual void OnTranslationChange(const cVector2f& avPos) = 0;
  virtual void OnRotationChange(float afAngle) = 0;
  virtual void OnScaleChange(const cVector2f& avScale) = 0;
  // Out of its grid cells and in again, which regrows the cells it covers.
  void Reregister();
  cTerrain* GetEngineTerrain() const;

  cBoundingVolume mBoundingVolume;
  cEdTerrain* mpEdTerrain;
  cEdIndexedFile* mpFile = nullptr;
  cEdTerrainUndergrowthMaterial* mpMaterial = nullptr;
  iUndergrowthArea* mpEngineArea = nullptr;
};

class cEdTerrainUndergrowthAreaCircle : public iEdTerrainUndergrowthArea {
 public:
  using iEdTerrainUndergrowthArea::iEdTerrainUndergrowthArea;

  void SetCircleCenter(const cVector2f& avX);
  void SetCircleRadius(float afX);
  cVector2f GetCenter() const;
  float GetRadius() const;
  void UpdateBoundingVolume() override;
  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override;
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;

  // The outer circle and the inner one, the fade border in from it; cyan, white when selected.
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;

 protected:
  iUndergrowthArea* CreateEngineArea() override;
  void OnTranslationChange(const cVector2f& avPos) override;
  void OnRotationChange(float afAngle) override { (void)afAngle; }
  void OnScaleChange(const cVector2f& avScale) override;

 private:
  cUndergrowthArea_Circle* Circle() const;
  void DrawCircles(const cEdViewportDrawData* apData, const cColor& aColor);
  bool mbSettingCenter = false;
  bool mbSettingRadius = false;
};

class cEdTerrainUndergrowthAreaPolygon : public iEdTerrainUndergrowthArea {
 public:
  explicit cEdTerrainUndergrowthAreaPolygon(iEdObjectData* apData);
  ~cEdTerrainUndergrowthAreaPolygon() override;

  // World points of the ground plane; the object moves to their centroid and keeps them as
  // points relative to its transform.
  void SetPoints(const std::vector<cVector2f>& avPoints);
  const std::vector<cVector2f>& GetWorldPoints() const { return mvWorldPoints; }
  const std::vector<cVector2f>& GetLocalPoints() const { return mvLocalPoints; }
  void UpdateBoundingVolume() override;
  iEdAction* CreateSetPointsAction(const std::vector<cVector2f>& avPoints);
  // The local points as a closed line loop at height 0, drawn under the world matrix.
  iVertexBuffer* GetOutlineBuffer() const { return mpOutline; }

  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;

 protected:
  iUndergrowthArea* CreateEngineArea() override;
  void OnTranslationChange(const cVector2f& avPos) override;
  void OnRotationChange(float afAngle) override;
  void OnScaleChange(const cVector2f& avScale) override;

 private:
  // The world points from the local ones under translation, angle and scale.
  void Place(const cVector2f& avPos, float afAngle, const cVector2f& avScale);
  cUndergrowthArea_ConvexPoly* Polygon() const;
  void RebuildOutline();
  std::vector<cVector2f> mvWorldPoints;
  std::vector<cVector2f> mvLocalPoints;
  bool mbSettingPoints = false;
  iVertexBuffer* mpOutline = nullptr;
};

}  // namespace vyke
