// The page procedures by page number, and the pages not built yet, which return at once: to page 1,
// or where they were in the completion of unseen pages.
#include "setup/setup_pages.h"

#include "setup/update_action.h"

namespace kv {
namespace {

void PageNotBuilt(rt::Byte update_action, rt::Byte& page_number) {
  if (update_action != update_action::kVerifyRequiredFields) page_number = 1;
}

}  // namespace

void SetupPageTicAndText(rt::Byte a, rt::Byte, rt::Byte& page_number, rt::FString<30>) { PageNotBuilt(a, page_number); }
void SetupPageOutputAndArchives(rt::Byte a, rt::Byte, rt::Byte& page_number, rt::FString<30>) { PageNotBuilt(a, page_number); }
void SetupPageGifAndMisc(rt::Byte a, rt::Byte, rt::Byte& page_number, rt::FString<30>) { PageNotBuilt(a, page_number); }
void SetupPageArchivers(rt::Byte a, rt::Byte, rt::Byte& page_number, rt::FString<30>) { PageNotBuilt(a, page_number); }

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
