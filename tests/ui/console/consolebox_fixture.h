// SPDX-License-Identifier: GPL-3.0-or-later
/* What the console list box and controller tests share: the toolkit, a real patcher view on
   screen, console list boxes made from their box text with their list component in that view,
   objects that post into the global console, the rows a box shows as text, and a menu chooser
   that records the items it is offered and answers a chosen id. Main thread. */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "support/patcher_new.h"
#include "ui/colors/clickscreen.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/consolemenu_internal.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace consolebox_fixture {

// The menu chooser's record: the texts offered, and the id it answers.
struct MenuAnswer {
    std::vector<std::string> offered;
    std::vector<int32_t> ids;
    int32_t answer = 0;
    int shown = 0;
    std::function<void()> during;  // run while the menu is up, as a user acting meanwhile
};

inline MenuAnswer &menu_answer()
{
    static MenuAnswer answer;
    return answer;
}

inline int32_t choose_from(const t_consolemenu_item *items, int32_t count)
{
    MenuAnswer &a = menu_answer();
    ++a.shown;
    a.offered.clear();
    a.ids.clear();
    for (int32_t i = 0; i < count; ++i) {
        a.offered.push_back(items[i].text ? items[i].text : "");
        a.ids.push_back(items[i].id);
    }
    if (a.during) {
        std::function<void()> once = std::move(a.during);
        a.during = nullptr;
        once();
    }
    return a.answer;
}

// A command sent to a console controller as its view passes it on; true when it was taken.
inline bool run_command(t_object *controller, const char *name)
{
    t_atom result;
    atom_setlong(&result, 0);
    return object_method_typed(controller, gensym(name), 0, nullptr, &result) == ZOL_ERR_NONE &&
           atom_getlong(&result) == 1;
}

// A press on a search row's click catcher (which: 1 the kind's, 4 the value's) in view, its
// menu answered with the id; the texts the menu offered.
inline std::vector<std::string> click_row(t_object *controller, t_object *view, int32_t row,
                                          int32_t which, int32_t answer)
{
    t_object *catcher = zolwindowcontroller_rowbox(controller, row, which);
    EXPECT_NE(nullptr, catcher);
    if (!catcher) return {};
    auto *listener = static_cast<t_object *>(object_attr_getobj(catcher, gensym("listener")));
    menu_answer() = MenuAnswer();
    menu_answer().answer = answer;
    auto fn = reinterpret_cast<t_clickscreen_fn>(zgetfn(listener, gensym("clickscreen_mousedown")));
    if (fn) fn(listener, catcher, view, 5.0, 5.0, 0);
    return menu_answer().offered;
}

class ConsoleBoxTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        zolwindowcontroller_initclass();
        menu_answer() = MenuAnswer();
        consolemenu_setchooser(choose_from);
        // Lines posted before the test (start-up's among them) are taken in, then cleared.
        t_zolwindow *console = zolwindow_singleton();
        for (int pass = 0; pass < 100 && postqueue_count(console->ring) > 0; ++pass)
            zolwindow_dequeue(console);
        zolwindow_clearnow(console);
        home = patcher();
        ASSERT_NE(nullptr, home);
        t_atom a[2];
        atom_setobj(&a[0], home);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        top = canvas->getTopLevelComponent();
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        top->setBounds(100, 100, 500, 400);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
    }
    void TearDown() override
    {
        consolemenu_setchooser(nullptr);
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) object_free(*it);
        boxes.clear();
        if (ownsWindow && top) top->removeFromDesktop();
        if (view) object_free(view);
        view = nullptr;
        PatcherTest::TearDown();
        zolwindow_clearnow(zolwindow_singleton());
    }
    // A list box of the attribute text, in the view at (10, 10), 300 by 200.
    t_object *box(const std::string &attributes)
    {
        const std::string text =
            "@zolclass zolviewerbox @patching_rect 10. 10. 300. 200. " + attributes;
        t_object *b = newobject_strformat(home, "%s", text.c_str());
        if (!b) return nullptr;
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        return b;
    }
    // An object of home that posts, and its box.
    t_object *poster(const std::string &name)
    {
        t_object *b = patcher_fixture::make_box(home, "zptest " + name);
        boxes_made.push_back(b);
        return b ? jbox_get_object(b) : nullptr;
    }
    // Waits, running the main-thread queue too, until done holds; false when it never does.
    static bool settles(const std::function<bool()> &done)
    {
        return gui_wait::waitFor([&done] {
            sched_dequeue();
            return done();
        });
    }
    // Waits until the box shows count rows; false when it never does.
    static bool shows(t_object *b, size_t count)
    {
        return settles([b, count] {
            const std::vector<t_zolwindow_line *> *rows = zolviewerbox_rows(b);
            return rows && rows->size() == count;
        });
    }
    static std::vector<std::string> texts(t_object *b)
    {
        std::vector<std::string> out;
        if (const std::vector<t_zolwindow_line *> *rows = zolviewerbox_rows(b))
            for (const t_zolwindow_line *line : *rows) out.push_back(line->text ? line->text : "");
        return out;
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *home = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
    std::vector<t_object *> boxes;
    std::vector<t_object *> boxes_made;
};

}  // namespace consolebox_fixture
