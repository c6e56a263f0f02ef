// One ZIP member decoded by Info-ZIP's unzip, run as a child that writes the member to a pipe.
#pragma once

#include <string>

#include "tools/common/safe_output.h"

namespace tool {

// Copies the member stored as stored_name in the archive at archive_host_path into out through
// "unzip -p"; false (after saying why) when unzip is missing or could not decode it. A write that
// out refuses (the size cap) ends the child and counts as read: the output reports it.
bool CopyThroughUnzip(const std::string& archive_host_path, const std::string& stored_name, SafeOutput& out);

}  // namespace tool
