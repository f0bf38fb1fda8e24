// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for the application's debugger settings until its debugger window and trace
   command exist: plain values the pause reads. Relaxed atomics: lone values, set and read on
   the main thread, also read by tests from it. */
#include "app/shell/debugger_hooks_internal.h"

#include <atomic>

namespace {

std::atomic<uint32_t> app_flags{0};
std::atomic<uint8_t> stop_requested{0};
std::atomic<t_app_afterdebuggerhook> after_debugger{nullptr};

}  // namespace

int32_t app_fullenvironment(void) noexcept
{
    return (app_flags.load(std::memory_order_relaxed) & APP_FLAG_FULLENVIRONMENT) ? 1 : 0;
}

void app_setfullenvironment(int32_t on) noexcept
{
    if (on) {
        app_flags.fetch_or(APP_FLAG_FULLENVIRONMENT, std::memory_order_relaxed);
    } else {
        app_flags.fetch_and(~uint32_t{APP_FLAG_FULLENVIRONMENT}, std::memory_order_relaxed);
    }
}

int32_t app_stoprequested(void) noexcept
{
    return stop_requested.load(std::memory_order_relaxed);
}

void app_setstoprequested(int32_t on) noexcept
{
    stop_requested.store(on ? 1 : 0, std::memory_order_relaxed);
}

t_app_afterdebuggerhook app_afterdebuggerhook(void) noexcept
{
    return after_debugger.load(std::memory_order_relaxed);
}

void app_setafterdebuggerhook(t_app_afterdebuggerhook hook) noexcept
{
    after_debugger.store(hook, std::memory_order_relaxed);
}
