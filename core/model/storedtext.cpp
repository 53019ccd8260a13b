// storedtext.cpp - a text as the mapping file gives it back.
//
// The mapping-file library writes a text with white space, or ending in
// ":", with its length before it and reads exactly that many characters
// back; on the way it drops what this function drops. The two must change
// together.
#include "core/model/storedtext.hpp"

#include <algorithm>
#include <string>
#include <string_view>

bool isStoredWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

IString storedText(const IString& text) {
  const std::string_view t = text.view();
  // Most texts are names, which the file keeps as they are.
  if (t.empty() || (std::none_of(t.begin(), t.end(), isStoredWhite) && t.back() != ':')) return text;
  // A text ending in ":" keeps its white space, so that the reader does not
  // take it for a length; but the file's line ends are line feeds alone.
  const bool whole = t.back() == ':' && !isStoredWhite(t.front());
  // A comment read from a file is kept already: nothing to drop at its
  // ends or before its line feeds.
  auto dropped = [whole](char c) { return c == '\r' || (!whole && c == ' '); };
  if (whole || (!isStoredWhite(t.front()) && !isStoredWhite(t.back()))) {
    bool kept = true;
    for (std::size_t i = 1; i < t.size() && kept; ++i) kept = t[i] != '\n' || !dropped(t[i - 1]);
    if (kept) return text;
  }
  std::size_t first = 0, last = t.size();
  if (!whole) {
    while (first < last && isStoredWhite(t[first])) ++first;
    while (last > first && isStoredWhite(t[last - 1])) --last;
  }
  std::string kept;
  kept.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    if (t[i] == '\n')
      while (!kept.empty() && dropped(kept.back())) kept.pop_back();
    kept += t[i];
  }
  return IString(std::move(kept));
}
