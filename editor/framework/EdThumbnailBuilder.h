#pragma once

// cEdThumbnailBuilder: renders the 128 x 128 pictures the asset browsers show and keeps them as
// JPEG files in the editor's thumbnail folder, named by the SHA-1 of the source path. It owns a
// world of its own, "ThumbnailWorld", with one box light, a camera and an off-screen viewport;
// owners create the entities to picture there, stage them and call CleanUp when a batch ends.
// Main thread only. Without an engine (tests of the framework alone) it builds nothing.

#include <list>

#include "engine/system/MathTypes.h"
#include "engine/system/SHA1.h"
#include "engine/system/String.h"

namespace vyke {

class cCamera;
class cMeshEntity;
class cViewport;
class cWorld;
class iEditor;
class iEntity3D;
class iFrameBuffer;
class iTexture;

class cEdThumbnailBuilder {
 public:
  static constexpr int kSize = 128;
  // Framing never works on a box smaller than this, so an empty entity puts no NaN in the camera.
  static constexpr float kMinFramedSize = 0.01f;

  explicit cEdThumbnailBuilder(iEditor* apEditor);
  ~cEdThumbnailBuilder();
  cEdThumbnailBuilder(const cEdThumbnailBuilder&) = delete;
  cEdThumbnailBuilder& operator=(const cEdThumbnailBuilder&) = delete;

  iEditor* GetEditor() const { return mpEditor; }
  // Null without an engine.
  cWorld* GetWorld() const;
  cCamera* GetCamera() const;
  iFrameBuffer* GetDestFrameBuffer() const { return mpDestFrameBuffer; }

  // The thumbnail folder, the upper-case SHA-1 digest of the exact path, ".jpg".
  tWString GetThumbnailPath(const tWString& asFile);

  void StageEntity(cMeshEntity* apEntity);
  // Staged entities take no part in later pictures; they stay in the world until CleanUp.
  void UnstageAll();
  // Unstages all and destroys every entity staged since the last clean-up.
  void CleanUp();

  // Stages the entity at the origin, renders and saves; an empty path takes the thumbnail path
  // of the entity's mesh file. False when nothing could be rendered or saved.
  bool BuildEntityThumbnail(cMeshEntity* apEntity, const tWString& asPath);
  // Renders what the caller staged, saved under the file's thumbnail path.
  bool BuildStagedThumbnail(const tWString& asFile);
  // The image stretched to 128 x 128, saved under its thumbnail path. False when it cannot be read.
  bool BuildTextureThumbnail(const tWString& asFile);

  // The camera looks from one of the eight diagonals: the sign of each component of the
  // area-weighted normal sum. Unit length.
  static cVector3f GetViewDiagonal(const cVector3f& avDirectionSum);
  // Aims the camera at what is staged.
  void PlaceCamera();

  const std::list<cMeshEntity*>& GetStaged() const { return mlstStaged; }
  const std::list<cMeshEntity*>& GetCreated() const { return mlstCreated; }

 private:
  // The material the views draw a sub-mesh with when its own could not be made.
  static constexpr const char* kDebugMaterialFile = "debug_material.mat";
  // Gives the entity's sub-meshes without a material the debug material.
  void UseDebugMaterialWhereMissing(cMeshEntity* apEntity);
  bool RenderAndSave(const tWString& asPath);
  bool SaveFrameBuffer(const tWString& asPath);

  cViewport* mpViewport = nullptr;
  iTexture* mpDestTexture = nullptr;
  iFrameBuffer* mpDestFrameBuffer = nullptr;
  iEditor* mpEditor;
  std::list<cMeshEntity*> mlstCreated;
  std::list<cMeshEntity*> mlstStaged;
  cSHA1 mSHA1;
};

}  // namespace vyke
