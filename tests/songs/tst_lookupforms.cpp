/*
 * Tests the category and media lookup forms by running each one for real and working it from
 * inside its own event loop. runForm sets the program's request and queues a zero-delay action. It
 * then calls runLookupForm, which shows the window and returns the response the tests check. When
 * the timer fires, the action finds the open LookupForm and hands it to the test's lambda, which
 * types, clicks or rejects. init and cleanup create and drop a ScratchDirectory around each test
 * function, so every test starts without files left by another. The tests cover window texts and
 * limits, key checks on add, renames carried to songs, cancelling, ditto recall, kept window
 * positions, and when a new record is stored.
 */
#include "common/scratchdirectory.h"
#include "../store/catalogue.h"

#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "songs/lookupform.h"
#include "store/recordform.h"
#include "store/settingspaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace cx;

namespace {
// Runs the form for a request and, once its window is up, lets `act` work it.
int runForm(TestCatalogue &c, const LookupFormSpec &spec, int request, const std::function<void(LookupForm *)> &act)
{
    // The request must be in place before runLookupForm starts, because the form reads it when it
    // opens.
    c.program->request = request;
    // A zero-delay timer fires only once an event loop runs, and runLookupForm's window supplies
    // that loop, so act sees the open form. The by-reference captures stay valid because runForm
    // does not return until runLookupForm has.
    QTimer::singleShot(0, [&] {
        // If no LookupForm is the active modal widget, a visible top-level LookupForm is used
        // instead.
        auto *window = qobject_cast<LookupForm *>(QApplication::activeModalWidget());
        if (!window) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((window = qobject_cast<LookupForm *>(w)) && w->isVisible())
                    break;
        }
        // QVERIFY fails the test and returns from this lambda only, so act is skipped.
        QVERIFY(window);
        act(window);
    });
    return runLookupForm(*c.program, spec, nullptr);
}

// Puts the text straight into the entry, with no key events, and clicks the button named "ok", so
// every entry goes through the form's own OK handling.
void type(LookupForm *w, const QString &text)
{
    w->entry()->setText(text);
    w->findChild<QPushButton *>(QStringLiteral("ok"))->click();
}
} // namespace

// Each private slot is one Qt Test function; the _data slots supply rows to the function of the
// same name.
class TestLookupForms : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<ScratchDirectory>(); }
    void cleanup() { m_dir.reset(); }
    void windowTexts_data();
    void windowTexts();
    void addCategory();
    void addingAMediaThatExistsIsRefused();
    void renamingMediaRenamesItsSongs();
    void cancelledAddLeavesNothing();
    void dittoRecallsTheLastName();
    void positionIsKept();
    void newMediaIsStoredOnlyOnOk();

private:
    // Owned for the length of one test function: made in init, released in cleanup.
    std::unique_ptr<ScratchDirectory> m_dir;
};

void TestLookupForms::windowTexts_data()
{
    QTest::addColumn<bool>("media");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    // In each row, request and media choose the form, and the last two values are the expected
    // title and prompt label.
    QTest::newRow("add category") << false << int(Program::InsertRecord) << "Add Category" << "&Category:";
    QTest::newRow("change category") << false << int(Program::ChangeRecord) << "Change Category" << "&Category:";
    QTest::newRow("add media") << true << int(Program::InsertRecord) << "Adding Media Format" << "&Media:";
    QTest::newRow("change media") << true << int(Program::ChangeRecord) << "Changing Media Format" << "&Media:";
}

void TestLookupForms::windowTexts()
{
    QFETCH(bool, media);
    QFETCH(int, request);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    TestCatalogue c;
    c.add(TableId::Media, {{QStringLiteral("Media"), QStringLiteral("CD")}});
    c.add(TableId::Categories, {{QStringLiteral("Category"), QStringLiteral("Rock")}, {QStringLiteral("CategoryID"), 1}});
    // Only an insert clears the buffer, so the add form opens on a blank record.
    if (request == Program::InsertRecord)
        c.table(media ? TableId::Media : TableId::Categories).clear();
    runForm(c, media ? mediaFormSpec() : categoryFormSpec(), request, [&](LookupForm *w) {
        QCOMPARE(w->windowTitle(), title);
        QStringList labels;
        for (QLabel *l : w->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains(prompt));
        QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("ok"))->text(), QStringLiteral("&Ok"));
        QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("cancel"))->text(), QStringLiteral("Cancel"));
        // The media entry takes at most 24 characters and the category entry 30.
        QCOMPARE(characterLimit(w->entry()), media ? 24 : 30);
        // Rejecting closes the form so that runLookupForm can return.
        w->reject();
    });
}

void TestLookupForms::addCategory()
{
    TestCatalogue c;
    // Category 4 is stored first, and the cleared buffer then starts the add blank.
    c.add(TableId::Categories, {{QStringLiteral("Category"), QStringLiteral("Rock")}, {QStringLiteral("CategoryID"), 4}});
    c.table(TableId::Categories).clear();
    const int response = runForm(c, categoryFormSpec(), Program::InsertRecord, [](LookupForm *w) { type(w, QStringLiteral("Jazz")); });
    QCOMPARE(response, int(Program::Completed));
    // The lookup uses "jazz" in lower case but still finds the "Jazz" that was typed, so this key
    // matches without regard to case.
    QVERIFY(c.get(TableId::Categories, "KeyCategory", {{QStringLiteral("Category"), QStringLiteral("jazz")}}));
    // The new category takes the number one above the highest stored: 4 + 1 = 5.
    QCOMPARE(c.table(TableId::Categories).buffer().number(QStringLiteral("CAT:CategoryID")), 5);
}

void TestLookupForms::addingAMediaThatExistsIsRefused()
{
    TestCatalogue c;
    c.add(TableId::Media, {{QStringLiteral("Media"), QStringLiteral("CD")}});
    c.table(TableId::Media).clear();
    const int response = runForm(c, mediaFormSpec(), Program::InsertRecord, [&](LookupForm *w) {
        // "cd" matches the stored "CD" on the media key despite the case, so OK is refused and the
        // duplicate-key message is the first one shown.
        type(w, QStringLiteral("cd"));
        QVERIFY(w->isVisible()); // the form stays open
        QCOMPARE(c.prompter.shown.value(0).text,
                 QStringLiteral("Adding this record creates a duplicate entry for the key:MED:KeyMedia"));
        // A name not yet stored is then accepted and the form closes, leaving CD and Minidisc: two
        // records.
        type(w, QStringLiteral("Minidisc"));
    });
    QCOMPARE(response, int(Program::Completed));
    QCOMPARE(c.table(TableId::Media).count(), 2);
}

void TestLookupForms::renamingMediaRenamesItsSongs()
{
    TestCatalogue c;
    c.add(TableId::Media, {{QStringLiteral("Media"), QStringLiteral("Other")}});
    for (const char *m : {"Other", "Other", "CD"})
        c.add(TableId::Songs, {{QStringLiteral("Media"), QString::fromLatin1(m)}});
    // Loads "Other" into the media buffer so that the change form opens on it.
    QVERIFY(c.get(TableId::Media, "KeyMedia", {{QStringLiteral("Media"), QStringLiteral("Other")}}, true));
    const int response = runForm(c, mediaFormSpec(), Program::ChangeRecord, [](LookupForm *w) {
        QCOMPARE(w->entry()->text(), QStringLiteral("Other"));
        type(w, QStringLiteral("Minidisc"));
    });
    QCOMPARE(response, int(Program::Completed));
    // Only the two songs that used "Other" take the new name; the "CD" song is left alone.
    QCOMPARE(c.column(TableId::Songs, "Media"),
             (QVariantList{QStringLiteral("Minidisc"), QStringLiteral("Minidisc"), QStringLiteral("CD")}));
}

void TestLookupForms::cancelledAddLeavesNothing()
{
    TestCatalogue c;
    c.table(TableId::Categories).clear();
    const int response = runForm(c, categoryFormSpec(), Program::InsertRecord, [](LookupForm *w) {
        // Text is typed but never confirmed, so Cancel must store nothing and report Cancelled.
        w->entry()->setText(QStringLiteral("typed, then cancelled"));
        w->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    });
    QCOMPARE(response, int(Program::Cancelled));
    QCOMPARE(c.table(TableId::Categories).count(), 0);
}

void TestLookupForms::dittoRecallsTheLastName()
{
    TestCatalogue c;
    c.table(TableId::Categories).clear();
    // The first add stores "Rock", and that becomes the name Ctrl+' recalls on the next form.
    runForm(c, categoryFormSpec(), Program::InsertRecord, [](LookupForm *w) { type(w, QStringLiteral("Rock")); });
    c.table(TableId::Categories).clear();
    runForm(c, categoryFormSpec(), Program::InsertRecord, [](LookupForm *w) {
        // Ctrl+' fills the entry with the last name accepted. A different name is then typed,
        // because "Rock" again would be a duplicate key.
        QTest::keyClick(w->entry(), Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(w->entry()->text(), QStringLiteral("Rock"));
        type(w, QStringLiteral("Rock 2"));
    });
    QCOMPARE(c.table(TableId::Categories).count(), 2);
}

void TestLookupForms::positionIsKept()
{
    TestCatalogue c;
    c.table(TableId::Media).clear();
    QPoint placed;
    runForm(c, mediaFormSpec(), Program::InsertRecord, [&placed](LookupForm *w) {
        // geometry() excludes the window frame, so the point is read from it rather than from
        // pos().
        w->move(140, 120);
        placed = w->geometry().topLeft(); // positions are kept without the window frame
        type(w, QStringLiteral("DAT"));
    });
    // The position is kept under the section "UpdateMedia", as XPosit and YPosit.
    const IniFile positions(positionFilePath());
    QCOMPARE(positions.readNumber(QStringLiteral("UpdateMedia"), QStringLiteral("XPosit")), placed.x());
    QCOMPARE(positions.readNumber(QStringLiteral("UpdateMedia"), QStringLiteral("YPosit")), placed.y());
    c.table(TableId::Media).clear();
    runForm(c, mediaFormSpec(), Program::InsertRecord, [&placed](LookupForm *w) {
        // The next media form opens at the point the last one was left at.
        QCOMPARE(w->geometry().topLeft(), placed); // and it opens there again
        w->reject();
    });
}

// A media format has no number to take: nothing is stored while its form is
// open, so a program that ends meanwhile leaves no blank format behind.
void TestLookupForms::newMediaIsStoredOnlyOnOk()
{
    TestCatalogue c;
    c.table(TableId::Media).clear();
    const int response = runForm(c, mediaFormSpec(), Program::InsertRecord, [&c](LookupForm *w) {
        // While the add form is open the table is still empty, because nothing is written before
        // OK.
        QCOMPARE(c.table(TableId::Media).count(), 0);
        type(w, QStringLiteral("DAT"));
    });
    QCOMPARE(response, int(Program::Completed));
    QCOMPARE(c.column(TableId::Media, "Media"), QVariantList{QStringLiteral("DAT")});
    c.table(TableId::Media).clear();
    runForm(c, mediaFormSpec(), Program::InsertRecord, [&c](LookupForm *w) {
        // The stored "DAT" is the only record while the second form is open, and Cancel leaves it
        // as the only one.
        QCOMPARE(c.table(TableId::Media).count(), 1);
        w->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    });
    QCOMPARE(c.column(TableId::Media, "Media"), QVariantList{QStringLiteral("DAT")});
}

QTEST_MAIN(TestLookupForms)
#include "tst_lookupforms.moc"
