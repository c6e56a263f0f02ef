// DOS name rules, the DOS wildcard match and the path well-formedness check.
#include "runtime/dos_names.h"

#include <array>
#include <cstring>

#include "runtime/dos_view.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// NAME.EXT as the 11 blank-padded bytes of a directory entry; a pattern's "*" fills its part with "?".
std::array<char, 11> EntryForm(std::string_view name, bool pattern) {
  std::array<char, 11> form;
  form.fill(' ');
  // The first dot splits the name, so ".PROFILE" has a blank base and the extension "PRO" after
  // the cut to three characters.
  const size_t dot = name.find('.');
  const std::string_view parts[2] = {name.substr(0, dot),
                                     dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1)};
  const size_t widths[2] = {8, 3};
  size_t start = 0;
  for (int p = 0; p < 2; ++p) {
    // Characters beyond the width are dropped, so long parts compare by their first 8 or 3
    // characters.
    for (size_t i = 0; i < widths[p] && i < parts[p].size(); ++i) {
      const char c = parts[p][i];
      if (pattern && c == '*') {
        std::memset(form.data() + start + i, '?', widths[p] - i);
        break;
      }
      form[start + i] = UpperChar(c);
    }
    start += widths[p];
  }
  return form;
}

bool ValidPathComponent(std::string_view component) {
  return component == "." || component == ".." || ValidShortName(component);
}

}  // namespace

bool DosNameChar(char c) {
  // A plain char may be signed, which would make bytes from 128 up negative and fail the test
  // below.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
  // separately.
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool ValidShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base) if (!DosNameChar(c)) return false;
  // A second dot is refused here, since the dot is not an allowed character.
  for (char c : ext) if (!DosNameChar(c)) return false;
  return true;
}

std::optional<std::string> DosNameOfHost(std::string_view host_name) {
  if (ValidShortName(host_name)) return Upper(host_name);
  // The dot is taken off for the check but kept in the result: ".a.b" gives ".A.B", while ".."
  // fails because its rest has an empty base.
  if (host_name.size() > 1 && host_name[0] == '.' && ValidShortName(host_name.substr(1))) return Upper(host_name);
  return std::nullopt;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  const std::array<char, 11> want = EntryForm(pattern, true);
  const std::array<char, 11> have = EntryForm(name, false);
  for (size_t i = 0; i < want.size(); ++i) {
    // "?" also matches the blank padding, so "A?.TXT" finds "A.TXT". A lone "*" leaves the
    // extension blank and finds just names without one.
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

bool DosView::WellFormedPath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = UpperChar(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    path.remove_prefix(2);
    if (path.empty()) return true;  // a drive alone names its current directory
  }
  if (path.empty()) return false;
  if (path.front() == '\\' || path.front() == '/') {
    path.remove_prefix(1);
    if (path.empty()) return true;  // a root
  }
  // One trailing separator is accepted; a doubled one leaves an empty component, which the loop
  // refuses.
  if (path.back() == '\\' || path.back() == '/') path.remove_suffix(1);
  while (true) {
    const size_t sep = path.find_first_of("\\/");
    if (!ValidPathComponent(path.substr(0, sep))) return false;
    if (sep == std::string_view::npos) return true;
    path.remove_prefix(sep + 1);
  }
}

}  // namespace rt
