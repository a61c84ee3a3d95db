// The shader cache: the index and the concatenated sources, read by the GPU shader manager and
// then asked for a shader whose key the index may name. The input is the index, a zero byte,
// then the sources.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/GpuShaderManager.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::cInWorkFolder inFolder;
  std::filesystem::create_directories("_shadersource");
  std::filesystem::create_directories("shaders");
  std::ofstream("shaders/plain.vksl") << "plain\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const uint8_t* pEnd = apData + alSize;
  const uint8_t* pSplit = static_cast<const uint8_t*>(std::memchr(apData, 0, alSize));
  if (pSplit == nullptr) pSplit = pEnd;
  fuzz::WriteInput("_shadersource/shadercache.xml", apData, static_cast<size_t>(pSplit - apData));
  const uint8_t* pSource = pSplit == pEnd ? pEnd : pSplit + 1;
  fuzz::WriteInput("_shadersource/shadersource.vkss", pSource, static_cast<size_t>(pEnd - pSource));

  fuzz::cInWorkFolder inFolder;
  cFileSearcher searcher;
  searcher.AddDirectory(u"shaders", "*.*", false, true, false, false);
  // Without a device nothing compiles, so every trusted entry is dropped again after its check.
  cGpuShaderManager manager(&searcher, nullptr, nullptr, nullptr);
  manager.LoadShaderCache(u"_shadersource");
  manager.CreateShader("plain.vksl", eGpuShaderType_Vertex);
  manager.CreateShader("plain.vksl", eGpuShaderType_Fragment);
  return 0;
}
