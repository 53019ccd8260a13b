// qualifystatement.cpp - replacing the "%QUAL%" marker of mapped statements.
#include "core/model/qualifystatement.hpp"

#include <string>
#include <string_view>

IString qualifyStatement(const IString& statement, const IString& qualifier) {
  static const std::string marker = "%QUAL%";
  // Most statements hold no marker at all; they are their own answer.
  if (statement.view().find(marker) == std::string_view::npos) return statement;
  const std::string text = statement.str();
  const std::string replacement = qualifier.isEmpty() ? std::string() : qualifier.str() + ".";
  // The marker inside a quoted name or a string literal is part of that
  // name or text (a column may be called %QUAL%), so it stays. A doubled
  // quote inside ends and reopens the quotes, which leaves it inside.
  std::string result;
  char quote = 0;
  for (std::size_t at = 0; at < text.size();) {
    char c = text[at];
    if (quote == 0 && text.compare(at, marker.size(), marker) == 0) {
      result += replacement;
      at += marker.size();
      continue;
    }
    if (quote == 0 && (c == '"' || c == '\'' || c == '`')) quote = c;
    else if (c == quote) quote = 0;
    result += c;
    ++at;
  }
  return IString(result);
}
