#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmapLoaderHandler;
class cMeshLoaderHandler;
class cTextureLoaderHandler;
class cVideoLoaderHandler;
class iXmlDocument;

// The resources back end: it registers the file-format loaders of the platform with the
// module's loader handlers and makes every XML document of the engine. Owned by the engine's
// set-up object. The defaults register nothing, so a bare back end gives a working module.
class iLowLevelResources {
 public:
  virtual ~iLowLevelResources();

  // Loaders are tried in the order they are added: the first that reads an extension wins.
  virtual void AddBitmapLoaders(cBitmapLoaderHandler* apHandler);
  virtual void AddOtherLoaders(cTextureLoaderHandler* apHandler);
  virtual void AddMeshLoaders(cMeshLoaderHandler* apHandler);
  virtual void AddVideoLoaders(cVideoLoaderHandler* apHandler);

  // An empty document whose root element has the name; the caller owns it.
  virtual iXmlDocument* CreateXmlDocument(const tString& asName);
};

}  // namespace vyke
