#pragma once

// Writes short Ogg Theora videos with the codec's encoder, so that tests and fuzz seeds have
// videos whose every frame is known. Header-only: link the encoder (PkgConfig::THEORAENC).

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vyke::test {

// Fills the Y, Cb and Cr planes of frame alFrame; each plane is width x height bytes with
// its stride equal to its width (chroma planes are half size each way).
using tTheoraFrameFill = std::function<void(int alFrame, std::vector<unsigned char>& avY,
                                            std::vector<unsigned char>& avCb, std::vector<unsigned char>& avCr,
                                            int alWidth, int alHeight)>;

inline bool WriteOggPages(FILE* apFile, ogg_stream_state* apStream, bool abFlush) {
  ogg_page page;
  while (abFlush ? ogg_stream_flush(apStream, &page) : ogg_stream_pageout(apStream, &page)) {
    if (fwrite(page.header, 1, static_cast<size_t>(page.header_len), apFile) != static_cast<size_t>(page.header_len) ||
        fwrite(page.body, 1, static_cast<size_t>(page.body_len), apFile) != static_cast<size_t>(page.body_len)) {
      return false;
    }
  }
  return true;
}

// A video of alFrames frames of alWidth x alHeight (both even, multiples of 16 keep the
// picture at the frame's corner) at alFps frames per second.
// The picture may stand at (alPicX, alPicY) from the frame's top left corner instead; the frame
// then grows to hold it.
inline void SetUpTheoraInfo(th_info& aInfo, int alWidth, int alHeight, int alFps, int alPicX = 0, int alPicY = 0) {
  th_info& info = aInfo;
  th_info_init(&info);
  info.frame_width = static_cast<ogg_uint32_t>((alPicX + alWidth + 15) & ~15);
  info.frame_height = static_cast<ogg_uint32_t>((alPicY + alHeight + 15) & ~15);
  info.pic_width = static_cast<ogg_uint32_t>(alWidth);
  info.pic_height = static_cast<ogg_uint32_t>(alHeight);
  info.pic_x = static_cast<ogg_uint32_t>(alPicX);
  info.pic_y = static_cast<ogg_uint32_t>(alPicY);
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.fps_numerator = static_cast<ogg_uint32_t>(alFps);
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.target_bitrate = 0;
  info.quality = 63;
  info.keyframe_granule_shift = 6;
}

// The fill is handed the whole frame's planes; the picture lies at (alPicX, alPicY) in them.
// With alBadPacketBefore at a frame's number, a packet no decoder takes for a frame (it is marked
// as a header) stands in the stream before that frame's. A comment of alCommentBytes bytes (a
// tag of that length) makes the comment header as long.
inline bool WriteTheoraVideo(const std::string& asPath, int alWidth, int alHeight, int alFrames, int alFps,
                             const tTheoraFrameFill& aFill, int alPicX = 0, int alPicY = 0,
                             int alBadPacketBefore = -1, size_t alCommentBytes = 0) {
  th_info info;
  SetUpTheoraInfo(info, alWidth, alHeight, alFps, alPicX, alPicY);
  th_enc_ctx* pEncoder = th_encode_alloc(&info);
  FILE* pFile = pEncoder ? fopen(asPath.c_str(), "wb") : nullptr;
  if (pFile == nullptr) {
    if (pEncoder) th_encode_free(pEncoder);
    th_info_clear(&info);
    return false;
  }
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5eed);
  th_comment comment;
  th_comment_init(&comment);
  std::string sComment(alCommentBytes, 'c');
  if (alCommentBytes > 0) th_comment_add(&comment, sComment.data());

  bool bOk = true;
  ogg_packet packet;
  // The identification header alone on the first page, the other two after it.
  bool bFirst = true;
  while (th_encode_flushheader(pEncoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    if (bFirst) bOk = bOk && WriteOggPages(pFile, &stream, true);
    bFirst = false;
  }
  bOk = bOk && WriteOggPages(pFile, &stream, true);

  const int lW = static_cast<int>(info.frame_width), lH = static_cast<int>(info.frame_height);
  std::vector<unsigned char> vY(static_cast<size_t>(lW * lH)), vCb(static_cast<size_t>(lW * lH / 4)),
      vCr(static_cast<size_t>(lW * lH / 4));
  for (int f = 0; f < alFrames && bOk; ++f) {
    aFill(f, vY, vCb, vCr, lW, lH);
    th_ycbcr_buffer planes;
    planes[0] = {lW, lH, lW, vY.data()};
    planes[1] = {lW / 2, lH / 2, lW / 2, vCb.data()};
    planes[2] = {lW / 2, lH / 2, lW / 2, vCr.data()};
    if (f == alBadPacketBefore) {
      unsigned char vBad[] = {0x80, 0x12, 0x34, 0x56};
      ogg_packet bad{};
      bad.packet = vBad;
      bad.bytes = sizeof(vBad);
      bad.granulepos = -1;
      bad.packetno = packet.packetno + 1;
      ogg_stream_packetin(&stream, &bad);
    }
    if (th_encode_ycbcr_in(pEncoder, planes) != 0) bOk = false;
    while (bOk && th_encode_packetout(pEncoder, f == alFrames - 1, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
    }
    bOk = bOk && WriteOggPages(pFile, &stream, false);
  }
  bOk = bOk && WriteOggPages(pFile, &stream, true);

  fclose(pFile);
  ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_encode_free(pEncoder);
  th_info_clear(&info);
  return bOk;
}

// Frames of one flat colour each: luma alY0 + frame x alYStep, chroma as given.
inline bool WriteFlatTheoraVideo(const std::string& asPath, int alWidth, int alHeight, int alFrames, int alFps,
                                 int alY0, int alYStep, unsigned char alCb = 128, unsigned char alCr = 128) {
  return WriteTheoraVideo(asPath, alWidth, alHeight, alFrames, alFps,
                          [&](int alFrame, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
                              std::vector<unsigned char>& avCr, int, int) {
                            std::fill(avY.begin(), avY.end(), static_cast<unsigned char>(alY0 + alFrame * alYStep));
                            std::fill(avCb.begin(), avCb.end(), alCb);
                            std::fill(avCr.begin(), avCr.end(), alCr);
                          });
}

// An Ogg Theora file whose identification header is sound but whose next header packet holds
// other bytes, so the stream is found and its headers are then refused. No frames follow.
inline bool WriteTheoraWithBrokenSecondHeader(const std::string& asPath, int alWidth, int alHeight) {
  th_info info;
  SetUpTheoraInfo(info, alWidth, alHeight, 10);
  th_enc_ctx* pEncoder = th_encode_alloc(&info);
  FILE* pFile = pEncoder ? fopen(asPath.c_str(), "wb") : nullptr;
  if (pFile == nullptr) {
    if (pEncoder) th_encode_free(pEncoder);
    th_info_clear(&info);
    return false;
  }
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5eed);
  th_comment comment;
  th_comment_init(&comment);
  unsigned char vBroken[] = "\x81not a header of the codec";
  bool bOk = true;
  ogg_packet packet;
  int lPacket = 0;
  while (th_encode_flushheader(pEncoder, &comment, &packet) > 0) {
    if (lPacket == 1) {
      packet.packet = vBroken;
      packet.bytes = static_cast<long>(sizeof(vBroken) - 1);
    }
    ogg_stream_packetin(&stream, &packet);
    if (lPacket == 0) bOk = bOk && WriteOggPages(pFile, &stream, true);
    ++lPacket;
  }
  bOk = bOk && WriteOggPages(pFile, &stream, true);
  fclose(pFile);
  ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_encode_free(pEncoder);
  th_info_clear(&info);
  return bOk;
}

// An Ogg file whose only stream is no video: one beginning-of-stream page with other bytes.
inline bool WriteOggWithoutTheora(const std::string& asPath) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (pFile == nullptr) return false;
  ogg_stream_state stream;
  ogg_stream_init(&stream, 7);
  unsigned char vData[] = "\x01vorbis-like but not a video header";
  ogg_packet packet{};
  packet.packet = vData;
  packet.bytes = sizeof(vData);
  packet.b_o_s = 1;
  ogg_stream_packetin(&stream, &packet);
  unsigned char vMore[] = "second packet";
  ogg_packet more{};
  more.packet = vMore;
  more.bytes = sizeof(vMore);
  more.packetno = 1;
  more.e_o_s = 1;
  ogg_stream_packetin(&stream, &more);
  const bool bOk = WriteOggPages(pFile, &stream, true);
  ogg_stream_clear(&stream);
  fclose(pFile);
  return bOk;
}

}  // namespace vyke::test
