// Test helpers for the stand-in programs: scratch directories, runs of the built tools, small archives.
#include "tests/tools/tool_runner.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/common/lha_stored_member.h"

namespace kvtest {
namespace fs = std::filesystem;

// Gives the tool tests a temporary directory of their own, a way to run programs in it, and small
// archives to feed them or read back. A ScratchDir makes its directory on construction and removes
// it with all its content on destruction, and its methods take paths relative to it. RunTool turns
// a tool name into a path in the build tree and leaves the rest to RunProgram, which waits for the
// child and returns its output and exit code. The archive helpers throw when a library call they
// check fails, which ends the test.
ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/kvXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The overload with an error code does not throw; an exception leaving a destructor would end
  // the whole test program.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::Write(std::string_view relative, std::string_view content) const {
  fs::path file = Path(relative);
  // Missing parent directories are made on the way, so writing "SUB/A.TXT" needs no preparation.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ScratchDir::Read(std::string_view relative) const {
  // A file that cannot be opened reads as an empty string, so use Exists or List where missing and
  // empty must be told apart.
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ScratchDir::Exists(std::string_view relative) const {
  struct stat st {};
  // lstat makes a dangling symbolic link count as existing.
  return ::lstat(Path(relative).c_str(), &st) == 0;
}

std::vector<std::string> ScratchDir::List(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path(relative))) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order. Sorting goes by byte value, so upper case comes before
  // lower case, as in "OUT", "tools.zip".
  std::sort(names.begin(), names.end());
  return names;
}

std::string ToolsDirectory() { return std::string(KV_BINARY_DIR) + "/tools"; }

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                     std::string_view input) {
  // Input goes through a temporary file, so its size cannot block the parent as a full pipe would.
  // The flush and rewind must come before the fork: the child reads the descriptor, not the stdio
  // buffer, and shares its file position.
  FILE* in = std::tmpfile();
  if (!input.empty()) std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  std::rewind(in);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  // The child gets only these variables, so results do not depend on the caller's environment, and
  // LANG=C keeps messages untranslated.
  std::vector<std::string> env_strings = {"PATH=" + ToolsDirectory() + ":/usr/bin:/bin", "HOME=/tmp", "LANG=C"};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(in), STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    // 126 stands for a directory that cannot be entered and 127 for a program that cannot be
    // started. _exit avoids flushing stdio buffers copied from the parent.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  RunResult result;
  // The parent has closed its own write end, or read would never see the end of the output.
  // Reading comes before waitpid because a child that fills the pipe would otherwise wait for a
  // reader forever.
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  std::fclose(in);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no normal exit can produce.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

RunResult RunTool(std::string_view name, const std::vector<std::string>& args, const std::string& cwd,
                  std::string_view input) {
  return RunProgram(ToolsDirectory() + "/" + std::string(name), args, cwd, input);
}

void MakeZip(const std::string& host_path, const ArchiveFiles& files, bool stored) {
  int error = 0;
  zip_t* archive = zip_open(host_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : files) {
    // The last argument of zip_source_buffer hands the copy to libzip, which releases it with
    // free, hence malloc. The extra byte avoids a request for zero bytes when the content is
    // empty.
    char* copy = static_cast<char*>(std::malloc(content.size() + 1));
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error("zip_file_add failed");
    if (stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

void MakeLha(const std::string& host_path, const ArchiveFiles& files) {
  std::string bytes;
  for (const auto& [name, content] : files) bytes += lha::StoredMember(name, content, 0x5A21, 0x6000);
  // A single zero byte after the last member marks the end of the archive.
  bytes += '\0';
  std::ofstream(host_path, std::ios::binary) << bytes;
}

ArchiveFiles ReadArchive(const std::string& host_path) {
  ArchiveFiles files;
  archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  archive_read_support_format_lha(reader);
  if (archive_read_open_filename(reader, host_path.c_str(), 10240) != ARCHIVE_OK) {
    archive_read_free(reader);
    throw std::runtime_error("libarchive cannot open " + host_path);
  }
  archive_entry* entry;
  while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    // Directories and links are left out; regular files keep their archive order, and repeated
    // names stay separate entries.
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    std::string content;
    char buffer[4096];
    la_ssize_t n;
    while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(n));
    if (n < 0) throw std::runtime_error("libarchive cannot read " + host_path);
    files.emplace_back(archive_entry_pathname(entry), content);
  }
  archive_read_free(reader);
  return files;
}

}  // namespace kvtest
