#pragma once

// The texture index: the image and material files of one folder, each with its pixel size, its
// kind of texture and a thumbnail. A material stands for the image of its first texture unit.
// The cache files have the extension "tls".

#include "editor/browsers/EdObjectIndex.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEditorObjectIndexTextures : public iEdObjectIndex {
 public:
  cEditorObjectIndexTextures(iEditor* apEditor, const tWString& asFolder, const tString& asExtensions);
  iEdObjectIndexDir* CreateDir(iEdObjectIndexDir* apParent) override;
};

class cEditorObjectIndexDirTextures : public iEdObjectIndexDir {
 public:
  explicit cEditorObjectIndexDirTextures(iEdObjectIndex* apIndex) : iEdObjectIndexDir(apIndex, nullptr) {}
  iEdObjectIndexEntry* CreateEntry() override;
};

class cEditorObjectIndexEntryTexture : public iEdObjectIndexEntry {
 public:
  using iEdObjectIndexEntry::iEdObjectIndexEntry;

  bool LoadFromElement(cXmlElement* apElement) override;
  bool BuildThumbnail() override;
  bool ReadFileData() override;
  void SaveSpecificToElement(cXmlElement* apElement) override;
  // The file name with its extension.
  void MakeEntryName(tString& asName) override;
  tWString GetThumbnailPath() override;

  // Exact names "1D", "2D", "3D", "CubeMap"; anything else is eTextureType_LastEnum.
  static eTextureType TypeFromString(const tString& asType);
  static tString GetTypeName(eTextureType aType);

  // True when the extension is exactly "mat".
  bool UpdateIsMaterial();
  // The image the first texture unit of the material names; empty when there is none.
  tString GetMaterialTextureFile();
  // Full path of the image that stands for the entry; empty when a material's image is unknown.
  tString GetTextureFile();

  bool IsMaterial() const { return mbIsMaterial; }
  const cVector3l& GetSize() const { return mvSize; }
  eTextureType GetTextureType() const { return mTextureType; }

 private:
  // The full path of a file named by a material: its own folder first, then the engine's file
  // searcher. Empty when neither knows it.
  tWString FindFile(const tString& asName);

  bool mbIsMaterial = false;
  cVector3l mvSize = cVector3l(0, 0, 0);
  eTextureType mTextureType = eTextureType_LastEnum;
};

}  // namespace vyke
