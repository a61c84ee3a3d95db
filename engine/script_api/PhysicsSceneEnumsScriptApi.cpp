/*
 * Gives the engine's C++ enums to the script registry so that scripts can write the same constant
 * names as the engine. A call passes one enum name and a list of pairs: the string a script sees,
 * and the C++ constant that supplies its number. The work is split between two functions that take
 * and return nothing and share no data, so their whole effect is what they leave in the registry.
 * One covers shapes, accuracy, velocity axes, joints and character directions; the other covers
 * scene, light, camera, sound entity and ID enums. A script declaration that names one of these
 * enums needs it registered first.
 */
#include "engine/script_api/ScriptEnumRegistration.h"

#include "engine/graphics/RendererCallback.h"
#include "engine/physics/CollideShapeType.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/IDManager.h"

namespace vyke {

// The numbers are read from the C++ constants, so renumbering an enum in its header reaches
// scripts with the next build. The strings are not tied to the constants. Renaming a constant
// stops the build here, but a newly added one does not, and scripts can't name it until it gets a
// line of its own.
void RegisterPhysicsEnums() {
  // _LastEnum goes in as an ordinary entry, so a script can pass it wherever the enum is accepted.
  // C++ code that takes such a value from a script can't assume it is one of the entries above it.
  RegisterScriptEnum("eCollideShapeType", {
      {"eCollideShapeType_Null", eCollideShapeType_Null},
      {"eCollideShapeType_Box", eCollideShapeType_Box},
      {"eCollideShapeType_Sphere", eCollideShapeType_Sphere},
      {"eCollideShapeType_Cylinder", eCollideShapeType_Cylinder},
      {"eCollideShapeType_Capsule", eCollideShapeType_Capsule},
      {"eCollideShapeType_ConvexHull", eCollideShapeType_ConvexHull},
      {"eCollideShapeType_Mesh", eCollideShapeType_Mesh},
      {"eCollideShapeType_Compound", eCollideShapeType_Compound},
      {"eCollideShapeType_StaticScene", eCollideShapeType_StaticScene},
      {"eCollideShapeType_HeightMap", eCollideShapeType_HeightMap},
      {"eCollideShapeType_LastEnum", eCollideShapeType_LastEnum},
  });
  RegisterScriptEnum("ePhysicsAccuracy", {
      {"ePhysicsAccuracy_Low", ePhysicsAccuracy_Low},
      {"ePhysicsAccuracy_Medium", ePhysicsAccuracy_Medium},
      {"ePhysicsAccuracy_High", ePhysicsAccuracy_High},
      {"ePhysicsAccuracy_LastEnum", ePhysicsAccuracy_LastEnum},
  });
  // The order of the lines doesn't set the values: each pair carries its own number, so lines can
  // be moved without changing what a script gets.
  RegisterScriptEnum("eVelocityAxes", {
      {"eVelocityAxes_XZ", eVelocityAxes_XZ},
      {"eVelocityAxes_Y", eVelocityAxes_Y},
      {"eVelocityAxes_XYZ", eVelocityAxes_XYZ},
      {"eVelocityAxes_LastEnum", eVelocityAxes_LastEnum},
  });
  // These are the numbers ToJoint compares with GetType() before it casts. A joint of type
  // ePhysicsJointType_Hinge comes back from ToJointHinge, while ToJointBall and ToJointSlider
  // answer null for it.
  RegisterScriptEnum("ePhysicsJointType", {
      {"ePhysicsJointType_Ball", ePhysicsJointType_Ball},
      {"ePhysicsJointType_Hinge", ePhysicsJointType_Hinge},
      {"ePhysicsJointType_Slider", ePhysicsJointType_Slider},
      {"ePhysicsJointType_LastEnum", ePhysicsJointType_LastEnum},
  });
  RegisterScriptEnum("ePhysicsJointSpeed", {
      {"ePhysicsJointSpeed_Linear", ePhysicsJointSpeed_Linear},
      {"ePhysicsJointSpeed_Angular", ePhysicsJointSpeed_Angular},
      {"ePhysicsJointSpeed_LastEnum", ePhysicsJointSpeed_LastEnum},
  });
  RegisterScriptEnum("eCharDir", {
      {"eCharDir_Forward", eCharDir_Forward},
      {"eCharDir_Right", eCharDir_Right},
      {"eCharDir_LastEnum", eCharDir_LastEnum},
  });
}

// The constants come from graphics, scene, sound and system headers, so this function builds only
// while the headers of those parts are included above.
void RegisterSceneEnums() {
  // This list and eObjectVariabilityFlag close with _All and have no _LastEnum, so a script can't
  // use _LastEnum as a loop limit for them.
  RegisterScriptEnum("eSceneRenderFlag", {
      {"eSceneRenderFlag_World", eSceneRenderFlag_World},
      {"eSceneRenderFlag_Gui", eSceneRenderFlag_Gui},
      {"eSceneRenderFlag_PostEffects", eSceneRenderFlag_PostEffects},
      {"eSceneRenderFlag_All", eSceneRenderFlag_All},
  });
  RegisterScriptEnum("eObjectVariabilityFlag", {
      {"eObjectVariabilityFlag_Static", eObjectVariabilityFlag_Static},
      {"eObjectVariabilityFlag_Dynamic", eObjectVariabilityFlag_Dynamic},
      {"eObjectVariabilityFlag_All", eObjectVariabilityFlag_All},
  });
  // Light kinds reach scripts twice, here and as the eEntityType_Light entries below. They are
  // separate enums with their own numbering: compare eLightType_Spot with a light type, and
  // eEntityType_LightSpot with an entity type, never one with the other.
  RegisterScriptEnum("eLightType", {
      {"eLightType_Point", eLightType_Point},
      {"eLightType_Spot", eLightType_Spot},
      {"eLightType_Box", eLightType_Box},
      {"eLightType_Directional", eLightType_Directional},
      {"eLightType_LastEnum", eLightType_LastEnum},
  });
  RegisterScriptEnum("eWorldContainerType", {
      {"eWorldContainerType_Static", eWorldContainerType_Static},
      {"eWorldContainerType_Dynamic", eWorldContainerType_Dynamic},
      {"eWorldContainerType_LastEnum", eWorldContainerType_LastEnum},
  });
  RegisterScriptEnum("eLightBoxBlendFunc", {
      {"eLightBoxBlendFunc_Replace", eLightBoxBlendFunc_Replace},
      {"eLightBoxBlendFunc_Add", eLightBoxBlendFunc_Add},
      {"eLightBoxBlendFunc_Blend", eLightBoxBlendFunc_Blend},
      {"eLightBoxBlendFunc_LastEnum", eLightBoxBlendFunc_LastEnum},
  });
  RegisterScriptEnum("eViewportMessage", {
      {"eViewportMessage_OnPreWorldDraw", eViewportMessage_OnPreWorldDraw},
      {"eViewportMessage_OnPostWorldDraw", eViewportMessage_OnPostWorldDraw},
      {"eViewportMessage_LastEnum", eViewportMessage_LastEnum},
  });
  RegisterScriptEnum("eRendererMessage", {
      {"eRendererMessage_PostSolid", eRendererMessage_PostSolid},
      {"eRendererMessage_PostTranslucent", eRendererMessage_PostTranslucent},
      {"eRendererMessage_PostGeometryBuffer", eRendererMessage_PostGeometryBuffer},
      {"eRendererMessage_LastEnum", eRendererMessage_LastEnum},
  });
  RegisterScriptEnum("eBillboardType", {
      {"eBillboardType_Point", eBillboardType_Point},
      {"eBillboardType_Axis", eBillboardType_Axis},
      {"eBillboardType_FixedAxis", eBillboardType_FixedAxis},
      {"eBillboardType_LastEnum", eBillboardType_LastEnum},
  });
  RegisterScriptEnum("eCameraMoveMode", {
      {"eCameraMoveMode_Walk", eCameraMoveMode_Walk},
      {"eCameraMoveMode_Fly", eCameraMoveMode_Fly},
      {"eCameraMoveMode_LastEnum", eCameraMoveMode_LastEnum},
  });
  RegisterScriptEnum("eCameraRotateMode", {
      {"eCameraRotateMode_EulerAngles", eCameraRotateMode_EulerAngles},
      {"eCameraRotateMode_Matrix", eCameraRotateMode_Matrix},
      {"eCameraRotateMode_LastEnum", eCameraRotateMode_LastEnum},
  });
  RegisterScriptEnum("eLensFlareType", {
      {"eLensFlareType_AnamorphicFlare", eLensFlareType_AnamorphicFlare},
      {"eLensFlareType_Halo", eLensFlareType_Halo},
      {"eLensFlareType_MultiIris", eLensFlareType_MultiIris},
      {"eLensFlareType_LastEnum", eLensFlareType_LastEnum},
  });
  // As with lights, the rope kinds also have entity types of their own, eEntityType_RopeEntity3D
  // and eEntityType_RopeEntityBillboard, whose numbers are not interchangeable with these.
  RegisterScriptEnum("eRopeType", {
      {"eRopeType_3D", eRopeType_3D},
      {"eRopeType_Billboard", eRopeType_Billboard},
      {"eRopeType_LastEnum", eRopeType_LastEnum},
  });
  // Scripts get these three values and no _LastEnum entry.
  RegisterScriptEnum("eSoundEntityDataType", {
      {"eSoundEntityDataType_SoundEntityData", eSoundEntityDataType_SoundEntityData},
      {"eSoundEntityDataType_SoundFile", eSoundEntityDataType_SoundFile},
      {"eSoundEntityDataType_SoundEvent", eSoundEntityDataType_SoundEvent},
  });
  // eEntityType_PhysicsBody is the tag ToBody tests before it turns an entity handle into a body
  // handle. A new C++ entity type needs a line here before scripts can name it, although C++
  // checks of the type work without one.
  RegisterScriptEnum("eEntityType", {
      {"eEntityType_Beam", eEntityType_Beam},
      {"eEntityType_BeamEnd", eEntityType_BeamEnd},
      {"eEntityType_Billboard", eEntityType_Billboard},
      {"eEntityType_BillboardGroup", eEntityType_BillboardGroup},
      {"eEntityType_MeshEntity", eEntityType_MeshEntity},
      {"eEntityType_SubMeshEntity", eEntityType_SubMeshEntity},
      {"eEntityType_ClothEntity", eEntityType_ClothEntity},
      {"eEntityType_DummyRenderable", eEntityType_DummyRenderable},
      {"eEntityType_RopeEntityBillboard", eEntityType_RopeEntityBillboard},
      {"eEntityType_RopeEntity3D", eEntityType_RopeEntity3D},
      {"eEntityType_FogArea", eEntityType_FogArea},
      {"eEntityType_ForceField", eEntityType_ForceField},
      {"eEntityType_GuiSetEntity", eEntityType_GuiSetEntity},
      {"eEntityType_LensFlare", eEntityType_LensFlare},
      {"eEntityType_LightSpot", eEntityType_LightSpot},
      {"eEntityType_LightPoint", eEntityType_LightPoint},
      {"eEntityType_LightBox", eEntityType_LightBox},
      {"eEntityType_LightDirectional", eEntityType_LightDirectional},
      {"eEntityType_ExposureArea", eEntityType_ExposureArea},
      {"eEntityType_LightMaskBox", eEntityType_LightMaskBox},
      {"eEntityType_PhysicsBody", eEntityType_PhysicsBody},
      {"eEntityType_ParticleSystem", eEntityType_ParticleSystem},
      {"eEntityType_ParticleEmitter", eEntityType_ParticleEmitter},
      {"eEntityType_SoundEntity", eEntityType_SoundEntity},
      {"eEntityType_LastEnum", eEntityType_LastEnum},
  });
  // Comes from a system header, yet is registered with the scene enums, so a caller that runs just
  // RegisterPhysicsEnums doesn't register it.
  RegisterScriptEnum("eIDSpace", {
      {"eIDSpace_Default", eIDSpace_Default},
      {"eIDSpace_Script", eIDSpace_Script},
      {"eIDSpace_SubEntity", eIDSpace_SubEntity},
      {"eIDSpace_Manual", eIDSpace_Manual},
      {"eIDSpace_LastEnum", eIDSpace_LastEnum},
  });
}

}  // namespace vyke
