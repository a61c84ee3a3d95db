#include "engine/resources/XmlDocumentTiny.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "engine/system/XmlTextChecks.h"

namespace vyke {

namespace {

// Reads the open file into a zero-terminated, zero-padded buffer. With a positive piece size it
// reads that many bytes at a time and pauses after each piece, so a background thread leaves
// the disk and the CPU to others.
bool ReadFile(FILE* apFile, int alPieceSize, std::vector<char>& avBuffer) {
  if (std::fseek(apFile, 0, SEEK_END) != 0) return false;
  const long lLength = std::ftell(apFile);
  if (std::fseek(apFile, 0, SEEK_SET) != 0 || lLength < 0) return false;
  if (alPieceSize > 0 && lLength == 0) return false;

  const size_t lSize = static_cast<size_t>(lLength);
  // A length the process cannot hold counts as a failed read.
  try {
    avBuffer.assign(lSize + 1 + kXmlZeroPadding, '\0');
  } catch (const std::exception&) {
    return false;
  }
  const size_t lPiece = alPieceSize > 0 ? static_cast<size_t>(alPieceSize) : std::max<size_t>(lSize, 1);
  for (size_t lDone = 0; lDone < lSize;) {
    const size_t lWanted = std::min(lPiece, lSize - lDone);
    if (std::fread(avBuffer.data() + lDone, 1, lWanted, apFile) != lWanted) return false;
    lDone += lWanted;
    if (alPieceSize > 0) cSystem::Sleep(1);
  }
  return true;
}

// The 1-based row and column of a position in the text.
void RowAndColumn(const char* apText, const char* apAt, int& alRow, int& alCol) {
  alRow = 1;
  alCol = 1;
  for (const char* p = apText; p < apAt; ++p) {
    if (*p == '\n') {
      ++alRow;
      alCol = 1;
    } else {
      ++alCol;
    }
  }
}

// Copies a library node into an engine node and then its children, depth first. A node of the
// library's unknown kind stops the copy and is returned in apUnknown.
bool CopyFromLibrary(const TiXmlNode* apSource, iXmlNode* apTarget, const TiXmlNode*& apUnknown) {
  apTarget->SetValue(apSource->ValueStr());
  if (const TiXmlElement* pSourceElement = apSource->ToElement()) {
    cXmlElement* pTargetElement = apTarget->ToElement();
    for (const TiXmlAttribute* pAttr = pSourceElement->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
      pTargetElement->SetAttribute(pAttr->NameTStr(), pAttr->Value());
    }
  }
  for (const TiXmlNode* pChild = apSource->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling()) {
    switch (pChild->Type()) {
      case TiXmlNode::TINYXML_ELEMENT:
        if (!CopyFromLibrary(pChild, apTarget->CreateChildElement(), apUnknown)) return false;
        break;
      case TiXmlNode::TINYXML_TEXT:
        if (!CopyFromLibrary(pChild, apTarget->CreateChildText(), apUnknown)) return false;
        break;
      case TiXmlNode::TINYXML_UNKNOWN:
        apUnknown = pChild;
        return false;
      default:
        break;
    }
  }
  return true;
}

// Copies an engine node into a library node, attributes in name order, then its children.
void CopyToLibrary(iXmlNode* apSource, TiXmlNode* apTarget) {
  apTarget->SetValue(apSource->GetValue());
  if (cXmlElement* pSourceElement = apSource->ToElement()) {
    TiXmlElement* pTargetElement = apTarget->ToElement();
    pSourceElement->ForEachAttributeByName(
        [&](const tXmlAttribute& aAttribute) { pTargetElement->SetAttribute(aAttribute.msName, aAttribute.msValue); });
  }
  for (iXmlNode* pChild : apSource->GetChildren()) {
    TiXmlNode* pAdded = nullptr;
    if (pChild->GetType() == eXmlNodeType_Element) {
      pAdded = apTarget->LinkEndChild(new TiXmlElement(""));
    } else {
      pAdded = apTarget->LinkEndChild(new TiXmlText(""));
    }
    if (pAdded != nullptr) CopyToLibrary(pChild, pAdded);
  }
}

}  // namespace

bool cXmlDocumentTiny::ParseFile(const tWString& asPath) {
  SetError("", -1, -1);

  std::vector<char> vText;
  FILE* pFile = cSystem::FileOpen(asPath, u"rb");
  bool bRead = pFile != nullptr && ReadFile(pFile, GetReadPieceSize(), vText);
  if (pFile != nullptr) std::fclose(pFile);
  if (!bRead) {
    SetError("file not found", 0, 0);
    return false;
  }
  NormalizeXmlLineEnds(vText.data());

  if (const char* pTooDeep = FindTooDeepXmlElement(vText.data())) {
    int lRow = 0, lCol = 0;
    RowAndColumn(vText.data(), pTooDeep, lRow, lCol);
    SetError("Elements nested deeper than " + std::to_string(kXmlMaxNestingDepth) + " levels in line " +
                 std::to_string(lRow) + ", column " + std::to_string(lCol),
             lRow, lCol);
    return false;
  }

  TiXmlDocument document;
  document.Parse(vText.data(), nullptr, TIXML_DEFAULT_ENCODING);
  vText = std::vector<char>();
  if (document.Error()) {
    const int lRow = document.ErrorRow(), lCol = document.ErrorCol();
    const tString sDesc = document.ErrorDesc();
    if (sDesc.empty()) {
      SetError("file not found", 0, 0);
    } else {
      SetError(sDesc + " in line " + std::to_string(lRow) + ", column " + std::to_string(lCol), lRow, lCol);
    }
    return false;
  }
  const TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) {
    SetError("No root element in line 1, column 1", 1, 1);
    return false;
  }

  DestroyChildren();
  const TiXmlNode* pUnknown = nullptr;
  if (!CopyFromLibrary(pRoot, this, pUnknown)) {
    const int lRow = pUnknown->Row(), lCol = pUnknown->Column();
    SetError("Unknown node type (" + pUnknown->ValueStr() + ") found at row " + std::to_string(lRow) + ", column " +
                 std::to_string(lCol),
             lRow, lCol);
    return false;
  }
  return true;
}

bool cXmlDocumentTiny::SaveToFile(const tWString& asPath) {
  if (asPath.empty()) return false;
  TiXmlDocument document;
  TiXmlNode* pRoot = document.LinkEndChild(new TiXmlElement(""));
  if (pRoot != nullptr) CopyToLibrary(this, pRoot);

  FILE* pFile = cSystem::FileOpen(asPath, u"w+");
  if (pFile == nullptr) return false;
  bool bOk = document.SaveFile(pFile);
  // Data still buffered is written by the close; a failure there means the file is incomplete.
  if (std::fclose(pFile) != 0) bOk = false;
  return bOk;
}

}  // namespace vyke
