// SPDX-License-Identifier: GPL-3.0-or-later
/* The window rectangle a document asks for is where its content shows, menu bar or not, and a
   save writes where the content is now: saved and opened again, a window stays where it was. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_loader.h"
#include "zol_patcher.h"

namespace window_rect_test {

using Rect = std::vector<double>;

std::string document_with(const Rect &r)
{
    return "{ \"patcher\" : { \"fileversion\" : 1, \"rect\" : [ " + std::to_string(r[0]) + ", " +
           std::to_string(r[1]) + ", " + std::to_string(r[2]) + ", " + std::to_string(r[3]) +
           " ], \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"print\", "
           "\"id\" : \"obj-1\", \"patching_rect\" : [ 20, 20, 60, 22 ] } } ] } }";
}

Rect rect_of(t_object *patcher)
{
    Rect r(4, 0.0);
    object_attr_getdouble_array(patcher, gensym("rect"), 4, r.data());
    return r;
}

// The "rect" the patcher writes into its saved dictionary.
Rect written_rect(t_object *patcher)
{
    std::unique_ptr<t_dictionary, void (*)(t_dictionary *)> d(
        dictionary_new(), [](t_dictionary *x) { object_free(x); });
    jpatcher_appendtodictionary(patcher, d.get());
    t_dictionary *p = nullptr;
    dictionary_getdictionary(d.get(), gensym("patcher"), reinterpret_cast<t_object **>(&p));
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!p || dictionary_getatoms(p, gensym("rect"), &ac, &av) != ZOL_ERR_NONE || ac != 4)
        return {};
    return {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
            atom_getfloat(av + 3)};
}

// A bar of one menu, so the patcher's window shows a menu bar.
t_jmenu *bar_menu()
{
    static t_jmenu *const menu = [] {
        t_jcommand_fields fields = {};
        fields.name = gensym("zp_rect_command");
        fields.label = fields.name;
        fields.target = gensym("zol");
        t_jcommand *command = jcommand_new(&fields);
        t_atom name;
        atom_setsym(&name, command->name);
        return jmenu_new(gensym("zp_rect_menu"), gensym("Rect"), 1, &name);
    }();
    return menu;
}

class WindowRect : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (!IsSkipped()) setApplicationBar({bar_menu()});
    }
    void TearDown() override
    {
        close();
        WindowTest::TearDown();
    }

    // Opens the document in its window and waits until the window is on the screen.
    PatcherComponent *open(const std::string &text)
    {
        close();
        patcher = jpatcher_load_frombuffer("rect.zolpat", 0, text.data(), text.size(), 0, nullptr);
        if (!patcher) return nullptr;
        object_method(patcher, gensym("vis"));
        auto *view = static_cast<t_object *>(
            object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
        if (!view) return nullptr;
        auto *c = dynamic_cast<PatcherComponent *>(
            static_cast<juce::Component *>(object_method(view, gensym("patchercomponent"))));
        if (!c || !gui_wait::waitFor([c] { return c->isShowing(); })) return nullptr;
        return c;
    }
    void close()
    {
        if (patcher) object_free(patcher);
        patcher = nullptr;
    }

    t_object *patcher = nullptr;
};

TEST_F(WindowRect, TheContentShowsWhereTheDocumentSaysAndTheSaveWritesThatPlace)
{
    const Rect cases[] = {{100, 100, 400, 300}, {40, 60, 640, 480}, {300, 200, 250, 180}};
    for (const Rect &asked : cases) {
        SCOPED_TRACE(testing::PrintToString(asked));
        PatcherComponent *c = open(document_with(asked));
        ASSERT_NE(nullptr, c);
        juce::Component *window = c->getTopLevelComponent();
        // The menu bar came with the native window: the window grew by it, upwards.
        ASSERT_NE(nullptr, dynamic_cast<juce::DocumentWindow *>(window));
        EXPECT_NE(nullptr, static_cast<juce::DocumentWindow *>(window)->getMenuBarComponent());
        EXPECT_EQ(asked, rect_of(patcher));
        EXPECT_EQ(asked, written_rect(patcher));
        // The window itself starts above the content, by its bar.
        EXPECT_LT(window->getScreenY(), int(asked[1]));
    }
}

TEST_F(WindowRect, AMovedWindowIsSavedWhereItIsAndOpensThereAgain)
{
    PatcherComponent *c = open(document_with({100, 100, 400, 300}));
    ASSERT_NE(nullptr, c);
    juce::Component *window = c->getTopLevelComponent();
    window->setTopLeftPosition(window->getX() + 30, window->getY() + 20);
    const Rect moved = {130, 120, 400, 300};
    ASSERT_TRUE(gui_wait::waitFor([&] { return rect_of(patcher) == moved; }))
        << testing::PrintToString(rect_of(patcher));
    Rect saved = written_rect(patcher);
    EXPECT_EQ(moved, saved);
    // Saved and opened again, three times: it never creeps by the menu bar.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(nullptr, open(document_with(saved)));
        EXPECT_EQ(moved, rect_of(patcher));
        saved = written_rect(patcher);
        EXPECT_EQ(moved, saved);
    }
}

}  // namespace window_rect_test
