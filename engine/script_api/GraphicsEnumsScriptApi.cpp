/*
 * Gives scripts the constants for rendering, materials, textures, fonts, animation and display
 * modes, one table per enum, through RegisterScriptEnum. The number in a row is the C++ constant
 * itself, so it follows the engine headers at the next build. The quoted name is plain text that
 * the compiler can't check: a misspelt one still builds, and scripts then fail to find the right
 * name. The target script engine must already be chosen, as RegisterEnumsScriptApi does before
 * calling this.
 */
#include "engine/script_api/ScriptEnumRegistration.h"

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/ShadowMapSchedule.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GuiTypes.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Light.h"
#include "engine/scene/ProcAnimation.h"

namespace vyke {

// C++ can't list the members of an enum by itself, so a constant added to a header needs a row
// here before scripts can use it. Rows may change places freely, but removing or renaming one
// breaks the scripts that use it.
void RegisterGraphicsEnums() {
  // If the enum counts from 0 without gaps, LastEnum equals the number of real entries. Ten stand
  // before it here, so it would be 10 and a script loop would run while i < 10.
  RegisterScriptEnum("eRenderableType", {
      {"eRenderableType_ParticleEmitter", eRenderableType_ParticleEmitter},
      {"eRenderableType_SubMesh", eRenderableType_SubMesh},
      {"eRenderableType_Light", eRenderableType_Light},
      {"eRenderableType_Billboard", eRenderableType_Billboard},
      {"eRenderableType_Beam", eRenderableType_Beam},
      {"eRenderableType_GuiSet", eRenderableType_GuiSet},
      {"eRenderableType_Rope", eRenderableType_Rope},
      {"eRenderableType_FogArea", eRenderableType_FogArea},
      {"eRenderableType_TerrainPatch", eRenderableType_TerrainPatch},
      {"eRenderableType_ForceField", eRenderableType_ForceField},
      {"eRenderableType_LastEnum", eRenderableType_LastEnum},
  });
  // LastEnum is a bound and not a kind of animation, so a script choosing a type must stay below
  // it.
  RegisterScriptEnum("eProcAnimType", {
      {"eProcAnimType_Translate", eProcAnimType_Translate},
      {"eProcAnimType_Rotate", eProcAnimType_Rotate},
      {"eProcAnimType_Scale", eProcAnimType_Scale},
      {"eProcAnimType_LastEnum", eProcAnimType_LastEnum},
  });
  // Flags are joined with | and tested with &, so there is no LastEnum: a count would bound
  // nothing useful. Bits 1 and 4, for instance, join to 5.
  RegisterScriptEnum("eRenderableFlag", {
      {"eRenderableFlag_ShadowCaster", eRenderableFlag_ShadowCaster},
      {"eRenderableFlag_VisibleInReflection", eRenderableFlag_VisibleInReflection},
      {"eRenderableFlag_VisibleInNonReflection", eRenderableFlag_VisibleInNonReflection},
      {"eRenderableFlag_ContainerDebug", eRenderableFlag_ContainerDebug},
  });
  // Less, equal and greater can each pass or fail, which gives 2 x 2 x 2 = 8 tests, and the eight
  // rows before LastEnum cover them. NotEqual, for instance, passes on less and greater.
  RegisterScriptEnum("eDepthTestFunc", {
      {"eDepthTestFunc_Never", eDepthTestFunc_Never},
      {"eDepthTestFunc_Less", eDepthTestFunc_Less},
      {"eDepthTestFunc_LessOrEqual", eDepthTestFunc_LessOrEqual},
      {"eDepthTestFunc_Greater", eDepthTestFunc_Greater},
      {"eDepthTestFunc_GreaterOrEqual", eDepthTestFunc_GreaterOrEqual},
      {"eDepthTestFunc_Equal", eDepthTestFunc_Equal},
      {"eDepthTestFunc_NotEqual", eDepthTestFunc_NotEqual},
      {"eDepthTestFunc_Always", eDepthTestFunc_Always},
      {"eDepthTestFunc_LastEnum", eDepthTestFunc_LastEnum},
  });
  // The same three corners run clockwise from one side and counter-clockwise from the other, so
  // swapping two corners or mirroring a mesh calls for the other mode. No row stands for culling
  // nothing.
  RegisterScriptEnum("eCullMode", {
      {"eCullMode_Clockwise", eCullMode_Clockwise},
      {"eCullMode_CounterClockwise", eCullMode_CounterClockwise},
      {"eCullMode_LastEnum", eCullMode_LastEnum},
  });
  // None is a valid mode with its own number and must not be confused with LastEnum, which only
  // ends the list.
  RegisterScriptEnum("eMaterialChannelMode", {
      {"eMaterialChannelMode_RGBA", eMaterialChannelMode_RGBA},
      {"eMaterialChannelMode_RGB", eMaterialChannelMode_RGB},
      {"eMaterialChannelMode_A", eMaterialChannelMode_A},
      {"eMaterialChannelMode_None", eMaterialChannelMode_None},
      {"eMaterialChannelMode_LastEnum", eMaterialChannelMode_LastEnum},
  });
  // In the usual sense Mul multiplies source and target, and MulX2 doubles that. A source of 0.5
  // on a target of 0.8 gives 0.4 with Mul and 0.8 with MulX2, so mid grey leaves the target
  // unchanged. PremulAlpha expects colours already multiplied by their alpha; with others,
  // see-through edges come out too bright.
  RegisterScriptEnum("eMaterialBlendMode", {
      {"eMaterialBlendMode_None", eMaterialBlendMode_None},
      {"eMaterialBlendMode_Add", eMaterialBlendMode_Add},
      {"eMaterialBlendMode_Mul", eMaterialBlendMode_Mul},
      {"eMaterialBlendMode_MulX2", eMaterialBlendMode_MulX2},
      {"eMaterialBlendMode_Alpha", eMaterialBlendMode_Alpha},
      {"eMaterialBlendMode_PremulAlpha", eMaterialBlendMode_PremulAlpha},
      {"eMaterialBlendMode_Modulate", eMaterialBlendMode_Modulate},
      {"eMaterialBlendMode_ModulateAdd", eMaterialBlendMode_ModulateAdd},
      {"eMaterialBlendMode_ModulateSource", eMaterialBlendMode_ModulateSource},
      {"eMaterialBlendMode_LastEnum", eMaterialBlendMode_LastEnum},
  });
  // The type decides how many shapes a vertex count gives. By the common rules six vertices make
  // two triangles as Tri and four as TriStrip or TriFan, two quads as QuadStrip, three lines as
  // Line, five as LineStrip and six as LineLoop, which closes back to the start.
  RegisterScriptEnum("eVertexBufferDrawType", {
      {"eVertexBufferDrawType_Tri", eVertexBufferDrawType_Tri},
      {"eVertexBufferDrawType_TriStrip", eVertexBufferDrawType_TriStrip},
      {"eVertexBufferDrawType_TriFan", eVertexBufferDrawType_TriFan},
      {"eVertexBufferDrawType_Quad", eVertexBufferDrawType_Quad},
      {"eVertexBufferDrawType_QuadStrip", eVertexBufferDrawType_QuadStrip},
      {"eVertexBufferDrawType_Line", eVertexBufferDrawType_Line},
      {"eVertexBufferDrawType_LineLoop", eVertexBufferDrawType_LineLoop},
      {"eVertexBufferDrawType_LineStrip", eVertexBufferDrawType_LineStrip},
      {"eVertexBufferDrawType_Point", eVertexBufferDrawType_Point},
      {"eVertexBufferDrawType_LastEnum", eVertexBufferDrawType_LastEnum},
  });
  // Also flags without a LastEnum row: a script joins the buffers it wants with |, so one value
  // can name several.
  RegisterScriptEnum("eClearFrameBufferFlag", {
      {"eClearFrameBufferFlag_Color", eClearFrameBufferFlag_Color},
      {"eClearFrameBufferFlag_Depth", eClearFrameBufferFlag_Depth},
      {"eClearFrameBufferFlag_Stencil", eClearFrameBufferFlag_Stencil},
  });
  // Scripts name a renderer by number only; no renderer object passes through this table.
  RegisterScriptEnum("eRenderer", {
      {"eRenderer_Main", eRenderer_Main},
      {"eRenderer_WireFrame", eRenderer_WireFrame},
      {"eRenderer_Simple", eRenderer_Simple},
      {"eRenderer_LastEnum", eRenderer_LastEnum},
  });
  // ModelView is a single entry, so scripts can't name the model or the view matrix separately
  // with this enum.
  RegisterScriptEnum("eMatrix", {
      {"eMatrix_ModelView", eMatrix_ModelView},
      {"eMatrix_Projection", eMatrix_Projection},
      {"eMatrix_Texture", eMatrix_Texture},
      {"eMatrix_LastEnum", eMatrix_LastEnum},
  });
  // Shares the words Tri and Quad with eVertexBufferDrawType but is a separate enum. Their numbers
  // need not agree, so one must not stand in for the other.
  RegisterScriptEnum("ePrimitiveType", {
      {"ePrimitiveType_Tri", ePrimitiveType_Tri},
      {"ePrimitiveType_Quad", ePrimitiveType_Quad},
      {"ePrimitiveType_LastEnum", ePrimitiveType_LastEnum},
  });
  // By their names the rows mix yes-or-no features with limits. AnisotropicFiltering and
  // MaxAnisotropicFiltering are such a pair, so a script should pick the row that fits the answer
  // it wants and not treat a limit as a plain yes.
  RegisterScriptEnum("eGraphicCaps", {
      {"eGraphicCaps_TextureTargetRectangle", eGraphicCaps_TextureTargetRectangle},
      {"eGraphicCaps_VertexBufferObject", eGraphicCaps_VertexBufferObject},
      {"eGraphicCaps_TwoSideStencil", eGraphicCaps_TwoSideStencil},
      {"eGraphicCaps_MaxTextureImageUnits", eGraphicCaps_MaxTextureImageUnits},
      {"eGraphicCaps_MaxTextureCoordUnits", eGraphicCaps_MaxTextureCoordUnits},
      {"eGraphicCaps_MaxUserClipPlanes", eGraphicCaps_MaxUserClipPlanes},
      {"eGraphicCaps_AnisotropicFiltering", eGraphicCaps_AnisotropicFiltering},
      {"eGraphicCaps_MaxAnisotropicFiltering", eGraphicCaps_MaxAnisotropicFiltering},
      {"eGraphicCaps_Multisampling", eGraphicCaps_Multisampling},
      {"eGraphicCaps_TextureCompression", eGraphicCaps_TextureCompression},
      {"eGraphicCaps_TextureCompression_DXTC", eGraphicCaps_TextureCompression_DXTC},
      {"eGraphicCaps_TextureCompression_3DC", eGraphicCaps_TextureCompression_3DC},
      {"eGraphicCaps_GeometryInstancing", eGraphicCaps_GeometryInstancing},
      {"eGraphicCaps_AutoGenerateMipMaps", eGraphicCaps_AutoGenerateMipMaps},
      {"eGraphicCaps_RenderToTexture", eGraphicCaps_RenderToTexture},
      {"eGraphicCaps_MaxDrawBuffers", eGraphicCaps_MaxDrawBuffers},
      {"eGraphicCaps_PackedDepthStencil", eGraphicCaps_PackedDepthStencil},
      {"eGraphicCaps_TextureFloat", eGraphicCaps_TextureFloat},
      {"eGraphicCaps_PolygonOffset", eGraphicCaps_PolygonOffset},
      {"eGraphicCaps_ShaderModel_2", eGraphicCaps_ShaderModel_2},
      {"eGraphicCaps_ShaderModel_3", eGraphicCaps_ShaderModel_3},
      {"eGraphicCaps_ShaderModel_4", eGraphicCaps_ShaderModel_4},
      {"eGraphicCaps_MaxShaderUniform_Vertex", eGraphicCaps_MaxShaderUniform_Vertex},
      {"eGraphicCaps_MaxShaderUniform_Fragment", eGraphicCaps_MaxShaderUniform_Fragment},
      {"eGraphicCaps_OGL_ATIFragmentShader", eGraphicCaps_OGL_ATIFragmentShader},
      {"eGraphicCaps_MaxColorRenderTargets", eGraphicCaps_MaxColorRenderTargets},
      {"eGraphicCaps_LastEnum", eGraphicCaps_LastEnum},
  });
  // Two real choices, so LastEnum would be 2 if the header counts from 0.
  RegisterScriptEnum("eTextureUsage", {
      {"eTextureUsage_Normal", eTextureUsage_Normal},
      {"eTextureUsage_RenderTarget", eTextureUsage_RenderTarget},
      {"eTextureUsage_LastEnum", eTextureUsage_LastEnum},
  });
  // 3D is listed after CubeMap, so the number shouldn't be read as a count of dimensions. Scripts
  // should compare by name.
  RegisterScriptEnum("eTextureType", {
      {"eTextureType_1D", eTextureType_1D},
      {"eTextureType_2D", eTextureType_2D},
      {"eTextureType_CubeMap", eTextureType_CubeMap},
      {"eTextureType_3D", eTextureType_3D},
      {"eTextureType_LastEnum", eTextureType_LastEnum},
  });
  // Repeat keeps only the fraction, so coordinate 2.25 reads at 0.25. Clamp and ClampToEdge aren't
  // interchangeable: in OpenGL the plain clamp lets linear filtering blend in the border colour,
  // while clamping to the edge stays within the outermost texels and avoids that seam.
  RegisterScriptEnum("eTextureWrap", {
      {"eTextureWrap_Repeat", eTextureWrap_Repeat},
      {"eTextureWrap_Clamp", eTextureWrap_Clamp},
      {"eTextureWrap_ClampToEdge", eTextureWrap_ClampToEdge},
      {"eTextureWrap_ClampToBorder", eTextureWrap_ClampToBorder},
      {"eTextureWrap_LastEnum", eTextureWrap_LastEnum},
  });
  // Bilinear blends four texels of one mipmap level. Trilinear blends two such results from
  // neighbouring levels, eight texels in all, so it needs mipmaps to make a difference.
  RegisterScriptEnum("eTextureFilter", {
      {"eTextureFilter_Nearest", eTextureFilter_Nearest},
      {"eTextureFilter_Bilinear", eTextureFilter_Bilinear},
      {"eTextureFilter_Trilinear", eTextureFilter_Trilinear},
      {"eTextureFilter_LastEnum", eTextureFilter_LastEnum},
  });
  // With RToTexture, as OpenGL does it, a lookup gives the result of comparing the third texture
  // coordinate with the stored depth instead of the depth itself. That suits shadow maps and is
  // wrong for reading raw depth.
  RegisterScriptEnum("eTextureCompareMode", {
      {"eTextureCompareMode_None", eTextureCompareMode_None},
      {"eTextureCompareMode_RToTexture", eTextureCompareMode_RToTexture},
      {"eTextureCompareMode_LastEnum", eTextureCompareMode_LastEnum},
  });
  // A reference of 0.4 against a stored 0.5 passes with LessOrEqual and fails with GreaterOrEqual.
  // Equal values pass with both.
  RegisterScriptEnum("eTextureCompareFunc", {
      {"eTextureCompareFunc_LessOrEqual", eTextureCompareFunc_LessOrEqual},
      {"eTextureCompareFunc_GreaterOrEqual", eTextureCompareFunc_GreaterOrEqual},
      {"eTextureCompareFunc_LastEnum", eTextureCompareFunc_LastEnum},
  });
  // None is a real choice for a texture that stands still, not an error value.
  RegisterScriptEnum("eTextureAnimMode", {
      {"eTextureAnimMode_None", eTextureAnimMode_None},
      {"eTextureAnimMode_Loop", eTextureAnimMode_Loop},
      {"eTextureAnimMode_Oscillate", eTextureAnimMode_Oscillate},
      {"eTextureAnimMode_LastEnum", eTextureAnimMode_LastEnum},
  });
  // RGB and BGR have the same size with red and blue swapped, so mixing them up still fits in
  // memory but shows wrong colours. DXT1 packs a block of 4 x 4 pixels into 8 bytes and DXT2 to
  // DXT5 use 16, so a 256 x 256 DXT1 image takes 64 x 64 x 8 = 32768 bytes. DXT2 and DXT4 are DXT3
  // and DXT5 with premultiplied alpha. Unknown is a row of its own that a script can test for.
  RegisterScriptEnum("ePixelFormat", {
      {"ePixelFormat_Unknown", ePixelFormat_Unknown},
      {"ePixelFormat_Alpha", ePixelFormat_Alpha},
      {"ePixelFormat_Luminance", ePixelFormat_Luminance},
      {"ePixelFormat_LuminanceAlpha", ePixelFormat_LuminanceAlpha},
      {"ePixelFormat_RGB", ePixelFormat_RGB},
      {"ePixelFormat_RGBA", ePixelFormat_RGBA},
      {"ePixelFormat_BGR", ePixelFormat_BGR},
      {"ePixelFormat_BGRA", ePixelFormat_BGRA},
      {"ePixelFormat_DXT1", ePixelFormat_DXT1},
      {"ePixelFormat_DXT2", ePixelFormat_DXT2},
      {"ePixelFormat_DXT3", ePixelFormat_DXT3},
      {"ePixelFormat_DXT4", ePixelFormat_DXT4},
      {"ePixelFormat_DXT5", ePixelFormat_DXT5},
      {"ePixelFormat_3DC", ePixelFormat_3DC},
      {"ePixelFormat_Depth16", ePixelFormat_Depth16},
      {"ePixelFormat_Depth24", ePixelFormat_Depth24},
      {"ePixelFormat_Depth32", ePixelFormat_Depth32},
      {"ePixelFormat_Alpha16", ePixelFormat_Alpha16},
      {"ePixelFormat_Luminance16", ePixelFormat_Luminance16},
      {"ePixelFormat_LuminanceAlpha16", ePixelFormat_LuminanceAlpha16},
      {"ePixelFormat_RG16", ePixelFormat_RG16},
      {"ePixelFormat_RGB16", ePixelFormat_RGB16},
      {"ePixelFormat_RGBA16", ePixelFormat_RGBA16},
      {"ePixelFormat_Alpha32", ePixelFormat_Alpha32},
      {"ePixelFormat_Luminance32", ePixelFormat_Luminance32},
      {"ePixelFormat_LuminanceAlpha32", ePixelFormat_LuminanceAlpha32},
      {"ePixelFormat_RGB32", ePixelFormat_RGB32},
      {"ePixelFormat_RGBA32", ePixelFormat_RGBA32},
      {"ePixelFormat_LastEnum", ePixelFormat_LastEnum},
  });
  // Center is listed after Right, so the numbers shouldn't be taken to run from left to right.
  RegisterScriptEnum("eFontAlign", {
      {"eFontAlign_Left", eFontAlign_Left},
      {"eFontAlign_Right", eFontAlign_Right},
      {"eFontAlign_Center", eFontAlign_Center},
      {"eFontAlign_LastEnum", eFontAlign_LastEnum},
  });
  // Low, Medium and High appear in this enum and the next two, but the constants carry different
  // prefixes and belong to separate types.
  RegisterScriptEnum("eShadowMapResolution", {
      {"eShadowMapResolution_Low", eShadowMapResolution_Low},
      {"eShadowMapResolution_Medium", eShadowMapResolution_Medium},
      {"eShadowMapResolution_High", eShadowMapResolution_High},
      {"eShadowMapResolution_LastEnum", eShadowMapResolution_LastEnum},
  });
  // Kept apart from resolution, so a script can name a high value for one and a low value for the
  // other.
  RegisterScriptEnum("eShadowMapQuality", {
      {"eShadowMapQuality_Low", eShadowMapQuality_Low},
      {"eShadowMapQuality_Medium", eShadowMapQuality_Medium},
      {"eShadowMapQuality_High", eShadowMapQuality_High},
      {"eShadowMapQuality_LastEnum", eShadowMapQuality_LastEnum},
  });
  // Has no row for off, so a script can't express a disabled effect with this enum.
  RegisterScriptEnum("eParallaxQuality", {
      {"eParallaxQuality_Low", eParallaxQuality_Low},
      {"eParallaxQuality_Medium", eParallaxQuality_Medium},
      {"eParallaxQuality_High", eParallaxQuality_High},
      {"eParallaxQuality_LastEnum", eParallaxQuality_LastEnum},
  });
  // PlayLoopSound has a matching StopLoopSound, while PlaySound has no stop row. A script that
  // handles the loop events needs to cover both.
  RegisterScriptEnum("eAnimationEventType", {
      {"eAnimationEventType_PlaySound", eAnimationEventType_PlaySound},
      {"eAnimationEventType_CreateParticle", eAnimationEventType_CreateParticle},
      {"eAnimationEventType_Step", eAnimationEventType_Step},
      {"eAnimationEventType_Message", eAnimationEventType_Message},
      {"eAnimationEventType_PlayLoopSound", eAnimationEventType_PlayLoopSound},
      {"eAnimationEventType_StopLoopSound", eAnimationEventType_StopLoopSound},
      {"eAnimationEventType_LastEnum", eAnimationEventType_LastEnum},
  });
  // With three modes, a test for "not Fullscreen" also catches Borderless, so a script that means
  // Windowed must compare with Windowed.
  RegisterScriptEnum("eDisplayMode", {
      {"eDisplayMode_Fullscreen", eDisplayMode_Fullscreen},
      {"eDisplayMode_Windowed", eDisplayMode_Windowed},
      {"eDisplayMode_Borderless", eDisplayMode_Borderless},
      {"eDisplayMode_LastEnum", eDisplayMode_LastEnum},
  });
  // Adaptive, in its usual sense, waits for the refresh while frames are on time and shows a late
  // frame at once. At 60 Hz a 20 ms frame waits until 33.3 ms with On but appears at 20 ms with
  // Adaptive. Reducing the mode to a bool would lose this difference.
  RegisterScriptEnum("eVSyncMode", {
      {"eVSyncMode_Off", eVSyncMode_Off},
      {"eVSyncMode_On", eVSyncMode_On},
      {"eVSyncMode_Adaptive", eVSyncMode_Adaptive},
      {"eVSyncMode_LastEnum", eVSyncMode_LastEnum},
  });
}

}  // namespace vyke
