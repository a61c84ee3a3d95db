#pragma once

// What the draw pass queues: nested clip areas and the draw items of a set's sorted draw queue.
// The set owns its root area for its whole life and the child areas until the queue is emptied.

#include <array>
#include <list>
#include <memory>
#include <vector>

#include "engine/gui/GuiPixelRect.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cGuiGfxElement;
class iGuiMaterial;

// A rectangle in set coordinates; a width below 0 means unlimited.
class cGuiClipArea {
 public:
  cGuiClipArea() = default;
  cGuiClipArea(float afX, float afY, float afWidth, float afHeight, cGuiClipArea* apParent)
      : mfX(afX), mfY(afY), mfWidth(afWidth), mfHeight(afHeight), mpParent(apParent) {}
  cGuiClipArea(const cGuiClipArea&) = delete;
  cGuiClipArea& operator=(const cGuiClipArea&) = delete;

  // A child area cut to this one when this one is limited; owned by this area.
  cGuiClipArea* CreateChild(float afX, float afY, float afWidth, float afHeight);
  void DestroyChildren() { mlstChildren.clear(); }
  size_t GetChildNum() const { return mlstChildren.size(); }

  bool IsLimited() const { return mfWidth >= 0; }
  // Touching edges overlap; a negative size extends left or up.
  bool Overlaps(float afX, float afY, float afWidth, float afHeight) const;

  float mfX = 0;
  float mfY = 0;
  float mfWidth = -1;
  float mfHeight = -1;
  cGuiClipArea* mpParent = nullptr;

 private:
  std::list<std::unique_ptr<cGuiClipArea>> mlstChildren;
};

// Rectangles overlap when neither lies wholly right of, left of, above or below the other.
bool GuiRectsOverlap(float afX0, float afY0, float afW0, float afH0, float afX1, float afY1, float afW1, float afH1);

class cGuiDrawItem {
 public:
  // The element's own material when the item has none.
  iGuiMaterial* GetDrawMaterial() const;

  cGuiGfxElement* mpGfx = nullptr;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  iGuiMaterial* mpMaterial = nullptr;
  cGuiClipArea* mpClipArea = nullptr;
  bool mbRotated = false;
  float mfAngle = 0;
  cVector3f mvPivot = cVector3f(0, 0, 0);
  int mlFrame = 0;
  bool mbCustomUv = false;
  std::array<cVector3f, 4> mvUv = {cVector3f(0, 0, 0), cVector3f(0, 0, 0), cVector3f(0, 0, 0), cVector3f(0, 0, 0)};
  // Top-left, top-right, bottom-right, bottom-left, as the element's vertices.
  std::array<cColor, 4> mvColors = {cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1)};
};

// Smaller z first; equal z grouped by material, clip area, texture and frame. The address keys only
// group equal values; items equal in every key stay in the order they were queued.
struct cGuiDrawItemCompare {
  bool operator()(const cGuiDrawItem& a, const cGuiDrawItem& b) const;
};

// A frame's items, appended as queued and put in draw order (a stable sort by cGuiDrawItemCompare)
// once, the first time anything reads them. Sorting on every insert made a frame grow as n log n.
class cGuiDrawQueue {
 public:
  using const_iterator = std::vector<cGuiDrawItem>::const_iterator;

  void insert(const cGuiDrawItem& aItem) {
    mvItems.push_back(aItem);
    mbSorted = false;
  }
  void clear() {
    mvItems.clear();
    mbSorted = true;
  }
  bool empty() const { return mvItems.empty(); }
  size_t size() const { return mvItems.size(); }
  const_iterator begin() const {
    Sort();
    return mvItems.cbegin();
  }
  const_iterator end() const {
    Sort();
    return mvItems.cend();
  }

 private:
  void Sort() const;

  // Reading sorts in place; the order is a function of what was queued, so readers see one queue.
  mutable std::vector<cGuiDrawItem> mvItems;
  mutable bool mbSorted = true;
};

using tGuiDrawQueue = cGuiDrawQueue;

// How a draw of a queued item is cut: by its clip area's scissor, by the pixels of mRect alone (a
// part that later opaque quads leave, or the clip area's scissor in pixels), or not at all when
// every pixel it can paint lies inside its clip area.
enum class eGuiDrawScissor { ClipArea, Rect, None };

struct tGuiDraw {
  const cGuiDrawItem* mpItem;
  eGuiDrawScissor mScissor;
  cGuiPixelRect mRect;
};

}  // namespace vyke
