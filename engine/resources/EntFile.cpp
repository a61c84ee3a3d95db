/*
 * Ties the parsed XML document's lifetime to the resource and lends out its root element, which
 * callers must not delete.
 */
#include "engine/resources/EntFile.h"

#include "engine/system/XmlDocument.h"

namespace vyke {

cEntFile::cEntFile(const tString& asName, const tWString& asFullPath, iXmlDocument* apDoc)
    : iResourceBase(asName, asFullPath, false), mpDoc(apDoc) {}

// Defined here, where iXmlDocument is complete, as the unique_ptr must delete it.
cEntFile::~cEntFile() = default;

cXmlElement* cEntFile::GetXmlElement() const { return mpDoc.get(); }

}  // namespace vyke
