#pragma once
// When a form checks a field: as the user moves on from it to another field
// of the same window. Not when a push button takes the focus (OK checks every
// field itself, Cancel checks none, and a message must not come up in the
// middle of a button press), nor when the focus leaves the window.
class QTabWidget;
class QWidget;

namespace cx {

bool focusMovedToAnotherField(const QWidget *window, const QWidget *control);

// Takes the user to a field a check refused: the tab that holds it is shown,
// the field gets the focus and its text is selected, to be typed over.
void focusField(QTabWidget *tabs, QWidget *control);

} // namespace cx
