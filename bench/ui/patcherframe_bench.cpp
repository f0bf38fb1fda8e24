// SPDX-License-Identifier: GPL-3.0-or-later
/* One layout of a patcher window frame with four toolbars, the find bar and the message bar
   shown (every resize step of an animation lays the frame out once): under 0.2 ms; the same
   with the tab bar of three tabs in the canvas's place, in a real framed view. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstddef>
#include <memory>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

// A view as the frame asks it: its canvas, patcher and toolbar settings.
struct FrameView {
    // The header is the first member, so the address of ob is the address of the whole FrameView;
    // the fixture passes &view->ob to the frame and frees the view through its own pointer.
    t_object ob;
    t_object *patcher;
    t_symbol *toolbarid;
    char toolbarvisible;
    // Borrowed from the fixture, which holds the component by value; the view never deletes it.
    juce::Component *canvas;
};

void *frameview_canvas(FrameView *x) noexcept
{
    return x->canvas;
}

t_class *frameview_class()
{
    // The class is made and registered on the first call only. The benchmark library may run a
    // benchmark function several times, and each new fixture gets the same class.
    static t_class *c = [] {
        t_class *made = class_new("bench_frameview", nullptr, nullptr, sizeof(FrameView), nullptr, 0);
        class_addcodemethod(made, as_method(frameview_canvas), "patchercomponent");
        // An offset attribute reaches the field directly in the object's memory, so the type
        // symbol has to match the field: object for a pointer, symbol for a t_symbol pointer, char
        // for one byte. Change a field's type and its attribute together.
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(FrameView, patcher)));
        class_addattr(made, attr_offset_new("toolbarid", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(FrameView, toolbarid)));
        class_addattr(made, attr_offset_new("toolbarvisible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(FrameView, toolbarvisible)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Fixture {
    Fixture()
    {
        patcher = benchpatcher_new();
        view = static_cast<FrameView *>(object_alloc(frameview_class()));
        // The fields are filled before the frame is constructed on the view, so whatever the frame
        // asks of the view while it is being made finds them set.
        view->patcher = patcher;
        view->toolbarid = gensym("patchereditor");
        view->toolbarvisible = 1;
        view->canvas = &canvas;
        frame = std::make_unique<PatcherFrameComponent>(&view->ob);
        frame->setToolbarMode(1, false);
        for (int edge = 0; edge < 4; ++edge) frame->getToolbar(edge)->setVisible(true);
        // The message is posted before updateMessageBar, so that the refresh has something to
        // show.
        jpatcher_error_obtrusive(patcher, nullptr, "a message", nullptr, nullptr, nullptr);
        frame->updateMessageBar();
        frame->showFindBar(true, false);
        // Passing true moves components still being animated to their final positions at once, so
        // no animation is left to change the layout while the loop is timed.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        frame->setBounds(0, 0, 1024, 768);
    }
    ~Fixture()
    {
        // The frame was made on the view and must go first. Left to the unique_ptr, it would be
        // destroyed only after this body had freed the view and the patcher.
        frame.reset();
        object_free(view);
        object_free(patcher);
    }
    // Members are destroyed in reverse order, so the toolkit, declared first, outlives the canvas
    // and the frame. Keep it at the top.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component canvas;
    t_object *patcher = nullptr;
    FrameView *view = nullptr;
    std::unique_ptr<PatcherFrameComponent> frame;
};

// Alternating widths, as the steps of a window animation do.
void BM_FrameRelayout(benchmark::State &state)
{
    Fixture f;
    int step = 0;
    for (auto _ : state) {
        // step & 1 runs 0, 1, 0, 1, so the widths run 1024, 1058, 1024, 1058. JUCE ignores a
        // setSize to the size a component already has, so a constant width would leave nothing to
        // resize.
        f.frame->setSize(1024 + (step++ & 1) * 34, 768);
        f.frame->relayout(0);
    }
    state.counters["bars"] = double(f.frame->getAllBarsHeight());
}
ZOL_BENCH_TARGET(BM_FrameRelayout, "under 0.2 ms");
BENCHMARK(BM_FrameRelayout)->Unit(benchmark::kMicrosecond);

// A tab record as a patcher's tab list holds it: its name and the patcher it shows.
struct TabRecord {
    t_object ob;
    t_symbol *tabname;
    t_object *tabpatcher;
};

// Made once on first use, like frameview_class; the attributes are how a record's name and patcher
// are read without knowing this struct.
t_class *tabrecord_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("bench_tabrecord", nullptr, nullptr, sizeof(TabRecord), nullptr, 0);
        class_addattr(made, attr_offset_new("tabname", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(TabRecord, tabname)));
        class_addattr(made, attr_offset_new("tabpatcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(TabRecord, tabpatcher)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A real framed view of a patcher whose tab list shows the patcher itself and two others.
struct TabsFixture {
    TabsFixture()
    {
        jwind_initclass();
        root = benchpatcher_new();
        object_attr_setlong(root, gensym("showrootpatcherontab"), 0);  // the three records only
        const char *names[3] = {"main", "synth", "effects"};
        for (int i = 0; i < 3; ++i) {
            // Record 0 shows the root itself; records 1 and 2 show new patchers kept in others[0]
            // and others[1], hence the i - 1. Only those two are freed through others, as the root
            // has its own pointer.
            t_object *shown = i == 0 ? root : (others[i - 1] = benchpatcher_new());
            auto *r = static_cast<TabRecord *>(object_alloc(tabrecord_class()));
            r->tabname = gensym(names[i]);
            r->tabpatcher = shown;
            records[i] = &r->ob;
            // The records join the root's tab list before the view is opened, so the new view
            // finds all three.
            jpatcher_tab_add(root, records[i]);
        }
        view = jpatcher_newview(root, nullptr);
        // The frame is reached through the view and belongs to it; this pointer is only borrowed.
        // If no view was made it stays null, the rest of the set-up is skipped and tabCount
        // reports 0.
        frame = view ? reinterpret_cast<PatcherView *>(view)->patcherframe : nullptr;
        if (!frame) return;
        frame->setToolbarMode(1, false);
        for (int edge = 0; edge < 4; ++edge) frame->getToolbar(edge)->setVisible(true);
        jpatcher_error_obtrusive(root, nullptr, "a message", nullptr, nullptr, nullptr);
        frame->updateMessageBar();
        frame->showFindBar(true, false);
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        frame->setBounds(0, 0, 1024, 768);
    }
    ~TabsFixture()
    {
        // The view goes first, while the patchers and records it shows still exist. Each record
        // then leaves the root's list before it is freed, so the list never holds a dead record,
        // and the root goes last because jpatcher_tab_remove needs it.
        if (view) object_free(view);
        for (t_object *record : records) {
            jpatcher_tab_remove(root, record);
            object_free(record);
        }
        for (t_object *other : others) object_free(other);
        object_free(root);
    }
    int tabCount() const
    {
        // A missing frame, no tabbed component or one of another type all end as a null pointer
        // here, and so as a count of 0.
        auto *tabs = frame ? dynamic_cast<PatcherTabbedComponent *>(frame->getTabbedComponent())
                           : nullptr;
        return tabs ? tabs->getNumTabs() : 0;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr;
    t_object *others[2] = {};
    t_object *records[3] = {};
    t_object *view = nullptr;
    PatcherFrameComponent *frame = nullptr;
};

void BM_FrameRelayoutWithTabs(benchmark::State &state)
{
    // Asked before the fixture exists, so without a display neither the toolkit nor a window is
    // started.
    if (!window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    TabsFixture f;
    // This guards the loop in two ways: a null frame counts 0 tabs and is never dereferenced
    // below, and a frame without its three tabs is not timed as if it had them.
    if (f.tabCount() != 3) {
        state.SkipWithError("the framed view shows no three tabs");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The same two sizes as in BM_FrameRelayout, so the difference between the two results
        // comes from the framed view and its tabs, not from the resizing.
        f.frame->setSize(1024 + (step++ & 1) * 34, 768);
        f.frame->relayout(0);
    }
    state.counters["bars"] = double(f.frame->getAllBarsHeight());
    state.counters["tabs"] = double(f.tabCount());
}
ZOL_BENCH_TARGET(BM_FrameRelayoutWithTabs, "under 0.2 ms");
BENCHMARK(BM_FrameRelayoutWithTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
