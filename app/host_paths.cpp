// Naming the host path beside a DOS path in a report.
#include "app/host_paths.h"

#include <algorithm>
#include <optional>

#include "runtime/dos_view.h"
#include "runtime/strings.h"

namespace kv {
namespace {

// What the host path would be if the drive were the host's root: "C:\SRV\BBS" as "/SRV/BBS".
std::string PlainSpelling(const std::string& full_dos_path) {
  std::string plain = full_dos_path.size() > 2 ? full_dos_path.substr(2) : "\\";
  std::replace(plain.begin(), plain.end(), '\\', '/');
  return plain;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsFullPath(std::string_view text, size_t at) {
  if (at + 2 >= text.size() || !IsLetter(text[at]) || text[at + 1] != ':' || text[at + 2] != '\\') return false;
  const char before = at == 0 ? ' ' : text[at - 1];
  return !IsLetter(before) && !(before >= '0' && before <= '9');
}

bool EndsPath(char c) { return c == ' ' || c == '"' || static_cast<unsigned char>(c) < 0x20; }

// Sentence punctuation after a path ("C:\X\A.ZIP: reason", "... C:\UP.") is not part of it.
size_t WithoutPunctuation(std::string_view text, size_t from, size_t to) {
  while (to > from + 3 && std::string_view(".,;:)").find(text[to - 1]) != std::string_view::npos) --to;
  return to;
}

}  // namespace

std::optional<std::string> HostPathIfOther(std::string_view dos_path) {
  const std::string path(dos_path);
  if (path.empty() || path[0] == '/') return std::nullopt;  // blank, or a host path already
  const std::optional<std::string> full = rt::Dos().FullPath(path);
  const std::optional<std::string> host = rt::Dos().HostPath(path);
  if (!full || !host || host->empty()) return std::nullopt;
  if (rt::EqualsNoCase(WithoutTrailingSlash(*host), WithoutTrailingSlash(PlainSpelling(*full)))) return std::nullopt;
  return host;
}

std::string WithHostPath(std::string_view dos_path) {
  const std::optional<std::string> host = HostPathIfOther(dos_path);
  return std::string(dos_path) + (host ? " (" + *host + ")" : "");
}

std::string WithHostPaths(std::string_view text, std::vector<std::string>* hosts) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    if (!StartsFullPath(text, at)) {
      out += text[at++];
      continue;
    }
    size_t end = at;
    while (end < text.size() && !EndsPath(text[end])) ++end;
    end = WithoutPunctuation(text, at, end);
    const std::string_view path = text.substr(at, end - at);
    out += path;
    // A text that names the host path already (a report passed on) keeps it once.
    const std::optional<std::string> host =
        text.substr(end).starts_with(" (/") ? std::nullopt : HostPathIfOther(path);
    if (host) {
      out += " (" + *host + ")";
      if (hosts != nullptr) hosts->push_back(*host);
    }
    at = end;
  }
  return out;
}

std::string WithHostPathsAtEnd(std::string_view text) {
  std::vector<std::string> hosts;
  WithHostPaths(text, &hosts);
  std::string out(text);
  for (size_t i = 0; i < hosts.size(); ++i) out += (i == 0 ? " (" : ", ") + hosts[i];
  return hosts.empty() ? out : out + ")";
}

}  // namespace kv
