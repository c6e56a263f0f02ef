// The keyword table's three browses, by phrase, by order and by path.
#pragma once

namespace kv {

// Each runs until Exit; they differ only in the list order and the locator (see RunTableBrowse
// for select mode and the empty table).
void BrowseKeywordsByPhrase();
void BrowseKeywordsByOrder();
void BrowseKeywordsByPath();

}  // namespace kv
