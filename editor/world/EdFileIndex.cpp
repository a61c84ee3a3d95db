#include "editor/world/EdFileIndex.h"

#include "editor/framework/Editor.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

void cEdIndexedFile::Release() {
  if (mlUsers > 0) --mlUsers;
  if (mlUsers == 0 && mpIndex->DropsUnused()) mpIndex->OnFileUnused(this);
}

cEdFileIndex::cEdFileIndex(iEdWorld* apWorld, const tString& asName, bool abDropUnused)
    : mpWorld(apWorld), msName(asName), mbDropUnused(abDropUnused) {
  Clear();
}

cEdFileIndex::~cEdFileIndex() = default;

tString cEdFileIndex::ToStoredPath(const tString& asPath) const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  if (pEditor == nullptr) return asPath;
  return cSystem::WideToUtf8(pEditor->GetRelativePath(cSystem::Utf8ToWide(asPath)));
}

cEdIndexedFile* cEdFileIndex::FindByNumber(const tString& asGroup, int alNumber) const {
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return nullptr;
  for (const auto& pFile : it->second) {
    if (pFile->GetNumber() == alNumber) return pFile.get();
  }
  return nullptr;
}

cEdIndexedFile* cEdFileIndex::FindByPath(const tString& asGroup, const tString& asPath) const {
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return nullptr;
  for (const auto& pFile : it->second) {
    if (pFile->GetPath() == asPath) return pFile.get();
  }
  return nullptr;
}

cEdIndexedFile* cEdFileIndex::AddFile(const tString& asPath, const tString& asGroup) {
  tString sStored = ToStoredPath(asPath);
  if (cEdIndexedFile* pFile = FindByPath(asGroup, sStored)) return pFile;
  auto pFile = std::make_unique<cEdIndexedFile>(this, asGroup, sStored);
  pFile->SetNumber(NextNumber(asGroup));
  pFile->SetDate(cSystem::FileModifiedDate(cSystem::Utf8ToWide(asPath)));
  cEdIndexedFile* pRaw = pFile.get();
  mmapGroups[asGroup].push_back(std::move(pFile));
  return pRaw;
}

cEdIndexedFile* cEdFileIndex::GetFile(int alNumber, const tString& asGroup) const {
  auto itGroup = mmapRenumbering.find(asGroup);
  if (itGroup != mmapRenumbering.end()) {
    auto it = itGroup->second.find(alNumber);
    if (it != itGroup->second.end()) alNumber = it->second;
  }
  return FindByNumber(asGroup, alNumber);
}

int cEdFileIndex::NextNumber(const tString& asGroup) {
  auto it = mmapLastNumbers.find(asGroup);
  if (it == mmapLastNumbers.end()) {
    mmapLastNumbers[asGroup] = 0;
    return 0;
  }
  return ++it->second;
}

const cEdFileIndex::tFileList* cEdFileIndex::GetFiles(const tString& asGroup) const {
  auto it = mmapGroups.find(asGroup);
  return it == mmapGroups.end() ? nullptr : &it->second;
}

void cEdFileIndex::OnFileUnused(cEdIndexedFile* apFile) {
  auto itGroup = mmapGroups.find(apFile->GetGroup());
  if (itGroup == mmapGroups.end()) return;
  tFileList& lstFiles = itGroup->second;
  for (auto it = lstFiles.begin(); it != lstFiles.end(); ++it) {
    if (it->get() != apFile) continue;
    mlstUnused.push_back(std::move(*it));
    lstFiles.erase(it);
    return;
  }
}

void cEdFileIndex::Save(cXmlElement* apParent, const tString& asGroup) {
  if (apParent == nullptr) return;
  cXmlElement* pIndex = apParent->CreateChildElement(GetElementName());
  int lCount = 0;
  auto it = mmapGroups.find(asGroup);
  if (it != mmapGroups.end()) {
    for (const auto& pFile : it->second) {
      pFile->SetNumber(lCount++);
      cXmlElement* pElem = pIndex->CreateChildElement("File");
      pElem->SetAttributeInt("Id", pFile->GetNumber());
      pElem->SetAttributeString("Path", pFile->GetPath());
    }
  }
  pIndex->SetAttributeInt("NumOfFiles", lCount);
}

void cEdFileIndex::Load(cXmlElement* apElement, const tString& asGroup) {
  Log("Loading FileIndex: %s ...", msName.c_str());
  cXmlElement* pIndex = apElement ? apElement->GetFirstElement(GetElementName()) : nullptr;
  if (pIndex == nullptr) {
    Log("not found\n");
    return;
  }
  Log("found\n");

  tFileList& lstFiles = mmapGroups[asGroup];
  for (iXmlNode* pNode : pIndex->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    std::unique_ptr<cEdIndexedFile> pFile;
    if (pElem != nullptr) {
      int lNumber = pElem->GetAttributeInt("Id", -1);
      tString sPath = pElem->GetAttributeString("Path", "");
      tString sStored = ToStoredPath(sPath);
      if (sStored.empty()) sStored = sPath;
      tWString sSystemPath = cSystem::Utf8ToWide(sPath);
      if (!sPath.empty() && cSystem::FileExists(sSystemPath)) {
        pFile = std::make_unique<cEdIndexedFile>(this, asGroup, sStored);
        pFile->SetNumber(lNumber);
        pFile->SetDate(cSystem::FileModifiedDate(sSystemPath));
        auto itLast = mmapLastNumbers.find(asGroup);
        if (itLast == mmapLastNumbers.end()) {
          mmapLastNumbers[asGroup] = lNumber;
        } else if (lNumber > itLast->second) {
          itLast->second = lNumber;
        }
      } else {
        Error("Indexed file '%s' not found\n", sPath.c_str());
        mmapMissing[lNumber] = sPath;
      }
    }
    if (pFile == nullptr) {
      Error("Could not create indexed file, map might not be correct\n");
      continue;
    }

    int lRead = pFile->GetNumber();
    if (cEdIndexedFile* pSame = FindByPath(asGroup, pFile->GetPath())) {
      if (pSame->GetNumber() != lRead) mmapRenumbering[asGroup][lRead] = pSame->GetNumber();
      continue;
    }
    if (FindByNumber(asGroup, lRead) != nullptr) {
      // The next free number, not the file count + 1, which another file may already carry.
      int lNew = NextNumber(asGroup);
      pFile->SetNumber(lNew);
      mmapRenumbering[asGroup][lRead] = lNew;
    }
    lstFiles.push_back(std::move(pFile));
  }
}

void cEdFileIndex::Clear() {
  mmapGroups.clear();
  mmapLastNumbers.clear();
  mmapRenumbering.clear();
  mmapMissing.clear();
  mlstUnused.clear();
  mmapGroups[""];
}

}  // namespace vyke
