// One extraction over an archive's entries: selection, safe writing by base name, counting, exit code.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/entry_selector.h"
#include "tools/common/safe_output.h"

namespace tool {

struct ArchiveEntry {
  std::string stored_name;  // as the archive holds it, directories included
  bool regular_file = true; // directories, links and devices are never extracted
  time_t modified = 0;
  std::optional<uint64_t> size;  // as the archive declares it, when it does
};

// The most bytes one extracted file may have, when the caller set one (KESTROVA_EXTRACT_CAP, a
// setting or in the environment, as Kestrova sets it for extractions that look for a description).
std::optional<uint64_t> ExtractionCap();

class ExtractionRun {
 public:
  // Copies one entry's data into the output; false (after saying why) when the archive could not be read.
  using CopyData = std::function<bool(SafeOutput& out)>;

  ExtractionRun(const EntrySelector& selector, bool overwrite)
      : selector_(selector), overwrite_(overwrite), cap_(ExtractionCap()) {}

  // Extracts the entry into the current directory under its DOS base name when it is selected.
  // An entry larger than the cap is not extracted at all, as if the archive did not hold it.
  void Offer(const ArchiveEntry& entry, const CopyData& copy);
  // The archive itself turned out damaged after some entries.
  void NoteDamage(std::string_view message);
  // 0 when something was extracted and nothing failed; else the code of the worst trouble.
  int ExitCode() const;

 private:
  const EntrySelector& selector_;
  bool overwrite_;
  std::optional<uint64_t> cap_;
  int extracted_ = 0;
  bool damaged_ = false;
  bool write_failed_ = false;
};

}  // namespace tool
