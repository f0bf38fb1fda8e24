// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/desktop/ui_clock.h"

#include <juce_core/juce_core.h>

namespace ui_clock {

namespace {

uint32_t toolkit_counter()
{
    return juce::Time::getMillisecondCounter();
}

// Initialised with a function's address, so it is set before any static constructor runs and now()
// has a source to call from the start.
Source current = toolkit_counter;

}  // namespace

uint32_t now() noexcept
{
    return current();
}

ScopedOverride::ScopedOverride(Source source) noexcept : outer(current)
{
    current = source;
}

ScopedOverride::~ScopedOverride()
{
    current = outer;
}

}  // namespace ui_clock
