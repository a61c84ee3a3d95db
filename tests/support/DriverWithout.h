#pragma once

// Makes the running driver look older for one scope: the given version and extension flags that
// the extension loader found are cleared and put back at the end. The device reads those flags
// on every capability query, so what it does for a driver without them can be driven here.

#include <GL/glew.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vyke::test {

class cDriverWithout {
 public:
  cDriverWithout(std::initializer_list<GLboolean*> avFlags) {
    for (GLboolean* pFlag : avFlags) {
      mvSaved.emplace_back(pFlag, *pFlag);
      *pFlag = GL_FALSE;
    }
  }
  ~cDriverWithout() {
    for (auto& [pFlag, bValue] : mvSaved) *pFlag = bValue;
  }
  cDriverWithout(const cDriverWithout&) = delete;
  cDriverWithout& operator=(const cDriverWithout&) = delete;

 private:
  std::vector<std::pair<GLboolean*, GLboolean>> mvSaved;
};

}  // namespace vyke::test
