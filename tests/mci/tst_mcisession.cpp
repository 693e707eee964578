// The drive thread: conversations run there one at a time in the order handed
// over, the interface thread keeps running while it waits, a wait inside a
// wait comes out right, and a drive that stops answering is given up on
// without holding up the program.
#include "platform/mci/mcisession.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{
struct SlowChannel : MciChannel {
    int delayMs = 0;
    QSemaphore *gate = nullptr; // when set, every command waits for it
    QMutex lock;
    QStringList log;

    MciReply send(const QString &command) override
    {
        if (gate)
            gate->acquire();
        else
            QThread::msleep(delayMs);
        QMutexLocker l(&lock);
        log << command;
        return {0, command.toUpper()};
    }
};

struct Setup {
    SlowChannel *channel;
    std::unique_ptr<MciSession> session;
};

Setup threaded(int delayMs = 0)
{
    auto channel = std::make_unique<SlowChannel>();
    channel->delayMs = delayMs;
    SlowChannel *raw = channel.get();
    return {raw, std::make_unique<MciSession>(std::move(channel))};
}
} // namespace

class TestMciSession : public QObject
{
    Q_OBJECT

private slots:
    void callWaitsWithoutStoppingTheInterface()
    {
        Setup s = threaded(300);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        const std::optional<QString> got = s.session->call([](MciChannel &c) -> QString {
            return QThread::currentThread()->objectName() + u' ' +
                   c.send(QStringLiteral("status cdaudio mode")).text;
        });
        QCOMPARE(got, std::optional<QString>(QStringLiteral("cdaudio STATUS CDAUDIO MODE")));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void conversationsRunInTheOrderHandedOver()
    {
        Setup s = threaded(20);
        QStringList done;
        const auto conversation = [](const QString &a, const QString &b) {
            return [a, b](MciChannel &c) -> QString {
                const QString first = c.send(a).text;
                return first + c.send(b).text;
            };
        };
        QVERIFY(s.session->post(conversation(u"a1"_s, u"a2"_s), this,
                                [&](const QString &r) { done << r; }));
        QVERIFY(s.session->post(conversation(u"b1"_s, u"b2"_s), this,
                                [&](const QString &r) { done << r; }));
        QCOMPARE(s.session->call(conversation(u"c1"_s, u"c2"_s)),
                 std::optional<QString>(QStringLiteral("C1C2")));
        QTRY_COMPARE(done, (QStringList{u"A1A2"_s, u"B1B2"_s}));
        QCOMPARE(s.channel->log,
                 (QStringList{u"a1"_s, u"a2"_s, u"b1"_s, u"b2"_s, u"c1"_s, u"c2"_s}));
    }

    // A window that waits may be waited under by another (a timer's call
    // inside a call): each gets its own answer, the later one after the earlier.
    void callInsideACall()
    {
        Setup s = threaded(150);
        std::optional<QString> inner;
        QTimer::singleShot(30, [&] {
            inner = s.session->call([](MciChannel &c) { return c.send(u"inner"_s).text; });
        });
        const std::optional<QString> outer =
            s.session->call([](MciChannel &c) { return c.send(u"outer"_s).text; });
        QCOMPARE(outer, std::optional<QString>(QStringLiteral("OUTER")));
        QCOMPARE(inner, std::optional<QString>(QStringLiteral("INNER")));
        QCOMPARE(s.channel->log, (QStringList{u"outer"_s, u"inner"_s}));
    }

    void resultNotDeliveredToAContextThatWent()
    {
        Setup s = threaded(50);
        bool called = false;
        auto *context = new QObject;
        QVERIFY(s.session->post([](MciChannel &c) { return c.send(u"x"_s).text; }, context,
                                [&](QString) { called = true; }));
        delete context;
        QVERIFY(s.session->call([](MciChannel &c) { return c.send(u"y"_s).text; }).has_value());
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void aDriveThatStopsAnsweringIsGivenUpOn()
    {
        Setup s = threaded();
        QSemaphore gate;
        s.channel->gate = &gate;
        s.session->setCommandTimeout(200);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(s.session->call([](MciChannel &c) { return c.send(u"hangs"_s).text; }),
                 std::optional<QString>());
        QVERIFY(clock.elapsed() >= 200);
        QVERIFY(s.session->isStalled());
        // Nothing more queues behind the command that hangs: refused without
        // being sent (the drive's log below never shows it).
        QCOMPARE(s.session->call([](MciChannel &c) { return c.send(u"refused"_s).text; }),
                 std::optional<QString>());
        QVERIFY(!s.session->post([](MciChannel &c) { return c.send(u"refused"_s).text; }, this,
                                 [](QString) {}));
        // The drive answers at last: the session works again.
        s.channel->gate = nullptr;
        gate.release(1);
        QTRY_VERIFY(!s.session->isStalled());
        QCOMPARE(s.session->call([](MciChannel &c) { return c.send(u"again"_s).text; }),
                 std::optional<QString>(QStringLiteral("AGAIN")));
        QCOMPARE(s.channel->log, (QStringList{u"hangs"_s, u"again"_s}));
    }

    void inlineRunsAtOnce()
    {
        auto channel = std::make_unique<SlowChannel>();
        MciSession session(std::move(channel), MciSession::Run::Inline);
        QCOMPARE(session.call([](MciChannel &c) {
            return QThread::currentThread() == qApp->thread() ? c.send(u"x"_s).text : QString();
        }),
                 std::optional<QString>(QStringLiteral("X")));
    }
};

QTEST_GUILESS_MAIN(TestMciSession)
#include "tst_mcisession.moc"
