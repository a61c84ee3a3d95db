#pragma once

// cNode3D: a named transform node of a mesh's node tree. A node made with auto-delete owns
// and deletes its children; the mesh owns the root. Kept in this header only, so the graphics
// and resources libraries can use it without linking the scene library.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cNode3D {
 public:
  cNode3D(const tString& asName, bool abAutoDeleteChildren, cNode3D* apParent = nullptr)
      : msName(asName), mbAutoDeleteChildren(abAutoDeleteChildren), mpParent(apParent) {}
  ~cNode3D() {
    if (mbAutoDeleteChildren)
      for (cNode3D* pChild : mlstChildren) delete pChild;
  }
  cNode3D(const cNode3D&) = delete;
  cNode3D& operator=(const cNode3D&) = delete;

  cNode3D* CreateChild(const tString& asName, bool abAutoDeleteChildren) {
    auto* pNode = new cNode3D(asName, abAutoDeleteChildren, this);
    mlstChildren.push_back(pNode);
    return pNode;
  }

  void SetMatrix(const cMatrixf& a_mtxTransform, bool abUpdateChildren = true) {
    (void)abUpdateChildren;
    m_mtxLocal = a_mtxTransform;
  }
  const cMatrixf& GetLocalMatrix() const { return m_mtxLocal; }
  cVector3f GetLocalPosition() const { return m_mtxLocal.GetTranslation(); }
  void SetPosition(const cVector3f& avPos) { m_mtxLocal.SetTranslation(avPos); }

  void SetCustomFlags(int alFlags) { mlCustomFlags = alFlags; }
  int GetCustomFlags() const { return mlCustomFlags; }

  const tString& GetName() const { return msName; }
  cNode3D* GetParent() const { return mpParent; }
  const std::vector<cNode3D*>& GetChildren() const { return mlstChildren; }
  int GetChildNum() const { return static_cast<int>(mlstChildren.size()); }

 private:
  tString msName;
  bool mbAutoDeleteChildren;
  cNode3D* mpParent;
  std::vector<cNode3D*> mlstChildren;
  cMatrixf m_mtxLocal;
  int mlCustomFlags = 0;
};

}  // namespace vyke
