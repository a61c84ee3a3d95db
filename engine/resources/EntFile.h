#pragma once

// cEntFile: an entity file read for map loading, its XML document kept whole. Owned by the
// entity-file manager and counted by its users.

#include <memory>

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cXmlElement;
class iXmlDocument;

class cEntFile : public iResourceBase, public iScriptableBaseClass {
 public:
  // The file takes the document.
  cEntFile(const tString& asName, const tWString& asFullPath, iXmlDocument* apDoc);
  ~cEntFile() override;

  tString GetScriptableClassName() const override { return "cEntFile"; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  iXmlDocument* GetXmlDocument() const { return mpDoc.get(); }
  // The document's root element.
  cXmlElement* GetXmlElement() const;

 private:
  std::unique_ptr<iXmlDocument> mpDoc;
};

}  // namespace vyke
