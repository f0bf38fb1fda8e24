// SPDX-License-Identifier: GPL-3.0-or-later
/* What the toolbar control tests share: an interface file whose top toolbar holds the title,
   search, zoom and export-target controls (and another that holds a recording probe control,
   a control without a class and one whose class makes no component), the theme colours they
   paint with, a stand-in patcher view (title, zoom factor, owner, focus, patcher, window), a
   stand-in window that answers "getassoc", an application bound to "zol" with an
   "activewindow", and a fixture that frames the view, optionally in an active window.
   A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/unibrowser.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/held_focus.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/windows/front_window.h"
#include "support/gui/hang_guard.h"
#include "tests/ui/windows/view_attrs.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbarcontrol.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_jpopupmenu.h"
#include "zol_path.h"

namespace toolbarcontrol_fixture {

struct StandInView {
    t_object ob;
    t_object *patcher;
    t_symbol *toolbarid;
    t_symbol *title;
    double zoomfactor;
    t_object *owner;
    t_object *window;
    t_ptr_int focus;  // answered to "hasfocus"
    char toolbarvisible;
    int focusAsked;   // times "hasfocus" was asked: the title asks at each paint
};

inline void *view_getwind(StandInView *x, t_object **out) noexcept
{
    if (out) *out = x->window;
    return nullptr;
}

inline void *view_hasfocus(StandInView *x) noexcept
{
    ++x->focusAsked;
    return reinterpret_cast<void *>(x->focus);
}

inline void *view_visible(StandInView *, t_symbol *, t_ptr_int) noexcept
{
    return reinterpret_cast<void *>(1);
}

inline t_class *view_class()
{
    static t_class *c = test_class_new("zp_tc_view", sizeof(StandInView), [](t_class *k) {
        class_addcodemethod(k, as_method(view_visible), "toolbarcommandvisible");
        class_addcodemethod(k, as_method(view_getwind), "getwind");
        class_addcodemethod(k, as_method(view_hasfocus), "hasfocus");
        add_field_attr(k, "patcher", "object", offsetof(StandInView, patcher));
        add_toolbar_attrs<StandInView>(k);
        add_field_attr(k, "title", "symbol", offsetof(StandInView, title));
        add_field_attr(k, "zoomfactor", "float64", offsetof(StandInView, zoomfactor));
        add_field_attr(k, "owner", "object", offsetof(StandInView, owner));
    });
    return c;
}

// A window: "getassoc" answers the object a test names.
struct StandInWindow {
    t_object ob;
    t_object *assoc;
};

inline void *window_getassoc(StandInWindow *x) noexcept
{
    return x->assoc;
}

inline t_class *window_class()
{
    static t_class *c = test_class_new("zp_tc_window", sizeof(StandInWindow), [](t_class *k) {
        class_addcodemethod(k, as_method(window_getassoc), "getassoc");
    });
    return c;
}

// The application bound to "zol" while a test runs.
struct StandInApp {
    t_object ob;
    t_object *activewindow;
};

inline t_class *app_class()
{
    static t_class *c = test_class_new("zp_tc_app", sizeof(StandInApp), [](t_class *k) {
        add_field_attr(k, "activewindow", "object", offsetof(StandInApp, activewindow));
    });
    return c;
}

template <class T>
struct Made {
    explicit Made(t_class *c) : x(static_cast<T *>(object_alloc(c))) {}
    ~Made() { object_free(x); }
    Made(const Made &) = delete;
    Made &operator=(const Made &) = delete;
    t_object *object() const { return &x->ob; }
    T *operator->() const { return x; }
    T *x;
};

struct View : Made<StandInView> {
    explicit View(const char *set = "zp_tc_group") : Made(view_class())
    {
        x->patcher = nullptr;
        x->toolbarid = gensym(set);
        x->title = gensym("");
        x->zoomfactor = 1.0;
        x->owner = nullptr;
        x->window = nullptr;
        x->focus = 0;
        x->toolbarvisible = 1;
        x->focusAsked = 0;
    }
};

inline const char *interface_text()
{
    return R"({"interface": {
    "commands": [{"message": "zp_tc_cmd", "label": "Cmd", "target": "zp_tc_nobody"}],
    "menus": [{"id": "zp_tc_menu", "label": "Menu", "commands": ["zp_tc_cmd"]}],
    "controls": [
        {"id": "zp_tc_title", "classname": "toolbartitle", "length": 220},
        {"id": "zp_tc_search", "classname": "toolbarsearchbar", "length": 160,
         "extra": "Search here"},
        {"id": "zp_tc_plainsearch", "classname": "toolbarsearchbar", "length": 160},
        {"id": "zp_tc_zoom", "classname": "viewzoommenu", "length": 90, "minlength": 70},
        {"id": "zp_tc_export", "classname": "wexotargetmenu", "length": 150},
        {"id": "zp_tc_probe", "classname": "zp_tc_probeclass", "length": 120},
        {"id": "zp_tc_missing", "classname": "zp_tc_noclass"},
        {"id": "zp_tc_null", "classname": "zp_tc_nullclass"}
    ],
    "toolbars": [
        {"id": "zp_tc_top", "commands": ["zp_tc_title", "zp_tc_search", "zp_tc_zoom", "zp_tc_export"]},
        {"id": "zp_tc_bottom", "commands": ["zp_tc_probe", "zp_tc_missing", "zp_tc_null",
                                           "zp_tc_cmd", "zp_tc_menu", "zp_tc_plainsearch"]}
    ],
    "toolbargroups": [{"id": "zp_tc_group", "toolbar": "zp_tc_bottom", "toptoolbar": "zp_tc_top"}],
    "colors": [
        {"id": "toolbar_background_active", "oncolor": [10, 20, 30, 255]},
        {"id": "toolbar_background_inactive", "oncolor": [40, 50, 60, 255]},
        {"id": "toolbar_enabled_on", "oncolor": [250, 200, 0, 255]},
        {"id": "toolbar_enabled_off", "oncolor": [200, 200, 200, 255]},
        {"id": "toolbar_disabled_active", "oncolor": [90, 90, 90, 255]},
        {"id": "toolbar_disabled_inactive", "oncolor": [70, 70, 70, 255]},
        {"id": "toolbar_searchbar_background", "oncolor": [20, 60, 20, 255]},
        {"id": "toolbar_searchbar_text", "oncolor": [240, 240, 100, 255]},
        {"id": "toolbar_searchbar_hilite", "oncolor": [0, 0, 200, 255]},
        {"id": "toolbar_searchbar_emptytext", "oncolor": [120, 120, 160, 255]},
        {"id": "zp_tc_half", "oncolor": [1.0, 0.5, 0.25, 0.5]}
    ]
}})";
}

inline juce::Colour argb(uint32_t packed)
{
    return juce::Colour(packed);
}

inline juce::Colour rgb(int r, int g, int b)
{
    return juce::Colour(static_cast<juce::uint8>(r), static_cast<juce::uint8>(g),
                        static_cast<juce::uint8>(b));
}

// Colours drawn with antialiasing: a pixel counts when it is close.
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 8)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels of the image (within the rectangle) close to the colour.
inline int countNear(const juce::Image &image, juce::Colour colour, juce::Rectangle<int> area,
                     int tolerance = 40)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

using HangGuard = MenuHangGuard;

// The open popup's window: the showing desktop component the toolkit names "menu".
inline juce::Component *menu_window()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

inline void press(juce::Component *window, int key)
{
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, 0);
}

// An item the open popup drew highlighted.
struct Heard {
    std::string text;
    int id;
    int ticked;
};

inline void hear(void *data, const char *text, int32_t id, int32_t, int32_t ticked, int32_t,
                 void *)
{
    static_cast<std::vector<Heard> *>(data)->push_back({text ? text : "", id, ticked});
}

/* Runs open, which shows a popup and waits for it, while a person walks the popup: `downs`
   presses of the down key, each waited on until its item is drawn highlighted, then the key
   `last` (Return chooses, Escape dismisses). What was drawn highlighted, in order. A window
   holds the focus meanwhile, or the popup would close itself at its first look. */
inline std::vector<Heard> walkPopup(const std::function<void()> &open, int downs, int last)
{
    HeldFocus focus;
    auto heard = std::make_shared<std::vector<Heard>>();
    jpopupmenu_sethighlightcallback(hear, heard.get());
    juce::MessageManager::callAsync([heard, downs, last] {
        gui_wait::waitFor([] { return menu_window() != nullptr; });
        for (int i = 0; i < downs; ++i) {
            const size_t before = heard->size();
            press(menu_window(), juce::KeyPress::downKey);
            gui_wait::waitFor([&] { return heard->size() > before; });
        }
        press(menu_window(), last);
    });
    {
        HangGuard guard;
        open();
    }
    jpopupmenu_sethighlightcallback(nullptr, nullptr);
    return *heard;
}

// Runs the message loop until what was posted before this call has run.
inline void flushMessages()
{
    auto done = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    gui_wait::waitFor([done] { return *done; });
}

inline juce::MouseEvent mouseEventOn(juce::Component &c, juce::ModifierKeys mods = {})
{
    return gui_events::still_event(&c, c.getLocalBounds().getCentre().toFloat(), mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::Time::getCurrentTime(), 1);
}

class ControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jmenu_init();
        folder.addFile("zolinterface.json", interface_text());
        path = id_of(folder.path());
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", path));
        app = static_cast<StandInApp *>(object_alloc(app_class()));
        app->activewindow = nullptr;
        savedApp = gensym("zol")->s_thing;
        gensym("zol")->s_thing = &app->ob;
        windowObject = static_cast<StandInWindow *>(object_alloc(window_class()));
        windowObject->assoc = nullptr;
    }
    void TearDown() override
    {
        if (!toolkit) return;
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        if (window) window->clearContentComponent();
        window.reset();
        frame.reset();
        views.clear();
        unibrowser_close();
        if (windowObject) object_free(windowObject);
        windowObject = nullptr;
        if (app) {
            gensym("zol")->s_thing = savedApp;
            object_free(app);
            app = nullptr;
        }
        for (t_object *p : patchers) object_free(p);
        patchers.clear();
    }
    // A view that outlives the frame, whose controls may be attached to it.
    View &newView(const char *set = "zp_tc_group")
    {
        views.push_back(std::make_unique<View>(set));
        return *views.back();
    }
    // The frame of the view; the view's window is the stand-in window.
    PatcherFrameComponent &make(View &view, int width = 700)
    {
        view->window = &windowObject->ob;
        frame = std::make_unique<PatcherFrameComponent>(view.object());
        frame->setSize(width, 400);
        return *frame;
    }
    // The display says the window is active before the toolkit has handled the focus it
    // gained; that hands the keyboard to the window itself, away from whatever a click gave it
    // meanwhile. Once the keyboard is inside the window, that has happened.
    bool windowHasTheKeyboard() const
    {
        return window && window->isActiveWindow() && window->hasKeyboardFocus(true);
    }
    // The frame inside a top-level window brought to the front, waited on until it is active.
    bool activeWindow()
    {
        window = front_window::show("controls", *frame, {60, 60});
        const bool active = gui_wait::waitFor([this] { return windowHasTheKeyboard(); });
        // The focus events the display sends with the activation (and for windows gone
        // before) are handled before the test puts the focus anywhere, so that none takes the
        // focus back afterwards: a round trip brings in all the display has sent so far.
        juce::ModifierKeys::getCurrentModifiersRealtime();
        flushMessages();
        for (int edge : {0, 1})
            if (PatcherToolbarComponent *t = frame->getToolbar(edge)) t->updateItemStates();
        return active;
    }
    t_object *patcher()
    {
        patchers.push_back(static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr)));
        return patchers.back();
    }
    PatcherToolbarItemComponent *item(int edge, const char *name) const
    {
        return frame->getToolbar(edge)->findItem(gensym(name));
    }
    template <class C>
    C *control(int edge, const char *name) const
    {
        PatcherToolbarItemComponent *found = item(edge, name);
        return found ? dynamic_cast<C *>(found->getControlComponent()) : nullptr;
    }
    // The component painted alone, at its size.
    static juce::Image snapshot(juce::Component &c)
    {
        return c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder folder;
    int16_t path = 0;
    StandInApp *app = nullptr;
    t_object *savedApp = nullptr;
    StandInWindow *windowObject = nullptr;
    std::vector<t_object *> patchers;
    std::vector<std::unique_ptr<View>> views;
    std::unique_ptr<PatcherFrameComponent> frame;
    std::unique_ptr<juce::DocumentWindow> window;
};

}  // namespace toolbarcontrol_fixture
