/*
 * Registers the script view of entity extra data, config files, binary buffers and resource
 * variables, and calls the registration of the XML classes between them. A class starts with
 * RegisterType, and the calls after it name no class, so they belong to the type registered last
 * and can't be moved ahead of it or into another class's block. A declaration string and its C++
 * pointer are matched by hand: the compiler doesn't compare them. Of the four classes registered
 * here, only cBinaryBuffer can be made by a script and is counted; handles to the others borrow an
 * object that C++ must keep alive.
 */
#include "engine/resources/ResourceVarsObject.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/XmlScriptApi.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/ConfigFile.h"
#include "engine/world_loading/EntityBodyExtraData.h"

namespace vyke {

namespace {

// Fills both reference-count slots of a type whose lifetime C++ decides. Taking or dropping a
// script handle changes nothing, so the owner must outlive the handles. It is a template so that
// the function takes the type's own pointer.
template <class T>
void NoRef(T*) {}
// Turns the script engine's untyped pointer into the common base. Null stays null.
template <class T>
iScriptableBaseClass* ScriptableBase(void* apObject) {
  // The cast goes through T because the base part may lie at an offset inside the object. If it
  // starts 8 bytes in, an object at 0x1000 gives 0x1008; a direct cast from void* would keep
  // 0x1000.
  return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
}

// Without an error-text target: a corrupt file shows only in the result.
bool ConfigLoad(cConfigFile* apThis) { return apThis->Load(nullptr); }

// The new object is handed to the script, which is why this type gets real AddRef and Release
// calls below instead of NoRef.
cBinaryBuffer* NewBinaryBuffer() { return new cBinaryBuffer(); }

// The entity loader owns the records; the property is the record's own matrix.
void RegisterEntityBodyExtraData() {
  using C = cEntityBodyExtraData;
  // Size 0 goes with a reference type: scripts hold handles and never a copy in their own memory.
  // No factory follows, so a script can't create one.
  RegisterType("cEntityBodyExtraData", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<C>), ScriptFunction(&NoRef<C>));
  RegisterScriptableBaseGetter(&ScriptableBase<C>);
  // The class has a virtual table, so the offset is taken from an object.
  const C data;
  // The offset is the distance in bytes between the member and the start of the same object; a
  // matrix 16 bytes in gives 16. The script then reads and writes the matrix in place, because the
  // declaration isn't const.
  RegisterProperty("cMatrixf m_mtxLocalTransform",
                   static_cast<int>(reinterpret_cast<const char*>(&data.m_mtxLocalTransform) -
                                    reinterpret_cast<const char*>(&data)));
}

void RegisterConfigFile() {
  using C = cConfigFile;
  // Scripts get handles to config files the program made; they have no factory for opening one of
  // their own.
  RegisterType("cConfigFile", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<C>), ScriptFunction(&NoRef<C>));
  RegisterScriptableBaseGetter(&ScriptableBase<C>);
  // Goes through ConfigLoad because the C++ method takes an argument that the script signature
  // lacks. The final true says that the object is passed as the last parameter, here the only one.
  RegisterMethodObj("bool Load()", ScriptFunction(&ConfigLoad), true);
  RegisterMethod("bool Save()", ScriptMethod(&C::Save));
  // File paths are wide strings, whereas levels and names below are narrow ones.
  RegisterMethod("void SetFileLocation(const tWString&in asFile)", ScriptMethod(&C::SetFileLocation));
  RegisterMethod("const tWString& GetFileLocation()", ScriptMethod(&C::GetFileLocation));
  // A value is addressed by level and name together. EraseSetting takes the level alone,
  // EraseValue needs both.
  RegisterMethod("void EraseSetting(const tString&in  asLevel)", ScriptMethod(&C::EraseSetting));
  RegisterMethod("void EraseValue(const tString&in  asLevel, const tString&in  asName)", ScriptMethod(&C::EraseValue));
  RegisterMethod("void EraseAll()", ScriptMethod(&C::EraseAll));
  // The setters share the shape level, name, value. Numbers and bools go by value, strings,
  // vectors and colours as &in references.
  RegisterMethod("void SetString(const tString&in  asLevel, const tString&in  asName, const tString&in  asVal)",
                 ScriptMethod(&C::SetString));
  RegisterMethod("void SetInt(const tString&in  asLevel, const tString&in  asName, int alVal)", ScriptMethod(&C::SetInt));
  RegisterMethod("void SetFloat(const tString&in  asLevel, const tString&in  asName, float afVal)",
                 ScriptMethod(&C::SetFloat));
  RegisterMethod("void SetBool(const tString&in  asLevel, const tString&in  asName, bool abVal)",
                 ScriptMethod(&C::SetBool));
  RegisterMethod("void SetVector2f(const tString&in  asLevel, const tString&in  asName, const cVector2f&in  avVal)",
                 ScriptMethod(&C::SetVector2f));
  RegisterMethod("void SetVector3f(const tString&in  asLevel, const tString&in  asName, const cVector3f&in  avVal)",
                 ScriptMethod(&C::SetVector3f));
  RegisterMethod("void SetVector2l(const tString&in  asLevel, const tString&in  asName, const cVector2l&in  avVal)",
                 ScriptMethod(&C::SetVector2l));
  RegisterMethod("void SetVector3l(const tString&in  asLevel, const tString&in  asName, const cVector3l&in  avVal)",
                 ScriptMethod(&C::SetVector3l));
  RegisterMethod("void SetColor(const tString&in  asLevel, const tString&in  asName, const cColor&in  aVal)",
                 ScriptMethod(&C::SetColor));
  // Each getter takes a default of its own return type, and none of these declarations fills it
  // in, so a script must pass it.
  RegisterMethod("tString GetString(const tString&in  asLevel, const tString&in  asName, const tString&in  asDefault)",
                 ScriptMethod(&C::GetString));
  // Wide text can be read but has no setter here: SetString takes a narrow string.
  RegisterMethod(
      "tWString GetStringW(const tString&in  asLevel, const tString&in  asName, const tWString&in  asDefault)",
      ScriptMethod(&C::GetStringW));
  RegisterMethod("int GetInt(const tString&in  asLevel, const tString&in  asName, int alDefault)",
                 ScriptMethod(&C::GetInt));
  RegisterMethod("float GetFloat(const tString&in  asLevel, const tString&in  asName, float afDefault)",
                 ScriptMethod(&C::GetFloat));
  RegisterMethod("bool GetBool(const tString&in  asLevel, const tString&in  asName, bool abDefault)",
                 ScriptMethod(&C::GetBool));
  RegisterMethod(
      "cVector2f GetVector2f(const tString&in  asLevel, const tString&in  asName, const cVector2f&in  avDefault)",
      ScriptMethod(&C::GetVector2f));
  RegisterMethod(
      "cVector3f GetVector3f(const tString&in  asLevel, const tString&in  asName, const cVector3f&in  avDefault)",
      ScriptMethod(&C::GetVector3f));
  RegisterMethod(
      "cVector2l GetVector2l(const tString&in  asLevel, const tString&in  asName, const cVector2l&in  avDefault)",
      ScriptMethod(&C::GetVector2l));
  RegisterMethod(
      "cVector3l GetVector3l(const tString&in  asLevel, const tString&in  asName, const cVector3l&in  avDefault)",
      ScriptMethod(&C::GetVector3l));
  RegisterMethod("cColor GetColor(const tString&in  asLevel, const tString&in  asName, const cColor&in  aDefault)",
                 ScriptMethod(&C::GetColor));
}

void RegisterBinaryBuffer() {
  RegisterType("cBinaryBuffer", 0, eScriptObj_Ref, 0);
  // Lets a script create the buffer itself, the only factory in this file.
  RegisterFactoryDefault(ScriptFunction(&NewBinaryBuffer));
  // These are the counting methods of iScriptableReferenceClass, so script handles take part in
  // the buffer's lifetime. Putting NoRef here would leave nobody to release what NewBinaryBuffer
  // made.
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  // No methods follow: a script can create a buffer, hold it and pass it on, but not read or fill
  // it through this type.
  RegisterScriptableBaseGetter(&ScriptableBase<cBinaryBuffer>);
}

void RegisterResourceVars() {
  using V = cResourceVarsObject;
  RegisterType("cResourceVarsObject", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<V>), ScriptFunction(&NoRef<V>));
  RegisterScriptableBaseGetter(&ScriptableBase<V>);
  // Seven kinds of variable have an AddVar method, and the same seven have a GetVar method further
  // down. A new kind needs both.
  RegisterMethod("void AddVarBool(const tString&in asName, bool abDefault)", ScriptMethod(&V::AddVarBool));
  RegisterMethod("void AddVarInt(const tString&in asName, int alDefault)", ScriptMethod(&V::AddVarInt));
  // The only declaration here with a default argument: AddVarFloat("x") reaches C++ as
  // AddVarFloat("x", 0), while the other calls must name their default.
  RegisterMethod("void AddVarFloat(const tString&in asName, float afDefault=0)", ScriptMethod(&V::AddVarFloat));
  RegisterMethod("void AddVarVector2f(const tString&in asName, const cVector2f&in avDefault)",
                 ScriptMethod(&V::AddVarVector2f));
  RegisterMethod("void AddVarVector3f(const tString&in asName, const cVector3f&in avDefault)",
                 ScriptMethod(&V::AddVarVector3f));
  RegisterMethod("void AddVarColor(const tString&in asName, const cColor&in aDefault)", ScriptMethod(&V::AddVarColor));
  RegisterMethod("void AddVarString(const tString&in asName, const tString&in alDefault)",
                 ScriptMethod(&V::AddVarString));
  // The default is given again on each read and is independent of the one passed to AddVarBool.
  RegisterMethod("bool GetVarBool(const tString&in asName, bool abDefault)", ScriptMethod(&V::GetVarBool));
  RegisterMethod("int GetVarInt(const tString&in asName, int alDefault)", ScriptMethod(&V::GetVarInt));
  RegisterMethod("float GetVarFloat(const tString&in asName, float afDefault)", ScriptMethod(&V::GetVarFloat));
  RegisterMethod("cVector2f GetVarVector2f(const tString&in asName, const cVector2f&in avDefault)",
                 ScriptMethod(&V::GetVarVector2f));
  RegisterMethod("cVector3f GetVarVector3f(const tString&in asName, const cVector3f&in avDefault)",
                 ScriptMethod(&V::GetVarVector3f));
  RegisterMethod("cColor GetVarColor(const tString&in asName, const cColor&in aDefault)", ScriptMethod(&V::GetVarColor));
  RegisterMethod("tString GetVarString(const tString&in asName, const tString&in asDefault)",
                 ScriptMethod(&V::GetVarString));
}

}  // namespace

// BeginScriptRegistration must come first, since the functions after it take no script engine and
// work on the one it made current. The string, vector, colour and matrix types named in the
// declarations have to be known to that engine as well.
void RegisterDataScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterEntityBodyExtraData();
  RegisterXmlScriptClasses();
  RegisterConfigFile();
  RegisterBinaryBuffer();
  RegisterResourceVars();
}

}  // namespace vyke
