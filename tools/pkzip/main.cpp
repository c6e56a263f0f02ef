// pkzip: adds files to a ZIP archive under their DOS names, replacing entries of the same name.
#include <zip.h>

#include <string>
#include <vector>

#include "tools/common/add_selection.h"
#include "tools/common/tool_command.h"
#include "tools/common/tool_start.h"

namespace {

// "-A" (add, the default), "-O", "--", "-+", "-3", "-)" are accepted and change nothing here.
constexpr std::string_view kSwitches = "AO-+3)(";

// Adds or replaces one entry; false with a message when libzip refuses.
bool AddEntry(zip_t* archive, const rt::DirEntry& file) {
  zip_source_t* source = zip_source_file(archive, file.host_path.c_str(), 0, -1);
  if (source == nullptr) {
    tool::Complain("cannot read " + file.name + ": " + zip_strerror(archive));
    return false;
  }
  zip_int64_t existing = zip_name_locate(archive, file.name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
  // A replaced entry takes the DOS name too, whatever letter case it was stored in.
  bool done = existing >= 0 ? zip_file_replace(archive, static_cast<zip_uint64_t>(existing), source, 0) == 0 &&
                                  zip_file_rename(archive, static_cast<zip_uint64_t>(existing), file.name.c_str(),
                                                  ZIP_FL_ENC_CP437) == 0
                            : zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_CP437) >= 0;
  if (!done) {
    tool::Complain("cannot add " + file.name + ": " + zip_strerror(archive));
    zip_source_free(source);
    return false;
  }
  tool::Inform(std::string(existing >= 0 ? "  Updating: " : "  Adding: ") + file.name);
  return true;
}

int Add(const tool::ToolCommand& command) {
  int failure_code = 0;
  std::optional<std::string> host = tool::ArchiveToAddTo(command, failure_code);
  if (!host) return failure_code;
  std::vector<rt::DirEntry> files = tool::FilesToAdd(command.names, *host);
  if (files.empty()) return tool::exit_code::kNothingDone;
  int error = 0;
  // Never ZIP_TRUNCATE: a file that is no ZIP archive is refused rather than replaced.
  zip_t* archive = zip_open(host->c_str(), ZIP_CREATE, &error);
  if (archive == nullptr) {
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    tool::Complain("cannot open archive " + command.archive + ": " + zip_error_strerror(&why));
    zip_error_fini(&why);
    return tool::exit_code::kBadArchive;
  }
  int added = 0;
  for (const rt::DirEntry& file : files) {
    if (AddEntry(archive, file)) ++added;
  }
  if (added == 0) {
    zip_discard(archive);
    return tool::exit_code::kNothingDone;
  }
  // libzip writes a new archive beside the old one and renames it into place.
  if (zip_close(archive) != 0) {
    tool::Complain("cannot write archive " + command.archive + ": " + zip_strerror(archive));
    zip_discard(archive);
    return tool::exit_code::kWriteFailed;
  }
  return tool::exit_code::kDone;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::RunToolCommand("PKZIP", argc, argv, kSwitches, "usage: PKZIP archive.ZIP file ...", Add);
}
