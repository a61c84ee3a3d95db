#pragma once

// cFrameSubImage: one small image shown from a rectangle of a frame texture, with the four
// corner vertices that draw it. Its frame and atlas are not owned; whoever made the sub-image
// owns it (the image manager, or the font for glyphs of a custom frame).

#include "engine/graphics/Vertex.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cFrameBitmap;
class cFrameRect;
class cFrameTexture;
class iTexture;

class cFrameSubImage : public iResourceBase, public iScriptableBaseClass {
 public:
  cFrameSubImage(const tString& asName, const tWString& asFullPath, cFrameTexture* apFrameTexture,
                 cFrameBitmap* apFrameBitmap, const cRect2l& aRect, const cVector2l& avFrameSize, int alHandle,
                 cFrameRect* apRect);
  ~cFrameSubImage() override;

  tString GetScriptableClassName() const override { return "cFrameSubImage"; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  iTexture* GetTexture() const;
  // Lets the atlas repack and upload, then recomputes the texture coordinates when they moved.
  void Update();
  void SetUVsDirty() { mbUVsDirty = true; }
  void UpdateUVs();

  cFrameTexture* GetFrameTexture() const { return mpFrameTexture; }
  cFrameBitmap* GetFrameBitmap() const { return mpFrameBitmap; }
  cFrameRect* GetRect() const { return mpRect; }
  // Set by the atlas when it places the image again or drops it.
  void SetRect(cFrameRect* apRect) { mpRect = apRect; }
  // The atlas is going away before the sub-image: it must not be reached afterwards.
  void DetachAtlas() {
    mpRect = nullptr;
    mpFrameBitmap = nullptr;
  }
  const cVector2l& GetFrameSize() const { return mvFrameSize; }
  const cVector2l& GetPosition() const { return mvPosition; }
  const cVector2l& GetSize() const { return mvSize; }
  const tVertexVec& GetVertexVec() const { return mvVertices; }
  int GetHandle() const { return mlHandle; }
  int GetUVVersion() const { return mlUVVersion; }

 private:
  void SetUVs(const cRect2l& aRect);

  cFrameTexture* mpFrameTexture;
  cFrameBitmap* mpFrameBitmap;
  cFrameRect* mpRect;
  cVector2l mvFrameSize;
  cVector2l mvPosition;
  cVector2l mvSize;
  tVertexVec mvVertices;
  int mlHandle;
  bool mbUVsDirty = false;
  int mlUVVersion = 0;
};

}  // namespace vyke
