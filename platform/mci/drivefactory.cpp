/*
 * Builds the factory MciDevice calls to turn a device name into a drive; every image drive it
 * makes shares one play clock.
 */
#include "platform/mci/drivefactory.h"

#include "platform/mci/cdiodrive.h"
#include "platform/mci/imagedrive.h"

#include <QFileInfo>

namespace cx
{

MciDevice::DriveFactory cdDriveFactory(std::shared_ptr<const PlayClock> clock)
{
    if (!clock)
        clock = std::make_shared<SteadyPlayClock>();
    return [clock](const QString &name) -> std::unique_ptr<CdDrive> {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return std::make_unique<CdioDrive>(QString());
        const QFileInfo info(trimmed);
        // A name with an image ending becomes an image drive even when no such file exists, and
        // that drive's open then fails as an absent drive would.
        if (ImageDrive::looksLikeImage(trimmed) || info.isFile())
            return std::make_unique<ImageDrive>(trimmed, clock);
        return std::make_unique<CdioDrive>(trimmed);
    };
}

} // namespace cx
