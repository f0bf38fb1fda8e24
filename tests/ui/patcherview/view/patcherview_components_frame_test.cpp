// SPDX-License-Identifier: GPL-3.0-or-later
/* Frame access of patcher views: a view in a tab has no frame of its own and finds the one of
   its window's root view, unless asked not to search; the frame shows and removes a click
   screen on the view's request. */
#include <gtest/gtest.h>

#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/atoms.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"

namespace {

// Makes real patcher views and asks them by message for their frame and for a click screen. viewOf
// notes each view it makes, and TearDown frees those views before the recording window and the
// base fixture's own objects. One test gives a second view a window whose assoc is the root view
// and compares the searching lookup with the one that does not search. The other follows a click
// screen on one root view from its making to its removal.
class FrameAccess : public patcher_fixture::PatcherTest {
protected:
    void TearDown() override
    {
        // Newest first: the tab view goes before the root view that its window names through
        // assoc, and both go before that window.
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        if (window) object_free(&window->ob);
        PatcherTest::TearDown();
    }
    t_object *viewOf(std::vector<t_atom> atoms)
    {
        auto *v = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                           int32_t(atoms.size()), atoms.data()));
        if (v) views.push_back(v);
        return v;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_object *> views;
    recording_owner::Owner *window = nullptr;
};

TEST_F(FrameAccess, TabViewFindsTheRootViewsFrame)
{
    t_object *p = patcher();
    t_object *root = viewOf({obj_atom(p)});
    ASSERT_NE(nullptr, root);
    PatcherFrameComponent *rootFrame = reinterpret_cast<PatcherView *>(root)->patcherframe;
    ASSERT_NE(nullptr, rootFrame);
    window = recording_owner::make({"assoc"});
    // The link the search follows: from the tab view to its window, and from there through assoc
    // to the root view and its frame.
    window->assoc = root;
    t_object *tab = viewOf({obj_atom(p), sym_atom("jwind"), obj_atom(&window->ob)});
    ASSERT_NE(nullptr, tab);
    ASSERT_EQ(nullptr, reinterpret_cast<PatcherView *>(tab)->patcherframe);

    juce::Component *out = nullptr;
    object_method(tab, gensym("getframecomponent"), &out);
    EXPECT_EQ(rootFrame, out);
    // Filled beforehand, so that the null expected below must have been written by the method and
    // is not just the value out started with.
    out = rootFrame;
    object_method(tab, gensym("getframecomponent_nosearch"), &out);
    EXPECT_EQ(nullptr, out);
    object_method(root, gensym("getframecomponent"), &out);
    EXPECT_EQ(rootFrame, out);
}

TEST_F(FrameAccess, ClickScreenComesAndGoes)
{
    t_object *root = viewOf({obj_atom(patcher())});
    ASSERT_NE(nullptr, root);
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(root)->patcherframe;
    ASSERT_NE(nullptr, frame);
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    EXPECT_EQ(nullptr, object_method(root, gensym("addclickscreen"), root, word(1), word(0),
                                     word(0), word(0)));
    ASSERT_NE(nullptr, frame->getClickScreen());
    EXPECT_EQ(frame, frame->getClickScreen()->getParentComponent());
    object_method(root, gensym("removeclickscreen"));
    EXPECT_EQ(nullptr, frame->getClickScreen());
}

}  // namespace
