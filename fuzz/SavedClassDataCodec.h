#pragma once

// A byte form of saved-class trees for the saved-state fuzz target and its seeds. A container is
// its name, type name and flags, then its variables and sub-classes, each list led by a count
// byte; names are a length byte and the characters, values the bytes of their type (strings a
// length byte and characters). Decoding stops where the bytes end, keeping what was whole.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke::fuzz {

inline void EncodeText(const std::string& asText, std::string& asOut) {
  const size_t lLength = std::min<size_t>(asText.size(), 255);
  asOut.push_back(static_cast<char>(lLength));
  asOut.append(asText, 0, lLength);
}

inline void EncodeSavedClassData(const cSavedClassData& aData, std::string& asOut) {
  EncodeText(aData.GetName(), asOut);
  EncodeText(aData.GetTypeName(), asOut);
  asOut.push_back(static_cast<char>(aData.GetClassFlags()));
  asOut.push_back(static_cast<char>(std::min<size_t>(aData.GetVars().size(), 255)));
  size_t lVars = 0;
  for (const cSavedClassVar& var : aData.GetVars()) {
    if (lVars++ == 255) break;
    EncodeText(var.msName, asOut);
    asOut.push_back(static_cast<char>(var.mlType));
    if (var.mlType == eSavedVarType_String)
      EncodeText(var.msString, asOut);
    else
      asOut.append(reinterpret_cast<const char*>(var.mvData.data()), var.mvData.size());
  }
  asOut.push_back(static_cast<char>(std::min<size_t>(aData.GetSubClasses().size(), 255)));
  size_t lSubs = 0;
  for (const auto& pSub : aData.GetSubClasses()) {
    if (lSubs++ == 255) break;
    EncodeSavedClassData(*pSub, asOut);
  }
}

class cSavedClassDataReader {
 public:
  cSavedClassDataReader(const uint8_t* apData, size_t alSize) : mpData(apData), mlSize(alSize) {}

  // The root container; null when the bytes don't hold its header.
  std::unique_ptr<cSavedClassData> Read() {
    std::string sName, sType;
    uint8_t lFlags = 0;
    if (!Text(sName) || !Text(sType) || !Byte(lFlags)) return nullptr;
    auto pRoot = std::make_unique<cSavedClassData>(sName, sType, lFlags, "");
    ReadBody(*pRoot, 0);
    return pRoot;
  }

 private:
  static constexpr int kMaxDepth = 8;

  bool Byte(uint8_t& alOut) {
    if (mlPos >= mlSize) return false;
    alOut = mpData[mlPos++];
    return true;
  }
  bool Text(std::string& asOut) {
    uint8_t lLength = 0;
    if (!Byte(lLength) || mlSize - mlPos < lLength) return false;
    asOut.assign(reinterpret_cast<const char*>(mpData + mlPos), lLength);
    mlPos += lLength;
    return true;
  }
  bool ReadBody(cSavedClassData& aData, int alDepth) {
    uint8_t lVarNum = 0;
    if (!Byte(lVarNum)) return false;
    for (int i = 0; i < lVarNum; ++i) {
      std::string sName;
      uint8_t lType = 0;
      if (!Text(sName) || !Byte(lType)) return false;
      if (lType == eSavedVarType_String) {
        std::string sValue;
        if (!Text(sValue)) return false;
        aData.AddVar(sName, lType, &sValue);
        continue;
      }
      // Only the plain value types travel as bytes.
      const size_t lSize = GetSavedVarTypeSize(lType);
      if (lType >= eSavedVarType_WString || lSize == 0 || mlSize - mlPos < lSize) return false;
      aData.AddVar(sName, lType, mpData + mlPos);
      mlPos += lSize;
    }
    uint8_t lSubNum = 0;
    if (!Byte(lSubNum)) return false;
    for (int i = 0; i < lSubNum && alDepth < kMaxDepth; ++i) {
      std::string sName, sType;
      uint8_t lFlags = 0;
      if (!Text(sName) || !Text(sType) || !Byte(lFlags)) return false;
      if (!ReadBody(*aData.AddSubClass(sName, sType, lFlags, ""), alDepth + 1)) return false;
    }
    return true;
  }

  const uint8_t* mpData;
  size_t mlSize;
  size_t mlPos = 0;
};

}  // namespace vyke::fuzz
