#pragma once

// cVykeMap: the level document, the editor's world. In this least form it is a module named
// "VYKE Map" with no file and nothing unsaved, so every unsaved-changes check goes on at once.

#include "editor/framework/EdDocument.h"

namespace vyke {

class cVykeMap : public iEdDocument {
 public:
  explicit cVykeMap(iEditor* apEditor) : iEdDocument(apEditor, u"VYKE Map") {}

  tWString GetFileName() const override { return tWString(); }
  bool HasUnsavedChanges() const override { return false; }
  void CheckForUnsavedChanges(iEdFunction* apFunction) override;
};

}  // namespace vyke
