// SPDX-License-Identifier: GPL-3.0-or-later
/* What the edit controller tests share: a patcher with three boxes ("obj-a" at 10 10,
   "obj-b" at 10 50, "obj-c" at 10 90, each 50 by 20), its controller and undo manager, a
   recording view that the controller issues its edits from, a listener that hears the
   transaction notices the view is told, and the system timer on a time the test moves. */
#pragma once

#include <string>
#include <vector>

#include "patcher_fixture.h"
#include "patcher/document/editing/undo_internal.h"
#include "support/clock_fixture.h"
#include "support/recording_view.h"

namespace controller_fixture {

using namespace patcher_fixture;

struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    std::string m = message->s_name;
    if (m == "begintransaction" || m == "endtransaction") x->heard->push_back(m);
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpnotices", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        return made;
    }();
    return c;
}

inline t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

inline std::vector<double> rect_of(t_object *box, const char *which = "patching_rect")
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym(which), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

class ControllerTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        clock_fixture::fake_now = fresh_test_time();
        systimer_settimesource(clock_fixture::fake_time);
        p = patcher();
        open(p);
    }
    void TearDown() override
    {
        if (listener) {
            object_detach_byptr(listener, view->object());
            object_free(listener);
        }
        listener = nullptr;
        delete view;
        view = nullptr;
        PatcherTest::TearDown();
        systimer_settimesource(nullptr);
    }
    // Takes patcher as the one under test: its controller, manager and boxes a, b, c.
    void open(t_object *patcher)
    {
        p = patcher;
        controller = controller_of(p);
        manager = jpatchercontroller_getundomanager(controller);
        a = make_box(p, "zptest a", 10, 10, "obj-a");
        b = make_box(p, "zptest b", 10, 50, "obj-b");
        c = make_box(p, "zptest c", 10, 90, "obj-c");
    }
    // A view the controller works from, whose transaction notices the test hears.
    void watch()
    {
        view = new RecordingView(p);
        jpatchercontroller_setpatcherview(controller, view->object());
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        listener->heard = &heard;
        object_attach_byptr_register(listener, view->object(), gensym("nobox"));
    }
    static void advance(double ms) { clock_fixture::fake_now += ms; }
    t_atom_long call(const char *message, std::vector<t_atom> atoms)
    {
        return send_typed(controller, message, std::move(atoms));
    }
    t_atom_long ask(const char *question)
    {
        return reinterpret_cast<t_ptr_int>(object_method(controller, gensym(question)));
    }
    std::string ask_text(const char *question)
    {
        return static_cast<const char *>(object_method(controller, gensym(question)));
    }
    // An answer given as a symbol ("topundocategory").
    std::string ask_symbol(const char *question)
    {
        return static_cast<t_symbol *>(object_method(controller, gensym(question)))->s_name;
    }
    // One "setboxrect" that opens its own step, as a drag does per mouse move.
    t_atom_long move(t_object *box, double x, double y, int32_t flags = 1)
    {
        return call("setboxrect", {sym_atom("patching_rect"), long_atom(flags), obj_atom(box),
                                   float_atom(x), float_atom(y),
                                   float_atom(50), float_atom(20)});
    }
    t_atom_long undos() { return undomanager_count(manager, 0); }
    t_atom_long redos() { return undomanager_count(manager, 1); }
    t_object *top_step() { return undomanager_getstep(manager, 0, 0); }
    t_object *p = nullptr, *controller = nullptr, *manager = nullptr;
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
    RecordingView *view = nullptr;
    Listener *listener = nullptr;
    std::vector<std::string> heard;
};

}  // namespace controller_fixture
