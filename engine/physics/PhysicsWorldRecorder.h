#pragma once

// cPhysicsWorldRecorder: the physics world the module makes while the back end has no worlds of
// its own. It simulates nothing; it keeps the settings it is given so loaders can be checked
// against it, and owns the bodies others hand it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke {

// A shape as it was asked for: its kind, size and offset, the parts of a compound, and the
// vertex positions (x, y, z each) and indices of a mesh shape.
class cRecordedShape : public iCollideShape {
 public:
  enum eKind { eKind_Box, eKind_Sphere, eKind_Cylinder, eKind_Capsule, eKind_Compound, eKind_Mesh, eKind_HeightMap };
  eKind mKind = eKind_Box;
  cVector3f mvSize = cVector3f(0, 0, 0);
  cMatrixf m_mtxOffset = cMatrixf_Identity;
  std::vector<iCollideShape*> mvParts;
  int mlIndexNum = 0;
  int mlVertexNum = 0;
  std::vector<float> mvPositions;
  std::vector<uint32_t> mvIndices;
  // A height field: the map's size in x and z, the unit size and maximum height in mvSize
  // (x = unit, y = maximum height), and the physics-material index of every texel.
  cVector2l mvHeightMapSize = cVector2l(0, 0);
  std::vector<unsigned char> mvMaterials;
};

// A body that keeps its mass and simulates nothing.
class cRecordedBody : public iPhysicsBody {
 public:
  cRecordedBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape, float afMass)
      : iPhysicsBody(asName, apWorld, apShape), mfMass(afMass) {}
  float GetMass() const override { return mfMass; }
  void Enable() override {}
  bool GetEnabled() const override { return false; }
  void SetLinearVelocity(const cVector3f&) override {}
  void SetAngularVelocity(const cVector3f&) override {}

 private:
  float mfMass;
};

class cPhysicsWorldRecorder : public iPhysicsWorld {
 public:
  cPhysicsWorldRecorder() { CreateMaterial("Default"); }
  ~cPhysicsWorldRecorder() override;

  void DestroyBody(iPhysicsBody* apBody) override;
  void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) override;
  void SetAccuracyLevel(int alLevel) override { mlAccuracyLevel = alLevel; }
  void SetMaxTimeStep(float afTimeStep) override { mfMaxTimeStep = afTimeStep; }
  void ClearRecordLists() override {
    ++mlRecordListClears;
    mlAccuracyAtLastClear = mlAccuracyLevel;
    iPhysicsWorld::ClearRecordLists();
  }
  void DestroyStaticBodies(iPhysicsBody* apKeep) override;
  void DestroyDynamicObjects() override;
  iCollideShape* CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) override;
  iCollideShape* CreateSphereShape(float afRadius, const cMatrixf* apOffset) override;
  iCollideShape* CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) override;
  iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) override;
  iCollideShape* CreateCompundShape(const std::vector<iCollideShape*>& avShapes) override;
  iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) override;
  // Placed at the origin.
  iCollideShape* CreateHeightMapShape(cHeightMap* apHeightMap, float afUnitSize, float afMaxHeight,
                                      const std::vector<unsigned char>& avMaterials, cVector3f& avOffset) override;
  void DestroyShape(iCollideShape* apShape) override;
  iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape, float afMass) override;
  iPhysicsJointHinge* CreateJointHinge(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                       iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  iPhysicsJointBall* CreateJointBall(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                     iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  iPhysicsJointSlider* CreateJointSlider(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                         iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  // The shapes made and not destroyed yet.
  size_t GetShapeNum() const { return mvShapes.size(); }
  // A mesh shape as its byte length, then its vertex and index counts, positions and indices, so
  // a reader knows where the record ends before it reads it. Loading refuses a length the buffer
  // does not hold, counts that disagree with it and indices past the vertices.
  bool SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer) override;
  iCollideShape* LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer) override;

  int GetAccuracyLevel() const override { return mlAccuracyLevel; }
  float GetMaxTimeStep() const override { return mfMaxTimeStep; }
  const cVector3f& GetWorldSizeMin() const override { return mvWorldSizeMin; }
  const cVector3f& GetWorldSizeMax() const override { return mvWorldSizeMax; }
  int GetRecordListClears() const { return mlRecordListClears; }
  // The accuracy level the world had when its record lists were last cleared.
  int GetAccuracyAtLastClear() const { return mlAccuracyAtLastClear; }

 private:
  int mlAccuracyLevel = 0;
  float mfMaxTimeStep = 0;
  cVector3f mvWorldSizeMin = cVector3f(0, 0, 0);
  cVector3f mvWorldSizeMax = cVector3f(0, 0, 0);
  int mlRecordListClears = 0;
  int mlAccuracyAtLastClear = -1;
  std::vector<std::unique_ptr<cRecordedShape>> mvShapes;
  template <class tJoint>
  tJoint* AddJoint(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                   iPhysicsBody* apChild);
  cRecordedShape* NewShape(cRecordedShape::eKind aKind, const cVector3f& avSize, const cMatrixf* apOffset);
};

}  // namespace vyke
