// Whole data files on the host: putting a new file in an old one's place, and removing one, with the companion files beside them.
#pragma once

#include <string>

namespace rt {

// Puts the closed data file at fresh in the place of the existing data file at target in one
// rename; a rollback journal beside either is removed first (it would be played back into the
// new file at its next open). A target that does not exist is refused (a host name in another
// letter case would leave the new file beside the old one). On a failure (error set, false) the
// target stays as it was, and fresh and its companion files are removed. Fresh's lock file stays
// after a rename: RemoveDataFile(fresh) takes it away.
bool ReplaceDataFile(const std::string& fresh, const std::string& target);

// Removes a data file and its companion files; false (error set) when one that is there stays.
bool RemoveDataFile(const std::string& path);

}  // namespace rt
