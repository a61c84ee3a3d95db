#include "editor/editmodes/EdCamControllers.h"

#include "editor/editmodes/EdViewportCamera.h"

namespace vyke {

void cCamControllerFly::ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos,
                                          const cVector3f& avTarget, cVector3f* apBack, cVector3f* apUp,
                                          cVector3f* apRight) {
  AxesFromAngles(apCamera->GetLookAngles(), avPos, avPos, avTarget, apBack, apUp, apRight);
}

}  // namespace vyke
