// The records of the program: configuration, TIC areas, keywords, listing lines, queue entries.
#pragma once

#include <cstddef>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"
#include "runtime/fixed_string.h"

namespace kv {

using rt::Byte;
using rt::CString;
using rt::FString;
using rt::Long;
using rt::Short;

// CON: the single configuration record (1951 bytes).
struct ConRecord {
  FString<132> PROCESSDIR;
  FString<132> TEXTFILES;
  FString<132> DEFAULTLISTING;
  FString<132> DEFAULTPATH;
  FString<1> BASEDON;
  Byte CHECKTIC;
  Byte CHECKDIZ;
  Byte CHECKTEXT;
  Byte CHECKDOC;
  FString<1> SETDATE;
  FString<1> FORMAT;
  Byte MAXLINES;
  Byte FILTERGRAPHICS;
  FString<132> SPECIALFILTER;
  FString<132> ADDTAGLINE;
  Byte ADDDIZ;
  FString<12> DIZTOADD;
  Byte ADDTAGTODIZ;
  FString<132> ADDFILE;
  Byte IGNOREEXT;
  Byte RENAMEISO;
  FString<1> MOVE;
  FString<8> reserved1;
  FString<4> ORDER;
  // TICGROUP
  Byte REMOVETIC;
  Byte CHECKDIZINTIC;
  Byte CHECKTICPASSWORD;
  FString<11> PASSWORDFAIL;
  FString<132> PLACEFAILED;
  // NOTFOUNDGROUP
  Byte INCLNOTFOUND;
  Byte RECHECKNOTFOUND;
  Byte DELETENOTFOUND;
  // ARCHIVERS
  FString<132> PKZIP;
  FString<132> PKUNZIP;
  FString<132> ARJ_E;
  FString<132> ARJ_A;
  FString<132> LHA_E;
  FString<132> LHA_A;
  // GIFGROUP
  Byte ADDIMAGEINFO;
  Byte GIFSIMPLE;
  Byte USEGIFNOTFOUND;
  FString<45> reserved2;
};

// TIC: one TIC area of the file-distribution network (421 bytes).
struct TicRecord {
  FString<12> AREA;
  FString<132> PATH;
  FString<132> LISTING;
  FString<12> PASSWORD;
  Byte FORWARD;
  FString<132> FORWARDPATH;
};

// KEY: one placement rule (328 bytes).
struct KeyRecord {
  Long ORDER;
  FString<20> PHRASE;
  FString<20> PHRASE2;
  FString<20> PHRASE3;
  FString<132> PATH;
  FString<132> LISTING;
};

// PCB: one line of a file listing (288 bytes).
struct PcbRecord {
  FString<12> FILENAME;
  FString<1> SPACE_1;
  FString<8> FILESIZE;
  FString<2> SPACE_2;
  FString<8> FILEDATE;
  FString<2> SPACE_3;
  FString<255> FILEDESC;
};

// OUT: a line of FILE_ID.DIZ or the temporary batch file.
struct OutRecord {
  FString<1000> LINE;
};

// A text line of WorkTextFile and SearchTextFile.
struct TextLine255 {
  FString<255> LINE;
};

// WorkQueue entry: a file of the processing directory still without a description (45 bytes).
struct WorkEntry {
  FString<14> EntryName;
  FString<11> EntrySize;
  FString<10> EntryDate;
  FString<7> EntryTime;
  FString<3> EntryExt;
};

// DescriptionLineQueue entry.
struct DescriptionLineEntry {
  FString<46> DescriptionLine;
};

// MessageLines: the three lines of the message box.
struct MessageLinesGroup {
  FString<45> MessageLine1;
  FString<45> MessageLine2;
  FString<45> MessageLine3;
};

static_assert(sizeof(ConRecord) == 1951);
static_assert(offsetof(ConRecord, TEXTFILES) == 132);
static_assert(offsetof(ConRecord, DEFAULTLISTING) == 264);
static_assert(offsetof(ConRecord, DEFAULTPATH) == 396);
static_assert(offsetof(ConRecord, BASEDON) == 528);
static_assert(offsetof(ConRecord, CHECKTIC) == 529);
static_assert(offsetof(ConRecord, CHECKDIZ) == 530);
static_assert(offsetof(ConRecord, CHECKTEXT) == 531);
static_assert(offsetof(ConRecord, CHECKDOC) == 532);
static_assert(offsetof(ConRecord, SETDATE) == 533);
static_assert(offsetof(ConRecord, FORMAT) == 534);
static_assert(offsetof(ConRecord, MAXLINES) == 535);
static_assert(offsetof(ConRecord, FILTERGRAPHICS) == 536);
static_assert(offsetof(ConRecord, SPECIALFILTER) == 537);
static_assert(offsetof(ConRecord, ADDTAGLINE) == 669);
static_assert(offsetof(ConRecord, ADDDIZ) == 801);
static_assert(offsetof(ConRecord, DIZTOADD) == 802);
static_assert(offsetof(ConRecord, ADDTAGTODIZ) == 814);
static_assert(offsetof(ConRecord, ADDFILE) == 815);
static_assert(offsetof(ConRecord, IGNOREEXT) == 947);
static_assert(offsetof(ConRecord, RENAMEISO) == 948);
static_assert(offsetof(ConRecord, MOVE) == 949);
static_assert(offsetof(ConRecord, reserved1) == 950);
static_assert(offsetof(ConRecord, ORDER) == 958);
static_assert(offsetof(ConRecord, REMOVETIC) == 962);
static_assert(offsetof(ConRecord, CHECKDIZINTIC) == 963);
static_assert(offsetof(ConRecord, CHECKTICPASSWORD) == 964);
static_assert(offsetof(ConRecord, PASSWORDFAIL) == 965);
static_assert(offsetof(ConRecord, PLACEFAILED) == 976);
static_assert(offsetof(ConRecord, INCLNOTFOUND) == 1108);
static_assert(offsetof(ConRecord, RECHECKNOTFOUND) == 1109);
static_assert(offsetof(ConRecord, DELETENOTFOUND) == 1110);
static_assert(offsetof(ConRecord, PKZIP) == 1111);
static_assert(offsetof(ConRecord, PKUNZIP) == 1243);
static_assert(offsetof(ConRecord, ARJ_E) == 1375);
static_assert(offsetof(ConRecord, ARJ_A) == 1507);
static_assert(offsetof(ConRecord, LHA_E) == 1639);
static_assert(offsetof(ConRecord, LHA_A) == 1771);
static_assert(offsetof(ConRecord, ADDIMAGEINFO) == 1903);
static_assert(offsetof(ConRecord, GIFSIMPLE) == 1904);
static_assert(offsetof(ConRecord, USEGIFNOTFOUND) == 1905);
static_assert(offsetof(ConRecord, reserved2) == 1906);

static_assert(sizeof(TicRecord) == 421);
static_assert(offsetof(TicRecord, PATH) == 12);
static_assert(offsetof(TicRecord, LISTING) == 144);
static_assert(offsetof(TicRecord, PASSWORD) == 276);
static_assert(offsetof(TicRecord, FORWARD) == 288);
static_assert(offsetof(TicRecord, FORWARDPATH) == 289);

static_assert(sizeof(KeyRecord) == 328);
static_assert(offsetof(KeyRecord, PHRASE) == 4);
static_assert(offsetof(KeyRecord, PHRASE2) == 24);
static_assert(offsetof(KeyRecord, PHRASE3) == 44);
static_assert(offsetof(KeyRecord, PATH) == 64);
static_assert(offsetof(KeyRecord, LISTING) == 196);

static_assert(sizeof(PcbRecord) == 288);
static_assert(offsetof(PcbRecord, SPACE_1) == 12);
static_assert(offsetof(PcbRecord, FILESIZE) == 13);
static_assert(offsetof(PcbRecord, SPACE_2) == 21);
static_assert(offsetof(PcbRecord, FILEDATE) == 23);
static_assert(offsetof(PcbRecord, SPACE_3) == 31);
static_assert(offsetof(PcbRecord, FILEDESC) == 33);

static_assert(sizeof(WorkEntry) == 45);
static_assert(offsetof(WorkEntry, EntrySize) == 14);
static_assert(offsetof(WorkEntry, EntryDate) == 25);
static_assert(offsetof(WorkEntry, EntryTime) == 35);
static_assert(offsetof(WorkEntry, EntryExt) == 42);

static_assert(sizeof(OutRecord) == 1000);
static_assert(sizeof(TextLine255) == 255);
static_assert(sizeof(DescriptionLineEntry) == 46);
static_assert(sizeof(MessageLinesGroup) == 135);

// The declarations of the keyed data files: fields with their offsets and the keys.
const rt::RecordDecl<ConRecord>& ConDecl();
const rt::RecordDecl<TicRecord>& TicDecl();
const rt::RecordDecl<KeyRecord>& KeyDecl();

// Key numbers within the declarations above.
namespace keys {
constexpr int kTicArea = 0;     // TIC:K_AREA
constexpr int kKeyPhrase = 0;   // KEY:K_PHRASE
constexpr int kKeyOrder = 1;    // KEY:K_ORDER
constexpr int kKeyPath = 2;     // KEY:K_PATH
}  // namespace keys

}  // namespace kv
