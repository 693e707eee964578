/*
 * Shared button plumbing for the transfer windows: each button made through addButton is kept in
 * m_buttons, so button() can find it by object name, and layOut adds OK, Cancel and Help below the
 * caller's grid. setHelp must come after layOut or addHelpButton, since it enables the button it
 * finds under "help".
 */
#include "csv/transferwindowbase.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QPushButton>

namespace cx {

QPushButton *TransferWindowBase::addButton(const QString &text, const char *name, std::function<void()> slot)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, std::move(slot));
    m_buttons << b;
    return b;
}

QPushButton *TransferWindowBase::addHelpButton()
{
    QPushButton *help = addButton(tr("Help"), "help", [this] {
        // Checked because setHelp may store an empty function, which also leaves the button
        // disabled.
        if (m_help)
            m_help();
    });
    help->setEnabled(false);
    return help;
}

QPushButton *TransferWindowBase::button(const QString &objectName) const
{
    // A linear search in creation order; the first name that matches wins, and nullptr means no
    // such button.
    for (QPushButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void TransferWindowBase::setHelp(std::function<void()> help)
{
    m_help = std::move(help);
    button(QStringLiteral("help"))->setEnabled(m_help != nullptr);
}

void TransferWindowBase::layOut(QGridLayout *lists, QCheckBox *header, std::function<void()> ok)
{
    QPushButton *okButton = addButton(tr("&OK"), "ok", std::move(ok));
    okButton->setDefault(true);
    QPushButton *cancel = addButton(tr("&Cancel"), "cancel", [this] { closeWindow(); });
    QPushButton *help = addHelpButton();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(header);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancel);
    bottom->addWidget(help);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
}

void TransferWindowBase::closeWindow()
{
    // Inside a QMdiSubWindow, closing only this widget would leave the empty child frame open, so
    // the frame is closed instead.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace cx
