#pragma once

// Reads the render state back from a frame log: the render functions note each change of depth
// test, depth writes, stencil, culling, channels, depth function and blending as they make it,
// and each draw. The state at each draw of each named pass follows from the changes noted before
// it, starting from what the render functions take the state to be when a frame starts.

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace vyke::test {

using tRenderState = std::map<std::string, std::string>;

struct cPassStates {
  std::string msPass;
  std::vector<tRenderState> mvDraws;  // the state at each draw of the pass
  tRenderState mAtEnd;                // the state the pass leaves behind
};

// The state the render functions take at the start of a frame.
inline tRenderState FrameStartRenderState() {
  return {{"depth test active", "1"}, {"depth write active", "1"}, {"stencil active", "0"},
          {"cull active", "1"},       {"cull mode", "CounterClockwise"}, {"channel mode", "RGBA"},
          {"depth func", "LessOrEqual"}};
}

// The passes of the log in order, each with its draws' states. Lines outside a named pass change
// the state but belong to no pass.
inline std::vector<cPassStates> ReadPassStates(const std::vector<std::string>& avLines,
                                               tRenderState aState = FrameStartRenderState()) {
  static const char* const kvKeys[] = {"depth test active", "depth write active", "stencil active", "cull active",
                                       "cull mode",         "channel mode",       "depth func",     "blend mode"};
  const std::string sStart = "----------\n -- Start Rendering ";
  std::vector<cPassStates> vPasses;
  bool bInPass = false;
  for (const std::string& sLine : avLines) {
    if (sLine.rfind(sStart, 0) == 0) {
      vPasses.push_back({sLine.substr(sStart.size(), sLine.find(':') - sStart.size()), {}, {}});
      bInPass = true;
      continue;
    }
    if (sLine == "----------\n") {
      if (bInPass) vPasses.back().mAtEnd = aState;
      bInPass = false;
      continue;
    }
    if (bInPass && sLine.find("Drawing") != std::string::npos) vPasses.back().mvDraws.push_back(aState);
    for (const char* sKey : kvKeys) {
      const std::string sPrefix = std::string("  Setting ") + sKey + ": ";
      if (sLine.rfind(sPrefix, 0) == 0) {
        std::string sValue = sLine.substr(sPrefix.size());
        if (!sValue.empty() && sValue.back() == '\n') sValue.pop_back();
        aState[sKey] = sValue;
      }
    }
  }
  return vPasses;
}

// The first pass of the name, or null.
inline const cPassStates* FindPass(const std::vector<cPassStates>& avPasses, const std::string& asName) {
  for (const cPassStates& pass : avPasses)
    if (pass.msPass == asName) return &pass;
  return nullptr;
}

// Only the named entries of a state ("(never set)" for one it lacks).
inline tRenderState PickRenderState(const tRenderState& aState, std::initializer_list<const char*> avKeys) {
  tRenderState picked;
  for (const char* sKey : avKeys) {
    const auto it = aState.find(sKey);
    picked[sKey] = it == aState.end() ? "(never set)" : it->second;
  }
  return picked;
}

}  // namespace vyke::test
