#pragma once
// A scripted play's figures as Markdown, for the docs: a heading, a table of one row a
// period, and a line on how the play ended.
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

namespace mvtest {

class PlayTable {
 public:
  PlayTable(std::string_view name, std::initializer_list<std::string_view> columns) {
    out_ << "### " << name << "\n\n|";
    for (std::string_view c : columns) out_ << " " << c << " |";
    out_ << "\n|";
    for (size_t i = 0; i < columns.size(); ++i) out_ << "---|";
    out_ << "\n";
  }
  /// One row: each cell as a stream writes it.
  template <class... Cells>
  void row(const Cells&... cells) {
    out_ << "|";
    ((out_ << " " << cells << " |"), ...);
    out_ << "\n";
  }
  /// The section: the table, then the parts of the ending written one after another.
  template <class... Parts>
  std::string end(const Parts&... parts) {
    out_ << "\n";
    (out_ << ... << parts);
    out_ << "\n\n";
    return out_.str();
  }

 private:
  std::ostringstream out_;
};

}  // namespace mvtest
