/*
 * Reads the system's monotonic clock as whole milliseconds since its epoch.
 */
#include "platform/mci/playclock.h"

#include <chrono>

namespace cx
{

qint64 SteadyPlayClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace cx
