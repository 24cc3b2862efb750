// The picture decoder (PNG and JPEG) on any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::Image img;
  std::string error;
  if (mv::image_decode(data, size, img, error)) {
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
      std::abort();
  }
  return 0;
}
