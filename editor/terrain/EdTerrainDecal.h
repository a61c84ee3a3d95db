#pragma once

// Terrain decals: a material drawn into the terrain's texture over a rectangle of the x-z plane,
// with a size, an angle about the vertical axis and a few blending values. The live object owns
// one engine decal of the editor terrain's engine terrain; its material file is numbered in the
// world's file index "TerrainDecals", one numbering per section.

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdFileIndex;
class cEdIndexedFile;
class cEdTerrain;
class cMaterial;
class cTerrain;
class cTerrainDecal;

class cTypeTerrainDecal : public iEdScnObjType {
 public:
  // Ids count per value kind.
  enum eProp : int {
    eProp_Material = 500,        // string, not saved: the file index number is
    eProp_Position = 500,        // vector2
    eProp_Size = 501,            // vector2
    eProp_Angle = 500,           // float
    eProp_HeightMapScale = 501,  // float
    eProp_Color = 500,           // colour
    eProp_CurrentUVSubDiv = 500, // int
    eProp_UseDetailAmount = 500, // bool
    eProp_DetailAmount = 500,    // vector3
  };
  static constexpr const char* kDefaultMaterial = "editor/textures/editor_default_terrain_decal.mat";

  cTypeTerrainDecal();

  // Finds or makes the world's file index "TerrainDecals".
  bool Init() override;
  iEdObjectData* CreateTypeSpecificData() override;
  bool AllowNullEngineObject() const override { return true; }

  cEdFileIndex* GetFileIndex() const { return mpFileIndex; }

 private:
  cEdFileIndex* mpFileIndex = nullptr;
};

class cEdTerrainDecalData : public iEdScnObjData {
 public:
  explicit cEdTerrainDecalData(iEdObjectType* apType) : iEdScnObjData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  // A number naming no file, or -1 without a usable "Filename", leaves the decal without
  // material; the element is still read.
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;

  cEdIndexedFile* GetMaterialFile() const { return mpFile; }

 private:
  // Not owned: the index keeps its files.
  cEdIndexedFile* mpFile = nullptr;
};

class cEdTerrainDecal : public iEdScnObject {
 public:
  explicit cEdTerrainDecal(iEdObjectData* apData);
  ~cEdTerrainDecal() override;

  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override;
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;

  iEdEditPane* CreateEditPane() override;
  // Makes the engine decal between the creation passes, with no material yet.
  bool CreateAppearance() override;
  void OnFinishCreation(bool abDeleteData) override;
  void OnBeforeDelete() override;
  // The terrain point the world's terrain pick found, when it lies in the decal's unit square.
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  void SetScale(const cVector3f& avX) override;

  void SetDecalPosition(const cVector2f& avX);
  void SetDecalSize(const cVector2f& avX);
  // Wrapped into [0, 2π) first.
  void SetDecalAngle(float afX);
  void SetUVSubDiv(int alX);
  void SetHeightMapScale(float afX);
  void SetUseDetailAmount(bool abX);
  void SetDetailAmount(const cVector3f& avX);
  void SetDecalColor(const cColor& aX);
  // An empty name shows the editor's default decal material and keeps no file; a name that
  // does not load leaves the decal without material and file.
  void SetMaterial(const tString& asName);

  const cVector2f& GetDecalPosition() const { return mvPosition; }
  const cVector2f& GetDecalSize() const { return mvSize; }
  float GetDecalAngle() const { return mfAngle; }
  const cColor& GetDecalColor() const { return mColor; }
  float GetHeightMapScale() const { return mfHeightMapScale; }
  int GetUseDetailAmount() const { return mbUseDetailAmount ? 1 : 0; }
  const cVector3f& GetDetailAmount() const { return mvDetailAmount; }
  int GetUVSubDiv() const { return mlUVSubDiv; }
  // Empty without a file.
  tString GetMaterialName() const;
  cEdIndexedFile* GetMaterialFile() const { return mpFile; }
  cTerrainDecal* GetEngineDecal() const { return mpDecal; }
  // Rotation about y by minus the angle, scaled by (size x, 1, size y), at (x, 0.05, y).
  const cMatrixf& GetDecalMatrix() const { return mmtxDecal; }

 private:
  // The engine terrain the decal was made in, null when it has gone.
  cTerrain* GetLiveEngineTerrain() const;
  // Flags the terrain texture under the decal's bounding square for regeneration.
  void Refresh();
  void InvalidateArea(const cVector2f& avPos, const cVector2f& avSize);
  void RebuildMatrix();
  void SetMatrixTranslation();
  void DestroyEngineDecal();

  cEdTerrain* mpEdTerrain;
  cEdIndexedFile* mpFile = nullptr;
  cTerrainDecal* mpDecal = nullptr;
  cTerrain* mpDecalTerrain = nullptr;
  int mlUVSubDiv = -1;
  // The values also live here, so a decal without engine terrain keeps and saves them.
  cVector2f mvPosition = cVector2f(0, 0);
  cVector2f mvSize = cVector2f(1, 1);
  float mfAngle = 0;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfHeightMapScale = 0;
  bool mbUseDetailAmount = false;
  cVector3f mvDetailAmount = cVector3f(1, 0, 0);
  cMatrixf mmtxDecal = cMatrixf_Identity;
};

}  // namespace vyke
