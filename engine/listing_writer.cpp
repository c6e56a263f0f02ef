// Appending one entry to a file listing shared with the BBS: open deny-write, add, close at once.
#include "engine/listing_writer.h"

#include <thread>

#include "engine/progress.h"
#include "runtime/errors.h"
#include "shell/globals.h"
#include "shell/messages.h"

namespace kv {
namespace {

constexpr std::chrono::milliseconds kRetryPause{100};

bool Opened() { return rt::ErrorCode() == rt::err::kNone || rt::ErrorCode() == rt::err::kFileAlreadyOpen; }

bool OpenDenyWrite() {
  return PcbFile.Open(ListingFileName.clipped(), rt::open_mode::kReadWriteDenyWrite);
}

// Retries the open of a listing that another program holds.
void WaitForListing(std::chrono::milliseconds unattended_limit) {
  const auto start = std::chrono::steady_clock::now();
  while (!Opened()) {
    std::this_thread::sleep_for(kRetryPause);
    OpenDenyWrite();
    if (Opened()) return;
    if (TakeWaitingKey()) return;
    if (RunsUnattended() && std::chrono::steady_clock::now() - start >= unattended_limit) return;
  }
}

}  // namespace

bool OpenListing(std::chrono::milliseconds unattended_limit) {
  PcbFile.Close();
  OpenDenyWrite();
  if (rt::ErrorCode() == rt::err::kFileNotFound) {
    PcbFile.Create(ListingFileName.clipped());
    OpenDenyWrite();
  }
  if (rt::ErrorCode() == rt::err::kAccessDenied) WaitForListing(unattended_limit);
  if (Opened()) return true;
  ShowFileError("Opening " + ListingFileName.str());
  return false;
}

bool WriteListingLines(const std::vector<PcbRecord>& lines) {
  for (const PcbRecord& line : lines) {
    PCB = line;
    PcbFile.Add(PCB);
    if (ShowFileError("Error writing to file listing " + ListingFileName.str())) return false;
  }
  return true;
}

}  // namespace kv
