// IKeyboard: what makes a window usable from the keyboard without each
// window spelling it out: mnemonics on buttons and menu items, and a tab
// order that follows the layout.
//
// Texts come from the resource catalogs without mnemonic marks. A mnemonic
// is given where a text is shown: the first letter of a word that no
// sibling uses yet, else any unused letter, else none. A text that already
// carries a mark ("&Next") keeps it and its letter counts as used; "&&" is
// a literal "&".
//
// A top-level frame arranges itself when it is shown (IWindow does this on
// the Show event), and a window whose content changes (a guide turning to a
// page that was never shown) arranges again. Pages of a stacked area (a
// notebook, a guide's page area) are separate scopes: they share the
// letters of the controls around them but not each other's.
#pragma once

#include <QString>

class QWidget;

namespace IKeyboard {

// The text with a mark before the chosen letter; the letter (lower case)
// is added to used. Leaves the text as it is when no letter is free.
QString withMnemonic(const QString& text, QString& used);
// The mnemonic letter of a marked text, lower case; a null QChar when none.
QChar mnemonicOf(const QString& text);
// The text without its mnemonic mark ("&&" becomes "&").
QString withoutMnemonic(const QString& text);

// Gives every push button, check box, radio button and notebook tab in the
// window a mnemonic, and every label with a buddy one (moving a button to
// another of its letters where the label would have none), chains the
// window's tab stops top to bottom, left to right
// (widgets whose vertical middles lie within each other form one row), and
// has the focused control drawn as focused from the start; a window with
// no focused control of its own gives the focus to its first control that
// takes typing (a field, a list, a check or radio box).
void arrange(QWidget* window);

}  // namespace IKeyboard
