#pragma once

// cLiveObject: a base whose address is known while the object lives, so that a call made
// through a pointer kept past the object's destruction (a script's handle) can be refused
// instead of reading freed memory. The registry of addresses is shared by all threads.

#include <cstddef>

namespace vyke {

class cLiveObject {
 public:
  cLiveObject();
  cLiveObject(const cLiveObject&);
  cLiveObject& operator=(const cLiveObject&) { return *this; }
  virtual ~cLiveObject();

  // True while an object whose cLiveObject part lies at the address exists. Reads nothing at
  // the address, so it is safe on any pointer.
  static bool IsLive(const void* apAddress);
  // The number of live objects, for tests.
  static size_t LiveCount();
};

}  // namespace vyke
