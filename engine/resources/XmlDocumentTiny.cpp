#include "engine/resources/XmlDocumentTiny.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <tinyxml.h>
#include <utility>

#include "engine/system/SafeFileWriter.h"
#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "engine/system/XmlTextChecks.h"

namespace vyke {

namespace {

// Reads the open file into a zero-terminated, zero-padded text; null when it cannot be read
// whole. With a positive piece size it reads that many bytes at a time and pauses between
// pieces, so a background thread leaves the disk and the CPU to others while more of the file
// remains; then an empty file counts as unreadable. Only the padding is zeroed: the file's bytes
// overwrite the rest.
std::unique_ptr<char[]> ReadFile(FILE* apFile, int alPieceSize) {
  constexpr size_t kPadding = 1 + kXmlZeroPadding;
  const int64_t lLength = cSystem::GetOpenFileLength(apFile);
  if (lLength < 0 || (alPieceSize > 0 && lLength == 0) || static_cast<uint64_t>(lLength) > SIZE_MAX - kPadding) {
    return nullptr;
  }
  const size_t lSize = static_cast<size_t>(lLength);
  // A length the process cannot hold counts as a failed read.
  std::unique_ptr<char[]> pText(new (std::nothrow) char[lSize + kPadding]);
  if (pText == nullptr) return nullptr;
  std::memset(pText.get() + lSize, 0, kPadding);
  const size_t lPiece = alPieceSize > 0 ? static_cast<size_t>(alPieceSize) : std::max<size_t>(lSize, 1);
  for (size_t lDone = 0; lDone < lSize;) {
    const size_t lWanted = std::min(lPiece, lSize - lDone);
    if (std::fread(pText.get() + lDone, 1, lWanted, apFile) != lWanted) return nullptr;
    lDone += lWanted;
    if (alPieceSize > 0 && lDone < lSize) cSystem::Sleep(1);
  }
  return pText;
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

// The library's strings are moved rather than copied: its tree is this reader's own and is thrown
// away afterwards. Its attribute list tells its end by a name and value both empty, so an
// attribute is emptied only after the step past it.
tString&& Take(const std::string& asText) { return std::move(const_cast<std::string&>(asText)); }

// Moves a library node into an engine node and then its children, depth first. A node of the
// library's unknown kind stops the move and is returned in apUnknown.
bool MoveFromLibrary(const TiXmlNode* apSource, iXmlNode* apTarget, const TiXmlNode*& apUnknown) {
  apTarget->SetValue(Take(apSource->ValueTStr()));
  if (const TiXmlElement* pSourceElement = apSource->ToElement()) {
    cXmlElement* pTargetElement = apTarget->ToElement();
    size_t lNum = pTargetElement->GetAttributes().size();
    for (const TiXmlAttribute* pAttr = pSourceElement->FirstAttribute(); pAttr; pAttr = pAttr->Next()) ++lNum;
    // One spare place: readers stamp an attribute of their own on what they read (the old map
    // format its section on every object), which would otherwise move all the others.
    pTargetElement->ReserveAttributes(lNum + 1);
    for (const TiXmlAttribute* pAttr = pSourceElement->FirstAttribute(); pAttr != nullptr;) {
      const TiXmlAttribute* pNext = pAttr->Next();
      pTargetElement->TakeAttribute(Take(pAttr->NameTStr()), Take(pAttr->ValueStr()));
      pAttr = pNext;
    }
  }
  for (const TiXmlNode* pChild = apSource->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling()) {
    switch (pChild->Type()) {
      case TiXmlNode::TINYXML_ELEMENT:
        if (!MoveFromLibrary(pChild, apTarget->CreateChildElement(), apUnknown)) return false;
        break;
      case TiXmlNode::TINYXML_TEXT:
        if (!MoveFromLibrary(pChild, apTarget->CreateChildText(), apUnknown)) return false;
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

  FILE* pFile = cSystem::FileOpen(asPath, u"rb");
  std::unique_ptr<char[]> pTextBuffer = pFile != nullptr ? ReadFile(pFile, GetReadPieceSize()) : nullptr;
  if (pFile != nullptr) std::fclose(pFile);
  if (pTextBuffer == nullptr) {
    SetError("file not found", 0, 0);
    return false;
  }
  char* pText = pTextBuffer.get();

  if (const char* pTooDeep = PrepareXmlText(pText)) {
    int lRow = 0, lCol = 0;
    RowAndColumn(pText, pTooDeep, lRow, lCol);
    SetError("Elements nested deeper than " + std::to_string(kXmlMaxNestingDepth) + " levels in line " +
                 std::to_string(lRow) + ", column " + std::to_string(lCol),
             lRow, lCol);
    return false;
  }

  TiXmlDocument document;
  document.Parse(pText, nullptr, TIXML_DEFAULT_ENCODING);
  pTextBuffer.reset();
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
  if (!MoveFromLibrary(pRoot, this, pUnknown)) {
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

  // The library prints into memory; the text then replaces the file the safe way, so a crash
  // mid-save never leaves half a file.
  char* pText = nullptr;
  size_t lSize = 0;
  FILE* pMemory = open_memstream(&pText, &lSize);
  if (pMemory == nullptr) return false;
  bool bOk = document.SaveFile(pMemory);
  bOk = std::fclose(pMemory) == 0 && bOk;
  std::unique_ptr<char, void (*)(void*)> text(pText, &std::free);
  if (!bOk) return false;

  cSafeFileWriter file(asPath);
  return file.Write(text.get(), lSize) && file.Commit();
}

}  // namespace vyke
