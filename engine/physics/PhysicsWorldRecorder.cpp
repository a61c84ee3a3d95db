/*
 * Implements a physics world without a solver: its factories store the arguments they are given,
 * so that what was built can be read back. Shapes live in mvShapes, which owns them, while bodies
 * and joints go into the base class's lists and get their ids from it. Teardown therefore has to
 * keep the lists, the ids and the joint update set in step by hand. Mesh shapes keep a full copy
 * of their positions and indices, which lets them be written to a binary buffer and rebuilt from
 * it.
 */
#include "engine/physics/PhysicsWorldRecorder.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/physics/PhysicsBody.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/HeightMap.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/system/IDManager.h"
#include "engine/system/BinaryBuffer.h"

namespace vyke {

// Joints go before the bodies they link. The ids are not freed one by one, as the id managers end
// with the world.
cPhysicsWorldRecorder::~cPhysicsWorldRecorder() {
  for (iPhysicsJoint* pJoint : mlstJoints) delete pJoint;
  for (iPhysicsBody* pBody : mlstBodies) delete pBody;
}

void cPhysicsWorldRecorder::DestroyBody(iPhysicsBody* apBody) {
  for (auto it = mlstBodies.begin(); it != mlstBodies.end(); ++it) {
    if (*it != apBody) continue;
    mlstBodies.erase(it);
    // The id is freed while the body still exists, because RemoveBodyID needs the object. The
    // delete follows at once, even during a contact pass.
    RemoveBodyID(apBody);
    delete apBody;
    return;
  }
}

void cPhysicsWorldRecorder::SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) {
  mvWorldSizeMin = avMin;
  mvWorldSizeMax = avMax;
}

// The kept body is matched by address, so a null apKeep spares no static body.
void cPhysicsWorldRecorder::DestroyStaticBodies(iPhysicsBody* apKeep) {
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    if ((*it)->IsStatic() && *it != apKeep) {
      RemoveBodyID(*it);
      delete *it;
      it = mlstBodies.erase(it);
    } else {
      ++it;
    }
  }
}

void cPhysicsWorldRecorder::DestroyDynamicObjects() {
  for (iPhysicsJoint* pJoint : mlstJoints) {
    RemoveJointID(pJoint);
    delete pJoint;
  }
  mlstJoints.clear();
  // This set holds plain pointers to the joints just deleted, so it has to be emptied along with
  // the list.
  msetUpdateJoints.clear();
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    if (!(*it)->IsStatic()) {
      RemoveBodyID(*it);
      delete *it;
      it = mlstBodies.erase(it);
    } else {
      ++it;
    }
  }
}

// All shape factories come through here. The returned pointer stays good when mvShapes grows,
// since the vector moves its unique_ptrs and not the shapes. Without an offset the shape keeps its
// default one.
cRecordedShape* cPhysicsWorldRecorder::NewShape(cRecordedShape::eKind aKind, const cVector3f& avSize,
                                                const cMatrixf* apOffset) {
  auto pShape = std::make_unique<cRecordedShape>();
  pShape->mKind = aKind;
  pShape->mvSize = avSize;
  if (apOffset) pShape->m_mtxOffset = *apOffset;
  mvShapes.push_back(std::move(pShape));
  return mvShapes.back().get();
}

iCollideShape* cPhysicsWorldRecorder::CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) {
  return NewShape(cRecordedShape::eKind_Box, avSize, apOffset);
}

iCollideShape* cPhysicsWorldRecorder::CreateSphereShape(float afRadius, const cMatrixf* apOffset) {
  // The radius, not the diameter, fills all three axes.
  return NewShape(cRecordedShape::eKind_Sphere, cVector3f(afRadius, afRadius, afRadius), apOffset);
}

iCollideShape* cPhysicsWorldRecorder::CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
  // Stored as radius, height, radius: a radius of 0.5 and a height of 2 give (0.5, 2, 0.5).
  // Capsules use the same layout, so only the kind tells the two apart.
  return NewShape(cRecordedShape::eKind_Cylinder, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

iCollideShape* cPhysicsWorldRecorder::CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
  return NewShape(cRecordedShape::eKind_Capsule, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

iCollideShape* cPhysicsWorldRecorder::CreateCompundShape(const std::vector<iCollideShape*>& avShapes) {
  cRecordedShape* pShape = NewShape(cRecordedShape::eKind_Compound, cVector3f(0, 0, 0), nullptr);
  // Only the pointers are copied. The parts remain separate shapes, and destroying the compound
  // does not destroy them.
  pShape->mvParts = avShapes;
  return pShape;
}

iCollideShape* cPhysicsWorldRecorder::CreateMeshShape(iVertexBuffer* apVtxBuffer) {
  if (apVtxBuffer == nullptr) return nullptr;
  cRecordedShape* pShape = NewShape(cRecordedShape::eKind_Mesh, cVector3f(0, 0, 0), nullptr);
  pShape->mlIndexNum = std::max(apVtxBuffer->GetIndexNum(), 0);
  pShape->mlVertexNum = std::max(apVtxBuffer->GetVertexNum(), 0);
  const float* pPositions = apVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  // Without a position array the stride is 0, so the copy loop reads nothing and every position
  // stays zero.
  const int lStride = pPositions ? apVtxBuffer->GetElementNum(eVertexBufferElement_Position) : 0;
  pShape->mvPositions.assign(static_cast<size_t>(pShape->mlVertexNum) * 3, 0.0f);
  // Packs the positions to three floats per vertex whatever the buffer's stride. With a stride of
  // 4, vertex 2 is read from elements 8 to 10 and written to 6 to 8. Components missing from a
  // narrower stride stay 0.
  for (int v = 0; v < pShape->mlVertexNum; ++v)
    for (int c = 0; c < 3 && c < lStride; ++c) pShape->mvPositions[v * 3 + c] = pPositions[v * lStride + c];
  const uint32_t* pIndices = apVtxBuffer->GetIndices();
  if (pIndices) pShape->mvIndices.assign(pIndices, pIndices + pShape->mlIndexNum);
  else pShape->mvIndices.assign(static_cast<size_t>(pShape->mlIndexNum), 0);
  return pShape;
}

iCollideShape* cPhysicsWorldRecorder::CreateHeightMapShape(cHeightMap* apHeightMap, float afUnitSize,
                                                          float afMaxHeight,
                                                          const std::vector<unsigned char>& avMaterials,
                                                          cVector3f& avOffset) {
  if (apHeightMap == nullptr) return nullptr;
  // Unit size and maximum height take the x and y of the size. Of the map itself only its
  // dimensions are kept, not the height values.
  cRecordedShape* pShape = NewShape(cRecordedShape::eKind_HeightMap, cVector3f(afUnitSize, afMaxHeight, 0), nullptr);
  pShape->mvHeightMapSize = apHeightMap->GetSize();
  pShape->mvMaterials = avMaterials;
  avOffset = cVector3f(0, 0, 0);
  return pShape;
}

void cPhysicsWorldRecorder::DestroyShape(iCollideShape* apShape) {
  for (auto it = mvShapes.begin(); it != mvShapes.end(); ++it) {
    // The first call frees the shape, as no user count is consulted here. A shape that is not in
    // mvShapes is ignored without a log.
    if (it->get() != apShape) continue;
    mvShapes.erase(it);
    return;
  }
}

iPhysicsBody* cPhysicsWorldRecorder::CreateBody(const tString& asName, iCollideShape* apShape, float afMass) {
  auto* pBody = new cRecordedBody(asName, this, apShape, afMass);
  AssignBodyID(pBody);
  mlstBodies.push_back(pBody);
  return pBody;
}

namespace {
// A recorded joint has no solver side; like the recorder's bodies it stays out of the bodies'
// joint arrays, and it never reads its bodies.
template <class tKind>
class cRecordedJoint : public tKind {
 public:
  cRecordedJoint(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                 iPhysicsBody* apChild, iPhysicsWorld* apWorld)
      : tKind(asName, avPivot, avPin, apParent, apChild, apWorld) {
    // The base constructor has already run with both bodies, so the joint is taken out of their
    // arrays afterwards. A null parent stands for the world and has no array.
    if (apParent) apParent->RemoveJoint(this);
    if (apChild) apChild->RemoveJoint(this);
  }
  ~cRecordedJoint() override {
    // The this-> is required: the base class is a template parameter, so its members are not found
    // by their plain names.
    this->RemoveBody(this->GetParentBody());
    this->RemoveBody(this->GetChildBody());
  }
  void SetCollideBodies(bool abX) override { mbCollideBodies = abX; }
  bool GetCollideBodies() const override { return mbCollideBodies; }
  void SetStiffness(float afX) override { mfStiffness = afX; }
  float GetStiffness() const override { return mfStiffness; }
  // Nothing moves these joints, so the measured values from here down are constant zeros.
  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override { return cVector3f(0, 0, 0); }
  float GetForceSize() override { return 0; }
  float GetDistance() override { return 0; }
  float GetAngle() override { return 0; }

 private:
  bool mbCollideBodies = true;
  float mfStiffness = 0;
};
}  // namespace

template <class tJoint>
tJoint* cPhysicsWorldRecorder::AddJoint(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                        iPhysicsBody* apParent, iPhysicsBody* apChild) {
  // A joint needs a child, while a null parent is accepted. On refusal no id is used up and the
  // list is unchanged.
  if (apChild == nullptr) return nullptr;
  auto* pJoint = new cRecordedJoint<tJoint>(asName, avPivot, avPin, apParent, apChild, this);
  AssignJointID(pJoint);
  mlstJoints.push_back(pJoint);
  return pJoint;
}

iPhysicsJointHinge* cPhysicsWorldRecorder::CreateJointHinge(const tString& asName, const cVector3f& avPivot,
                                                            const cVector3f& avPin, iPhysicsBody* apParent,
                                                            iPhysicsBody* apChild) {
  return AddJoint<iPhysicsJointHinge>(asName, avPivot, avPin, apParent, apChild);
}

iPhysicsJointBall* cPhysicsWorldRecorder::CreateJointBall(const tString& asName, const cVector3f& avPivot,
                                                          const cVector3f& avPin, iPhysicsBody* apParent,
                                                          iPhysicsBody* apChild) {
  return AddJoint<iPhysicsJointBall>(asName, avPivot, avPin, apParent, apChild);
}

iPhysicsJointSlider* cPhysicsWorldRecorder::CreateJointSlider(const tString& asName, const cVector3f& avPivot,
                                                              const cVector3f& avPin, iPhysicsBody* apParent,
                                                              iPhysicsBody* apChild) {
  return AddJoint<iPhysicsJointSlider>(asName, avPivot, avPin, apParent, apChild);
}

bool cPhysicsWorldRecorder::SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer) {
  auto* pShape = dynamic_cast<cRecordedShape*>(apShape);
  if (pShape == nullptr || apBuffer == nullptr || pShape->mKind != cRecordedShape::eKind_Mesh) return false;
  // The length counts what follows it: 8 bytes for the two counts, then 4 per float and per index.
  // One triangle with 3 vertices and 3 indices gives 8 + 4 x (9 + 3) = 56. It is checked before
  // the first write, so a refused shape leaves the buffer as it was.
  const uint64_t lLength = 8 + 4 * (pShape->mvPositions.size() + pShape->mvIndices.size());
  if (lLength > static_cast<uint64_t>(INT32_MAX)) return false;
  apBuffer->AddInt32(static_cast<int32_t>(lLength));
  apBuffer->AddInt32(static_cast<int32_t>(pShape->mvPositions.size() / 3));
  apBuffer->AddInt32(static_cast<int32_t>(pShape->mvIndices.size()));
  if (!pShape->mvPositions.empty()) apBuffer->AddFloat32Array(pShape->mvPositions.data(), pShape->mvPositions.size());
  if (!pShape->mvIndices.empty()) apBuffer->AddData(pShape->mvIndices.data(), pShape->mvIndices.size() * 4);
  return true;
}

iCollideShape* cPhysicsWorldRecorder::LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer) {
  // A position past the end is refused first, as it would make the subtraction in bytesLeft wrap
  // around.
  if (apBuffer == nullptr || apBuffer->GetPos() > apBuffer->GetSize()) return nullptr;
  auto bytesLeft = [apBuffer] { return apBuffer->GetSize() - apBuffer->GetPos(); };
  if (bytesLeft() < 4) return nullptr;
  const int32_t lLength = apBuffer->GetInt32();
  // A negative length is caught by the first test, before the cast could turn it into a huge one.
  // The end of the record is unknown here, so the position stays just behind the length.
  if (lLength < 8 || static_cast<uint64_t>(lLength) > bytesLeft()) return nullptr;
  const uint64_t lEnd = apBuffer->GetPos() + static_cast<uint64_t>(lLength);
  const int32_t lVertexNum = apBuffer->GetInt32();
  const int32_t lIndexNum = apBuffer->GetInt32();
  // Both counts must account for the length exactly: 3 vertices and 3 indices need 8 + 36 + 12 =
  // 56. The sum is done in 64 bits, so large counts cannot overflow it. On a mismatch the position
  // moves to the record's end, where the caller can read on.
  if (lVertexNum < 0 || lIndexNum < 0 ||
      8 + 12 * static_cast<uint64_t>(lVertexNum) + 4 * static_cast<uint64_t>(lIndexNum) !=
          static_cast<uint64_t>(lLength)) {
    apBuffer->SetPos(lEnd);
    return nullptr;
  }
  std::vector<float> vPositions(static_cast<size_t>(lVertexNum) * 3);
  std::vector<uint32_t> vIndices(static_cast<size_t>(lIndexNum));
  // The length was checked against the bytes left: both reads succeed.
  if (!vPositions.empty()) apBuffer->GetFloat32Array(vPositions.data(), vPositions.size());
  if (!vIndices.empty()) apBuffer->GetData(vIndices.data(), vIndices.size() * 4);
  // Each index has to name a loaded vertex: with 3 vertices, 2 is accepted and 3 rejects the whole
  // mesh.
  for (uint32_t lIndex : vIndices) {
    if (lIndex >= static_cast<uint32_t>(lVertexNum)) {
      apBuffer->SetPos(lEnd);
      return nullptr;
    }
  }
  // The shape is made only after all checks, so a failed load leaves nothing behind in mvShapes.
  cRecordedShape* pShape = NewShape(cRecordedShape::eKind_Mesh, cVector3f(0, 0, 0), nullptr);
  pShape->mlVertexNum = lVertexNum;
  pShape->mlIndexNum = lIndexNum;
  pShape->mvPositions = std::move(vPositions);
  pShape->mvIndices = std::move(vIndices);
  return pShape;
}

}  // namespace vyke
