#pragma once

// iEdManipulator: what the world knows of a transform manipulator (the handles that move, turn
// and scale the selection): its kind and name, and that types hand a new one over once it is
// initialised. The handles themselves live with the edit modes, which install the maker the
// types create them through; without a maker installed a type offers none.

#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdManipulator {
 public:
  // The size kinds drag a light's radius or box size, or a light mask's box size, with the
  // scale handles; only the types of those objects ask for them.
  enum eKind : int {
    eKind_Translate = 0,
    eKind_Rotate = 1,
    eKind_Scale = 2,
    eKind_LightRadius = 3,
    eKind_LightBoxSize = 4,
    eKind_LightMaskBoxSize = 5
  };
  // Makes the manipulator of that kind; null when it has none.
  using tMaker = iEdManipulator* (*)(int alKind);

  iEdManipulator(int alKind, const tString& asName) : mlKind(alKind), msName(asName) {}
  virtual ~iEdManipulator() = default;
  iEdManipulator(const iEdManipulator&) = delete;
  iEdManipulator& operator=(const iEdManipulator&) = delete;

  // Builds what the manipulator is made of; called once before it is handed out.
  virtual void Init() { mbInitialised = true; }
  int GetKind() const { return mlKind; }
  const tString& GetName() const { return msName; }
  bool IsInitialised() const { return mbInitialised; }

  static void SetMaker(tMaker apMaker) { mpMaker = apMaker; }
  static tMaker GetMaker() { return mpMaker; }
  static iEdManipulator* Make(int alKind) { return mpMaker ? mpMaker(alKind) : nullptr; }

 protected:
  void SetInitialised() { mbInitialised = true; }

 private:
  int mlKind;
  tString msName;
  bool mbInitialised = false;
  static inline tMaker mpMaker = nullptr;
};

}  // namespace vyke
