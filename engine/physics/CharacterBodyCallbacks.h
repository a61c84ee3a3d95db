#pragma once

// The callbacks a character body hands to its queries, one of each per character, owned by it:
// the gravity callback of its vertical shape test (what it stands on and its weight on bodies
// below), the push callback of its horizontal tests (bodies and characters it walks into) and
// the ray callback of its ground and step rays. The collide callbacks run inside the character's
// Update on its job thread and only record; ApplyForces hands the records out on the stepping
// thread.

#include <vector>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iCharacterBody;
class iPhysicsBody;

// Forces recorded during a step, each for a body at a world point; the room of 32 is kept.
class iCharacterBodyForceRecords : public iPhysicsWorldCollisionCallback {
 public:
  explicit iCharacterBodyForceRecords(iCharacterBody* apCharacter);
  // Adds each force (to the character of a character's body, at its point to any other body),
  // then empties the records.
  void ApplyForces();
  int GetRecordNum() const { return static_cast<int>(mvBodies.size()); }
  iPhysicsBody* GetRecordBody(int alIdx) const { return mvBodies[alIdx]; }
  const cVector3f& GetRecordForce(int alIdx) const { return mvForces[alIdx]; }
  const cVector3f& GetRecordPosition(int alIdx) const { return mvPositions[alIdx]; }

 protected:
  void AddRecord(iPhysicsBody* apBody, const cVector3f& avForce, const cVector3f& avPosition);

  iCharacterBody* mpCharacter;
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<cVector3f> mvForces;
  std::vector<cVector3f> mvPositions;
};

class cCharacterBodyCollideGravity : public iCharacterBodyForceRecords {
 public:
  using iCharacterBodyForceRecords::iCharacterBodyForceRecords;
  // Sets the material stood on, picks the body with most upward contacts to ride, and records
  // the character's weight on a body with mass that characters press down.
  void OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) override;
};

class cCharacterBodyCollidePush : public iCharacterBodyForceRecords {
 public:
  using iCharacterBodyForceRecords::iCharacterBodyForceRecords;
  // Records the push on a light enough body or character (contacts at the feet push nothing).
  void OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) override;
};

// Keeps the nearest hit on a body that collides with characters and is none itself.
class cCharacterBodyRay : public iPhysicsRayCallback {
 public:
  void Reset();
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  float mfMinDist = 10000;
  cVector3f mvNormal = cVector3f(0, 0, 0);
  bool mbCollide = false;
  int mlCollisionID = -1;
};

}  // namespace vyke
