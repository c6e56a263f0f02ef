// The page procedures by page number, and the pages not built yet, which go back to page 1 at once.
#include "setup/setup_pages.h"

namespace kv {

void SetupPageTicAndText(rt::Byte, rt::Byte, rt::Byte& page_number, rt::FString<30>) { page_number = 1; }
void SetupPageOutputAndArchives(rt::Byte, rt::Byte, rt::Byte& page_number, rt::FString<30>) { page_number = 1; }
void SetupPageGifAndMisc(rt::Byte, rt::Byte, rt::Byte& page_number, rt::FString<30>) { page_number = 1; }
void SetupPageArchivers(rt::Byte, rt::Byte, rt::Byte& page_number, rt::FString<30>) { page_number = 1; }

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
