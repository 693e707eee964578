#include "shell/reportlauncher.h"

#include "reports/customfontdialog.h"
#include "reports/reportcriteria.h"
#include "reports/reportpreview.h"
#include "reports/reportprogress.h"
#include "reports/reportrun.h"
#include "shell/mainframe.h"
#include "songs/browselookup.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/settingspaths.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace cx
{

ReportLauncher::ReportLauncher(Program &program, MainFrame &frame)
    : QObject(&frame), m_program(program), m_frame(frame)
{
    setObjectName(QStringLiteral("reportLauncher"));
    m_env.criteria = [this](const QString &noun) {
        return runReportCriteria(m_program, noun, &m_frame) == Program::Completed;
    };
    m_env.chooseCategory = [this](qint64 &id, QString &name) {
        if (runBrowseCategories(m_program, true, &m_frame) != Program::Completed)
            return false;
        const Record &category = m_program.table(TableId::Categories).buffer();
        id = category.number(cat::CategoryID);
        name = category.text(cat::Category);
        return true;
    };
    m_env.chooseFont = [this](const ReportFont &start) {
        return CustomFontDialog::choose(start, &m_frame);
    };
    m_env.preview = [this](PageQueue &pages, const QString &title, std::function<void(int)> done) {
        auto *preview = new ReportPreview(pages, m_program.prompter());
        if (!title.isEmpty())
            preview->setWindowTitle(tr("Report Preview - %1").arg(title));
        // The run carries on once the window has gone: it prints from (or
        // frees) the page list the window showed. The call waits in the event
        // queue with the launcher as its context, so a frame that ends first
        // takes it along rather than leaving it to reach a program that is gone.
        connect(preview, &ReportPreview::finished, this,
                [this, done](int result) { QTimer::singleShot(0, this, [done, result] { done(result); }); });
        QMdiSubWindow *sub = m_frame.addChildWindow(preview);
        // A page wants all the room there is: the whole window area. The zoom
        // factors are worked out for the window at that size.
        sub->setGeometry(QRect(QPoint(0, 0), m_frame.mdiArea()->viewport()->size()));
        if (QLayout *layout = preview->layout())
            layout->activate();
        preview->layOut();
        preview->setFocus();
    };
    m_env.printer = m_frame.printer();
    m_env.mainSettingsPath = mainSettingsPath();
}

ReportLauncher *ReportLauncher::of(Program &program, MainFrame &frame)
{
    if (auto *launcher = frame.findChild<ReportLauncher *>(QStringLiteral("reportLauncher"),
                                                           Qt::FindDirectChildrenOnly))
        return launcher;
    return new ReportLauncher(program, frame);
}

void ReportLauncher::start(std::shared_ptr<const ReportDefinition> definition)
{
    auto *run = new ReportRun(m_program, m_env, std::move(definition));
    if (!run->start()) {
        delete run;
        return;
    }
    auto *progress = new ReportProgress(run);
    QMdiSubWindow *sub = m_frame.addChildWindow(progress);
    // Cancel and Esc end a run, so the window has no close button; the
    // frame's end closes it without asking.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowMinimizeButtonHint);
    progress->begin();
    sub->adjustSize();
    sub->show();
}

void ReportLauncher::startSongReport(SongReport report)
{
    start(songReportDefinition(report));
}

} // namespace cx
