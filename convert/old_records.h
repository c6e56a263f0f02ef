// The record layouts of earlier versions that kvrecast reads: old TIC areas and two configurations.
#pragma once

#include <cstddef>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"
#include "runtime/fixed_string.h"

namespace kv {

// OT: a TIC area before passwords and forwarding (276 bytes).
struct OtRecord {
  // The members lie back to back without padding: 12 + 132 + 132 = 276. A member type with an
  // alignment above one byte would break this.
  rt::FString<12> AREA;
  rt::FString<132> PATH;
  rt::FString<132> LISTING;
};

// OC: the oldest configuration (846 bytes).
struct OcRecord {
  rt::FString<132> PROCESSDIR;
  rt::FString<132> TEXTFILES;
  rt::FString<132> DEFAULTLISTING;
  // Twelve one-byte members start here at offset 396, which puts SPECIALFILTER at 408.
  rt::FString<1> BASEDON;
  rt::Byte CHECKDIZ;
  rt::Byte CHECKTEXT;
  // CHECKTIC comes after CHECKDIZ and CHECKTEXT here but before them in Oc2Record. Values
  // therefore have to be carried between the layouts member by member, not as a block of bytes.
  rt::Byte CHECKTIC;
  rt::Byte CHECKDOC;
  rt::Byte INCLNOTFOUND;
  rt::Byte RECHECKNOTFOUND;
  rt::Byte IGNOREEXT;
  rt::FString<1> SETDATE;
  rt::FString<1> FORMAT;
  rt::Byte MAXLINES;
  rt::Byte FILTERGRAPHICS;
  rt::FString<132> SPECIALFILTER;
  rt::FString<132> ADDTAGLINE;
  rt::Byte ADDDIZ;
  // Twelve bytes from the odd offset 673, so the next member is at 685.
  rt::FString<12> DIZTOADD;
  rt::Byte ADDTAGTODIZ;
  rt::FString<132> ADDFILE;
  rt::Byte RENAMEISO;
  rt::FString<1> MOVE;
  // Holds offsets 820 to 827. The bytes must stay in the struct, or ORDER and the two members
  // after it would move.
  rt::FString<8> reserved1;
  rt::FString<4> ORDER[4];  // one pass number per element
  rt::Byte REMOVETIC;
  rt::Byte CHECKDIZINTIC;
};

// OC2: the second configuration layout (1960 bytes): as CON up to MOVE, then a longer ORDER
// and no GIF group.
struct Oc2Record {
  rt::FString<132> PROCESSDIR;
  rt::FString<132> TEXTFILES;
  rt::FString<132> DEFAULTLISTING;
  // OcRecord has no such member. It moves BASEDON from offset 396 there to 528 here.
  rt::FString<132> DEFAULTPATH;
  rt::FString<1> BASEDON;
  rt::Byte CHECKTIC;
  rt::Byte CHECKDIZ;
  rt::Byte CHECKTEXT;
  rt::Byte CHECKDOC;
  rt::FString<1> SETDATE;
  rt::FString<1> FORMAT;
  rt::Byte MAXLINES;
  rt::Byte FILTERGRAPHICS;
  rt::FString<132> SPECIALFILTER;
  rt::FString<132> ADDTAGLINE;
  rt::Byte ADDDIZ;
  rt::FString<12> DIZTOADD;
  rt::Byte ADDTAGTODIZ;
  rt::FString<132> ADDFILE;
  // In OcRecord this switch stands among the one-byte members before SETDATE; here it follows
  // ADDFILE.
  rt::Byte IGNOREEXT;
  rt::Byte RENAMEISO;
  rt::FString<1> MOVE;
  rt::FString<8> reserved1;
  // Same shape as in OcRecord, four elements of four bytes, but at offset 958 instead of 828.
  rt::FString<4> ORDER[4];
  // TICGROUP
  rt::Byte REMOVETIC;
  rt::Byte CHECKDIZINTIC;
  // This member and the next two have no counterpart in OcRecord, so a record read in that layout
  // supplies no value for them.
  rt::Byte CHECKTICPASSWORD;
  rt::FString<11> PASSWORDFAIL;
  rt::FString<132> PLACEFAILED;
  // NOTFOUNDGROUP
  rt::Byte INCLNOTFOUND;
  // Both not-found switches exist in OcRecord too, at offsets 401 and 402, while DELETENOTFOUND
  // after them is new in this layout.
  rt::Byte RECHECKNOTFOUND;
  rt::Byte DELETENOTFOUND;
  // ARCHIVERS
  rt::FString<132> PKZIP;
  // The six command lines of 132 bytes fill offsets 1123 to 1914.
  rt::FString<132> PKUNZIP;
  rt::FString<132> ARJ_E;
  rt::FString<132> ARJ_A;
  rt::FString<132> LHA_E;
  rt::FString<132> LHA_A;
  // Brings the record to its full size: 1915 + 45 = 1960.
  rt::FString<45> reserved2;
};

// The checks from here on tie the structs to the stored byte layouts. A member that is added,
// resized or moved stops the build instead of shifting the data read from old files.
static_assert(sizeof(OtRecord) == 276);
static_assert(offsetof(OtRecord, PATH) == 12);
static_assert(offsetof(OtRecord, LISTING) == 144);

// The total also covers the end of the record, which the offset checks alone do not: they say
// where the last member starts, not how long it is.
static_assert(sizeof(OcRecord) == 846);
static_assert(offsetof(OcRecord, TEXTFILES) == 132);
static_assert(offsetof(OcRecord, DEFAULTLISTING) == 264);
static_assert(offsetof(OcRecord, BASEDON) == 396);
static_assert(offsetof(OcRecord, CHECKDIZ) == 397);
static_assert(offsetof(OcRecord, CHECKTEXT) == 398);
static_assert(offsetof(OcRecord, CHECKTIC) == 399);
static_assert(offsetof(OcRecord, CHECKDOC) == 400);
static_assert(offsetof(OcRecord, INCLNOTFOUND) == 401);
static_assert(offsetof(OcRecord, RECHECKNOTFOUND) == 402);
static_assert(offsetof(OcRecord, IGNOREEXT) == 403);
static_assert(offsetof(OcRecord, SETDATE) == 404);
static_assert(offsetof(OcRecord, FORMAT) == 405);
static_assert(offsetof(OcRecord, MAXLINES) == 406);
static_assert(offsetof(OcRecord, FILTERGRAPHICS) == 407);
static_assert(offsetof(OcRecord, SPECIALFILTER) == 408);
static_assert(offsetof(OcRecord, ADDTAGLINE) == 540);
static_assert(offsetof(OcRecord, ADDDIZ) == 672);
static_assert(offsetof(OcRecord, DIZTOADD) == 673);
static_assert(offsetof(OcRecord, ADDTAGTODIZ) == 685);
static_assert(offsetof(OcRecord, ADDFILE) == 686);
static_assert(offsetof(OcRecord, RENAMEISO) == 818);
static_assert(offsetof(OcRecord, MOVE) == 819);
static_assert(offsetof(OcRecord, reserved1) == 820);
// The size check shows that the elements are packed: 828 + 16 = 844, where REMOVETIC begins.
static_assert(offsetof(OcRecord, ORDER) == 828 && sizeof(OcRecord::ORDER) == 16);
static_assert(offsetof(OcRecord, REMOVETIC) == 844);
static_assert(offsetof(OcRecord, CHECKDIZINTIC) == 845);

// A change in the length of reserved2 is caught by this line alone, since no member follows it.
static_assert(sizeof(Oc2Record) == 1960);
static_assert(offsetof(Oc2Record, TEXTFILES) == 132);
static_assert(offsetof(Oc2Record, DEFAULTLISTING) == 264);
static_assert(offsetof(Oc2Record, DEFAULTPATH) == 396);
static_assert(offsetof(Oc2Record, BASEDON) == 528);
static_assert(offsetof(Oc2Record, CHECKTIC) == 529);
static_assert(offsetof(Oc2Record, CHECKDIZ) == 530);
static_assert(offsetof(Oc2Record, CHECKTEXT) == 531);
static_assert(offsetof(Oc2Record, CHECKDOC) == 532);
static_assert(offsetof(Oc2Record, SETDATE) == 533);
static_assert(offsetof(Oc2Record, FORMAT) == 534);
static_assert(offsetof(Oc2Record, MAXLINES) == 535);
static_assert(offsetof(Oc2Record, FILTERGRAPHICS) == 536);
static_assert(offsetof(Oc2Record, SPECIALFILTER) == 537);
static_assert(offsetof(Oc2Record, ADDTAGLINE) == 669);
static_assert(offsetof(Oc2Record, ADDDIZ) == 801);
static_assert(offsetof(Oc2Record, DIZTOADD) == 802);
static_assert(offsetof(Oc2Record, ADDTAGTODIZ) == 814);
static_assert(offsetof(Oc2Record, ADDFILE) == 815);
static_assert(offsetof(Oc2Record, IGNOREEXT) == 947);
static_assert(offsetof(Oc2Record, RENAMEISO) == 948);
static_assert(offsetof(Oc2Record, MOVE) == 949);
static_assert(offsetof(Oc2Record, reserved1) == 950);
static_assert(offsetof(Oc2Record, ORDER) == 958 && sizeof(Oc2Record::ORDER) == 16);
static_assert(offsetof(Oc2Record, REMOVETIC) == 974);
static_assert(offsetof(Oc2Record, CHECKDIZINTIC) == 975);
static_assert(offsetof(Oc2Record, CHECKTICPASSWORD) == 976);
static_assert(offsetof(Oc2Record, PASSWORDFAIL) == 977);
static_assert(offsetof(Oc2Record, PLACEFAILED) == 988);
static_assert(offsetof(Oc2Record, INCLNOTFOUND) == 1120);
static_assert(offsetof(Oc2Record, RECHECKNOTFOUND) == 1121);
static_assert(offsetof(Oc2Record, DELETENOTFOUND) == 1122);
// From here the offsets grow by 132 for each command line, up to reserved2.
static_assert(offsetof(Oc2Record, PKZIP) == 1123);
static_assert(offsetof(Oc2Record, PKUNZIP) == 1255);
static_assert(offsetof(Oc2Record, ARJ_E) == 1387);
static_assert(offsetof(Oc2Record, ARJ_A) == 1519);
static_assert(offsetof(Oc2Record, LHA_E) == 1651);
static_assert(offsetof(Oc2Record, LHA_A) == 1783);
static_assert(offsetof(Oc2Record, reserved2) == 1915);

// Declarations of the old files; the data-file layer opens a file only under the layout it was
// written with, which is how the converter tells the two configuration layouts apart.
const rt::RecordDecl<OtRecord>& OtDecl();
const rt::RecordDecl<OcRecord>& OcDecl();
const rt::RecordDecl<Oc2Record>& Oc2Decl();

namespace keys {
// An index into the keys OtDecl lists, so it has to change with their order.
constexpr int kOtArea = 0;  // OT:K_AREA
}  // namespace keys

}  // namespace kv
