// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's owner hooks: with the hook the owner's answer counts, without it the view does its
   own work. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/jpatcher_services.h"
#include "recording_owner.h"
#include "support/patcher_new.h"
#include "zol_attr.h"

namespace {

TEST(PatcherViewOwner, TitleComesFromTheOwnerWithTheAttribute)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    auto *with = recording_owner::make({"title"});
    with->title = gensym("owned");
    auto *view = jpatcher_newview(patcher, &with->ob);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(gensym("owned"), object_attr_getsym(view, gensym("title")));
    object_free(patcher);
    object_free(with);
}

}  // namespace
