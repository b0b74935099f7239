#pragma once

#include <cstdint>

// The numbers of the core's own formats (its states, its save memory) are little-endian, so
// that a state or a save file written on one processor reads the same on every other.
namespace vortelan::libretro {

inline void put32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

inline std::uint64_t get64(const std::uint8_t* in) {
  return get32(in) | std::uint64_t{get32(in + 4)} << 32;
}

inline void put64(std::uint8_t* out, std::uint64_t value) {
  put32(out, static_cast<std::uint32_t>(value));
  put32(out + 4, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace vortelan::libretro
