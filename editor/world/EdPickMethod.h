#pragma once

// Picking in a viewport, in small pieces: a pick method tests one object (the mouse ray for a
// click, a pixel rectangle for a box), a pick filter says which object types may be picked, and
// cEdPickResult is one hit. A method is reused for every candidate of every pick and keeps nothing
// between two tests beyond what GetResult copies out.

#include <map>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdViewport;
class iEdObjectType;
class iEdScnObject;

class cEdPickResult {
 public:
  iEdScnObject* mpObject = nullptr;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  float mfDistance = 0;
  std::vector<cVector3f> mvTriangle;
};

// What an object picker runs over each candidate: test, take the result of a hit, reset.
class iPickMethod {
 public:
  virtual ~iPickMethod() = default;

  // Called when the method is handed to an object picker.
  virtual void OnAttach() = 0;
  virtual void Begin(cEdViewport* apViewport) = 0;
  virtual bool Test(iEdScnObject* apObject) = 0;
  virtual void Reset() = 0;
  virtual void GetResult(cEdPickResult& aResult) const = 0;
};

class cUIPickMethod : public iPickMethod {
 public:
  void OnAttach() override {}
  // The viewport the next tests pick in, handed in by the picker: its own, or the editor's focused
  // one when it has none, so that a picker bound to one view never picks in another.
  void Begin(cEdViewport* apViewport) override { mpViewport = apViewport; }
  // On a hit the picked object is the object's selectable one (a compound picked whole).
  bool Test(iEdScnObject* apObject) override;
  void Reset() override;
  void GetResult(cEdPickResult& aResult) const override;
  virtual bool Intersect(iEdScnObject* apObject) = 0;

  iEdScnObject* GetPickedObject() const { return mpPicked; }
  cEdViewport* GetViewport() const { return mpViewport; }

 protected:
  cEdViewport* mpViewport = nullptr;
  iEdScnObject* mpPicked = nullptr;
  cVector3f mvHitPos = cVector3f(0, 0, 0);
  std::vector<cVector3f> mvTriangle;
  float mfDistance = 0;
};

class cUIPickMethodRay : public cUIPickMethod {
 public:
  bool Intersect(iEdScnObject* apObject) override;
};

class cUIPickMethodBox : public cUIPickMethod {
 public:
  // The press position and the drag offset; the offset may be negative.
  void SetRect(int alX, int alY, int alW, int alH) { mRect = cRect2l(alX, alY, alW, alH); }
  const cRect2l& GetRect() const { return mRect; }
  bool Intersect(iEdScnObject* apObject) override;

 private:
  cRect2l mRect;
};

// Which objects an object picker may pick.
class iPickFilter {
 public:
  virtual ~iPickFilter() = default;

  // Called when the filter is handed to an object picker.
  virtual void OnAttach() = 0;
  virtual bool Passes(iEdScnObject* apObject) = 0;
};

class cUIPickFilter : public iPickFilter {
 public:
  explicit cUIPickFilter(const tString& asName) : msName(asName) {}

  void OnAttach() override {}
  // Asks the object, which by default asks its world: components pass while the world picks
  // compounds whole, others by their main type.
  bool Passes(iEdScnObject* apObject) override;

  bool GetTypeFilter(iEdObjectType* apType) const;
  // The type rule alone: whether the filter passes the object's main type.
  bool PassesMainType(const iEdScnObject* apObject) const;
  void SetTypeFilter(iEdObjectType* apType, bool abX) { mmapTypes[apType] = abX; }
  void SetAllPass(bool abX) { mbAllPass = abX; }
  bool GetAllPass() const { return mbAllPass; }
  const std::map<iEdObjectType*, bool>& GetTypes() const { return mmapTypes; }
  void SetTypes(const std::map<iEdObjectType*, bool>& amapTypes) { mmapTypes = amapTypes; }
  const tString& GetName() const { return msName; }

 private:
  tString msName;
  bool mbAllPass = false;
  std::map<iEdObjectType*, bool> mmapTypes;
};

}  // namespace vyke
