// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-as-template dialog's state with a recording view: the name and default choice from
   its notifications, a release on the save button saving through the template store (the file
   and the namespace's default are there after) and updating the view's commands, other clicks
   only closing it, and freeing removing the root view's click screen and the table entry. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/templates/templates_internal.h"
#include "browser/widgets/saveastemplate.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace saveastemplate_test {

// A view: its patcher as an attribute, its root as itself unless told, every message heard.
struct View {
    // The header stays the first member: object_alloc's result is used as a View while &view->ob
    // is handed out as the object, so both must be one address.
    t_object ob;
    t_object *patcher;
    // Null makes the view its own root, and view_said also reads that as the mark of a root view.
    t_object *root;
    // Borrowed from the fixture; a view with null here still answers but records nothing.
    std::vector<std::string> *heard;
};

// The root goes back through out, never as the return value, and a null out is allowed.
void *view_rootpatcherview(View *x, t_object **out) noexcept
{
    if (x->heard) x->heard->push_back("rootpatcherview");
    if (out) *out = x->root ? x->root : &x->ob;
    return nullptr;
}

// A handler is not told which message reached it, so each message gets its own instance, with
// Which as the index into names. The suffix tells the two views apart: "removeclickscreen (root)"
// can only come from the view that has no other root.
template <int Which>
void *view_said(View *x) noexcept
{
    // The order must match the registrations in view_class: 0 is the click screen, 1 the command
    // update.
    static const char *const names[] = {"removeclickscreen", "commandupdate"};
    if (x->heard)
        x->heard->push_back(std::string(names[Which]) + (x->root ? "" : " (root)"));
    return nullptr;
}

t_class *view_class()
{
    // The static makes the class on the first call only; later tests in the same run get that one
    // back.
    static t_class *c = test_class_new("zt_template_view", sizeof(View), [](t_class *k) {
        class_addcodemethod(k, as_method(view_rootpatcherview), "rootpatcherview");
        class_addcodemethod(k, as_method(view_said<0>), "removeclickscreen");
        class_addcodemethod(k, as_method(view_said<1>), "commandupdate");
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(View, patcher)));
    });
    return c;
}

// The default choice: "getvalueof" answers its value.
struct Choice {
    t_object ob;
    t_atom_long value;
};

// Answers with one integer atom, or with an error when there is nowhere to put it or atom_alloc
// fails.
t_zol_err choice_getvalueof(Choice *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    atom_setlong(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_class *choice_class()
{
    static t_class *c = test_class_new("zt_template_choice", sizeof(Choice), [](t_class *k) {
        class_addcodemethod(k, as_method(choice_getvalueof), "getvalueof");
    });
    return c;
}

class SaveAsTemplate : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The class has to be registered before object_new_typed can make a dialog of it by name.
        saveastemplate_initclass();
        view = static_cast<View *>(object_alloc(view_class()));
        view->heard = &heard;
        view->patcher = patcher();
        root = static_cast<View *>(object_alloc(view_class()));
        root->heard = &heard;
        view->root = &root->ob;
        // One class serves for the choice, the button and the window; the last two are only told
        // apart by their address.
        choice = static_cast<Choice *>(object_alloc(choice_class()));
        button = static_cast<Choice *>(object_alloc(choice_class()));
        dialog = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("saveastemplatewindow"), 0, nullptr));
        ASSERT_NE(nullptr, dialog);
        window = static_cast<Choice *>(object_alloc(choice_class()));
        ASSERT_EQ(ZOL_ERR_NONE, saveastemplate_attach(dialog, &view->ob, &window->ob,
                                                      &button->ob, &choice->ob));
    }
    void TearDown() override
    {
        // A test may have closed the dialog already, which leaves this pointer stale, so the table
        // is asked instead. The dialog goes before the views because its freeing still sends
        // messages to them.
        if (saveastemplate_findbyview(&view->ob)) object_free(dialog);
        for (t_object *o : {&view->ob, &root->ob, &choice->ob, &button->ob}) object_free(o);
        PatcherTest::TearDown();
    }
    // Sends the dialog a notification by hand; only the message and its data differ between calls.
    void tell(const char *message, void *data)
    {
        object_method(dialog, gensym("notify"), gensym("field"), gensym(message), nullptr, data);
    }

    View *view = nullptr;
    View *root = nullptr;
    Choice *choice = nullptr;
    Choice *button = nullptr;
    Choice *window = nullptr;  // freed with the dialog
    t_object *dialog = nullptr;
    // Both views write into this one list, so it also shows the order of messages between them.
    std::vector<std::string> heard;
};

TEST_F(SaveAsTemplate, TheSaveButtonSavesTheNameAndChoiceThenCloses)
{
    tell("searchtext", gensym("zt_Saved Template"));
    // "modified" carries no data, so the dialog has to ask the choice for its value; the 1 must be
    // in place before the notification.
    choice->value = 1;
    tell("modified", nullptr);
    EXPECT_EQ(dialog, saveastemplate_findbyview(&view->ob));
    object_method(dialog, gensym("clickscreen_mouseup"), &button->ob);
    EXPECT_EQ(nullptr, saveastemplate_findbyview(&view->ob));
    // The first entry has no suffix, so the update goes to the dialog's own view while saving;
    // closing then asks that view for its root and takes the click screen off there.
    EXPECT_EQ((std::vector<std::string>{"commandupdate", "rootpatcherview",
                                        "removeclickscreen (root)"}),
              heard);
    EXPECT_EQ(gensym("zt_Saved Template"), templates_getdefault(gensym("box")));
    const int16_t folder = templates_findfile("zt_Saved Template.zolpat");
    ASSERT_NE(0, folder);
    char name[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(folder, "zt_Saved Template.zolpat", name));
    // The file and the default outlast the dialog, so both are taken back here, or they could leak
    // into later tests.
    std::filesystem::remove(name);
    templates_setdefault(gensym(""), gensym("box"));
}

TEST_F(SaveAsTemplate, OtherClicksOnlyClose)
{
    struct Case {
        const char *name;
        bool viaMouseUp;
    };
    // The first round uses the dialog from SetUp; the second finds null and builds its own.
    for (const Case &c : {Case{"released elsewhere", true}, Case{"clicked outside", false}}) {
        SCOPED_TRACE(c.name);
        if (!dialog) {
            dialog = static_cast<t_object *>(
                object_new_typed(gensym("box"), gensym("saveastemplatewindow"), 0, nullptr));
            // No window is passed this time: the one from SetUp was freed together with the first
            // dialog.
            ASSERT_EQ(ZOL_ERR_NONE,
                      saveastemplate_attach(dialog, &view->ob, nullptr, &button->ob, &choice->ob));
        }
        heard.clear();
        tell("searchtext", gensym("zt_never"));
        if (c.viaMouseUp) object_method(dialog, gensym("clickscreen_mouseup"), &choice->ob);
        else object_method(dialog, gensym("clickinscreen"));
        // The click has freed the dialog, so the pointer is dropped; that is also what makes the
        // next round build a new one.
        dialog = nullptr;
        EXPECT_EQ(nullptr, saveastemplate_findbyview(&view->ob));
        // The missing "commandupdate" shows that the save path was not taken, though a name had
        // been typed.
        EXPECT_EQ((std::vector<std::string>{"rootpatcherview", "removeclickscreen (root)"}),
                  heard);
        EXPECT_EQ(0, templates_findfile("zt_never.zolpat"));
    }
}

TEST_F(SaveAsTemplate, ABlankNameIsTheStoresErrorAndTheViewStillUpdates)
{
    ConsoleCapture console;
    // Called directly with no name typed: the save runs without a click, so the dialog stays open
    // and nothing is asked of the root.
    saveastemplate_save(dialog);
    EXPECT_EQ(1u, console.count("can't create template with a blank name"));
    EXPECT_EQ(std::vector<std::string>{"commandupdate"}, heard);
}

TEST_F(SaveAsTemplate, OneDialogPerViewAndBadArguments)
{
    t_object *second = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("saveastemplatewindow"), 0, nullptr));
    ASSERT_NE(nullptr, second);
    // Making a second dialog is fine; it is attaching it to a view that already has one that is
    // refused.
    EXPECT_EQ(ZOL_ERR_DUPLICATE, saveastemplate_attach(second, &view->ob, nullptr, nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, saveastemplate_attach(second, nullptr, nullptr, nullptr, nullptr));
    // A view is passed where a dialog is expected, so the first argument's class is checked too.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR,
              saveastemplate_attach(&view->ob, &root->ob, nullptr, nullptr, nullptr));
    object_free(second);  // never entered: the open one stays
    EXPECT_EQ(dialog, saveastemplate_findbyview(&view->ob));
    tell("modified", nullptr);  // a choice that answers: nothing else happens
    tell("searchtext", nullptr);
    // This covers the refused attaches and the freeing of the second dialog as well: none of them
    // sent the views a message.
    EXPECT_TRUE(heard.empty());
}

}  // namespace saveastemplate_test
}  // namespace
