// SPDX-License-Identifier: GPL-3.0-or-later
/* What the canvas tests share: a stand-in view with the attributes a canvas reads ("locked",
   "presentation", "grid", "unlockedinteraction", "viewownswindow") that records the
   attributes it hears changed and counts "resizenotify" and "updatelookandfeel"; a patcher of test boxes; a listener
   that records the events it hears under a name; pixels of a component's snapshot. */
#pragma once

// The window-manager names of a test window need the X headers, before any toolkit include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace canvas_fixture {

struct TestView {
    t_object ob;
    char locked, presentation, grid, unlockedinteraction, viewownswindow, ismappingenabled;
    char gridsnap, snaptoobjects;
    long resizes;
    long lookandfeels;
    std::vector<std::string> *heard;
    std::vector<std::string> *messages;  // "startdrag", "enddrag", "commandupdate", ...
    double minimumviewspan[4];
    t_object *owner;
    char autolockunselected, operateselected;
    PatcherComponent *canvas;  // set by CanvasTest: "canvastoscreen" maps through it
};

inline void *view_new() noexcept;

inline void *view_resizenotify(TestView *x) noexcept
{
    ++x->resizes;
    return nullptr;
}

inline void *view_updatelookandfeel(TestView *x) noexcept
{
    ++x->lookandfeels;
    return nullptr;
}

// As a patcher view does, the canvas reads the mode again when a mode attribute changes.
inline t_zol_err view_notify(TestView *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg != gensym("attr_modified") || !data) return ZOL_ERR_NONE;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (x->canvas && ViewMode::isModeAttribute(name)) x->canvas->refreshMode();
    if (name && x->heard) x->heard->push_back(name->s_name);
    return ZOL_ERR_NONE;
}

template <int Which>
inline void *view_message(TestView *x) noexcept
{
    static const char *const names[] = {"startdrag", "enddrag", "commandupdate",
                                        "visiblecanvasrectnotify", "startmoveboxes",
                                        "endmoveboxes"};
    x->messages->push_back(names[Which]);
    // The drag and command notices also go where the attribute changes go, to show the order.
    if (Which < 3 && x->heard) x->heard->push_back(names[Which]);
    return nullptr;
}

// "updatecommand" with its command name, as "updatecommand:name".
inline void *view_updatecommand(TestView *x, t_symbol *name) noexcept
{
    x->messages->push_back(std::string("updatecommand:") + (name ? name->s_name : ""));
    return nullptr;
}

// "keymessage_begin" and "keymessage_end" with the object they bracket.
template <int Begin>
inline void *view_keymessage(TestView *x, t_object *) noexcept
{
    x->messages->push_back(Begin ? "keymessage_begin" : "keymessage_end");
    return nullptr;
}

// Patcher point to screen pixel through the test's canvas, as the real view maps it.
inline void *view_canvastoscreen(TestView *x, double px, double py, int32_t *sx,
                                 int32_t *sy) noexcept
{
    if (!x->canvas) return nullptr;
    const juce::Point<int> s = x->canvas->mapToScreen(x->canvas->mapFromPatcher({px, py}));
    if (sx) *sx = s.x;
    if (sy) *sy = s.y;
    return nullptr;
}

inline void view_free(TestView *x) noexcept
{
    object_detach_byptr(x, x);
    object_unregister(x);
    delete x->heard;
    delete x->messages;
}

inline t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolcanvastestview", as_method(view_new), as_method(view_free),
                                  sizeof(TestView), nullptr, 0, 0);
        class_addmethod(made, as_method(view_notify), "notify", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_resizenotify), "resizenotify", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_updatelookandfeel), "updatelookandfeel", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<0>), "startdrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<1>), "enddrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<2>), "commandupdate", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<3>), "visiblecanvasrectnotify", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<4>), "startmoveboxes", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_message<5>), "endmoveboxes", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_updatecommand), "updatecommand", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_keymessage<1>), "keymessage_begin", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(view_keymessage<0>), "keymessage_end", ZOL_ARG_CANT, 0);
        class_addcodemethod(made, as_method(view_canvastoscreen), "canvastoscreen");
        t_symbol *chr = gensym("char");
        for (auto [name, offset] :
             {std::pair<const char *, size_t>{"locked", offsetof(TestView, locked)},
              {"presentation", offsetof(TestView, presentation)},
              {"grid", offsetof(TestView, grid)},
              {"unlockedinteraction", offsetof(TestView, unlockedinteraction)},
              {"viewownswindow", offsetof(TestView, viewownswindow)},
              {"ismappingenabled", offsetof(TestView, ismappingenabled)},
              {"gridsnap", offsetof(TestView, gridsnap)},
              {"snaptoobjects", offsetof(TestView, snaptoobjects)},
              {"autolockunselected", offsetof(TestView, autolockunselected)},
              {"operateselected", offsetof(TestView, operateselected)}})
            class_addattr(made, attr_offset_new(name, chr, 0, nullptr, nullptr, long(offset)));
        t_symbol *obj = gensym("object");
        class_addattr(made, attr_offset_new("owner", obj, 0, nullptr, nullptr,
                                            long(offsetof(TestView, owner))));
        class_addattr(made, attribute_new("selectedboxes", obj, 0, nullptr, nullptr));
        class_addattr(made, attribute_new("selectedlines", obj, 0, nullptr, nullptr));
        class_addattr(made, attribute_new("editbox", obj, 0, nullptr, nullptr));
        class_addattr(made, attribute_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr));
        class_addattr(made, attr_offset_array_new("minimumviewspan", gensym("float64"), 4, 0,
                                                  nullptr, nullptr, 0,
                                                  long(offsetof(TestView, minimumviewspan))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline void *view_new() noexcept
{
    auto *x = static_cast<TestView *>(object_alloc(view_class()));
    if (!x) return nullptr;
    x->heard = new std::vector<std::string>();
    x->messages = new std::vector<std::string>();
    x->viewownswindow = 1;
    // A view hears its own attribute changes, as a patcher view does.
    object_register(gensym("nobox"), symbol_unique(), x);
    object_attach_byptr(x, x);
    return x;
}

inline TestView *make_view()
{
    view_class();
    return static_cast<TestView *>(view_new());
}

// One event name per call, with the listener's name: "name:event".
struct RecordingListener : PatcherComponentListener {
    RecordingListener(std::string n, std::vector<std::string> *log) : name(std::move(n)), log(log) {}
    void note(const char *event) { log->push_back(name + ":" + event); }
    void outletEntered(PatcherComponent *) override { note("outletEntered"); }
    void outletLeft(PatcherComponent *) override { note("outletLeft"); }
    void inletEntered(PatcherComponent *) override { note("inletEntered"); }
    void inletLeft(PatcherComponent *) override { note("inletLeft"); }
    void boxEntered(PatcherComponent *) override { note("boxEntered"); }
    void boxLeft(PatcherComponent *) override { note("boxLeft"); }
    void cordEntered(PatcherComponent *) override { note("cordEntered"); }
    void cordLeft(PatcherComponent *) override { note("cordLeft"); }
    void lockedCordEntered(PatcherComponent *) override { note("lockedCordEntered"); }
    void lockedCordLeft(PatcherComponent *) override { note("lockedCordLeft"); }
    void cordComponentRemoved(PatcherComponent *, CordComponent *) override { note("cordComponentRemoved"); }
    std::string name;
    std::vector<std::string> *log;
};

// A patcher, its stand-in view and a canvas on them; the toolkit runs for the test.
class CanvasTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        view = make_view();
        canvas = std::make_unique<PatcherComponent>(p, &view->ob);
        view->canvas = canvas.get();
        canvas->setSize(400, 300);
    }
    void TearDown() override
    {
        view->canvas = nullptr;
        canvas.reset();
        object_free(view);
        PatcherTest::TearDown();
    }
    std::vector<std::string> &heard() { return *view->heard; }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    TestView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
};

inline juce::Colour pixel(const juce::Image &image, int x, int y)
{
    return image.getPixelAt(x, y);
}

// A box's rectangle of the given attribute, and a cord's bends, as plain values.
inline std::array<double, 4> rectOf(t_object *box, const char *which = "patching_rect")
{
    std::array<double, 4> r{};
    object_attr_getdouble_array(box, gensym(which), 4, r.data());
    return r;
}

inline std::vector<double> midpointsOf(t_object *cord)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (object_attr_getvalueof(cord, gensym("midpoints"), &ac, &av) == ZOL_ERR_NONE && av) {
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
    }
    return out;
}

}  // namespace canvas_fixture
