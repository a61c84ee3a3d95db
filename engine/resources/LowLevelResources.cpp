/*
 * Gives the resources back end its defaults: the loader hooks register nothing, and a new XML
 * document is a cXmlDocumentTiny that the caller must delete.
 */
#include "engine/resources/LowLevelResources.h"

#include "engine/resources/XmlDocumentTiny.h"

namespace vyke {

iLowLevelResources::~iLowLevelResources() = default;

void iLowLevelResources::AddBitmapLoaders(cBitmapLoaderHandler*) {}

void iLowLevelResources::AddOtherLoaders(cTextureLoaderHandler*) {}

void iLowLevelResources::AddMeshLoaders(cMeshLoaderHandler*) {}

void iLowLevelResources::AddVideoLoaders(cVideoLoaderHandler*) {}

iXmlDocument* iLowLevelResources::CreateXmlDocument(const tString& asName) { return new cXmlDocumentTiny(asName); }

}  // namespace vyke
