// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys on the canvas of a real patcher view, with the application's own key command table: a
   one-key command made by "definecommand" inserts its object at the mouse, and a nudged box is
   drawn where it went. A picture of the nudge goes to the PNG named by ZOL_KEYS_SHOT. */
#include "canvas_keys_fixture.h"

#include <cstdlib>

#include "app/shell/keydispatch.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "ui/patcherview/patcherview_object.h"
#include "zol_patcheraccess.h"
#include "zol_jbox.h"
#include "zol_linklist.h"

namespace {
namespace canvas_keys_view_test {

using canvas_keys_fixture::key;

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
        if (patcher) object_free(patcher);  // takes its view along
        keycommand_clear();
        canvas_keys::heldKeys().clear();
        PatcherComponent::screenMouse = savedMouse;
    }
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
    static juce::Point<int> mouse;
    mouse = canvas->getLayerHost()->localPointToGlobal(canvas->mapFromPatcher({140, 70}));
    PatcherComponent::screenMouse = [] { return mouse; };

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

TEST_F(RealView, ANudgedSelectionIsDrawnOneGridStepOn)
{
    canvas->setSize(360, 200);
    const juce::Point<double> o = canvas->visiblePatcherArea().getPosition();
    jpatcher_set_gridsize(patcher, 30, 30);
    t_object *a = patcher_fixture::make_box(patcher, "receive zol_keys_a", o.x + 40, o.y + 40);
    t_object *b = patcher_fixture::make_box(patcher, "send zol_keys_b", o.x + 40, o.y + 120);
    t_object *c = patcher_fixture::make_box(patcher, "receive zol_keys_c", o.x + 200, o.y + 80);
    ASSERT_TRUE(a && b && c);
    for (t_object *box : {a, b}) canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(box));
    auto pixelAt = [this](juce::Point<double> patcherPoint) {
        return canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher(patcherPoint));
    };
    auto leftEdge = [&](t_object *box, double dx) {
        double r[4] = {};
        object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
        return pixelAt({r[0] + dx, r[1] + r[3] / 2});
    };
    const juce::Image before = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    const juce::Point<int> oldA = leftEdge(a, 0), oldB = leftEdge(b, 0), keptC = leftEdge(c, 0);
    EXPECT_TRUE(canvas->keyPressed(key(juce::KeyPress::rightKey, canvas_keys_fixture::shiftKey)));
    const juce::Image after = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    if (const char *path = std::getenv("ZOL_KEYS_SHOT")) {
        juce::File file(path);
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(after, out);
    }
    const juce::Point<int> ground = pixelAt({o.x + 320, o.y + 185});
    const juce::Colour groundBefore = before.getPixelAt(ground.x, ground.y);
    for (auto [box, old] : {std::pair<t_object *, juce::Point<int>>{a, oldA}, {b, oldB}}) {
        SCOPED_TRACE(old.toString());
        const juce::Point<int> now = leftEdge(box, 0);
        EXPECT_EQ(old.x + 30, now.x);
        EXPECT_NE(groundBefore, before.getPixelAt(old.x, old.y));            // the border was there
        EXPECT_EQ(before.getPixelAt(old.x, old.y), after.getPixelAt(now.x, now.y));  // and moved on
        EXPECT_EQ(groundBefore, after.getPixelAt(old.x, old.y));             // the ground shows again
    }
    EXPECT_EQ(before.getPixelAt(keptC.x, keptC.y), after.getPixelAt(keptC.x, keptC.y));
}

}  // namespace canvas_keys_view_test
}  // namespace
