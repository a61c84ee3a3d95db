#pragma once

// The material modes the render functions set on the device.

namespace vyke {

enum eMaterialBlendMode {
  eMaterialBlendMode_None = 0,
  eMaterialBlendMode_Add = 1,
  eMaterialBlendMode_Mul = 2,
  eMaterialBlendMode_MulX2 = 3,
  eMaterialBlendMode_Alpha = 4,
  eMaterialBlendMode_PremulAlpha = 5,
  eMaterialBlendMode_Modulate = 6,
  eMaterialBlendMode_ModulateAdd = 7,
  eMaterialBlendMode_ModulateSource = 8,
  eMaterialBlendMode_Min = 9,
  eMaterialBlendMode_Max = 10,
  eMaterialBlendMode_LastEnum = 11,
};

enum eMaterialChannelMode {
  eMaterialChannelMode_RGBA = 0,
  eMaterialChannelMode_RGB = 1,
  eMaterialChannelMode_A = 2,
  eMaterialChannelMode_None = 3,
  eMaterialChannelMode_LastEnum = 4,
};

}  // namespace vyke
