#include "editor/map/EdDetailMesh.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

constexpr const char* kIDs = "DetailMeshEntityIDs";
constexpr const char* kPositions = "DetailMeshEntityPositions";
constexpr const char* kRotations = "DetailMeshEntityRotations";
constexpr const char* kRadii = "DetailMeshEntityRadii";
constexpr const char* kColors = "DetailMeshEntityColors";
constexpr const char* kModStamps = "DetailMeshEntityModStamps";

// Commas separate numbers as blanks do.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// The numbers of an element's text, up to the first piece that is not one.
template <class T>
std::vector<T> ReadNumbers(cXmlElement* apParent, const char* asName, bool& abFound) {
  std::vector<T> vOut;
  cXmlElement* pElem = apParent->GetFirstElement(asName);
  abFound = pElem != nullptr;
  const iXmlNode* pText = pElem ? pElem->GetFirstText() : nullptr;
  if (pText == nullptr) return vOut;
  const std::string& sText = pText->GetValue();
  const char* pCur = sText.data();
  const char* pEnd = pCur + sText.size();
  while (true) {
    while (pCur < pEnd && IsBlank(*pCur)) ++pCur;
    if (pCur == pEnd) break;
    T value{};
    auto [pNext, ec] = std::from_chars(pCur, pEnd, value);
    if (ec != std::errc() || (pNext < pEnd && !IsBlank(*pNext))) break;
    vOut.push_back(value);
    pCur = pNext;
  }
  return vOut;
}

// "%f" without its trailing zeros and a bare decimal point: 1 for 1.0, 0.5, -0 for -0.0.
void Append(std::string& asText, float afValue) {
  char vBuffer[64];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f", static_cast<double>(afValue));
  std::string sValue = vBuffer;
  if (sValue.find('.') != std::string::npos) {
    sValue.erase(sValue.find_last_not_of('0') + 1);
    if (sValue.back() == '.') sValue.pop_back();
  }
  if (!asText.empty()) asText += ' ';
  asText += sValue;
}

// The three coordinates of a position, six significant digits each.
void AppendPosition(std::string& asText, const float (&avPos)[3]) {
  char vBuffer[96];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g %g", static_cast<double>(avPos[0]), static_cast<double>(avPos[1]),
                static_cast<double>(avPos[2]));
  if (!asText.empty()) asText += ' ';
  asText += vBuffer;
}

void Append(std::string& asText, uint64_t alValue) {
  if (!asText.empty()) asText += ' ';
  asText += std::to_string(alValue);
}

void WriteText(cXmlElement* apParent, const char* asName, const std::string& asText) {
  apParent->CreateChildElement(asName)->CreateChildText(asText);
}

}  // namespace

bool cEdDetailMeshInstanceList::Save(cXmlElement* apElement) const {
  if (apElement == nullptr) return false;
  apElement->SetAttributeInt("NumOfInstances", static_cast<int>(mvRecords.size()));
  std::string sIDs, sPositions, sRotations, sRadii, sColors, sStamps;
  for (const cEdDetailMeshRecord& rec : mvRecords) {
    Append(sIDs, static_cast<uint64_t>(rec.mlID));
    AppendPosition(sPositions, rec.mvPosition);
    for (float f : rec.mvRotation) Append(sRotations, f);
    Append(sRadii, rec.mfRadius);
    for (float f : rec.mvColor) Append(sColors, f);
    Append(sStamps, rec.mlModStamp);
  }
  WriteText(apElement, kIDs, sIDs);
  WriteText(apElement, kPositions, sPositions);
  WriteText(apElement, kRotations, sRotations);
  WriteText(apElement, kRadii, sRadii);
  WriteText(apElement, kColors, sColors);
  WriteText(apElement, kModStamps, sStamps);
  return true;
}

bool cEdDetailMeshInstanceList::Load(cXmlElement* apElement) {
  // Lists written without a count are read by their IDs.
  if (apElement == nullptr || apElement->GetAttributeUInt("NumOfInstances", 1) == 0) return true;
  bool bFound = false;
  const std::vector<uint32_t> vIDs = ReadNumbers<uint32_t>(apElement, kIDs, bFound);
  if (!bFound) return true;
  const std::vector<float> vPositions = ReadNumbers<float>(apElement, kPositions, bFound);
  const std::vector<float> vRotations = ReadNumbers<float>(apElement, kRotations, bFound);
  const std::vector<float> vRadii = ReadNumbers<float>(apElement, kRadii, bFound);
  const std::vector<float> vColors = ReadNumbers<float>(apElement, kColors, bFound);
  const std::vector<uint64_t> vStamps = ReadNumbers<uint64_t>(apElement, kModStamps, bFound);
  const bool bStamps = bFound;
  size_t lCount = std::min({vIDs.size(), vPositions.size() / 3, vRotations.size() / 4, vRadii.size(),
                            vColors.size() / 3});
  if (bStamps) lCount = std::min(lCount, vStamps.size());
  mvRecords.reserve(mvRecords.size() + lCount);
  for (size_t i = 0; i < lCount; ++i) {
    cEdDetailMeshRecord rec;
    rec.mlID = vIDs[i];
    std::copy_n(&vPositions[3 * i], 3, rec.mvPosition);
    std::copy_n(&vRotations[4 * i], 4, rec.mvRotation);
    rec.mfRadius = vRadii[i];
    std::copy_n(&vColors[3 * i], 3, rec.mvColor);
    rec.mlModStamp = bStamps ? vStamps[i] : 0;
    mvRecords.push_back(rec);
  }
  return true;
}

tWString cEdDetailMesh::StoredFileName(const tWString& asFile) {
  if (cString::ToLowerCaseW(cString::GetFileExtW(asFile)) != u"msh") return asFile;
  return cString::SetFileExtW(asFile, u"dae");
}

cEdDetailMeshInstanceList* cEdDetailMesh::GetInstanceList(const tString& asSection) const {
  auto it = mmapLists.find(asSection);
  return it == mmapLists.end() ? nullptr : it->second.get();
}

cEdDetailMeshInstanceList* cEdDetailMesh::GetOrCreateInstanceList(const tString& asSection) {
  auto& pList = mmapLists[asSection];
  if (!pList) pList = std::make_unique<cEdDetailMeshInstanceList>();
  return pList.get();
}

}  // namespace vyke
