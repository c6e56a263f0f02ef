// Converts the old TIC-area and configuration files to the current layouts, one file after the other.
#include "convert/converter.h"


#include <cstdio>
#include <optional>
#include <string>

#include "convert/old_records.h"
#include "runtime/data_file.h"
#include "runtime/data_store_files.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "app/records.h"

namespace kv {
namespace {

std::string_view OldTicName() { return "KV_TIC"; }
std::string_view NewTicName() { return "KVNTIC"; }
std::string_view OldConfigName() { return "KV_CONF"; }
std::string_view NewConfigName() { return "KVNCONF"; }

// Old files are opened denying others everything: a running kestrova must neither read a file that
// is about to be replaced nor write to it while its records are copied.
constexpr int kDenyAll = rt::access::kExclusive;
// The final opens check the result as kestrova would find it: read and write, others denied writing.
constexpr int kDenyWrite = 0x22;

// The record buffers of the five files, blank and zero until a conversion fills them.
struct ConverterRecords {
  OtRecord ot{};
  OcRecord oc{};
  Oc2Record oc2{};
  ConRecord con{};
  TicRecord tic{};
};

void ConvertTicRecord(const OtRecord& from, TicRecord& to) {
  to.AREA = from.AREA;
  to.PATH = from.PATH;
  to.LISTING = from.LISTING;
  to.PASSWORD.Clear();
  to.FORWARD = 0;
  to.FORWARDPATH.Clear();
}

// The fields both old configuration layouts carry under the same name and type.
template <typename OldConfig>
void CopySharedConfigFields(const OldConfig& from, ConRecord& to) {
  to.PROCESSDIR = from.PROCESSDIR;
  to.TEXTFILES = from.TEXTFILES;
  to.DEFAULTLISTING = from.DEFAULTLISTING;
  to.BASEDON = from.BASEDON;
  to.CHECKTIC = from.CHECKTIC;
  to.CHECKDIZ = from.CHECKDIZ;
  to.CHECKTEXT = from.CHECKTEXT;
  to.CHECKDOC = from.CHECKDOC;
  to.SETDATE = from.SETDATE;
  to.FORMAT = from.FORMAT;
  to.MAXLINES = from.MAXLINES;
  to.FILTERGRAPHICS = from.FILTERGRAPHICS;
  to.SPECIALFILTER = from.SPECIALFILTER;
  to.ADDTAGLINE = from.ADDTAGLINE;
  to.ADDDIZ = from.ADDDIZ;
  to.DIZTOADD = from.DIZTOADD;
  to.ADDTAGTODIZ = from.ADDTAGTODIZ;
  to.ADDFILE = from.ADDFILE;
  to.IGNOREEXT = from.IGNOREEXT;
  to.RENAMEISO = from.RENAMEISO;
  to.MOVE = from.MOVE;
  to.reserved1 = from.reserved1;
  to.REMOVETIC = from.REMOVETIC;
  to.CHECKDIZINTIC = from.CHECKDIZINTIC;
  to.INCLNOTFOUND = from.INCLNOTFOUND;
  to.RECHECKNOTFOUND = from.RECHECKNOTFOUND;
}

// The buffer is not cleared first: what the oldest layout lacks keeps its start-up value.
void ConvertConfigV1Record(const OcRecord& from, ConRecord& to) {
  CopySharedConfigFields(from, to);
  // The oldest versions placed files where they found them.
  to.DEFAULTPATH = from.PROCESSDIR;
  for (size_t i = 0; i < 4; ++i) to.ORDER[i] = from.ORDER[i][0];
  to.CHECKTICPASSWORD = 0;
  to.PASSWORDFAIL.Clear();
  to.PLACEFAILED.Clear();
  to.DELETENOTFOUND = 0;
  for (auto* command : {&to.PKZIP, &to.PKUNZIP, &to.ARJ_E, &to.ARJ_A, &to.LHA_E, &to.LHA_A}) command->Clear();
}

void ConvertConfigV2Record(const Oc2Record& from, ConRecord& to) {
  to = ConRecord{};
  CopySharedConfigFields(from, to);
  to.DEFAULTPATH = from.DEFAULTPATH;
  to.CHECKTICPASSWORD = from.CHECKTICPASSWORD;
  to.PASSWORDFAIL = from.PASSWORDFAIL;
  to.PLACEFAILED = from.PLACEFAILED;
  to.DELETENOTFOUND = from.DELETENOTFOUND;
  to.PKZIP = from.PKZIP;
  to.PKUNZIP = from.PKUNZIP;
  to.ARJ_E = from.ARJ_E;
  to.ARJ_A = from.ARJ_A;
  to.LHA_E = from.LHA_E;
  to.LHA_A = from.LHA_A;
  // The second layout's order had room for more passes than there are; the default order is safe.
  to.ORDER = "1234";
  to.ADDIMAGEINFO = 1;
  to.USEGIFNOTFOUND = 1;
}

// The host path of a data file of the current directory ("" when the DOS view cannot place it).
std::string HostDataPath(std::string_view name) {
  const std::optional<std::string> path = rt::Dos().HostPath(std::string(name) + ".DAT");
  return path ? *path : std::string();
}

class Converter {
 public:
  Converter(std::ostream& out, const BeforeReplaceHook& before_replace) : out_(out), before_replace_(before_replace) {}

  int Run() {
    // What a killed conversion left of its new files; the old files are whole either way.
    for (std::string_view name : {NewTicName(), NewConfigName()}) {
      const std::string host = HostDataPath(name);
      if (!host.empty() && !rt::RemoveDataFile(host)) {
        ErrorLine();
        return 1;
      }
    }
    Line("Converting TIC Setup");
    if (!ConvertTic()) return 1;
    Line("Converting Configuration");
    if (!ConvertConfig()) return 1;
    if (!FinalOpen(ConDecl(), &records_.con, OldConfigName)) return 1;
    if (!FinalOpen(TicDecl(), &records_.tic, OldTicName)) return 1;
    return failed_ ? 1 : 0;
  }

 private:
  // What became of one old file; a fatal error ends the whole program at once.
  enum class Step { kDone, kFatal };

  void Line(std::string_view text) { out_ << text << "\r\n" << std::flush; }

  void ErrorLine() {
    std::string text = rt::ErrorText();
    text.resize(80, ' ');
    Line(rt::ErrorFile() + " " + text);
    failed_ = true;
  }

  // An old file that is missing or not of this layout is left alone without a word; one that another
  // program has open is named, since the operator must end that program and run the conversion again.
  bool OpenOld(rt::DataFile& old, std::string_view name) {
    if (old.Open(kDenyAll)) return true;
    if (rt::ErrorCode() == rt::err::kAccessDenied) {
      Line(std::string(name) + " is in use by another program and was not converted");
      failed_ = true;
      in_use_ = true;
    }
    return false;
  }

  bool ConvertTic() {
    rt::DataFile old(OtDecl(), &records_.ot, OldTicName);
    if (!OpenOld(old, OldTicName())) return true;
    rt::DataFile fresh(TicDecl(), &records_.tic, NewTicName);
    return Copy(old, fresh, [this] { ConvertTicRecord(records_.ot, records_.tic); }) == Step::kDone;
  }

  bool ConvertConfig() {
    in_use_ = false;
    rt::DataFile oldest(OcDecl(), &records_.oc, OldConfigName);
    rt::DataFile fresh(ConDecl(), &records_.con, NewConfigName);
    if (OpenOld(oldest, OldConfigName())) {
      return Copy(oldest, fresh, [this] { ConvertConfigV1Record(records_.oc, records_.con); }) == Step::kDone;
    }
    if (in_use_) return true;
    rt::DataFile second(Oc2Decl(), &records_.oc2, OldConfigName);
    if (!OpenOld(second, OldConfigName())) return true;
    return Copy(second, fresh, [this] { ConvertConfigV2Record(records_.oc2, records_.con); }) == Step::kDone;
  }

  // Copies every record of the open old file into a new file and puts the new file in its place.
  template <typename ConvertRecord>
  Step Copy(rt::DataFile& old, rt::DataFile& fresh, ConvertRecord convert) {
    if (!fresh.Create() || !fresh.Open(kDenyWrite)) {
      ErrorLine();
      DropFresh(fresh);
      return Step::kFatal;
    }
    // Every record in one transaction: a kill midway leaves a new file without records beside the
    // untouched old one, and the copy costs one sync.
    rt::WriteGroup copy(fresh);
    if (!copy.Begin()) {
      ErrorLine();
      DropFresh(fresh);
      return Step::kFatal;
    }
    old.SetToStart();
    while (old.Next()) {
      convert();
      if (!fresh.Add()) {
        ErrorLine();
        DropFresh(fresh);
        return Step::kFatal;
      }
    }
    const std::string fresh_host = HostDataPath(fresh.Name());
    if (rt::ErrorCode() != rt::err::kRecordNotAvailable) {
      // A damaged record: the old file is all there is of the data, so it stays as it was.
      ErrorLine();
      DropFresh(fresh);
      return Step::kDone;
    }
    if (!copy.Commit()) {
      ErrorLine();
      DropFresh(fresh);
      return Step::kFatal;
    }
    Replace(old, fresh, fresh_host);
    return Step::kDone;
  }

  // One rename of the closed new file over the old one, made while the old file is still held, so
  // that no station opens the old file in between and either file is whole after a crash.
  void Replace(rt::DataFile& old, rt::DataFile& fresh, const std::string& fresh_host) {
    fresh.Close();
    const std::string old_host = HostDataPath(old.Name());
    if (before_replace_) before_replace_(std::string(old.Name()).c_str());
    if (!rt::ReplaceDataFile(fresh_host, old_host) || !rt::RemoveDataFile(fresh_host)) {
      rt::SetErrorText(rt::ErrorCode(), rt::ErrorText(), fresh.Name());
      ErrorLine();
    }
    old.Close();
  }

  // The new file of a conversion that failed goes, with its companion files.
  void DropFresh(rt::DataFile& fresh) {
    fresh.Close();
    const std::string host = HostDataPath(fresh.Name());
    if (!host.empty() && !rt::RemoveDataFile(host)) ErrorLine();
  }

  template <typename Record>
  bool FinalOpen(const rt::RecordDecl<Record>& decl, Record* buffer, rt::DataFile::NameVariable name) {
    rt::DataFile file(decl, buffer, name);
    if (file.Open(kDenyWrite)) return true;
    ErrorLine();
    return false;
  }

  std::ostream& out_;
  const BeforeReplaceHook& before_replace_;
  ConverterRecords records_;
  bool failed_ = false;
  bool in_use_ = false;
};

}  // namespace

int ConvertDataFiles(std::ostream& out, const BeforeReplaceHook& before_replace) {
  return Converter(out, before_replace).Run();
}

}  // namespace kv
