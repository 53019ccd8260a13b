// gatedreads.hpp - Qt's readers of files, fed through the file gate
// (trellis/filegate.hpp): icons and the pages of a text browser.
//
// Qt opens a file it is given by name as it likes: a help page or an icon
// that is a FIFO would hold the GUI thread in open() until a writer came.
// Here every byte is read by fileGate::readFile, which opens plain files
// only and never waits, and Qt is handed the bytes.
#ifndef TRELLIS_GUI_GATEDREADS_HPP
#define TRELLIS_GUI_GATEDREADS_HPP

#include <QIcon>
#include <QTextBrowser>

#include <string>

// The icon in the image file at path; a null icon where the file is no
// plain file, cannot be read or holds no image Qt can decode.
QIcon iconFromFile(const std::string& path);

// A text browser that reads its pages, and the images and style sheets they
// name, through the file gate. Links followed inside it go the same road.
// Only local files are read: a page never reaches the network.
class GatedTextBrowser : public QTextBrowser {
public:
  explicit GatedTextBrowser(QWidget* parent = nullptr);

  // Shows the page in the file at path. false, with the page left as it
  // was, where the file is no plain file or cannot be read.
  bool showFile(const std::string& path);

  QVariant loadResource(int type, const QUrl& name) override;
};

#endif
