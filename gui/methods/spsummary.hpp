// spsummary.hpp - the stored procedures of one database.
//
// One frame per database shows two lists: the procedure names that the
// database's catalog offers (read on request through the catalog plug-in,
// in the background except for ODBC, whose catalog is read on the calling
// thread) and the procedures the mapping registers. A catalog procedure is
// registered with its parameters read from the catalog; registered ones are
// added and modified through the stored-procedure dialogs, copied under the
// next free name and deleted (after a question when calls use them).
//
// While a catalog read or add runs every frame is disabled; only the list
// that started it reacts to the model's answer.
#pragma once

#include "framework/collectionlistview.hpp"
#include "framework/guiapi.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivdialog.hpp"
#include "framework/windowobserver.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class DbInfo;
class SPSummaryDlgCtrl;

class KIV_GUI_API SPSummaryDlg : public KivDialog {
public:
  static constexpr unsigned long frameId = 7400;
  static constexpr unsigned long helpTable = 7450;

  // One frame per database: an open one is brought forward.
  static void open(IWindow* owner, DbInfo* db);
  // The open frame of the database, or null.
  static SPSummaryDlg* openFrameOf(DbInfo* db);

  SPSummaryDlg(IWindow* owner, DbInfo* db);
  ~SPSummaryDlg() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  void enableChange(bool) override {}
  void disableChange() override {}

  SPSummaryDlgCtrl* control() const { return control_; }

private:
  DbInfo* db_;
  SPSummaryDlgCtrl* control_ = nullptr;
  IWindow* owner_;
};

class DbSpListBox;
class SpListBox;

class SPSummaryDlgCtrl : public IMultiCellCanvas, public KivClient {
public:
  static constexpr unsigned long windowId = 32776;

  SPSummaryDlgCtrl(KivDialog* dialog, KivClient* owner, DbInfo* db);
  ~SPSummaryDlgCtrl() override;
  IWindow* createClientControls() override;

  DbSpListBox* catalogList() const { return catalogList_.get(); }
  SpListBox* registeredList() const { return registeredList_.get(); }

private:
  std::unique_ptr<DbSpListBox> catalogList_;
  std::unique_ptr<SpListBox> registeredList_;
  DbInfo* db_;
  KivDialog* dialog_;
};

// The catalog's procedure names; filled by the first read.
class DbSpListBox : public CollectionListView, public KivWindowObserver {
public:
  DbSpListBox(KivClient* owner, SPSummaryDlgCtrl* control, KivDialog* dialog, DbInfo* db);
  ~DbSpListBox() override;

  KivButtonBar* createButtonBar() override;
  ISequence<IString>& itemSequence() override { return names_; }
  // Reads the catalog's procedure names.
  void addAction() override;
  // Registers the selected catalog procedure with its parameters.
  void copyAction() override;
  void windowNotification(const INotificationEvent& event) override;
  // The database's end and the ends of the list's own reads and copies.
  bool concernsWindows(const INotificationEvent& event) const override;

  bool isWaiting() const { return waiting_; }

private:
  template <class Start>
  void startModelOperation(Start&& start);
  void operationEnded();

  SPSummaryDlgCtrl* control_;
  KivDialog* dialog_;
  DbInfo* db_;
  ISequence<IString> names_{100};
  bool waiting_ = false;
};

// The procedures the database registers.
class SpListBox : public CollectionListView, public KivWindowObserver {
public:
  SpListBox(KivClient* owner, SPSummaryDlgCtrl* control, KivDialog* dialog, DbInfo* db);
  ~SpListBox() override;

  KivButtonBar* createButtonBar() override;
  ISequence<IString>& itemSequence() override;
  void addAction() override;
  void modifyAction() override;
  // Asks first when calls use the procedure; deletes only on Yes.
  void deleteAction() override;
  // Registers a copy under the selected name followed by the first free
  // number.
  void copyAction() override;
  void windowNotification(const INotificationEvent& event) override;

private:
  IString selectedName() const;

  SPSummaryDlgCtrl* control_;
  KivDialog* dialog_;
  DbInfo* db_;
  ISequence<IString> names_{100};
};

// Read catalog (add) and Register (copy) of the catalog list.
class KivDbSpButtons : public KivEditButtonBar {
public:
  KivDbSpButtons(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;

  KivPushButton* readButton() const { return read_; }
  KivPushButton* registerButton() const { return register_; }

private:
  KivPushButton* read_;
  KivPushButton* register_;
};
