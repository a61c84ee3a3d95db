#pragma once

// cOcclusionQueryOGL: a GL_SAMPLES_PASSED query. Made by the device, owned by the renderer.

#include "engine/graphics/OcclusionQuery.h"

namespace vyke {

class cOcclusionQueryOGL : public iOcclusionQuery {
 public:
  cOcclusionQueryOGL();
  ~cOcclusionQueryOGL() override;

  bool Begin() override;
  void End() override;
  bool FetchResults() override;
  int GetSampleCount() override { return mlSampleCount; }
  bool IsResultFetched() override { return mbResultFetched; }

 private:
  bool mbResultAvailable = true;
  int mlSampleCount = 0;
  unsigned int mlHandle = 0;
  bool mbResultFetched = true;
};

}  // namespace vyke
