// Reading a COLLADA document: the asset settings, the order of the libraries, the shared source
// arrays, and the libraries of images, effects, materials, lights and skin controllers.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <memory>

#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

using namespace collada;

// These are the values of a document that states nothing: no axis change and a scale of 1.
// ReadAsset writes only what it finds, so without this reset a loader used twice would carry the
// settings of the first document into the second.
void cMeshLoaderCollada::ResetDocumentSettings() {
  mbZUp = false;
  mfUnitScale = 1;
  mbExtraScaling = false;
}

// For a Z-up document (1, 2, 3) becomes (-1, 3, 2). Swapping two axes alone would mirror the mesh;
// the negated x makes it a pure rotation, so triangle winding is kept. Applying it twice gives the
// original vector back.
cVector3f cMeshLoaderCollada::ConvertAxis(const cVector3f& avVec) const {
  return mbZUp ? cVector3f(-avVec.x, avVec.z, avVec.y) : avVec;
}

namespace {

// Overwrites only the settings that the document states, so the caller must have set defaults
// before. A missing asset element is logged but does not stop the load, which goes on with those
// defaults.
void ReadAsset(cXmlElement* apRoot, bool& abZUp, float& afUnitScale, bool& abExtraScaling) {
  cXmlElement* pAsset = Child(apRoot, "asset");
  if (pAsset == nullptr) {
    Error(kLogMask, "Couldn't find asset element!\n");
    return;
  }
  if (cXmlElement* pUp = Child(pAsset, "up_axis")) {
    const tString* pText = Text(pUp);
    // The comparison is exact: any other text, or none, means that no axis is converted.
    abZUp = pText && *pText == "Z_UP";
  }
  if (Child(pAsset, "vyke2scaling")) abExtraScaling = true;
  if (cXmlElement* pUnit = Child(pAsset, "unit")) {
    for (const tXmlAttribute& attribute : pUnit->GetAttributes()) {
      // The fallback of 0 sends an unreadable number into the check below. If there is no meter
      // attribute, the scale of 1 from the reset remains.
      if (attribute.msName == "meter") afUnitScale = cString::ToFloat(attribute.msValue.c_str(), 0);
    }
    // A scale that is not a positive number would collapse or mirror every mesh.
    if (!(afUnitScale > 0) || !std::isfinite(afUnitScale)) {
      Warning("Unit scale '%s' of the document is not a positive number, using 1\n",
              Attr(pUnit, "meter").c_str());
      afUnitScale = 1;
    }
  }
}

// Takes the start and end time from the extra element of the scene. Without that element the delta
// is -1, a value that no range running forward can give.
void ReadSceneTimes(cXmlElement* apScene, cColladaScene& aScene) {
  cXmlElement* pExtra = Child(apScene, "extra");
  if (pExtra == nullptr) {
    aScene.mfStartTime = 0;
    aScene.mfEndTime = 0;
    aScene.mfDeltaTime = -1;
    Warning("No 'extra scene' element found!\n");
    return;
  }
  ForEachChild(pExtra, "technique", [&](cXmlElement* pTechnique) {
    const tString sProfile = Attr(pTechnique, "profile");
    if (sProfile == "MAYA" || sProfile == "FCOLLADA") {
      ForEachChild(pTechnique, nullptr, [&](cXmlElement* pParam) {
        tString sKey = Attr(pParam, "name");
        // A parameter can be named by its name attribute or by its own tag. Lowering the case lets
        // START_TIME and start_time both match.
        if (sKey.empty()) sKey = pParam->GetValue();
        sKey = cString::ToLowerCase(sKey);
        const tString* pText = Text(pParam);
        if (pText == nullptr) return;
        const float fValue = cString::ToFloat(pText->c_str(), 0);
        if (sKey == "start_time") aScene.mfStartTime = fValue;
        if (sKey == "end_time") aScene.mfEndTime = fValue;
      });
    }
    // Computed only after the parameters of a technique have been read, since start and end may
    // come in either order. A start of 0.5 and an end of 2.5 give 2.
    aScene.mfDeltaTime = aScene.mfEndTime - aScene.mfStartTime;
  });
}

}  // namespace

// Parses the document and hands each library to its loader. Lists are added to, not cleared here.
// True means that the XML was read and its libraries visited, not that every record was complete:
// a controller dropped for lack of values shows in mbLoadComplete instead.
bool cMeshLoaderCollada::ParseDocument(const tWString& asFile, std::vector<cColladaImage>* apImages,
                                       std::vector<cColladaTexture>* apTextures,
                                       std::vector<cColladaMaterial>* apMaterials,
                                       std::vector<cColladaLight>* apLights,
                                       std::vector<cColladaGeometry>* apGeometries,
                                       std::vector<cColladaController>* apControllers,
                                       std::vector<cColladaAnimation>* apAnimations, cColladaScene* apScene) {
  // Read with the engine's own parser, whose element model the COLLADA readers share (texts,
  // attributes in order). A file that cannot be opened fails without a line; one that is there
  // but is no XML is reported.
  auto pDoc = std::make_unique<cXmlDocumentTiny>();
  if (!pDoc->ParseFile(asFile)) {
    if (cSystem::FileExists(asFile)) {
      Error(kLogMask, "Couldn't load Collada XML file '%s'!\n", cString::To8Char(asFile).c_str());
    }
    return false;
  }
  // Must come before ReadAsset, and both before any loader, so that the settings are final when
  // the records are built.
  ResetDocumentSettings();
  cXmlElement* pRoot = pDoc.get();
  ReadAsset(pRoot, mbZUp, mfUnitScale, mbExtraScaling);

  // Lights get a pass of their own ahead of the scene, because LoadSceneNode is handed the light
  // list and the library may stand anywhere in the document.
  if (apLights) {
    ForEachChild(pRoot, nullptr, [&](cXmlElement* pChild) {
      if (Attr(pChild, "type") == "LIGHT" || pChild->GetValue() == "library_lights") LoadLights(pChild, *apLights);
    });
  }

  if (apScene) {
    cXmlElement* pScene = nullptr;
    if (cXmlElement* pLibrary = Child(pRoot, "library_visual_scenes")) {
      pScene = Child(pLibrary, "visual_scene");
      if (pScene == nullptr) Warning("No visual scene element found!\n");
    }
    // Fallback for documents that keep their nodes straight under a scene element instead of in a
    // library of visual scenes.
    if (pScene == nullptr) pScene = Child(pRoot, "scene");
    if (pScene == nullptr) {
      Warning("No scene element found!\n");
    } else {
      ReadSceneTimes(pScene, *apScene);
      ForEachChild(pScene, "node",
                   [&](cXmlElement* pNode) { LoadSceneNode(pNode, &apScene->mRoot, *apScene, apLights); });
    }
  }

  // The remaining libraries are handled in document order. Each is recognised either by its type
  // attribute or by its tag, and skipped if its output is null.
  ForEachChild(pRoot, nullptr, [&](cXmlElement* pChild) {
    const tString sType = Attr(pChild, "type");
    const tString& sName = pChild->GetValue();
    if ((sType == "IMAGE" || sName == "library_images") && apImages) {
      LoadImages(pChild, *apImages);
    } else if ((sType == "TEXTURE" || sName == "library_effects") && apTextures) {
      LoadTextures(pChild, *apTextures);
    } else if ((sType == "MATERIAL" || sName == "library_materials") && apMaterials) {
      LoadMaterials(pChild, *apMaterials);
    } else if ((sType == "GEOMETRY" || sName == "library_geometries") && apGeometries) {
      LoadGeometry(pChild, *apGeometries);
    } else if ((sType == "ANIMATION" || sName == "library_animations") && apAnimations) {
      LoadAnimations(pChild, *apAnimations);
    } else if ((sType == "CONTROLLER" || sName == "library_controllers") && apControllers && apGeometries) {
      LoadControllers(pChild, *apControllers, apGeometries);
    }
  });
  return true;
}

// Turns a source element into vectors, using stride and count from its accessor and the numbers
// from its array. On a missing part it warns and leaves avArray as it was, so the caller has to
// cope with an array that did not grow.
void cMeshLoaderCollada::LoadVertexArray(cXmlElement* apSource, std::vector<cVector3f>& avArray) {
  cXmlElement* pTechnique = Child(apSource, "technique_common");
  if (pTechnique == nullptr) pTechnique = Child(apSource, "technique");
  if (pTechnique == nullptr) {
    Warning("No technique or technique_common element found!\n");
    return;
  }
  cXmlElement* pAccessor = Child(pTechnique, "accessor");
  if (pAccessor == nullptr) {
    Warning("No accessor element for source data found!\n");
    return;
  }
  const int lStride = cString::ToInt(Attr(pAccessor, "stride").c_str(), 0);
  const int lCount = cString::ToInt(Attr(pAccessor, "count").c_str(), 0);
  cXmlElement* pData = Child(apSource, "float_array");
  if (pData == nullptr) pData = Child(apSource, "array");
  if (pData == nullptr) {
    Warning("No data found!\n");
    return;
  }
  const tString* pText = Text(pData);
  if (pText == nullptr) {
    Warning("No text found!\n");
    return;
  }
  // Without a stride the values hold no elements; a count alone never grows the array past
  // what the text can fill, so a huge count in a small file allocates nothing.
  const tFloatVec vValues = Floats(pText);
  // Integer division drops an incomplete last element: 10 values with a stride of 3 give 3
  // elements, and the tenth value is unused.
  const size_t lElements = lStride > 0 ? vValues.size() / static_cast<size_t>(lStride) : 0;
  const size_t lWanted = lCount > 0 ? static_cast<size_t>(lCount) : 0;
  if (lElements != lWanted) {
    // Stride and count come from the file; their product is only reported, in 64 bits.
    Warning("Vertex array in does not have correct number of values stored. %zu instead of %lld\n",
            vValues.size(), static_cast<long long>(lStride) * lCount);
  }
  // The smaller of claim and content decides, which also keeps every read below inside vValues. A
  // count of 4 over those 3 elements is warned about and fills 3.
  const size_t lFill = std::min(lWanted, lElements);
  // The array only ever grows; elements past lFill keep what they held.
  if (avArray.size() < lFill) avArray.resize(lFill, cVector3f(0, 0, 0));
  for (size_t i = 0; i < lFill; ++i) {
    const size_t lBase = i * static_cast<size_t>(lStride);
    avArray[i].x = vValues[lBase];
    // A stride of 1 sets x alone and a stride of 2 sets x and y. With 4 or more, the values after
    // the third are stepped over.
    if (lStride >= 2) avArray[i].y = vValues[lBase + 1];
    if (lStride >= 3) avArray[i].z = vValues[lBase + 2];
  }
}

// The source is the text of init_from where that element exists, otherwise the source attribute.
// Repeated ids are all kept, and GetTextureFile then uses the first.
void cMeshLoaderCollada::LoadImages(cXmlElement* apLibrary, std::vector<cColladaImage>& avImages) {
  ForEachChild(apLibrary, "image", [&](cXmlElement* pImage) {
    cColladaImage image;
    image.msId = Attr(pImage, "id");
    image.msName = Attr(pImage, "name");
    if (cXmlElement* pInit = Child(pImage, "init_from")) {
      const tString* pText = Text(pInit);
      image.msSource = pText ? *pText : tString();
    } else {
      image.msSource = Attr(pImage, "source");
    }
    avImages.push_back(std::move(image));
  });
}

namespace {

// One newparam of an effect: its sid, the tag of its first child as type, and the name it points
// on to. LoadTextures follows these from the diffuse texture to the image.
struct cEffectParam {
  tString msSid;
  tString msType;
  tString msValue;
};

}  // namespace

// Makes one texture record per effect, holding the id of the image behind its diffuse colour. A
// return inside the callback gives up the current effect only; the others are still read.
void cMeshLoaderCollada::LoadTextures(cXmlElement* apLibrary, std::vector<cColladaTexture>& avTextures) {
  ForEachChild(apLibrary, nullptr, [&](cXmlElement* pEffect) {
    cColladaTexture texture;
    texture.msId = Attr(pEffect, "id");
    cXmlElement* pProfile = Child(pEffect, "profile_COMMON");
    // Without a common profile the image is named directly by an input with the semantic IMAGE. If
    // several are present, the last one wins.
    if (pProfile == nullptr) {
      ForEachChild(pEffect, "technique", [&](cXmlElement* pTechnique) {
        ForEachChild(pTechnique, "input", [&](cXmlElement* pInput) {
          if (Attr(pInput, "semantic") == "IMAGE") texture.msImage = Attr(pInput, "source");
        });
      });
      avTextures.push_back(std::move(texture));
      return;
    }
    std::vector<cEffectParam> vParams;
    ForEachChild(pProfile, "newparam", [&](cXmlElement* pParam) {
      cEffectParam param;
      param.msSid = Attr(pParam, "sid");
      cXmlElement* pType = FirstChild(pParam);
      if (pType) param.msType = pType->GetValue();
      // Only these two types point on to something else. For any other type the value stays empty,
      // and since sData is set only when a type was read, pType cannot be null below.
      const char* sData = param.msType == "surface" ? "init_from" : param.msType == "sampler2D" ? "source" : nullptr;
      if (sData) {
        cXmlElement* pData = Child(pType, sData);
        if (pData == nullptr) {
          Warning("Data element '%s' missing from newparam '%s'\n", sData, param.msSid.c_str());
        } else if (const tString* pText = Text(pData)) {
          param.msValue = *pText;
        }
      }
      vParams.push_back(std::move(param));
    });
    cXmlElement* pTechnique = Child(pProfile, "technique");
    if (pTechnique == nullptr) {
      Warning("No effect technique element found!\n");
      return;
    }
    cXmlElement* pShading = FirstChild(pTechnique);
    // The shading element is normally the first child. If an extra element comes first, the child
    // right after it is taken: the flag is still false on the first visit and true on the second,
    // and later children are ignored once pShading is set.
    if (pShading && pShading->GetValue() == "extra") {
      pShading = nullptr;
      bool bAfterExtra = false;
      ForEachChild(pTechnique, nullptr, [&](cXmlElement* pChild) {
        if (pShading) return;
        if (bAfterExtra) pShading = pChild;
        bAfterExtra = true;
      });
    }
    if (pShading == nullptr) {
      Warning("No effect type element found!\n");
      return;
    }
    cXmlElement* pDiffuse = Child(pShading, "diffuse");
    if (pDiffuse == nullptr) {
      // The record is still added without a diffuse element, so a material can find its effect,
      // only with no image.
      Warning("No diffuse effect element!\n");
    } else if (cXmlElement* pTexture = Child(pDiffuse, "texture")) {
      tString sName = Attr(pTexture, "texture");
      // Follows the references until a name matches no parameter; that name is taken as the image.
      // For example "samp" leads to a sampler2D with the source "surf", which leads to a surface
      // with init_from "img"; no parameter is called "img", so the loop ends there. The set of
      // visited names ends it when parameters refer to each other in a circle.
      std::set<tString> setVisited{sName};
      for (;;) {
        const cEffectParam* pMatch = nullptr;
        for (const cEffectParam& param : vParams) {
          if (param.msSid == sName) {
            pMatch = &param;
            break;
          }
        }
        if (pMatch == nullptr) break;
        sName = pMatch->msValue;
        if (!setVisited.insert(sName).second) break;
      }
      texture.msImage = sName;
    }
    avTextures.push_back(std::move(texture));
  });
}

// Stores which effect a material uses. The reference is kept as written, with any leading '#',
// which GetTextureFile takes off later. A material that lacks a step on the way to its pass is
// warned about and left out of the list.
void cMeshLoaderCollada::LoadMaterials(cXmlElement* apLibrary, std::vector<cColladaMaterial>& avMaterials) {
  ForEachChild(apLibrary, "material", [&](cXmlElement* pMaterial) {
    cColladaMaterial material;
    material.msId = Attr(pMaterial, "id");
    material.msName = Attr(pMaterial, "name");
    if (cXmlElement* pInstance = Child(pMaterial, "instance_effect")) {
      material.msTexture = Attr(pInstance, "url");
    } else {
      cXmlElement* pShader = Child(pMaterial, "shader");
      if (pShader == nullptr) {
        Warning("No shader found!\n");
        return;
      }
      cXmlElement* pTechnique = Child(pShader, "technique");
      if (pTechnique == nullptr) {
        Warning("No technique found!\n");
        return;
      }
      cXmlElement* pPass = Child(pTechnique, "pass");
      if (pPass == nullptr) {
        Warning("No pass found!\n");
        return;
      }
      ForEachChild(pPass, "input", [&](cXmlElement* pInput) {
        // A later TEXTURE input replaces an earlier one. With none at all, the material is added
        // with an empty reference.
        if (Attr(pInput, "semantic") == "TEXTURE") material.msTexture = Attr(pInput, "source");
      });
    }
    avMaterials.push_back(std::move(material));
  });
}

namespace {

// A short list changes only the channels it covers: two values set red and green and leave blue
// alone. Alpha becomes 1 in every case, and a fourth value is ignored.
void SetColor(cColor& aColor, const tFloatVec& avValues) {
  if (avValues.size() > 0) aColor.r = avValues[0];
  if (avValues.size() > 1) aColor.g = avValues[1];
  if (avValues.size() > 2) aColor.b = avValues[2];
  aColor.a = 1;
}

}  // namespace

// Reads lights in two layouts: with technique_common the type is a tag with child elements,
// without it an attribute beside param elements. Both end in the same fields.
void cMeshLoaderCollada::LoadLights(cXmlElement* apLibrary, std::vector<cColladaLight>& avLights) {
  ForEachChild(apLibrary, "light", [&](cXmlElement* pLight) {
    cColladaLight light;
    light.msId = Attr(pLight, "id");
    light.msName = Attr(pLight, "name");
    if (cXmlElement* pTechnique = Child(pLight, "technique_common")) {
      cXmlElement* pType = FirstChild(pTechnique);
      if (pType == nullptr) {
        Log("No Type element found!\n");
        // A light without a type element is not added.
        return;
      }
      light.msType = pType->GetValue();
      if (cXmlElement* pColor = Child(pType, "color")) {
        SetColor(light.mDiffuseColor, Floats(Text(pColor)));
      } else {
        // White is the default in this layout only; in the other one a missing COLOR leaves the
        // colour of a new record.
        light.mDiffuseColor = cColor(1, 1, 1, 1);
      }
      if (cXmlElement* pAngle = Child(pType, "falloff_angle")) {
        const tFloatVec vAngle = Floats(Text(pAngle));
        light.mfAngle = vAngle.empty() ? 0.0f : vAngle[0];
      }
    } else {
      // Lowered so that "SPOT" written as an attribute gives the same type as the tag "spot".
      light.msType = cString::ToLowerCase(Attr(pLight, "type"));
      ForEachChild(pLight, "param", [&](cXmlElement* pParam) {
        const tString sName = Attr(pParam, "name");
        const tFloatVec vValues = Floats(Text(pParam));
        if (sName == "COLOR") SetColor(light.mDiffuseColor, vValues);
        if (sName == "ANGLE") light.mfAngle = vValues.empty() ? 0.0f : vValues[0];
      });
    }
    avLights.push_back(std::move(light));
  });
}

// Follows material, effect and image by id and returns the bare file name. Material "m" with the
// effect "#fx", whose image is "img" with the source "maps/wood.png", gives "wood.png". Any broken
// link gives an empty string, with a warning unless the material name was empty from the start.
// Ids are compared exactly, and the first match wins.
tString cMeshLoaderCollada::GetTextureFile(const tString& asMaterial, const std::vector<cColladaMaterial>& avMaterials,
                                           const std::vector<cColladaTexture>& avTextures,
                                           const std::vector<cColladaImage>& avImages) {
  if (asMaterial.empty()) return "";
  // Emptiness is judged before the '#' is taken off: a reference that is a bare '#' names the
  // effect of no id, and its line is the texture's.
  const cColladaMaterial* pMaterial = nullptr;
  for (const cColladaMaterial& material : avMaterials) {
    if (material.msId == asMaterial) {
      pMaterial = &material;
      break;
    }
  }
  if (pMaterial == nullptr || pMaterial->msTexture.empty()) {
    Warning("Material '%s' was not found!\n", asMaterial.c_str());
    return "";
  }
  // The references may carry a '#' that the ids do not have, so it is removed before comparing,
  // here and for the image.
  const tString sEffect = RemoveHash(pMaterial->msTexture);
  const cColladaTexture* pTexture = nullptr;
  for (const cColladaTexture& texture : avTextures) {
    if (texture.msId == sEffect) {
      pTexture = &texture;
      break;
    }
  }
  if (pTexture == nullptr || pTexture->msImage.empty()) {
    Warning("Texture '%s' was not found!\n", sEffect.c_str());
    return "";
  }
  const tString sImage = RemoveHash(pTexture->msImage);
  for (const cColladaImage& image : avImages) {
    if (image.msId == sImage) return cString::GetFileName(image.msSource);
  }
  Warning("Couldn't file image file id '%s'\n", sImage.c_str());
  return "";
}

namespace {

// Joint names that hold blanks come split into more pieces than the count; every name then
// starts with the first piece.
void ReadJointNames(const tStringVec& avPieces, int alCount, tStringVec& avJoints) {
  // When the count matches, no name holds a blank, and the pieces are the names.
  if (static_cast<int>(avPieces.size()) == alCount) {
    avJoints.insert(avJoints.end(), avPieces.begin(), avPieces.end());
    return;
  }
  if (avPieces.empty()) return;
  const tString& sFirst = avPieces[0];
  tString sCurrent = sFirst;
  for (size_t i = 1; i < avPieces.size(); ++i) {
    // The first piece marks the start of the next name. For a count of 3, "Bip Bip Hip Bip Leg"
    // gives "Bip", "Bip Hip" and "Bip Leg"; the last of them is added after the loop, as no
    // further "Bip" follows to close it.
    if (avPieces[i] == sFirst) {
      avJoints.push_back(sCurrent);
      sCurrent = sFirst;
    } else {
      sCurrent += " " + avPieces[i];
    }
  }
  if (sCurrent != sFirst) avJoints.push_back(sCurrent);
}

}  // namespace

// Reads skins: first the ids of the sources, then the sources themselves, then the influences per
// vertex. Where a part is missing, the controller stays in the list with what was read so far;
// only one whose value array has no text is taken out again.
void cMeshLoaderCollada::LoadControllers(cXmlElement* apLibrary, std::vector<cColladaController>& avControllers,
                                         std::vector<cColladaGeometry>* apGeometries) {
  (void)apGeometries;
  ForEachChild(apLibrary, "controller", [&](cXmlElement* pController) {
    avControllers.emplace_back();
    const size_t lIndex = avControllers.size() - 1;
    // The reference holds only as long as avControllers does not grow, so nothing in this callback
    // may add another controller.
    cColladaController& controller = avControllers.back();
    controller.msId = Attr(pController, "id");
    cXmlElement* pSkin = Child(pController, "skin");
    if (pSkin == nullptr) {
      Error(kLogMask, "No Skin found in controller!\n");
      return;
    }
    controller.msTarget = RemoveHash(Attr(pSkin, "source"));
    if (cXmlElement* pBind = Child(pSkin, "bind_shape_matrix")) {
      const tFloatVec vValues = Floats(Text(pBind));
      // With fewer than 16 values the bind matrix of the new record is left as it is.
      if (vValues.size() >= 16) controller.m_mtxBindShape = MatrixFromValues(vValues, 0);
    } else {
      Warning("No bind matrix in controller '%s' using identity\n", controller.msId.c_str());
    }
    cXmlElement* pJoints = Child(pSkin, "joints");
    if (pJoints == nullptr) {
      Warning("Couldn't find joint element for controller!\n");
      return;
    }
    tString sJointSource, sInvBindSource, sWeightSource;
    // These inputs only name sources by id. The ids must be known before the source elements are
    // walked, as they decide what each array is used for.
    ForEachChild(pJoints, "input", [&](cXmlElement* pInput) {
      const tString sSemantic = Attr(pInput, "semantic");
      if (sSemantic == "JOINT") sJointSource = RemoveHash(Attr(pInput, "source"));
      if (sSemantic == "INV_BIND_MATRIX") sInvBindSource = RemoveHash(Attr(pInput, "source"));
    });
    cXmlElement* pWeights = Child(pSkin, "vertex_weights");
    if (pWeights == nullptr) {
      Warning("Couldn't find vertex_weights element for controller!\n");
      return;
    }
    int lJointOffset = -1, lWeightOffset = -1;
    ForEachChild(pWeights, "input", [&](cXmlElement* pInput) {
      const tString sSemantic = Attr(pInput, "semantic");
      // A missing offset becomes -1, which the range check further down refuses.
      const int lOffset = HasAttr(pInput, "offset") ? cString::ToInt(Attr(pInput, "offset").c_str(), -1) : -1;
      if (sSemantic == "JOINT") lJointOffset = lOffset;
      if (sSemantic == "WEIGHT") {
        lWeightOffset = lOffset;
        sWeightSource = RemoveHash(Attr(pInput, "source"));
      }
    });
    bool bBroken = false;
    ForEachChild(pSkin, "source", [&](cXmlElement* pSource) {
      // The callback cannot end the walk, so after a failure it just passes over the remaining
      // sources.
      if (bBroken) return;
      const tString sId = Attr(pSource, "id");
      if (sId == sJointSource) {
        cXmlElement* pNames = Child(pSource, "Name_array");
        if (pNames == nullptr) {
          Warning("Couldn't find name array!\n");
          return;
        }
        const int lCount = cString::ToInt(Attr(pNames, "count").c_str(), 0);
        const tString* pText = Text(pNames);
        if (pText == nullptr) {
          Error(kLogMask, "No joint name data found!\n");
          return;
        }
        tStringVec vPieces;
        cString::GetStringVec(*pText, vPieces);
        ReadJointNames(vPieces, lCount, controller.mvJoints);
      } else if (sId == sWeightSource || sId == sInvBindSource) {
        cXmlElement* pArray = Child(pSource, "float_array");
        if (pArray == nullptr) {
          Warning("Couldn't find name array!\n");
          return;
        }
        const int lCount = cString::ToInt(Attr(pArray, "count").c_str(), 0);
        const tString* pText = Text(pArray);
        if (pText == nullptr) {
          Error(kLogMask, "No value data found!\n");
          bBroken = true;
          return;
        }
        const tFloatVec vValues = Floats(pText);
        // A source named by both inputs gives the weights and the matrices alike.
        if (sId == sWeightSource) controller.mvWeights = vValues;
        if (sId == sInvBindSource) {
          // Only whole matrices the text really holds are taken, whatever the count claims.
          const size_t lMatrices = std::min(static_cast<size_t>(std::max(lCount, 0)) / 16, vValues.size() / 16);
          for (size_t m = 0; m < lMatrices; ++m) controller.mvMatrices.push_back(MatrixFromValues(vValues, 16 * m));
        }
      }
    });
    if (bBroken) {
      // One controller without its values is dropped, half-read joints and matrices with it;
      // the library is not ended there, since the controllers after it do not depend on it.
      avControllers.erase(avControllers.begin() + static_cast<std::ptrdiff_t>(lIndex));
      mbLoadComplete = false;
      return;
    }
    cXmlElement* pVCount = Child(pWeights, "vcount");
    if (pVCount == nullptr) {
      Warning("Couldn't find vertex_weights vcount element for controller!\n");
      return;
    }
    if (Text(pVCount) == nullptr) {
      Error(kLogMask, "No value data found!\n");
      return;
    }
    cXmlElement* pV = Child(pWeights, "v");
    if (pV == nullptr) {
      Warning("Couldn't find vertex_weights v element for controller!\n");
      return;
    }
    if (Text(pV) == nullptr) {
      Error(kLogMask, "No value data found!\n");
      return;
    }
    const tIntVec vCounts = Ints(Text(pVCount));
    const tIntVec vPairs = Ints(Text(pV));
    // Every influence is two integers, so any other offset would take a neighbour's numbers or
    // read past the list; such a skin is said to be unreadable rather than read wrongly.
    if (lJointOffset < 0 || lJointOffset > 1 || lWeightOffset < 0 || lWeightOffset > 1) {
      Error(kLogMask, "Influence offsets of controller '%s' are not 0 or 1, no weights read\n",
            controller.msId.c_str());
      return;
    }
    // One list per entry of vcount is made up front, so positions without any influence still have
    // their place and the order is kept.
    controller.mvPairs.resize(vCounts.size());
    const size_t lPairNum = vPairs.size() / 2;
    size_t lPair = 0;
    // lPair runs on across positions. With vcount "2 1", v "0 5 1 6 0 7" and the offsets 0 and 1,
    // position 0 gets the joints 0 and 1 with the weights 5 and 6, and position 1 gets joint 0
    // with weight 7. Both loops also stop when the pairs run out, which leaves the later lists
    // short or empty; a negative count adds nothing.
    for (size_t k = 0; k < vCounts.size() && lPair < lPairNum; ++k) {
      for (int c = 0; c < vCounts[k] && lPair < lPairNum; ++c, ++lPair) {
        cColladaJointPair pair;
        pair.mlJoint = vPairs[2 * lPair + static_cast<size_t>(lJointOffset)];
        pair.mlWeight = vPairs[2 * lPair + static_cast<size_t>(lWeightOffset)];
        controller.mvPairs[k].push_back(pair);
      }
    }
  });
}

}  // namespace vyke
