// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys on the canvas of a real patcher view, with the application's own key command table: a
   one-key command made by "definecommand" inserts its object at the mouse. */
#include "canvas_keys_fixture.h"

#include "app/shell/keydispatch.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "ui/patcherview/patcherview_object.h"
#include "zol_jbox.h"
#include "zol_linklist.h"

namespace {
namespace canvas_keys_view_test {

using canvas_keys_fixture::key;

// Opens a real view on an empty patcher, takes the canvas out of it and hands that canvas key
// presses directly. The key command table, the set of held keys and the screenMouse hook live
// outside the fixture, so they are cleared or saved before the view exists and put back after it
// is gone. The object a key inserts is then looked up in the patcher's own box list.
class RealView : public ::testing::Test {
protected:
    void SetUp() override
    {
        keycommand_clear();
        canvas_keys::heldKeys().clear();
        savedMouse = PatcherComponent::screenMouse;
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        view = jpatcher_newview(patcher, nullptr);
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        ASSERT_NE(nullptr, canvas);
        object_attr_setlong(view, gensym("locked"), 0);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no patcher
        // to free.
        if (patcher) object_free(patcher);  // takes its view along
        keycommand_clear();
        canvas_keys::heldKeys().clear();
        PatcherComponent::screenMouse = savedMouse;
    }
    // Held by the fixture itself, so the toolkit is up before SetUp opens the view and still up
    // while TearDown frees it.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    PatcherComponent::ScreenMouse savedMouse = nullptr;
};

TEST_F(RealView, ADefinedKeyInsertsItsObjectAtTheMouse)
{
    t_atom define[6];
    atom_setsym(&define[0], gensym("n"));
    atom_setsym(&define[1], gensym("patcher"));
    atom_setsym(&define[2], gensym("insertobj"));
    atom_setsym(&define[3], gensym("newobj"));
    atom_setsym(&define[4], gensym("@text"));
    atom_setsym(&define[5], gensym("receive zol_keys_insert"));
    object_method_typed(gensym("zol")->s_thing, gensym("definecommand"), 6, define, nullptr);
    // Static, so that the lambda below can read it without a capture.
    static juce::Point<int> mouse;
    mouse = canvas->getLayerHost()->localPointToGlobal(canvas->mapFromPatcher({140, 70}));
    PatcherComponent::screenMouse = [] { return mouse; };

    EXPECT_TRUE(canvas->keyPressed(key('N', 0, 'n')));
    // Stops the test here if no box was made, since the next lines use the first one.
    ASSERT_EQ(1, linklist_getsize(jpatcher_boxlist(patcher)));
    t_object *box = jpatcher_get_firstobject(patcher);
    EXPECT_EQ(gensym("receive"), object_classname(jbox_get_object(box)));
    double rect[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
    // The mouse sits on a whole pixel, so the position may differ from 140 by rounding.
    EXPECT_NEAR(140, rect[0], 1);
    EXPECT_NEAR(70, rect[1], 1);
    // Held, the key is the system's repeat: no second object.
    EXPECT_FALSE(canvas->keyPressed(key('N', 0, 'n', true)));
    EXPECT_EQ(1, linklist_getsize(jpatcher_boxlist(patcher)));
}

}  // namespace canvas_keys_view_test
}  // namespace
