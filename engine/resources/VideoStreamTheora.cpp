#include "engine/resources/VideoStreamTheora.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <algorithm>
#include <cstring>

#include "engine/graphics/Texture.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// A picture larger than any texture the device can hold is a broken header, not a video; the
// frame buffer would otherwise be sized from it unchecked.
constexpr uint32_t kMaxFrameSide = 16384;

unsigned char ClampByte(double afX) { return static_cast<unsigned char>(std::clamp(afX, 0.0, 255.0)); }

// The next complete page. Bytes the sync state skips to regain sync (a broken stretch of the
// file) are passed over, so a page after them is not taken for missing.
bool NextPage(ogg_sync_state* apSync, ogg_page* apPage) {
  int lResult;
  while ((lResult = ogg_sync_pageout(apSync, apPage)) < 0) {
  }
  return lResult > 0;
}

}  // namespace

// The codec's state objects, kept out of the header. The flags say which ones hold storage
// that must be cleared.
struct cVideoStreamTheora::tCodecState {
  ogg_sync_state mSync{};
  ogg_stream_state mStream{};
  theora_info mInfo{};
  theora_comment mComment{};
  theora_state mDecoder{};
  bool mbStreamInit = false;
  bool mbDecoderInit = false;
  // The serial number of the video's stream, so that a rewind finds that stream again.
  int mlSerialNo = 0;
};

// ---- Stream ----

cVideoStreamTheora::cVideoStreamTheora(const tString& asName, cVideoStreamTheora_Loader* apLoader)
    : iVideoStream(asName, u""), mpLoader(apLoader), mpCodec(std::make_unique<tCodecState>()) {
  ogg_sync_init(&mpCodec->mSync);
  theora_info_init(&mpCodec->mInfo);
  theora_comment_init(&mpCodec->mComment);
}

cVideoStreamTheora::~cVideoStreamTheora() {
  CloseFile();
  ogg_sync_clear(&mpCodec->mSync);
  if (mpCodec->mbStreamInit) ogg_stream_clear(&mpCodec->mStream);
  if (mpCodec->mbDecoderInit) theora_clear(&mpCodec->mDecoder);
  theora_comment_clear(&mpCodec->mComment);
  theora_info_clear(&mpCodec->mInfo);
}

void cVideoStreamTheora::CloseFile() {
  if (mpFile) fclose(mpFile);
  mpFile = nullptr;
}

bool cVideoStreamTheora::LoadFromFile(const tWString& asFilePath) {
  SetFullPath(asFilePath);
  mpFile = cSystem::FileOpen(asFilePath, u"rb");
  if (mpFile == nullptr) return false;
  msFilePath = asFilePath;
  if (!ReadHeaders()) return false;
  return InitDecoder();
}

int cVideoStreamTheora::BufferData() {
  ogg_page page;
  if (NextPage(&mpCodec->mSync, &page)) {
    Warning("Still pages in buffer do not read another one! Go tell the programmer he messed up!\n");
    return 0;
  }
  if (mpFile == nullptr) return 0;
  char* pBuffer = ogg_sync_buffer(&mpCodec->mSync, mlReadSize);
  if (pBuffer == nullptr) return 0;
  const size_t lBytes = fread(pBuffer, 1, static_cast<size_t>(mlReadSize), mpFile);
  ogg_sync_wrote(&mpCodec->mSync, static_cast<long>(lBytes));
  return static_cast<int>(lBytes);
}

bool cVideoStreamTheora::ReadHeaders() {
  // The lines name the file as it is spelt: a narrowed path would lose every character past one byte.
  const tString sPath = cSystem::WideToUtf8(msFilePath);
  tCodecState& c = *mpCodec;
  ogg_packet packet;
  ogg_page page;
  int lHeaders = 0;

  // The beginning-of-stream pages: the first whose first packet is a Theora header names the stream.
  while (!mbHasTheora) {
    if (BufferData() == 0) {
      Error(eLogLabel_Graphics, "Found no header in video file '%s'\n", sPath.c_str());
      return false;
    }
    while (NextPage(&c.mSync, &page)) {
      if (!ogg_page_bos(&page)) {
        if (mbHasTheora) ogg_stream_pagein(&c.mStream, &page);
        continue;
      }
      ogg_stream_state trial;
      ogg_stream_init(&trial, ogg_page_serialno(&page));
      ogg_stream_pagein(&trial, &page);
      if (!mbHasTheora && ogg_stream_packetout(&trial, &packet) == 1 &&
          theora_decode_header(&c.mInfo, &c.mComment, &packet) >= 0) {
        c.mStream = trial;
        c.mbStreamInit = true;
        c.mlSerialNo = ogg_page_serialno(&page);
        mbHasTheora = true;
        lHeaders = 1;
      } else {
        ogg_stream_clear(&trial);
      }
    }
  }

  // The comment and set-up headers follow in the stream's next packets.
  while (lHeaders < 3) {
    int lResult = 0;
    while (lHeaders < 3 && (lResult = ogg_stream_packetout(&c.mStream, &packet)) != 0) {
      if (lResult < 0 || theora_decode_header(&c.mInfo, &c.mComment, &packet) < 0) {
        Error(eLogLabel_Graphics, "Error parsing Theora stream headers in '%s'; corrupt stream?\n", sPath.c_str());
        return false;
      }
      ++lHeaders;
    }
    if (lHeaders >= 3) break;
    if (NextPage(&c.mSync, &page)) {
      ogg_stream_pagein(&c.mStream, &page);
    } else if (BufferData() == 0) {
      Error(eLogLabel_Graphics, "End of file while searching for codec headers in '%s'.\n", sPath.c_str());
      return false;
    }
  }
  return true;
}

bool cVideoStreamTheora::InitDecoder() {
  tCodecState& c = *mpCodec;
  if (!mbHasTheora) {
    theora_info_clear(&c.mInfo);
    theora_comment_clear(&c.mComment);
    theora_info_init(&c.mInfo);
    theora_comment_init(&c.mComment);
    return true;
  }
  const tString sPath = cSystem::WideToUtf8(msFilePath);
  const uint32_t lW = c.mInfo.frame_width;
  const uint32_t lH = c.mInfo.frame_height;
  if (lW == 0 || lH == 0 || lW > kMaxFrameSide || lH > kMaxFrameSide) {
    Error(eLogLabel_Graphics, "Video '%s' has a picture of %u x %u pixels, which can't be shown\n", sPath.c_str(), lW,
          lH);
    return false;
  }
  if (theora_decode_init(&c.mDecoder, &c.mInfo) != 0) {
    Error(eLogLabel_Graphics, "Could not set up the Theora decoder for '%s'\n", sPath.c_str());
    return false;
  }
  c.mbDecoderInit = true;
  mvFrameSize = cVector2l(static_cast<int>(lW), static_cast<int>(lH));
  mvFrameBuffer.assign(static_cast<size_t>(lW) * lH * 3, 0);
  return true;
}

void cVideoStreamTheora::Update(float afTimeStep) {
  if (!mbPlaying || mbPaused || !mbHasTheora || !mpCodec->mbDecoderInit) return;
  tCodecState& c = *mpCodec;
  mfTime += afTimeStep;

  while (mfFrameTime < mfTime) {
    ogg_packet packet;
    ogg_page page;
    if (ogg_stream_packetout(&c.mStream, &packet) > 0) {
      // A packet the decoder refuses is skipped: it doesn't become a frame.
      if (theora_decode_packetin(&c.mDecoder, &packet) == 0) {
        mlGranulePos = c.mDecoder.granulepos;
        mfFrameTime = theora_granule_time(&c.mDecoder, mlGranulePos);
        mbFrameReady = true;
      }
    } else if (NextPage(&c.mSync, &page)) {
      ogg_stream_pagein(&c.mStream, &page);
    } else if (BufferData() > 0) {
      while (NextPage(&c.mSync, &page)) ogg_stream_pagein(&c.mStream, &page);
    } else {
      // Every page of the file has been decoded: the last frame stayed on until now. The end is
      // found here, when no more bytes come, rather than by the file's end-of-file mark after the
      // loop: that mark is set as soon as the last chunk is read, while frames of it are still
      // buffered, and stopping then would never show them. A file that ends before its stream's
      // last page was cut short or damaged.
      if (c.mbStreamInit && ogg_stream_eos(&c.mStream) == 0 && !mbReportedCutShort) {
        Error(eLogLabel_Graphics, "Video file '%s' ends before its stream does; it is cut short or damaged\n",
              cSystem::WideToUtf8(msFilePath).c_str());
        mbReportedCutShort = true;
      }
      if (!mbLooping) mbPlaying = false;
      Rewind();
      break;
    }
  }
}

void cVideoStreamTheora::Play() {
  mbPlaying = true;
  // The last rewind found the file gone and left the stream without one: it is opened again now,
  // so that the play starts from the first frame instead of meeting the end at once.
  if (mpFile == nullptr && mbHasTheora && mpCodec->mbDecoderInit) Rewind();
}

void cVideoStreamTheora::Stop() {
  mbPlaying = false;
  if (mbHasTheora && mpCodec->mbDecoderInit) Rewind();
}

void cVideoStreamTheora::Rewind() {
  tCodecState& c = *mpCodec;
  ogg_packet packet;
  ogg_page page;
  while (ogg_stream_packetout(&c.mStream, &packet) > 0) {
  }
  while (NextPage(&c.mSync, &page)) {
  }

  mfTime = 0;
  mfFrameTime = 0;
  mbFrameReady = false;
  mlGranulePos = -1;

  if (c.mbStreamInit) ogg_stream_clear(&c.mStream);
  c.mbStreamInit = false;
  ogg_sync_reset(&c.mSync);
  if (c.mbDecoderInit) theora_clear(&c.mDecoder);
  c.mbDecoderInit = theora_decode_init(&c.mDecoder, &c.mInfo) == 0;

  CloseFile();
  mpFile = cSystem::FileOpen(msFilePath, u"rb");
  // A file taken away meanwhile leaves the stream without frames until it is back; a looping
  // stream tries again at every update, so the loss is reported once.
  if (mpFile == nullptr && !mbReportedGone) {
    Error(eLogLabel_Graphics, "Video file '%s' could not be opened again to rewind\n",
          cSystem::WideToUtf8(msFilePath).c_str());
  }
  mbReportedGone = mpFile == nullptr;
  if (BufferData() == 0) return;

  // The stream again: the beginning-of-stream page whose first packet is a header packet. Its serial
  // number must be the one found on loading too: another codec's first header may also have its
  // high bit set, and taking that stream would leave the video without frames after the rewind.
  int lHeaders = 0;
  for (;;) {
    if (c.mbStreamInit) {
      while (lHeaders < 3 && ogg_stream_packetout(&c.mStream, &packet) > 0) ++lHeaders;
      if (lHeaders >= 3) return;
    }
    if (NextPage(&c.mSync, &page)) {
      if (c.mbStreamInit) {
        ogg_stream_pagein(&c.mStream, &page);
      } else if (ogg_page_bos(&page) && ogg_page_serialno(&page) == c.mlSerialNo) {
        ogg_stream_state trial;
        ogg_stream_init(&trial, ogg_page_serialno(&page));
        ogg_stream_pagein(&trial, &page);
        ogg_packet first;
        // Peek, so that the header packet is still counted below.
        if (ogg_stream_packetpeek(&trial, &first) == 1 && first.bytes > 0 && (first.packet[0] & 0x80) != 0) {
          c.mStream = trial;
          c.mbStreamInit = true;
        } else {
          ogg_stream_clear(&trial);
        }
      }
    } else if (BufferData() == 0) {
      return;
    }
  }
}

bool cVideoStreamTheora::DecodeFrameToRGB() {
  tCodecState& c = *mpCodec;
  yuv_buffer yuv;
  if (theora_decode_YUVout(&c.mDecoder, &yuv) != 0 || mpLoader == nullptr) return false;

  const int lW = mvFrameSize.x;
  const int lH = mvFrameSize.y;
  const int lX = static_cast<int>(c.mInfo.offset_x);
  const int lY = static_cast<int>(c.mInfo.offset_y);
  // The picture and its chroma blocks must lie inside the planes the decoder handed out.
  if (yuv.y == nullptr || yuv.u == nullptr || yuv.v == nullptr || lX + lW > yuv.y_width || lY + lH > yuv.y_height ||
      lX / 2 + lW / 2 > yuv.uv_width || lY / 2 + lH / 2 > yuv.uv_height) {
    return false;
  }

  unsigned char* pRGB = mvFrameBuffer.data();
  for (int y = 0; y < lH; ++y) {
    const unsigned char* pRow = yuv.y + static_cast<ptrdiff_t>(lY + y) * yuv.y_stride + lX;
    unsigned char* pDest = pRGB + static_cast<size_t>(y) * lW * 3;
    for (int x = 0; x < lW; ++x) pDest[x * 3] = pRow[x];
  }

  const unsigned char* pRV = mpLoader->GetTableRV();
  const unsigned char* pBU = mpLoader->GetTableBU();
  const uint16_t* pGUV = mpLoader->GetTableGUV();
  const unsigned char* pGY = mpLoader->GetTableGY();
  for (int by = 0; by < lH / 2; ++by) {
    const ptrdiff_t lUVRow = static_cast<ptrdiff_t>(lY / 2 + by) * yuv.uv_stride + lX / 2;
    for (int bx = 0; bx < lW / 2; ++bx) {
      const int lU = yuv.u[lUVRow + bx];
      const int lV = yuv.v[lUVRow + bx];
      const int lGreen = pGUV[lU * 256 + lV];
      for (int k = 0; k < 4; ++k) {
        const size_t lIdx = (static_cast<size_t>(by * 2 + k / 2) * lW + bx * 2 + k % 2) * 3;
        const int lLuma = pRGB[lIdx];
        pRGB[lIdx] = pRV[lV * 256 + lLuma];
        pRGB[lIdx + 1] = pGY[lGreen * 256 + lLuma];
        pRGB[lIdx + 2] = pBU[lU * 256 + lLuma];
      }
    }
  }
  return true;
}

void cVideoStreamTheora::CopyToTexture(iTexture* apTexture) {
  if (!mbHasTheora || mvFrameBuffer.empty() || !mbFrameReady || apTexture == nullptr) return;
  if (DecodeFrameToRGB()) {
    apTexture->SetRawData(0, cVector3l(0, 0, 0), cVector3l(mvFrameSize.x, mvFrameSize.y, 1), ePixelFormat_RGB,
                          mvFrameBuffer.data());
  }
  mbFrameReady = false;
}

// ---- Loader ----

cVideoStreamTheora_Loader::cVideoStreamTheora_Loader()
    : mvTableRV(256 * 256), mvTableBU(256 * 256), mvTableGUV(256 * 256), mvTableGY(1024 * 256) {
  // Ogg video files; the Theora stream is found inside. The handler picks its loader by extension,
  // so the texture format's "dds" here would leave every video file without a loader.
  AddSupportedExtension("ogv");

  for (int a = 0; a < 256; ++a) {
    for (int y = 0; y < 256; ++y) {
      mvTableRV[a * 256 + y] = ClampByte(1.164 * (y - 16) + 1.596 * (a - 128));
      mvTableBU[a * 256 + y] = ClampByte(1.164 * (y - 16) + 2.018 * (a - 128));
    }
  }
  // The chroma's share of green, in thousandths: the index is worked out in whole numbers, since in
  // floating point the top of the range came out a hair under 1023 and truncated to 1022, so the
  // greenest chroma never reached the last step.
  auto GreenMilli = [](int alU, int alV) { return 813 * (alV - 128) + 391 * (alU - 128); };
  const int lMinMilli = GreenMilli(0, 0);
  const int lRangeMilli = GreenMilli(255, 255) - lMinMilli;
  const double fMin = lMinMilli / 1000.0;
  const double fRange = lRangeMilli / 1000.0;
  for (int u = 0; u < 256; ++u) {
    for (int v = 0; v < 256; ++v) {
      const int lIdx = (GreenMilli(u, v) - lMinMilli) * 1023 / lRangeMilli;
      mvTableGUV[u * 256 + v] = static_cast<uint16_t>(std::clamp(lIdx, 0, 1023));
    }
  }
  for (int i = 0; i < 1024; ++i) {
    const double fT = fMin + i * fRange / 1023.0;
    for (int y = 0; y < 256; ++y) mvTableGY[i * 256 + y] = ClampByte(1.164 * (y - 16) - fT);
  }
}

cVideoStreamTheora_Loader::~cVideoStreamTheora_Loader() = default;

iVideoStream* cVideoStreamTheora_Loader::LoadVideo(const tWString& asFile) {
  auto* pStream = new cVideoStreamTheora(cString::To8Char(cString::GetFileNameW(asFile)), this);
  if (!pStream->LoadFromFile(asFile)) {
    delete pStream;
    return nullptr;
  }
  return pStream;
}

}  // namespace vyke
