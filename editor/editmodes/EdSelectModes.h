#pragma once

// What a pick does to the selection: select exactly the picked objects, toggle them, or take
// them out. Apply works out the objects to be selected afterwards and says whether that changes
// anything.

#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdSelection;

class iEdSelectMode {
 public:
  explicit iEdSelectMode(cEdSelection* apSelection) : mpSelection(apSelection) {}
  virtual ~iEdSelectMode() = default;
  virtual bool Apply(const tEdScnObjList& alstPicked) = 0;
  const tEdScnObjList& GetResult() const { return mlstResult; }

 protected:
  cEdSelection* mpSelection;
  tEdScnObjList mlstResult;
};

class cEdSelectMode_SelectMain : public iEdSelectMode {
 public:
  using iEdSelectMode::iEdSelectMode;
  bool Apply(const tEdScnObjList& alstPicked) override;
};

class cEdSelectMode_Toggle : public iEdSelectMode {
 public:
  using iEdSelectMode::iEdSelectMode;
  bool Apply(const tEdScnObjList& alstPicked) override;
};

class cEdSelectMode_Deselect : public iEdSelectMode {
 public:
  using iEdSelectMode::iEdSelectMode;
  bool Apply(const tEdScnObjList& alstPicked) override;
};

}  // namespace vyke
