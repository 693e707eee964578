// The four moves of a wizard's track list: which row ends with which track
// number, that the owner's set of numbers never changes, and a step that
// fails after others succeeded leaving every row and buffer as they were.
#include "store/catalogue.h"

#include "store/fieldnames.h"
#include "wizards/trackmoves.h"

#include <QTest>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{

// Rows are given as "title:track" and read back in key order the same way.
void addRows(TestCatalogue &c, qint64 owner, const QString &rows)
{
    for (const QString &row : rows.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(u':');
        c.add(TableId::AddWizard, {{u"AW:Instance"_s, owner},
                                   {u"AW:Track"_s, parts.at(1).toLongLong()},
                                   {u"AW:Title"_s, parts.at(0)}});
    }
}

QString rowsOf(TestCatalogue &c, qint64 owner)
{
    QStringList out;
    Table &t = c.table(TableId::AddWizard);
    t.setOrder(t.decl().keyIndex(aw::KeyInstance));
    while (t.next() == StorageCode::NoError)
        if (t.buffer().number(aw::Instance) == owner)
            out << u"%1:%2"_s.arg(t.buffer().text(aw::Title)).arg(t.buffer().number(aw::Track));
    return out.join(u' ');
}

// The row with this title into the buffer, as the list re-reads the highlighted row.
qint64 highlight(TestCatalogue &c, const QString &title)
{
    Table &t = c.table(TableId::AddWizard);
    t.setPhysical();
    while (t.next() == StorageCode::NoError)
        if (t.buffer().text(aw::Title) == title)
            return t.position();
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(cx::TrackMove)
Q_DECLARE_METATYPE(cx::TrackMoves::Outcome)

class TestTrackMoves : public QObject
{
    Q_OBJECT

private slots:
    void moves_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<TrackMove>("move");
        QTest::addColumn<QString>("after");
        QTest::addColumn<TrackMoves::Outcome>("outcome");
        using O = TrackMoves::Outcome;
        QTest::newRow("up one swaps with the row before")
            << u"A:1 B:2 C:3"_s << u"C"_s << TrackMove::UpOne << u"A:1 C:2 B:3"_s << O::Moved;
        QTest::newRow("down one swaps with the row after")
            << u"A:1 B:2 C:3"_s << u"A"_s << TrackMove::DownOne << u"B:1 A:2 C:3"_s << O::Moved;
        QTest::newRow("to the top over a gap")
            << u"A:1 B:2 C:5"_s << u"C"_s << TrackMove::ToTop << u"C:1 A:2 B:5"_s << O::Moved;
        QTest::newRow("to the bottom from the top")
            << u"A:1 B:2 C:3 D:7"_s << u"A"_s << TrackMove::ToBottom << u"B:1 C:2 D:3 A:7"_s
            << O::Moved;
        QTest::newRow("to the top from the middle leaves the rows after it")
            << u"A:1 B:2 C:3 D:4"_s << u"C"_s << TrackMove::ToTop << u"C:1 A:2 B:3 D:4"_s
            << O::Moved;
        QTest::newRow("to the bottom from the middle leaves the rows before it")
            << u"A:1 B:2 C:3 D:4"_s << u"B"_s << TrackMove::ToBottom << u"A:1 C:2 D:3 B:4"_s
            << O::Moved;
        QTest::newRow("up one on the first row changes nothing")
            << u"A:1 B:2"_s << u"A"_s << TrackMove::UpOne << u"A:1 B:2"_s << O::Unchanged;
        QTest::newRow("to the top on the first row changes nothing")
            << u"A:1 B:2"_s << u"A"_s << TrackMove::ToTop << u"A:1 B:2"_s << O::Unchanged;
        QTest::newRow("down one on the last row changes nothing")
            << u"A:1 B:2"_s << u"B"_s << TrackMove::DownOne << u"A:1 B:2"_s << O::Unchanged;
        QTest::newRow("a single row stays")
            << u"A:4"_s << u"A"_s << TrackMove::ToBottom << u"A:4"_s << O::Unchanged;
        QTest::newRow("the highest number the field holds is in use")
            << u"A:998 B:999"_s << u"B"_s << TrackMove::UpOne << u"B:998 A:999"_s << O::Moved;
    }
    void moves()
    {
        QFETCH(QString, rows);
        QFETCH(QString, moved);
        QFETCH(TrackMove, move);
        QFETCH(QString, after);
        QFETCH(TrackMoves::Outcome, outcome);
        TestCatalogue c;
        // Rows of the owners before and after in key order are never touched.
        addRows(c, 6, u"X:1 Y:2"_s);
        addRows(c, 7, rows);
        addRows(c, 8, u"Z:1"_s);
        const qint64 position = highlight(c, moved);
        QCOMPARE(TrackMoves::move(*c.program, 7, position, move), outcome);
        QCOMPARE(rowsOf(c, 7), after);
        QCOMPARE(rowsOf(c, 6), u"X:1 Y:2"_s);
        QCOMPARE(rowsOf(c, 8), u"Z:1"_s);
        QVERIFY(c.prompter.shown.isEmpty());
    }

    // Every write of a move to the top of "A:1 B:2 C:3" in turn fails (a
    // trigger): C parked on 4, B to 3, A to 2, C to 1. Whatever had been
    // written before is undone, the rows and the buffer are as before, and
    // the message names the step.
    void failedStepUndoesTheMove_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("row");
        QTest::newRow("parking") << u"NEW.Track = 4"_s << u"Put Swap Out"_s << u"3"_s;
        QTest::newRow("the first row passed") << u"OLD.Track = 2"_s << u"Put Swap"_s << u"2"_s;
        QTest::newRow("the second row passed, after the first")
            << u"OLD.Track = 1"_s << u"Put Swap"_s << u"1"_s;
        QTest::newRow("the moved row's last write")
            << u"NEW.Track = 1"_s << u"Final Put"_s << u"3"_s;
    }
    void failedStepUndoesTheMove()
    {
        QFETCH(QString, when);
        QFETCH(QString, step);
        QFETCH(QString, row);
        TestCatalogue c;
        addRows(c, 7, u"A:1 B:2 C:3"_s);
        QCOMPARE(c.program->database().exec(
                     u"CREATE TRIGGER injected BEFORE UPDATE ON CRXAdWiz WHEN "_s + when +
                     u" BEGIN SELECT RAISE(ABORT, 'injected'); END"_s),
                 StorageCode::NoError);
        const qint64 position = highlight(c, u"C"_s);
        const Record buffer = c.table(TableId::AddWizard).buffer();
        QCOMPARE(TrackMoves::move(*c.program, 7, position, TrackMove::ToTop),
                 TrackMoves::Outcome::Failed);
        QCOMPARE(c.table(TableId::AddWizard).buffer(), buffer);
        QCOMPARE(c.table(TableId::AddWizard).position(), position);
        QCOMPARE(rowsOf(c, 7), u"A:1 B:2 C:3"_s);
        QCOMPARE(c.prompter.shown.size(), 1);
        const Message &m = c.prompter.shown.first();
        QCOMPARE(m.caption, u"Error!"_s);
        QCOMPARE(m.icon, Icon::Exclamation);
        QCOMPARE(
            m.text,
            u"Record swap error: \ninjected\nAddWizard, AW:KeyInstance\nKey Field AW:Instance = 7\n"
            u"Key Field AW:Track = %1\nSection = %2\n"_s.arg(row, step));
    }
};

QTEST_GUILESS_MAIN(TestTrackMoves)
#include "tst_trackmoves.moc"
