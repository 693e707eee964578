// A wizard's track list and its track forms: tracks entered one after
// another, changed, deleted and edited in turn, and the forms' titles and
// refusals.
#include "wizards/wizardfixture.h"

#include "store/values.h"

#include <QTest>

using namespace cx;
using Kind = AlbumWizard::Kind;

namespace
{
QString listed(WizardTracks &tracks)
{
    QStringList out;
    ListController &list = tracks.list();
    for (int row = 0; row < list.rows().size(); ++row)
        out << u"%1 %2"_s.arg(list.value(row, aw::Track).toLongLong())
                   .arg(list.value(row, aw::Title).toString());
    return out.join(u", "_s);
}
} // namespace

class TestWizardTracks : public QObject
{
    Q_OBJECT

private slots:
    // "&Add" opens one form after another until one is cancelled: each
    // track takes the next number, the cancelled one leaves no row, and the
    // list shows the last track added.
    void continuousAdding()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        WizardTracks &tracks = w->tracks();
        QVERIFY(tracks.isEnabled(WizardTracks::Action::Add));
        QVERIFY(!tracks.isEnabled(WizardTracks::Action::Change));
        for (const char *title : {"One", "Two", "Three"})
            c.trackForms.push_back(
                {[title](Record &r) { r.set(aw::Title, QString::fromLatin1(title)); }, true});
        c.trackForms.push_back(
            {[](Record &r) { r.set(aw::Title, u"Typed, then cancelled"_s); }, false});
        QVERIFY(tracks.add());
        QCOMPARE(c.trackFormsRun, 4);
        QCOMPARE(listed(tracks), u"1 One, 2 Two, 3 Three"_s);
        QCOMPARE(tracks.list().highlightedRow(), 2);
        QCOMPARE(c.rowsOf(w->owner()), 3);
        QVERIFY(tracks.isEnabled(WizardTracks::Action::Change));
        QVERIFY(*tracks.formResult() == u"Cancel"_s);
    }

    // A change is written through the record services, a gap left by a
    // delete stays, and nothing is renumbered.
    void changeAndDelete()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::Compilation);
        QVERIFY(w);
        c.addRows(w->owner(), {u"One|A"_s, u"Two|B"_s, u"Three|C"_s});
        WizardTracks &tracks = w->tracks();
        QVERIFY(tracks.load());
        tracks.list().setHighlight(1);
        c.prompter.answers = {Ok};
        QVERIFY(tracks.remove());
        QCOMPARE(c.prompter.captions(), QStringList{u"Confirm Delete"_s});
        QCOMPARE(listed(tracks), u"1 One, 3 Three"_s);
        tracks.list().setHighlight(1);
        c.trackForms.push_back({[](Record &r) { r.set(aw::Artist, u"Nina"_s); }, true});
        QVERIFY(tracks.change());
        QCOMPARE(c.probe(u"SELECT group_concat(Track || Artist, ' ') FROM CRXAdWiz"_s),
                 u"1A 3Nina"_s);
        QCOMPARE(listed(tracks), u"1 One, 3 Three"_s);
    }

    // "Edit All Songs" opens every track in turn while each is left with OK,
    // and says when it came to the end.
    void editAll_data()
    {
        QTest::addColumn<int>("oks"); // forms left with OK before one is cancelled
        QTest::addColumn<int>("formsRun");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("every track") << 3 << 3 << QStringList{u"Information"_s};
        QTest::newRow("stops at the first cancel") << 1 << 2 << QStringList{};
    }
    void editAll()
    {
        QFETCH(int, oks);
        QFETCH(int, formsRun);
        QFETCH(QStringList, captions);
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"a"_s, u"b"_s, u"c"_s});
        c.addRows(w->owner() + 1, {u"another wizard's"_s});
        QVERIFY(w->tracks().load());
        for (int i = 0; i < oks; ++i)
            c.trackForms.push_back(
                {[](Record &r) { r.set(aw::Title, r.text(aw::Title).toUpper()); }, true});
        QVERIFY(w->tracks().editAll());
        QCOMPARE(c.trackFormsRun, formsRun);
        QCOMPARE(c.prompter.captions(), captions);
        if (!captions.isEmpty())
            QCOMPARE(c.prompter.shown.first().text, u"End of songs on this album."_s);
        QCOMPARE(c.probe(u"SELECT group_concat(Title, ' ') FROM CRXAdWiz"_s),
                 oks == 3 ? u"A B C another wizard's"_s : u"A b c another wizard's"_s);
    }

    void trackFormTitles()
    {
        WizardCatalogue c;
        c.addRows(4, {u"a"_s, u"b"_s});
        c.program->request = Program::InsertRecord;
        c.table(TableId::AddWizard).clear();
        TrackForm insert(*c.program, 4, TrackForm::Variant::NoArtist);
        QVERIFY(insert.start());
        QCOMPARE(insert.title(), u"Track Will Be Added  (New)"_s);
        QCOMPARE(insert.row().number(aw::Track), qint64(3));
        QCOMPARE(insert.positionSection(), u"UpdateAddWizardNoArtist"_s);
        // A number another row has is refused, named for the user.
        insert.row().set(aw::Track, 1);
        QCOMPARE(insert.ok(), TrackForm::OkResult::StayOnFirstField);
        QCOMPARE(c.prompter.captions(), QStringList{u"Duplicate Key Error"_s});
        QCOMPARE(c.prompter.shown.first().text,
                 u"Adding this record creates a duplicate entry for the key:Track Order"_s);
        insert.cancel();
        QCOMPARE(c.rowsOf(4), 2);

        QVERIFY(
            c.get(TableId::AddWizard, "KeyInstance", {{u"AW:Instance"_s, 4}, {u"AW:Track"_s, 2}}));
        c.program->request = Program::ChangeRecord;
        TrackForm change(*c.program, 4, TrackForm::Variant::WithArtist);
        QVERIFY(change.start());
        QCOMPARE(change.title(), u"Track Will Be Changed  (2)"_s);
        QCOMPARE(change.positionSection(), u"UpdateAddWizard"_s);
        // The time under its picture; a text that does not read is refused.
        QVERIFY(change.takeTime(u"3:45"_s));
        QCOMPARE(change.row().number(aw::Time), timeValue(0, 3, 45));
        QVERIFY(!change.takeTime(u"soon"_s));
        QCOMPARE(change.row().number(aw::Time), timeValue(0, 3, 45));
        QCOMPARE(change.ok(), TrackForm::OkResult::Close);
        QCOMPARE(c.probe(u"SELECT Time FROM CRXAdWiz WHERE Track = 2"_s),
                 QString::number(timeValue(0, 3, 45)));
    }
};

QTEST_MAIN(TestWizardTracks)
#include "tst_wizardtracks.moc"
