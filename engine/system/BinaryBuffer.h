#pragma once

// cBinaryBuffer: the byte container behind every binary file of the engine. Bytes live in
// 16 MiB pages with one read/write position; values are little-endian without padding.
// A buffer belongs to one thread at a time; each thread keeps its own CRC table.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// The four 32-bit words of a block-cipher key.
using tBinaryBufferKey = std::array<uint32_t, 4>;

class cBinaryBuffer : public iScriptableReferenceClass {
 public:
  static constexpr uint64_t kPageSize = uint64_t(1) << 24;
  static constexpr uint64_t kDefaultReserve = 100;

  cBinaryBuffer();
  explicit cBinaryBuffer(const tWString& asFile);
  ~cBinaryBuffer() override;

  cBinaryBuffer(const cBinaryBuffer&) = delete;
  cBinaryBuffer& operator=(const cBinaryBuffer&) = delete;

  tString GetScriptableClassName() const override { return "cBinaryBuffer"; }

  void Clear();

  // ---- Capacity and position ----
  bool Reserve(uint64_t alSize);
  // False when the offset is not below the size.
  bool SetPos(uint64_t alPos);
  uint64_t GetPos() const { return mlPos; }
  uint64_t GetSize() const { return mlSize; }
  uint64_t GetCapacity() const { return mlCapacity; }
  uint64_t GetReleasedOffset() const { return mlReleasedOffset; }
  const tWString& GetFilePath() const { return msFile; }
  // The byte at the position inside its page; valid up to the end of that page.
  unsigned char* GetPosPointer();
  void AddSize(uint64_t alSize);
  void AddSizeAndPos(uint64_t alSize);
  // Frees the pages wholly before the page of the position.
  void ReleaseReadPages();

  // ---- Raw access ----
  // False (nothing written) when the buffer cannot grow.
  bool AddData(const void* apData, uint64_t alSize);
  // False, with the position moved to the end, when fewer than alSize bytes remain.
  bool GetData(void* apData, uint64_t alSize);

  // ---- Typed values; a read past the end gives 0 (or empty) ----
  void AddInt8(int alX);
  void AddBool(bool abX);
  void AddInt16(int alX);
  void AddInt32(int32_t alX);
  void AddFloat32(float afX);
  void AddVector3f(const cVector3f& avX);
  void AddColor(const cColor& aX);
  void AddMatrixf(const cMatrixf& a_mtxX);
  void AddInt32Array(const int32_t* apData, size_t alNum);
  void AddFloat32Array(const float* apData, size_t alNum);
  void AddCharArray(const char* apData, size_t alNum);
  void AddString(const tString& asX);

  int8_t GetInt8();
  bool GetBool();
  int16_t GetInt16();
  int32_t GetInt32();
  float GetFloat32();
  cVector3f GetVector3f();
  cVector2l GetVector2l();
  cColor GetColor();
  cMatrixf GetMatrixf();
  bool GetInt32Array(int32_t* apData, size_t alNum);
  bool GetFloat32Array(float* apData, size_t alNum);
  bool GetCharArray(char* apData, size_t alNum);
  tString GetString();

  // ---- Checksums and cipher ----
  // MSB-first CRC-32 with polynomial alPoly, initial value 0, no final XOR. A start below 0
  // means the position, a length below 0 the rest of the data.
  uint32_t GetCRC(uint32_t alPoly, int64_t alStart = -1, int64_t alLength = -1);
  bool CheckCRC(uint32_t alExpected, uint32_t alPoly, int64_t alLength = -1);
  void Encrypt(const tBinaryBufferKey& aKey);
  void Decrypt(const tBinaryBufferKey& aKey);

  // ---- Files ----
  // With abSyncToDisk the data is flushed to the disk before the call returns.
  bool SaveToFile(const tWString& asFile, bool abSyncToDisk = false);
  // A chunk size of 1 or more reads in pieces with a 1 ms pause between them; none follows the
  // last piece, since nothing is left to give way to and the caller would only wait.
  bool LoadFromFile(const tWString& asFile, int alChunkSize = 0);
  bool Save();
  bool Load(int alChunkSize = 0);

 private:
  void FreePages();
  uint64_t PageLength(size_t alPage, uint64_t alCapacity) const;
  template <class F>
  void ForEachBlockOfPage(size_t alPage, F&& aFunc);

  tWString msFile;
  std::vector<unsigned char*> mvPages;
  uint64_t mlPos = 0;
  uint64_t mlSize = 0;
  uint64_t mlCapacity = 0;
  uint64_t mlReleasedOffset = 0;
};

}  // namespace vyke
