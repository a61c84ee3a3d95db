#pragma once

// cSphericalHarmonicsGenerator: computes the spherical-harmonics irradiance of box lights.
// Every box light of a build is a probe: the main thread renders the world around it into the
// six faces of a float cube, a few faces per Update so the editor stays responsive, and worker
// threads project the read-back faces onto the basis. The pass repeats once per bounce, each
// seeing the light the previous pass stored. One per level document, which owns it; the world
// and the scene are not owned.

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "engine/graphics/SphericalHarmonics.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cCamera;
class cGraphics;
class cLightBox;
class cScene;
class cViewport;
class cWorld;
class iEntity3D;
class iFrameBuffer;
class iMutex;
class iThread;
class iThreadSleepCondition;
class iTexture;
class cSphericalHarmonicsGeneratorThread;

// One probe's work in one pass. The bitmaps are owned; an empty list after reading means the
// render failed or the probe is gone.
class cSHProbeJob {
 public:
  ~cSHProbeJob();
  void DeleteBitmaps();

  std::vector<cBitmap*> mvBitmaps;
  std::vector<cVector3f> mvCoefficients;
  int mlFacesRendered = 0;
  tID mProbeID;
};

class cSphericalHarmonicsGenerator {
 public:
  cSphericalHarmonicsGenerator(cScene* apScene, cGraphics* apGraphics, int alFaceSize = 128, int alBandNum = 3);
  ~cSphericalHarmonicsGenerator();
  cSphericalHarmonicsGenerator(const cSphericalHarmonicsGenerator&) = delete;
  cSphericalHarmonicsGenerator& operator=(const cSphericalHarmonicsGenerator&) = delete;

  void SetWorld(cWorld* apWorld);
  cWorld* GetWorld() const { return mpWorld; }
  void ClearHiddenEntities() { mvHiddenEntities.clear(); }
  // Hidden while the faces render, for example the editor's own helpers.
  void AddHiddenEntity(iEntity3D* apEntity);

  // Builds the set asSetName of every light of the list that uses spherical harmonics. Does
  // nothing without a world. The list stays the caller's: only the lights' IDs are kept, so
  // there is nothing to hand over and delete.
  void Start(const std::vector<cLightBox*>& avLights, const tString& asSetName);
  // One step of the running build; call every frame.
  void Update();
  // Aborts a build; nothing is applied.
  void Reset();

  // Projects one probe's six face bitmaps (RGBA32, square, a size the tables know); empty
  // (logged) otherwise. Any thread.
  std::vector<cVector3f> ComputeCoefficients(const std::vector<cBitmap*>& avFaces) const;

  bool IsActive() const { return mbActive; }
  int GetPass() const { return mlPass; }
  int GetProgressDone() const;
  int GetProgressTotal() const { return mlProgressTotal; }
  int GetFaceSize() const { return mlFaceSize; }
  int GetBandNum() const { return mlBandNum; }
  int GetThreadNum() const { return static_cast<int>(mvThreads.size()); }
  cViewport* GetViewport() const { return mpViewport; }
  cCamera* GetCamera() const { return mpCamera; }
  iTexture* GetFaceTexture(int alFace) const { return mvFaceTextures[static_cast<size_t>(alFace)]; }
  // The rotation of the camera for face 0 to 5.
  static const cMatrixf& GetFaceMatrix(int alFace);

  void SetLightBoost(float afX) { mfLightBoost = afX; }
  void SetMaxDistance(float afX) { mfMaxDistance = afX; }
  void SetBounceNum(int alX) { mlBounceNum = alX; }
  void SetQuality(int alX) { mlQuality = alX; }
  void SetUseFog(bool abX) { mbUseFog = abX; }
  void SetUseDepthOfField(bool abX) { mbUseDepthOfField = abX; }
  void SetUseSkybox(bool abX) { mbUseSkybox = abX; }
  void SetSampleScale(float afX) { mfSampleScale = afX; }

 private:
  friend class cSphericalHarmonicsGeneratorThread;

  void QueuePass();
  void ApplyFinishedJobs();
  cLightBox* FindProbe(const tID& aID) const;
  void RenderFace(const cVector3f& avPos, int alFace);
  // Marks every terrain tile stale and empties the deferred renderer's tile slots.
  void ResetTerrainTiles();
  cBitmap* ReadFace(int alFace);
  const cSHCubeFaceTable* FindTable(int alFace, int alSize) const;
  // Worker side: the next job to project, or null (under the mutex).
  cSHProbeJob* TakeThreadJob();
  void FinishThreadJob(cSHProbeJob* apJob);
  int RenderedFaceSize() const;

  cWorld* mpWorld = nullptr;
  cCamera* mpCamera = nullptr;
  cViewport* mpViewport = nullptr;
  cGraphics* mpGraphics;
  cScene* mpScene;
  std::vector<iTexture*> mvFaceTextures;
  std::vector<iFrameBuffer*> mvFaceFrameBuffers;
  int mlBandNum;
  int mlFaceSize;
  std::vector<std::unique_ptr<cSHCubeFaceTable>> mvBasisTables;

  // mpMutex guards the three queues, mbWorkAvailable and mlProgressDone; the threads sleep on
  // mpCondition, whose lock is taken before the mutex where both are held.
  std::unique_ptr<iMutex> mpMutex;
  std::unique_ptr<iThreadSleepCondition> mpCondition;
  std::vector<std::unique_ptr<cSphericalHarmonicsGeneratorThread>> mvThreadFuncs;
  std::vector<std::unique_ptr<iThread>> mvThreads;
  // The render queue is the main thread's; the other two and the flag are shared.
  std::deque<cSHProbeJob*> mlstRenderJobs;
  std::deque<cSHProbeJob*> mlstThreadJobs;
  std::deque<cSHProbeJob*> mlstFinishedJobs;
  // Written under mpMutex, read by the sleeping threads under the condition's lock.
  std::atomic<bool> mbWorkAvailable{false};

  std::vector<tID> mvProbeIDs;
  tString msSetName = "Default";
  bool mbActive = false;
  int mlPass = 0;
  int mlProgressTotal = 0;
  int mlProgressDone = 0;
  float mfSampleScale = 0.125f;
  float mfLightBoost = 1;
  float mfMaxDistance = 200;
  int mlBounceNum = 3;
  int mlQuality = 1;
  bool mbUseFog = true;
  bool mbUseDepthOfField = true;
  bool mbUseSkybox = true;
  std::vector<std::pair<tID, bool>> mvHiddenEntities;
};

}  // namespace vyke
