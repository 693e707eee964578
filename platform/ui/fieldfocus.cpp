/*
 * Reads the application's focus widget to decide whether a field check runs, and shows a refused
 * field again with its text selected.
 */
#include "platform/ui/fieldfocus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace cx {

bool focusMovedToAnotherField(const QWidget *window, const QWidget *control)
{
    const QWidget *next = QApplication::focusWidget();
    return next && next != control && !control->isAncestorOf(next) && window->isAncestorOf(next)
           && !qobject_cast<const QPushButton *>(next);
}

void focusField(QTabWidget *tabs, QWidget *control)
{
    if (!control)
        return;
    // A null tabs skips this; the page holding the control becomes current before the focus is
    // set.
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(control))
            tabs->setCurrentIndex(i);
    control->setFocus();
    // An editable combo box selects in its line edit; other controls only take the focus.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto *box = qobject_cast<QAbstractSpinBox *>(control))
        box->selectAll();
}

} // namespace cx
