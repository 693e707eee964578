/*
 * Opens the Songs table after its stored keys and collation name have been changed behind the
 * program's back. Opening must rebuild the sort keys without any prompt. A ProgressWindow may
 * appear only when the record count is above the progressAbove line passed to
 * rebuildKeysWithProgress. While openTable() runs, a zero-interval timer polls the active modal
 * widget to see whether that window appears and whether its cancel button is ever visible.
 * Afterwards the table must order by the rebuilt keys, and the stored collation must equal
 * collationVersion().
 */
#include "fixture.h"

#include "maintenance/progresswindow.h"
#include "maintenance/rebuildkeys.h"
#include "platform/storage/sortkey.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace cx;

class TestRebuildKeys : public QObject
{
    Q_OBJECT
private slots:
    void newRulesRebuildInAWindowOnlyWhenLarge_data();
    void newRulesRebuildInAWindowOnlyWhenLarge();
};

void TestRebuildKeys::newRulesRebuildInAWindowOnlyWhenLarge_data()
{
    QTest::addColumn<qint64>("progressAbove");
    QTest::addColumn<bool>("window");
    // With 300 songs, a line of 1000 is not crossed and a line of 100 is, which is what the window
    // column expects.
    QTest::newRow("fewer records than the line: at once") << qint64(1000) << false;
    QTest::newRow("more records than the line: in the window") << qint64(100) << true;
}

void TestRebuildKeys::newRulesRebuildInAWindowOnlyWhenLarge()
{
    QFETCH(qint64, progressAbove);
    QFETCH(bool, window);
    MaintenanceCatalogue c;
    QList<QVariantMap> songs;
    // Artists are numbered from 299 down to 000, padded to three digits. Row 0 therefore gets 299
    // artist, and the correct order is the reverse of insertion.
    for (int i = 0; i < 300; ++i)
        songs << QVariantMap{{QStringLiteral("MUS:Artist"), QStringLiteral("%1 artist").arg(299 - i, 3, 10, QLatin1Char('0'))},
                             {QStringLiteral("MUS:Title"), QStringLiteral("Song %1").arg(i)}};
    c.add(TableId::Songs, songs);
    // Keys made under other rules: here they order the songs the other way round.
    c.outside(QStringLiteral("UPDATE crxdata SET k_Artist=CAST(999-CAST(Artist AS INTEGER) AS TEXT); "
                             "UPDATE cx_structure SET collation='icu-1.0-folded-secondary'"));
    c.program->keyRebuilder = [&](Table &t) { return rebuildKeysWithProgress(t, nullptr, progressAbove); };

    bool seen = false, cancelShown = false;
    QTimer watch;
    watch.setInterval(0);
    // The timer fires inside the progress window's modal event loop too, so it sees the window
    // while the rebuild runs.
    connect(&watch, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<ProgressWindow *>(QApplication::activeModalWidget())) {
            seen = true;
            cancelShown = cancelShown || w->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisible();
        }
    });
    watch.start();
    QVERIFY(openTable(*c.program, TableId::Songs));
    watch.stop();
    // Nothing was asked of the user: the rebuild runs without a prompt.
    QVERIFY(c.prompter.shown.isEmpty());
    QCOMPARE(seen, window);
    QVERIFY(!cancelShown); // the table is of no use until its keys are remade
    Table &t = c.program->table(TableId::Songs);
    QCOMPARE(t.count(), 300);
    t.setOrder(t.decl().keyIndex(QStringLiteral("SongsByArtist")));
    QCOMPARE(t.next(), StorageCode::NoError);
    // The stale keys (999 minus the artist number) put 299 artist first. Finding 000 artist first
    // proves that the keys were remade.
    QCOMPARE(t.buffer().text(QStringLiteral("MUS:Artist")), QStringLiteral("000 artist"));
    Statement rules = c.program->database().statement(QStringLiteral("SELECT collation FROM cx_structure WHERE name='crxdata'"));
    QVERIFY(rules.next());
    QCOMPARE(rules.text(0), collationVersion());
    rules.reset();
}

QTEST_MAIN(TestRebuildKeys)
#include "tst_rebuildkeys.moc"
