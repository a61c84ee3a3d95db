// Map XML elements of every world-object kind, read into a world, undergrowth areas into its
// terrain, and decals read into meshes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Light.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "engine/scene/WorldXmlObjects.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestVertexBuffer.h"

using namespace vyke;

namespace {

// Stands in for a graphics device so that geometry can be built without a real one: whatever type,
// usage or size is asked for, the caller gets a new test buffer. The device keeps no pointer to
// it, so its release is up to the receiver.
class cBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new test::cTestVertexBuffer();
  }
};

// The undergrowth material files a map lists; the terrain already holds the first.
const std::vector<tString> kUndergrowthFiles = {"grass.tum", "fern.tum"};

// Picks the creator by the element's exact, case-sensitive tag and leaves any other tag alone.
// Children are not visited here, so a light inside an unknown element is never created by this
// function.
void ReadElement(cXmlElement* apElement, cWorld* apWorld, cGraphics* apGraphics, tWorldLightMaskLinkList* apLinks,
                 tWorldLightConnectionList* apConnections) {
  const tString& sName = apElement->GetValue();
  if (sName == "PointLight" || sName == "SpotLight" || sName == "BoxLight" || sName == "Light") {
    CreateLightFromElement(apElement, "", apWorld, nullptr, true, apLinks, cVector3f(1, 1, 1));
  } else if (sName == "Billboard") {
    CreateBillboardFromElement(apElement, "", apWorld, nullptr, true, apConnections, 1);
  } else if (sName == "ParticleSystem") {
    // The file itself chooses this flag: Static="true" passes true, and a missing attribute passes
    // false.
    CreateParticleSystemFromElement(apElement, "", apWorld, apElement->GetAttributeBool("Static", false),
                                    apConnections);
  } else if (sName == "LensFlare") {
    CreateLensFlareFromElement(apElement, "", apWorld, nullptr, true, 1);
  } else if (sName == "FogArea") {
    CreateFogAreaFromElement(apElement, "", apWorld, true);
  } else if (sName == "SoundEntity") {
    CreateSoundEntityFromElement(apElement, "", apWorld);
  } else if (sName == "ExposureArea") {
    CreateExposureAreaFromElement(apElement, "", apWorld);
  } else if (sName == "LightMask") {
    CreateLightMaskBoxFromElement(apElement, "", apWorld);
  } else if (sName == "Circle" || sName == "Polygon") {
    // Needs the terrain to exist already, which the entry point sees to before it reads any
    // element.
    CreateUndergrowthAreaFromElement(apElement, apWorld->GetTerrain(), nullptr, kUndergrowthFiles);
  } else if (sName == "Decal") {
    // The mesh is not added to the world; the pointer owns it and frees it at the end of this
    // branch.
    std::unique_ptr<cMesh> pMesh(CreateDecalMeshFromElement(apElement, apGraphics, nullptr, "decal", "",
                                                            cColor(1, 1)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("map.xml", apData, alSize);
  cXmlDocumentTiny document;
  // Text that does not parse ends here, before the cost of building a world.
  if (!document.ParseFile(sPath)) return 0;
  // The order of these three matters: graphics points to the device and the world to graphics, and
  // destruction runs backwards, so each goes before what it uses.
  cBufferDevice device;
  cGraphics graphics(&device, nullptr);
  cWorld world("fuzz", &graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.CreateTerrain(4, 8)->CreateUndergrowthMaterial(kUndergrowthFiles[0]);
  // Both lists are local, so links gathered from one input cannot carry pointers into the world of
  // the next.
  tWorldLightMaskLinkList links;
  tWorldLightConnectionList connections;
  for (iXmlNode* pNode : document.GetChildren())
    if (cXmlElement* pElement = pNode->ToElement()) ReadElement(pElement, &world, &graphics, &links, &connections);
  // Step what was made, as a world does after loading.
  for (iLight* pLight : world.GetLights()) pLight->UpdateLogic(0.1f);
  return 0;
}
