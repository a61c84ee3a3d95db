/*
 * Gives the engine its own numbers for device settings, so callers can name a blend factor or a
 * texture type without a graphics API's constants. The enums are unscoped: a value turns into an
 * int or a table index without a cast, and the names share the vyke namespace, hence their long
 * prefixes. Any table indexed by one of them must follow the written values, so renumbering an
 * entry means reordering such tables. LastEnum entries are upper bounds for range checks and table
 * sizes, not settings.
 */
#pragma once

// Enumerations of the graphics device and its GPU objects, shared by the graphics core and
// every graphics back end.

namespace vyke {

enum eDisplayMode {
  eDisplayMode_Fullscreen = 0,
  eDisplayMode_Windowed = 1,
  eDisplayMode_Borderless = 2,
  eDisplayMode_MaximizedWindow = 3,
  eDisplayMode_LastEnum = 4,
};

enum eVSyncMode {
  eVSyncMode_Off = 0,
  eVSyncMode_On = 1,
  // Adaptive waits for the vertical blank like On, but a frame that is already late is shown at
  // once, trading a tear for a halved frame rate.
  eVSyncMode_Adaptive = 2,
  eVSyncMode_LastEnum = 3,
};

// The numbering has holes at 29 and 32, so a table of LastEnum entries has 33 slots for 31 names;
// code that walks the range must accept an unnamed index.
enum eGraphicCaps {
  eGraphicCaps_TextureTargetRectangle = 0,
  eGraphicCaps_VertexBufferObject = 1,
  eGraphicCaps_TwoSideStencil = 2,
  eGraphicCaps_MaxTextureImageUnits = 3,
  eGraphicCaps_MaxTextureCoordUnits = 4,
  eGraphicCaps_MaxUserClipPlanes = 5,
  eGraphicCaps_MaxTextureBufferSize = 6,
  eGraphicCaps_MaxTextureArraySlices = 7,
  eGraphicCaps_AnisotropicFiltering = 8,
  eGraphicCaps_MaxAnisotropicFiltering = 9,
  eGraphicCaps_Multisampling = 10,
  eGraphicCaps_TextureCompression = 11,
  eGraphicCaps_TextureCompression_DXTC = 12,
  eGraphicCaps_TextureCompression_3DC = 13,
  eGraphicCaps_TextureSRGB = 14,
  eGraphicCaps_GeometryInstancing = 15,
  eGraphicCaps_AutoGenerateMipMaps = 16,
  eGraphicCaps_RenderToTexture = 17,
  eGraphicCaps_MaxDrawBuffers = 18,
  eGraphicCaps_PackedDepthStencil = 19,
  eGraphicCaps_TextureFloat = 20,
  eGraphicCaps_PolygonOffset = 21,
  eGraphicCaps_ShaderModel_2 = 22,
  eGraphicCaps_ShaderModel_3 = 23,
  eGraphicCaps_ShaderModel_4 = 24,
  eGraphicCaps_MaxShaderUniform_Vertex = 25,
  eGraphicCaps_MaxShaderUniform_Fragment = 26,
  eGraphicCaps_OGL_ATIFragmentShader = 27,
  eGraphicCaps_MaxColorRenderTargets = 28,
  eGraphicCaps_Tessellation = 30,
  eGraphicCaps_MultiBindTextures = 31,
  eGraphicCaps_LastEnum = 33,
};

// Single bits to be joined with |, so Color and Depth together are 3 and all three are 7. That is
// why there is no LastEnum.
enum eClearFrameBufferFlag {
  eClearFrameBufferFlag_Color = 1,
  eClearFrameBufferFlag_Depth = 2,
  eClearFrameBufferFlag_Stencil = 4,
};

enum eMatrix {
  eMatrix_ModelView = 0,
  eMatrix_Projection = 1,
  eMatrix_Texture = 2,
  eMatrix_LastEnum = 3,
};

enum eCullMode {
  eCullMode_Clockwise = 0,
  eCullMode_CounterClockwise = 1,
  eCullMode_LastEnum = 2,
};

// Also the stencil compare functions.
enum eDepthTestFunc {
  eDepthTestFunc_Never = 0,
  eDepthTestFunc_Less = 1,
  // The order differs from OpenGL's compare constants from here on: GL_NEVER + 2 is GL_EQUAL,
  // while 2 is LessOrEqual here. Translate value by value, not by adding an offset.
  eDepthTestFunc_LessOrEqual = 2,
  eDepthTestFunc_Greater = 3,
  eDepthTestFunc_GreaterOrEqual = 4,
  eDepthTestFunc_Equal = 5,
  eDepthTestFunc_NotEqual = 6,
  eDepthTestFunc_Always = 7,
  eDepthTestFunc_LastEnum = 8,
};

enum eBlendFunc {
  eBlendFunc_Zero = 0,
  eBlendFunc_One = 1,
  eBlendFunc_SrcColor = 2,
  eBlendFunc_OneMinusSrcColor = 3,
  eBlendFunc_DestColor = 4,
  eBlendFunc_OneMinusDestColor = 5,
  // With SrcAlpha for the source and OneMinusSrcAlpha for the destination, a source alpha of 0.25
  // gives 0.25 * source + 0.75 * destination.
  eBlendFunc_SrcAlpha = 6,
  eBlendFunc_OneMinusSrcAlpha = 7,
  eBlendFunc_DestAlpha = 8,
  eBlendFunc_OneMinusDestAlpha = 9,
  eBlendFunc_SrcAlphaSaturate = 10,
  eBlendFunc_LastEnum = 11,
};

enum eBlendOp {
  eBlendOp_Add = 0,
  eBlendOp_Sub = 1,
  // Sub is source minus destination, RevSub destination minus source. Min and Max compare the
  // unweighted colours, so the blend factors have no effect on them.
  eBlendOp_RevSub = 2,
  eBlendOp_Min = 3,
  eBlendOp_Max = 4,
  eBlendOp_LastEnum = 5,
};

enum eStencilOp {
  eStencilOp_Keep = 0,
  eStencilOp_Zero = 1,
  eStencilOp_Replace = 2,
  // Increment and Decrement stop at the ends of the range, while the Wrap forms run over: in 8
  // bits, 255 stays 255 here but becomes 0 with IncrementWrap.
  eStencilOp_Increment = 3,
  eStencilOp_Decrement = 4,
  eStencilOp_Invert = 5,
  eStencilOp_IncrementWrap = 6,
  eStencilOp_DecrementWrap = 7,
  eStencilOp_LastEnum = 8,
};

// Sources and operands lie in runs of three, so argument n is the run's first value plus n:
// ColorOperand0 + 2 is 10, ColorOperand2. Keep each run unbroken.
enum eTextureEnvParam {
  eTextureEnvParam_ColorFunc = 0,
  eTextureEnvParam_AlphaFunc = 1,
  eTextureEnvParam_ColorSource0 = 2,
  eTextureEnvParam_ColorSource1 = 3,
  eTextureEnvParam_ColorSource2 = 4,
  eTextureEnvParam_AlphaSource0 = 5,
  eTextureEnvParam_AlphaSource1 = 6,
  eTextureEnvParam_AlphaSource2 = 7,
  eTextureEnvParam_ColorOperand0 = 8,
  eTextureEnvParam_ColorOperand1 = 9,
  eTextureEnvParam_ColorOperand2 = 10,
  eTextureEnvParam_AlphaOperand0 = 11,
  eTextureEnvParam_AlphaOperand1 = 12,
  eTextureEnvParam_AlphaOperand2 = 13,
  eTextureEnvParam_ColorScale = 14,
  eTextureEnvParam_AlphaScale = 15,
  eTextureEnvParam_LastEnum = 16,
};

enum eTextureEnvFunc {
  eTextureEnvFunc_Modulate = 0,
  eTextureEnvFunc_Replace = 1,
  eTextureEnvFunc_Add = 2,
  eTextureEnvFunc_Subtract = 3,
  // AddSigned is a + b - 0.5, so 0.5 in one argument leaves the other unchanged. Interpolate is a
  // * c + b * (1 - c), the function that needs the third argument.
  eTextureEnvFunc_AddSigned = 4,
  eTextureEnvFunc_Interpolate = 5,
  eTextureEnvFunc_Dot3RGB = 6,
  eTextureEnvFunc_Dot3RGBA = 7,
  eTextureEnvFunc_LastEnum = 8,
};

enum eTextureEnvSource {
  eTextureEnvSource_Texture = 0,
  eTextureEnvSource_Constant = 1,
  eTextureEnvSource_Primary = 2,
  eTextureEnvSource_Previous = 3,
  eTextureEnvSource_LastEnum = 4,
};

enum eTextureEnvOperand {
  eTextureEnvOperand_Color = 0,
  eTextureEnvOperand_OneMinusColor = 1,
  eTextureEnvOperand_Alpha = 2,
  eTextureEnvOperand_OneMinusAlpha = 3,
  eTextureEnvOperand_LastEnum = 4,
};

enum eTextureType {
  eTextureType_1D = 0,
  eTextureType_2D = 1,
  eTextureType_CubeMap = 2,
  eTextureType_3D = 3,
  eTextureType_2DArray = 4,
  eTextureType_Buffer = 5,
  eTextureType_LastEnum = 6,
};

enum eTextureUsage {
  eTextureUsage_Normal = 0,
  eTextureUsage_RenderTarget = 1,
  eTextureUsage_LastEnum = 2,
};

enum eTextureFilter {
  eTextureFilter_Nearest = 0,
  eTextureFilter_Bilinear = 1,
  // Trilinear also blends between two mipmap levels, so it gains nothing on a texture with one
  // level.
  eTextureFilter_Trilinear = 2,
  eTextureFilter_LastEnum = 3,
};

enum eTextureWrap {
  eTextureWrap_Repeat = 0,
  eTextureWrap_Clamp = 1,
  eTextureWrap_ClampToEdge = 2,
  eTextureWrap_ClampToBorder = 3,
  eTextureWrap_MirrorRepeat = 4,
  eTextureWrap_LastEnum = 5,
};

enum eTextureCompareMode {
  eTextureCompareMode_None = 0,
  // Sampling returns the outcome of comparing the r coordinate with the stored depth, not the
  // depth itself. With LessOrEqual, r = 0.4 against a stored 0.5 passes and gives 1.
  eTextureCompareMode_RToTexture = 1,
  eTextureCompareMode_LastEnum = 2,
};

enum eTextureCompareFunc {
  eTextureCompareFunc_LessOrEqual = 0,
  eTextureCompareFunc_GreaterOrEqual = 1,
  eTextureCompareFunc_LastEnum = 2,
};

enum eGpuShaderType {
  eGpuShaderType_Vertex = 0,
  eGpuShaderType_Fragment = 1,
  eGpuShaderType_Geometry = 2,
  eGpuShaderType_TessControl = 3,
  eGpuShaderType_TessEvaluation = 4,
  eGpuShaderType_LastEnum = 5,
};

enum eGpuBufferType {
  eGpuBufferType_Uniform = 0,
  eGpuBufferType_PixelTransfer = 1,
  eGpuBufferType_TransformFeedback = 2,
  eGpuBufferType_LastEnum = 3,
};

enum ePrimitiveType {
  ePrimitiveType_Tri = 0,
  ePrimitiveType_Quad = 1,
  // The bound is 3 although the names end at 1, so a loop up to it also meets 2, which has no
  // name.
  ePrimitiveType_LastEnum = 3,
};

enum eParallaxQuality {
  eParallaxQuality_Low = 0,
  eParallaxQuality_Medium = 1,
  eParallaxQuality_High = 2,
  eParallaxQuality_LastEnum = 3,
};

}  // namespace vyke
