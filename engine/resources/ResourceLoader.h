#pragma once

// iResourceLoader: the base of every file-format loader; it declares the lower-case file
// extensions it reads. iResourceLoaderHandler: the registry of the loaders of one kind,
// which owns them and picks one by a file's extension. The resources module owns the handlers.

#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iResourceLoader {
 public:
  virtual ~iResourceLoader() = default;

  void AddSupportedExtension(const tString& asExt) { mvExtensions.push_back(asExt); }
  // Exact comparison: the handler lowers the extension, so loaders register lower case.
  bool IsSupported(const tString& asExt) const;
  const tStringVec& GetSupportedExtensions() const { return mvExtensions; }

 private:
  tStringVec mvExtensions;
};

class iResourceLoaderHandler {
 public:
  iResourceLoaderHandler() = default;
  virtual ~iResourceLoaderHandler();

  iResourceLoaderHandler(const iResourceLoaderHandler&) = delete;
  iResourceLoaderHandler& operator=(const iResourceLoaderHandler&) = delete;

  // Takes ownership. When two loaders claim an extension, the one added first wins.
  void AddLoader(iResourceLoader* apLoader);
  // The first loader that reads the file's extension; null (with an error unless there are no
  // loaders at all) when none does.
  iResourceLoader* GetLoaderForFile(const tString& asFileName);
  iResourceLoader* GetLoaderForFile(const tWString& asFileName);

  // Every extension of every loader in registration order, duplicates kept.
  const tStringVec& GetSupportedTypes() const { return mvSupportedTypes; }

 protected:
  // Hands the loader the engine objects of this handler's kind.
  virtual void SetupLoader(iResourceLoader* apLoader) = 0;

 private:
  std::vector<std::unique_ptr<iResourceLoader>> mvLoaders;
  tStringVec mvSupportedTypes;
};

}  // namespace vyke
