#pragma once

// cBone: one node of a skeleton's bone tree, with its bind transform and the world transform
// and inverse that skinning reads, both computed lazily. A bone owns its child bones; the
// skeleton owns the root.

#include <list>

#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSkeleton;
class cBone;

using tBoneList = std::list<cBone*>;
using cBoneIterator = cSTLIterator<cBone*, tBoneList>;

class cBone {
 public:
  cBone(const tString& asName, const tString& asSid, cSkeleton* apSkeleton);
  ~cBone();
  cBone(const cBone&) = delete;
  cBone& operator=(const cBone&) = delete;

  // The new bone is registered with the skeleton; the caller sets its transform right away.
  cBone* CreateChildBone(const tString& asName, const tString& asSid);

  // Makes the world transforms of this bone and of every descendant stale.
  void SetTransform(const cMatrixf& a_mtxTransform);
  const cMatrixf& GetLocalTransform() const { return m_mtxTransform; }
  const cMatrixf& GetWorldTransform();
  const cMatrixf& GetInvWorldTransform();

  cBoneIterator GetChildIterator() { return cBoneIterator(&mlstChildren); }
  const tBoneList& GetChildren() const { return mlstChildren; }
  int GetChildNum() const { return static_cast<int>(mlstChildren.size()); }

  const tString& GetName() const { return msName; }
  const tString& GetSid() const { return msSid; }
  cBone* GetParent() const { return mpParent; }
  cSkeleton* GetSkeleton() const { return mpSkeleton; }

  // 1 once a loader has given the bone a world-space bind matrix still to be made local; 0 after
  // creation.
  int GetBindPoseMark() const { return mlBindPoseMark; }
  void SetBindPoseMark(int alMark) { mlBindPoseMark = alMark; }

  float GetBoundingRadius() const { return mfBoundingRadius; }
  void SetBoundingRadius(float afX) { mfBoundingRadius = afX; }

 private:
  void NeedsUpdate();
  void UpdateTransform();

  tString msName;
  tString msSid;
  cMatrixf m_mtxTransform;
  cMatrixf m_mtxWorldTransform;
  cMatrixf m_mtxInvWorldTransform;
  cBone* mpParent = nullptr;
  tBoneList mlstChildren;
  cSkeleton* mpSkeleton;
  bool mbNeedsUpdate = true;
  float mfBoundingRadius = 0;
  int mlBindPoseMark = 0;
};

}  // namespace vyke
