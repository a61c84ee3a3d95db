#pragma once

// The input of the terrain element target and its seed: the terrain track's XML, then the layer
// images, each part after a separator line. The images are, in order, those of the height map,
// the diffuse colour layer and blend layer 0; a missing or empty part leaves that image out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vyke::fuzz {

inline const std::string& TerrainPartSeparator() {
  static const std::string sSeparator = "\n--terrain-image--\n";
  return sSeparator;
}

// The layer suffixes of the image parts, in input order.
inline const std::vector<std::string>& TerrainImageSuffixes() {
  static const std::vector<std::string> vSuffixes = {"heightmap", "diffusecolorblend", "blendlayer_0"};
  return vSuffixes;
}

inline std::vector<std::string> SplitTerrainInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput(reinterpret_cast<const char*>(apData), alSize);
  std::vector<std::string> vParts;
  size_t lStart = 0;
  while (vParts.size() <= TerrainImageSuffixes().size()) {
    const size_t lEnd = sInput.find(TerrainPartSeparator(), lStart);
    vParts.push_back(sInput.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart));
    if (lEnd == std::string::npos) break;
    lStart = lEnd + TerrainPartSeparator().size();
  }
  vParts.resize(TerrainImageSuffixes().size() + 1);
  return vParts;
}

}  // namespace vyke::fuzz
