#pragma once

// iEdWindow: an editor window, a module that owns a widget tree in the editor's GUI set, the
// inputs made in it, an optional menu and child windows. The window handler owns every window
// and does all set-up, showing and deleting in its own per-frame pass, so a window may hide or
// destroy itself from inside its own GUI callbacks. iEdPane is a docked panel with a plain
// background, iEdPopUp a floating dialog that centres itself and may be modal, iEdEditModePane
// the pane of an edit mode.

#include <list>
#include <vector>

#include "editor/framework/EdModule.h"

namespace vyke {

class cEdInputBool;
class cEdInputColor;
class cEdInputEntity;
class cEdInputEnum;
class cEdInputFile;
class cEdInputMaterial;
class cEdInputModel;
class cEdInputNumber;
class cEdInputParticleSystem;
class cEdInputSound;
class cEdInputString;
class cEdInputTexture;
class cEdInputVec2;
class cEdInputVec3;
class cGuiGlobalShortcut;
class cGuiMessageData;
class cGuiSet;
class iEdEditMode;
class iEdInput;
class iWidget;
struct cEdLayoutBlock;

// What the CreateInput operations hand to a new input when the caller passes -1 as flags; which
// of the two widths an input uses depends on its layout flags.
struct cEdInputLayoutDefaults {
  float mfLabelColumnWidth = -1;
  float mfIndent = 0;
  int mlBoolFlags = 25;
  int mlNumberFlags = 5;
  float mfNumberWidth1 = 50;
  float mfNumberWidth2 = 50;
  int mlSliderFlags = 5;
  float mfSliderWidth1 = 150;
  float mfSliderWidth2 = 100;
  int mlVectorFlags = 5;
  float mfVectorWidth1 = 150;
  float mfVectorWidth2 = 150;
  int mlStringFlags = 5;
  float mfStringWidth1 = 150;
  float mfStringWidth2 = 150;
  int mlFileFlags = 5;
  float mfFileWidth1 = 150;
  float mfFileWidth2 = 150;
  int mlEnumFlags = 5;
  float mfEnumWidth1 = 150;
  float mfEnumWidth2 = 150;
};

class iEdWindow : public iEdModule {
 public:
  iEdWindow(iEditor* apEditor, const tWString& asName);
  ~iEdWindow() override;

  void DispatchMessage(int alMessage, void* apData) override;

  // ---- Showing, placing and sizing (need the root widget) ----
  void SetActive(bool abX);
  bool IsActive() const;
  void SetPosition(const cVector3f& avPos);
  void SetSize(const cVector2f& avSize);
  // -1 stretches to the set's right (bottom) edge.
  void SetWidth(float afWidth);
  void SetHeight(float afHeight);

  void SetDestroyOnClose(bool abX) { mbDestroyOnClose = abX; }
  bool GetDestroyOnClose() const { return mbDestroyOnClose; }
  // Owned. A menu attached here is told this is its window (a menu keeps the first window it is
  // told, and attaching itself through its constructor ends up here once).
  void SetMenu(iEdModule* apMenu);
  iEdModule* GetMenu() const { return mpMenu; }
  // The height of the menu's bar; 0 without a menu or before the menu has its bar.
  float GetMenuHeight() const;
  void SetLayoutBlock(cEdLayoutBlock* apBlock) { mpLayoutBlock = apBlock; }
  cEdLayoutBlock* GetLayoutBlock() const { return mpLayoutBlock; }
  void SetHostWidget(iWidget* apWidget) { mpHostWidget = apWidget; }
  iWidget* GetHostWidget() const { return mpHostWidget; }
  iWidget* GetBGWidget() const { return mpBGWidget; }
  iEdWindow* GetParentWindow() const { return mpParentWindow; }
  cGuiSet* GetGuiSet() const { return mpSet; }
  bool IsLayoutCreated() const { return mbLayoutCreated; }
  cEdInputLayoutDefaults& GetLayoutDefaults() { return mLayoutDefaults; }
  const cEdInputLayoutDefaults& GetLayoutDefaults() const { return mLayoutDefaults; }

  void AddShortcut(cGuiGlobalShortcut* apShortcut);
  // Forgets the shortcut, for one whose widget is about to go; it is not destroyed here.
  void RemoveShortcut(cGuiGlobalShortcut* apShortcut);
  void SetShortcutsEnabled(bool abX);
  size_t GetShortcutNum() const { return mvShortcuts.size(); }

  // ---- Inputs ----
  void AddInput(iEdInput* apInput, const cVector3f& avPos, const tWString& asLabel, float afWidth, int alFlags,
                int alDefaultFlags);
  void DestroyInput(iEdInput* apInput);
  const std::list<iEdInput*>& GetInputs() const { return mlstInputs; }

  cEdInputBool* CreateInputBool(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                int alFlags = -1);
  cEdInputEnum* CreateInputEnum(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                float afWidth = -1, int alFlags = -1);
  cEdInputString* CreateInputString(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                    float afWidth = -1, int alFlags = -1);
  cEdInputFile* CreateInputFile(const cVector3f& avPos, const tWString& asLabel, const tWString& asCategory,
                                iWidget* apParent = nullptr, float afWidth = -1, int alFlags = -1,
                                const tWString& asStartFolder = tWString());
  cEdInputModel* CreateInputModel(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                  float afWidth = -1, int alFlags = -1,
                                  const tWString& asStartFolder = tWString());
  cEdInputEntity* CreateInputEntity(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                    float afWidth = -1, int alFlags = -1,
                                    const tWString& asStartFolder = tWString());
  cEdInputMaterial* CreateInputMaterial(const cVector3f& avPos, const tWString& asLabel,
                                        iWidget* apParent = nullptr, float afWidth = -1, int alFlags = -1,
                                        const tWString& asStartFolder = tWString());
  cEdInputParticleSystem* CreateInputParticleSystem(const cVector3f& avPos, const tWString& asLabel,
                                                    iWidget* apParent = nullptr, float afWidth = -1,
                                                    int alFlags = -1);
  cEdInputSound* CreateInputSound(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                  float afWidth = -1, int alFlags = -1);
  // Texture types: 0 1D, 1 2D, 2 cube map, 3 3D.
  cEdInputTexture* CreateInputTexture(const cVector3f& avPos, const tWString& asLabel, int alType,
                                      iWidget* apParent = nullptr, float afWidth = -1, int alFlags = -1,
                                      const tWString& asStartFolder = tWString());
  cEdInputTexture* CreateInputTexture1D(const cVector3f& avPos, const tWString& asLabel,
                                        iWidget* apParent = nullptr, const tWString& asStartFolder = tWString());
  cEdInputTexture* CreateInputTexture2D(const cVector3f& avPos, const tWString& asLabel,
                                        iWidget* apParent = nullptr, float afWidth = -1, int alFlags = -1,
                                        const tWString& asStartFolder = tWString());
  cEdInputTexture* CreateInputTexture3D(const cVector3f& avPos, const tWString& asLabel,
                                        iWidget* apParent = nullptr, float afWidth = -1, int alFlags = -1,
                                        const tWString& asStartFolder = tWString());
  cEdInputTexture* CreateInputCubeMap(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                      float afWidth = -1, int alFlags = -1,
                                      const tWString& asStartFolder = tWString());
  cEdInputNumber* CreateInputNumber(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                    float afWidth = -1, float afStep = 0, int alFlags = -1);
  cEdInputNumber* CreateInputSlider(const cVector3f& avPos, const tWString& asLabel, float afMin, float afMax,
                                    bool abLogarithmic, bool abSetBounds, iWidget* apParent = nullptr,
                                    float afWidth = -1, int alFlags = -1);
  cEdInputVec2* CreateInputVec2(const cVector3f& avPos, const tWString& asLabel, const tWString& asCaptions,
                                iWidget* apParent = nullptr, float afWidth = -1, float afStep = 0,
                                int alFlags = -1);
  cEdInputVec3* CreateInputVec3(const cVector3f& avPos, const tWString& asLabel, const tWString& asCaptions,
                                iWidget* apParent = nullptr, float afWidth = -1, float afStep = 0,
                                int alFlags = -1);
  // The option says whether the picker's new-colour swatch shows the alpha.
  cEdInputColor* CreateInputColor(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent = nullptr,
                                  bool abShowTransparency = true);

  // ---- Refresh and children ----
  void RequestRefresh();
  // Stage 0, 1 or 2 runs messages 0 to stage at once; any other stage leaves everything to the
  // next update.
  void AddChildWindow(iEdWindow* apChild, int alStage);
  void RemoveChildWindow(iEdWindow* apChild);
  const std::list<iEdWindow*>& GetChildWindows() const { return mlstChildren; }

  // ---- What subclasses fill in ----
  virtual bool OnInputValueChange(iEdInput* apInput) {
    (void)apInput;
    return false;
  }
  virtual void OnSetActive(bool abX) { (void)abX; }
  virtual void OnPositionChange(const cVector3f& avPos) { (void)avPos; }
  virtual void OnSizeChange(const cVector2f& avSize) { (void)avSize; }
  virtual iWidget* CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) = 0;
  virtual void OnRefresh() {}

 private:
  void CreateLayout();
  void Update(float afTimeStep);
  void BringOnPendingChildren(int alStage);
  static bool InputValueChangedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdInputLayoutDefaults mLayoutDefaults;
  cGuiSet* mpSet = nullptr;
  bool mbDestroyOnClose = false;
  bool mbStage0Done = false;
  bool mbLayoutCreated = false;
  bool mbStage2Done = false;
  iWidget* mpBGWidget = nullptr;
  iEdWindow* mpParentWindow = nullptr;
  iEdModule* mpMenu = nullptr;
  cEdLayoutBlock* mpLayoutBlock = nullptr;
  iWidget* mpHostWidget = nullptr;
  std::list<iEdInput*> mlstInputs;
  std::vector<cGuiGlobalShortcut*> mvShortcuts;
  bool mbDestroying = false;
  std::list<iEdWindow*> mlstChildren;
  std::list<iEdWindow*> mlstPending[3];
};

class iEdPane : public iEdWindow {
 public:
  iEdPane(iEditor* apEditor, const tWString& asName) : iEdWindow(apEditor, asName) {}
  iWidget* CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) override;
};

class iEdPopUp : public iEdWindow {
 public:
  iEdPopUp(iEditor* apEditor, const tWString& asName, bool abCloseButton, bool abModal)
      : iEdWindow(apEditor, asName), mlWindowFlags(abCloseButton ? 1 : 0), mbModal(abModal) {}
  void OnSetActive(bool abX) override;
  iWidget* CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) override;
  bool IsModal() const { return mbModal; }

 private:
  static bool WindowCloseCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  int mlWindowFlags;
  bool mbModal;
};

// Takes the editor and name of its edit mode.
class iEdEditModePane : public iEdPane {
 public:
  explicit iEdEditModePane(iEdEditMode* apEditMode);
  // For modes that show more than one pane, or a pane under a name of its own.
  iEdEditModePane(iEditor* apEditor, const tWString& asName, iEdEditMode* apEditMode)
      : iEdPane(apEditor, asName), mpEditMode(apEditMode) {}
  iEdEditMode* GetEditMode() const { return mpEditMode; }

 private:
  iEdEditMode* mpEditMode;
};

}  // namespace vyke
