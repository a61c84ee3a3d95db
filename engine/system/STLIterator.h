#pragma once

// cSTLIterator: the engine's iterator over a list of object pointers, as scripts see it. It
// walks the live list it was built on, which must outlive it. Next has already moved past the
// element it returns, so that element may be destroyed (and leave the list) meanwhile; removing
// the element at the current position (the one PeekNext shows) is not safe. Made with one
// reference: a handed-out iterator is deleted by its last Release.

#include <list>

#include "engine/system/ContainerIterator.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

template <class T, class CONT = std::list<T>>
class cSTLIterator : public iScriptableReferenceClass, public iContainerIterator {
 public:
  explicit cSTLIterator(CONT* apCont) : mpCont(apCont), mIt(apCont->begin()) {}

  tString GetScriptableClassName() const override { return "tIteratorClass"; }

  bool HasNext() override { return mIt != mpCont->end(); }
  // The next element, and moves on; null when none remains.
  T Next() {
    if (mIt == mpCont->end()) return T();
    T element = *mIt;
    ++mIt;
    return element;
  }
  T PeekNext() const { return mIt == mpCont->end() ? T() : *mIt; }

 private:
  CONT* mpCont;
  typename CONT::iterator mIt;
};

}  // namespace vyke
