// The Java IDE host's wire format, shared by the client library and the
// fake IDE: one message is one line of tab-separated fields, the first field
// naming the message. A tab, a newline or a backslash inside a field is
// written as \t, \n or \\, so any name survives the trip.
//
// Client to IDE:
//   hello <context> <directory>     answered by "welcome" (or "refused")
//   queryFiles                      answered by "files" and one field a name
//   saveFile <name>...              not answered
//   deleteFile <name>...            not answered
//   bye                             the client closes the connection
// IDE to client, at any time:
//   refocus                         bring the session to the front
//   userExit                        the user left the IDE: end at once
#pragma once

#include <string>
#include <vector>

namespace noxwire {

inline std::string escape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

inline std::string unescape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    char next = field[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// One line, newline included.
inline std::string encode(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += escape(fields[i]);
  }
  return line + '\n';
}

// A line without its newline into its fields.
inline std::vector<std::string> decode(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type tab = line.find('\t', start);
    fields.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

}  // namespace noxwire
