// Appending one entry to a file listing shared with the BBS: open deny-write, add, close at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "app/records.h"

namespace kv {

struct RunState;

// How long an unattended run waits for a listing that another program holds.
inline constexpr std::chrono::seconds kUnattendedListingWait{60};

// The longest listing name, the width of PcbFile's name variable; a longer one cut to it would
// name another file.
inline constexpr size_t kListingNameWidth = decltype(ListingFileName)::size();

// Opens PcbFile on the listing (deny-write), creating a missing one. While another program
// holds it (a share-lock refusal) it retries with a pause until the open succeeds, a key is
// pressed, or (unattended) unattended_limit has passed; the step line says so. Any other failure
// is reported at once, and the listing is then refused without a report for the rest of the run,
// as is one that could not take an entry. False when the listing is not open.
bool OpenListing(RunState& run, std::string_view listing,
                 std::chrono::milliseconds unattended_limit = kUnattendedListingWait);

// The bytes that WriteListingLines adds for the lines to the listing open in PcbFile now.
std::string EntryBytes(const std::vector<PcbRecord>& lines);

// Adds the lines to the listing open in PcbFile, of size_before bytes, first ending a torn last
// line. A failed add is reported and cuts the listing back to size_before, so no part of the
// entry stays.
bool WriteListingLines(RunState& run, std::string_view listing, const std::vector<PcbRecord>& lines,
                       uint64_t size_before);

// "NAME not listed" for the file being placed, as each report of a failure to list it begins.
std::string NotListed();

}  // namespace kv
