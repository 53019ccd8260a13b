// Message boxes, file dialogs and the box service.
//
// Every box the system shows (message boxes, questions, file dialogs, help
// and the product-information box) is one IBoxRequest handed to the box
// service. The installed service is IQtBoxService, which shows modal Qt
// dialogs; tests install a scripted service that records each request and
// returns scripted answers, so no box ever waits for a person in a test.
#pragma once

#include <memory>

#include "trellis-gui/iwindow.hpp"

#include <functional>
#include <vector>

class IMessageBox {
public:
  enum Response { unknown = 0, ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7, enter = 8 };

  class Style {
  public:
    constexpr Style(unsigned long bits = 0) : bits_(bits) {}
    constexpr unsigned long asUnsignedLong() const { return bits_; }
    constexpr bool has(const Style& s) const { return (bits_ & s.bits_) == s.bits_ && s.bits_ != 0; }
    friend constexpr Style operator|(Style a, Style b) { return Style(a.bits_ | b.bits_); }
    friend constexpr bool operator==(Style, Style) = default;

  private:
    unsigned long bits_;
  };

  // Buttons (one set), icons (one), modality and the rest.
  static const Style okButton, okCancelButton, cancelButton, enterButton, yesNoButton, yesNoCancelButton, retryCancelButton, abortRetryIgnoreButton, noIcon, informationIcon, queryIcon, warningIcon, errorIcon, applicationModal, systemModal, moveable;

  explicit IMessageBox(IWindow* owner);
  virtual ~IMessageBox();

  IMessageBox& setTitle(const IString& title);
  const IString& title() const { return title_; }
  // Where the text came from, for the record of the box service: a message
  // number and its arguments (0 and none for a plain text).
  IMessageBox& setMessageSource(unsigned long number, std::vector<IString> arguments = {});

  // Shows the box modally; returns the user's answer.
  Response show(const IString& text, const Style& style, unsigned long helpId = 0);

  IWindow* owner() const { return owner_; }

private:
  IWindow* owner_;
  IString title_;
  unsigned long number_ = 0;
  std::vector<IString> arguments_;
};

inline const IMessageBox::Style IMessageBox::okButton{0x1};
inline const IMessageBox::Style IMessageBox::okCancelButton{0x2};
inline const IMessageBox::Style IMessageBox::cancelButton{0x4};
inline const IMessageBox::Style IMessageBox::enterButton{0x8};
inline const IMessageBox::Style IMessageBox::yesNoButton{0x10};
inline const IMessageBox::Style IMessageBox::yesNoCancelButton{0x20};
inline const IMessageBox::Style IMessageBox::retryCancelButton{0x40};
inline const IMessageBox::Style IMessageBox::abortRetryIgnoreButton{0x80};
inline const IMessageBox::Style IMessageBox::noIcon{0x100};
inline const IMessageBox::Style IMessageBox::informationIcon{0x200};
inline const IMessageBox::Style IMessageBox::queryIcon{0x400};
inline const IMessageBox::Style IMessageBox::warningIcon{0x800};
inline const IMessageBox::Style IMessageBox::errorIcon{0x1000};
inline const IMessageBox::Style IMessageBox::applicationModal{0x2000};
inline const IMessageBox::Style IMessageBox::systemModal{0x4000};
inline const IMessageBox::Style IMessageBox::moveable{0x8000};

struct IBoxRequest {
  enum Kind { message, openFile, saveFile, folder, help, productInformation };
  Kind kind = message;
  IWindow* owner = nullptr;
  unsigned long number = 0;        // message or help panel number
  std::vector<IString> arguments;  // of the message
  IString text;                    // message text; file dialog: initial file name
  IString title;
  IMessageBox::Style style;
  unsigned long helpId = 0;
  IString filter;                  // file dialog: "Mapping files (*.kiv)" ...
  // Save dialog: where not null, set to whether nothing at all was at the
  // chosen name when the user took it (no question about replacing a file
  // was due), so that the save can refuse a file that appeared since.
  bool* nameWasFree = nullptr;
  // Help and product information: shows the real window. The service calls
  // it; a scripted service records the request and leaves it.
  std::function<void()> present;
};

class IBoxService {
public:
  virtual ~IBoxService();
  // A message box or question: the answer.
  virtual IMessageBox::Response messageBox(const IBoxRequest& request) = 0;
  // A file dialog: the chosen path, empty when cancelled.
  virtual IString fileDialog(const IBoxRequest& request) = 0;
  // Help windows and the product-information box.
  virtual void showWindow(const IBoxRequest& request) = 0;

  static IBoxService& current();
  // Installs a service (null: the Qt one); returns the one it replaces.
  static IBoxService* install(IBoxService* service);
};

class QFileDialog;

class IQtBoxService : public IBoxService {
public:
  IMessageBox::Response messageBox(const IBoxRequest& request) override;
  IString fileDialog(const IBoxRequest& request) override;
  void showWindow(const IBoxRequest& request) override;

  // The dialog a file request shows, made but not run: Open and Save As
  // list the folder in detail, each column as wide as its widest text,
  // and the dialog grows to show the columns whole once the folder is read.
  static std::unique_ptr<QFileDialog> makeFileDialog(const IBoxRequest& request);
};

// File dialog through the box service.
class IFileDialog {
public:
  // Returns the chosen path, empty when the user cancelled.
  static IString open(IWindow* owner, const IString& title, const IString& initialFile, const IString& filter);
  // nameWasFree, where given, as IBoxRequest::nameWasFree; false for a
  // cancelled dialog.
  static IString save(IWindow* owner, const IString& title, const IString& initialFile, const IString& filter,
                      bool* nameWasFree = nullptr);
  // An existing folder; empty when the user cancelled.
  static IString folder(IWindow* owner, const IString& title, const IString& initialFolder);
};
