// Pass 2: descriptions from the FILE_ID.DIZ packed inside the incoming archives.
#include "engine/diz_pass.h"

#include <string>
#include <string_view>

#include "engine/archiver_commands.h"
#include "engine/arj_reader.h"
#include "engine/description_lines.h"
#include "engine/file_problem.h"
#include "engine/passes.h"
#include "engine/placement.h"
#include "engine/progress.h"
#include "engine/work_queue.h"
#include "engine/zip_scan.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "app/globals.h"

namespace kv {
namespace {

// Room for an entry name that equals FILE_ID.DIZ in all but letter case.
constexpr size_t kDizNameBufferSize = 16;

// How the pass looks into an archive of a given extension before it runs the extractor.
enum class DizProbe { kNone, kZipScan, kArjScan, kAlwaysExtract };

DizProbe ProbeOf(const FString<3>& ext) {
  const std::optional<ArchiveKind> kind = KindOfExtension(ext);
  if (!kind) return DizProbe::kNone;
  switch (*kind) {
    case ArchiveKind::kZip:
      return DizProbe::kZipScan;
    case ArchiveKind::kArj:
      return DizProbe::kArjScan;
    case ArchiveKind::kLha:
      return DizProbe::kAlwaysExtract;
  }
  return DizProbe::kNone;
}

// Closes WorkTextFile and removes FILE_ID.DIZ; false when one is left.
bool RemoveDiz() {
  WorkTextFile.Close();
  return RemoveEveryCase(kDizName);
}

// Whether the archive may hold FILE_ID.DIZ, so that the extractor is worth running; member is
// the name to ask the extractor for.
bool WorthExtracting(DizProbe probe, const std::string& archive, std::string& member) {
  switch (probe) {
    case DizProbe::kZipScan:
      return ZipContainsName(archive, kDizName) != 0;
    case DizProbe::kArjScan: {
      // arj matches names with regard to letter case, so a file_id.diz is asked for as it is
      // stored; the pass opens it under its own name all the same, through the DOS view.
      char stored[kDizNameBufferSize];
      if (FindFileInArjArchiveAnyCase(archive.c_str(), kDizName, stored, sizeof stored) != 0) {
        member = stored;
        DebugWait("Unarchiving file using " + ArjExtractCommand.str());
        return true;
      }
      DebugWait(std::string("Not contained: ") + kDizName);
      return false;
    }
    case DizProbe::kAlwaysExtract:
      DebugWait("Unarchiving file using " + LhaExtractCommand.str());
      return true;
    case DizProbe::kNone:
      break;
  }
  return false;
}

}  // namespace

bool RemoveEveryCase(std::string_view name) {
  while (rt::TextFile::Remove(name)) {
  }
  return !rt::Dos().Exists(name);
}

void LoadDizLines() {
  if (!WorkTextFile.SetToStart()) return;
  while (WorkTextFile.Next(WorkTextLine)) {
    if (DescriptionLineQueue.Count() > 3u * CON.MAXLINES) return;
    if (WorkTextLine.clipped().size() <= kWrapWidth) {
      DescriptionLineQueue.buffer.DescriptionLine = WorkTextLine.view();
      DescriptionLineQueue.Add();
    } else {
      WrapDescriptionLines(WorkTextLine.view());
    }
  }
}

void ExtractDizFromArchive(RunState& run) {
  WorkTextFileName = kDizName;
  // A FILE_ID.DIZ that could not be removed would be read as this archive's description.
  if (!RemoveDiz()) return;
  const DizProbe probe = ProbeOf(WorkQueue.buffer.EntryExt);
  std::string member = kDizName;
  if (!WorthExtracting(probe, WorkQueue.buffer.EntryName.str(), member)) return;
  WorkTextFileName = member;
  UnarchiveFile(WorkQueue.buffer.EntryName.view());
  WorkTextFileName = kDizName;
  DebugWait("Done unarchiving file");
  LoadExtractedDiz(run);
  RemoveDiz();
}

void LoadExtractedDiz(RunState& run) {
  if (WorkTextFile.Open(kDizName, rt::open_mode::kReadWriteDenyWrite)) {
    LoadDizLines();
  } else if (rt::ErrorCode() != rt::err::kFileNotFound) {
    ReportUnreadableSource(run, std::string(kDizName) + " of " + WorkQueue.buffer.EntryName.str());
  }
}

void DescribeFromArchives(RunState& run, std::string_view what, void (*extract)(RunState&)) {
  WalkWorkQueue([&run, what, extract] {
    const std::string name = WorkQueue.buffer.EntryName.str();
    ShowStepLine("Checking for " + std::string(what) + " in " + name);
    DescriptionLineQueue.Free();
    extract(run);
    if (DescriptionLineQueue.Count() == 0) return;
    ShowStepLine("Found " + std::string(what) + " in " + name);
    AddFileWithDescription(run);
  });
}

void CheckArchivesForDiz(RunState& run) { DescribeFromArchives(run, kDizName, ExtractDizFromArchive); }

}  // namespace kv
