// The letter check every window picture goes through: letters of one
// window that clash, or that lead nowhere, are named; letters kept apart by
// a notebook's pages or by another window are not.
#include "testing/gui_support.hpp"

#include <gtest/gtest.h>

#include <QLabel>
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

}  // namespace
