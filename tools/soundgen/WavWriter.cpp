/*
 * Builds a whole WAV file in memory, header first and then the samples, and writes it in one go.
 * The sizes in the header are worked out from the sample count beforehand. Put16 and Put32 send
 * the low byte first, as the format asks, whatever the machine's own byte order.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace soundgen {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const Signal& signal, int sampleRate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(signal.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // This size leaves out the first 8 of the 44 header bytes: 100 samples make 200 data bytes and
  // 236 here.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
  Put16(out, 2);                                           // bytes per frame
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : signal) {
    // Clamping comes before scaling so that the result fits 16 bits; -1 becomes -32767 and 0.5
    // becomes 16384.
    const long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
  }
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(stream);
}

}  // namespace soundgen
