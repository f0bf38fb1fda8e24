// SPDX-License-Identifier: GPL-3.0-or-later
/* Pointer calls. Moving, hiding and showing the pointer go through the toolkit and need a
   display; a headless run has none, so only the show count changes there. Setting the cursor by kind is retired: the
   drawing layer's mouse calls do that now, and the old calls only say so. */
#include <atomic>
#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/system/keystate_internal.h"
#include "zol_post.h"

namespace {

bool display_open()
{
    if (!std::getenv("DISPLAY") || !juce::MessageManager::getInstanceWithoutCreating())
        return false;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void move_real_pointer(int32_t x, int32_t y)
{
    if (display_open()) juce::Desktop::getInstance().setMousePosition({x, y});
}

// The real pointer follows the count: hidden below 0, shown from 0 up.
void apply_show_count(int32_t count)
{
    try {
        if (!display_open()) return;
        juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        if (count < 0) {
            source.hideCursor();
        } else {
            source.revealCursor();
        }
    } catch (...) {
        // the pointer stays as it is
    }
}

int32_t show_count = 0;  // main thread

std::atomic<t_cursor_mover> mover{nullptr};  // lone pointer: relaxed

const char *const retired_kinds[] = {
    "arrowcursor", "waitcursor", "editcursor", "handcursor", "crosscursor",
    "pencilcursor", "blankcursor", "fourgrowcursor", "twogrowcursor", "diaggrowcursor",
};

void report_retired(int kind)
{
    object_bug(nullptr, "%s: not supported", retired_kinds[kind - 1]);
}

}  // namespace

void keystate_setcursormover(t_cursor_mover replacement) noexcept
{
    mover.store(replacement, std::memory_order_relaxed);
}

void cursor_moveto(int32_t x, int32_t y) noexcept
{
    if (t_cursor_mover replacement = mover.load(std::memory_order_relaxed)) {
        replacement(x, y);
        return;
    }
    try {
        move_real_pointer(x, y);
    } catch (...) {
        // the pointer stays where it is
    }
}

void cursor_show(void) noexcept
{
    apply_show_count(++show_count);
}

void cursor_hide(void) noexcept
{
    apply_show_count(--show_count);
}

int32_t cursor_showcount(void) noexcept
{
    return show_count;
}

void movecursor(int32_t point) noexcept
{
    auto x = static_cast<int16_t>(static_cast<uint32_t>(point) >> 16);
    auto y = static_cast<int16_t>(point & 0xffff);
    cursor_moveto(x, y);
}

void wind_setcursor(int16_t kind) noexcept
{
    if (kind >= 1 && kind <= 10) report_retired(kind);
}

void arrowcursor(void) noexcept { report_retired(1); }
void waitcursor(void) noexcept { report_retired(2); }
void editcursor(void) noexcept { report_retired(3); }
void handcursor(void) noexcept { report_retired(4); }
void crosscursor(void) noexcept { report_retired(5); }
void pencilcursor(void) noexcept { report_retired(6); }
void blankcursor(void) noexcept { report_retired(7); }
void fourgrowcursor(void) noexcept { report_retired(8); }
void twogrowcursor(void) noexcept { report_retired(9); }
void diaggrowcursor(void) noexcept { report_retired(10); }
