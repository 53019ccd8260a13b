// IMessageBox, IFileDialog and the Qt box service.
#include "trellis-gui/imsgbox.hpp"

#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis-gui/screencolormap.hpp"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>
#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>

#include <filesystem>

namespace {
IQtBoxService qtService;
IBoxService* installed = &qtService;

QWidget* ownerWidget(IWindow* owner) {
  QWidget* w = owner ? owner->widget() : nullptr;
  return w ? w->window() : nullptr;
}
}  // namespace

IMessageBox::IMessageBox(IWindow* owner) : owner_(owner) {}
IMessageBox::~IMessageBox() = default;

IMessageBox& IMessageBox::setTitle(const IString& title) {
  title_ = title;
  return *this;
}

IMessageBox& IMessageBox::setMessageSource(unsigned long number, std::vector<IString> arguments) {
  number_ = number;
  arguments_ = std::move(arguments);
  return *this;
}

IMessageBox::Response IMessageBox::show(const IString& text, const Style& style, unsigned long helpId) {
  IWindow::checkGuiThread("IMessageBox::show");
  IBoxRequest request;
  request.kind = IBoxRequest::message;
  request.owner = owner_;
  request.number = number_;
  request.arguments = arguments_;
  request.text = text;
  request.title = title_;
  request.style = style;
  request.helpId = helpId;
  return IBoxService::current().messageBox(request);
}

IBoxService::~IBoxService() = default;

IBoxService& IBoxService::current() { return *installed; }

IBoxService* IBoxService::install(IBoxService* service) {
  IBoxService* old = installed;
  installed = service ? service : &qtService;
  return old;
}

IMessageBox::Response IQtBoxService::messageBox(const IBoxRequest& request) {
  using MB = IMessageBox;
  const MB::Style s = request.style;
  QMessageBox box(ownerWidget(request.owner));
  box.setWindowTitle(toQString(request.title));
  box.setText(toQString(request.text));
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (s.has(MB::informationIcon)) icon = QMessageBox::Information;
  if (s.has(MB::queryIcon)) icon = QMessageBox::Question;
  if (s.has(MB::warningIcon)) icon = QMessageBox::Warning;
  if (s.has(MB::errorIcon)) icon = QMessageBox::Critical;
  box.setIcon(icon);
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  if (s.has(MB::okCancelButton)) buttons = QMessageBox::Ok | QMessageBox::Cancel;
  if (s.has(MB::cancelButton)) buttons = QMessageBox::Cancel;
  if (s.has(MB::yesNoButton)) buttons = QMessageBox::Yes | QMessageBox::No;
  if (s.has(MB::yesNoCancelButton)) buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  if (s.has(MB::retryCancelButton)) buttons = QMessageBox::Retry | QMessageBox::Cancel;
  if (s.has(MB::abortRetryIgnoreButton)) buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  box.setStandardButtons(buttons);
  IScreenColormap::watch();
  IScreenColormap::use(&box);
  // The platform's texts mark Yes and No but not OK or Cancel: every
  // button gets a letter, none of them taken twice.
  QString used;
  for (QAbstractButton* button : box.buttons())
    if (QChar letter = IKeyboard::mnemonicOf(button->text()); !letter.isNull()) used += letter;
  for (QAbstractButton* button : box.buttons())
    if (IKeyboard::mnemonicOf(button->text()).isNull()) button->setText(IKeyboard::withMnemonic(button->text(), used));
  switch (box.exec()) {
    case QMessageBox::Ok: return s.has(MB::enterButton) ? MB::enter : MB::ok;
    case QMessageBox::Cancel: return MB::cancel;
    case QMessageBox::Yes: return MB::yes;
    case QMessageBox::No: return MB::no;
    case QMessageBox::Retry: return MB::retry;
    case QMessageBox::Abort: return MB::abort;
    case QMessageBox::Ignore: return MB::ignore;
    default: return s.has(MB::yesNoButton) ? MB::no : MB::cancel;  // closed without a button
  }
}

namespace {

// Characters that make a name a pattern of names.
bool isPattern(const QString& name) {
  return name.contains(u'*') || name.contains(u'?') || name.contains(u'[');
}

// A file dialog in which a typed pattern ("*.kiv", "order?.kiv") chooses
// the names shown, never a file: Return with one in the name field shows
// the folder's files that match it, as the dialog's filter, and the field
// is emptied for the name.
class FileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;

  void accept() override {
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text().trimmed() : QString();
    if (fileMode() != QFileDialog::Directory && isPattern(QFileInfo(typed).fileName())) {
      QStringList filters = nameFilters();
      filters.removeAll(typed);
      filters.prepend(typed);
      setNameFilters(filters);
      selectNameFilter(typed);
      name->clear();
      return;
    }
    // Looked at before the dialog's own look, which asks about replacing a
    // file that is there: a name found free here was taken as a new one,
    // and a file that appears under it later was never agreed to.
    if (acceptMode() == QFileDialog::AcceptSave && !selectedFiles().isEmpty()) {
      std::error_code ignored;
      const auto there = std::filesystem::symlink_status(QFile::encodeName(selectedFiles().first()).toStdString(), ignored);
      setProperty(nameWasFreeProperty, there.type() == std::filesystem::file_type::not_found);
    }
    QFileDialog::accept();
  }

  // The dialog's property that says whether the accepted name was free.
  static constexpr const char* nameWasFreeProperty = "kivNameWasFree";
};

// The dialog's own labels of its folder and type choices have no letter and
// name no field, and its name label has none in folder mode: each label
// leads to its field by a letter no button or other label of the dialog
// takes.
void letterFieldLabels(QFileDialog* dialog) {
  QString used;
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (QChar c = IKeyboard::mnemonicOf(button->text()); !c.isNull()) used += c;
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (QChar c = IKeyboard::mnemonicOf(label->text()); !c.isNull()) used += c;
  const std::pair<const char*, const char*> pairs[] = {
      {"lookInLabel", "lookInCombo"}, {"fileNameLabel", "fileNameEdit"}, {"fileTypeLabel", "fileTypeCombo"}};
  for (const auto& [labelName, fieldName] : pairs) {
    auto* label = dialog->findChild<QLabel*>(labelName);
    auto* field = dialog->findChild<QWidget*>(fieldName);
    if (!label || !field) continue;
    label->setBuddy(field);
    if (IKeyboard::mnemonicOf(label->text()).isNull()) label->setText(IKeyboard::withMnemonic(label->text(), used));
  }
}

}  // namespace

std::unique_ptr<QFileDialog> IQtBoxService::makeFileDialog(const IBoxRequest& request) {
  // The initial text is a file to select, never a pattern: the filter says
  // which names are shown.
  QString initial = toQString(request.text);
  if (isPattern(QFileInfo(initial).fileName())) {
    const qsizetype slash = initial.lastIndexOf(u'/');
    initial = slash < 0 ? QString() : initial.left(slash + 1);
  }
  auto dialog = std::make_unique<FileDialog>(ownerWidget(request.owner), toQString(request.title), initial,
                                             toQString(request.filter));
  if (request.kind == IBoxRequest::folder) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
  } else if (request.kind == IBoxRequest::openFile) {
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    // A name typed without an extension gets the one of the filter, as the
    // dialog's own filter would otherwise hide the saved file from Open; the
    // question about replacing a file then asks about the name with it.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^ ()*]+)\\)"));
    QRegularExpressionMatch found = single.match(toQString(request.filter));
    if (found.hasMatch()) dialog->setDefaultSuffix(found.captured(1));
  }
  dialog->setViewMode(QFileDialog::Detail);
  letterFieldLabels(dialog.get());
  // Sizes, types and dates are shown whole: each column takes the width of
  // its widest text, and the dialog grows to hold the columns without
  // scrolling sideways whenever the folder shown has been read.
  auto* files = dialog->findChild<QTreeView*>();
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (files && model) {
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setStretchLastSection(false);
    QFileDialog* shown = dialog.get();
    QObject::connect(model, &QFileSystemModel::directoryLoaded, shown, [shown, files] {
      files->doItemsLayout();
      int need = files->header()->length() + 2 * files->frameWidth() + files->verticalScrollBar()->sizeHint().width();
      if (files->width() < need) shown->resize(shown->width() + need - files->width(), shown->height());
    });
  }
  return dialog;
}

IString IQtBoxService::fileDialog(const IBoxRequest& request) {
  std::unique_ptr<QFileDialog> dialog = makeFileDialog(request);
  IScreenColormap::watch();
  IScreenColormap::use(dialog.get());
  for (;;) {
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return IString();
    const QString chosen = dialog->selectedFiles().first();
    // A dialog of the desktop's own may hand back a pattern as a name: it
    // is shown again rather than taken.
    if (isPattern(QFileInfo(chosen).fileName())) continue;
    if (request.nameWasFree) {
      // A dialog of the desktop's own never runs the accept above: the name
      // is looked at now.
      const QVariant noted = dialog->property(FileDialog::nameWasFreeProperty);
      std::error_code ignored;
      *request.nameWasFree =
          noted.isValid() ? noted.toBool()
                          : std::filesystem::symlink_status(QFile::encodeName(chosen).toStdString(), ignored).type() ==
                                std::filesystem::file_type::not_found;
    }
    return fromQString(chosen);
  }
}

void IQtBoxService::showWindow(const IBoxRequest& request) {
  if (request.present) request.present();
}

namespace {
IString fileRequest(IBoxRequest::Kind kind, IWindow* owner, const IString& title, const IString& initialFile,
                    const IString& filter, bool* nameWasFree = nullptr) {
  IBoxRequest request;
  // A service that does not tell leaves the name taken for one to replace.
  if (nameWasFree) *nameWasFree = false;
  request.nameWasFree = nameWasFree;
  request.kind = kind;
  request.owner = owner;
  request.title = title;
  request.text = initialFile;
  request.filter = filter;
  return IBoxService::current().fileDialog(request);
}
}  // namespace

IString IFileDialog::open(IWindow* owner, const IString& title, const IString& initialFile, const IString& filter) {
  return fileRequest(IBoxRequest::openFile, owner, title, initialFile, filter);
}

IString IFileDialog::save(IWindow* owner, const IString& title, const IString& initialFile, const IString& filter,
                         bool* nameWasFree) {
  return fileRequest(IBoxRequest::saveFile, owner, title, initialFile, filter, nameWasFree);
}

IString IFileDialog::folder(IWindow* owner, const IString& title, const IString& initialFolder) {
  return fileRequest(IBoxRequest::folder, owner, title, initialFolder, IString());
}
