// Extraction of the selected entries of an archive that libarchive reads, by the rules of ExtractionRun.
#pragma once

#include <archive.h>

#include <string>

#include "tools/common/safe_output.h"
#include "tools/common/tool_command.h"

namespace tool {

// Decodes an entry that libarchive cannot: copies the entry stored as stored_name in the archive at
// archive_host_path into out; false (after saying why) when it cannot either.
using OtherDecoder = bool (*)(const std::string& archive_host_path, const std::string& stored_name, SafeOutput& out);

// Opens command.archive with only the one format enable_format turns on (so that nothing else is
// mistaken for it) and extracts the selected entries; returns the exit code. An entry whose data
// libarchive refuses from its first byte (a method it does not know) and that is not encrypted
// goes to other_decoder, when there is one.
int ExtractArchive(const ToolCommand& command, int (*enable_format)(archive*), OtherDecoder other_decoder = nullptr);

}  // namespace tool
