// SPDX-License-Identifier: GPL-3.0-or-later
/* What the window object's tests share: a recording owner standing in for a patcher view (the
   document attributes a window reads and sets, a frame component of the test's to show, and
   every message the window sends it, in order, and "reference", "reference_enable" and
   "showunibrowser" as a command target or application would), a bare owner with none of
   those attributes or methods, a fixture that starts the toolkit, skips without a display and
   frees the windows a test made, the window-manager names a display without a window manager
   lacks, and a stand-in compositing manager. Main thread.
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

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "support/message_fixture.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_binbuf.h"

namespace window_owner {

/* While it lives, the display has a compositing manager as far as windows can tell: a
   connection of its own owns the selection a compositing manager owns, so half-transparent
   windows are allowed. Made while the toolkit runs, which has loaded the X library. */
class StandInCompositor {
public:
    StandInCompositor()
    {
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        display = x->xOpenDisplay(nullptr);
        if (!display) return;
        ::Atom selection = x->xInternAtom(display, "_NET_WM_CM_S0", False);
        owner = x->xCreateWindow(display, x->xDefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                 InputOnly, nullptr, 0, nullptr);
        x->xSetSelectionOwner(display, selection, owner, CurrentTime);
        x->xSync(display, False);
    }
    ~StandInCompositor()
    {
        if (!display) return;
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        x->xDestroyWindow(display, owner);
        x->xCloseDisplay(display);
    }
    StandInCompositor(const StandInCompositor &) = delete;
    StandInCompositor &operator=(const StandInCompositor &) = delete;

private:
    ::Display *display = nullptr;
    ::Window owner = 0;
};

struct OwnerObject {
    t_object ob;
    double windowrect[4];
    double rect[4];
    double visiblecanvasrect[4];
    double bgcolor[4];
    t_symbol *title;
    t_symbol *filepath;
    char dirty;
    char hashorizscroll;
    char hasvertscroll;
    char visible;
    char listwindow;
    juce::Component *frame;        /* the test's; null: no frame */
    t_object *window;              /* the window scripts reach through this view */
    std::vector<std::string> *heard;
};

inline void note(OwnerObject *x, const std::string &what)
{
    if (x->heard) x->heard->push_back(what);
}

inline void *owner_getcomponent(OwnerObject *x, juce::Component **out) noexcept
{
    note(x, "getcomponent");
    if (out) *out = x->frame;
    return nullptr;
}

inline void *owner_getframecomponent(OwnerObject *x, juce::Component **out) noexcept
{
    if (out) *out = x->frame;
    return nullptr;
}

template <const char *Name>
void *owner_record(OwnerObject *x) noexcept
{
    note(x, Name);
    return nullptr;
}

inline void *owner_scrollto(OwnerObject *x, void *point, void *flag) noexcept
{
    note(x, std::string("scrollto ") + (point ? "point" : "none") + " " +
                std::to_string(reinterpret_cast<t_ptr_int>(flag)));
    return nullptr;
}

inline void *owner_anything(OwnerObject *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    note(x, message_fixture::message_text(s, ac, av));
    return nullptr;
}

inline void *owner_window(OwnerObject *x, t_object *patcher, t_atom_long ac, t_atom *av) noexcept
{
    if (x->window) object_method(x->window, gensym("window"), patcher, ac, av);
    return nullptr;
}

// Enables what it is asked about with a mark of its own: 7 for "reference", else 0.
inline void *owner_reference_enable(OwnerObject *, t_symbol *what) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(what == gensym("reference") ? 7 : 0));
}

inline void *owner_ignore(OwnerObject *) noexcept
{
    return nullptr;
}

inline constexpr char recreate_invis[] = "recreate_invis";
inline constexpr char recreate_vis[] = "recreate_vis";
inline constexpr char fullscreen_entered[] = "fullscreen_entered";
inline constexpr char fullscreen_exited[] = "fullscreen_exited";
inline constexpr char reference[] = "reference";
inline constexpr char showunibrowser[] = "showunibrowser";

// full: with the document attributes; else a bare owner that answers only with its frame.
inline t_class *owner_class(bool full)
{
    auto make = [](const char *name, bool attributes) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(OwnerObject), nullptr, 0);
        class_addcodemethod(c, as_method(owner_getcomponent), "getcomponent");
        class_addcodemethod(c, as_method(owner_getframecomponent), "getframecomponent");
        class_addcodemethod(c, as_method(owner_record<recreate_invis>), "recreate_invis");
        class_addcodemethod(c, as_method(owner_record<recreate_vis>), "recreate_vis");
        class_addcodemethod(c, as_method(owner_record<fullscreen_entered>), "fullscreen_entered");
        class_addcodemethod(c, as_method(owner_record<fullscreen_exited>), "fullscreen_exited");
        class_addcodemethod(c, as_method(owner_scrollto), "scrollto");
        class_addcodemethod(c, as_method(owner_window), "window");
        class_addmethod(c, as_method(owner_anything), "anything", ZOL_ARG_GIMME, 0);
        for (const char *ignored : {"patchernotify", "boxnotify", "linenotify"})
            class_addmethod(c, as_method(owner_ignore), ignored, ZOL_ARG_GIMME, 0);
        if (attributes) {
            class_addcodemethod(c, as_method(owner_record<reference>), "reference");
            class_addcodemethod(c, as_method(owner_record<showunibrowser>), "showunibrowser");
            class_addcodemethod(c, as_method(owner_reference_enable), "reference_enable");
            t_symbol *f64 = gensym("float64");
            struct Rect {
                const char *name;
                size_t offset;
            };
            for (const Rect &r : {Rect{"windowrect", offsetof(OwnerObject, windowrect)},
                                  Rect{"rect", offsetof(OwnerObject, rect)},
                                  Rect{"visiblecanvasrect",
                                       offsetof(OwnerObject, visiblecanvasrect)},
                                  Rect{"bgcolor", offsetof(OwnerObject, bgcolor)}})
                class_addattr(c, attr_offset_array_new(r.name, f64, 4, 0, nullptr, nullptr, 0,
                                                       static_cast<int32_t>(r.offset)));
            struct Char {
                const char *name;
                size_t offset;
            };
            for (const Char &ch : {Char{"dirty", offsetof(OwnerObject, dirty)},
                                   Char{"hashorizscroll", offsetof(OwnerObject, hashorizscroll)},
                                   Char{"hasvertscroll", offsetof(OwnerObject, hasvertscroll)},
                                   Char{"visible", offsetof(OwnerObject, visible)},
                                   Char{"listwindow", offsetof(OwnerObject, listwindow)}})
                class_addattr(c, attr_offset_new(ch.name, gensym("char"), 0, nullptr, nullptr,
                                                 static_cast<int32_t>(ch.offset)));
            class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                             offsetof(OwnerObject, title)));
            class_addattr(c, attr_offset_new("filepath", gensym("symbol"), 0, nullptr, nullptr,
                                             offsetof(OwnerObject, filepath)));
        }
        class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *const full_class = make("zptestwindowowner", true);
    static t_class *const bare_class = make("zptestbareowner", false);
    return full ? full_class : bare_class;
}

/* An owner made for one test; freed with the fixture unless the test frees it. */
class Owner {
public:
    explicit Owner(bool full = true)
    {
        self = static_cast<OwnerObject *>(object_alloc(owner_class(full)));
        self->heard = &heard;
        self->title = gensym("");
        self->filepath = gensym("");
        for (double &part : self->bgcolor) part = 1.0;
        self->windowrect[2] = self->windowrect[3] = 200.0;
    }
    ~Owner() { free(); }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;
    t_object *object() const { return self ? &self->ob : nullptr; }
    OwnerObject *operator->() const { return self; }
    void free()
    {
        if (self) object_free(self);
        self = nullptr;
    }
    /* What it heard of the given kind since the last take. */
    std::vector<std::string> take()
    {
        std::vector<std::string> got;
        got.swap(heard);
        return got;
    }
    size_t count(const std::string &what) const
    {
        size_t n = 0;
        for (const std::string &h : heard) n += h == what;
        return n;
    }
    std::vector<std::string> heard;

private:
    OwnerObject *self;
};

inline t_jwind *window_of(t_object *window)
{
    return reinterpret_cast<t_jwind *>(window);
}

inline ZolTopLevelWindow *component_of(t_object *window)
{
    ZolTopLevelWindow *c = nullptr;
    object_method(window, gensym("getcomponent"), &c);
    return c;
}

/* Atoms from text ("flags nogrow float"). */
inline std::vector<t_atom> atoms_of(const char *text)
{
    t_atom atoms[64];
    int32_t ac = 64;
    atoms_fromtext(text, &ac, atoms);
    return std::vector<t_atom>(atoms, atoms + ac);
}

/* Sends the window a "window" message of text, as the patcher does for a view. */
inline void script(t_object *window, const char *text)
{
    std::vector<t_atom> atoms = atoms_of(text);
    object_method(window, gensym("window"), nullptr, static_cast<t_atom_long>(atoms.size()),
                  atoms.data());
}

/* The message buffer as text, messages ended by ";". */
inline std::string buffer_text(t_binbuf *b)
{
    std::string text;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (!text.empty()) text += " ";
        text += atom_gettype(&a) == atomtype_semi ? ";" : message_fixture::atom_text(&a);
    }
    return text;
}

inline std::string savewindow_text(t_object *window)
{
    t_binbuf *b = binbuf_new();
    object_method(window, gensym("savewindow"), b, gensym("#Q"));
    std::string text = buffer_text(b);
    object_free(b);
    return text;
}

/* The toolkit for one test, the display check and the windows it made, freed first. Its
   windows are made while the application's bar is empty (other tests' menus stay in it),
   unless a test puts a bar of its own there with setApplicationBar. */
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();
        savedBar = jmenubar_swapapplication({});
        barSaved = true;
    }
    void TearDown() override
    {
        for (t_object *w : windows) object_free(w);
        windows.clear();
        if (barSaved) jmenubar_swapapplication(savedBar);
        barSaved = false;
    }
    void setApplicationBar(std::vector<t_jmenu *> bar) { jmenubar_swapapplication(bar); }
    /* A window of owner, kept until the test ends. */
    t_object *open(Owner &owner)
    {
        t_atom a;
        atom_setobj(&a, owner.object());
        auto *w = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        if (w) windows.push_back(w);
        return w;
    }
    void close(t_object *w)
    {
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (*it != w) continue;
            windows.erase(it);
            object_free(w);
            return;
        }
    }
    juce::Rectangle<int> mainArea() const
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }
    /* The content rectangle the window reports ("getrect"). */
    static juce::Rectangle<int> contentOf(t_object *w)
    {
        double r[4] = {0, 0, 0, 0};
        object_method(w, gensym("getrect"), r);
        return {static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]),
                static_cast<int>(r[3])};
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    std::vector<t_object *> windows;
    std::vector<t_jmenu *> savedBar;
    bool barSaved = false;
};

}  // namespace window_owner
