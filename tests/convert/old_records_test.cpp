// Byte layouts and declarations of the old TIC-area and configuration records.
#include "convert/old_records.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/record_layout.h"

namespace {

using kv::Oc2Record;
using kv::OcRecord;
using kv::OtRecord;
using kvtest::Element;
using kvtest::Number;
using kvtest::Text;

// Pins three old record types to byte offsets written out by hand. Each layout function gives one
// table of label, offset and member, and the tests use it twice: against the record type with its
// total size, and against the file declaration. A member that is moved, resized or declared
// differently therefore fails at least one of them. The last test covers what offsets cannot show:
// keys, encryption and reuse of deleted records.
std::vector<kvtest::LayoutField<OtRecord>> OtLayout() {
  using R = OtRecord;
  // The fields follow each other without gaps: AREA takes 12 bytes, PATH 132 (12 to 144) and
  // LISTING 132, which ends at the record size of 276.
  return {Text("OT:AREA", 0, &R::AREA), Text("OT:PATH", 12, &R::PATH), Text("OT:LISTING", 144, &R::LISTING)};
}

// There is no DEFAULTPATH here: BASEDON follows DEFAULTLISTING directly at 396. The flags take one
// byte each, and the four ORDER entries four bytes each, from 828 up to REMOVETIC at 844.
std::vector<kvtest::LayoutField<OcRecord>> OcLayout() {
  using R = OcRecord;
  return {
      Text("OC:PROCESSDIR", 0, &R::PROCESSDIR),
      Text("OC:TEXTFILES", 132, &R::TEXTFILES),
      Text("OC:DEFAULTLISTING", 264, &R::DEFAULTLISTING),
      Text("OC:BASEDON", 396, &R::BASEDON),
      Number("OC:CHECKDIZ", 397, &R::CHECKDIZ),
      Number("OC:CHECKTEXT", 398, &R::CHECKTEXT),
      Number("OC:CHECKTIC", 399, &R::CHECKTIC),
      Number("OC:CHECKDOC", 400, &R::CHECKDOC),
      Number("OC:INCLNOTFOUND", 401, &R::INCLNOTFOUND),
      Number("OC:RECHECKNOTFOUND", 402, &R::RECHECKNOTFOUND),
      Number("OC:IGNOREEXT", 403, &R::IGNOREEXT),
      Text("OC:SETDATE", 404, &R::SETDATE),
      Text("OC:FORMAT", 405, &R::FORMAT),
      Number("OC:MAXLINES", 406, &R::MAXLINES),
      Number("OC:FILTERGRAPHICS", 407, &R::FILTERGRAPHICS),
      Text("OC:SPECIALFILTER", 408, &R::SPECIALFILTER),
      Text("OC:ADDTAGLINE", 540, &R::ADDTAGLINE),
      Number("OC:ADDDIZ", 672, &R::ADDDIZ),
      Text("OC:DIZTOADD", 673, &R::DIZTOADD),
      Number("OC:ADDTAGTODIZ", 685, &R::ADDTAGTODIZ),
      Text("OC:ADDFILE", 686, &R::ADDFILE),
      Number("OC:RENAMEISO", 818, &R::RENAMEISO),
      Text("OC:MOVE", 819, &R::MOVE),
      Text("OC:RESERVED1", 820, &R::reserved1),
      Element("OC:ORDER[1]", 828, &R::ORDER, 0),
      Element("OC:ORDER[2]", 832, &R::ORDER, 1),
      Element("OC:ORDER[3]", 836, &R::ORDER, 2),
      Element("OC:ORDER[4]", 840, &R::ORDER, 3),
      Number("OC:REMOVETIC", 844, &R::REMOVETIC),
      Number("OC:CHECKDIZINTIC", 845, &R::CHECKDIZINTIC),
  };
}

// Not simply the first layout with fields added at the end. DEFAULTPATH takes offset 396 and
// pushes BASEDON to 528, CHECKTIC now comes before CHECKDIZ, and INCLNOTFOUND moves from 401 to
// 1120. Bytes of one layout read through the other would land in the wrong fields.
std::vector<kvtest::LayoutField<Oc2Record>> Oc2Layout() {
  using R = Oc2Record;
  return {
      Text("OC2:PROCESSDIR", 0, &R::PROCESSDIR),
      Text("OC2:TEXTFILES", 132, &R::TEXTFILES),
      Text("OC2:DEFAULTLISTING", 264, &R::DEFAULTLISTING),
      Text("OC2:DEFAULTPATH", 396, &R::DEFAULTPATH),
      Text("OC2:BASEDON", 528, &R::BASEDON),
      Number("OC2:CHECKTIC", 529, &R::CHECKTIC),
      Number("OC2:CHECKDIZ", 530, &R::CHECKDIZ),
      Number("OC2:CHECKTEXT", 531, &R::CHECKTEXT),
      Number("OC2:CHECKDOC", 532, &R::CHECKDOC),
      Text("OC2:SETDATE", 533, &R::SETDATE),
      Text("OC2:FORMAT", 534, &R::FORMAT),
      Number("OC2:MAXLINES", 535, &R::MAXLINES),
      Number("OC2:FILTERGRAPHICS", 536, &R::FILTERGRAPHICS),
      Text("OC2:SPECIALFILTER", 537, &R::SPECIALFILTER),
      Text("OC2:ADDTAGLINE", 669, &R::ADDTAGLINE),
      Number("OC2:ADDDIZ", 801, &R::ADDDIZ),
      Text("OC2:DIZTOADD", 802, &R::DIZTOADD),
      Number("OC2:ADDTAGTODIZ", 814, &R::ADDTAGTODIZ),
      Text("OC2:ADDFILE", 815, &R::ADDFILE),
      Number("OC2:IGNOREEXT", 947, &R::IGNOREEXT),
      Number("OC2:RENAMEISO", 948, &R::RENAMEISO),
      Text("OC2:MOVE", 949, &R::MOVE),
      Text("OC2:RESERVED1", 950, &R::reserved1),
      Element("OC2:ORDER[1]", 958, &R::ORDER, 0),
      Element("OC2:ORDER[2]", 962, &R::ORDER, 1),
      Element("OC2:ORDER[3]", 966, &R::ORDER, 2),
      Element("OC2:ORDER[4]", 970, &R::ORDER, 3),
      Number("OC2:REMOVETIC", 974, &R::REMOVETIC),
      Number("OC2:CHECKDIZINTIC", 975, &R::CHECKDIZINTIC),
      Number("OC2:CHECKTICPASSWORD", 976, &R::CHECKTICPASSWORD),
      Text("OC2:PASSWORDFAIL", 977, &R::PASSWORDFAIL),
      Text("OC2:PLACEFAILED", 988, &R::PLACEFAILED),
      Number("OC2:INCLNOTFOUND", 1120, &R::INCLNOTFOUND),
      Number("OC2:RECHECKNOTFOUND", 1121, &R::RECHECKNOTFOUND),
      Number("OC2:DELETENOTFOUND", 1122, &R::DELETENOTFOUND),
      Text("OC2:PKZIP", 1123, &R::PKZIP),
      Text("OC2:PKUNZIP", 1255, &R::PKUNZIP),
      Text("OC2:ARJ_E", 1387, &R::ARJ_E),
      Text("OC2:ARJ_A", 1519, &R::ARJ_A),
      Text("OC2:LHA_E", 1651, &R::LHA_E),
      Text("OC2:LHA_A", 1783, &R::LHA_A),
      Text("OC2:RESERVED2", 1915, &R::reserved2),
  };
}

TEST(OldRecords, EveryFieldLiesAtItsOffset) {
  // The sizes close the last field, which no following offset does: 1960 - 1915 leaves 45 bytes
  // for OC2:RESERVED2, and 846 leaves one byte for OC:CHECKDIZINTIC at 845.
  kvtest::ExpectLayout(OtLayout(), 276);
  kvtest::ExpectLayout(OcLayout(), 846);
  kvtest::ExpectLayout(Oc2Layout(), 1960);
}

// Uses the same tables as the test above, so record type and declaration are held to one set of
// numbers and cannot drift apart unnoticed.
TEST(OldRecords, DeclarationsAgreeWithTheLayouts) {
  kvtest::ExpectDeclMatches(kv::OtDecl(), OtLayout());
  kvtest::ExpectDeclMatches(kv::OcDecl(), OcLayout());
  kvtest::ExpectDeclMatches(kv::Oc2Decl(), Oc2Layout());
}

TEST(OldRecords, FileAttributes) {
  const rt::FileDecl& ot = kv::OtDecl();
  ASSERT_EQ(ot.keys.size(), 1u);
  const rt::KeyDecl& area = ot.keys[kv::keys::kOtArea];
  EXPECT_EQ(area.name, "OT:K_AREA");
  // A single component with index 0; AREA is the first row of OtLayout.
  EXPECT_EQ(area.components, std::vector<size_t>{0});
  EXPECT_TRUE(area.unique);
  EXPECT_TRUE(area.no_case);
  EXPECT_FALSE(ot.encrypted);
  EXPECT_TRUE(ot.reuse_deleted);
  // The element type is spelled out because the two declarations have different types; as pointers
  // to their common base they fit in one list.
  for (const rt::FileDecl* config : std::initializer_list<const rt::FileDecl*>{&kv::OcDecl(), &kv::Oc2Decl()}) {
    SCOPED_TRACE(config->prefix);
    EXPECT_TRUE(config->encrypted);
    // Without keys, a configuration is reached by its record number.
    EXPECT_TRUE(config->keys.empty());
  }
}

}  // namespace
