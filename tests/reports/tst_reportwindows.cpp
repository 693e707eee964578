// The report windows: the criteria window and its rules, the progress window
// with its ticks and cancel questions, and a report started from the frame's
// Reports menu and from the song browse's Print button, run as a child window
// to its preview or to a PDF printer.
#include "common/scratchdirectory.h"
#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "reportfixture.h"
#include "reports/customfontdialog.h"
#include "reports/reportcriteria.h"
#include "reports/reportpreview.h"
#include "reports/reportprogress.h"
#include "shell/framecommands.h"
#include "shell/mainframe.h"
#include "shell/reportlauncher.h"
#include "shell/songbrowsewindow.h"
#include "songs/browsesongs.h"
#include "store/settingspaths.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

namespace
{

// Turns UTF-8 text into a QString; every expected string in this file goes through it.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Calls `act` with the modal window of type W as soon as it is up.
template <typename W> void whenModal(QObject *context, std::function<void(W *)> act)
{
    // The timer is a child of context, so it is deleted with it if no modal window of type W ever
    // appears.
    auto *timer = new QTimer(context);
    // It polls every 10 ms. The modal window opens inside a blocking call, so it can only be found
    // from the event loop that window runs.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
        // Any other modal window, or none, is skipped, and polling goes on.
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before act runs, so act is called
            // once even if it opens another modal loop.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

template <typename W> W *childWindow(MainFrame &frame)
{
    // Returns the first MDI child whose widget is a W, or nullptr when none is open.
    for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<W *>(sub->widget()))
            return w;
    return nullptr;
}

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void criteriaWindow();
    void criteriaWindowKeepsItsPlace();
    void progressWindowRunsOnItsTimer();
    void progressWindowCancelQuestions();
    void closingTheFrameEndsARunWithoutAsking();
    void customFontDialogStartsFromTheStoredFont();
    void reportsMenuToPreviewAndPdf();
    void previewCaptionNamesTheReport();
    void songBrowsePrintsByItsOrder();

private:
    // A temporary directory made with the test object and removed with it; initTestCase points the
    // settings there.
    QTemporaryDir m_config;
};

void TestReportWindows::initTestCase()
{
    // The custom fonts go to the settings file; keep it out of the user's.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TestReportWindows::criteriaWindow()
{
    ReportFixture f;
    ReportCriteria &criteria = f.program.criteria;
    // The criteria are reset so that only the values set here count.
    criteria = {};
    criteria.reportStyle = s("Standard");
    {
        // The second argument is the noun shown in the prompt.
        ReportCriteriaWindow w(f.program, s("artists"));
        QCOMPARE(w.windowTitle(), s("Report Criteria"));
        QCOMPARE(w.prompt()->text(), s("Select artists that start with:"));
        // A blank Include reads "All", and the entry is off.
        QVERIFY(w.allButton()->isChecked());
        QVERIFY(!w.selectionEntry()->isEnabled());
        QVERIFY(w.standardButton()->isChecked());
        // The selection entry takes at most 30 characters.
        QCOMPARE(characterLimit(w.selectionEntry()), 30);
        w.selectedButton()->setChecked(true);
        QVERIFY(w.selectionEntry()->isEnabled());
        w.allButton()->setChecked(true);
        QVERIFY(!w.selectionEntry()->isEnabled());
        saveScreenshot(&w, s("report-criteria"));
        // Cancel keeps the criteria as they were.
        w.briefButton()->setChecked(true);
        w.reject();
        QCOMPARE(criteria.reportStyle, s("Standard"));
        QVERIFY(criteria.selectedOrAll.isEmpty());
    }
    {
        // Trailing spaces in the stored Include value still select Selected; accept writes the
        // value back without them.
        criteria.selectedOrAll = s("Selected  ");
        criteria.reportSelection = s("b");
        ReportCriteriaWindow w(f.program, s("titles"));
        QVERIFY(w.selectedButton()->isChecked());
        QVERIFY(w.selectionEntry()->isEnabled());
        QCOMPARE(w.selectionEntry()->text(), s("b"));
        w.briefButton()->setChecked(true);
        w.previewBox()->setChecked(false);
        w.customFontBox()->setChecked(true);
        w.selectionEntry()->setText(s("bea"));
        // accept writes the style, the preview and custom-font choices, Include and the selection
        // back into program.criteria.
        w.accept();
    }
    QCOMPARE(criteria.reportStyle, s("Brief"));
    QVERIFY(!criteria.previewRequested);
    QVERIFY(criteria.useCustomFont);
    QCOMPARE(criteria.selectedOrAll, s("Selected"));
    QCOMPARE(criteria.reportSelection, s("bea"));
}

void TestReportWindows::criteriaWindowKeepsItsPlace()
{
    ScratchDirectory scratch;
    ReportFixture f;
    {
        ReportCriteriaWindow w(f.program, s("artists"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window is moved after it is shown, and accept stores its place in the position file,
        // which is read back below.
        w.move(140, 120);
        w.accept();
    }
    IniFile positions(positionFilePath());
    QVERIFY(positions.readNumber(s("ReportCriteria"), s("XPosit")) > 0);
}

void TestReportWindows::progressWindowRunsOnItsTimer()
{
    ReportFixture f;
    // The run is made with new and not deleted here; alive shows it is destroyed once it has
    // finished.
    auto *run = new ReportRun(f.program, f.env, songReportDefinition(SongReport::ByArtist));
    QVERIFY(run->start());
    QPointer<ReportRun> alive(run);
    // Before begin, the title is "Progress..." and the bar is hidden; begin changes both.
    ReportProgress progress(run);
    QCOMPARE(progress.windowTitle(), s("Progress..."));
    QVERIFY(progress.bar()->isHidden());
    progress.show();
    progress.begin();
    QCOMPARE(progress.windowTitle(), s("Generating Report"));
    QVERIFY(!progress.bar()->isHidden());
    QCOMPARE(progress.percentLabel()->text(), s("  0% Completed"));
    saveScreenshot(&progress, s("report-progress"));
    // QTRY waits while the progress timer ticks the run to its end and the fixture's preview is
    // called once. The window has hidden itself by then.
    QTRY_COMPARE(f.previewCalls, 1);
    QVERIFY(!progress.isVisible());
    QCOMPARE(progress.percentLabel()->text(), s("100% Completed"));
    QTRY_VERIFY(alive.isNull()); // the run goes once it has finished
    // The songs table is back to one open, the fixture's own, so the run closed what it opened.
    QCOMPARE(f.program.useCount(TableId::Songs), 1);
}

void TestReportWindows::progressWindowCancelQuestions()
{
    ReportFixture f;
    // 200 songs keep the run going long enough for the key and the button to reach it mid-run.
    for (int i = 0; i < 200; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    auto *run = new ReportRun(f.program, f.env, songReportDefinition(SongReport::ByArtist));
    QVERIFY(run->start());
    ReportProgress progress(run);
    // A short tick interval lets the test wait for records without a long delay.
    progress.setTickInterval(20);
    progress.show();
    progress.begin();
    // Esc asks; No goes on.
    f.prompter.answers << No;
    // Waiting for more than 30 records makes sure the run is under way before Esc is pressed.
    QTRY_VERIFY(run->recordsRead() > 30);
    QTest::keyClick(&progress, Qt::Key_Escape);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.last().caption, s("Question"));
    QVERIFY(progress.isVisible());
    // Cancel: Yes, then No to the partial preview: nothing is previewed.
    f.prompter.answers << Yes << No;
    // Cancel asks twice: whether to cancel, then whether to preview the part made so far. Yes then
    // No end the run, hide the window and preview nothing, making three questions with the Esc
    // one.
    progress.cancelButton()->click();
    QCOMPARE(f.prompter.shown.size(), 3);
    QVERIFY(!progress.isVisible());
    QCOMPARE(f.previewCalls, 0);
    QCOMPARE(f.program.response, int(Program::Cancelled));
}

void TestReportWindows::closingTheFrameEndsARunWithoutAsking()
{
    ReportFixture f;
    for (int i = 0; i < 200; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    MainFrame frame;
    auto *run = new ReportRun(f.program, f.env, songReportDefinition(SongReport::ByArtist));
    QVERIFY(run->start());
    auto *progress = new ReportProgress(run);
    progress->setTickInterval(20);
    frame.addChildWindow(progress);
    progress->begin();
    QTRY_VERIFY(run->recordsRead() > 0);
    // Closing the frame closes the progress child window and ends the run without the cancel
    // questions. The response is Cancelled, and the songs table is back to the fixture's one open.
    frame.close();
    QVERIFY(f.prompter.shown.isEmpty());
    QCOMPARE(f.previewCalls, 0);
    QCOMPARE(f.program.response, int(Program::Cancelled));
    QCOMPARE(f.program.useCount(TableId::Songs), 1);
}

void TestReportWindows::customFontDialogStartsFromTheStoredFont()
{
    ReportFont start = layout::font(s("Times New Roman"), 14, 700, qRgb(200, 0, 0));
    start.italic = true;
    CustomFontDialog dialog(start);
    QCOMPARE(dialog.windowTitle(), s("Select Custom Font for Report"));
    const ReportFont shown = dialog.chosenFont();
    QCOMPARE(shown.face, s("Liberation Serif")); // the installed face of the layout's
    QCOMPARE(shown.points, 14.0);
    QCOMPARE(shown.weight, 700);
    QVERIFY(shown.italic);
    QCOMPARE(shown.color, qRgb(200, 0, 0));
    saveScreenshot(&dialog, s("report-custom-font"));
}

void TestReportWindows::reportsMenuToPreviewAndPdf()
{
    ReportFixture f;
    MainFrame frame;
    frame.resize(1100, 900);
    frame.show();
    // connectFrameCommands ties the frame's actions to the program before their enabled states are
    // checked.
    connectFrameCommands(f.program, frame);
    for (const char *name :
         {"actionReportSongsByArtist", "actionReportSongsByTitle", "actionReportSongsByAlbum",
          "actionReportSongsByMedia", "actionReportSongsByCategory", "actionReportSongsByBPM"})
        QVERIFY2(frame.action(s(name))->isEnabled(), name);
    QVERIFY(!frame.action(s("actionReportAlbumsByArtist"))->isEnabled());

    // Preview: the criteria window, then the preview as a child window.
    f.program.criteria.selectedOrAll = s("All");
    f.program.criteria.reportStyle = s("Standard");
    QString prompt;
    // The handler is set up before the trigger, because the criteria window blocks inside it. It
    // reads the prompt, asks for a preview and accepts.
    whenModal<ReportCriteriaWindow>(this, [&prompt](ReportCriteriaWindow *w) {
        prompt = w->prompt()->text();
        w->previewBox()->setChecked(true);
        w->accept();
    });
    frame.action(s("actionReportSongsByArtist"))->trigger();
    QCOMPARE(prompt, s("Select artists that start with:"));
    // The preview opens later as a child window, so QTRY waits for it.
    QTRY_VERIFY(childWindow<ReportPreview>(frame));
    ReportPreview *preview = childWindow<ReportPreview>(frame);
    // The fixture's songs fill one page.
    QTRY_COMPARE(preview->controller().pageCount(), 1);
    // The progress window has already closed by the time the preview is up.
    QVERIFY(!childWindow<ReportProgress>(frame));
    saveScreenshot(&frame, s("report-frame-preview"));
    // exit closes the preview child window; the run then ends, and the songs table returns to one
    // open.
    preview->exit();
    QTRY_VERIFY(!childWindow<ReportPreview>(frame));
    QTRY_COMPARE(f.program.useCount(TableId::Songs), 1);

    // Straight to the printer chosen in Print Setup: a PDF file here.
    const QString pdf = f.catalogue.dir.filePath(s("menu.pdf"));
    // The frame's printer writes a PDF into the catalogue folder, so the printed route can be read
    // back.
    frame.printer()->setOutputFormat(QPrinter::PdfFormat);
    frame.printer()->setOutputFileName(pdf);
    whenModal<ReportCriteriaWindow>(this, [](ReportCriteriaWindow *w) {
        w->previewBox()->setChecked(false);
        w->accept();
    });
    frame.action(s("actionReportSongsByArtist"))->trigger();
    // The test waits for both the file and the end of the run before reading the PDF.
    QTRY_VERIFY(QFile::exists(pdf));
    QTRY_VERIFY(!childWindow<ReportProgress>(frame));
    const QList<PdfPage> pages = readPdfWords(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().find(s("Yesterday")));
    // Printing showed no message.
    QVERIFY(f.prompter.shown.isEmpty());
    frame.close();
}

void TestReportWindows::previewCaptionNamesTheReport()
{
    // By Category's title is made from the category chosen; the preview's
    // caption shows it, in the Brief style too.
    ReportFixture f;
    MainFrame frame;
    frame.resize(1100, 900);
    frame.show();
    ReportLauncher *launcher = ReportLauncher::of(f.program, frame);
    // The chooser returns category 2 with a name padded with spaces; both captions show it
    // trimmed.
    launcher->environment().chooseCategory = [](qint64 &id, QString &name) {
        id = 2;
        name = s("Pop     ");
        return true;
    };
    f.program.criteria.selectedOrAll = s("All");
    for (const char *style : {"Brief", "Standard"}) {
        // Each pass sets up its own handler, because the previous one has deleted itself once it
        // ran.
        whenModal<ReportCriteriaWindow>(this, [style](ReportCriteriaWindow *w) {
            (qstrcmp(style, "Brief") == 0 ? w->briefButton() : w->standardButton())
                ->setChecked(true);
            w->previewBox()->setChecked(true);
            w->accept();
        });
        // This starts the report through the launcher directly, without the menu.
        launcher->startSongReport(SongReport::ByCategory);
        QTRY_VERIFY(childWindow<ReportPreview>(frame));
        ReportPreview *preview = childWindow<ReportPreview>(frame);
        QCOMPARE(preview->windowTitle(), s("Report Preview - Music in Pop Category"));
        // The MDI sub-window that holds the preview shows the same caption.
        QCOMPARE(qobject_cast<QMdiSubWindow *>(preview->parentWidget())->windowTitle(),
                 s("Report Preview - Music in Pop Category"));
        preview->exit();
        QTRY_VERIFY(!childWindow<ReportPreview>(frame));
        // Waiting for the run to end before the next pass keeps the two runs apart.
        QTRY_COMPARE(f.program.useCount(TableId::Songs), 1); // the run has ended
    }
    frame.close();
}

void TestReportWindows::songBrowsePrintsByItsOrder()
{
    ReportFixture f;
    MainFrame frame;
    frame.show();
    connectFrameCommands(f.program, frame);
    // The cast yields null, and fails the check, if openBrowseSongs returns some other widget.
    auto *browse = qobject_cast<BrowseSongs *>(openBrowseSongs(f.program, frame));
    QVERIFY(browse);
    QPushButton *print = browse->button(BrowseSongsController::Action::Print);
    QVERIFY(print->isEnabled());
    // Print is also in the popup menu text, with & before its shortcut letter.
    QVERIFY(browse->popupText().contains(s("|&Print|")));

    // Each order prints its own report: the criteria window tells by its noun.
    const QList<std::pair<int, QString>> orders = {
        {BrowseSongsController::ByChart, s("chart numbers")},
        {BrowseSongsController::ByBpm, s("BPMs")},
        {BrowseSongsController::ByUdk, s("moods")}};
    for (const auto &[tab, noun] : orders) {
        // setTab changes the browse order, and the Print button then starts the report for that
        // order.
        QVERIFY(browse->controller().setTab(tab));
        QString prompt;
        whenModal<ReportCriteriaWindow>(this, [&prompt](ReportCriteriaWindow *w) {
            prompt = w->prompt()->text();
            // Rejecting the criteria window ends each report before it runs.
            w->reject();
        });
        print->click();
        QCOMPARE(prompt, QStringLiteral("Select %1 that start with:").arg(noun));
    }
    // No progress window is open, since every criteria window was rejected.
    QVERIFY(!childWindow<ReportProgress>(frame));
    frame.close();
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
