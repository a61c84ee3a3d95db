#pragma once

// iPhysicsCloth: a square grid of verlet particles of a physics world, which creates, steps
// and deletes it; a cloth entity draws it. Neighbours are held at their rest distances by
// structural and shear constraints solved outwards from a reference point; wind and local
// forces push the sheet, a collision pass with a contact memory keeps it out of the world's
// bodies, and one row can hang from a line. It never falls asleep.

#include <vector>

#include "engine/physics/VerletParticle.h"

namespace vyke {

class cVerletParticleRayCallback;

// The last contact of one particle of a cloth; a pass number of -100 means none yet.
struct cClothParticleContact {
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector3f mvNormal = cVector3f(0, 0, 0);
  int mlPass = -100;
  // Stores the callback's hit of collision pass alPass.
  void Update(const cVerletParticleRayCallback* apCallback, int alPass);
};

class iPhysicsCloth : public iVerletParticleContainer {
 public:
  // An alDimension x alDimension grid, flat at the height of avStartPos. The world refuses
  // dimensions below 2; one below 1 is taken as 1 here (a single particle, no constraints).
  iPhysicsCloth(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avStartPos,
                const cVector2f& avClothSize, int alDimension);

  tString GetScriptableClassName() const override { return "iPhysicsCloth"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void RemoveAttachedBody(iPhysicsBody* apBody, bool abRemoveContainerFromBody) override {
    (void)apBody, (void)abRemoveContainerFromBody;
  }
  bool CanCollideWithBody(iPhysicsBody* apBody) override {
    (void)apBody;
    return true;
  }
  bool CanSleep() override { return false; }
  bool NeedsWakeUp() override { return true; }
  void OnSleepingChanged(bool abSleeping) override { (void)abSleeping; }

  // One step of the world.
  void Update(float afTimeStep);

  // Particles per side.
  int GetSize() const { return mlDimension; }
  // Column x, row y; null outside the grid.
  cVerletParticle* GetGridParticle(int alX, int alY) {
    if (alX < 0 || alY < 0 || alX >= mlDimension || alY >= mlDimension) return nullptr;
    return &mvParticles[static_cast<size_t>(mvParticleGrid[alX + alY * mlDimension])];
  }
  const cVector2f& GetClothSize() const { return mvClothSize; }
  const cVector3f& GetWindForce() const { return mvWindForce; }
  void SetWindForce(const cVector3f& avWindForce) { mvWindForce = avWindForce; }
  // Grid indices in the order the constraints are solved.
  const std::vector<int>& GetSolveOrder() const { return mvSolveOrder; }
  // How many constraint passes the next update runs (1 to 5, more after more collisions).
  int GetConstraintIterations() const;
  int GetCollidedParticleCount() const { return mlCollidedParticleCount; }
  const cClothParticleContact& GetContact(int alGridIdx) const { return mvContacts[static_cast<size_t>(alGridIdx)]; }
  bool GetAttachedToLine() const { return mbAttachedToLine; }
  int GetAttachedRow() const { return mlAttachedRow; }

  // A force spread over a disc of the grid around the particle, falling off to its rim.
  void ApplyForceToParticles(const cVector3f& avForce, cVerletParticle* apBaseParticle,
                             const cVector3f& avOffset = cVector3f(0, 0, 0));
  // Hangs row alRow from the segment, holding every alColumnStride-th particle; refused (logged)
  // for a row outside the grid or a stride below 1.
  bool AttachToLine(const cVector3f& avStart, const cVector3f& avEnd, int alRow, int alColumnStride,
                    bool abFixedPositions = false);

  // ---- Parts of Update ----
  void IntegrateParticles(float afTimeStep);
  void UpdateWind();
  void UpdateClothConstraints();
  void UpdateCollisions(float afTimeStep);
  void UpdateLineAttachment();
  // The end of UpdateClothConstraints while the cloth hangs from a line: pushes the rows that
  // mirror each other around the held row apart.
  void UpdateFoldSeparation();

 private:
  cVerletParticle& Grid(int alX, int alY) {
    return mvParticles[static_cast<size_t>(mvParticleGrid[alX + alY * mlDimension])];
  }
  void ApplyWindToQuad(cVerletParticle& aP0, cVerletParticle& aP1, cVerletParticle& aP2, cVerletParticle& aP3,
                       float afCellLength);

  int mlDimension;
  std::vector<int> mvSolveOrder;
  cVector2f mvClothSize;
  // Grid index -> index in the particle array (which is filled column by column).
  std::vector<int> mvParticleGrid;
  std::vector<cClothParticleContact> mvContacts;
  int mlCollisionPassCount = 0;
  int mlCollidedParticleCount = 0;
  bool mbAttachedToLine = false;
  bool mbFixedPositions = false;
  int mlAttachedRow = 0;
  int mlColumnStride = 1;
  cVector3f mvLineStart = cVector3f(0, 0, 0);
  cVector3f mvLineEnd = cVector3f(0, 0, 0);
  cVector3f mvWindForce = cVector3f(0, 0, 0);
  // The rest distances along x and z and across a cell.
  float mfDx = 0;
  float mfDz = 0;
  float mfDiagonal = 0;
};

}  // namespace vyke
