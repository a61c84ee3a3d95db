// The Newton world's debug drawing: every active body's shape shaded and outlined in a colour of
// its collide flags, through the graphics' immediate batch, and the contact points of the last
// step. Static mesh bodies are made into vertex buffers once and kept until the world goes.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/backends/bullet/CollideShapeNewton.h"
#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

// Turns collision shapes into coloured triangles or line pairs and draws them. The state in gDebug
// links the steps: a pass sets the draw mode, the library's polygon callback collects vertices
// there, and RenderBodyDebugGeometry then moves them into the shared batch or, for a static mesh,
// into a vertex buffer it keeps per body. A filled pass over colliding bodies comes first, then
// one over non-colliding bodies, then outlines and contact circles without depth test. The batch
// must be flushed before the draw mode changes, because Flush draws all it holds in the current
// mode.
struct cPhysicsWorldNewton::cDebugMeshCache {
  std::map<iPhysicsBody*, std::unique_ptr<iVertexBuffer>> mmapBuffers;
};

// Defined here because the header only declares cDebugMeshCache, and deleting it needs the
// complete type.
void cPhysicsWorldNewton::cDebugMeshCacheDeleter::operator()(cDebugMeshCache* apCache) const { delete apCache; }

namespace {

// Drawing state of all worlds: drawing runs on the rendering thread, one world at a time.
struct cDebugDrawState {
  iLowLevelGraphics* mpLowLevel = nullptr;
  eVertexBufferDrawType mDrawMode = eVertexBufferDrawType_Tri;
  int mlBatchCount = 0;
  // False only while RenderDebugGeometry runs. It decides whether RenderShapeDebugGeometry draws
  // its polygons itself or leaves them collected for the caller.
  bool mbStandalone = true;
  cColor mShapeColor = cColor(1, 1, 1, 1);
  // Raised by a mesh shape while it is drawn and read back by RenderBodyDebugGeometry, which must
  // clear it before each body.
  bool mbCacheRequest = false;
  std::vector<cVector3f> mvPositions;
  std::vector<cColor> mvColors;
};
cDebugDrawState gDebug;

// Past this many vertices the batch is drawn before more are added.
constexpr int kMaxBatchVertices = 65536;
// What the batch uploads: positions, colours and texture coordinates.
constexpr int kBatchElements = 22;
constexpr float kNearDistance = 24;
constexpr float kContactRadius = 0.01f;

// The count and the batch are reset together, since AddToBatch uses the count as the index of the
// next vertex.
void Flush() {
  if (gDebug.mlBatchCount <= 0) return;
  gDebug.mpLowLevel->UpdateBatchBuffer(kBatchElements);
  gDebug.mpLowLevel->DrawBatchRange(gDebug.mDrawMode, 0, gDebug.mlBatchCount);
  gDebug.mpLowLevel->ClearBatch();
  gDebug.mlBatchCount = 0;
}

void AddToBatch(const cVector3f& avPos, const cColor& aColor) {
  gDebug.mpLowLevel->AddVertexToBatchPosColorTex(avPos, aColor, cVector3f(0, 0, 0));
  gDebug.mpLowLevel->AddIndexToBatch(gDebug.mlBatchCount);
  ++gDebug.mlBatchCount;
}

void AddCollectedToBatch() {
  for (size_t i = 0; i < gDebug.mvPositions.size(); ++i) AddToBatch(gDebug.mvPositions[i], gDebug.mvColors[i]);
}

void Collect(const cVector3f& avPos, const cColor& aColor) {
  gDebug.mvPositions.push_back(avPos);
  gDebug.mvColors.push_back(aColor);
}

cVector3f Point(const float* apFaces, int alIdx) {
  return cVector3f(apFaces[alIdx * 3], apFaces[alIdx * 3 + 1], apFaces[alIdx * 3 + 2]);
}

// Receives one polygon as packed xyz floats. In line mode it gives a closed loop of separate
// edges, so a quad gives 4 edges and 8 vertices, the first edge running from the last corner to
// corner 0.
void PolygonCallback(void*, int alVertexCount, const float* apFaces, int) {
  if (alVertexCount < 1) return;
  const cColor& shape = gDebug.mShapeColor;
  if (gDebug.mDrawMode == eVertexBufferDrawType_Line) {
    const cColor color(shape.r * 1.5f, shape.g * 1.5f, shape.b * 1.5f, shape.a);
    for (int i = 0; i < alVertexCount; ++i) {
      Collect(Point(apFaces, i == 0 ? alVertexCount - 1 : i - 1), color);
      Collect(Point(apFaces, i), color);
    }
    return;
  }
  if (alVertexCount < 3) return;
  const cVector3f v0 = Point(apFaces, 0), v1 = Point(apFaces, 1), v2 = Point(apFaces, 2);
  // This sum equals the cross product of (v2 - v0) and (v1 - v0), the normal of the reversed
  // winding, which is also the order the triangles below are collected in.
  const cVector3f vN = cMath::Vector3Cross(v0, v2) + cMath::Vector3Cross(v1, v0) + cMath::Vector3Cross(v2, v1);
  const cVector3f vLight(-0.3f, -0.81f, -0.51f);
  // The light vector is about unit length, so the dot product runs from about -1 to 1 and fLit
  // from about 0.11 to 1. Squared, a face turned away keeps about 0.01 of its colour, one edge-on
  // about 0.31 and one facing fully about 1.
  const float fLit = (cMath::Vector3Dot(vN, vLight) * cMath::FastInvSqrt(vN.SqrLength()) + 1.25f) * (4.0f / 9.0f);
  const float fShade = fLit * fLit;
  const cColor color(fShade * shape.r, fShade * shape.g, fShade * shape.b, shape.a);
  // A fan around corner 0, which fits convex polygons: a quad gives the triangles 1,0,2 and 2,0,3.
  for (int i = 0; i + 2 < alVertexCount; ++i) {
    Collect(Point(apFaces, i + 1), color);
    Collect(Point(apFaces, 0), color);
    Collect(Point(apFaces, i + 2), color);
  }
}

// One FNV-1a step of the flags (32-bit, wrapping) plus 80, as a hue in degrees.
float HueOfFlags(uint32_t alFlags) {
  const uint32_t lH = (alFlags ^ 0x811C9DC5u) * 0x01000193u + 80u;
  const int32_t lSigned = static_cast<int32_t>(lH);
  // The remainder takes the sign of the dividend, so it lies between -359 and 359 and its absolute
  // value is a valid hue. Flags of 0 hash to 84696351, plus 80 is 84696431, which gives hue 311.
  const int32_t lRest = lSigned % 360;
  return static_cast<float>(lRest < 0 ? -lRest : lRest);
}

void DrawCircle(const cVector3f& avCentre, int alPlane) {
  const float r = kContactRadius;
  auto point = [&](float a) {
    if (alPlane == 0) return avCentre + cVector3f(0, r * std::sin(a), r * std::cos(a));
    if (alPlane == 1) return avCentre + cVector3f(r * std::cos(a), 0, r * std::sin(a));
    return avCentre + cVector3f(r * std::cos(a), r * std::sin(a), 0);
  };
  // Must equal point(0) for the plane, so that step 0 adds only a zero-length segment and steps 1
  // to 8 close the circle in 45 degree pieces.
  cVector3f vPrev = alPlane == 0 ? avCentre + cVector3f(0, 0, r) : avCentre + cVector3f(r, 0, 0);
  const cColor black(0, 0, 0, 1);
  const float kTwoPi = 2 * std::numbers::pi_v<float>;
  for (int lStep = 0; lStep <= 8; ++lStep) {
    const float fA = static_cast<float>(lStep) * std::numbers::pi_v<float> / 4;
    if (fA > kTwoPi + 1e-4f) break;
    const cVector3f vNew = point(fA);
    AddToBatch(vPrev, black);
    AddToBatch(vNew, black);
    vPrev = vNew;
  }
}

}  // namespace

void cPhysicsWorldNewton::RenderBodyDebugGeometry(iPhysicsBody* apBody) {
  const bool bOutline = gDebug.mDrawMode == eVertexBufferDrawType_Line;
  if (!mpDebugMeshes) mpDebugMeshes.reset(new cDebugMeshCache());
  auto& mapBuffers = mpDebugMeshes->mmapBuffers;
  // A cached body skips the batch and is drawn at once, with the colours stored in its buffer when
  // that was built.
  if (!bOutline && apBody->IsStatic()) {
    auto it = mapBuffers.find(apBody);
    if (it != mapBuffers.end()) {
      it->second->Bind();
      it->second->Draw(eVertexBufferDrawType_LastEnum, 0, -1);
      it->second->UnBindArrays();
      return;
    }
  }

  // Bodies without mass get a paler hue, and those in the update set are drawn twice as bright as
  // the rest.
  const float fSaturation = apBody->GetMass() == 0 ? 0.5f : 1.0f;
  cColor color = cMath::HSBToRGB(cVector3f(HueOfFlags(apBody->GetCollideFlags()), fSaturation, 1));
  color = cColor(color.r * color.r, color.g * color.g, color.b * color.b, 1);
  const float fMul = GetUpdateSet().count(apBody) ? 3.0f : 1.5f;
  color = cColor(color.r * fMul, color.g * fMul, color.b * fMul, color.a * fMul);
  // Replaces the alpha scaled above: only the filled shape of a non-colliding body is half
  // transparent.
  color.a = apBody->GetCollide() || bOutline ? 1.0f : 0.5f;

  gDebug.mvPositions.clear();
  gDebug.mvColors.clear();
  gDebug.mbCacheRequest = false;
  static_cast<cPhysicsBodyNewton*>(apBody)->RenderDebugGeometry(gDebug.mpLowLevel, color);
  if (gDebug.mvPositions.empty()) return;

  // Only static bodies are drawn from the cache; a moving mesh body is drawn as a batch.
  if (gDebug.mbCacheRequest && apBody->IsStatic()) {
    const int lNum = static_cast<int>(gDebug.mvPositions.size());
    iVertexBuffer* pBuffer = gDebug.mpLowLevel->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, true, lNum, lNum);
    // Nothing is cached on failure, so the next filled draw of this body tries again.
    if (pBuffer == nullptr) return;
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    const cVector3f vZero(0, 0, 0);
    for (int i = 0; i < lNum; ++i) {
      pBuffer->AddIndex(static_cast<uint32_t>(i));
      pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &gDebug.mvPositions[i].x, 1);
      pBuffer->AddVertexColor(eVertexBufferElement_Color0, gDebug.mvColors[i]);
      pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vZero.x);
    }
    pBuffer->Compile(0);
    // The map takes ownership here; pBuffer stays usable below as a plain pointer to the same
    // buffer.
    mapBuffers[apBody].reset(pBuffer);
    pBuffer->Bind();
    pBuffer->Draw(eVertexBufferDrawType_LastEnum, 0, -1);
    pBuffer->UnBindArrays();
    return;
  }
  AddCollectedToBatch();
  // Tested after the whole body is added, so its triangles are never split between draws: 65000
  // vertices plus 1200 go out as one batch of 66200.
  if (gDebug.mlBatchCount > kMaxBatchVertices) Flush();
}

void cPhysicsWorldNewton::RenderShapeDebugGeometry(iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                                   iLowLevelGraphics* apLowLevel, const cColor& aColor) {
  auto* pShape = dynamic_cast<cCollideShapeNewton*>(apShape);
  if (pShape == nullptr || apLowLevel == nullptr || pShape->IsHeightField()) return;
  gDebug.mpLowLevel = apLowLevel;
  gDebug.mShapeColor = cColor(aColor.r * aColor.r, aColor.g * aColor.g, aColor.b * aColor.b, aColor.a);
  if (pShape->GetType() == eCollideShapeType_Mesh) {
    // Set before the early return below, which keeps mesh shapes out of the outline pass.
    gDebug.mbCacheRequest = true;
    // Outside RenderDebugGeometry the mode left over from its last pass means nothing.
    if (!gDebug.mbStandalone && gDebug.mDrawMode == eVertexBufferDrawType_Line) return;
  }
  if (gDebug.mbStandalone) {
    gDebug.mlBatchCount = 0;
    gDebug.mDrawMode = eVertexBufferDrawType_Tri;
    gDebug.mvPositions.clear();
    gDebug.mvColors.clear();
  }
  // The library is given the transposed matrix as a run of floats, read through a pointer into
  // this local.
  const cMatrixf mtxLibrary = a_mtxTransform.GetTranspose();
  mpLibrary->NewtonCollisionForEachPolygonDo(pShape->GetNewtonCollision(), &mtxLibrary.m[0][0], PolygonCallback,
                                             nullptr);
  if (gDebug.mbStandalone) {
    // Indices restart at 0 here, so vertices left in the batch by earlier drawing must go first.
    apLowLevel->ClearBatch();
    AddCollectedToBatch();
    Flush();
  }
}

void cPhysicsWorldNewton::RenderDebugGeometry(iLowLevelGraphics* apLowLevel, cFrustum* apFrustum, bool abClear) {
  if (apLowLevel == nullptr || apFrustum == nullptr) return;
  gDebug.mbStandalone = false;
  gDebug.mlBatchCount = 0;
  gDebug.mpLowLevel = apLowLevel;
  apLowLevel->ClearBatch();
  apLowLevel->SetDepthWriteActive(true);
  if (abClear) apLowLevel->ClearFrameBuffer(7);

  auto nearAndVisible = [&](iPhysicsBody* apBody) {
    cBoundingVolume* pBV = apBody->UpdateBoundingVolumeTransform();
    if (pBV == nullptr) return false;
    // Measured to the bounding box rather than its centre, so a large body with a near edge still
    // counts as near.
    if (cMath::PointToAABBDist(apFrustum->GetOrigin(), pBV->GetMin(), pBV->GetMax()) >= kNearDistance) return false;
    return apFrustum->CollideBoundingVolume(pBV) != eCollision_Outside;
  };

  gDebug.mDrawMode = eVertexBufferDrawType_Tri;
  std::vector<iPhysicsBody*> vNonColliding;
  for (iPhysicsBody* pBody : mlstBodies) {
    if (!pBody->IsActive()) continue;
    if (!pBody->GetCollide()) {
      vNonColliding.push_back(pBody);
      continue;
    }
    if (nearAndVisible(pBody)) RenderBodyDebugGeometry(pBody);
  }
  // Needed before the second pass, where a cached buffer is drawn at once and would otherwise come
  // ahead of colliding bodies still waiting in the batch. Half-transparent shapes thus follow the
  // solid ones.
  Flush();
  for (iPhysicsBody* pBody : vNonColliding)
    if (nearAndVisible(pBody)) RenderBodyDebugGeometry(pBody);
  // Must run before the switch to line mode, or the waiting triangles would be drawn as lines.
  Flush();

  apLowLevel->SetDepthWriteActive(false);
  apLowLevel->SetDepthTestActive(false);
  gDebug.mDrawMode = eVertexBufferDrawType_Line;
  for (iPhysicsBody* pBody : mlstBodies) {
    if (!pBody->IsActive()) continue;
    cBoundingVolume* pBV = pBody->UpdateBoundingVolumeTransform();
    // Outlines are limited to bodies whose bounding volume meets the near plane, with no distance
    // test.
    if (pBV && apFrustum->CheckBVNearPlaneIntersection(*pBV)) RenderBodyDebugGeometry(pBody);
  }
  Flush();

  // The single contact points of the last step, kept only while the world saves them.
  gDebug.mDrawMode = eVertexBufferDrawType_Line;
  // Three circles in perpendicular planes make each point readable from any side, at 54 line
  // vertices a point.
  for (const cVector3f& vPoint : GetContactPoints())
    for (int lPlane = 0; lPlane < 3; ++lPlane) DrawCircle(vPoint, lPlane);
  Flush();
  apLowLevel->SetDepthWriteActive(true);
  apLowLevel->SetDepthTestActive(true);
  // Restored last, so that a later direct call of RenderShapeDebugGeometry resets the collected
  // vertices and draws by itself again.
  gDebug.mbStandalone = true;
}

}  // namespace vyke
