#pragma once

// The material modes the render functions set on the device, and the render modes, texture
// slots and animation kinds of materials.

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

// The five passes a material has a program for.
enum eMaterialRenderMode {
  eMaterialRenderMode_Z = 0,
  eMaterialRenderMode_Z_Dissolve = 1,
  eMaterialRenderMode_Diffuse = 2,
  eMaterialRenderMode_Illumination = 4,
  eMaterialRenderMode_LastEnum = 5,
};

enum eMaterialTexture {
  eMaterialTexture_Diffuse,
  eMaterialTexture_NMap,
  eMaterialTexture_Specular,
  eMaterialTexture_Alpha,
  eMaterialTexture_Height,
  eMaterialTexture_Illumination,
  eMaterialTexture_CubeMap,
  eMaterialTexture_DissolveAlpha,
  eMaterialTexture_CubeMapAlpha,
  eMaterialTexture_DetailDiffuse,
  eMaterialTexture_DetailNMap,
  eMaterialTexture_Translucency,
  eMaterialTexture_Liquid,
  eMaterialTexture_DiffuseSide,
  eMaterialTexture_DiffuseTop,
  eMaterialTexture_DiffuseBottom,
  eMaterialTexture_NMapSide,
  eMaterialTexture_NMapTop,
  eMaterialTexture_NMapBottom,
  eMaterialTexture_SpecularSide,
  eMaterialTexture_SpecularTop,
  eMaterialTexture_SpecularBottom,
  eMaterialTexture_Blend,
  eMaterialTexture_LastEnum,
};

// Slots a material has room for; the last one is never filled from a file.
constexpr int kMaxMaterialTextures = 24;
constexpr int kMaterialRenderModeNum = 5;
constexpr int kMaterialTextureUnitNum = 16;

enum eMaterialUvAnimation {
  eMaterialUvAnimation_Translate = 0,
  eMaterialUvAnimation_Sin = 1,
  eMaterialUvAnimation_Rotate = 2,
  eMaterialUvAnimation_LastEnum = 3,
};

enum eMaterialAnimationAxis {
  eMaterialAnimationAxis_X = 0,
  eMaterialAnimationAxis_Y = 1,
  eMaterialAnimationAxis_Z = 2,
  eMaterialAnimationAxis_LastEnum = 3,
};

}  // namespace vyke
