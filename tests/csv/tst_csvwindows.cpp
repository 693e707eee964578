// The import's and the export's windows as a user works them: the lists and
// their highlights, the buttons, "Enter Picture...", the marks of the export
// lists, the progress windows, and the frame's and the song list's commands
// that start them.
#include "csvcatalogue.h"

#include "common/scratchdirectory.h"
#include "common/screenshots.h"
#include "csv/exportwindow.h"
#include "csv/importwindow.h"
#include "csv/picturedialog.h"
#include "csv/transferwindows.h"
#include "maintenance/progresswindow.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/queuelist.h"
#include "shell/framecommands.h"
#include "shell/mainframe.h"
#include "shell/songbrowsewindow.h"
#include "songs/browsesongs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace cx;
using namespace Qt::StringLiterals;

namespace {

QStringList headers(QueueList *list)
{
    QStringList out;
    for (int c = 0; c < list->view()->model()->columnCount(); ++c)
        out << list->view()->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList row(QueueList *list, int r)
{
    QStringList out;
    for (int c = 0; c < list->view()->model()->columnCount(); ++c)
        out << list->text(r, c);
    return out;
}

void clickRow(QueueList *list, int r, Qt::KeyboardModifiers modifiers = {})
{
    QTableView *view = list->view();
    const QRect rect = view->visualRect(view->model()->index(r, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Answers the next modal file dialog with a path, as a user would.
void answerFileDialog(const QString &path)
{
    // The zero-delay timer lets this call return before the caller opens the modal dialog, whose
    // own event loop then runs the lambda.
    QTimer::singleShot(0, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // No file dialog is modal yet, so the helper calls itself, which schedules another
        // zero-delay try; it keeps retrying with no limit until a QFileDialog is active.
        if (!dialog)
            return answerFileDialog(path);
        // Typed into the name field, as a user does: selectFile() leaves the
        // field alone once it has the focus.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // If no child has the object name "fileNameEdit", the path is selected through the
        // dialog's API instead.
        if (name)
            name->setText(path);
        else
            dialog->selectFile(path);
        // Calling the accept slot through the meta-object closes the dialog as Accepted, with the
        // typed name as its answer.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The file starts with a UTF-8 byte order mark, then a header line and three records, all ending
// in CRLF. It covers quoted and bare fields, doubled quotes inside quotes, a quoted line break, a
// comma inside a quoted title, non-Latin letters and an empty last field.
const QByteArray kSpreadsheetFile = "\xEF\xBB\xBF" "Artist,Title,Year,Category,Notes\r\n"
                                    "\"Sigur Rós\",Hoppípolla,\"2005\",Post-rock,\"From \"\"Takk...\"\"\"\r\n"
                                    "Björk,Jóga,1997,Electronic,\"Two\r\nlines\"\r\n"
                                    "Чайковский,\"Swan Lake, Op. 20\",1877,Classical,\r\n";

} // namespace

// QTest runs each private slot as a separate test, and each slot builds its own CsvCatalogue.
class TestCsvWindows : public QObject
{
    Q_OBJECT
private slots:
    void assignmentWindow();
    void pictureDialogNeedsAnAt();
    void assignmentWindowOkAndCancel();
    void exportWindowMarksAndMoves();
    void importThroughTheWindows();
    void importProgressTexts();
    void exportThroughTheWindows();
    void frameAndSongListStartThem();
};

// Opens the fixture file and checks the assignment window's layout. It then checks A&uto, how the
// two lists' highlights follow each other, assigning by hand, Next through every record and a
// picture change.
void TestCsvWindows::assignmentWindow()
{
    CsvCatalogue c;
    auto controller = std::make_unique<ImportController>(*c.program);
    // The controller must open the file before the window takes it over; the window owns it from
    // here on.
    QCOMPARE(controller->openFile(c.file(kSpreadsheetFile)), ImportController::Opened::Ok);
    ImportWindow w(std::move(controller));
    // Grows the window to at least 900 by 480 and keeps any larger size hint.
    w.resize(w.sizeHint().expandedTo(QSize(900, 480)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), u"Assign fields for Import..."_s);
    QCOMPARE(headers(w.importFields()), (QStringList{u"Import Field"_s, u"Picture"_s, u"Value"_s}));
    QCOMPARE(headers(w.targets()), (QStringList{u"Target Field"_s, u"="_s, u"Import Field"_s}));
    // There are five import fields because the header line has five names: Artist, Title, Year,
    // Category and Notes.
    QCOMPARE(w.importFields()->rowCount(), 5);
    QCOMPARE(w.targets()->rowCount(), 22);
    QCOMPARE(row(w.importFields(), 0), (QStringList{u"Field_1"_s, u"Alpha-num"_s, u"Artist"_s}));
    QCOMPARE(row(w.importFields(), 2), (QStringList{u"Field_3"_s, u"Alpha-num"_s, u"Year"_s}));
    QCOMPARE(row(w.targets(), 21), (QStringList{u"MUS:Notes"_s, QString(), QString()}));
    // Record 1 is the header line itself, which is why Field_1's value above reads "Artist".
    QCOMPARE(w.recordNumber()->text(), u"1"_s);
    QVERIFY(w.findChild<QLabel *>(u"file"_s)->text().contains(u"UTF-8"_s));
    saveScreenshot(&w, u"import-assign-opened"_s);

    // A&uto by the header's names, then the highlights follow each other.
    QTest::mouseClick(w.button(u"auto"_s), Qt::LeftButton);
    // A&uto matched by the header's names, so it also ticks the box that treats the first line as
    // a header.
    QVERIFY(w.stripHeader()->isChecked());
    QCOMPARE(row(w.targets(), 0), (QStringList{u"MUS:Artist"_s, u"="_s, u"Field_1"_s}));
    QCOMPARE(row(w.targets(), 6), (QStringList{u"MUS:CategoryID"_s, u"="_s, u"Field_4"_s}));
    clickRow(w.importFields(), 1);
    // Highlighting Field_2 moves the right-hand highlight to the target it is assigned to.
    QCOMPARE(w.targets()->currentRow(), 1); // MUS:Title
    clickRow(w.targets(), 21);
    QCOMPARE(w.importFields()->currentRow(), 4); // Field_5 is the notes
    clickRow(w.targets(), 5);                    // MUS:ReleaseDate, unassigned: the left stays
    QCOMPARE(w.importFields()->currentRow(), 4);

    // Assign by hand: the year to the release date, read as a plain number.
    clickRow(w.importFields(), 2);
    clickRow(w.targets(), 5);
    QTest::mouseClick(w.button(u"assign"_s), Qt::LeftButton);
    // Field_3, "Year", was left alone by A&uto because no target carries that name, so it is
    // assigned here by hand.
    QCOMPARE(row(w.targets(), 5), (QStringList{u"MUS:ReleaseDate"_s, u"="_s, u"Field_3"_s}));
    // Unassign the style, which nothing holds, and the album: nothing changes.
    clickRow(w.targets(), 2);
    QTest::mouseClick(w.button(u"unassign"_s), Qt::LeftButton);
    QCOMPARE(row(w.targets(), 2), (QStringList{u"MUS:Album"_s, QString(), QString()}));

    // Next shows the following lines; A&uto is done with after the first.
    QTest::mouseClick(w.button(u"next"_s), Qt::LeftButton);
    // Record 2 is the first data line, so the Value column now shows Sigur Rós's fields.
    QCOMPARE(w.recordNumber()->text(), u"2"_s);
    QCOMPARE(row(w.importFields(), 1).at(2), u"Hoppípolla"_s);
    QVERIFY(!w.button(u"auto"_s)->isEnabled());
    QTest::mouseClick(w.button(u"next"_s), Qt::LeftButton);
    QCOMPARE(row(w.importFields(), 4).at(2), u"Two \u21B5 lines"_s); // a value of two lines on one
    QTest::mouseClick(w.button(u"next"_s), Qt::LeftButton);
    // Record 4 is the last of the file's four lines (header plus three records), so Next is
    // disabled there.
    QCOMPARE(w.recordNumber()->text(), u"4"_s);
    QVERIFY(!w.button(u"next"_s)->isEnabled());

    // A picture for the highlighted field.
    w.setPictureAsker([](const QString &current) {
        return current == u"@S1000"_s ? u"@n4"_s : QString();
    });
    clickRow(w.importFields(), 2);
    QTest::mouseClick(w.button(u"picture"_s), Qt::LeftButton);
    // The new picture "@n4" is shown in the Picture column as Numeric.
    QCOMPARE(row(w.importFields(), 2).at(1), u"Numeric"_s);
    QCOMPARE(w.controller().fields().at(2).picture, u"@n4"_s);
    saveScreenshot(&w, u"import-assign-assigned"_s);
}

void TestCsvWindows::pictureDialogNeedsAnAt()
{
    CsvCatalogue c;
    ImportController controller(*c.program);
    // The dialog checks each entry through the controller's checkPicture before it accepts.
    PictureDialog d(u"@S1000"_s, [&controller](const QString &p) { return controller.checkPicture(p); });
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), u"Enter Picture..."_s);
    QCOMPARE(d.entry()->text(), u"@S1000"_s);
    // The entry accepts at most 30 characters.
    QCOMPARE(characterLimit(d.entry()), 30);
    saveScreenshot(&d, u"enter-picture"_s);
    d.entry()->setText(u"d2"_s);
    QTest::mouseClick(d.findChild<QPushButton *>(u"ok"_s), Qt::LeftButton);
    QVERIFY(d.isVisible()); // refused: the entry is selected again
    // Exactly one message was shown, and its caption is read back from the catalogue's prompter.
    QCOMPARE(c.prompter.captions(), QStringList{u"Invalid Picture!"_s});
    QCOMPARE(d.entry()->selectedText(), u"d2"_s);
    d.entry()->setText(u"@d2"_s);
    QTest::mouseClick(d.findChild<QPushButton *>(u"ok"_s), Qt::LeftButton);
    // With the "@" added the check passes, the dialog closes as Accepted and the picture is kept
    // as typed.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.picture(), u"@d2"_s);
}

// Checks that OK with nothing assigned is refused, that OK with an assignment starts an import and
// the window deletes itself, and that Cancel deletes the window too.
void TestCsvWindows::assignmentWindowOkAndCancel()
{
    CsvCatalogue c;
    auto controller = std::make_unique<ImportController>(*c.program);
    // The file is a single line with two fields.
    QCOMPARE(controller->openFile(c.file("a,b\r\n")), ImportController::Opened::Ok);
    // The window is created on the heap because it deletes itself on OK or Cancel; the QPointer
    // turns null once that happens.
    auto *w = new ImportWindow(std::move(controller));
    QPointer<ImportWindow> alive(w);
    std::unique_ptr<ImportProcess> started;
    // The starter receives the ImportProcess that OK builds, and the test keeps it to run it
    // directly.
    w->setStarter([&started](std::unique_ptr<ImportProcess> p) { started = std::move(p); });
    w->show();
    QTest::mouseClick(w->button(u"ok"_s), Qt::LeftButton);
    QCOMPARE(c.prompter.captions(), QStringList{u"No Fields Selected for Import!"_s});
    QVERIFY(alive && w->isVisible() && !started);
    // No row was clicked, so this relies on both lists starting with their first row highlighted.
    QTest::mouseClick(w->button(u"assign"_s), Qt::LeftButton); // Field_1 to MUS:Artist
    QTest::mouseClick(w->button(u"ok"_s), Qt::LeftButton);
    QVERIFY(started);
    QTRY_VERIFY(!alive); // the window has closed and gone
    // The header box was never ticked, so the only line, "a,b", is imported as data and its first
    // field becomes the artist.
    QCOMPARE(runToEnd(*started), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Artist"_s}), QStringList{u"a"_s});

    auto cancelled = std::make_unique<ImportController>(*c.program);
    QCOMPARE(cancelled->openFile(c.file("x\r\n", u"x.csv"_s)), ImportController::Opened::Ok);
    auto *other = new ImportWindow(std::move(cancelled));
    QPointer<ImportWindow> otherAlive(other);
    other->show();
    // No starter was set here: Cancel only closes and deletes the window.
    QTest::mouseClick(other->button(u"cancel"_s), Qt::LeftButton);
    QTRY_VERIFY(!otherAlive);
}

void TestCsvWindows::exportWindowMarksAndMoves()
{
    CsvCatalogue c;
    ExportWindow w(*c.program, c.dir.filePath(u"out.csv"_s));
    w.resize(w.sizeHint().expandedTo(QSize(760, 520)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), u"Choose Fields for Export..."_s);
    QCOMPARE(headers(w.allFields()), QStringList{u"All Fields"_s});
    QCOMPARE(headers(w.exportFields()), QStringList{u"Export Fields"_s});
    // The export list starts with as many rows as All Fields.
    QCOMPARE(w.allFields()->rowCount(), 23);
    QCOMPARE(w.exportFields()->rowCount(), 23);
    QVERIFY(w.includeHeader()->isChecked());
    // The picture box describes the highlighted export field, row 0 at first.
    QCOMPARE(w.pictureKind()->text(), u"Alpha-numeric"_s);
    saveScreenshot(&w, u"export-fields-opened"_s);

    // Marks: a click marks one row, Ctrl+click adds one, Shift+click a range,
    // Space toggles the highlighted row.
    clickRow(w.exportFields(), 1);
    QCOMPARE(w.exportFields()->markedRows(), QList<int>{1});
    clickRow(w.exportFields(), 3, Qt::ControlModifier);
    QCOMPARE(w.exportFields()->markedRows(), (QList<int>{1, 3}));
    // Shift+click marks from the last clicked row, 3, through 6 and keeps the earlier mark on 1.
    clickRow(w.exportFields(), 6, Qt::ShiftModifier);
    QCOMPARE(w.exportFields()->markedRows(), (QList<int>{1, 3, 4, 5, 6}));
    // Space acts on the current row, 6, the last one clicked, and unmarks it.
    QTest::keyClick(w.exportFields()->view(), Qt::Key_Space);
    QCOMPARE(w.exportFields()->markedRows(), (QList<int>{1, 3, 4, 5}));
    // Shift+Down moves the highlight from row 6 to row 7.
    QTest::keyClick(w.exportFields()->view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(w.exportFields()->currentRow(), 7);

    // Remove the marked ones; the picture box follows the highlighted row.
    clickRow(w.exportFields(), 5);
    QCOMPARE(w.pictureKind()->text(), u"@d2"_s); // MUS:ReleaseDate
    clickRow(w.exportFields(), 6);
    QCOMPARE(w.pictureKind()->text(), u"Numeric"_s); // MUS:CategoryID
    clickRow(w.exportFields(), 1);
    // The plain click clears the old marks, so only rows 1 and 2 are marked when Remove runs: 23 -
    // 2 = 21 rows, and the former row 3 is now row 1.
    clickRow(w.exportFields(), 2, Qt::ShiftModifier);
    QTest::mouseClick(w.button(u"remove"_s), Qt::LeftButton);
    QCOMPARE(w.exportFields()->rowCount(), 21);
    QCOMPARE(w.controller().exportFields().at(1).name, u"MUS:Media"_s);

    // Add the title back (appended) and the artist (already there: marked there).
    clickRow(w.allFields(), 0);
    clickRow(w.allFields(), 1, Qt::ControlModifier);
    // Of the two fields, only the title is missing from the export list, so 21 + 1 = 22 rows; the
    // artist is only marked where it already sits.
    QTest::mouseClick(w.button(u"add"_s), Qt::LeftButton);
    QCOMPARE(w.exportFields()->rowCount(), 22);
    QCOMPARE(w.controller().exportFields().last().name, u"MUS:Title"_s);
    QCOMPARE(w.exportFields()->markedRows(), QList<int>{0});

    // Shift the last one up, twice.
    clickRow(w.exportFields(), 21);
    QTest::mouseClick(w.button(u"shiftUp"_s), Qt::LeftButton);
    QTest::mouseClick(w.button(u"shiftUp"_s), Qt::LeftButton);
    QCOMPARE(w.controller().exportFields().at(19).name, u"MUS:Title"_s);
    QCOMPARE(w.exportFields()->currentRow(), 19);
    QTest::mouseClick(w.button(u"shiftDown"_s), Qt::LeftButton);
    QCOMPARE(w.exportFields()->currentRow(), 20);

    // A picture for the highlighted export field.
    w.setPictureAsker([](const QString &) { return u"@n5"_s; });
    QTest::mouseClick(w.button(u"picture"_s), Qt::LeftButton);
    QCOMPARE(w.controller().exportFields().at(20).picture, u"@n5"_s);
    QCOMPARE(w.pictureKind()->text(), u"Numeric"_s);
    saveScreenshot(&w, u"export-fields-changed"_s);
}

// The whole way: the file dialog, the window, A&uto, OK, the progress window
// until "Process Completed", and the list's refresh afterwards.
void TestCsvWindows::importThroughTheWindows()
{
    CsvCatalogue c;
    const QString path = c.file(kSpreadsheetFile, u"spreadsheet.csv"_s);
    QWidget frame;
    QList<QWidget *> shown;
    int ended = 0;
    // The host carries the callbacks the start functions use: the parent, the file chooser,
    // showing each window they open and a call once the transfer has ended.
    TransferHost host;
    host.parent = &frame;
    host.chooseImportFile = [&path] { return path; };
    // Every window the start functions show is recorded, so the progress window can be found as
    // the second one.
    host.show = [&shown](QWidget *window) {
        shown << window;
        window->show();
    };
    host.ended = [&ended] { ++ended; };
    // startImport asks the host for a file, opens it and shows the assignment window as the first
    // shown window.
    ImportWindow *w = startImport(*c.program, host);
    QVERIFY(w);
    QCOMPARE(shown.size(), 1);
    QTest::mouseClick(w->button(u"auto"_s), Qt::LeftButton);
    w->controller().assign(2, CsvCatalogue::target(u"MUS:ReleaseDate"_s)); // "Year" is no field's name
    // The picture "@n4" makes the year read as a number, as in the assignment window test.
    w->controller().setPicture(2, u"@n4"_s);
    QTest::mouseClick(w->button(u"ok"_s), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    auto *progress = qobject_cast<ProgressWindow *>(shown.at(1));
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), u"Importing Records"_s);
    QPointer<ProgressWindow> alive(progress);
    saveScreenshot(progress, u"import-progress"_s);
    // The host's end callback runs once, and then the progress window closes and deletes itself.
    QTRY_COMPARE(ended, 1);
    QTRY_VERIFY(!alive);
    // Each song's fields are joined with "|". The header line was skipped, doubled quotes were
    // undone, the quoted CRLF was kept inside the notes and the last record's notes are empty.
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Artist"_s, u"MUS:Title"_s, u"MUS:ReleaseDate"_s, u"MUS:Notes"_s}),
             (QStringList{u"Sigur Rós|Hoppípolla|2005|From \"Takk...\""_s, u"Björk|Jóga|1997|Two\r\nlines"_s,
                          u"Чайковский|Swan Lake, Op. 20|1877|"_s}));
    // Categories were created from the Category column in the file's order.
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:Category"_s}),
             (QStringList{u"Post-rock"_s, u"Electronic"_s, u"Classical"_s}));
    QVERIFY(c.prompter.shown.isEmpty());
    // No message was shown, and every table is closed once the import has finished.
    QVERIFY(c.allTablesClosed());
}

// The progress window's texts: as it opens, and while another copy of the
// program holds the catalogue's write lock, which the import waits out.
void TestCsvWindows::importProgressTexts()
{
    CsvCatalogue c;
    LockHolder other(c.path);
    QVERIFY(other.connected());
    const QString path = c.file(kSpreadsheetFile, u"spreadsheet.csv"_s);
    QList<QWidget *> shown;
    int ended = 0;
    TransferHost host;
    host.chooseImportFile = [&path] { return path; };
    host.show = [&shown](QWidget *window) {
        shown << window;
        window->show();
    };
    host.ended = [&ended] { ++ended; };
    ImportWindow *w = startImport(*c.program, host);
    QVERIFY(w);
    QTest::mouseClick(w->button(u"auto"_s), Qt::LeftButton);
    // The lock is held before OK, so the import meets it after it starts.
    QVERIFY(other.hold(60'000));
    QTest::mouseClick(w->button(u"ok"_s), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    auto *progress = qobject_cast<ProgressWindow *>(shown.at(1));
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), u"Importing Records"_s);
    auto *status = progress->findChild<QLabel *>(u"status"_s);
    auto *percent = progress->findChild<QLabel *>(u"percent"_s);
    QCOMPARE(status->text(), u"Importing"_s);
    QCOMPARE(percent->text(), u"0% Completed"_s);
    QCOMPARE(progress->findChild<QPushButton *>(u"cancelButton"_s)->text(), u"Cancel"_s);
    // The status changes to the waiting text while the lock is held; QTRY polls until it does.
    QTRY_COMPARE(status->text(), QString::fromLatin1(kWaitingText));
    // The bytes of the header line are done: the percentage in three places.
    QCOMPARE(percent->text(), u" %1% Completed"_s.arg(100 * (kSpreadsheetFile.indexOf('\n') + 1) / kSpreadsheetFile.size(), 2));
    saveScreenshot(progress, u"import-progress-waiting"_s);
    // The import has not ended while the lock is held; releasing the lock lets it finish with all
    // three songs.
    QCOMPARE(ended, 0);
    other.release();
    QTRY_COMPARE(ended, 1);
    QCOMPARE(c.count(TableId::Songs), 3);
    // If any message was shown, its captions are printed with the failure.
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    QVERIFY(c.allTablesClosed());
}

void TestCsvWindows::exportThroughTheWindows()
{
    CsvCatalogue c;
    // The title holds both a comma and quotes, which the writer must quote and escape.
    c.add(TableId::Songs, QVariantMap{{u"MUS:Artist"_s, u"Björk"_s}, {u"MUS:Title"_s, u"Jóga, \"live\""_s}});
    const QString path = c.dir.filePath(u"out.csv"_s);
    QList<QWidget *> shown;
    int ended = 0;
    TransferHost host;
    host.chooseExportFile = [&path] { return path; };
    host.show = [&shown](QWidget *window) {
        shown << window;
        window->show();
    };
    host.ended = [&ended] { ++ended; };
    // A host without a parent whose chooser returns an empty file name makes startExport return
    // null without showing a window.
    QVERIFY(!startExport(*c.program, TransferHost{nullptr, host.show, {}, {}, {}, [] { return QString(); }}));
    ExportWindow *w = startExport(*c.program, host);
    QVERIFY(w);
    // Removes export rows 2 to 22 of the initial 23, which leaves only the artist and the title.
    w->controller().remove({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
    QTest::mouseClick(w->button(u"ok"_s), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1)->windowTitle(), u"Exporting Records"_s);
    QTRY_COMPARE(ended, 1);
    // The output starts with the byte order mark and a header line, because the header box is
    // ticked by default. Every value is quoted, inner quotes are doubled and lines end in CRLF.
    QCOMPARE(c.read(path), QByteArray("\xEF\xBB\xBF\"MUS:Artist\",\"MUS:Title\"\r\n"
                                      "\"Björk\",\"Jóga, \"\"live\"\"\"\r\n"));
}

void TestCsvWindows::frameAndSongListStartThem()
{
    CsvCatalogue c;
    const QString path = c.file(kSpreadsheetFile, u"spreadsheet.csv"_s);
    ScratchDirectory work; // window positions are kept in the working directory
    MainFrame frame;
    frame.resize(1200, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // This wires the program's commands to the frame's actions, which makes Import and Export
    // enabled.
    connectFrameCommands(*c.program, frame);
    QVERIFY(frame.action(u"actionImport"_s)->isEnabled());
    QVERIFY(frame.action(u"actionExport"_s)->isEnabled());

    // File > Import: the file dialog, then the window in the frame.
    answerFileDialog(path);
    frame.action(u"actionImport"_s)->trigger();
    QList<QMdiSubWindow *> subs = frame.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QCOMPARE(subs.at(0)->widget()->windowTitle(), u"Assign fields for Import..."_s);
    QCOMPARE(c.program->csvFileName, path); // the next dialog opens there
    subs.at(0)->close();
    // Processing DeferredDelete events destroys the closed subwindow's content now, so the check
    // below sees it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frame.mdiArea()->findChild<ImportWindow *>());

    // The song list's Import and Export buttons and popup items.
    QWidget *opened = openBrowseSongs(*c.program, frame);
    auto *browse = qobject_cast<BrowseSongs *>(opened);
    QVERIFY(browse);
    QVERIFY(browse->button(BrowseSongs::Action::Import)->isEnabled());
    QVERIFY(browse->button(BrowseSongs::Action::Export)->isEnabled());
    // The song list's popup items are joined with "|", and Import and Export are its last two.
    QVERIFY(browse->popupText().endsWith(u"|&Import|&Export"_s));
    // As with the frame's action, the answer is armed before the button opens the modal dialog.
    answerFileDialog(path);
    QTest::mouseClick(browse->button(BrowseSongs::Action::Import), Qt::LeftButton);
    auto *window = frame.mdiArea()->findChild<ImportWindow *>();
    QVERIFY(window);
    QTest::mouseClick(window->button(u"auto"_s), Qt::LeftButton);
    QTest::mouseClick(window->button(u"ok"_s), Qt::LeftButton);
    // Once the import has run the list shows the new songs.
    QTRY_COMPARE(browse->windowTitle(), u"Songs - 3 entries"_s);
    // The browse controller's rows refresh asynchronously, so QTRY waits for all three.
    QTRY_COMPARE(browse->controller().list().rows().size(), 3);
    frame.close();
    // Flushes the deletions scheduled by closing the frame so those windows are destroyed inside
    // the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object for the class declared in this file.
QTEST_MAIN(TestCsvWindows)
#include "tst_csvwindows.moc"
