// SPDX-License-Identifier: GPL-3.0-or-later
/* The least patcher view: "insertobj" makes the box its atoms describe at the point given. */
#include <gtest/gtest.h>

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_linklist.h"

namespace {

TEST(PatcherView, InsertobjMakesTheBoxAtThePoint)
{
    juce::ScopedJuceInitialiser_GUI toolkit;  // the view's canvas is a toolkit component
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    auto *view = jpatcher_newview(patcher, nullptr);
    ASSERT_NE(nullptr, view);
    t_atom atoms[3];
    atom_setsym(&atoms[0], gensym("newobj"));
    atom_setsym(&atoms[1], gensym("@text"));
    atom_setsym(&atoms[2], gensym("receive zol_view_insert"));
    t_pt where = {125.0, 65.0};
    auto *box = static_cast<t_object *>(object_method(
        view, gensym("insertobj"), reinterpret_cast<void *>(static_cast<t_ptr_int>(3)), atoms,
        &where));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, linklist_getsize(jpatcher_boxlist(patcher)));
    EXPECT_EQ(gensym("receive"), object_classname(jbox_get_object(box)));
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(125.0, rect[0]);
    EXPECT_EQ(65.0, rect[1]);
    // Without a class to make, nothing is made.
    atom_setlong(&atoms[0], 3);
    EXPECT_EQ(nullptr, object_method(view, gensym("insertobj"),
                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(3)), atoms,
                                     &where));
    object_free(patcher);  // takes its view along
}

}  // namespace
