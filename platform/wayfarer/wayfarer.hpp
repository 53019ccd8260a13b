// Wayfarer: the guide frame. It shows one page of an ordered list of pages
// at a time, under the page's title and description, with Back, Next,
// Done, Cancel and Help buttons below.
//
// Navigation: Back turns to the previous page. Next and Done first ask the
// page on top whether it is complete; a page that is not shows the message
// it gave in a box and the guide stays on it. Done then runs the virtual
// done(), and the guide closes when it answers true. Cancel runs the
// virtual cancel(), which closes the guide. Help asks the top page to show
// its help.
//
// Pages (WFPage) are not windows: each has a client window, created under
// clientOwner(), which the guide shows while the page is on top. A page
// removed from the order stays alive and can be added again; the guide
// deletes nothing of its pages.
#pragma once

#include "trellis-gui/iframe.hpp"
#include "trellis-gui/ifont.hpp"

#include <QStackedWidget>

#include <vector>

class QLabel;
class QPushButton;
class IGraphicContext;
class WFPage;

// The window under which page clients are made; it shows one at a time.
class WFPageArea : public IWindowOn<QStackedWidget> {
public:
  explicit WFPageArea(QWidget* parent) : IWindowOn<QStackedWidget>(parent) {}
};

class Wayfarer : public IFrameWindow {
public:
  enum : unsigned long { backId = 0x7f01, nextId, doneId, cancelId, helpId };

  Wayfarer(unsigned long id, IWindow* owner);
  // A guide opened from another guide: owned by it.
  Wayfarer(unsigned long id, Wayfarer& parent);
  ~Wayfarer() override;

  // The order of pages. Adding a page that is in the guide moves it.
  Wayfarer& addFirstPage(WFPage* page);
  Wayfarer& addLastPage(WFPage* page);
  Wayfarer& addPageAfter(WFPage* page, WFPage* after);
  Wayfarer& addPageBefore(WFPage* page, WFPage* before);
  Wayfarer& removePage(WFPage* page);

  Wayfarer& turnToPage(WFPage* page);
  WFPage* topPage() const { return top_; }
  // The page after and before the top page; null at either end.
  WFPage* nextPage() const;
  WFPage* previousPage() const;
  const std::vector<WFPage*>& pages() const { return pages_; }

  // Sizes the frame so that a page client of that size fits.
  Wayfarer& sizeToClient(ISize size, int unused);
  // Shows the Back and Next buttons (argument not used).
  Wayfarer& showNavButton(int unused);
  Wayfarer& setCancelFlyOverText(const IString& text);
  Wayfarer& setDoneFlyOverText(const IString& text);

  // Run when the user presses Done on a complete page; true closes.
  virtual IBoolean done();
  // Run when the user presses Cancel; closes the guide.
  virtual void cancel();

  // The buttons' work, as the user's presses run it.
  void pressBack();
  void pressNext();
  void pressDone();
  void pressCancel();
  void pressHelp();

  WFPageArea* pageArea() const { return area_; }
  QPushButton* button(unsigned long id) const;
  // The texts of the header.
  IString shownTitle() const;
  IString shownDescription() const;

protected:
  // The guide opens with the focus on the top page's first control.
  void showEvent(QShowEvent* event) override;
  // Alt with a button's letter that reached the guide as a plain key (no
  // shortcut took it) presses that button; Enter that no control took
  // presses the focused button, else Next while there is a next page,
  // else Done (the button drawn as the default).
  void keyPressEvent(QKeyEvent* event) override;

private:
  friend class WFPage;
  void build();
  // Puts the focus on the first control of the top page that takes it
  // from the keyboard; leaves it where it is when the page has none.
  void focusTopPage();
  void insertAt(std::size_t position, WFPage* page);
  std::size_t indexOf(const WFPage* page) const;
  void showTop();
  void updateButtons();
  // Asks the top page; false (after the box) when it is not complete.
  bool topIsComplete();
  void pageTextsChanged(WFPage* page);

  std::vector<WFPage*> pages_;
  WFPage* top_ = nullptr;
  WFPageArea* area_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* description_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* done_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
};

class WFPage {
public:
  explicit WFPage(Wayfarer& guide);
  virtual ~WFPage();
  WFPage(const WFPage&) = delete;
  WFPage& operator=(const WFPage&) = delete;

  virtual Wayfarer& wayfarer() { return guide_; }
  virtual void draw(IGraphicContext& /*context*/, const IRectangle& /*area*/) {}
  // True when the user may leave the page forward; otherwise message says why.
  virtual IBoolean isComplete(IString& /*message*/) { return true; }
  virtual void displayHelp() {}
  // Called when the page comes on top.
  virtual void pageSelected() {}

  IWindow* clientOwner() const { return guide_.pageArea(); }
  WFPage& setPageClient(IWindow* client);
  IWindow* pageClient() const { return client_; }
  WFPage& setPageTitle(const IString& title);
  WFPage& setPageDescription(const IString& description);
  const IString& pageTitle() const { return title_; }
  const IString& pageDescription() const { return description_; }
  IFont textFont() const;
  IBoolean isAdded() const { return added_; }

private:
  friend class Wayfarer;
  Wayfarer& guide_;
  IWindow* client_ = nullptr;
  IString title_;
  IString description_;
  bool added_ = false;
};
