#pragma once

// Primitives: simple meshes drawn in the level rather than loaded from a file, with a material,
// shadow and collision switches and a colour. The root type "Primitive" holds the kinds (the
// plane); each kind owns a mesh creator that turns picked points into a new object's data.

#include <memory>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cMesh;
class cRendererCallbackFunctions;
class iEngineMesh;

// Turns the points picked in a viewport into the data of a new primitive.
class iPrimitiveMeshCreator {
 public:
  virtual ~iPrimitiveMeshCreator() = default;
  // The press: starts over at the point.
  virtual void Begin(const cVector3f& avPoint) { (void)avPoint; }
  // Any other release.
  virtual void AddPoint(const cVector3f& avPoint) { (void)avPoint; }
  // What the points held so far make with the mouse's grid point, drawn while placing.
  virtual void DrawPreview(const cVector3f& avMouse, cRendererCallbackFunctions* apFunctions) {
    (void)avMouse, (void)apFunctions;
  }
  virtual bool IsComplete() const { return false; }
  // Fills the new object's data from the points and the creator's material and switches.
  virtual void SetUpCreationData(iEdObjectData* apData);
  virtual void Reset() {}

  void SetMaterial(const tString& asMaterial) { msMaterial = asMaterial; }
  void SetCastShadows(bool abX) { mbCastShadows = abX; }
  void SetCollides(bool abX) { mbCollides = abX; }

 private:
  tString msMaterial;
  bool mbCastShadows = false;
  bool mbCollides = true;
};

class cTypePrimitive : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_Material = 110,         // string
    eProp_CastShadows = 110,      // bool
    eProp_Collides = 111,         // bool
    eProp_DiffuseColorMul = 110,  // colour
  };

  cTypePrimitive();
  // Adds the plane and registers the primitives as placement surfaces.
  bool Init() override;
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

class iPrimitiveSubType : public iEdScnObjType {
 public:
  iPrimitiveSubType(const tWString& asName, const tString& asXmlElementName, iPrimitiveMeshCreator* apCreator);
  iPrimitiveMeshCreator* GetMeshCreator() const { return mpMeshCreator.get(); }

 private:
  std::unique_ptr<iPrimitiveMeshCreator> mpMeshCreator;
};

class iEdScnObjPrimitive : public iEdScnObject {
 public:
  explicit iEdScnObjPrimitive(iEdObjectData* apData) : iEdScnObject(apData) {}

  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  iEngineObject* BuildEngineObject() override;
  // No icon, and the mesh's outline only while selected.
  bool DrawsHelpersUnselected() const override { return false; }
  // The mesh the kind builds; null when it cannot.
  virtual cMesh* CreateMesh() = 0;

  // The editor's form of the path; a material that does not load keeps its name, with a warning,
  // and leaves the mesh as it was.
  void SetMaterial(const tString& asPath);
  const tString& GetMaterial() const { return msMaterial; }
  iEngineMesh* GetEngineMesh() const;

 private:
  tString msMaterial;
  bool mbCastShadows = false;
  bool mbCollides = true;
  cColor mDiffuseColorMul = cColor(0, 0, 0, 1);
};

}  // namespace vyke
