#pragma once
// The ini text model behind the ini built-ins: sections of key/value pairs in file
// order. The reader never fails: lines it cannot read are skipped, so a truncated or
// corrupt file keeps what it can and every other lookup reads its default.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mv {

class IniData {
 public:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  const std::vector<Section>& sections() const { return sections_; }

  const std::string* find(const std::string& section, const std::string& key) const;
  bool has_section(const std::string& section) const;
  /// Sets a value, adding its section and key at the end when new; a line break in the
  /// value becomes a space.
  void set(const std::string& section, const std::string& key, std::string value);

 private:
  friend IniData ini_parse(const std::string& text);
  size_t section_slot(const std::string& name);
  void put(size_t section, const std::string& key, std::string value);

  // Checkpoints hold many thousands of sections: names are looked up through indexes
  // of where each section and key sits in the file-order lists.
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> section_at_;
  std::vector<std::unordered_map<std::string, size_t>> key_at_;  // one per section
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
