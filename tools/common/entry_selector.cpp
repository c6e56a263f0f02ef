// Which archive entries a command selects: DOS wildcards over the entries' DOS base names.
#include "tools/common/entry_selector.h"

#include "runtime/dos_view.h"
#include "runtime/strings.h"
#include "tools/common/tool_paths.h"

namespace tool {

// Reduces stored paths and patterns alike to upper-case base names, so directories play no part in
// selection: DOCS/readme.txt is matched and extracted as README.TXT.
std::optional<std::string> ExtractionName(std::string_view stored_path) {
  std::string name = rt::Upper(BaseName(stored_path));
  // A path ending in a separator has an empty base name; C:FOO has no separator to cut at, so the
  // colon test refuses it.
  if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos) return std::nullopt;
  if (!rt::DosView::WellFormedPath(name)) return std::nullopt;
  return name;
}

EntrySelector::EntrySelector(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) patterns_.push_back(rt::Upper(BaseName(pattern)));
  // With an empty list Matches would refuse every name.
  if (patterns_.empty()) patterns_.push_back("*.*");
}

bool EntrySelector::Matches(std::string_view dos_name) const {
  std::string name = rt::Upper(dos_name);
  for (const std::string& pattern : patterns_) {
    if (rt::WildcardMatch(pattern, name)) return true;
  }
  return false;
}

}  // namespace tool
