// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a headless run has anything left to do: the test behind its quitting once idle. */
#pragma once

#include "platform/internal_api.h"

class MainThreadEventHandler;

/* True when no tick of the global scheduler runs, no clock waits on its list and the pump (when
   there is one) has nothing pending, arranged or running. Main thread. */
ZOL_INTERNAL bool headless_nothingleft(MainThreadEventHandler *pump) noexcept;
