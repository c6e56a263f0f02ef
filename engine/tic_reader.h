// Reading a .TIC file: its area tag, the file it names, that file's description and the area password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/fixed_string.h"

namespace kv {

// What one .TIC file says. A line counts only when it begins with its keyword in exact case and
// one blank ("Area ", "File ", "Desc ", "Pw "); a line of the bare keyword counts with a blank value.
struct TicContents {
  bool area_line = false;        // the first line is an "Area " line
  rt::FString<12> area;          // columns 6 to 25, leading blanks removed, cut to 12
  bool file_line = false;        // the first "File " line
  rt::FString<13> file_name;     // columns 6 to 18, leading blanks removed, upper case
  bool desc_line = false;        // the first "Desc " line after the "File " line
  std::string description;       // columns 6 to 255, without trailing blanks
  bool password_line = false;    // the first "Pw " line anywhere
  rt::FString<12> password;      // columns 4 to 15, leading blanks removed, upper case; a secret
};

// Takes a TIC's lines in order, each blank-padded to 255 characters as the text layer reads them.
class TicReader {
 public:
  // False once no later line can change the contents (the first line is no "Area " line, or
  // every line looked for has been found).
  bool Take(const rt::FString<255>& line);
  const TicContents& Contents() const { return contents_; }

 private:
  bool first_ = true;
  TicContents contents_;
};

// Reads the TIC of that name through WorkTextFile, which is closed again afterwards. Nothing when
// the file cannot be opened (the error state says why).
std::optional<TicContents> ReadTicFile(std::string_view name);

}  // namespace kv
