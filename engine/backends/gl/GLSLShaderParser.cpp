/*
 * Turns the engine's shader text into GLSL. ParseTessellationLayout writes a stage's inputs and
 * outputs and the head of main; TranslateSource adds version and extension lines, then scans the
 * text once, handing colons to RewriteBinding and main to WrapMainBody. Both helpers append to the
 * output and move a shared mark of how much input is done, so unchanged text is copied in blocks.
 * For tessellation control the layout step must run first on the same object, since it stores the
 * level counts that WrapMainBody uses.
 */
#include "engine/backends/gl/GLSLShaderParser.h"

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Entries are told apart by position, not text, as some repeat: mat4 stands at 15, 18 and 27.
// Adding or removing one shifts all that follow.
const char* const kvGLSLTypeNames[] = {
    "void main", "uniform", "layout(std140) uniform", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4", "uvec2",
    "uvec3", "uvec4", "bvec2", "bvec3", "bvec4", "mat4", "mat2", "mat3", "mat4", "mat2", "mat2x3", "mat2x4",
    "mat3x2", "mat3", "mat3x4", "mat4x2", "mat4x3", "mat4", "sampler1D", "sampler2D", "sampler3D", "samplerCube",
    "sampler1DArray", "sampler2DArray", "samplerCubeArray", "samplerBuffer", "sampler2DMS", "sampler2DMSArray",
    "sampler1DShadow", "sampler2DShadow", "samplerCubeShadow", "sampler1DArrayShadow", "sampler2DArrayShadow",
    "samplerCubeArrayShadow"};

// The marks #a# to #e# stand for arguments. The inner parentheses keep an argument whole: with uv
// + ofs for #b#, (#b#).xy becomes (uv + ofs).xy and not uv + ofs.xy.
const char* const kvGLSLFunctionTemplates[] = {
    "texture(#a#, #b#)",
    "textureOffset(#a#, #b#, #c#)",
    "textureGather(#a#, #b#)",
    "textureGatherOffset(#a#, #b#, #c#)",
    "textureGrad(#a#, #b#, #c#, #d#)",
    "textureGradOffset(#a#, #b#, #c#, #d#, #e#)",
    "textureLod(#a#, #b#, #c#)",
    "textureLodOffset(#a#, #b#, #c#, #d#)",
    "texture(#a#, vec3((#b#).xy, #c#))",
    "texture(#a#, vec3((#b#).xy, #c#), #d#)",
    "texelFetch(#a#, #b#)",
    "texelFetch(#a#, #b#, #c#)",
    "textureSize(#a#, #b#)",
    "textureQueryLod(#a#, #b#)",
    "textureQueryLevels(#a#)",
    "mix(#a#, #b#, #c#)",
    "mix(#a#, #b#, #c#)",
    "((#a#) * (#b#))",
    "fract(#a#)",
    "fract(#a#)",
    "inversesqrt(#a#)",
    "inversesqrt(#a#)",
    "mod(#a#, #b#)",
    "mod(#a#, #b#)",
    "dFdx(#a#)",
    "dFdy(#a#)",
    "dFdx(#a#)",
    "dFdy(#a#)"};

// TranslateSource matches this text exactly, spacing included, so it must agree with the head that
// ParseTessellationLayout writes.
const tString kMainHead = "void main()";

const tString* FindAttribute(const tShaderParserAttributeMap& amapAttributes, const tString& asKey) {
  auto it = amapAttributes.find(asKey);
  return it == amapAttributes.end() ? nullptr : &it->second;
}

tString GetAttribute(const tShaderParserAttributeMap& amapAttributes, const tString& asKey) {
  const tString* pValue = FindAttribute(amapAttributes, asKey);
  return pValue ? *pValue : tString();
}

}  // namespace

cGLSLShaderParser::cGLSLShaderParser(iLowLevelGraphics* apLowLevelGraphics) : iGpuShaderParser(apLowLevelGraphics, 1) {
  for (const char* sName : kvGLSLTypeNames) mvTypeNames.push_back(sName);
  for (const char* sTemplate : kvGLSLFunctionTemplates) mvFunctionTemplates.push_back(sTemplate);
}

void cGLSLShaderParser::SetupEnvironmentVars() {
  if (mpLowLevelGraphics) {
    if (mpLowLevelGraphics->GetCaps(eGraphicCaps_ShaderModel_2)) GetEnvironmentVars()->Add("ShaderModel_2", "");
    if (mpLowLevelGraphics->GetCaps(eGraphicCaps_ShaderModel_3)) GetEnvironmentVars()->Add("ShaderModel_3", "");
    if (mpLowLevelGraphics->GetCaps(eGraphicCaps_ShaderModel_4)) GetEnvironmentVars()->Add("ShaderModel_4", "");
  }
  GetEnvironmentVars()->Add("Lang_GLSL", "");
}

// Only the two tessellation stages get a layout line; the parameter declarations and the head of
// main are written for every stage.
tString cGLSLShaderParser::ParseTessellationLayout(eGpuShaderType aType, const tShaderParserMainParamVec& avParams,
                                                   const tShaderParserAttributeMap& amapAttributes) {
  tString sOut;
  if (aType == eGpuShaderType_TessControl) {
    // The counts are stored for WrapMainBody, which sizes its level arrays by them; a triangle has
    // three outer levels and one inner. An unknown domain writes no layout and leaves the counts
    // as they were.
    tString sDomain = GetAttribute(amapAttributes, "domain");
    if (sDomain == "line") {
      mlOuterTessLevels = 2;
      mlInnerTessLevels = 1;
      sOut += "layout(vertices = 2) out;\n";
    } else if (sDomain == "triangle") {
      mlOuterTessLevels = 3;
      mlInnerTessLevels = 1;
      sOut += "layout(vertices = 3) out;\n";
    } else if (sDomain == "quad") {
      mlOuterTessLevels = 4;
      mlInnerTessLevels = 2;
      sOut += "layout(vertices = 4) out;\n";
    }
  } else if (aType == eGpuShaderType_TessEvaluation) {
    // Domain triangle, spacing integer and ordering ccw give "layout(triangles, equal_spacing,
    // ccw) in;".
    sOut += "layout(";
    tString sDomain = GetAttribute(amapAttributes, "domain");
    if (sDomain == "line") sOut += "lines, ";
    else if (sDomain == "triangle") sOut += "triangles, ";
    else if (sDomain == "quad") sOut += "quads, ";
    tString sSpacing = GetAttribute(amapAttributes, "spacing");
    if (sSpacing == "integer") sOut += "equal_spacing";
    else if (sSpacing == "fractional_even") sOut += "fractional_even_spacing";
    else if (sSpacing == "fractional_odd") sOut += "fractional_odd_spacing";
    sOut += ", ";
    sOut += GetAttribute(amapAttributes, "ordering");
    sOut += ") in;\n";
  }

  for (const cShaderParserMainParam& param : avParams) {
    // In the vertex stage WrapMainBody declares px_vPosition as a local and copies it to
    // gl_Position, so it is not declared as an input or output here.
    if (aType == eGpuShaderType_Vertex && param.msName == "px_vPosition") continue;

    tString sDecl;
    bool bInteger = param.mlBaseType == 1 || param.mlBaseType == 3;
    // GLSL does not interpolate integers and requires flat on integer fragment inputs. Type 3, an
    // output that may carry a location, goes without it.
    if (bInteger && param.mlIoType != 3) sDecl += "flat ";
    switch (param.mlIoType) {
      case 0:
      case 2:
      case 4: sDecl += "in "; break;
      case 3:
        // Only a number makes a location; "layout(location = )" of a missing one would not compile.
        if (!param.msSemantic.empty() &&
            param.msSemantic.find_first_not_of("0123456789") == tString::npos &&
            cString::ToInt(param.msSemantic.c_str(), 0) >= 0)
          sDecl += "layout(location = " + param.msSemantic + ") ";
        sDecl += "out ";
        break;
      default: sDecl += "out "; break;
    }

    // GLSL puts the column count first: 3 columns and 4 rows give mat3x4. With a single column,
    // one row gives a scalar, and four rows of base type 3 give uvec4.
    if (param.mlColumns > 1) {
      sDecl += "mat" + std::to_string(param.mlColumns) + "x" + std::to_string(param.mlRows) + " ";
    } else {
      const char* pScalar = param.mlBaseType == 1 ? "int" : (param.mlBaseType == 3 ? "uint" : "float");
      const char* pVector = param.mlBaseType == 1 ? "ivec" : (param.mlBaseType == 3 ? "uvec" : "vec");
      if (param.mlRows == 1)
        sDecl += tString(pScalar) + " ";
      else
        sDecl += pVector + std::to_string(param.mlRows) + " ";
    }
    sDecl += param.msName + "; \n";
    sOut += sDecl;
  }
  // The line feed matters: TranslateSource recognises main only directly after one.
  sOut += "\nvoid main()";
  return sOut;
}

bool cGLSLShaderParser::CopySource(eGpuShaderType aType, const tString& asInput, tString& asOutput,
                                   cPrepParserVarContainer*, const tWString&) {
  (void)aType;
  asOutput = asInput;
  return true;
}

bool cGLSLShaderParser::TranslateSource(eGpuShaderType aType, const tString& asInput, tString& asOutput,
                                        cPrepParserVarContainer*, const tWString&) {
  // A source with its own version line is passed through unchanged, since GLSL does not accept a
  // second one.
  if (asInput.find("#version") != tString::npos) {
    asOutput = asInput;
    return true;
  }

  if (aType == eGpuShaderType_Vertex || aType == eGpuShaderType_Fragment) {
    asOutput += "#version 330 \n";
  } else {
    asOutput += "#version 410 core \n";
    asOutput += "#extension GL_ARB_tessellation_shader : enable \n";
  }
  asOutput += "#extension GL_ARB_explicit_attrib_location : enable \n";
  asOutput += "#extension GL_ARB_uniform_buffer_object : enable \n";
  asOutput += "#extension GL_ARB_shading_language_420pack: enable \n";
  if (aType == eGpuShaderType_Vertex) asOutput += "#extension GL_ARB_draw_instanced : enable \n";

  // Input before lCopied is done with; input from there to lPos is waiting to be copied. Code that
  // writes a replacement must move lCopied past what it replaced, or text would be doubled.
  size_t lCopied = 0;
  int lSlashCount = 0;
  bool bInComment = false;
  bool bMainFound = false;
  size_t lPos = 0;
  while (lPos < asInput.size()) {
    char c = asInput[lPos];
    if (c == '/') {
      // Two slashes in a row start a comment that lasts to the end of the line, and colons in it
      // are left alone. A single slash, as in a / b, is forgotten at the next character.
      if (++lSlashCount >= 2) bInComment = true;
      ++lPos;
      continue;
    }
    if (c == '\n' || c == '\r') {
      bInComment = false;
      lSlashCount = 0;
      ++lPos;
      continue;
    }
    lSlashCount = 0;
    if (!bInComment) {
      if (c == ':') {
        lPos = RewriteBinding(asInput, lPos, lCopied, asOutput);
        continue;
      }
      if (c == 'v' && !bMainFound && lPos > 0 && asInput[lPos - 1] == '\n' &&
          asInput.compare(lPos, kMainHead.size(), kMainHead) == 0) {
        // The scan resumes at main's closing brace, so colons in the body, such as those of a
        // conditional expression, are not taken for bindings.
        lPos = WrapMainBody(aType, asInput, lPos, lCopied, asOutput);
        bMainFound = true;
        continue;
      }
    }
    ++lPos;
  }
  if (lCopied < asInput.size()) asOutput.append(asInput, lCopied, tString::npos);
  return true;
}

// Moves the token after a colon into a layout qualifier: "uniform sampler2D aMap : 3" becomes
// "layout(binding = 3) uniform sampler2D aMap". Every return value lies past the colon, so the
// scan always advances.
size_t cGLSLShaderParser::RewriteBinding(const tString& asInput, size_t alColon, size_t& alCopied,
                                         tString& asOutput) {
  // Walk back to the character that ends the previous statement, not past the copied text.
  size_t lStop = tString::npos;
  for (size_t i = alColon; i > alCopied;) {
    --i;
    char c = asInput[i];
    if (c == '\n' || c == ';' || c == '}' || c == '#' || c == '\0') {
      lStop = i;
      break;
    }
  }
  // The first line of the text starts a statement too. Any other colon without a boundary in
  // reach (a second binding colon in one statement) stays as written.
  if (lStop == tString::npos && alCopied != 0) return alColon + 1;

  // The colon of a preprocessor line such as "#extension name : enable" is not a binding, so it
  // stays in the text.
  if (lStop != tString::npos && asInput[lStop] == '#') {
    asOutput.append(asInput, alCopied, alColon - alCopied);
    alCopied = alColon;
    return alColon + 1;
  }

  size_t lDeclStart = lStop == tString::npos ? 0 : lStop + 1;
  while (lDeclStart < alColon && IsSeparator(asInput[lDeclStart])) ++lDeclStart;
  size_t lTokenStart = alColon + 1;
  while (lTokenStart < asInput.size() && IsSeparator(asInput[lTokenStart])) ++lTokenStart;
  size_t lTokenEnd = lTokenStart;
  while (lTokenEnd < asInput.size() && !IsSeparator(asInput[lTokenEnd])) ++lTokenEnd;
  // A declaration that would start after the colon, or no token after it: leave the colon.
  if (lDeclStart >= alColon || lTokenEnd == lTokenStart) return alColon + 1;

  // The declaration stops before the blank the language writes in front of the colon.
  size_t lDeclEnd = alColon > lDeclStart ? alColon - 1 : lDeclStart;
  tString sDecl = asInput.substr(lDeclStart, lDeclEnd - lDeclStart);
  tString sToken = asInput.substr(lTokenStart, lTokenEnd - lTokenStart);

  asOutput.append(asInput, alCopied, lDeclStart - alCopied);
  const tString sStd140 = "layout(std140)";
  // A block that already has layout(std140) gets its binding inside the same parentheses, as in
  // "layout(std140, binding = 1)".
  size_t lStd140 = sDecl.find(sStd140);
  if (lStd140 != tString::npos)
    asOutput += "layout(std140, binding = " + sToken + ") " + sDecl.substr(lStd140 + sStd140.size());
  else
    asOutput += "layout(binding = " + sToken + ") " + sDecl;
  // Drops the colon and the token; copying goes on with the character that ended the token.
  alCopied = lTokenEnd;
  return lTokenEnd;
}

// Adds code at the start and end of main so that the body can use ordinary variables in place of
// GL built-ins. Without an opening brace nothing is written and the mark stays put, so the text is
// copied later as it is.
size_t cGLSLShaderParser::WrapMainBody(eGpuShaderType aType, const tString& asInput, size_t alMain, size_t& alCopied,
                                       tString& asOutput) {
  size_t lOpen = asInput.find('{', alMain);
  if (lOpen == tString::npos) return alMain + kMainHead.size();
  asOutput.append(asInput, alCopied, lOpen + 1 - alCopied);

  switch (aType) {
    case eGpuShaderType_Vertex:
      asOutput += "\n\tint vtx_lVertexID = gl_VertexID;\n";
      asOutput += "\tint vtx_lInstanceID = gl_InstanceID;\n";
      asOutput += "\n\tvec4 px_vPosition = vec4(0);\n\n";
      break;
    case eGpuShaderType_Fragment:
      asOutput += "\n\tvec4 px_vPosition = gl_FragCoord;\n";
      asOutput += "\tbool px_bFrontFacing = gl_FrontFacing;\n";
      asOutput += "\tint px_lPrimitiveID = gl_PrimitiveID;\n\n";
      break;
    case eGpuShaderType_TessControl:
      asOutput += "\n\tint cs_lPatchVertexNum = gl_PatchVerticesIn;\n";
      asOutput += "\tint cs_lInvocationID = gl_InvocationID;\n";
      asOutput += "\tint cs_lPrimitiveID = gl_PrimitiveID;\n";
      // The copy loops at the end of main use the same two counts, so their indices fit these
      // arrays: 3 and 1 for a triangle.
      asOutput += "\tfloat cs_fTessLevelOuter[" + std::to_string(mlOuterTessLevels) + "];\n";
      asOutput += "\tfloat cs_fTessLevelInner[" + std::to_string(mlInnerTessLevels) + "];\n\n";
      break;
    case eGpuShaderType_TessEvaluation:
      asOutput += "\n\tint es_lPatchVertexNum = gl_PatchVerticesIn;\n";
      asOutput += "\tint es_lPrimitiveID = gl_PrimitiveID;\n";
      asOutput += "\tvec3 es_vTesslationCoords = gl_TessCoord;\n\n";
      break;
    default: break;
  }

  // Finds the brace that closes main by counting nesting: in "{ if (a) { b; } }" the level goes to
  // 1, back to 0, then to -1 at the last brace.
  int lLevel = 0;
  size_t lClose = asInput.size();
  for (size_t i = lOpen + 1; i < asInput.size(); ++i) {
    if (asInput[i] == '{') ++lLevel;
    if (asInput[i] == '}' && --lLevel < 0) {
      lClose = i;
      break;
    }
  }
  // The body up to the character before the closing brace (normally its line feed).
  size_t lBodyStart = lOpen + 1;
  if (lClose > lBodyStart + 1) asOutput.append(asInput, lBodyStart, lClose - 1 - lBodyStart);

  switch (aType) {
    case eGpuShaderType_Vertex:
    // Tessellation evaluation gets no local px_vPosition above, so its source has to declare one.
    case eGpuShaderType_TessEvaluation: asOutput += "\n\n\tgl_Position = px_vPosition;\n"; break;
    case eGpuShaderType_TessControl:
      // Copied element by element because gl_TessLevelOuter has four elements and
      // gl_TessLevelInner two, which can be more than the domain uses.
      asOutput += "\n\n\tfor(int i = 0; i < " + std::to_string(mlOuterTessLevels) +
                  "; ++i) gl_TessLevelOuter[i] = cs_fTessLevelOuter[i];\n";
      asOutput += "\tfor(int i = 0; i < " + std::to_string(mlInnerTessLevels) +
                  "; ++i) gl_TessLevelInner[i] = cs_fTessLevelInner[i];\n";
      break;
    default: break;
  }

  // The closing brace is not written here; it is copied with the text after main.
  alCopied = lClose;
  return lClose;
}

}  // namespace vyke
