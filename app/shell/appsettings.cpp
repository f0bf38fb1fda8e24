// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's own switches and sizes. A message may set one from any thread while its
   reader runs on another; each is a lone value, so relaxed order is enough: nothing else is
   published with it. */
#include "app/shell/appsettings_internal.h"

#include <atomic>

namespace {

std::atomic<int8_t> refresh_enabled{1};
std::atomic<int8_t> autoboxedit{0};
std::atomic<int8_t> selecttextonclick{0};
std::atomic<int16_t> dump_collectives{0};
std::atomic<int16_t> default_width{600};   // pixels
std::atomic<int16_t> default_height{400};  // pixels

}  // namespace

void appsettings_setrefreshenabled(int32_t on) noexcept
{
    refresh_enabled.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t appsettings_getrefreshenabled(void) noexcept
{
    return refresh_enabled.load(std::memory_order_relaxed);
}

void appsettings_setautoboxedit(int32_t on) noexcept
{
    autoboxedit.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t appsettings_getautoboxedit(void) noexcept
{
    return autoboxedit.load(std::memory_order_relaxed);
}

void appsettings_setselecttextonclick(int32_t on) noexcept
{
    selecttextonclick.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t appsettings_getselecttextonclick(void) noexcept
{
    return selecttextonclick.load(std::memory_order_relaxed);
}

void appsettings_setdumpcollectives(int32_t on) noexcept
{
    dump_collectives.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t appsettings_getdumpcollectives(void) noexcept
{
    return dump_collectives.load(std::memory_order_relaxed);
}

void appsettings_setdefaultpatcherwidth(int16_t width) noexcept
{
    default_width.store(width, std::memory_order_relaxed);
}

int16_t appsettings_getdefaultpatcherwidth(void) noexcept
{
    return default_width.load(std::memory_order_relaxed);
}

void appsettings_setdefaultpatcherheight(int16_t height) noexcept
{
    default_height.store(height, std::memory_order_relaxed);
}

int16_t appsettings_getdefaultpatcherheight(void) noexcept
{
    return default_height.load(std::memory_order_relaxed);
}
