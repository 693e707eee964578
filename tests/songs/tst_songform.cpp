/*
 * Tests the song editor, first through SongForm's logic and then through the UpdateSong window
 * that runSongForm shows. SongCatalogue seeds three media formats and category 4 "Rock" and turns
 * album auto-add off. Its open sets the program's request and starts a SongForm on whatever the
 * song buffer holds, and saveNew fills a blank song and presses OK. The logic tests call start,
 * check, ok and cancel directly. They read the outcome from the prompter's recorded messages, from
 * the buffer and from table contents, with prompter answers queued in advance. The window tests
 * queue a zero-delay action that finds the visible UpdateSong, works its child widgets by object
 * name and rejects the window if it is still open.
 */
#include "common/scratchdirectory.h"
#include "common/screenshots.h"
#include "../store/catalogue.h"

#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "songs/selectalbum.h"
#include "songs/songform.h"
#include "songs/updatesong.h"
#include "store/picture.h"
#include "store/settingspaths.h"
#include "store/values.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace cx;

namespace {
// A field value in a fixture: a number or a text.
struct V {
    // The converted value that rec places in the record map.
    QVariant value;
    V(qint64 number) : value(number) {}
    // Without this exact match a literal 0 would be ambiguous, since 0 converts both to qint64
    // and, as a null pointer constant, to const char *. Other ints are widened so every number in
    // a map is a qint64.
    V(int number) : value(qint64(number)) {}
    V(const char *text) : value(QString::fromUtf8(text)) {}
};

// Builds a record map from field names and values. Names are read as Latin-1, and with a repeated
// name the later value wins, as QVariantMap::insert replaces.
QVariantMap rec(std::initializer_list<std::pair<const char *, V>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v.value);
    return m;
}

QString s(const char *text) { return QString::fromUtf8(text); }

// A catalogue with the media formats and one category the forms look up.
// Albums are not made on save unless a test asks for it.
struct SongCatalogue : TestCatalogue {
    // Each SongCatalogue starts from these seeded tables, and every test builds its own catalogue.
    SongCatalogue()
    {
        // The formats are added as LP, CD, Cassette, while startSteps expects the form to list
        // them as Cassette, CD, LP.
        for (const char *m : {"LP", "CD", "Cassette"})
            add(TableId::Media, rec({{"Media", m}}));
        add(TableId::Categories, rec({{"CategoryID", 4}, {"Category", "Rock"}}));
        program->settings.autoAddToAlbums.clear();
    }
    // A reference to the songs table's buffer, which is the record the form edits, so values set
    // here are what the form saves.
    Record &song() { return table(TableId::Songs).buffer(); }
    // Starts a form for a request on whatever the song buffer holds.
    std::unique_ptr<SongForm> open(int request, SongForm::Variant variant = SongForm::Variant::Song)
    {
        // The request is set here because SongForm::start reads it.
        program->request = request;
        auto form = std::make_unique<SongForm>(*program, variant);
        // An empty pointer means start declined to open the form; callers fail at QVERIFY(form).
        if (!form->start())
            return {};
        return form;
    }
    // A new song with the given fields typed in and OK pressed.
    SongForm::OkResult saveNew(const QVariantMap &fields)
    {
        // Clearing first makes the insert begin on a blank song rather than on whatever was last
        // read.
        table(TableId::Songs).clear();
        auto form = open(Program::InsertRecord);
        // A form that did not start reports StayOnFirstField, which no caller expecting Close
        // accepts.
        if (!form)
            return SongForm::OkResult::StayOnFirstField;
        // The fields are set after start, so they override defaults that start itself fills in,
        // such as Media "CD" and the new ID.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            song().set(it.key(), it.value());
        return form->ok();
    }
    // Reads song id into the songs buffer through the KeyID key, and returns whether it was found.
    bool getSong(qint64 id) { return get(TableId::Songs, "KeyID", rec({{"ID", id}})); }
};
} // namespace

// The slots before windowTexts drive SongForm directly; those from windowTexts on work the
// UpdateSong window.
class TestSongForm : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<ScratchDirectory>(); }
    void cleanup() { m_dir.reset(); }

    void startSteps_data();
    void startSteps();
    void addMode_data();
    void addMode();
    void ownerNumberOfTheWizardsRows();
    void fieldChecks_data();
    void fieldChecks();
    void timeIsTakenAsMinutesAboveTwoHours_data();
    void timeIsTakenAsMinutesAboveTwoHours();
    void categoryEntry_data();
    void categoryEntry();
    void categoryThatCannotBeAdded();
    void albumLink_data();
    void albumLink();
    void albumLinkWhenTheAlbumCannotBeAdded();
    void defaultWithAlbumInformation();
    void songForAlbum();
    void copyStoresASecondSong();
    void cancelLeavesTheTableAsItWas_data();
    void cancelLeavesTheTableAsItWas();
    void changeByAnotherCopy();
    void duplicateSongNumberIsNamedForTheUser();
    void listThatCannotBeReadEndsTheForm();

    void windowTexts_data();
    void windowTexts();
    void typedValuesAreStored();
    void albumButtonOpensTheAlbumPickList();
    void okWithoutEditsWritesNothing();
    void entriesThatDoNotReadAreRefused_data();
    void entriesThatDoNotReadAreRefused();
    void trackRangeIsCheckedWhenLeftWithTab();
    void dittoOnTheNumberFields();
    void longTimeStoredIsNotConvertedAgain();
    void retryAfterAFailedCommitSavesTheSong();
    void entriesCountCharactersAsFieldsDo();

private:
    // Made in init and released in cleanup, once per test function.
    std::unique_ptr<ScratchDirectory> m_dir;
};

void TestSongForm::startSteps_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("id");
    // Insert and copy share the adding title and both number the new song 2, one above the stored
    // song 1; change keeps ID 1.
    QTest::newRow("insert") << int(Program::InsertRecord) << "Adding Information" << qint64(2);
    QTest::newRow("copy") << int(Program::CopyRecord) << "Adding Information" << qint64(2);
    QTest::newRow("change") << int(Program::ChangeRecord) << "Changing Information" << qint64(1);
}

// Blank media becomes "CD" whatever the request, and the lists are the tables' names in order.
void TestSongForm::startSteps()
{
    QFETCH(int, request);
    SongCatalogue c;
    // Category 2 is "blues" in lower case. Ignoring case it sorts before "Rock" (b < r); by
    // character code, 'R' (82) < 'b' (98) would put Rock first. The media list works the same way:
    // "Cassette" comes before "CD" because a < d.
    c.add(TableId::Categories, rec({{"CategoryID", 2}, {"Category", "blues"}}));
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"CategoryID", 2}}));
    QVERIFY(c.getSong(1));
    // Only the insert clears the buffer, so only it shows a blank category; copy and change open
    // on song 1 and show "blues".
    if (request == Program::InsertRecord)
        c.table(TableId::Songs).clear();
    auto form = c.open(request);
    QVERIFY(form);
    QTEST(form->title(), "title");
    QTEST(c.song().number(s("MUS:ID")), "id");
    QCOMPARE(c.song().text(s("MUS:Media")), s("CD"));
    QCOMPARE(form->mediaNames(), (QStringList{s("Cassette"), s("CD"), s("LP")}));
    QCOMPARE(form->categoryNames(), (QStringList{s("blues"), s("Rock")}));
    QCOMPARE(form->categoryText(), request == Program::InsertRecord ? QString() : s("blues"));
}

void TestSongForm::addMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("title");    // the song the caller prepared
    QTest::addColumn<bool>("wizard");      // a wizard is there to take the song over
    QTest::addColumn<int>("wizardAsked");  // AddKind asked for, -1 none
    QTest::addColumn<bool>("opens");
    // wizardAsked is the AddKind passed to the wizard, or -1 when the wizard is not called.
    const int compilation = int(SongForm::AddKind::Compilation), ask = int(SongForm::AddKind::Ask);
    // With Compilation mode a new song is handed to the wizard and the form does not open. A
    // change or a copy opens normally, and Ask hands over only a song with a blank title.
    QTest::newRow("compilation, add") << "Compilation" << int(Program::InsertRecord) << "" << true << compilation << false;
    QTest::newRow("compilation, change") << "Compilation" << int(Program::ChangeRecord) << "" << true << -1 << true;
    QTest::newRow("compilation, copy") << "Compilation" << int(Program::CopyRecord) << "" << true << -1 << true;
    QTest::newRow("ask, blank song") << "Ask" << int(Program::InsertRecord) << "" << true << ask << false;
    QTest::newRow("ask, title given") << "Ask" << int(Program::InsertRecord) << "Blue" << true << -1 << true;
    QTest::newRow("normal") << "Normal" << int(Program::InsertRecord) << "" << true << -1 << true;
    QTest::newRow("default 1") << "1" << int(Program::InsertRecord) << "" << true << -1 << true;
    // Without a wizard set, the form opens whatever the mode.
    QTest::newRow("no wizards yet") << "Single" << int(Program::InsertRecord) << "" << false << -1 << true;
}

void TestSongForm::addMode()
{
    QFETCH(QString, mode);
    QFETCH(int, request);
    QFETCH(QString, title);
    QFETCH(bool, wizard);
    QFETCH(int, wizardAsked);
    QFETCH(bool, opens);
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}}));
    QVERIFY(c.getSong(1));
    if (request == Program::InsertRecord)
        c.table(TableId::Songs).clear();
    // The title is set after the clear, so the "title given" row reaches start with a prepared
    // song.
    c.song().set(s("MUS:Title"), title);
    c.program->settings.addMode = mode;
    c.program->request = request;
    SongForm form(*c.program);
    int asked = -1;
    // The wizard records the kind it was asked for and returns true, meaning it took the song
    // over.
    if (wizard)
        form.setAddWizard([&asked](SongForm::AddKind kind) {
            asked = int(kind);
            return true;
        });
    QCOMPARE(form.start(), opens);
    QCOMPARE(asked, wizardAsked);
    // A new song handed to a wizard is not added by the form.
    QCOMPARE(c.table(TableId::Songs).count(), opens && request != Program::ChangeRecord ? 2 : 1);
    // In every row start resets the request to NoRequest once it has acted on it.
    QCOMPARE(c.program->request, int(Program::NoRequest));
}

// The wizards a song form starts find their track rows under the number of
// the window the form runs in; a form called without one takes a number of
// its own for its life, which the next form gets again.
void TestSongForm::ownerNumberOfTheWizardsRows()
{
    SongCatalogue c;
    c.program->settings.addMode = s("Compilation");
    qint64 seen = -1;
    auto wizard = [&c, &seen](SongForm::AddKind) {
        // Records the thread instance the program holds at the moment the wizard runs.
        seen = c.program->threadInstance;
        return true;
    };
    // A number taken for a window, as a browse would hold one while it starts the form.
    const int browse = c.program->beginThread();
    c.program->request = Program::InsertRecord;
    {
        SongForm form(*c.program);
        form.setThreadNumber(browse);
        form.setAddWizard(wizard);
        QVERIFY(!form.start());
        // A form given a thread number makes the wizard run under that number.
        QCOMPARE(seen, qint64(browse));
    }
    int own = 0;
    for (int i = 0; i < 2; ++i) {
        c.program->request = Program::InsertRecord;
        SongForm form(*c.program);
        form.setAddWizard(wizard);
        QVERIFY(!form.start());
        QVERIFY(seen != browse);
        // The first form without a number records the number it took, and the second form must
        // take the same one.
        if (i == 0)
            own = int(seen);
        QCOMPARE(seen, qint64(own));
    }
    // Releases the number taken for the window.
    c.program->endThread(browse);
}

void TestSongForm::fieldChecks_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message"); // blank: accepted
    QTest::addColumn<QVariant>("stored");
    // Track must lie in 0 to 99 and chart in 0 to 100. A media entry must be listed, matching
    // without regard to case, and is rewritten to the listed spelling: "cassette" becomes
    // "Cassette". A refused value stays as typed.
    const int media = int(SongForm::Check::Media), track = int(SongForm::Check::Track),
              chart = int(SongForm::Check::Chart);
    const QString range = s("Range Error: The value of %1 must be between %2.");
    const QString notInFile = s("Field Contents Error: The value for Media must be found in the Media file.");
    QTest::newRow("track 0") << track << "MUS:TrackNumber" << QVariant(0) << "" << QVariant(0);
    QTest::newRow("track 99") << track << "MUS:TrackNumber" << QVariant(99) << "" << QVariant(99);
    QTest::newRow("track 100") << track << "MUS:TrackNumber" << QVariant(100) << range.arg(s("Track"), s("0 and 99"))
                               << QVariant(100);
    QTest::newRow("chart 100") << chart << "MUS:ChartNumber" << QVariant(100) << "" << QVariant(100);
    QTest::newRow("chart 101") << chart << "MUS:ChartNumber" << QVariant(101) << range.arg(s("Chart"), s("0 and 100"))
                               << QVariant(101);
    QTest::newRow("media listed") << media << "MUS:Media" << QVariant(s("LP")) << "" << QVariant(s("LP"));
    QTest::newRow("media in another case") << media << "MUS:Media" << QVariant(s("cassette")) << ""
                                           << QVariant(s("Cassette"));
    QTest::newRow("media not listed") << media << "MUS:Media" << QVariant(s("Wax Cylinder")) << notInFile
                                      << QVariant(s("Wax Cylinder"));
    QTest::newRow("media blank") << media << "MUS:Media" << QVariant(QString()) << notInFile << QVariant(QString());
}

void TestSongForm::fieldChecks()
{
    QFETCH(int, check);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    SongCatalogue c;
    c.table(TableId::Songs).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    c.song().set(field, value);
    // check returns true exactly when no message was shown.
    QCOMPARE(form->check(SongForm::Check(check)), message.isEmpty());
    QStringList shown;
    // Caption and text are joined as "caption: text" so one expected string covers both.
    for (const Message &m : c.prompter.shown)
        shown << m.caption + s(": ") + m.text;
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    QFETCH(QVariant, stored);
    // Compared as strings so that a number stored from an int compares the same as the expected
    // QVariant.
    QCOMPARE(c.song().get(field).toString(), stored.toString());
    // OK runs the same check and keeps the form open on that field.
    if (!message.isEmpty()) {
        // The failed check is reported by failedCheck, so the window can put focus back on that
        // field.
        QCOMPARE(form->ok(), SongForm::OkResult::StayOnCheck);
        QCOMPARE(int(form->failedCheck()), check);
    }
}

void TestSongForm::timeIsTakenAsMinutesAboveTwoHours_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");
    // Under the time picture, "3:30" first reads as 3 h 30 min. That is above two hours, so it is
    // taken as 3 min 30 s instead. "2:00" is exactly two hours, not above, and "1:30:00" is below,
    // so both stay as read.
    QTest::newRow("3:30 is minutes") << "3:30" << timeValue(0, 3, 30);
    QTest::newRow("1:30:00 stays") << "1:30:00" << timeValue(1, 30, 0);
    QTest::newRow("2:00 stays") << "2:00" << timeValue(2, 0, 0);
}

void TestSongForm::timeIsTakenAsMinutesAboveTwoHours()
{
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    SongCatalogue c;
    // The typed text is read with the "@t4" picture and handed to saveNew as a stored number, as
    // the entry would deliver it.
    QCOMPARE(c.saveNew(rec({{"Title", "Blue"}, {"Time", deformat(typed, s("@t4")).toLongLong()}})),
             SongForm::OkResult::Close);
    QVERIFY(c.getSong(1));
    const qint64 time = c.song().number(s("MUS:Time"));
    // One unit either way is allowed; on a mismatch the stored time is printed in the same
    // picture.
    QVERIFY2(qAbs(time - stored) <= 1, qPrintable(format(time, s("@t4"))));
}

void TestSongForm::categoryEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("shown"); // the name the form shows afterwards
    QTest::addColumn<QStringList>("list");
    const QStringList rock{s("Rock")};
    // A blank entry is accepted and stores category 0.
    QTest::newRow("blank") << "" << QList<Button>{} << true << qint64(0) << "" << rock;
    // A known name in another case is accepted, takes the stored ID 4, and is shown with its
    // stored spelling.
    QTest::newRow("known, other case") << "rOCK" << QList<Button>{} << true << qint64(4) << "Rock" << rock;
    // An unknown name answered Yes is added as category 5, one above the highest (4), and the list
    // gains it in sorted order.
    QTest::newRow("new, added") << "Jazz Fusion" << QList<Button>{Yes} << true << qint64(5) << "Jazz Fusion"
                                << QStringList{s("Jazz Fusion"), s("Rock")};
    // Answered No, the check fails: the song keeps ID 4 and the typed text stays in the field.
    QTest::newRow("new, not added") << "Jazz Fusion" << QList<Button>{No} << false << qint64(4) << "Jazz Fusion"
                                    << rock;
}

// A song in "Rock" (4) whose category is retyped.
void TestSongForm::categoryEntry()
{
    QFETCH(QString, typed);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, passed);
    QFETCH(qint64, id);
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "CD"}, {"CategoryID", 4}}));
    QVERIFY(c.getSong(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    QCOMPARE(form->categoryText(), s("Rock"));
    form->setCategoryText(typed);
    // The answers are queued before the check so the add question finds its reply.
    c.prompter.answers = answers;
    QCOMPARE(form->check(SongForm::Check::Category), passed);
    // One message for each queued answer: the question is asked only for a name that is not
    // listed.
    QCOMPARE(c.prompter.shown.size(), answers.size());
    if (!answers.isEmpty()) {
        QCOMPARE(c.prompter.shown.first().caption, s("Category not found"));
        QCOMPARE(c.prompter.shown.first().text, s("Add new category?"));
        QCOMPARE(c.prompter.shown.first().icon, Icon::Question);
    }
    QCOMPARE(c.song().number(s("MUS:CategoryID")), id);
    QTEST(form->categoryText(), "shown");
    QTEST(form->categoryNames(), "list");
    // An accepted category survives OK: the stored song reads back the same ID.
    if (passed) {
        QCOMPARE(form->ok(), SongForm::OkResult::Close);
        QVERIFY(c.getSong(1));
        QCOMPARE(c.song().number(s("MUS:CategoryID")), id);
    }
    // The list and the table stay the same size: either both gained the new category or neither
    // did.
    QCOMPARE(c.table(TableId::Categories).count(), form->categoryNames().size());
}

void TestSongForm::categoryThatCannotBeAdded()
{
    SongCatalogue c;
    c.table(TableId::Songs).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    // For each of the two attempts below: Yes to the add question, then Ok to the error message.
    c.prompter.answers = {Yes, Ok, Yes, Ok};

    // The storage refuses the new category: the message, and the field stays
    // unaccepted (asked once per acceptance, not again and again).
    QCOMPARE(c.program->database().exec(s("CREATE TRIGGER refuse BEFORE INSERT ON CRXCAT "
                                          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")),
             StorageCode::NoError);
    form->setCategoryText(s("Jazz Fusion"));
    QVERIFY(!form->check(SongForm::Check::Category));
    QCOMPARE(c.prompter.captions(), (QStringList{s("Category not found"), s("Error!")}));
    QCOMPARE(c.prompter.shown.last().text, s("Unable to add category - disk is full"));
    // After the refusal the song has no category ID and the list is unchanged.
    QCOMPARE(c.song().number(s("MUS:CategoryID")), 0);
    QCOMPARE(form->categoryNames(), QStringList{s("Rock")});

    // Another copy adds the same name after the form filled its list: our add
    // fails on the name, and the refilled list then has the other copy's category.
    QCOMPARE(c.program->database().exec(s("DROP TRIGGER refuse")), StorageCode::NoError);
    // Category 9 is stored behind the form's back, after the form filled its list.
    c.add(TableId::Categories, rec({{"CategoryID", 9}, {"Category", "Jazz Fusion"}}));
    c.prompter.shown.clear();
    // The add fails on the duplicate name, and the refilled list then supplies ID 9, so this time
    // the check passes.
    QVERIFY(form->check(SongForm::Check::Category));
    QCOMPARE(c.prompter.captions(), (QStringList{s("Category not found"), s("Error!")}));
    QCOMPARE(c.prompter.shown.last().text, s("Unable to add category - Creates Duplicate Key"));
    QCOMPARE(c.song().number(s("MUS:CategoryID")), 9);
    // The count is 2 (Rock and the other copy's Jazz Fusion), so the refused add stored no second
    // Jazz Fusion.
    QCOMPARE(c.table(TableId::Categories).count(), 2);
}

using SongRows = QList<QStringList>; // title, artist, album

void TestSongForm::albumLink_data()
{
    QTest::addColumn<QString>("autoAdd");
    QTest::addColumn<bool>("existing"); // album 7 "Kind" by "Miles" is there already
    QTest::addColumn<SongRows>("songs");
    QTest::addColumn<int>("albums");
    QTest::addColumn<QList<qint64>>("albumIds");
    // The second song differs from the first only in case, in both artist and album.
    const SongRows kind{{s("Blue"), s("Miles"), s("Kind")}, {s("So What"), s("MILES"), s("kind")}};
    // Album matching ignores case, so one album (ID 1) is made and the second song joins it.
    QTest::newRow("made once, the second song joins") << "1" << false << kind << 1 << QList<qint64>{1, 1};
    // With album 7 already matching, no album is made and both songs take 7.
    QTest::newRow("existing album") << "1" << true << kind << 1 << QList<qint64>{7, 7};
    // A blank auto-add setting makes no album and leaves both songs at 0.
    QTest::newRow("setting blank") << "" << false << kind << 0 << QList<qint64>{0, 0};
    // An artist alone is enough: one album is made for the two songs with a blank album title.
    QTest::newRow("album title blank")
        << "1" << false << SongRows{{s("Blue"), s("Miles"), {}}, {s("Red"), s("Miles"), {}}} << 1
        << QList<qint64>{1, 1};
    // With neither a title nor an artist, no album is made.
    QTest::newRow("neither title nor artist") << "1" << false << SongRows{{s("Blue"), {}, {}}} << 0
                                              << QList<qint64>{0};
}

void TestSongForm::albumLink()
{
    QFETCH(QString, autoAdd);
    QFETCH(bool, existing);
    QFETCH(SongRows, songs);
    QFETCH(int, albums);
    QFETCH(QList<qint64>, albumIds);
    SongCatalogue c;
    c.program->settings.autoAddToAlbums = autoAdd;
    if (existing)
        c.add(TableId::Album, rec({{"AlbumID", 7}, {"Album", "Kind"}, {"Artist", "Miles"}}));
    for (const QStringList &song : std::as_const(songs)) {
        // The pointers from toUtf8().constData() point into temporaries, which live until the end
        // of this full expression; rec copies them into QStrings before then.
        const QVariantMap fields = rec({{"Title", song.at(0).toUtf8().constData()},
                                        {"Artist", song.at(1).toUtf8().constData()},
                                        {"Album", song.at(2).toUtf8().constData()},
                                        {"Media", "lp"},
                                        {"FileNumber", "F-12"},
                                        {"ReleaseDate", 58000},
                                        {"CategoryID", 4},
                                        {"Notes", "Recorded in one take"}});
        QCOMPARE(c.saveNew(fields), SongForm::OkResult::Close);
    }
    QCOMPARE(c.table(TableId::Album).count(), albums);
    QList<qint64> ids;
    // AlbumID of each stored song, in the order the songs were added.
    for (const QVariant &id : c.column(TableId::Songs, "AlbumID"))
        ids << id.toLongLong();
    QCOMPARE(ids, albumIds);
    // An album made for a song takes the song's values.
    if (albums && !existing) {
        QVERIFY(c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 1}})));
        const Record &album = c.table(TableId::Album).buffer();
        QCOMPARE(album.text(s("ALB:Album")), songs.first().at(2));
        QCOMPARE(album.text(s("ALB:Artist")), songs.first().at(1));
        QCOMPARE(album.text(s("ALB:Media")), s("lp")); // taken before the media check runs
        QCOMPARE(album.text(s("ALB:FileNumber")), s("F-12"));
        QCOMPARE(album.number(s("ALB:ReleaseDate")), 58000);
        QCOMPARE(album.number(s("ALB:CategoryID")), 4);
        QCOMPARE(album.get(s("ALB:Notes")).toString(), s("Recorded in one take"));
    }
}

// A song must never point at an album number that is not stored.
void TestSongForm::albumLinkWhenTheAlbumCannotBeAdded()
{
    SongCatalogue c;
    c.program->settings.autoAddToAlbums = s("1");
    // Album 3 is present, so the refused album would have been a new, higher number that the song
    // must not keep.
    c.add(TableId::Album, rec({{"AlbumID", 3}, {"Album", "Other"}, {"Artist", "Someone"}}));
    // From here on every album insert is aborted.
    QCOMPARE(c.program->database().exec(s("CREATE TRIGGER refuse BEFORE INSERT ON crxalbum "
                                          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")),
             StorageCode::NoError);
    // The song is still saved, and the form closes, even though its album could not be added.
    QCOMPARE(c.saveNew(rec({{"Title", "Blue"}, {"Artist", "Miles"}, {"Album", "Kind"}})), SongForm::OkResult::Close);
    QVERIFY(c.getSong(1));
    // The song keeps album 0 instead of a number that was never stored.
    QCOMPARE(c.song().number(s("MUS:AlbumID")), 0);
    QCOMPARE(c.column(TableId::Album, "AlbumID"), QVariantList{3});
    QCOMPARE(c.program->response, int(Program::Completed));
}

void TestSongForm::defaultWithAlbumInformation()
{
    SongCatalogue c;
    c.add(TableId::Album, rec({{"AlbumID", 9},
                               {"Album", "Kind of Blue"},
                               {"Artist", "Miles Davis"},
                               {"Media", "LP"},
                               {"FileNumber", "F-9"},
                               {"ReleaseDate", 58000},
                               {"CategoryID", 4},
                               {"Notes", "album notes"}}));
    c.table(TableId::Songs).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    // Without an album picker the button's action is not offered.
    QVERIFY(!form->canDefaultWithAlbum()); // no pick list given
    bool choose = false;
    // The picker returns whether it loaded album 9 into the album buffer; choose switches between
    // a refusal and a pick.
    form->setAlbumPicker([&] {
        return choose && c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 9}}));
    });
    QVERIFY(form->canDefaultWithAlbum());
    c.song().set(s("MUS:Artist"), s("John Coltrane")); // the song's own value stays
    c.song().set(s("MUS:Album"), s("typed"));
    const Record before = c.song();
    // A picker that returns false leaves the song exactly as it was, field for field.
    QVERIFY(!form->defaultWithAlbumInformation()); // nothing chosen: nothing changes
    QVERIFY(c.song() == before);

    choose = true;
    // Blank fields (file number, date, category, notes) take the album's values, while the Artist
    // typed before is kept. Album, Media and AlbumID are replaced even though they held "typed"
    // and "CD".
    QVERIFY(form->defaultWithAlbumInformation());
    const Record &song = c.song();
    QCOMPARE(song.text(s("MUS:Artist")), s("John Coltrane"));
    QCOMPARE(song.text(s("MUS:FileNumber")), s("F-9"));
    QCOMPARE(song.number(s("MUS:ReleaseDate")), 58000);
    QCOMPARE(song.number(s("MUS:CategoryID")), 4);
    // Category ID 4 shows as its name in the category entry.
    QCOMPARE(form->categoryText(), s("Rock"));
    QCOMPARE(song.get(s("MUS:Notes")).toString(), s("album notes"));
    QCOMPARE(song.text(s("MUS:Album")), s("Kind of Blue"));
    QCOMPARE(song.text(s("MUS:Media")), s("LP"));
    QCOMPARE(song.number(s("MUS:AlbumID")), 9);
}

// Songs entered from the album form: numbered on within the album, and the
// album form learns through its result text that OK was pressed.
void TestSongForm::songForAlbum()
{
    SongCatalogue c;
    c.program->settings.addMode = s("Compilation"); // not applied to songs of an album
    c.add(TableId::Album, rec({{"AlbumID", 7}, {"Album", "Kind"}, {"Artist", "Miles"}}));
    // Album 7 holds tracks 1 and 2. The track 5 on album 8 does not count, so the new song is
    // numbered 3, not 6.
    c.add(TableId::Songs, rec({{"ID", 1}, {"AlbumID", 7}, {"TrackNumber", 1}}));
    c.add(TableId::Songs, rec({{"ID", 2}, {"AlbumID", 7}, {"TrackNumber", 2}}));
    c.add(TableId::Songs, rec({{"ID", 3}, {"AlbumID", 8}, {"TrackNumber", 5}}));
    QVERIFY(c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 7}})));
    c.table(TableId::Songs).clear();
    c.program->request = Program::InsertRecord;
    SongForm form(*c.program, SongForm::Variant::ForAlbum);
    QString result = s("unset");
    // The form writes its result into this string: "Cancel" at start, "OK" once OK is pressed.
    form.setFormResult(&result);
    // The wizard and picker are set only to show they are not used: start opens the form despite
    // Compilation mode, and the album button stays off.
    form.setAddWizard([](SongForm::AddKind) { return true; });
    form.setAlbumPicker([] { return true; });
    QVERIFY(form.start());
    QCOMPARE(result, s("Cancel"));
    QCOMPARE(form.positionSection(), s("UpdateSongsForAlbum"));
    QVERIFY(!form.canDefaultWithAlbum());
    // The new song belongs to the album held in the album buffer, 7.
    QCOMPARE(c.song().number(s("MUS:AlbumID")), 7);
    QCOMPARE(c.song().number(s("MUS:TrackNumber")), 3);
    // A format that is not listed makes the first OK fail its media check.
    c.song().set(s("MUS:Media"), s("Wax Cylinder"));
    QCOMPARE(form.ok(), SongForm::OkResult::StayOnCheck); // OK was pressed, even though a check failed
    QCOMPARE(result, s("OK"));
    c.song().set(s("MUS:Media"), s("LP"));
    QCOMPARE(form.ok(), SongForm::OkResult::Close);
    // The three seeded songs and the one saved here.
    QCOMPARE(c.table(TableId::Songs).count(), 4);
}

void TestSongForm::copyStoresASecondSong()
{
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1},
                               {"Artist", "Miles Davis"},
                               {"Title", "Blue in Green"},
                               {"Album", "Kind of Blue"},
                               {"Media", "LP"},
                               {"FileNumber", "F-9"},
                               {"ReleaseDate", 58000},
                               {"CategoryID", 4},
                               {"ChartNumber", 12},
                               {"TrackNumber", 3},
                               {"Side", "2"},
                               {"Time", timeValue(0, 5, 37)},
                               {"UserDefinedKeyField", "modal"},
                               {"AdditionalInformation1", "first take"},
                               {"BeatsPerMinute", 60},
                               {"Style", "Cool"},
                               {"Composer", "Evans"},
                               {"LastPlayed", 80000},
                               {"AlbumID", 0},
                               {"Recording", "Columbia 30th Street"},
                               {"PerformanceNotes", "brushes"},
                               {"Notes", "liner"}}));
    QVERIFY(c.getSong(1));
    const Record original = c.song();
    auto form = c.open(Program::CopyRecord);
    QVERIFY(form);
    // A copy is flagged as such but saved as an insert, so request reports InsertRecord.
    QVERIFY(form->isCopy());
    QCOMPARE(form->request(), int(Program::InsertRecord));
    QCOMPARE(form->categoryText(), s("Rock"));
    QCOMPARE(form->ok(), SongForm::OkResult::Close);
    QCOMPARE(c.table(TableId::Songs).count(), 2);
    QVERIFY(c.getSong(2));
    Record copy = c.song();
    // With the ID set back to 1, the copy equals the original in every field, so the copy carried
    // all of them.
    copy.set(s("MUS:ID"), 1);
    QVERIFY(copy == original);
}

void TestSongForm::cancelLeavesTheTableAsItWas_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("new song") << int(Program::InsertRecord);
    QTest::newRow("copy") << int(Program::CopyRecord);
    QTest::newRow("change") << int(Program::ChangeRecord);
}

void TestSongForm::cancelLeavesTheTableAsItWas()
{
    QFETCH(int, request);
    SongCatalogue c;
    // With auto-add on, a saved song would also make an album; after Cancel none exists.
    c.program->settings.autoAddToAlbums = s("1");
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}}));
    QVERIFY(c.getSong(1));
    if (request == Program::InsertRecord)
        c.table(TableId::Songs).clear();
    auto form = c.open(request);
    QVERIFY(form);
    c.song().set(s("MUS:Title"), s("typed, then cancelled"));
    form->cancel();
    QCOMPARE(c.program->response, int(Program::Cancelled));
    // Only "Blue" remains. For a new song or a copy, the row numbered at start is removed; for a
    // change, the stored title is untouched.
    QCOMPARE(c.column(TableId::Songs, "Title"), QVariantList{s("Blue")});
    QCOMPARE(c.table(TableId::Album).count(), 0);
}

void TestSongForm::changeByAnotherCopy()
{
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}}));
    QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true)); // as the browse hands it over
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    c.song().set(s("MUS:Title"), s("Blue in Green"));
    // another copy of the program changes the same song meanwhile
    QCOMPARE(c.program->database().exec(s("UPDATE crxdata SET Style='Modal', ver=ver+1")), StorageCode::NoError);
    // OK refuses the stale write and shows the stored version again; the title typed here is lost.
    QCOMPARE(form->ok(), SongForm::OkResult::Redisplay);
    QCOMPARE(c.prompter.captions(), QStringList{s("Update Operation Error")});
    QCOMPARE(c.prompter.shown.first().text, s("This record was changed by another station."));
    QCOMPARE(c.song().text(s("MUS:Title")), s("Blue"));   // the other copy's version is shown
    QCOMPARE(c.song().text(s("MUS:Style")), s("Modal"));
    c.song().set(s("MUS:Title"), s("Blue in Green"));
    // Typed again over the newer version, the change is saved and keeps the other copy's Style.
    QCOMPARE(form->ok(), SongForm::OkResult::Close);
    QVERIFY(c.getSong(1));
    QCOMPARE(c.song().text(s("MUS:Title")), s("Blue in Green"));
    QCOMPARE(c.song().text(s("MUS:Style")), s("Modal"));
}

void TestSongForm::duplicateSongNumberIsNamedForTheUser()
{
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}}));
    c.table(TableId::Songs).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    // The ID is forced to 1, which song 1 already uses.
    c.song().set(s("MUS:ID"), 1);
    QCOMPARE(form->ok(), SongForm::OkResult::StayOnFirstField);
    QCOMPARE(c.prompter.captions(), QStringList{s("Duplicate Key Error")});
    // The message names the key by its description, "Unique Song ID".
    QCOMPARE(c.prompter.shown.first().text, s("Adding this record creates a duplicate entry for the key:Unique Song ID"));
    // While the form is still open, the blank row it numbered at start sits beside "Blue".
    QCOMPARE(c.column(TableId::Songs, "Title"), (QVariantList{s("Blue"), QString()}));
}

void TestSongForm::listThatCannotBeReadEndsTheForm()
{
    SongCatalogue c;
    // With the media table gone, start cannot read the media list.
    QCOMPARE(c.program->database().exec(s("DROP TABLE crxmedia")), StorageCode::NoError);
    c.table(TableId::Songs).clear();
    c.program->request = Program::InsertRecord;
    SongForm form(*c.program);
    QVERIFY(!form.start());
    QCOMPARE(c.prompter.captions(), QStringList{s("Record Retrieval Error")});
    QVERIFY2(c.prompter.shown.first().text.contains(s("from the Media file")), qPrintable(c.prompter.shown.first().text));
    QCOMPARE(c.program->response, int(Program::Cancelled));
    QCOMPARE(c.table(TableId::Songs).count(), 0); // the song numbered at the start is gone again
}

// ---- the window

namespace {
// Like runForm in the lookup tests, but it searches only the top-level widgets. It also rejects
// the window if act left it open, so runSongForm can return; captures by reference hold because
// runSongForm returns first.
int runDialog(TestCatalogue &c, int request, const SongFormOptions &options, const std::function<void(UpdateSong *)> &act)
{
    c.program->request = request;
    QTimer::singleShot(0, [&] {
        UpdateSong *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((window = qobject_cast<UpdateSong *>(w)) && w->isVisible())
                break;
        QVERIFY(window);
        act(window);
        if (window->isVisible())
            window->reject();
    });
    return runSongForm(*c.program, options, nullptr);
}

// Finds a descendant by object name. The entries are named after their fields, such as
// "MUS:Artist", and the buttons "ok", "cancel" and "defaultWithAlbum".
template <typename W> W *child(QWidget *w, const char *name)
{
    return w->findChild<W *>(QString::fromLatin1(name));
}
} // namespace

void TestSongForm::windowTexts_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("forAlbum");
    QTest::addColumn<QString>("udkSetting");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("udkPrompt");
    QTest::addColumn<QString>("section");
    // A set prompt is shown with a colon appended; the trailing spaces of "Mood  " are dropped,
    // and a blank setting gives "User Defined Key Field:".
    QTest::newRow("add") << int(Program::InsertRecord) << false << "User Defined Key" << "Adding Information"
                         << "User Defined Key:" << "UpdateSong";
    QTest::newRow("copy") << int(Program::CopyRecord) << false << "Mood  " << "Adding Information" << "Mood:"
                          << "UpdateSong";
    QTest::newRow("change") << int(Program::ChangeRecord) << false << "" << "Changing Information"
                            << "User Defined Key Field:" << "UpdateSong";
    // The album variant saves its window position under a section of its own.
    QTest::newRow("for album") << int(Program::ChangeRecord) << true << "User Defined Key" << "Changing Information"
                               << "User Defined Key:" << "UpdateSongsForAlbum";
}

void TestSongForm::windowTexts()
{
    QFETCH(int, request);
    QFETCH(bool, forAlbum);
    QFETCH(QString, udkSetting);
    QFETCH(QString, title);
    QFETCH(QString, udkPrompt);
    QFETCH(QString, section);
    SongCatalogue c;
    c.program->settings.udkPrompt = udkSetting;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Artist", "Miles"}, {"Media", "LP"}, {"CategoryID", 4},
                               {"Side", "2"}, {"Time", timeValue(0, 5, 37)}, {"ReleaseDate", 58000},
                               {"Notes", "liner notes"}}));
    QVERIFY(c.getSong(1));
    SongFormOptions options;
    options.variant = forAlbum ? SongForm::Variant::ForAlbum : SongForm::Variant::Song;
    runDialog(c, request, options, [&](UpdateSong *w) {
        QCOMPARE(w->windowTitle(), title);
        QTabWidget *tabs = w->tabs();
        QStringList tabNames;
        for (int i = 0; i < tabs->count(); ++i)
            tabNames << tabs->tabText(i);
        QCOMPARE(tabNames, (QStringList{s("&General"), s("DJ/Custom"), s("Recording/Performance"), s("&Notes")}));
        QStringList labels;
        for (QLabel *l : w->findChildren<QLabel *>())
            labels << l->text();
        for (const char *prompt : {"&Artist:", "&Title:", "&Album:", "&Media:", "T&ime:", "&File Number:",
                                   "&Release Date:", "&Category:", "Track &Number:", "Highest Chart Number:",
                                   "Beats Per Minute:", "Style:", "Additional Information 1:",
                                   "Additional Information 2:", "Additional Information 3:", "Recording Information:",
                                   "Composer:", "Performance Notes:"})
            QVERIFY2(labels.contains(s(prompt)), prompt);
        QCOMPARE(child<QLabel>(w, "udkPrompt")->text(), udkPrompt);
        QCOMPARE(child<QLabel>(w, "udkPrompt")->toolTip(),
                 s("See File/Preferences/Customization to label this field to suit your needs"));
        QCOMPARE(child<QPlainTextEdit>(w, "MUS:Recording")->toolTip(),
                 s("Recording Information (Engineer, Producer, Etc)"));
        QCOMPARE(child<QGroupBox>(w, "MUS:Side")->title(), s("Side / Disc"));
        QStringList sides;
        for (QRadioButton *r : child<QGroupBox>(w, "MUS:Side")->findChildren<QRadioButton *>())
            sides << r->text() + (r->isChecked() ? s("*") : QString());
        // A "*" marks the checked button: stored Side "2" checks the second of "1", "2" and "
        // None".
        QCOMPARE(sides, (QStringList{s("1"), s("2*"), s(" None")}));
        QCOMPARE(child<QPushButton>(w, "ok")->text(), s("&OK"));
        QCOMPARE(child<QPushButton>(w, "cancel")->text(), s("Cancel"));
        QPushButton *albumButton = child<QPushButton>(w, "defaultWithAlbum");
        QCOMPARE(albumButton->text(), s("Default with Album Information"));
        // In the album variant the album button is hidden and disabled.
        QCOMPARE(albumButton->isVisibleTo(w), !forAlbum);
        QCOMPARE(albumButton->isEnabled(), !forAlbum);
        // The song as stored, through the entry pictures.
        QCOMPARE(child<QLineEdit>(w, "MUS:Artist")->text(), s("Miles"));
        // The stored 5:37 is shown through the time picture with hours.
        QCOMPARE(child<QLineEdit>(w, "MUS:Time")->text(), s("00:05:37"));
        QCOMPARE(child<QLineEdit>(w, "MUS:ReleaseDate")->text(), format(58000, s("@d17")));
        QCOMPARE(child<QComboBox>(w, "MUS:Media")->currentText(), s("LP"));
        QCOMPARE(child<QComboBox>(w, "MUS:CategoryID")->currentText(), s("Rock"));
        // Artist takes 40 characters and Notes 2000.
        QCOMPARE(characterLimit(child<QLineEdit>(w, "MUS:Artist")), 40);
        QCOMPARE(characterLimit(child<QPlainTextEdit>(w, "MUS:Notes")), 2000);

        // Screenshots are taken only when asked for. A short wait lets each tab paint, and the
        // file name is built from the data tag with spaces turned to dashes.
        if (screenshotsWanted()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(20);
                saveScreenshot(w, s("songform-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')
                                      + u'-' + QString::number(i + 1));
            }
        }
    });
    const IniFile positions(positionFilePath());
    // Closing the window wrote its position under the section for its variant.
    QVERIFY(positions.lookup(section, s("XPosit")).has_value());
}

// Values typed into the window reach the song through their pictures and checks.
void TestSongForm::typedValuesAreStored()
{
    SongCatalogue c;
    c.table(TableId::Songs).clear();
    // Answers Yes when the form asks whether to add "Jazz Fusion".
    c.prompter.answers = {Yes}; // add the new category
    const qint64 day = dayNumber(QDate(1959, 8, 17));
    bool albumOffered = false;
    SongFormOptions options;
    // The picker records that it was offered and returns false, so no album values change.
    options.albumPicker = [&albumOffered] {
        albumOffered = true;
        return false;
    };
    const int response = runDialog(c, Program::InsertRecord, options, [&](UpdateSong *w) {
        child<QLineEdit>(w, "MUS:Artist")->setText(s("Miles"));
        child<QLineEdit>(w, "MUS:Title")->setText(s("Blue"));
        // Typed in lower case; the media check stores the listed "LP".
        child<QComboBox>(w, "MUS:Media")->setEditText(s("lp"));
        child<QLineEdit>(w, "MUS:Time")->setText(s("3:30"));
        child<QLineEdit>(w, "MUS:ReleaseDate")->setText(format(day, s("@d17")));
        child<QComboBox>(w, "MUS:CategoryID")->setEditText(s("Jazz Fusion"));
        child<QSpinBox>(w, "MUS:TrackNumber")->setValue(5);
        // 101 is one above the chart range, so the first OK stops on this field.
        child<QSpinBox>(w, "MUS:ChartNumber")->setValue(101); // refused first
        child<QSpinBox>(w, "MUS:BeatsPerMinute")->setValue(132);
        child<QGroupBox>(w, "MUS:Side")->findChildren<QRadioButton *>().at(1)->setChecked(true);
        child<QPlainTextEdit>(w, "MUS:Notes")->setPlainText(s("liner notes"));
        QPushButton *albumButton = child<QPushButton>(w, "defaultWithAlbum");
        QVERIFY(albumButton->isEnabled());
        albumButton->click();
        QVERIFY(albumOffered);
        // The first OK fails the chart check and the window stays open.
        child<QPushButton>(w, "ok")->click();
        QVERIFY(w->isVisible());
        // The form moves to the tab holding the field that failed.
        QCOMPARE(w->tabs()->currentIndex(), 1); // on the chart number's tab
        QCOMPARE(c.prompter.shown.last().text, s("The value of Chart must be between 0 and 100."));
        // taken as minutes and seconds, and shown so (to within a hundredth of a second)
        QVERIFY(child<QLineEdit>(w, "MUS:Time")->text().startsWith(s("00:03:")));
        // The new category was already added on this first OK, before the chart check failed, so
        // the combo holds Jazz Fusion and Rock.
        QCOMPARE(child<QComboBox>(w, "MUS:CategoryID")->count(), 2);
        child<QSpinBox>(w, "MUS:ChartNumber")->setValue(100);
        // With the chart at 100, the second OK passes and closes the window.
        child<QPushButton>(w, "ok")->click();
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(response, int(Program::Completed));
    QVERIFY(c.getSong(1));
    const Record &song = c.song();
    QCOMPARE(song.text(s("MUS:Artist")), s("Miles"));
    // Typed as "lp", stored with the listed spelling.
    QCOMPARE(song.text(s("MUS:Media")), s("LP"));
    QVERIFY(qAbs(song.number(s("MUS:Time")) - timeValue(0, 3, 30)) <= 1);
    QCOMPARE(song.number(s("MUS:ReleaseDate")), day);
    // The added category took ID 5, one above Rock's 4.
    QCOMPARE(song.number(s("MUS:CategoryID")), 5);
    QCOMPARE(song.number(s("MUS:TrackNumber")), 5);
    QCOMPARE(song.number(s("MUS:ChartNumber")), 100);
    QCOMPARE(song.number(s("MUS:BeatsPerMinute")), 132);
    QCOMPARE(song.text(s("MUS:Side")), s("2"));
    QCOMPARE(song.get(s("MUS:Notes")).toString(), s("liner notes"));
}

// Without a picker of its own the song form offers the album pick list in
// select mode; the album chosen there fills the song, a closed list changes nothing.
void TestSongForm::albumButtonOpensTheAlbumPickList()
{
    SongCatalogue c;
    c.add(TableId::Album, rec({{"AlbumID", 3}, {"Album", "Kind of Blue"}, {"Artist", "Miles Davis"}, {"Media", "LP"}}));
    c.table(TableId::Songs).clear();
    // Queues an action for the pick list's own modal loop, which the button click starts; choose
    // picks the album and dismiss closes the list without one.
    const auto answerPickList = [](bool choose) {
        QTimer::singleShot(0, [choose] {
            auto *pick = qobject_cast<SelectAlbum *>(QApplication::activeModalWidget());
            QVERIFY(pick);
            // The visible select button shows the list was opened in select mode.
            QVERIFY(pick->button(s("select"))->isVisible());
            if (choose)
                pick->choose();
            else
                pick->dismiss();
        });
    };
    runDialog(c, Program::InsertRecord, {}, [&](UpdateSong *w) {
        QPushButton *albumButton = child<QPushButton>(w, "defaultWithAlbum");
        QVERIFY(albumButton->isEnabled());
        answerPickList(false);
        albumButton->click();
        // A dismissed list leaves the album entry blank.
        QCOMPARE(child<QLineEdit>(w, "MUS:Album")->text(), QString());
        answerPickList(true);
        albumButton->click();
        QCOMPARE(child<QLineEdit>(w, "MUS:Album")->text(), s("Kind of Blue"));
        QCOMPARE(child<QComboBox>(w, "MUS:Media")->currentText(), s("LP"));
        // The chosen album's number reaches the song buffer along with its title and format.
        QCOMPARE(c.song().number(s("MUS:AlbumID")), 3);
    });
}

// Values the pictures and controls cannot show exactly are not changed by
// opening a song and pressing OK: no write, so no conflict with another copy.
void TestSongForm::okWithoutEditsWritesNothing()
{
    SongCatalogue c;
    // Time with hundredths, a release date of 12, a large tempo and a side "B" that matches no
    // radio button are kept, not rewritten by the controls.
    c.add(TableId::Songs, rec({{"ID", 1},
                               {"Title", "Blue"},
                               {"Media", "LP"},
                               {"CategoryID", 4},
                               {"Time", timeValue(0, 3, 30, 55)},
                               {"ReleaseDate", 12},
                               {"BeatsPerMinute", 123456},
                               {"Side", "B"}}));
    // Reads the ver column of song 1, or -1 if there is no row; reset releases the statement
    // before the form runs.
    const auto version = [&c] {
        Statement read = c.program->database().statement(s("SELECT ver FROM crxdata WHERE ID=1"));
        const qint64 ver = read.next() ? read.integer(0) : -1;
        read.reset();
        return ver;
    };
    const qint64 versionBefore = version();
    QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true));
    const Record stored = c.song();
    const int response = runDialog(c, Program::ChangeRecord, {}, [](UpdateSong *w) {
        child<QPushButton>(w, "ok")->click();
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(response, int(Program::Completed));
    QVERIFY(c.prompter.shown.isEmpty());
    // An unchanged ver shows that no write took place at all, not just that the same values were
    // written.
    QCOMPARE(version(), versionBefore);
    QVERIFY(c.getSong(1));
    // The stored song is equal field for field to the one read before the window opened.
    QVERIFY(c.song() == stored);
}

namespace {
// Moves the focus from a field to the next one with Tab, as the user would.
void tabOut(UpdateSong *w, QWidget *field)
{
    // Focus and Tab reach widgets only in the active window, so the window is activated and the
    // test waits for it.
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    field->setFocus();
    // Waits until focus has actually arrived, and then sends Tab to whatever widget holds it.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}
} // namespace

void TestSongForm::entriesThatDoNotReadAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // blank: taken
    QTest::addColumn<qint64>("stored");   // after OK
    // The refused rows expect the old values, 58000 and 5:37, because the test types them back
    // before OK.
    const qint64 day = 58000;
    const qint64 time = timeValue(0, 5, 37);
    // The example date in the message is 31 October 1959 in the "@d17b" picture.
    const QString date = s("The value for Release Date must be a date such as ") + format(dayNumber(QDate(1959, 10, 31)), s("@d17b"));
    QTest::newRow("a word in the date") << "MUS:ReleaseDate" << "hello" << date + u'.' << day;
    QTest::newRow("an impossible date") << "MUS:ReleaseDate" << "99/99/99" << date + u'.' << day;
    // A date in ISO order is accepted as well.
    QTest::newRow("the international form") << "MUS:ReleaseDate" << "1999-06-13" << "" << dayNumber(QDate(1999, 6, 13));
    QTest::newRow("letters in the time") << "MUS:Time" << "ab:cd" << "The value for Time must be a time such as 00:04:05."
                                         << time;
    // Seventy-five minutes does not read as a time and is refused.
    QTest::newRow("minutes above 59") << "MUS:Time" << "1:75" << "The value for Time must be a time such as 00:04:05."
                                      << time;
    // "4:05" is far above two hours when read as 4 h 5 min, so it is stored as 4 min 5 s.
    QTest::newRow("a time read as minutes") << "MUS:Time" << "4:05" << "" << timeValue(0, 4, 5);
    // A cleared date is accepted and stores 0.
    QTest::newRow("a date cleared") << "MUS:ReleaseDate" << "" << "" << qint64(0);
}

// A date or time that does not read is refused where it was typed, with an
// example of what the field takes; the stored value stays. One that reads is
// shown again in the field's own form when the field is left.
void TestSongForm::entriesThatDoNotReadAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(qint64, stored);
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}, {"Time", timeValue(0, 5, 37)},
                               {"ReleaseDate", 58000}}));
    QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true));
    runDialog(c, Program::ChangeRecord, {}, [&](UpdateSong *w) {
        auto *edit = w->findChild<QLineEdit *>(field);
        edit->setText(typed);
        tabOut(w, edit);
        if (message.isEmpty()) {
            QVERIFY(c.prompter.shown.isEmpty());
            // A value that reads is shown again in the field's own picture once the field is left.
            QCOMPARE(edit->text(), format(stored, field == s("MUS:Time") ? s("@t4") : s("@d17b")));
        } else {
            QCOMPARE(c.prompter.captions(), QStringList{s("Field Contents Error")});
            QCOMPARE(c.prompter.shown.last().text, message);
            // After the refusal, focus stays on the field that was refused.
            QVERIFY(edit->hasFocus());
            // OK refuses it as well, and the form stays open on the field.
            child<QPushButton>(w, "ok")->click();
            QVERIFY(w->isVisible());
            // OK shows a second message of its own, and focus returns to the field.
            QCOMPARE(c.prompter.shown.size(), 2);
            QVERIFY(edit->hasFocus());
            // The field's old value is typed back, so the final OK passes with the stored value
            // unchanged.
            edit->setText(edit == child<QLineEdit>(w, "MUS:Time") ? s("00:05:37") : format(58000, s("@d17b")));
        }
        child<QPushButton>(w, "ok")->click();
        QVERIFY(!w->isVisible());
    });
    QVERIFY(c.getSong(1));
    // One unit either way is allowed for the time read back.
    QVERIFY(qAbs(c.song().number(field) - stored) <= 1);
}

void TestSongForm::trackRangeIsCheckedWhenLeftWithTab()
{
    SongCatalogue c;
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}, {"TrackNumber", 3}}));
    QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true));
    runDialog(c, Program::ChangeRecord, {}, [&](UpdateSong *w) {
        auto *track = child<QSpinBox>(w, "MUS:TrackNumber");
        // 150 is above the 0 to 99 track range.
        track->setValue(150);
        tabOut(w, track);
        // Leaving the field with Tab runs the range check at once, without waiting for OK.
        QCOMPARE(c.prompter.shown.value(0).text, s("The value of Track must be between 0 and 99."));
        QVERIFY(track->hasFocus());
    });
}

// Ctrl+' recalls the track, chart and tempo of the last song saved.
void TestSongForm::dittoOnTheNumberFields()
{
    SongCatalogue c;
    // The first song stores the three numbers that Ctrl+' recalls on the next form.
    QCOMPARE(c.saveNew(rec({{"Title", "first"}, {"TrackNumber", 7}, {"ChartNumber", 12}, {"BeatsPerMinute", 128}})),
             SongForm::OkResult::Close);
    c.table(TableId::Songs).clear();
    runDialog(c, Program::InsertRecord, {}, [&](UpdateSong *w) {
        QApplication::setActiveWindow(w);
        for (const char *name : {"MUS:TrackNumber", "MUS:ChartNumber", "MUS:BeatsPerMinute"}) {
            auto *box = child<QSpinBox>(w, name);
            // Track is on the first tab and the other two on the second; the tab is switched so
            // the box is shown and can take focus.
            w->tabs()->setCurrentWidget(w->tabs()->widget(box == child<QSpinBox>(w, "MUS:TrackNumber") ? 0 : 1));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Apostrophe, Qt::ControlModifier);
        }
        QCOMPARE(child<QSpinBox>(w, "MUS:TrackNumber")->value(), 7);
        QCOMPARE(child<QSpinBox>(w, "MUS:ChartNumber")->value(), 12);
        QCOMPARE(child<QSpinBox>(w, "MUS:BeatsPerMinute")->value(), 128);
    });
}

// A time above two hours typed in is read as minutes and seconds; one that
// was stored so (a long live recording) is kept when the song is saved.
void TestSongForm::longTimeStoredIsNotConvertedAgain()
{
    SongCatalogue c;
    // The stored time of 2:30:00 is above two hours.
    c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Live"}, {"Media", "LP"}, {"Time", timeValue(2, 30, 0)}}));
    QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    c.song().set(s("MUS:Title"), s("Live at the hall"));
    QCOMPARE(form->ok(), SongForm::OkResult::Close);
    QVERIFY(c.getSong(1));
    // Only the title changed, so the stored time is not read again as minutes and stays 2:30:00.
    QCOMPARE(c.song().number(s("MUS:Time")), timeValue(2, 30, 0));
}

// The song was written, then the commit failed: the retry writes the whole
// change again and it is kept; without the retry nothing changed.
void TestSongForm::retryAfterAFailedCommitSavesTheSong()
{
    // Each answer gets its own catalogue, so the two runs do not share stored changes.
    for (const Button answer : {Yes, No}) {
        SongCatalogue c;
        c.add(TableId::Songs, rec({{"ID", 1}, {"Title", "Blue"}, {"Media", "LP"}}));
        QVERIFY(c.get(TableId::Songs, "KeyID", rec({{"ID", 1}}), true));
        auto form = c.open(Program::ChangeRecord);
        QVERIFY(form);
        c.song().set(s("MUS:Title"), s("Blue in Green"));
        c.program->database().failNextCommit(10 /* an I/O error */);
        // Ok acknowledges the update error, then Yes or No answers whether to retry.
        c.prompter.answers = {Ok, answer};
        // OK reports Close whether or not the retry was taken.
        QCOMPARE(form->ok(), SongForm::OkResult::Close);
        QCOMPARE(c.prompter.captions(), (QStringList{s("Update Operation Error"), s("Record Update Error")}));
        QVERIFY(c.getSong(1));
        QCOMPARE(c.song().text(s("MUS:Title")), answer == Yes ? s("Blue in Green") : s("Blue"));
    }
}

QTEST_MAIN(TestSongForm)

// Fields hold characters, not UTF-16 units: a name of 40 characters outside
// the Basic Multilingual Plane (80 units) is shown and written back whole, a
// 41st character typed is refused, and a paste that does not fit is cut
// between two characters, never inside one.
void TestSongForm::entriesCountCharactersAsFieldsDo()
{
    SongCatalogue c;
    // One character outside the Basic Multilingual Plane, two UTF-16 units long.
    const QString face = s("\U0001F600");
    const QString name = face.repeated(40);
    QCOMPARE(name.size(), 80);
    c.add(TableId::Songs, {{s("ID"), 1}, {s("Artist"), name}, {s("Title"), s("t")}, {s("Media"), s("CD")}});
    QVERIFY(c.getSong(1));
    QCOMPARE(c.song().text(s("MUS:Artist")), name);
    // 38 characters, so two more reach the title's limit of 40.
    const QString title = QString(38, u'a');
    const int response = runDialog(c, Program::ChangeRecord, {}, [&](UpdateSong *w) {
        QLineEdit *artist = child<QLineEdit>(w, "MUS:Artist");
        QCOMPARE(artist->text(), name);
        artist->setFocus();
        // Moves the cursor to the end so that keys are typed after the 40th character.
        artist->end(false);
        QTest::keyClick(artist, Qt::Key_X, Qt::NoModifier);
        QCOMPARE(artist->text(), name);
        // The face sent as key text is refused as well, not just a plain letter.
        QTest::sendKeyEvent(QTest::Click, artist, Qt::Key_unknown, face, Qt::NoModifier);
        QCOMPARE(artist->text(), name);
        QLineEdit *titleEntry = child<QLineEdit>(w, "MUS:Title");
        titleEntry->setText(title);
        // 38 + face + "b" makes 40 characters; the second face does not fit and is cut whole,
        // leaving no lone surrogate.
        titleEntry->insert(face + s("b") + face); // two of the three fit
        QCOMPARE(titleEntry->text(), title + face + s("b"));
        child<QPushButton>(w, "ok")->click();
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(response, int(Program::Completed));
    QVERIFY(c.getSong(1));
    QCOMPARE(c.song().text(s("MUS:Artist")), name);
    QCOMPARE(c.song().text(s("MUS:Title")), title + face + s("b"));
}

#include "tst_songform.moc"
