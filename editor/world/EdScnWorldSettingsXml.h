#pragma once

// The level settings' XML elements under a map's settings element. Readers leave everything as
// it is when their element is missing and never fail; writers create their element.

namespace vyke {

class cXmlElement;
class iEdScnWorld;

bool ReadFogElement(iEdScnWorld* apWorld, cXmlElement* apParent);
bool ReadSkyBoxElement(iEdScnWorld* apWorld, cXmlElement* apParent);
bool ReadDirLightElement(iEdScnWorld* apWorld, cXmlElement* apParent);
bool ReadSSAOElement(iEdScnWorld* apWorld, cXmlElement* apParent);
bool ReadPostEffectsElement(iEdScnWorld* apWorld, cXmlElement* apParent);
bool ReadDistanceCullingElement(iEdScnWorld* apWorld, cXmlElement* apParent);

void WriteFogElement(iEdScnWorld* apWorld, cXmlElement* apParent);
void WriteSkyBoxElement(iEdScnWorld* apWorld, cXmlElement* apParent);
void WriteDirLightElement(iEdScnWorld* apWorld, cXmlElement* apParent);
void WriteSSAOElement(iEdScnWorld* apWorld, cXmlElement* apParent);
void WritePostEffectsElement(iEdScnWorld* apWorld, cXmlElement* apParent);
void WriteDistanceCullingElement(iEdScnWorld* apWorld, cXmlElement* apParent);

}  // namespace vyke
