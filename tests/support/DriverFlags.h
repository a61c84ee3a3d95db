#pragma once

// Makes the running driver look other than it is for one scope: the given version and extension
// flags that the extension loader found are set to one value and put back at the end. The device
// reads those flags on every capability query, so what it does for another driver can be driven
// here.

#include <GL/glew.h>

#include <utility>
#include <vector>

namespace vyke::test {

class cDriverFlags {
 public:
  cDriverFlags(const std::vector<GLboolean*>& avFlags, GLboolean abValue) {
    for (GLboolean* pFlag : avFlags) {
      mvSaved.emplace_back(pFlag, *pFlag);
      *pFlag = abValue;
    }
  }
  ~cDriverFlags() {
    for (auto& [pFlag, bValue] : mvSaved) *pFlag = bValue;
  }
  cDriverFlags(const cDriverFlags&) = delete;
  cDriverFlags& operator=(const cDriverFlags&) = delete;

 private:
  std::vector<std::pair<GLboolean*, GLboolean>> mvSaved;
};

}  // namespace vyke::test
