// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's activation: it is active while one of its top-level windows is. A change
   sends the resume or suspend notice once (switching between its own windows sends none),
   then orders the floating windows: on top of every other window while the application is
   active, like any other window after, and in the same order among themselves either way.
   The toolkit's Linux windows cannot change their on-top state in place: each floating window
   gets a new native window, from the backmost to the frontmost, so the order holds. Main
   thread. */
#include <vector>

#include "app/shell/suspend.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/nativeglue_internal.h"

namespace {

bool app_active = false;  // the last state noticed
bool ordering = false;    // new native windows of floating windows change no state

bool any_window_active()
{
    if (!juce::Process::isForegroundProcess()) return false;
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (juce::TopLevelWindow *w = juce::TopLevelWindow::getTopLevelWindow(i))
            if (w->isActiveWindow()) return true;
    return false;
}

// The floating windows with glue that show, backmost first.
std::vector<ZolTopLevelWindow *> floating_windows()
{
    std::vector<ZolTopLevelWindow *> found;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    std::vector<ZolTopLevelWindow *> glued = nativeglue_windows();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        auto *w = dynamic_cast<ZolTopLevelWindow *>(desktop.getComponent(i));
        if (!w || !w->isFloatingWindow() || !w->isVisible()) continue;
        for (ZolTopLevelWindow *g : glued)
            if (g == w) found.push_back(w);
    }
    return found;
}

}  // namespace

bool nativeglue_appactive(void) noexcept
{
    return app_active;
}

namespace {

void apply_activation(bool now)
{
    if (now == app_active) return;
    if (now) sched_notifyappresumed();
    else sched_notifyappsuspended();
    app_active = now;  // before the order: new native windows read it
    window_orderfloating(now);
}

}  // namespace

void nativeglue_checkactivation(void) noexcept
{
    if (ordering || nativeglue_windows().empty()) return;
    bool now = any_window_active();
    // Still in front but no window active: the windows may be changing their states one by
    // one (one has let go, the next not yet taken over). Read again once that is done.
    if (!now && app_active && juce::Process::isForegroundProcess()) {
        if (juce::MessageManager::getInstanceWithoutCreating())
            juce::MessageManager::callAsync([] {
                if (!ordering && !nativeglue_windows().empty())
                    apply_activation(any_window_active());
            });
        return;
    }
    apply_activation(now);
}

void window_orderfloating(bool activating) noexcept
{
    if (ordering) return;
    ordering = true;
    for (ZolTopLevelWindow *w : floating_windows()) {
        if (w->isAlwaysOnTop() == activating) continue;
        bool focused = w->isActiveWindow();
        w->setAlwaysOnTop(activating);
        if (focused) w->toFront(true);
    }
    ordering = false;
}
