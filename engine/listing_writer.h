// Appending one entry to a file listing shared with the BBS: open deny-write, add, close at once.
#pragma once

#include <chrono>
#include <vector>

#include "shell/records.h"

namespace kv {

// How long an unattended run waits for a listing that another program holds.
inline constexpr std::chrono::seconds kUnattendedListingWait{60};

// Opens PcbFile on ListingFileName (deny-write), creating a missing listing. While another program
// holds it ("Access Denied") it retries with a pause until the open succeeds, a key is pressed, or
// (unattended) unattended_limit has passed. A failure is reported; false then.
bool OpenListing(std::chrono::milliseconds unattended_limit = kUnattendedListingWait);

// Adds the lines to the open listing; the first failed add is reported and ends the writing.
bool WriteListingLines(const std::vector<PcbRecord>& lines);

}  // namespace kv
