// The six pages of the mapping guide: overview, path (product, database and
// the choice between tables and a query), database (connect, filter, table
// list), query clause (name, clause, validation, tables and columns),
// access method (C++ variant) and class comment. Every page talks to the
// catalog only through WFModel and follows the model's notifications; it
// observes the model from its layout until it is destroyed.
#pragma once

#include "guidebook.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/icontrols.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/qualname.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"

class ISetCanvas;

class OverviewPage : public GuidePage {
public:
  enum : unsigned long { pageId = 16247, checkBoxId = 16117 };
  OverviewPage(KivGuideBook* book, WFModel& model);
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuide); }
  IBoolean isComplete(IString&) override { return true; }
  // The start-page choice changed, which only Done stores.
  bool isChanged() const override;
  ICheckBox* checkBox() const { return check_; }
  // The welcome text, one wrapped paragraph each.
  const std::vector<IStaticText*>& paragraphs() const { return lines_; }

protected:
  bool selected(IControlEvent& event) override;

private:
  std::vector<IStaticText*> lines_;
  ICheckBox* check_;
};

class PathPage : public GuidePage, public IEditHandler, public IObserver {
public:
  enum : unsigned long { pageId = 16003, poButtonId = 16001, voButtonId = 16002, productBoxId = 16012,
                         dbListId = 16013 };
  PathPage(KivGuideBook* book, WFModel& model);
  ~PathPage() override;
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuidePath); }
  IBoolean isComplete(IString& message) override;
  // A product or a database chosen, or the query path.
  bool isChanged() const override;
  IString changeLine() const override;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  void refreshProdBox();
  void refreshDbListBox();

  IRadioButton* poButton() const { return po_; }
  IRadioButton* voButton() const { return vo_; }
  IComboBox* productBox() const { return products_; }
  IListBox* databaseList() const { return databases_; }

protected:
  bool selected(IControlEvent& event) override;
  bool edit(IControlEvent& event) override;

private:
  void productChosen();
  bool productPicked_ = false;
  IRadioButton* po_;
  IRadioButton* vo_;
  IStaticText* heading_;
  IStaticText* pathHeading_;
  IStaticText* productLabel_;
  IComboBox* products_;
  IListBox* databases_;
  IStaticText* databaseLabel_;
  std::vector<IStaticText*> lines_;
};

class DataBasePage : public GuidePage, public IEditHandler, public IObserver, public ICommandHandler {
public:
  enum : unsigned long { pageId = 16004, connectId = 16023, selectAllId = 16024, deselectAllId = 16025,
                         ownerId = 16015, nameId = 16016, typeId = 16020, tableListId = 16022 };
  // The type kept when the type box names no available type.
  static constexpr unsigned long fallbackTypePosition = 4;

  DataBasePage(KivGuideBook* book, WFModel& model);
  ~DataBasePage() override;
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuideTables); }
  IBoolean isComplete(IString& message) override;
  // Connected, a filter field typed or tables chosen.
  bool isChanged() const override;
  IString changeLine() const override;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  void refreshTblistBox();
  void disableAllPBs();
  void disableCanvas() { canvas_->disable(); }
  void enableCanvas() { canvas_->enable(); }

  IPushButton* connectButton() const { return connect_; }
  IPushButton* selectAllButton() const { return selectAll_; }
  IPushButton* deselectAllButton() const { return deselectAll_; }
  IEntryField* ownerField() const { return owner_; }
  IEntryField* nameField() const { return name_; }
  IComboBox* typeBox() const { return type_; }
  IListBox* tableList() const { return tables_; }
  IStaticText* databaseLine() const { return dbLine_; }
  IGroupBox* filterBox() const { return filterBox_; }
  IStaticText* ownerLabel() const { return ownerLabel_; }

protected:
  bool command(ICommandEvent& event) override;
  bool edit(IControlEvent& event) override;
  bool selected(IControlEvent& event) override;
  bool enter(IControlEvent& event) override;

private:
  IStaticText* instruction_;
  IStaticText* dbLine_;
  IStaticText* listLabel_;
  IListBox* tables_;
  ISetCanvas* upperRow_;
  IPushButton* connect_ = nullptr;
  ISetCanvas* lowerRow_;
  IPushButton* selectAll_ = nullptr;
  IPushButton* deselectAll_ = nullptr;
  IGroupBox* filterBox_;
  IStaticText* ownerLabel_;
  IEntryField* owner_;
  IStaticText* nameLabel_;
  IEntryField* name_;
  IStaticText* typeLabel_;
  IComboBox* type_;
  ISequence<unsigned int> indexes_;
  ISequence<IString> types_;
  bool filterTyped_ = false;
};

class QueryClausePage : public GuidePage, public IObserver, public ICommandHandler, public IFocusHandler,
                        public IEditHandler {
public:
  enum : unsigned long { pageId = 16010, nameFieldId = 16058, clauseId = 16035, validateId = 16054,
                         tableBoxId = 16254, columnListId = 16034, statusId = 16246 };
  enum validateState { valid = 0, failed = 1, validEmpty = 2 };

  QueryClausePage(KivGuideBook* book, WFModel& model);
  ~QueryClausePage() override;
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuideQuery); }
  IBoolean isComplete(IString& message) override;
  // A class name or a statement typed.
  bool isChanged() const override { return typed_; }
  IString changeLine() const override;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  void getColumns();
  void refreshTblNames();
  void validateOK(validateState state);
  // Turned to: the columns of the table the box shows, when the list has
  // none yet.
  void pageSelected() override;

  IEntryField* nameField() const { return name_; }
  IMultiLineEdit* clauseBox() const { return clause_; }
  IPushButton* validateButton() const { return validate_; }
  IComboBox* tableBox() const { return tableBox_; }
  IListBox* columnList() const { return columns_; }
  IMultiLineEdit* statusBox() const { return status_; }
  IGroupBox* tableGroup() const { return tableGroup_; }
  const IString& validatedClause() const { return validated_; }

protected:
  bool edit(IControlEvent& event) override;
  bool lostFocus(IControlEvent& event) override;
  bool command(ICommandEvent& event) override;
  bool enter(IControlEvent& event) override;
  bool selected(IControlEvent& event) override;

private:
  // The qualified name the query would get under its current name.
  QualName prospectiveName();
  // The tables the box offers: those chosen on the database page, else
  // every table that Connect listed there.
  QualNameSeq offeredTables() const;
  // Whether the query the page handed to the model for Done has that name.
  bool isAppliedName(const IString& name) const;
  void showFailure(const IException& failure);

  bool userName_ = false;
  bool typed_ = false;
  IStaticText* dbLine_;
  IStaticText* nameLabel_;
  IEntryField* name_;
  IString remembered_;
  IString validated_;
  IStaticText* line1_;
  IStaticText* line2_;
  IMultiLineEdit* clause_;
  IPushButton* validate_;
  IStaticText* tableLabel_;
  IComboBox* tableBox_;
  IStaticText* columnLabel_;
  IListBox* columns_;
  IMultiLineEdit* status_;
  IGroupBox* tableGroup_;
};

class AccessPage : public GuidePage, public IObserver {
public:
  enum : unsigned long { pageId = 16278, esqlId = 16270, cliId = 16272 };
  AccessPage(KivGuideBook* book, WFModel& model);
  ~AccessPage() override;
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuideTables); }
  IBoolean isComplete(IString&) override { return true; }
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  IRadioButton* esqlButton() const { return esql_; }
  IRadioButton* cliButton() const { return cli_; }
  IStaticText* databaseLine() const { return dbLine_; }

protected:
  bool selected(IControlEvent& event) override;

private:
  IStaticText* dbLine_;
  IGroupBox* group_;
  IRadioButton* esql_;
  IRadioButton* cli_;
};

class CommentClausePage : public GuidePage, public IEditHandler {
public:
  enum : unsigned long { pageId = 16112, commentId = 16114 };
  CommentClausePage(KivGuideBook* book, WFModel& model);
  ~CommentClausePage() override;
  void doLayout() override;
  ISize clientSize() override { return clientSize_; }
  void displayHelp() override { showHelp(kHelpGuideComment); }
  // A comment typed.
  bool isChanged() const override { return typed_; }
  IString changeLine() const override;
  IMultiLineEdit* commentBox() const { return comment_; }

protected:
  bool edit(IControlEvent& event) override;

private:
  IMultiLineEdit* comment_;
  bool typed_ = false;
};
