// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' switches: set by messages from any thread, read by each dialog when it
   opens. Lone values, so relaxed order is enough: nothing else is published with them. */
#include "kernel/files/dialogs/dialogsettings_internal.h"

#include <atomic>

#include "zol_path.h"

namespace {

std::atomic<int32_t> suppressed{0};
std::atomic<int32_t> dlgtofilepath{1};
t_fourcc next_key = 0;  // main thread only

}  // namespace

void dialog_setsuppressed(int32_t value) noexcept
{
    suppressed.store(value, std::memory_order_relaxed);
}

int32_t dialog_getsuppressed(void) noexcept
{
    return suppressed.load(std::memory_order_relaxed);
}

void dialog_setdlgtofilepath(int32_t on) noexcept
{
    dlgtofilepath.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t dialog_getdlgtofilepath(void) noexcept
{
    return dlgtofilepath.load(std::memory_order_relaxed);
}

void dialog_setkey(t_fourcc key) noexcept
{
    next_key = key;
}

t_fourcc dialog_getkey(void) noexcept
{
    return next_key;
}

t_fourcc dialog_takekey(void) noexcept
{
    t_fourcc key = next_key;
    next_key = 0;
    return key;
}
