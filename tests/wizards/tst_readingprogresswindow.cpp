// The CD reader as a window shows it: the progress window while a slow drive
// answers, and the other windows taking no input until the read is over.
#include "wizards/cdfixture.h"

#include "common/screenshots.h"
#include "platform/ui/inputblocker.h"
#include "wizards/readcompactdisc.h"

#include <QAction>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{
// The image drive, taking its time over every command as a real one does.
struct SlowDrive : MciChannel {
    MciDevice device;
    SlowDrive(MciDevice::DriveFactory factory, const QString &name)
        : device(std::move(factory), name)
    {
    }
    MciReply send(const QString &command) override
    {
        QThread::msleep(15);
        return device.send(command);
    }
};
} // namespace

class TestReadingProgressWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowWhileTheDriveAnswers()
    {
        CdCatalogue c;
        const QString cue = testdisc::makeCue(c.discs.path(), testdisc::twelveTracks());
        c.useChannel(std::make_unique<SlowDrive>(cdDriveFactory(c.clock), cue));

        QWidget form;
        form.setWindowTitle(u"Album"_s);
        auto *button = new QPushButton(u"Another button"_s, &form);
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(button);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QStringList seen;
        QTimer look;
        look.setInterval(120);
        connect(&look, &QTimer::timeout, [&] {
            auto *window = form.findChild<QWidget *>(u"readingProgress"_s);
            if (!window || !window->isVisible())
                return;
            QTest::mouseClick(button, Qt::LeftButton);
            seen << u"%1|%2|%3|%4"_s
                        .arg(window->windowTitle(),
                             window->findChild<QLabel *>(u"status"_s)->text())
                        .arg(window->findChild<QProgressBar *>(u"progress"_s)->value())
                        .arg(window->isModal() ? u"modal"_s : u"not modal"_s);
            if (seen.size() == 2)
                saveScreenshot(window, u"reading-cd"_s);
            // Its Cancel does nothing, and it cannot be closed halfway.
            QTest::mouseClick(window->findChild<QPushButton *>(u"cancelButton"_s), Qt::LeftButton);
            window->close();
        });
        look.start();
        QVERIFY(readCdIntoWizard(*c.program, 1, &form));
        look.stop();

        QVERIFY2(seen.size() >= 2, qPrintable(seen.join(u'\n')));
        for (const QString &s : seen) {
            QVERIFY2(s.startsWith(u"Reading CD|"_s), qPrintable(s));
            QVERIFY2(s.endsWith(u"|modal"_s), qPrintable(s));
        }
        QVERIFY(seen.last().contains(u"|Track "_s));
        QCOMPARE(clicks, 0);
        QVERIFY(!form.findChild<QWidget *>(u"readingProgress"_s));
        QCOMPARE(c.album().text(alb::CDIdentifier), u"12350101245012390130001"_s);
        // Input reaches the other windows again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // While the drive answers and before any window is shown, input reaches
    // only the window allowed: clicks, keys and shortcuts elsewhere are
    // dropped, not kept for later.
    void inputBlocker()
    {
        QWidget other;
        auto *button = new QPushButton(u"Other"_s, &other);
        auto *edit = new QLineEdit(&other);
        auto *action = new QAction(&other);
        action->setShortcut(QKeySequence(u"Ctrl+K"_s));
        other.addAction(action);
        auto *layout = new QVBoxLayout(&other);
        layout->addWidget(button);
        layout->addWidget(edit);
        QWidget allowed;
        auto *allowedButton = new QPushButton(u"Allowed"_s, &allowed);
        other.show();
        allowed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int clicks = 0, allowedClicks = 0, shortcuts = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        connect(allowedButton, &QPushButton::clicked, [&] { ++allowedClicks; });
        connect(action, &QAction::triggered, [&] { ++shortcuts; });
        {
            InputBlocker blocker;
            blocker.allow(&allowed);
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClicks(edit, u"typed"_s);
            other.activateWindow();
            QTest::keyClick(&other, Qt::Key_K, Qt::ControlModifier);
            QTest::mouseClick(allowedButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        QCOMPARE(clicks, 0);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(shortcuts, 0);
        QCOMPARE(allowedClicks, 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(edit, u"typed"_s);
        QCOMPARE(clicks, 1);
        QCOMPARE(edit->text(), u"typed"_s);
    }

    // A message about the drive is answered as usual: nothing keeps input
    // from it (the scripted prompter stands for the message box here, so
    // the real box is shown to make sure).
    void messageAfterTheReadTakesInput()
    {
        CdCatalogue c;
        c.useFactory([](const QString &) { return std::unique_ptr<CdDrive>(); });
        QWidget form;
        form.show();
        bool clickedThrough = false;
        c.prompter.onShow = [&](const Message &) {
            QPushButton probe(u"probe"_s);
            probe.show();
            connect(&probe, &QPushButton::clicked, [&] { clickedThrough = true; });
            QTest::mouseClick(&probe, Qt::LeftButton);
        };
        QVERIFY(!readCdIdentifier(*c.program, &form));
        QCOMPARE(c.prompter.captions(), QStringList{u"Error"_s});
        QVERIFY(clickedThrough);
    }
};

QTEST_MAIN(TestReadingProgressWindow)
#include "tst_readingprogresswindow.moc"
