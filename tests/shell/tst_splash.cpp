/*
 * Checks the splash window and the about box with Qt Test. Each splash test builds its own Splash,
 * ends it by timer, mouse or closeNow(), and watches the finished signal with a QSignalSpy or a
 * lambda. The tests expect a closed splash to delete itself, so heap splashes are tracked through
 * a QPointer. Splashes kept on the stack first turn WA_DeleteOnClose off. The about box test
 * checks its version label, logo, single button and accepted result.
 */
#include "shell/aboutbox.h"
#include "shell/splash.h"
#include "store/version.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace cx;

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void showsPictureAndVersion();
    void closesAfterInterval();
    void defaultIntervalIsOneSecond();
    void closesOnMouse_data();
    void closesOnMouse();
    void finishedOnlyOnce();
    void closedBeforeShown();
    void centredOverFrame();
    void aboutBox();
};

void TestSplash::showsPictureAndVersion()
{
    auto *splash = new Splash;
    // The QPointer clears itself when the splash is deleted, so the test can observe the
    // self-deletion without touching a dangling pointer.
    QPointer<Splash> guard(splash);
    auto *picture = splash->findChild<QLabel *>(QStringLiteral("splashPicture"));
    auto *caption = splash->findChild<QLabel *>(QStringLiteral("splashVersion"));
    QVERIFY(picture && caption);
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(caption->text(), versionCaption());
    QVERIFY(caption->font().bold());
    QVERIFY(caption->alignment() & Qt::AlignHCenter);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    splash->closeNow();
    // QTRY_VERIFY keeps spinning the event loop until the guard clears, so a deletion that
    // completes later in the loop is still seen.
    QTRY_VERIFY(guard.isNull()); // deletes itself
}

void TestSplash::closesAfterInterval()
{
    auto *splash = new Splash;
    splash->setInterval(50);
    QSignalSpy finished(splash, &Splash::finished);
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // Exposure alone must not end the splash; only the 50 ms timer should, and QTRY_COMPARE waits
    // for it.
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
}

void TestSplash::defaultIntervalIsOneSecond()
{
    Splash splash;
    // The splash lives on the stack, so deleting it on close is switched off; scope end destroys
    // it instead.
    splash.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(splash.interval(), 1000);
    // When it closes is measured, not guessed from waits of our own: on a
    // busy machine a wait of 700 ms can itself last past the second.
    QElapsedTimer clock;
    qint64 closedAfter = -1;
    // The lambda captures by reference and records the milliseconds from show() to the first
    // finished signal; -1 means it has not fired.
    connect(&splash, &Splash::finished, this, [&] { closedAfter = clock.elapsed(); });
    clock.start();
    splash.show();
    // Only a guard against a splash that never closes; how soon is not asserted.
    QTRY_VERIFY_WITH_TIMEOUT(closedAfter >= 0, 60000);
    // Not early: a coarse timer may fire up to 5% before its time.
    QVERIFY2(closedAfter >= 950, qPrintable(QString::number(closedAfter)));
}

// Each row is one way to end the splash with the mouse: either button, single or double click, and
// a click on the version caption instead of the window.
void TestSplash::closesOnMouse_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("onCaption");
    QTest::newRow("left click") << Qt::LeftButton << false << false;
    QTest::newRow("right click") << Qt::RightButton << false << false;
    QTest::newRow("left double click") << Qt::LeftButton << true << false;
    QTest::newRow("right double click") << Qt::RightButton << true << false;
    QTest::newRow("click on the version") << Qt::LeftButton << false << true;
}

void TestSplash::closesOnMouse()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    QFETCH(bool, onCaption);
    auto *splash = new Splash;
    QPointer<Splash> guard(splash);
    // A 60 s interval keeps the timer from ending the splash first, so any finished signal comes
    // from the mouse.
    splash->setInterval(60000);
    QSignalSpy finished(splash, &Splash::finished);
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));

    QWidget *target = splash;
    // The label's geometry is in its parent's coordinates, so its centre hits the caption when the
    // label sits directly in the splash.
    if (onCaption)
        target = splash->childAt(splash->findChild<QLabel *>(QStringLiteral("splashVersion"))->geometry().center());
    // childAt() returns null when no child covers the point; the click then goes to the splash
    // itself.
    if (!target)
        target = splash;
    if (doubleClick)
        QTest::mouseDClick(target, button);
    else
        QTest::mouseClick(target, button);
    // Counted with no event loop turn: the signal must come during mouse handling. A double click
    // delivers more than one press yet must give one signal.
    QCOMPARE(finished.count(), 1);
    QTRY_VERIFY(guard.isNull());
    // Checked again after deletion so that teardown does not emit finished a second time.
    QCOMPARE(finished.count(), 1);
}

void TestSplash::finishedOnlyOnce()
{
    Splash splash;
    splash.setAttribute(Qt::WA_DeleteOnClose, false);
    splash.setInterval(20);
    QSignalSpy finished(&splash, &Splash::finished);
    splash.show();
    splash.closeNow();
    splash.closeNow();
    QCOMPARE(finished.count(), 1);
    QVERIFY(splash.isFinished());
    // The timer must not fire after an early close, nor a second show restart it.
    splash.show();
    // 100 ms is five times the 20 ms interval, so a timer left running would have fired by now.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    splash.close();
    QCOMPARE(finished.count(), 1);
}

void TestSplash::closedBeforeShown()
{
    auto *splash = new Splash;
    QSignalSpy finished(splash, &Splash::finished);
    splash->closeNow();
    QCOMPARE(finished.count(), 1);
}

void TestSplash::centredOverFrame()
{
    QMainWindow frame;
    frame.setGeometry(100, 80, 900, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto *splash = new Splash(&frame);
    splash->setInterval(60000);
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(splash->isWindow());
    // Both centres come from frameGeometry(), which includes window decorations. Two pixels of
    // Manhattan slack allow rounding: an offset of (1,1) passes, (2,1) fails.
    const QPoint offset = splash->frameGeometry().center() - frame.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    QVERIFY(splash->width() < frame.width());
    splash->closeNow();
}

void TestSplash::aboutBox()
{
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Cantorix"));
    auto *version = box.findChild<QLabel *>(QStringLiteral("aboutVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), versionCaption());
    // Both the splash caption and the about box show the same string, "Version " followed by
    // programVersion().
    QCOMPARE(versionCaption(), QStringLiteral("Version ") + programVersion());
    auto *logo = box.findChild<QLabel *>(QStringLiteral("aboutLogo"));
    QVERIFY(logo && !logo->pixmap().isNull());
    const QList<QPushButton *> buttons = box.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("&Return to Cantorix"));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // click() runs synchronously, so the dialog has accepted and hidden itself by the next line.
    buttons.first()->click();
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
