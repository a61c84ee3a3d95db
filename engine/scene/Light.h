#pragma once

// iLight: the base of the world's lights. A light keeps its mask box and gobo texture and
// puts itself into its world's awake set when it has something to animate. Owned by its world.

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cLightMaskBox;
class cResources;
class cWorld;
class iTexture;

enum eLightType {
  eLightType_Point = 0,
  eLightType_Spot = 1,
  eLightType_Box = 2,
  eLightType_Directional = 3,
  eLightType_LastEnum
};

class iLight : public iRenderableEntity {
 public:
  iLight(const tString& asName, cResources* apResources, eLightType aType);
  // Gives the gobo texture back to the texture manager.
  ~iLight() override;

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Light; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  eLightType GetLightType() const { return mLightType; }

  // The mask box is not owned.
  void SetMask(cLightMaskBox* apMask) { mpMask = apMask; }
  cLightMaskBox* GetMask() const { return mpMask; }
  // The light takes over the texture's user.
  void SetGoboTexture(iTexture* apTexture);
  iTexture* GetGoboTexture() const { return mpGoboTexture; }

  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }
  void MarkAsleep() { mbAwake = false; }
  // Enters the world's awake set.
  void WakeUp();
  bool IsAwake() const { return mbAwake; }

 protected:
  cResources* mpResources;

 private:
  eLightType mLightType;
  cLightMaskBox* mpMask = nullptr;
  iTexture* mpGoboTexture = nullptr;
  cWorld* mpWorld = nullptr;
  bool mbAwake = false;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
