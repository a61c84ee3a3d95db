/*
 * Translates shader source by finding keywords and replacing them with text supplied by the
 * derived back end. Parse drives the work: the back end's copy pass, the preprocessor, keyword
 * translation, then the back end's final pass. TranslateKeywords looks for word starts, lets
 * MatchKeyword walk a prefix tree built in the constructor, and hands a hit to TranslateMain or
 * TranslateKeyword, which calls back into TranslateKeywords for call arguments. AddSamplerUnits
 * and AddShaderBindings read the variables held by the preprocessor, so they have to run before
 * another source is parsed.
 */
#include "engine/graphics/GpuShaderParser.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/GpuShader.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The position here is the keyword's id and its index into mvTypeNames; cBuffer, for example, is
// 2. Moving a word shifts the ids behind it, and the back end's names must move along. "void main"
// has to stay first, because the constructor takes the front entry as mpMainKeyword.
const char* const kvTypeWords[] = {
    "void main", "uniform", "cBuffer", "cVector2f", "cVector3f", "cVector4f", "cVector2l", "cVector3l",
    "cVector4l", "cVector2u", "cVector3u", "cVector4u", "cVector2b", "cVector3b", "cVector4b", "cMatrixf",
    "cMatrix2f", "cMatrix3f", "cMatrix4f", "cMatrix2x2f", "cMatrix2x3f", "cMatrix2x4f", "cMatrix3x2f",
    "cMatrix3x3f", "cMatrix3x4f", "cMatrix4x2f", "cMatrix4x3f", "cMatrix4x4f", "cTexture1D", "cTexture2D",
    "cTexture3D", "cTextureCube", "cTexture1DArray", "cTexture2DArray", "cTextureCubeArray", "cTextureBuffer",
    "cTexture2DMS", "cTexture2DMSArray", "cTexture1DCmp", "cTexture2DCmp", "cTextureCubeCmp",
    "cTexture1DArrayCmp", "cTexture2DArrayCmp", "cTextureCubeArrayCmp"};

struct cFunctionWord {
  const char* msName;
  int mlArgs;
};
// Ids start again from 0 and index mvFunctionTemplates: sample with 2 arguments is 0, sample with
// 3 is 1, lerp is 15. A name needs one entry for each argument count it accepts.
const cFunctionWord kvFunctionWords[] = {
    {"sample", 2},     {"sample", 3},     {"sampleGather", 2},   {"sampleGather", 3},
    {"sampleGrad", 4}, {"sampleGrad", 5}, {"sampleLod", 3},      {"sampleLod", 4},
    {"sampleCmp", 3},  {"sampleCmp", 4},  {"load", 2},           {"load", 3},
    {"getTextureSize", 2}, {"getTextureLod", 2}, {"getTextureLevelCount", 1}, {"lerp", 3},
    {"mix", 3},        {"mul", 2},        {"fract", 1},          {"frac", 1},
    {"rsqrt", 1},      {"inversesqrt", 1}, {"mod", 2},           {"fmod", 2},
    {"ddx", 1},        {"ddy", 1},        {"dFdx", 1},           {"dFdy", 1}};

// Templates name arguments by a letter from a to z, and 25 stays within that. The largest count in
// the table above is 5, so a call that reaches this limit finds no overload.
constexpr int kMaxFunctionArgs = 25;

// What is skipped in front of a call's argument: the separators short of the parentheses, but for
// the sign and point characters, which start a value such as -x or .5 and so belong to it.
bool IsSkippedBeforeArgument(char c) {
  return c != '+' && c != '-' && c != '.' && iGpuShaderParser::IsSeparator(c, true);
}

}  // namespace

tString iGpuShaderParser::GetNextWord(const tString& asText, size_t& alPos) {
  while (alPos < asText.size() && IsSeparator(asText[alPos])) ++alPos;
  // alPos must not lie beyond the text's end on entry, since substr throws there. For " in
  // cVector3f" and alPos 0 the result is "in" and alPos becomes 3; when no word is left the result
  // is empty.
  size_t lStart = alPos;
  while (alPos < asText.size() && !IsSeparator(asText[alPos])) ++alPos;
  return asText.substr(lStart, alPos - lStart);
}

iGpuShaderParser::iGpuShaderParser(iLowLevelGraphics* apLowLevelGraphics, int alBackEndValue)
    : mlBackEndValue(alBackEndValue),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpPrepParser(std::make_unique<cPrepParser>()) {
  cPrepParserVarContainer* pEnvironment = mpPrepParser->GetEnvironmentVars();
  if (mpLowLevelGraphics) {
    cVector2l vSize = mpLowLevelGraphics->GetScreenSizeInt();
    pEnvironment->AddInt("ScreenWidth", vSize.x);
    pEnvironment->AddInt("ScreenHeigth", vSize.y);
  }
  pEnvironment->Add("OS_Windows", "");

  int lId = 0;
  for (const char* sWord : kvTypeWords) mvKeywords.push_back({lId++, sWord, false, 1});
  lId = 0;
  for (const cFunctionWord& word : kvFunctionWords) mvKeywords.push_back({lId++, word.msName, true, word.mlArgs});
  // Pointers into mvKeywords are kept from here on, in this member, in mvFunctionKeywords and in
  // the tree. They are taken after the last push_back because a growing vector moves its elements
  // and would leave them dangling.
  mpMainKeyword = &mvKeywords.front();
  for (const cShaderParserKeyword& keyword : mvKeywords)
    if (keyword.mbFunction) mvFunctionKeywords.push_back(&keyword);
  BuildKeywordTree();
}

// Spells each keyword into the tree one character per level, adding the nodes that are missing.
// With mix, mod and mul entered, the node "m" has the children "mi", "mo" and "mu".
void iGpuShaderParser::BuildKeywordTree() {
  mpKeywordTree = std::make_unique<cShaderParserKeywordNode>();
  for (const cShaderParserKeyword& keyword : mvKeywords) {
    cShaderParserKeywordNode* pNode = mpKeywordTree.get();
    for (size_t lDepth = 0; lDepth < keyword.msName.size(); ++lDepth) {
      const char c = keyword.msName[lDepth];
      // A child's prefix is one longer than the depth, so index lDepth is its last character, the
      // one in which siblings differ. The search gives either the matching child or the place
      // where a new one keeps them sorted.
      auto it = std::lower_bound(pNode->mvChildren.begin(), pNode->mvChildren.end(), c,
                                 [lDepth](const std::unique_ptr<cShaderParserKeywordNode>& apChild, char alChar) {
                                   return apChild->msPrefix[lDepth] < alChar;
                                 });
      if (it == pNode->mvChildren.end() || (*it)->msPrefix[lDepth] != c) {
        auto pChild = std::make_unique<cShaderParserKeywordNode>();
        pChild->msPrefix = keyword.msName.substr(0, lDepth + 1);
        it = pNode->mvChildren.insert(it, std::move(pChild));
      }
      pNode = it->get();
    }
    // Overloads end at the same node and the first entry stays, so sample is found as its
    // 2-argument form until TranslateKeyword has counted the arguments.
    if (pNode->mpKeyword == nullptr) pNode->mpKeyword = &keyword;
  }
}

iGpuShaderParser::~iGpuShaderParser() = default;

bool iGpuShaderParser::IsSeparator(char alChar, bool abNoParentheses, bool abNoPoint) {
  static const char kvSeparators[] = {' ', '\t', '\r', '\n', '\0', '{', '}', ',', ';',
                                      ':', '+',  '-',  '*',  '/',  '.', '(', ')'};
  // Relies on the array's order: the parentheses come last and the point just before them.
  // abNoPoint has an effect only together with abNoParentheses. Characters outside the set, such
  // as '=' and '[', belong to words: in x=frac(y) the word starts at x, and frac is not looked up.
  size_t lCount = abNoParentheses ? (abNoPoint ? 14 : 15) : 17;
  for (size_t i = 0; i < lCount; ++i)
    if (kvSeparators[i] == alChar) return true;
  return false;
}

bool iGpuShaderParser::Parse(unsigned int alType, const tString* apSource, tString* apOutput,
                             cPrepParserVarContainer* apVars, const tWString& asPath) {
  if (apSource == nullptr || apOutput == nullptr) return false;
  eGpuShaderType type = static_cast<eGpuShaderType>(alType);

  tString sWorking;
  // A failed pass does not stop the later ones, so a false result can still come with text in
  // apOutput. Keyword translation has no result of its own to report.
  bool bCopied = CopySource(type, *apSource, sWorking, apVars, asPath);
  tString sPreprocessed;
  bool bPreprocessed = mpPrepParser->Parse(sWorking, sPreprocessed, apVars, asPath);
  tString sTranslated;
  TranslateKeywords(type, sPreprocessed, sTranslated);
  // The source was last read by CopySource, so apSource and apOutput may point to the same string;
  // clearing it before that would empty the input.
  apOutput->clear();
  bool bFinal = TranslateSource(type, sTranslated, *apOutput, apVars, asPath);
  return bCopied && bPreprocessed && bFinal;
}

void iGpuShaderParser::AddSamplerUnits(iGpuShader* apShader) {
  if (apShader == nullptr) return;
  for (const auto& [sName, sValue] : mpPrepParser->GetDefinedVars()->GetVars()) {
    // The name is cut at underscores and empty pieces are dropped. sampler_diffuse with the value
    // "3" becomes AddSampler("diffuse", 3). Only the second piece is used as the name, so
    // sampler_shadow_map binds shadow.
    tStringVec vPieces;
    size_t lStart = 0;
    while (lStart <= sName.size()) {
      size_t lEnd = sName.find('_', lStart);
      if (lEnd == tString::npos) lEnd = sName.size();
      if (lEnd > lStart) vPieces.push_back(sName.substr(lStart, lEnd - lStart));
      lStart = lEnd + 1;
    }
    if (vPieces.size() < 2 || vPieces[0] != "sampler") continue;
    apShader->AddSampler(vPieces[1], cString::ToInt(sValue.c_str(), 0));
  }
}

void iGpuShaderParser::AddShaderBindings(iGpuShader* apShader) {
  if (apShader == nullptr) return;
  cPrepParserVarContainer* pDefined = mpPrepParser->GetDefinedVars();
  for (const auto& [sName, lValue] : pDefined->GetSymbolMapA()) apShader->AddSymbolA(sName, lValue);
  for (const auto& [sName, lValue] : pDefined->GetSymbolMapB()) apShader->AddSymbolB(sName, lValue);
}

// Finds the longest keyword starting at alPos; alEnd is written only on a match. In
// "cTexture2DArray t" the walk passes cTexture2D and ends with cTexture2DArray. In "mixer" it
// remembers mix, sees e where a separator is needed, and returns null.
const cShaderParserKeyword* iGpuShaderParser::MatchKeyword(const tString& asText, size_t alPos,
                                                           size_t& alEnd) const {
  // One walk down the tree: each character is compared only with the children still possible.
  const cShaderParserKeywordNode* pNode = mpKeywordTree.get();
  const cShaderParserKeyword* pBest = nullptr;
  size_t lBestEnd = 0;
  for (size_t lDepth = 0; pNode != nullptr; ++lDepth) {
    // A text that ends while longer keywords are still possible matches nothing: an argument such
    // as "frac" or "sample" is a name there, not a call cut short.
    if (alPos + lDepth >= asText.size()) {
      if (!pNode->mvChildren.empty()) return nullptr;
      break;
    }
    const char c = asText[alPos + lDepth];
    const cShaderParserKeywordNode* pNext = nullptr;
    for (const auto& pChild : pNode->mvChildren) {
      if (pChild->msPrefix[lDepth] == c) {
        pNext = pChild.get();
        break;
      }
    }
    pNode = pNext;
    if (pNode && pNode->mpKeyword) {
      pBest = pNode->mpKeyword;
      lBestEnd = alPos + lDepth + 1;
    }
  }
  if (pBest == nullptr) return nullptr;
  // The longest keyword must end at a separator; a shorter one is not tried instead.
  if (lBestEnd < asText.size() && !IsSeparator(asText[lBestEnd])) return nullptr;
  alEnd = lBestEnd;
  return pBest;
}

void iGpuShaderParser::TranslateKeywords(eGpuShaderType aType, const tString& asInput, tString& asOutput) {
  // End of the input already dealt with. Text between here and the next hit is copied unchanged,
  // and asOutput is appended to, not cleared.
  size_t lCopied = 0;
  int lSlashCount = 0;
  bool bInComment = false;
  size_t lPos = 0;
  while (lPos < asInput.size()) {
    char c = asInput[lPos];
    if (c == '/') {
      if (++lSlashCount >= 2) bInComment = true;
    } else if (c == '\n' || c == '\r') {
      bInComment = false;
      lSlashCount = 0;
    } else {
      lSlashCount = 0;
    }

    bool bWordStart = !IsSeparator(c) && (lPos == 0 || IsSeparator(asInput[lPos - 1]));
    if (!bInComment && bWordStart) {
      size_t lEnd = 0;
      const cShaderParserKeyword* pKeyword = MatchKeyword(asInput, lPos, lEnd);
      if (pKeyword) {
        size_t lReplaceStart = lPos;
        size_t lNext = lEnd;
        tString sReplacement;
        if (pKeyword == mpMainKeyword)
          sReplacement = TranslateMain(aType, asInput, lPos, lNext, lReplaceStart);
        else
          sReplacement = TranslateKeyword(aType, pKeyword, asInput, lNext);
        // TranslateMain can move the start back to an attribute before main. What lies before
        // lCopied is already dealt with, so the start is held there; otherwise the length in the
        // next line would wrap below zero.
        if (lReplaceStart < lCopied) lReplaceStart = lCopied;
        asOutput.append(asInput, lCopied, lReplaceStart - lCopied);
        asOutput += sReplacement;
        lPos = lNext;
        lCopied = lNext;
        continue;
      }
      // The rest of this word is not tried again.
      while (lPos + 1 < asInput.size() && !IsSeparator(asInput[lPos + 1])) ++lPos;
    }
    ++lPos;
  }
  if (lCopied < asInput.size()) asOutput.append(asInput, lCopied, tString::npos);
}

// Returns the back end's text for a keyword. alPos arrives just behind the word and moves past the
// closing parenthesis only once a call is fully translated. For a call that cannot be translated
// the result is empty and alPos stays, so the caller drops the word and goes on with its
// parentheses as ordinary text.
tString iGpuShaderParser::TranslateKeyword(eGpuShaderType aType, const cShaderParserKeyword* apKeyword,
                                           const tString& asText, size_t& alPos) {
  if (!apKeyword->mbFunction) {
    size_t lId = static_cast<size_t>(apKeyword->mlId);
    return lId < mvTypeNames.size() ? mvTypeNames[lId] : tString();
  }
  if (static_cast<size_t>(apKeyword->mlId) >= mvFunctionTemplates.size()) return tString();

  size_t lOpen = asText.find('(', alPos);
  if (lOpen == tString::npos) return tString();
  int lLevel = 0;
  size_t lClose = tString::npos;
  for (size_t i = lOpen; i < asText.size(); ++i) {
    if (asText[i] == '(') ++lLevel;
    if (asText[i] == ')' && --lLevel == 0) {
      lClose = i;
      break;
    }
  }
  if (lClose == tString::npos) return tString();

  std::vector<tString> vArgs;
  size_t lArgPos = lOpen + 1;
  while (lArgPos < lClose && static_cast<int>(vArgs.size()) < kMaxFunctionArgs) {
    while (lArgPos < lClose && IsSkippedBeforeArgument(asText[lArgPos])) ++lArgPos;
    size_t lStart = lArgPos;
    int lInner = 0;
    while (lArgPos < lClose) {
      char c = asText[lArgPos];
      if (c == '(') ++lInner;
      if (c == ')') --lInner;
      // Only a comma outside inner parentheses ends an argument: lerp(a, mul(b, c), d) has the
      // three arguments a, mul(b, c) and d.
      if (c == ',' && lInner == 0) break;
      ++lArgPos;
    }
    tString sArg;
    // Nested calls must be translated here, because the caller resumes behind the whole call and
    // does not see them.
    TranslateKeywords(aType, asText.substr(lStart, lArgPos - lStart), sArg);
    vArgs.push_back(sArg);
    if (lArgPos < lClose) ++lArgPos;  // past the comma
  }

  const cShaderParserKeyword* pKeyword = apKeyword;
  // sample(t, s, uv) arrives as the 2-argument entry, is found to have three arguments, and
  // switches to the entry with id 1.
  if (static_cast<int>(vArgs.size()) != pKeyword->mlArgNum) {
    pKeyword = nullptr;
    for (const cShaderParserKeyword* pOverload : mvFunctionKeywords)
      if (pOverload->msName == apKeyword->msName && pOverload->mlArgNum == static_cast<int>(vArgs.size())) {
        pKeyword = pOverload;
        break;
      }
    if (pKeyword == nullptr || static_cast<size_t>(pKeyword->mlId) >= mvFunctionTemplates.size()) return tString();
  }

  const tString& sTemplate = mvFunctionTemplates[static_cast<size_t>(pKeyword->mlId)];
  tString sResult;
  for (size_t i = 0; i < sTemplate.size(); ++i) {
    // Placeholders look like #a#: the template "#b# * #a#" would turn mul(m, v) into "v * m". A
    // letter beyond the last argument expands to nothing, and any other # is copied as it stands.
    if (sTemplate[i] == '#' && i + 2 < sTemplate.size() && sTemplate[i + 2] == '#' && sTemplate[i + 1] >= 'a' &&
        sTemplate[i + 1] <= 'z') {
      size_t lArg = static_cast<size_t>(sTemplate[i + 1] - 'a');
      if (lArg < vArgs.size()) sResult += vArgs[lArg];
      i += 2;
    } else {
      sResult += sTemplate[i];
    }
  }
  alPos = lClose + 1;
  return sResult;
}

// Sets mlBaseType to 0 for float types, 1 for int and l vectors, 3 for u vectors; cVector3u gives
// 3 rows, 1 column and 3. For a type it does not accept, such as cVector2b, it returns false and
// TranslateMain leaves the parameter out.
bool iGpuShaderParser::ParseTypeName(const tString& asType, cShaderParserMainParam& aParam) {
  aParam.mlColumns = 1;
  aParam.mlRows = 1;
  if (asType == "float") {
    aParam.mlBaseType = 0;
    return true;
  }
  if (asType == "int") {
    aParam.mlBaseType = 1;
    return true;
  }
  if (asType.find("cVector") != tString::npos && asType.size() >= 2) {
    char cLast = asType.back();
    char cDigit = asType[asType.size() - 2];
    int lRows = cDigit - '0';
    if (lRows < 2 || lRows > 4 || (cLast != 'f' && cLast != 'l' && cLast != 'u')) return false;
    aParam.mlRows = lRows;
    aParam.mlBaseType = cLast == 'l' ? 1 : (cLast == 'u' ? 3 : 0);
    return true;
  }
  if (asType.find("cMatrix") != tString::npos && asType.size() > 7) {
    aParam.mlBaseType = 0;
    if (asType == "cMatrixf") {
      aParam.mlRows = aParam.mlColumns = 4;
      return true;
    }
    // The digit after cMatrix counts columns and the one after x counts rows: cMatrix3x4f has 3
    // columns and 4 rows, cMatrix3f has 3 of both. cMatrixf has no digit here and is therefore
    // handled first.
    int lD = asType[7] - '0';
    int lRows = lD;
    int lColumns = lD;
    if (asType.size() > 8 && asType[8] == 'x') lRows = asType.size() > 9 ? asType[9] - '0' : 0;
    if (lRows < 2 || lRows > 4 || lColumns < 2 || lColumns > 4) return false;
    aParam.mlRows = lRows;
    aParam.mlColumns = lColumns;
    return true;
  }
  return false;
}

tString iGpuShaderParser::TranslateMain(eGpuShaderType aType, const tString& asText, size_t alMainStart,
                                        size_t& alPos, size_t& alReplaceStart) {
  size_t lOpen = asText.find('(', alPos);
  if (lOpen == tString::npos) return tString();
  size_t lClose = asText.find(')', lOpen);
  if (lClose == tString::npos) lClose = asText.size();

  tShaderParserMainParamVec vParams;
  tString sList = asText.substr(lOpen, lClose - lOpen);
  size_t lPieceStart = 0;
  while (lPieceStart <= sList.size()) {
    // A comma or a line feed ends a parameter, so its parts must stand on one line. The opening
    // parenthesis in the first piece is skipped by GetNextWord as a separator.
    size_t lPieceEnd = sList.find_first_of(",\n", lPieceStart);
    if (lPieceEnd == tString::npos) lPieceEnd = sList.size();
    tString sPiece = sList.substr(lPieceStart, lPieceEnd - lPieceStart);
    lPieceStart = lPieceEnd + 1;
    if (sPiece.empty()) continue;

    size_t lWordPos = 0;
    // "in cVector3f vPos : POSITION" gives the words in, cVector3f and vPos, and the semantic
    // POSITION. Without a colon the semantic stays empty; a piece not starting with in or out is
    // passed over.
    tString sQualifier = GetNextWord(sPiece, lWordPos);
    tString sType = GetNextWord(sPiece, lWordPos);
    tString sName = GetNextWord(sPiece, lWordPos);
    cShaderParserMainParam param;
    size_t lColon = sPiece.find(':');
    if (lColon != tString::npos) {
      size_t lSemanticPos = lColon + 1;
      param.msSemantic = GetNextWord(sPiece, lSemanticPos);
    }
    bool bVertex = aType == eGpuShaderType_Vertex;
    bool bFragment = aType == eGpuShaderType_Fragment;
    if (sQualifier == "in")
      param.mlIoType = bVertex ? 0 : (bFragment ? 2 : 4);
    else if (sQualifier == "out")
      param.mlIoType = bVertex ? 1 : (bFragment ? 3 : 5);
    else
      continue;
    if (sType.empty() || sName.empty()) continue;
    if (!ParseTypeName(sType, param)) continue;
    param.msName = sName;
    vParams.push_back(param);
  }

  tShaderParserAttributeMap mapAttributes;
  alReplaceStart = alMainStart;
  if (aType == eGpuShaderType_TessControl || aType == eGpuShaderType_TessEvaluation) {
    // Walks back from main over the bracketed attributes before it, giving up at the second line
    // feed or second carriage return met without a closing bracket. Each attribute found resets
    // both counts, so a stack of attribute lines is read to its top.
    int lLineFeeds = 0;
    int lReturns = 0;
    size_t i = alMainStart;
    while (i > 0) {
      --i;
      char c = asText[i];
      if (c == '\n' && ++lLineFeeds > 1) break;
      if (c == '\r' && ++lReturns > 1) break;
      if (c != ']') continue;
      size_t lEnd = i;
      size_t lStart = asText.rfind('[', lEnd);
      if (lStart == tString::npos) break;
      tString sInner = asText.substr(lStart + 1, lEnd - lStart - 1);
      tStringVec vPieces;
      size_t p = 0;
      while (p < sInner.size()) {
        size_t q = sInner.find_first_of(" =", p);
        if (q == tString::npos) q = sInner.size();
        if (q > p) vPieces.push_back(sInner.substr(p, q - p));
        p = q + 1;
      }
      // "[vertices = 3]" stores vertices as "3". An attribute that does not split into two pieces
      // is not stored but is still replaced with the signature. If a name occurs twice, the one
      // farther from main wins, as it is reached last.
      if (vPieces.size() == 2) mapAttributes[vPieces[0]] = vPieces[1];
      alReplaceStart = lStart;
      i = lStart;
      lLineFeeds = 0;
      lReturns = 0;
    }
  }

  // The caller resumes behind the parameter list, so main's body is scanned for keywords as usual.
  // The layout call is made for every stage; outside the two tessellation stages its map is empty.
  alPos = lClose < asText.size() ? lClose + 1 : asText.size();
  return ParseTessellationLayout(aType, vParams, mapAttributes);
}

}  // namespace vyke
