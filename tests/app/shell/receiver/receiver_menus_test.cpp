// SPDX-License-Identifier: GPL-3.0-or-later
/* "updatemenu": a menu about to open is refreshed for the object associated with the front
   window, through the menus' own refresh; without a front window the commands meant for its
   object are greyed. */
#include <gtest/gtest.h>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"

namespace {
namespace receiver_menus_test {

// Stands in for the object behind a window. The t_object comes first so that a pointer to the
// struct serves as an object pointer.
struct Assoc {
    t_object ob;
    t_ptr_int answer;  // to "updatecommand"
};

// Holds a plain pointer to its associated object and doesn't own it; the test frees both.
struct Window {
    t_object ob;
    t_object *assoc;
};

// The handler's result travels as a pointer, so the number is cast into one; 0 becomes null.
void *assoc_updatecommand(Assoc *x, t_symbol *, int32_t *) noexcept
{
    return reinterpret_cast<void *>(x->answer);
}

void *window_getassoc(Window *x) noexcept
{
    return x->assoc;
}

t_class *assoc_class()
{
    static t_class *const c = test_class_new("zptestmenuassoc", sizeof(Assoc), [](t_class *k) {
        class_addcodemethod(k, as_method(assoc_updatecommand), "updatecommand");
    });
    return c;
}

t_class *window_class()
{
    static t_class *const c = test_class_new("zptestmenuwindow", sizeof(Window), [](t_class *k) {
        class_addcodemethod(k, as_method(window_getassoc), "getassoc");
    });
    return c;
}

TEST(ReceiverMenus, AMenuAboutToOpenAsksTheFrontWindowsObject)
{
    t_object *zol = zol_receiver();
    ASSERT_NE(nullptr, zol);
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_rmenu_cmd");
    // The target "owner" ties the command to the front window's object, which is why it is greyed
    // when there is no such window.
    fields.target = gensym("owner");
    t_jcommand *command = jcommand_new(&fields);
    ASSERT_NE(nullptr, command);
    t_atom name;
    atom_setsym(&name, gensym("zp_rmenu_cmd"));
    t_jmenu *menu = jmenu_new(gensym("zp_rmenu"), gensym("zp_rmenu"), 1, &name);
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(1u, menu->items.size());
    // The item is kept by pointer, as its enabled flag is both preset and read for each case.
    t_jmenuitem *item = menu->items.at(0);

    auto *assoc = static_cast<Assoc *>(object_alloc(assoc_class()));
    auto *window = static_cast<Window *>(object_alloc(window_class()));
    ASSERT_NE(nullptr, assoc);
    ASSERT_NE(nullptr, window);
    window->assoc = &assoc->ob;
    struct Case {
        const char *name;
        bool front;      // a front window
        t_ptr_int answer;
        bool before;
        bool after;
    };
    // The first three cases start from the opposite of the expected state, so the refresh has to
    // change the item. In the last the object would answer 1, yet the item stays greyed: without a
    // front window that answer doesn't count.
    const Case cases[] = {
        {"the object answers 0", true, 0, true, false},
        {"the object answers 1", true, 1, false, true},
        {"no front window: the owner's commands are greyed", false, 0, true, false},
        {"no front window, greyed stays greyed", false, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        assoc->answer = c.answer;
        item->enabled = c.before;
        // Both branches set the attribute, so no case inherits the window of the one before; a
        // count of 0 clears it.
        if (c.front) object_attr_setobj(zol, gensym("activewindow"), &window->ob);
        else object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
        object_method(zol, gensym("updatemenu"), menu);
        EXPECT_EQ(c.after, item->enabled);
    }
    // The window is cleared from the receiver before it is freed, so that "activewindow" doesn't
    // keep naming a dead object.
    object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
    object_free(window);
    object_free(assoc);
}

}  // namespace receiver_menus_test
}  // namespace
