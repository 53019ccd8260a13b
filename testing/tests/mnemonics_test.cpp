// The letter check every window picture goes through: letters of one
// window that clash, or that lead nowhere, are named; letters kept apart by
// a notebook's pages or by another window are not.
#include "testing/gui_support.hpp"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

TEST(MnemonicCheck, NamesLettersThatClashOrLeadNowhere) {
  kivtest::guiApplication();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* close = new QPushButton("&Close");
  auto* copy = new QPushButton("&Copy");
  auto* label = new QLabel("&Name");
  auto* field = new QLineEdit;
  auto* hint = new QLabel("&Hint");
  auto* tabs = new QTabWidget;
  // Two pages of one notebook may share a letter: one shows at a time.
  tabs->addTab(new QPushButton("&Add"), "&First");
  tabs->addTab(new QPushButton("&Add"), "&Second");
  for (QWidget* widget : std::initializer_list<QWidget*>{close, copy, label, field, hint, tabs}) layout->addWidget(widget);
  label->setBuddy(field);
  QWidget other;
  new QPushButton("&Close", &other);
  window.show();
  other.show();
  kivtest::processEvents();

  const std::vector<std::string> problems = kivtest::mnemonicProblems(&window);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "label 'Hint' underlines H, which leads nowhere: it has no buddy",
                          "Alt+C is the letter of button 'Close', button 'Copy'",
                      }));

  copy->setText("Co&py");
  hint->setText("Hint");
  EXPECT_TRUE(kivtest::mnemonicProblems(&window).empty());
}

// A label beside a field, or right above one, names it: without a buddy
// its field has no letter. A label beside a button or another text, and a
// wrapped instruction, name no field.
TEST(MnemonicCheck, NamesFieldsWhoseLabelHasNoLetter) {
  kivtest::guiApplication();
  QWidget window;
  auto* grid = new QGridLayout(&window);
  auto* beside = new QLabel("Owner");
  auto* above = new QLabel("Statement");
  auto* byButton = new QLabel("Validate it");
  auto* byText = new QLabel("Schema");
  auto* instruction = new QLabel("Type a statement and press the button");
  instruction->setWordWrap(true);
  grid->addWidget(beside, 0, 0);
  grid->addWidget(new QLineEdit, 0, 1);
  grid->addWidget(byButton, 1, 0);
  grid->addWidget(new QPushButton("&Go"), 1, 1);
  grid->addWidget(byText, 2, 0);
  grid->addWidget(new QLabel("store"), 2, 1);
  grid->addWidget(above, 3, 0, 1, 2);
  grid->addWidget(new QPlainTextEdit, 4, 0, 1, 2);
  grid->addWidget(instruction, 5, 0, 1, 2);
  grid->addWidget(new QLineEdit, 6, 0, 1, 2);
  window.show();
  kivtest::processEvents();

  EXPECT_EQ(kivtest::mnemonicProblems(&window),
            (std::vector<std::string>{
                "label 'Owner' names a QLineEdit but has no letter leading to it: it has no buddy",
                "label 'Statement' names a QPlainTextEdit but has no letter leading to it: it has no buddy",
            }));
}

}  // namespace
