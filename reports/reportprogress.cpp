#include "reports/reportprogress.h"

#include "reports/reportrun.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx
{

ReportProgress::ReportProgress(ReportRun *run, QWidget *parent) : QWidget(parent), m_run(run)
{
    setObjectName(QStringLiteral("reportProgress"));
    setWindowTitle(tr("Progress..."));
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // Shown when the run starts; its room is kept meanwhile, so the window
    // does not change its size then.
    QSizePolicy keep = m_bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(keep);
    m_bar->hide();
    m_percent = new QLabel;
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &ReportProgress::onCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(m_bar);
    layout->addWidget(m_percent);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(300);

    // One tick per timer event, the next armed when this one is over: a
    // message or the font dialog inside a tick runs an event loop of its own,
    // and no tick may start under it.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReportProgress::onTick);
    if (m_run) {
        connect(m_run, &ReportRun::percentChanged, this, &ReportProgress::refresh);
        // The run goes once it has finished (after the preview, if any).
        connect(m_run, &ReportRun::finished, m_run, &QObject::deleteLater);
    }
}

ReportProgress::~ReportProgress() = default;

void ReportProgress::begin()
{
    if (!m_run)
        return;
    setWindowTitle(m_run->progressTitle());
    m_bar->show();
    refresh();
    m_timer.start();
}

void ReportProgress::refresh()
{
    if (!m_run)
        return;
    m_bar->setValue(m_run->percent());
    m_percent->setText(m_run->percentText());
}

void ReportProgress::onTick()
{
    if (!m_run || m_ended)
        return;
    m_inTick = true;
    bool more = m_run->tick();
    m_inTick = false;
    if (more && m_cancelAfterTick) {
        m_cancelAfterTick = false;
        m_asking = true;
        more = m_run->cancel();
        m_asking = false;
    }
    if (more)
        m_timer.start();
    else
        loopEnded();
}

void ReportProgress::onCancel()
{
    if (!m_run || m_ended || m_asking)
        return;
    if (m_inTick) {
        // A message of the tick is open; the question comes after the tick.
        m_cancelAfterTick = true;
        return;
    }
    m_timer.stop();
    m_asking = true;
    const bool more = m_run->cancel();
    m_asking = false;
    if (more)
        m_timer.start();
    else
        loopEnded();
}

void ReportProgress::loopEnded()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer.stop();
    m_cancel->setEnabled(false);
    QPointer<ReportRun> run = m_run;
    closeWindow();
    // The window is gone before the preview or a message shows.
    if (run)
        run->finish();
}

void ReportProgress::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void ReportProgress::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportProgress::closeEvent(QCloseEvent *event)
{
    if (!m_ended) {
        // The window has no close button: it is closed from outside only when
        // the frame ends, and then the run ends as cancelled, without asking.
        if (m_inTick || m_asking) {
            event->ignore();
            return;
        }
        m_ended = true;
        m_timer.stop();
        if (m_run) {
            m_run->abandon();
            m_run->finish();
        }
    }
    event->accept();
    emit closed();
}

} // namespace cx
