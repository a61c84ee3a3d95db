#pragma once

// cSTLIterator: the engine's iterator over a list of object pointers, as scripts see it. It
// walks the live list it was built on, which must outlive it. Next has already moved past the
// element it returns, so that element may be destroyed (and leave the list) meanwhile; removing
// the element at the current position (the one PeekNext shows) is not safe. An iterator handed
// to a script is detached first: it walks a copy of what was left of the list, skipping elements
// destroyed since, so that neither the list's owner nor its elements need outlive it. Made with
// one reference: a handed-out iterator is deleted by its last Release.

#include <cstddef>
#include <list>
#include <type_traits>
#include <vector>

#include "engine/system/ContainerIterator.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

template <class T, class CONT = std::list<T>>
class cSTLIterator : public iScriptableReferenceClass, public iContainerIterator {
 public:
  explicit cSTLIterator(CONT* apCont) : mpCont(apCont), mIt(apCont->begin()) {}

  tString GetScriptableClassName() const override { return "tIteratorClass"; }

  bool HasNext() override {
    if (!mbDetached) return mIt != mpCont->end();
    SkipDestroyed();
    return mlNext < mvDetached.size();
  }
  // The next element, and moves on; null when none remains.
  T Next() {
    if (mbDetached) {
      SkipDestroyed();
      return mlNext < mvDetached.size() ? mvDetached[mlNext++] : T();
    }
    if (mIt == mpCont->end()) return T();
    T element = *mIt;
    ++mIt;
    return element;
  }
  T PeekNext() {
    if (mbDetached) {
      SkipDestroyed();
      return mlNext < mvDetached.size() ? mvDetached[mlNext] : T();
    }
    return mIt == mpCont->end() ? T() : *mIt;
  }

  // Copies the elements not walked yet and stops reading the list.
  void DetachFromList() {
    if (mbDetached) return;
    mvDetached.assign(mIt, mpCont->end());
    mbDetached = true;
    mpCont = nullptr;
    using tElement = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<cLiveObject, tElement>) mpIsLive = &IsLiveElement;
  }

 private:
  // Moves past elements destroyed since the copy (engine objects only; others cannot be told).
  void SkipDestroyed() {
    if (mpIsLive == nullptr) return;
    while (mlNext < mvDetached.size() && !mpIsLive(mvDetached[mlNext])) ++mlNext;
  }
  static bool IsLiveElement(T apElement) {
    using tElement = std::remove_cv_t<std::remove_pointer_t<T>>;
    const cLiveObject* pPart = nullptr;
    if constexpr (std::is_base_of_v<iScriptableBaseClass, tElement>) {
      pPart = static_cast<const iScriptableBaseClass*>(apElement);
    } else {
      pPart = static_cast<const cLiveObject*>(apElement);
    }
    return apElement == nullptr || cLiveObject::IsLive(pPart);
  }

  CONT* mpCont;
  typename CONT::iterator mIt;
  bool mbDetached = false;
  std::vector<T> mvDetached;
  size_t mlNext = 0;
  // Set when detached, for elements that are engine objects (whose classes are complete there).
  bool (*mpIsLive)(T apElement) = nullptr;
};

}  // namespace vyke
