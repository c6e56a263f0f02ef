// Pages 2 to 5 of the configuration forms: each edits CON in place and says which page comes next.
#pragma once

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"

namespace kv {

// Each page opens its own full-screen window over the caller's page 1, edits fields of the CON
// buffer directly, and returns with page_number set to the page to show next (1 = back to page 1).
// page_count is shown after "of" (5 for Setup - General, 4 for the custom run). With the action
// kVerifyRequiredFields a page completes its fields at once and returns by itself unless the
// completion stops at a field.
using SetupPage = void (*)(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                           rt::FString<30> action_text);

void SetupPageTicAndText(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                         rt::FString<30> action_text);
void SetupPageOutputAndArchives(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                                rt::FString<30> action_text);
void SetupPageGifAndMisc(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                         rt::FString<30> action_text);
void SetupPageArchivers(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                        rt::FString<30> action_text);

// The page procedure of page n (2 to 5).
SetupPage SetupPageProcedure(int page);

}  // namespace kv
