// Byte layouts of the program's records and the field and key tables of the data files.
#include "app/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/record_layout.h"

namespace {

using kv::ConRecord;
using kv::KeyRecord;
using kv::TicRecord;
using kvtest::Element;
using kvtest::Number;
using kvtest::Text;

std::vector<kvtest::LayoutField<ConRecord>> ConLayout() {
  using R = ConRecord;
  return {
      Text("CON:PROCESSDIR", 0, &R::PROCESSDIR),
      Text("CON:TEXTFILES", 132, &R::TEXTFILES),
      Text("CON:DEFAULTLISTING", 264, &R::DEFAULTLISTING),
      Text("CON:DEFAULTPATH", 396, &R::DEFAULTPATH),
      Text("CON:BASEDON", 528, &R::BASEDON),
      Number("CON:CHECKTIC", 529, &R::CHECKTIC),
      Number("CON:CHECKDIZ", 530, &R::CHECKDIZ),
      Number("CON:CHECKTEXT", 531, &R::CHECKTEXT),
      Number("CON:CHECKDOC", 532, &R::CHECKDOC),
      Text("CON:SETDATE", 533, &R::SETDATE),
      Text("CON:FORMAT", 534, &R::FORMAT),
      Number("CON:MAXLINES", 535, &R::MAXLINES),
      Number("CON:FILTERGRAPHICS", 536, &R::FILTERGRAPHICS),
      Text("CON:SPECIALFILTER", 537, &R::SPECIALFILTER),
      Text("CON:ADDTAGLINE", 669, &R::ADDTAGLINE),
      Number("CON:ADDDIZ", 801, &R::ADDDIZ),
      Text("CON:DIZTOADD", 802, &R::DIZTOADD),
      Number("CON:ADDTAGTODIZ", 814, &R::ADDTAGTODIZ),
      Text("CON:ADDFILE", 815, &R::ADDFILE),
      Number("CON:IGNOREEXT", 947, &R::IGNOREEXT),
      Number("CON:RENAMEISO", 948, &R::RENAMEISO),
      Text("CON:MOVE", 949, &R::MOVE),
      Text("CON:RESERVED1", 950, &R::reserved1),
      Text("CON:ORDER", 958, &R::ORDER),
      Number("CON:REMOVETIC", 962, &R::REMOVETIC),
      Number("CON:CHECKDIZINTIC", 963, &R::CHECKDIZINTIC),
      Number("CON:CHECKTICPASSWORD", 964, &R::CHECKTICPASSWORD),
      Text("CON:PASSWORDFAIL", 965, &R::PASSWORDFAIL),
      Text("CON:PLACEFAILED", 976, &R::PLACEFAILED),
      Number("CON:INCLNOTFOUND", 1108, &R::INCLNOTFOUND),
      Number("CON:RECHECKNOTFOUND", 1109, &R::RECHECKNOTFOUND),
      Number("CON:DELETENOTFOUND", 1110, &R::DELETENOTFOUND),
      Text("CON:PKZIP", 1111, &R::PKZIP),
      Text("CON:PKUNZIP", 1243, &R::PKUNZIP),
      Text("CON:ARJ_E", 1375, &R::ARJ_E),
      Text("CON:ARJ_A", 1507, &R::ARJ_A),
      Text("CON:LHA_E", 1639, &R::LHA_E),
      Text("CON:LHA_A", 1771, &R::LHA_A),
      Number("CON:ADDIMAGEINFO", 1903, &R::ADDIMAGEINFO),
      Number("CON:GIFSIMPLE", 1904, &R::GIFSIMPLE),
      Number("CON:USEGIFNOTFOUND", 1905, &R::USEGIFNOTFOUND),
      Text("CON:RESERVED2", 1906, &R::reserved2),
  };
}

std::vector<kvtest::LayoutField<TicRecord>> TicLayout() {
  using R = TicRecord;
  return {
      Text("TIC:AREA", 0, &R::AREA),         Text("TIC:PATH", 12, &R::PATH),
      Text("TIC:LISTING", 144, &R::LISTING), Text("TIC:PASSWORD", 276, &R::PASSWORD),
      Number("TIC:FORWARD", 288, &R::FORWARD), Text("TIC:FORWARDPATH", 289, &R::FORWARDPATH),
  };
}

std::vector<kvtest::LayoutField<KeyRecord>> KeyLayout() {
  using R = KeyRecord;
  return {
      Number("KEY:ORDER", 0, &R::ORDER),    Text("KEY:PHRASE", 4, &R::PHRASE),
      Text("KEY:PHRASE2", 24, &R::PHRASE2), Text("KEY:PHRASE3", 44, &R::PHRASE3),
      Text("KEY:PATH", 64, &R::PATH),       Text("KEY:LISTING", 196, &R::LISTING),
  };
}

TEST(Records, SizesOfEveryRecord) {
  EXPECT_EQ(sizeof(kv::ConRecord), 1951u);
  EXPECT_EQ(sizeof(kv::TicRecord), 421u);
  EXPECT_EQ(sizeof(kv::KeyRecord), 328u);
  EXPECT_EQ(sizeof(kv::PcbRecord), 288u);
  EXPECT_EQ(sizeof(kv::WorkEntry), 45u);
  EXPECT_EQ(sizeof(kv::OutRecord), 1000u);
  EXPECT_EQ(sizeof(kv::DescriptionLineEntry), 46u);
  EXPECT_EQ(sizeof(kv::MessageLinesGroup), 135u);
}

TEST(Records, EveryConFieldLiesAtItsOffset) { kvtest::ExpectLayout(ConLayout(), 1951); }
TEST(Records, EveryTicFieldLiesAtItsOffset) { kvtest::ExpectLayout(TicLayout(), 421); }
TEST(Records, EveryKeyFieldLiesAtItsOffset) { kvtest::ExpectLayout(KeyLayout(), 328); }

TEST(Records, ListingLineAndWorkEntryLayouts) {
  using P = kv::PcbRecord;
  kvtest::ExpectLayout<P>({Text("PCB:FILENAME", 0, &P::FILENAME), Text("PCB:SPACE_1", 12, &P::SPACE_1),
                           Text("PCB:FILESIZE", 13, &P::FILESIZE), Text("PCB:SPACE_2", 21, &P::SPACE_2),
                           Text("PCB:FILEDATE", 23, &P::FILEDATE), Text("PCB:SPACE_3", 31, &P::SPACE_3),
                           Text("PCB:FILEDESC", 33, &P::FILEDESC)},
                          288);
  using W = kv::WorkEntry;
  kvtest::ExpectLayout<W>({Text("EntryName", 0, &W::EntryName), Text("EntrySize", 14, &W::EntrySize),
                           Text("EntryDate", 25, &W::EntryDate), Text("EntryTime", 35, &W::EntryTime),
                           Text("EntryExt", 42, &W::EntryExt)},
                          45);
}

TEST(Records, LongFieldIsLittleEndian) {
  KeyRecord key{};
  key.ORDER = -2;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), std::string("\xFE\xFF\xFF\xFF", 4));
  key.ORDER = 0x01020304;
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(static_cast<int32_t>(key.ORDER), 0x01020304);
}

TEST(Records, PasswordFailHoldsTheOptionCutToElevenCharacters) {
  ConRecord con{};
  con.PASSWORDFAIL = "Move File to";
  const auto* bytes = reinterpret_cast<const char*>(&con);
  EXPECT_EQ(std::string(bytes + 965, 11), "Move File t");
  EXPECT_EQ(bytes[976], ' ');  // PLACEFAILED is untouched
}

TEST(Records, DeclarationsAgreeWithTheLayouts) {
  kvtest::ExpectDeclMatches(kv::ConDecl(), ConLayout());
  kvtest::ExpectDeclMatches(kv::TicDecl(), TicLayout());
  kvtest::ExpectDeclMatches(kv::KeyDecl(), KeyLayout());
}

TEST(Records, FileAttributes) {
  struct Case { const rt::FileDecl& decl; std::string prefix, message_name; bool encrypted, reuse; size_t keys; };
  const Case cases[] = {
      {kv::ConDecl(), "CON", "Configuration", true, false, 0},
      {kv::TicDecl(), "TIC", "Tic", false, true, 1},
      {kv::KeyDecl(), "KEY", "Keywords", false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(c.decl.prefix, c.prefix);
    EXPECT_EQ(c.decl.message_name, c.message_name);
    EXPECT_EQ(c.decl.encrypted, c.encrypted);
    EXPECT_EQ(c.decl.reuse_deleted, c.reuse);
    EXPECT_EQ(c.decl.keys.size(), c.keys);
  }
}

TEST(Records, KeysByNumberWithTheirComponents) {
  struct Case {
    const rt::FileDecl& decl;
    int number;
    std::string name;
    std::vector<std::string> components;
    bool unique;
  };
  const Case cases[] = {
      {kv::TicDecl(), kv::keys::kTicArea, "TIC:K_AREA", {"TIC:AREA"}, true},
      {kv::KeyDecl(), kv::keys::kKeyPhrase, "KEY:K_PHRASE", {"KEY:PHRASE", "KEY:PHRASE2", "KEY:PHRASE3"}, true},
      {kv::KeyDecl(), kv::keys::kKeyOrder, "KEY:K_ORDER", {"KEY:ORDER", "KEY:PHRASE", "KEY:PHRASE2"}, true},
      {kv::KeyDecl(), kv::keys::kKeyPath, "KEY:K_PATH", {"KEY:PATH", "KEY:ORDER"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rt::KeyDecl& key = c.decl.keys.at(static_cast<size_t>(c.number));
    EXPECT_EQ(key.name, c.name);
    EXPECT_EQ(key.unique, c.unique);
    EXPECT_TRUE(key.no_case);
    std::vector<std::string> names;
    for (size_t index : key.components) names.push_back(c.decl.fields.at(index).name);
    EXPECT_EQ(names, c.components);
  }
}

}  // namespace
