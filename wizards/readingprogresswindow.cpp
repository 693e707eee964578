/*
 * Builds and drives the progress window of a CD read. The constructor lays out the status line,
 * the bar (0 to 100) and the Cancel button, and at once makes an InputBlocker that lets only this
 * window through. begin() resets the bar to 0 and shows the window; step() adds 5 per cent; end()
 * drops the blocker, so the other windows take input again, and hides the window. Between begin()
 * and end(), m_reading makes the window refuse every close.
 */
#include "wizards/readingprogresswindow.h"

#include "platform/ui/inputblocker.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx
{

ReadingProgressWindow::ReadingProgressWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("readingProgress"));
    setWindowModality(Qt::ApplicationModal);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
    m_blocker = std::make_unique<InputBlocker>();
    m_blocker->allow(this);
}

// Defined here, where InputBlocker is a complete type, so the unique_ptr can destroy it.
ReadingProgressWindow::~ReadingProgressWindow() = default;

void ReadingProgressWindow::begin()
{
    m_reading = true;
    m_bar->setValue(0);
    show();
}

void ReadingProgressWindow::setStatus(const QString &status)
{
    m_status->setText(status);
}

void ReadingProgressWindow::step()
{
    // Capped at 100: twenty steps from 0 reach 100, and a twenty-first leaves it there.
    m_bar->setValue(qMin(100, m_bar->value() + 5));
}

void ReadingProgressWindow::end()
{
    m_reading = false;
    m_blocker.reset();
    hide();
}

int ReadingProgressWindow::percent() const
{
    return m_bar->value();
}

QString ReadingProgressWindow::status() const
{
    return m_status->text();
}

void ReadingProgressWindow::closeEvent(QCloseEvent *event)
{
    if (m_reading)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace cx
