// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view and its canvas's geometry: creation sizes the canvas and applies the mode,
   the zoom, lock and presentation attributes reach the canvas, and the view answers the
   messages about the visible rectangle, screen points, scrolling and its offset. The visible
   canvas rectangle is what no ancestor clips, and setting it zooms to fit and scrolls; the
   rectangle saved with the document grows by the frame's bars above the content; the window's
   rectangle is set between the window's two notices. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <limits>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/atoms.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/view/patcherview_newobject.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace patcherview_geometry_test {

using patcher_fixture::make_box;

// Each test starts from one unlocked patcher and frees at most one view. A test that makes its
// view itself must still store it in view, or a failed assertion would leave it alive, and must
// set view to null after freeing it.
class ViewGeometry : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        // A view takes its mode from the patcher when it is created, so the patcher is unlocked
        // before a test makes one. Tests that expect an unlocked box on a new view depend on this.
        object_attr_setlong(p, gensym("locked"), 0);
    }
    void TearDown() override
    {
        // The view was created on the patcher, so it goes before the base class tears down. Tests
        // that free the view themselves leave null here, which prevents a second free.
        if (view) object_free(view);
        PatcherTest::TearDown();
    }
    // A view without a window.
    PatcherView *make_view()
    {
        // The arguments are the patcher and an empty symbol. The window tests build the same list
        // by hand with a symbol and a window object in its place.
        std::vector<t_atom> atoms = {obj_atom(p), sym_atom("")};
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                        int32_t(atoms.size()), atoms.data()));
        // The object header and the view share one address, so the same pointer serves as t_object
        // for messages and attributes and as PatcherView for direct field access.
        return reinterpret_cast<PatcherView *>(view);
    }
    // The box gets a fixed size of 40 by 20 at the given place, so tests can work out its edges. A
    // box at 1800, 1400 ends at 1840, 1420.
    t_object *rect_box(const char *text, double x, double y)
    {
        t_object *b = make_box(p, text, x, y);
        double r[4] = {x, y, 40, 20};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        return b;
    }
    // As a member of the fixture, the toolkit is set up before SetUp and lives until after
    // TearDown, so components exist only while JUCE is initialised.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    t_object *view = nullptr;
};

TEST_F(ViewGeometry, CreationSizesTheCanvasAndAppliesTheMode)
{
    t_object *far = rect_box("zptest far", 1800, 1400);
    t_object *hidden = rect_box("zptest hidden", 20, 20);
    // The hidden flag and the lock are set before the view exists, so what the test sees
    // afterwards comes from creation and not from a later attribute change.
    object_attr_setlong(hidden, gensym("hidden"), 1);
    object_attr_setlong(p, gensym("locked"), 1);
    PatcherView *x = make_view();
    ASSERT_NE(nullptr, x);
    PatcherComponent *canvas = x->canvas;
    EXPECT_FALSE(canvas->findBoxComponent(hidden)->isVisible());
    EXPECT_TRUE(canvas->findBoxComponent(far)->isVisible());
    EXPECT_TRUE(canvas->findBoxComponent(far)->isViewLocked());
    // The content reaches the far box.
    juce::Component *content = canvas->getContent();
    // The content's bottom right corner is in its own pixels. It is converted first to the layer
    // host's coordinates and then to patcher units, where it can be compared with the far box's
    // edges.
    const auto corner = canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(
        content, juce::Point<int>(content->getWidth(), content->getHeight())));
    EXPECT_GE(corner.x, 1840);
    EXPECT_GE(corner.y, 1420);
}

TEST_F(ViewGeometry, TheAttributesReachTheCanvas)
{
    // One box is outside the presentation and the other is in it, so switching the mode hides the
    // first and leaves the second visible.
    t_object *plain = rect_box("zptest plain", 20, 20);
    t_object *shown = rect_box("zptest shown", 120, 20);
    object_attr_setlong(shown, gensym("presentation"), 1);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Zoom {
        double asked;
        t_zol_err result;
        double stored;
    };
    // The rows run in order on one view. 1.004 is accepted but stored as 1.0, and the refused
    // values after it must leave that 1.0 standing.
    const Zoom zooms[] = {{2.0, ZOL_ERR_NONE, 2.0}, {1.004, ZOL_ERR_NONE, 1.0}, {0.0, t_zol_err(-1), 1.0},
                          {nan, t_zol_err(-1), 1.0}, {-3.0, t_zol_err(-1), 1.0}};
    for (const Zoom &z : zooms) {
        SCOPED_TRACE(z.asked);
        EXPECT_EQ(z.result, object_attr_setfloat(view, gensym("zoomfactor"), z.asked));
        EXPECT_DOUBLE_EQ(z.stored, object_attr_getfloat(view, gensym("zoomfactor")));
        // The attribute and the canvas transform must agree after each request, including the
        // refused ones.
        EXPECT_DOUBLE_EQ(z.stored, canvas->transform()->getZoom());
    }
    // An empty value list is refused like a bad number.
    EXPECT_EQ(t_zol_err(-1), object_attr_setvalueof(view, gensym("zoomfactor"), 0, nullptr));

    struct Mode {
        const char *name;
        const char *attribute;
        long value;
        bool plainShows;
        bool plainLocked;
    };
    // Each row starts from the state the last one left. The second row undoes the presentation so
    // that the lock is tried in the normal patching mode, where the plain box is visible.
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
    rect_box("zptest far", 2000, 1500);
    rect_box("zptest near", 20, 20);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;
    juce::Component holder;
    // The holder starts larger than the canvas, so it clips nothing until the test shrinks it
    // further down.
    holder.setBounds(0, 0, 600, 500);
    holder.addAndMakeVisible(canvas);
    canvas->setBounds(0, 0, 400, 300);

    // From far right and below, the rectangle's far corner meets the visible one; from the
    // left and above, its top-left meets the visible top-left.
    struct Show {
        t_rect rect;
        bool farCorner;
    };
    // The order matters. The first rectangle ends at 950, 730 and scrolls the view right and down,
    // so the second, at 100, 80, then lies to the left and above. The screen point checks below
    // rely on the view resting at 100, 80.
    for (const Show &s : {Show{{900, 700, 50, 30}, true}, Show{{100, 80, 20, 20}, false}}) {
        SCOPED_TRACE(s.rect.x);
        t_rect r = s.rect;
        object_method(view, gensym("scrollviewtoshow"), &r, nullptr);
        t_rect visible = {0, 0, 0, 0};
        object_method(view, gensym("getvisiblecanvasrect"), &visible);
        // An empty visible rectangle would make the edge comparisons below meaningless, so the
        // test stops here if there is none.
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
    t_rect clipped = {0, 0, 0, 0};
    object_method(view, gensym("getvisiblecanvasrect"), &clipped);
    EXPECT_DOUBLE_EQ(250, clipped.width);
    EXPECT_DOUBLE_EQ(200, clipped.height);

    // Screen points and back, through the direct calls other layers use.
    t_pt point = {0, 0};
    // The point lies 37, 21 inside the canvas. At zoom 1 with 100, 80 at the top left, it must
    // come out as 137, 101 in patcher coordinates.
    const juce::Point<int> screen = canvas->getScreenPosition() + juce::Point<int>(37, 21);
    patcherview_screen_to_canvas(view, screen.x, screen.y, &point);
    EXPECT_DOUBLE_EQ(100 + 37, point.x);
    EXPECT_DOUBLE_EQ(80 + 21, point.y);
    int32_t sx = 0, sy = 0;
    // The converted point goes back through the opposite call and must land on the very pixel it
    // came from.
    patcherview_canvas_to_screen(view, point.x, point.y, &sx, &sy);
    EXPECT_EQ(screen, juce::Point<int>(sx, sy));

    // The view offset, as a typed message.
    std::vector<t_atom> offset = {float_atom(-300), float_atom(-200)};
    // The offset has the opposite sign to the scroll position: -300, -200 puts 300, 200 at the top
    // left.
    object_method_typed(view, gensym("updateoffset"), int32_t(offset.size()), offset.data(), nullptr);
    double span[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("minimumviewspan"), 4, span);
    // The span's size is that of the canvas, 400 by 300, although the holder now lets only 250 by
    // 200 through.
    EXPECT_EQ((std::vector<double>{300, 200, 400, 300}), std::vector<double>(span, span + 4));
    EXPECT_EQ(juce::Point<double>(300, 200), canvas->visiblePatcherArea().getPosition());
    // The holder is a local that does not own the canvas, so the canvas is taken out before the
    // holder goes away.
    holder.removeChildComponent(canvas);
}

TEST_F(ViewGeometry, RevealScrollsTheBoxWithAMarginIntoView)
{
    t_object *far = rect_box("zptest far", 2000, 1500);
    t_object *near = rect_box("zptest near", 120, 90);
    rect_box("zptest beyond", 3000, 2500);  // the content reaches past the margins
    PatcherView *x = make_view();
    juce::Component holder;
    holder.setBounds(0, 0, 600, 500);
    holder.addAndMakeVisible(x->canvas);
    x->canvas->setBounds(0, 0, 400, 300);
    // Reads the rectangle afresh at each call, since each reveal may scroll the view.
    auto visible = [&] {
        t_rect r = {0, 0, 0, 0};
        object_method(view, gensym("getvisiblecanvasrect"), &r);
        return r;
    };
    // From the top left the far box's corner, 20 beyond it, meets the visible corner; from
    // there the near box's top left, 20 before it, meets the visible top left.
    object_method(view, gensym("reveal"), far);
    t_rect shown = visible();
    ASSERT_GT(shown.width, 0);
    EXPECT_DOUBLE_EQ(2000 + 40 + 20, shown.x + shown.width);
    EXPECT_DOUBLE_EQ(1500 + 20 + 20, shown.y + shown.height);
    object_method(view, gensym("reveal"), near);
    shown = visible();
    EXPECT_DOUBLE_EQ(100, shown.x);
    EXPECT_DOUBLE_EQ(70, shown.y);

    // No box scrolls nothing.
    object_method(view, gensym("reveal"), nullptr);
    const t_rect still = visible();
    EXPECT_DOUBLE_EQ(100, still.x);
    EXPECT_DOUBLE_EQ(70, still.y);
}

TEST_F(ViewGeometry, TheEditboxAttributeNamesTheCanvasEditingBox)
{
    t_object *b = rect_box("zptest b", 20, 20);
    PatcherView *x = make_view();
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
    // The canvas is given the box's component, while the attribute answers with the box object
    // itself, or null when nothing is being edited.
    x->canvas->setEditingBox(x->canvas->findBoxComponent(b));
    EXPECT_EQ(b, object_attr_getobj(view, gensym("editbox")));
    x->canvas->setEditingBox(nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
}

// The selection attributes take ids and objects, and answer nothing while mapping.
TEST_F(ViewGeometry, TheSelectionAttributesGoThroughTheCanvas)
{
    t_object *a = rect_box("zptest a", 20, 20);
    t_object *b = rect_box("zptest b", 120, 20);
    PatcherView *x = make_view();
    // The list mixes a box id, a box object and a plain number. The number names no box and is
    // passed over without failing the call, so two boxes end up selected.
    std::vector<t_atom> named = {sym_atom(patcher_fixture::id_of(a)->s_name), obj_atom(b), long_atom(4)};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(view, gensym("selectedboxes"), int32_t(named.size()), named.data()));
    struct Case {
        char mapping;
        t_zol_err result;
        int32_t count;
    };
    // The selection is set once, before the loop. With mapping on, the getter fails and reports no
    // values even though two boxes were selected.
    for (const Case &c : {Case{0, ZOL_ERR_NONE, 2}, Case{1, t_zol_err(-1), 0}}) {
        SCOPED_TRACE(int(c.mapping));
        x->ismappingenabled = c.mapping;
        // The flag is written straight into the field, with no attribute setter involved, so the
        // mode is refreshed by hand after it.
        x->canvas->refreshMode();
        int32_t ac = 0;
        // The count and pointer start at zero and null, which asks the getter to allocate the
        // atoms. The caller then owns that memory and frees it below.
        t_atom *av = nullptr;
        EXPECT_EQ(c.result, object_attr_getvalueof(view, gensym("selectedboxes"), &ac, &av));
        EXPECT_EQ(c.count, ac);
        if (av) sysmem_freeptr(av);
    }
    x->ismappingenabled = 0;
    x->canvas->refreshMode();
}

// Reads a rectangle attribute as four numbers. The array starts at -1, so an attribute that writes
// nothing gives a result that differs from the rectangles expected here.
std::vector<double> four(t_object *view, const char *attribute)
{
    double r[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(view, gensym(attribute), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

// Sends as many atoms as the vector holds, so callers can also try lists that are too short or
// empty, and returns the setter's error code.
t_zol_err set_four(t_object *view, const char *attribute, std::vector<double> r)
{
    std::vector<t_atom> av(r.size());
    for (size_t i = 0; i < r.size(); ++i) atom_setfloat(&av[i], r[i]);
    return object_attr_setvalueof(view, gensym(attribute), int32_t(av.size()), av.data());
}

TEST_F(ViewGeometry, TheVisibleCanvasRectIsWhatNoAncestorClips)
{
    rect_box("zptest far", 2000, 1500);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;
    juce::Component holder;
    // The holder is smaller than the 400 by 300 canvas from the start, so the canvas's own size
    // and the visible size differ.
    holder.setBounds(0, 0, 250, 200);
    holder.addAndMakeVisible(canvas);
    canvas->setBounds(0, 0, 400, 300);
    // The message takes a pointer to two doubles. The temporary array lives until the end of this
    // statement, which covers the call.
    object_method(view, gensym("scrollto"), std::array<double, 2>{60, 40}.data(), nullptr);
    const std::vector<double> want = {60, 40, 250, 200};
    EXPECT_EQ(want, four(view, "visiblecanvasrect"));
    EXPECT_EQ(want, four(view, "unclippedcanvasrect"));
    t_rect asked = {0, 0, 0, 0};
    object_method(view, gensym("getvisiblecanvasrect"), &asked);
    EXPECT_EQ(want, (std::vector<double>{asked.x, asked.y, asked.width, asked.height}));
    // What the viewport shows is wider than what the holder lets through.
    EXPECT_GT(four(view, "viewspan")[2], 250);
    // The centre is that of the clipped rectangle: 60 + 250 / 2 = 185 and 40 + 200 / 2 = 140.
    const t_pt centre = patcherview_visiblecenter(view);
    EXPECT_DOUBLE_EQ(60 + 125, centre.x);
    EXPECT_DOUBLE_EQ(40 + 100, centre.y);
    // An object that is not a view, here the patcher, gives the point 0, 0.
    const t_pt none = patcherview_visiblecenter(p);
    EXPECT_EQ(0.0, none.x);
    EXPECT_EQ(0.0, none.y);
    holder.removeChildComponent(canvas);
}

// Zoom Z = min(H / h, W / w), with a scroll bar's thickness (20 here) taken off H or W when the
// part in view reaches beside the rectangle, and never below 1 when the plain fit was above.
TEST_F(ViewGeometry, SettingTheVisibleCanvasRectZoomsToFitAndPutsItsCornerTopLeft)
{
    rect_box("zptest far", 2400, 1800);
    PatcherView *x = make_view();
    PatcherComponent *canvas = x->canvas;
    juce::Component holder;
    holder.setBounds(0, 0, 800, 700);
    holder.addAndMakeVisible(canvas);
    canvas->setBounds(0, 0, 400, 300);
    PatcherViewport *viewport = canvas->getViewport();
    // The thickness is fixed here so that the expected zooms do not depend on the default of the
    // look in use.
    viewport->setScrollBarThickness(20);
    ASSERT_EQ(400, viewport->getWidth());
    ASSERT_EQ(300, viewport->getHeight());
    struct Case {
        const char *name;
        std::vector<double> rect;
        long bars;  // both scroll bar options
        double zoom;
    };
    // For 200 by 150 with bars, the height decides: 280 / 150 is less than 380 / 200. For 390 by
    // 290, the plain fit 400 / 390 is above 1 but the fit beside the bars, 280 / 290, is below it,
    // so the zoom is held at 1. The last rectangle is exactly the 380 by 280 in view, so nothing
    // is taken off and the width gives 400 / 380.
    const Case cases[] = {
        {"twice the size, bars beside it", {0, 0, 200, 150}, 1, 280.0 / 150},
        {"scrolled to its corner", {300, 200, 200, 150}, 1, 280.0 / 150},
        {"larger than the view", {100, 50, 800, 600}, 1, 280.0 / 600},
        {"just over life size stays at 1", {10, 10, 390, 290}, 1, 1.0},
        {"no scroll bars take room", {10, 10, 390, 290}, 0, 400.0 / 390},
        {"the part in view exactly", {0, 0, 380, 280}, 1, 400.0 / 380},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(view, gensym("enablehscroll"), c.bars);
        object_attr_setlong(view, gensym("enablevscroll"), c.bars);
        // Zoom and position go back to the start for each row, because the result depends on which
        // part was in view before the rectangle was set.
        object_attr_setfloat(view, gensym("zoomfactor"), 1.0);
        viewport->setPosition(0, 0);
        const double room = c.bars ? 20 : 0;
        // Confirms the starting view: 380 by 280 with both bars on, 400 by 300 with both off.
        ASSERT_EQ((std::vector<double>{0, 0, 400 - room, 300 - room}), four(view, "viewspan"));
        ASSERT_EQ(ZOL_ERR_NONE, set_four(view, "visiblecanvasrect", c.rect));
        const double zoom = object_attr_getfloat(view, gensym("zoomfactor"));
        EXPECT_NEAR(c.zoom, zoom, 1e-9);
        const std::vector<double> shown = four(view, "viewspan");
        // The corner may be off by one screen pixel, which is 1 / zoom in canvas units.
        EXPECT_NEAR(c.rect[0], shown[0], 1.0 / zoom);
        EXPECT_NEAR(c.rect[1], shown[1], 1.0 / zoom);
    }
    // Fewer than four numbers, or nothing to fit: refused, nothing changes.
    const double before = object_attr_getfloat(view, gensym("zoomfactor"));
    for (const std::vector<double> &bad : std::vector<std::vector<double>>{
             {10, 10, 100}, {}, {0, 0, 0, 100}, {0, 0, 100, -5}}) {
        SCOPED_TRACE(bad.size());
        EXPECT_EQ(t_zol_err(-1), set_four(view, "visiblecanvasrect", bad));
        EXPECT_EQ(before, object_attr_getfloat(view, gensym("zoomfactor")));
    }
    holder.removeChildComponent(canvas);
}

// A minimal window object whose full screen state the test sets directly. The t_object header has
// to come first so that a pointer to the struct also works as an object pointer.
struct FullWind {
    t_object ob;
    char fullscreen;
};

t_class *fullwind_class()
{
    // The static local registers the class once per process, however often the function is called.
    static t_class *c = [] {
        t_class *made = class_new("c15fullwind", nullptr, nullptr, sizeof(FullWind), nullptr, 0);
        // The attribute reads the struct's char through its offset, so writing the field changes
        // what the attribute reports.
        class_addattr(made, attr_offset_new("fullscreen", gensym("char"), 0, nullptr, nullptr,
                                            long(offsetof(FullWind, fullscreen))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The saved rectangle grows upwards by the bars above the content: the rectangle of the view,
// or the patcher's when its window is full screen.
TEST_F(ViewGeometry, TheSavedRectangleTakesInTheBarsAboveTheContent)
{
    using recording_owner::Owner;
    auto *wind = static_cast<FullWind *>(object_alloc(fullwind_class()));
    // The view is given this window, which answers getwind with the object above. That is how the
    // full screen flag set in the loop comes within the view's reach.
    Owner *window = recording_owner::make({"getwind"});
    window->answer("getwind", &wind->ob);
    Owner *owner = recording_owner::make({"getrect"});
    // The second argument points to the four doubles to fill in, and the handler returns 1 after
    // filling them.
    owner->on("getrect", [](void *const *w) -> void * {
        const double at[4] = {100, 200, 640, 480};
        for (int i = 0; i < 4; ++i) static_cast<double *>(w[1])[i] = at[i];
        return reinterpret_cast<void *>(t_ptr_int(1));
    });
    // The patcher's rectangle differs from the owner's in each number, so the result shows which
    // of the two was used.
    const double defrect[4] = {10, 20, 300, 200};
    object_attr_setdouble_array(p, gensym("defrect"), 4, defrect);
    std::vector<t_atom> atoms = {obj_atom(p), sym_atom("jwind"), obj_atom(&window->ob)};
    view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                    int32_t(atoms.size()), atoms.data()));
    ASSERT_NE(nullptr, view);
    object_attr_setobj(view, gensym("owner"), &owner->ob);
    auto *x = reinterpret_cast<PatcherView *>(view);
    juce::Component bar;
    // Its height of 30 is the amount by which the saved rectangle should grow.
    bar.setSize(640, 30);
    struct Case {
        const char *name;
        bool framed;
        char fullscreen;
        bool barShown;
        std::vector<double> saved;
    };
    // The top moves up and the height grows by the same 30, so the bottom edge stays put: 200 +
    // 480 and 170 + 510 are both 680. In full screen the patcher's top of 20 becomes -10, which
    // shows that the top is not held at zero.
    const Case cases[] = {
        {"no frame", false, 0, false, {100, 200, 640, 480}},
        {"a frame, no bars", true, 0, false, {100, 200, 640, 480}},
        {"30 pixels of bars", true, 0, true, {100, 170, 640, 510}},
        {"full screen", true, 1, true, {10, -10, 300, 230}},
        {"full screen, no frame", false, 1, false, {10, 20, 300, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One frame is made for the first framed row and kept while later rows want it. The last
        // row wants none, so the frame is deleted before the view is freed and before the local
        // bar goes out of scope.
        if (c.framed && !x->patcherframe) x->patcherframe = new PatcherFrameComponent(view);
        if (!c.framed && x->patcherframe) {
            delete x->patcherframe;
            x->patcherframe = nullptr;
        }
        if (x->patcherframe) {
            PatcherFrameBarContainerComponent *anchor = x->patcherframe->getTopAnchorContainer();
            anchor->setContent(c.barShown ? &bar : nullptr);
            anchor->setShown(c.barShown, 0);
            // Cancelling with true moves animated components to their final bounds, so the bar
            // height is settled before the rectangle is asked for.
            juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        }
        wind->fullscreen = c.fullscreen;
        t_rect saved = {0, 0, 0, 0};
        object_method(view, gensym("getsaverect"), &saved);
        EXPECT_EQ(c.saved, (std::vector<double>{saved.x, saved.y, saved.width, saved.height}));
    }
    // The view goes first, then the owner and window it was given, and last the object that the
    // window's answer points to.
    object_free(view);
    view = nullptr;
    object_free(owner);
    object_free(window);
    object_free(wind);
}

// Without a native window the window is asked to take the rectangle, between its notices.
TEST_F(ViewGeometry, TheWindowRectangleGoesToTheWindowBetweenItsNotices)
{
    using recording_owner::Owner;
    Owner *window = recording_owner::make({"willsetwindowrect", "setrect", "didsetwindowrect"});
    std::vector<double> asked;
    // Here the rectangle is the first argument. Its numbers are copied during the call, into a
    // local that has to outlive the window object.
    window->on("setrect", [&asked](void *const *w) -> void * {
        const auto *r = static_cast<const double *>(w[0]);
        asked.assign(r, r + 4);
        return nullptr;
    });
    std::vector<t_atom> atoms = {obj_atom(p), sym_atom("jwind"), obj_atom(&window->ob)};
    view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                    int32_t(atoms.size()), atoms.data()));
    ASSERT_NE(nullptr, view);
    // The test covers the path taken without a native window, so it first makes sure that the
    // canvas has no peer.
    ASSERT_EQ(nullptr, reinterpret_cast<PatcherView *>(view)->canvas->getPeer());
    ASSERT_EQ(ZOL_ERR_NONE, set_four(view, "windowrect", {30, 40, 500, 400}));
    std::vector<std::string> order;
    // The calls were recorded in the order they arrived, so comparing the names checks both that
    // each message was sent once and that the two notices enclose the change.
    for (const recording_owner::Call &call : window->state->calls) order.push_back(call.name);
    EXPECT_EQ((std::vector<std::string>{"willsetwindowrect", "setrect", "didsetwindowrect"}),
              order);
    EXPECT_EQ((std::vector<double>{30, 40, 500, 400}), asked);
    // The record is emptied so that the count below covers the refused call alone.
    window->clear();
    // Three numbers are refused before anything is sent, so the window does not get a first notice
    // without the second.
    EXPECT_EQ(t_zol_err(-1), set_four(view, "windowrect", {30, 40, 500}));
    EXPECT_EQ(0u, window->state->calls.size());
    object_free(view);
    view = nullptr;
    object_free(window);
}

}  // namespace patcherview_geometry_test
}  // namespace
