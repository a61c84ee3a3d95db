#pragma once

// A small resource tree written by the test: a COLLADA cube (also in a sub-folder), a mesh file
// that is not a mesh, DDS textures, materials, particle systems and entity files, added to the
// editor engine's resource folders.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

class cEdResourceTree {
 public:
  void WriteTo(cResources* apResources) {
    mFolder.MakeFolder("res/models/props");
    mFolder.MakeFolder("res/textures");
    mFolder.MakeFolder("res/particles");
    mFolder.Write("res/models/cube.dae", CubeDocument());
    mFolder.Write("res/models/props/crate.dae", CubeDocument());
    mFolder.Write("res/models/broken.dae", "this is no mesh");
    SaveGreyDds(mFolder.Path("res/textures/stone.dds"));
    SaveGreyDds(mFolder.Path("res/textures/grass.dds"));
    mFolder.Write("res/textures/stone.mat",
                  R"(<Material><Main Type="SolidDiffuse" /><TextureUnits><Diffuse File="stone.dds" />)"
                  R"(</TextureUnits></Material>)");
    mFolder.Write("res/particles/smoke.ps",
                  R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" MinLifeSpan="100" )"
                  R"(MaxLifeSpan="100" /></ParticleSystem>)");
    mFolder.Write("res/models/crate.ent", R"(<Entity><ModelData><Mesh Filename="cube.dae" /></ModelData></Entity>)");
    mFolder.Write("res/models/hollow.ent", R"(<Entity><Variables /></Entity>)");
    apResources->AddResourceDir(mFolder.Path("res"), true);
  }

  tWString Path(const std::string& asRelative) const { return mFolder.Path(asRelative); }

 private:
  cTempFolder mFolder;
};

}  // namespace vyke::test
