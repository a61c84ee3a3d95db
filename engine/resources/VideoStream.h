#pragma once

// iVideoStream: one open video file, played by time steps into a frame that is copied into a
// texture on request. Made by a video loader, owned by the video manager; never shared.

#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iTexture;

class iVideoStream : public iResourceBase, public iScriptableBaseClass {
 public:
  iVideoStream(const tString& asName, const tWString& asFullPath) : iResourceBase(asName, asFullPath, false) {}

  tString GetScriptableClassName() const override { return "iVideoStream"; }

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  virtual void Update(float afTimeStep) = 0;
  virtual void Play() = 0;
  // Stops and rewinds to the start.
  virtual void Stop() = 0;
  virtual void SetPaused(bool abX) = 0;
  virtual bool IsPaused() = 0;
  virtual void SetLoop(bool abX) = 0;
  virtual bool IsLooping() = 0;
  // Writes the newest decoded frame into the texture, once per frame.
  virtual void CopyToTexture(iTexture* apTexture) = 0;

  const cVector2l& GetSize() const { return mvFrameSize; }

 protected:
  cVector2l mvFrameSize = cVector2l(0, 0);
};

}  // namespace vyke
