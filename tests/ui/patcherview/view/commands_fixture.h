// SPDX-License-Identifier: GPL-3.0-or-later
/* What the view command tests share: a real framed patcher view (its window is made, never
   shown) whose command updater exists, so that its toolbar refreshes can be counted after an
   idle pass of the system queue; object boxes of "zptest" with their components; an owner
   with chosen hooks; and sending a command by name. */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/atoms.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace commands_fixture {

using patcher_fixture::boxes_of;
using patcher_fixture::make_box;
using recording_owner::Owner;

class CommandsTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        sysqelem_initclass();  // the view makes its command updater only with the class
        p = patcher();
        view = viewOf({obj_atom(p)});
        ASSERT_NE(nullptr, view);
        x = reinterpret_cast<PatcherView *>(view);
        ASSERT_NE(nullptr, x->commandupdater);
        ASSERT_NE(nullptr, x->patcherframe);
        object_attr_setlong(view, gensym("locked"), 0);
        idlePass();  // nothing left over from the making
    }
    void TearDown() override
    {
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        for (Owner *o : owners) object_free(&o->ob);
        owners.clear();
        PatcherTest::TearDown();
    }
    t_object *viewOf(std::vector<t_atom> atoms)
    {
        auto *v = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                           int32_t(atoms.size()), atoms.data()));
        if (v) views.push_back(v);
        return v;
    }
    // Gives v an owner with these hooks (code hooks, then typed ones such as commands).
    Owner *own(t_object *v, const std::vector<std::string> &code,
               const std::vector<std::string> &typed = {})
    {
        Owner *o = recording_owner::make(code, typed);
        owners.push_back(o);
        object_attr_setobj(v, gensym("owner"), &o->ob);
        return o;
    }
    t_object *box(const std::string &name, double left = 20, double top = 20)
    {
        t_object *b = make_box(p, "zptest " + name, left, top);
        EXPECT_NE(nullptr, x->canvas->findBoxComponent(b)) << name;
        return b;
    }
    void select(const std::vector<t_object *> &boxes)
    {
        SelectedComponentSet &set = x->canvas->getSelectedBoxes();
        set.deselectAll();
        for (t_object *b : boxes)
            if (BoxComponent *c = x->canvas->findBoxComponent(b)) set.addToSelection(c);
    }
    size_t boxCount() const { return boxes_of(p).size(); }
    void send(t_object *v, const char *command, std::vector<t_atom> atoms = {})
    {
        object_method_typed(v, gensym(command), int32_t(atoms.size()), atoms.data(), nullptr);
    }
    void send(const char *command, std::vector<t_atom> atoms = {}) { send(view, command, atoms); }
    // One pass of the system queue, whatever time has gone by since the last.
    static void idlePass()
    {
        const double interval = sysqelem_getinterval();
        sysqelem_setinterval(-1.0);
        sysqelem_service();
        sysqelem_setinterval(interval);
    }
    int rebuilds() const { return x->patcherframe->getToolbarRebuilds(); }
    // Toolbar refreshes that one idle pass makes now.
    int refreshesAtNextPass()
    {
        const int before = rebuilds();
        idlePass();
        return rebuilds() - before;
    }
    t_object *controller() const { return jpatcher_get_controller(p); }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr, *view = nullptr;
    PatcherView *x = nullptr;
    std::vector<t_object *> views;
    std::vector<Owner *> owners;
};

}  // namespace commands_fixture
