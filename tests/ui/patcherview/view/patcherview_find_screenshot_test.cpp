// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher window after a find: three "osc" boxes, "next" pressed twice, so the second match
   is selected, the find bar showing under the top edge with "3 matches". The pixels are
   checked at named places; the picture is also written to the PNG named by ZOL_FIND_SHOT when
   that is set. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/widgets/FindComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace c15findshot {

void drain()
{
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
}

class ViewFindPicture : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        // The interface colours the bar is made with (no interface file is read here).
        const struct {
            const char *name;
            double rgb[3];
        } colours[] = {
            {"patcher_inactive_tab", {0.82, 0.84, 0.88}},
            {"patcher_tab_top_line", {0.70, 0.72, 0.76}},
            {"patcher_tab_bottom_line", {0.60, 0.62, 0.66}},
            {"toolbar_searchbar_background", {1.0, 1.0, 1.0}},
            {"toolbar_searchbar_text", {0.15, 0.15, 0.2}},
            {"toolbar_searchbar_hilite", {0.6, 0.75, 1.0}},
            {"toolbar_searchbar_emptytext", {0.6, 0.6, 0.6}},
            {"zolwindow_posttext", {0.1, 0.1, 0.1}},
            {"toolbar_enabled_off", {0.45, 0.45, 0.5}},
            {"toolbar_background_active", {0.95, 0.95, 0.95}},
        };
        for (const auto &c : colours) {
            const double rgba[4] = {c.rgb[0], c.rgb[1], c.rgb[2], 1.0};
            jcolor_define(gensym(c.name), rgba, nullptr, 0, nullptr, nullptr);
        }
    }
    void TearDown() override
    {
        if (!toolkit) return;
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        PatcherTest::TearDown();
        drain();
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

TEST_F(ViewFindPicture, TheSecondOfThreeMatchesIsSelectedUnderTheFindBar)
{
    t_object *p = patcher();
    const struct {
        const char *text;
        double rect[4];
    } boxes[] = {{"zptest osc c", {60, 200, 110, 22}}, {"zptest osc b", {60, 130, 110, 22}},
                 {"zptest osc a", {60, 60, 110, 22}}, {"zptest lfo", {220, 60, 90, 22}}};
    for (const auto &b : boxes) {
        t_object *box = patcher_fixture::make_box(p, b.text);
        ASSERT_NE(nullptr, box);
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, b.rect);
    }
    const double paper[4] = {0.97, 0.97, 0.95, 1.0};
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, paper);
    t_object *view = jpatcher_newview(p, nullptr);
    auto *x = reinterpret_cast<PatcherView *>(view);
    ASSERT_TRUE(x && x->patcherframe);
    object_attr_setlong(view, gensym("locked"), 0);
    object_method(view, gensym("vis"));
    ASSERT_TRUE(gui_wait::waitFor([x] { return x->canvas->isShowing(); }));
    object_method(view, gensym("executefind"), "osc");
    drain();
    object_method(view, gensym("findnextclicked"));
    object_method(view, gensym("findnextclicked"));
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    PatcherFrameComponent *frame = x->patcherframe;
    FindComponent *bar = frame->getFindBar();
    ASSERT_TRUE(gui_wait::waitFor(
        [frame] { return frame->getFindBarContainer()->isBarShown(); }));
    EXPECT_EQ("3 matches", bar->getResultsLabel().getText().toStdString());

    std::vector<t_object *> matches;
    for (int32_t i = 0; i < x->findcount; ++i)
        matches.push_back(static_cast<t_object *>(atom_getobj(&x->findmatches[i])));
    ASSERT_EQ(3u, matches.size());
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(view, gensym("selectedboxes"), &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(matches[1], atom_getobj(av));
    sysmem_freeptr(av);

    frame->repaint();
    // The interface's look, as the application sets it once for every window (a test before
    // this one may have restarted the toolkit, which forgets it).
    ZolLookAndFeel look;
    frame->setLookAndFeel(&look);
    const juce::Image picture = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    frame->setLookAndFeel(nullptr);
    // Named places: the bar's ground left of its search field, the results label's middle
    // row (some text there), the selected box's outline against the unselected one's.
    const juce::Point<int> ground = frame->getLocalPoint(bar, juce::Point<int>(2, 8));
    const juce::Colour g = picture.getPixelAt(ground.x, ground.y);
    EXPECT_NEAR(0.82 * 255, g.getRed(), 1.5);
    EXPECT_NEAR(0.88 * 255, g.getBlue(), 1.5);
    const juce::Rectangle<int> label =
        frame->getLocalArea(bar, bar->getResultsLabel().getBounds());
    int inked = 0;
    for (int px = label.getX(); px < label.getRight(); ++px)
        if (picture.getPixelAt(px, label.getCentreY()) != g) ++inked;
    EXPECT_GT(inked, 4) << "the label's text is drawn";
    // Around the corners of a box, where a selected box shows its handles; an unselected one
    // may have a dot of the grid there.
    const juce::Colour paperColour =
        picture.getPixelAt(picture.getWidth() - 10, picture.getHeight() - 10);
    auto marks = [&](t_object *box) {
        BoxComponent *c = x->canvas->findBoxComponent(box);
        const juce::Rectangle<int> r =
            frame->getLocalArea(c, c->getLocalBounds().reduced(c->marginPixels()));
        int n = 0;
        for (juce::Point<int> corner :
             {r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight()})
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (picture.getPixelAt(corner.x + dx, corner.y + dy) != paperColour) ++n;
        return n;
    };
    // The boxes paint alike at their corners; the selected one has its marks over that.
    EXPECT_GE(marks(matches[1]) - marks(matches[0]), 20) << "the second match is drawn selected";
    EXPECT_GE(marks(matches[1]) - marks(matches[2]), 20);

    const char *path = std::getenv("ZOL_FIND_SHOT");
    if (!path) return;
    juce::File file(juce::String::fromUTF8(path));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    // The boxes paint no frame of their own here: outlined where they are.
    juce::Image shot = picture.createCopy();
    const juce::Colour edge(0xff555555);
    for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) {
        BoxComponent *c = x->canvas->findBoxComponent(b);
        if (!c) continue;
        const juce::Rectangle<int> r =
            frame->getLocalArea(c, c->getLocalBounds().reduced(c->marginPixels()));
        for (int px = r.getX(); px < r.getRight(); ++px) {
            shot.setPixelAt(px, r.getY(), edge);
            shot.setPixelAt(px, r.getBottom() - 1, edge);
        }
        for (int py = r.getY(); py < r.getBottom(); ++py) {
            shot.setPixelAt(r.getX(), py, edge);
            shot.setPixelAt(r.getRight() - 1, py, edge);
        }
    }
    juce::PNGImageFormat().writeImageToStream(shot, out);
}

}  // namespace c15findshot
}  // namespace
