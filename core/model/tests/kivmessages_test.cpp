// Tests of the message catalog: placeholder filling, loading and retrying,
// and the texts the core's own catalog must hold.
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/moduleidentity.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A catalog of its own in a temporary folder, opened by its path.
class ScratchCatalog : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kivmsg-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(path()) << "1\t%1-%2\n"
                          << "2\t%1 and %1 again\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path() const { return (dir_ / "zzzzt110.res").string(); }

  fs::path dir_;
};

TEST_F(ScratchCatalog, PlaceholdersOfTheTextAreFilledOnce) {
  KivMessages messages(path().c_str());
  struct Case {
    unsigned long id;
    const char* arg1;
    const char* arg2;
    const char* expected;
  } cases[] = {
      // An argument is shown as it is, placeholders and all: only the
      // message's own text is filled.
      {1, "%2e%2e/evil", "Customers", "%2e%2e/evil-Customers"},
      {1, "%1", "x", "%1-x"},
      {1, "a%", "9", "a%-9"},
      // An empty argument shows as nothing.
      {1, "a", "", "a-"},
      {1, "", "b", "-b"},
      {2, "x", "", "x and x again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(messages.loadString(c.id, c.arg1, c.arg2), c.expected);
  }
  EXPECT_EQ(messages.loadString(1), "%1-%2");
  EXPECT_THROW(messages.loadString(4), IAccessError);
}

TEST(KivMessages, MissingCatalogRaisesAndALaterCallRetries) {
  if (KivMessages::kivMsg != nullptr)
    GTEST_SKIP() << "the catalog was loaded earlier in this process";
  IString realBase = moduleBaseName;
  // Another installation prefix: its catalog is not installed here.
  moduleBaseName = "NOPECM10";
  EXPECT_THROW(KivMessages::instance(), IAccessError);
  EXPECT_EQ(KivMessages::kivMsg, nullptr);
  moduleBaseName = realBase;
  KivMessages* messages = KivMessages::instance();
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(KivMessages::instance(), messages);
  EXPECT_TRUE(messages->fileName().endsWith("/zorar110.res"));
}

// Every message that other modules ask the core for, with the placeholders
// they fill. A text that lost a placeholder would drop its argument.
TEST(KivMessages, CoreCatalogHoldsEveryMessageWithItsPlaceholders) {
  struct Entry {
    unsigned long id;
    int args;
  };
  const Entry entries[] = {
      {313, 1}, {315, 1}, {316, 0}, {323, 0}, {324, 0}, {325, 0}, {326, 0}, {327, 0},
      {328, 0}, {329, 0}, {330, 0}, {401, 0}, {403, 0}, {404, 0}, {405, 0}, {406, 0},
      {407, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}, {500, 0}, {501, 0}, {502, 0},
      {503, 0}, {504, 0}, {505, 0}, {506, 3}, {507, 0}, {508, 0}, {509, 0}, {511, 0},
      {513, 1}, {514, 1}, {515, 0}, {516, 0}, {517, 0}, {518, 0}, {519, 1}, {520, 1},
      {521, 0}, {522, 0}, {524, 0}, {525, 0}, {527, 2}, {528, 0}, {529, 3}, {530, 2},
      {531, 1}, {532, 1}, {533, 1}, {534, 1}, {535, 1}, {536, 1}, {537, 0}, {538, 0},
      {540, 1}, {544, 1},
      {605, 1}, {606, 1}, {650, 0}, {653, 0}, {654, 2}, {655, 3}, {660, 4}, {661, 0}, {662, 0}, {663, 1}, {664, 0}, {665, 4}, {666, 1}, {667, 0}, {668, 0}, {669, 0},
      {700, 1}, {701, 0}, {702, 1}, {704, 0},
      {705, 0}, {706, 0}, {707, 0}, {708, 1}, {709, 0}, {710, 0}, {713, 0}, {714, 0},
      {716, 1}, {800, 0}, {801, 1}, {802, 0}, {803, 0}, {804, 0}, {805, 0}, {806, 1},
      {900, 2}, {901, 1}, {950, 0}, {951, 0}, {952, 0},
      {317, 1}, {318, 1}, {319, 1}, {320, 0}, {321, 0}, {322, 1}, {332, 1}, {333, 1},
      {334, 4}, {335, 2}, {336, 1}, {337, 2}, {414, 0}, {510, 1}, {569, 3},
      {630, 2}, {631, 1}, {632, 0}, {633, 1}, {634, 1}, {635, 1}, {636, 0}, {637, 1},
      {638, 3}, {639, 1}, {640, 1}, {641, 0}, {642, 2}, {643, 1}, {644, 3}, {645, 2},
      {625, 1}, {626, 2}, {627, 1}, {628, 0}, {629, 4},
      {647, 1}, {648, 1}, {649, 1}, {651, 1}, {652, 2}, {656, 1}, {657, 0}, {689, 1},
      {658, 2}, {659, 2}, {690, 1}, {691, 5}, {692, 1}, {693, 1}, {694, 1}, {695, 1}, {696, 3},
      {680, 1}, {681, 0}, {682, 0}, {683, 2}, {781, 4}, {782, 4}, {783, 1},
      {699, 2}, {784, 1}, {785, 2}, {786, 1}, {787, 2}, {788, 2}, {789, 1},
  };
  KivMessages* messages = KivMessages::instance();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.id);
    IString text = messages->loadString(e.id);
    EXPECT_FALSE(text.strip().isEmpty());
    for (int k = 1; k <= 9; ++k)
      EXPECT_EQ(text.includes("%" + std::to_string(k)), k <= e.args) << "placeholder %" << k;
  }
}

// A name in a message keeps the message on one line and readable as it
// is: controls, and characters beyond ASCII that show nothing, turn the
// text around or break its line, are written as escapes; other characters
// and bytes that make no character stay as they are.
TEST(KivMessages, NamesShowEveryCharacterThatShowsNothingAsAnEscape) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"a\nb\tc", "a\\nb\\tc"},
      {"a\x01" "b", "a\\x01b"},
      {"abc\u202Edef", "abc\\u202Edef"},
      {"line\u2028break", "line\\u2028break"},
      {"a\u0085b", "a\\u0085b"},
      {"a\u3164b\u2800c\uFE0F", "a\\u3164b\\u2800c\\uFE0F"},
      {"tag\U000E0041", "tag\\U000E0041"},
      {"caf\u00E9 \u4E2D", "caf\u00E9 \u4E2D"},
      {"a\xC2" "b", "a\xC2" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shownInMessage(c.name), c.shown);
  }
}

// Some texts are data: name bases that get digits appended (and may be
// case-folded), and words copied into generated code.
TEST(KivMessages, DataTextsFitWhereTheyAreUsed) {
  KivMessages* messages = KivMessages::instance();
  for (unsigned long id : {324ul, 325ul, 326ul, 327ul}) {
    IString base = messages->loadString(id);
    SCOPED_TRACE(base.c_str());
    for (IString name : {base, base + "1", IString(base).lowerCase(), IString(base).upperCase(),
                         IString(base).lowerCase() + "0"}) {
      EXPECT_TRUE(InfoCheckNameItem::isValidCppName(name)) << name;
      EXPECT_TRUE(InfoCheckNameItem::isValidJavaName(name)) << name;
    }
  }
  for (unsigned long id : {950ul, 951ul, 952ul, 800ul, 801ul, 802ul, 803ul, 804ul, 805ul, 806ul}) {
    IString text = messages->loadString(id);
    SCOPED_TRACE(text.c_str());
    // Safe inside a string literal or a comment of either language.
    EXPECT_EQ(text.indexOfAnyOf("\"\\\n\r"), 0u);
    EXPECT_FALSE(text.includes("*/"));
  }
}

}  // namespace
