// Field runs that the current and the second configuration layout share, under either prefix.
#pragma once

#include <string_view>
#include <vector>

#include "app/record_fields.h"

namespace kv::decl {

// PROCESSDIR to MOVE, the fields before the first reserved area.
template <typename Config>
void AddConfigHead(std::vector<rt::FieldDecl>& fields, std::string_view prefix) {
  fields.insert(fields.end(), {
      KV_FIELD(Config, prefix, PROCESSDIR),     KV_FIELD(Config, prefix, TEXTFILES),
      KV_FIELD(Config, prefix, DEFAULTLISTING), KV_FIELD(Config, prefix, DEFAULTPATH),
      KV_FIELD(Config, prefix, BASEDON),        KV_FIELD(Config, prefix, CHECKTIC),
      KV_FIELD(Config, prefix, CHECKDIZ),       KV_FIELD(Config, prefix, CHECKTEXT),
      KV_FIELD(Config, prefix, CHECKDOC),       KV_FIELD(Config, prefix, SETDATE),
      KV_FIELD(Config, prefix, FORMAT),         KV_FIELD(Config, prefix, MAXLINES),
      KV_FIELD(Config, prefix, FILTERGRAPHICS), KV_FIELD(Config, prefix, SPECIALFILTER),
      KV_FIELD(Config, prefix, ADDTAGLINE),     KV_FIELD(Config, prefix, ADDDIZ),
      KV_FIELD(Config, prefix, DIZTOADD),       KV_FIELD(Config, prefix, ADDTAGTODIZ),
      KV_FIELD(Config, prefix, ADDFILE),        KV_FIELD(Config, prefix, IGNOREEXT),
      KV_FIELD(Config, prefix, RENAMEISO),      KV_FIELD(Config, prefix, MOVE),
  });
}

// The TIC group, the not-found group and the six archiver commands, in this order.
template <typename Config>
void AddConfigGroups(std::vector<rt::FieldDecl>& fields, std::string_view prefix) {
  fields.insert(fields.end(), {
      KV_FIELD(Config, prefix, REMOVETIC),       KV_FIELD(Config, prefix, CHECKDIZINTIC),
      KV_FIELD(Config, prefix, CHECKTICPASSWORD), KV_FIELD(Config, prefix, PASSWORDFAIL),
      KV_FIELD(Config, prefix, PLACEFAILED),     KV_FIELD(Config, prefix, INCLNOTFOUND),
      KV_FIELD(Config, prefix, RECHECKNOTFOUND), KV_FIELD(Config, prefix, DELETENOTFOUND),
      KV_FIELD(Config, prefix, PKZIP),           KV_FIELD(Config, prefix, PKUNZIP),
      KV_FIELD(Config, prefix, ARJ_E),           KV_FIELD(Config, prefix, ARJ_A),
      KV_FIELD(Config, prefix, LHA_E),           KV_FIELD(Config, prefix, LHA_A),
  });
}

}  // namespace kv::decl
