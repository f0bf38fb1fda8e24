// SPDX-License-Identifier: GPL-3.0-or-later
/* The high-DPI switch and the thread DPI records. Linux scales per window, so high DPI counts as
   supported; it has no DPI awareness per thread, so a record holds no previous context and
   entering or leaving one changes nothing, as on a system without that call. The switch is
   read when the toolkit starts and is fixed from then on: a later change only says that a
   restart is needed. */
#include <atomic>
#include <new>

#include <juce_events/juce_events.h>

#include "zol_jdisplay.h"
#include "zol_post.h"

struct jdpicontext {
    void *previous = nullptr; /* the thread's context before the enter; none here */
};

namespace {

// A lone value read and written on the main thread; relaxed is enough.
std::atomic<bool> high_dpi{true};

// The toolkit chooses the process's DPI awareness when its desktop is first made; once its
// message loop exists that choice is behind us, except while the application is still
// starting: its preferences are read then, before any window is drawn.
bool awareness_chosen()
{
    if (!juce::MessageManager::getInstanceWithoutCreating()) return false;
    auto *app = juce::JUCEApplicationBase::getInstance();
    return !(app && app->isInitialising());
}

}  // namespace

t_jdpicontext *jgraphics_enterdpiawarenesscontext(int32_t) noexcept
{
    return new (std::nothrow) jdpicontext;
}

void jgraphics_exitdpiawarenesscontext(t_jdpicontext *record) noexcept
{
    delete record;
}

int32_t jgraphics_highdpi_supported(void) noexcept
{
    return 1;
}

int32_t jgraphics_get_highdpi(void) noexcept
{
    return jgraphics_highdpi_supported() && high_dpi.load(std::memory_order_relaxed) ? 1 : 0;
}

void jgraphics_set_highdpi(int32_t on) noexcept
{
    if ((on != 0 ? 1 : 0) == jgraphics_get_highdpi()) return;
    if (awareness_chosen()) {
        post("restart Zol for High DPI rendering change to take effect");
        return;
    }
    high_dpi.store(on != 0, std::memory_order_relaxed);
}
