// The ini reader on any bytes: it never fails, and what it reads survives a write and a
// second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  mv::IniData first = mv::ini_parse(text);
  mv::IniData again = mv::ini_parse(mv::ini_serialize(first));
  for (const auto& s : first.sections())
    for (const auto& [k, v] : s.values) {
      const std::string* back = again.find(s.name, k);
      if (!back || *back != *first.find(s.name, k)) std::abort();
      (void)mv::ini_number(v);
    }
  return 0;
}
