// Appending one entry to a file listing shared with the BBS: open deny-write, add, close at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/records.h"

namespace kv {

// How long an unattended run waits for a listing that another program holds.
inline constexpr std::chrono::seconds kUnattendedListingWait{60};

// Opens PcbFile on ListingFileName (deny-write), creating a missing listing. While another program
// holds it (a share-lock refusal) it retries with a pause until the open succeeds, a key is
// pressed, or (unattended) unattended_limit has passed; the step line says so. Any other failure
// is reported at once, and the listing is then refused without a report for the rest of the run,
// as is one that could not take an entry. False when the listing is not open.
bool OpenListing(std::chrono::milliseconds unattended_limit = kUnattendedListingWait);

// Adds the lines to the open listing of size_before bytes, first ending a torn last line. A failed
// add is reported and cuts the listing back to size_before, so no part of the entry stays.
bool WriteListingLines(const std::vector<PcbRecord>& lines, uint64_t size_before);

// Starts a run with no listing refused.
void ForgetUnwritableListings();

}  // namespace kv
