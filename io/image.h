#pragma once
// Decoding and encoding pictures: PNG (libpng) and JPEG (libjpeg), into straight-alpha
// RGBA. A missing, corrupt or oversized file fails with a message, never a crash.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mv {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
};

/// Pictures larger than this on either side are refused.
inline constexpr int kMaxImageSide = 8192;

/// Decodes a PNG or JPEG file (chosen by its first bytes).
bool image_load(const std::string& path, Image& out, std::string& error);
/// The size of a PNG or JPEG file's picture, read from a PNG's header without decoding it
/// (a JPEG is decoded). False when the file cannot be a picture of at most kMaxImageSide.
bool image_size(const std::string& path, int& width, int& height);
/// Decodes PNG or JPEG bytes.
bool image_decode(const uint8_t* data, size_t size, Image& out, std::string& error);
/// Reads pictures ahead of their first use, on any thread (the program decodes its first
/// room's sprites on a worker while OpenGL starts): the next image_load of each of
/// `decode` answers from memory, once, with the pixels or the error that loading it then
/// would give, and image_size of each of `sizes` answers from memory until
/// image_prefetch_drop. Files are read as they are at the time of the call.
void image_prefetch(const std::vector<std::string>& decode, const std::vector<std::string>& sizes);
/// Forgets what image_prefetch read and nothing loaded since.
void image_prefetch_drop();
/// Reads a picture in strips of at most `rows` rows, so that no whole picture is held:
/// `size(width, height)` once the header is read, then `strip(y, count, rgba)` for each
/// strip from the top, `count` rows of `width` pixels, the pixels image_load would give. A
/// picture image_prefetch decoded, a JPEG, or a PNG that decodes only whole (interlaced, 16
/// bits a channel, a gamma of its own) comes as one strip. A callback returning false stops
/// the reading: false with `error` left empty. A bad or truncated file gives false and
/// image_load's message, possibly after some strips.
bool image_load_strips(const std::string& path, int rows, const std::function<bool(int, int)>& size,
                       const std::function<bool(int, int, const uint8_t*)>& strip, std::string& error);
/// Writes a PNG file.
bool image_save_png(const std::string& path, const Image& img, std::string& error);

}  // namespace mv
