#pragma once

// cEdInputHandler: the module that turns the engine's input into editor input. In this least
// form it is the fourth module of the editor's list and nothing more.

#include "editor/framework/EdModule.h"

namespace vyke {

class cEdInputHandler : public iEdModule {
 public:
  explicit cEdInputHandler(iEditor* apEditor) : iEdModule(apEditor, u"InputHandler") {}
};

}  // namespace vyke
