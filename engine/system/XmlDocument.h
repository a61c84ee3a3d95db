#pragma once

// iXmlDocument: an XML document, which is its own root element. Reading a file into it and
// printing it to a file are left to the implementation on the XML library; whoever creates
// a document deletes it.

#include "engine/system/XmlElement.h"

namespace vyke {

class iXmlDocument : public cXmlElement {
 public:
  explicit iXmlDocument(const tString& asName) : cXmlElement(asName, nullptr) {}

  tString GetScriptableClassName() const override { return "iXmlDocument"; }

  // Always written as a root element at level 0.
  void SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) override;
  void WriteXml(cXmlWriter& aWriter, int alLevel) const override;

  // Reads the file into the document, replacing its children and value.
  virtual bool ParseFile(const tWString& asPath) = 0;
  // Prints the document into the file.
  virtual bool SaveToFile(const tWString& asPath) = 0;

  // ParseFile, logging a failure; the path is kept either way for Save.
  bool CreateFromFile(const tWString& asPath);
  bool Save() { return SaveToFile(msPath); }
  bool SafeSave(int alCRCPoly, int alRetries) { return SafeSaveToFile(msPath, alCRCPoly, alRetries); }

  const tWString& GetPath() const { return msPath; }
  void SetPath(const tWString& asPath) { msPath = asPath; }
  int GetReadPieceSize() const { return mlReadPieceSize; }
  void SetReadPieceSize(int alSize) { mlReadPieceSize = alSize; }
  const tString& GetErrorText() const { return msErrorText; }
  // 1-based after a parse failure, 0 when the file could not be opened, -1 otherwise.
  int GetErrorRow() const { return mlErrorRow; }
  int GetErrorCol() const { return mlErrorCol; }

 protected:
  void SetError(const tString& asText, int alRow, int alCol) {
    msErrorText = asText;
    mlErrorRow = alRow;
    mlErrorCol = alCol;
  }

 private:
  int mlReadPieceSize = 0;
  tWString msPath;
  tString msErrorText;
  int mlErrorRow = -1;
  int mlErrorCol = -1;
};

}  // namespace vyke
