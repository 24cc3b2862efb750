#pragma once
// Decoding and encoding pictures: PNG (libpng) and JPEG (libjpeg), into straight-alpha
// RGBA. A missing, corrupt or oversized file fails with a message, never a crash.
#include <cstdint>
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
/// Writes a PNG file.
bool image_save_png(const std::string& path, const Image& img, std::string& error);

}  // namespace mv
