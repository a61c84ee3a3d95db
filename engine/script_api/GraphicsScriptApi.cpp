// The graphics and resources script module: the handle types of textures, materials, meshes,
// shaders, fonts, buffers, post effects and renderers, in the order later modules rely on.

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/VideoStream.h"
#include "engine/scene/Animation.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Skeleton.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/GraphicsScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/sound/LipsyncResult.h"

namespace vyke {

// The answer holds only for the moment of asking: a declaration skipped because its enumeration is
// unknown is not added when that enumeration is registered later, so enumerations must come before
// the tables that name them.
bool GraphicsEnumKnown(const char* apName) { return FindScriptEnum(apName) != nullptr; }

namespace {

// ---- iFontData: the rows replace the script array's contents ----
void FontWordWrapRows(float afLength, const cVector2f& avSize, const tWString& asString, void* apRows,
                      iFontData* apThis) {
  // The engine wraps into a native vector first, because the script's array can be reached only
  // through the resize and element functions fetched below.
  tWStringVec vRows;
  apThis->GetWordWrapRows(afLength, avSize, asString, vRows);
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Without an array, or without both array functions, the wrapped rows are dropped and the
  // script's array keeps what it held.
  if (apRows == nullptr || !funcs.mpResize || !funcs.mpAt) return;
  // The resize must come before the copy so that the element function has a slot for each index:
  // three rows give size 3 and writes to 0, 1 and 2. No rows leave the array empty. The cast in
  // the loop relies on the declaration in RegisterResourceTypes, which fixes the element type as
  // tWString.
  funcs.mpResize(apRows, static_cast<uint32_t>(vRows.size()));
  for (size_t i = 0; i < vRows.size(); ++i) {
    *static_cast<tWString*>(funcs.mpAt(apRows, static_cast<uint32_t>(i))) = vRows[i];
  }
}
// The object comes last because the declaration is marked mbObjLast. The adapter exists to turn
// the script's string object into the character pointer that the engine call is given.
float FontLength(const cVector2f& avSize, const tWString& asString, iFontData* apThis) {
  return apThis->GetLength(avSize, asString.c_str());
}

void RegisterCoreTypes() {
  RegisterGraphicsHandleType<iVertexBuffer>("iVertexBuffer");
  // The table names no type: its methods go to the handle type registered just before it, so the
  // two calls must stay together.
  RegisterGraphicsDecls({
      {"const cVector3f& GetAABBMin()", ScriptMethod(&iVertexBuffer::GetAABBMin)},
      {"const cVector3f& GetAABBMax()", ScriptMethod(&iVertexBuffer::GetAABBMax)},
  });
  // A type with no table after it gets no methods here, but its name can be used in declarations
  // that take or return its handle.
  RegisterGraphicsHandleType<iTexture>("iTexture");
  RegisterGraphicsHandleType<cAnimation>("cAnimation");
  RegisterGraphicsHandleType<cMaterial>("cMaterial");
  RegisterGraphicsDecls({
      {"bool GetForceFullScaleTextures()", ScriptMethod(&cMaterial::GetForceFullScaleTextures)},
      {"const tString& GetName()", ScriptMethod(&cMaterial::GetName)},
  });
  RegisterGraphicsHandleType<iMaterialType>("iMaterialType");
  RegisterGraphicsHandleType<cSkeleton>("cSkeleton");
}

void RegisterResourceTypes() {
  RegisterGraphicsHandleType<iVideoStream>("iVideoStream");
  RegisterGraphicsHandleType<cFrameSubImage>("cFrameSubImage");
  RegisterGraphicsHandleType<iGpuShader>("iGpuShader");
  RegisterGraphicsHandleType<iGpuProgram>("iGpuProgram");
  RegisterGraphicsHandleType<iFontData>("iFontData");
  // GetHeight binds straight to the member function, while the two entries ending in true bind the
  // free adapters above, whose last parameter is the font. Leaving out that flag would register
  // them as member functions.
  RegisterGraphicsDecls({
      {"float GetHeight()", ScriptMethod(&iFontData::GetHeight)},
      {"void GetWordWrapRows(float afLength,const cVector2f&in avSize,const tWString&in asString, array<tWString> "
       "&inout avRows)",
       ScriptFunction(&FontWordWrapRows), true},
      {"float GetLength(const cVector2f&in avSize,const tWString&in asString)", ScriptFunction(&FontLength), true},
  });
  RegisterGraphicsHandleType<cHeightMap>("cHeightMap");
  // Its scriptable part is its second base: the getter hands out that part's address.
  RegisterGraphicsHandleType<iDepthStencilBuffer>("iDepthStencilBuffer");
  // Its scriptable part is its second base too: the getter hands out that part's address.
  RegisterGraphicsHandleType<iLipsyncResult>("iLipsyncResult");
  // Both methods belong to iLipsyncResult, the type registered last; a type registered in between
  // would receive them instead.
  RegisterGraphicsDecls({
      {"void Clear()", ScriptMethod(&iLipsyncResult::Clear)},
      {"float GetTotalLength()", ScriptMethod(&iLipsyncResult::GetTotalLength)},
  });
}

void RegisterRendererTypes() {
  RegisterGraphicsHandleType<cRenderSettings>("cRenderSettings");
  RegisterGraphicsHandleType<iRenderer>("iRenderer");
  RegisterGraphicsHandleType<iLowLevelGraphics>("iLowLevelGraphics");
  using G = iLowLevelGraphics;
  // The two mode setters carry the name of their enumeration, so an unregistered eVSyncMode costs
  // scripts only SetVsyncMode and the rest of the table still goes in. DrawSphere's default of 32
  // segments lives in the declaration text, so it applies to script calls only.
  RegisterGraphicsDecls({
      {"void SetVsyncMode(eVSyncMode aMode)", ScriptMethod(&G::SetVsyncMode), false, "eVSyncMode"},
      {"void SetDisplayMode(eDisplayMode aMode)", ScriptMethod(&G::SetDisplayMode), false, "eDisplayMode"},
      {"cVector2f GetScreenSizeFloat()", ScriptMethod(&G::GetScreenSizeFloat)},
      {"const cVector2l& GetScreenSizeInt()", ScriptMethod(&G::GetScreenSizeInt)},
      {"void SetBrightness(float afX)", ScriptMethod(&G::SetBrightness)},
      {"void DrawLine(const cVector3f&in avBegin, const cVector3f&in avEnd, const cColor&in aCol)",
       ScriptMethod(&G::DrawLine)},
      {"void DrawBoxMinMax(const cVector3f&in avMin, const cVector3f&in avMax, const cColor&in aCol)",
       ScriptMethod(&G::DrawBoxMinMax)},
      {"void DrawSphere(const cVector3f&in avPos, float afRadius, const cColor&in aCol, int alSegments=32)",
       ScriptMethod(&G::DrawSphere)},
      {"void DrawLineQuad(const cVector3f &in avPos,const cVector2f &in avSize, const cColor&in aCol)",
       ScriptMethod(&G::DrawLineQuad)},
      {"tString GetGraphicsInfo()", ScriptMethod(&G::GetGraphicsInfo)},
      {"int GetNumDisplays()", ScriptMethod(&G::GetNumDisplays)},
  });
}

}  // namespace

// Goes on with the registration the earlier modules opened (it opens its own only when none is).
void RegisterGraphicsScriptApi(iLowLevelScript* apLowLevelScript) {
  if (GetCurrentScriptRegistration() == nullptr) BeginScriptRegistration(apLowLevelScript);
  // The three local groups run with the separately defined parts between them, so a declaration
  // can count on the types of the steps before it. A type added to RegisterCoreTypes is known when
  // the mesh part registers, while one added to RegisterRendererTypes is not.
  RegisterCoreTypes();
  RegisterMeshScriptApi();
  RegisterResourceTypes();
  RegisterProcAnimationScriptApi();
  RegisterGraphicsHandleType<iFrameBuffer>("iFrameBuffer");
  RegisterPostEffectScriptApi();
  RegisterRendererTypes();
  RegisterRendererCallbackScriptApi();
}

}  // namespace vyke
