// The program's globals: record buffers, data and text files, queues, file names and switches.
#pragma once

#include "runtime/data_file.h"
#include "runtime/queue.h"
#include "runtime/text_file.h"
#include "app/records.h"

namespace kv {

// Record buffers shared between procedures (the TIC pass leaves its area in TIC for placement).
extern ConRecord CON;
extern TicRecord TIC;
extern KeyRecord KEY;
extern PcbRecord PCB;
extern OutRecord OUT;
extern FString<255> WorkTextLine;
extern FString<255> SearchTextLine;
extern FString<255> DocumentationFileLine;

// Keyed data files, bound to the buffers above and to their file-name variables.
extern rt::DataFile ConFile;
extern rt::DataFile TicFile;
extern rt::DataFile KeyFile;

// Text and binary files; each is named by its file-name variable before it is opened.
extern rt::TextFile PcbFile;            // ListingFileName
extern rt::TextFile OutFile;            // OutFileName
extern rt::TextFile WorkTextFile;       // WorkTextFileName
extern rt::TextFile SearchTextFile;     // SearchFileName
extern rt::TextFile DocumentationFile;  // "KESTROVA.DOC"
extern rt::BinaryFile GifHeaderFile;    // EntryName of the current WorkQueue entry
extern rt::BinaryFile ZipHeaderFile;    // ZipFileName

extern rt::Queue<WorkEntry> WorkQueue;
extern rt::Queue<DescriptionLineEntry> DescriptionLineQueue;
extern MessageLinesGroup MessageLines;

extern Byte DebugLevel;
extern Byte CurrentPass;
extern Byte UseSwappingRun;

extern FString<64> ZipAddCommand;
extern FString<64> ZipExtractCommand;
extern FString<64> ArjExtractCommand;
extern FString<64> ArjAddCommand;
extern FString<64> LhaExtractCommand;
extern FString<64> LhaAddCommand;

extern FString<132> ConfigFilePath;
extern FString<132> TicFilePath;
extern FString<132> KeywordFilePath;

extern FString<64> WorkTextFileName;
extern FString<64> ListingFileName;
extern FString<64> OutFileName;
extern FString<64> SearchFileName;
extern FString<64> ZipFileName;
extern CString<132> DosPathBuffer;

inline constexpr std::string_view ActionTextAdd = "Record will be added";
inline constexpr std::string_view ActionTextChange = "Record will be changed";
inline constexpr std::string_view ActionTextDelete = "Select OK to delete";
inline constexpr std::string_view DocumentationFileName = "KESTROVA.DOC";

// The start-up clearing: every buffer blank and zero, queues empty, files closed, switches 0.
void ClearGlobals();

}  // namespace kv
