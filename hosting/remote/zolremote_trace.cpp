// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object trace: while the application object's "debugipc" flag is on, the
   protocol, the server, the client and the connections post their trace lines to the debugger
   output, each after a fixed prefix. The flag is a lone value read from any thread. */
#include "hosting/remote/zolremote_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "zol_post.h"

namespace {

std::atomic<int32_t> debugipc{0};  // relaxed: a lone switch, nothing is published with it

}  // namespace

int32_t zolremote_debugipc(void) noexcept
{
    return debugipc.load(std::memory_order_relaxed);
}

void zolremote_setdebugipc(int32_t on) noexcept
{
    debugipc.store(on ? 1 : 0, std::memory_order_relaxed);
}

void zolremote_trace(const char *format, ...) noexcept
{
    if (!format || !zolremote_debugipc()) return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    cpost("ZOL (%d.%6d): %s", 0, 0, line);  // the line is literal from here on
}
