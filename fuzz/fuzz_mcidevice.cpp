// The command interface and the readers of its replies: command strings of
// any form sent to a device over a twelve-track disc, and the replies read
// back as numbers and lengths. Must not crash or reach undefined behaviour;
// every answer must be one the interface gives.
//
// Input: one command a line; a line "+n" moves the play clock on n
// milliseconds. Every line is also read as a reply (a number, a length).
#include "platform/mci/mcidevice.h"
#include "platform/mci/simulatedtransport.h"
#include "store/cdtime.h"

#include <cstdint>
#include <cstdlib>

using namespace cx;

namespace {

// A drive holding one disc, playing by the fuzzer's clock.
class Drive : public CdDrive
{
public:
    explicit Drive(std::shared_ptr<const PlayClock> clock) : m_transport(std::move(clock))
    {
        qint32 at = 0;
        for (int i = 1; i <= 12; ++i) {
            m_toc.tracks.append({i, at, i != 12});
            at += 15000 + i * 37;
        }
        m_toc.leadOut = at;
        m_transport.load(m_toc);
    }
    bool open() override { return true; }
    void close() override {}
    Media media() override { return Media::Ready; }
    DiscToc toc() const override { return m_toc; }
    bool play(qint32 from, qint32 to) override
    {
        if (from < 0 || from >= to || to > m_toc.leadOut)
            std::abort(); // the device must only ask for sectors of the disc
        m_transport.play(from, to);
        return true;
    }
    bool pause() override { return m_transport.pause(), true; }
    bool resume() override { return m_transport.resume(), true; }
    bool stop() override { return m_transport.stop(), true; }
    std::optional<Status> status() override { return m_transport.status(); }

private:
    DiscToc m_toc;
    SimulatedTransport m_transport;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto clock = std::make_shared<ManualPlayClock>();
    MciDevice device([clock](const QString &) { return std::make_unique<Drive>(clock); });
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : input.split(u'\n')) {
        (void)mciTimeToTime(line);
        (void)mciNumber(line);
        if (line.startsWith(u'+')) {
            clock->advance(qBound<qint64>(0, line.mid(1).toLongLong(), 1000LL * 3600 * 24));
            continue;
        }
        const MciReply reply = device.send(line);
        if (reply.error != 0 && !reply.text.isEmpty())
            std::abort();
        if (reply.error != 0 && (reply.error < int(MciError::AlreadyOpen) || reply.error > int(MciError::DriveFailed)))
            std::abort();
        const QString result = sendMci(device, line);
        (void)mciTimeToTime(result);
        (void)mciNumber(result);
    }
    return 0;
}
