#pragma once

// The script the bytecode cache target builds, shared with the seed maker so the seed is that
// script's cache. Inputs name the target's work folder by a placeholder and end with their
// signature under the fixed key below, taken over the placeholder form: the target moves a
// correctly signed input into its folder as this installation would have written it there (and
// signs it again), so the seed reaches the library's bytecode loader, while any change to it
// fails the signature and falls back to the source, as a file someone else wrote would.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/system/Sha256.h"

namespace vyke::fuzz {

inline const char kBytecodeMain[] =
    "#include \"inc.vks\"\n"
    "class cDoor { [nosave] int a; float b; tString c; }\n"
    "int Main() { return Base() + 2; }\n";
inline const char kBytecodeInclude[] = "int Base() { return 40; }\n";

// The cache names its sources by their whole paths, each behind its length, so the folder and
// its placeholder must be of one length: the seed maker and the target each build the script in
// a folder of theirs padded to kBytecodeFolderLength characters, and the placeholder is as long.
inline constexpr size_t kBytecodeFolderLength = 200;
inline const std::string kBytecodeFolderMark(kBytecodeFolderLength, '@');

// asBase with a folder of padding below it, kBytecodeFolderLength characters in all; empty when
// asBase is too long for that.
inline std::string PaddedBytecodeFolder(const std::string& asBase) {
  const size_t lPad = kBytecodeFolderLength > asBase.size() + 1 ? kBytecodeFolderLength - asBase.size() - 1 : 0;
  if (lPad == 0 || lPad > 255) return std::string();
  return asBase + "/" + std::string(lPad, 'p');
}

inline std::array<uint8_t, 32> BytecodeFuzzKey() {
  std::array<uint8_t, 32> vKey;
  for (size_t i = 0; i < vKey.size(); ++i) vKey[i] = static_cast<uint8_t>(0xa5 ^ (i * 7));
  return vKey;
}

// The bytes with their signature under the fixed key appended.
inline std::string SignedWithFuzzKey(const std::string& asBytes) {
  const std::array<uint8_t, 32> vKey = BytecodeFuzzKey();
  const tSha256Digest signature = cSha256::Hmac(vKey.data(), vKey.size(), asBytes.data(), asBytes.size());
  return asBytes + std::string(reinterpret_cast<const char*>(signature.data()), signature.size());
}

// Every occurrence of asFrom in asText replaced by asTo.
inline std::string ReplaceAll(std::string asText, const std::string& asFrom, const std::string& asTo) {
  for (size_t lPos = asText.find(asFrom); lPos != std::string::npos; lPos = asText.find(asFrom, lPos + asTo.size())) {
    asText.replace(lPos, asFrom.size(), asTo);
  }
  return asText;
}

}  // namespace vyke::fuzz
