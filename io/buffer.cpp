// Buffers: blocks of bytes referred to by number. The video frame path hands a buffer's
// raw address to the video layer, which bounds its copy with buffer_size_at.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "io/files.h"

namespace mv {
namespace {
// Nothing here resizes the bytes after buffer_create, so an address from buffer_get_address holds
// until the buffer is deleted or buffer_reset runs.
struct Buffer {
  std::vector<uint8_t> bytes;
  int type = buffer_fixed;
};
struct Buffers {
  std::map<int, Buffer> all;
  // Ids count up from 1 and are not reused after a delete, so a stale id finds nothing until
  // buffer_reset restarts the count.
  int next = 1;
};
Buffers& bufs() {
  static Buffers b;
  return b;
}
Buffer* get(int id) {
  auto it = bufs().all.find(id);
  return it == bufs().all.end() ? nullptr : &it->second;
}

// Half-precision conversions for buffer_f16.
uint16_t to_half(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  uint32_t sign = (x >> 16) & 0x8000;
  // Moves the exponent from bias 127 to bias 15: 1.0 has 127, which becomes 15, and ends as
  // 0x3c00.
  int exp = static_cast<int>((x >> 23) & 0xff) - 127 + 15;
  uint32_t mant = x & 0x7fffff;
  // A NaN keeps one mantissa bit set; with a zero mantissa it would read back as infinity.
  if (((x >> 23) & 0xff) == 0xff) return static_cast<uint16_t>(sign | 0x7c00 | (mant ? 0x200 : 0));
  if (exp >= 31) return static_cast<uint16_t>(sign | 0x7c00);
  // Too small for a normal half: the implicit leading 1 is made explicit and shifted down. 2^-24
  // gives exp -9, a shift of 23 and mantissa 1.
  if (exp <= 0) {
    if (exp < -10) return static_cast<uint16_t>(sign);
    mant |= 0x800000;
    return static_cast<uint16_t>(sign | (mant >> (14 - exp)));
  }
  // Dropping 13 bits rounds toward zero, so 65535 is stored as 65504.
  return static_cast<uint16_t>(sign | (exp << 10) | (mant >> 13));
}
float from_half(uint16_t h) {
  int exp = (h >> 10) & 0x1f;
  int mant = h & 0x3ff;
  // Subnormals have no implicit 1 and count in steps of 2^-24. For 1.0, exp is 15 and 1024 is
  // scaled by 2^-10.
  float v = exp == 0 ? std::ldexp(static_cast<float>(mant), -24)
          : exp == 31 ? (mant ? NAN : INFINITY)
                      : std::ldexp(static_cast<float>(mant | 0x400), exp - 25);
  return (h & 0x8000) ? -v : v;
}
}  // namespace

int buffer_create(double size, int type, double) {
  int id = bufs().next++;
  Buffer& b = bufs().all[id];
  // A fraction is cut off (10.7 gives 10 bytes). A negative, NaN or infinite size still makes a
  // buffer, but an empty one.
  b.bytes.assign(std::isfinite(size) && size > 0 ? static_cast<size_t>(size) : 0, 0);
  b.type = type;
  return id;
}
void buffer_delete(int b) { bufs().all.erase(b); }
bool buffer_exists(int b) { return get(b) != nullptr; }
double buffer_get_size(int b) {
  Buffer* x = get(b);
  return x ? static_cast<double>(x->bytes.size()) : 0;
}
uint8_t* buffer_get_address(int b) {
  Buffer* x = get(b);
  return x && !x->bytes.empty() ? x->bytes.data() : nullptr;
}
double buffer_size_at(const void* address) {
  if (!address) return -1;
  for (auto& [id, b] : bufs().all)
    if (!b.bytes.empty() && b.bytes.data() == address) return static_cast<double>(b.bytes.size());
  return -1;
}
void buffer_reset() { bufs() = Buffers{}; }

double buffer_sizeof(int type) {
  switch (type) {
    case buffer_u8: case buffer_s8: case buffer_bool: return 1;
    case buffer_u16: case buffer_s16: case buffer_f16: return 2;
    case buffer_u32: case buffer_s32: case buffer_f32: return 4;
    case buffer_f64: case buffer_u64: return 8;
    default: return 0;
  }
}

namespace {
// A whole number as the integer types store it: wrapped modulo 2^64 like integer
// arithmetic, for values beyond what a 64-bit integer holds too.
int64_t wrapped(double v) {
  constexpr double k2_63 = 9223372036854775808.0, k2_64 = 18446744073709551616.0;
  v = std::trunc(v);
  if (v >= -k2_63 && v < k2_63) return static_cast<int64_t>(v);
  v = std::fmod(v, k2_64);  // exact: a double this large is a whole number
  // fmod keeps the sign, so the result is brought to 0..2^64 first and then into the signed range:
  // 2^63 becomes -2^63.
  if (v < 0) v += k2_64;
  if (v >= k2_63) v -= k2_64;
  return static_cast<int64_t>(v);
}

}  // namespace

// Pokes and peeks outside the buffer do nothing (a peek reads 0).
void buffer_poke(int buf, double offset, int type, double value) {
  Buffer* b = get(buf);
  size_t n = static_cast<size_t>(buffer_sizeof(type));
  // Checked before the cast below, since converting a NaN or an out-of-range double to size_t is
  // undefined.
  if (!b || n == 0 || !std::isfinite(offset) || offset < 0 || offset >= static_cast<double>(b->bytes.size())) return;
  size_t at = static_cast<size_t>(offset);
  // Subtracting cannot overflow as at + n could. A u32 at offset 6 of 8 bytes has 2 left of the 4
  // it needs, so nothing is written.
  if (at > b->bytes.size() || b->bytes.size() - at < n) return;
  uint8_t raw[8] = {};
  auto put = [&](auto v) { std::memcpy(raw, &v, sizeof v); };
  // The integer and bool types store 0 for NaN and infinity; the float cases take `value` itself
  // and keep them.
  double v = std::isfinite(value) ? value : 0;
  switch (type) {
    case buffer_u8: put(static_cast<uint8_t>(wrapped(v))); break;
    case buffer_s8: put(static_cast<int8_t>(wrapped(v))); break;
    case buffer_bool: put(static_cast<uint8_t>(v != 0)); break;
    case buffer_u16: put(static_cast<uint16_t>(wrapped(v))); break;
    case buffer_s16: put(static_cast<int16_t>(wrapped(v))); break;
    case buffer_f16: put(to_half(static_cast<float>(value))); break;
    case buffer_u32: put(static_cast<uint32_t>(wrapped(v))); break;
    case buffer_s32: put(static_cast<int32_t>(wrapped(v))); break;
    case buffer_f32: put(static_cast<float>(value)); break;
    case buffer_f64: put(value); break;
    // Unlike the other integer types this one clamps: -5 stores 0, and 2^64 or more stores the
    // maximum.
    case buffer_u64: put(v < 0 ? uint64_t{0} : v >= 18446744073709551616.0 ? ~uint64_t{0} : static_cast<uint64_t>(v)); break;
  }
  std::memcpy(b->bytes.data() + at, raw, n);
}

double buffer_peek(int buf, double offset, int type) {
  Buffer* b = get(buf);
  size_t n = static_cast<size_t>(buffer_sizeof(type));
  if (!b || n == 0 || !std::isfinite(offset) || offset < 0 || offset >= static_cast<double>(b->bytes.size())) return 0;
  size_t at = static_cast<size_t>(offset);
  if (at > b->bytes.size() || b->bytes.size() - at < n) return 0;
  const uint8_t* p = b->bytes.data() + at;
  auto get_as = [&](auto v) {
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (type) {
    case buffer_u8: return get_as(uint8_t{});
    case buffer_s8: return get_as(int8_t{});
    case buffer_bool: return get_as(uint8_t{}) != 0;
    case buffer_u16: return get_as(uint16_t{});
    case buffer_s16: return get_as(int16_t{});
    case buffer_f16: return from_half(get_as(uint16_t{}));
    case buffer_u32: return get_as(uint32_t{});
    case buffer_s32: return get_as(int32_t{});
    case buffer_f32: return get_as(float{});
    case buffer_f64: return get_as(double{});
    case buffer_u64: return static_cast<double>(get_as(uint64_t{}));
  }
  return 0;
}

}  // namespace mv
