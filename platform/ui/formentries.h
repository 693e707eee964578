#pragma once
// The entries of a record form, made alike in every form: each named after
// the field it shows (the form finds it by that name), as wide as the text it
// takes (up to 40 characters on screen), with the form's key filter on it
// (Ctrl+' recalls the field).
#include <QString>

class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;

namespace cx {

// Pixels for an entry of n characters in the widget's font.
int charsWide(const QWidget *widget, int characters);
// A one-line entry for a field of `width` characters.
QLineEdit *newFieldEntry(const QString &field, int width, QObject *keyFilter);
// A multi-line entry for a memo of `characters` characters; Tab moves on to
// the next control.
QPlainTextEdit *newMemoEntry(const QString &memo, int characters);

} // namespace cx
