// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG drawing record the drawing files share: the toolkit's drawable tree made from the
   document. Main thread, but for making from a file and freeing, which hold the toolkit's
   message-thread lock. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jsvg.h"

struct jsvg {
    std::unique_ptr<juce::Drawable> drawable;  /* owned; may be null */
};

/* A new record owning drawable (null when out of memory: drawable is then freed). */
t_jsvg *jsvg_wrap(std::unique_ptr<juce::Drawable> drawable) noexcept;
/* The cache of drawings by name: frees every drawing it ever handed out and the table. A later
   jsvg_load_cached starts a new one. The interface's quit step. */
ZOL_INTERNAL void jsvg_cache_free(void) noexcept;
