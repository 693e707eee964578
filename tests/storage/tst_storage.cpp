#include "common/proclocks.h"
#include "fixture.h"

#include "platform/storage/cataloguefiles.h"
#include "platform/storage/database.h"
#include "platform/storage/filesystem.h"
#include "platform/storage/integritycheck.h"
#include "platform/storage/schema.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "platform/storage/view.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

using namespace cx;
using namespace Qt::StringLiterals;

namespace {
enum { Name, City, Age, Score, Num };
enum { KeyNum, ByName, KeyCity, ByAge };

struct Catalogue {
    QTemporaryDir dir;
    TableDecl decl = peopleDecl();
    Database db{dir.filePath(QStringLiteral("cantorix.db"))};
    Table table{db, decl};

    Catalogue()
    {
        QCOMPARE_EQ(table.create(), StorageCode::NoError);
        QCOMPARE_EQ(table.open(), StorageCode::NoError);
    }
    StorageCode add(const QString &name, const QString &city = {}, int age = 0, qint64 num = 0)
    {
        table.clear();
        table.buffer().setText(Name, name);
        table.buffer().setText(City, city);
        table.buffer().setNumber(Age, age);
        table.buffer().setNumber(Num, num);
        return table.add();
    }
    QStringList read(int key, bool forward = true)
    {
        QStringList out;
        table.setOrder(key);
        while ((forward ? table.next() : table.previous()) == StorageCode::NoError)
            out << table.buffer().text(Name);
        return out;
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 bigEndian32(const QByteArray &bytes, qsizetype offset)
{
    quint32 v = 0;
    for (qsizetype i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<quint8>(bytes.at(offset + i));
    return v;
}

// The newest image of page 1 in a write-ahead log (32-byte header, then frames
// of a 24-byte header and one page), or nothing.
QByteArray lastPageOneInWal(const QByteArray &wal)
{
    if (wal.size() < 32)
        return {};
    const qsizetype pageSize = bigEndian32(wal, 8);
    QByteArray page;
    for (qsizetype at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize)
        if (bigEndian32(wal, at) == 1)
            page = wal.mid(at + 24, pageSize);
    return page;
}

QProcess *startPeer(const QStringList &args)
{
    auto *p = new QProcess;
    p->start(QStringLiteral(STORAGE_PEER), args);
    p->waitForStarted();
    return p;
}

// Every directory taken for one on a network file system, while it lives.
struct NetworkShare {
    NetworkShare() { setFileSystemProbe([](const QString &) { return FileSystemKind::Network; }); }
    ~NetworkShare() { setFileSystemProbe({}); }
    NetworkShare(const NetworkShare &) = delete;
    NetworkShare &operator=(const NetworkShare &) = delete;
};

bool waitReady(QProcess *p)
{
    while (!p->canReadLine())
        if (!p->waitForReadyRead(5000))
            return false;
    return p->readLine().trimmed() == "ready";
}
} // namespace

class TestStorage : public QObject
{
    Q_OBJECT
private slots:
    void keysIgnoreCaseForEveryLetter_data();
    void keysIgnoreCaseForEveryLetter();
    void accentedLettersSortBesideTheirBase();
    void duplicatesKeepInsertionOrder();
    void optionalKeyLeavesOutBlankRecords();
    void uniqueKeyRefusesAndDuplicateCheck();
    void stringsAreClippedToTheirWidth_data();
    void stringsAreClippedToTheirWidth();
    void numbersHoldTheirTypesRange();
    void memosAreCutInCharacters_data();
    void memosAreCutInCharacters();
    void positioningByKeyValues();
    void pastTheEndLeavesTheBufferAlone();
    void getPositionRegetAndCount();
    void physicalOrderAndLowestHighest();
    void putAndDelete();
    void viewRangeAndCondition();
    void keyReadsUseTheirIndex();
    void rollBackDiscardsChanges();
    void savepointsNestInTheTransaction_data();
    void savepointsNestInTheTransaction();
    void savepointNeedsAWriteTransaction();
    void readTransactionReadsOneState();
    void statementLeftMidReadHoldsNothing();
    void beginWaitsTwoSecondsForAnotherWriter();
    void changeDetectionAcrossProcesses();
    void killedWriterLeavesCatalogueConsistent();
    void secondConnectionLeavesTheLocksHeld();
    void lostLockRefusesTheNextWrite_data();
    void lostLockRefusesTheNextWrite();
    void catalogueFilesAreKnownByIdentity_data();
    void catalogueFilesAreKnownByIdentity();
    void fileSystemKinds_data();
    void fileSystemKinds();
    void networkShareIsHeldByOneProcess();
    void shortFileOpensWhereItsWalHoldsTheRest_data();
    void shortFileOpensWhereItsWalHoldsTheRest();
    void stockShellReadsAndChecksTheFile();
    void integrityCheckSortsDamageByTable_data();
    void integrityCheckSortsDamageByTable();
    void cancelledIntegrityCheckStops();
    void buildRepairsKeys();
    void openClassifiesDamage();
    void putWritesOnlyWhatChanged();
    void countIsKeptByEveryWriter();
    void sendCommand_data();
    void sendCommand();
    void readAheadReadsWhatStepsRead();
    void readAheadSeesOwnWrites();
    void logIsCopiedOffTheCommittingThread();
};

void TestStorage::keysIgnoreCaseForEveryLetter_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("ascii") << "cd" << "CD";
    QTest::newRow("umlaut") << "Björk" << "BJÖRK";
    QTest::newRow("sharp s") << "Straße" << "STRASSE";
    QTest::newRow("greek") << "Ωμέγα" << "ΩΜΈΓΑ";
    QTest::newRow("cyrillic") << "Кино" << "КИНО";
    QTest::newRow("ligature") << "Ærø" << "ærø";
    QTest::newRow("decomposed") << QString::fromUtf8("Bjo\u0308rk") << "björk";
}

void TestStorage::keysIgnoreCaseForEveryLetter()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("a"), first, 0, 1), StorageCode::NoError);
    QCOMPARE_EQ(c.add(QStringLiteral("b"), second, 0, 2), StorageCode::DuplicateKey);
    // get by key finds the record whatever the case of the search value
    c.table.clear();
    c.table.buffer().setText(City, second);
    QCOMPARE_EQ(c.table.get(KeyCity), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(City), first);
}

void TestStorage::accentedLettersSortBesideTheirBase()
{
    Catalogue c;
    const QStringList names{QStringLiteral("Zed"), QStringLiteral("Öhman"), QStringLiteral("abba"),
                            QStringLiteral("Oasis"), QStringLiteral("Åsa"), QStringLiteral("Azure"),
                            QStringLiteral("Ohm")};
    for (const QString &n : names)
        QCOMPARE_EQ(c.add(n), StorageCode::NoError);
    const QStringList expected{QStringLiteral("abba"), QStringLiteral("Åsa"), QStringLiteral("Azure"),
                               QStringLiteral("Oasis"), QStringLiteral("Ohm"), QStringLiteral("Öhman"),
                               QStringLiteral("Zed")};
    QCOMPARE(c.read(ByName), expected);
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(c.read(ByName, false), reversed);
}

void TestStorage::duplicatesKeepInsertionOrder()
{
    Catalogue c;
    for (int i = 0; i < 5; ++i) {
        c.table.clear();
        c.table.buffer().setText(Name, i % 2 ? QStringLiteral("SAME") : QStringLiteral("same"));
        c.table.buffer().setNumber(Score, i);
        QCOMPARE_EQ(c.table.add(), StorageCode::NoError);
    }
    // delete the middle one and add another: it goes after the existing equal entries
    c.table.setOrder(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.remove(), StorageCode::NoError);
    c.table.clear();
    c.table.buffer().setText(Name, QStringLiteral("Same"));
    c.table.buffer().setNumber(Score, 9);
    QCOMPARE_EQ(c.table.add(), StorageCode::NoError);
    QList<qint64> scores;
    c.table.setOrder(ByName);
    while (c.table.next() == StorageCode::NoError)
        scores << c.table.buffer().number(Score);
    QCOMPARE(scores, (QList<qint64>{0, 2, 3, 4, 9}));
}

void TestStorage::optionalKeyLeavesOutBlankRecords()
{
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("blank")), StorageCode::NoError);
    QCOMPARE_EQ(c.add(QStringLiteral("aged"), {}, 30), StorageCode::NoError);
    QCOMPARE_EQ(c.add(QStringLiteral("numbered"), {}, 0, 5), StorageCode::NoError);
    QCOMPARE(c.read(ByName), (QStringList{QStringLiteral("aged"), QStringLiteral("blank"), QStringLiteral("numbered")}));
    // in a key of several components a record is left out only when all are blank
    QCOMPARE(c.read(ByAge).size(), 3);
    QCOMPARE_EQ(c.add(QString(), QStringLiteral("nameless"), 0, 0), StorageCode::NoError);
    QCOMPARE(c.read(ByAge).size(), 3);
    QCOMPARE(c.read(ByName).size(), 4);
    QCOMPARE(c.read(KeyNum), QStringList{QStringLiteral("numbered")});
    // blank cities do not collide in the unique optional key, and are not in it
    QCOMPARE(c.read(KeyCity), QStringList{QString()});
    // a blank record cannot be got through an optional key
    c.table.clear();
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::RecordNotFound);
}

void TestStorage::uniqueKeyRefusesAndDuplicateCheck()
{
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("a"), QStringLiteral("Oslo"), 0, 1), StorageCode::NoError);
    QCOMPARE_EQ(c.add(QStringLiteral("b"), QStringLiteral("Bergen"), 0, 2), StorageCode::NoError);
    QCOMPARE_EQ(c.add(QStringLiteral("c"), QStringLiteral("Bergen  "), 0, 3), StorageCode::DuplicateKey);
    QCOMPARE(c.table.error().number(), 40);
    QCOMPARE_EQ(c.table.count(), 2);
    // the duplicate check ignores the record itself
    c.table.clear();
    c.table.buffer().setNumber(Num, 2);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QVERIFY(!c.table.isDuplicate(KeyCity));
    c.table.buffer().setText(City, QStringLiteral("OSLO"));
    QVERIFY(c.table.isDuplicate(KeyCity));
    QCOMPARE_EQ(c.table.put(), StorageCode::DuplicateKey);
    c.table.buffer().setText(City, QString());
    QVERIFY(!c.table.isDuplicate(KeyCity));
}

void TestStorage::stringsAreClippedToTheirWidth_data()
{
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    QTest::newRow("trailing spaces") << "Abba   " << "Abba";
    QTest::newRow("leading kept") << "  Abba" << "  Abba";
    QTest::newRow("cut at width") << "abcdefghijklmnopqrstuvwxyz" << "abcdefghijklmnopqrst";
    QTest::newRow("cut then clipped") << "abcdefghijklmnopqrs  xyz" << "abcdefghijklmnopqrs";
    QTest::newRow("accents count once") << "ÅÄÖåäöÅÄÖåäöÅÄÖåäöÅÄÖ" << "ÅÄÖåäöÅÄÖåäöÅÄÖåäöÅÄ";
    QTest::newRow("astral characters count once")
        << QString::fromUtf8("🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵") << QString::fromUtf8("🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵");
}

void TestStorage::stringsAreClippedToTheirWidth()
{
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    Catalogue c;
    QCOMPARE_EQ(c.add(assigned), StorageCode::NoError);
    c.table.clear();
    c.table.setOrder(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), stored);
}

// A memo of size n keeps n characters (code points, as strings do) and its
// spaces. An older layout with a longer memo is cut the same way when it is
// upgraded, and the cut text reads back whole.
void TestStorage::memosAreCutInCharacters_data()
{
    const QString note = QString::fromUtf8("🎵");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fits") << QString(100, u'a') << QString(100, u'a');
    QTest::newRow("cut at size") << QString(101, u'a') << QString(100, u'a');
    QTest::newRow("spaces kept") << u"  a  "_s << u"  a  "_s;
    QTest::newRow("astral characters count once") << note.repeated(101) << note.repeated(100);
    QTest::newRow("a pair at the cut stays whole")
        << QString(99, u'a') + note.repeated(2) << QString(99, u'a') + note;
    QTest::newRow("combining marks count on their own")
        << QString::fromUtf8("e\u0301").repeated(51) << QString::fromUtf8("e\u0301").repeated(50);
}

void TestStorage::memosAreCutInCharacters()
{
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    Catalogue c;
    c.table.clear();
    c.table.buffer().setMemo(0, assigned);
    QCOMPARE(c.table.buffer().memo(0), stored);
    QCOMPARE_EQ(c.table.add(), StorageCode::NoError);
    c.table.clear();
    c.table.setOrder(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().memo(0), stored);

    // The same text in a layout whose memo was twice as long, then upgraded.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cantorix.db"));
    TableDecl older = peopleDecl();
    older.memos[0].size = 200;
    {
        Database db(path);
        Table t(db, older);
        QCOMPARE_EQ(t.create(), StorageCode::NoError);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        t.clear();
        t.buffer().setMemo(0, assigned);
        QCOMPARE_EQ(t.add(), StorageCode::NoError);
    }
    TableDecl newer = peopleDecl();
    newer.version = 2;
    Database db(path);
    Table t(db, newer);
    QCOMPARE_EQ(t.upgrade(), StorageCode::NoError);
    QCOMPARE_EQ(t.open(), StorageCode::NoError);
    t.setOrder(ByName);
    QCOMPARE_EQ(t.next(), StorageCode::NoError);
    QCOMPARE(t.buffer().memo(0), stored);
    Statement raw = db.statement(QStringLiteral("SELECT Notes FROM people"));
    QVERIFY(raw.next());
    QCOMPARE(raw.text(0), stored);
}

void TestStorage::numbersHoldTheirTypesRange()
{
    const TableDecl decl = peopleDecl();
    Record r(&decl);
    r.setNumber(Age, 300);
    QCOMPARE(r.number(Age), 44); // a byte keeps its low eight bits
    r.setNumber(Score, 0x1'0000'0005LL);
    QCOMPARE(r.number(Score), 5);
    r.setNumber(Num, 123456789012345LL);
    QCOMPARE(r.number(Num), 99999999999LL);
    r.setText(Num, QStringLiteral("not a number"));
    QCOMPARE(r.number(Num), 0);
    QVERIFY(r.set(QStringLiteral("PEO:Name"), QStringLiteral("by name")));
    QCOMPARE(r.text(QStringLiteral("peo:name")), QStringLiteral("by name"));
    QVERIFY(!r.set(QStringLiteral("PEO:Nothing"), 1));
}

void TestStorage::positioningByKeyValues()
{
    Catalogue c;
    for (const char *n : {"Adams", "Baker", "Clark", "Davis"})
        c.add(QString::fromLatin1(n));
    c.table.clear();
    c.table.buffer().setText(Name, QStringLiteral("bz"));
    c.table.setToKeyValues(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("Clark"));
    c.table.clear();
    c.table.buffer().setText(Name, QStringLiteral("bz"));
    c.table.setToKeyValues(ByName);
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("Baker"));
    // an exact value is found in both directions
    c.table.clear();
    c.table.buffer().setText(Name, QStringLiteral("BAKER"));
    c.table.setToKeyValues(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("Baker"));
    c.table.clear();
    c.table.buffer().setText(Name, QStringLiteral("baker"));
    c.table.clearToHighest(City);
    c.table.setToKeyValues(ByName);
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("Baker"));
}

void TestStorage::pastTheEndLeavesTheBufferAlone()
{
    Catalogue c;
    c.add(QStringLiteral("one"));
    c.add(QStringLiteral("two"));
    c.table.setOrder(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::RecordNotAvailable);
    QCOMPARE(c.table.error().number(), 33);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("two"));
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError); // back from the end reads the last
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("two"));
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.previous(), StorageCode::RecordNotAvailable);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("one"));
}

void TestStorage::getPositionRegetAndCount()
{
    Catalogue c;
    c.add(QStringLiteral("x"), QStringLiteral("A"), 1, 10);
    c.add(QStringLiteral("y"), QStringLiteral("B"), 2, 20);
    c.add(QStringLiteral("z"), QStringLiteral("C"), 3, 30);
    QCOMPARE(c.table.count(), 3);
    QVERIFY(!c.table.isEmpty());
    c.table.clear();
    c.table.buffer().setNumber(Num, 20);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    const qint64 pos = c.table.position();
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("y"));
    c.table.clear();
    c.table.buffer().setNumber(Num, 99);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::RecordNotFound);
    QCOMPARE_EQ(c.table.reget(pos), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(City), QStringLiteral("B"));
    // positioned at a record, reading goes on from it in the chosen order
    QCOMPARE_EQ(c.table.setToPosition(ByAge, pos), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("y"));
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("z"));
    // after a get, next and previous continue in the key's order
    c.table.clear();
    c.table.buffer().setNumber(Num, 20);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("x"));
}

void TestStorage::physicalOrderAndLowestHighest()
{
    Catalogue c;
    c.add(QStringLiteral("b"), {}, 5);
    c.add(QStringLiteral("a"), {}, 5);
    c.add(QStringLiteral("c"), {}, 7);
    c.table.setPhysical();
    QStringList physical;
    while (c.table.next() == StorageCode::NoError)
        physical << c.table.buffer().text(Name);
    QCOMPARE(physical, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    // age 5 from its lowest to its highest name: the range of one age
    c.table.clear();
    c.table.buffer().setNumber(Age, 5);
    c.table.clearToHighest(Name);
    c.table.setToKeyValues(ByAge);
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("b"));
    c.table.clear();
    c.table.buffer().setNumber(Age, 5);
    c.table.clearToLowest(Name);
    c.table.setToKeyValues(ByAge);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("a"));
}

void TestStorage::putAndDelete()
{
    Catalogue c;
    c.add(QStringLiteral("keep"), {}, 0, 1);
    c.add(QStringLiteral("change"), {}, 0, 2);
    c.table.clear();
    c.table.buffer().setNumber(Num, 2);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    c.table.buffer().setText(Name, QStringLiteral("changed"));
    c.table.buffer().setMemo(0, QStringLiteral("  memo keeps its spaces  "));
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    c.table.clear();
    c.table.buffer().setNumber(Num, 2);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("changed"));
    QCOMPARE(c.table.buffer().memo(0), QStringLiteral("  memo keeps its spaces  "));
    QCOMPARE_EQ(c.table.remove(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.remove(), StorageCode::RecordNotAvailable);
    QCOMPARE(c.read(ByName), QStringList{QStringLiteral("keep")});
}

void TestStorage::viewRangeAndCondition()
{
    Catalogue c;
    c.add(QStringLiteral("a"), {}, 20, 1);
    c.add(QStringLiteral("b"), {}, 30, 2);
    c.add(QStringLiteral("c"), {}, 30, 3);
    c.add(QStringLiteral("d"), {}, 40, 4);
    View v(c.table, ByAge);
    Record low(&c.decl), high(&c.decl);
    low.setNumber(Age, 30);
    high.setNumber(Age, 30);
    v.setRange(1, low, high);
    QStringList got;
    while (v.next() == StorageCode::NoError)
        got << c.table.buffer().text(Name);
    QCOMPARE(got, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    v.clearRange();
    v.setCondition({QStringLiteral("\"Num\" <> ?"), {3}});
    v.setOrder();
    got.clear();
    while (v.previous() == StorageCode::NoError)
        got << c.table.buffer().text(Name);
    QCOMPARE(got, (QStringList{QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("a")}));
}

void TestStorage::keyReadsUseTheirIndex()
{
    // Every key read must seek its index: a scan or a sort would make lists slow
    // on a large catalogue, also with a view's condition added.
    Catalogue c;
    for (int key = 0; key < c.decl.keys.size(); ++key) {
        for (const bool forward : {true, false}) {
            const QString sql = c.table.stepSql(key, true, forward, QStringLiteral("\"Age\">=?"));
            Statement s = c.db.statement(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            QVERIFY2(s.isValid(), qPrintable(sql));
            QString plan;
            while (s.next())
                plan += s.text(3) + QLatin1Char(';');
            QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
            QVERIFY2(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("USING COVERING INDEX")),
                     qPrintable(c.decl.keys.at(key).name + QLatin1Char(' ') + plan));
        }
    }
}

void TestStorage::rollBackDiscardsChanges()
{
    Catalogue c;
    c.add(QStringLiteral("before"), {}, 0, 1);
    {
        WriteTransaction tx(c.db);
        QCOMPARE_EQ(tx.begun(), StorageCode::NoError);
        c.add(QStringLiteral("inside"), {}, 0, 2);
        c.table.clear();
        c.table.buffer().setNumber(Num, 1);
        QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
        QCOMPARE_EQ(c.table.remove(), StorageCode::NoError);
        tx.rollback();
        QVERIFY(!tx.isOpen());
    }
    QCOMPARE(c.read(ByName), QStringList{QStringLiteral("before")});
    {
        WriteTransaction tx(c.db);
        c.add(QStringLiteral("committed"), {}, 0, 3);
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    }
    QCOMPARE(c.table.count(), 2);
    // Left without a commit (an early return, a failure), it rolls back as it goes.
    {
        WriteTransaction tx(c.db);
        c.add(QStringLiteral("forgotten"), {}, 0, 4);
    }
    QVERIFY(!c.db.inTransaction());
    QCOMPARE(c.table.count(), 2);
}

void TestStorage::savepointsNestInTheTransaction_data()
{
    QTest::addColumn<bool>("keepSavepoint");
    QTest::addColumn<bool>("keepTransaction");
    QTest::addColumn<QString>("bufferAfterSavepoint");
    QTest::addColumn<QString>("bufferAfterTransaction");
    QTest::addColumn<QStringList>("stored");
    const QString before = QStringLiteral("before"), inTx = QStringLiteral("in transaction"),
                  inSp = QStringLiteral("in savepoint");
    QTest::newRow("savepoint undone, transaction kept") << false << true << inTx << inTx << QStringList{before, inTx};
    QTest::newRow("both kept") << true << true << inSp << inSp << QStringList{before, inSp, inTx};
    // What a savepoint kept is still the transaction's to lose.
    QTest::newRow("savepoint kept, transaction undone") << true << false << inSp << before << QStringList{before};
    QTest::newRow("both undone") << false << false << inTx << before << QStringList{before};
}

void TestStorage::savepointsNestInTheTransaction()
{
    // Each level puts back the table's buffer and current record as they
    // were when that level began, not when the whole transaction did.
    QFETCH(bool, keepSavepoint);
    QFETCH(bool, keepTransaction);
    QFETCH(QString, bufferAfterSavepoint);
    QFETCH(QString, bufferAfterTransaction);
    QFETCH(QStringList, stored);
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("before"), {}, 0, 1), StorageCode::NoError);
    QHash<QString, qint64> positions{{QStringLiteral("before"), c.table.position()}};
    {
        WriteTransaction tx(c.db);
        QCOMPARE_EQ(tx.begun(), StorageCode::NoError);
        QCOMPARE_EQ(c.add(QStringLiteral("in transaction"), {}, 0, 2), StorageCode::NoError);
        positions.insert(QStringLiteral("in transaction"), c.table.position());
        {
            Savepoint sp(c.db);
            QCOMPARE_EQ(sp.begun(), StorageCode::NoError);
            QCOMPARE_EQ(c.add(QStringLiteral("in savepoint"), {}, 0, 3), StorageCode::NoError);
            positions.insert(QStringLiteral("in savepoint"), c.table.position());
            if (keepSavepoint)
                QCOMPARE_EQ(sp.commit(), StorageCode::NoError);
        }
        QVERIFY(tx.isOpen());
        QCOMPARE(c.table.buffer().text(Name), bufferAfterSavepoint);
        QCOMPARE(c.table.position(), positions.value(bufferAfterSavepoint));
        if (keepTransaction)
            QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    }
    QVERIFY(!c.db.inTransaction());
    QCOMPARE(c.table.buffer().text(Name), bufferAfterTransaction);
    QCOMPARE(c.table.position(), positions.value(bufferAfterTransaction));
    QCOMPARE(c.read(ByName), stored);
    QCOMPARE(c.table.count(), stored.size());
}

void TestStorage::savepointNeedsAWriteTransaction()
{
    // Outside a write transaction the engine would begin a deferred one,
    // which may not be able to write when it comes to it.
    Catalogue c;
    {
        Savepoint sp(c.db);
        QCOMPARE_EQ(sp.begun(), StorageCode::TransactionFailed);
        QVERIFY(!sp.isOpen());
        QVERIFY(!c.db.inTransaction());
    }
    // One whose transaction was rolled back under it ends with it, and does
    // not touch the transaction begun after.
    std::optional<WriteTransaction> first(std::in_place, c.db);
    std::optional<Savepoint> inner(std::in_place, c.db);
    first->rollback();
    QVERIFY(!inner->isOpen());
    WriteTransaction second(c.db);
    QCOMPARE_EQ(second.begun(), StorageCode::NoError);
    Savepoint other(c.db);
    QCOMPARE_EQ(c.add(QStringLiteral("kept"), {}, 0, 1), StorageCode::NoError);
    inner.reset(); // at the level `other` has now
    QVERIFY(other.isOpen());
    QCOMPARE_EQ(other.commit(), StorageCode::NoError);
    first.reset();
    QCOMPARE_EQ(second.commit(), StorageCode::NoError);
    QCOMPARE(c.read(ByName), QStringList{QStringLiteral("kept")});
}

void TestStorage::readTransactionReadsOneState()
{
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("a"), {}, 0, 1), StorageCode::NoError);
    Database otherDb(c.db.path());
    Table other(otherDb, c.decl);
    QCOMPARE_EQ(other.open(), StorageCode::NoError);
    auto addOther = [&other](const QString &name, qint64 num) {
        other.clear();
        other.buffer().setText(Name, name);
        other.buffer().setNumber(Num, num);
        return other.add();
    };
    {
        ReadTransaction read(c.db);
        QVERIFY(read.isOwn());
        QCOMPARE(c.read(ByName), QStringList{QStringLiteral("a")});
        // Another copy's commit lands after the reads, never among them.
        QCOMPARE_EQ(addOther(QStringLiteral("b"), 2), StorageCode::NoError);
        QCOMPARE(c.read(ByName), QStringList{QStringLiteral("a")});
    }
    QVERIFY(!c.db.inTransaction());
    QCOMPARE(c.read(ByName), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Inside a write transaction it is no transaction of its own, and its end
    // leaves the write transaction open.
    WriteTransaction tx(c.db);
    {
        ReadTransaction read(c.db);
        QVERIFY(!read.isOwn());
    }
    QVERIFY(tx.isOpen());
    QCOMPARE_EQ(c.add(QStringLiteral("c"), {}, 0, 3), StorageCode::NoError);
    QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    QCOMPARE(c.table.count(), 3);
}

void TestStorage::statementLeftMidReadHoldsNothing()
{
    // A statement left in the middle of its rows keeps the connection's read
    // snapshot open: every later read of this copy would go on seeing the
    // catalogue as it was then, and the log could not be checkpointed.
    Catalogue c;
    for (int i = 1; i <= 3; ++i)
        QCOMPARE_EQ(c.add(QStringLiteral("n%1").arg(i), {}, 0, i), StorageCode::NoError);
    {
        Statement rows = c.db.statement(QStringLiteral("SELECT Name FROM people ORDER BY rowid"));
        QVERIFY(rows.next());
    }
    Database otherDb(c.db.path());
    Table other(otherDb, c.decl);
    QCOMPARE_EQ(other.open(), StorageCode::NoError);
    other.buffer().setText(Name, QStringLiteral("n4"));
    other.buffer().setNumber(Num, 4);
    QCOMPARE_EQ(other.add(), StorageCode::NoError);
    Statement count = c.db.statement(QStringLiteral("SELECT count(*) FROM people"));
    QVERIFY(count.next());
    QCOMPARE(count.integer(0), 4);

    // One still held when the cache drops its statements is dropped with
    // them, and leaves the finalised statement alone when it goes.
    for (int i = 0; i <= Database::kMaxCachedStatements; ++i)
        QVERIFY(c.db.statement(QStringLiteral("SELECT %1").arg(i)).isValid());
    QVERIFY(!count.isValid());
}

void TestStorage::beginWaitsTwoSecondsForAnotherWriter()
{
    Catalogue c;
    // A writer that finishes within the wait: begin succeeds once it has.
    std::unique_ptr<QProcess> quick(startPeer({QStringLiteral("hold"), c.db.path(), QStringLiteral("1500")}));
    QVERIFY(waitReady(quick.get()));
    QElapsedTimer t;
    t.start();
    std::optional<WriteTransaction> tx(std::in_place, c.db);
    QCOMPARE_EQ(tx->begun(), StorageCode::NoError);
    QVERIFY(t.elapsed() >= 300);
    tx.reset();
    quick->waitForFinished();
    QCOMPARE(quick->exitCode(), 0);

    // A writer that holds on: begin gives up after about two seconds.
    std::unique_ptr<QProcess> slow(startPeer({QStringLiteral("hold"), c.db.path(), QStringLiteral("4000")}));
    QVERIFY(waitReady(slow.get()));
    t.restart();
    tx.emplace(c.db);
    QCOMPARE_EQ(tx->begun(), StorageCode::TransactionFailed);
    const qint64 waited = t.elapsed();
    QVERIFY2(waited >= 1900, qPrintable(QString::number(waited)));
    QVERIFY(!tx->isOpen());
    QVERIFY(!c.db.inTransaction());
    tx.reset();
    slow->waitForFinished();
}

void TestStorage::changeDetectionAcrossProcesses()
{
    Catalogue c;
    c.add(QStringLiteral("shared"), {}, 0, 1);
    c.table.clear();
    c.table.buffer().setNumber(Num, 1);
    c.table.watch();
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QProcess other;
    other.start(QStringLiteral(STORAGE_PEER),
                {QStringLiteral("sql"), c.db.path(), QStringLiteral("UPDATE people SET Score=7, ver=ver+1 WHERE Num=1")});
    QVERIFY(other.waitForFinished());
    QCOMPARE(other.exitCode(), 0);
    c.table.buffer().setText(Name, QStringLiteral("mine"));
    QCOMPARE_EQ(c.table.put(), StorageCode::ChangedByOther);
    QCOMPARE(c.table.error().number(), 89);
    // read again (watched), the write goes through
    c.table.clear();
    c.table.buffer().setNumber(Num, 1);
    c.table.watch();
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE(c.table.buffer().number(Score), 7);
    c.table.buffer().setText(Name, QStringLiteral("mine"));
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    // without watch a later change by another copy is simply overwritten
    other.start(QStringLiteral(STORAGE_PEER),
                {QStringLiteral("sql"), c.db.path(), QStringLiteral("UPDATE people SET ver=ver+1 WHERE Num=1")});
    QVERIFY(other.waitForFinished());
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
}

void TestStorage::killedWriterLeavesCatalogueConsistent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cantorix.db"));
    const TableDecl decl = peopleDecl();
    {
        Database db(path);
        Table t(db, decl);
        QCOMPARE_EQ(t.create(), StorageCode::NoError);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        t.buffer().setText(Name, QStringLiteral("committed"));
        QCOMPARE_EQ(t.add(), StorageCode::NoError);
    }
    QProcess peer;
    peer.start(QStringLiteral(STORAGE_PEER),
               {QStringLiteral("crash"), path,
                QStringLiteral("INSERT INTO people(Name) SELECT 'lost' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i+1 FROM n WHERE i<20000) SELECT i FROM n)")});
    QVERIFY(peer.waitForFinished());
    QCOMPARE(peer.exitStatus(), QProcess::CrashExit);
    Database db(path);
    Table t(db, decl);
    QCOMPARE_EQ(t.open(), StorageCode::NoError);
    QCOMPARE(t.count(), 1);
    Statement check = db.statement(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(check.next());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
}

// Closing any descriptor of a file drops every POSIX lock this process holds
// on it, the engine's included; a copy starting then takes the catalogue for
// unused and resets its shared memory under this one. A second connection (the
// import's) must look at the file only through the engine.
void TestStorage::secondConnectionLeavesTheLocksHeld()
{
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("one"), {}, 0, 1), StorageCode::NoError);
    QVERIFY(holdsCatalogueLocks(c.db.path()));
    {
        Database other(c.db.path());
        Table t(other, c.decl);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        QCOMPARE(t.count(), 1);
    }
    QVERIFY(holdsCatalogueLocks(c.db.path()));
    QCOMPARE_EQ(c.add(QStringLiteral("two"), {}, 0, 2), StorageCode::NoError);
}

void TestStorage::lostLockRefusesTheNextWrite_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("network");
    QTest::newRow("the catalogue file") << "" << false;
    QTest::newRow("its shared memory") << "-shm" << false;
    QTest::newRow("on a network share, the catalogue file") << "" << true;
}

// Once the locks are gone this copy can no longer tell whether another one
// has reset the shared memory or removed the log: a write then could put
// pages where they damage the catalogue. It is refused before anything is
// written, with or without a transaction of the caller's.
void TestStorage::lostLockRefusesTheNextWrite()
{
    QFETCH(QString, file);
    QFETCH(bool, network);
    std::optional<NetworkShare> share;
    if (network)
        share.emplace();
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("kept"), {}, 0, 1), StorageCode::NoError);
    const qint64 lockByte = file.isEmpty() ? kSharedFirst : kShmInUse;
    QVERIFY(holdsLockAt(c.db.path() + file, lockByte, network));
    {
        QFile f(c.db.path() + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
    } // closed: every lock of this process on the file is gone
    QVERIFY(!holdsLockAt(c.db.path() + file, lockByte));
    {
        WriteTransaction tx(c.db);
        QCOMPARE_EQ(tx.begun(), StorageCode::LockLost);
        QVERIFY(!tx.isOpen());
        QVERIFY(!c.db.inTransaction());
    }
    QCOMPARE_EQ(c.add(QStringLiteral("lost"), {}, 0, 2), StorageCode::LockLost);
    QCOMPARE(c.db.error().number(), 92);
    QCOMPARE(c.table.count(), 1);
    QCOMPARE(c.read(ByName), QStringList{QStringLiteral("kept")});
}

void TestStorage::catalogueFilesAreKnownByIdentity_data()
{
    QTest::addColumn<QString>("chosen"); // "@" stands for the catalogue's directory, "~" for another one
    QTest::addColumn<bool>("catalogue");
    QTest::newRow("the catalogue") << "@/cantorix.db" << true;
    QTest::newRow("another spelling of its directory") << "@/./sub/../cantorix.db" << true;
    QTest::newRow("a symbolic link to it") << "~/link.db" << true;
    QTest::newRow("a hard link to it") << "~/hard.db" << true;
    QTest::newRow("its log") << "@/cantorix.db-wal" << true;
    QTest::newRow("its shared memory") << "@/cantorix.db-shm" << true;
    QTest::newRow("its journal, which does not exist") << "@/cantorix.db-journal" << true;
    QTest::newRow("another file beside it") << "@/songs.csv" << false;
    QTest::newRow("a new file beside it") << "@/export.csv" << false;
    QTest::newRow("a file of the same name elsewhere") << "~/cantorix.db" << false;
    QTest::newRow("a journal's name elsewhere") << "~/cantorix.db-journal" << false;
    QTest::newRow("nothing") << "" << false;
}

// The file dialogs refuse a file of the catalogue by what it is, not by how
// its name is written, and never open it to find out.
void TestStorage::catalogueFilesAreKnownByIdentity()
{
    QFETCH(QString, chosen);
    Catalogue c;
    QCOMPARE_EQ(c.add(QStringLiteral("one"), {}, 0, 1), StorageCode::NoError);
    QTemporaryDir elsewhere;
    QVERIFY(QDir(c.dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(c.db.path(), elsewhere.filePath(QStringLiteral("link.db"))));
    QVERIFY(::link(QFile::encodeName(c.db.path()).constData(),
                   QFile::encodeName(elsewhere.filePath(QStringLiteral("hard.db"))).constData())
            == 0);
    for (const QString &other : {c.dir.filePath(QStringLiteral("songs.csv")), elsewhere.filePath(QStringLiteral("cantorix.db"))}) {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    chosen.replace(QLatin1Char('@'), c.dir.path()).replace(QLatin1Char('~'), elsewhere.path());
    QTEST(isCatalogueFile(chosen), "catalogue");
    QVERIFY(holdsCatalogueLocks(c.db.path()));
}

void TestStorage::fileSystemKinds_data()
{
    QTest::addColumn<quint64>("type");
    QTest::addColumn<bool>("network");
    QTest::newRow("ext4") << quint64(0xEF53) << false;
    QTest::newRow("btrfs") << quint64(0x9123683E) << false;
    QTest::newRow("xfs") << quint64(0x58465342) << false;
    QTest::newRow("tmpfs") << quint64(0x01021994) << false;
    QTest::newRow("overlay") << quint64(0x794C7630) << false;
    QTest::newRow("vfat") << quint64(0x4D44) << false;
    QTest::newRow("NFS") << quint64(0x6969) << true;
    QTest::newRow("SMB") << quint64(0x517B) << true;
    QTest::newRow("CIFS") << quint64(0xFF534D42) << true;
    QTest::newRow("SMB2") << quint64(0xFE534D42) << true;
    // statfs's f_type is a signed word: a magic number with its top bit set
    // may come sign-extended
    QTest::newRow("CIFS, sign-extended") << quint64(0xFFFFFFFFFF534D42ULL) << true;
    QTest::newRow("sshfs (FUSE)") << quint64(0x65735546) << true;
    QTest::newRow("9P") << quint64(0x01021997) << true;
    QTest::newRow("Ceph") << quint64(0x00C36400) << true;
    QTest::newRow("AFS") << quint64(0x5346414F) << true;
}

void TestStorage::fileSystemKinds()
{
    QFETCH(quint64, type);
    QFETCH(bool, network);
    QCOMPARE(fileSystemKindOfType(type) == FileSystemKind::Network, network);
}

// The log's shared memory is not shared between machines: on a network file
// system the catalogue is held by one process at a time. The process's own
// connections (the import's) still share it; any other process is refused,
// and this one goes on.
void TestStorage::networkShareIsHeldByOneProcess()
{
    NetworkShare share;
    Catalogue c;
    const QString path = c.db.path();
    QCOMPARE_EQ(c.add(QStringLiteral("first"), {}, 0, 1), StorageCode::NoError);
    QVERIFY(!QFile::exists(path + QStringLiteral("-shm"))); // the log's index is in this process's memory
    QVERIFY(holdsLockAt(path, kSharedFirst, true));
    {
        Database other(path);
        Table t(other, c.decl);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        t.clear();
        t.buffer().setText(Name, QStringLiteral("second"));
        t.buffer().setNumber(Num, 2);
        QCOMPARE_EQ(t.add(), StorageCode::NoError);
    }
    QProcess peer;
    peer.start(QStringLiteral(STORAGE_PEER), {QStringLiteral("sql"), path,
                                              QStringLiteral("INSERT INTO people(Name, Num) VALUES('other', 3)")});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 3);
    QVERIFY2(peer.readAllStandardError().contains("locked"), "the other process was not refused for the lock");
    QCOMPARE_EQ(c.add(QStringLiteral("third"), {}, 0, 3), StorageCode::NoError);
    QCOMPARE(c.read(ByName), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

void TestStorage::shortFileOpensWhereItsWalHoldsTheRest_data()
{
    QTest::addColumn<QString>("wal");
    QTest::addColumn<bool>("opens");
    // A checkpoint copies the log's pages to the file in page order, page 1
    // first: while it runs the file is shorter than its header says and the
    // log holds the rest. Without the log the same file is cut short.
    QTest::newRow("the rest in the log") << "whole" << true;
    QTest::newRow("no log") << "none" << false;
    QTest::newRow("empty log") << "empty" << false;
}

void TestStorage::shortFileOpensWhereItsWalHoldsTheRest()
{
    QFETCH(QString, wal);
    QFETCH(bool, opens);
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("cantorix.db"));
    const QString copyWal = copy + QStringLiteral("-wal");
    {
        Catalogue c;
        QCOMPARE_EQ(c.db.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")), StorageCode::NoError);
        WriteTransaction tx(c.db);
        QCOMPARE_EQ(tx.begun(), StorageCode::NoError);
        for (int i = 1; i <= 3000; ++i)
            QCOMPARE_EQ(c.add(QStringLiteral("name %1").arg(i), QStringLiteral("city %1").arg(i), i % 100, i),
                        StorageCode::NoError);
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
        // The file and its log as another copy finds them while this one works.
        QVERIFY(QFile::copy(c.db.path(), copy));
        QVERIFY(QFile::copy(c.db.path() + QStringLiteral("-wal"), copyWal));
    }
    // The checkpoint has written page 1 and nothing else yet.
    const QByteArray pageOne = lastPageOneInWal(fileBytes(copyWal));
    QVERIFY(!pageOne.isEmpty());
    {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(pageOne), pageOne.size());
    }
    const QByteArray header = fileBytes(copy).left(100);
    QVERIFY(QFileInfo(copy).size() < qint64(bigEndian32(header, 28)) * pageOne.size());
    if (wal == QLatin1String("none"))
        QVERIFY(QFile::remove(copyWal));
    else if (wal == QLatin1String("empty"))
        QVERIFY(QFile::resize(copyWal, 0));
    const QByteArray before = fileBytes(copy);

    const TableDecl decl = peopleDecl();
    Database db(copy);
    Table t(db, decl);
    if (!opens) {
        QCOMPARE_EQ(t.open(), StorageCode::NotACatalogue);
        db.disconnect();
        QCOMPARE(fileBytes(copy), before); // left as it is for the user to recover
        return;
    }
    QCOMPARE_EQ(t.open(), StorageCode::NoError);
    QCOMPARE(t.count(), 3000);
    qint64 read = 0;
    t.setOrder(ByName);
    while (t.next() == StorageCode::NoError)
        ++read;
    QCOMPARE(read, 3000);
    Statement check = db.statement(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(check.next());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
}

void TestStorage::stockShellReadsAndChecksTheFile()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed");
    Catalogue c;
    c.add(QStringLiteral("Björk"), QStringLiteral("Reykjavík"), 0, 1);
    QProcess p;
    p.start(shell, {c.db.path(), QStringLiteral("PRAGMA integrity_check; SELECT Name, City FROM people; "
                                                "INSERT INTO people(Name) VALUES('from shell');")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("ok\nBjörk|Reykjavík\n"));
}

void TestStorage::integrityCheckSortsDamageByTable_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("tables");
    QTest::addColumn<bool>("keysOnly");
    QTest::addColumn<bool>("fileDamaged");
    using O = IntegrityReport::Outcome;
    QTest::newRow("intact") << "" << int(O::Intact) << 0 << false << false;
    // a flipped byte in an index entry: only comparing the index with the rows shows it
    QTest::newRow("an index entry changed") << "index entry" << int(O::Damaged) << 1 << true << false;
    QTest::newRow("a page of rows unreadable") << "table page" << int(O::Damaged) << 1 << false << false;
    QTest::newRow("pages in no table") << "free list" << int(O::Damaged) << 0 << false << true;
}

void TestStorage::integrityCheckSortsDamageByTable()
{
    QFETCH(QString, damage);
    Catalogue c;
    for (int i = 1; i <= 20; ++i)
        c.add(QStringLiteral("name %1").arg(i), QStringLiteral("city %1").arg(i), i, i);
    // The first page of a tree of people (small: that page is the whole tree).
    auto rootPage = [&](const char *type) {
        Statement s = c.db.statement(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type=? AND tbl_name='people' "
                                                    "ORDER BY name LIMIT 1"));
        s.bind(1, QString::fromLatin1(type));
        return s.next() ? s.integer(0) : 0;
    };
    const qint64 indexPage = rootPage("index"), tablePage = rootPage("table");
    if (damage == QLatin1String("free list")) {
        QCOMPARE_EQ(c.db.exec(QStringLiteral("CREATE TABLE junk(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                             "i+1 FROM n WHERE i<40) INSERT INTO junk SELECT randomblob(500) FROM n; "
                                             "DROP TABLE junk")),
                    StorageCode::NoError);
    }
    c.db.disconnect(); // the last connection: the log is copied into the file
    const QString path = c.db.path();
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pageSize = bigEndian32(f.read(100), 16) >> 16;
    auto patch = [&](qint64 offset, const QByteArray &bytes) {
        QVERIFY(f.seek(offset));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    if (damage == QLatin1String("index entry")) {
        // The last byte of the page: the row number of an entry's row.
        f.seek(indexPage * pageSize - 1);
        const char last = f.read(1).at(0);
        patch(indexPage * pageSize - 1, QByteArray(1, char(last ^ 0x01)));
    } else if (damage == QLatin1String("table page")) {
        patch((tablePage - 1) * pageSize, QByteArray(1, '\0')); // no valid page type
    } else if (damage == QLatin1String("free list")) {
        patch(32, QByteArray(8, '\0')); // the free list forgotten: its pages belong nowhere
    }
    f.close();
    const QByteArray before = fileBytes(path);
    IntegrityCheck check(path);
    const IntegrityReport report = check.run();
    QTEST(int(report.outcome), "outcome");
    QTEST(int(report.tables.size()), "tables");
    if (!report.tables.isEmpty()) {
        QCOMPARE(report.tables.at(0).table, QStringLiteral("people"));
        QVERIFY(!report.tables.at(0).details.isEmpty());
    }
    QTEST(report.keysOnly(QStringLiteral("people")), "keysOnly");
    QTEST(report.fileDamaged, "fileDamaged");
    QCOMPARE(fileBytes(path), before); // the check never writes
}

void TestStorage::cancelledIntegrityCheckStops()
{
    Catalogue c;
    c.add(QStringLiteral("one"), {}, 0, 1);
    IntegrityCheck check(c.db.path());
    check.cancel(); // the program ended before the check began
    QCOMPARE(int(check.run().outcome), int(IntegrityReport::Outcome::Interrupted));
}

void TestStorage::buildRepairsKeys()
{
    Catalogue c;
    c.add(QStringLiteral("b"), QStringLiteral("Y"), 0, 1);
    c.add(QStringLiteral("a"), QStringLiteral("X"), 0, 2);
    // someone edits the text from outside, leaving the sort keys stale, and drops an index
    QCOMPARE_EQ(c.db.exec(QStringLiteral("UPDATE people SET Name='c' WHERE Num=2")), StorageCode::NoError);
    QCOMPARE_EQ(c.db.exec(QStringLiteral("DROP INDEX people_ByAge")), StorageCode::NoError);
    c.table.close();
    QCOMPARE_EQ(c.table.open(), StorageCode::KeysDamaged);
    QCOMPARE_EQ(c.table.build(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.open(), StorageCode::NoError);
    QCOMPARE(c.read(ByName), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    // a rebuild that would break a unique key fails and changes nothing
    QCOMPARE_EQ(c.db.exec(QStringLiteral("UPDATE people SET City='y' WHERE Num=2")), StorageCode::NoError);
    QCOMPARE_EQ(c.table.build(), StorageCode::DuplicateKey);
    QVERIFY(!c.db.inTransaction());
    c.table.close();
    QCOMPARE_EQ(c.table.open(), StorageCode::NoError);
}

void TestStorage::openClassifiesDamage()
{
    QTemporaryDir dir;
    const TableDecl decl = peopleDecl();
    const QString path = dir.filePath(QStringLiteral("cantorix.db"));
    {
        Database db(path);
        Table t(db, decl);
        QCOMPARE_EQ(t.open(), StorageCode::FileNotFound);
        QVERIFY(!QFile::exists(path)); // a failed open creates nothing
    }
    QFile junk(path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();
    {
        Database db(path);
        Table t(db, decl);
        QCOMPARE_EQ(t.open(), StorageCode::NotACatalogue);
        QCOMPARE_EQ(t.upgrade(), StorageCode::NotACatalogue);
    }
    QFile::remove(path);
    {
        // another program's database is not taken over
        QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("CREATE TABLE other(x)")});
        Database db(path);
        Table t(db, decl);
        if (QFile::exists(path))
            QCOMPARE_EQ(t.open(), StorageCode::NotACatalogue);
    }
}

void TestStorage::putWritesOnlyWhatChanged()
{
    // A write without change detection rewrites only the fields this copy
    // changed: what another copy changed in the other fields stays.
    Catalogue c;
    c.add(QStringLiteral("before"), QStringLiteral("Oslo"), 30, 1);
    c.table.clear();
    c.table.buffer().setNumber(Num, 1);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE_EQ(c.db.exec(QStringLiteral("UPDATE people SET Score=77, ver=ver+1 WHERE Num=1")), StorageCode::NoError);
    c.table.buffer().setText(Name, QStringLiteral("after"));
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    c.table.clear();
    c.table.buffer().setNumber(Num, 1);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), QStringLiteral("after"));
    QCOMPARE(c.table.buffer().number(Score), 77);
    QCOMPARE(c.read(ByName), QStringList{QStringLiteral("after")}); // its key follows
    // a write of an unchanged record still counts as a change for other copies
    c.table.watch();
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
}

void TestStorage::countIsKeptByEveryWriter()
{
    Catalogue c;
    for (int i = 1; i <= 3; ++i)
        c.add(QStringLiteral("n%1").arg(i), {}, 0, i);
    QCOMPARE_EQ(c.table.remove(), StorageCode::NoError);
    QCOMPARE(c.table.count(), 2);
    // another copy (here writing plain SQL, as the sqlite3 shell would) is counted too
    QProcess other;
    other.start(QStringLiteral(STORAGE_PEER), {QStringLiteral("sql"), c.db.path(),
                                              QStringLiteral("INSERT INTO people(Name) VALUES('x'),('y'); "
                                                             "DELETE FROM people WHERE Name='n1'")});
    QVERIFY(other.waitForFinished());
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(c.table.count(), 3);
    // a rolled back add is not counted
    {
        WriteTransaction tx(c.db);
        c.add(QStringLiteral("z"));
    }
    QCOMPARE(c.table.count(), 3);
    // without its triggers the count must be rebuilt like a key
    QCOMPARE_EQ(c.db.exec(QStringLiteral("DROP TRIGGER people_count_add")), StorageCode::NoError);
    c.add(QStringLiteral("uncounted"));
    c.table.close();
    QCOMPARE_EQ(c.table.open(), StorageCode::KeysDamaged);
    QCOMPARE_EQ(c.table.build(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.open(), StorageCode::NoError);
    QCOMPARE(c.table.count(), 4);
}

void TestStorage::sendCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("openWaitMs");
    QTest::newRow("recover") << "Recover=10" << 0 << 10000;
    QTest::newRow("recover, any case and spaces") << " recover = 3 " << 0 << 3000;
    QTest::newRow("quick scan on") << "QUICKSCAN=on" << 0 << 2000;
    QTest::newRow("quick scan off") << "quickscan=OFF" << 0 << 2000;
    QTest::newRow("quick scan junk") << "QUICKSCAN=maybe" << int(StorageCode::InvalidCommand) << 2000;
    QTest::newRow("recover without number") << "Recover=" << int(StorageCode::InvalidCommand) << 2000;
    QTest::newRow("unknown") << "DROP TABLE people" << int(StorageCode::InvalidCommand) << 2000;
}

void TestStorage::sendCommand()
{
    QFETCH(QString, command);
    Database db(QStringLiteral("/nonexistent/cantorix.db"));
    QTEST(int(db.sendCommand(command)), "code");
    QTEST(db.openWaitMs(), "openWaitMs");
}

QTEST_GUILESS_MAIN(TestStorage)

// Under the QUICKSCAN hint next() and previous() read ahead in batches: any
// mix of the two, over ends, around duplicates and after a get, gives what
// single steps give.
void TestStorage::readAheadReadsWhatStepsRead()
{
    Catalogue c;
    {
        WriteTransaction tx(c.db);
        for (int i = 0; i < 700; ++i)
            QCOMPARE_EQ(c.add(QStringLiteral("n%1").arg(i % 250, 3, 10, QLatin1Char('0')),
                              QStringLiteral("c%1").arg(i), i % 7, i + 1),
                         StorageCode::NoError);
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    }
    auto walk = [&c](bool quickScan) -> QStringList {
        QStringList out;
        if (c.table.sendCommand(quickScan ? u"QUICKSCAN=on"_s : u"QUICKSCAN=off"_s) != StorageCode::NoError)
            return {};
        quint32 seed = 7;
        for (int key : {int(ByName), int(ByAge), -1}) {
            c.table.setOrder(key);
            for (int step = 0; step < 3000; ++step) {
                seed = seed * 1103515245u + 12345u;
                // Mostly forward, with turns, and now and then a get in the middle.
                const int what = int(seed >> 16) % 100;
                StorageCode code;
                if (what < 3 && key == ByName) {
                    c.table.clear();
                    c.table.buffer().setNumber(Num, 1 + int(seed >> 8) % 700);
                    code = c.table.get(KeyNum);
                } else {
                    code = what < 80 ? c.table.next() : c.table.previous();
                }
                out << QStringLiteral("%1:%2:%3").arg(int(code)).arg(c.table.position()).arg(c.table.buffer().text(City));
            }
        }
        return out;
    };
    const QStringList plain = walk(false);
    QCOMPARE(walk(true), plain);
    // A walk through the whole table reads in a handful of queries.
    int statements = 0;
    c.db.traceStatements([&statements](const QString &) { ++statements; });
    QCOMPARE(c.read(ByName).size(), 700);
    c.db.traceStatements({});
    QVERIFY2(statements < 12, qPrintable(QString::number(statements)));
}

void TestStorage::readAheadSeesOwnWrites()
{
    Catalogue c;
    for (int i = 0; i < 100; ++i)
        QCOMPARE_EQ(c.add(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("old%1").arg(i), 0, i + 1),
                     StorageCode::NoError);
    QCOMPARE_EQ(c.table.sendCommand(u"QUICKSCAN=on"_s), StorageCode::NoError);
    c.table.setOrder(ByName);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError); // reads a batch ahead
    const qint64 first = c.table.position();
    // Another record of the batch changes through this connection.
    c.table.clear();
    c.table.buffer().setNumber(Num, 3);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    c.table.buffer().setText(City, u"new"_s);
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.reget(first), StorageCode::NoError);
    QCOMPARE_EQ(c.table.setToPosition(ByName, first), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), u"n000"_s);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(Name), u"n002"_s);
    QCOMPARE(c.table.buffer().text(City), u"new"_s);
    // A change right between two reads of a batch is seen too.
    c.table.buffer().setText(City, u"newer"_s);
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    c.table.clear();
    c.table.buffer().setNumber(Num, 4);
    QCOMPARE_EQ(c.table.get(KeyNum), StorageCode::NoError);
    c.table.buffer().setText(City, u"changed"_s);
    QCOMPARE_EQ(c.table.put(), StorageCode::NoError);
    QCOMPARE_EQ(c.table.previous(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(City), u"newer"_s);
    QCOMPARE_EQ(c.table.next(), StorageCode::NoError);
    QCOMPARE(c.table.buffer().text(City), u"changed"_s);
}

// A commit that leaves the log past a thousand pages does not copy it into
// the file itself: the checkpoint thread does, and copies all of it.
void TestStorage::logIsCopiedOffTheCommittingThread()
{
    Catalogue c;
    {
        WriteTransaction tx(c.db);
        QCOMPARE_EQ(tx.begun(), StorageCode::NoError);
        for (int i = 0; i < 30000; ++i)
            QCOMPARE_EQ(c.add(u"name %1"_s.arg(i), u"a city of some length, number %1"_s.arg(i), i % 200, i + 1),
                         StorageCode::NoError);
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    }
    QTRY_VERIFY(c.db.backgroundCheckpoints() >= 1);
    // Nothing is left to copy.
    Statement s = c.db.statement(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
    QVERIFY(s.next());
    QCOMPARE(s.integer(0), 0);         // not busy
    QVERIFY(s.integer(1) > Database::kCheckpointPages); // the log's frames
    QCOMPARE(s.integer(2), s.integer(1)); // all of them in the file
    s.reset();
    QCOMPARE(c.read(KeyNum).size(), 30000);

    // Without the thread, the commit copies the log itself, as the engine does.
    Catalogue own;
    own.db.setCheckpointThread(false);
    {
        WriteTransaction tx(own.db);
        for (int i = 0; i < 30000; ++i)
            QCOMPARE_EQ(own.add(u"name %1"_s.arg(i), u"a city of some length, number %1"_s.arg(i), i % 200, i + 1),
                         StorageCode::NoError);
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
    }
    QCOMPARE(own.db.backgroundCheckpoints(), 0);
    Statement t = own.db.statement(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
    QVERIFY(t.next());
    QCOMPARE(t.integer(2), t.integer(1));
}

#include "tst_storage.moc"
