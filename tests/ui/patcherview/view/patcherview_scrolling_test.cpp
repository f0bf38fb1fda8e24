// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's scrolling messages and rectangle notices: "scrollto", "scrollselectedobjectsintoview"
   bring far boxes into the viewport; "resizenotify" tells the clients about `rect`. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {

// Tests make their boxes first, then call makeView() and check `view` before they use canvas() or
// span(), which both go through that pointer.
class PatcherViewScrolling : public patcher_fixture::PatcherTest {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *top = nullptr;
    t_object *view = nullptr;

    // The base class sets up first, then the patcher is asked for and both scroll directions are
    // enabled before a view exists.
    void SetUp() override
    {
        PatcherTest::SetUp();
        top = patcher();
        object_attr_setlong(top, gensym("enablehscroll"), 1);
        object_attr_setlong(top, gensym("enablevscroll"), 1);
    }
    // The view comes after the boxes, which it shows from the start.
    void makeView()
    {
        view = jpatcher_newview(top, nullptr, gensym(""));
        // A canvas of 200 by 150 leaves a box at 900, 700 well outside what is visible at the
        // start.
        if (view) canvas()->setBounds(0, 0, 200, 150);
    }
    PatcherComponent *canvas() const { return reinterpret_cast<PatcherView *>(view)->canvas; }
    // The four numbers of "viewspan" are taken as x, y, width and height.
    juce::Rectangle<double> span() const
    {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(view, gensym("viewspan"), 4, r);
        return {r[0], r[1], r[2], r[3]};
    }
};

// Runs the message twice, without and then with a selection, so the scrolling can be put down to
// the selection.
TEST_F(PatcherViewScrolling, TheSelectionScrollsIntoView)
{
    patcher_fixture::make_box(top, "zptest near", 10, 10);
    t_object *far = patcher_fixture::make_box(top, "zptest far", 900, 700);
    ASSERT_NE(nullptr, far);
    makeView();
    ASSERT_NE(nullptr, view);
    // Brings the canvas size up to date with the far box before the scrolling is tried.
    canvas()->updateCanvasSize();
    // A rectangle is contained when it lies wholly inside, so the span must reach at least to 950,
    // 720.
    const juce::Rectangle<double> box(900, 700, 50, 20);
    ASSERT_FALSE(span().contains(box));
    // With no selection the view must stay where it is, or the check after the real scroll would
    // prove nothing.
    object_method(view, gensym("scrollselectedobjectsintoview"), nullptr);  // nothing selected
    ASSERT_FALSE(span().contains(box));
    t_atom a;
    atom_setobj(&a, far);
    canvas()->setBoxSelection(1, &a);
    object_method(view, gensym("scrollselectedobjectsintoview"), nullptr);
    EXPECT_TRUE(span().contains(box)) << span().toString();
}

TEST_F(PatcherViewScrolling, ScrolltoPutsThePointInView)
{
    patcher_fixture::make_box(top, "zptest far", 900, 700);
    makeView();
    ASSERT_NE(nullptr, view);
    canvas()->updateCanvasSize();
    // The point lies beyond the 200 by 150 canvas, and the assertion confirms that it starts out
    // of view.
    const t_pt point = {800, 600};
    ASSERT_FALSE(span().contains(point.x, point.y));
    object_method(view, gensym("scrollto"), &point, nullptr);
    EXPECT_TRUE(span().contains(point.x, point.y)) << span().toString();
    // There is no check after this call: the test passes if it returns.
    object_method(view, gensym("scrollto"), nullptr, nullptr);  // no point: nothing
}

TEST_F(PatcherViewScrolling, ResizenotifyTellsTheClientsAboutRect)
{
    makeView();
    ASSERT_NE(nullptr, view);
    // The recorder stores the "notify" calls it gets once it is attached to the view.
    auto *client = recording_owner::make({"notify"});
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, view));
    object_method(view, gensym("resizenotify"));
    bool told = false;
    // Other notices may be recorded as well, so one match is enough. It must carry the message,
    // this view as the sender and the view's own `rect` attribute object.
    for (const auto &call : client->callsOf("notify"))
        if (call.words[1] == gensym("attr_modified") &&
            call.words[2] == view && call.words[3] == object_attr_get(view, gensym("rect")))
            told = true;
    EXPECT_TRUE(told);
    // Detached first, so the view no longer has the client on its list when the client is freed.
    object_detach_byptr(client, view);
    object_free(client);
}

}  // namespace
