// Reading a .TIC file: its area tag, the file it names, that file's description and the area password.
#include "engine/tic_reader.h"

#include <string_view>

#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {
namespace {

bool HasKeyword(const rt::FString<255>& line, std::string_view keyword) {
  return line.view().substr(0, keyword.size()) == keyword;
}

// Columns start to start + length - 1 of the line, without leading blanks (blank-padded back).
std::string Field(const rt::FString<255>& line, size_t start, size_t length) {
  return rt::LeftJustify(rt::Sub(line.view(), start, length));
}

}  // namespace

bool TicReader::Take(const rt::FString<255>& line) {
  TicContents& c = contents_;
  if (first_) {
    first_ = false;
    c.area_line = HasKeyword(line, "Area ");
    if (!c.area_line) return false;
    c.area = Field(line, 6, 20);
    return true;
  }
  if (!c.file_line && HasKeyword(line, "File ")) {
    c.file_line = true;
    c.file_name = rt::Upper(Field(line, 6, 13));
  } else if (c.file_line && !c.desc_line && HasKeyword(line, "Desc ")) {
    c.desc_line = true;
    c.description = rt::Clip(rt::Sub(line.view(), 6, 250));
  } else if (!c.password_line && HasKeyword(line, "Pw ")) {
    c.password_line = true;
    c.password = rt::Upper(Field(line, 4, 12));
  }
  return !(c.file_line && c.desc_line && c.password_line);
}

std::optional<TicContents> ReadTicFile(std::string_view name) {
  WorkTextFile.Close();
  if (!WorkTextFile.Open(name)) return std::nullopt;
  TicReader reader;
  while (WorkTextFile.Next(WorkTextLine) && reader.Take(WorkTextLine)) {
  }
  WorkTextFile.Close();
  return reader.Contents();
}

}  // namespace kv
