#pragma once

// cEdWindowHandler: the module that owns the editor's windows and their layout blocks. In this
// least form it is the last module of the editor's list and holds no windows.

#include "editor/framework/EdModule.h"

namespace vyke {

class cEdWindowHandler : public iEdModule {
 public:
  explicit cEdWindowHandler(iEditor* apEditor) : iEdModule(apEditor, u"WindowHandler") {}
};

}  // namespace vyke
