#pragma once

// The readers that turn one map or entity-file XML element into one world object that is not a
// mesh: lights, billboards, particle systems, lens flares, fog and exposure areas, light mask
// boxes and sound entities. Each creates the object through the world, sets it from the
// element's attributes with fixed defaults, then places it and gives it the element's
// identifier. Map XML comes from outside: files resolve only through the resource managers,
// counts are capped and unknown words are refused with an error.

#include <cstdint>
#include <vector>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBillboard;
class cExposureArea;
class cFogArea;
class cLensFlare;
class cLightMaskBox;
class cParticleSystem;
class cResources;
class cSoundEntity;
class cWorld;
class cXmlElement;
class iEntity3D;
class iLight;
enum eBillboardType : int;
enum eShadowMapResolution : int32_t;
enum eTextureAnimMode : int32_t;

// An object to connect to the light of the name once the whole file is read.
struct cWorldLightConnection {
  tString msLightName;
  tID mObjectID;
};
using tWorldLightConnectionList = std::vector<cWorldLightConnection>;

// A light's "ID" attribute and the identifier of the mask box it names.
struct cWorldLightMaskLink {
  uint32_t mlLightID;
  uint32_t mlMaskID;
};
using tWorldLightMaskLinkList = std::vector<cWorldLightMaskLink>;

// "BoxLight", "SpotLight" or "PointLight"; null for any other element name.
iLight* CreateLightFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                               cResources* apResources, bool abStatic, tWorldLightMaskLinkList* apMaskLinks,
                               const cVector3f& avScale);
cBillboard* CreateBillboardFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                       cResources* apResources, bool abStatic,
                                       tWorldLightConnectionList* apLightConnections, float afSizeMul);
// Removed when dead unless static.
cParticleSystem* CreateParticleSystemFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                                 bool abStatic, tWorldLightConnectionList* apLightConnections);
cSoundEntity* CreateSoundEntityFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld);
cLensFlare* CreateLensFlareFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                       cResources* apResources, bool abStatic, float afSizeMul);
cFogArea* CreateFogAreaFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                   bool abStatic);
cExposureArea* CreateExposureAreaFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld);
cLightMaskBox* CreateLightMaskBoxFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld);
// Matrix from "WorldPos", "Scale" and "Rotation", then the identifier from "UID" or "ID".
void SetEntityTransformFromElement(iEntity3D* apEntity, cXmlElement* apElement, cWorld* apWorld);

// Word parsers; an empty word gives the default silently, an unknown one with an error.
eBillboardType StringToBillboardType(const tString& asType);
eShadowMapResolution StringToShadowMapResolution(const tString& asType);
eTextureAnimMode StringToTextureAnimMode(const tString& asType);
// Bit 0 diffuse, bit 1 specular.
int StringToLightMode(const tString& asType);

}  // namespace vyke
