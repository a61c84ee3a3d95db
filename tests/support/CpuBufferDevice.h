#pragma once

// A graphics device without a window whose vertex buffers live in memory, so meshes built or
// loaded on it keep their data for the caller to read; and the resources' back end that reads
// MSH meshes onto a device.

#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {

class cCpuBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cVertexBufferCpu(aDrawType);
  }
};

class cMshResources : public iLowLevelResources {
 public:
  explicit cMshResources(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(mpDevice)); }

 private:
  iLowLevelGraphics* mpDevice;
};

}  // namespace vyke::test
