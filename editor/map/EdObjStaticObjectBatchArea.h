#pragma once

// Static-object batch areas: axis-aligned boxes in the level (type "StaticComboArea") that the
// engine batches static geometry by. Every sub-mesh of every static object is given to the
// best-fitting area (cEdObjStaticObject::AssignSubMeshesToBatchAreas); an area keeps the
// sub-meshes it won, in memory only, to show them. An area is saved as a plain scene object:
// its position is the box centre and its scale the box size; it cannot be rotated. Main thread only.

#include <vector>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cSubMeshEntity;
class iEdWorld;

class cTypeStaticObjectBatchArea : public iEdScnObjType {
 public:
  cTypeStaticObjectBatchArea();
  bool Init() override { return true; }
  // An area has no engine object of its own, only its icon.
  bool AllowNullEngineObject() const override { return true; }
  iEdObjectData* CreateTypeSpecificData() override;

  // Empties every area of this type and hands the areas, in the world's object order, to every
  // static object of the world, which fills them with its sub-meshes. An object about to leave
  // the world takes no part; with abEmptyOnly the areas are only emptied.
  void UpdateAreaContents(iEdObject* apLeaving = nullptr, bool abEmptyOnly = false);
  // The same for the world's "StaticComboArea" type; nothing without one.
  static void UpdateAreaContents(iEdWorld* apWorld, iEdObject* apLeaving = nullptr, bool abEmptyOnly = false);
};

class cEdObjStaticObjectBatchAreaData : public iEdScnObjData {
 public:
  explicit cEdObjStaticObjectBatchAreaData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjStaticObjectBatchArea : public iEdScnObject {
 public:
  // The colour is drawn at random each time the area is made.
  explicit cEdObjStaticObjectBatchArea(iEdObjectData* apData);

  iEngineObject* BuildEngineObject() override { return nullptr; }
  cObjectIcon* BuildIcon() override;
  iEdEditPane* CreateEditPane() override;

  void DrawHelpers(const cEdViewportDrawData* apData) override;
  void DrawNormal(const cEdViewportDrawData* apData) override;
  // The box and every sub-mesh of the contents, flat in the draw's highlight colour.
  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;

  const cColor& GetColor() const { return mColor; }
  const std::vector<cSubMeshEntity*>& GetContents() const { return mvContents; }
  void SetContents(std::vector<cSubMeshEntity*> avContents) { mvContents = std::move(avContents); }

 private:
  void DrawContents(const cEdViewportDrawData* apData, const cColor& aColor);
  void DrawSubMeshes(const cEdViewportDrawData* apData, const cColor& aColor);

  cColor mColor;
  std::vector<cSubMeshEntity*> mvContents;
};

}  // namespace vyke
