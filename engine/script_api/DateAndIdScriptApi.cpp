/*
 * Gives scripts cDate and tID as value types and cPrepParserVarContainer as a bare handle type.
 * The value types live in memory owned by the script engine, so small free functions construct,
 * copy, assign and compare them there, taking the object as their last parameter. Date fields
 * appear to scripts as int properties, whatever their width in C++. RegisterDateAndIdScriptApi
 * ties these together after choosing the target engine.
 */
#include <cstdint>
#include <new>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/Date.h"
#include "engine/system/ID.h"

namespace vyke {

namespace {

// Builds the date in memory the script engine has already reserved, so nothing is allocated here.
void DateConstruct(cDate* apMem) { new (apMem) cDate(); }
// Nothing to release: the memory belongs to the script engine and the type is registered as plain
// data.
void DateDestruct(cDate*) {}
void DateCopyConstruct(const cDate& aD, cDate* apMem) { new (apMem) cDate(aD); }
// Returns the target so that a script can chain a = b = c.
cDate& DateAssign(const cDate& aD, cDate* apThis) { return *apThis = aD; }

// Week day and year day don't take part: they follow from the other fields.
bool DateEquals(const cDate& aD, const cDate* apThis) {
  // Two dates that differ only in week_day or year_day count as equal.
  return apThis->seconds == aD.seconds && apThis->minutes == aD.minutes && apThis->hours == aD.hours &&
         apThis->month_day == aD.month_day && apThis->month == aD.month && apThis->year == aD.year;
}

// A field as a script reads it: widened with the sign of its own width.
template <class tField>
int Signed(tField aValue) {
  // A one-byte 0xFF becomes -1 and a two-byte 0xFFFF also becomes -1. Any size other than one byte
  // takes the 16-bit path, so a wider field would lose its upper bits.
  if constexpr (sizeof(tField) == 1) return static_cast<int8_t>(aValue);
  return static_cast<int16_t>(aValue);
}

// Gives the sign for *apThis against aD: -1 if it is earlier, 1 if later, 0 if equal.
int DateCompare(const cDate& aD, const cDate* apThis) {
  if (DateEquals(aD, apThis)) return 0;
  // Ordered from year down to seconds, since the first difference decides. Both arrays must keep
  // the same order.
  const int vThis[] = {Signed(apThis->year),  Signed(apThis->month),   Signed(apThis->month_day),
                       Signed(apThis->hours), Signed(apThis->minutes), Signed(apThis->seconds)};
  const int vOther[] = {Signed(aD.year),  Signed(aD.month),   Signed(aD.month_day),
                        Signed(aD.hours), Signed(aD.minutes), Signed(aD.seconds)};
  for (int i = 0; i < 6; ++i) {
    // With year 2010, month 3, day 5 against 2010, 4, 1 the years tie and 3 < 4 gives -1; the days
    // are never reached.
    if (vThis[i] != vOther[i]) return vThis[i] < vOther[i] ? -1 : 1;
  }
  return 0;
}

// Each field is a script int over its own narrower storage: a written value keeps its low bits.
#define VYKE_DATE_FIELD(field)                                                            \
  int DateGet_##field(const cDate* apThis) { return Signed(apThis->field); }             \
  void DateSet_##field(int alValue, cDate* apThis) {                                     \
    apThis->field = static_cast<decltype(apThis->field)>(alValue);                       \
  }
// Setters don't check ranges or adjust other fields: seconds can hold 75, and a new month leaves
// week_day as it was. In a one-byte field 300 is stored as 44.
VYKE_DATE_FIELD(seconds)
VYKE_DATE_FIELD(minutes)
VYKE_DATE_FIELD(hours)
VYKE_DATE_FIELD(month_day)
VYKE_DATE_FIELD(month)
VYKE_DATE_FIELD(year)
VYKE_DATE_FIELD(week_day)
VYKE_DATE_FIELD(year_day)
#undef VYKE_DATE_FIELD

void RegisterDateField(const char* apName, const cScriptFuncPtr& aGet, const cScriptFuncPtr& aSet) {
  const tString sName = apName;
  // For "seconds" this gives "int get_seconds() const property", which a script uses as
  // date.seconds. sName has to be a string object, as two literals can't be joined with +.
  RegisterMethodObj("int get_" + sName + "() const property", aGet, true);
  RegisterMethodObj("void set_" + sName + "(int) property", aSet, true);
}

void RegisterDate() {
  // The size must be the real one because scripts store the value itself. The AllInts flag holds
  // only while cDate has integer members alone.
  RegisterType("cDate", sizeof(cDate),
               eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass | eScriptObj_AppClassConstructor |
                   eScriptObj_AppClassAssignment | eScriptObj_AppClassAllInts,
               eSavedVarType_Date);
// The macro name is reused, now to register the pair generated above. A field listed here but not
// there fails to compile.
#define VYKE_DATE_FIELD(field) \
  RegisterDateField(#field, ScriptFunction(&DateGet_##field), ScriptFunction(&DateSet_##field));
  VYKE_DATE_FIELD(seconds)
  VYKE_DATE_FIELD(minutes)
  VYKE_DATE_FIELD(hours)
  VYKE_DATE_FIELD(month_day)
  VYKE_DATE_FIELD(month)
  VYKE_DATE_FIELD(year)
  VYKE_DATE_FIELD(week_day)
  VYKE_DATE_FIELD(year_day)
#undef VYKE_DATE_FIELD
  RegisterConstructDefault(ScriptFunction(&DateConstruct));
  RegisterDestruct(ScriptFunction(&DateDestruct));
  RegisterConstruct("const cDate &in", ScriptFunction(&DateCopyConstruct));
  RegisterOperatorObj("cDate&opAssign(const cDate &in)", ScriptFunction(&DateAssign), true);
  RegisterOperatorObj("bool opEquals(const cDate &in) const", ScriptFunction(&DateEquals), true);
  // One function serves all the order operators: a script's a < b tests whether the result is
  // below 0.
  RegisterOperatorObj("int opCmp(const cDate &in) const", ScriptFunction(&DateCompare), true);
}

// The engine owns every container; a script handle counts nothing.
void ContainerNoRef(void*) {}
// No container class is named here, so the address isn't adjusted: apObject must already point to
// the base part.
iScriptableBaseClass* ContainerBase(void* apObject) { return static_cast<iScriptableBaseClass*>(apObject); }

// A script's new id starts as tID_Invalid, so it can be tested before it is assigned.
void IdConstruct(tID* apMem) { new (apMem) tID(tID_Invalid); }
void IdDestruct(tID*) {}
void IdCopyConstruct(const tID& aId, tID* apMem) { new (apMem) tID(aId); }
bool IdEquals(const tID& aId, const tID* apThis) { return *apThis == aId; }
tID& IdAssign(const tID& aId, tID* apThis) { return *apThis = aId; }

void RegisterId() {
  // Has equality and assignment but no opCmp, so scripts can't sort ids with <.
  RegisterType("tID", sizeof(tID),
               eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass | eScriptObj_AppClassConstructor |
                   eScriptObj_AppClassAssignment | eScriptObj_AppClassAllInts,
               eSavedVarType_ID);
  RegisterConstructDefault(ScriptFunction(&IdConstruct));
  RegisterDestruct(ScriptFunction(&IdDestruct));
  RegisterConstruct("const tID &in", ScriptFunction(&IdCopyConstruct));
  RegisterOperatorObj("bool opEquals(const tID &in) const", ScriptFunction(&IdEquals), true);
  RegisterOperatorObj("tID&opAssign(const tID &in)", ScriptFunction(&IdAssign), true);
  // Comes after the type it names. The cast only satisfies the parameter type; the script
  // declaration stays const, so scripts can't change it.
  RegisterGlobalProperty("const tID tID_Invalid", const_cast<tID*>(&tID_Invalid));
}

}  // namespace

void RegisterDateAndIdScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterDate();
  // Has no factory and no methods, so scripts can only hold a container and pass it on.
  RegisterType("cPrepParserVarContainer", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&ContainerNoRef), ScriptFunction(&ContainerNoRef));
  RegisterScriptableBaseGetter(&ContainerBase);
  RegisterId();
}

}  // namespace vyke
