/*
 * Turns channel replies into the single result strings the program works with, and reads those
 * strings back as numbers or errors.
 */
#include "platform/mci/mcichannel.h"

namespace cx
{

QString mciResult(const MciReply &reply)
{
    if (reply.error != 0) {
        // Only 265 is renumbered, to "Error:1"; any other nonzero number keeps its own, so 278
        // gives "Error:278".
        if (reply.error == static_cast<int>(MciError::AlreadyOpen))
            return QStringLiteral("Error:1");
        return u"Error:" + QString::number(reply.error);
    }
    if (reply.text == u"true")
        return QStringLiteral("1");
    if (reply.text == u"false")
        return {};
    return reply.text;
}

QString sendMci(MciChannel &channel, const QString &command)
{
    MciReply reply = channel.send(command.left(kMciCommandLength));
    // The reply is truncated before the true/false mapping, so that mapping sees only the kept
    // characters.
    reply.text.truncate(kMciReplyLength);
    return mciResult(reply);
}

qint64 mciNumber(const QString &result)
{
    bool ok = false;
    const qint64 n = result.trimmed().toLongLong(&ok, 10);
    // Text that is not wholly a number, such as "12abc", fails to parse and gives 0.
    return ok ? n : 0;
}

bool isMciError(const QString &result)
{
    return result.startsWith(u"Error:");
}

} // namespace cx
