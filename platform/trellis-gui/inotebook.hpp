// INotebook: pages with tabs (QTabWidget). Pages count from 1; each page
// keeps a number of user data (the help panel of the page, 0 for none).
// Turning pages sends IPageSelectEvent; F1 on the notebook or in a page
// that no keyboard handler took sends IPageHelpEvent for the top page.
#pragma once

#include "trellis-gui/iwindow.hpp"

#include <QTabWidget>

class INotebook : public IWindowOn<QTabWidget> {
public:
  INotebook(unsigned long id, IWindow* parent);

  // Returns the new page's number.
  unsigned long addLastPage(IWindow* page, const IString& tabText, unsigned long userData = 0);
  INotebook& removePage(unsigned long pageNumber);
  unsigned long pageCount() const { return static_cast<unsigned long>(count()); }
  unsigned long topPage() const;  // 0 when there is no page
  INotebook& turnToPage(unsigned long pageNumber);
  IWindow* pageWindow(unsigned long pageNumber) const;
  unsigned long pageNumberOf(const IWindow* page) const;  // 0 when not a page
  IString tabText(unsigned long pageNumber) const;
  unsigned long userData(unsigned long pageNumber) const;
  INotebook& setUserData(unsigned long pageNumber, unsigned long data);
  // Every tab at least this wide and this high.
  INotebook& setMajorTabSize(const ISize& size);

protected:
  bool event(QEvent* e) override;

private:
  bool turning_ = false;
};
