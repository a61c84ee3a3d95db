#pragma once

// Planes: a textured rectangle in one of the three axis planes, drawn from one corner to the
// opposite one, with tiling, offset and rotation of its texture, optionally mapped from world
// positions so that neighbouring planes line up. The object's scale is the plane's size; the
// map carries the size in the corners instead.

#include <vector>

#include "editor/world/EdObjPrimitive.h"

namespace vyke {

// Two points picked on the grid make a plane when they differ on at least two axes.
class cPrimitiveMeshCreatorPlane : public iPrimitiveMeshCreator {
 public:
  void Begin(const cVector3f& avPoint) override;
  void AddPoint(const cVector3f& avPoint) override { mvPoints.push_back(avPoint); }
  // With one corner held: the box from it to the mouse in white, its midpoint as a red sphere.
  void DrawPreview(const cVector3f& avMouse, cRendererCallbackFunctions* apFunctions) override;
  bool IsComplete() const override;
  // Position the minimum corner, "EndCorner" the extent, the scale the extent with 1 for 0.
  void SetUpCreationData(iEdObjectData* apData) override;
  void Reset() override { mvPoints.clear(); }

  const std::vector<cVector3f>& GetPoints() const { return mvPoints; }
  // The two points made the minimum and maximum corner of their rectangle.
  static void OrderPoints(cVector3f& avFirst, cVector3f& avSecond);

 private:
  std::vector<cVector3f> mvPoints;
};

class cTypePlane : public iPrimitiveSubType {
 public:
  enum eProp : int {
    eProp_TileAmount = 120,          // vector3
    eProp_TileOffset = 121,          // vector3
    eProp_StartCorner = 122,         // vector3
    eProp_EndCorner = 123,           // vector3
    eProp_TextureAngle = 120,        // float
    eProp_AlignToWorldCoords = 120,  // bool
  };

  cTypePlane();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdObjPlaneData : public iEdScnObjData {
 public:
  explicit cEdObjPlaneData(iEdObjectType* apType) : iEdScnObjData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  // The stored corners and scale become the object's form: corners from 0 to the size, the size
  // as scale.
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  // The size goes into "EndCorner", "Scale" is 1 1 1, and the four vertices' texture coordinates.
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;

 private:
  int mlFlatAxis = -1;
  std::vector<cVector2f> mvCornerUVs;
};

class cEdObjPlane : public iEdScnObjPrimitive {
 public:
  explicit cEdObjPlane(iEdObjectData* apData) : iEdScnObjPrimitive(apData) {}

  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  // Then the texture coordinates follow the new matrices.
  bool UpdateEntity(bool abForce) override;
  // Negative parts become 0.
  void SetScale(const cVector3f& avX) override;
  cMesh* CreateMesh() override;

  // The texture coordinates of the four vertices from tiling, offset, angle and alignment.
  void UpdateUVs();
  int GetFlatAxis() const { return mlFlatAxis; }
  const std::vector<cVector2f>& GetCornerUVs() const { return mvCornerUVs; }

 private:
  void UpdateFlatAxis();

  cVector3f mvStartCorner = cVector3f(999, 999, 999);
  cVector3f mvEndCorner = cVector3f(-999, -999, -999);
  int mlFlatAxis = -1;
  cVector3f mvTileAmount = cVector3f(1, 1, 1);
  cVector3f mvTileOffset = cVector3f(0, 0, 0);
  float mfTextureAngle = 0;
  bool mbAlignToWorldCoords = false;
  std::vector<cVector2f> mvCornerUVs;
};

}  // namespace vyke
