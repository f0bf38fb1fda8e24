// SPDX-License-Identifier: GPL-3.0-or-later
/* The calendar control: this month as a grid of small cells with today marked in the day's
   practice state, lit while a calendar window is open for the view; a click opens or closes
   that window. */
#include <ctime>

#include "browser/database/calendar.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "zol_sysdateformat.h"

namespace {

// Draws the current month from the system clock afresh at each paint, so no date is stored between
// paints. paint gathers the month's layout, the colours and today's status, then hands plain
// numbers to paintGrid, which does the drawing. A click goes through the control object's
// "clicked" method, which toggles the calendar for the frame's current view. The object attaches
// to nothing and therefore needs no free function.
t_class *calendar_class = nullptr;

void *calendar_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbarcalendar>(calendar_class, item, control);
    if (!x) return nullptr;
    return x;
}

void *calendar_createcomponent(toolbarcalendar *x, juce::Component **out) noexcept
{
    try {
        toolbarcontrol_setcomponent(
            &x->base, new ToolbarCalendarComponent(x->base.item, &x->base.ob, x->base.control),
            out);
    } catch (...) {
    }
    return nullptr;
}

void *calendar_clicked(toolbarcalendar *x) noexcept
{
    calendar_toggleforview(toolbarcontrol_currentview(x->base.item));
    return nullptr;
}

juce::Colour withAlpha(uint32_t argb, juce::uint8 alpha)
{
    return juce::Colour(argb).withAlpha(alpha);
}

}  // namespace

// Turns a weekday counted from Sunday as 0 into a grid column. With Monday first, Wednesday moves
// from 3 to 2, while Sunday becomes -1 and wraps to the last column, 6.
int ToolbarCalendarComponent::firstColumn(int firstWeekday, int32_t firstDayOfWeek)
{
    int start = firstWeekday;
    if (firstDayOfWeek == 2) start -= 1;  // Monday first; every other start counts as Sunday
    return start == -1 ? 6 : start;
}

void ToolbarCalendarComponent::paint(juce::Graphics &g)
{
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int32_t first = 0, previous = 0, days = 0;
    // The C library counts years from 1900 and months from 0, hence the two additions.
    calendar_monthlayout(local.tm_year + 1900, local.tm_mon + 1, &first, &previous, &days);
    const int start = firstColumn(first, sysdateformat_firstdayofweek());
    const bool look = hasEnabledLook();
    const uint32_t dayOn = toolbarcontrol_colour(look ? "toolbar_enabled_on"
                                                      : "toolbar_disabled_inactive");
    const uint32_t dayOff = toolbarcontrol_colour(look ? "toolbar_enabled_off"
                                                       : "toolbar_disabled_inactive");
    const uint32_t day = calendar_hasitems(toolbarcontrol_currentview(item)) ? dayOn : dayOff;
    // Today starts as the ordinary day colour at alpha 204 of 255, or 80 percent. In an active
    // window status 2 or 1 replaces it; other values keep this dimmed colour.
    juce::Colour today = withAlpha(day, 204);
    if (isWindowActive()) {
        const int32_t status = calendar_gettodayindex();
        if (status == 2) today = juce::Colour(toolbarcontrol_colour("calendar_success"));
        if (status == 1) today = juce::Colour(toolbarcontrol_colour("lesson_step_circle"));
    }
    paintGrid(g, cx, cy, start, days, local.tm_mday, juce::Colour(day), today);
}

void ToolbarCalendarComponent::paintGrid(juce::Graphics &g, int cx, int cy, int start, int days,
                                         int todayDay, juce::Colour day, juce::Colour today)
{
    int d = 1;
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < 7; ++k) {
            // Cells before the start column are skipped in the first row without using up a day.
            // Six rows are enough for the longest case: start 6 and 31 days need 37 of the 42
            // cells.
            if ((j > 0 || k >= start) && d <= days) {
                g.setColour(d == todayDay ? today : day);
                // Cells are 2 by 3 pixels at steps of 3 and 4, which leaves one-pixel gaps. The
                // grid spans cx - 10 to cx + 10 and cy - 9 to cy + 14.
                g.fillRect(cx + 3 * k - 10, cy + 4 * j - 9, 2, 3);
                ++d;
            }
        }
    }
}

void ToolbarCalendarComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown() || e.mods.isAltDown()) return;
    object_method(itemObject, gensym("clicked"));
    repaint();
}

void toolbarcalendar_initclass(void) noexcept
{
    if (calendar_class) return;
    t_class *c = class_new("toolbarcalendar", as_method(calendar_new), nullptr,
                           sizeof(toolbarcalendar), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(calendar_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(calendar_clicked), "clicked");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) calendar_class = c;
}
