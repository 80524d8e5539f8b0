#include "engine/text/Utf8.h"

namespace kw {
namespace {

struct LeadByte {
  int length = 0;  // 0: cannot start a character
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
};

// Allowed ranges for the lead and second byte, which rule out overlong forms, surrogates
// and values past U+10FFFF; later bytes are always 80..BF.
LeadByte ReadLead(unsigned char b) {
  if (b < 0x80) return {1};
  if (b < 0xC2) return {};
  if (b < 0xE0) return {2};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

}  // namespace

char32_t DecodeUtf8At(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  const LeadByte info = ReadLead(lead);
  if (info.length == 1) return lead;
  if (info.length == 0) return kReplacementChar;

  char32_t cp = lead & (0x7F >> info.length);
  for (int k = 1; k < info.length; ++k) {
    if (pos >= text.size()) return kReplacementChar;
    const unsigned char b = byte(pos);
    const unsigned char lo = k == 1 ? info.secondMin : 0x80;
    const unsigned char hi = k == 1 ? info.secondMax : 0xBF;
    if (b < lo || b > hi) return kReplacementChar;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8At(text, pos));
  return out;
}

}  // namespace kw
