#pragma once

// The editor's file and resource inputs: a string input whose text box shows the file name, a
// "..." button that opens a file choice, and a check that the chosen file really loads. A file
// that is not in the resource folders, or does not pass its check, empties the value. The
// entity and material inputs add a "+" button that opens the file in a sibling tool.

#include "editor/framework/EdInputValues.h"

namespace vyke {

class cGui;
class cGuiGfxElement;
class cMaterial;
class cWidgetButton;
class cWidgetFrame;
class cWidgetImage;
class iTexture;

class cEdInputFile : public cEdInputString {
 public:
  cEdInputFile(iEdWindow* apWindow, const tWString& asCategory, iWidget* apParent);

  void AddExtension(const tWString& asExt) { mvFilters.push_back(u"*." + asExt); }
  void SetCheckFile(bool abX) { mbCheckFile = abX; }
  bool GetCheckFile() const { return mbCheckFile; }
  const tWString& GetFullPath() const { return msFullPath; }
  const tWString& GetStartFolder() const { return msStartFolder; }
  const tWString& GetCategory() const { return msCategory; }
  const tWStringVec& GetFilters() const { return mvFilters; }
  cWidgetButton* GetBrowseButton() const { return mpBrowseButton; }

  // A folder that does not exist falls back to the editor's working folder.
  virtual void SetStartFolder(const tWString& asPath);
  virtual bool CheckFile(const tWString& asFullPath);
  virtual void Browse();

  void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                      bool abSkipChecks = false) override;
  void UpdateWidgetFromValue() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

  // The picker's or browser's result: mlVal 1 when the choice was confirmed.
  static bool OnFilePicked(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

 protected:
  // The file rule without the texture preview's refresh.
  void SetFileValue(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks);
  void SetValueText(const tWString& asText) { msValue = asText; }
  void SetFullPath(const tWString& asPath) { msFullPath = asPath; }
  void OpenFilePicker();
  void LayoutEditButton(cWidgetButton* apEditButton);

  tWStringVec mvPickedFiles;
  tWString msPickedFile;

 private:
  static bool OnBrowseButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetButton* mpBrowseButton = nullptr;
  tWString msStartFolder;
  tWString msCategory;
  tWStringVec mvFilters;
  tWString msValue;
  tWString msFullPath;
  bool mbCheckFile = true;
};

class cEdInputModel : public cEdInputFile {
 public:
  cEdInputModel(iEdWindow* apWindow, bool abAnimations, iWidget* apParent);
  bool CheckFile(const tWString& asFullPath) override;
};

class cEdInputEntity : public cEdInputFile {
 public:
  cEdInputEntity(iEdWindow* apWindow, iWidget* apParent);
  bool CheckFile(const tWString& asFullPath) override;
  void OnUpdateLayout() override;
  cWidgetButton* GetEditButton() const { return mpEditButton; }

 private:
  static bool OnEditButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* mpEditButton = nullptr;
};

class cEdInputParticleSystem : public cEdInputFile {
 public:
  cEdInputParticleSystem(iEdWindow* apWindow, iWidget* apParent);
  bool CheckFile(const tWString& asFullPath) override;
};

class cEdInputSound : public cEdInputFile {
 public:
  cEdInputSound(iEdWindow* apWindow, iWidget* apParent);
  bool CheckFile(const tWString& asFullPath) override;
  // "snt" files follow the file rule, names without extension are sound events, anything else
  // is ignored.
  void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                      bool abSkipChecks = false) override;
};

class cEdInputTexture : public cEdInputFile {
 public:
  // Types: 0 1D, 1 2D, 2 cube map, 3 3D; material inputs use 6.
  cEdInputTexture(iEdWindow* apWindow, int alType, iWidget* apParent);
  ~cEdInputTexture() override;

  bool CheckFile(const tWString& asFullPath) override;
  void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                      bool abSkipChecks = false) override;

  void SetupPreview(const cVector3f& avPos, const cVector2f& avSize);
  void UpdatePreview();
  int GetTextureType() const { return mlType; }
  iTexture* GetTexture() const { return mpTexture; }
  cWidgetImage* GetPreviewImage() const { return mpPreviewImage; }
  cWidgetFrame* GetPreviewFrame() const { return mpPreviewFrame; }

 protected:
  void SetPreviewTexture(iTexture* apTexture) { mpPreviewTexture = apTexture; }
  void ReleaseTexture();
  // The preview's graphic, made by this input and destroyed with it.
  void DestroyPreviewGfx();

 private:
  int mlType;
  cWidgetFrame* mpPreviewFrame = nullptr;
  cWidgetImage* mpPreviewImage = nullptr;
  iTexture* mpTexture = nullptr;
  iTexture* mpPreviewTexture = nullptr;
  cGuiGfxElement* mpPreviewGfx = nullptr;
  cGui* mpPreviewGui = nullptr;
};

class cEdInputMaterial : public cEdInputTexture {
 public:
  cEdInputMaterial(iEdWindow* apWindow, iWidget* apParent);
  ~cEdInputMaterial() override;

  bool CheckFile(const tWString& asFullPath) override;
  void OnUpdateLayout() override;
  cMaterial* GetMaterial() const { return mpMaterial; }
  cWidgetButton* GetEditButton() const { return mpEditButton; }

 private:
  static bool OnEditButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void ReleaseMaterial();
  cWidgetButton* mpEditButton = nullptr;
  cMaterial* mpMaterial = nullptr;
  // The diffuse texture whose user count the preview raised.
  iTexture* mpHeldDiffuse = nullptr;
};

}  // namespace vyke
