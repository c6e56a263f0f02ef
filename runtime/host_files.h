// Host file-system helpers of the DOS view: case-insensitive lookup, containment, copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace rt::host {

std::string Join(const std::string& dir, std::string_view name);
// The directory part of a path ("/" for "/x", "." for a bare name).
std::string ParentOf(const std::string& path);
// The host name in dir that stands for name: the exact name when it exists, otherwise the first
// in byte order of the names equal to it ignoring letter case; nullopt when there is none.
// Directory listings are cached (see ListingCache). With mode, the entry's lstat() mode (0 when
// there is none).
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view name, mode_t* mode = nullptr);
// An absolute path with "." and ".." removed lexically (relative paths are taken from the host cwd).
std::string Normalize(std::string_view path);
// realpath(), or the lexical form when the path does not exist.
std::string Canonical(const std::string& path);
// True when the absolute normalized path is root or lies below it, by its names alone.
bool Within(const std::string& path, const std::string& root);
// True when path, after following its symbolic links, lies in root (root itself included).
bool Inside(const std::string& path, const std::string& root);
std::string Cwd();
bool IsDirectory(const std::string& path);
bool IsExecutableFile(const std::string& path);
// A host program for a name: a path (holding "/") as it is, a bare name searched on the host's own
// PATH; "" when there is none, or for a DOS path, which names no host program.
std::string FindHostProgram(const std::string& name);
// Copies from's bytes, mode and modification time to a new file to, which must not exist yet
// (not even as a symbolic link), synced to disk. On failure nothing is left at to; returns 0 or
// an errno.
int CopyToNewFile(const std::string& from, const std::string& to);
// Replaces to by a byte-exact copy of from, through a temporary file in to's directory, so that
// a failed copy leaves the old target as it was; EACCES when something other than a regular file
// (a symbolic link, a directory) is at to. Returns 0 or an errno.
int CopyReplacing(const std::string& from, const std::string& to);
// Whether two regular files hold the same bytes.
bool SameContents(const std::string& a, const std::string& b);
// The hidden name in to's directory under which MoveByCopy builds the copy for to.
std::string HiddenMoveCopy(const std::string& to);
// Moves the entry from to the new name to, never replacing anything there: the host's rename,
// or between file systems MoveByCopy. Returns 0 or an errno.
int MoveNoReplace(const std::string& from, const std::string& to);
// Moves a file by CopyToNewFile and then the removal of from; on any failure from stays as it
// was and nothing is left at to; a kill leaves at most the hidden copy, or a whole target beside
// the source. A directory gives EXDEV. Returns 0 or an errno.
int MoveByCopy(const std::string& from, const std::string& to);

}  // namespace rt::host
