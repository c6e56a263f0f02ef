// The DOS view's file and directory operations: existence, make and remove, rename and move, copy.
#include <cerrno>
#include <unistd.h>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_calls.h"
#include "runtime/host_files.h"
#include "runtime/listing_cache.h"

namespace rt {
namespace {

// An entry that must exist: nullopt with 2 (or 3 when its directory is missing).
std::optional<DosView::Location> Existing(const DosView& view, std::string_view path, int missing) {
  std::optional<DosView::Location> where = view.Locate(path);
  if (!where) return std::nullopt;
  if (!where->exists) {
    SetError(where->parent_exists ? missing : err::kPathNotFound);
    return std::nullopt;
  }
  return where;
}

bool Done(int host_errno) {
  if (host_errno != 0) {
    SetErrorFromErrno(host_errno);
    return false;
  }
  ClearError();
  return true;
}

// Ends an operation that changed, or tried to change, the host entry at path.
bool DoneWith(const std::string& path, int host_errno) {
  host::ForgetListings(path);
  return Done(host_errno);
}

}  // namespace

bool DosView::Exists(std::string_view path) const {
  if (!Existing(*this, path, err::kFileNotFound)) return false;
  ClearError();
  return true;
}

bool DosView::MakeDirectory(std::string_view path) {
  std::optional<Location> where = Locate(path);
  if (!where) return false;
  if (!where->parent_exists) {
    SetError(err::kPathNotFound);
    return false;
  }
  if (where->exists) {
    SetError(err::kAccessDenied);
    return false;
  }
  return DoneWith(where->host, ::mkdir(where->host.c_str(), 0777) == 0 ? 0 : errno);
}

bool DosView::RemoveDirectory(std::string_view path) {
  std::optional<Location> where = Existing(*this, path, err::kPathNotFound);
  if (!where) return false;
  if (!where->directory) {
    SetError(err::kPathNotFound);
    return false;
  }
  return DoneWith(where->host, ::rmdir(where->host.c_str()) == 0 ? 0 : errno);
}

bool DosView::RemoveFile(std::string_view path) {
  std::optional<Location> where = Existing(*this, path, err::kFileNotFound);
  if (!where) return false;
  if (where->directory) {
    SetError(err::kAccessDenied);
    return false;
  }
  return DoneWith(where->host, host::Unlink(where->host.c_str()) == 0 ? 0 : errno);
}

bool DosView::Rename(std::string_view from, std::string_view to) { return Relocate(from, to, false); }

bool DosView::Move(std::string_view from, std::string_view to) { return Relocate(from, to, true); }

bool DosView::Relocate(std::string_view from, std::string_view to, bool across_drives) {
  std::optional<Parsed> source_path = Parse(from);
  std::optional<Parsed> target_path = source_path ? Parse(to) : std::nullopt;
  if (!target_path) return false;
  if (!across_drives && source_path->drive != target_path->drive) {
    SetError(err::kNotSameDevice);
    return false;
  }
  std::optional<Location> source = Existing(*this, from, err::kFileNotFound);
  if (!source) return false;
  std::optional<Location> target = LocateParsed(*target_path);
  if (!target) return false;
  if (!target->parent_exists || target_path->components.empty()) {
    SetError(err::kPathNotFound);
    return false;
  }
  // The target is written as given; an existing name in any letter case refuses the rename,
  // unless it is the source itself getting a new spelling.
  const std::string written = host::Join(host::ParentOf(target->host), target_path->components.back());
  if (target->exists) {
    if (target->host != source->host) {
      SetError(err::kAccessDenied);
      return false;
    }
    if (written == source->host) return Done(0);
  }
  // One drive can span several mounts and two drives can be on different file systems: the host
  // moves what it cannot rename by a copy.
  const int moved = host::MoveNoReplace(source->host, written);
  host::ForgetListings(source->host);
  return DoneWith(written, moved);
}

bool DosView::Copy(std::string_view from, std::string_view to) {
  std::optional<Location> source = Existing(*this, from, err::kFileNotFound);
  if (!source) return false;
  std::optional<Location> target = Locate(to);
  if (!target) return false;
  if (!target->parent_exists) {
    SetError(err::kPathNotFound);
    return false;
  }
  if (source->directory || target->directory) {
    SetError(err::kAccessDenied);
    return false;
  }
  return DoneWith(target->host, host::CopyReplacing(source->host, target->host));
}

}  // namespace rt
