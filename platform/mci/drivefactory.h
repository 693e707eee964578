#pragma once
// Which drive a device name stands for: empty for the system's default drive,
// a file that is (or is named as) a disc image for that image, anything else
// for the drive at that path ("/dev/sr1").
#include "platform/mci/mcidevice.h"
#include "platform/mci/playclock.h"

namespace cx
{

// Images play by the clock given (the system's monotonic clock without one).
MciDevice::DriveFactory cdDriveFactory(std::shared_ptr<const PlayClock> clock = {});

} // namespace cx
