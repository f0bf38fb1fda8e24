// SPDX-License-Identifier: GPL-3.0-or-later
/* A window's top toolbar with audio power on, the meter lit with its thumb at unity, the
   transport on beat 2 of 3/4 and this month's calendar, beside the grid of a leap February.
   With ZOL_STATUS_SCREENSHOT_FILE set, the window as it paints itself and that grid are written
   to that PNG file. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cstdlib>

#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"
#include "zol_attr.h"

namespace {
namespace toolbarcontrol_status_screenshot_test {

using namespace toolbarcontrol_status_fixture;

class LeapFebruary : public juce::Component {
public:
    LeapFebruary() { setSize(40, 40); }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colour(toolbarcontrol_colour("toolbar_background_active")));
        int32_t first = 0, previous = 0, days = 0;
        calendar_monthlayout(2024, 2, &first, &previous, &days);
        ToolbarCalendarComponent::paintGrid(
            g, 20, 20, ToolbarCalendarComponent::firstColumn(first, 1), days, 14,
            juce::Colour(toolbarcontrol_colour("toolbar_enabled_off")),
            juce::Colour(toolbarcontrol_colour("calendar_success")));
    }
};

class StatusScreenshot : public StatusTest {};

TEST_F(StatusScreenshot, AudioOnMeterLitTransportOnBeatTwoAndCalendars)
{
    View &view = servedView("zp_st_mix");
    framed(view);
    ASSERT_TRUE(activeWindow());
    auto *power = status<ToolbarAudioPowerComponent>("zp_st_power");
    auto *meter = status<ToolbarMeterSliderComponent>("zp_st_meter");
    auto *transport = status<ToolbarTransportComponent>("zp_st_transport");
    auto *calendar = status<ToolbarCalendarComponent>("zp_st_calendar");
    ASSERT_NE(nullptr, power);
    ASSERT_NE(nullptr, meter);
    ASSERT_NE(nullptr, transport);
    ASSERT_NE(nullptr, calendar);
    power->mouseDown(pressAt(*power, centreOf(*power)));
    EXPECT_EQ(1, object_attr_getlong(owner, gensym("started")));
    auto *x = reinterpret_cast<toolbarmeterslider *>(meter->getItemObject());
    const double peaks[2] = {-2.0, 1.0};
    object_attr_setdouble_array(x->audioMeter, gensym("peakvalue"), 2, peaks);
    meter->tick();
    EXPECT_EQ(100, meter->getValue());
    t_itm *itm = reinterpret_cast<toolbartransport *>(transport->getItemObject())->itm;
    itm_settimesignature(itm, 3, 4);
    object_attr_setfloat(itm, gensym("tempo"), 1.0);
    itm_resume(itm);
    itm_seek(itm, itm_getticks(itm), 480 + 240);
    calendar_additem("/tmp/zp_st_today.zolpat", "today", gensym("JSON"),
                     gensym("completed_lesson"));

    const juce::Image shown = window->createComponentSnapshot(window->getLocalBounds());
    LeapFebruary february;
    const juce::Image grid = february.createComponentSnapshot(february.getLocalBounds());
    // The power icon's mark in the audio colour, the meter's thumb in the enabled colour.
    const juce::Image icon = snapshot(*power);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("audiocolor")),
                     icon.getPixelAt(icon.getWidth() / 2, icon.getHeight() / 2)));

    itm_pause(itm);
    itm_settimesignature(itm, 4, 4);
    object_attr_setfloat(itm, gensym("tempo"), 120.0);
    itm_seek(itm, itm_getticks(itm), 0.0);

    const char *file = std::getenv("ZOL_STATUS_SCREENSHOT_FILE");
    if (!file) return;
    const juce::Rectangle<int> strip = shown.getBounds().withHeight(120);
    juce::Image picture(juce::Image::ARGB, strip.getWidth() + 60, strip.getHeight(), true);
    // Pixel by pixel: a drawing context made here would be counted apart from the toolkit's.
    for (int y = 0; y < strip.getHeight(); ++y)
        for (int px = 0; px < strip.getWidth(); ++px)
            picture.setPixelAt(px, y, shown.getPixelAt(px, y));
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int px = 0; px < grid.getWidth(); ++px)
            picture.setPixelAt(strip.getWidth() + 10 + px, 10 + y, grid.getPixelAt(px, y));
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

}  // namespace toolbarcontrol_status_screenshot_test
}  // namespace
