#pragma once

// The engine's modules over the in-memory device, for the fuzz targets and benchmarks that load
// meshes, entities and maps without a window: the resources read MSH meshes only.

#include "engine/graphics/Graphics.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "tests/support/CpuBufferDevice.h"

namespace vyke::test {

// The graphics and resources modules; the caller adds the resource folders and calls Init.
struct cCpuMeshModules {
  cCpuBufferDevice mDevice;
  cMshResources mLowLevel{&mDevice};
  cGraphics mGraphics{&mDevice, &mLowLevel};
  cResources mResources{&mLowLevel, nullptr};
};

// With the scene and a physics module of no back end, for loading worlds.
struct cCpuWorldModules : cCpuMeshModules {
  cPhysics mPhysics{nullptr};
  cScene mScene{&mGraphics, &mResources, nullptr, &mPhysics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

}  // namespace vyke::test
