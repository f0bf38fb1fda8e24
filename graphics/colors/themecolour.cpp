// SPDX-License-Identifier: GPL-3.0-or-later
/* Theme colours by name, cached. The cache maps a name to its packed colours, or to nothing
   when the theme lacks it, and the colour table empties it on every change of a colour, so a
   cached answer is always the table's own. Painting asks on the main thread; the cache has
   its own lock so that a call from another thread cannot race it. Watches: main thread. */
#include "graphics/colors/themecolour.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"

namespace {
namespace themecolour_local {

struct Answer {
    bool found;
    bool two;        /* the colour has a second colour */
    uint32_t argb;
    uint32_t second; /* packed like argb; meaningful when two */
};

std::unordered_map<t_symbol *, Answer> cache;
std::mutex cache_lock;  // held only around the map itself

std::vector<ThemeColourWatch *> &watches()
{
    // Never destroyed: a watch may end after static destruction began.
    static auto *all = new std::vector<ThemeColourWatch *>;
    return *all;
}

// The table's own answer.
Answer looked_up(t_symbol *name)
{
    const t_jcolor *c = jcolor_lookup(name);
    if (!c) return {false, false, 0, 0};
    uint32_t argb = 0, second = 0;
    jcolor_getcolors_argb(name, &argb, &second);
    return {true, !(c->flags & ZOL_JCOLOR_SINGLE), argb, second};
}

Answer answer_for(t_symbol *name)
{
    {
        std::lock_guard<std::mutex> held(cache_lock);
        if (auto at = cache.find(name); at != cache.end()) return at->second;
    }
    const Answer answer = looked_up(name);
    try {
        std::lock_guard<std::mutex> held(cache_lock);
        cache.emplace(name, answer);
    } catch (...) {
        // No room to keep it: the next call asks the table again.
    }
    return answer;
}

}  // namespace themecolour_local
}  // namespace

juce::Colour jcolor_themecolour(t_symbol *name, juce::Colour otherwise) noexcept
{
    if (!name) return otherwise;
    const themecolour_local::Answer answer = themecolour_local::answer_for(name);
    return answer.found ? juce::Colour(answer.argb) : otherwise;
}

juce::Colour jcolor_themecolour(const char *name, juce::Colour otherwise) noexcept
{
    return name ? jcolor_themecolour(gensym(name), otherwise) : otherwise;
}

juce::Colour jcolor_themecolour_second(t_symbol *name, juce::Colour otherwise) noexcept
{
    if (!name) return otherwise;
    const themecolour_local::Answer answer = themecolour_local::answer_for(name);
    return answer.found && answer.two ? juce::Colour(answer.second) : otherwise;
}

juce::Colour jcolor_themecolour_second(const char *name, juce::Colour otherwise) noexcept
{
    return name ? jcolor_themecolour_second(gensym(name), otherwise) : otherwise;
}

void jcolor_themecolour_forget(void) noexcept
{
    {
        std::lock_guard<std::mutex> held(themecolour_local::cache_lock);
        themecolour_local::cache.clear();
    }
    try {
        // A call may end another watch: each is told only while it still lives.
        const std::vector<ThemeColourWatch *> told = themecolour_local::watches();
        const auto &live = themecolour_local::watches();
        for (ThemeColourWatch *watch : told)
            if (std::find(live.begin(), live.end(), watch) != live.end()) watch->tell();
    } catch (...) {
        // No room for the copy, or a call failed: the cache is emptied all the same.
    }
}

ThemeColourWatch::ThemeColourWatch(std::function<void()> call) : changed(std::move(call))
{
    themecolour_local::watches().push_back(this);
}

ThemeColourWatch::~ThemeColourWatch()
{
    auto &all = themecolour_local::watches();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
