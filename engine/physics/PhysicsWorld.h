#pragma once

// iPhysicsWorld: the simulation of one world's bodies, made by the physics back end and
// owned by the physics module (or handed to the scene world to destroy with its entities).

namespace vyke {

class cJobManager;
class cWorld;
class iPhysicsBody;

class iPhysicsWorld {
 public:
  virtual ~iPhysicsWorld() = default;

  // Links the physics world to its scene world, whose job manager it then uses.
  virtual void SetWorld(cWorld* apWorld, cJobManager* apJobManager) {
    mpWorld = apWorld;
    mpJobManager = apJobManager;
  }
  cWorld* GetWorld() const { return mpWorld; }
  cJobManager* GetJobManager() const { return mpJobManager; }

  // Removes and deletes the body.
  virtual void DestroyBody(iPhysicsBody* apBody) = 0;

 private:
  cWorld* mpWorld = nullptr;
  cJobManager* mpJobManager = nullptr;
};

}  // namespace vyke
