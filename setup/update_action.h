// What an update form was asked to do, from the request key code its caller set.
#pragma once

#include "runtime/binary_fields.h"

namespace kv {

namespace update_action {
constexpr rt::Byte kNone = 0;
constexpr rt::Byte kInsertRecord = 1;
constexpr rt::Byte kChangeRecord = 2;
constexpr rt::Byte kDeleteRecord = 3;
// The configuration form completes its unseen pages before it writes.
constexpr rt::Byte kVerifyRequiredFields = 4;
}  // namespace update_action

}  // namespace kv
