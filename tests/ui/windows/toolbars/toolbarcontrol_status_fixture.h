// SPDX-License-Identifier: GPL-3.0-or-later
/* What the tests of the state controls share: an interface whose top toolbar holds audio
   power, the output meter, the transport and the calendar, the theme colours they paint with,
   an audio power icon (white ground, black mark) on the search path, and a fixture that frames
   a view of a fresh top-level patcher, optionally served by a mixer owner. A file including
   this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "browser/database/calendar.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "outside/mixer_internal.h"
#include "support/gui/mouse_events.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"

namespace toolbarcontrol_status_fixture {

using namespace toolbarcontrol_fixture;

inline const char *status_interface()
{
    return R"({"interface": {
    "controls": [
        {"id": "zp_st_power", "classname": "toolbaraudiopower", "length": 40},
        {"id": "zp_st_meter", "classname": "toolbarmeterslider", "length": 40},
        {"id": "zp_st_transport", "classname": "toolbartransport", "length": 40},
        {"id": "zp_st_calendar", "classname": "toolbarcalendar", "length": 40}
    ],
    "toolbars": [
        {"id": "zp_st_top", "commands": ["zp_st_power", "zp_st_meter", "zp_st_transport",
                                         "zp_st_calendar"]},
        {"id": "zp_st_bottom", "commands": []}
    ],
    "toolbargroups": [{"id": "zp_st_group", "toolbar": "zp_st_bottom", "toptoolbar": "zp_st_top"}],
    "colors": [
        {"id": "toolbar_background_active", "oncolor": [10, 20, 30, 255]},
        {"id": "toolbar_background_inactive", "oncolor": [40, 50, 60, 255]},
        {"id": "toolbar_enabled_on", "oncolor": [250, 200, 0, 255]},
        {"id": "toolbar_enabled_off", "oncolor": [200, 200, 200, 255]},
        {"id": "toolbar_disabled_active", "oncolor": [90, 90, 90, 255]},
        {"id": "toolbar_disabled_inactive", "oncolor": [70, 70, 70, 255]},
        {"id": "audiocolor", "oncolor": [0, 200, 80, 255]},
        {"id": "local_audiocolor", "oncolor": [230, 120, 0, 255]},
        {"id": "calendar_success", "oncolor": [0, 220, 0, 255]},
        {"id": "lesson_step_circle", "oncolor": [0, 90, 255, 255]}
    ]
}})";
}

inline const char *power_icon()
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
           R"(<rect x="0" y="0" width="16" height="16" fill="#ffffff"/>)"
           R"(<rect x="4" y="4" width="8" height="8" fill="#000000"/></svg>)";
}

enum Edge { top = 1 };

class StatusTest : public ControlTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jmenu_init();
        folder.addFile("zolinterface.json", status_interface());
        folder.addFile("audiopower.svg", power_icon());
        path = id_of(folder.path());
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", path));
        path_addpath(path, 0, 0);
        app = static_cast<StandInApp *>(object_alloc(app_class()));
        app->activewindow = nullptr;
        savedApp = gensym("zol")->s_thing;
        gensym("zol")->s_thing = &app->ob;
        windowObject = static_cast<StandInWindow *>(object_alloc(window_class()));
        windowObject->assoc = nullptr;
        mixer_initclasses();
        calendar_quit();
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        if (path) path_removepath(path);
        calendar_quit();
    }
    // A view of a fresh top-level patcher; with a name, the engine serves it under that name.
    View &servedView(const char *uniquename = nullptr)
    {
        View &view = newView("zp_st_group");
        view->patcher = patcher();
        if (uniquename) owner = mixerowner_serve(view->patcher, gensym(uniquename));
        return view;
    }
    PatcherFrameComponent &framed(View &view)
    {
        return make(view, 400);
    }
    // The frame and its window go; the view and its patcher stay.
    void closeFrame()
    {
        if (window) window->clearContentComponent();
        window.reset();
        frame.reset();
    }
    template <class C>
    C *status(const char *name)
    {
        return control<C>(top, name);
    }
    template <class T>
    T *objectOf(ToolbarControlComponent *c)
    {
        return c ? reinterpret_cast<T *>(c->getItemObject()) : nullptr;
    }

    mixerowner *owner = nullptr;
};

// A press at a point of the component, with a click count and modifiers.
inline juce::MouseEvent pressAt(juce::Component &c, juce::Point<float> at, int clicks = 1,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return gui_events::still_event(&c, at, mods, juce::MouseInputSource::defaultPressure,
                                   juce::Time::getCurrentTime(), clicks);
}

// Runs free while the registry names any client freed still attached: whether it named object.
inline bool freedStillAttached(const std::function<void()> &free, t_object *object)
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void *>(object));
    ConsoleCapture console;
    const int32_t was = registry_getdebug();
    registry_setdebug(1);
    free();
    registry_setdebug(was);
    return console.joined().find(std::string("object ") + address +
                                 " was freed but was still attached") != std::string::npos;
}

inline juce::Point<float> centreOf(juce::Component &c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
const juce::ModifierKeys altLeft =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

}  // namespace toolbarcontrol_status_fixture
