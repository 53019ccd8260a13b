// attributepage.hpp - the attribute notebook's first page.
//
// Builds the attribute's fields and keeps them in step: the stream-type
// field (large objects under the Java variant) is enabled while the type
// chosen is the stream type, and the data-id and display boxes follow the
// model when those flags change elsewhere (the mapping dialog). The page
// observes the attribute while both exist: a deleted attribute is
// forgotten at once, and a closed page lets go of it.
#pragma once

#include "framework/kivclient.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class KivDialog;
class ClassInfo;
class attrInfo;
class AttrNameField;
class AttrTypeField;
class AttrSqlTypeField;
class AttrMethodField;
class AttrStreamTypeField;
class AttrDataIdBox;
class AttrDisplayBox;
class DisplayNamePV;

class AttributePage : public IMultiCellCanvas, public KivClient, public KivWindowObserver {
public:
  AttributePage(KivDialog* frame, KivClient* parent, IWindow* parentWindow, attrInfo* attr, ClassInfo* cls);
  ~AttributePage() override;

  IWindow* createClientControls() override;
  void windowNotification(const INotificationEvent& event) override;

  AttrNameField* nameField() const { return name_.get(); }
  AttrTypeField* typeField() const { return type_.get(); }
  AttrSqlTypeField* sqlTypeField() const { return sqlType_.get(); }
  AttrMethodField* methodField() const { return method_.get(); }
  AttrStreamTypeField* streamTypeField() const { return streamType_.get(); }
  AttrDataIdBox* dataIdBox() const { return dataId_.get(); }
  AttrDisplayBox* displayBox() const { return display_.get(); }
  DisplayNamePV* displayNameField() const { return displayName_.get(); }

private:
  KivDialog* frame_;
  KivClient* parent_;
  IWindow* parentWindow_;
  attrInfo* attr_;
  ClassInfo* class_;
  std::unique_ptr<AttrNameField> name_;
  std::unique_ptr<AttrTypeField> type_;
  std::unique_ptr<AttrSqlTypeField> sqlType_;
  std::unique_ptr<AttrMethodField> method_;
  std::unique_ptr<AttrStreamTypeField> streamType_;
  std::unique_ptr<AttrDataIdBox> dataId_;
  std::unique_ptr<AttrDisplayBox> display_;
  std::unique_ptr<DisplayNamePV> displayName_;
};
