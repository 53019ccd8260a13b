// Tests of the record codec: how texts are written, how records are framed
// and parsed, and the version and field-count checks.
#include "mappingfile/streamer.hpp"

#include "core/model/kivmessages.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> fieldsOf(const Streamer& record) {
  std::vector<std::string> fields;
  for (std::size_t i = 1; i <= record.fieldCount(); ++i) fields.emplace_back(record.field(i).str());
  return fields;
}

// The body of a record text: what follows "<length>: ".
std::string body(const IString& recordText) {
  std::string text = recordText.str();
  return text.substr(text.find(": ") + 2);
}

void expectMessage(const std::function<void()>& action, unsigned long number) {
  try {
    action();
    ADD_FAILURE() << "expected message " << number;
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), KivMessages::instance()->loadString(number).c_str());
  }
}

TEST(StreamerText, EncodesEachKindOfText) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {"", "0:"},
      {"   ", "0: "},
      {"ORDNO", "ORDNO"},
      {"a:b", "a:b"},
      {"12:30:", "6: 12:30:"},
      {":", "1: :"},
      {"A B", "3: A B"},
      {"  x  ", "1: x"},
      {"SELECT *\r\nFROM T", "15: SELECT *\nFROM T"},
      {"a \nb", "3: a\nb"},
      {"a   \n\tb", "4: a\n\tb"},
      {"a \r\n \r\nb", "4: a\n\nb"},
      {"say \"hi\" \\ there", "16: say \"hi\" \\ there"},
      {"\xc3\xa9t\xc3\xa9 x", "7: \xc3\xa9t\xc3\xa9 x"},
      // Texts the reader could not give back as they are: leading blanks
      // before a final colon go, and so do carriage returns before a line
      // feed.
      {"  note:", "5: note:"},
      {"a\r\nb:", "4: a\nb:"},
  };
  for (const Case& c : cases) EXPECT_EQ(Streamer::encodeText(c.text).str(), c.field) << '"' << c.text << '"';
}

TEST(StreamerText, EveryTextReadsBackAsOneField) {
  const char* texts[] = {"", "  ", "x", "a:b", "12:30:", ":", "A B", "line one\nline two",
                         "SELECT *\r\nFROM T", "  lead:", "trail  ", "0:", "5:", "tab\there"};
  for (const char* text : texts) {
    Streamer out;
    out.addInt(1);
    out.addText(text);
    out.addInt(7);
    Streamer in(body(out.recordText()));
    ASSERT_EQ(in.fieldCount(), 3u) << '"' << text << '"';
    // The field as written, without its length prefix.
    std::string expected = Streamer::encodeText(text).str();
    std::size_t colon = expected.find_first_not_of("0123456789");
    if (colon != 0 && colon != std::string::npos && expected[colon] == ':')
      expected = expected.substr(std::min(expected.size(), colon + 2));
    EXPECT_EQ(in.field(2).str(), expected) << '"' << text << '"';
    EXPECT_EQ(in.intField(3), 7);
  }
}

// A name keeps every character: white space at its ends is part of it.
// It reads back whole wherever it stands, last in its record and in a
// record nested in another too; only a carriage return before a line feed
// goes, as in any text.
TEST(StreamerText, ANameKeepsTheWhiteSpaceAtItsEnds) {
  const std::pair<const char*, const char*> fields[] = {
      {"note", "note"},         {"note ", "5: note "}, {" lead", "5:  lead"}, {"  ", "2:   "},
      {"bs\\ ", "4: bs\\ "}, {"a\r\nb ", "4: a\nb "}, {"x:", "2: x:"},
  };
  for (const auto& [name, field] : fields) EXPECT_EQ(Streamer::encodeName(name).str(), field) << '"' << name << '"';

  const char* names[] = {" lead", "note ", "  both  ", "vt\v", "ff\f", "tab\t", "bs\\ ", "cr\r", "lf\n", " ", "\n"};
  for (const char* name : names) {
    SCOPED_TRACE(::testing::PrintToString(std::string(name)));
    Streamer middle;
    middle.addInt(1);
    middle.addName(name);
    middle.addInt(7);
    EXPECT_EQ(fieldsOf(Streamer(body(middle.recordText()))), (std::vector<std::string>{"1", name, "7"}));

    Streamer last;
    last.addInt(1);
    last.addName(name);
    EXPECT_EQ(fieldsOf(Streamer(body(last.recordText()))), (std::vector<std::string>{"1", name}));

    Streamer outer;
    outer.addName(name);
    outer.addRecord(last);
    outer.addBreak();
    outer.addName(name);
    outer.addBreak();
    const std::vector<std::string> read = fieldsOf(Streamer(body(outer.recordText())));
    ASSERT_EQ(read.size(), 3u) << outer.recordText();
    EXPECT_EQ(read[0], name);
    EXPECT_EQ(fieldsOf(Streamer(std::string_view(read[1]))), (std::vector<std::string>{"1", name}));
    EXPECT_EQ(read[2], name);
  }
}

TEST(StreamerRecord, FramesFieldsWithTheirLength) {
  Streamer small;
  small.addInt(1);
  small.addText("A B");
  small.addInt(7);
  EXPECT_EQ(small.recordText().str(), "10: 1 3: A B 7");

  Streamer session;
  session.addInt(1);
  session.addInt(1);
  session.addText(".");
  EXPECT_EQ(session.recordText().str(), "5: 1 1 .");

  // A layout line break starts a continuation line with one blank; one
  // that ends the record goes.
  Streamer nested;
  nested.addInt(1);
  nested.addText("P");
  nested.addInt(1);
  Streamer broken;
  broken.addInt(1);
  broken.addText("N");
  broken.addInt(2);
  broken.addBreak();
  broken.addRecord(nested);
  broken.addBreak();
  EXPECT_EQ(broken.recordText().str(), "15: 1 N 2\n 5: 1 P 1");
  EXPECT_EQ(fieldsOf(Streamer(body(broken.recordText()))), (std::vector<std::string>{"1", "N", "2", "1 P 1"}));

  Streamer empty;
  EXPECT_EQ(empty.recordText().str(), "0: ");
}

TEST(StreamerRecord, ParsesFieldsAndNestedRecords) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"1 3: A B 7", {"1", "A B", "7"}},
      {"1 6: 1 4 0: 5", {"1", "1 4 0:", "5"}},
      {"1 4 0:", {"1", "4", ""}},
      {"  1\n\t2  ", {"1", "2"}},
      {"", {}},
      {"1 0:  2", {"1", "", "2"}},
      // A length of zero or below, or one that is no number, is an empty
      // field.
      {"-3: x", {"", "x"}},
      {"abc: x", {"", "x"}},
      {": x", {"", "x"}},
      {"2: a\n b c", {"a\n", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldsOf(Streamer(std::string_view(c.text))), c.fields) << c.text;
  // A record parsed where its text lies reads the same, and one record
  // parsing each text in turn keeps nothing of the one before: longer
  // records before shorter ones and the other way round.
  for (const Case& c : cases) EXPECT_EQ(fieldsOf(Streamer::borrowing(c.text)), c.fields) << c.text;
  Streamer reused;
  for (const Case& c : cases) {
    reused.borrow(c.text);
    EXPECT_EQ(fieldsOf(reused), c.fields) << c.text;
  }
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
    reused.borrow(c->text);
    EXPECT_EQ(fieldsOf(reused), c->fields) << c->text;
  }

  std::istringstream in("1 6: 1 4 0: 5");
  EXPECT_EQ(fieldsOf(Streamer(in)), (std::vector<std::string>{"1", "1 4 0:", "5"}));

  // A length that runs beyond the record, or that ends its text inside a
  // word, disagrees with the text, whatever fields reading on would give.
  for (const char* text : {"1 9999: ab", "1 99999999999999999999999: ab", "1 3: ab", "1 2: abc d", "2: a\nb c", "5:"}) {
    expectMessage([&] { Streamer parsed{std::string_view(text)}; }, 408);
    expectMessage([&] { Streamer::borrowing(text); }, 408);
  }
}

// Numbers are read whole: what the writers write, and nothing else. The
// database kind is written signed, none as -1.
TEST(StreamerRecord, ReadsNumbersWholeAndInTheirRange) {
  Streamer record(std::string_view("-1 255 9223372036854775807 -9223372036854775808 007 1 3 1x"));
  EXPECT_EQ(record.dbTypeField(1), dbNone);
  EXPECT_EQ(record.codeField<unsigned char>(2, 0, 255), 255);
  EXPECT_EQ(record.intField(3), LONG_MAX);
  EXPECT_EQ(record.intField(4), LONG_MIN);
  EXPECT_EQ(record.intField(5), 7);
  EXPECT_TRUE(record.flagField(6));
  EXPECT_EQ(record.dbTypeField(7), dbJDBC);
  const IString refused = KivMessages::instance()->loadString(569, "1x", "0", "1");
  try {
    record.flagField(8);
    ADD_FAILURE() << "1x was read as a flag";
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), refused.c_str());
  }
  EXPECT_THROW(record.field(0), IPositionInvalidException);
  EXPECT_THROW(record.field(9), IPositionInvalidException);
  for (const char* text : {"", "-", "+7", "12abc", "x", "1 ", " 1", "1.0", "0x10", "9223372036854775808",
                           "-9223372036854775809", "--1"}) {
    long value = 42;
    EXPECT_FALSE(Streamer::readNumber(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 42);
  }

  // Framing reads its lengths leniently, its caller having checked the
  // digits: around the longest numbers that fit, and past them.
  const std::pair<const char*, long> limits[] = {
      {"999999999999999999", 999999999999999999L}, {"9223372036854775806", LONG_MAX - 1},
      {"9223372036854775807", LONG_MAX},           {"9223372036854775808", LONG_MAX},
      {"-9223372036854775807", LONG_MIN + 1},      {"-9223372036854775808", LONG_MIN},
      {"-9223372036854775809", LONG_MIN},          {"0009223372036854775807", LONG_MAX},
  };
  for (const auto& [text, value] : limits) EXPECT_EQ(Streamer::toLong(text), value) << text;

  // A count must be a number that fits in what follows it.
  Streamer counts(std::string_view("1 2 A B"));
  EXPECT_EQ(counts.countField(2), 2u);
  for (const char* text : {"1 3 A B", "1 -1 A B", "1 1x A B", "1 x A B"})
    expectMessage([&] { Streamer(std::string_view(text)).countField(2); }, 408);
}

TEST(StreamerRecord, ChecksVersionAndFieldCount) {
  for (const char* text : {"3 a b", "0 a b", "x a b", "-1", "1x a b"})
    expectMessage([&] { Streamer(std::string_view(text)).checkVersion(2); }, 405);
  EXPECT_EQ(Streamer(std::string_view("2 a")).checkVersion(2), 2);
  expectMessage([] { Streamer(std::string_view("")).checkVersion(1); }, 408);

  Streamer four(std::string_view("1 a b c"));
  expectMessage([&] { four.checkFieldCount(5); }, 408);
  EXPECT_EQ(four.checkFieldCount(4), 4u);
}

}  // namespace
