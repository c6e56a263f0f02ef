// Appending one entry to a file listing shared with the BBS: open deny-write, add, close at once.
#include "engine/listing_writer.h"

#include <string>
#include <string_view>
#include <thread>

#include "engine/file_problem.h"
#include "engine/placement_journal.h"
#include "engine/progress.h"
#include "engine/run_state.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

constexpr std::chrono::milliseconds kRetryPause{100};

// One spelling per listing, so that C:\FILES\FILES.BBS and files.bbs in C:\FILES count as one.
std::string ListingKey(std::string_view listing) {
  const std::optional<std::string> full = rt::Dos().FullPath(listing);
  return rt::Upper(full ? *full : std::string(listing));
}

bool Opened() { return rt::ErrorCode() == rt::err::kNone || rt::ErrorCode() == rt::err::kFileAlreadyOpen; }

bool OpenDenyWrite(std::string_view listing) {
  return PcbFile.Open(listing, rt::open_mode::kReadWriteDenyWrite);
}

// Retries the open while another program holds the listing; any other refusal will not go away.
void WaitForListing(std::string_view listing, std::chrono::milliseconds unattended_limit) {
  ShowStepLine("Waiting for " + std::string(listing) + ", in use elsewhere - a key skips");
  const auto start = std::chrono::steady_clock::now();
  while (!Opened() && rt::Error().lock_conflict) {
    std::this_thread::sleep_for(kRetryPause);
    OpenDenyWrite(listing);
    if (Opened()) return;
    if (TakeWaitingKey()) return;
    if (RunsUnattended() && std::chrono::steady_clock::now() - start >= unattended_limit) return;
  }
}

// A listing the host lets us read but not write would fail at the first line: refuse it now.
void RefuseReadOnlyListing(std::string_view listing) {
  if (!Opened() || !PcbFile.ReadOnly()) return;
  PcbFile.Close();
  rt::SetError(rt::err::kAccessDenied, listing);
}

// A line left without its end (a listing edited by hand or torn elsewhere) gets one, so the entry
// starts a line of its own.
bool EndTornLine() {
  if (!PcbFile.EndsMidLine()) return true;
  return PcbFile.Add(PcbRecord{});
}

}  // namespace

std::string NotListed() { return WorkQueue.buffer.EntryName.str() + " not listed"; }

bool OpenListing(RunState& run, std::string_view listing, std::chrono::milliseconds unattended_limit) {
  PcbFile.Close();
  // Most runs refuse no listing: the spelling is looked up only once one was.
  if (!run.unwritable_listings.empty() && run.unwritable_listings.count(ListingKey(listing)) > 0) {
    NoteFileProblem("Not listed: " + std::string(listing) + " failed earlier in this run - " +
                    WorkQueue.buffer.EntryName.str());
    return false;
  }
  OpenDenyWrite(listing);
  if (rt::ErrorCode() == rt::err::kFileNotFound) {
    PcbFile.Create(listing);
    OpenDenyWrite(listing);
  }
  if (rt::Error().lock_conflict) WaitForListing(listing, unattended_limit);
  RefuseReadOnlyListing(listing);
  if (Opened()) return true;
  const bool held = rt::Error().lock_conflict;
  ReportFileError(NotListed(), "Opening " + std::string(listing));
  if (!held) run.unwritable_listings.insert(ListingKey(listing));
  return false;
}

std::string EntryBytes(const std::vector<PcbRecord>& lines) {
  std::string bytes = PcbFile.EndsMidLine() ? "\r\n" : "";
  for (const PcbRecord& line : lines) {
    bytes += rt::Clip(std::string_view(reinterpret_cast<const char*>(&line), sizeof line));
    bytes += "\r\n";
  }
  return bytes;
}

bool WriteListingLines(RunState& run, std::string_view listing, const std::vector<PcbRecord>& lines,
                       uint64_t size_before) {
  bool written = EndTornLine();
  for (size_t i = 0; written && i < lines.size(); ++i) {
    if (i > 0) ReachPlacementStep(PlacementStep::kLineWritten);
    written = PcbFile.Add(lines[i]);
  }
  if (written) return true;
  ReportFileError(NotListed(), "Error writing to file listing " + std::string(listing));
  // Half an entry would glue the next one to it: the listing goes back to how it was.
  PcbFile.Truncate(size_before);
  run.unwritable_listings.insert(ListingKey(listing));
  return false;
}

}  // namespace kv
