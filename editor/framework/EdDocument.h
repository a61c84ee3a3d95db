#pragma once

// iEdDocument: what the framework asks of the editor's world, a module of the editor's list.
// The application creates it (iEditor::CreateWorld) and the editor owns it.

#include <list>

#include "editor/framework/EdModule.h"

namespace vyke {

class cEdObjectContainer;
class cWorld;
class iEdEditMode;
class iEdFunction;

class iEdDocument : public iEdModule {
 public:
  using iEdModule::iEdModule;

  // ---- The file operations the menus call; a document without files does nothing ----
  // The load-file picker.
  virtual void Open() {}
  // Saves under the current name, or asks for one when there is none.
  virtual bool SaveCurrent(bool abExitAfter) {
    (void)abExitAfter;
    return false;
  }
  // The save-file picker.
  virtual void SaveAs(bool abExitAfter) { (void)abExitAfter; }
  // Oldest first.
  virtual const std::list<tWString>& GetRecentFiles() const {
    static const std::list<tWString> kNone;
    return kNone;
  }
  virtual void RemoveRecentFile(const tWString& asPath) { (void)asPath; }
  // The file the document loads next.
  virtual void SetPendingLoadPath(const tWString& asPath) { (void)asPath; }

  // ---- Object containers: an edit mode with its own history works on a container of its own ----
  virtual cEdObjectContainer* PushObjectContainer(iEdEditMode* apOwner) {
    (void)apOwner;
    return nullptr;
  }
  virtual void PopObjectContainer() {}
  virtual cEdObjectContainer* GetActiveObjectContainer() const { return nullptr; }

  // Empty while the document has no file.
  virtual tWString GetFileName() const = 0;
  virtual bool HasUnsavedChanges() const = 0;
  // Runs the function once the user is done with the unsaved changes, or at once when there
  // are none, and deletes it after it ran.
  virtual void CheckForUnsavedChanges(iEdFunction* apFunction) = 0;
  // The engine world the document's objects live in; none before one exists.
  virtual cWorld* GetEngineWorld() const { return nullptr; }
  // Writes what the document holds to the log, for the developers' key action "LogContainer".
  virtual void LogDebugInfo() {}
};

}  // namespace vyke
