// Declarations of the keyed data files' fields and keys.
#include "app/records.h"

#include "app/config_fields.h"
#include "app/record_fields.h"

namespace kv {

const rt::RecordDecl<ConRecord>& ConDecl() {
  static const rt::RecordDecl<ConRecord> file = [] {
    rt::RecordDecl<ConRecord> d{"CON", "Configuration"};
    d.encrypted = true;
    d.reuse_deleted = false;  // one record, record number 1
    decl::AddConfigHead<ConRecord>(d.fields, "CON");
    d.fields.push_back(KV_FIELD_AS(ConRecord, "CON:RESERVED1", reserved1));
    d.fields.push_back(KV_FIELD(ConRecord, "CON", ORDER));
    decl::AddConfigGroups<ConRecord>(d.fields, "CON");
    d.fields.insert(d.fields.end(), {
        KV_FIELD(ConRecord, "CON", ADDIMAGEINFO),
        KV_FIELD(ConRecord, "CON", GIFSIMPLE),
        KV_FIELD(ConRecord, "CON", USEGIFNOTFOUND),
        KV_FIELD_AS(ConRecord, "CON:RESERVED2", reserved2),
    });
    return d;
  }();
  return file;
}

const rt::RecordDecl<TicRecord>& TicDecl() {
  static const rt::RecordDecl<TicRecord> file = [] {
    rt::RecordDecl<TicRecord> d{"TIC",
                                "Tic",
                                {
                                    KV_FIELD(TicRecord, "TIC", AREA),
                                    KV_FIELD(TicRecord, "TIC", PATH),
                                    KV_FIELD(TicRecord, "TIC", LISTING),
                                    KV_FIELD(TicRecord, "TIC", PASSWORD),
                                    KV_FIELD(TicRecord, "TIC", FORWARD),
                                    KV_FIELD(TicRecord, "TIC", FORWARDPATH),
                                }};
    d.keys = {decl::Key(d, "TIC:K_AREA", {"TIC:AREA"}, /*unique=*/true)};
    return d;
  }();
  return file;
}

const rt::RecordDecl<KeyRecord>& KeyDecl() {
  static const rt::RecordDecl<KeyRecord> file = [] {
    rt::RecordDecl<KeyRecord> d{"KEY",
                                "Keywords",
                                {
                                    KV_FIELD(KeyRecord, "KEY", ORDER),
                                    KV_FIELD(KeyRecord, "KEY", PHRASE),
                                    KV_FIELD(KeyRecord, "KEY", PHRASE2),
                                    KV_FIELD(KeyRecord, "KEY", PHRASE3),
                                    KV_FIELD(KeyRecord, "KEY", PATH),
                                    KV_FIELD(KeyRecord, "KEY", LISTING),
                                }};
    // Listed in the order of the key numbers of keys:: in records.h.
    d.keys = {
        decl::Key(d, "KEY:K_PHRASE", {"KEY:PHRASE", "KEY:PHRASE2", "KEY:PHRASE3"}, /*unique=*/true),
        decl::Key(d, "KEY:K_ORDER", {"KEY:ORDER", "KEY:PHRASE", "KEY:PHRASE2"}, /*unique=*/true),
        decl::Key(d, "KEY:K_PATH", {"KEY:PATH", "KEY:ORDER"}, /*unique=*/false),
    };
    return d;
  }();
  return file;
}

}  // namespace kv
