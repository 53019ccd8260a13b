// INotebook over QTabWidget.
#include "trellis-gui/inotebook.hpp"

#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QTabBar>
#include <QKeyEvent>

// Puts numbered pages over QTabWidget: callers count pages from 1 while Qt counts tabs from 0, so
// page 3 is tab index 2, and 0 stands for no page. Turning to another page, by the user or by
// turnToPage, reaches the handlers as a page event through currentChanged. Adding and removing
// pages raise turning_ around the Qt call to keep that event back. A page's number in user data
// lives in the tab bar.
INotebook& INotebook::setMajorTabSize(const ISize& size) {
  tabBar()->setStyleSheet(QString("QTabBar::tab { min-width: %1px; min-height: %2px; }")
                              .arg(size.width())
                              .arg(size.height()));
  return *this;
}

INotebook::INotebook(unsigned long id, IWindow* parent) : IWindowOn<QTabWidget>(widgetOf(parent)) {
  setId(id);
  QObject::connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    // Index -1 means that no page is left, so there is no number to report.
    if (turning_ || index < 0) return;
    IPageSelectEvent event(IEventIds::pageSelected, this, this, static_cast<unsigned long>(index) + 1);
    dispatchEvent(event, true);
  });
}

unsigned long INotebook::addLastPage(IWindow* page, const IString& tabText, unsigned long userData) {
  checkGuiThread("INotebook::addLastPage");
  if (!page || !page->widget()) throw IInvalidParameter("A notebook page needs a window");
  // Qt makes the first tab added the current one and signals it; the flag keeps this from reaching
  // handlers as a turn.
  turning_ = true;
  int index = addTab(page->widget(), toQString(tabText));
  turning_ = false;
  tabBar()->setTabData(index, QVariant::fromValue<qulonglong>(userData));
  return static_cast<unsigned long>(index) + 1;
}

INotebook& INotebook::removePage(unsigned long pageNumber) {
  checkGuiThread("INotebook::removePage");
  turning_ = true;
  // Removing the top page brings up another without a page event. The page's widget is taken out,
  // not deleted.
  if (pageNumber >= 1 && pageNumber <= pageCount()) removeTab(int(pageNumber - 1));
  turning_ = false;
  return *this;
}

unsigned long INotebook::topPage() const {
  int i = currentIndex();
  return i < 0 ? 0 : static_cast<unsigned long>(i) + 1;
}

INotebook& INotebook::turnToPage(unsigned long pageNumber) {
  checkGuiThread("INotebook::turnToPage");
  if (pageNumber >= 1 && pageNumber <= pageCount()) setCurrentIndex(int(pageNumber - 1));
  return *this;
}

IWindow* INotebook::pageWindow(unsigned long pageNumber) const {
  if (pageNumber < 1 || pageNumber > pageCount()) return nullptr;
  return IWindow::windowOf(QTabWidget::widget(int(pageNumber - 1)));
}

unsigned long INotebook::pageNumberOf(const IWindow* page) const {
  // indexOf gives -1 for a widget that is not a page, the same as for a null page, and both become
  // 0.
  int i = page ? indexOf(const_cast<QWidget*>(page->widget())) : -1;
  return i < 0 ? 0 : static_cast<unsigned long>(i) + 1;
}

IString INotebook::tabText(unsigned long pageNumber) const {
  // The text as it was given: the letter the window's arrangement marks
  // in it is no part of it.
  return fromQString(IKeyboard::withoutMnemonic(QTabWidget::tabText(int(pageNumber - 1))));
}

unsigned long INotebook::userData(unsigned long pageNumber) const {
  if (pageNumber < 1 || pageNumber > pageCount()) return 0;
  return static_cast<unsigned long>(tabBar()->tabData(int(pageNumber - 1)).toULongLong());
}

INotebook& INotebook::setUserData(unsigned long pageNumber, unsigned long data) {
  if (pageNumber >= 1 && pageNumber <= pageCount())
    tabBar()->setTabData(int(pageNumber - 1), QVariant::fromValue<qulonglong>(data));
  return *this;
}

bool INotebook::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 && topPage() != 0) {
    // Keyboard handlers come first; page help follows only if they leave the key.
    if (translateEvent(e)) return true;  // a keyboard handler took F1
    IPageHelpEvent help(IEventIds::pageHelp, this, this, topPage());
    if (dispatchEvent(help, true)) {
      e->accept();
      return true;
    }
    // The handlers have already had this key, so it goes straight to Qt's own handling.
    return QTabWidget::event(e);
  }
  return IWindowOn<QTabWidget>::event(e);
}
