#include "engine/resources/XmlDocumentTiny.h"

#include <cstdio>
#include <string>
#include <tinyxml.h>

#include "engine/system/System.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// Reads the whole file, in pieces of alPieceSize bytes when that is positive.
bool ReadAll(FILE* apFile, int alPieceSize, std::string& asText) {
  const size_t lPiece = alPieceSize > 0 ? static_cast<size_t>(alPieceSize) : 1 << 20;
  std::string sPiece(lPiece, '\0');
  for (;;) {
    size_t lRead = std::fread(sPiece.data(), 1, lPiece, apFile);
    asText.append(sPiece.data(), lRead);
    if (lRead < lPiece) return std::ferror(apFile) == 0;
  }
}

// Copies the library's children of apSource below apDest, depth first. On a node of a kind the
// model cannot hold, returns false with that node in apUnknown.
bool CopyChildren(const TiXmlNode* apSource, cXmlElement* apDest, const TiXmlNode*& apUnknown) {
  for (const TiXmlNode* pNode = apSource->FirstChild(); pNode != nullptr; pNode = pNode->NextSibling()) {
    switch (pNode->Type()) {
      case TiXmlNode::TINYXML_ELEMENT: {
        cXmlElement* pElement = apDest->CreateChildElement(pNode->ValueStr());
        for (const TiXmlAttribute* pAttr = pNode->ToElement()->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
          pElement->SetAttribute(pAttr->NameTStr(), pAttr->Value());
        }
        if (!CopyChildren(pNode, pElement, apUnknown)) return false;
        break;
      }
      case TiXmlNode::TINYXML_TEXT:
        apDest->CreateChildText(pNode->ValueStr());
        break;
      case TiXmlNode::TINYXML_COMMENT:
      case TiXmlNode::TINYXML_DECLARATION:
        break;
      default:
        apUnknown = pNode;
        return false;
    }
  }
  return true;
}

void CopyToLibrary(iXmlNode* apSource, TiXmlNode* apDest) {
  for (iXmlNode* pChild : apSource->GetChildren()) {
    if (cXmlElement* pElement = pChild->ToElement()) {
      TiXmlElement element(pElement->GetValue());
      for (const auto& attribute : pElement->GetAttributeMap()) element.SetAttribute(attribute.first, attribute.second);
      TiXmlNode* pAdded = apDest->InsertEndChild(element);
      if (pAdded) CopyToLibrary(pElement, pAdded);
    } else {
      apDest->InsertEndChild(TiXmlText(pChild->GetValue()));
    }
  }
}

}  // namespace

bool cXmlDocumentTiny::ParseFile(const tWString& asPath) {
  SetError("", -1, -1);
  FILE* pFile = cSystem::FileOpen(asPath, u"rb");
  if (pFile == nullptr) {
    SetError("file not found", 0, 0);
    return false;
  }
  std::string sText;
  bool bRead = ReadAll(pFile, GetReadPieceSize(), sText);
  std::fclose(pFile);
  if (!bRead) {
    SetError("file not found", 0, 0);
    return false;
  }

  TiXmlDocument document;
  document.Parse(sText.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (document.Error()) {
    int lRow = document.ErrorRow(), lCol = document.ErrorCol();
    tString sDesc = document.ErrorDesc();
    if (sDesc.empty()) sDesc = "file not found";
    SetError(sDesc + " in line " + std::to_string(lRow) + ", column " + std::to_string(lCol), lRow, lCol);
    return false;
  }
  const TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) {
    SetError("No root element in line 1, column 1", 1, 1);
    return false;
  }

  DestroyChildren();
  SetValue(pRoot->ValueStr());
  for (const TiXmlAttribute* pAttr = pRoot->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
    SetAttribute(pAttr->NameTStr(), pAttr->Value());
  }
  const TiXmlNode* pUnknown = nullptr;
  if (!CopyChildren(pRoot, this, pUnknown)) {
    int lRow = pUnknown->Row(), lCol = pUnknown->Column();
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
  TiXmlElement root(GetValue());
  for (const auto& attribute : GetAttributeMap()) root.SetAttribute(attribute.first, attribute.second);
  TiXmlNode* pRoot = document.InsertEndChild(root);
  if (pRoot) CopyToLibrary(this, pRoot);

  FILE* pFile = cSystem::FileOpen(asPath, u"w+");
  if (pFile == nullptr) return false;
  bool bOk = document.SaveFile(pFile);
  if (std::fclose(pFile) != 0) bOk = false;
  return bOk;
}

}  // namespace vyke
