// KivSettings: the user's GUI settings for the whole process, read once
// from the per-user profile (application "KIV1" under the product key of
// codaEnv::getIniFile(), or of codaEnv::getFormerIniFile() while only that
// profile exists) and written back only by saveToProfile(), which the
// session window's exit actions call. A profile that cannot be read leaves
// the defaults, and the reason for the session window to show. TableFilter: the catalog table filter
// (owner and name patterns, table type position from 1).
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/igeometry.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/iprofile.hpp"

#include <memory>

class KIV_GUI_API TableFilter {
public:
  explicit TableFilter(unsigned long type);
  TableFilter(IString owner, IString name, unsigned long type);
  virtual ~TableFilter();

  IString tableOwner() const;
  IString tableName() const;
  unsigned long tableType() const;
  TableFilter& setTableOwner(const IString& owner);
  TableFilter& setTableName(const IString& name);
  TableFilter& setTableType(unsigned long type);

private:
  IString name_;
  IString owner_;
  unsigned long type_;
};

class KIV_GUI_API KivSettings : public IStandardNotifier {
public:
  static KivSettings* fKivSettings;
  static const IString fApplicationNameKey, fSchemaMinXKey, fSchemaMinYKey, fSchemaMaxXKey, fSchemaMaxYKey,
      fConfirmOnDeleteKey, fInfoAreaKey, fStartupKey, fOverviewKey, fTableOwnerKey, fTableNameKey, fTableTypeKey;

  static KivSettings* instance();
  KivSettings();
  ~KivSettings() override;

  IRectangle schemaCoordinates() const { return rect_; }
  KivSettings& setSchemaCoordinates(const IRectangle& rect);
  IBoolean confirmOnDelete() const { return confirmOnDelete_; }
  KivSettings& setConfirmOnDelete(const IBoolean& on);
  IBoolean hasInfoArea() const { return infoArea_; }
  KivSettings& setInfoArea(const IBoolean& on);
  IBoolean hasStartup() const { return startup_; }
  KivSettings& setStartup(const IBoolean& on);
  IBoolean hasOverview() const { return overview_; }
  KivSettings& setOverview(const IBoolean& on);
  const TableFilter& tableFilter() const { return filter_; }
  KivSettings& setTableFilter(const TableFilter& filter);

  void loadFromProfile();
  void saveToProfile();
  // Why the profile could not be read when the settings were made, once:
  // empty when it was read, or when the reason was taken before.
  IString takeReadFailure();

  // Key-level reads and writes; only between opening and closing the profile.
  IRectangle schemaCoordinatesKey() const;
  void setSchemaCoordinatesKey(const IRectangle& rect);
  IBoolean confirmOnDeleteKey() const;
  void setConfirmOnDeleteKey(const IBoolean& on);
  IBoolean hasInfoAreaKey() const;
  void setInfoAreaKey(const IBoolean& on);
  IBoolean hasStartupKey() const;
  void setStartupKey(const IBoolean& on);
  IBoolean hasOverviewKey() const;
  void setOverviewKey(const IBoolean& on);
  TableFilter tableFilterKey() const;
  void setTableFilterKey(const TableFilter& filter);

  // Width and height of the session window when none is stored.
  static constexpr long defaultWidth = 475, defaultHeight = 500;

private:
  // Opens the profile of the current product key; for reading, the former
  // key's profile while only that one exists.
  void openProfile(bool forReading);
  void closeProfile();
  IBoolean flagKey(const IString& key) const;

  std::unique_ptr<IProfile> profile_;
  IString readFailure_;
  IRectangle rect_;
  IBoolean confirmOnDelete_ = true;
  IBoolean infoArea_ = true;
  IBoolean startup_ = true;
  IBoolean overview_ = true;
  TableFilter filter_{4};
};
