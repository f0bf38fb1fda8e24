// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/view_setup.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/shell/quit_hooks.h"
#include "graphics/fontfolders.h"
#include "graphics/systemfontname.h"
#include "ui/patcherview/viewsingletons_internal.h"
#include "ui/widgets/ZolLookAndFeel.h"
#include "ui/widgets/ZolTooltipWindow.h"
#include "zol_jgraphics.h"
#include "zol_post.h"

namespace {

// Main thread, from set-up to quit.
std::unique_ptr<ZolLookAndFeel> lookandfeel;
std::unique_ptr<ZolTooltipWindow> tooltips;
juce::MessageManager *tooltips_toolkit = nullptr;  // the toolkit the tip window was made under
// Tip windows kept past a toolkit restart: reachable for the whole process.
std::vector<ZolTooltipWindow *> *const abandoned_tooltips = new std::vector<ZolTooltipWindow *>;
std::unique_ptr<PatcherviewEventContextListener> eventhook;
bool set_up = false;

int32_t max_deferred_paint_rects = 0;  // our repaint coalescing reads it
int32_t font_fallback = 1;
uint32_t console_text = 0;
uint32_t toolbar_background = 0;

uint32_t channel(double v, double scale)
{
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    return static_cast<uint32_t>(v * scale);
}

uint32_t cached_colour(const char *name, uint32_t *last)
{
    t_jcolor *c = jcolor_lookup(gensym(name));
    if (!c) return *last;
    const double *rgba = c->oncolor;
    *last = channel(rgba[3], 255.996) << 24 | channel(rgba[0], 255.0) << 16 |
            channel(rgba[1], 255.0) << 8 | channel(rgba[2], 255.0);
    return *last;
}

}  // namespace

void patcherview_setup(void) noexcept
{
    // Every view needs a message manager to post to, made here when no toolkit runs: the
    // toolkit's timer thread starts from a message, and one made while there is none never
    // starts, so no timer of the process would fire again. A toolkit shut down since the first
    // set-up took the one made then.
    juce::MessageManager::getInstance();
    if (set_up) return;
    set_up = true;
    const juce::String sans = "Tahoma";
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(sans);
    jgraphics_copysystemfontname(sans.toRawUTF8());
    lookandfeel = std::make_unique<ZolLookAndFeel>(sans);
    juce::LookAndFeel::setDefaultLookAndFeel(lookandfeel.get());
    fonts_addcustomfolders();
    eventhook = std::make_unique<PatcherviewEventContextListener>();
    eventcontext_addlistener(eventhook.get());
    tooltips = std::make_unique<ZolTooltipWindow>();
    tooltips_toolkit = juce::MessageManager::getInstanceWithoutCreating();
}

void patcherview_ui_quit(void) noexcept
{
    patcherview_singletons_free();
    if (!set_up) return;  // no view was ever made: the toolkit was never started
    // A toolkit shut down (and maybe started again) since the tip window was made took the
    // timer thread its timer was queued in: stopping it would read the new thread's queue.
    // It is kept, reachable, instead.
    if (juce::MessageManager::getInstanceWithoutCreating() == tooltips_toolkit) tooltips.reset();
    else abandoned_tooltips->push_back(tooltips.release());
    juce::MessageManager::getInstance();
    eventcontext_removelistener(eventhook.get());
    eventhook.reset();
    // The SVG drawings go while the toolkit still runs; the cache's own quit step, later, then
    // finds it empty (it frees it itself in a run that never showed a view).
    quit_hooks.jsvg_cache_free();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookandfeel.reset();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    set_up = false;
}

void patcherview_setmaxdeferredpaintrects(int32_t n) noexcept
{
    post("Max of %d paint rectangles will be deferred", static_cast<int>(n));
    max_deferred_paint_rects = n;
}

int32_t patcherview_getmaxdeferredpaintrects(void) noexcept
{
    return max_deferred_paint_rects;
}

void patcherview_enablefontfallback(int32_t n) noexcept
{
    font_fallback = n != 0 ? 1 : 0;
}

int32_t patcherview_getfontfallback(void) noexcept
{
    return font_fallback;
}

uint32_t consoleTextColourARGB(void) noexcept
{
    return cached_colour("zolwindow_posttext", &console_text);
}

uint32_t toolbarBackgroundColourARGB(void) noexcept
{
    return cached_colour("toolbar_background_active", &toolbar_background);
}

ZolLookAndFeel *patcherview_lookandfeel() noexcept
{
    return lookandfeel.get();
}

ZolTooltipWindow *patcherview_tooltipwindow() noexcept
{
    return tooltips.get();
}

PatcherviewEventContextListener *patcherview_eventhook() noexcept
{
    return eventhook.get();
}
