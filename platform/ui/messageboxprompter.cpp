/*
 * Implements Prompter with a modal QMessageBox. show maps the message's icon and button set onto
 * the toolkit's own, runs the box, and maps the clicked standard button back to a Button. The
 * static helpers translate in both directions through allButtons.
 */
#include "platform/ui/messageboxprompter.h"

#include <QApplication>
#include <QPushButton>

namespace cx {

namespace {
const Button allButtons[] = {Ok, Yes, No, Retry, Cancel, Ignore, Abort};
}

MessageBoxPrompter::MessageBoxPrompter(QWidget *parent) : m_parent(parent) {}

Button MessageBoxPrompter::show(const Message &message)
{
    // A message without buttons could never be answered; it gets OK.
    const Buttons buttons = message.buttons == NoButton ? Buttons(Ok) : message.buttons;
    // With no parent held, the box sits over the application's active window, which may itself be
    // null.
    QWidget *parent = m_parent ? m_parent.data() : QApplication::activeWindow();

    QMessageBox box(boxIcon(message.icon), message.caption, message.text,
                    standardButtons(buttons), parent);
    // The default is set only when it is one of the box's buttons; for example, Yes|No with
    // default Ok gets no default.
    if (buttons & message.defaultButton)
        box.setDefaultButton(standardButton(message.defaultButton));
    box.exec();

    if (QAbstractButton *clicked = box.clickedButton()) {
        // A clicked button with no Button counterpart falls through to the Escape-style answer
        // below.
        const Button b = buttonOf(box.standardButton(clicked));
        if (b != NoButton)
            return b;
    }
    // Closed without a button (the box was shut from outside): answer as
    // Escape would.
    for (Button b : {Cancel, Abort, No})
        if (buttons & b)
            return b;
    // Reached only when none of Cancel, Abort or No is offered: Ok|Retry with default Retry
    // answers Retry, and with default Cancel it answers Ok.
    return (buttons & message.defaultButton) ? message.defaultButton : Ok;
}

QMessageBox::Icon MessageBoxPrompter::boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton MessageBoxPrompter::standardButton(Button button)
{
    switch (button) {
    case Ok:
        return QMessageBox::Ok;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    case Retry:
        return QMessageBox::Retry;
    case Cancel:
        return QMessageBox::Cancel;
    case Ignore:
        return QMessageBox::Ignore;
    case Abort:
        return QMessageBox::Abort;
    case NoButton:
        break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons MessageBoxPrompter::standardButtons(Buttons buttons)
{
    QMessageBox::StandardButtons out;
    for (Button b : allButtons)
        if (buttons & b)
            out |= standardButton(b);
    return out;
}

Button MessageBoxPrompter::buttonOf(QMessageBox::StandardButton button)
{
    for (Button b : allButtons)
        if (standardButton(b) == button)
            return b;
    return NoButton;
}

} // namespace cx
