#pragma once

// The billboard icon a scene object shows at its position, at a fixed size on screen.

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdViewport;
class iEdScnObject;

class cObjectIcon {
 public:
  cObjectIcon(iEdScnObject* apParent, const tString& asImageName);
  virtual ~cObjectIcon();
  cObjectIcon(const cObjectIcon&) = delete;
  cObjectIcon& operator=(const cObjectIcon&) = delete;

  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }
  const cVector3f& GetPosition() const { return mvPosition; }
  void SetVisible(bool abX) { mbVisible = abX; }
  bool IsVisible() const { return mbVisible; }
  const tString& GetImageName() const { return msImageName; }

  // The icon is a square facing the camera, kIconScreenSize pixels wide at any distance.
  static constexpr float kIconScreenSize = 32;
  virtual bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, float* apDistance);
  virtual bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect);

 private:
  iEdScnObject* mpParent;
  tString msImageName;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  bool mbVisible = true;
};

}  // namespace vyke
