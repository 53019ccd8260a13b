// The options dialog: the generation directory's choice, its preview, and
// the model changed only on OK.
#include "sessionfixture.hpp"

#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "session/kivaction.hpp"
#include "session/optionsdialog.hpp"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

class Options : public SessionTest {
protected:
  // The session window and the dialog opened from the Options menu.
  OptionsDialog* openDialog(bool toCurrentDirectory, const char* directory) {
    codaModel* model = useModel(Host::none);
    model->setGenToCWD(toCurrentDirectory);
    model->setGenDirectory(directory);
    model->resetDirty();
    model->setDirty(false);
    view_ = openView();
    view_->actions()->findAction(kCmdGenerateOptions)->performAction();
    OptionsDialog* dialog = OptionsDialog::openDialogOf(KivSettings::instance());
    if (dialog) dialog->show();
    return dialog;
  }
  void TearDown() override {
    if (OptionsDialog* dialog = OptionsDialog::openDialogOf(KivSettings::instance())) delete dialog;
    kivtest::processEvents();
    SessionTest::TearDown();
  }
  // A radio button takes clicks on its indicator and text only.
  static void clickRadio(IRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static void ok(OptionsDialog* dialog) {
    auto* bar = static_cast<KivBasicButtons*>(static_cast<KivClient*>(dialog)->buttonBar());
    QTest::mouseClick(bar->okButton(), Qt::LeftButton);
    kivtest::processEvents();
  }

  // A folder of that name in the test's scratch folder, made on first use:
  // the dialog refuses folders that do not exist.
  const char* at(const std::string& name) {
    std::string& path = folders_[name];
    if (path.empty()) {
      path = (scratch_.path() / name).string();
      std::filesystem::create_directories(path);
    }
    return path.c_str();
  }

  SessionView* view_ = nullptr;
  kiv::testing::ScopedScratchDir scratch_{"kiv-options-"};
  std::map<std::string, std::string> folders_;
};

TEST_F(Options, ThePreviewFollowsTheChoiceAndTheModelChangesOnlyOnOK) {
  OptionsDialog* dialog = openDialog(true, at("generated"));
  ASSERT_NE(dialog, nullptr);
  OptionsDialogControl* control = dialog->control();
  GenerateDirectoryType* type = control->typeView();
  IEntryField* entry = control->directoryView()->entryField();
  IEntryField* preview = control->effectiveDirectory();
  EXPECT_TRUE(type->currentDirectoryButton()->isSelected());
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_EQ(entry->text(), IString(at("generated")));
  EXPECT_EQ(preview->text(), codaEnv::getCWD());
  kivtest::saveShot(dialog, "options-dialog");

  // Layout: radio buttons, directory and its Browse button, frame, the
  // preview under its label.
  struct Cell {
    IWindow* control;
    std::vector<unsigned long> place;
  };
  const Cell cells[] = {
      {type->clientControl(), {3, 4, 23, 1}},
      {entry, {6, 5, 18, 1}},
      {control->browseButton(), {25, 5, 1, 1}},
      {control->effectiveLabel(), {2, 8, 25, 1}},
      {preview, {2, 9, 25, 1}},
  };
  for (const Cell& cell : cells) {
    unsigned long column, row, columns, rows;
    ASSERT_TRUE(control->cellOf(cell.control, column, row, columns, rows));
    EXPECT_EQ(std::vector<unsigned long>({column, row, columns, rows}), cell.place);
  }
  EXPECT_EQ(control->effectiveLabel()->text(), SchemaRes::instance()->loadString(kTextGeneratedFilesGoTo));
  EXPECT_FALSE(control->browseButton()->isEnabled());

  // The user's directory: the field opens and the preview shows its text.
  clickRadio(type->userDirectoryButton());
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_EQ(preview->text(), IString(at("generated")));
  entry->setFocus();
  entry->selectAll();
  QTest::keyClicks(entry, at("out"));
  EXPECT_EQ(preview->text(), IString(at("out")));
  kivtest::saveShot(dialog, "options-dialog-user-directory");
  // Back to the current directory and again to the user's.
  clickRadio(type->currentDirectoryButton());
  EXPECT_EQ(preview->text(), codaEnv::getCWD());
  EXPECT_FALSE(entry->isEnabled());
  clickRadio(type->userDirectoryButton());
  EXPECT_EQ(preview->text(), IString(at("out")));

  codaModel* model = codaModel::instance();
  EXPECT_TRUE(model->isGenToCWD());
  EXPECT_EQ(model->getGenDirectory(), IString(at("generated")));
  EXPECT_FALSE(model->isDirty());

  // A second open raises this dialog.
  view_->actions()->findAction(kCmdGenerateOptions)->performAction();
  EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), dialog);
  EXPECT_EQ(ViewList::instance()->numberOfViews(), 2u);

  ok(dialog);
  EXPECT_FALSE(model->isGenToCWD());
  EXPECT_EQ(model->getGenDirectory(), IString(at("out")));
  EXPECT_EQ(model->getGenToDirectory(), IString(at("out")));
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), nullptr);
}

TEST_F(Options, OKSetsOnlyWhatChanged) {
  // Nothing changed: neither setter runs and the model stays clean.
  OptionsDialog* dialog = openDialog(false, at("generated"));
  ASSERT_NE(dialog, nullptr);
  GenerateDirectoryType* type = dialog->control()->typeView();
  EXPECT_TRUE(type->userDirectoryButton()->isSelected());
  EXPECT_TRUE(dialog->control()->directoryView()->entryField()->isEnabled());
  EXPECT_EQ(dialog->control()->effectiveDirectory()->text(), IString(at("generated")));
  static_cast<KivClient*>(dialog)->performAction();
  EXPECT_FALSE(codaModel::instance()->isDirty());
  delete dialog;
  kivtest::processEvents();
  delete view_;
  kivtest::processEvents();

  // Only the choice changed: the flag is set, the directory stays.
  dialog = openDialog(true, at("generated"));
  type = dialog->control()->typeView();
  clickRadio(type->userDirectoryButton());
  ok(dialog);
  codaModel* model = codaModel::instance();
  EXPECT_FALSE(model->isGenToCWD());
  EXPECT_EQ(model->getGenDirectory(), IString(at("generated")));
  EXPECT_TRUE(model->isDirty());
}

TEST_F(Options, BrowseChoosesTheDirectoryAsTypingWould) {
  OptionsDialog* dialog = openDialog(false, at("generated"));
  ASSERT_NE(dialog, nullptr);
  OptionsDialogControl* control = dialog->control();
  ASSERT_TRUE(control->browseButton()->isEnabled());

  // Cancelled: nothing changes.
  boxes.answerFile(IString());
  QTest::mouseClick(control->browseButton(), Qt::LeftButton);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().kind, IBoxRequest::folder);
  EXPECT_EQ(boxes.last().text, IString(at("generated")));  // starts at the typed directory
  EXPECT_EQ(control->directoryView()->entryField()->text(), IString(at("generated")));

  boxes.answerFile(at("chosen"));
  QTest::mouseClick(control->browseButton(), Qt::LeftButton);
  EXPECT_EQ(control->directoryView()->entryField()->text(), IString(at("chosen")));
  EXPECT_EQ(control->effectiveDirectory()->text(), IString(at("chosen")));
  ok(dialog);
  EXPECT_EQ(codaModel::instance()->getGenDirectory(), IString(at("chosen")));
  EXPECT_TRUE(codaModel::instance()->isDirty());
}

// Enter presses OK, the dialog's default button, with the focus in the
// directory field after typing or on a radio button after choosing it; on
// a focused Cancel it presses Cancel.
TEST_F(Options, EnterPressesOkFromTheFieldAndTheRadioButtons) {
  struct Case {
    const char* what;
    bool toCurrentDirectory;
    std::function<void(OptionsDialogControl*)> edit;
    bool applied;
  };
  const Case cases[] = {
      {"directory typed", false,
       [this](OptionsDialogControl* control) {
         IEntryField* entry = control->directoryView()->entryField();
         entry->setFocus();
         entry->selectAll();
         QTest::keyClick(entry, Qt::Key_Delete);
         QTest::keyClicks(entry, at("typed"));
         QTest::keyClick(entry, Qt::Key_Return);
       },
       true},
      {"radio chosen", true,
       [](OptionsDialogControl* control) {
         IRadioButton* button = control->typeView()->userDirectoryButton();
         clickRadio(button);
         button->setFocus();
         QTest::keyClick(button, Qt::Key_Return);
       },
       true},
      {"Cancel focused", true,
       [](OptionsDialogControl* control) {
         clickRadio(control->typeView()->userDirectoryButton());
         auto* bar = static_cast<KivBasicButtons*>(control->parentClient()->buttonBar());
         // A focused button is one of the active window.
         control->window()->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(control->window()));
         bar->cancelButton()->setFocus();
         QTest::keyClick(bar->cancelButton(), Qt::Key_Return);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsDialog* dialog = openDialog(c.toCurrentDirectory, at("generated"));
    ASSERT_NE(dialog, nullptr);
    auto* bar = static_cast<KivBasicButtons*>(static_cast<KivClient*>(dialog)->buttonBar());
    EXPECT_EQ(dialog->defaultButton(), static_cast<QPushButton*>(bar->okButton()));
    c.edit(dialog->control());
    kivtest::processEvents();
    EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), nullptr) << "the dialog closed";
    EXPECT_EQ(codaModel::instance()->isDirty(), c.applied);
    if (OptionsDialog* left = OptionsDialog::openDialogOf(KivSettings::instance())) delete left;
    delete SessionView::getView();
    kivtest::processEvents();
  }
}

// A folder that generation could not use is refused on OK, saying what is
// wrong with it; one that is not there is offered to be made, and the
// answer No refuses it too. The dialog stays open with the typed name, the
// model as it was. Generation into such a folder says the same.
TEST_F(Options, AFolderThatCannotTakeTheFilesIsRefusedWithTheReason) {
  std::ofstream(std::string(at("plain")) + "/file") << "not a folder";
  const std::string missing = std::string(at("plain")) + "/missing", file = std::string(at("plain")) + "/file";
  const IString makeIt = " " + SchemaRes::instance()->loadString(kTextMakeFolderQuestion);
  struct Case {
    std::string folder;
    unsigned long message;
    IString after;  // what the box says after the message
  } const cases[] = {{missing, KIV_MSG_NO_SUCH_FOLDER, makeIt}, {file, KIV_MSG_NOT_A_FOLDER, IString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    OptionsDialog* dialog = openDialog(true, at("generated"));
    OptionsDialogControl* control = dialog->control();
    clickRadio(control->typeView()->userDirectoryButton());
    IEntryField* entry = control->directoryView()->entryField();
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, c.folder.c_str());
    boxes.clear();
    boxes.answer(IMessageBox::no);
    ok(dialog);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(c.message, c.folder.c_str()) + c.after);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), dialog) << "the dialog stays open";
    EXPECT_EQ(entry->text(), IString(c.folder.c_str()));
    EXPECT_TRUE(codaModel::instance()->isGenToCWD());
    EXPECT_EQ(codaModel::instance()->getGenDirectory(), IString(at("generated")));
    EXPECT_FALSE(codaModel::instance()->isDirty());
    delete dialog;
    kivtest::processEvents();
    delete SessionView::getView();
    kivtest::processEvents();

    // A mapping that names such a folder already: generation says why it
    // cannot go there.
    try {
      codaEnv::setCWD(c.folder.c_str());
      ADD_FAILURE() << "the folder was made current";
    } catch (const IException& e) {
      EXPECT_EQ(std::string(e.text()),
                (KivMessages::instance()->loadString(KIV_MSG_NO_CURRENT_DIRECTORY, c.folder.c_str()) + " " +
                 KivMessages::instance()->loadString(c.message, c.folder.c_str()))
                    .str());
    }
  }
}

// A folder that is not there yet, some levels deep, is made on OK when the
// user says Yes, and becomes the generation folder.
TEST_F(Options, AFolderThatIsNotThereIsMadeOnYes) {
  const std::string folder = std::string(at("plain")) + "/new/out";
  OptionsDialog* dialog = openDialog(true, at("generated"));
  OptionsDialogControl* control = dialog->control();
  clickRadio(control->typeView()->userDirectoryButton());
  IEntryField* entry = control->directoryView()->entryField();
  entry->setFocus();
  entry->selectAll();
  QTest::keyClick(entry, Qt::Key_Delete);
  QTest::keyClicks(entry, folder.c_str());
  boxes.clear();
  boxes.answer(IMessageBox::yes);
  ok(dialog);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(KIV_MSG_NO_SUCH_FOLDER, folder.c_str()) + " " +
                                   SchemaRes::instance()->loadString(kTextMakeFolderQuestion));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), nullptr) << "the dialog did not close";
  EXPECT_FALSE(codaModel::instance()->isGenToCWD());
  EXPECT_EQ(codaModel::instance()->getGenDirectory(), IString(folder.c_str()));
  EXPECT_EQ(codaModel::instance()->getGenToDirectory(), IString(folder.c_str()));
}

TEST_F(Options, CancelKeepsTheModelAndTheChoice) {
  OptionsDialog* dialog = openDialog(true, at("generated"));
  GenerateDirectoryType* type = dialog->control()->typeView();
  clickRadio(type->userDirectoryButton());
  auto* bar = static_cast<KivBasicButtons*>(static_cast<KivClient*>(dialog)->buttonBar());
  QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
  kivtest::processEvents();
  EXPECT_TRUE(boxes.shown().empty());  // reset first, so nothing to ask
  EXPECT_EQ(OptionsDialog::openDialogOf(KivSettings::instance()), nullptr);
  EXPECT_TRUE(codaModel::instance()->isGenToCWD());
  EXPECT_FALSE(codaModel::instance()->isDirty());
}

}  // namespace
