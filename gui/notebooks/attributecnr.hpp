// attributecnr.hpp - the attribute-to-column mapping of one class.
//
// One row per column of the class's column set: first the mapped columns,
// one row per attribute in the class's order, then the unmapped ones. Map
// makes attributes of the selected unmapped columns, unmap deletes the
// selected attributes, open shows an attribute's or a column's notebook,
// and two three-state boxes set or clear the data-id and asString flags
// of every selected attribute. The model does the work; each row follows
// its column and attribute through their notifications, and lets go of
// them when it is destroyed or they are.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivclient.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis/inotifier.hpp"

#include <array>
#include <memory>
#include <vector>

class KivDialog;
class ClassInfo;
class attrInfo;
class colInfo;
class columnSetInfo;
class AttributeCnr;

class AttributeCnrObj : public IContainerObject, public KivWindowObserver {
public:
  AttributeCnrObj(AttributeCnr* container, AttributeCnr* editClient, KivDialog* frame, columnSetInfo* columnSet,
                  attrInfo* attr, colInfo* column);
  ~AttributeCnrObj() override;

  // Fills the text cells from the attribute and the column.
  void updateColumns();
  void windowNotification(const INotificationEvent& event) override;
  IString textForColumn(unsigned long columnNumber) const override;

  attrInfo* attribute() const { return attr_; }
  colInfo* column() const { return column_; }
  const IString& cell(unsigned n) const { return cells_.at(n); }
  unsigned long iconId() const { return iconId_; }

private:
  void redraw();

  AttributeCnr* container_;
  AttributeCnr* editClient_;
  KivDialog* frame_;
  columnSetInfo* columnSet_;
  attrInfo* attr_;
  colInfo* column_;
  std::array<IString, 8> cells_;
  unsigned long iconId_;
};

class KivMapButtons : public KivEditButtonBar {
public:
  KivMapButtons(IWindow* parent, KivEditClient* client);

  // Only mapped rows selected: unmap is the default.
  void enableChange(bool enable) override;
  // Only unmapped rows selected: map is the default.
  void disableChange() override;
  void itemSelected() override;
  void noSelection() override;
  // Mapped and unmapped rows selected: only open.
  virtual void mixedSelection();

  KivPushButton* mapButton() const { return map_; }
  KivPushButton* unmapButton() const { return unmap_; }
  KivPushButton* openButton() const { return open_; }

private:
  KivPushButton* map_;
  KivPushButton* unmap_;
  KivPushButton* open_;
};

class DataIdHandler : public ISelectHandler {
public:
  DataIdHandler(AttributeCnr* container, I3StateCheckBox* box);
  ~DataIdHandler() override;

protected:
  bool selected(IControlEvent& event) override;

private:
  AttributeCnr* container_;
  I3StateCheckBox* box_;
};

class ForDisplayHandler : public ISelectHandler {
public:
  ForDisplayHandler(AttributeCnr* container, I3StateCheckBox* box);
  ~ForDisplayHandler() override;

protected:
  bool selected(IControlEvent& event) override;

private:
  AttributeCnr* container_;
  I3StateCheckBox* box_;
};

// Asks before the attributes are deleted when methods of the class map them
// (message 415, naming the methods), in a warning box with the title and
// the style's buttons. True when no method maps them or the user says Yes.
KIV_GUI_API bool confirmDeletingMappedAttributes(IWindow* owner, const ClassInfo& cls,
                                                 const std::vector<const attrInfo*>& attributes, const IString& title,
                                                 const IMessageBox::Style& style);

class KIV_GUI_API AttributeCnr : public KivEditClient, public IContainerControl, public ICnrHandler {
public:
  static constexpr unsigned long dataIdBoxId = 16501;
  static constexpr unsigned long displayBoxId = 16502;

  AttributeCnr(KivClient* parentClient, IWindow* parentWindow, KivDialog* frame, ClassInfo* cls);
  ~AttributeCnr() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  void closeDialog() override {}
  void installButtonBar(KivButtonBar*) override {}

  void addAction() override;
  void deleteAction() override;
  void modifyAction() override;

  void updateButtons();
  // Asks before the selected attributes leave the data identifier: when
  // they are all of it (text 16526), or when the rest no longer holds a
  // key of the table (message 414). False when the user says No.
  bool continueIfAllDataIdsSelected();

  // Writes a flag of every selected attribute with drawing suspended.
  void setSelectedDataIds(bool dataId);
  void setSelectedDisplayed(bool displayed);

  I3StateCheckBox* getDataIdCheckBox() const { return dataIdBox_; }
  I3StateCheckBox* getIsDisplayedCheckBox() const { return displayBox_; }
  KivMapButtons* mapButtons() const { return static_cast<KivMapButtons*>(buttonBar()); }
  std::vector<AttributeCnrObj*> rows() const;
  std::vector<AttributeCnrObj*> selectedRows() const;
  ClassInfo* classInfo() const { return class_; }

protected:
  bool enter(ICnrEvent& event) override;
  bool selectedChanged(ICnrEvent& event) override;

private:
  KivClient* parentClient_;
  IWindow* parentWindow_;
  KivDialog* frame_;
  ClassInfo* class_;
  I3StateCheckBox* dataIdBox_ = nullptr;
  I3StateCheckBox* displayBox_ = nullptr;
  std::unique_ptr<DataIdHandler> dataIdHandler_;
  std::unique_ptr<ForDisplayHandler> displayHandler_;
};
