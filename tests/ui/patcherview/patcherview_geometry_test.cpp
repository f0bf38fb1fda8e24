// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view and its canvas's geometry: creation sizes the canvas and applies the mode,
   the zoom, lock and presentation attributes reach the canvas, and the view answers the
   messages about the visible rectangle, screen points, scrolling and its offset. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/canvas_content.h"
#include "ui/patcherview/patcherview_object.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace patcherview_geometry_test {

using patcher_fixture::make_box;

// Builds a patcher with boxes, opens a view on it and compares what the view answers with the
// state of its canvas. Boxes are normally made first, so that creating the view has to pick them
// up; attributes and messages then go to the view object, while the results are read from the
// canvas or from the view's answers. The fixture holds one patcher and one view, and frees the
// view before the base class takes down the patcher. No window is opened, so a test that needs a
// visible area gives the canvas a parent and bounds itself.
class ViewGeometry : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        // Every test starts unlocked; one that wants a locked patcher sets this again before it
        // makes the view.
        object_attr_setlong(p, gensym("locked"), 0);
    }
    void TearDown() override
    {
        // The view goes first, while the patcher it shows still exists. A test that made no view
        // leaves this null.
        if (view) object_free(view);
        PatcherTest::TearDown();
    }
    // A view without a window.
    PatcherView *make_view()
    {
        std::vector<t_atom> atoms = {obj_atom(p), sym_atom("")};
        // Kept in the fixture so that TearDown frees it. There is room for one view, so a second
        // call in the same test would lose track of the first.
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                        int32_t(atoms.size()), atoms.data()));
        return reinterpret_cast<PatcherView *>(view);
    }
    t_object *rect_box(const char *text, double x, double y)
    {
        t_object *b = make_box(p, text, x, y);
        // Sets a known size of 40 by 20, so that tests can work out a box's far edges: one at
        // 1800, 1400 ends at 1840, 1420.
        double r[4] = {x, y, 40, 20};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        return b;
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so the toolkit is
    // running for the whole life of the view and its components.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    t_object *view = nullptr;
};

TEST_F(ViewGeometry, CreationSizesTheCanvasAndAppliesTheMode)
{
    t_object *far = rect_box("zptest far", 1800, 1400);
    t_object *hidden = rect_box("zptest hidden", 20, 20);
    object_attr_setlong(hidden, gensym("hidden"), 1);
    // Hiding and locking both come before the view is made, so the checks below see what creation
    // applies and not a later change notice.
    object_attr_setlong(p, gensym("locked"), 1);
    PatcherView *x = make_view();
    ASSERT_NE(nullptr, x);
    PatcherComponent *canvas = x->canvas;
    EXPECT_FALSE(canvas->findBoxComponent(hidden)->isVisible());
    EXPECT_TRUE(canvas->findBoxComponent(far)->isVisible());
    EXPECT_TRUE(canvas->findBoxComponent(far)->isViewLocked());
    // The content reaches the far box.
    juce::Component *content = canvas->getContent();
    // The content's bottom right corner is taken from its own coordinates to the layer host's, and
    // from there to patcher units, so it can be compared with the box's edges.
    const auto corner = canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(
        content, juce::Point<int>(content->getWidth(), content->getHeight())));
    EXPECT_GE(corner.x, 1840);
    EXPECT_GE(corner.y, 1420);
}

TEST_F(ViewGeometry, TheAttributesReachTheCanvas)
{
    t_object *plain = rect_box("zptest plain", 20, 20);
    t_object *shown = rect_box("zptest shown", 120, 20);
    // Only this box is part of the presentation, so the two boxes tell the modes apart.
    object_attr_setlong(shown, gensym("presentation"), 1);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;

    // NaN needs a row of its own: every ordering comparison with it is false, so a plain check for
    // values of zero or less would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Zoom {
        double asked;
        t_zol_err result;
        double stored;
    };
    // The rows run in order on one view. 1.004 is accepted but stored as 1.0, and each refused
    // value after it must leave that 1.0 in place, both in the attribute and in the canvas's
    // transform.
    const Zoom zooms[] = {{2.0, ZOL_ERR_NONE, 2.0}, {1.004, ZOL_ERR_NONE, 1.0}, {0.0, t_zol_err(-1), 1.0},
                          {nan, t_zol_err(-1), 1.0}, {-3.0, t_zol_err(-1), 1.0}};
    for (const Zoom &z : zooms) {
        SCOPED_TRACE(z.asked);
        EXPECT_EQ(z.result, object_attr_setfloat(view, gensym("zoomfactor"), z.asked));
        EXPECT_DOUBLE_EQ(z.stored, object_attr_getfloat(view, gensym("zoomfactor")));
        EXPECT_DOUBLE_EQ(z.stored, canvas->transform()->getZoom());
    }
    // Setting the attribute with no atoms at all is an error too, not a reset to some default.
    EXPECT_EQ(t_zol_err(-1), object_attr_setvalueof(view, gensym("zoomfactor"), 0, nullptr));

    struct Mode {
        const char *name;
        const char *attribute;
        long value;
        bool plainShows;
        bool plainLocked;
    };
    // Each row starts from the state the row before it left, so every mode is left again before
    // the next is tried. The plain box disappears in presentation mode, while locking leaves it
    // visible and only changes its locked state.
    const Mode modes[] = {
        {"presentation", "presentation", 1, false, false},
        {"back out", "presentation", 0, true, false},
        {"locked", "locked", 1, true, true},
        {"unlocked", "locked", 0, true, false},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.name);
        object_attr_setlong(view, gensym(m.attribute), m.value);
        EXPECT_EQ(m.plainShows, canvas->findBoxComponent(plain)->isVisible());
        EXPECT_TRUE(canvas->findBoxComponent(shown)->isVisible());
        EXPECT_EQ(m.plainLocked, canvas->findBoxComponent(plain)->isViewLocked());
    }
}

TEST_F(ViewGeometry, TheViewAnswersTheGeometryMessages)
{
    // Gives the canvas an extent well past both rectangles shown below, so the scrolling is not
    // cut short by the edge of the content.
    rect_box("zptest far", 2000, 1500);
    rect_box("zptest near", 20, 20);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;
    // A plain parent that stands in for a window: it gives the canvas a place and, once made
    // smaller, clips it.
    juce::Component holder;
    holder.setBounds(0, 0, 600, 500);
    holder.addAndMakeVisible(canvas);
    canvas->setBounds(0, 0, 400, 300);

    // From far right and below, the rectangle's far corner meets the visible one; from the
    // left and above, its top-left meets the visible top-left.
    struct Show {
        t_rect rect;
        bool farCorner;
    };
    // Order matters: the first scroll goes right and down, so the second comes from beyond its
    // rectangle. With 400 by 300 visible, the first puts the right edge at 950 and the left at
    // 550; the second then has to move back to 100, 80, and the screen point checks below rely on
    // that position.
    for (const Show &s : {Show{{900, 700, 50, 30}, true}, Show{{100, 80, 20, 20}, false}}) {
        SCOPED_TRACE(s.rect.x);
        t_rect r = s.rect;
        object_method(view, gensym("scrollviewtoshow"), &r, nullptr);
        t_rect visible = {0, 0, 0, 0};
        object_method(view, gensym("getvisiblecanvasrect"), &visible);
        // The rectangle was zeroed before the call, so a view that gave no answer stops here and
        // not at a confusing mismatch of edges.
        ASSERT_GT(visible.width, 0);
        ASSERT_GT(visible.height, 0);
        if (s.farCorner) {
            EXPECT_DOUBLE_EQ(r.x + r.width, visible.x + visible.width);
            EXPECT_DOUBLE_EQ(r.y + r.height, visible.y + visible.height);
        } else {
            EXPECT_DOUBLE_EQ(r.x, visible.x);
            EXPECT_DOUBLE_EQ(r.y, visible.y);
        }
    }

    // A holder that clips the canvas clips the visible rectangle too.
    holder.setBounds(0, 0, 250, 200);
    // The canvas itself is still 400 by 300; only the part inside the holder counts as visible,
    // hence 250 by 200.
    t_rect clipped = {0, 0, 0, 0};
    object_method(view, gensym("getvisiblecanvasrect"), &clipped);
    EXPECT_DOUBLE_EQ(250, clipped.width);
    EXPECT_DOUBLE_EQ(200, clipped.height);

    // Screen points and back, through the direct calls other layers use.
    t_pt point = {0, 0};
    // A point 37, 21 inside the canvas. With the view scrolled to 100, 80 and no zoom, it is 137,
    // 101 in patcher units.
    const juce::Point<int> screen = canvas->getScreenPosition() + juce::Point<int>(37, 21);
    patcherview_screen_to_canvas(view, screen.x, screen.y, &point);
    EXPECT_DOUBLE_EQ(100 + 37, point.x);
    EXPECT_DOUBLE_EQ(80 + 21, point.y);
    int32_t sx = 0, sy = 0;
    // Feeds the converted point back, so the two directions must be exact inverses here, without a
    // pixel lost to rounding.
    patcherview_canvas_to_screen(view, point.x, point.y, &sx, &sy);
    EXPECT_EQ(screen, juce::Point<int>(sx, sy));

    // The view offset, as a typed message.
    std::vector<t_atom> offset = {float_atom(-300), float_atom(-200)};
    // The offset is where the patcher's origin lies relative to the view, so its sign is the
    // reverse of the scroll position: -300, -200 shows the patcher from 300, 200.
    object_method_typed(view, gensym("updateoffset"), int32_t(offset.size()), offset.data(), nullptr);
    double span[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("minimumviewspan"), 4, span);
    // Position first, then size. The size is the canvas's full 400 by 300, although the holder
    // still clips it to 250 by 200.
    EXPECT_EQ((std::vector<double>{300, 200, 400, 300}), std::vector<double>(span, span + 4));
    EXPECT_EQ(juce::Point<double>(300, 200), canvas->visiblePatcherArea().getPosition());
    // The holder is a local and does not own the canvas, so the canvas is detached before the
    // holder goes out of scope.
    holder.removeChildComponent(canvas);
}

TEST_F(ViewGeometry, TheEditboxAttributeNamesTheCanvasEditingBox)
{
    t_object *b = rect_box("zptest b", 20, 20);
    PatcherView *x = make_view();
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
    // The editing box is set on the canvas and read through the view, which shows that the
    // attribute follows the canvas's current state. It answers with the box object, not with its
    // component.
    x->canvas->setEditingBox(x->canvas->findBoxComponent(b));
    EXPECT_EQ(b, object_attr_getobj(view, gensym("editbox")));
    // Clearing it has to bring back the null answer; it also leaves no box in editing when the
    // view is freed.
    x->canvas->setEditingBox(nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
}

// The selection attributes take ids and objects, and answer nothing while mapping.
TEST_F(ViewGeometry, TheSelectionAttributesGoThroughTheCanvas)
{
    t_object *a = rect_box("zptest a", 20, 20);
    t_object *b = rect_box("zptest b", 120, 20);
    PatcherView *x = make_view();
    // One box is named by its id, the other passed as an object. The number names no box and is
    // passed over without an error, so three atoms select two boxes.
    std::vector<t_atom> named = {sym_atom(patcher_fixture::id_of(a)->s_name), obj_atom(b), long_atom(4)};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(view, gensym("selectedboxes"), int32_t(named.size()), named.data()));
    struct Case {
        char mapping;
        t_zol_err result;
        int32_t count;
    };
    // The selection stays as it was between the rows; only the flag changes. While mapping, the
    // getter fails and leaves the count at 0 instead of reporting the two boxes.
    for (const Case &c : {Case{0, ZOL_ERR_NONE, 2}, Case{1, t_zol_err(-1), 0}}) {
        SCOPED_TRACE(int(c.mapping));
        x->ismappingenabled = c.mapping;
        int32_t ac = 0;
        // Starts as null in each row so that the getter supplies the memory; whatever it hands
        // back is the caller's to free.
        t_atom *av = nullptr;
        EXPECT_EQ(c.result, object_attr_getvalueof(view, gensym("selectedboxes"), &ac, &av));
        EXPECT_EQ(c.count, ac);
        if (av) sysmem_freeptr(av);
    }
    x->ismappingenabled = 0;
}

}  // namespace patcherview_geometry_test
}  // namespace
