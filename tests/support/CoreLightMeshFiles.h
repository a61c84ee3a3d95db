#pragma once

// The light volumes the deferred renderer loads, as MSH files made by the core-asset generator:
// file name → bytes, ready to be laid into a renderer test device's core folder. The device's
// own stand-in box lights nothing the way a real sphere or pyramid does.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/system/BinaryBuffer.h"
#include "tools/core_assets/CoreAssets.h"

namespace vyke::test {

inline std::map<std::string, std::string> CoreLightMeshFiles() {
  std::map<std::string, std::string> vFiles;
  const std::pair<const char*, cMesh* (*)()> vMeshes[] = {
      {"core_box.msh", [] { return cCoreAssets::CreateBox("core_box"); }},
      {"core_5_5_sphere.msh", [] { return cCoreAssets::CreateSphere("core_5_5_sphere", 5, 5); }},
      {"core_7_7_sphere.msh", [] { return cCoreAssets::CreateSphere("core_7_7_sphere", 7, 7); }},
      {"core_12_12_sphere.msh", [] { return cCoreAssets::CreateSphere("core_12_12_sphere", 12, 12); }},
      {"core_pyramid.msh", [] { return cCoreAssets::CreatePyramid("core_pyramid"); }},
  };
  for (const auto& [sName, make] : vMeshes) {
    std::unique_ptr<cMesh> pMesh(make());
    cBinaryBuffer buffer;
    EXPECT_TRUE(cMeshWriterMSH::WriteMesh(pMesh.get(), buffer)) << sName;
    std::string sBytes(buffer.GetSize(), '\0');
    buffer.SetPos(0);
    buffer.GetData(sBytes.data(), sBytes.size());
    vFiles[sName] = sBytes;
  }
  return vFiles;
}

}  // namespace vyke::test
