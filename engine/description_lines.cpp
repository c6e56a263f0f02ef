// Building and cleaning the description lines of the file about to be placed.
#include "engine/description_lines.h"

#include <vector>

#include "engine/progress.h"
#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {
namespace {

constexpr size_t kWrapTextWidth = 255;
constexpr size_t kPhraseWidth = 45;

std::string_view WithoutLeadingBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Column col (1-based) of text, a blank past its end.
char ColumnOf(std::string_view text, size_t col) { return col <= text.size() ? text[col - 1] : ' '; }

// The column at which WrapDescriptionLines breaks: the first of 46 down to 4 holding a blank or
// following a hyphen; 46 when none does.
size_t WrapBreakColumn(std::string_view text) {
  for (size_t e = kWrapWidth + 1; e >= 4; --e) {
    if (ColumnOf(text, e) == ' ' || ColumnOf(text, e - 1) == '-') return e;
  }
  return kWrapWidth + 1;
}

// The column of the following line at which ReflowDescriptionLines can cut a fragment that fits
// into room columns (separator 1 when a blank joins the two); 0 when there is none.
size_t ReflowBreakColumn(std::string_view next, size_t room, size_t separator) {
  for (size_t n = room; n >= 2; --n) {
    char ch = ColumnOf(next, n);
    if (ch == ' ' || (ch == '-' && n + separator <= room)) return n;
  }
  return 0;
}

std::vector<std::string> FilterPhraseList() {
  std::vector<std::string> phrases;
  std::string_view setting = CON.SPECIALFILTER.clipped();
  size_t start = 0;
  while (start <= setting.size()) {
    size_t bar = setting.find('|', start);
    if (bar == std::string_view::npos) bar = setting.size();
    std::string phrase = rt::Upper(rt::Clip(setting.substr(start, bar - start))).substr(0, kPhraseWidth);
    if (!phrase.empty()) phrases.push_back(std::move(phrase));
    start = bar + 1;
  }
  return phrases;
}

void RemovePhrase(std::string& line, const std::string& phrase) {
  for (;;) {
    size_t at = rt::Upper(rt::Clip(line)).find(phrase);
    if (at == std::string::npos) return;
    line.erase(at, phrase.size() + 1);
  }
}

bool IsGraphicsChar(unsigned char ch) { return ch < 32 || (ch > 125 && ch != 225); }

// Rewrites every line of the queue (as many as it holds now) through edit.
template <typename Edit>
void EditEachLine(Edit edit) {
  const size_t count = DescriptionLineQueue.Count();
  for (size_t i = 1; i <= count; ++i) {
    if (!DescriptionLineQueue.Get(i)) return;
    std::string line(DescriptionLineQueue.buffer.DescriptionLine.clipped());
    edit(line);
    DescriptionLineQueue.buffer.DescriptionLine = line;
    DescriptionLineQueue.Put();
  }
}

}  // namespace

void WrapDescriptionLines(std::string_view text) {
  DebugNote("Building Table from" + std::string(text));
  std::string work(WithoutLeadingBlanks(text).substr(0, kWrapTextWidth));
  const size_t limit = 2 * static_cast<size_t>(CON.MAXLINES);
  while (!rt::Clip(work).empty() && DescriptionLineQueue.Count() <= limit) {
    const size_t e = WrapBreakColumn(work);
    DescriptionLineQueue.buffer.DescriptionLine = std::string_view(work).substr(0, e - 1);
    DescriptionLineQueue.Add();
    work = e <= work.size() ? std::string(WithoutLeadingBlanks(std::string_view(work).substr(e - 1))) : "";
  }
  DebugNote("Done Building Table from" + std::string(text));
}

void ReflowDescriptionLines() {
  auto& queue = DescriptionLineQueue;
  size_t i = 1;
  while (i <= queue.Count()) {
    if (!queue.Get(i)) return;
    const std::string line(queue.buffer.DescriptionLine.view());
    const std::string trimmed(rt::Clip(WithoutLeadingBlanks(line)));
    if (trimmed.empty()) {
      queue.Delete();
      continue;
    }
    if (trimmed.size() >= kWrapWidth || i == queue.Count()) {
      ++i;
      continue;
    }
    if (!queue.Get(i + 1)) return;
    const std::string next(queue.buffer.DescriptionLine.view());
    const size_t room = kDescriptionWidth - trimmed.size();
    const size_t separator = trimmed.back() == '-' ? 0 : 1;
    const size_t n = ReflowBreakColumn(next, room, separator);
    if (n == 0) {
      ++i;
      continue;
    }
    const std::string fragment(rt::Clip(std::string_view(next).substr(0, n)));
    const std::string_view rest = WithoutLeadingBlanks(std::string_view(next).substr(n));
    if (rt::Clip(rest).empty()) {
      queue.Delete();
    } else {
      queue.buffer.DescriptionLine = rest;
      queue.Put();
    }
    if (!queue.Get(i)) return;
    queue.buffer.DescriptionLine = trimmed + (separator ? " " : "") + fragment;
    queue.Put();
  }
}

void FilterPhrases() {
  if (DescriptionLineQueue.Count() == 0 || CON.SPECIALFILTER.blank()) return;
  const std::vector<std::string> phrases = FilterPhraseList();
  EditEachLine([&](std::string& line) {
    for (const std::string& phrase : phrases) RemovePhrase(line, phrase);
  });
}

void FilterGraphicsChars() {
  EditEachLine([](std::string& line) {
    size_t c = 1;
    while (c <= rt::Clip(line).size()) {
      const auto ch = static_cast<unsigned char>(line[c - 1]);
      if (IsGraphicsChar(ch) || (ch == ' ' && ColumnOf(line, c + 1) == ' ')) {
        line.erase(c - 1, 1);
        // A blank before the removed character may now stand before another blank.
        if (c > 1) --c;
      } else {
        ++c;
      }
    }
  });
}

std::string JoinedDescription(const rt::Queue<DescriptionLineEntry>& description, size_t limit) {
  std::string text;
  for (const DescriptionLineEntry& entry : description.Entries()) {
    text = std::string(rt::Clip(text)) + " " + std::string(entry.DescriptionLine.view());
    text = std::string(WithoutLeadingBlanks(text)).substr(0, limit);
  }
  return std::string(rt::Clip(text));
}

}  // namespace kv
