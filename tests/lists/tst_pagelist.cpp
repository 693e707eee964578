// The list widget: header and cells from the format, keys, wheel and scroll
// bar handed to the list, and the user's column layout kept between runs.
#include "songlist.h"

#include "common/glyphs.h"
#include "common/viewwatch.h"
#include "lists/listmoves.h"
#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "store/dateformat.h"
#include "store/values.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

using namespace cx;
using namespace songlist;

namespace
{
// Twelve columns, each a width in window units, an alignment, a header between tildes and a
// picture between at-signs; headerAndCellsFromTheFormat checks the count, and the later tests
// index columns 4, 6, 7 and 9 of this order.
const QString songFormat = QStringLiteral("75L(2)|M~Artist~@s40@75L(2)|M~Title~@s40@76L(2)|M~Album~"
                                          "@s40@39L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
                                          "51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@36R(2)"
                                          "|M~Released~C(0)@d17b@24R(2)|M~BPM~C(0)@n_4b@"
                                          "120R(2)|M~User Defined Key Field~C(0)@s30@42R(2)|M~Last "
                                          "Played~C(0)@d17-@120R(2)|M~Style~C(0)@s30@");

// Sends the press straight to the widget with sendEvent, so it is handled before the call returns
// and the test can read the list's state on the next line without waiting on the event loop.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
}
} // namespace

class TestPageList : public QObject
{
    Q_OBJECT
private slots:
    void headerAndCellsFromTheFormat();
    void everyScriptShowsItsGlyphs_data();
    void everyScriptShowsItsGlyphs();
    void pageFollowsTheHeight();
    void keysGoToTheList_data();
    void keysGoToTheList();
    void wheelScrollsRows();
    void scrollBarIsTheThumb();
    void layoutIsKept();
    void newDateFormatShowsTheBuiltInLayoutOnce();
    void columnsShowWholeValuesUntilResized();
    void everyMoveTellsTheViewOfItsRows();
};

// Builds a view over one song and checks that the model takes its columns, header texts,
// alignments and cell values from the format, including a category name looked up through its id.
void TestPageList::headerAndCellsFromTheFormat()
{
    Songs s;
    s.add(TableId::Categories,
          values({{"CAT:CategoryID", 4}, {"CAT:Category", QStringLiteral("Rock")}}));
    s.song(QStringLiteral("Abba"), QStringLiteral("Waterloo"),
           values({{"MUS:CategoryID", 4}, {"MUS:BeatsPerMinute", 0}, {"MUS:Time", 20501}}));
    PageList w(*s.list, songFormat);
    // The model has no rows until the list is loaded; reloadTop must come after the PageList is
    // built for the view to see the first page.
    QVERIFY(s.list->reloadTop());
    QAbstractItemModel *m = w.view()->model();
    QCOMPARE(m->columnCount(), 12);
    QCOMPARE(m->headerData(9, Qt::Horizontal).toString(), QStringLiteral("User Defined Key Field"));
    // Only the horizontal bits are compared, so a vertical alignment the model adds to the header
    // does not affect the check.
    QCOMPARE(m->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Waterloo"));
    QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("Rock")); // looked up
    // The stored time 20501 is expected as 00:03:25, which is 205 whole seconds, so the last two
    // digits do not reach the text.
    QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("00:03:25"));
    QCOMPARE(m->index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(m->index(0, 7).data().toString(), QString()); // no date, "b": blank
    QCOMPARE(m->index(0, 8).data().toString(), QString());
    // widths are window units: a quarter of the average character width each
    const int artist = w.view()->horizontalHeader()->sectionSize(0);
    // unitsToPixels is the same conversion the widget uses, so the check holds at any font and
    // screen.
    QCOMPARE(artist, w.unitsToPixels(75));
    // Interactive mode means a column keeps the width the user drags it to instead of stretching
    // or fitting its contents.
    QCOMPARE(w.view()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

// One row per entry of kScriptSamples, named by its script, so a failure names the script whose
// glyphs went missing.
void TestPageList::everyScriptShowsItsGlyphs_data()
{
    QTest::addColumn<QString>("text");
    for (const ScriptSample &sample : kScriptSamples)
        QTest::newRow(sample.script) << QString::fromUtf8(sample.text);
}

void TestPageList::everyScriptShowsItsGlyphs()
{
    // A title in any script shows its letters in the list, in the list's own
    // font or a fallback face, never as empty boxes.
    QFETCH(QString, text);
    Songs s;
    s.song(QStringLiteral("Artist"), text);
    PageList w(*s.list, songFormat);
    // Ten rows high so the first row is on screen once the window is exposed, and the grab below
    // draws it.
    w.resize(800, 10 * w.rowHeight());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(s.list->reloadTop());
    const QModelIndex cell = w.view()->model()->index(0, 1);
    QCOMPARE(cell.data().toString(), text);
    (void)w.view()->grab(); // the row drawn as the user sees it
    QFont font = w.view()->font();
    // A font the model gives the cell overrides the view's font; the glyph check must use the face
    // the cell is really drawn in.
    if (const QVariant own = cell.data(Qt::FontRole); own.isValid())
        font = own.value<QFont>();
    const GlyphCheck glyphs = checkGlyphs(font, text);
    QVERIFY2(glyphs.boxes == 0, qPrintable(QStringLiteral("%1 boxes; faces %2 (list font %3)")
                                               .arg(glyphs.boxes)
                                               .arg(glyphs.faces.join(u", "), font.family())));
}

// The list's page size is the number of whole rows that fit in the viewport, and it changes when
// the widget is resized.
void TestPageList::pageFollowsTheHeight()
{
    Songs s;
    // Forty songs are more than either height can show, so the page is always full and its row
    // count equals the page size.
    s.letters(40);
    PageList w(*s.list, songFormat);
    w.resize(600, 12 * w.rowHeight());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(s.list->reloadTop());
    // Integer division drops a partly visible last row: a viewport of 11.5 rows gives a page of
    // 11.
    const int fits = w.view()->viewport()->height() / w.rowHeight();
    QCOMPARE(s.list->pageSize(), fits);
    QCOMPARE(int(s.list->rows().size()), fits);
    w.resize(600, 20 * w.rowHeight());
    // QTRY_COMPARE waits, because the new height reaches the list only after the resize event is
    // delivered.
    QTRY_COMPARE(s.list->pageSize(), w.view()->viewport()->height() / w.rowHeight());
    QCOMPARE(int(s.list->rows().size()), s.list->pageSize());
}

// Each row gives a key, its modifiers and its text, then the highlighted letter and the locator
// text expected afterwards.
void TestPageList::keysGoToTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("locator");
    // 23 songs A..W, 5 rows a page, C highlighted
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << ""
                          << "D"
                          << "";
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << ""
                        << "B"
                        << "";
    // Page down moves the highlight a whole page of 5 rows, from C (row 2) to H.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << ""
                               << "H"
                               << "";
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << ""
                              << "W"
                              << "";
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << ""
                               << "A"
                               << "";
    QTest::newRow("letter") << int(Qt::Key_K) << 0 << "k"
                            << "K"
                            << "k";
    // A space is typed into the locator like a letter; a blank locator sorts before every title,
    // so the highlight goes to A.
    QTest::newRow("space: a blank locator is the top") << int(Qt::Key_Space) << 0 << " "
                                                       << "A"
                                                       << " ";
    // With Ctrl held the letter is neither typed nor used as a move, so the highlight stays on C
    // and the locator stays empty.
    QTest::newRow("ctrl+letter is not typed") << int(Qt::Key_K) << int(Qt::ControlModifier) << "k"
                                              << "C"
                                              << "";
}

void TestPageList::keysGoToTheList()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    Songs s;
    s.letters(23);
    PageList w(*s.list, songFormat);
    QVERIFY(s.list->reloadTop());
    // Row 2 of the page A..E is C, the starting point every data row expects.
    s.list->setHighlight(2);
    ::key(w.view(), key, Qt::KeyboardModifiers(modifiers), text);
    QTEST(s.highlighted(), "highlighted");
    QTEST(s.list->locatorText(), "locator");
    // the view shows the list's highlight
    QCOMPARE(w.view()->currentIndex().row(), s.list->highlightedRow());
}

// One wheel notch down scrolls the page three rows, from ABCDE to DEFGH, without waiting on the
// highlight.
void TestPageList::wheelScrollsRows()
{
    Songs s;
    s.letters(23);
    PageList w(*s.list, songFormat);
    QVERIFY(s.list->reloadTop());
    const QPointF at(10, 10);
    // An angle delta of -120 is one standard notch, its negative sign meaning toward the user,
    // which scrolls down.
    QWheelEvent down(at, w.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.view()->viewport(), &down);
    QCOMPARE(s.page(), QStringLiteral("DEFGH"));
}

// The scroll bar shows the list's thumb position on a fixed 1..100 scale rather than a row count,
// and its actions are handed to the list as moves.
void TestPageList::scrollBarIsTheThumb()
{
    Songs s;
    s.letters(3);
    PageList w(*s.list, songFormat);
    QVERIFY(s.list->reloadTop());
    // With 3 songs every row is on the first page, so there is nothing to scroll and the bar is
    // hidden.
    QVERIFY(w.scrollBar()->isHidden()); // all fit
    // letters is called again on the same Songs to grow the table to 23; the list sees the new
    // rows only after the reload.
    s.letters(23);
    QVERIFY(s.list->reloadTop());
    QVERIFY(!w.scrollBar()->isHidden());
    QCOMPARE(w.scrollBar()->minimum(), 1);
    QCOMPARE(w.scrollBar()->maximum(), 100);
    QCOMPARE(w.scrollBar()->value(), 1);
    w.scrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(s.highlighted(), QStringLiteral("W"));
    QCOMPARE(w.scrollBar()->value(), 100);
    // A page step up moves the highlight 5 rows, from W to R, and the bar is then set from
    // thumbPosition.
    w.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(s.highlighted(), QStringLiteral("R"));
    QCOMPARE(w.scrollBar()->value(), s.list->thumbPosition());
    // A single step up is one line up; the page expected is MNOPQ given where the page step left
    // it.
    w.scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(s.page(), QStringLiteral("MNOPQ"));
}

// The user's column order and widths are saved as a format text under the section and control
// names, and a new widget restores them from it.
void TestPageList::layoutIsKept()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("POSITION.INI")));
    const QString section = QStringLiteral("BrowseSongs"), control = QStringLiteral("?Browse");
    Songs s;
    QString saved;
    {
        PageList w(*s.list, songFormat);
        // With nothing stored the widget uses the designed format with the given date format
        // applied to its date columns.
        w.restoreLayout(ini, section, control, QStringLiteral("d17"));
        // nothing changed: the designed text with the date format given to it
        QCOMPARE(w.currentFormat(), applyDateFormatToListFormat(songFormat, QStringLiteral("d17")));
        QHeaderView *h = w.view()->horizontalHeader();
        // Logical column 0 is moved to visual place 2, so the visual order becomes Title, Album,
        // Artist.
        h->moveSection(0, 2);                                           // Artist after Album
        // 75 units plus 20 gives 95, the width the saved text is expected to begin with.
        h->resizeSection(1, w.unitsToPixels(75) + w.unitsToPixels(20)); // Title wider
        w.saveLayout(ini, section, control);
        // The key is "SRCF" followed by the control name; the test reads it straight from the ini
        // to check the text the widget wrote.
        saved = ini.read(section, QStringLiteral("SRCF?Browse"));
        // The saved text lists the columns in their visual order with the new width, so it differs
        // from the designed format.
        QVERIFY(saved.startsWith(
            QStringLiteral("95L(2)|M~Title~@s40@#2#76L(2)|M~Album~@s40@75L(2)|M~Artist~@s40@#1#")));
    }
    PageList again(*s.list, songFormat);
    again.restoreLayout(ini, section, control, QStringLiteral("d17"));
    QHeaderView *h = again.view()->horizontalHeader();
    // Only the header order is restored; the model keeps its logical columns, so logical 1 (Title)
    // is shown first and logical 0 (Artist) third.
    QCOMPARE(h->logicalIndex(0), 1);
    QCOMPARE(h->logicalIndex(2), 0);
    QCOMPARE(h->sectionSize(1), again.unitsToPixels(95));
    QCOMPARE(again.currentFormat(), saved);
    // the cells still show their own data
    s.song(QStringLiteral("Abba"), QStringLiteral("Waterloo"));
    QVERIFY(s.list->reloadTop());
    // Looking the cell up through the logical index shows that moving a header section does not
    // move the data under it.
    QCOMPARE(again.view()->model()->index(0, h->logicalIndex(0)).data().toString(),
             QStringLiteral("Waterloo"));
}

// A stored layout is used while the date format stays the same; a new date format makes the next
// opening use the built-in layout, and the layout saved from it is used after that.
void TestPageList::newDateFormatShowsTheBuiltInLayoutOnce()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("POSITION.INI")));
    const QString section = QStringLiteral("BrowseSongs"), control = QStringLiteral("?Browse");
    Songs s;
    // Each call builds a widget, restores, records which logical column is shown first, moves it
    // to place 3 if asked, and saves before the widget is destroyed.
    auto open = [&](const QString &dateFormat, bool moveFirstColumn) {
        PageList w(*s.list, songFormat);
        w.restoreLayout(ini, section, control, dateFormat);
        const int first = w.view()->horizontalHeader()->logicalIndex(0);
        if (moveFirstColumn)
            w.view()->horizontalHeader()->moveSection(0, 3);
        w.saveLayout(ini, section, control);
        return first;
    };
    // The first opening has nothing stored, so column 0 is first; it then moves column 0 away and
    // saves.
    QCOMPARE(open(QStringLiteral("d17"), true), 0);
    // Title (logical 1) is first because the move saved by the previous call is restored.
    QCOMPARE(open(QStringLiteral("d17"), false), 1); // kept
    QCOMPARE(open(QStringLiteral("n4b"), true), 0);  // the date columns changed: built-in once
    QCOMPARE(open(QStringLiteral("n4b"), false), 1); // then the user's again
    PageList w(*s.list, songFormat);
    w.restoreLayout(ini, section, control, QStringLiteral("n4b"));
    // The restored format carries the new date picture in column 7, the date column, not the one
    // it was saved with.
    QCOMPARE(w.format().at(7).picture, QStringLiteral("n4b"));
}


// Times, dates and numbers are never cut in a column the user left alone, nor
// are headers; a width the user chose stays, also when it is narrow.
void TestPageList::columnsShowWholeValuesUntilResized()
{
    // Each PageList saves to and reads from its own ini in a temporary directory, so the run
    // starts with no stored layout.
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("POSITION.INI")));
    const QString section = QStringLiteral("BrowseSongs"), control = QStringLiteral("?Browse");
    // Column indexes in the designed format: 6 is Time, 7 is Released, 4 is File Number.
    const int time = 6, released = 7, fileNumber = 4;
    Songs s;
    // 23:59:59 is the widest time and the long date form of a two-digit day in December is long
    // text, so both test that a default width is wide enough.
    s.song(QStringLiteral("Abba"), QStringLiteral("Waterloo"),
           values({{"MUS:Time", timeValue(0, 23, 59, 59)}, {"MUS:ReleaseDate", dayNumber(QDate(1974, 12, 28))}}));
    // A column fits if its width in pixels is strictly greater than the wider of its trimmed cell
    // text and its header, measured in the view's font.
    const auto fits = [](const PageList &w, int column) {
        const QModelIndex cell = w.view()->model()->index(0, column);
        const QString text = cell.data().toString().trimmed();
        const QString header = w.view()->model()->headerData(column, Qt::Horizontal).toString();
        const int need = qMax(w.view()->fontMetrics().horizontalAdvance(text),
                              w.view()->fontMetrics().horizontalAdvance(header));
        return w.view()->horizontalHeader()->sectionSize(column) > need;
    };
    {
        PageList w(*s.list, songFormat);
        w.restoreLayout(ini, section, control, QStringLiteral("d4")); // "September 28, 2000"
        QVERIFY(s.list->reloadTop());
        for (int column : {time, released, fileNumber})
            QVERIFY2(fits(w, column), qPrintable(QString::number(column)));
        QCOMPARE(w.currentFormat(), applyDateFormatToListFormat(songFormat, QStringLiteral("d4")));
        // 30 units is narrower than the whole time needs; the later check shows a width the user
        // sets is kept even so.
        w.view()->horizontalHeader()->resizeSection(time, w.unitsToPixels(30));
        w.saveLayout(ini, section, control);
    }
    PageList again(*s.list, songFormat);
    again.restoreLayout(ini, section, control, QStringLiteral("d4"));
    QVERIFY(s.list->reloadTop());
    // The saved width comes back exactly, with no widening to fit the value.
    QCOMPARE(again.view()->horizontalHeader()->sectionSize(time), again.unitsToPixels(30));
    // The Released column, which the user did not touch, still gets a width that shows the whole
    // date.
    QVERIFY(fits(again, released));
}

// After every kind of move the rows the view was told of are the rows the
// list holds: a row moved along the page without a word would go on showing
// one song while Enter or Delete act on another.
void TestPageList::everyMoveTellsTheViewOfItsRows()
{
    // The 40 songs are written inside one transaction, which must commit before the list reads
    // them.
    Songs s(8);
    s.add(TableId::Categories, values({{"CAT:CategoryID", 4}, {"CAT:Category", QStringLiteral("Rock")}}));
    {
        WriteTransaction tx(s.program->database());
        for (int i = 0; i < 40; ++i)
            s.song(QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Song %1").arg(39 - i),
                   values({{"MUS:CategoryID", i % 3 == 0 ? 4 : 0}, {"MUS:ChartNumber", i % 7}}));
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    PageList w(*s.list, songFormat);
    // ViewWatch follows the model's signals; VERIFY_VIEW_TOLD then compares the rows the view was
    // told of with the rows the list holds and fails with the given label.
    ViewWatch watch(w.view()->model());
    // Reads the highlighted song's place on each call, so the reloads below use the position at
    // that moment.
    const auto position = [&s] { return s.list->highlighted()->place.position; };

    QVERIFY(s.list->reloadTop());
    VERIFY_VIEW_TOLD(watch, "opened");
    // Fifteen lines down go past the bottom of the first page, so the page has to scroll as well
    // as the highlight move.
    for (int i = 0; i < 15; ++i) {
        s.list->lineDown();
        VERIFY_VIEW_TOLD(watch, "line down");
    }
    for (int i = 0; i < 15; ++i) {
        s.list->lineUp();
        VERIFY_VIEW_TOLD(watch, "line up");
    }
    s.list->pageDown();
    VERIFY_VIEW_TOLD(watch, "page down");
    s.list->pageDown();
    VERIFY_VIEW_TOLD(watch, "second page down");
    s.list->pageUp();
    VERIFY_VIEW_TOLD(watch, "page up");
    // Runs every move listed by listMoveButtons, with its name as the label, so a move added to
    // that list is covered here too.
    for (const ListMoveButton &b : listMoveButtons()) {
        applyListMove(*s.list, b.move);
        VERIFY_VIEW_TOLD(watch, qPrintable(b.name));
    }
    s.list->moveThumb(50);
    VERIFY_VIEW_TOLD(watch, "thumb");
    s.list->scrollRows(3);
    VERIFY_VIEW_TOLD(watch, "wheel down");
    s.list->scrollRows(-5);
    VERIFY_VIEW_TOLD(watch, "wheel up");
    // Typing the locator one character at a time moves the highlight after each character; the
    // check covers the final state.
    for (const QChar c : QStringLiteral("Artist 2"))
        s.list->typeCharacter(c);
    VERIFY_VIEW_TOLD(watch, "locator");
    s.list->backspace();
    VERIFY_VIEW_TOLD(watch, "locator backspace");
    // A new order only takes effect on reload; reloadOn keeps the place of the song that was
    // highlighted before.
    s.list->setOrder(ByTitle);
    QVERIFY(s.list->reloadOn(position()));
    VERIFY_VIEW_TOLD(watch, "tab change");
    s.list->setOrder(ByChart);
    QVERIFY(s.list->reloadOn(position()));
    VERIFY_VIEW_TOLD(watch, "tab change to chart");
    QVERIFY(s.list->reloadAt(position()));
    VERIFY_VIEW_TOLD(watch, "reload after a form");
    QVERIFY(s.list->refresh());
    VERIFY_VIEW_TOLD(watch, "refresh");
    // Shrinking and growing the page changes how many rows the list holds; the view must be told
    // of rows removed and rows added.
    s.list->setPageSize(5);
    VERIFY_VIEW_TOLD(watch, "smaller page");
    s.list->setPageSize(12);
    VERIFY_VIEW_TOLD(watch, "larger page");
}

QTEST_MAIN(TestPageList)
#include "tst_pagelist.moc"
