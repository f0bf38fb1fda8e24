// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well box in a real patcher view: its component's pixels at named places (a square
   swatch of side h - 6 at the left, the pressed look only for a press left of two thirds, the
   theme's disabled colour, a plain square when the preview icon is missing, the two-tone
   gradient of a translucent colour on a preview icon), toolkit clicks that open and close the
   popup and do not reopen it within 500 ms of closing, the popup following the view only when
   the well's x changed, "colorchanged" while the popup is open, the colour panel's gesture as
   the host hears it, drags that start only when draggable, and the caption that is only there
   when its class is. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "support/class_standin.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/test_class.h"
#include "ui/colors/ColorWellComponent.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorwell.h"
#include "zol_fileformat.h"
#include "zol_jcolor.h"

namespace colorwell_test {
namespace {

// Records what a well tells its listeners, in order.
struct Host {
    // The header comes first so the struct can stand in for a toolkit object. The list belongs to
    // the fixture.
    t_object ob;
    std::vector<std::string> *heard;
};

void *host_notify(Host *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    // Wider than the popup tests' list: "colorwell_stop" and "colorchanged" are recorded too, so
    // tests that compare the whole list have to account for them.
    static const char *const wanted[] = {"colorwell_begintransaction", "colorchange",
                                         "colorwell_endtransaction", "colorwell_stop",
                                         "colorchanged", "popupshowing"};
    for (const char *name : wanted)
        if (x->heard && msg == gensym(name)) x->heard->push_back(name);
    return nullptr;
}

t_class *host_class()
{
    static t_class *c = test_class_new("tst_colorwell_host", sizeof(Host), [](t_class *k) {
        class_addmethod(k, as_method(host_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A stand-in popup that records where it is told to go.
struct PopupRecord {
    t_object ob;
};
std::vector<std::string> popup_calls;

void *standin_new(t_symbol *, int32_t, t_atom *) noexcept;
t_class *standin_popup_class = nullptr;

void *standin_new(t_symbol *, int32_t ac, t_atom *) noexcept
{
    // The well has to pass the same three arguments the real popup takes. With another count no
    // popup is made and the test fails at its popup check.
    if (ac != 3) return nullptr;
    return object_alloc(standin_popup_class);
}

void *standin_show(PopupRecord *, t_object *, t_object *, t_rect *r) noexcept
{
    // The width identifies the source rectangle: a well 100 wide gives "show 100", and a missing
    // rectangle would give "show -1".
    popup_calls.push_back("show " + std::to_string(int(r ? r->width : -1)));
    return nullptr;
}

void *standin_updateviewrect(PopupRecord *, t_rect *) noexcept
{
    popup_calls.push_back("updateviewrect");
    return nullptr;
}

// The class has the real popup's name, so a well that makes its popup by name gets this one once
// ClassStandIn has put it in place. The pointer is stored for standin_new(), which needs it to
// allocate an instance.
t_class *make_standin_popup()
{
    t_class *c = class_new("colorpopup", as_method(standin_new), nullptr, sizeof(PopupRecord),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(standin_show), "show");
    class_addcodemethod(c, as_method(standin_updateviewrect), "updateviewrect");
    standin_popup_class = c;
    return c;
}

// A stand-in caption that records what it is asked.
std::vector<std::string> caption_calls;
void *caption_show(t_object *) noexcept
{
    caption_calls.push_back("show");
    return nullptr;
}
void *caption_hide(t_object *) noexcept
{
    caption_calls.push_back("hide");
    return nullptr;
}
t_class *caption_standin_class = nullptr;
void *caption_new() noexcept
{
    return object_alloc(caption_standin_class);
}
t_class *make_standin_caption()
{
    t_class *c = class_new("caption", as_method(caption_new), nullptr, sizeof(t_object), nullptr,
                           0, 0);
    class_addcodemethod(c, as_method(caption_show), "show");
    class_addcodemethod(c, as_method(caption_hide), "hide");
    caption_standin_class = c;
    return c;
}

class ColorWell : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        uibox_fixture::UIBoxViewTest::SetUp();
        if (IsSkipped()) return;
        colorwell_initclass();
        colorpopup_initclass();
        popup_calls.clear();
        caption_calls.clear();
    }
    // Either pointer may already be null, because some tests free the host or delete the well
    // themselves and clear the pointer so that this does not happen twice.
    void TearDown() override
    {
        if (host && well) object_detach_byptr(host, well);
        if (host) object_free(host);
        host = nullptr;
        closeView();
        uibox_fixture::UIBoxViewTest::TearDown();
    }
    // The host is attached last, so messages from making and showing the well are not in the list.
    // A test that calls this again in a loop first has to detach and free the host and close the
    // view, as the old pointers are overwritten here.
    t_object *shown(const std::string &members = R"("color": [1.0, 0.0, 0.0, 1.0])")
    {
        doc = from_text(uibox_fixture::document({{"well", "colorwell", members}}));
        if (!doc) return nullptr;
        show(doc);
        well = box(doc, "well");
        if (!well) return nullptr;
        host = reinterpret_cast<Host *>(object_alloc(host_class()));
        host->heard = &heard;
        object_attach_byptr(host, well);
        return well;
    }
    // Looked up afresh on each call, since closing the view ends the component's life while the
    // well itself may go on.
    ColorWellComponent *component() { return colorwell_component(well); }
    juce::Image snapshot()
    {
        ColorWellComponent *c = component();
        return c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    }
    juce::MouseEvent event(int x, int y, bool down, bool dragged)
    {
        // Events are a second apart, so two clicks in a row count as single clicks.
        clock = clock + juce::RelativeTime::seconds(1.0);
        const juce::Point<float> at{float(x), float(y)};
        return gui_events::mouse_event(component(), at,
                                       down ? juce::ModifierKeys::leftButtonModifier
                                            : juce::ModifierKeys(),
                                       1.0f, clock, dragged ? juce::Point<float>(2, 2) : at,
                                       clock, 1, dragged);
    }
    // Neither event is marked as a drag, which is what makes the release open or close the popup.
    // The default point lies in the left two thirds, where the well responds.
    void clickWell(int x = 5, int y = 5)
    {
        component()->mouseDown(event(x, y, true, false));
        component()->mouseUp(event(x, y, false, false));
    }
    t_object *popup() { return static_cast<t_object *>(object_attr_getobj(well, gensym("popup"))); }
    t_object *doc = nullptr;
    t_object *well = nullptr;
    Host *host = nullptr;
    std::vector<std::string> heard;
};

// Alpha is not compared. The components are promoted to int before the subtraction, so a negative
// difference is handled by abs() and does not wrap.
bool near(juce::Colour c, juce::uint8 r, juce::uint8 g, juce::uint8 b, int tolerance = 2)
{
    return std::abs(c.getRed() - r) <= tolerance && std::abs(c.getGreen() - g) <= tolerance &&
           std::abs(c.getBlue() - b) <= tolerance;
}

TEST_F(ColorWell, IsMadeOnlyFromADictionary)
{
    // Neither an empty argument list nor a plain symbol is accepted, so typing the name alone
    // makes no box.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("colorwell"), 0, nullptr));
    t_atom a;
    atom_setsym(&a, gensym("red"));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("colorwell"), 1, &a));
}

// 100 by 22: a square of side 16 at (3, 3), nothing right of it.
TEST_F(ColorWell, PaintsASquareSwatchAtTheLeft)
{
    ASSERT_NE(nullptr, shown());
    ASSERT_NE(nullptr, component());
    const int h = component()->getHeight();
    ASSERT_GT(component()->getWidth(), h);
    const juce::Image shot = snapshot();
    keep(shot, "colorwell_swatch");
    // For a height of 22 the side is 16, so the swatch covers 3 to 18 in both directions. The test
    // reads both of those corners, then x 20 for the outside, leaving one pixel of room for a soft
    // edge.
    const int side = h - 6;
    EXPECT_TRUE(near(shot.getPixelAt(3, 3), 255, 0, 0));
    EXPECT_TRUE(near(shot.getPixelAt(3 + side - 1, 3 + side - 1), 255, 0, 0));
    EXPECT_FALSE(near(shot.getPixelAt(3 + side + 1, h / 2), 255, 0, 0));
    EXPECT_FALSE(near(shot.getPixelAt(1, 1), 255, 0, 0));
    // Without a preview attribute the component takes the plain swatch path.
    EXPECT_FALSE(component()->hasPreview());
}

TEST_F(ColorWell, PressedLookOnlyLeftOfTwoThirds)
{
    ASSERT_NE(nullptr, shown());
    const int w = component()->getWidth();
    struct Case {
        const char *name;
        // At a width of 100 the presses are at 5, 50 and 95, and two thirds is about 67, so the
        // first two are inside the active part. The pressed look scales red by two thirds: 255
        // becomes 170.
        int x;
        juce::uint8 red;
    } cases[] = {{"left", 5, 170}, {"middle", w / 2, 170}, {"right third", w - 5, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        component()->mouseDown(event(c.x, 5, true, false));
        // (8, 8) lies well inside the swatch, away from its edges, so the pixel is the plain fill.
        EXPECT_TRUE(near(snapshot().getPixelAt(8, 8), c.red, 0, 0, 1));
        component()->mouseUp(event(c.x, 5, false, true));  // a drag's end opens nothing
        EXPECT_TRUE(near(snapshot().getPixelAt(8, 8), 255, 0, 0));
    }
    EXPECT_EQ(nullptr, popup());
}

TEST_F(ColorWell, DisabledDrawsTheThemeColour)
{
    ASSERT_NE(nullptr, shown(R"("color": [1.0, 0.0, 0.0, 1.0], "enable": 0)"));
    // The expected colour is asked of the theme at run time, so the test does not depend on its
    // values.
    double theme[4] = {0, 0, 0, 1};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getcolor(gensym("toolbar_disabled_inactive"), theme, nullptr));
    const juce::Colour expected(jrgba_to_pixel(theme[0], theme[1], theme[2], 1.0));
    const juce::Colour got = snapshot().getPixelAt(8, 8);
    EXPECT_TRUE(near(got, expected.getRed(), expected.getGreen(), expected.getBlue(), 3))
        << got.toDisplayString(true).toStdString();
    // Shows as well that the well's own red is not what was drawn, with a wide tolerance so that a
    // slightly dimmed red fails too.
    EXPECT_FALSE(near(got, 255, 0, 0, 40));
}

// Out-of-range colours from a saved box or a message are refused with a message.
TEST_F(ColorWell, HostileColoursAreRefusedAndTheColourStays)
{
    // Above 1, below 0, finite but huge, and not a number at all: each is refused when the saved
    // box is loaded, leaving the default opaque black.
    const char *saved[] = {R"("color": [2.0, 0.0, 0.0, 1.0])", R"("color": [0.0, -1.0, 0.0, 1.0])",
                           R"("color": [1e308, 0.0, 0.0, 1.0])", R"("color": ["red", 0, 0, 1])"};
    for (const char *members : saved) {
        SCOPED_TRACE(members);
        // Made anew in each turn, so the exact count further down is not affected by messages from
        // the previous box.
        ConsoleCapture console;
        ASSERT_NE(nullptr, shown(members));
        EXPECT_GE(console.count("color: colour values must be numbers from 0 to 1"), 1u);
        double now[4] = {};
        object_attr_getdouble_array(well, gensym("color"), 4, now);
        EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), std::vector<double>(now, now + 4));
        t_atom bad[4];
        // One bad component is enough to refuse all four: the 0.5 values are valid, yet color1
        // keeps its default and takes none of them.
        atom_setfloat(&bad[0], NAN);
        for (int i = 1; i < 4; ++i) atom_setfloat(&bad[i], 0.5);
        object_attr_setvalueof(well, gensym("color1"), 4, bad);
        EXPECT_EQ(1u, console.count("color1: colour values must be numbers from 0 to 1"));
        object_attr_getdouble_array(well, gensym("color1"), 4, now);
        EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), std::vector<double>(now, now + 4));
        // Undoes shown() before the next turn calls it again. The host is detached before it is
        // freed and the pointer is cleared, so TearDown() leaves it alone.
        object_detach_byptr(host, well);
        object_free(host);
        host = nullptr;
        closeView();
    }
}

TEST_F(ColorWell, MissingPreviewIconDrawsAPlainSquare)
{
    ASSERT_NE(nullptr, shown(R"("color": [0.0, 0.0, 1.0, 1.0], "preview": "nosuchicon")"));
    // A name that finds no file is not an error for the box: it falls back to the plain swatch.
    EXPECT_FALSE(component()->hasPreview());
    EXPECT_TRUE(near(snapshot().getPixelAt(8, 8), 0, 0, 255));
}

TEST_F(ColorWell, TranslucentColourOnAPreviewIsTwoToned)
{
    TempFolder icons;
    {
        // The inner scope closes the stream, so the file is complete before the well looks for it.
        // The file name is "cp_" followed by the value given to the preview attribute.
        std::ofstream out(icons.at("cp_tst_square.svg"));
        out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
            << R"(<rect x="0" y="0" width="100" height="100" fill="#000000"/></svg>)";
    }
    fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
    // The default search folder is shared by the whole process, so the old one is kept here and
    // put back at the end of the test.
    const int16_t before = path_getdefault();
    path_setdefault_plain(id_of(icons.path()));
    ASSERT_NE(nullptr,
              shown(R"("color": [1.0, 0.0, 0.0, 0.5], "isfillattr": 1, "preview": "tst_square")"));
    ASSERT_TRUE(component()->hasPreview());
    const juce::Image shot = snapshot();
    keep(shot, "colorwell_twotone");
    const int h = component()->getHeight();
    // For a height of 22 these are rows 4 and 17, one on each side of the middle at 11.
    const juce::Colour top = shot.getPixelAt(8, 4), bottom = shot.getPixelAt(8, h - 5);
    // Red over black above the middle, red over white below it.
    EXPECT_TRUE(near(top, 128, 0, 0, 3)) << top.toDisplayString(true).toStdString();
    EXPECT_TRUE(near(bottom, 255, 127, 127, 3)) << bottom.toDisplayString(true).toStdString();
    path_setdefault_plain(before);
}

TEST_F(ColorWell, TwoClicksOpenAndCloseAndAQuickThirdDoesNotReopen)
{
    ASSERT_NE(nullptr, shown());
    clickWell();
    t_object *open = popup();
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(open, colorpopup_current());
    EXPECT_TRUE(component()->isActive());
    clickWell();
    // The second click closed and freed the popup, so the pointer from the first click is not used
    // after this.
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(nullptr, colorpopup_current());
    EXPECT_FALSE(component()->isActive());
    const double closed = object_attr_getfloat(well, gensym("popupclosetime"));
    // The closing time is on the same clock as colorwell_now_ms(); the guard against a quick
    // reopening compares the two.
    EXPECT_LE(closed, colorwell_now_ms());
    clickWell();  // within 500 ms of closing
    EXPECT_EQ(nullptr, popup());
    // Moves the closing time back past the 500 ms limit instead of sleeping, so the test stays
    // fast and does not depend on timing.
    object_attr_setfloat(well, gensym("popupclosetime"), colorwell_now_ms() - 501.0);
    clickWell();
    EXPECT_NE(nullptr, popup());
    // Each close also ends the popup's link to the colour panel.
    EXPECT_EQ((std::vector<std::string>{"popupshowing", "colorwell_stop", "popupshowing"}),
              heard);
    // "showpopup" closes an open popup just as a click does. It is sent after the list has been
    // compared, so the extra "colorwell_stop" does not matter.
    object_method(well, gensym("showpopup"));
    EXPECT_EQ(nullptr, popup());
}

// The well works out the popup's flags from its own attributes. The fill attribute leads to both
// the gradient row and the caption, hence 247 + 26 + 39 = 312.
TEST_F(ColorWell, FillAttributeOpensThePopupWithTheGradientRow)
{
    ASSERT_NE(nullptr, shown(R"("color": [1.0, 0.0, 0.0, 1.0], "isfillattr": 1)"));
    clickWell();
    ASSERT_NE(nullptr, popup());
    EXPECT_NE(nullptr, colorpopup_box(popup(), "filltypelabel"));
    EXPECT_NE(nullptr, colorpopup_box(popup(), "caption1"));
    t_rect r{};
    object_attr_get_rect(colorpopup_patcher(popup()), gensym("defrect"), &r);
    EXPECT_DOUBLE_EQ(312.0, r.height);
    object_method(well, gensym("showpopup"));
}

TEST_F(ColorWell, PopupFollowsTheViewOnlyWhenTheWellsXChanged)
{
    ClassStandIn standin("nobox", make_standin_popup());
    ASSERT_NE(nullptr, shown());
    clickWell();
    ASSERT_NE(nullptr, popup());
    EXPECT_EQ((std::vector<std::string>{"show 100"}), popup_calls);
    t_object *rect = object_attr_get(view, gensym("rect"));
    ASSERT_NE(nullptr, rect);
    // Delivers the view's "rect changed" notification by hand, without moving a window, so the
    // well's own position is the one thing that varies between calls.
    auto moved = [&] {
        object_method(well, gensym("notify"), gensym("nobox"), gensym("attr_modified"), view,
                      rect);
    };
    moved();
    t_rect r{};
    object_attr_get_rect(well, gensym("patching_rect"), &r);
    r.y += 30;
    object_attr_set_rect(well, gensym("patching_rect"), &r);
    moved();
    // Neither an unchanged well nor one moved down by 30 makes the popup follow; the list still
    // holds just the first "show".
    EXPECT_EQ(1u, popup_calls.size());
    r.x += 30;
    object_attr_set_rect(well, gensym("patching_rect"), &r);
    moved();
    EXPECT_EQ((std::vector<std::string>{"show 100", "updateviewrect"}), popup_calls);
    t_object *stand = popup();
    object_attr_setobj(well, gensym("popup"), nullptr);
    object_free(stand);
}

TEST_F(ColorWell, ColourChangedWithThePopupOpenIsAnnounced)
{
    ASSERT_NE(nullptr, shown());
    double blue[4] = {0, 0, 1, 1};
    object_attr_setdouble_array(well, gensym("color"), 4, blue);
    // With the popup closed the well changes colour silently; the announcement belongs to the time
    // a popup is open.
    EXPECT_TRUE(heard.empty());
    clickWell();
    ASSERT_NE(nullptr, popup());
    heard.clear();
    double green[4] = {0, 1, 0, 1};
    object_attr_setdouble_array(well, gensym("color"), 4, green);
    EXPECT_EQ((std::vector<std::string>{"colorchanged"}), heard);
    object_method(well, gensym("showpopup"));
}

// Phases 1 to 3 of the colour panel as one gesture, 4 when it leaves; with the popup open the
// panel's colours become the well's colour.
TEST_F(ColorWell, ThePanelsGestureIsOneTransactionForTheHost)
{
    ASSERT_NE(nullptr, shown());
    clickWell();
    ASSERT_NE(nullptr, popup());
    heard.clear();
    double c1[4] = {0, 1, 0, 1}, c2[4] = {0, 0, 1, 1};
    // Phase 1 opens the transaction and also brings a colour, so it yields two messages. Phase 2
    // adds a change, phase 3 ends the transaction without a colour, and phase 4 gives
    // "colorwell_stop".
    colorwell_proxyevent(well, 1, c1);
    colorwell_proxyevent(well, 2, c2);
    colorwell_proxyevent(well, 3, nullptr);
    colorwell_proxyevent(well, 4, nullptr);
    std::erase(heard, std::string("colorchanged"));  // the popup hears those, the host too
    EXPECT_EQ((std::vector<std::string>{"colorwell_begintransaction", "colorchange",
                                        "colorchange", "colorwell_endtransaction",
                                        "colorwell_stop"}),
              heard);
    double now[4] = {};
    object_attr_getdouble_array(well, gensym("color"), 4, now);
    // Blue came last, in phase 2, and stays: ending the gesture neither restores the old colour
    // nor keeps the green of phase 1.
    EXPECT_DOUBLE_EQ(1.0, now[2]);
    EXPECT_DOUBLE_EQ(0.0, now[1]);
    object_method(well, gensym("showpopup"));
}

TEST_F(ColorWell, ADragStartsOnlyWhenDraggable)
{
    for (int draggable : {0, 1}) {
        SCOPED_TRACE(draggable);
        ASSERT_NE(nullptr, shown(std::string(R"("color": [1.0, 0.0, 0.0, 1.0], "draggable": )") +
                                 std::to_string(draggable)));
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        // The view is put in as a marker. If a drag starts, the well takes its place; if not, the
        // marker is still there. The count is 1 in both cases, so item 0 is what tells them apart.
        jdrag_additem(drag, view, JDRAG_ITEM_KEPT);
        component()->mouseDown(event(5, 5, true, false));
        component()->mouseDrag(event(20, 5, true, true));
        component()->mouseUp(event(20, 5, false, true));
        ASSERT_EQ(1, jdrag_itemcount(drag));
        EXPECT_EQ(draggable ? well : view, jdrag_getobject(drag, 0));
        jdrag_reset(drag);
        // The release after a movement opens no popup, whether or not the well may be dragged.
        EXPECT_EQ(nullptr, popup());
        object_detach_byptr(host, well);
        object_free(host);
        host = nullptr;
        closeView();
    }
}

TEST_F(ColorWell, CaptionOnlyWithItsClass)
{
    {
        // Declared before shown(), so the class is there when the well comes to make its caption.
        ClassStandIn caption("nobox", make_standin_caption());
        ASSERT_NE(nullptr, shown(R"("captiontext": "Fill")"));
        component()->mouseEnter(event(5, 5, false, false));
        component()->mouseExit(event(5, 5, false, false));
        EXPECT_EQ((std::vector<std::string>{"show", "hide"}), caption_calls);
        // The host is detached while the well still exists; the lines below delete the well, after
        // which there is nothing to detach from.
        object_detach_byptr(host, well);
        object_free(host);
        host = nullptr;
        closeView();
        jpatcher_deleteobj(doc, well);  // the well and its caption go before the class does
        // TearDown() detaches the host just when both pointers are set, so a deleted well must not
        // be left here.
        well = nullptr;
    }
    caption_calls.clear();
    ASSERT_NE(nullptr, shown(R"("captiontext": "Fill")"));
    component()->mouseEnter(event(5, 5, false, false));
    component()->mouseExit(event(5, 5, false, false));
    // Asks for the caption directly as well as by hovering. Without the class, both ways pass
    // without a call and without a failure.
    object_method(well, gensym("showcaption"));
    EXPECT_TRUE(caption_calls.empty());
}

}  // namespace
}  // namespace colorwell_test
