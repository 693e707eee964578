// The drop lists of categories and media formats are read, checked against
// and added to while other windows hold a record of the same tables: the
// album browse takes its category from the Categories record last fetched,
// a pick list left its highlighted category there. Filling, checking and
// adding leave that record, its position and where a walk goes on from as
// they found them.
#include "catalogue.h"

#include "store/categorylist.h"
#include "store/fieldnames.h"
#include "store/lookuplists.h"

using namespace cx;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// One table's record as another window left it: what it holds, where it is,
// and what a read onwards finds.
struct Held {
    Record buffer;
    qint64 position = 0;
    QString next;
};

Held held(Table &t, FieldName field)
{
    Held h{t.buffer(), t.position(), {}};
    const Table::State state = t.state();
    h.next = t.next() == StorageCode::NoError ? t.buffer().text(field) : s("(end)");
    t.restore(state);
    return h;
}
} // namespace

class TestLookupLists : public QObject
{
    Q_OBJECT

private slots:
    void fillersLeaveTheSharedRecord_data()
    {
        QTest::addColumn<QString>("filler");
        QTest::newRow("category list") << s("categories");
        QTest::newRow("category typed that is listed") << s("category found");
        QTest::newRow("category typed and added") << s("category added");
        QTest::newRow("media list") << s("media");
        QTest::newRow("media typed that is listed") << s("media found");
    }
    void fillersLeaveTheSharedRecord()
    {
        QFETCH(QString, filler);
        TestCatalogue c;
        for (const auto &[id, name] : std::initializer_list<std::pair<int, const char *>>{
                 {1, "Blues"}, {3, "Folk"}, {9, "Rock"}})
            c.add(TableId::Categories, {{s("CAT:CategoryID"), id}, {s("CAT:Category"), s(name)}});
        for (const char *m : {"CD", "LP", "MD"})
            c.add(TableId::Media, {{s("MED:Media"), s(m)}});
        // Another window's records: Folk, fetched by number, watched for a
        // change; LP, fetched by name.
        QVERIFY(c.get(TableId::Categories, "CAT:KeyCategoryID", {{s("CAT:CategoryID"), 3}}, true));
        QVERIFY(c.get(TableId::Media, "MED:KeyMedia", {{s("MED:Media"), s("LP")}}));
        Table &categories = c.table(TableId::Categories);
        Table &media = c.table(TableId::Media);
        const Held category = held(categories, cat::Category);
        const Held medium = held(media, med::Media);
        QCOMPARE(category.next, s("Rock"));
        QCOMPARE(medium.next, s("MD"));

        CategoryList list;
        QStringList names;
        qint64 id = 0;
        QString name;
        if (filler == u"categories") {
            QVERIFY(list.fill(*c.program));
            QCOMPARE(list.names(), (QStringList{s("Blues"), s("Folk"), s("Rock")}));
        } else if (filler == u"category found") {
            QVERIFY(list.fill(*c.program));
            QVERIFY(list.accept(*c.program, s("rock"), id, name));
            QCOMPARE(id, 9);
        } else if (filler == u"category added") {
            QVERIFY(list.fill(*c.program));
            c.prompter.answers = {Yes};
            QVERIFY(list.accept(*c.program, s("Ska"), id, name));
            QCOMPARE(id, 10);
            QCOMPARE(categories.count(), 4);
        } else if (filler == u"media") {
            QVERIFY(readMediaNames(*c.program, names));
            QCOMPARE(names, (QStringList{s("CD"), s("LP"), s("MD")}));
        } else {
            QVERIFY(readMediaNames(*c.program, names));
            QCOMPARE(storedMediaName(*c.program, names, s("md")), std::optional<QString>(s("MD")));
        }

        QCOMPARE(categories.buffer(), category.buffer);
        QCOMPARE(categories.position(), category.position);
        QCOMPARE(held(categories, cat::Category).next, category.next);
        QCOMPARE(media.buffer(), medium.buffer);
        QCOMPARE(media.position(), medium.position);
        QCOMPARE(held(media, med::Media).next, medium.next);
        // The watch armed on Folk still holds: a write over another copy's change is refused.
        QCOMPARE(c.program->database().exec(s("UPDATE CRXCAT SET ver = ver + 1 WHERE CategoryID = 3")),
                 StorageCode::NoError);
        categories.buffer().set(cat::Category, s("Folk Rock"));
        QCOMPARE(categories.put(), StorageCode::ChangedByOther);
    }
};

QTEST_MAIN(TestLookupLists)
#include "tst_lookuplists.moc"
