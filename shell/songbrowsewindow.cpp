#include "shell/songbrowsewindow.h"

#include "shell/childwindow.h"
#include "shell/reportlauncher.h"
#include "shell/wizardwindow.h"
#include "shell/transferhost.h"
#include "songs/browselookup.h"
#include "songs/browsesongs.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <QPointer>

namespace cx
{

QWidget *openBrowseSongs(Program &program, MainFrame &frame)
{
    auto *browse = new BrowseSongs(program);
    // The range tabs choose their media format and category from the lookup
    // browses in select mode; the chosen record is in the table's buffer.
    browse->setMediaChooser([&program, browse](QString &media) {
        if (runBrowseMedia(program, true, browse) != Program::Completed)
            return false;
        media = program.table(TableId::Media).buffer().text(med::Media);
        return true;
    });
    browse->setCategoryChooser([&program, browse](qint64 &category) {
        if (runBrowseCategories(program, true, browse) != Program::Completed)
            return false;
        category = program.table(TableId::Categories).buffer().number(cat::CategoryID);
        return true;
    });
    // "&Print" starts the report of the order shown; the tabs are in the
    // order of the song reports.
    ReportLauncher *reports = ReportLauncher::of(program, frame);
    browse->setReportStarter([reports](int tab) {
        reports->startSongReport(songReports().value(tab, SongReport::ByArtist));
    });
    browse->setAddWizard(songFormWizards(program, frame, browse));
    // Import and Export run in windows of their own; the list is refreshed
    // once they have run.
    auto runner = [&program, &frame, browse](auto start) {
        return [&program, &frame, browse = QPointer<BrowseSongs>(browse), start] {
            start(program, transferHost(frame, [browse] {
                      if (browse)
                          browse->controller().refresh();
                  }));
        };
    };
    browse->setTransferRunners(runner(&startImport), runner(&startExport));
    if (!browse->open()) {
        delete browse;
        return nullptr;
    }
    placeChildWindow(frame, browse, QStringLiteral("BrowseSongs"), kSongBrowseSize);
    return browse;
}

} // namespace cx
