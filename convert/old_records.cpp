// Declarations of the old TIC-area and configuration files that kvrecast reads.
#include "convert/old_records.h"

#include "app/config_fields.h"
#include "app/record_fields.h"

namespace kv {
namespace {

// The four elements of an old ORDER array, stored as ORDER[1] .. ORDER[4].
template <typename Config>
void AddOrderArray(std::vector<rt::FieldDecl>& fields, std::string_view prefix) {
  // With the prefix "OC" the names run from "OC:ORDER[1]" to "OC:ORDER[4]"; the names count from
  // one, the C++ array from zero.
  const std::string name = std::string(prefix) + ":ORDER";
  // The elements go to the end of the list, so the moment of the call decides where ORDER stands
  // among the fields. Both callers make it right after adding reserved1, as in the structs.
  fields.insert(fields.end(), {
      KV_FIELD_AS(Config, name + "[1]", ORDER[0]),
      KV_FIELD_AS(Config, name + "[2]", ORDER[1]),
      KV_FIELD_AS(Config, name + "[3]", ORDER[2]),
      KV_FIELD_AS(Config, name + "[4]", ORDER[3]),
  });
}

// The old configuration files are protected like the current one.
template <typename Config>
rt::RecordDecl<Config> ConfigFile(std::string prefix) {
  // The field list starts out empty here; the caller fills it.
  rt::RecordDecl<Config> d{std::move(prefix), "Configuration"};
  d.encrypted = true;
  d.reuse_deleted = false;
  return d;
}

}  // namespace

const rt::RecordDecl<OtRecord>& OtDecl() {
  // The lambda runs once, on the first call; later calls return the same object, so callers may
  // keep the reference.
  static const rt::RecordDecl<OtRecord> file = [] {
    rt::RecordDecl<OtRecord> d{"OT",
                               "Tic",
                               {
                                   KV_FIELD(OtRecord, "OT", AREA),
                                   KV_FIELD(OtRecord, "OT", PATH),
                                   KV_FIELD(OtRecord, "OT", LISTING),
                               }};
    // The key names a field and is built from d, so the fields are set first. It is the first
    // entry of d.keys, which is the index keys::kOtArea holds.
    d.keys = {decl::Key(d, "OT:K_AREA", {"OT:AREA"}, /*unique=*/true)};
    return d;
  }();
  return file;
}

const rt::RecordDecl<OcRecord>& OcDecl() {
  static const rt::RecordDecl<OcRecord> file = [] {
    rt::RecordDecl<OcRecord> d = ConfigFile<OcRecord>("OC");
    // This assignment replaces the whole list, so it has to come before the appends below.
    d.fields = {
        KV_FIELD(OcRecord, "OC", PROCESSDIR),
        KV_FIELD(OcRecord, "OC", TEXTFILES),
        KV_FIELD(OcRecord, "OC", DEFAULTLISTING),
        KV_FIELD(OcRecord, "OC", BASEDON),
        KV_FIELD(OcRecord, "OC", CHECKDIZ),
        KV_FIELD(OcRecord, "OC", CHECKTEXT),
        KV_FIELD(OcRecord, "OC", CHECKTIC),
        KV_FIELD(OcRecord, "OC", CHECKDOC),
        KV_FIELD(OcRecord, "OC", INCLNOTFOUND),
        KV_FIELD(OcRecord, "OC", RECHECKNOTFOUND),
        KV_FIELD(OcRecord, "OC", IGNOREEXT),
        KV_FIELD(OcRecord, "OC", SETDATE),
        KV_FIELD(OcRecord, "OC", FORMAT),
        KV_FIELD(OcRecord, "OC", MAXLINES),
        KV_FIELD(OcRecord, "OC", FILTERGRAPHICS),
        KV_FIELD(OcRecord, "OC", SPECIALFILTER),
        KV_FIELD(OcRecord, "OC", ADDTAGLINE),
        KV_FIELD(OcRecord, "OC", ADDDIZ),
        KV_FIELD(OcRecord, "OC", DIZTOADD),
        KV_FIELD(OcRecord, "OC", ADDTAGTODIZ),
        KV_FIELD(OcRecord, "OC", ADDFILE),
        KV_FIELD(OcRecord, "OC", RENAMEISO),
        KV_FIELD(OcRecord, "OC", MOVE),
        KV_FIELD_AS(OcRecord, "OC:RESERVED1", reserved1),
    };
    // ORDER lies between reserved1 and REMOVETIC in the record, so the list is interrupted here to
    // keep the fields in record order.
    AddOrderArray<OcRecord>(d.fields, "OC");
    d.fields.push_back(KV_FIELD(OcRecord, "OC", REMOVETIC));
    d.fields.push_back(KV_FIELD(OcRecord, "OC", CHECKDIZINTIC));
    return d;
  }();
  return file;
}

const rt::RecordDecl<Oc2Record>& Oc2Decl() {
  static const rt::RecordDecl<Oc2Record> file = [] {
    rt::RecordDecl<Oc2Record> d = ConfigFile<Oc2Record>("OC2");
    // The shared helpers are instantiated for Oc2Record; the reserved fields and ORDER are added
    // by hand between and after them, in record order.
    decl::AddConfigHead<Oc2Record>(d.fields, "OC2");
    d.fields.push_back(KV_FIELD_AS(Oc2Record, "OC2:RESERVED1", reserved1));
    AddOrderArray<Oc2Record>(d.fields, "OC2");
    decl::AddConfigGroups<Oc2Record>(d.fields, "OC2");
    // These are the last 45 bytes of the record, from offset 1915 to 1959.
    d.fields.push_back(KV_FIELD_AS(Oc2Record, "OC2:RESERVED2", reserved2));
    return d;
  }();
  return file;
}

}  // namespace kv
