#pragma once

// iGpuShaderParser: turns shader sources in the engine's shading language into the back end's
// language. The back end derives from it; the shader manager owns the one instance.

#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PrepParser.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;
class iGpuShader;
class iLowLevelGraphics;

class cShaderParserKeyword {
 public:
  int mlId;
  tString msName;
  bool mbFunction;
  int mlArgNum;
};

// A node of the keyword prefix tree: the text from the root to here, the keyword that text
// completes (the first of the table when two share a name), children by their next character.
// The tree keeps a node per character rather than one per run shared by a group of names: the
// walk compares each character with the children still possible either way, and a keyword that
// is the start of longer ones sits on their path instead of in a leaf of its own.
class cShaderParserKeywordNode {
 public:
  tString msPrefix;
  const cShaderParserKeyword* mpKeyword = nullptr;
  std::vector<std::unique_ptr<cShaderParserKeywordNode>> mvChildren;
};

// One parameter of a shader's main function.
class cShaderParserMainParam {
 public:
  int mlIoType = 0;
  tString msName;
  tString msSemantic;
  int mlRows = 1;
  int mlColumns = 1;
  int mlBaseType = 0;
};

using tShaderParserMainParamVec = std::vector<cShaderParserMainParam>;
using tShaderParserAttributeMap = std::map<tString, tString>;

class iGpuShaderParser {
 public:
  iGpuShaderParser(iLowLevelGraphics* apLowLevelGraphics, int alBackEndValue);
  virtual ~iGpuShaderParser();

  iGpuShaderParser(const iGpuShaderParser&) = delete;
  iGpuShaderParser& operator=(const iGpuShaderParser&) = delete;

  virtual void SetupEnvironmentVars() = 0;
  // The text that replaces main's signature: declarations, layout lines and the main head.
  virtual tString ParseTessellationLayout(eGpuShaderType aType, const tShaderParserMainParamVec& avParams,
                                          const tShaderParserAttributeMap& amapAttributes) = 0;
  // Both are given the caller's variables and the file's path along with the text.
  virtual bool CopySource(eGpuShaderType aType, const tString& asInput, tString& asOutput,
                          cPrepParserVarContainer* apVars, const tWString& asPath) = 0;
  virtual bool TranslateSource(eGpuShaderType aType, const tString& asInput, tString& asOutput,
                               cPrepParserVarContainer* apVars, const tWString& asPath) = 0;

  // Copy, preprocess, translate words and intrinsics, then the back end's final pass.
  bool Parse(unsigned int alType, const tString* apSource, tString* apOutput, cPrepParserVarContainer* apVars,
             const tWString& asPath);

  // Space, tab, CR, LF, NUL, { } , ; : + - * / . ( ) ; the last two or three left out on request.
  static bool IsSeparator(char alChar, bool abNoParentheses = false, bool abNoPoint = false);
  // Skips separators from alPos, then takes the characters up to the next one; alPos ends after it.
  static tString GetNextWord(const tString& asText, size_t& alPos);

  // Resolves "@include" names; the loader supplies the text of a file it already holds.
  void SetIncludeFileSearcher(cFileSearcher* apSearcher) { mpPrepParser->SetFileSearcher(apSearcher); }
  void SetIncludeFileLoader(tPrepParserIncludeLoader aLoader) { mpPrepParser->SetIncludeLoader(std::move(aLoader)); }

  // After the Parse of the same shader: a define "sampler_<name> <unit>" binds that sampler.
  void AddSamplerUnits(iGpuShader* apShader);
  // Copies the two integer tables of the last parse's defined variables to the shader.
  void AddShaderBindings(iGpuShader* apShader);

  cPrepParser* GetPrepParser() { return mpPrepParser.get(); }
  cPrepParserVarContainer* GetEnvironmentVars() { return mpPrepParser->GetEnvironmentVars(); }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 protected:
  void TranslateKeywords(eGpuShaderType aType, const tString& asInput, tString& asOutput);

  int mlBackEndValue;
  iLowLevelGraphics* mpLowLevelGraphics;
  std::unique_ptr<cPrepParser> mpPrepParser;
  // Fixed once the constructor has built the prefix tree, which points into it.
  std::vector<cShaderParserKeyword> mvKeywords;
  // Filled by the back end, indexed by keyword id.
  std::vector<tString> mvTypeNames;
  std::vector<tString> mvFunctionTemplates;
  // Every function entry in table order, where an overload is looked for by argument count.
  std::vector<const cShaderParserKeyword*> mvFunctionKeywords;
  // The entry "void main", first of the table.
  const cShaderParserKeyword* mpMainKeyword = nullptr;

 private:
  void BuildKeywordTree();
  const cShaderParserKeyword* MatchKeyword(const tString& asText, size_t alPos, size_t& alEnd) const;
  tString TranslateKeyword(eGpuShaderType aType, const cShaderParserKeyword* apKeyword, const tString& asText,
                           size_t& alPos);
  tString TranslateMain(eGpuShaderType aType, const tString& asText, size_t alMainStart, size_t& alPos,
                        size_t& alReplaceStart);
  static bool ParseTypeName(const tString& asType, cShaderParserMainParam& aParam);

  std::unique_ptr<cShaderParserKeywordNode> mpKeywordTree;
};

}  // namespace vyke
