#pragma once

// A scene world with nothing but its root type, in an editor without engine whose modules are
// made by the editor itself, for the edit modes' tests.

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "tests/support/StandInScnWorld.h"

namespace vyke::test {

class cSelectTestWorld : public cStandInScnWorld {
 public:
  explicit cSelectTestWorld(iEditor* apEditor) : cStandInScnWorld(apEditor, u"Test Map", u"vkm", "TestWorld") {}
  bool CompoundsSelectable() const override { return mbCompoundsWhole; }
  bool mbCompoundsWhole = false;
};

class cSelectTestEditor : public cStandInWorldEditor<cSelectTestWorld> {
 public:
  cSelectTestEditor() : cStandInWorldEditor("Edit Mode Test") {
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_NUMERIC, "C");
  }
};

}  // namespace vyke::test
