// The program's file dialogs over the data directory. Listing a directory
// must never open a file of the catalogue there: closing any descriptor of a
// file drops every lock this process holds on it, and another copy then takes
// the catalogue for unused.
#include "common/proclocks.h"
#include "common/scratchdirectory.h"
#include "store/catalogue.h"

#include "albums/albumform.h"
#include "albums/updatealbums.h"
#include "csv/transferwindows.h"
#include "platform/report/pagequeue.h"
#include "platform/sound/soundplayer.h"
#include "platform/ui/picturefile.h"
#include "reports/reportpreview.h"
#include "store/fieldnames.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace cx;

namespace {
// What a user would do in the next modal file dialog, once it is up.
void whenDialogShows(const std::function<void(QFileDialog *)> &act)
{
    QTimer::singleShot(10, [act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return whenDialogShows(act);
        act(dialog);
    });
}

// Runs `check` on the event loop every few milliseconds until it is true, then
// `then`; after a minute `then` all the same (a guard against a hang only).
void whenTrue(const std::function<bool()> &check, const std::function<void()> &then, int tries = 3000)
{
    QTimer::singleShot(20, [check, then, tries] {
        if (check() || tries == 0)
            then();
        else
            whenTrue(check, then, tries - 1);
    });
}

// The row of a file in the dialog's listing, typed: the file dialog learns a
// file's type while it lists the directory.
bool listedWithType(QFileDialog *dialog, const QString &path)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return false;
    const QModelIndex row = model->index(path);
    return row.isValid() && !model->type(row).isEmpty();
}

QString peerOutput(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(STORAGE_PEER), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A play-list line written as another copy writes one (numbers only: no sort
// key to make).
const QString kPeerLine = QStringLiteral(
    "INSERT INTO crxpldet(PlaylistID, PlaylistSeq, ID) VALUES(1, (SELECT coalesce(max(PlaylistSeq), 0) + 1 FROM "
    "crxpldet), 7)");
} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void dataDirectoryListedWhileAnotherCopyWrites();
    void everyDialogStartsAwayAndRefusesTheCatalogue_data();
    void everyDialogStartsAwayAndRefusesTheCatalogue();
    void albumSoundIsNeverReadFromTheCatalogue();
    void picturesAreNeverReadFromTheCatalogue();
};

// The dialog lists the data directory (every file typed) while another copy
// adds a line every 20 ms. Afterwards this copy still holds its locks, and
// when the other copy ends it finds this one still using the catalogue: the
// log stays, and what this copy writes next is what a copy starting then sees.
void TestFileDialogs::dataDirectoryListedWhileAnotherCopyWrites()
{
    ScratchDirectory data;
    const QString path = QDir::current().filePath(QStringLiteral("cantorix.db"));
    ScriptedPrompter prompter;
    Program program(path, prompter);
    for (TableId id : allTables())
        QVERIFY(openTable(program, id));
    for (const char *name : {"POSITION.INI", "songs.csv", "cover.png"}) {
        QFile f(QDir::current().filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(holdsCatalogueLocks(path));

    QProcess peer;
    peer.start(QStringLiteral(STORAGE_PEER), {QStringLiteral("every"), path, QStringLiteral("20"),
                                              QStringLiteral("60"), kPeerLine});
    QVERIFY(peer.waitForReadyRead(10000));
    bool listed = false;
    whenDialogShows([&](QFileDialog *dialog) {
        dialog->setDirectory(QDir::currentPath());
        dialog->selectNameFilter(dialog->nameFilters().constLast()); // "All Files": the catalogue is listed
        whenTrue(
            [&, dialog] {
                listed = listed || listedWithType(dialog, path);
                return listed && peer.state() == QProcess::NotRunning;
            },
            [dialog] { dialog->reject(); });
    });
    QCOMPARE(askImportFile(program, nullptr), QString());
    QVERIFY(listed);
    QCOMPARE(peer.exitCode(), 0);

    QVERIFY2(holdsCatalogueLocks(path), "the dialog cost this copy its locks");
    // The other copy, ending, saw this one still there: it left the log.
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    QCOMPARE(peerOutput({QStringLiteral("count"), path, QStringLiteral("crxpldet")}), QStringLiteral("60"));
    Table &lines = program.table(TableId::PlaylistDetails);
    lines.clear();
    lines.buffer().set(QStringLiteral("PLA:PlaylistID"), 2);
    lines.buffer().set(QStringLiteral("PLA:PlaylistSeq"), 1);
    QCOMPARE_EQ(lines.add(), StorageCode::NoError);
    QCOMPARE(peerOutput({QStringLiteral("count"), path, QStringLiteral("crxpldet")}), QStringLiteral("61"));
}

void TestFileDialogs::everyDialogStartsAwayAndRefusesTheCatalogue_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("file");
    // Each dialog of the program, offered each file the engine keeps beside
    // the catalogue (the journal only by its name: it does not exist).
    QTest::newRow("import, the catalogue") << "import" << "cantorix.db";
    QTest::newRow("export, the catalogue") << "export" << "cantorix.db";
    QTest::newRow("export, its journal") << "export" << "cantorix.db-journal";
    QTest::newRow("album image, its log") << "album image" << "cantorix.db-wal";
    QTest::newRow("preview page, its shared memory") << "preview page" << "cantorix.db-shm";
    QTest::newRow("preview PDF, the catalogue") << "preview pdf" << "cantorix.db";
}

// No dialog starts in the data directory (the working directory) unless the
// window's own value is there; offered a file of the catalogue, it says why it
// will not take it and stays open, and nothing is done with the file.
void TestFileDialogs::everyDialogStartsAwayAndRefusesTheCatalogue()
{
    QFETCH(QString, dialog);
    QFETCH(QString, file);
    TestCatalogue c;
    c.add(TableId::Album, {{QStringLiteral("AlbumID"), 1}, {QStringLiteral("Album"), QStringLiteral("Blue")}});
    c.program.reset(); // closed: its log copied into the file
    const QString previous = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    QDir::setCurrent(c.dir.path()); // the data directory is the working directory
    const QString path = c.dir.filePath(file);
    const auto catalogueBytes = [&] {
        QFile f(c.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = catalogueBytes();
    c.program = std::make_unique<Program>(c.path, c.prompter);
    for (TableId id : allTables())
        QVERIFY(openTable(*c.program, id));
    QVERIFY(holdsCatalogueLocks(c.path));

    QString startedIn;
    bool refused = false, stayedOpen = false;
    whenDialogShows([&](QFileDialog *d) {
        startedIn = d->directory().absolutePath();
        const QPointer<QFileDialog> shown(d);
        // Until a message box is up (its own loop runs these checks) or the
        // dialog has closed.
        whenTrue(
            [shown] {
                return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) || !shown || !shown->isVisible();
            },
            [&, shown] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                refused = box && box->text().contains(file);
                if (box)
                    box->accept();
                QTimer::singleShot(50, [&, shown] {
                    stayedOpen = shown && shown->isVisible();
                    if (shown)
                        shown->reject();
                });
            });
        // Typed into the name field and confirmed at once, as a user does
        // (selectFile() leaves the field alone once it has the focus).
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    });

    QString chosen;
    PageQueue pages;
    if (dialog == QLatin1String("import")) {
        chosen = askImportFile(*c.program, nullptr);
    } else if (dialog == QLatin1String("export")) {
        chosen = askExportFile(*c.program, nullptr);
    } else if (dialog == QLatin1String("album image")) {
        QVERIFY(c.get(TableId::Album, "KeyAlbumID", {{QStringLiteral("AlbumID"), 1}}, true));
        c.program->request = Program::ChangeRecord;
        AlbumForm form(*c.program);
        QVERIFY(form.start());
        UpdateAlbums window(*c.program, form);
        window.show();
        window.findChild<QPushButton *>(QStringLiteral("chooseImage"))->click();
        chosen = c.table(TableId::Album).buffer().text(alb::AssociatedImage);
        window.reject();
    } else {
        pages.append(pages.nextFileName());
        ReportPreview preview(pages, c.prompter);
        preview.show();
        preview.showPage(1);
        preview.action(dialog == QLatin1String("preview pdf") ? QStringLiteral("savePdf")
                                                               : QStringLiteral("saveMetafile"))
            ->trigger();
    }
    QVERIFY2(refused, "no message refused the catalogue's file");
    QVERIFY(stayedOpen);
    QCOMPARE(chosen, QString());
    QVERIFY2(QDir(startedIn) != QDir(c.dir.path()), qPrintable(startedIn));
    QVERIFY(holdsCatalogueLocks(c.path));
    c.program.reset();
    QCOMPARE(catalogueBytes(), before);
}

// A sound file is named by typing: one of the catalogue's files is refused
// without being opened (its header would have been read to see if it is a
// sound, and the close would have cost the locks).
void TestFileDialogs::albumSoundIsNeverReadFromTheCatalogue()
{
    TestCatalogue c;
    for (const char *suffix : {"", "-wal", "-shm"})
        QVERIFY(!looksLikeWav(c.path + QLatin1String(suffix)));
    QVERIFY(holdsCatalogueLocks(c.path));
}

// So is a picture typed as the album's picture or the frame's logo; a real
// picture beside it still reads, at the size asked for.
void TestFileDialogs::picturesAreNeverReadFromTheCatalogue()
{
    TestCatalogue c;
    const auto half = [](const QSize &size) { return size / 2; };
    for (const char *suffix : {"", "-wal", "-shm"})
        QVERIFY(readPictureFile(c.path + QLatin1String(suffix), half).isNull());
    QVERIFY(holdsCatalogueLocks(c.path));
    const QString cover = c.dir.filePath(QStringLiteral("cover.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(cover));
    QCOMPARE(readPictureFile(cover, half).size(), QSize(20, 10));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
