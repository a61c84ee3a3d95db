#pragma once

// iOcclusionQuery: counts the samples that pass while something is drawn. Made by the device,
// owned by the renderer that asked for it.

namespace vyke {

class iOcclusionQuery {
 public:
  virtual ~iOcclusionQuery() = default;

  virtual bool Begin() = 0;
  virtual void End() = 0;
  virtual bool FetchResults() = 0;
  virtual int GetSampleCount() = 0;
  virtual bool IsResultFetched() = 0;
};

}  // namespace vyke
