// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys on the canvas of a real patcher view, with the application's own key command table: a
   one-key command made by "definecommand" inserts its object at the mouse, and keys the view
   does not use reach the patcher's key objects. Set ZOL_KEYCOMMAND_SHOT to a file name to
   keep a picture of the inserted box. */
#include "canvas_keys_fixture.h"

#include <cstdlib>
#include <cmath>

#include "app/shell/keydispatch.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_jbox.h"
#include "support/message_fixture.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_linklist.h"

namespace {
namespace canvas_keys_view_test {

using canvas_keys_fixture::key;

// Types keys into the canvas of a real patcher view and checks what they do to the document. SetUp
// empties the shared key command table and the held-key record, then builds an unlocked view on an
// empty patcher. Each test defines its own command, replaces the mouse position seam and calls
// keyPressed. The outcome is read from the patcher's box list, from a listener on a key object's
// outlets and from a snapshot of the canvas. TearDown frees the document and then clears the
// shared state, so that nothing carries over into the next test.
class RealView : public ::testing::Test {
protected:
    void SetUp() override
    {
        keycommand_clear();
        canvas_keys::heldKeys().clear();
        // Kept before a test replaces screenMouse, so that the restore in TearDown brings back the
        // pointer source found here.
        seamsKept.keep();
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
        // SetUp can stop at its first assertion with the patcher still null, and TearDown runs
        // even then.
        if (patcher) object_free(patcher);  // takes its view along
        keycommand_clear();
        canvas_keys::heldKeys().clear();
        seamsKept.restore();
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    PatcherComponentSeams::Scoped seamsKept;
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
    // Static, so the lambda can read it without a capture and it is still there until TearDown
    // restores the seam.
    static juce::Point<int> mouse;
    // The insert has to undo this mapping: patcher (140, 70) becomes a layer host pixel, then a
    // screen point, and must come back as the box's top-left corner. The screen point is in whole
    // pixels, hence the tolerance of 1 below.
    mouse = canvas->getLayerHost()->localPointToGlobal(canvas->mapFromPatcher({140, 70}));
    PatcherComponent::seams().screenMouse = [] { return mouse; };

    EXPECT_TRUE(canvas->keyPressed(key('N', 0, 'n')));
    ASSERT_EQ(1, linklist_getsize(jpatcher_boxlist(patcher)));
    t_object *box = jpatcher_get_firstobject(patcher);
    EXPECT_EQ(gensym("receive"), object_classname(jbox_get_object(box)));
    double rect[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
    EXPECT_NEAR(140, rect[0], 1);
    EXPECT_NEAR(70, rect[1], 1);
    // Held, the key is the system's repeat: no second object.
    EXPECT_FALSE(canvas->keyPressed(key('N', 0, 'n', true)));
    EXPECT_EQ(1, linklist_getsize(jpatcher_boxlist(patcher)));
}

TEST_F(RealView, TypedKeysRunTheirCommandOrReachTheKeyObjects)
{
    t_atom define[6];
    atom_setsym(&define[0], gensym("n"));
    atom_setsym(&define[1], gensym("patcher"));
    atom_setsym(&define[2], gensym("insertobj"));
    atom_setsym(&define[3], gensym("newobj"));
    atom_setsym(&define[4], gensym("@text"));
    atom_setsym(&define[5], gensym("metro 250"));
    object_method_typed(gensym("zol")->s_thing, gensym("definecommand"), 6, define, nullptr);
    t_object *keys = patcher_fixture::make_box(patcher, "key", 20, 20);
    ASSERT_NE(nullptr, keys);
    message_fixture::Listener heard;
    heard.listen(jbox_get_object(keys));
    static juce::Point<int> mouse;
    mouse = canvas->getLayerHost()->localPointToGlobal(canvas->mapFromPatcher({120, 90}));
    PatcherComponent::seams().screenMouse = [] { return mouse; };
    using Lines = std::vector<std::string>;
    // The boxes field counts the whole patcher after the case: the key box plus the one metro that
    // the first case inserts, so 2 throughout. Out lists the key object's outlets from 3 down to
    // 0. For n, 110 is the character 'n' and 78 the key code 'N'. The first case expects these
    // lines too, so a key that runs its command is still reported.
    struct Case {
        const char *what;
        bool locked;
        int keyCode;
        juce::juce_wchar text;
        long boxes;
        Lines out;
    } cases[] = {
        {"n runs its command", false, 'N', 'n', 2,
         {"3: int 110", "2: int 0", "1: int 78", "0: int 110"}},
        {"q has no command", false, 'Q', 'q', 2,
         {"3: int 113", "2: int 0", "1: int 81", "0: int 113"}},
        {"n in a locked view", true, 'N', 'n', 2,
         {"3: int 110", "2: int 0", "1: int 78", "0: int 110"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No key release is sent between the cases, and the third types the same n as the first,
        // so the held-key record is emptied by hand.
        canvas_keys::heldKeys().clear();
        object_attr_setlong(view, gensym("locked"), c.locked ? 1 : 0);
        canvas->keyPressed(juce::KeyPress(c.keyCode, juce::ModifierKeys(), c.text));
        EXPECT_EQ(c.boxes, linklist_getsize(jpatcher_boxlist(patcher)));
        EXPECT_EQ(c.out, heard.take());
    }
    t_object *made = nullptr;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (b != keys) made = b;
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(gensym("metro"), object_classname(jbox_get_object(made)));
    double rect[4] = {};
    object_attr_getdouble_array(made, gensym("patching_rect"), 4, rect);
    EXPECT_NEAR(120, rect[0], 1);
    EXPECT_NEAR(90, rect[1], 1);

    // The new box is drawn where the mouse was: its first inlet's mark differs from the empty
    // canvas at its top-left corner, and nothing is drawn left of it.
    object_attr_setlong(view, gensym("locked"), 0);
    // The lock has just changed, so bounds and cached layers are renewed before the picture is
    // taken.
    for (BoxComponent *b : canvas->getBoxComponents()) {
        b->updateBounds();
        b->invalidateLayers();
    }
    const juce::Image picture = canvas->createComponentSnapshot(canvas->getLocalBounds());
    auto at = [&](double x, double y) {
        const auto p = canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
        return picture.getPixelAt(p.x, p.y);
    };
    auto differs = [](juce::Colour a, juce::Colour b) {
        // Sums the three channel differences. Greys 255 and 235 give 3 * 20 = 60, which still
        // counts as the same; 255 and 234 give 63 and differ.
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                   std::abs(a.getBlue() - b.getBlue()) > 60;
    };
    const juce::Colour ground = at(300, 250);
    EXPECT_TRUE(differs(ground, at(120 + 8, 90 + 1))) << "the new box's inlet at the mouse";
    EXPECT_FALSE(differs(ground, at(120 - 6, 90 + 1))) << "left of the new box";
    if (const char *file = std::getenv("ZOL_KEYCOMMAND_SHOT")) {
        // A FileOutputStream opens an existing file at its end, so an old picture must go first or
        // the new one would be appended to it.
        juce::File(file).deleteFile();
        juce::FileOutputStream out{juce::File(file)};
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}

}  // namespace canvas_keys_view_test
}  // namespace
