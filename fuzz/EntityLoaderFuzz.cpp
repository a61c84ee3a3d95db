// Entity files loaded by the entity loader into a world whose resources find one MSH mesh
// ("box.msh", sub-meshes "body" and "lid") in the fuzz folder: sub-meshes, animations, world
// entities, bones, procedural animations and variables, with and without instance variables.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/World.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/CpuWorldModules.h"
#include "tests/support/MshTestFiles.h"

using namespace vyke;

namespace {

class cFuzzLoader : public cEntityLoader_Object {
 public:
  cFuzzLoader() : cEntityLoader_Object("Fuzz") {}
  void OnLoadBegin(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
  void OnLoadEnd(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
};

// Lives for the process: the mesh stays loaded between inputs.
struct cSetup : test::cCpuMeshModules {
  cFuzzLoader mLoader;
};
cSetup* gpSetup = nullptr;

void WriteBoxMesh() {
  const std::string sBytes = test::TriangleMeshBytes({"body", "lid"});
  fuzz::WriteInput("box.msh", reinterpret_cast<const uint8_t*>(sBytes.data()), sBytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  WriteBoxMesh();
  gpSetup = new cSetup();
  gpSetup->mResources.AddResourceDir(cString::To16Char(fuzz::WorkFolder()), false);
  gpSetup->mResources.Init(&gpSetup->mGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.ent", apData, alSize);
  cXmlDocumentTiny document;
  if (!document.ParseFile(sPath)) return 0;
  cResourceVarsObject instanceVars;
  instanceVars.AddVarBool("CastShadows", false);
  instanceVars.AddVarBool("CulledByFog", false);
  for (cResourceVarsObject* pVars : {static_cast<cResourceVarsObject*>(nullptr), &instanceVars}) {
    cWorld world("fuzz", &gpSetup->mGraphics, &gpSetup->mResources, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr);
    gpSetup->mLoader.Load("fuzz", tID(0, 7, 0xFFFFFFFFu), true, &document, cMatrixf_Identity, cVector3f(1, 2, 1),
                          &world, "input.ent", sPath, pVars, 0, {});
  }
  return 0;
}
