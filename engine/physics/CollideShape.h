#pragma once

// iCollideShape: the solid geometry of bodies and shape tests, made and owned by a physics
// world and shared by its bodies through a user count (the world deletes it when the last user
// drops it). The back end gives it its form; main thread only.

#include <vector>

#include "engine/physics/CollideShapeType.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iPhysicsBody;
class iPhysicsWorld;
struct cPhysicsBuoyancy;

// Scripts see every shape, of whatever back end, as "iCollideShape"; a shape is not saved, so
// its member list, save and load are empty.
class iCollideShape : public iScriptableBaseClass {
 public:
  iCollideShape() = default;
  // A null offset is the identity.
  iCollideShape(eCollideShapeType aType, const cVector3f& avSize, const cMatrixf* apOffset, iPhysicsWorld* apWorld)
      : mvSize(avSize), mType(aType), m_mtxOffset(apOffset ? *apOffset : cMatrixf_Identity), mpWorld(apWorld) {}
  virtual ~iCollideShape() = default;
  iCollideShape(const iCollideShape&) = delete;
  iCollideShape& operator=(const iCollideShape&) = delete;

  tString GetScriptableClassName() const override { return "iCollideShape"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    (void)alstMemberVars, (void)alLevel;
  }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    (void)apData, (void)alstMemberVars, (void)alLevel;
  }
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    (void)apData, (void)alstMemberVars, (void)alLevel;
  }
  void OnSetScriptableIsSaved() override {}
  void OnScriptableVarsSavedOrLoaded(bool abLoaded) override { (void)abLoaded; }

  // Box: edge lengths; sphere: radii; cylinder and capsule: (radius, length, radius).
  const cVector3f& GetSize() const { return mvSize; }
  float GetWidth() const { return mvSize.x; }
  float GetHeight() const { return mvSize.y; }
  float GetDepth() const { return mvSize.z; }
  eCollideShapeType GetType() const { return mType; }
  const cMatrixf& GetOffset() const { return m_mtxOffset; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }
  float GetVolume() const { return mfVolume; }
  cBoundingVolume& GetBoundingVolume() { return mBoundingVolume; }
  bool IsHeightField() const { return mbHeightField; }

  int GetUserCount() const { return mlUserCount; }
  void IncUserCount() { ++mlUserCount; }
  void DecUserCount() { --mlUserCount; }

  // A compound's parts; any other shape is its own single part.
  virtual iCollideShape* GetSubShape(int alIdx) {
    (void)alIdx;
    return this;
  }
  virtual int GetSubShapeNum() { return 1; }
  // Where a height field's owner goes to centre the field on it.
  virtual cVector3f GetHeightMapOffset() { return cVector3f(0, 0, 0); }

  // ---- Buoyancy ----
  // The equal spheres that stand for the shape's volume, built once: centres in the owner's
  // frame. Boxes, spheres, capsules and cylinders have them; other shapes none.
  void CreateBuoyancySpheres();
  const std::vector<cVector3f>& GetBuoyancySphereCentres() const { return mvBuoyancyCentres; }
  float GetBuoyancySphereRadius() const { return mfBuoyancyRadius; }
  // The force and torque (world axes, at the centre of mass) that the water of the record gives
  // the body, drag included; false, with both zero, when no part is under water, the body is
  // static, its density multiplier is 0 or less or the time step is 0 or less.
  bool CalculateBuoyancy(cPhysicsBuoyancy& aBuoyancy, iPhysicsBody* apBody, const cVector3f& avGravity,
                         float afTimeStep, cVector3f& avForce, cVector3f& avTorque);

 protected:
  cVector3f mvSize = cVector3f(0, 0, 0);
  eCollideShapeType mType = eCollideShapeType_Null;
  cMatrixf m_mtxOffset = cMatrixf_Identity;
  int mlUserCount = 0;
  iPhysicsWorld* mpWorld = nullptr;
  float mfVolume = 0;
  cBoundingVolume mBoundingVolume;
  bool mbHeightField = false;

 private:
  // The part of one shape under water: adds to the force and torque, gives the volume.
  bool CalculateShapeBuoyancy(const cPhysicsBuoyancy& aBuoyancy, iPhysicsBody* apBody, const cVector3f& avGravity,
                              cVector3f& avForce, cVector3f& avTorque, float& afVolume);

  bool mbBuoyancySpheresBuilt = false;
  std::vector<cVector3f> mvBuoyancyCentres;
  float mfBuoyancyRadius = 0;
  float mfBuoyancySphereVolume = 0;
  float mfBuoyancyTotalVolume = 0;
};

}  // namespace vyke
