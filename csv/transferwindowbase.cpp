#include "csv/transferwindowbase.h"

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
        if (m_help)
            m_help();
    });
    help->setEnabled(false);
    return help;
}

QPushButton *TransferWindowBase::button(const QString &objectName) const
{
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

void TransferWindowBase::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace cx
