#include "editor/framework/EdModInfo.h"

#include <algorithm>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

eEdModType cEdModInfo::GetTypeFromString(const tString& asType) {
  tString sType = cString::ToLowerCase(asType);
  if (sType == "standalone") return eEdModType_Standalone;
  if (sType == "addon") return eEdModType_Addon;
  return eEdModType_Invalid;
}

tWString cEdModInfo::GetFolderPath() const {
  return cString::AddSlashAtEndW(cString::GetFilePathW(msEntryFilePath), u'/');
}

bool cEdModInfo::Load() {
  cXmlDocumentTiny doc;
  if (!doc.CreateFromFile(msEntryFilePath)) {
    Error("Error creating mod - could not load file '%s'\n", cSystem::WideToUtf8(msEntryFilePath).c_str());
    return false;
  }
  tWString sFolder = GetFolderPath();
  tString sFolder8 = cString::To8Char(sFolder);
  mType = GetTypeFromString(doc.GetAttributeString("Type", ""));
  if (mType == eEdModType_Standalone) {
    cConfigFile init(sFolder + doc.GetAttributeStringW("InitCfg", tWString()));
    init.Load();
    tString sName = init.GetString("ConfigFiles", "Resources", "resources.cfg");
    if (cSystem::FileExists(sFolder + cString::To16Char(sName))) msResourcesConfigPath = sFolder8 + sName;
  } else if (mType == eEdModType_Addon) {
    tWString sName = doc.GetAttributeStringW("ResourcesCfg", u"resources.cfg");
    if (!sName.empty() && cSystem::FileExists(sFolder + sName)) msResourcesConfigPath = sFolder8 + cString::To8Char(sName);
  }
  msUID = doc.GetAttributeString("UID", "");
  msDependencyText = doc.GetAttributeString("Dependencies", "");
  return mType != eEdModType_Invalid;
}

bool cEdModInfo::HasDependencies() const {
  tStringVec vUIDs;
  tString sSeparators = ", ";
  return !cString::GetStringVec(msDependencyText, vUIDs, &sSeparators).empty();
}

bool cEdModInfo::ResolveDependencies(cEdModPool* apPool, tWString& asErrors) {
  mvDependencies.clear();
  tStringVec vUIDs;
  tString sSeparators = ", ";
  for (const tString& sUID : cString::GetStringVec(msDependencyText, vUIDs, &sSeparators)) {
    cEdModInfo* pMod = apPool ? apPool->GetModByUID(sUID) : nullptr;
    if (pMod == nullptr) {
      asErrors += u"Could not find mod with UID '" + cString::To16Char(sUID) + u"' in pool\n";
      return false;
    }
    mvDependencies.push_back(pMod);
  }
  return true;
}

bool cEdModPool::AddAllAvailableMods() {
  msErrorText += u"The installed mods cannot be listed on this system yet\n";
  return false;
}

void cEdModPool::AddMod(cEdModInfo* apMod) {
  if (apMod) mvMods.emplace_back(apMod);
}

cEdModInfo* cEdModPool::GetModByUID(const tString& asUID) const {
  // The later registration wins.
  for (auto it = mvMods.rbegin(); it != mvMods.rend(); ++it) {
    if (!(*it)->GetUID().empty() && (*it)->GetUID() == asUID) return it->get();
  }
  return nullptr;
}

bool cEdModPool::ResolveDependencies() {
  for (auto& pMod : mvMods) {
    if (!pMod->ResolveDependencies(this, msErrorText)) return false;
  }
  return true;
}

void cEdModPool::GetModDependencies(cEdModInfo* apMod, std::vector<cEdModInfo*>& avMods) const {
  if (apMod == nullptr) return;
  // Depth first with a visit mark, so a cycle in the dependency texts cannot recurse forever.
  std::vector<cEdModInfo*> vVisiting;
  auto visit = [&](auto& self, cEdModInfo* apCurrent) -> void {
    if (std::find(vVisiting.begin(), vVisiting.end(), apCurrent) != vVisiting.end()) return;
    vVisiting.push_back(apCurrent);
    for (cEdModInfo* pDependency : apCurrent->GetDependencies()) {
      self(self, pDependency);
      if (std::find(avMods.begin(), avMods.end(), pDependency) == avMods.end()) avMods.push_back(pDependency);
    }
  };
  visit(visit, apMod);
}

}  // namespace vyke
