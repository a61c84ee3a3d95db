#pragma once

// iWorldStreamerListener: told of a map's new world and physics world as soon as a loader or the
// world streamer makes them, before anything is read into them.

namespace vyke {

class cWorld;
class iPhysicsWorld;

class iWorldStreamerListener {
 public:
  virtual ~iWorldStreamerListener() = default;
  virtual void OnWorldCreated(cWorld* apWorld) = 0;
  virtual void OnPhysicsWorldCreated(iPhysicsWorld* apPhysicsWorld) = 0;
};

}  // namespace vyke
