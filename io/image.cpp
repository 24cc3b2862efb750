/*
 * Decodes PNG and JPEG files into 8-bit RGBA pictures and writes PNG files. Loads go through
 * read_bytes and image_decode, which picks the decoder by the leading bytes; image_load_strips can
 * instead hand a simple PNG on in strips of rows. image_prefetch can run ahead on another thread,
 * leaving its results in one mutex-guarded store that image_size, image_load and image_load_strips
 * look in before the disk. Failures come back as false. Errors inside libjpeg and libpng's row
 * reader arrive by longjmp, so objects with destructors are kept out of its way.
 */
#include "io/image.h"

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include <jpeglib.h>
#include <png.h>

namespace mv {

namespace {

bool decode_png(const uint8_t* data, size_t size, Image& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    error = std::string("not a readable PNG: ") + img.message;
    return false;
  }
  // The header alone gives the size, so an oversized picture is refused before memory for its
  // pixels is allocated.
  if (img.width == 0 || img.height == 0 || img.width > kMaxImageSide || img.height > kMaxImageSide) {
    png_image_free(&img);
    error = "PNG too large or empty";
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("corrupt PNG: ") + img.message;
    png_image_free(&img);
    return false;
  }
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.rgba = std::move(pixels);
  return true;
}

// `mgr` must stay the first member: libjpeg hands back a pointer to it, and jpeg_fail casts that
// to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the details of the error are still in cinfo.
void jpeg_fail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

bool decode_jpeg(const uint8_t* data, size_t size, Image& out, std::string& error) {
  jpeg_decompress_struct cinfo;
  JpegError jerr;
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = jpeg_fail;
  jerr.mgr.emit_message = jpeg_quiet;
  // Everything that must survive a longjmp lives outside this frame's locals' reach.
  std::vector<uint8_t>* pixels = new std::vector<uint8_t>();
  // Entered a second time when jpeg_fail jumps back. The pointer `pixels` was set before setjmp
  // and does not change afterwards, so it can still be deleted here.
  if (setjmp(jerr.jump)) {
    error = std::string("corrupt JPEG: ") + jerr.message;
    jpeg_destroy_decompress(&cinfo);
    delete pixels;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxImageSide ||
      cinfo.image_height > kMaxImageSide) {
    jpeg_destroy_decompress(&cinfo);
    delete pixels;
    error = "JPEG too large or empty";
    return false;
  }
  // Gray and YCbCr files are converted to RGB. libjpeg has no conversion from CMYK to RGB, so such
  // a file ends in jpeg_fail.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const unsigned w = cinfo.output_width, h = cinfo.output_height;
  // The fill value 255 becomes the alpha; the loop below writes just the three colour bytes, from
  // row[x * 3] to dst[x * 4].
  pixels->assign(static_cast<size_t>(w) * h * 4, 255);
  // The row comes from libjpeg's own pool, freed by jpeg_destroy_decompress: a corrupt
  // scanline longjmps out of this frame, past any C++ destructor.
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * 3, 1);
  const JSAMPLE* row = rows[0];
  while (cinfo.output_scanline < h) {
    // Taken before jpeg_read_scanlines, which advances output_scanline.
    unsigned y = cinfo.output_scanline;
    JSAMPROW rp = rows[0];
    jpeg_read_scanlines(&cinfo, &rp, 1);
    uint8_t* dst = pixels->data() + static_cast<size_t>(y) * w * 4;
    for (unsigned x = 0; x < w; ++x) {
      dst[x * 4] = row[x * 3];
      dst[x * 4 + 1] = row[x * 3 + 1];
      dst[x * 4 + 2] = row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba = std::move(*pixels);
  delete pixels;
  return true;
}

}  // namespace

bool image_decode(const uint8_t* data, size_t size, Image& out, std::string& error) {
  static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, png_sig, 8) == 0) return decode_png(data, size, out, error);
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decode_jpeg(data, size, out, error);
  error = "not a PNG or JPEG picture";
  return false;
}

namespace {

// A failed load is kept too, so image_load can report its error without reading the file again.
struct Loaded {
  bool ok = false;
  Image img;
  std::string error;
};

// What image_prefetch read, filled on one thread and used on another.
struct Prefetched {
  // Guards both maps. Prefetching reads and decodes outside it, so a lookup does not wait for a
  // whole decode.
  std::mutex lock;
  std::map<std::string, Loaded> images;
  std::map<std::string, std::pair<int, int>> sizes;
};

Prefetched& prefetched() {
  static Prefetched p;
  return p;
}

bool read_image(const std::string& path, Image& out, std::string& error);
bool read_size(const std::string& path, int& width, int& height);

}  // namespace

void image_prefetch(const std::vector<std::string>& decode, const std::vector<std::string>& sizes) {
  std::map<std::string, std::pair<int, int>> found;
  for (const std::string& path : sizes) {
    int w, h;
    if (read_size(path, w, h)) found[path] = {w, h};
  }
  Prefetched& p = prefetched();
  {
    std::lock_guard<std::mutex> g(p.lock);
    // merge keeps an entry that is already there, whereas insert_or_assign below replaces an older
    // picture.
    p.sizes.merge(found);
  }
  for (const std::string& path : decode) {
    Loaded l;
    l.ok = read_image(path, l.img, l.error);
    std::lock_guard<std::mutex> g(p.lock);
    p.images.insert_or_assign(path, std::move(l));
  }
}

void image_prefetch_drop() {
  Prefetched& p = prefetched();
  std::lock_guard<std::mutex> g(p.lock);
  p.images.clear();
  p.sizes.clear();
}

bool image_size(const std::string& path, int& width, int& height) {
  Prefetched& p = prefetched();
  {
    std::lock_guard<std::mutex> g(p.lock);
    if (auto it = p.sizes.find(path); it != p.sizes.end()) {
      width = it->second.first;
      height = it->second.second;
      return true;
    }
  }
  return read_size(path, width, height);
}

bool image_load(const std::string& path, Image& out, std::string& error) {
  Prefetched& p = prefetched();
  {
    std::lock_guard<std::mutex> g(p.lock);
    if (auto it = p.images.find(path); it != p.images.end()) {
      // Moved out and erased: a prefetched picture serves one load, and a second load of the path
      // reads the file again. Sizes stay until image_prefetch_drop.
      Loaded l = std::move(it->second);
      p.images.erase(it);
      if (l.ok) out = std::move(l.img);
      else error = std::move(l.error);
      return l.ok;
    }
  }
  return read_image(path, out, error);
}

namespace {

bool read_size(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  uint8_t h[24];
  // 24 bytes reach the end of a PNG's height: 8 of signature, 4 of chunk length, 4 of "IHDR", 4 of
  // width and 4 of height.
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(h, png_sig, 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0) {
    // PNG numbers are big-endian: bytes 0, 0, 1, 64 give 1 * 256 + 64 = 320. Widening to uint32_t
    // first keeps a top byte of 0x80 or more from being shifted into an int's sign bit.
    auto be = [&](int at) { return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | h[at + 3]; };
    const uint32_t w = be(16), hh = be(20);
    if (w < 1 || hh < 1 || w > kMaxImageSide || hh > kMaxImageSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
  }
  Image img;
  std::string err;
  if (!read_image(path, img, err)) return false;
  width = img.width;
  height = img.height;
  return true;
}

bool read_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff len = in.tellg();
  // A picture file of more than 256 MiB is refused before it is read.
  if (len < 0 || len > (256 << 20)) {
    error = path + ": too large";
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<size_t>(len));
  in.read(reinterpret_cast<char*>(bytes.data()), len);
  // A short read sets the fail bit, so a file that shrank after it was measured is refused.
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

bool read_image(const std::string& path, Image& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!read_bytes(path, bytes, error)) return false;
  if (!image_decode(bytes.data(), bytes.size(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Serves as both the read pointer and the error pointer of libpng. `at` must not exceed `size`, or
// the subtraction in png_source_read would wrap.
struct PngSource {
  const uint8_t* data;
  size_t size, at;
  char message[256];
};

void png_source_read(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Comparing with what is left avoids a sum that could overflow. png_error does not return, so
  // the copy below is not reached.
  if (n > src->size - src->at) png_error(png, "file truncated");
  std::memcpy(out, src->data + src->at, n);
  src->at += n;
}

void png_source_fail(png_structp png, png_const_charp message) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

void png_source_warn(png_structp, png_const_charp) {}

// `whole` means that no callback has run, so the caller may start again with the whole-picture
// decoder. After `failed`, the size and some strips may already have been handed on.
enum class Strips { done, failed, whole };

// Decodes a PNG row by row into `buf`, handing on each strip. Only pictures whose rows
// come out as the whole-picture decoder's would are read so: 8 bits or fewer a channel,
// not interlaced, and no gamma but sRGB's (the whole decoder would convert another).
// Everything with a destructor lives in the caller's frame: libpng's errors longjmp here.
Strips png_strips(PngSource& src, int rows, std::vector<uint8_t>& buf, std::vector<png_bytep>& ptrs,
                  const std::function<bool(int, int)>& size, const std::function<bool(int, int, const uint8_t*)>& strip,
                  std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, png_source_fail, png_source_warn);
  if (!png) return Strips::whole;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Strips::whole;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = std::string("corrupt PNG: ") + src.message;
    return Strips::failed;
  }
  png_set_read_fn(png, &src, png_source_read);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  const bool own_gamma = png_get_valid(png, info, PNG_INFO_gAMA) && !png_get_valid(png, info, PNG_INFO_sRGB);
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || depth > 8 || interlace != PNG_INTERLACE_NONE ||
      own_gamma) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Strips::whole;
  }
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS);
  // These steps bring rows to four bytes a pixel: a palette becomes RGB, gray is widened to 8 bits
  // and repeated over three channels, and alpha comes from the file, from tRNS or from a filler of
  // 255.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // The row pointers below assume w * 4 bytes a row; a longer row would be written past its place
  // in `buf`.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Strips::whole;
  }
  // Must come before the rows are read, because the caller's `sized` allocates `buf` in this call.
  if (!size(static_cast<int>(w), static_cast<int>(h))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Strips::failed;
  }
  for (int y = 0; y < static_cast<int>(h); y += rows) {
    // The last strip may be shorter: 100 rows by 32 start at 0, 32, 64 and 96, the last with 4
    // rows. `buf` is reused, so `strip` must copy what it wants to keep.
    const int n = std::min(rows, static_cast<int>(h) - y);
    for (int i = 0; i < n; ++i) ptrs[i] = buf.data() + static_cast<size_t>(i) * w * 4;
    png_read_rows(png, ptrs.data(), nullptr, static_cast<png_uint_32>(n));
    if (!strip(y, n, buf.data())) {
      png_destroy_read_struct(&png, &info, nullptr);
      return Strips::failed;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return Strips::done;
}

}  // namespace

// Calls `size` at most once, before the strips, which come from top to bottom. A false result can
// follow strips already delivered, and when a callback stops the work `error` is left as it was.
bool image_load_strips(const std::string& path, int rows, const std::function<bool(int, int)>& size,
                       const std::function<bool(int, int, const uint8_t*)>& strip, std::string& error) {
  const auto whole = [&](const Image& img) {
    return size(img.width, img.height) && strip(0, img.height, img.rgba.data());
  };
  {
    Prefetched& p = prefetched();
    std::unique_lock<std::mutex> g(p.lock);
    if (p.images.count(path)) {
      // image_load takes the same lock and std::mutex is not recursive, so it is released first.
      // If the entry is gone by then, image_load reads the file.
      g.unlock();
      Image img;
      return image_load(path, img, error) && whole(img);
    }
  }
  std::vector<uint8_t> bytes;
  if (!read_bytes(path, bytes, error)) return false;
  static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // With rows below 1 the strip loop would not advance, so such a call takes the whole-picture
  // path.
  if (rows >= 1 && bytes.size() >= 8 && std::memcmp(bytes.data(), png_sig, 8) == 0) {
    PngSource src{bytes.data(), bytes.size(), 0, {}};
    std::vector<uint8_t> buf;
    std::vector<png_bytep> ptrs(static_cast<size_t>(rows));
    const auto sized = [&](int w, int h) {
      buf.resize(static_cast<size_t>(w) * std::min(rows, h) * 4);
      return size(w, h);
    };
    std::string err;
    switch (png_strips(src, rows, buf, ptrs, sized, strip, err)) {
      case Strips::done: return true;
      case Strips::failed:
        if (!err.empty()) error = path + ": " + err;
        return false;
      case Strips::whole: break;
    }
  }
  Image img;
  if (!image_decode(bytes.data(), bytes.size(), img, error)) {
    error = path + ": " + error;
    return false;
  }
  bytes = {};
  return whole(img);
}

bool image_save_png(const std::string& path, const Image& img, std::string& error) {
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = static_cast<png_uint_32>(img.width);
  p.height = static_cast<png_uint_32>(img.height);
  p.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, so img.rgba must hold width * height * 4 bytes.
  if (!png_image_write_to_file(&p, path.c_str(), 0, img.rgba.data(), 0, nullptr)) {
    error = path + ": " + p.message;
    return false;
  }
  return true;
}

}  // namespace mv
