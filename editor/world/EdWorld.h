#pragma once

// iEdWorld: the editor's document module. It owns the tree of object types, the stack of object
// containers with the live objects (the first is the main container, the last the active one),
// the registered file formats, the recent-files list and the editor's engine world with its two
// default lights, and answers the module messages of the running editor. A subclass registers
// its formats and types in its constructor. Main thread only.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "editor/framework/EdDocument.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdFileIndex;
class cGuiMessageData;
class iWidget;
class cEdObjectContainer;
class cEdObjectIdPool;
class iEdFunction;
class cLightBox;
class cLightPoint;
class cWorld;
class iXmlDocument;
class cXmlElement;
class iEdAction;
class iEdAuxRenderer;
class iEdEditMode;
class iEdObject;
class iEdObjectData;
class iEdObjectType;
class iEdSessionData;
class iEdWorldFileFormat;

class iEdWorld : public iEdDocument {
 public:
  static constexpr size_t kMaxRecentFiles = 9;
  // The configuration keys run from "RecentFile1" to this index.
  static constexpr int kRecentFileKeys = 10;

  // Takes the root type (fatal when null).
  iEdWorld(iEditor* apEditor, const tWString& asName, const tWString& asDefaultExt, const tString& asWorldTypeName,
           iEdObjectType* apRootType);
  ~iEdWorld() override;

  // ---- iEdDocument ----
  tWString GetFileName() const override { return msCurrentFile; }
  bool HasUnsavedChanges() const override { return IsModified(); }

  // ---- Module messages ----
  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  // Engine worlds, default lights, the type tree's post-build.
  void OnPreCreateLayoutInit() override;
  void OnCreateLayout() override;
  void OnLoadLocalConfig(cConfigFile* apConfig) override;
  void OnSaveLocalConfig(cConfigFile* apConfig) override;
  void OnWorldLoad() override;
  void OnWorldSave() override;
  // In the main stage, for a viewport that shows the engine world: the helpers of every
  // selectable object of the active container.
  void OnDraw(const cEdViewportDrawData* apData) override;

  // ---- Operations a subclass may change ----
  // The pool of the section a loaded object belongs to; none in the base world.
  virtual cEdObjectIdPool* FindSectionForData(iEdObjectData* apData) {
    (void)apData;
    return nullptr;
  }
  // Removes the path from the list and appends it as the newest; the oldest go beyond 9.
  virtual void AddRecentFile(const tWString& asPath);
  void RemoveRecentFile(const tWString& asPath) override;
  // Undoable removal and copying of a list of objects of one container; a clone is named from
  // the prefix, the source's name and the suffix, numbered until the name is free.
  virtual iEdAction* CreateDeleteObjectsAction(const std::vector<iEdObject*>& avObjects);
  virtual iEdAction* CreateCloneObjectsAction(const std::vector<iEdObject*>& avObjects, const tWString& asPrefix,
                                              const tWString& asSuffix);
  virtual bool CheckObjectFilter(int alRequest, void* apObject, void* apArgument) {
    (void)alRequest, (void)apObject, (void)apArgument;
    return true;
  }
  virtual void AssignCurrentSection(iEdObjectData* apData) { (void)apData; }
  virtual iEdSessionData* CreateSessionData() = 0;
  // FinishCreation on every object of the active container.
  virtual void FinishAllObjects(bool abDeleteData);
  virtual iEdAuxRenderer* CreateAuxRenderer(bool abFlag);

  // ---- Types ----
  // Fatal for a null type; a type whose Init fails is not set.
  void SetRootType(iEdObjectType* apType);
  bool AddType(iEdObjectType* apType);
  iEdObjectType* GetRootType() const { return mpRootType.get(); }
  iEdObjectType* GetTypeByName(const tWString& asName) const;
  iEdObjectType* GetTypeByXmlElement(const cXmlElement* apElement) const;

  // ---- Containers ----
  // An ownerless container also gets a root entry.
  cEdObjectContainer* PushObjectContainer(iEdEditMode* apOwner) override;
  void PopObjectContainer() override;
  cEdObjectContainer* GetMainObjectContainer() const;
  cEdObjectContainer* GetActiveObjectContainer() const override;
  size_t GetObjectContainerNum() const { return mlstContainers.size(); }
  bool IsModified() const;

  // ---- File formats and recent files ----
  void AddFileFormat(iEdWorldFileFormat* apFormat);
  iEdWorldFileFormat* FindFileFormat(const tWString& asPath, bool abForLoading) const;
  // Exact, case-sensitive name.
  iEdWorldFileFormat* GetFileFormat(const tString& asName) const;
  iEdWorldFileFormat* GetFirstFileFormat() const { return mvFileFormats.empty() ? nullptr : mvFileFormats.front().get(); }
  iEdWorldFileFormat* FindFileFormatForCurrentFile() const { return FindFileFormat(msCurrentFile, false); }
  const std::list<tWString>& GetRecentFiles() const override { return mlstRecentFiles; }

  // ---- Load and save (EdWorldLoadSave.cpp) ----
  // With a modified main container the operation waits for the prompt's answer, otherwise it
  // runs at once; either way it is deleted after it ran.
  void CheckForUnsavedChanges(iEdFunction* apFunction) override;
  // The prompt's answer. "Yes" saves, and the waiting operation runs only when the save
  // succeeded; "No" runs it without saving.
  void AnswerUnsavedChanges(bool abSave);
  bool HasPendingOperation() const { return mpPendingOperation != nullptr; }
  // The open dialog's OK: a load of the path through the unsaved-changes check.
  void OpenFile(const tWString& asPath);
  void SetPendingLoadPath(const tWString& asPath) override { msPendingLoadPath = asPath; }
  const tWString& GetPendingLoadPath() const { return msPendingLoadPath; }
  // Loads the pending path, resetting the editor when that fails.
  void LoadPendingFile();
  bool Load(const tWString& asPath);
  bool Save(const tWString& asPath);
  // An untitled map opens the Save As dialog and returns true.
  bool SaveCurrent(bool abExitAfterSave) override;
  // The Save As dialog's OK: a new shared identity for the chosen file, then a save.
  bool SaveAs(const tWString& asPath);
  // The File menu: the load file picker, whose OK opens the chosen file; the save file picker.
  void Open() override;
  void SaveAs(bool abExitAfterSave) override { ShowSaveAsDialog(abExitAfterSave); }
  // The session folder, the SHA-1 of the map path, ".", the map's extension and "_session".
  tWString GetSessionFilePath(const tWString& asPath) const;
  // Writes the document to its path through a checked "_test" file, up to alRetries + 1 tries;
  // false, with the reason logged, when no try gave a checked file or it could not replace the
  // target, which is then untouched.
  static bool SaveDocumentChecked(iXmlDocument* apDoc, int alCRCPoly, int alRetries);

  // ---- File indices (cleared on every reset) ----
  // The registered index of that name, or a new one, registered only when asked; the world owns
  // both kinds.
  cEdFileIndex* CreateFileIndex(const tString& asName, bool abRegister);
  // In name order; null past the end.
  cEdFileIndex* GetFileIndex(size_t alIndex) const;
  size_t GetFileIndexCount() const { return mmapFileIndices.size(); }
  // Every registered index under the editor's user id, in name order.
  void SaveFileIndices(cXmlElement* apParent);
  bool LoadFileIndices(cXmlElement* apElement);

  // ---- Engine world and its look ----
  void SetBackgroundColor(const cColor& aColor);
  const cColor& GetBackgroundColor() const { return mBackgroundColor; }
  void SetAmbientLightVisible(bool abX);
  void SetPointLightVisible(bool abX);
  bool IsAmbientLightVisible() const;
  bool IsPointLightVisible() const;
  cWorld* GetEngineWorld() const override { return mpEngineWorld; }
  cWorld* GetTempWorld() const { return mpTempWorld; }
  cWorld* GetTempWorldPhysics() const { return mpTempWorldPhysics; }
  cLightBox* GetAmbientLight() const { return mpAmbientLight; }
  cLightPoint* GetPointLight() const { return mpPointLight; }

  // ---- State ----
  const tWString& GetCurrentFile() const { return msCurrentFile; }
  const tWString& GetLastFolder() const { return msLastFolder; }
  const tWString& GetDefaultExt() const { return msDefaultExt; }
  const tString& GetWorldTypeName() const { return msWorldTypeName; }
  bool IsLoading() const { return mbLoading; }
  bool IsDestroying() const { return mbDestroying; }
  iEdSessionData* GetSessionData() const { return mpSessionData.get(); }
  iEdAuxRenderer* GetAuxRenderer() const { return mpAuxRenderer.get(); }

 protected:
  // The pop-ups of the editor's GUI set; without a set they are only logged. None of them
  // waits: each answer comes through its callback later in the frame loop.
  virtual void ShowOpenDialog();
  virtual void ShowSaveAsDialog(bool abExitAfterSave);
  virtual void ShowUnsavedChangesPrompt();
  virtual void ShowMessage(const tString& asCaption, const tWString& asText);
  // "Could not save file. Retry?" with "OK", which saves the path again (the current file when
  // empty), and "Cancel".
  virtual void ShowSaveRetryPrompt(const tWString& asPath, bool abExitAfterSave);
  bool IsSaveAsExitPending() const { return mbSaveAsExitAfterSave; }

  void SetCurrentFile(const tWString& asPath) { msCurrentFile = asPath; }
  void SetLastFolder(const tWString& asFolder) { msLastFolder = asFolder; }
  // Only while a file is being loaded.
  void SetLoading(bool abX) { mbLoading = abX; }
  void DestroyAllContainers();
  // Where the background colour shows in the engine world: its sky box's colour. A world whose
  // level shows a sky box of its own keeps that one's colour.
  virtual void ApplyBackgroundColor();

 private:
  static bool OpenDialogClosed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveAsDialogClosed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool UnsavedChangesAnswered(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveRetryAnswered(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  tString msWorldTypeName;
  tWString msDefaultExt;
  tWString msCurrentFile;
  tWString msLastFolder;
  // The folder of the open map, when its load made it a resource folder.
  tWString msMapResourceDir;
  bool mbLoading = false;
  std::unique_ptr<iEdSessionData> mpSessionData;
  cColor mBackgroundColor = cColor(0.3f, 0.3f, 0.3f, 1);
  std::unique_ptr<iEdObjectType> mpRootType;
  cWorld* mpEngineWorld = nullptr;
  cLightBox* mpAmbientLight = nullptr;
  cLightPoint* mpPointLight = nullptr;
  cWorld* mpTempWorld = nullptr;
  cWorld* mpTempWorldPhysics = nullptr;
  std::unique_ptr<iEdAuxRenderer> mpAuxRenderer;
  std::list<std::unique_ptr<cEdObjectContainer>> mlstContainers;
  std::list<tWString> mlstRecentFiles;
  std::vector<std::unique_ptr<iEdWorldFileFormat>> mvFileFormats;
  bool mbDestroying = false;
  std::map<tString, std::unique_ptr<cEdFileIndex>> mmapFileIndices;
  std::unique_ptr<iEdFunction> mpPendingOperation;
  tWString msPendingLoadPath;
  bool mbSaveAsExitAfterSave = false;
  tWStringVec mvOpenDialogResult;
  tWString msSaveDialogResult;
  tWString msRetryPath;
  bool mbRetryExitAfterSave = false;
  std::vector<std::unique_ptr<cEdFileIndex>> mvUnregisteredFileIndices;
};

}  // namespace vyke
