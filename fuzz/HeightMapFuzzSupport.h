#pragma once

// The height-map fuzz input and its seeds: byte 0 picks the kind (even: raw float file, odd:
// packed-RGB image), then width and height as little-endian signed 16-bit values, a pixel
// format byte and a compressed flag byte; the rest is the file or the image's data.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/PixelFormat.h"

namespace vyke::fuzz {

inline constexpr size_t kHeightMapHeaderSize = 7;

struct cHeightMapInput {
  bool mbPacked = false;
  int mlWidth = 0;
  int mlHeight = 0;
  int mlFormat = 0;
  bool mbCompressed = false;
  const uint8_t* mpData = nullptr;
  size_t mlDataSize = 0;
};

// False when the input is shorter than its header.
inline bool ReadHeightMapInput(const uint8_t* apData, size_t alSize, cHeightMapInput& aInput) {
  if (alSize < kHeightMapHeaderSize) return false;
  aInput.mbPacked = (apData[0] & 1) != 0;
  aInput.mlWidth = static_cast<int16_t>(apData[1] | (apData[2] << 8));
  aInput.mlHeight = static_cast<int16_t>(apData[3] | (apData[4] << 8));
  aInput.mlFormat = apData[5];
  aInput.mbCompressed = (apData[6] & 1) != 0;
  aInput.mpData = apData + kHeightMapHeaderSize;
  aInput.mlDataSize = alSize - kHeightMapHeaderSize;
  return true;
}

inline std::string HeightMapInputBytes(bool abPacked, int alWidth, int alHeight, ePixelFormat aFormat,
                                       const std::vector<unsigned char>& avData) {
  std::string sBytes;
  sBytes.push_back(static_cast<char>(abPacked ? 1 : 0));
  for (int lValue : {alWidth, alHeight}) {
    sBytes.push_back(static_cast<char>(lValue & 0xff));
    sBytes.push_back(static_cast<char>((lValue >> 8) & 0xff));
  }
  sBytes.push_back(static_cast<char>(aFormat));
  sBytes.push_back(0);
  sBytes.append(avData.begin(), avData.end());
  return sBytes;
}

// A 4 × 4 raw map of a slope and an 8 × 8 BGRA image of a ramp, in folder "heightmap".
inline bool WriteHeightMapSeeds(const std::filesystem::path& aRoot) {
  const std::filesystem::path folder = aRoot / "heightmap";
  std::filesystem::create_directories(folder);
  std::vector<unsigned char> vRaw;
  for (int i = 0; i < 16; ++i) {
    const float fValue = static_cast<float>(i % 4) / 4.0f;
    const auto* pBytes = reinterpret_cast<const unsigned char*>(&fValue);
    vRaw.insert(vRaw.end(), pBytes, pBytes + sizeof(float));
  }
  std::vector<unsigned char> vImage;
  for (int i = 0; i < 64; ++i) vImage.insert(vImage.end(), {0, static_cast<unsigned char>(i * 3), static_cast<unsigned char>(i * 4), 255});
  bool bOk = true;
  for (const auto& [sName, sBytes] : {std::pair<std::string, std::string>("slope.in", HeightMapInputBytes(false, 4, 4, ePixelFormat_Unknown, vRaw)),
                                      std::pair<std::string, std::string>("ramp.in", HeightMapInputBytes(true, 8, 8, ePixelFormat_BGRA, vImage))}) {
    FILE* pFile = std::fopen((folder / sName).string().c_str(), "wb");
    bOk = bOk && pFile && std::fwrite(sBytes.data(), 1, sBytes.size(), pFile) == sBytes.size();
    if (pFile) std::fclose(pFile);
  }
  return bOk;
}

}  // namespace vyke::fuzz
