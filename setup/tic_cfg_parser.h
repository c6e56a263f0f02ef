// The lines of a TIC processor's TIC.CFG as TIC areas: an area line, then the line that gives its password.
#pragma once

#include <optional>
#include <string_view>

#include "app/records.h"

namespace kv {

// "AREA " in any case, then a directory and a tag.
bool IsTicCfgAreaLine(std::string_view line);

class TicCfgParser {
 public:
  // Takes the file's next line; gives the area that this line completes, if any. An area line waits
  // for the line after it: that line is its password line, unless it is itself an area line.
  std::optional<TicRecord> Feed(std::string_view line);
  // The area of an area line that was the file's last line.
  std::optional<TicRecord> Finish();
  // The next line will be read as the pending area's password line (or as the next area line).
  bool AwaitsPassword() const { return pending_.has_value(); }

 private:
  std::optional<TicRecord> pending_;
};

}  // namespace kv
