#pragma once
// A catalogue with a CD drive of the test's choosing: a disc image made at
// test time, a drive set up by hand, or a channel that answers as a
// particular drive does.
#include "common/discimage.h"
#include "common/fakedrive.h"
#include "platform/mci/drivefactory.h"
#include "platform/mci/mcisession.h"
#include "store/catalogue.h"
#include "store/fieldnames.h"
#include "wizards/readingprogress.h"

#include <QRegularExpression>

// Records what a read shows: "begin", "title Reading CD", "status Track 1 of 2", "step", "end".
struct RecordedProgress : cx::ReadingProgress {
    QStringList seen;
    void begin() override { seen << QStringLiteral("begin"); }
    void setTitle(const QString &t) override { seen << u"title " + t; }
    void setStatus(const QString &s) override { seen << u"status " + s; }
    void step() override { seen << QStringLiteral("step"); }
    void end() override { seen << QStringLiteral("end"); }
    int steps() const { return int(seen.count(QStringLiteral("step"))); }
};

// The device over a drive, with the replies to "status cdaudio length track n"
// rewritten while the device is closed (or open): a drive whose answers
// differ from the disc's contents.
struct RewritingChannel : cx::MciChannel {
    std::unique_ptr<cx::MciDevice> device;
    bool open = false;
    std::function<QString(int track, const QString &reply)> whenClosed, whenOpen;

    cx::MciReply send(const QString &command) override
    {
        cx::MciReply r = device->send(command);
        if (r.ok() && command.startsWith(QStringLiteral("open cdaudio")))
            open = true;
        if (r.ok() && command == QStringLiteral("close cdaudio"))
            open = false;
        static const QRegularExpression length(
            QStringLiteral("^status cdaudio length track (\\d+)$"));
        const QRegularExpressionMatch m = length.match(command);
        const auto &rewrite = open ? whenOpen : whenClosed;
        if (r.ok() && m.hasMatch() && rewrite)
            r.text = rewrite(m.captured(1).toInt(), r.text);
        return r;
    }
};

struct CdCatalogue : TestCatalogue {
    std::shared_ptr<cx::ManualPlayClock> clock = std::make_shared<cx::ManualPlayClock>();
    QTemporaryDir discs;

    void useChannel(std::unique_ptr<cx::MciChannel> channel)
    {
        program->setCdDrive(std::make_unique<cx::MciSession>(std::move(channel)));
    }
    void useFactory(cx::MciDevice::DriveFactory factory, const QString &name = {})
    {
        useChannel(std::make_unique<cx::MciDevice>(std::move(factory), name));
    }
    // A disc image with these track lengths ("mm:ss:ff") in the drive.
    QString useDisc(const QStringList &lengths)
    {
        const QString cue = testdisc::makeCue(discs.path(), lengths);
        useFactory(cx::cdDriveFactory(clock), cue);
        return cue;
    }
    cx::Record &album() { return table(cx::TableId::Album).buffer(); }
    // Whether the drive can be opened now (nothing left it open).
    QString openResult()
    {
        return program->cdDrive()
            .call([](cx::MciChannel &c) {
                const QString r = cx::sendMci(c, QStringLiteral("open cdaudio shareable"));
                cx::sendMci(c, QStringLiteral("close cdaudio"));
                return r;
            })
            .value_or(QStringLiteral("no answer"));
    }
};
