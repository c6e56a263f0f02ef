// The start-up clearing of the globals and the binding of the data files to their name variables.
#include "app/globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every String field of the record is blank and every number zero, as the declaration types them.
void ExpectBlankAndZero(const rt::FileDecl& decl, const void* record) {
  // Read as raw bytes through each field's declared offset and size, so a field added to a
  // declaration is checked without a change here.
  const auto* bytes = static_cast<const char*>(record);
  for (const rt::FieldDecl& field : decl.fields) {
    SCOPED_TRACE(field.name);
    // A numeric field is compared byte by byte with zero, whatever its width.
    const char fill = field.type == rt::FieldType::String ? ' ' : '\0';
    EXPECT_EQ(std::string(bytes + field.offset, field.size), std::string(field.size, fill));
  }
}

// Every variable first gets a value that is neither blank nor zero, so one that ClearGlobals
// leaves out shows up below.
TEST(Globals, ClearGlobalsBlanksBuffersZeroesNumbersAndEmptiesQueues) {
  // Reserved bytes too: they have no member to assign.
  std::memset(static_cast<void*>(&kv::CON), 'x', sizeof kv::CON);
  std::memset(static_cast<void*>(&kv::TIC), 'x', sizeof kv::TIC);
  std::memset(static_cast<void*>(&kv::KEY), 'x', sizeof kv::KEY);
  kv::PCB.FILEDESC = "old";
  kv::OUT.LINE = "old";
  kv::WorkTextLine = "old";
  kv::MessageLines.MessageLine2 = "old";
  kv::WorkQueue.buffer.EntryName = "A.ZIP";
  // Add stores the buffer's content as an entry and the buffer is a separate place, so the count
  // and the buffer are checked each on its own.
  kv::WorkQueue.Add();
  kv::DescriptionLineQueue.buffer.DescriptionLine = "line";
  kv::DescriptionLineQueue.Add();
  kv::DebugLevel = 3;
  kv::CurrentPass = 2;
  kv::UseSwappingRun = 1;
  kv::ZipAddCommand = "PKZIP";
  kv::ListingFileName = "FILES.BBS";
  kv::ConfigFilePath = "C:\\KV_Conf";
  kv::DosPathBuffer = "C:\\FILES";

  kv::ClearGlobals();

  // Looks only at the declared fields; bytes that no field covers are not compared.
  ExpectBlankAndZero(kv::ConDecl(), &kv::CON);
  ExpectBlankAndZero(kv::TicDecl(), &kv::TIC);
  ExpectBlankAndZero(kv::KeyDecl(), &kv::KEY);
  EXPECT_TRUE(kv::PCB.FILEDESC.blank());
  EXPECT_TRUE(kv::OUT.LINE.blank());
  EXPECT_TRUE(kv::WorkTextLine.blank());
  EXPECT_TRUE(kv::MessageLines.MessageLine2.blank());
  EXPECT_EQ(kv::WorkQueue.Count(), 0u);
  EXPECT_TRUE(kv::WorkQueue.buffer.EntryName.blank());
  EXPECT_EQ(kv::DescriptionLineQueue.Count(), 0u);
  EXPECT_TRUE(kv::DescriptionLineQueue.buffer.DescriptionLine.blank());
  EXPECT_EQ(kv::DebugLevel, 0);
  EXPECT_EQ(kv::CurrentPass, 0);
  EXPECT_EQ(kv::UseSwappingRun, 0);
  EXPECT_TRUE(kv::ZipAddCommand.blank());
  EXPECT_TRUE(kv::ListingFileName.blank());
  EXPECT_TRUE(kv::ConfigFilePath.blank());
  EXPECT_TRUE(kv::DosPathBuffer.empty());
  EXPECT_FALSE(kv::ConFile.IsOpen());
}

TEST(Globals, DataFilesReadTheirNamesWhenAsked) {
  kv::ClearGlobals();
  // Assigned after ClearGlobals has blanked the paths: the names below are right only if Name()
  // reads the variable at the time of the call and keeps no earlier copy.
  kv::ConfigFilePath = "C:\\DATA\\KV_Conf";
  kv::TicFilePath = "C:\\DATA\\KV_TIC";
  kv::KeywordFilePath = "C:\\DATA\\KV_Key";
  EXPECT_EQ(kv::ConFile.Name(), "C:\\DATA\\KV_Conf");
  EXPECT_EQ(kv::TicFile.Name(), "C:\\DATA\\KV_TIC");
  EXPECT_EQ(kv::KeyFile.Name(), "C:\\DATA\\KV_Key");
  // The addresses are compared: the file must refer to the one shared declaration, not to a copy.
  EXPECT_EQ(&kv::TicFile.Decl(), &kv::TicDecl());
  // Blanks the paths again for the tests that run later in the same process.
  kv::ClearGlobals();
}

}  // namespace
