// The program's globals and their start-up clearing.
#include "app/globals.h"

namespace kv {

ConRecord CON;
TicRecord TIC;
KeyRecord KEY;
PcbRecord PCB;
OutRecord OUT;
FString<255> WorkTextLine;
FString<255> SearchTextLine;
FString<255> DocumentationFileLine;

FString<132> ConfigFilePath;
FString<132> TicFilePath;
FString<132> KeywordFilePath;

// The data files read their names through these, so a name set later is the one opened.
rt::DataFile ConFile(ConDecl(), &CON, [] { return ConfigFilePath.view(); });
rt::DataFile TicFile(TicDecl(), &TIC, [] { return TicFilePath.view(); });
rt::DataFile KeyFile(KeyDecl(), &KEY, [] { return KeywordFilePath.view(); });

rt::TextFile PcbFile;
rt::TextFile OutFile;
rt::TextFile WorkTextFile;
rt::TextFile SearchTextFile;
rt::TextFile DocumentationFile;
rt::BinaryFile GifHeaderFile;
rt::BinaryFile ZipHeaderFile;

rt::Queue<WorkEntry> WorkQueue;
rt::Queue<DescriptionLineEntry> DescriptionLineQueue;
MessageLinesGroup MessageLines;

Byte DebugLevel = 0;
Byte CurrentPass = 0;
Byte UseSwappingRun = 0;

FString<64> ZipAddCommand;
FString<64> ZipExtractCommand;
FString<64> ArjExtractCommand;
FString<64> ArjAddCommand;
FString<64> LhaExtractCommand;
FString<64> LhaAddCommand;

FString<64> WorkTextFileName;
FString<64> ListingFileName;
FString<64> OutFileName;
FString<64> SearchFileName;
FString<64> ZipFileName;
CString<132> DosPathBuffer;

void ClearGlobals() {
  for (rt::DataFile* file : {&ConFile, &TicFile, &KeyFile}) file->Close();
  for (rt::TextFile* file : {&PcbFile, &OutFile, &WorkTextFile, &SearchTextFile, &DocumentationFile}) file->Close();
  for (rt::BinaryFile* file : {&GifHeaderFile, &ZipHeaderFile}) file->Close();

  // Value-initialised records are blank in every string (reserved areas too) and zero in every number.
  CON = ConRecord{};
  TIC = TicRecord{};
  KEY = KeyRecord{};
  PCB = PcbRecord{};
  OUT = OutRecord{};
  for (FString<255>* line : {&WorkTextLine, &SearchTextLine, &DocumentationFileLine}) line->Clear();

  WorkQueue.Free();
  WorkQueue.buffer = WorkEntry{};
  DescriptionLineQueue.Free();
  DescriptionLineQueue.buffer = DescriptionLineEntry{};
  MessageLines = MessageLinesGroup{};

  DebugLevel = 0;
  CurrentPass = 0;
  UseSwappingRun = 0;
  for (FString<64>* text : {&ZipAddCommand, &ZipExtractCommand, &ArjExtractCommand, &ArjAddCommand,
                            &LhaExtractCommand, &LhaAddCommand, &WorkTextFileName, &ListingFileName,
                            &OutFileName, &SearchFileName, &ZipFileName}) {
    text->Clear();
  }
  for (FString<132>* path : {&ConfigFilePath, &TicFilePath, &KeywordFilePath}) path->Clear();
  DosPathBuffer.Clear();
}

}  // namespace kv
