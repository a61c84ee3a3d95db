/*
 * Describes the textures of an index by type and pixel size, and finds the image behind each
 * thumbnail. An image file stands for itself, while a material is read as XML and the file named
 * by its first texture unit is searched for. GetTextureFile makes that choice, and both the
 * thumbnail methods and ReadFileData go through it. ReadFileData takes type and size from the
 * decoded bitmap; they are then saved as attributes, and LoadFromElement gets them back without
 * decoding the image.
 */
#include "editor/browsers/EditorObjectIndexTextures.h"

#include <cstdio>
#include <memory>

#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/Editor.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {
// A null editor or engine gives null, so callers need a single check before using the resources.
cResources* ResourcesOf(iEditor* apEditor) {
  cEngine* pEngine = apEditor ? apEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}
}  // namespace

cEditorObjectIndexTextures::cEditorObjectIndexTextures(iEditor* apEditor, const tWString& asFolder,
                                                       const tString& asExtensions)
    : iEdObjectIndex(apEditor, asFolder, u"tls", "Textures", "Texture", asExtensions, 0) {}

iEdObjectIndexDir* cEditorObjectIndexTextures::CreateDir(iEdObjectIndexDir*) {
  return new cEditorObjectIndexDirTextures(this);
}

iEdObjectIndexEntry* cEditorObjectIndexDirTextures::CreateEntry() {
  // The entry is given the index's root directory, and the paths it builds later through mpDir
  // start from there.
  return new cEditorObjectIndexEntryTexture(mpIndex->GetRootDir());
}

// The inverse of GetTypeName. An unknown type is saved as "", which matches no name here and so
// comes back as eTextureType_LastEnum. A name changed in one method has to change in the other.
eTextureType cEditorObjectIndexEntryTexture::TypeFromString(const tString& asType) {
  if (asType == "1D") return eTextureType_1D;
  if (asType == "2D") return eTextureType_2D;
  if (asType == "3D") return eTextureType_3D;
  if (asType == "CubeMap") return eTextureType_CubeMap;
  return eTextureType_LastEnum;
}

tString cEditorObjectIndexEntryTexture::GetTypeName(eTextureType aType) {
  switch (aType) {
    case eTextureType_1D:
      return "1D";
    case eTextureType_2D:
      return "2D";
    case eTextureType_CubeMap:
      return "CubeMap";
    case eTextureType_3D:
      return "3D";
    default:
      return "";
  }
}

bool cEditorObjectIndexEntryTexture::LoadFromElement(cXmlElement* apElement) {
  // If the base class refuses the element, type and size keep their earlier values.
  if (!iEdObjectIndexEntry::LoadFromElement(apElement)) return false;
  mTextureType = TypeFromString(apElement->GetAttributeString("Type"));
  mvSize = apElement->GetAttributeVector3l("Size", cVector3l(0, 0, 0));
  return true;
}

void cEditorObjectIndexEntryTexture::SaveSpecificToElement(cXmlElement* apElement) {
  apElement->SetAttributeString("Type", GetTypeName(mTextureType));
  char sSize[64];
  // Three 32-bit numbers take at most 3 * 11 characters with their signs, plus two spaces and the
  // terminator, 36 in all, so 64 is enough. A size of 512 by 256 with depth 1 is written as "512
  // 256 1".
  std::snprintf(sSize, sizeof(sSize), "%d %d %d", mvSize.x, mvSize.y, mvSize.z);
  apElement->SetAttributeString("Size", sSize);
}

void cEditorObjectIndexEntryTexture::MakeEntryName(tString& asName) { asName = cString::GetFileName(msFilename); }

tWString cEditorObjectIndexEntryTexture::GetThumbnailPath() {
  iEditor* pEditor = mpDir->GetIndex()->GetEditor();
  cEdThumbnailBuilder* pBuilder = pEditor ? pEditor->GetThumbnailBuilder() : nullptr;
  // The builder is asked with the resolved image, as in BuildThumbnail, so both calls concern the
  // same thumbnail. For a material that is its texture and not the "mat" file.
  return pBuilder ? pBuilder->GetThumbnailPath(cString::To16Char(GetTextureFile())) : tWString();
}

bool cEditorObjectIndexEntryTexture::BuildThumbnail() {
  iEditor* pEditor = mpDir->GetIndex()->GetEditor();
  cEdThumbnailBuilder* pBuilder = pEditor ? pEditor->GetThumbnailBuilder() : nullptr;
  return pBuilder && pBuilder->BuildTextureThumbnail(cString::To16Char(GetTextureFile()));
}

bool cEditorObjectIndexEntryTexture::UpdateIsMaterial() {
  // Worked out from the file name at each call. GetTextureFile calls this first, so IsMaterial is
  // up to date after it.
  mbIsMaterial = cString::GetFileExt(msFilename) == "mat";
  return mbIsMaterial;
}

// A file beside the material is the one it names, as the engine's material load reads it; the
// resource folders only answer for names not found there, where any of several same-named files
// elsewhere could stand in.
tWString cEditorObjectIndexEntryTexture::FindFile(const tString& asName) {
  const tWString sLocal = cString::AddSlashAtEndW(mpDir->GetFullPath()) + cString::To16Char(asName);
  if (cSystem::FileExists(sLocal)) return sLocal;
  cResources* pResources = ResourcesOf(mpDir->GetIndex()->GetEditor());
  return pResources ? pResources->GetFileSearcher()->GetFilePath(asName) : tWString();
}

tString cEditorObjectIndexEntryTexture::GetMaterialTextureFile() {
  // The material is read from its own folder by its full path: a file of the same name in another
  // resource directory does not stand in for it.
  cXmlDocumentTiny doc;
  tString sName;
  if (doc.CreateFromFile(GetFullPath())) {
    cXmlElement* pUnits = doc.GetFirstElement("TextureUnits");
    cXmlElement* pUnit = pUnits ? pUnits->GetFirstElement() : nullptr;
    if (pUnit) sName = pUnit->GetAttributeString("File");
  }
  // A name that has an extension is taken as it stands, without checking that the file exists.
  // Only a bare name goes on to the search by supported types.
  if (sName.empty() || !cString::GetFileExt(sName).empty()) return sName;
  cResources* pResources = ResourcesOf(mpDir->GetIndex()->GetEditor());
  if (!pResources) return sName;
  tString sFound = sName;
  // The loop does not stop at a match, so the last supported type with a file wins. For "wall"
  // with both a tga and a dds present, the one later in the list is returned; with neither, the
  // name stays without an extension.
  for (const tString& sExt : pResources->GetBitmapLoaderHandler()->GetSupportedTypes()) {
    const tString sCandidate = cString::SetFileExt(sName, sExt);
    // Only the file name is searched for, but the folder part stays in the candidate that is
    // returned.
    if (!FindFile(cString::GetFileName(sCandidate)).empty()) sFound = sCandidate;
  }
  return sFound;
}

tString cEditorObjectIndexEntryTexture::GetTextureFile() {
  if (!UpdateIsMaterial()) return cString::To8Char(mpDir->GetFullPath()) + msFilename;
  const tString sTexture = GetMaterialTextureFile();
  // Empty when the material could not be read or names no file. ReadFileData then fails before it
  // tries to load anything.
  if (sTexture.empty()) return "";
  return cString::To8Char(FindFile(cString::GetFileName(sTexture)));
}

bool cEditorObjectIndexEntryTexture::ReadFileData() {
  const tString sFile = GetTextureFile();
  cResources* pResources = ResourcesOf(mpDir->GetIndex()->GetEditor());
  if (sFile.empty() || !pResources) return false;
  // The unique_ptr frees the decoded bitmap on every way out; only its measures are kept.
  std::unique_ptr<cBitmap> pBitmap(
      pResources->GetBitmapLoaderHandler()->LoadBitmap(cString::To16Char(sFile), 0, 0));
  if (!pBitmap) return false;
  mvSize = cVector3l(pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetDepth());
  // Six images are tested first, so a cube map is recognised whatever its face size. After that
  // 512 x 1 is 1D, 256 x 256 with depth 0 or 1 is 2D, and 64 x 64 x 32 is 3D.
  if (pBitmap->GetNumOfImages() == 6) {
    mTextureType = eTextureType_CubeMap;
  } else if (mvSize.x == 1 || mvSize.y == 1) {
    mTextureType = eTextureType_1D;
  } else if (mvSize.z < 2) {
    mTextureType = eTextureType_2D;
  } else {
    mTextureType = eTextureType_3D;
  }
  return true;
}

}  // namespace vyke
