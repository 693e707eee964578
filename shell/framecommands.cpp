#include "shell/framecommands.h"

#include "shell/albumbrowsewindow.h"
#include "shell/mainframe.h"
#include "shell/reportlauncher.h"
#include "shell/songbrowsewindow.h"
#include "shell/wizardwindow.h"
#include "shell/transferhost.h"
#include "songs/browselookup.h"
#include "store/program.h"

namespace cx {

namespace {
// A lookup browse in normal mode, as a child window of the frame.
template <typename Browse> void openLookupBrowse(Program &program, MainFrame &frame)
{
    auto *browse = new Browse(program, false);
    if (!browse->isOpen()) {
        delete browse;
        return;
    }
    frame.addChildWindow(browse);
}
} // namespace

void connectFrameCommands(Program &program, MainFrame &frame)
{
    // Every command opens another window, also when one of its kind is open.
    // The explorer-style song window replaces this one when it exists.
    frame.setCommandHandler(QStringLiteral("actionBrowseSongs"), [&program, &frame] { openBrowseSongs(program, frame); });
    frame.setCommandHandler(QStringLiteral("actionBrowseAlbums"), [&program, &frame] { openBrowseAlbums(program, frame); });
    frame.setCommandHandler(QStringLiteral("actionBrowseCategories"),
                            [&program, &frame] { openLookupBrowse<BrowseCategories>(program, frame); });
    frame.setCommandHandler(QStringLiteral("actionBrowseMedia"),
                            [&program, &frame] { openLookupBrowse<BrowseMedia>(program, frame); });

    // Reports ▸ Songs: each starts the Standard member as a child window.
    ReportLauncher *reports = ReportLauncher::of(program, frame);
    const std::pair<const char16_t *, SongReport> songReports[] = {
        {u"actionReportSongsByArtist", SongReport::ByArtist},
        {u"actionReportSongsByTitle", SongReport::ByTitle},
        {u"actionReportSongsByAlbum", SongReport::ByAlbum},
        {u"actionReportSongsByMedia", SongReport::ByMedia},
        {u"actionReportSongsByCategory", SongReport::ByCategory},
        {u"actionReportSongsByBPM", SongReport::ByBpm}};
    for (const auto &[name, report] : songReports)
        frame.setCommandHandler(QString::fromUtf16(name),
                                [reports, report] { reports->startSongReport(report); });
    // The album wizards, each in a window of its own that nothing waits for.
    frame.setCommandHandler(QStringLiteral("actionAddCompilation"), [&program, &frame] {
        program.request = Program::NoRequest;
        startAlbumWizard(program, frame, AlbumWizard::Kind::Compilation, {}, nullptr);
    });
    frame.setCommandHandler(QStringLiteral("actionAddSingleArtist"), [&program, &frame] {
        program.request = Program::NoRequest;
        startAlbumWizard(program, frame, AlbumWizard::Kind::SingleArtist, {}, nullptr);
    });
    // File ▸ Import and Export, each in a window of its own.
    frame.setCommandHandler(QStringLiteral("actionImport"),
                            [&program, &frame] { startImport(program, transferHost(frame)); });
    frame.setCommandHandler(QStringLiteral("actionExport"),
                            [&program, &frame] { startExport(program, transferHost(frame)); });
}

} // namespace cx
