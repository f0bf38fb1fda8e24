// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/setup/view_setup.h"

#include <cmath>
#include <memory>

#include "app/shell/quit_hooks.h"
#include "graphics/colors/themecolour.h"
#include "graphics/fonts/fontfolders.h"
#include "graphics/fonts/systemfontname.h"
#include "ui/patcherview/setup/viewsingletons_internal.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/widgets/ZolTooltipWindow.h"
#include "zol_jgraphics.h"
#include "zol_post.h"

namespace {

// The tip window lives no longer than the toolkit it was made under: the toolkit's shutdown
// frees it with its other shutdown objects, while its timer thread still runs, and the next view
// made under a toolkit started again makes another. Made after the window (and so after the
// timer thread its timer starts), it goes before that thread.
class TipWindowHolder final : public juce::DeletedAtShutdown {
public:
    explicit TipWindowHolder(std::unique_ptr<ZolTooltipWindow> made) : window(std::move(made)) {}
    ~TipWindowHolder() override;
    ZolTooltipWindow *get() const { return window.get(); }

private:
    std::unique_ptr<ZolTooltipWindow> window;
};

// Main thread, from set-up to quit.
std::unique_ptr<ZolLookAndFeel> lookandfeel;
TipWindowHolder *tooltips = nullptr;  // owned by the toolkit's shutdown list, or freed at quit
std::unique_ptr<PatcherviewEventContextListener> eventhook;
bool set_up = false;

int32_t max_deferred_paint_rects = 0;  // our repaint coalescing reads it
int32_t font_fallback = 1;
uint32_t console_text = 0;
uint32_t toolbar_background = 0;

uint32_t cached_colour(const char *name, uint32_t *last)
{
    *last = jcolor_themecolour(name, juce::Colour(*last)).getARGB();
    return *last;
}

TipWindowHolder::~TipWindowHolder()
{
    tooltips = nullptr;
}

void make_tooltips()
{
    tooltips = new TipWindowHolder(std::make_unique<ZolTooltipWindow>());
}

}  // namespace

void patcherview_setup(void) noexcept
{
    // Every view needs a message manager to post to, made here when no toolkit runs: the first
    // view starts it, and a view made after the toolkit was shut down since (its last scoped
    // user gone) starts it again, with the tooltip window that shutdown freed. Without one the
    // toolkit's timer thread, which starts from a message, never starts, and no timer of the
    // process would fire again.
    juce::MessageManager::getInstance();
    if (set_up) {
        if (!tooltips) make_tooltips();
        return;
    }
    set_up = true;
    const juce::String sans = "Tahoma";
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(sans);
    jgraphics_copysystemfontname(sans.toRawUTF8());
    lookandfeel = std::make_unique<ZolLookAndFeel>(sans);
    juce::LookAndFeel::setDefaultLookAndFeel(lookandfeel.get());
    fonts_addcustomfolders();
    eventhook = std::make_unique<PatcherviewEventContextListener>();
    eventcontext_addlistener(eventhook.get());
    make_tooltips();
}

void patcherview_ui_quit(void) noexcept
{
    patcherview_singletons_free();
    if (!set_up) return;  // no view was ever made: the toolkit was never started
    delete tooltips;  // gone already when the toolkit shut down since it was made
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
    return tooltips ? tooltips->get() : nullptr;
}

PatcherviewEventContextListener *patcherview_eventhook() noexcept
{
    return eventhook.get();
}
