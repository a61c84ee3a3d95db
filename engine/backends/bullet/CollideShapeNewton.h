#pragma once

// cCollideShapeNewton: a collide shape on one collision of the flat library layer, which it owns.
// Made by cPhysicsWorldNewton with its type and size, then built once by the matching Create
// operation; its world deletes it when the last body drops it.

#include <cstdint>
#include <vector>

#include "engine/physics/CollideShape.h"

namespace vyke {

class cBinaryBuffer;
class cHeightMap;
class iNewtonLibrary;
struct NewtonCollision;
struct NewtonWorld;

class cCollideShapeNewton : public iCollideShape {
 public:
  // Primitives get their collision here; the other types from their Create operation.
  cCollideShapeNewton(eCollideShapeType aType, const cVector3f& avSize, const cMatrixf* apOffset,
                      iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld, iPhysicsWorld* apWorld);
  ~cCollideShapeNewton() override;

  iCollideShape* GetSubShape(int alIdx) override;
  int GetSubShapeNum() override;
  cVector3f GetHeightMapOffset() override { return mvHeightMapOffset; }

  // Triangles of index triples, reversed in winding for the library; positions alStride floats apart.
  void CreateFromMesh(const uint32_t* apIndices, int alIndexNum, const float* apPositions, int alStride,
                      int alVertexNum);
  // A height map of w × h samples becomes a (w + 1) × (h + 1) field spanning w × cell by h × cell,
  // with one attribute (a material id) per sample; apAttributes may be null.
  void CreateHeightMap(const cHeightMap* apHeightMap, float afCellSize, float afHeightScale,
                       const std::vector<unsigned char>* apAttributes);
  // Takes one use of each part.
  void CreateCompound(const std::vector<iCollideShape*>& avShapes);
  // Collides with nothing; keeps the parts for the owner.
  void CreateStaticScene(const std::vector<iCollideShape*>& avShapes);

  // The shape blob: magic, version, the bounding box, the byte count of the collision data and
  // the data. Loading refuses another magic or version and a count the buffer doesn't hold,
  // logged, and leaves the buffer after the record when its header was sound.
  // The framing is ours on purpose: the library's serialised collision carries neither its size
  // nor a version, so without it a damaged or foreign blob (a map cache is a file anyone can
  // change) would be read past its end, and the caller's bytes after it with it.
  static constexpr uint32_t kBlobMagic = 0x56434C53;  // "SLCV"
  static constexpr uint32_t kBlobVersion = 1;
  bool SaveToBuffer(cBinaryBuffer* apBuffer);
  bool LoadFromBuffer(cBinaryBuffer* apBuffer);

  NewtonCollision* GetNewtonCollision() const { return mpCollision; }

 private:
  iNewtonLibrary* mpLibrary;
  NewtonWorld* mpNewtonWorld;
  NewtonCollision* mpCollision = nullptr;
  std::vector<iCollideShape*> mvSubShapes;
  cVector3f mvHeightMapOffset = cVector3f(0, 0, 0);
};

}  // namespace vyke
