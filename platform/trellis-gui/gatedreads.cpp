// Qt's readers of files, fed through the file gate: see gatedreads.hpp.
#include "trellis-gui/gatedreads.hpp"

#include "trellis/filegate.hpp"

#include <QByteArray>
#include <QPixmap>
#include <QUrl>

namespace {

bool readBytes(const std::string& path, QByteArray& bytes) {
  std::string text;
  if (fileGate::readFile(path, text) != 0)
    return false;
  bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  return true;
}

}  // namespace

QIcon iconFromFile(const std::string& path) {
  QByteArray bytes;
  QPixmap pixmap;
  if (!readBytes(path, bytes) || !pixmap.loadFromData(bytes))
    return QIcon();
  return QIcon(pixmap);
}

GatedTextBrowser::GatedTextBrowser(QWidget* parent) : QTextBrowser(parent) {}

bool GatedTextBrowser::showFile(const std::string& path) {
  // The page is read once here to learn whether it can be; setSource then
  // reads it again through loadResource below, as it does every link.
  QByteArray bytes;
  if (!readBytes(path, bytes))
    return false;
  setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  return true;
}

QVariant GatedTextBrowser::loadResource(int type, const QUrl& name) {
  // A relative name is resolved against the page shown, as Qt does.
  QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
  if (!url.isLocalFile())
    return QVariant();
  QByteArray bytes;
  // The bytes as they are: Qt finds a page's encoding in them, as it does
  // reading the file itself.
  (void)type;
  if (!readBytes(url.toLocalFile().toStdString(), bytes))
    return QVariant();
  return bytes;
}
