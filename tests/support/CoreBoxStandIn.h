#pragma once

// The renderers load the unit box "core_box.msh" and the light volumes (spheres and a pyramid)
// when they are made and cannot run without them. Tests whose graphics module makes renderers on
// a device that has no GPU buffers (or without the engine's data folder) give them this stand-in:
// files of those names in a folder of its own and a mesh loader that answers each with a CPU box.
// Header-only.

#include <string>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

// A unit box centred on the origin: its eight corners and twelve triangles.
inline cTestVertexBuffer* NewCpuUnitBox() {
  auto* pBox = new cTestVertexBuffer();
  std::vector<float> vPos;
  for (int i = 0; i < 8; ++i) {
    vPos.push_back((i & 1) ? 0.5f : -0.5f);
    vPos.push_back((i & 2) ? 0.5f : -0.5f);
    vPos.push_back((i & 4) ? 0.5f : -0.5f);
  }
  pBox->SetFloats(eVertexBufferElement_Position, 3, vPos);
  pBox->mvIndices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return pBox;
}

class cCoreBoxStandInLoader : public iMeshLoader {
 public:
  cCoreBoxStandInLoader() : iMeshLoader(nullptr) { AddSupportedExtension("msh"); }

  cMesh* LoadMesh(const tWString& asFile, uint32_t) override {
    auto* pMesh = new cMesh(cString::GetFileName(cString::To8Char(asFile)), asFile, nullptr, nullptr);
    pMesh->CreateSubMesh("box")->SetVertexBuffer(NewCpuUnitBox());
    return pMesh;
  }
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString&, cSkeleton*) override { return nullptr; }
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }
  bool CanStreamMesh(const tWString&) override { return false; }
  bool CanStreamAnimation(const tWString&) override { return false; }
  cMesh* CreateMeshForStreaming(const tWString&) override { return nullptr; }
  cAnimation* CreateAnimationForStreaming(const tWString&) override { return nullptr; }
  bool LoadMeshData(const tWString&, cMesh*, uint32_t) override { return false; }
  bool LoadAnimationData(const tWString&, cAnimation*, uint32_t) override { return false; }
  void CompileMesh(cMesh*, bool) override {}
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int, bool, int, int) override {
    return apMesh->GetSubMeshNum() > 0 ? NewCpuUnitBox() : nullptr;
  }
  bool SetKeepVertexCpuData(bool abX) override {
    const bool bBefore = gbKeepVertexCpuData;
    gbKeepVertexCpuData = abX;
    return bBefore;
  }
};

// Holds the folder with the box file; AddTo registers the loader and the folder.
class cCoreBoxStandIn {
 public:
  static constexpr const char* kMeshNames[] = {"core_box.msh", "core_5_5_sphere.msh", "core_7_7_sphere.msh",
                                               "core_12_12_sphere.msh", "core_pyramid.msh"};

  cCoreBoxStandIn() {
    for (const char* sName : kMeshNames) mFolder.Write(std::string("core/") + sName, "stand-in");
  }

  void AddTo(cMeshLoaderHandler* apHandler) {
    if (apHandler == nullptr) return;
    apHandler->AddLoader(new cCoreBoxStandInLoader());
    if (cResources* pResources = apHandler->GetResources()) pResources->AddResourceDir(mFolder.Path("core"), false);
  }

 private:
  cTempFolder mFolder;
};

// A resources back end with nothing but the stand-in.
class cCoreBoxBackEnd : public iLowLevelResources {
 public:
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { mStandIn.AddTo(apHandler); }

 private:
  cCoreBoxStandIn mStandIn;
};

}  // namespace vyke::test
