// SPDX-License-Identifier: GPL-3.0-or-later
/* The one way the interface turns a theme colour name into a colour. The answer is packed as
   jcolor_getcolors_argb packs it (zol_jpopupmenu.h) and kept per name until the colour table
   changes, so a paint only draws. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "platform/internal_api.h"
#include "zol_object.h"

/* The colour name has in the current theme, or otherwise when the theme has no such name. */
ZOL_INTERNAL juce::Colour jcolor_themecolour(t_symbol *name, juce::Colour otherwise) noexcept;
ZOL_INTERNAL juce::Colour jcolor_themecolour(const char *name, juce::Colour otherwise) noexcept;
/* The second colour of a two-state theme colour name, or otherwise when the theme has no such
   name or it is a single colour. Cached alike. */
ZOL_INTERNAL juce::Colour jcolor_themecolour_second(t_symbol *name,
                                                    juce::Colour otherwise) noexcept;
ZOL_INTERNAL juce::Colour jcolor_themecolour_second(const char *name,
                                                    juce::Colour otherwise) noexcept;

/* Runs its call each time the colour table changes, from within the change, for as long as it
   lives: for what keeps a theme colour outside its paint, as a window's background does. A
   watch made by a call hears the next change. Main thread. */
class ZOL_INTERNAL ThemeColourWatch {
public:
    explicit ThemeColourWatch(std::function<void()> changed);
    ~ThemeColourWatch();
    ThemeColourWatch(const ThemeColourWatch &) = delete;
    ThemeColourWatch &operator=(const ThemeColourWatch &) = delete;

    // What the table runs on a change.
    void tell() const { changed(); }

private:
    std::function<void()> changed;
};
