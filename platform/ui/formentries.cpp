/*
 * Builds record-form entries named after their field, each limited in characters through
 * limitCharacters.
 */
#include "platform/ui/formentries.h"

#include "platform/ui/characterlimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace cx {

int charsWide(const QWidget *widget, int characters)
{
    // A fixed 12 pixels is added: average width 7 and 10 characters give 82.
    return widget->fontMetrics().averageCharWidth() * characters + 12;
}

QLineEdit *newFieldEntry(const QString &field, int width, QObject *keyFilter)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(field);
    limitCharacters(edit, width);
    // The character limit keeps the full width; only the shown width caps at 40.
    edit->setMinimumWidth(charsWide(edit, qMin(width, 40)));
    edit->installEventFilter(keyFilter);
    return edit;
}

QPlainTextEdit *newMemoEntry(const QString &memo, int characters)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(memo);
    limitCharacters(edit, characters);
    edit->setTabChangesFocus(true);
    return edit;
}

} // namespace cx
