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

  // While one lives on a thread, the objects that thread makes are entered in the registry
  // together, under one lock, when it ends, or sooner when the thread destroys one or asks the
  // registry: for a reader making many objects that no other thread sees, let alone destroys,
  // before it ends. Another thread does not find them live until then. One made inside another
  // ends with the outer one.
  class cBatch {
   public:
    cBatch();
    ~cBatch();
    cBatch(const cBatch&) = delete;
    cBatch& operator=(const cBatch&) = delete;

   private:
    bool mbOutermost = false;
  };
};

}  // namespace vyke
