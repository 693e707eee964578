#pragma once
// How many characters an entry takes. Fields hold characters (Unicode code
// points, see platform/storage/record.cpp), while QLineEdit::setMaxLength and
// QString count UTF-16 units, in which a character outside the Basic
// Multilingual Plane (most emoji, many CJK ideographs) takes two: a name of 40
// such characters was shown cut in half, and OK wrote the half back. An entry
// limited here counts as the field does:
// - typing a character past the limit is refused, as setMaxLength refuses it;
// - text pasted or dropped is cut to what still fits, never inside a
//   surrogate pair;
// - text set by the program is cut the same way, from its end.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace cx {

// Characters (code points) in text; half a surrogate pair counts as one.
int characterCount(const QString &text);

// Limits the entry to `characters` characters.
void limitCharacters(QLineEdit *edit, int characters);
// Limits a memo's entry to `characters` characters.
void limitCharacters(QPlainTextEdit *edit, int characters);

// The limit set with limitCharacters, or -1 when there is none.
int characterLimit(const QLineEdit *edit);
int characterLimit(const QPlainTextEdit *edit);

} // namespace cx
