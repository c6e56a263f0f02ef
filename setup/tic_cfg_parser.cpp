// TIC.CFG lines: the area line's directory and tag, the password line's second word.
#include "setup/tic_cfg_parser.h"

#include <string>
#include <utility>

#include "runtime/strings.h"

namespace kv {
namespace {

// The text up to the first blank, and what follows it without leading blanks.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  std::string_view rest = text.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {text.substr(0, blank), rest};
}

// A control byte (a NUL, a tab, an escape) would be stored into the tag, directory or password and
// end up in listings and on screen; each one counts as a blank, so a tab still separates words.
std::string UpperTrimmed(std::string_view text) {
  std::string printable(text);
  for (char& c : printable) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return rt::Upper(rt::Clip(rt::LeftJustify(printable)));
}

// An area line's directory and tag; nothing for a line with a directory alone.
std::optional<TicRecord> AreaOfLine(std::string_view line) {
  const std::string remainder = UpperTrimmed(rt::Sub(line, 6, 132));
  const auto [directory, tag] = FirstWord(remainder);
  if (tag.empty()) return std::nullopt;
  TicRecord area{};
  area.PATH = directory;
  area.LISTING = std::string(area.PATH.clipped()) + "\\FILES.BBS";
  area.AREA = tag;
  return area;
}

// The password line's second word; blank when the line has one word.
void TakePassword(std::string_view line, TicRecord& area) {
  const std::string text = UpperTrimmed(rt::Sub(line, 1, 132));
  area.PASSWORD = FirstWord(FirstWord(text).second).first;
}

}  // namespace

bool IsTicCfgAreaLine(std::string_view line) { return rt::Upper(rt::Sub(line, 1, 5)) == "AREA "; }

std::optional<TicRecord> TicCfgParser::Feed(std::string_view line) {
  if (!pending_) {
    if (IsTicCfgAreaLine(line)) pending_ = AreaOfLine(line);
    return std::nullopt;
  }
  std::optional<TicRecord> done = std::move(pending_);
  pending_.reset();
  // Two area lines in a row are two areas: taking the second as the first's password would lose it
  // and give the first a password that no TIC of it carries.
  if (IsTicCfgAreaLine(line)) {
    pending_ = AreaOfLine(line);
  } else {
    TakePassword(line, *done);
  }
  return done;
}

std::optional<TicRecord> TicCfgParser::Finish() {
  std::optional<TicRecord> done = std::move(pending_);
  pending_.reset();
  return done;
}

}  // namespace kv
