// Fuzz target: the listing pre-scan and the text listing pass (with the placement step) end on any listing bytes and keep the work queue sound.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/directory_load.h"
#include "engine/passes.h"
#include "engine/run_state.h"
#include "runtime/dos_view.h"
#include "runtime/settings.h"
#include "runtime/text_file.h"
#include "runtime/ui/session.h"
#include "app/globals.h"
#include "tests/fuzz/hang_limit.h"
#include "tests/fuzz/scratch_file.h"

namespace {

// Waiting files named like the entries of the seed listings, with base names that several share.
const std::set<std::string> kWaiting = {"AAA.ZIP", "ALPHA.ZIP", "BETA.ARJ",  "BRACK.ZIP", "FILE.ARJ", "FILE.ZIP",
                                        "FILE1.ZIP", "GAMMA.LZH", "READ",     "READ!.TXT", "ZED.ARJ"};
constexpr const char* kListing = "C:\\FILES\\FILES.BBS";

// Drive C: with the waiting files in C:\UP, an unattended screen and a "/BATCH" command line, so
// that no report waits for a key.
void SetUpOnce() {
  kvfuzz::WriteScratchFile("FUZZ.LST", nullptr, 0);  // maps the scratch drive
  if (!rt::Dos().MakeDirectory("C:\\UP") || !rt::Dos().MakeDirectory("C:\\FILES")) std::abort();
  const std::string contents(100, 'x');
  for (const std::string& name : kWaiting) {
    kvfuzz::WriteScratchFile(("UP/" + name).c_str(), reinterpret_cast<const uint8_t*>(contents.data()),
                             contents.size());
  }
  rt::ui::StartUnattended();
  const char* argv[] = {"kestrova", "/BATCH"};
  rt::Config().Init(2, argv, std::string());
  rt::Config().SetEnvironment({});
}

// Every file is listed in C:\FILES\FILES.BBS and stays in C:\UP: no destination, no move, no
// rename and no archive change.
void UseRun(uint8_t choice, uint8_t format, kv::RunState& run) {
  kv::ClearGlobals();
  kv::CON.PROCESSDIR = "C:\\UP";
  kv::CON.TEXTFILES = "C:\\*.LST";
  kv::CON.DEFAULTLISTING = kListing;
  kv::CON.BASEDON = "N";
  kv::CON.MOVE = "N";
  kv::CON.SETDATE = "F";
  kv::CON.FORMAT = std::string(1, "PSL"[format % 3]);
  kv::CON.IGNOREEXT = choice & 1;
  kv::CON.RECHECKNOTFOUND = (choice >> 1) & 1;
  kv::CON.FILTERGRAPHICS = (choice >> 3) & 1;
  kv::CON.MAXLINES = static_cast<rt::Byte>(choice >> 4);
  kv::CON.INCLNOTFOUND = 1;
  run.layout = kv::ListingLayoutOf(kv::CON.FORMAT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  if (size < 2) return 0;
  // The first two bytes choose the settings (bit 2: the default listing holds the bytes too,
  // else it is missing); the rest is the text listing.
  const uint8_t choice = data[0];
  kv::RunState run;
  UseRun(choice, data[1], run);
  const uint8_t* listing = data + 2;
  const size_t listing_size = size - 2;
  rt::TextFile::Remove(kListing);
  if (choice & 4) kvfuzz::WriteScratchFile("FILES/FILES.BBS", listing, listing_size);
  kvfuzz::WriteScratchFile("FUZZ.LST", listing, listing_size);
  if (!rt::Dos().SetPath("C:\\UP")) std::abort();
  kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  if (kv::WorkQueue.Count() != kWaiting.size()) std::abort();

  kv::DropAlreadyListedFiles();
  kv::SearchTextFiles(run);

  // Files only ever leave the queue, each at most once, and none leaves its directory.
  std::set<std::string> left;
  for (const kv::WorkEntry& entry : kv::WorkQueue.Entries()) {
    if (kWaiting.count(entry.EntryName.str()) == 0 || !left.insert(entry.EntryName.str()).second) std::abort();
  }
  for (const std::string& name : kWaiting) {
    if (!rt::Dos().Exists("C:\\UP\\" + name)) std::abort();
  }
  if (kv::PcbFile.IsOpen() || kv::SearchTextFile.IsOpen()) std::abort();
  return 0;
}
