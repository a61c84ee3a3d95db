// Shader sources through the preprocessor (with includes from a small resource folder, among
// them files that include themselves and each other) and the GLSL translator. The first byte
// chooses the shader stage.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/backends/gl/GLSLShaderParser.h"
#include "engine/resources/FileSearcher.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::cInWorkFolder inFolder;
  std::filesystem::create_directories("shaders/sub");
  std::ofstream("shaders/common.vksl") << "@define sampler_diffuse 0\nuniform cTexture2D diffuse : 0;\n$Value\n";
  std::ofstream("shaders/sub/nested.vksl") << "@include common.vksl\n@ifdef A || B\nx\n@endif\n";
  std::ofstream("shaders/loop_a.vksl") << "@include loop_b.vksl\n";
  std::ofstream("shaders/loop_b.vksl") << "@include loop_a.vksl\n";
  std::ofstream("shaders/self.vksl") << "@include self.vksl\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("shaders/input.vksl", apData, alSize);
  fuzz::cInWorkFolder inFolder;
  cFileSearcher searcher;
  searcher.AddDirectory(u"shaders", "*.*", true, true, false, false);

  cGLSLShaderParser parser(nullptr);
  parser.SetIncludeFileSearcher(&searcher);
  cPrepParserVarContainer vars;
  vars.Add("A", "");
  vars.Add("Value", "1.0");
  const tString sSource(reinterpret_cast<const char*>(apData), alSize);
  const unsigned int lType = alSize > 0 ? apData[0] % 5u : 0u;
  tString sOutput;
  parser.Parse(lType, &sSource, &sOutput, &vars, searcher.GetFilePath("input.vksl"));
  (void)sPath;
  return 0;
}
