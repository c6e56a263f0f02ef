// The page procedures by page number.
#include "setup/setup_pages.h"

namespace kv {

SetupPage SetupPageProcedure(int page) {
  switch (page) {
    case 2: return SetupPageTicAndText;
    case 3: return SetupPageOutputAndArchives;
    case 4: return SetupPageGifAndMisc;
    case 5: return SetupPageArchivers;
    default: return nullptr;
  }
}

}  // namespace kv
