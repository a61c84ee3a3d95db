/*
 * Carries one shader stage together with the tables parsed out of its source. Compiling is left to
 * a derived class through the pure virtual calls, while the lists are filled from outside:
 * iGpuShaderParser appends the sampler units and the two symbol tables after it has parsed the
 * source, and const getters read them back. The stage type is given at construction and has no
 * setter.
 */
#pragma once

// iGpuShader: one compiled shader stage. Made by the device, owned by the shader manager.

#include <cstdint>
#include <list>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGpuShaderSampler {
 public:
  tString msName;
  int mlUnit;
};

class cGpuShaderSymbol {
 public:
  tString msName;
  int mlValue;
};

using tGpuShaderSamplerList = std::list<cGpuShaderSampler>;
using tGpuShaderSymbolList = std::list<cGpuShaderSymbol>;

class iGpuShader : public iResourceBase, public iScriptableBaseClass {
 public:
  iGpuShader(const tString& asName, eGpuShaderType aType)
      : iResourceBase(asName, tWString(), false), mShaderType(aType) {}

  tString GetScriptableClassName() const override { return "iGpuShader"; }

  virtual bool UsesSamplerList() = 0;
  virtual bool UsesSymbolLists() = 0;
  virtual bool CreateFromFile(const tWString& asFile, const tString& asEntry, bool abLogErrors) = 0;
  virtual bool CreateFromString(const char* apStringData, const tString& asEntry, bool abLogErrors) = 0;

  eGpuShaderType GetShaderType() const { return mShaderType; }

  // Appends without looking for the name first, so two calls of iGpuShaderParser::AddSamplerUnits
  // for one shader list its samplers twice. The two symbol adders below work the same way.
  void AddSampler(const tString& asName, int alUnit) { mlstSamplers.push_back({asName, alUnit}); }
  void AddSymbolA(const tString& asName, int alValue) { mlstSymbolsA.push_back({asName, alValue}); }
  void AddSymbolB(const tString& asName, int alValue) { mlstSymbolsB.push_back({asName, alValue}); }
  const tGpuShaderSamplerList& GetSamplerList() const { return mlstSamplers; }
  const tGpuShaderSymbolList& GetSymbolListA() const { return mlstSymbolsA; }
  const tGpuShaderSymbolList& GetSymbolListB() const { return mlstSymbolsB; }

  // The stage key a program-variant set cached the shader under.
  void SetVariantKey(uint32_t alKey) { mlVariantKey = alKey; }
  uint32_t GetVariantKey() const { return mlVariantKey; }

  void SetSourceFiles(const tWString& asFiles) { msSourceFiles = asFiles; }
  const tWString& GetSourceFiles() const { return msSourceFiles; }

 protected:
  eGpuShaderType mShaderType;
  tGpuShaderSamplerList mlstSamplers;
  tGpuShaderSymbolList mlstSymbolsA;
  tGpuShaderSymbolList mlstSymbolsB;
  tWString msSourceFiles;
  // Stays 0 until SetVariantKey is called, so an unset key looks the same as a key of 0.
  uint32_t mlVariantKey = 0;
};

}  // namespace vyke
