// pkunzip: extracts entries of a ZIP archive into the current directory by their DOS base names.
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

#include "tools/common/extraction_run.h"
#include "tools/common/tool_command.h"
#include "tools/common/tool_paths.h"
#include "tools/common/tool_start.h"

namespace {

// "-O" overwrites; "--", "-+", "-3", "-)" (memory and processor switches) change nothing here.
constexpr std::string_view kSwitches = "O-+3)(";

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

std::string LibzipErrorText(int code) {
  zip_error_t why;
  zip_error_init_with_code(&why, code);
  std::string text = zip_error_strerror(&why);
  zip_error_fini(&why);
  return text;
}

// An entry that cannot be read (a compression method or encryption that libzip does not know, a
// CRC error) is reported with libzip's reason.
bool CopyEntry(zip_t* archive, zip_uint64_t index, tool::SafeOutput& out) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) {
    tool::Complain(std::string("cannot read entry: ") + zip_strerror(archive));
    return false;
  }
  char buffer[65536];
  bool ok = true;
  zip_int64_t n;
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
    if (!out.Write(buffer, static_cast<size_t>(n))) break;
  }
  if (n < 0) {
    tool::Complain(std::string("cannot read entry: ") + zip_file_strerror(file));
    ok = false;
  }
  // A CRC mismatch shows only when the entry is closed.
  int closed = zip_fclose(file);
  if (ok && closed != 0) {
    tool::Complain("cannot read entry: " + LibzipErrorText(closed));
    ok = false;
  }
  return ok;
}

int Extract(const tool::ToolCommand& command) {
  std::optional<std::string> host = tool::ToHostPath(command.archive);
  int error = 0;
  zip_t* archive = host ? zip_open(host->c_str(), ZIP_RDONLY, &error) : nullptr;
  if (archive == nullptr) {
    tool::Complain("cannot open archive " + command.archive + (host ? ": " + LibzipErrorText(error) : ""));
    return tool::exit_code::kBadArchive;
  }
  tool::EntrySelector selector(command.names);
  tool::ExtractionRun run(selector, command.overwrite);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_uint64_t index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) continue;
    tool::ArchiveEntry entry;
    entry.stored_name = st.name;
    entry.regular_file = !entry.stored_name.ends_with('/') && !IsSymbolicLink(archive, index);
    entry.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    run.Offer(entry, [&](tool::SafeOutput& out) { return CopyEntry(archive, index, out); });
  }
  zip_discard(archive);
  return run.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  return tool::RunToolCommand("PKUNZIP", argc, argv, kSwitches, "usage: PKUNZIP [-O] archive.ZIP [file ...]", Extract);
}
