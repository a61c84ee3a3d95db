// The cResources and cGraphics functions of scripts: loading and freeing resources through the
// resource managers, and making the graphics module's buffers, textures, programs and effects.

#include "engine/graphics/GpuShader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/PostEffect_ChromaticAberration.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ImageTrail.h"
#include "engine/graphics/PostEffect_RadialBlur.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/PostEffect_VideoDistortion.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/ParticleManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SoundEntityManager.h"
#include "engine/resources/SoundManager.h"
#include "engine/resources/TextureManager.h"
#include "engine/resources/VideoManager.h"
#include "engine/resources/VideoStream.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/sound/SoundData.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

// The pointer is read from the module record on each call and not stored, so the functions below
// follow the record when it changes. It can be null, and the callers test for that before they use
// it.
cResources* Resources() { return GetEngineScriptModules().mpResources; }
cGraphics* Graphics() { return GetEngineScriptModules().mpGraphics; }

// The manager type is deduced from the getter that is passed: &cResources::GetTextureManager gives
// a cTextureManager pointer. Callers need a single null test, which covers missing resources as
// well as a getter that returns null.
template <class tManager>
tManager* Manager(tManager* (cResources::*apGetter)() const) {
  return Resources() ? (Resources()->*apGetter)() : nullptr;
}

// A null resource is the script's error; it reaches no manager. Only a user the script took is
// given back to the manager, which frees the resource when no one else holds it.
template <class tManager, class tResource>
void DestroyWith(tManager* (cResources::*apGetter)() const, tResource* apResource, const char* apCall,
                 const char* apWhat) {
  // The manager and the handle are tested before GetName is called on the resource. Swapping the
  // steps would read through a null pointer when a script passes a null handle.
  tManager* pManager = Manager(apGetter);
  if (pManager == nullptr || !ScriptHandleGiven(apResource, apCall)) return;
  // The description for the messages is put together here, for example texture 'wall' from the
  // kind and the name. When no user was given back the function ends, and the manager does not
  // hear of the call.
  if (!GiveBackScriptUser(apResource, apCall, tString(apWhat) + " '" + apResource->GetName() + "'")) return;
  pManager->Destroy(apResource);
}

// ---- Resource directories: scripts add only folders below the game's root ----
bool IsFolderBelowRoot(const tWString& asDir) {
  // An absolute path is refused in its three forms: a leading slash, a leading backslash, or a
  // colon anywhere, as in C:/mods. An empty name is refused too, since it names no folder.
  if (asDir.empty() || asDir[0] == u'/' || asDir[0] == u'\\' || asDir.find(u':') != tWString::npos) return false;
  size_t lStart = 0;
  // The loop walks the parts between separators. Its limit includes size() so that a path ending
  // in a separator gives one last empty part, which is harmless; the step after the last part sets
  // lStart to size() + 1 and ends the loop.
  while (lStart <= asDir.size()) {
    size_t lEnd = asDir.find_first_of(u"/\\", lStart);
    // Without this replacement the step below would add 1 to npos, wrap to 0 and start again at
    // the first part without end.
    if (lEnd == tWString::npos) lEnd = asDir.size();
    // Whole parts are compared, not substrings. In mods/../other the second part runs from 5 to 7
    // and is refused, while a folder named a..b passes.
    if (asDir.compare(lStart, lEnd - lStart, u"..") == 0) return false;
    lStart = lEnd + 1;
  }
  return true;
}

// A false result covers both a missing module and a refused folder, and also what the resources
// return themselves; only the refused folder gets a warning from this function.
bool AddResourceDir(const tWString& asDir, bool abAddSubDirectories, const tString& asMask) {
  if (Resources() == nullptr) return false;
  if (!IsFolderBelowRoot(asDir)) {
    Warning("Script may not add resource folder '%s': only folders below the game's root are allowed\n",
            cString::To8Char(asDir).c_str());
    return false;
  }
  // The fourth argument is fixed, and the script declaration does not offer it.
  return Resources()->AddResourceDir(asDir, abAddSubDirectories, asMask, false);
}
void ClearResourceDirs() {
  if (Resources()) Resources()->ClearResourceDirs();
}
// The && stops at a missing module, so the script gets false and the file is not looked at.
bool AddLanguageFile(const tString& asFilePath, bool abAddResourceDirs) {
  return Resources() && Resources()->AddLanguageFile(asFilePath, abAddResourceDirs);
}
void ClearTranslations() {
  if (Resources()) Resources()->ClearTranslations();
}
const tWString& Translate(const tString& asCat, const tString& asName) {
  // The function returns a reference, so the fallback has to outlive the call. A local or
  // temporary empty string would be gone before the script could read it.
  static const tWString sEmpty;
  return Resources() ? Resources()->Translate(asCat, asName) : sEmpty;
}
// The file is found by its name among the resource folders, never read from a script's path.
bool LoadResourceDirsFile(const tString& asFile) {
  if (Resources() == nullptr) return false;
  // The searcher turns the bare name into a full path, and an empty path means that it found
  // nothing. That case is caught before the load so that the warning can show the name the script
  // used.
  const tWString sPath = Resources()->GetFileSearcher()->GetFilePath(asFile);
  if (sPath.empty()) {
    Warning("Resource folders file '%s' is not in the resource folders\n", asFile.c_str());
    return false;
  }
  // The searcher gives a wide path while the loader is called with a narrow one, hence the
  // conversion. Both flags are fixed for scripts.
  return Resources()->LoadResourceDirsFile(cString::To8Char(sPath), false, false);
}
iXmlDocument* LoadXmlDocument(const tString& asFile) {
  // MadeForScript marks the result as the script's own. It is the counterpart of
  // GiveBackScriptUser in the destroy function, so a new create function that leaves it out would
  // break that pairing.
  return Resources() ? MadeForScript(Resources()->LoadXmlDocument(asFile)) : nullptr;
}
void DestroyXmlDocument(iXmlDocument* apDoc) {
  // DestroyWith does not fit here, because the resources themselves and not a manager destroy the
  // document. The same steps are written out: module, handle, give back, destroy.
  if (Resources() == nullptr || !ScriptHandleGiven(apDoc, "cResources_DestroyXmlDocument")) return;
  if (GiveBackScriptUser(apDoc, "cResources_DestroyXmlDocument", DescribedObject("XML document", apDoc)))
    Resources()->DestroyXmlDocument(apDoc);
}

// ---- Textures ----
cTextureManager* Textures() { return Manager(&cResources::GetTextureManager); }
// Scripts choose the name and the mipmaps; usage and the remaining arguments are fixed, and the
// four create functions differ in the manager's method they call.
iTexture* CreateTexture1D(const tString& asName, bool abUseMipMaps) {
  return Textures() ? MadeForScript(Textures()->Create1D(asName, abUseMipMaps, eTextureUsage_Normal, 0, false))
                    : nullptr;
}
iTexture* CreateTexture2D(const tString& asName, bool abUseMipMaps) {
  // Create2D alone among the four also takes a texture type, which is fixed to the plain 2D one.
  return Textures() ? MadeForScript(
                          Textures()->Create2D(asName, abUseMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, false))
                    : nullptr;
}
iTexture* CreateTexture3D(const tString& asName, bool abUseMipMaps) {
  return Textures() ? MadeForScript(Textures()->Create3D(asName, abUseMipMaps, eTextureUsage_Normal, 0, false))
                    : nullptr;
}
iTexture* CreateTextureCubeMap(const tString& asName, bool abUseMipMaps) {
  return Textures() ? MadeForScript(Textures()->CreateCubeMap(asName, abUseMipMaps, eTextureUsage_Normal, 0, false))
                    : nullptr;
}
// The call name is the full name as scripts write it, prefix included, because it appears in
// messages for the script's author. A renamed declaration needs the same change here.
void DestroyTexture(iTexture* apTexture) {
  DestroyWith(&cResources::GetTextureManager, apTexture, "cResources_DestroyTexture", "texture");
}

// ---- Materials ----
cMaterialManager* Materials() { return Manager(&cResources::GetMaterialManager); }
// A null result stands for a missing manager as well as for whatever the manager returns on
// failure, so a script has to test the handle.
cMaterial* CreateMaterial(const tString& asName) {
  return Materials() ? MadeForScript(Materials()->CreateMaterial(asName)) : nullptr;
}
void DestroyMaterial(cMaterial* apMaterial) {
  DestroyWith(&cResources::GetMaterialManager, apMaterial, "cResources_DestroyMaterial", "material");
}
// The texture setters in this group do nothing without a manager, and the getters then return 0 or
// an empty string, so scripts cannot tell that case from a real 0.
void SetMaterialTextureSizeDownScaleLevel(int alLevel) {
  if (Materials()) Materials()->SetTextureSizeDownScaleLevel(alLevel);
}
int GetMaterialTextureSizeDownScaleLevel() { return Materials() ? Materials()->GetTextureSizeDownScaleLevel() : 0; }
void SetMaterialTextureFilter(int alFilter) {
  if (Materials() == nullptr) return;
  // eTextureFilter_LastEnum is one past the last filter, hence the >= here and the - 1 in the
  // message. If it were 3, the filters 0, 1 and 2 would pass.
  if (alFilter < 0 || alFilter >= eTextureFilter_LastEnum) {
    Error("Texture filter %d is not one of 0 to %d!\n", alFilter, eTextureFilter_LastEnum - 1);
    return;
  }
  // The cast comes after the range test, so the manager receives only values that the enum lists.
  Materials()->SetTextureFilter(static_cast<eTextureFilter>(alFilter));
}
// The filter goes back as a plain int, the same form the setter takes, so a script can save the
// value and restore it later.
int GetMaterialTextureFilter() { return Materials() ? static_cast<int>(Materials()->GetTextureFilter()) : 0; }
void SetMaterialTextureAnisotropy(float afX) {
  if (Materials()) Materials()->SetTextureAnisotropy(afX);
}
float GetMaterialTextureAnisotropy() { return Materials() ? Materials()->GetTextureAnisotropy() : 0; }
tString GetMaterialPhysicsName(const tString& asName) {
  return Materials() ? Materials()->GetMaterialPhysicsName(asName) : tString();
}

// ---- Shaders, meshes, sounds, fonts, images, videos, particles ----
iGpuShader* CreateGpuShaderVars(const tString& asName, int alType, cPrepParserVarContainer* apVarCont) {
  cGpuShaderManager* pManager = Manager(&cResources::GetGpuShaderManager);
  if (pManager == nullptr) return nullptr;
  // The type arrives from the script as a plain int. It is tested before the cast, so an unknown
  // number ends with a message that names the shader, and the manager is not asked to load
  // anything.
  if (alType < 0 || alType >= eGpuShaderType_LastEnum) {
    Error("Shader '%s': type %d is not one of 0 to %d!\n", asName.c_str(), alType, eGpuShaderType_LastEnum - 1);
    return nullptr;
  }
  // A null container is allowed by this path: CreateGpuShader below passes one.
  return MadeForScript(pManager->CreateShader(asName, static_cast<eGpuShaderType>(alType), apVarCont));
}
// The two functions have different C++ names so that their addresses are unambiguous, but both are
// registered as CreateGpuShader. Scripts see two overloads, one with a variable container and one
// without.
iGpuShader* CreateGpuShader(const tString& asName, int alType) { return CreateGpuShaderVars(asName, alType, nullptr); }
void DestroyGpuShader(iGpuShader* apShader) {
  DestroyWith(&cResources::GetGpuShaderManager, apShader, "cResources_DestroyGpuShader", "shader");
}

cMesh* CreateMesh(const tString& asName) {
  cMeshManager* pManager = Manager(&cResources::GetMeshManager);
  // The second argument is fixed at 0 for scripts, who choose the mesh by name alone.
  return pManager ? MadeForScript(pManager->CreateMesh(asName, 0)) : nullptr;
}
// A mesh entity holds one of its mesh's users and frees it with itself: a mesh whose every user
// is a scene world's mesh entity stays, or the entities would draw freed memory.
void DestroyMesh(cMesh* apMesh) {
  // The manager and the handle are tested here although DestroyWith tests them again, because the
  // count below already reads the mesh.
  if (Manager(&cResources::GetMeshManager) == nullptr || !ScriptHandleGiven(apMesh, "cResources_DestroyMesh")) return;
  // Without a scene there are no worlds to search, and the mesh goes straight to the common path.
  if (cScene* pScene = GetEngineScriptModules().mpScene) {
    uint32_t lEntities = 0;
    for (cWorld* pWorld : pScene->GetWorlds()) {
      // Dynamic and static entities are kept in separate lists. Both must be counted, or a mesh
      // used by static entities alone would look free.
      for (const tMeshEntityList* pList : {&pWorld->GetDynamicMeshEntities(), &pWorld->GetStaticMeshEntities()})
        for (cMeshEntity* pEntity : *pList) lEntities += pEntity->GetMesh() == apMesh ? 1 : 0;
    }
    // With three entities and three users nobody else holds the mesh, so it stays. With four users
    // one belongs to another holder, perhaps the script, and the call goes on. The test for more
    // than zero keeps a mesh without entities out of this refusal, even when its user count is 0.
    if (lEntities > 0 && apMesh->GetUserCount() <= lEntities) {
      Error(eLogLabel_Resources, "Can't destroy mesh '%s': %u mesh entities use it\n", apMesh->GetName().c_str(),
            lEntities);
      return;
    }
  }
  // From here on a mesh is treated like the other resources: the script's user is given back and
  // the manager frees the mesh once no one else holds it.
  DestroyWith(&cResources::GetMeshManager, apMesh, "cResources_DestroyMesh", "mesh");
}

// The data pairs with DestroySoundEntityData below, which goes through the same manager.
cSoundEntityData* CreateSoundEntityData(const tString& asName) {
  cSoundEntityManager* pManager = Manager(&cResources::GetSoundEntityManager);
  return pManager ? MadeForScript(pManager->CreateSoundEntity(asName)) : nullptr;
}
// Preloading hands no object to the script, so there is nothing to mark as the script's and
// nothing for it to destroy afterwards.
void PreloadSoundEntityData(const tString& asName, bool abNonBlockingLoad) {
  if (cSoundEntityManager* pManager = Manager(&cResources::GetSoundEntityManager)) {
    pManager->Preload(asName, abNonBlockingLoad);
  }
}
void DestroySoundEntityData(cSoundEntityData* apData) {
  DestroyWith(&cResources::GetSoundEntityManager, apData, "cResources_DestroySoundEntityData", "sound entity data");
}
// All five arguments pass to the manager in the order of the script declaration. Four of them are
// neighboring bools, so the compiler would not notice if two were swapped.
iSoundData* CreateSoundData(const tString& asName, bool abStream, bool abLooping, bool ab3, bool abNonBlockingLoad) {
  cSoundManager* pManager = Manager(&cResources::GetSoundManager);
  return pManager ? MadeForScript(pManager->CreateSoundData(asName, abStream, abLooping, ab3, abNonBlockingLoad))
                  : nullptr;
}
void DestroySoundData(iSoundData* apData) {
  DestroyWith(&cResources::GetSoundManager, apData, "cResources_DestroySoundData", "sound data");
}
// This works on the manager's stock as a whole and takes no handle, so none of the script's users
// are given back by it.
void DestroyUnusedSoundData(int alMaxToKeep) {
  if (cSoundManager* pManager = Manager(&cResources::GetSoundManager)) pManager->DestroyUnused(alMaxToKeep);
}

iFontData* CreateFontData(const tString& asName) {
  cFontManager* pManager = Manager(&cResources::GetFontManager);
  // Scripts choose the font by name alone; the other three arguments are the same for every font
  // made here.
  return pManager ? MadeForScript(pManager->CreateFontData(asName, 16, 32, 255)) : nullptr;
}
void DestroyFontData(iFontData* apData) {
  DestroyWith(&cResources::GetFontManager, apData, "cResources_DestroyFontData", "font");
}
cFrameSubImage* CreateImage(const tString& asName) {
  cImageManager* pManager = Manager(&cResources::GetImageManager);
  // The second argument is fixed, so scripts have no say in it.
  return pManager ? MadeForScript(pManager->CreateImage(asName, -1)) : nullptr;
}
void DestroyImage(cFrameSubImage* apData) {
  DestroyWith(&cResources::GetImageManager, apData, "cResources_DestroyImage", "image");
}
// As with the other resources, a missing manager gives null without a message.
iVideoStream* CreateVideo(const tString& asName) {
  cVideoManager* pManager = Manager(&cResources::GetVideoManager);
  return pManager ? MadeForScript(pManager->CreateVideo(asName)) : nullptr;
}
void DestroyVideo(iVideoStream* apVideo) {
  DestroyWith(&cResources::GetVideoManager, apVideo, "cResources_DestroyVideo", "video");
}
// Like the sound preload, this returns nothing to hold. There is no create or destroy function for
// particle systems among these, just the preload and the clearing of unused ones.
void PreloadParticleSystem(const tString& asDataName) {
  if (cParticleManager* pManager = Manager(&cResources::GetParticleManager)) pManager->Preload(asDataName);
}
void DestroyUnusedParticleSystems(int alMaxToKeep) {
  if (cParticleManager* pManager = Manager(&cResources::GetParticleManager)) pManager->DestroyUnused(alMaxToKeep);
}

// ---- cGraphics ----
iLowLevelGraphics* GetLowLevel() { return Graphics() ? Graphics()->GetLowLevel() : nullptr; }
// The script declares the argument as eRenderer, and it is received here as an int. The renderer
// is returned without MadeForScript: it belongs to the graphics module, and no function here
// destroys it.
iRenderer* GetRenderer(int alType) { return Graphics() ? Graphics()->GetRenderer(alType) : nullptr; }
void ReloadRendererData() {
  if (Graphics()) Graphics()->ReloadRendererData();
}
// The buffer is recorded as the script's, which DestroyFrameBuffer relies on when it asks whether
// the running script holds it.
iFrameBuffer* CreateFrameBuffer(const tString& asName) {
  return Graphics() ? MadeForScript(Graphics()->CreateFrameBuffer(asName)) : nullptr;
}
// The first viewport that draws into the frame buffer or through the composite, or null.
const cViewport* ViewportUsing(const iFrameBuffer* apFrameBuffer, const cPostEffectComposite* apComposite) {
  cScene* pScene = GetEngineScriptModules().mpScene;
  // Without a scene there are no viewports, so the destroy functions find nothing that stands in
  // their way.
  if (pScene == nullptr) return nullptr;
  for (const cViewport* pViewport : pScene->GetViewports()) {
    // Callers pass one of the two pointers and null for the other. The null tests matter: without
    // them a viewport that has no frame buffer of its own would match the null argument and block
    // the destruction of any composite.
    if ((apFrameBuffer && pViewport->GetFrameBuffer() == apFrameBuffer) ||
        (apComposite && pViewport->GetPostEffectComposite() == apComposite))
      return pViewport;
  }
  return nullptr;
}
// A frame buffer a viewport draws into stays while it does.
void DestroyFrameBuffer(iFrameBuffer* apFrameBuffer) {
  // The handle is tested before the next line reads the buffer's name.
  if (Graphics() == nullptr || !ScriptHandleGiven(apFrameBuffer, "cGraphics_DestroyFrameBuffer")) return;
  const tString sWhat = "frame buffer '" + apFrameBuffer->GetName() + "'";
  // The viewports are searched only for a script that holds the buffer. For one that does not, the
  // call goes on to GiveBackScriptUser, which decides there, so it gets no message about a
  // viewport.
  if (RunningScriptHolds(apFrameBuffer) && ViewportUsing(apFrameBuffer, nullptr)) {
    Error("cGraphics_DestroyFrameBuffer: Can't destroy %s: a viewport draws into it\n", sWhat.c_str());
    return;
  }
  // The module destroys the buffer only after the script's user was given back. A second call with
  // the same handle thus depends on what the script still holds.
  if (GiveBackScriptUser(apFrameBuffer, "cGraphics_DestroyFrameBuffer", sWhat))
    Graphics()->DestroyFrameBuffer(apFrameBuffer);
}
// A script's buffers and height maps take memory by their size: a side past the engine's own
// largest (render targets of an 8K screen; height maps of kMaxLoadedSize, as the loaders and the
// editor's terrain allow) is refused with a line. The engine's own calls are not bound here.
constexpr int kMaxScriptBufferSide = 8192;
// The engine shares a temporary buffer per size, format and index and uses indices 0 and 1; each
// new index makes a new buffer.
constexpr int kMaxScriptTempBufferIndex = 15;

// Both limits belong to the allowed range. With 1 and 8192 a size of 8192 x 1 passes, while 8193 x
// 1 and 0 x 64 are refused. The call name is given without its prefix, since the message adds
// cGraphics_ itself.
bool ScriptSizeFits(const char* apCall, const cVector2l& avSize, int alMin, int alMax) {
  if (avSize.x >= alMin && avSize.y >= alMin && avSize.x <= alMax && avSize.y <= alMax) return true;
  Error(eLogLabel_Script, "cGraphics_%s: size %d x %d is outside %d ... %d; the call is refused\n", apCall, avSize.x,
        avSize.y, alMin, alMax);
  return false;
}

iFrameBuffer* GetTempFrameBuffer(const cVector2l& avSize, ePixelFormat aPixelFormat, int alIndex) {
  // The size is tested before the module is asked, so a refused size gets its message even when
  // there is no graphics module.
  if (!ScriptSizeFits("GetTempFrameBuffer", avSize, 1, kMaxScriptBufferSide)) return nullptr;
  // Indices 0 to 15 are allowed, which limits scripts to 16 buffers for one size and format.
  if (alIndex < 0 || alIndex > kMaxScriptTempBufferIndex) {
    Error(eLogLabel_Script, "cGraphics_GetTempFrameBuffer: index %d is outside 0 ... %d; the call is refused\n", alIndex,
          kMaxScriptTempBufferIndex);
    return nullptr;
  }
  // The buffer is shared with the engine and not made for the script, so it does not pass through
  // MadeForScript. A script must not treat its contents as its own beyond the current use, since a
  // call with the same size, format and index returns the same buffer.
  return Graphics() ? Graphics()->GetTempFrameBuffer(avSize, aPixelFormat, alIndex) : nullptr;
}
// With abLookForMatchingFirst the module may return a buffer that already exists. The result is
// still marked as the script's, so each successful call is matched by one destroy call.
iDepthStencilBuffer* CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits, int alStencilBits,
                                              bool abLookForMatchingFirst) {
  if (!ScriptSizeFits("CreateDepthStencilBuffer", avSize, 1, kMaxScriptBufferSide)) return nullptr;
  if (Graphics() == nullptr) return nullptr;
  return MadeForScript(
      Graphics()->CreateDepthStencilBuffer(avSize, alDepthBits, alStencilBits, abLookForMatchingFirst));
}
// The search creates nothing, so no size limit applies and the result is not marked as made for
// the script. Use the create function with its matching flag to get a buffer that can be given
// back.
iDepthStencilBuffer* FindDepthStencilBuffer(const cVector2l& avSize, int alMinDepthBits, int alMinStencilBits) {
  return Graphics() ? Graphics()->FindDepthStencilBuffer(avSize, alMinDepthBits, alMinStencilBits) : nullptr;
}
// The buffer counts its users (one a matching Create shares with the renderer is one more).
void DestroyDepthStencilBuffer(iDepthStencilBuffer* apBuffer) {
  // The call name is spelled as in the script declaration, so the message shows the name that the
  // script's author wrote.
  if (Graphics() == nullptr || !ScriptHandleGiven(apBuffer, "cGraphics_DestoroyDepthStencilBuffer")) return;
  if (GiveBackScriptUser(apBuffer, "cGraphics_DestoroyDepthStencilBuffer",
                         DescribedObject("depth-stencil buffer", apBuffer)))
    Graphics()->DestroyDepthStencilBuffer(apBuffer);
}
// These textures belong to the graphics module and not to the texture manager. They have to be
// destroyed through cGraphics_DestroyTexture; the cResources function of the same name goes to the
// manager instead.
iTexture* CreateGraphicsTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) {
  return Graphics() ? MadeForScript(Graphics()->CreateTexture(asName, aType, aUsage)) : nullptr;
}
// The graphics module deletes its texture whatever holds it; one a light or a world took a user
// of (a gobo, a sky box) stays, or they would draw it freed.
void DestroyGraphicsTexture(iTexture* apTexture) {
  if (Graphics() == nullptr || !ScriptHandleGiven(apTexture, "cGraphics_DestroyTexture")) return;
  // The script's own hold is asked for separately, and a count above 0 stands for other holders. A
  // texture that only the script holds has a count of 0 and passes; a single light that took a
  // user makes it 1, and the texture stays.
  if (RunningScriptHolds(apTexture) && apTexture->GetUserCount() > 0) {
    Error(eLogLabel_Graphics, "Can't destroy texture '%s': %u users hold it\n", apTexture->GetName().c_str(),
          static_cast<unsigned>(apTexture->GetUserCount()));
    return;
  }
  // The name is read while the texture still exists, as the argument is built before anything is
  // given back.
  if (GiveBackScriptUser(apTexture, "cGraphics_DestroyTexture", "texture '" + apTexture->GetName() + "'"))
    Graphics()->DestroyTexture(apTexture);
}
// The composite starts out as the script's own. Effects are added to it through its own script
// methods, and they have to be destroyed separately.
cPostEffectComposite* CreatePostEffectComposite() {
  return Graphics() ? MadeForScript(Graphics()->CreatePostEffectComposite()) : nullptr;
}
// A composite a viewport draws through stays while it does.
void DestroyPostEffectComposite(cPostEffectComposite* apComposite) {
  // The same steps as for a frame buffer, with the composite as the second argument of
  // ViewportUsing. It is described by DescribedObject and not by a name.
  if (Graphics() == nullptr || !ScriptHandleGiven(apComposite, "cGraphics_DestroyPostEffectComposite")) return;
  const tString sWhat = DescribedObject("post-effect composite", apComposite);
  // A script first has to take the composite off the viewport; after that the search finds nothing
  // and the destruction goes ahead.
  if (RunningScriptHolds(apComposite) && ViewportUsing(nullptr, apComposite)) {
    Error("cGraphics_DestroyPostEffectComposite: Can't destroy %s: a viewport draws through it\n", sWhat.c_str());
    return;
  }
  if (GiveBackScriptUser(apComposite, "cGraphics_DestroyPostEffectComposite", sWhat))
    Graphics()->DestroyPostEffectComposite(apComposite);
}
cHeightMap* CreateHeightMap() { return Graphics() ? MadeForScript(Graphics()->CreateHeightMap()) : nullptr; }
cHeightMap* CreateHeightMapResizedCopy(cHeightMap* apHeightMap, const cVector2l& avSize) {
  // The lower limit is 0 here, not 1 as for the buffers, so an empty size gets past this test and
  // goes to the module. The upper one is the height map's own constant, so it follows when that
  // changes.
  if (!ScriptSizeFits("CreateHeightMapResizedCopy", avSize, 0, cHeightMap::kMaxLoadedSize)) return nullptr;
  if (Graphics() == nullptr || !ScriptHandleGiven(apHeightMap, "cGraphics_CreateHeightMapResizedCopy")) return nullptr;
  // The copy is a new object with its own hold. The source keeps its hold, and the script has to
  // destroy both.
  return MadeForScript(Graphics()->CreateHeightMapResizedCopy(apHeightMap, avSize));
}
// Raw height data is loaded with the size the script states, while the packed form below is loaded
// by file name alone.
cHeightMap* LoadHeightMapRaw(const tString& asFileName, const cVector2l& avSize) {
  return Graphics() ? MadeForScript(Graphics()->LoadHeightMapRaw(asFileName, avSize)) : nullptr;
}
cHeightMap* LoadHeightMapPackedRGB(const tString& asFileName) {
  return Graphics() ? MadeForScript(Graphics()->LoadHeightMapPackedRGB(asFileName)) : nullptr;
}
// No other holder is looked for here, unlike with frame buffers and composites: once the script's
// user is given back, the module destroys the map.
void DestroyHeightMap(cHeightMap* apHeightMap) {
  if (Graphics() == nullptr || !ScriptHandleGiven(apHeightMap, "cGraphics_DestroyHeightMap")) return;
  if (GiveBackScriptUser(apHeightMap, "cGraphics_DestroyHeightMap", DescribedObject("height map", apHeightMap)))
    Graphics()->DestroyHeightMap(apHeightMap);
}
iGpuProgram* CreateGpuProgram(const tString& asName) {
  return Graphics() ? MadeForScript(Graphics()->CreateGpuProgram(asName)) : nullptr;
}
// The shaders are given by name, and the container goes to the module together with them. The
// program is the script's to destroy, as with CreateGpuProgram.
iGpuProgram* CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader, const tString& asFragShader,
                                         cPrepParserVarContainer* apVarContainer) {
  return Graphics()
             ? MadeForScript(Graphics()->CreateGpuProgramFromShaders(asName, asVtxShader, asFragShader, apVarContainer))
             : nullptr;
}
void DestroyGpuProgram(iGpuProgram* apProgram) {
  // The conditions run from left to right, so the program's name is read only after the handle has
  // passed its test. Moving the last condition forward would read through a null handle.
  if (Graphics() && ScriptHandleGiven(apProgram, "cGraphics_DestroyGpuProgram") &&
      GiveBackScriptUser(apProgram, "cGraphics_DestroyGpuProgram", "GPU program '" + apProgram->GetName() + "'"))
    Graphics()->DestroyGpuProgram(apProgram);
}
// The material type is the module's own object, so the script gets it without a hold and there is
// no function to destroy it.
iMaterialType* GetMaterialType(const tString& asName) {
  return Graphics() ? Graphics()->GetMaterialType(asName) : nullptr;
}
void ReloadMaterials() {
  if (Graphics()) Graphics()->ReloadMaterials();
}
// A new effect from a block of the class's defaults, which lives only for the call.
template <class tEffect, class tParams>
tEffect* CreatePostEffect() {
  // A missing module is caught before the block of defaults is built.
  if (Graphics() == nullptr) return nullptr;
  // The type of this block is all that tells the module which effect to make. tEffect and tParams
  // therefore have to belong together in the registrations below.
  tParams params;
  // The cast gives the script the concrete class, so it can set parameters without casting first.
  // If the two template arguments did not match, the cast would give null.
  return MadeForScript(dynamic_cast<tEffect*>(Graphics()->CreatePostEffect(&params)));
}
// An effect a composite runs stays while it is listed there.
void DestroyPostEffect(iPostEffect* apPostEffect) {
  // The handle is taken as the base class, so one destroy function serves the effects of all the
  // create functions.
  if (Graphics() == nullptr || !ScriptHandleGiven(apPostEffect, "cGraphics_DestroyPostEffect")) return;
  const tString sWhat = DescribedObject("post effect", apPostEffect);
  // The composites are searched only when the script holds the effect; otherwise
  // GiveBackScriptUser below decides the call.
  if (RunningScriptHolds(apPostEffect)) {
    // All the composites of the module are searched, not just the script's own, since an effect
    // can be listed in one that another owner made. Being listed is enough: a disabled effect
    // still blocks the call.
    for (const cPostEffectComposite* pComposite : Graphics()->GetPostEffectComposites()) {
      for (int i = 0; i < pComposite->GetPostEffectNum(); ++i) {
        if (pComposite->GetPostEffect(i) != apPostEffect) continue;
        Error("cGraphics_DestroyPostEffect: Can't destroy %s: a post-effect composite runs it\n", sWhat.c_str());
        return;
      }
    }
  }
  // This point is reached when no composite lists the effect. A script therefore calls
  // RemovePostEffect on the composite first and destroys the effect afterwards.
  if (GiveBackScriptUser(apPostEffect, "cGraphics_DestroyPostEffect", sWhat))
    Graphics()->DestroyPostEffect(apPostEffect);
}

// One row of the tables below: the declaration as scripts see it, the function behind it, and the
// enum it depends on.
struct cFunctionDecl {
  // The text must agree with the C++ function in the order and types of its parameters, because
  // the function pointer is stored separately and the compiler does not compare the two.
  const char* mpDecl;
  cScriptFuncPtr mFunc;
  // Null, the default, means that the row is registered without a condition.
  const char* mpNeededEnum = nullptr;
};

// The array reference lets the compiler deduce N from the braced list, so rows can be added
// without keeping a count.
template <size_t N>
void RegisterFunctions(const char* apPrefix, const cFunctionDecl (&avDecls)[N]) {
  // The prefix turns DestroyTexture into cResources_DestroyTexture or cGraphics_DestroyTexture,
  // the names used in the messages above. This is what keeps equal names in the two tables apart.
  SetGlobalFunctionPrefix(apPrefix);
  for (const cFunctionDecl& decl : avDecls) {
    // A declaration that names an unknown enum is left out and the rest are still registered.
    // GetRenderer, for example, exists for scripts only once eRenderer is known, so the enums have
    // to be registered before this runs.
    if (decl.mpNeededEnum && FindScriptEnum(decl.mpNeededEnum) == nullptr) continue;
    RegisterGlobalFunction(decl.mpDecl, decl.mFunc);
  }
  // The prefix is shared state that outlasts the call. If it were not cleared, global functions
  // registered later would carry it too.
  SetGlobalFunctionPrefix("");
}

}  // namespace

// None of these rows names an enum: the shader type and the texture filter are declared as int,
// which is why their functions test the range themselves.
void RegisterResourcesScriptFunctions() {
  RegisterFunctions("cResources", {
      {"bool AddResourceDir(const tWString &in asDir, bool abAddSubDirectories, const tString &in asMask)",
       ScriptFunction(&AddResourceDir)},
      {"void ClearResourceDirs()", ScriptFunction(&ClearResourceDirs)},
      {"bool AddLanguageFile(const tString &in asFilePath, bool abAddResourceDirs)", ScriptFunction(&AddLanguageFile)},
      {"void ClearTranslations()", ScriptFunction(&ClearTranslations)},
      {"const tWString& Translate(const tString&in asCat, const tString&in asName)", ScriptFunction(&Translate)},
      {"bool LoadResourceDirsFile(const tString &in asFile)", ScriptFunction(&LoadResourceDirsFile)},
      {"iXmlDocument@ LoadXmlDocument(const tString&in asFile)", ScriptFunction(&LoadXmlDocument)},
      {"void DestroyXmlDocument(iXmlDocument@ apDoc)", ScriptFunction(&DestroyXmlDocument)},
      {"iTexture@ CreateTexture1D(const tString&in  asName, bool abUseMipMaps)", ScriptFunction(&CreateTexture1D)},
      {"iTexture@ CreateTexture2D(const tString&in  asName, bool abUseMipMaps)", ScriptFunction(&CreateTexture2D)},
      {"iTexture@ CreateTexture3D(const tString&in  asName, bool abUseMipMaps)", ScriptFunction(&CreateTexture3D)},
      {"iTexture@ CreateTextureCubeMap(const tString&in  asName, bool abUseMipMaps)",
       ScriptFunction(&CreateTextureCubeMap)},
      {"void DestroyTexture(iTexture @apTexture)", ScriptFunction(&DestroyTexture)},
      {"cMaterial@ CreateMaterial(const tString&in  asName)", ScriptFunction(&CreateMaterial)},
      {"void DestroyMaterial(cMaterial @apMaterial)", ScriptFunction(&DestroyMaterial)},
      {"void SetMaterialTextureSizeDownScaleLevel(int alLevel)", ScriptFunction(&SetMaterialTextureSizeDownScaleLevel)},
      {"int GetMaterialTextureSizeDownScaleLevel()", ScriptFunction(&GetMaterialTextureSizeDownScaleLevel)},
      {"void SetMaterialTextureFilter(int alFilter)", ScriptFunction(&SetMaterialTextureFilter)},
      {"int GetMaterialTextureFilter()", ScriptFunction(&GetMaterialTextureFilter)},
      {"void SetMaterialTextureAnisotropy(float afX)", ScriptFunction(&SetMaterialTextureAnisotropy)},
      {"float GetMaterialTextureAnisotropy()", ScriptFunction(&GetMaterialTextureAnisotropy)},
      {"tString GetMaterialPhysicsName(const tString&in  asName)", ScriptFunction(&GetMaterialPhysicsName)},
      {"iGpuShader@ CreateGpuShader(const tString&in  asName, int alType, cPrepParserVarContainer @apVarCont)",
       ScriptFunction(&CreateGpuShaderVars)},
      {"iGpuShader@ CreateGpuShader(const tString&in  asName, int alType)", ScriptFunction(&CreateGpuShader)},
      {"void DestroyGpuShader(iGpuShader @apShader)", ScriptFunction(&DestroyGpuShader)},
      {"cMesh@ CreateMesh(const tString&in  asName)", ScriptFunction(&CreateMesh)},
      {"void DestroyMesh(cMesh@ apMesh)", ScriptFunction(&DestroyMesh)},
      {"cSoundEntityData@ CreateSoundEntityData(const tString&in  asName)", ScriptFunction(&CreateSoundEntityData)},
      {"void PreloadSoundEntityData(const tString&in  asName,bool abNonBlockingLoad)",
       ScriptFunction(&PreloadSoundEntityData)},
      {"void DestroySoundEntityData(cSoundEntityData @apData)", ScriptFunction(&DestroySoundEntityData)},
      {"iSoundData@ CreateSoundData(const tString&in  asName, bool abStream, bool abLooping, bool ab3, bool "
       "abNonBlockingLoad)",
       ScriptFunction(&CreateSoundData)},
      {"void DestroySoundData(iSoundData@ apData)", ScriptFunction(&DestroySoundData)},
      {"void DestroyUnusedSoundData(int alMaxToKeep)", ScriptFunction(&DestroyUnusedSoundData)},
      {"iFontData@ CreateFontData(const tString&in  asName)", ScriptFunction(&CreateFontData)},
      {"void DestroyFontData(iFontData @apData)", ScriptFunction(&DestroyFontData)},
      {"cFrameSubImage@ CreateImage(const tString&in  asName)", ScriptFunction(&CreateImage)},
      {"void DestroyImage(cFrameSubImage @apData)", ScriptFunction(&DestroyImage)},
      {"iVideoStream@ CreateVideo(const tString&in  asName)", ScriptFunction(&CreateVideo)},
      {"void DestroyVideo(iVideoStream @apVideo)", ScriptFunction(&DestroyVideo)},
      {"void PreloadParticleSystem(const tString&in asDataName)", ScriptFunction(&PreloadParticleSystem)},
      {"void DestroyUnusedParticleSystems(int alMaxToKeep)", ScriptFunction(&DestroyUnusedParticleSystems)},
  });
}

// The enums in the third field must be known by the time this runs, or their rows are skipped. A
// new effect class needs a row here with its effect and parameter types, and DestroyPostEffect
// then serves it through the cast to the base.
void RegisterGraphicsScriptFunctions() {
  RegisterFunctions("cGraphics", {
      {"iLowLevelGraphics@ GetLowLevel()", ScriptFunction(&GetLowLevel)},
      {"iRenderer@ GetRenderer(eRenderer aType)", ScriptFunction(&GetRenderer), "eRenderer"},
      {"void ReloadRendererData()", ScriptFunction(&ReloadRendererData)},
      {"iFrameBuffer@ CreateFrameBuffer(const tString&in asName)", ScriptFunction(&CreateFrameBuffer)},
      {"void DestroyFrameBuffer(iFrameBuffer@ apFrameBuffer)", ScriptFunction(&DestroyFrameBuffer)},
      {"iFrameBuffer@ GetTempFrameBuffer(const cVector2l&in avSize, ePixelFormat aPixelFormat, int alIndex)",
       ScriptFunction(&GetTempFrameBuffer), "ePixelFormat"},
      {"iDepthStencilBuffer@ CreateDepthStencilBuffer(const cVector2l&in avSize, int alDepthBits, int alStencilBits, "
       "bool abLookForMatchingFirst)",
       ScriptFunction(&CreateDepthStencilBuffer)},
      {"iDepthStencilBuffer@ FindDepthStencilBuffer(const cVector2l&in avSize, int alMinDepthBits, int "
       "alMinStencilBits)",
       ScriptFunction(&FindDepthStencilBuffer)},
      {"void DestoroyDepthStencilBuffer(iDepthStencilBuffer@ apBuffer)", ScriptFunction(&DestroyDepthStencilBuffer)},
      {"iTexture@ CreateTexture(const tString &in asName,eTextureType aType, eTextureUsage aUsage)",
       ScriptFunction(&CreateGraphicsTexture), "eTextureUsage"},
      {"void DestroyTexture(iTexture@ apTexture)", ScriptFunction(&DestroyGraphicsTexture)},
      {"cPostEffectComposite@ CreatePostEffectComposite()", ScriptFunction(&CreatePostEffectComposite)},
      {"void DestroyPostEffectComposite(cPostEffectComposite@ apComposite)",
       ScriptFunction(&DestroyPostEffectComposite)},
      {"cHeightMap@ CreateHeightMap()", ScriptFunction(&CreateHeightMap)},
      {"cHeightMap@ CreateHeightMapResizedCopy(cHeightMap @apHeightMap, const cVector2l&in avSize)",
       ScriptFunction(&CreateHeightMapResizedCopy)},
      {"cHeightMap@ LoadHeightMapRaw(const tString&in asFileName, const cVector2l&in avSize)",
       ScriptFunction(&LoadHeightMapRaw)},
      {"cHeightMap@ LoadHeightMapPackedRGB(const tString&in asFileName)", ScriptFunction(&LoadHeightMapPackedRGB)},
      {"void DestroyHeightMap(cHeightMap@ apHeightMap)", ScriptFunction(&DestroyHeightMap)},
      {"iGpuProgram@ CreateGpuProgram(const tString&in asName)", ScriptFunction(&CreateGpuProgram)},
      {"iGpuProgram@ CreateGpuProgramFromShaders(const tString&in asName, const tString&in asVtxShader,const "
       "tString&in asFragShader, cPrepParserVarContainer @apVarContainer)",
       ScriptFunction(&CreateGpuProgramFromShaders)},
      {"void DestroyGpuProgram(iGpuProgram@ apProgram)", ScriptFunction(&DestroyGpuProgram)},
      {"iMaterialType@ GetMaterialType(const tString&in asName)", ScriptFunction(&GetMaterialType)},
      {"void ReloadMaterials()", ScriptFunction(&ReloadMaterials)},
      {"cPostEffect_ToneMapping@ CreatePostEffect_ToneMapping()",
       ScriptFunction(&CreatePostEffect<cPostEffect_ToneMapping, cPostEffectParams_ToneMapping>)},
      {"cPostEffect_ImageTrail@ CreatePostEffect_ImageTrail()",
       ScriptFunction(&CreatePostEffect<cPostEffect_ImageTrail, cPostEffectParams_ImageTrail>)},
      {"cPostEffect_ChromaticAberration@ CreatePostEffect_ChromaticAberration()",
       ScriptFunction(&CreatePostEffect<cPostEffect_ChromaticAberration, cPostEffectParams_ChromaticAberration>)},
      {"cPostEffect_RadialBlur@ CreatePostEffect_RadialBlur()",
       ScriptFunction(&CreatePostEffect<cPostEffect_RadialBlur, cPostEffectParams_RadialBlur>)},
      {"cPostEffect_VideoDistortion@ CreatePostEffect_VideoDistortion()",
       ScriptFunction(&CreatePostEffect<cPostEffect_VideoDistortion, cPostEffectParams_VideoDistortion>)},
      {"cPostEffect_ImageFadeFX@ CreatePostEffect_ImageFadeFX()",
       ScriptFunction(&CreatePostEffect<cPostEffect_ImageFadeFX, cPostEffectParams_ImageFadeFX>)},
      {"void DestroyPostEffect(iPostEffect@ apPostEffect)", ScriptFunction(&DestroyPostEffect)},
  });
}

}  // namespace vyke
