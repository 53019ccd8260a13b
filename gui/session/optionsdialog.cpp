// The options dialog and its generation-directory fields.
#include "session/optionsdialog.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guitext.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis/filegate.hpp"
#include "trellis/itrace.hpp"

#include <QFontMetrics>
#include <QPushButton>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

// Edits the target directory in controls and leaves the model alone until the choice is applied.
// OptionsDialog builds one OptionsDialogControl, which owns the two property views and observes
// them. A click or keystroke becomes a notification, and windowNotification answers it by changing
// only the fields and the preview. On OK, performAction checks the folder before the base class
// applies the values, and closeDialog then asks whether the dialog has to stay open.
const INotificationId GenerateDirectoryType::CwdSelectedId = "GenerateDirectoryType::CwdSelectedId";
const INotificationId GenerateDirectoryType::UwdSelectedId = "GenerateDirectoryType::UwdSelectedId";
const INotificationId GenerateDirectory::UwdUpdateId = "GenerateDirectory::UwdUpdateId";

namespace {
// The open options dialogs, one per settings object.
ObjectViewObserver& optionsViews() {
  // Created on first use and never deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static ObjectViewObserver* frames = new ObjectViewObserver;
  return *frames;
}

// Takes the next number of the counter that other session windows share, so each control gets an
// id of its own.
unsigned long nextId() { return SchemaRes::fNextResourceId++; }
using kivgui::guiText;
// Gives "1" or "0". The model's flag and the radio buttons both pass through here, so their texts
// can be compared directly.
IString optionFlagText(bool flag) { return IString(flag ? 1UL : 0UL); }
}  // namespace

// ---- OptionsDialog

void OptionsDialog::open(IWindow* owner, KivSettings* settings) {
  KIV_ASSERT(settings);
  if (optionsViews().showViews(settings)) return;
  auto* dialog = new OptionsDialog(owner, settings);
  static_cast<KivClient*>(dialog)->populateView();
  // Registered only after its controls exist: if populateView throws, no half-built dialog is
  // entered for these settings.
  optionsViews().addView(settings, dialog);
}

OptionsDialog* OptionsDialog::openDialogOf(KivSettings* settings) {
  // The list holds frames of other kinds too, so the cast picks out the options dialogs and the
  // settings pointer decides among them.
  for (IFrameWindow* frame : ViewList::fOpenedViews)
    if (auto* dialog = dynamic_cast<OptionsDialog*>(frame); dialog && dialog->settings_ == settings) return dialog;
  return nullptr;
}

OptionsDialog::OptionsDialog(IWindow* owner, KivSettings* settings)
    : KivDialog(guiText(titleTextId), IString(), helpTableId, IResourceId(frameId), owner), owner_(owner),
      settings_(settings) {
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
}

KivButtonBar* OptionsDialog::createButtonBar() { return new KivBasicButtons(this, this); }

void OptionsDialog::closeDialog() {
  // Asking also clears the flag, so only this one close is held back and a later Cancel gets
  // through.
  if (control_ && control_->takeStayOpen()) {
    control_->directoryView()->entryField()->setFocus();
    return;
  }
  KivDialog::closeDialog();
}

IWindow* OptionsDialog::createClientControls() {
  control_ = new OptionsDialogControl(this, this, settings_);
  control_->populateView();
  return control_;
}

// ---- OptionsDialogControl

OptionsDialogControl::OptionsDialogControl(IWindow* parent, KivClient* parentClient, KivSettings* settings)
    : IMultiCellCanvas(windowId, parent), KivClient(parentClient), settings_(settings) {}

// The two views are members, so they are destroyed before the canvas base and its child windows;
// their handlers can still detach from live controls.
OptionsDialogControl::~OptionsDialogControl() = default;

IWindow* OptionsDialogControl::createClientControls() {
  type_ = std::make_unique<GenerateDirectoryType>(this, this);
  type_->populateView();
  handleNotificationsFor(*type_);
  directory_ = std::make_unique<GenerateDirectory>(this, this);
  directory_->populateView();
  // Observed only after populateView: windowNotification uses browse_ and effective_, which are
  // still null here, so nothing sent while the field is being filled may reach it.
  handleNotificationsFor(*directory_);
  // The label of the directory field is the user-directory button.
  directory_->labelControl()->hide();
  // No click has been reported yet, so the starting state is set by hand; the Browse button below
  // copies it from the field.
  if (type_->controlValue().asInt() != 0) directory_->entryField()->disable();

  auto* group = new IGroupBox(nextId(), this, guiText(kTextPutGeneratedFilesIn));

  // The user's directory can be typed or chosen in a folder dialog.
  browse_ = new IPushButton(nextId(), this, nullptr, guiText(browseTextId));
  browse_->setEnabled(directory_->entryField()->isEnabled());
  QObject::connect(browse_, &QPushButton::clicked, browse_, [this] { IWindow::guarded([this] { browse(); }); });

  effectiveLabel_ = new IStaticText(nextId(), this, guiText(kTextGeneratedFilesGoTo));
  effective_ = new IEntryField(nextId(), this);
  effective_->enableDataUpdate(false);
  effectiveLabel_->setBuddy(effective_);
  effective_->setLimit(256);
  // The preview starts with the model's answer; later texts come from the controls, whose values
  // the model does not have yet.
  effective_->setText(codaModel::instance()->getGenToDirectory());
  effective_->setBackgroundColor(IWindow::dialogBackground);

  // The numbers are column, row, columns spanned and rows spanned. The group box at 2, 2 with
  // spans 25 and 5 covers columns 2 to 26 and rows 2 to 6, which encloses the radio buttons in row
  // 4 and the field and Browse button in row 5.
  addToCell(type_->clientControl(), 3, 4, 23, 1);
  addToCell(directory_->entryField(), 6, 5, 18, 1);
  addToCell(browse_, 25, 5, 1, 1);
  addToCell(group, 2, 2, 25, 5);
  addToCell(effectiveLabel_, 2, 8, 25, 1);
  addToCell(effective_, 2, 9, 25, 1);
  // The frame lies under the controls it surrounds, which take the clicks.
  group->lower();

  QFontMetrics metrics(font());
  long cellWidth = metrics.averageCharWidth(), cellHeight = metrics.height();
  // Columns 5 to 23 take up extra width, so the directory field in columns 6 to 23 grows with the
  // dialog. Column 24 stays a fixed gap before the Browse button, and column 27 and row 10 are
  // fixed margins.
  for (unsigned long column = 5; column <= 23; ++column) setColumnWidth(column, cellWidth, true);
  setColumnWidth(24, cellWidth, false);
  setColumnWidth(27, cellWidth, false);
  setRowHeight(10, cellHeight, false);
  return this;
}

void OptionsDialogControl::browse() {
  // An empty field starts the folder dialog in the current directory. An empty result leaves field
  // and preview as they were.
  IString start = directory_->controlValue();
  if (start.isEmpty()) start = codaEnv::getCWD();
  IString chosen = IFileDialog::folder(this, guiText(browseTitleId), start);
  if (chosen.isEmpty()) return;
  // As if typed: the dialog counts as changed and the preview follows.
  directory_->entryField()->setText(chosen);
  directory_->controlChanged();
}

void OptionsDialogControl::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  // Disabling the field keeps its text. With /tmp/out typed, choosing the current directory shows
  // that directory in the preview, and switching back shows /tmp/out again.
  if (id == GenerateDirectoryType::CwdSelectedId) {
    directory_->entryField()->disable();
    browse_->disable();
    effective_->setText(codaEnv::getCWD());
  } else if (id == GenerateDirectoryType::UwdSelectedId) {
    directory_->entryField()->enable();
    browse_->enable();
    effective_->setText(directory_->controlValue());
  } else if (id == GenerateDirectory::UwdUpdateId) {
    effective_->setText(directory_->controlValue());
  }
}

void OptionsDialogControl::performAction() {
  // Checked when it is given, not first at Generate, which would only say
  // that the folder cannot be made current.
  bool changed = type_->controlValue() != type_->property() || directory_->controlValue() != directory_->property();
  if (changed && type_->controlValue().asInt() == 0) {
    IString folder = directory_->controlValue();
    if (!folder.isEmpty()) {
      IString problem = codaEnv::folderProblem(folder);
      struct stat status {};
      // The tests depend on their order: stat runs only for a folder with a problem, and errno is
      // read only after stat has failed. A problem other than a missing path skips the question
      // and is thrown below.
      if (!problem.isEmpty() && ::stat(folder.c_str(), &status) != 0 && errno == ENOENT) {
        // A folder that is not there yet: the user may want it made, as a
        // new project's output folder often is.
        KivWarningBox question(this, problem + " " + guiText(kTextMakeFolderQuestion),
                               guiText(OptionsDialog::titleTextId), IMessageBox::yesNoButton, 0);
        if (!question.isYes()) {
          // A plain return would let the dialog close; this flag is what makes closeDialog keep it
          // open.
          stayOpen_ = true;
          return;
        }
        if (!fileGate::makeFolders(folder.str()))
          throw IException(KivMessages::instance()->loadString(KIV_MSG_FOLDER_REFUSED, folder, std::strerror(errno)));
        // Checked again because a new folder may still be unusable, and because the old problem
        // text would otherwise be thrown even after the folder was made.
        problem = codaEnv::folderProblem(folder);
      }
      if (!problem.isEmpty()) throw IException(problem);
    }
  }
  // Reached only when no check has objected, so a refused folder leaves both model values
  // unchanged.
  KivClient::performAction();
}

// ---- GenerateDirectoryType

GenerateDirectoryType::GenerateDirectoryType(KivClient* parentClient, IWindow* parentControl)
    : PropertyView(parentClient), parentClient_(parentClient), parentControl_(parentControl) {
  setImmediateAction(false);
  enableNotification();
}

// Defined here, where CwdSelectHandler is complete, as the unique_ptr needs the full type to
// delete it.
GenerateDirectoryType::~GenerateDirectoryType() = default;

IWindow* GenerateDirectoryType::createClientControls() {
  canvas_ = new ISetCanvas(nextId(), parentControl_);
  canvas_->setDeckOrientation(ISetCanvas::verticalDecks);
  canvas_->setDeckCount(1);
  cwd_ = new IRadioButton(nextId(), canvas_, guiText(kTextCurrentDirectory));
  uwd_ = new IRadioButton(nextId(), canvas_, guiText(kTextThisDirectory));
  if (property().asInt() != 0)
    cwd_->select();
  else
    uwd_->select();
  // Attached after the first selection, so that showing the model's flag is not taken for a click
  // by the user.
  handler_ = std::make_unique<CwdSelectHandler>(*this, canvas_);
  disableChange();
  return canvas_;
}

void GenerateDirectoryType::resetControls() {
  // Either button shows the flag, so that the pair always agrees with it.
  if (property().asInt() != 0)
    cwd_->select();
  else
    uwd_->select();
}

void GenerateDirectoryType::controlChanged() {
  PropertyView::controlChanged();
  // The selection is read at this moment, so observers are told the state after the click.
  notifyObservers(controlValue().asInt() != 0 ? CwdSelectedId : UwdSelectedId);
}

IString GenerateDirectoryType::property() const {
  IString value = optionFlagText(codaModel::instance()->isGenToCWD());
  ITrace::write(IString("Cwd current value: ") + value);
  return value;
}

// Before the buttons exist this gives "0", the same as the user's directory.
IString GenerateDirectoryType::controlValue() { return optionFlagText(cwd_ && cwd_->isSelected()); }

void GenerateDirectoryType::setProperty(const IString& value) {
  ITrace::write(IString("Proposed Cwd value: ") + value);
  codaModel::instance()->setGenToCWD(value.asInt() != 0);
  ITrace::write(IString("Model CWD changed to: ") + property());
}

// ---- GenerateDirectory

GenerateDirectory::GenerateDirectory(KivClient* parentClient, IWindow* parentControl)
    : PropertyLabeledField(parentClient, parentControl, IString(), defaultStyle()) {
  setImmediateAction(false);
  enableNotification();
}

// This is the text the field edits; the preview starts from getGenToDirectory instead.
IString GenerateDirectory::property() const { return codaModel::instance()->getGenDirectory(); }

void GenerateDirectory::setProperty(const IString& value) { codaModel::instance()->setGenDirectory(value); }

void GenerateDirectory::controlChanged() {
  PropertyView::controlChanged();
  notifyObservers(UwdUpdateId);
}

GenerateDirectory::~GenerateDirectory() = default;

IWindow* GenerateDirectory::createClientControls() {
  IWindow* control = PropertyLabeledField::createClientControls();
  // Both handlers attach to the entry field, which exists only after the base class has created
  // its controls.
  editHandler_ = std::make_unique<EditHandler>(*this, entryField());
  // The newest handler is asked first: before the field's own, which would
  // keep an Enter that commits.
  enterHandler_ = std::make_unique<EnterHandler>(*this, entryField());
  return control;
}

GenerateDirectory::EditHandler::EditHandler(GenerateDirectory& view, IWindow* entry) : view_(view), entry_(entry) {
  handleEventsFor(entry_);
}

GenerateDirectory::EditHandler::~EditHandler() { stopHandlingEventsFor(entry_); }

bool GenerateDirectory::EditHandler::edit(IControlEvent&) {
  view_.notifyObservers(UwdUpdateId);
  return false;  // the field's own edit handling goes on
}

GenerateDirectory::EnterHandler::EnterHandler(GenerateDirectory& view, IWindow* entry) : view_(view), entry_(entry) {
  handleEventsFor(entry_);
}

GenerateDirectory::EnterHandler::~EnterHandler() { stopHandlingEventsFor(entry_); }

bool GenerateDirectory::EnterHandler::virtualKeyPress(IKeyboardEvent& event) {
  // Both Enter codes commit, and do so before the false below lets the key travel on to the
  // dialog.
  if (event.virtualKey() == IKeyboardEvent::enter || event.virtualKey() == IKeyboardEvent::newLine)
    commitPropertyChange(view_);
  return false;
}

// ---- CwdSelectHandler

CwdSelectHandler::CwdSelectHandler(PropertyView& view, ISetCanvas* canvas) : view_(view), canvas_(canvas) {
  // Listening on the canvas that holds both radio buttons lets one handler serve the pair.
  handleEventsFor(canvas_);
}

CwdSelectHandler::~CwdSelectHandler() { stopHandlingEventsFor(canvas_); }

bool CwdSelectHandler::selected(IControlEvent&) {
  // The call is virtual and lands in GenerateDirectoryType, which marks the change and notifies
  // the dialog's controls.
  view_.controlChanged();
  return true;
}
