#include "platform/kit/delay.h"

#include "platform/framework/clock.h"

namespace platform {

void DelayMBS(double seconds) { Sleep(seconds); }

}  // namespace platform
