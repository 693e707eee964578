// The album wizards as a user sees them: every control's text, a whole
// album entered by typing and pressing the buttons over a disc image, the
// CD player's start that reads the disc at once, the track forms and the
// add-mode chooser.
#include "wizards/wizardfixture.h"

#include "common/screenshots.h"
#include "lists/pagelist.h"
#include "store/values.h"
#include "wizards/albumwizardwindow.h"
#include "wizards/selectaddtype.h"
#include "wizards/updateaddwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace cx;
using Kind = AlbumWizard::Kind;
using Action = WizardTracks::Action;

namespace
{
// The prompts of a tab's form, in order.
QStringList prompts(QWidget *page)
{
    QStringList out;
    auto *form = page->findChild<QFormLayout *>();
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole))
            if (auto *text = qobject_cast<QLabel *>(label->widget()))
                out << text->text();
    return out;
}

// Returns each column's horizontal header of the list view's model as text, in column order; the
// model is used without a null check, so the view must already have one.
QStringList headers(PageList *list)
{
    QStringList out;
    QAbstractItemModel *model = list->view()->model();
    for (int col = 0; col < model->columnCount(); ++col)
        out << model->headerData(col, Qt::Horizontal).toString();
    return out;
}

// Returns null when the wizard's start() fails, so a caller's QVERIFY(w) catches a wizard that
// could not begin; on success the wizard is moved into the window, which then owns it. The default
// Start is value-initialized.
std::unique_ptr<AlbumWizardWindow> makeWindow(WizardCatalogue &c, Kind kind,
                                              AlbumWizard::Start start = {})
{
    auto wizard = std::make_unique<AlbumWizard>(*c.program, kind, start);
    if (!wizard->start())
        return {};
    return std::make_unique<AlbumWizardWindow>(*c.program, std::move(wizard));
}
} // namespace

class TestAlbumWizardWindow : public QObject
{
    Q_OBJECT

private slots:
    // One row per wizard kind: the window title, the General tab's prompts in form order, and the
    // Songs tab's column headers. The compilation has no Artist prompt on General but gains an
    // Artist column for each track.
    void controls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("single artist")
            << int(Kind::SingleArtist) << u"Add Album by Single Artist"_s
            << QStringList{u"&Artist:"_s,      u"A&lbum:"_s,    u"&Release Date:"_s,
                           u"&File Number:"_s, u"&Category:"_s, u"&Media:"_s}
            << QStringList{u"Track"_s, u"Title"_s, u"Time"_s};
        QTest::newRow("compilation")
            << int(Kind::Compilation) << u"Add Compilation"_s
            << QStringList{u"&Compilation Name:"_s, u"&Release Date:"_s, u"&File Number:"_s,
                           u"&Category:"_s, u"&Media:"_s}
            << QStringList{u"Track"_s, u"Artist"_s, u"Title"_s, u"Time"_s};
    }
    void controls()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, headers);
        // Each row builds its own catalogue, so nothing one kind writes is seen by the other.
        WizardCatalogue c;
        auto w = makeWindow(c, Kind(kind));
        QVERIFY(w);
        w->show();
        // The window must be exposed before its texts are compared and its screenshot is taken.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->tabs()->tabText(0), u"&General"_s);
        QCOMPARE(w->tabs()->tabText(1), u"&Songs"_s);
        QCOMPARE(::prompts(w->tabs()->widget(0)), prompts);
        // The OK and Cancel buttons are found by object name, so renaming them breaks this lookup,
        // not only the text check.
        QCOMPARE(w->findChild<QPushButton *>(u"ok"_s)->text(), u"&OK"_s);
        QCOMPARE(w->findChild<QPushButton *>(u"cancel"_s)->text(), u"Cancel"_s);
        QCOMPARE(w->addToAlbums()->text(), u"Add Information to Album Database"_s);
        QVERIFY(w->addToAlbums()->isChecked());
        // The media list starts at the song's "CD" in both.
        QCOMPARE(w->findChild<QComboBox *>(u"MUS:Media"_s)->currentText(), u"CD"_s);
        saveScreenshot(w.get(), kind == int(Kind::Compilation) ? u"wizard-compilation-general"_s
                                                               : u"wizard-single-artist-general"_s);

        // The track list, its headers and its buttons are on the second tab, which is made current
        // before they are read.
        w->tabs()->setCurrentIndex(1);
        QCOMPARE(::headers(w->trackList()), headers);
        // Each entry is an action, its button text and its tooltip: the four move arrows have no
        // text but a tooltip, the other buttons have text and no tooltip.
        const QList<std::tuple<Action, QString, QString>> buttons{
            {Action::MoveUp, QString(), u"Move record up one"_s},
            {Action::MoveTop, QString(), u"Move record to the top"_s},
            {Action::MoveDown, QString(), u"Move record down one"_s},
            {Action::MoveBottom, QString(), u"Move record to the bottom"_s},
            {Action::Add, u"&Add"_s, QString()},
            {Action::Change, u"&Change"_s, QString()},
            {Action::Delete, u"&Delete"_s, QString()},
            {Action::ReadCd, u"&Read Compact Disc Information"_s, QString()},
            {Action::EditAll, u"Edit All Son&gs"_s, QString()}};
        for (const auto &[action, text, tip] : buttons) {
            QPushButton *b = w->button(action);
            QVERIFY(b);
            QCOMPARE(b->text(), text);
            QCOMPARE(b->toolTip(), tip);
            // The buttons with a picture: the four arrows and the CD.
            QCOMPARE(!b->icon().isNull(), text.isEmpty() || action == Action::ReadCd);
        }
        // The popup menu's entries are joined by "|"; while the list is empty Change and Delete
        // carry a "~", which disappears once the disc is read and Change is enabled.
        QCOMPARE(w->popupText(), u"&Add|~&Change|~&Delete"_s);
        QVERIFY(!w->button(Action::Change)->isEnabled());
        QVERIFY(w->button(Action::Add)->isEnabled());
        saveScreenshot(w.get(), kind == int(Kind::Compilation) ? u"wizard-compilation-empty"_s
                                                               : u"wizard-single-artist-empty"_s);
        // Closing through reject() leaves the window without accepting, so nothing is written.
        w->reject();
    }

    // A user enters an album: types what its songs share, reads the disc,
    // renames a track in the track form, moves it to the top and presses OK.
    void enteringAnAlbum()
    {
        WizardCatalogue c;
        // Three tracks, given as minutes:seconds:frames, as the disc image the ReadCd button
        // reads.
        c.useDisc({u"03:10:00"_s, u"04:00:00"_s, u"02:30:00"_s});
        auto w = makeWindow(c, Kind::SingleArtist);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->findChild<QLineEdit *>(u"MUS:Artist"_s)->setText(u"Nina Simone"_s);
        w->findChild<QLineEdit *>(u"MUS:Album"_s)->setText(u"Little Girl Blue"_s);
        w->findChild<QLineEdit *>(u"MUS:FileNumber"_s)->setText(u"F7"_s);
        // The category is typed by name; OK stores the category's number, which the probe below
        // expects to be 3 for this fixture's "Folk".
        w->findChild<QComboBox *>(u"MUS:CategoryID"_s)->setEditText(u"Folk"_s);
        w->tabs()->setCurrentIndex(1);
        QTest::mouseClick(w->button(Action::ReadCd), Qt::LeftButton);
        // Reading the disc fills one row per track and enables Change.
        QCOMPARE(w->trackList()->controller().rows().size(), 3);
        QVERIFY(w->button(Action::Change)->isEnabled());
        QCOMPARE(w->popupText(), u"&Add|&Change|&Delete"_s);
        // The time column pads the minutes to two characters, so 03:10:00 shows as " 3:10".
        QCOMPARE(w->trackList()->controller().value(0, u"TimeText"_s).toString(), u" 3:10"_s);

        // The last track renamed in its form, then moved to the top.
        w->trackList()->controller().setHighlight(2);
        // The Change button opens the track form modally and blocks; the zero-delay timer runs
        // inside that form's event loop, renames the track and presses OK so the click returns.
        // formSeen fails the test if no form appeared at all.
        bool formSeen = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<UpdateAddWizard *>(QApplication::activeModalWidget());
            QVERIFY(form);
            formSeen = true;
            // The number in the title is the track number of the highlighted row, here the third.
            QCOMPARE(form->windowTitle(), u"Track Will Be Changed  (3)"_s);
            form->findChild<QLineEdit *>(u"AW:Title"_s)->setText(u"Mood Indigo"_s);
            form->findChild<QPushButton *>(u"ok"_s)->click();
        });
        QTest::mouseClick(w->button(Action::Change), Qt::LeftButton);
        QVERIFY(formSeen);
        // Highlighted again so MoveTop acts on the renamed row, whatever the form left
        // highlighted.
        w->trackList()->controller().setHighlight(2);
        QTest::mouseClick(w->button(Action::MoveTop), Qt::LeftButton);
        // The moved row is now first and stays highlighted.
        QCOMPARE(w->trackList()->controller().value(0, aw::Title).toString(), u"Mood Indigo"_s);
        QCOMPARE(w->trackList()->controller().highlightedRow(), 0);
        saveScreenshot(w.get(), u"wizard-single-artist-tracks"_s);

        QTest::mouseClick(w->findChild<QPushButton *>(u"ok"_s), Qt::LeftButton);
        // The prompter records every message shown; an empty list means OK asked the user nothing.
        QVERIFY(c.prompter.shown.isEmpty());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(
            c.probe(
                u"SELECT Album || '|' || Artist || '|' || FileNumber || '|' || CategoryID FROM crxalbum"_s),
            u"Little Girl Blue|Nina Simone|F7|3"_s);
        // Moving the row renumbers the tracks: the 02:30 track becomes track 1 and the first two
        // read tracks become 2 and 3, keeping their read titles "Track 1" and "Track 2" and their
        // times.
        QCOMPARE(c.probe(u"SELECT group_concat(TrackNumber || ' ' || Title || ' ' || "
                         u"AdditionalInformation1, ', ') "
                         u"FROM (SELECT * FROM crxdata ORDER BY TrackNumber)"_s),
                 u"1 Mood Indigo 02:30, 2 Track 1 03:10, 3 Track 2 04:00"_s);
    }

    // Started by the CD player for a disc not yet catalogued: the disc is
    // read as soon as the window shows.
    void readingTheDiscAtOnce()
    {
        // QTRY_COMPARE polls because the rows arrive only after the window shows, not during
        // show().
        WizardCatalogue c;
        c.useDisc({u"03:00:00"_s, u"04:00:00"_s});
        auto w = makeWindow(c, Kind::Compilation, {true, true});
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_COMPARE(w->trackList()->controller().rows().size(), 2);
        // The window switched to the Songs tab by itself after the read.
        QCOMPARE(w->tabs()->currentIndex(), 1);
        // A compilation's rows get "Various" as their artist.
        QCOMPARE(w->trackList()->controller().value(0, aw::Artist).toString(), u"Various"_s);
        saveScreenshot(w.get(), u"wizard-compilation-read"_s);
        // Cancel writes nothing; without the song form's insert it asks nothing.
        QTest::mouseClick(w->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(c.prompter.shown.isEmpty());
        // The rows read from the disc stay in the wizard's work table under its owner after
        // Cancel; only the catalogue's tables are left unwritten.
        QCOMPARE(c.rowsOf(w->wizard().owner()), 2);
    }

    // Two wizards open at once: each box is its own wizard's, and each OK
    // does what its own box shows, whichever box was changed last.
    void twoWizardsEachKeepTheirOwnBox()
    {
        WizardCatalogue c;
        // With the stored preference at "1", both boxes start checked.
        c.saveAutoAdd(u"1"_s);
        auto first = makeWindow(c, Kind::SingleArtist);
        auto second = makeWindow(c, Kind::SingleArtist);
        QVERIFY(first && second);
        for (AlbumWizardWindow *w : {first.get(), second.get()}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        auto fill = [&c](AlbumWizardWindow *w, const QString &album) {
            w->findChild<QLineEdit *>(u"MUS:Artist"_s)->setText(u"Joni"_s);
            w->findChild<QLineEdit *>(u"MUS:Album"_s)->setText(album);
            // One song row is added straight to each wizard's own rows, named after its album.
            c.addRows(w->wizard().owner(), {album + u" song"_s});
        };
        fill(first.get(), u"Blue"_s);
        fill(second.get(), u"Hejira"_s);
        QTest::mouseClick(first->addToAlbums(), Qt::LeftButton);
        QVERIFY(!first->addToAlbums()->isChecked());
        QVERIFY(second->addToAlbums()->isChecked());
        // OK is pressed on the second window first, so the window whose box changed last is not
        // also the last to finish.
        QTest::mouseClick(second->findChild<QPushButton *>(u"ok"_s), Qt::LeftButton);
        QTest::mouseClick(first->findChild<QPushButton *>(u"ok"_s), Qt::LeftButton);
        QVERIFY(c.prompter.shown.isEmpty());
        // Only the second wizard's album is written, as AlbumID 1; the first, with its box
        // cleared, writes its song with AlbumID 0, and IDs follow the order the OK buttons were
        // pressed.
        QCOMPARE(c.probe(u"SELECT group_concat(AlbumID || ':' || Album) FROM crxalbum"_s), u"1:Hejira"_s);
        QCOMPARE(c.probe(u"SELECT group_concat(Title || ':' || AlbumID, ', ') FROM "
                         u"(SELECT * FROM crxdata ORDER BY ID)"_s),
                 u"Hejira song:1, Blue song:0"_s);
        // Neither changed the preference the rest of the program reads.
        QCOMPARE(c.program->settings.autoAddToAlbums, u"1"_s);
    }

    void trackForms_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("single artist") << int(TrackForm::Variant::NoArtist)
                                       << QStringList{u"&Title:"_s, u"T&ime:"_s, u"Track:"_s};
        QTest::newRow("compilation")
            << int(TrackForm::Variant::WithArtist)
            << QStringList{u"&Artist:"_s, u"&Title:"_s, u"T&ime:"_s, u"Track:"_s};
    }
    void trackForms()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, prompts);
        WizardCatalogue c;
        // The request is set to insert and the work table is emptied before the form is built,
        // which is why the title reads "(New)".
        c.program->request = Program::InsertRecord;
        c.table(TableId::AddWizard).clear();
        TrackForm form(*c.program, 1, TrackForm::Variant(variant));
        QVERIFY(form.start());
        UpdateAddWizard window(*c.program, form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"Track Will Be Added  (New)"_s);
        QCOMPARE(window.tabs()->tabText(0), u"General"_s);
        QCOMPARE(::prompts(window.tabs()->widget(0)), prompts);
        QCOMPARE(window.findChild<QPushButton *>(u"ok"_s)->text(), u"&Ok"_s);
        QCOMPARE(window.findChild<QPushButton *>(u"cancel"_s)->text(), u"Cancel"_s);
        QCOMPARE(window.findChild<QSpinBox *>(u"AW:Track"_s)->value(), 1);
        // A time typed as minutes and seconds; blank for none.
        QCOMPARE(window.findChild<QLineEdit *>(u"AW:Time"_s)->text(), QString());
        window.findChild<QLineEdit *>(u"AW:Title"_s)->setText(u"Intro"_s);
        window.findChild<QLineEdit *>(u"AW:Time"_s)->setText(u"3:45"_s);
        saveScreenshot(&window, variant == int(TrackForm::Variant::WithArtist)
                                    ? u"track-form-with-artist"_s
                                    : u"track-form"_s);
        window.findChild<QPushButton *>(u"ok"_s)->click();
        // Pressing OK leaves Completed as the program's response.
        QCOMPARE(c.program->response, int(Program::Completed));
        // The typed "3:45" is stored as the time value of 3 minutes 45 seconds, not as text.
        QCOMPARE(c.probe(u"SELECT Title || ' ' || Time FROM CRXAdWiz"_s),
                 u"Intro %1"_s.arg(timeValue(0, 3, 45)));
    }

    void selectAddType()
    {
        SelectAddType chooser;
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.windowTitle(), u"Select Add Mode"_s);
        QCOMPARE(chooser.findChild<QGroupBox *>()->title(), u"Mode"_s);
        QStringList radios;
        // findChildren returns the radios in the order they were created, which the expected list
        // relies on.
        for (QRadioButton *r : chooser.findChildren<QRadioButton *>())
            radios << r->text();
        QCOMPARE(radios, (QStringList{u"Compilation"_s, u"Single Artist"_s, u"Normal"_s}));
        QCOMPARE(chooser.findChild<QPushButton *>(u"ok"_s)->text(), u"&Ok"_s);
        // Compilation is the checked mode when the chooser opens.
        QCOMPARE(chooser.choice(), u"Compilation"_s);
        saveScreenshot(&chooser, u"select-add-type"_s);
        // choice() follows the checked radio, found here by its object name.
        chooser.findChild<QRadioButton *>(u"singleArtist"_s)->setChecked(true);
        QCOMPARE(chooser.choice(), u"Single Artist"_s);
    }
};

// The moc include is needed because the test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestAlbumWizardWindow)
#include "tst_albumwizardwindow.moc"
