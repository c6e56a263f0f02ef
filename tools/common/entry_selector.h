// Which archive entries a command selects: DOS wildcards over the entries' DOS base names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The DOS name under which an entry stored as stored_path is extracted: its base name in upper
// case, or nullopt when that is no DOS file name (empty, "." or "..", a drive, not 8.3, characters
// DOS does not allow). So an entry can never land outside the current directory.
std::optional<std::string> ExtractionName(std::string_view stored_path);

class EntrySelector {
 public:
  // No pattern selects every entry. A pattern's directory part is ignored ("./FILE_ID.DIZ").
  explicit EntrySelector(const std::vector<std::string>& patterns);
  // Case-insensitive DOS wildcard match of a DOS name against any pattern.
  bool Matches(std::string_view dos_name) const;

 private:
  std::vector<std::string> patterns_;  // upper case
};

}  // namespace tool
