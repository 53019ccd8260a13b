// The Java IDE host's wire format, shared by the client library and the
// fake IDE: one message is one line of tab-separated fields, the first field
// naming the message. A tab, a newline or a backslash inside a field is
// written as \t, \n or \\, so any name survives the trip.
//
// Client to IDE:
//   hello <token> <context> <directory>
//                                   the first line; answered by "welcome"
//                                   (or "refused")
//   queryFiles <number>             answered by "files <number>" and one
//                                   field a name, or "failed <number>"
//   saveFile <name>...              not answered
//   deleteFile <name>...            not answered
//   bye                             the client closes the connection
// IDE to client, at any time:
//   refocus                         bring the session to the front
//   userExit                        the user left the IDE: end at once
//
// Any local process can reach the IDE's port: the IDE makes a random token
// for each session it starts and hands it over in the environment
// variable named by tokenVariable (never on the command line, which every
// user can read); it refuses a hello without it. A request carries a
// number of its own, which its answer repeats, so a late answer is never
// taken for the answer to a later request. No line is longer than
// maxLineLength; a longer one ends the connection.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace noxwire {

// The environment variable that carries the session's token.
inline constexpr const char* tokenVariable = "KIV_IDE_TOKEN";
// The longest line read, its line end not counted.
inline constexpr std::size_t maxLineLength = std::size_t(1) << 20;

// Splits received bytes into lines, looking at each byte once and keeping
// no more than the line begun. A line longer than the limit stops it: the
// reader then ends the connection.
class LineReader {
public:
  void add(const char* data, std::size_t size) { pending_.append(data, size); }
  // The next whole line, without its line end ("\r\n" or "\n"); false
  // when none is complete, or once a line has passed the limit.
  bool next(std::string& line) {
    if (overlong_) return false;
    std::size_t end = pending_.find('\n', scanned_);
    if (end == std::string::npos) {
      pending_.erase(0, start_);
      start_ = 0;
      scanned_ = pending_.size();
      // A carriage return at the end may be the first half of "\r\n".
      overlong_ = lineLength(pending_.size()) > maxLineLength;
      return false;
    }
    const std::size_t length = lineLength(end);
    if (length > maxLineLength) {
      overlong_ = true;
      return false;
    }
    line.assign(pending_, start_, length);
    start_ = scanned_ = end + 1;
    return true;
  }
  bool overlong() const { return overlong_; }

private:
  // The length of the line begun at start_ that ends before `end`: a
  // carriage return just before it is the line end's, never the line's.
  std::size_t lineLength(std::size_t end) const {
    std::size_t length = end - start_;
    if (length > 0 && pending_[end - 1] == '\r') --length;
    return length;
  }

  std::string pending_;
  std::size_t start_ = 0;    // where the next line begins
  std::size_t scanned_ = 0;  // no line end before this
  bool overlong_ = false;
};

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
