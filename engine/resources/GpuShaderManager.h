#pragma once

#include "engine/resources/ResourceManager.h"

namespace vyke {

class iLowLevelGraphics;

// cGpuShaderManager: the GPU shaders built from shader source files, once per file and
// variable set, and the source files read ahead of their first use. Owned by the resources
// module, which updates it every frame.
class cGpuShaderManager : public iResourceManager {
 public:
  cGpuShaderManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                    iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem);
  ~cGpuShaderManager() override;

  // Takes one user away; the shader is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

  // Queues every shader source file ("glsl", "vksl") of the folder tree to be read ahead.
  void QueueSourceFolder(const tWString& asFolder);
  // Absolute paths, '/' separated, sub-folders before the files of a folder.
  const tWStringList& GetPendingSourceFiles() const { return mlstPendingSourceFiles; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  tWStringList mlstPendingSourceFiles;
};

}  // namespace vyke
