#pragma once

// cEdWidgetThumbnailList: a grid of named pictures in a scrolling frame, one cell per item, laid
// out left to right with wrapping, with a hidden list box in step as the plain list view (Ctrl +
// wheel swaps the two). It highlights one selected item and reports selection changes through the
// frame's eGuiMessage_ButtonPressed. Pictures are made lazily: a cell shows grey until it is first
// drawn, is then queued with the list's thumbnail creator and shows an hourglass, and the creator
// builds one queued picture per GUI update (red when it failed). The frame and list box are the
// GUI set's widgets, destroyed with the list since their callbacks lead to it; the list owns its
// items, its three pictures and its creator. Main thread only.

#include <list>
#include <memory>
#include <vector>

#include "engine/gui/GuiMessageData.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdWidgetThumbnailList;
class cGuiGfxElement;
class cGuiSet;
class cWidgetFrame;
class cWidgetImage;
class cWidgetItem;
class cWidgetListBox;
class iWidget;

class cEdWidgetThumbnailItem {
 public:
  cEdWidgetThumbnailItem(cEdWidgetThumbnailList* apList, const tWString& asName);

  // The user pointer, kept on the picture widget.
  void SetUserData(void* apData);
  void* GetUserData() const;
  void SetImage(cGuiGfxElement* apGfx);
  cGuiGfxElement* GetImage() const;
  // The picture's tool tip, enabled exactly when the text is not empty.
  void SetToolTipText(const tWString& asText);

  cEdWidgetThumbnailList* GetList() const { return mpList; }
  const tWString& GetName() const { return msName; }
  cWidgetFrame* GetFrame() const { return mpFrame; }
  cWidgetImage* GetImageWidget() const { return mpImage; }
  cWidgetItem* GetListItem() const { return mpListItem; }

 private:
  friend class cEdWidgetThumbnailList;
  cEdWidgetThumbnailList* mpList;
  tWString msName;
  cWidgetFrame* mpFrame = nullptr;
  cWidgetImage* mpImage = nullptr;
  cWidgetItem* mpListItem = nullptr;
};

class iEdWidgetThumbnailCreator {
 public:
  iEdWidgetThumbnailCreator() = default;
  virtual ~iEdWidgetThumbnailCreator() = default;
  iEdWidgetThumbnailCreator(const iEdWidgetThumbnailCreator&) = delete;
  iEdWidgetThumbnailCreator& operator=(const iEdWidgetThumbnailCreator&) = delete;

  // False marks the picture failed.
  virtual bool BuildThumbnail(cEdWidgetThumbnailItem* apItem) = 0;
  // The queue ran empty after at least one successful build.
  virtual void OnBatchDone() = 0;

  // Moves the item to the end of the queue; it shows the hourglass.
  void Enqueue(cEdWidgetThumbnailItem* apItem);
  // Builds the oldest queued picture, and ends the batch when the queue ran empty.
  void Step();
  // Empties the queue, and ends a batch that had built anything.
  void Flush();

  const std::list<cEdWidgetThumbnailItem*>& GetPending() const { return mlstPending; }
  const std::list<cEdWidgetThumbnailItem*>& GetDone() const { return mlstDone; }

 private:
  std::list<cEdWidgetThumbnailItem*> mlstPending;
  std::list<cEdWidgetThumbnailItem*> mlstDone;
};

// Builds nothing and answers success.
class cEdWidgetThumbnailCreatorDefault : public iEdWidgetThumbnailCreator {
 public:
  bool BuildThumbnail(cEdWidgetThumbnailItem*) override { return true; }
  void OnBatchDone() override {}
};

class cEdWidgetThumbnailList {
 public:
  static constexpr int kListView = 0;
  static constexpr int kThumbnailView = 1;

  // A null creator gives the default one; the list owns it.
  cEdWidgetThumbnailList(cGuiSet* apSet, const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent,
                         const cVector2f& avThumbnailSize, const cVector2f& avSpacing,
                         iEdWidgetThumbnailCreator* apCreator);
  ~cEdWidgetThumbnailList();
  cEdWidgetThumbnailList(const cEdWidgetThumbnailList&) = delete;
  cEdWidgetThumbnailList& operator=(const cEdWidgetThumbnailList&) = delete;

  cEdWidgetThumbnailItem* AddThumbnail(const tWString& asName);
  // Does nothing for the item already selected; notify sends the select callback's message.
  void SelectThumbnail(cEdWidgetThumbnailItem* apItem, bool abNotify);
  // Called with the selected item (or null) as the message data's mpData.
  void SetSelectCallback(void* apObject, tGuiCallbackFunc apFunc);
  // Tells the owner of a selection's end, ends any batch, then removes every cell.
  void Clear();
  void ScrollToTop();
  void SetFontSize(const cVector2f& avSize);
  const cVector3f& GetPosition() const;
  const cVector2f& GetSize() const;

  cEdWidgetThumbnailItem* GetSelected() const { return mpSelected; }
  const std::vector<std::unique_ptr<cEdWidgetThumbnailItem>>& GetItems() const { return mvItems; }
  int GetViewMode() const { return mlViewMode; }
  cWidgetFrame* GetFrame() const { return mpFrame; }
  cWidgetListBox* GetListBox() const { return mpListBox; }
  iEdWidgetThumbnailCreator* GetCreator() const { return mpCreator.get(); }
  const cVector2f& GetThumbnailSize() const { return mvThumbnailSize; }
  const cVector2f& GetSpacing() const { return mvSpacing; }
  cGuiGfxElement* GetDefaultGfx() const { return mpDefaultGfx; }
  cGuiGfxElement* GetLoadingGfx() const { return mpLoadingGfx; }
  cGuiGfxElement* GetFailedGfx() const { return mpFailedGfx; }
  cGuiSet* GetSet() const { return mpSet; }

 private:
  void SetViewMode(int alMode);
  static bool ViewSwitchCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ListSelectionCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FrameUpdateCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CellDrawNameCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CellMouseDownCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CellDoubleClickCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CellDrawQueueCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cGuiSet* mpSet;
  cWidgetFrame* mpFrame = nullptr;
  cWidgetListBox* mpListBox = nullptr;
  cVector2f mvThumbnailSize;
  cVector2f mvSpacing;
  cGuiGfxElement* mpDefaultGfx = nullptr;
  cGuiGfxElement* mpLoadingGfx = nullptr;
  cGuiGfxElement* mpFailedGfx = nullptr;
  cEdWidgetThumbnailItem* mpSelected = nullptr;
  std::unique_ptr<iEdWidgetThumbnailCreator> mpCreator;
  int mlViewMode = 2;
  std::vector<std::unique_ptr<cEdWidgetThumbnailItem>> mvItems;
};

}  // namespace vyke
