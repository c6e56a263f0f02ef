// kvcmd's DEL: files by DOS pattern, asking first when a pattern would take every file.
#include "tools/kvcmd/delete_command.h"

#include <ostream>

#include "runtime/strings.h"
#include "tools/common/file_search.h"
#include "tools/kvcmd/file_patterns.h"

namespace kvcmd {
namespace {

// A pattern whose name part matches any name, such as "*.*" or "????????.???".
bool TakesEveryFile(std::string_view pattern) {
  std::string_view name = pattern.substr(DirectoryPart(pattern).size());
  if (name.find_first_not_of("*?.") != std::string_view::npos) return false;
  return rt::WildcardMatch(name, "ABCDEFGH.IJK") && rt::WildcardMatch(name, "A");
}

}  // namespace

Outcome DeleteFiles(std::string_view args, const CommandIo& io) {
  std::vector<std::string> words;
  for (std::string& word : rt::SplitWords(args))
    if (word.front() != '/') words.push_back(std::move(word));  // /P and the like
  if (words.size() != 1) {
    io.out << (words.empty() ? "Required parameter missing\n" : "Too many parameters\n");
    return Outcome::kFailed;
  }
  std::string pattern = words.front();
  if (!HasWildcard(pattern) && IsDirectory(pattern)) pattern += "\\*.*";  // DEL DIR empties DIR
  if (TakesEveryFile(pattern)) {
    io.out << "All files in directory will be deleted!\n";
    if (Ask(io, "Are you sure (Y/N)?") != 'Y') return Outcome::kFailed;
  }
  std::vector<rt::DirEntry> files = tool::FindFiles(pattern);
  if (files.empty()) {
    io.out << "File not found\n";
    return Outcome::kFailed;
  }
  std::string directory = DirectoryPart(pattern);
  bool all_removed = true;
  for (const rt::DirEntry& file : files) {
    if (!rt::Dos().RemoveFile(directory + file.name)) {
      io.out << "Access denied - " << file.name << '\n';
      all_removed = false;
    }
  }
  return all_removed ? Outcome::kDone : Outcome::kFailed;
}

}  // namespace kvcmd
