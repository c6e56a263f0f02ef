// kvcmd's COPY: one file or many, into a directory or joined into one file.
#include "tools/kvcmd/copy_command.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ostream>

#include "runtime/strings.h"
#include "tools/common/safe_output.h"
#include "tools/common/file_search.h"
#include "tools/kvcmd/file_patterns.h"

namespace kvcmd {
namespace {

// Turns a COPY line into a parsed request, expands its source patterns to directory entries and
// writes them under the target. The text is checked in full before a file is looked up, so a
// malformed line touches nothing. The target's form then picks one of two paths: a separate write
// for each source into a directory, or a single write that takes the whole list. Both go through
// the same Copier, which asks before replacing and remembers an "All" for the rest of the command.
struct CopyRequest {
  std::vector<std::string> sources;  // the patterns between "+"
  std::string target;                // "" for the current directory
  bool ask_before_replacing = true;
};

// Switches on the line win over COPYCMD, which wins over the default of asking.
bool ReplaceWithoutAsking(const std::vector<std::string>& switches) {
  bool yes = false;
  if (const char* copycmd = std::getenv("COPYCMD")) {
    for (const std::string& word : rt::SplitWords(rt::Upper(copycmd))) {
      if (word == "/Y") yes = true;
      if (word == "/-Y") yes = false;
    }
  }
  // Within each list the last word wins, and running this loop second gives the line its
  // precedence: COPYCMD=/Y with "/-Y" ends as false.
  for (const std::string& word : switches) {
    if (word == "/Y") yes = true;
    if (word == "/-Y") yes = false;
  }
  return yes;
}

std::optional<CopyRequest> ParseCopy(std::string_view args, const CommandIo& io) {
  std::vector<std::string> names, switches;
  for (std::string& word : rt::SplitWords(args)) {
    if (word.front() == '/') {
      switches.push_back(rt::Upper(word));
    } else {
      names.push_back(std::move(word));
    }
  }
  if (names.empty() || names.size() > 2) {
    io.out << (names.empty() ? "Required parameter missing\n" : "Too many parameters\n");
    return std::nullopt;
  }
  CopyRequest request;
  std::string_view joined = names.front();
  // "A+B" yields A here and leaves B for the line after the loop. Empty parts are dropped, so
  // "A++B" gives two sources and a lone "+" gives none, which is refused below.
  for (size_t plus; (plus = joined.find('+')) != std::string_view::npos; joined.remove_prefix(plus + 1)) {
    if (plus > 0) request.sources.emplace_back(joined.substr(0, plus));
  }
  if (!joined.empty()) request.sources.emplace_back(joined);
  if (names.size() == 2) request.target = names.back();
  request.ask_before_replacing = !ReplaceWithoutAsking(switches);
  // A target pattern is never expanded to names, so "COPY *.TXT *.BAK" stops here.
  if (request.sources.empty() || HasWildcard(request.target)) {
    io.out << "Invalid parameter\n";
    return std::nullopt;
  }
  return request;
}

// Appends a source to the output; a joined source ends at its first Ctrl-Z.
bool CopyInto(tool::SafeOutput& out, const std::string& host_path, bool joining) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return false;
  char buffer[65536];
  // The last block is short and makes read fail, so gcount decides whether bytes remain: 70000
  // bytes arrive as 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    std::string_view chunk(buffer, static_cast<size_t>(in.gcount()));
    size_t end_of_text = joining ? chunk.find('\x1a') : std::string_view::npos;
    if (!out.Write(chunk.data(), std::min(chunk.size(), end_of_text))) return false;
    if (end_of_text != std::string_view::npos) return true;
  }
  return !in.bad();
}

class Copier {
 public:
  Copier(const CopyRequest& request, const CommandIo& io) : request_(request), io_(io) {}

  // Writes sources into the target; false when the user declined or it failed (reported).
  bool Write(const std::vector<rt::DirEntry>& sources, const std::string& target, bool joining) {
    std::optional<std::string> host = rt::Dos().HostPath(target);
    if (!host) {
      io_.out << "Invalid path - " << target << '\n';
      return false;
    }
    // The new file is written aside and renamed at the end, so a source may be the target itself:
    // as the first of joined sources it is appended to ("COPY A+B A"); elsewhere it is left out.
    std::vector<const rt::DirEntry*> used;
    for (const rt::DirEntry& source : sources) {
      // Addresses are compared, not names, since one file can be listed twice: in "COPY A+A A" the
      // first A is kept and the second dropped.
      if (tool::SameHostFile(source.host_path, *host) && (!joining || &source != &sources.front())) {
        io_.out << (joining ? "Content of destination lost before copy - " : "File cannot be copied onto itself - ")
                << source.name << '\n';
        continue;
      }
      used.push_back(&source);
    }
    // Returning before the question and before the output is begun leaves the target as it was.
    if (used.empty()) return false;
    struct stat st {};
    // lstat does not follow links, so a link whose own target is gone still counts as existing.
    if (::lstat(host->c_str(), &st) == 0 && request_.ask_before_replacing && !replace_all_) {
      char answer = Ask(io_, "Overwrite " + target + " (Yes/No/All)?");
      if (answer == 'A') replace_all_ = true;
      // A blank line (' ') and the end of input (0) both decline.
      if (answer != 'Y' && answer != 'A') return false;
    }
    tool::SafeOutput out;
    bool ok = out.Begin(*host);
    for (const rt::DirEntry* source : used) ok = ok && CopyInto(out, source->host_path, joining);
    // Only a plain copy takes over its source's time; it has exactly one source, so front() is
    // that file.
    if (ok && !joining) {
      struct stat from {};
      if (::stat(sources.front().host_path.c_str(), &from) == 0) out.SetModificationTime(from.st_mtime);
    }
    if (!ok || out.Finish(true) != tool::SafeOutput::Result::kDone) {
      io_.out << "Unable to write " << target << (out.Problem().empty() ? "" : " (" + out.Problem() + ")") << '\n';
      return false;
    }
    return true;
  }

 private:
  const CopyRequest& request_;
  const CommandIo& io_;
  bool replace_all_ = false;
};

}  // namespace

Outcome CopyFiles(std::string_view args, const CommandIo& io) {
  std::optional<CopyRequest> request = ParseCopy(args, io);
  if (!request) return Outcome::kFailed;
  std::vector<rt::DirEntry> sources;
  for (const std::string& pattern : request->sources) {
    std::vector<rt::DirEntry> found = tool::FindFiles(pattern);
    if (found.empty()) io.out << "File not found - " << pattern << '\n';
    sources.insert(sources.end(), found.begin(), found.end());
  }
  bool into_directory = request->target.empty() || request->target.back() == '\\' ||
                        request->target.back() == ':' || IsDirectory(request->target);
  // Counting patterns as well as files keeps "COPY A+B C" a join when only A is found, so A is
  // still cut at its Ctrl-Z.
  bool joining = !into_directory && (sources.size() > 1 || request->sources.size() > 1);
  Copier copier(*request, io);
  size_t copied = 0;
  if (sources.empty()) {
    // nothing found: the target is not created
  } else if (into_directory) {
    std::string directory = request->target;
    // "OUT" becomes "OUT\", while "C:" stays as it is, because "C:\" would mean the root rather
    // than the drive's current directory.
    if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
    for (const rt::DirEntry& source : sources) {
      if (request->sources.size() > 1 || HasWildcard(request->sources.front())) io.out << source.name << '\n';
      if (copier.Write({source}, directory + source.name, false)) ++copied;
    }
  } else {
    if (joining)
      for (const rt::DirEntry& source : sources) io.out << source.name << '\n';
    if (copier.Write(sources, request->target, joining)) copied = 1;
  }
  io.out << "        " << copied << " file(s) copied\n";
  return copied > 0 ? Outcome::kDone : Outcome::kFailed;
}

}  // namespace kvcmd
