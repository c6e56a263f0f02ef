// One extraction over an archive's entries: selection, safe writing by base name, counting, exit code.
#include "tools/common/extraction_run.h"

#include <charconv>

#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/settings.h"
#include "tools/common/tool_start.h"

namespace tool {
namespace {

// Offer filters each entry by name, kind and declared size, then has the caller's copy callback
// fill a SafeOutput, which gets its final name only after the copy. Failures set flags and do not
// stop the run, so later entries can still be offered. ExitCode turns the flags and the count into
// one result.
void ReportOverCap(const std::string& name, uint64_t cap) {
  Inform("  " + name + " is larger than " + std::to_string(cap) + " bytes, not extracted");
}

}  // namespace

std::optional<uint64_t> ExtractionCap() {
  const std::string text = rt::Config().Lookup(rt::kExtractionCapVariable);
  uint64_t cap = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cap);
  // The whole text must be a number: "4096" gives 4096, while "4096k" or a value too large for 64
  // bits means no cap.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return cap;
}

void ExtractionRun::Offer(const ArchiveEntry& entry, const CopyData& copy) {
  std::optional<std::string> name = ExtractionName(entry.stored_name);
  if (!name || !selector_.Matches(*name)) return;
  if (!entry.regular_file) return;
  if (cap_ && entry.size && *entry.size > *cap_) {
    ReportOverCap(*name, *cap_);
    return;
  }
  std::optional<std::string> target = rt::Dos().HostPath(*name);
  if (!target) {
    Complain("cannot place " + *name + " in the current directory");
    write_failed_ = true;
    return;
  }
  SafeOutput out;
  if (!out.Begin(*target)) {
    Complain(out.Problem());
    write_failed_ = true;
    return;
  }
  if (cap_) out.LimitSize(*cap_);
  const bool copied = copy(out);
  // Tested before copied, because a callback may return true after Write refused a block. Passing
  // the cap sets no failure flag.
  if (out.OverLimit()) {  // the declared size was wrong, or there was none
    ReportOverCap(*name, *cap_);
    return;
  }
  if (!copied) {
    Complain(entry.stored_name + " not extracted");
    damaged_ = true;
    return;
  }
  out.SetModificationTime(entry.modified);
  // A write error during the copy also surfaces here: Write has abandoned the file by then, so
  // Finish returns kFailed.
  switch (out.Finish(overwrite_)) {
    case SafeOutput::Result::kDone:
      Inform("  Extracting: " + *name);
      ++extracted_;
      break;
    case SafeOutput::Result::kExists:
      Inform("  " + *name + " exists, skipped (use -O to overwrite)");
      break;
    case SafeOutput::Result::kFailed:
      Complain(out.Problem());
      write_failed_ = true;
      break;
  }
}

void ExtractionRun::NoteDamage(std::string_view message) {
  Complain(message);
  damaged_ = true;
}

int ExtractionRun::ExitCode() const {
  // A write failure outranks damage, and both outrank the count: nine files extracted and one
  // damaged still give kBadArchive.
  if (write_failed_) return exit_code::kWriteFailed;
  if (damaged_) return exit_code::kBadArchive;
  if (extracted_ == 0) {
    Complain("no matching file extracted");
    return exit_code::kNothingDone;
  }
  return exit_code::kDone;
}

}  // namespace tool
