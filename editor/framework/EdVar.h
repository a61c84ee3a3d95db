#pragma once

// The typed variables of user classes (the classes level designers give entities and areas in
// their definition files), their creators by type name, enum types, and the instances that hold
// one object's values as text.

#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdVarInstance;
class cXmlElement;
class iEdClass;
class iEdVarInput;
class iEdVarInputPanel;
class iEdWindow;
class iWidget;

enum eEdVarType {
  eEdVarType_Int = 0,
  eEdVarType_Float = 2,
  eEdVarType_Vector2f = 3,
  eEdVarType_Vector3f = 4,
  eEdVarType_Color = 5,
  eEdVarType_String = 6,
  eEdVarType_Enum = 7,
  eEdVarType_Bool = 8,
};

// A group name interned by its definition: equal names share one key; null is no group.
using tEdVarGroup = const tString*;

class iEdVar {
 public:
  explicit iEdVar(eEdVarType aType) : mType(aType) {}
  virtual ~iEdVar() = default;
  iEdVar(const iEdVar&) = delete;
  iEdVar& operator=(const iEdVar&) = delete;

  // Name, default value and description; false without an element or a name.
  virtual bool Load(cXmlElement* apElement);
  virtual tWString GetTypeDefault() const { return tWString(); }
  // The variable input of the type, without its editor input yet.
  virtual iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) = 0;

  eEdVarType GetType() const { return mType; }
  const tWString& GetName() const { return msName; }
  const tWString& GetDefaultValue() const { return msDefaultValue; }
  const tWString& GetDescription() const { return msDescription; }
  tEdVarGroup GetGroup() const { return mpGroup; }
  void SetGroup(tEdVarGroup apGroup) { mpGroup = apGroup; }

 protected:
  void SetDefaultValue(const tWString& asX) { msDefaultValue = asX; }

 private:
  eEdVarType mType;
  tWString msName;
  tWString msDefaultValue;
  tWString msDescription;
  tEdVarGroup mpGroup = nullptr;
};

class cEdVarBool : public iEdVar {
 public:
  cEdVarBool() : iEdVar(eEdVarType_Bool) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  tWString GetTypeDefault() const override { return u"false"; }
};

class cEdVarInt : public iEdVar {
 public:
  cEdVarInt() : iEdVar(eEdVarType_Int) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  tWString GetTypeDefault() const override { return u"0"; }
};

class cEdVarFloat : public iEdVar {
 public:
  cEdVarFloat() : iEdVar(eEdVarType_Float) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  bool Load(cXmlElement* apElement) override;
  tWString GetTypeDefault() const override { return u"0.0"; }
  float GetMin() const { return mfMin; }
  float GetMax() const { return mfMax; }
  bool HasSlider() const { return mbSlider; }
  bool UsesLogScale() const { return mbLogScale; }
  bool HasStrictRange() const { return mbStrictRange; }

 private:
  float mfMin = 0;
  float mfMax = 0;
  bool mbSlider = false;
  bool mbLogScale = false;
  bool mbStrictRange = false;
};

class cEdVarVector2f : public iEdVar {
 public:
  cEdVarVector2f() : iEdVar(eEdVarType_Vector2f) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  tWString GetTypeDefault() const override { return u"0 0"; }
};

class cEdVarVector3f : public iEdVar {
 public:
  cEdVarVector3f() : iEdVar(eEdVarType_Vector3f) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  tWString GetTypeDefault() const override { return u"0 0 0"; }
};

class cEdVarString : public iEdVar {
 public:
  cEdVarString() : iEdVar(eEdVarType_String) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
};

class cEdVarColor : public iEdVar {
 public:
  cEdVarColor() : iEdVar(eEdVarType_Color) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  tWString GetTypeDefault() const override { return u"1 1 1 1"; }
};

// The values an Enum variable may take: a global type shared through the globals file, or a
// local one its variable owns.
class cEdEnumType {
 public:
  // True when at least one value was read.
  bool Load(cXmlElement* apElement);
  bool IsGlobal() const { return mbGlobal; }
  void SetGlobal(bool abX) { mbGlobal = abX; }
  const tWString& GetName() const { return msName; }
  const tWStringVec& GetValues() const { return mvValues; }

 private:
  bool mbGlobal = false;
  tWString msName;
  tWStringVec mvValues;
};

using tEdEnumTypeList = std::vector<std::unique_ptr<cEdEnumType>>;

class cEdVarEnum : public iEdVar {
 public:
  cEdVarEnum() : iEdVar(eEdVarType_Enum) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  bool Load(cXmlElement* apElement) override;
  // Null when the variable found no values.
  cEdEnumType* GetEnumType() const { return mpEnumType; }

  // The enum types of the globals file, read on first use; the editor frees them when it goes.
  static tEdEnumTypeList& GetGlobalEnums();
  static void DestroyGlobalEnums();
  static cEdEnumType* FindEnumType(const tEdEnumTypeList& avList, const tWString& asName);
  // A type read from the element; a global one is appended to the list, a local one is the caller's.
  static cEdEnumType* CreateEnumType(tEdEnumTypeList* apGlobalList, cXmlElement* apElement, bool abGlobal);

 private:
  cEdEnumType* mpEnumType = nullptr;
  std::unique_ptr<cEdEnumType> mpLocalType;
};

class cEdVarFile : public iEdVar {
 public:
  static constexpr int kResTypeCustom = 7;
  cEdVarFile() : iEdVar(eEdVarType_String) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  bool Load(cXmlElement* apElement) override;
  int GetResType() const { return mlResType; }
  const tWStringVec& GetExtensions() const { return mvExtensions; }
  // The index of "ResType" among Texture1D, Texture2D, Texture3D, CubeMap, Material, Sound,
  // ParticleSystem, Custom; Custom for anything else.
  static int ReadResType(cXmlElement* apElement);

 private:
  int mlResType = kResTypeCustom;
  tWStringVec mvExtensions;
};

class cEdVarFunction : public iEdVar {
 public:
  cEdVarFunction() : iEdVar(eEdVarType_String) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  // False, keeping the parameters read so far, at a parameter without a name.
  bool Load(cXmlElement* apElement) override;
  // The script function's text to copy: signature and a body returning the type's zero.
  tWString GetDeclaration(const tWString& asFunctionName) const;
  const tWString& GetReturnType() const { return msReturnType; }
  const tWString& GetPrefix() const { return msPrefix; }
  const tWString& GetSuffix() const { return msSuffix; }
  const tWStringVec& GetParamTypes() const { return mvParamTypes; }
  const tWStringVec& GetParamNames() const { return mvParamNames; }

 private:
  tWString msReturnType = u"void";
  tWString msPrefix;
  tWString msSuffix;
  tWStringVec mvParamTypes;
  tWStringVec mvParamNames;
};

class cEdVarConnection : public iEdVar {
 public:
  cEdVarConnection() : iEdVar(eEdVarType_String) {}
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) override;
  bool Load(cXmlElement* apElement) override;
  const tWStringVec& GetConnectableTypes() const { return mvConnectableTypes; }
  unsigned int GetMaxConnections() const { return mlMaxConnections; }

 private:
  tWStringVec mvConnectableTypes;
  unsigned int mlMaxConnections = 0;
};

class iEdVarCreator {
 public:
  explicit iEdVarCreator(const tString& asTypeName) : msTypeName(asTypeName) {}
  virtual ~iEdVarCreator() = default;
  virtual iEdVar* CreateVar() = 0;
  const tString& GetTypeName() const { return msTypeName; }

 private:
  tString msTypeName;
};

template <class T>
class cEdVarCreatorOf : public iEdVarCreator {
 public:
  explicit cEdVarCreatorOf(const tString& asTypeName) : iEdVarCreator(asTypeName) {}
  iEdVar* CreateVar() override { return new T(); }
};

using cEdVarBoolCreator = cEdVarCreatorOf<cEdVarBool>;
using cEdVarFloatCreator = cEdVarCreatorOf<cEdVarFloat>;
using cEdVarIntCreator = cEdVarCreatorOf<cEdVarInt>;
using cEdVarStringCreator = cEdVarCreatorOf<cEdVarString>;
using cEdVarVector2fCreator = cEdVarCreatorOf<cEdVarVector2f>;
using cEdVarVector3fCreator = cEdVarCreatorOf<cEdVarVector3f>;
using cEdVarColorCreator = cEdVarCreatorOf<cEdVarColor>;
using cEdVarEnumCreator = cEdVarCreatorOf<cEdVarEnum>;
using cEdVarFileCreator = cEdVarCreatorOf<cEdVarFile>;
using cEdVarFunctionCreator = cEdVarCreatorOf<cEdVarFunction>;
using cEdVarConnectionCreator = cEdVarCreatorOf<cEdVarConnection>;

// One value of one variable, as text.
class cEdVarInstance {
 public:
  explicit cEdVarInstance(iEdVar* apVar) : mpVar(apVar), msValue(apVar->GetDefaultValue()) {}
  // True when the text differs from the current one (and is then stored).
  bool SetValue(const tWString& asValue);
  const tWString& GetValue() const { return msValue; }
  iEdVar* GetVar() const { return mpVar; }
  const tWString& GetName() const { return mpVar->GetName(); }
  // The variable input with its editor input in the parent, reporting its changes and showing
  // the description as tool tip; null when no editor input could be made.
  iEdVarInput* CreateInput(iEdVarInputPanel* apPanel, iWidget* apParent);

 private:
  iEdVar* mpVar;
  tWString msValue;
};

using tWStringMap = std::map<tWString, tWString>;

// The values of one object, one per variable name, in the order the class built them.
class cEdClassInstance {
 public:
  explicit cEdClassInstance(iEdClass* apClass) : mpClass(apClass) {}
  virtual ~cEdClassInstance() = default;
  cEdClassInstance(const cEdClassInstance&) = delete;
  cEdClassInstance& operator=(const cEdClassInstance&) = delete;

  virtual void CopyValuesFrom(const cEdClassInstance* apOther);
  // The class's panel for the instance, laid out in the parent; null when the class has none.
  virtual iEdVarInputPanel* CreateInputPanel(iEdWindow* apWindow, iWidget* apParent);

  // A value of a variable named as an earlier one takes that one's place.
  void AddVarInstance(cEdVarInstance* apVar);
  int GetVarInstanceNum() const { return static_cast<int>(mvVars.size()); }
  cEdVarInstance* GetVarInstance(int alIndex) const;
  cEdVarInstance* GetVarInstanceByName(const tWString& asName) const;
  // False for a name no variable has, or the current text.
  bool SetVarValue(const tWString& asName, const tWString& asValue);
  // One "Var" child per value with "Name" and "Value", as UTF-8 so no character is lost.
  void SaveValues(cXmlElement* apElement) const;
  // Names no variable has are ignored; values not mentioned stay.
  void LoadValues(cXmlElement* apElement);
  void GetValueMap(tWStringMap& amapValues) const;
  void SetValuesFromMap(const tWStringMap& amapValues);
  iEdClass* GetClass() const { return mpClass; }

 private:
  iEdClass* mpClass;
  std::vector<std::unique_ptr<cEdVarInstance>> mvVars;
};

class cEdUserClassInstance : public cEdClassInstance {
 public:
  cEdUserClassInstance(iEdClass* apClass, int alCategory) : cEdClassInstance(apClass), mlCategory(alCategory) {}
  int GetCategory() const { return mlCategory; }

 private:
  int mlCategory;
};

}  // namespace vyke
