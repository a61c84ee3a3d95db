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
class iEdPopUp;
class iTexture;

// A browser pop-up opened by a file input: it writes the chosen file into the input's picked-file
// string and reports through OnFilePicked. An input destroyed first detaches its browser, which
// then writes and reports nothing; a browser destroyed first tells its input (ForgetBrowser).
class iEdInputBrowser {
 public:
  virtual void DetachCaller() = 0;

 protected:
  ~iEdInputBrowser() = default;
};

class cEdInputFile : public cEdInputString {
 public:
  cEdInputFile(iEdWindow* apWindow, const tWString& asCategory, iWidget* apParent);
  ~cEdInputFile() override;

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
  // A typed name: refused, it is logged with the reason.
  void UpdateValueFromWidget() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

  // The picker's or browser's result: mlVal 1 when the choice was confirmed.
  static bool OnFilePicked(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  // The string a browser writes its choice into.
  tWString* GetPickedFileString() { return &msPickedFile; }
  // The browser pop-up open for this input, or null. A browser registers itself when it is made
  // and forgets itself when it goes.
  iEdInputBrowser* GetOpenBrowser() const { return mpOpenBrowser; }
  void SetOpenBrowser(iEdInputBrowser* apBrowser);
  void ForgetBrowser(iEdInputBrowser* apBrowser) {
    if (mpOpenBrowser == apBrowser) mpOpenBrowser = nullptr;
  }

 protected:
  // The file rule without the texture preview's refresh.
  void SetFileValue(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget, bool abSkipChecks);
  void SetValueText(const tWString& asText) { msValue = asText; }
  void SetFullPath(const tWString& asPath) { msFullPath = asPath; }
  void OpenFilePicker();
  // Shows a browser pop-up made for this input, refused while another of its name is open.
  void ShowBrowser(iEdPopUp* apBrowser);
  void LayoutEditButton(cWidgetButton* apEditButton);
  // A name the user typed or picked that the input does not take: logged with the reason, so
  // that the emptied box is explained. Values set by the program (refreshes) are not logged.
  void LogRefused(const tWString& asValue, const char* asReason) const;

  tWStringVec mvPickedFiles;
  tWString msPickedFile;

 private:
  static bool OnBrowseButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetButton* mpBrowseButton = nullptr;
  iEdInputBrowser* mpOpenBrowser = nullptr;
  tWString msStartFolder;
  tWString msCategory;
  tWStringVec mvFilters;
  tWString msValue;
  tWString msFullPath;
  bool mbCheckFile = true;
  // While the value comes from the user: typed, picked or browsed.
  bool mbUserEntry = false;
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
  // Makes the sound browser pop-up for an input; installed by the browsers, the file picker else.
  using tBrowserMaker = iEdPopUp* (*)(cEdInputSound* apInput);
  static void SetBrowserMaker(tBrowserMaker apMaker) { mpBrowserMaker = apMaker; }

  cEdInputSound(iEdWindow* apWindow, iWidget* apParent);
  bool CheckFile(const tWString& asFullPath) override;
  void Browse() override;
  // "snt" files follow the file rule, names without extension are sound events, anything else
  // is ignored.
  void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                      bool abSkipChecks = false) override;

 private:
  static inline tBrowserMaker mpBrowserMaker = nullptr;
};

class cEdInputTexture : public cEdInputFile {
 public:
  // Makes the texture browser pop-up for an input (materials too); installed by the browsers,
  // the file picker else.
  using tBrowserMaker = iEdPopUp* (*)(cEdInputTexture* apInput);
  static void SetBrowserMaker(tBrowserMaker apMaker) { mpBrowserMaker = apMaker; }

  // Types: 0 1D, 1 2D, 2 cube map, 3 3D; material inputs use 6.
  cEdInputTexture(iEdWindow* apWindow, int alType, iWidget* apParent);
  ~cEdInputTexture() override;

  bool CheckFile(const tWString& asFullPath) override;
  void Browse() override;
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
  static inline tBrowserMaker mpBrowserMaker = nullptr;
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
