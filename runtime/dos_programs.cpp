// The PATH setting in DOS form and how a DOS program name finds a host program.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_files.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// Turns a PATH setting into DOS directories and searches them for the host file behind a program
// name. ResolveProgram makes the list of directories, either the one written in the name or the
// current one followed by those of PathDirectories. It maps each to the host with Locate and lets
// ProgramIn try the possible file names there. The first hit ends the search, so the order of
// directories outranks the order of extensions.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(separator);
    // The last piece is pushed too, so "A;;B" gives three parts and an empty text gives one empty
    // part; PathDirectories skips the empty ones.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The host entry that stands for a name in a directory; nullopt when there is none.
using EntryMatch = std::optional<std::string> (*)(const std::string& dir, std::string_view name);

// Inside a drive, the DOS view's rule: any spelling of the name, the first in byte order.
std::optional<std::string> DosEntry(const std::string& dir, std::string_view name) {
  return host::MatchEntry(dir, name);
}

// Outside every drive a program keeps its host name: the name as asked, all upper case or all lower
// case. Looking up these few spellings spares reading a directory of a thousand programs such as
// /usr/bin, which a search for four archivers would otherwise do at every start.
std::optional<std::string> HostEntry(const std::string& dir, std::string_view name) {
  std::vector<std::string> spellings{std::string(name)};
  for (std::string spelling : {Upper(name), Lower(name)}) {
    if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) spellings.push_back(spelling);
  }
  for (const std::string& spelling : spellings) {
    struct stat st {};
    if (::lstat(host::Join(dir, spelling).c_str(), &st) == 0) return spelling;
  }
  return std::nullopt;
}

std::optional<DosView::Program> ProgramInDirectory(const std::string& host_dir, std::string_view name,
                                                   EntryMatch match) {
  const size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string ext = dot == std::string_view::npos ? std::string() : Upper(name.substr(dot + 1));
  auto executable = [&](std::string_view candidate) -> std::optional<DosView::Program> {
    std::optional<std::string> found = match(host_dir, candidate);
    if (!found) return std::nullopt;
    std::string path = host::Join(host_dir, *found);
    if (!host::IsExecutableFile(path)) return std::nullopt;
    return DosView::Program{std::move(path), false};
  };
  auto batch = [&]() -> std::optional<DosView::Program> {
    std::optional<std::string> found = match(host_dir, std::string(stem) + ".BAT");
    if (!found) return std::nullopt;
    std::string path = host::Join(host_dir, *found);
    if (host::IsDirectory(path) || ::access(path.c_str(), R_OK) != 0) return std::nullopt;
    return DosView::Program{std::move(path), true};
  };
  if (ext == "BAT") return batch();
  if (!ext.empty() && ext != "EXE" && ext != "COM") return executable(name);
  // DOS tries .COM, then .EXE, then .BAT; a host program has no extension at all.
  if (auto found = executable(stem)) return found;
  if (!ext.empty()) return executable(name);
  for (const char* suffix : {".COM", ".EXE"}) {
    if (auto found = executable(std::string(stem) + suffix)) return found;
  }
  return batch();
}

}  // namespace

std::vector<DosView::SearchDirectory> DosView::SearchDirectories(std::string_view path_setting) const {
  const std::string_view value = TrimBlanks(path_setting);
  std::vector<SearchDirectory> directories;
  const bool host_form = !value.empty() && value.front() == '/';
  for (std::string_view entry : Split(value, host_form ? ':' : ';')) {
    entry = TrimBlanks(entry);
    if (entry.empty()) continue;
    if (!host_form) {
      directories.push_back({std::string(entry), {}});
    } else if (entry.front() != '/') {
      continue;  // a relative host entry would search the working directory
    } else if (DriveOfHost(entry)) {
      // Within a drive but with names DOS cannot spell: left out, as DOS would never see it.
      if (std::optional<std::string> dos = DosPathOfHost(entry)) directories.push_back({*dos, {}});
    } else if (host::IsDirectory(std::string(entry))) {
      directories.push_back({{}, std::string(entry)});
    }
  }
  return directories;
}

std::vector<std::string> DosView::PathDirectories(std::string_view path_setting) const {
  std::vector<std::string> directories;
  for (SearchDirectory& directory : SearchDirectories(path_setting)) {
    if (!directory.dos.empty()) directories.push_back(std::move(directory.dos));
  }
  return directories;
}

std::string DosView::DosPathList(std::string_view path_setting) const {
  std::string list;
  for (const std::string& directory : PathDirectories(path_setting)) {
    if (!list.empty()) list.push_back(';');
    list += directory;
  }
  return list;
}

std::optional<DosView::Program> DosView::ProgramIn(const std::string& host_dir, std::string_view name) const {
  return ProgramInDirectory(host_dir, name, HostEntry);
}

std::optional<DosView::Program> DosView::ResolveProgram(std::string_view name, std::string_view path_setting) const {
  name = TrimBlanks(name);
  const size_t sep = name.find_last_of("\\/:");
  const std::string_view base = sep == std::string_view::npos ? name : name.substr(sep + 1);
  if (base.empty()) {
    SetError(err::kFileNotFound);
    return std::nullopt;
  }
  std::vector<SearchDirectory> directories;
  if (sep != std::string_view::npos) {
    directories.push_back({std::string(name.substr(0, sep + 1)), {}});
  } else {
    directories.push_back({".", {}});
    for (SearchDirectory& directory : SearchDirectories(path_setting)) directories.push_back(std::move(directory));
  }
  for (const SearchDirectory& directory : directories) {
    std::string host_dir = directory.host;
    const EntryMatch match = host_dir.empty() ? DosEntry : HostEntry;
    if (host_dir.empty()) {
      std::optional<Location> where = Locate(directory.dos);
      if (!where || !where->exists) continue;
      host_dir = where->host;
    }
    if (std::optional<Program> found = ProgramInDirectory(host_dir, base, match)) {
      ClearError();
      return found;
    }
  }
  SetError(err::kFileNotFound);
  return std::nullopt;
}

}  // namespace rt
