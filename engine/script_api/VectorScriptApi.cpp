/*
 * Makes the float and integer vector types usable in scripts, with their operators, element access
 * and named constants. One template, cVectorOps, supplies the operations as static functions that
 * take the object as their last parameter, and RegisterVectorType writes the matching script
 * declarations for a type, scalar and component count. Integer arithmetic goes through helpers
 * that wrap on overflow or raise a script exception, so script values cannot reach undefined
 * behaviour there. The addresses of constants are kept in one shared list that SetElement consults
 * before it writes. RegisterVectorScriptTypes drives it all and depends on order: types come
 * before the constructors and constants that name them.
 */
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/MathTypes.h"

namespace vyke {

namespace {

// The list is a local static so that it exists from the first call on, whichever code makes it. It
// holds addresses and owns nothing, so what is added must stay in place for as long as the list is
// used.
std::vector<const void*>& ValueConstants() {
  static std::vector<const void*> gvConstants;
  return gvConstants;
}

// Script division of integer components: a zero divisor or the one overflowing quotient stops the
// script instead of the program.
template <class S>
S Divide(S aX, S aY) {
  // Floating-point division skips both tests and yields infinity or NaN for a zero divisor.
  if constexpr (std::is_integral_v<S>) {
    if (aY == 0) {
      RaiseScriptException("Divide by zero");
      return 0;
    }
    // Negating the smallest int would give 2147483648, one more than an int can hold, which is
    // undefined in C++ and traps on some processors.
    if (aY == -1 && aX == INT_MIN) {
      RaiseScriptException("Overflow in integer division");
      return 0;
    }
  }
  return aX / aY;
}

// Sums, differences and products of integer components wrap around as the script's own int
// arithmetic does, instead of overflowing.
template <class S>
S Plus(S aX, S aY) {
  if constexpr (std::is_integral_v<S>) {
    // Unsigned arithmetic is defined to wrap, signed overflow is not, so the sum is formed
    // unsigned and cast back: 2147483647 + 1 becomes -2147483648.
    return static_cast<S>(static_cast<std::make_unsigned_t<S>>(aX) + static_cast<std::make_unsigned_t<S>>(aY));
  } else {
    return aX + aY;
  }
}
// Same route as Plus: -2147483648 - 1 becomes 2147483647.
template <class S>
S Minus(S aX, S aY) {
  if constexpr (std::is_integral_v<S>) {
    return static_cast<S>(static_cast<std::make_unsigned_t<S>>(aX) - static_cast<std::make_unsigned_t<S>>(aY));
  } else {
    return aX - aY;
  }
}
// Keeps the low 32 bits of an int product: 65536 * 65536 is 2 to the power of 32 and becomes 0.
template <class S>
S Times(S aX, S aY) {
  if constexpr (std::is_integral_v<S>) {
    return static_cast<S>(static_cast<std::make_unsigned_t<S>>(aX) * static_cast<std::make_unsigned_t<S>>(aY));
  } else {
    return aX * aY;
  }
}

// The script operations of a vector type V of N components of scalar S, stored in order x, y, z, w.
template <class V, class S, int N>
struct cVectorOps {
  // Treats the vector as an array that starts at x. This holds only while V stores its components
  // side by side, in order and with no padding, so a new member between them would break every
  // loop here.
  static S* C(V* apV) { return &apV->x; }
  static const S* C(const V* apV) { return &apV->x; }

  // The constructors receive raw memory and build the object in it with placement new; they must
  // not read or assign to it before that.
  static void Construct(V* apMem) { new (apMem) V(); }
  static void CopyConstruct(const V& aV, V* apMem) { new (apMem) V(aV); }
  static void FillConstruct(S aX, V* apMem) {
    new (apMem) V();
    for (int i = 0; i < N; ++i) C(apMem)[i] = aX;
  }
  // Vectors own nothing, so there is nothing to release, but the type is still registered with a
  // destructor.
  static void Destruct(V*) {}

  static V& Assign(const V& aV, V* apThis) { return *apThis = aV; }
  // The component loops read and write the same index in each step, so a vector may be its own
  // operand: v += v doubles it correctly.
  static V& AddAssign(const V& aV, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Plus(C(apThis)[i], C(&aV)[i]);
    return *apThis;
  }
  static V& SubAssign(const V& aV, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Minus(C(apThis)[i], C(&aV)[i]);
    return *apThis;
  }
  static V& MulAssign(const V& aV, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Times(C(apThis)[i], C(&aV)[i]);
    return *apThis;
  }
  // A failing integer component does not end the loop. (6, 8) /= (2, 0) raises the exception and
  // leaves (3, 0) in the object.
  static V& DivAssign(const V& aV, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Divide(C(apThis)[i], C(&aV)[i]);
    return *apThis;
  }
  // Exact comparison without tolerance. A NaN component makes the result false, even when a vector
  // is compared with itself.
  static bool Equals(const V& aV, const V* apThis) {
    for (int i = 0; i < N; ++i)
      if (!(C(apThis)[i] == C(&aV)[i])) return false;
    return true;
  }
  // The binary operators work on a copy and reuse the assigning forms, so the left operand stays
  // unchanged and both forms follow the same wrapping and division rules. The returned reference
  // is copied into the result before r goes away.
  static V Add(const V& aV, const V* apThis) { V r = *apThis; return AddAssign(aV, &r); }
  static V Sub(const V& aV, const V* apThis) { V r = *apThis; return SubAssign(aV, &r); }
  static V Mul(const V& aV, const V* apThis) { V r = *apThis; return MulAssign(aV, &r); }
  static V Div(const V& aV, const V* apThis) { V r = *apThis; return DivAssign(aV, &r); }

  // The scalar forms apply one value to each component: (1, 2) + 3 gives (4, 5).
  static V& AddAssignS(S aX, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Plus(C(apThis)[i], aX);
    return *apThis;
  }
  static V& SubAssignS(S aX, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Minus(C(apThis)[i], aX);
    return *apThis;
  }
  static V& MulAssignS(S aX, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = Times(C(apThis)[i], aX);
    return *apThis;
  }
  // Float vectors divide in place through the reciprocal, integer ones component by component.
  static V& DivAssignS(S aX, V* apThis) {
    if constexpr (std::is_floating_point_v<S>) {
      // Multiplying by the reciprocal is rounded twice, so the last bit can differ from a direct
      // division. A zero divisor gives infinity here, which turns a zero component into NaN.
      const S fInv = S(1) / aX;
      for (int i = 0; i < N; ++i) C(apThis)[i] *= fInv;
    } else {
      for (int i = 0; i < N; ++i) C(apThis)[i] = Divide(C(apThis)[i], aX);
    }
    return *apThis;
  }
  static V AddS(S aX, const V* apThis) { V r = *apThis; return AddAssignS(aX, &r); }
  static V SubS(S aX, const V* apThis) { V r = *apThis; return SubAssignS(aX, &r); }
  static V MulS(S aX, const V* apThis) { V r = *apThis; return MulAssignS(aX, &r); }
  // The four-component float vector divides through the reciprocal, the others directly.
  static V DivS(S aX, const V* apThis) {
    V r = *apThis;
    // So v / s and v /= s agree exactly for cVector4f, while for the smaller float vectors they
    // may differ in the last bit. Merging the two paths would change script results.
    if constexpr (std::is_floating_point_v<S> && N == 4) return DivAssignS(aX, &r);
    for (int i = 0; i < N; ++i) C(&r)[i] = Divide(C(&r)[i], aX);
    return r;
  }

  // The reference may point at a component of this very vector. That is harmless, since the
  // component it names is only ever overwritten with its own value.
  static V& AssignRef(const S& aX, V* apThis) {
    for (int i = 0; i < N; ++i) C(apThis)[i] = aX;
    return *apThis;
  }

  // An index outside the vector reads as 0. The index is unsigned, so a negative one converted by
  // the script becomes huge and is caught by the same test.
  static S GetElement(uint64_t alIdx, const V* apThis) { return alIdx < uint64_t(N) ? C(apThis)[alIdx] : S(0); }
  // Declared const for scripts, yet it writes: the engine's constants refuse it.
  static void SetElement(uint64_t alIdx, S aX, V* apThis) {
    // A bad index is ignored without an exception, and because it is tested first this applies to
    // constants too.
    if (alIdx >= uint64_t(N)) return;
    // The test is by address, so a script's own copy of a constant can be changed freely.
    if (IsScriptValueConstant(apThis)) {
      RaiseScriptException("Cannot change a constant");
      return;
    }
    C(apThis)[alIdx] = aX;
  }
  static S SqrLength(const V* apThis) {
    if constexpr (std::is_integral_v<S>) {
      // Squares are summed unsigned so that large values wrap. Negative components still come out
      // right: -3 becomes 4294967293, whose square keeps 9 in its low 32 bits.
      uint32_t lSum = 0;
      for (int i = 0; i < N; ++i) {
        const uint32_t lX = static_cast<uint32_t>(C(apThis)[i]);
        lSum += lX * lX;
      }
      return static_cast<S>(lSum);
    } else {
      S fSum = 0;
      for (int i = 0; i < N; ++i) fSum += C(apThis)[i] * C(apThis)[i];
      return fSum;
    }
  }
  // Registered for float vectors only; as a template member it is not compiled for the integer
  // ones, which never use it.
  static S Length(const V* apThis) { return std::sqrt(SqrLength(apThis)); }
  // Returns the length from before the change: (3, 4) becomes about (0.6, 0.8) and the result is
  // 5. A vector no longer than 1e-8 is left as it is, which avoids dividing by zero.
  static S Normalize(V* apThis) {
    const S fLength = Length(apThis);
    if (static_cast<double>(fLength) > 1e-8) {
      const S fInv = S(1) / fLength;
      for (int i = 0; i < N; ++i) C(apThis)[i] *= fInv;
    }
    return fLength;
  }

  // FillConstruct creates the object, after which the components can be assigned. The number in
  // the name must not exceed N, since the indices are not checked; RegisterVectorType picks the
  // one that equals N.
  static void Construct2(S aX, S aY, V* apMem) {
    FillConstruct(0, apMem);
    C(apMem)[0] = aX;
    C(apMem)[1] = aY;
  }
  static void Construct3(S aX, S aY, S aZ, V* apMem) {
    FillConstruct(0, apMem);
    C(apMem)[0] = aX;
    C(apMem)[1] = aY;
    C(apMem)[2] = aZ;
  }
  static void Construct4(S aX, S aY, S aZ, S aW, V* apMem) {
    Construct3(aX, aY, aZ, apMem);
    C(apMem)[3] = aW;
  }
};

void Vector3From2(const cVector2f& aV, cVector3f* apMem) { new (apMem) cVector3f(aV.x, aV.y, 0.f); }
void Vector2From3(const cVector3f& aV, cVector2f* apMem) { new (apMem) cVector2f(aV.x, aV.y); }

// V, S, N, both names, the flags and the component arguments describe the same type several times
// over and must agree, because the declarations are plain text that the C++ compiler cannot
// compare with the functions.
template <class V, class S, int N>
void RegisterVectorType(const char* apName, const char* apScalar, uint32_t alFlags, int alSavedVarType,
                        const char* apComponentArgs) {
  using Ops = cVectorOps<V, S, N>;
  const tString sT = apName;
  const tString sS = apScalar;
  // The calls that follow name no type; they apply to the one opened here, so nothing may open
  // another type before the end of this function.
  RegisterType(sT, sizeof(V), alFlags, alSavedVarType);
  RegisterProperty(sS + " x", offsetof(V, x));
  RegisterProperty(sS + " y", offsetof(V, y));
  RegisterConstructDefault(ScriptFunction(&Ops::Construct));
  RegisterConstruct("const " + sT + " &in", ScriptFunction(&Ops::CopyConstruct));
  RegisterConstruct(sS + " afX", ScriptFunction(&Ops::FillConstruct));
  RegisterDestruct(ScriptFunction(&Ops::Destruct));
  RegisterOperatorObj(sT + "&opAssign(const " + sT + " &in)", ScriptFunction(&Ops::Assign), true);
  RegisterOperatorObj(sT + " &opAddAssign(const " + sT + " &in)", ScriptFunction(&Ops::AddAssign), true);
  RegisterOperatorObj(sT + " &opSubAssign(const " + sT + " &in)", ScriptFunction(&Ops::SubAssign), true);
  RegisterOperatorObj(sT + " &opMulAssign(const " + sT + " &in)", ScriptFunction(&Ops::MulAssign), true);
  RegisterOperatorObj(sT + " &opDivAssign(const " + sT + " &in)", ScriptFunction(&Ops::DivAssign), true);
  RegisterOperatorObj("bool opEquals(const " + sT + " &in) const", ScriptFunction(&Ops::Equals), true);
  RegisterOperatorObj(sT + " opAdd(const " + sT + " &in) const", ScriptFunction(&Ops::Add), true);
  RegisterOperatorObj(sT + " opSub(const " + sT + " &in) const", ScriptFunction(&Ops::Sub), true);
  RegisterOperatorObj(sT + " opMul(const " + sT + " &in) const", ScriptFunction(&Ops::Mul), true);
  RegisterOperatorObj(sT + " opDiv(const " + sT + " &in) const", ScriptFunction(&Ops::Div), true);
  RegisterOperatorObj(sT + " &opAddAssign(" + sS + ")", ScriptFunction(&Ops::AddAssignS), true);
  RegisterOperatorObj(sT + " &opSubAssign(" + sS + ")", ScriptFunction(&Ops::SubAssignS), true);
  RegisterOperatorObj(sT + " &opMulAssign(" + sS + ")", ScriptFunction(&Ops::MulAssignS), true);
  RegisterOperatorObj(sT + " &opDivAssign(" + sS + ")", ScriptFunction(&Ops::DivAssignS), true);
  RegisterOperatorObj(sT + " opAdd(" + sS + ") const", ScriptFunction(&Ops::AddS), true);
  RegisterOperatorObj(sT + " opSub(" + sS + ") const", ScriptFunction(&Ops::SubS), true);
  RegisterOperatorObj(sT + " opMul(" + sS + ") const", ScriptFunction(&Ops::MulS), true);
  RegisterOperatorObj(sT + " opDiv(" + sS + ") const", ScriptFunction(&Ops::DivS), true);
  RegisterMethodObj(sS + " GetElement(uint64 alIdx) const", ScriptFunction(&Ops::GetElement), true);
  RegisterMethodObj("void SetElement(uint64 alIdx," + sS + ") const", ScriptFunction(&Ops::SetElement), true);
  RegisterMethodObj(sS + " SqrLength() const", ScriptFunction(&Ops::SqrLength), true);
  // The constexpr tests keep the unused constructors, and further down the offsets of z and w,
  // from being compiled for vectors that lack those components.
  if constexpr (N == 2) RegisterConstruct(apComponentArgs, ScriptFunction(&Ops::Construct2));
  if constexpr (N == 3) RegisterConstruct(apComponentArgs, ScriptFunction(&Ops::Construct3));
  if constexpr (N == 4) RegisterConstruct(apComponentArgs, ScriptFunction(&Ops::Construct4));
  // The declaration names cVector2f, so that type has to be registered before cVector3f.
  if constexpr (N == 3 && std::is_floating_point_v<S>) {
    RegisterConstruct("const cVector2f& in avX", ScriptFunction(&Vector3From2));
  }
  if constexpr (std::is_floating_point_v<S>) {
    RegisterMethodObj(sS + " Length() const", ScriptFunction(&Ops::Length), true);
    RegisterMethodObj(sS + " Normalize()", ScriptFunction(&Ops::Normalize), true);
  }
  if constexpr (N >= 3) RegisterProperty(sS + " z", offsetof(V, z));
  if constexpr (N >= 4) RegisterProperty(sS + " w", offsetof(V, w));
  RegisterOperatorObj(sT + " &opAssign(const " + sS + " &in)", ScriptFunction(&Ops::AssignRef), true);
  // The scripting language finds "opAddAssign(const S &in)" and "opAdd(const S &in) const" as good a
  // match as their by-value twins above, which do the same, and refuses "v + 1" as ambiguous: only
  // the by-value forms are declared.
}

// The address is listed before scripts can see the constant. The const in the declaration does not
// stop SetElement, which is declared const; the list does. The cast is there because the property
// call takes a non-const pointer.
void RegisterConstant(const char* apDecl, const void* apValue) {
  AddScriptValueConstant(apValue);
  RegisterGlobalProperty(apDecl, const_cast<void*>(apValue));
}

}  // namespace

bool IsScriptValueConstant(const void* apAddress) {
  for (const void* pConstant : ValueConstants())
    if (pConstant == apAddress) return true;
  return false;
}

// Adding an address twice has no effect, so registering again does not lengthen the list that
// SetElement searches.
void AddScriptValueConstant(const void* apAddress) {
  if (!IsScriptValueConstant(apAddress)) ValueConstants().push_back(apAddress);
}

void RegisterVectorScriptTypes() {
  // The flags are the library's own: it numbers an array flag at bit 15, which puts all-ints and
  // all-floats at bits 16 and 17, so a float vector registers as 133898 and an integer one as
  // 68362. The combinations mean the same as where those two sit one bit lower.
  constexpr uint32_t kFloats = eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass |
                               eScriptObj_AppClassConstructor | eScriptObj_AppClassAssignment |
                               eScriptObj_AppClassAllFloats;
  // Differs from the float set in the last flag alone, which has to match the scalar type S.
  constexpr uint32_t kInts = eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass |
                             eScriptObj_AppClassConstructor | eScriptObj_AppClassAssignment |
                             eScriptObj_AppClassAllInts;
  RegisterVectorType<cVector2f, float, 2>("cVector2f", "float", kFloats, eSavedVarType_Vector2f, "float afX, float afY");
  RegisterVectorType<cVector2l, int, 2>("cVector2l", "int", kInts, eSavedVarType_Vector2l, "int alX, int alY");
  RegisterVectorType<cVector3f, float, 3>("cVector3f", "float", kFloats, eSavedVarType_Vector3f, "float afX, float afY, float afZ");
  RegisterVectorType<cVector3l, int, 3>("cVector3l", "int", kInts, eSavedVarType_Vector3l, "int alX, int alY, int alZ");
  RegisterVectorType<cVector4f, float, 4>("cVector4f", "float", kFloats, eSavedVarType_Vector4f,
                                          "float afX, float afY, float afZ, float afW");

  // Goes back to cVector2f, already registered above, to add the constructor from cVector3f. It
  // could not be declared earlier because cVector3f did not exist yet, while cVector3f in turn
  // needs cVector2f.
  RegisterType("cVector2f", 0, 0, 0);
  RegisterConstruct("const cVector3f& in avX", ScriptFunction(&Vector2From3));

  // Each constant is exposed as the engine's own object, not a copy, so its type must be
  // registered by now and a write through it would change the value for engine code as well.
  RegisterConstant("const cVector2l cVector2l_MinusOne", &cVector2l_MinusOne);
  RegisterConstant("const cVector2f cVector2f_Zero", &cVector2f_Zero);
  RegisterConstant("const cVector2f cVector2f_One", &cVector2f_One);
  RegisterConstant("const cVector2f cVector2f_Right", &cVector2f_Right);
  RegisterConstant("const cVector2f cVector2f_Left", &cVector2f_Left);
  RegisterConstant("const cVector2f cVector2f_Up", &cVector2f_Up);
  RegisterConstant("const cVector2f cVector2f_Down", &cVector2f_Down);
  RegisterConstant("const cVector2f cVector2f_MinusOne", &cVector2f_MinusOne);
  RegisterConstant("const cVector3f cVector3f_Zero", &cVector3f_Zero);
  RegisterConstant("const cVector3f cVector3f_One", &cVector3f_One);
  RegisterConstant("const cVector3f cVector3f_Right", &cVector3f_Right);
  RegisterConstant("const cVector3f cVector3f_Left", &cVector3f_Left);
  RegisterConstant("const cVector3f cVector3f_Up", &cVector3f_Up);
  RegisterConstant("const cVector3f cVector3f_Down", &cVector3f_Down);
  RegisterConstant("const cVector3f cVector3f_Forward", &cVector3f_Forward);
  RegisterConstant("const cVector3f cVector3f_Back", &cVector3f_Back);
  RegisterConstant("const cVector3f cVector3f_MinusOne", &cVector3f_MinusOne);
  RegisterConstant("const cVector4f cVector4f_Zero", &cVector4f_Zero);
  RegisterConstant("const cVector4f cVector4f_One", &cVector4f_One);
  RegisterConstant("const cVector4f cVector4f_MinusOne", &cVector4f_MinusOne);
}

}  // namespace vyke
