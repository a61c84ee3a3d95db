/*
 * Turns shader text with directives and variable references into plain text. Each pass cuts its
 * whole input into symbols, then walks them with a cursor while the handlers append to the pass's
 * output. The first pass resolves the source's own directives and references and puts included
 * text in raw; the second resolves what that text holds and runs deeper includes as nested passes.
 * Definitions carry over from pass to pass, and segments carry each piece's file and row along, so
 * messages can name the place the text came from.
 */
#include "engine/graphics/PrepParser.h"

#include <cstdio>

#include "engine/resources/FileSearcher.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Decides how the next character is read: text runs to '@' or '$', a directive to the line break,
// a variable name to the first character that is no letter or digit.
enum eReadMode { eReadMode_Text = 0, eReadMode_Directive = 1, eReadMode_Variable = 2 };

// Nested includes are refused beyond this depth even when no file repeats.
constexpr int kMaxIncludeDepth = 32;

// A word's position is its ePrepParserKeyword value, so the order must match that enum, and there
// must be ePrepParserKeyword_None words, the bound of the search in AddSymbol.
const char* const kvKeywordWords[] = {"define", "ifdef", "else", "elseif", "endif", "include"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Include cycles are found by comparing paths as strings, so both slash styles must become one.
tWString NormalisePath(const tWString& asPath) { return cString::ReplaceCharToW(asPath, u"\\", u"/"); }

}  // namespace

void cPrepParserVarContainer::AddInt(const tString& asName, int alValue) { Add(asName, std::to_string(alValue)); }

void cPrepParserVarContainer::AddFloat(const tString& asName, float afValue) {
  char vBuffer[1024];
  // Six decimals: 0.5 becomes 0.500000 and 0.0000001 becomes 0.000000. Even the largest float
  // needs fewer than 50 characters.
  snprintf(vBuffer, sizeof(vBuffer), "%f", afValue);
  Add(asName, vBuffer);
}

const tString* cPrepParserVarContainer::GetVar(const tString& asName) const {
  auto it = m_mapVars.find(asName);
  // Points into the map: a later Add of the same name changes the text behind it, and Clear ends
  // its life.
  return it == m_mapVars.end() ? nullptr : &it->second;
}

void cPrepParserVarContainer::Clear() {
  m_mapVars.clear();
  m_mapSymbolsA.clear();
  m_mapSymbolsB.clear();
}

// A file whose text takes part in the parse; the parent is the file that included it.
struct cPrepParser::cOrigin {
  tWString msPath;
  // Index into mvOrigins; -1 for the parsed source, which ends the climb in HandleInclude.
  int mlParent;
};

// From this offset of a pass's input on, the text is the given file's, starting at the row.
struct cPrepParser::cSegment {
  // Offsets must grow from segment to segment, as Tokenize walks the list once alongside the text.
  size_t mlOffset;
  int mlOrigin;
  int mlRow;
};

struct cPrepParser::cPass {
  const tString* mpInput = nullptr;
  // Nested passes share this string, so their text lands where the include stood.
  tString* mpOutput = nullptr;
  std::vector<cSegment> mvInputSegments;
  // Recorded by the first pass so the second knows where its input came from.
  std::vector<cSegment>* mpOutputSegments = nullptr;
  // The second pass runs the directives of included files; the first inserts their text. A
  // file that an included file includes is processed too, when the second pass meets it: left
  // as it is, its directives would reach the shader compiler as text.
  bool mbRunIncludes = false;
  std::vector<std::unique_ptr<iPrepParserSymbol>> mvSymbols;
  size_t mlCursor = 0;
  // What the output held before this parse; the size cap counts only what the parse added.
  size_t mlOutputBase = 0;
};

cPrepParser::cPrepParser() = default;
cPrepParser::~cPrepParser() = default;

bool cPrepParser::Parse(const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                        const tWString& asPath) {
  // Cleared once per parse, not between passes, so an included file sees the source's defines with
  // their last values, even those placed after its include.
  mDefinedVars.Clear();
  mpCallerVars = apVars;
  mvOrigins.clear();
  mvOrigins.push_back({NormalisePath(asPath), -1});

  tString sFirst;
  std::vector<cSegment> vFirstSegments;
  cPass first;
  first.mpInput = &asInput;
  first.mpOutput = &sFirst;
  first.mvInputSegments.push_back({0, 0, 1});
  first.mpOutputSegments = &vFirstSegments;
  if (!ParsePass(first)) return false;

  cPass second;
  // The first pass's output is tokenized afresh, so a '$' or '@' inside a substituted value is
  // acted on here.
  second.mpInput = &sFirst;
  second.mpOutput = &asOutput;
  second.mlOutputBase = asOutput.size();
  second.mvInputSegments = std::move(vFirstSegments);
  if (second.mvInputSegments.empty()) second.mvInputSegments.push_back({0, 0, 1});
  second.mbRunIncludes = true;
  // Writes straight to the caller's string: a failure here leaves the text appended so far.
  return ParsePass(second);
}

bool cPrepParser::ParsePass(cPass& aPass) {
  // Passes nest through HandleInclude. The outer one is put back at the end, after a failure too,
  // so mpPass does not go on pointing at a finished pass.
  cPass* pOuter = mpPass;
  mpPass = &aPass;
  Tokenize(aPass);

  bool bResult = true;
  aPass.mlCursor = 0;
  if (aPass.mvSymbols.empty()) {
    // An empty text is logged, but the pass still returns true.
    Error("Parser failed: No symbols to parse!\n");
  } else {
    while (Current() != nullptr) {
      if (!HandleSymbol(Current())) {
        bResult = false;
        break;
      }
    }
  }
  mpPass = pOuter;
  return bResult;
}

void cPrepParser::Tokenize(cPass& aPass) {
  const tString& sIn = *aPass.mpInput;
  size_t lPos = 0;
  int lMode = eReadMode_Text;
  int lRow = 1;
  int lOrigin = 0;
  size_t lNextSegment = 0;
  tString sToken;

  // Rows restart where the text of another file (or the next piece of the same file) begins: a
  // row counted through the joined text would point the author at no line of any file they edit.
  auto enterSegments = [&]() {
    while (lNextSegment < aPass.mvInputSegments.size() && aPass.mvInputSegments[lNextSegment].mlOffset <= lPos) {
      lOrigin = aPass.mvInputSegments[lNextSegment].mlOrigin;
      lRow = aPass.mvInputSegments[lNextSegment].mlRow;
      ++lNextSegment;
    }
  };

  while (lPos < sIn.size()) {
    // Reading can switch lMode, yet the token belongs to the mode it began in.
    const int lTokenMode = lMode;
    sToken.clear();
    enterSegments();
    int lTokenRow = lRow;
    int lTokenOrigin = lOrigin;
    bool bEnd = false;
    while (!bEnd && lPos < sIn.size()) {
      enterSegments();
      // The place follows the cursor until the token has a character, so a text that runs across
      // two segments reports where it began.
      if (sToken.empty()) {
        lTokenRow = lRow;
        lTokenOrigin = lOrigin;
      }
      const char c = sIn[lPos];
      // Counted after the token's row is taken, so a line break belongs to the row it ends.
      if (IsLineBreak(c)) ++lRow;
      switch (lMode) {
        case eReadMode_Text:
          // Blanks right before '@' are dropped, so a directive's indentation leaves no trace in
          // the output.
          if (c == '@') {
            while (!sToken.empty() && IsBlank(sToken.back())) sToken.pop_back();
            lMode = eReadMode_Directive;
            ++lPos;
            bEnd = true;
          } else if (c == '$') {
            lMode = eReadMode_Variable;
            ++lPos;
            bEnd = true;
          } else {
            sToken += c;
            ++lPos;
          }
          break;
        case eReadMode_Directive:
          if (IsBlank(c)) {
            ++lPos;
            bEnd = true;
          } else if (IsLineBreak(c)) {
            ++lPos;
            lMode = eReadMode_Text;
            bEnd = true;
          } else {
            // '@ifdef $A' and '@ifdef A' give the same name.
            if (c != '$') sToken += c;
            ++lPos;
          }
          break;
        default:
          // One blank, line break or '$' after the name is swallowed: with A as 1, '$A$px' gives
          // '1px'. Other characters stay in the text, so '$A;' gives '1;' and '$A_B' refers to A
          // and leaves '_B'.
          if (IsBlank(c) || IsLineBreak(c) || c == '$') {
            ++lPos;
            lMode = eReadMode_Text;
            bEnd = true;
          } else if (IsLetterOrDigit(c)) {
            sToken += c;
            ++lPos;
          } else {
            lMode = eReadMode_Text;
            bEnd = true;
          }
          break;
      }
    }
    AddSymbol(aPass, lTokenMode, sToken, lTokenRow, lTokenOrigin);
  }
}

void cPrepParser::AddSymbol(cPass& aPass, int alMode, const tString& asToken, int alRow, int alOrigin) {
  if (alMode == eReadMode_Text) {
    // Empty text makes a symbol too, and so marks the end of a directive line: when '@define A' is
    // followed by a line starting with '$B', it keeps HandleDefine from taking B as the value.
    aPass.mvSymbols.push_back(std::make_unique<cPrepParserSymbolText>(alRow, alOrigin, asToken));
    return;
  }
  // Two blanks in a row inside a directive produce an empty token.
  if (asToken.empty() || IsBlank(asToken[0])) return;
  if (alMode == eReadMode_Directive) {
    for (int i = 0; i < ePrepParserKeyword_None; ++i) {
      if (asToken == kvKeywordWords[i]) {
        aPass.mvSymbols.push_back(std::make_unique<cPrepParserSymbolKeyword>(alRow, alOrigin, i));
        return;
      }
    }
    if (asToken == "&&" || asToken == "||") {
      int lOperator = asToken == "&&" ? ePrepParserOperator_And : ePrepParserOperator_Or;
      aPass.mvSymbols.push_back(std::make_unique<cPrepParserSymbolOperator>(alRow, alOrigin, lOperator));
      return;
    }
  }
  // Values and file names travel as variable symbols too, as does a '$' name spelled like a
  // keyword.
  aPass.mvSymbols.push_back(std::make_unique<cPrepParserSymbolVariable>(alRow, alOrigin, asToken));
}

iPrepParserSymbol* cPrepParser::Current() const {
  return mpPass->mlCursor < mpPass->mvSymbols.size() ? mpPass->mvSymbols[mpPass->mlCursor].get() : nullptr;
}

void cPrepParser::Advance() {
  if (mpPass->mlCursor < mpPass->mvSymbols.size()) ++mpPass->mlCursor;
}

void cPrepParser::NoteOrigin(int alOrigin) {
  if (alOrigin <= 0 || alOrigin >= static_cast<int>(mvOrigins.size())) return;
  Log("  in include file '%s'\n", cString::To8Char(mvOrigins[static_cast<size_t>(alOrigin)].msPath).c_str());
}

// Whoever returns true must have moved the cursor, or ParsePass would loop for ever. Keywords take
// several symbols and move it themselves.
bool cPrepParser::HandleSymbol(iPrepParserSymbol* apSymbol) {
  if (apSymbol == nullptr) {
    Error("Parser failed: Symbol passed as nullpointer!\n");
    return false;
  }
  switch (apSymbol->GetType()) {
    case ePrepParserSymbolType_Text:
      Append(static_cast<cPrepParserSymbolText*>(apSymbol)->msText, apSymbol);
      Advance();
      return true;
    case ePrepParserSymbolType_Keyword:
      return HandleKeyword(static_cast<cPrepParserSymbolKeyword*>(apSymbol));
    case ePrepParserSymbolType_Operator:
      Error("Parser failed: Unexpected operator on row %d!\n", apSymbol->mlRow);
      NoteOrigin(apSymbol->mlOrigin);
      Advance();
      return true;
    case ePrepParserSymbolType_Variable:
      Substitute(static_cast<cPrepParserSymbolVariable*>(apSymbol));
      Advance();
      return true;
  }
  Error("Parser failed: Invalid symbol type %d on row %d!\n", static_cast<int>(apSymbol->GetType()), apSymbol->mlRow);
  return false;
}

bool cPrepParser::HandleKeyword(cPrepParserSymbolKeyword* apKeyword) {
  switch (apKeyword->mlKeyword) {
    case ePrepParserKeyword_Define: return HandleDefine(apKeyword);
    case ePrepParserKeyword_Include: return HandleInclude(apKeyword);
    case ePrepParserKeyword_Ifdef: return HandleConditionChain();
    default: break;
  }
  // Reached by an else, elseif or endif without an open ifdef; at the top level this ends the
  // pass.
  Error("Parser failed: Keyword %d at row %d is not valid!\n", apKeyword->mlKeyword, apKeyword->mlRow);
  NoteOrigin(apKeyword->mlOrigin);
  return false;
}

// Takes exactly two words from the directive's line: '@define A 1' stores A as "1", while '@define
// A' alone fails.
bool cPrepParser::HandleDefine(cPrepParserSymbolKeyword* apKeyword) {
  tString vWords[2];
  for (tString& sWord : vWords) {
    Advance();
    iPrepParserSymbol* pSymbol = Current();
    if (pSymbol == nullptr || pSymbol->GetType() != ePrepParserSymbolType_Variable) {
      Error("Parser failed: Keyword define at row %d does not meet syntax: '@define var value'!\n", apKeyword->mlRow);
      NoteOrigin(apKeyword->mlOrigin);
      return false;
    }
    sWord = static_cast<cPrepParserSymbolVariable*>(pSymbol)->msName;
  }
  mDefinedVars.Add(vWords[0], vWords[1]);
  Advance();
  return true;
}

bool cPrepParser::ReadInclude(const tWString& asPath, tString& asText) {
  // When the loader is absent or declines, the disk is tried.
  if (mIncludeLoader && mIncludeLoader(asPath, asText)) return true;
  if (!cSystem::FileExists(asPath)) return false;
  uint32_t lSize = cSystem::GetFileSize(asPath);
  asText.assign(lSize, '\0');
  // A file of size 0 skips the read and counts as found.
  if (lSize > 0 && !cSystem::ReadFileData(asPath, reinterpret_cast<unsigned char*>(asText.data()), lSize)) {
    asText.clear();
    return false;
  }
  return true;
}

// Makes all its checks before anything is written. The first pass then inserts the text raw, the
// second runs it in a nested pass at once.
bool cPrepParser::HandleInclude(cPrepParserSymbolKeyword* apKeyword) {
  Advance();
  iPrepParserSymbol* pSymbol = Current();
  if (pSymbol == nullptr || pSymbol->GetType() != ePrepParserSymbolType_Variable) {
    Error("Parser failed: Keyword include at row %d does not meet syntax: '@include file.ext'!\n", apKeyword->mlRow);
    NoteOrigin(apKeyword->mlOrigin);
    return false;
  }
  const tString& sName = static_cast<cPrepParserSymbolVariable*>(pSymbol)->msName;

  // Only files of the resource directories can be included: the searcher's index knows no
  // other, whatever folders the name spells out.
  const tWString sPath = mpFileSearcher ? NormalisePath(mpFileSearcher->GetFilePath(sName)) : tWString();

  int lDepth = 0;
  // Climbs from the including file to the source. Only this chain counts, so a file may be
  // included twice side by side. The source counts as 1, so 32 nested includes pass and the 33rd
  // is refused.
  for (int lOrigin = apKeyword->mlOrigin; lOrigin >= 0; lOrigin = mvOrigins[static_cast<size_t>(lOrigin)].mlParent) {
    ++lDepth;
    // The source's path may be empty, and so may an unresolved one; the two must not count as a
    // match.
    if (!sPath.empty() && mvOrigins[static_cast<size_t>(lOrigin)].msPath == sPath) {
      Error("Parser failed: Include file '%s' at line %d includes itself!\n", sName.c_str(), apKeyword->mlRow);
      NoteOrigin(apKeyword->mlOrigin);
      return false;
    }
  }
  if (lDepth > kMaxIncludeDepth) {
    Error("Parser failed: Include file '%s' at line %d is nested too deeply!\n", sName.c_str(), apKeyword->mlRow);
    NoteOrigin(apKeyword->mlOrigin);
    return false;
  }

  tString sText;
  if (sPath.empty() || !ReadInclude(sPath, sText)) {
    Error("Parser failed: Could not find include file '%s' in path: '%s' at line %d!\n", sName.c_str(),
          cString::To8Char(sPath).c_str(), apKeyword->mlRow);
    NoteOrigin(apKeyword->mlOrigin);
    return false;
  }

  // Files that each include the next more than once multiply without any one of them repeating
  // on its own chain: the text a parse may produce is capped instead.
  if (mpPass->mpOutput->size() - mpPass->mlOutputBase + sText.size() > kMaxPrepParserOutputSize) {
    Error("Parser failed: Include file '%s' at line %d makes the text larger than %zu bytes!\n", sName.c_str(),
          apKeyword->mlRow, kMaxPrepParserOutputSize);
    NoteOrigin(apKeyword->mlOrigin);
    return false;
  }

  // Taken before the push, so it is the new entry's index.
  const int lNewOrigin = static_cast<int>(mvOrigins.size());
  mvOrigins.push_back({sPath, apKeyword->mlOrigin});
  Advance();

  if (!mpPass->mbRunIncludes) {
    if (mpPass->mpOutputSegments && !sText.empty())
      mpPass->mpOutputSegments->push_back({mpPass->mpOutput->size(), lNewOrigin, 1});
    *mpPass->mpOutput += sText;
    return true;
  }

  // An empty file holds nothing to run: a pass of its own would report it as a text without symbols.
  if (sText.empty()) return true;
  cPass nested;
  nested.mpInput = &sText;
  nested.mpOutput = mpPass->mpOutput;
  nested.mvInputSegments.push_back({0, lNewOrigin, 1});
  nested.mbRunIncludes = true;
  // Handed on so that the cap counts all the output of the pass, not just this file's share.
  nested.mlOutputBase = mpPass->mlOutputBase;
  return ParsePass(nested);
}

// Starts with the cursor on the ifdef. Each turn steps over one keyword, emits or skips its block
// and stops at the chain's next keyword; at most one block is emitted. The end of the symbols
// closes an open chain too.
bool cPrepParser::HandleConditionChain() {
  bool bTaken = false;
  int lKeyword = ePrepParserKeyword_Ifdef;
  while (lKeyword != ePrepParserKeyword_Endif) {
    iPrepParserSymbol* pKeyword = Current();
    if (pKeyword == nullptr) break;
    bool bCondition = true;
    Advance();
    if (lKeyword == ePrepParserKeyword_Ifdef || lKeyword == ePrepParserKeyword_Elseif) {
      // Runs even after a branch was taken, because the condition's symbols must be consumed; a
      // malformed one still fails.
      if (!EvaluateCondition(pKeyword->mlRow, pKeyword->mlOrigin, bCondition)) return false;
    }
    if (!bTaken && (lKeyword == ePrepParserKeyword_Else || bCondition)) {
      bTaken = true;
      EmitBlock();
    } else {
      SkipBlock();
    }
    iPrepParserSymbol* pEnd = Current();
    if (pEnd == nullptr) break;
    // The cast holds because both block methods stop only at else, elseif, endif or the end.
    lKeyword = static_cast<cPrepParserSymbolKeyword*>(pEnd)->mlKeyword;
  }
  if (lKeyword == ePrepParserKeyword_Endif && Current() != nullptr) Advance();
  return true;
}

// Joins the names from left to right without precedence: with only A defined, 'A || B && C' is
// read as (A or B) and C, which is false. A name is true when it is defined, even with the value
// 0.
bool cPrepParser::EvaluateCondition(int alKeywordRow, int alKeywordOrigin, bool& abResult) {
  abResult = false;
  int lOperator = ePrepParserOperator_None;
  while (true) {
    iPrepParserSymbol* pSymbol = Current();
    if (pSymbol == nullptr) {
      Error("Parser failed: Condition at row %d ends without a variable!\n", alKeywordRow);
      NoteOrigin(alKeywordOrigin);
      return false;
    }
    if (pSymbol->GetType() != ePrepParserSymbolType_Variable) {
      Error("Parser failed: Invalid symbol type %d at row %d!\n", static_cast<int>(pSymbol->GetType()),
            pSymbol->mlRow);
      NoteOrigin(pSymbol->mlOrigin);
      return false;
    }
    const bool bDefined = LookUp(static_cast<cPrepParserSymbolVariable*>(pSymbol)->msName) != nullptr;
    if (bDefined) {
      // After '&&' a defined name changes nothing, so a false from the left stays false.
      if (lOperator != ePrepParserOperator_And) abResult = true;
    } else if (lOperator == ePrepParserOperator_And) {
      abResult = false;
    }
    Advance();
    pSymbol = Current();
    if (pSymbol == nullptr || pSymbol->GetType() != ePrepParserSymbolType_Operator) return true;
    lOperator = static_cast<cPrepParserSymbolOperator*>(pSymbol)->mlOperator;
    Advance();
  }
}

// Leaves the closing keyword under the cursor for HandleConditionChain. An inner ifdef consumes
// its own endif through HandleKeyword, so an else met here belongs to this block.
void cPrepParser::EmitBlock() {
  while (iPrepParserSymbol* pSymbol = Current()) {
    switch (pSymbol->GetType()) {
      case ePrepParserSymbolType_Keyword: {
        auto* pKeyword = static_cast<cPrepParserSymbolKeyword*>(pSymbol);
        if (pKeyword->mlKeyword == ePrepParserKeyword_Else || pKeyword->mlKeyword == ePrepParserKeyword_Elseif ||
            pKeyword->mlKeyword == ePrepParserKeyword_Endif)
          return;
        // A nested failure is logged by the keyword; the block goes on where it stopped.
        HandleKeyword(pKeyword);
        break;
      }
      case ePrepParserSymbolType_Text:
        Append(static_cast<cPrepParserSymbolText*>(pSymbol)->msText, pSymbol);
        Advance();
        break;
      case ePrepParserSymbolType_Variable:
        Substitute(static_cast<cPrepParserSymbolVariable*>(pSymbol));
        Advance();
        break;
      case ePrepParserSymbolType_Operator:
        Error("Parser failed: Unexpected operator on row %d!\n", pSymbol->mlRow);
        NoteOrigin(pSymbol->mlOrigin);
        Advance();
        break;
    }
  }
}

// Nothing in a skipped block takes effect: no define, no include, no warning. lLevel counts inner
// ifdefs: over 'ifdef, else, endif, else' it is 1, 1, 0, and the last else ends the block.
void cPrepParser::SkipBlock() {
  int lLevel = 0;
  while (iPrepParserSymbol* pSymbol = Current()) {
    if (pSymbol->GetType() == ePrepParserSymbolType_Keyword) {
      const int lKeyword = static_cast<cPrepParserSymbolKeyword*>(pSymbol)->mlKeyword;
      if (lKeyword == ePrepParserKeyword_Ifdef) {
        ++lLevel;
      } else if (lKeyword == ePrepParserKeyword_Endif) {
        if (lLevel == 0) return;
        --lLevel;
      } else if (lLevel == 0 && (lKeyword == ePrepParserKeyword_Else || lKeyword == ePrepParserKeyword_Elseif)) {
        return;
      }
    }
    Advance();
  }
}

void cPrepParser::Append(const tString& asText, const iPrepParserSymbol* apSymbol) {
  if (asText.empty()) return;
  if (mpPass->mpOutputSegments) {
    // Recorded before the text is added, so the offset is where the piece starts. A substituted
    // value gets the row of its reference.
    mpPass->mpOutputSegments->push_back({mpPass->mpOutput->size(), apSymbol->mlOrigin, apSymbol->mlRow});
  }
  *mpPass->mpOutput += asText;
}

// An unknown name leaves nothing in the text. The source's references are resolved in the first
// pass, so defines inside included files come too late for them.
void cPrepParser::Substitute(const cPrepParserSymbolVariable* apVariable) {
  const tString* pValue = LookUp(apVariable->msName);
  if (pValue == nullptr) {
    Warning("Parser warning: Variable '%s' on row %d was not found!\n", apVariable->msName.c_str(), apVariable->mlRow);
    NoteOrigin(apVariable->mlOrigin);
    return;
  }
  Append(*pValue, apVariable);
}

// The first hit wins, so a define cannot override a name the environment or the caller already
// holds.
const tString* cPrepParser::LookUp(const tString& asName) const {
  if (const tString* pValue = mEnvironmentVars.GetVar(asName)) return pValue;
  if (mpCallerVars) {
    if (const tString* pValue = mpCallerVars->GetVar(asName)) return pValue;
  }
  return mDefinedVars.GetVar(asName);
}

}  // namespace vyke
