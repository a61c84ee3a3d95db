#pragma once

// cEdWidgetThumbnailCreatorIndexMesh: the thumbnail creator of the object browsers. Each item
// carries a browser index entry; a build computes the entry's record when it is new or outdated,
// has the entry's picture file rendered when it is missing or old, and loads it into the cell,
// all under the index's lock. A batch's end saves the cache when some status changed and
// releases the temporary entities and staged thumbnail objects the builds made.

#include "editor/browsers/EdWidgetThumbnailList.h"

namespace vyke {

class iEdObjectBrowserIndex;

class cEdWidgetThumbnailCreatorIndexMesh : public iEdWidgetThumbnailCreator {
 public:
  // The index is set once it exists; not owned.
  void SetIndex(iEdObjectBrowserIndex* apIndex) { mpIndex = apIndex; }
  iEdObjectBrowserIndex* GetIndex() const { return mpIndex; }
  bool IsStatusChanged() const { return mbStatusChanged; }

  // False only for an entry whose record failed.
  bool BuildThumbnail(cEdWidgetThumbnailItem* apItem) override;
  void OnBatchDone() override;

 private:
  iEdObjectBrowserIndex* mpIndex = nullptr;
  bool mbStatusChanged = false;
};

}  // namespace vyke
