#pragma once

// cCountingModule: an editor module that counts the module messages it gets, by number, and
// records their order.

#include <map>
#include <vector>

#include "editor/framework/EdModule.h"

namespace vyke::test {

class cCountingModule : public iEdModule {
 public:
  explicit cCountingModule(iEditor* apEditor) : iEdModule(apEditor, u"Counter") {}
  void DispatchMessage(int alMessage, void* apData) override {
    ++mmapCounts[alMessage];
    mvOrder.push_back(alMessage);
    iEdModule::DispatchMessage(alMessage, apData);
  }
  int Count(int alMessage) const {
    auto it = mmapCounts.find(alMessage);
    return it == mmapCounts.end() ? 0 : it->second;
  }
  void Clear() {
    mmapCounts.clear();
    mvOrder.clear();
  }
  std::map<int, int> mmapCounts;
  std::vector<int> mvOrder;
};

}  // namespace vyke::test
