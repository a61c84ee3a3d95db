#pragma once

#include <list>
#include <map>
#include <unordered_map>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cMaterial;
class cResources;
class iXmlDocument;

// cMaterialManager: the materials loaded from material files, once per file, with the global
// quality settings of their textures. Owned by the resources module, which updates it every
// frame so that the materials' programs are generated one per frame.
class cMaterialManager : public iResourceManager {
 public:
  cMaterialManager(cGraphics* apGraphics, cResources* apResources);
  ~cMaterialManager() override;

  // The loaded material of the name with one more user, or a newly loaded one; null on failure.
  cMaterial* CreateMaterial(const tString& asName);
  // Takes one user away; the material is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  void UpdateStreaming(float afTimeStep) override;

  // Reads the file into a new material, or into apReloadTarget (which then stays alive and
  // registered whatever happens).
  cMaterial* LoadMaterial(const tString& asName, const tWString& asFullPath, cMaterial* apReloadTarget);
  bool ReloadMaterial(cMaterial* apMaterial, bool abForce);
  bool ReloadChangedMaterials(bool abForce);

  void SetTextureSizeDownScaleLevel(int alLevel);
  int GetTextureSizeDownScaleLevel() const { return mlTextureSizeDownScaleLevel; }
  void SetTextureFilter(eTextureFilter aFilter);
  eTextureFilter GetTextureFilter() const { return mTextureFilter; }
  void SetTextureAnisotropy(float afX);
  float GetTextureAnisotropy() const { return mfTextureAnisotropy; }
  void SetDisableNormalMaps(bool abX) { mbDisableNormalMaps = abX; }
  void SetUseBlankMaterialTypes(bool abX) { mbUseBlankMaterialTypes = abX; }

  // The physics material a material file names, without loading the material.
  tString GetMaterialPhysicsName(const tString& asName);

  // The words of material files.
  static eMaterialBlendMode GetBlendMode(const tString& asType);
  static tString BlendModeToString(eMaterialBlendMode aMode);
  static tString GetTextureUnitName(eMaterialTexture aType);
  // eMaterialTexture_LastEnum + 1 (24) for any other name.
  static int GetTextureUnitFromName(const tString& asName);
  static eTextureType GetTextureType(const tString& asType);
  static eTextureWrap GetTextureWrap(const tString& asType);
  static eTextureAnimMode GetTextureAnimMode(const tString& asType);
  static eMaterialUvAnimation GetUvAnimationType(const tString& asType);
  static eMaterialAnimationAxis GetUvAnimationAxis(const tString& asType);
  static bool IsColorTextureUnit(eMaterialTexture aType);

  // Documents parsed ahead of time by the world streamer; owned here until cleared. Any thread.
  iXmlDocument* FindPreloadedDocument(const tWString& asFullPath);
  void AddPreloadedDocument(iXmlDocument* apDoc);
  void ClearPreloadedDocuments();

  size_t GetPendingMaterialNum() const { return mlstPendingMaterials.size(); }

 private:
  // Puts a material last in the pending list, or takes it out; each in constant time.
  void AddPending(cMaterial* apMaterial);
  void RemovePending(cMaterial* apMaterial);

  // Main thread only. The materials whose programs are still to be fetched, first loaded first,
  // and each one's place in the list.
  std::list<cMaterial*> mlstPendingMaterials;
  std::unordered_map<cMaterial*, std::list<cMaterial*>::iterator> mmapPendingPlaces;

  int mlTextureSizeDownScaleLevel = 0;
  eTextureFilter mTextureFilter = eTextureFilter_Trilinear;
  float mfTextureAnisotropy = 1.0f;
  bool mbDisableNormalMaps = false;
  cGraphics* mpGraphics;
  cResources* mpResources;
  bool mbUseBlankMaterialTypes = false;
  // Guarded by the set's lock.
  std::multimap<uint32_t, iXmlDocument*> m_mapPreloadedDocs;
};

}  // namespace vyke
