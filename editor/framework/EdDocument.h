#pragma once

// iEdDocument: what the framework asks of the editor's world, a module of the editor's list.
// The application creates it (iEditor::CreateWorld) and the editor owns it.

#include "editor/framework/EdModule.h"

namespace vyke {

class cWorld;
class iEdFunction;

class iEdDocument : public iEdModule {
 public:
  using iEdModule::iEdModule;

  // Empty while the document has no file.
  virtual tWString GetFileName() const = 0;
  virtual bool HasUnsavedChanges() const = 0;
  // Runs the function once the user is done with the unsaved changes, or at once when there
  // are none, and deletes it after it ran.
  virtual void CheckForUnsavedChanges(iEdFunction* apFunction) = 0;
  // The engine world the document's objects live in; none before one exists.
  virtual cWorld* GetEngineWorld() const { return nullptr; }
};

}  // namespace vyke
