#include "engine/backends/bullet/BulletRayCast.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vyke {

namespace {

// The tests run in doubles: a segment a hundredth long next to a surface a thousand units from
// the origin still gets its distance right.
struct cD3 {
  double x = 0, y = 0, z = 0;
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  cD3 operator+(const cD3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  cD3 operator-(const cD3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  cD3 operator*(double s) const { return {x * s, y * s, z * s}; }
};
cD3 D(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 B(const cD3& v) {
  return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}
double Dot(const cD3& a, const cD3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cD3 Cross(const cD3& a, const cD3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The segment in a shape's own frame: o + t d for t in 0..1, with the tolerance as a fraction.
struct cSegment {
  cD3 o, d;
  double mfTolT = 0;
};

// The part of the line o + t d inside a convex shape, with the outward normal where it enters.
struct cSpan {
  double mfEnter = -kInfinity, mfExit = kInfinity;
  cD3 mvNormal;
  bool Clip(double afEnter, double afExit, const cD3& avNormal) {
    if (afEnter > mfEnter) {
      mfEnter = afEnter;
      mvNormal = avNormal;
    }
    mfExit = std::min(mfExit, afExit);
    return mfEnter <= mfExit;
  }
};

enum class eMeet { Miss, Hit, Inside };

// Where the segment meets the span: it must enter within the segment (give or take the
// tolerance); a segment starting well inside the span meets nothing.
eMeet Meet(const cSpan& aSpan, const cSegment& aSeg, double& afT) {
  if (aSpan.mfEnter > aSpan.mfExit) return eMeet::Miss;
  if (aSpan.mfExit < -aSeg.mfTolT || aSpan.mfEnter > 1 + aSeg.mfTolT) return eMeet::Miss;
  if (aSpan.mfEnter < -aSeg.mfTolT) return eMeet::Inside;
  afT = std::clamp(aSpan.mfEnter, 0.0, 1.0);
  return eMeet::Hit;
}

// |o[a] + t d[a]| <= h.
bool ClipSlab(cSpan& aSpan, const cSegment& aSeg, int a, double h) {
  if (std::fabs(aSeg.d[a]) < 1e-12) return std::fabs(aSeg.o[a]) <= h;
  const double t0 = (-h - aSeg.o[a]) / aSeg.d[a], t1 = (h - aSeg.o[a]) / aSeg.d[a];
  cD3 n;
  n[a] = aSeg.d[a] > 0 ? -1 : 1;
  return aSpan.Clip(std::min(t0, t1), std::max(t0, t1), n);
}

// Within radius r of the axis a through c.
bool ClipRadial(cSpan& aSpan, const cSegment& aSeg, int a, const cD3& c, double r) {
  const int b = (a + 1) % 3, e = (a + 2) % 3;
  const double ob = aSeg.o[b] - c[b], oe = aSeg.o[e] - c[e];
  const double A = aSeg.d[b] * aSeg.d[b] + aSeg.d[e] * aSeg.d[e];
  const double Bh = ob * aSeg.d[b] + oe * aSeg.d[e];
  const double C = ob * ob + oe * oe - r * r;
  if (A < 1e-24) return C <= 0;
  const double fDisc = Bh * Bh - A * C;
  if (fDisc < 0) return false;
  const double fRoot = std::sqrt(fDisc);
  const double t0 = (-Bh - fRoot) / A, t1 = (-Bh + fRoot) / A;
  cD3 n;
  n[b] = (ob + t0 * aSeg.d[b]) / r;
  n[e] = (oe + t0 * aSeg.d[e]) / r;
  return aSpan.Clip(t0, t1, n);
}

bool ClipSphere(cSpan& aSpan, const cSegment& aSeg, const cD3& c, double r) {
  const cD3 oc = aSeg.o - c;
  const double A = Dot(aSeg.d, aSeg.d), Bh = Dot(oc, aSeg.d), C = Dot(oc, oc) - r * r;
  const double fDisc = Bh * Bh - A * C;
  if (fDisc < 0) return false;
  const double fRoot = std::sqrt(fDisc);
  const double t0 = (-Bh - fRoot) / A, t1 = (-Bh + fRoot) / A;
  return aSpan.Clip(t0, t1, (oc + aSeg.d * t0) * (1 / r));
}

eMeet CylinderPiece(const cSegment& aSeg, int a, const cD3& c, double afHalfHeight, double r, double& afT,
                    cD3& avNormal) {
  cSpan span;
  cSegment seg = aSeg;
  seg.o = aSeg.o - c;
  if (!ClipSlab(span, seg, a, afHalfHeight) || !ClipRadial(span, seg, a, cD3{}, r)) return eMeet::Miss;
  const eMeet meet = Meet(span, aSeg, afT);
  avNormal = span.mvNormal;
  return meet;
}

// A capsule is the union of its cylinder and its two end spheres: the segment enters it where it
// first enters one of them, and starts inside it when it starts inside any.
eMeet CapsuleMeet(const cSegment& aSeg, int a, double afHalfHeight, double r, double& afT, cD3& avNormal) {
  eMeet result = eMeet::Miss;
  double fT = 0;
  cD3 vNormal;
  auto consider = [&](eMeet aMeet) {
    if (aMeet == eMeet::Inside) result = eMeet::Inside;
    if (aMeet != eMeet::Hit || result == eMeet::Inside) return;
    if (result == eMeet::Miss || fT < afT) {
      result = eMeet::Hit;
      afT = fT;
      avNormal = vNormal;
    }
  };
  consider(CylinderPiece(aSeg, a, cD3{}, afHalfHeight, r, fT, vNormal));
  for (double fSide : {1.0, -1.0}) {
    cD3 c;
    c[a] = fSide * afHalfHeight;
    cSpan span;
    if (!ClipSphere(span, aSeg, c, r)) continue;
    const eMeet meet = Meet(span, aSeg, fT);
    vNormal = span.mvNormal;
    consider(meet);
  }
  return result;
}

// The nearest triangle met by the segment, from either side.
class cTriangleRay : public btTriangleCallback {
 public:
  explicit cTriangleRay(const cSegment& aSeg) : mSeg(aSeg) {}
  void processTriangle(btVector3* apTriangle, int, int alTriangleIndex) override {
    const cD3 v0 = D(apTriangle[0]), v1 = D(apTriangle[1]), v2 = D(apTriangle[2]);
    const cD3 n = Cross(v1 - v0, v2 - v0);
    const double fLength2 = Dot(n, n);
    if (fLength2 < 1e-24) return;
    const double fDenom = Dot(n, mSeg.d);
    if (std::fabs(fDenom) < 1e-12 * std::sqrt(fLength2 * Dot(mSeg.d, mSeg.d))) return;
    const double t = Dot(n, v0 - mSeg.o) / fDenom;
    if (t < -mSeg.mfTolT || t > 1 + mSeg.mfTolT) return;
    const double fT = std::clamp(t, 0.0, 1.0);
    if (mbHit && fT >= mfT) return;
    const cD3 p = mSeg.o + mSeg.d * t;
    // A little slack on the edges, so a segment through an edge two triangles share meets one.
    const double fSlack = -1e-4 * fLength2;
    if (Dot(Cross(v0 - p, v1 - p), n) < fSlack || Dot(Cross(v1 - p, v2 - p), n) < fSlack ||
        Dot(Cross(v2 - p, v0 - p), n) < fSlack)
      return;
    mbHit = true;
    mfT = fT;
    mvNormal = n * ((fDenom > 0 ? -1 : 1) / std::sqrt(fLength2));
    mlTriangle = alTriangleIndex;
  }

  cSegment mSeg;
  bool mbHit = false;
  double mfT = 0;
  cD3 mvNormal;
  int mlTriangle = -1;
};

// A height field is walked a cell's length at a time: each piece of the segment asks the field
// for the triangles under its box, so a long segment costs its length in cells, not an area.
void CastHeightField(const btHeightfieldTerrainShape* apField, const cSegment& aSeg, double afTol,
                     cTriangleRay& aTriangles) {
  const btVector3& vScale = apField->getLocalScaling();
  const double fCell = std::max(1e-6, static_cast<double>(std::min(vScale.x(), vScale.z())));
  const double fFlat = std::sqrt(aSeg.d.x * aSeg.d.x + aSeg.d.z * aSeg.d.z);
  const int lPieces = std::clamp(static_cast<int>(std::ceil(fFlat / fCell)), 1, 1 << 20);
  for (int i = 0; i < lPieces; ++i) {
    const cD3 a = aSeg.o + aSeg.d * (static_cast<double>(i) / lPieces);
    const cD3 b = aSeg.o + aSeg.d * (static_cast<double>(i + 1) / lPieces);
    cD3 vMin, vMax;
    for (int k = 0; k < 3; ++k) {
      vMin[k] = std::min(a[k], b[k]) - afTol;
      vMax[k] = std::max(a[k], b[k]) + afTol;
    }
    apField->processAllTriangles(&aTriangles, B(vMin), B(vMax));
  }
}

}  // namespace

bool BulletRayCastShape(const btCollisionShape* apShape, const btTransform& aShapeToWorld, const btVector3& avFrom,
                        const btVector3& avTo, cBulletRayHit& aHit) {
  if (apShape == nullptr) return false;
  if (apShape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* pCompound = static_cast<const btCompoundShape*>(apShape);
    bool bHit = false;
    for (int i = 0; i < pCompound->getNumChildShapes(); ++i) {
      cBulletRayHit child;
      if (!BulletRayCastShape(pCompound->getChildShape(i), aShapeToWorld * pCompound->getChildTransform(i), avFrom,
                              avTo, child))
        continue;
      if (!bHit || child.mfT < aHit.mfT) aHit = child;
      bHit = true;
    }
    return bHit;
  }

  const btTransform toLocal = aShapeToWorld.inverse();
  cSegment seg;
  seg.o = D(toLocal * avFrom);
  seg.d = D(toLocal * avTo) - seg.o;
  const double fLength = std::sqrt(Dot(seg.d, seg.d));
  if (fLength <= 0) return false;
  seg.mfTolT = kBulletRaySurfaceTolerance / fLength;

  double fT = 0;
  cD3 vNormal;
  eMeet meet = eMeet::Miss;
  int lTriangle = -1;
  switch (apShape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(apShape)->getHalfExtentsWithMargin();
      cSpan span;
      if (ClipSlab(span, seg, 0, h.x()) && ClipSlab(span, seg, 1, h.y()) && ClipSlab(span, seg, 2, h.z())) {
        meet = Meet(span, seg, fT);
        vNormal = span.mvNormal;
      }
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      cSpan span;
      if (ClipSphere(span, seg, cD3{}, static_cast<const btSphereShape*>(apShape)->getRadius())) {
        meet = Meet(span, seg, fT);
        vNormal = span.mvNormal;
      }
      break;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      const auto* pCylinder = static_cast<const btCylinderShape*>(apShape);
      const int a = pCylinder->getUpAxis();
      const btVector3 h = pCylinder->getHalfExtentsWithMargin();
      meet = CylinderPiece(seg, a, cD3{}, h[a], h[(a + 1) % 3], fT, vNormal);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* pCapsule = static_cast<const btCapsuleShape*>(apShape);
      meet = CapsuleMeet(seg, pCapsule->getUpAxis(), pCapsule->getHalfHeight(), pCapsule->getRadius(), fT, vNormal);
      break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    case TERRAIN_SHAPE_PROXYTYPE: {
      cTriangleRay triangles(seg);
      if (apShape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        CastHeightField(static_cast<const btHeightfieldTerrainShape*>(apShape), seg, kBulletRaySurfaceTolerance,
                        triangles);
      } else {
        // The tree is walked along the segment stretched by the tolerance, so that its boxes
        // cannot cut off a surface lying exactly at an end.
        const cD3 vStretch = seg.d * (seg.mfTolT * 2);
        auto* pMesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(apShape));
        pMesh->performRaycast(&triangles, B(seg.o - vStretch), B(seg.o + seg.d + vStretch));
      }
      if (triangles.mbHit) {
        meet = eMeet::Hit;
        fT = triangles.mfT;
        vNormal = triangles.mvNormal;
        lTriangle = triangles.mlTriangle;
      }
      break;
    }
    default:
      break;
  }
  if (meet != eMeet::Hit) return false;
  aHit.mfT = static_cast<float>(fT);
  aHit.mvNormal = (aShapeToWorld.getBasis() * B(vNormal)).normalized();
  aHit.mlTriangle = lTriangle;
  return true;
}

}  // namespace vyke
