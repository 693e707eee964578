/*
 * Checks four UI helpers. MessageBoxPrompter maps the program's Icon and Button values onto a
 * QMessageBox. ShutdownWatcher turns SIGTERM, SIGHUP and SIGINT into a Qt signal. buildPopupMenu
 * builds a menu from one text. limitCharacters caps line and plain text edits by characters rather
 * than UTF-16 units. The prompter tests post a zero-delay timer before the blocking show() call,
 * so the timer's lambda runs inside the box's modal loop, inspects the box and closes it. The
 * watcher tests raise real signals and use sigaction to see handlers installed once and restored
 * afterwards.
 */
#include "platform/ui/characterlimit.h"
#include "platform/ui/messageboxprompter.h"
#include "platform/ui/popupmenu.h"
#include "platform/ui/shutdownwatcher.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace cx;

// Registering Icon as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(cx::Icon)

class TestUiServices : public QObject
{
    Q_OBJECT
private slots:
    void prompter_data();
    void prompter();
    void prompterClosedFromOutside_data();
    void prompterClosedFromOutside();
    void shutdownSignals_data();
    void shutdownSignals();
    void secondWatcherLeavesHandlers();
    void handlersRestored();
    void popupMenuFromText_data();
    void popupMenuFromText();
    void entryLimitCountsCharacters_data();
    void entryLimitCountsCharacters();
    void memoLimitCountsCharacters_data();
    void memoLimitCountsCharacters();
};

void TestUiServices::prompter_data()
{
    // The first four columns are the program's own values, stored as ints. The last two are the
    // QMessageBox icon and standard-button flags the box is expected to show.
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<int>("shownButtons");

    QTest::newRow("question, yes") << Icon::Question << int(Yes | No) << int(No) << int(Yes)
                                   << int(QMessageBox::Question)
                                   << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("question, no") << Icon::Question << int(Yes | No) << int(Yes) << int(No)
                                  << int(QMessageBox::Question)
                                  << int(QMessageBox::Yes | QMessageBox::No);
    // The program's Exclamation icon appears as QMessageBox::Warning.
    QTest::newRow("exclamation is a warning") << Icon::Exclamation << int(Ok) << int(Ok) << int(Ok)
                                              << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("information") << Icon::Information << int(Ok) << int(Ok) << int(Ok)
                                 << int(QMessageBox::Information) << int(QMessageBox::Ok);
    QTest::newRow("retry") << Icon::Exclamation << int(Retry | Cancel) << int(Retry) << int(Retry)
                           << int(QMessageBox::Warning)
                           << int(QMessageBox::Retry | QMessageBox::Cancel);
    QTest::newRow("cancel") << Icon::Exclamation << int(Retry | Cancel) << int(Retry)
                            << int(Cancel) << int(QMessageBox::Warning)
                            << int(QMessageBox::Retry | QMessageBox::Cancel);
    QTest::newRow("three buttons") << Icon::Question << int(Yes | No | Cancel) << int(Cancel)
                                   << int(No) << int(QMessageBox::Question)
                                   << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QTest::newRow("no icon") << Icon::None << int(Ok | Cancel) << int(Cancel) << int(Ok)
                             << int(QMessageBox::NoIcon)
                             << int(QMessageBox::Ok | QMessageBox::Cancel);
    // With NoButton the box still gets an OK button, so it can be dismissed, and OK is the answer.
    QTest::newRow("no buttons gets OK") << Icon::Information << int(NoButton) << int(Ok)
                                        << int(Ok) << int(QMessageBox::Information)
                                        << int(QMessageBox::Ok);
}

void TestUiServices::prompter()
{
    QFETCH(Icon, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, press);
    QFETCH(int, boxIcon);
    QFETCH(int, shownButtons);

    Message m;
    m.caption = QStringLiteral("Album Database Empty");
    m.text = QStringLiteral("Copy the albums?");
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = Button(defaultButton);

    QString seen;
    // A zero-delay timer fires only once an event loop runs, which is the modal loop inside
    // show(), so the active modal widget is then the box. Problems are collected rather than
    // asserted, so a mismatch never skips the click that ends that loop.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Recording "no box" makes the final comparison fail with a readable value.
            seen = QStringLiteral("no box");
            return;
        }
        QStringList problems;
        if (box->windowTitle() != m.caption)
            problems << QStringLiteral("caption ") + box->windowTitle();
        if (box->text() != m.text)
            problems << QStringLiteral("text");
        if (int(box->icon()) != boxIcon)
            problems << QStringLiteral("icon");
        if (int(box->standardButtons()) != shownButtons)
            problems << QStringLiteral("buttons");
        // standardButton() maps the program's Button to a QMessageBox::StandardButton. The default
        // is then compared as the button widget the box holds.
        if (box->defaultButton() != box->button(MessageBoxPrompter::standardButton(m.defaultButton)))
            problems << QStringLiteral("default");
        seen = problems.join(u',');
        // Clicking ends the modal loop, and show() returns the program's Button for that press.
        box->button(MessageBoxPrompter::standardButton(Button(press)))->click();
    });
    MessageBoxPrompter prompter;
    QCOMPARE(int(prompter.show(m)), press);
    // An empty string means every check passed; otherwise it names the failures, e.g.
    // "icon,default".
    QCOMPARE(seen, QString());
}

void TestUiServices::prompterClosedFromOutside_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    // A box shut by done(0) with no button pressed yields Cancel when offered, otherwise No,
    // otherwise OK, as the three rows show.
    QTest::newRow("cancel offered") << int(Yes | No | Cancel) << int(Yes) << int(Cancel);
    QTest::newRow("no offered") << int(Yes | No) << int(Yes) << int(No);
    QTest::newRow("ok only") << int(Ok) << int(Ok) << int(Ok);
}

void TestUiServices::prompterClosedFromOutside()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    Message m;
    m.caption = QStringLiteral("Question");
    m.text = QStringLiteral("Go on?");
    m.buttons = buttons;
    m.defaultButton = Button(defaultButton);
    QTimer::singleShot(0, this, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(0); // shut without any button, as at log-off
    });
    MessageBoxPrompter prompter;
    QCOMPARE(int(prompter.show(m)), expected);
}

void TestUiServices::shutdownSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestUiServices::shutdownSignals()
{
    QFETCH(int, signal);
    ShutdownWatcher watcher;
    // watchesSignals() is true when this watcher holds the process's handlers.
    QVERIFY(watcher.watchesSignals());
    QSignalSpy requested(&watcher, &ShutdownWatcher::shutdownRequested);
    ::raise(signal); // the program would end here without the watcher
    // The request reaches the spy through the event loop, so QTRY_COMPARE waits for it.
    QTRY_COMPARE(requested.count(), 1);
    QCOMPARE(watcher.lastSignal(), signal);
    // Two signals before the loop runs still make one request.
    ::raise(signal);
    ::raise(SIGTERM);
    // Two signals raised before any loop turn fold into a single further emission, taking the
    // count from 1 to 2. The 50 ms wait then shows no late third one.
    QTRY_COMPARE(requested.count(), 2);
    QTest::qWait(50);
    QCOMPARE(requested.count(), 2);
}

void TestUiServices::secondWatcherLeavesHandlers()
{
    ShutdownWatcher first;
    QVERIFY(first.watchesSignals());
    {
        ShutdownWatcher second;
        // While the first watcher is alive, a second does not take the handlers over.
        QVERIFY(!second.watchesSignals());
    }
    // The first still hears the signals after the second has gone.
    QSignalSpy requested(&first, &ShutdownWatcher::shutdownRequested);
    ::raise(SIGHUP);
    // The second watcher's destructor must have left the first watcher's handlers in place.
    QTRY_COMPARE(requested.count(), 1);
}

void TestUiServices::handlersRestored()
{
    // Passing null as the new action only reads the current disposition.
    struct sigaction before = {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        ShutdownWatcher watcher;
        struct sigaction during = {};
        ::sigaction(SIGTERM, nullptr, &during);
        // While the watcher lives, SIGTERM has a different handler, meaning the watcher installed
        // its own.
        QVERIFY(during.sa_handler != before.sa_handler);
    }
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    // Destroying the watcher restores exactly the handler that was there before.
    QVERIFY(after.sa_handler == before.sa_handler);
    // A new watcher can take the signals over again.
    ShutdownWatcher again;
    QVERIFY(again.watchesSignals());
}

void TestUiServices::popupMenuFromText_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("shown");   // "=" a separator, "*" after a disabled item
    QTest::addColumn<int>("choose");      // the action triggered, counting separators
    QTest::addColumn<int>("chosen");      // the item number reported
    // Items are separated by "|", "-" is a separator and a leading "~" disables an item. In
    // "browse", action 4 is &Print, reported as item 4, because numbering starts at 1 and skips
    // the separator.
    QTest::newRow("browse") << "&Add|~&Change|~&Delete|-|&Print" << "&Add,&Change*,&Delete*,=,&Print" << 4 << 4;
    // Action 0 is the first item, reported as 1.
    QTest::newRow("first") << "&Add|-|&Select" << "&Add,=,&Select" << 0 << 1;
    QTest::newRow("tilde inside stays") << "A~B" << "A~B" << 0 << 1;
    // An empty text gives no actions; nothing is triggered and chosen keeps its starting 0.
    QTest::newRow("empty") << "" << "" << -1 << 0;
}

// A menu written as one text: separators are not numbered, "~" items show
// but are off, and the number of the chosen item comes back.
void TestUiServices::popupMenuFromText()
{
    QFETCH(QString, items);
    QFETCH(int, choose);
    int chosen = 0;
    // The menu has no parent, so the unique_ptr owns and deletes it.
    std::unique_ptr<QMenu> menu(cx::buildPopupMenu(items, nullptr, [&chosen](int n) { chosen = n; }));
    QStringList shown;
    for (QAction *a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("=") : a->text() + (a->isEnabled() ? QString() : QStringLiteral("*")));
    QTEST(shown.join(QLatin1Char(',')), "shown");
    if (choose >= 0)
        menu->actions().at(choose)->trigger();
    QTEST(chosen, "chosen");
}

namespace
{
// Builds a QString from UTF-8 so plain text can be joined to kFace with +.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A character outside the Basic Multilingual Plane: two UTF-16 units.
const QString kFace = QString::fromUtf8("\U0001F600");
} // namespace

void TestUiServices::entryLimitCountsCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");  // in UTF-16 units
    QTest::addColumn<QString>("how"); // "type" a key, "insert" (a paste or drop), "set" by the program
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const QString f = kFace;
    // The entries take five characters.
    QTest::newRow("room for all") << "ab" << 2 << "insert" << "cd" << "abcd";
    QTest::newRow("a key past the limit") << "abcde" << 5 << "type" << "x" << "abcde";
    QTest::newRow("a key in the middle past the limit") << "abcde" << 2 << "type" << "x" << "abcde";
    QTest::newRow("a wide character counts one") << "abcd" << 4 << "type" << f << QString(s("abcd") + f);
    // "abcd" plus a face is five characters but six units, so cursor 6 is the end, and a second
    // face is refused.
    QTest::newRow("a wide character past the limit") << QString(s("abcd") + f) << 6 << "type" << f
                                                     << QString(s("abcd") + f);
    // Four faces are eight units; a fifth still fits, giving five characters in ten units.
    QTest::newRow("five wide characters") << QString(f + f + f + f) << 8 << "type" << f << f.repeated(5);
    // "abc" leaves room for two, so a paste of three faces keeps two.
    QTest::newRow("a paste cut to what fits") << "abc" << 3 << "insert" << f.repeated(3) << QString(s("abc") + f + f);
    // "abcd" leaves room for one, so "xyz" is cut to "x" and inserted at 2, giving "abxcd".
    QTest::newRow("a paste in the middle keeps the rest") << "abcd" << 2 << "insert" << "xyz" << "abxcd";
    // "a", a face and "b" leave room for two, so the face and "x" fit. The second face is dropped
    // whole, never half of its pair.
    QTest::newRow("a paste cut before a wide character") << QString(s("a") + f + s("b")) << 1 << "insert"
                                                         << QString(f + s("x") + f) << QString(s("a") + f + s("x") + f + s("b"));
    // Text set by the program keeps its first five characters and loses the rest.
    QTest::newRow("a set text cut from its end") << "" << 0 << "set" << f.repeated(7) << f.repeated(5);
    QTest::newRow("a set text longer than the one before") << "abcde" << 5 << "set" << "abcdef" << "abcde";
}

// An entry limited to a field's width counts characters as the field does:
// a wide character is one, a key past the limit is refused, a paste is cut
// to what fits at a character boundary.
void TestUiServices::entryLimitCountsCharacters()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QLineEdit edit;
    limitCharacters(&edit, 5);
    QCOMPARE(characterLimit(&edit), 5);
    // Every "before" value is at most five characters, so setText keeps it whole, as the next
    // check confirms.
    edit.setText(before);
    QCOMPARE(edit.text(), before);
    edit.setCursorPosition(cursor);
    if (how == QLatin1String("type"))
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, text, Qt::NoModifier);
    else if (how == QLatin1String("insert"))
        edit.insert(text);
    else
        edit.setText(text);
    QTEST(edit.text(), "after");
    // A cut must not split a surrogate pair; a lone half would make the text invalid UTF-16.
    QVERIFY(edit.text().isValidUtf16());
    QVERIFY(characterCount(edit.text()) <= 5);
}

void TestUiServices::memoLimitCountsCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const QString f = kFace;
    // "c\nd" is three characters, so "abc\nd" reaches the limit exactly.
    QTest::newRow("room for all") << "ab" << 2 << "insert" << "c\nd" << "abc\nd";
    // "ab\ncd" is already five characters with the line break counted as one, so the key is
    // refused.
    QTest::newRow("a key past the limit") << "ab\ncd" << 5 << "type" << "x" << "ab\ncd";
    QTest::newRow("a wide character counts one") << "ab\nc" << 4 << "type" << f << QString(s("ab\nc") + f);
    // "ab" leaves room for three, so a paste of four faces keeps three.
    QTest::newRow("a paste cut to what fits") << "ab" << 2 << "insert" << f.repeated(4) << QString(s("ab") + f.repeated(3));
    // "abcd" leaves room for one, so "xyz" becomes "x" at position 1, giving "axbcd".
    QTest::newRow("a paste in the middle keeps the rest") << "abcd" << 1 << "insert" << "xyz" << "axbcd";
    QTest::newRow("a set text cut from its end") << "" << 0 << "set" << f.repeated(6) << f.repeated(5);
}

// The same for a memo: a line break is one character, as in the field.
void TestUiServices::memoLimitCountsCharacters()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QPlainTextEdit edit;
    limitCharacters(&edit, 5);
    QCOMPARE(characterLimit(&edit), 5);
    edit.setPlainText(before);
    // QPlainTextEdit has no setCursorPosition(), so the cursor is moved through a QTextCursor. Its
    // position counts UTF-16 units.
    QTextCursor at = edit.textCursor();
    at.setPosition(cursor);
    edit.setTextCursor(at);
    if (how == QLatin1String("type"))
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, text, Qt::NoModifier);
    else if (how == QLatin1String("insert"))
        edit.insertPlainText(text);
    else
        edit.setPlainText(text);
    QTEST(edit.toPlainText(), "after");
    QVERIFY(edit.toPlainText().isValidUtf16());
}

QTEST_MAIN(TestUiServices)
#include "tst_uiservices.moc"
