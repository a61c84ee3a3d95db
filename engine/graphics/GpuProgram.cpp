/*
 * Hands a dying program's shaders back to their manager, skipping empty stages; without the flag,
 * the resources or the manager, they are left alone.
 */
#include "engine/graphics/GpuProgram.h"

#include "engine/graphics/GpuShader.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"

namespace vyke {

iGpuProgram::~iGpuProgram() {
  if (!mbAutoDestroyShaders || mpResources == nullptr) return;
  cGpuShaderManager* pManager = mpResources->GetGpuShaderManager();
  if (pManager == nullptr) return;
  for (iGpuShader*& pShader : mpShader) {
    if (pShader) pManager->Destroy(pShader);
    pShader = nullptr;
  }
}

}  // namespace vyke
