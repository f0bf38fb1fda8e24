// SPDX-License-Identifier: GPL-3.0-or-later
/* Theme colours by name, cached. The cache maps a name to its packed colour, or to nothing
   when the theme lacks it, and the colour table empties it on every change of a colour, so a
   cached answer is always the table's own. Main thread: no locks. */
#include "graphics/colors/themecolour.h"

#include <unordered_map>

#include "graphics/colors/colorregistry_internal.h"
#include "zol_jpopupmenu.h"

namespace {
namespace themecolour_local {

struct Answer {
    bool found;
    uint32_t argb;
};

std::unordered_map<t_symbol *, Answer> cache;

// The table's own answer.
Answer looked_up(t_symbol *name)
{
    uint32_t argb = 0;
    const bool found = jcolor_lookup(name) != nullptr;
    if (found) jcolor_getcolor_argb(name, &argb);
    return {found, argb};
}

}  // namespace themecolour_local
}  // namespace

juce::Colour jcolor_themecolour(t_symbol *name, juce::Colour otherwise) noexcept
{
    if (!name) return otherwise;
    using namespace themecolour_local;
    Answer answer{};
    if (auto at = cache.find(name); at != cache.end()) {
        answer = at->second;
    } else {
        answer = looked_up(name);
        try {
            cache.emplace(name, answer);
        } catch (...) {
            // No room to keep it: the next call asks the table again.
        }
    }
    return answer.found ? juce::Colour(answer.argb) : otherwise;
}

juce::Colour jcolor_themecolour(const char *name, juce::Colour otherwise) noexcept
{
    return name ? jcolor_themecolour(gensym(name), otherwise) : otherwise;
}

void jcolor_themecolour_forget(void) noexcept
{
    themecolour_local::cache.clear();
}
