#pragma once

// The script the bytecode cache target builds, shared with the seed maker so the seed is that
// script's cache. Inputs name the target's work folder by a placeholder and carry no signature:
// the target puts in its folder and signs them with its own key, as a cache this installation
// wrote, so they reach the header checks, the library's bytecode loader and the fallback to the
// source.

#include <string>

namespace vyke::fuzz {

inline const char kBytecodeMain[] =
    "#include \"inc.vks\"\n"
    "class cDoor { [nosave] int a; float b; tString c; }\n"
    "int Main() { return Base() + 2; }\n";
inline const char kBytecodeInclude[] = "int Base() { return 40; }\n";
inline const char kBytecodeFolderMark[] = "@WORK@";

// Every occurrence of asFrom in asText replaced by asTo.
inline std::string ReplaceAll(std::string asText, const std::string& asFrom, const std::string& asTo) {
  for (size_t lPos = asText.find(asFrom); lPos != std::string::npos; lPos = asText.find(asFrom, lPos + asTo.size())) {
    asText.replace(lPos, asFrom.size(), asTo);
  }
  return asText;
}

}  // namespace vyke::fuzz
