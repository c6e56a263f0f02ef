// The keyword table search that places a file by words of its description.
#include "engine/keyword_search.h"

#include "engine/description_lines.h"
#include "engine/progress.h"
#include "runtime/strings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

bool Occurs(const std::string& phrase, const std::string& text) {
  // std::string::find reports an empty phrase at position 0, so without the first test a record
  // with a blank PHRASE would match every file.
  return !phrase.empty() && text.find(phrase) != std::string::npos;
}

bool BlankOrOccurs(const std::string& phrase, const std::string& text) {
  // The second and third phrases are optional: a blank one sets no condition, so a record with
  // PHRASE alone matches on that word.
  return rt::Clip(phrase).empty() || Occurs(phrase, text);
}

bool RecordMatches(const std::string& text) {
  return Occurs(KeywordPhrase(KEY.PHRASE), text) && BlankOrOccurs(KeywordPhrase(KEY.PHRASE2), text) &&
         BlankOrOccurs(KeywordPhrase(KEY.PHRASE3), text);
}

}  // namespace

std::string KeywordSearchText() {
  std::string text = rt::Upper(JoinedDescription(DescriptionLineQueue, kKeywordSearchWidth));
  // The blank padding lets a phrase that ends in a blank, such as "DOOR " from "DOOR |", also
  // match when DOOR is the last word of the description.
  text.resize(kKeywordSearchWidth, ' ');
  return text;
}

std::string KeywordPhrase(const rt::FString<20>& field) {
  std::string phrase = rt::Upper(field.clipped());
  // Clipping has already run, so the blanks that the bar protected stay; "AB||" loses one bar and
  // becomes "AB|".
  if (!phrase.empty() && phrase.back() == '|') phrase.pop_back();
  return phrase;
}

void AddFileWithDescriptionFindKeyword(Destination& destination) {
  const std::string text = KeywordSearchText();
  KeyFile.SetToStart(keys::kKeyOrder);
  ShowFileError("Searching for Keywords in Database");
  for (;;) {
    const bool read = KeyFile.Next();
    ShowStepLine("Checking for phrase " + KEY.PHRASE.str() + " in " + WorkQueue.buffer.EntryName.str());
    // At the end of the table destination is left untouched, so the caller's path and listing
    // stand.
    if (!read) return;
    if (RecordMatches(text)) {
      destination.keyword_matched = true;
      destination.path = KEY.PATH.str();
      destination.listing = KEY.LISTING.str();
      return;
    }
  }
}

}  // namespace kv
