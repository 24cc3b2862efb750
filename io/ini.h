#pragma once
// The ini text model behind the ini built-ins: sections of key/value pairs in file
// order. The reader never fails: lines it cannot read are skipped, so a truncated or
// corrupt file keeps what it can and every other lookup reads its default.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mv {

struct IniData {
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<Section> sections;

  const std::string* find(const std::string& section, const std::string& key) const;
  bool has_section(const std::string& section) const;
  void set(const std::string& section, const std::string& key, std::string value);
};

/// Reads ini text: "[section]" lines open sections, key="value" (or key=value) lines
/// hold values, lines end in LF or CRLF; ';' and '#' lines are comments. A value whose
/// opening quote is not closed (a cut-off line) is skipped. Names are kept exactly.
IniData ini_parse(const std::string& text);
/// Writes the model back: key="value" lines, CRLF line ends.
std::string ini_serialize(const IniData& data);
/// A value read as a number: the whole text must be a finite number.
std::optional<double> ini_number(const std::string& text);
/// A number as the writer stores it: fixed notation with six decimals.
std::string ini_format_number(double v);

}  // namespace mv
