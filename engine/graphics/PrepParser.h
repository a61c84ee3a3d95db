#pragma once

// cPrepParser: the shader preprocessor. '@' opens a directive line (define, include, ifdef,
// elseif, else, endif) and '$' a variable reference. Owned by the shader-language parser.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;

enum ePrepParserSymbolType : int {
  ePrepParserSymbolType_Text = 0,
  ePrepParserSymbolType_Keyword = 1,
  ePrepParserSymbolType_Operator = 2,
  ePrepParserSymbolType_Variable = 3,
};

enum ePrepParserKeyword {
  ePrepParserKeyword_Define = 0,
  ePrepParserKeyword_Ifdef = 1,
  ePrepParserKeyword_Else = 2,
  ePrepParserKeyword_Elseif = 3,
  ePrepParserKeyword_Endif = 4,
  ePrepParserKeyword_Include = 5,
  ePrepParserKeyword_None = 6,
};

enum ePrepParserOperator {
  ePrepParserOperator_And = 0,
  ePrepParserOperator_Or = 1,
  ePrepParserOperator_None = 2,
};

// One symbol of a pass: where its token began (the row in its own file and which file).
class iPrepParserSymbol {
 public:
  iPrepParserSymbol(int alRow, int alOrigin) : mlRow(alRow), mlOrigin(alOrigin) {}
  virtual ~iPrepParserSymbol() = default;
  virtual ePrepParserSymbolType GetType() const = 0;

  int mlRow;
  // Index of the file the token came from; 0 is the parsed source itself.
  int mlOrigin;
};

class cPrepParserSymbolText : public iPrepParserSymbol {
 public:
  cPrepParserSymbolText(int alRow, int alOrigin, const tString& asText)
      : iPrepParserSymbol(alRow, alOrigin), msText(asText) {}
  ePrepParserSymbolType GetType() const override { return ePrepParserSymbolType_Text; }
  tString msText;
};

class cPrepParserSymbolKeyword : public iPrepParserSymbol {
 public:
  cPrepParserSymbolKeyword(int alRow, int alOrigin, int alKeyword)
      : iPrepParserSymbol(alRow, alOrigin), mlKeyword(alKeyword) {}
  ePrepParserSymbolType GetType() const override { return ePrepParserSymbolType_Keyword; }
  int mlKeyword;
};

class cPrepParserSymbolOperator : public iPrepParserSymbol {
 public:
  cPrepParserSymbolOperator(int alRow, int alOrigin, int alOperator)
      : iPrepParserSymbol(alRow, alOrigin), mlOperator(alOperator) {}
  ePrepParserSymbolType GetType() const override { return ePrepParserSymbolType_Operator; }
  int mlOperator;
};

class cPrepParserSymbolVariable : public iPrepParserSymbol {
 public:
  cPrepParserSymbolVariable(int alRow, int alOrigin, const tString& asName)
      : iPrepParserSymbol(alRow, alOrigin), msName(asName) {}
  ePrepParserSymbolType GetType() const override { return ePrepParserSymbolType_Variable; }
  tString msName;
};

// The most text one parse may produce through includes: the engine's own shaders stay far below it
// (all their sources together, includes and all, are under 100 KB).
constexpr size_t kMaxPrepParserOutputSize = 4u * 1024u * 1024u;

// Supplies the text of an included file by full path; false when it has none.
using tPrepParserIncludeLoader = std::function<bool(const tWString& asPath, tString& asText)>;

class cPrepParser {
 public:
  cPrepParser();
  ~cPrepParser();

  cPrepParser(const cPrepParser&) = delete;
  cPrepParser& operator=(const cPrepParser&) = delete;

  // Two passes: the first inserts the text of included files, the second also runs their
  // directives. asPath is the source's own file (may be empty); it lets an include of the
  // source itself be refused. Appends to asOutput; on a failed first pass it is untouched.
  bool Parse(const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars, const tWString& asPath);

  // Filled by the owner; never cleared by a parse.
  cPrepParserVarContainer* GetEnvironmentVars() { return &mEnvironmentVars; }
  // The variables the last parse defined.
  cPrepParserVarContainer* GetDefinedVars() { return &mDefinedVars; }

  void SetFileSearcher(cFileSearcher* apSearcher) { mpFileSearcher = apSearcher; }
  void SetIncludeLoader(tPrepParserIncludeLoader aLoader) { mIncludeLoader = std::move(aLoader); }

 private:
  struct cOrigin;
  struct cSegment;
  struct cPass;

  bool ParsePass(cPass& aPass);
  void Tokenize(cPass& aPass);
  void AddSymbol(cPass& aPass, int alMode, const tString& asToken, int alRow, int alOrigin);

  iPrepParserSymbol* Current() const;
  void Advance();

 protected:
  // No text tokenizes into a null symbol or one of another type; a derived parser can hand
  // them in to see them refused.
  bool HandleSymbol(iPrepParserSymbol* apSymbol);

 private:
  bool HandleKeyword(cPrepParserSymbolKeyword* apKeyword);
  bool HandleDefine(cPrepParserSymbolKeyword* apKeyword);
  bool HandleInclude(cPrepParserSymbolKeyword* apKeyword);
  bool HandleConditionChain();
  bool EvaluateCondition(int alKeywordRow, int alKeywordOrigin, bool& abResult);
  void EmitBlock();
  void SkipBlock();

  void Append(const tString& asText, const iPrepParserSymbol* apSymbol);
  void Substitute(const cPrepParserSymbolVariable* apVariable);
  const tString* LookUp(const tString& asName) const;
  bool ReadInclude(const tWString& asPath, tString& asText);
  // Names the include file a message's row belongs to, when it is not the parsed source.
  void NoteOrigin(int alOrigin);

  cPrepParserVarContainer* mpCallerVars = nullptr;
  cPrepParserVarContainer mEnvironmentVars;
  cPrepParserVarContainer mDefinedVars;
  cFileSearcher* mpFileSearcher = nullptr;
  tPrepParserIncludeLoader mIncludeLoader;

  std::vector<cOrigin> mvOrigins;
  // The pass being handled; nested include passes replace it for their duration.
  cPass* mpPass = nullptr;
};

}  // namespace vyke
