// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup opened for colour wells in a real patcher view: its window and boxes by
   flag, one popup at a time, the view going away, solid for a target without a fill type,
   geometry editing hiding the swatch rows, paste and copy through the system clipboard, the
   palette arrows and menus, labels that are missing, the gradient editor's change, the host's
   transactions for toolkit drags on the palette grid and the opacity slider, and a picture of
   the popup with its gradient row. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/class_standin.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "graphics/context/jfill.h"
#include "ui/colors/ColorWellComponent.h"
#include "ui/colors/colorpalettes.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorpopup_record.h"
#include "ui/colors/colorwell.h"
#include "zol_binbuf.h"

namespace colorpopup_test {
namespace {

// The object header is the first member, so a Host pointer can be cast to and from the toolkit's
// object pointer. The list is borrowed from the fixture and is not freed with the host.
struct Host {
    t_object ob;
    std::vector<std::string> *heard;
};

// Names are interned by gensym, so comparing pointers is enough. Messages outside these four names
// are dropped, and tests that compare the whole list depend on that: "colorchanged" or
// "colorwell_stop" from a well leaves no trace here.
void *host_notify(Host *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    for (const char *name : {"colorwell_begintransaction", "colorchange",
                             "colorwell_endtransaction", "popupshowing"})
        if (x->heard && msg == gensym(name)) x->heard->push_back(name);
    return nullptr;
}

t_class *host_class()
{
    // The static local registers the class on the first call and hands back the same pointer
    // afterwards, so several tests in one process share one registration.
    static t_class *c = test_class_new("tst_colorpopup_host", sizeof(Host), [](t_class *k) {
        class_addmethod(k, as_method(host_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A target with a colour and nothing else: no fill type.
struct Plain {
    t_object ob;
    // Read and written by the toolkit through the offset given in plain_class(), four float64
    // values in the order red, green, blue, alpha. Changing the type or the length here means
    // changing that registration too.
    double color[4];
    int32_t updates;
};

void *plain_updatecolor(Plain *x, double *) noexcept
{
    ++x->updates;
    return nullptr;
}

void *plain_ignore(Plain *) noexcept
{
    return nullptr;
}

t_class *plain_class()
{
    static t_class *c = test_class_new("tst_colorpopup_plain", sizeof(Plain), [](t_class *k) {
        // One attribute, "color", is declared and no "filltype". That absence is what
        // ATargetWithoutFillTypeOpensSolid relies on, so adding a fill attribute here would defeat
        // that test.
        class_addattr(k, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Plain, color)));
        class_addcodemethod(k, as_method(plain_updatecolor), "updatecolor");
        class_addcodemethod(k, as_method(plain_ignore), "picker");
        class_addcodemethod(k, as_method(plain_ignore), "colornotify");
    });
    return c;
}

// A target that, told of a new colour, keeps one of its own instead and says its colour changed,
// as a host that limits colours would; it keeps what its colour picker was asked.
struct Echo {
    t_object ob;
    double color[4];
    // The colour echo_updatecolor() puts in place of whatever was written. It has to differ from
    // the colour a test applies, or the replacement cannot be seen.
    double kept[4];
    // Borrowed from the test, which keeps the list alive until the target has been freed. A null
    // pointer turns recording off.
    std::vector<std::pair<t_atom_long, std::vector<double>>> *pickers;
};

// The notification goes out from inside the call, while the popup's own write is still under way;
// that timing is what the echo test is about. The kept colour is copied in first, so a listener
// that reads "color" on hearing "colorchanged" gets the replacement.
void *echo_updatecolor(Echo *x, double *) noexcept
{
    std::memcpy(x->color, x->kept, sizeof x->color);
    object_notify(x, gensym("colorchanged"), nullptr);
    return nullptr;
}

// Stores the open argument with a copy of the four values, so the record does not depend on the
// caller's array. A call without a colour is left out of the record, which matters to the exact
// count in the test.
void *echo_picker(Echo *x, t_atom_long open, double *rgba) noexcept
{
    if (rgba && x->pickers) x->pickers->push_back({open, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    return nullptr;
}

void *echo_ignore(Echo *) noexcept
{
    return nullptr;
}

t_class *echo_class()
{
    static t_class *c = test_class_new("tst_colorpopup_echo", sizeof(Echo), [](t_class *k) {
        class_addattr(k, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Echo, color)));
        class_addcodemethod(k, as_method(echo_updatecolor), "updatecolor");
        class_addcodemethod(k, as_method(echo_picker), "picker");
        class_addcodemethod(k, as_method(echo_ignore), "colornotify");
    });
    return c;
}

// A null box gives a readable marker instead of a crash, so a comparison with the expected label
// fails with a clear message. An empty box gives an empty string.
std::string text_of(t_object *box)
{
    if (!box) return "<no box>";
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_atom_long size = 0;
    char *text = nullptr;
    // With a size of 0 and a null pointer going in, the text comes back in memory the caller has
    // to release. It is copied into the string before sysmem_freeptr() runs.
    atom_gettext(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf), &size, &text, 0);
    std::string got = text ? text : "";
    if (text) sysmem_freeptr(text);
    return got;
}

std::vector<double> rgba_of(t_object *x, const char *name)
{
    // Starts at zero so that components the getter does not fill compare as 0 and not as
    // indeterminate values.
    double v[4] = {};
    object_attr_getdouble_array(x, gensym(name), 4, v);
    return {v[0], v[1], v[2], v[3]};
}

// Searches by label so that tests need not know a palette's position. The first match wins and -1
// means none, which callers check before use. The palette menu's ids are this index plus one.
int32_t palette_named(const char *label)
{
    for (int32_t i = 0; i < colorpalettes_count(); ++i)
        if (colorpalettes_label(i) == gensym(label)) return i;
    return -1;
}

class ColorPopup : public uibox_fixture::UIBoxViewTest {
protected:
    // A skip in the base class returns from the base SetUp() alone, so it has to be tested again
    // here before the toolkit is touched. The palette table outlives a single test, so it is built
    // just when it is still empty.
    void SetUp() override
    {
        uibox_fixture::UIBoxViewTest::SetUp();
        if (IsSkipped()) return;
        colorwell_initclass();
        colorpopup_initclass();
        if (colorpalettes_count() == 0) colorpalettes_build({});
    }
    // Takes things down from the dependent end: the popup still open, then the listeners, then the
    // view that shows the wells.
    void TearDown() override
    {
        if (t_object *p = colorpopup_current()) object_free(p);
        for (auto [h, w] : hosts) {
            // Detached before it is freed, because a well that still had the host as a listener
            // could notify freed memory while the view closes.
            object_detach_byptr(h, w);
            object_free(h);
        }
        closeView();
        uibox_fixture::UIBoxViewTest::TearDown();
    }
    // Two wells: "a" (a colour) and "b" (a fill), with hosts listening.
    void wells(const std::string &a = R"("color": [1.0, 0.0, 0.0, 1.0])",
               const std::string &b = R"("color": [0.0, 0.0, 1.0, 1.0], "isfillattr": 1)")
    {
        // Boxes are later found again by the ids given here. The members are raw JSON fragments,
        // so an empty string makes a well with its default attributes.
        doc = from_text(uibox_fixture::document({{"a", "colorwell", a}, {"b", "colorwell", b}}));
        // A failed ASSERT leaves wells() but not the test that called it, which is why tests go on
        // to check the popup pointer themselves.
        ASSERT_NE(nullptr, doc);
        show(doc);
        for (const char *id : {"a", "b"}) {
            t_object *w = box(doc, id);
            ASSERT_NE(nullptr, w);
            auto *h = reinterpret_cast<Host *>(object_alloc(host_class()));
            // The list is picked by the first letter of the id: "a" writes to heardA and any other
            // id to heardB. A third well would share heardB unless this line changes.
            h->heard = id[0] == 'a' ? &heardA : &heardB;
            object_attach_byptr(h, w);
            hosts.push_back({h, w});
        }
    }
    t_object *well(const char *id) { return box(doc, id); }
    t_object *open(const char *id)
    {
        // "showpopup" is a toggle: sent to a well whose popup is open it closes that popup, and
        // this function then returns null. The result belongs to the well's popup attribute, so it
        // goes stale once that popup is closed or replaced.
        object_method(well(id), gensym("showpopup"));
        return static_cast<t_object *>(object_attr_getobj(well(id), gensym("popup")));
    }
    // Makes a popup directly, without a well's own click handling, so a test can choose the flags
    // and use a target that is not a colour well. The caller frees the result; if a test stops
    // early, TearDown() frees the popup that is still current.
    t_object *made(t_object *target, int32_t flags, t_rect source = {100, 100, 40, 20})
    {
        t_atom av[3];
        atom_setobj(&av[0], target);
        atom_setlong(&av[1], 4);
        atom_setlong(&av[2], flags);
        // The class takes three arguments in this order: the target object, the number 4, and the
        // flags. The popup is made first and placed by "show", which receives the source rectangle
        // to open beside.
        auto *p = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("colorpopup"), 3, av));
        if (p) object_method(p, gensym("show"), nullptr, nullptr, &source);
        return p;
    }
    // Goes from role name to box to the component drawn for it in the popup's own view. Null when
    // the view, the box or its component is absent, so callers assert on it before sending mouse
    // events.
    BoxComponent *popupComponent(t_object *p, const char *role)
    {
        auto *v = reinterpret_cast<PatcherView *>(colorpopup_view(p));
        t_object *b = colorpopup_box(p, role);
        return v && b ? v->canvas->findBoxComponent(b) : nullptr;
    }
    juce::MouseEvent at(BoxComponent *c, float x, float y, bool down, bool dragged)
    {
        // Time moves on by a second per event, so successive presses do not run together as a
        // double click.
        clock = clock + juce::RelativeTime::seconds(1.0);
        // Positions are given from the box's own corner, while the component is larger by a margin
        // on each side. With a margin of 2, for example, (5, 5) in the box is (7, 7) in the
        // component.
        const float m = float(c->marginPixels());
        const juce::Point<float> p(x + m, y + m);
        return gui_events::mouse_event(c, p,
                                       down ? juce::ModifierKeys::leftButtonModifier
                                            : juce::ModifierKeys(),
                                       1.0f, clock, dragged ? pressed : p, clock, 1, dragged);
    }
    // Records where the button went down before sending the press. Later calls of at() with
    // dragged set report that point as the start of the drag, so press() has to come before them.
    void press(BoxComponent *c, float x, float y)
    {
        pressed = {x + float(c->marginPixels()), y + float(c->marginPixels())};
        c->mouseDown(at(c, x, y, true, false));
    }
    juce::Point<float> pressed;
    // A separate millisecond clock for clicks sent through the window's peer; the events built by
    // at() use the fixture's own clock.
    juce::int64 clockMs = 5000000;
    t_object *doc = nullptr;
    std::vector<std::pair<Host *, t_object *>> hosts;
    std::vector<std::string> heardA, heardB;
};

// The two flags add up independently. The plain window is 247 high, flag 8 adds 26 and flag 1 adds
// 39, so 9 gives 247 + 26 + 39 = 312. The brightness field moves down by the same amounts: 4, 30,
// 43 and 69.
TEST_F(ColorPopup, WindowAndBrightnessFieldByFlags)
{
    wells();
    struct Case {
        int32_t flags;
        // With the caption the field starts at 3 and is 198 wide, otherwise it starts at 30 and is
        // 171 wide. Its right edge is 201 in both cases, 3 short of the window's 204.
        double height, fieldx, fieldy, fieldwidth;
        bool gradient, caption;
    } cases[] = {{0, 247, 30, 4, 171, false, false},
                 {8, 273, 30, 30, 171, true, false},
                 {1, 286, 3, 43, 198, false, true},
                 {9, 312, 3, 69, 198, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        t_object *p = made(well("a"), c.flags);
        ASSERT_NE(nullptr, p);
        t_rect r{};
        object_attr_get_rect(colorpopup_patcher(p), gensym("defrect"), &r);
        EXPECT_DOUBLE_EQ(204.0, r.width);
        EXPECT_DOUBLE_EQ(c.height, r.height);
        t_rect field{};
        object_attr_get_rect(colorpopup_box(p, "brightness"), gensym("patching_rect"), &field);
        EXPECT_DOUBLE_EQ(c.fieldx, field.x);
        EXPECT_DOUBLE_EQ(c.fieldy, field.y);
        EXPECT_DOUBLE_EQ(c.fieldwidth, field.width);
        EXPECT_EQ(c.gradient, colorpopup_box(p, "filltypelabel") != nullptr);
        EXPECT_EQ(c.caption, colorpopup_box(p, "caption1") != nullptr);
        EXPECT_NE(nullptr, colorpopup_box(p, "palette"));
        EXPECT_NE(nullptr, colorpopup_box(p, "slider"));
        EXPECT_EQ(p, colorpopup_current());
        // Freed inside the loop so the next flags start with no popup open, and so that the line
        // below can check that freeing clears the current popup.
        object_free(p);
        EXPECT_EQ(nullptr, colorpopup_current());
    }
}

// Once the second popup opens, the first pointer is stale, so everything about the first is asked
// of well "a": its popup attribute is empty, it no longer looks active, and it has noted a closing
// time.
TEST_F(ColorPopup, ASecondPopupFreesTheFirst)
{
    wells();
    t_object *first = open("a");
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(colorwell_component(well("a"))->isActive());
    t_object *second = open("b");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, colorpopup_current());
    EXPECT_EQ(nullptr, object_attr_getobj(well("a"), gensym("popup")));
    EXPECT_FALSE(colorwell_component(well("a"))->isActive());
    EXPECT_GT(object_attr_getfloat(well("a"), gensym("popupclosetime")), 0.0);
}

TEST_F(ColorPopup, TheViewGoingInvisibleFreesIt)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    // Hiding the view does not free the popup on the spot, so the test polls below instead of
    // checking at once. Afterwards the pointer is stale and the well is asked instead.
    object_attr_setlong(colorpopup_view(p), gensym("visible"), 0);
    EXPECT_TRUE(gui_wait::waitFor([&] {
        sched_dequeue();  // the popup frees itself from the main thread's queue
        return colorpopup_current() == nullptr;
    }));
    EXPECT_EQ(nullptr, object_attr_getobj(well("a"), gensym("popup")));
}

// Flag 8 asks for the gradient row, and the row's label is there, but a target without a fill type
// gives type 0: the label reads as a plain colour fill and the swatch for the first gradient
// colour is hidden.
TEST_F(ColorPopup, ATargetWithoutFillTypeOpensSolid)
{
    wells();
    auto *target = reinterpret_cast<Plain *>(object_alloc(plain_class()));
    target->color[0] = 0.2;
    target->color[3] = 1.0;
    t_object *p = made(&target->ob, 8);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, colorpopup_filltype(p));
    EXPECT_EQ("Color Fill \xE2\x96\xBE", text_of(colorpopup_box(p, "filltypelabel")));
    EXPECT_EQ(1, object_attr_getlong(colorpopup_box(p, "first"), gensym("hidden")));
    // The popup goes before the target it works on, so it does not end up holding a freed object.
    object_free(p);
    object_free(target);
}

// Geometry editing: the rows go and the editor comes; a colour from the panel writes nothing.
TEST_F(ColorPopup, GeometryEditingHidesTheRows)
{
    // The adjacent raw strings are joined into one JSON fragment, so the comma that ends the first
    // piece is needed.
    wells("", R"("color": [0.0, 0.0, 1.0, 1.0], "isfillattr": 1, "filltype": 1,)"
              R"( "color1": [1.0, 0.0, 0.0, 1.0], "color2": [0.0, 1.0, 0.0, 1.0])");
    t_object *p = open("b");
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(1, colorpopup_filltype(p));
    EXPECT_EQ(0, object_attr_getlong(colorpopup_box(p, "brightness"), gensym("hidden")));
    // A click is imitated by sending the notification a box gives when the mouse is released over
    // it; no mouse event passes through the window.
    object_notify(colorpopup_box(p, "geometry"), gensym("mouseup"), nullptr);
    // The edit target is 2 while the geometry is edited and 0 while the first gradient colour is.
    // The visible rows follow from it, as the loop below and the last lines of the test show.
    EXPECT_EQ(2, colorpopup_edittarget(p));
    for (const char *role : {"brightness", "field", "shades", "palette", "slider", "next"})
        EXPECT_EQ(1, object_attr_getlong(colorpopup_box(p, role), gensym("hidden"))) << role;
    EXPECT_EQ(0, object_attr_getlong(colorpopup_box(p, "palettecatcher"), gensym("hidden")));
    EXPECT_EQ(0, object_attr_getlong(colorpopup_box(p, "gradient"), gensym("hidden")));
    // Both gradient colours are copied before the panel speaks, as a colour landing in either of
    // them would be wrong during geometry editing.
    const auto first = rgba_of(well("b"), "color1"), second = rgba_of(well("b"), "color2");
    heardB.clear();
    double panel[4] = {1.0, 1.0, 0.0, 0.5};
    // This attribute is the way a colour from the panel reaches the well. The yellow differs from
    // both gradient colours, so a write to either one would show, and the host must hear nothing.
    object_attr_setdouble_array(well("b"), gensym("pickercolor"), 4, panel);
    EXPECT_EQ(first, rgba_of(well("b"), "color1"));
    EXPECT_EQ(second, rgba_of(well("b"), "color2"));
    EXPECT_TRUE(heardB.empty());
    // Clicking the first swatch leaves geometry editing: the colour rows come back and the
    // gradient editor is hidden again.
    object_notify(colorpopup_box(p, "first"), gensym("mouseup"), nullptr);
    EXPECT_EQ(0, colorpopup_edittarget(p));
    EXPECT_EQ(0, object_attr_getlong(colorpopup_box(p, "brightness"), gensym("hidden")));
    EXPECT_EQ(1, object_attr_getlong(colorpopup_box(p, "gradient"), gensym("hidden")));
}

// Follows one change from the editor box to the popup, then to the well's attributes and to the
// popup's labels. The editor is given its new fill by attribute and the drag's notification is
// sent by hand.
TEST_F(ColorPopup, GradientEditorChangeSetsTheTargetAndLabels)
{
    wells("", R"("color": [0.0, 0.0, 1.0, 1.0], "isfillattr": 1, "filltype": 1)");
    t_object *p = open("b");
    ASSERT_NE(nullptr, p);
    object_notify(colorpopup_box(p, "geometry"), gensym("mouseup"), nullptr);
    t_object *editor = colorpopup_box(p, "gradient");
    ASSERT_NE(nullptr, editor);
    // The editor's fill as a drag leaves it: bottom to top (90 degrees), blend point 0.25.
    t_jfill fill{};
    fill.gradient = 1;
    fill.points = 1;
    // Points are fractions of the box with y growing downwards, so going from y 1.0 to y 0.0 at
    // the same x points straight up, which the label gives as 90.0.
    fill.pt1 = {0.5, 1.0};
    fill.pt2 = {0.5, 0.0};
    fill.proportion = 0.25;
    fill.color1 = {1, 0, 0, 1};
    fill.color2 = {0, 0, 1, 1};
    t_dictionary *d = dictionary_new();
    object_fill_todictionary(&fill, d);
    t_atom a;
    atom_setobj(&a, d);
    object_attr_setvalueof(editor, gensym("bgcolor"), 1, &a);
    // The dictionary is released before the editor announces its change, so what the popup reads
    // next has to come from the fill the editor holds, not from this object.
    object_free(d);
    // Drops anything the setup above caused, so the list holds just what the notification leads
    // to.
    heardB.clear();
    object_notify(editor, gensym("fill_dictionary_changed"), nullptr);
    // The whole list is compared: exactly one change, and no begin or end of a transaction around
    // it.
    EXPECT_EQ((std::vector<std::string>{"colorchange"}), heardB);
    EXPECT_DOUBLE_EQ(0.25, object_attr_getfloat(well("b"), gensym("proportion")));
    EXPECT_EQ("Angle: 90.0\xC2\xB0", text_of(colorpopup_box(p, "angle")));
    EXPECT_EQ("Blend Point: 25.0%", text_of(colorpopup_box(p, "blend")));
}

// The cases share one well and run in order, so each starts from the colour the previous one left.
// The refused text is therefore checked against orange from the line before it, not against the
// well's first red.
TEST_F(ColorPopup, PasteTableThroughTheSystemClipboard)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    struct Case {
        const char *text;
        // Three numbers give an alpha of 1, as in the last case: nan becomes 0, inf is limited to
        // 1 and -inf to 0, giving {0, 1, 0, 1}.
        std::vector<double> colour;  // empty: unchanged
    } cases[] = {{"-1 0.2 0.3 0.4", {0, 0.2, 0.3, 0.4}},  // the whole table: colortext_test
                 {"FF8800", {1, 136.0 / 255.0, 0, 1}},
                 {"#FF8800", {}},
                 {"nan inf -inf", {0, 1, 0, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<double> before = rgba_of(well("a"), "color");
        juce::SystemClipboard::copyTextToClipboard(c.text);
        colorpopup_paste(p);
        const std::vector<double> now = rgba_of(well("a"), "color");
        if (c.colour.empty()) {
            EXPECT_EQ(before, now);
            continue;
        }
        // Compared with a small tolerance because 0x88 arrives as 136 / 255, which has no exact
        // binary value.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.colour[size_t(i)], now[size_t(i)], 1e-9);
    }
}

TEST_F(ColorPopup, CopyAndTheTextMenu)
{
    // Chosen so rounding shows in the hexadecimal text: 0.5 * 255 = 127.5 becomes 128 or 80, 0.25
    // * 255 = 63.75 becomes 64 or 40, and 1.0 becomes FF. Alpha appears in the decimal text but
    // not in the hexadecimal one.
    wells(R"("color": [0.5, 0.25, 1.0, 0.3])");
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    t_colorpopup_item items[8];
    ASSERT_EQ(4, colorpopup_menuitems(p, "text", items, 8));
    EXPECT_STREQ("Copy Hex Value (8040FF)", items[0].text);
    EXPECT_STREQ("Copy Float Values (0.500 0.250 1.000 0.300)", items[1].text);
    // The third entry has id 0, and the one after it has id 3. colorpopup_choose() takes ids, so a
    // position in the list plus one is not a safe substitute in this menu.
    EXPECT_EQ(0, items[2].id);
    colorpopup_choose(p, "text", 1);
    EXPECT_EQ("8040FF", juce::SystemClipboard::getTextFromClipboard().toStdString());
    colorpopup_choose(p, "text", 2);
    EXPECT_EQ("0.500 0.250 1.000 0.300",
              juce::SystemClipboard::getTextFromClipboard().toStdString());
    // The list is asked for again because the last entry's enabled state depends on what the
    // clipboard holds at that moment; the decimal text copied just above can be pasted.
    colorpopup_menuitems(p, "text", items, 8);
    EXPECT_EQ(3, items[3].id);
    EXPECT_EQ(1, items[3].enabled);
    const char *patcher_text = R"({"patcher": {"boxes": []}})";
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    ASSERT_NE(nullptr, clip);
    // The length and the number 1 travel as pointer-sized integers in untyped arguments, hence the
    // double casts. The length leaves out the terminating zero.
    object_method(clip, gensym("setdata"),
                  reinterpret_cast<void *>(t_ptr_int(std::strlen(patcher_text))),
                  reinterpret_cast<void *>(t_ptr_int(1)), patcher_text);
    object_free(clip);
    // Patcher text is on the clipboard now and holds no colour, so the paste entry is disabled.
    // The clipboard object is already freed, so the data has to outlive it.
    colorpopup_menuitems(p, "text", items, 8);
    EXPECT_EQ(0, items[3].enabled);
}

TEST_F(ColorPopup, ArrowsStopAtEitherEndAndReadOnlyPalettesCannotBeExported)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    const int32_t n = colorpalettes_count();
    // Stepping back from the last palette must land on one that is neither the last nor the first.
    ASSERT_GT(n, 3);
    colorpalettes_setcurrent(0);
    // Steps do not wrap: -1 from index 0 stays at 0, and +1 from n - 1 stays at n - 1.
    colorpopup_step(p, -1);
    EXPECT_EQ(0, colorpalettes_current());
    colorpalettes_setcurrent(n - 1);
    colorpopup_step(p, 1);
    EXPECT_EQ(n - 1, colorpalettes_current());
    colorpopup_step(p, -1);
    EXPECT_EQ(n - 2, colorpalettes_current());
    EXPECT_EQ(std::string(colorpalettes_label(n - 2)->s_name) + " \xE2\x96\xBE",
              text_of(colorpopup_box(p, "palettelabel")));
    // The checks read items[count - 1], so the array has to hold the longest menu used here, n + 3
    // entries. That is enough for up to 61 palettes.
    t_colorpopup_item items[64];
    const int32_t readonly = palette_named("Stage Colors 1");
    ASSERT_GE(readonly, 0);
    // Palette entries have ids one above their index, while the entries themselves are found at
    // the index, as the tick check below shows.
    colorpopup_choose(p, "palette", readonly + 1);
    EXPECT_EQ(readonly, colorpalettes_current());
    int32_t count = colorpopup_menuitems(p, "palette", items, 64);
    EXPECT_EQ(n + 2, count);  // the palettes, a separator and "Import..."
    EXPECT_EQ(1, items[readonly].ticked);
    EXPECT_STREQ("Import...", items[count - 1].text);
    // Id 1 is the palette at index 0, a user palette, so the menu gains an export entry at its
    // end: n + 3 entries instead of n + 2.
    colorpopup_choose(p, "palette", 1);
    count = colorpopup_menuitems(p, "palette", items, 64);
    EXPECT_EQ(n + 3, count);
    EXPECT_EQ("Export user palette 1...", std::string(items[count - 1].text));
}

// Clicks as the display sends them to the popup's window: the catchers over the arrows take
// them, not the labels under them.
TEST_F(ColorPopup, ClicksOnTheArrowsStepThePalettes)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    colorpalettes_setcurrent(0);
    auto *v = reinterpret_cast<PatcherView *>(colorpopup_view(p));
    juce::Component *top = v->canvas->getTopLevelComponent();
    // The clicks go in through the native window, so both a visible component and its peer are
    // needed before the test can go on.
    ASSERT_TRUE(gui_wait::waitFor([&] { return top->isShowing() && top->getPeer(); }));
    juce::ComponentPeer *peer = top->getPeer();
    auto click = [&](const char *catcher) {
        t_rect r{};
        object_attr_get_rect(colorpopup_box(p, catcher), gensym("patching_rect"), &r);
        const juce::Point<int> in_canvas(juce::roundToInt(r.x + r.width / 2),
                                         juce::roundToInt(r.y + r.height / 2));
        // The catcher's rectangle is in the popup canvas's coordinates while the peer expects the
        // top-level component's, so its centre is converted between the two.
        const juce::Point<float> at = top->getLocalPoint(v->canvas, in_canvas).toFloat();
        // A second between clicks keeps them from being joined into a double click.
        clockMs += 1000;
        gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier, clockMs);
    };
    click("nextcatcher");
    EXPECT_EQ(1, colorpalettes_current());
    click("nextcatcher");
    EXPECT_EQ(2, colorpalettes_current());
    click("previouscatcher");
    EXPECT_EQ(1, colorpalettes_current());
}

// Entry ids start at 1, so choosing 2 selects items[1]. The entry's text is at once the value
// given to the shade strip and the start of the label, so the three must stay the same.
TEST_F(ColorPopup, TransformMenuSetsTheShadeStrip)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    t_colorpopup_item items[8];
    ASSERT_EQ(3, colorpopup_menuitems(p, "transform", items, 8));
    EXPECT_EQ(1, items[0].ticked);
    colorpopup_choose(p, "transform", 2);
    EXPECT_EQ(gensym(items[1].text),
              object_attr_getsym(colorpopup_box(p, "shades"), gensym("transform")));
    EXPECT_EQ(std::string(items[1].text) + " \xE2\x96\xBE",
              text_of(colorpopup_box(p, "transformlabel")));
    // Well "a" has no fill attribute, so there is no fill type to choose and the menu is empty.
    EXPECT_EQ(0, colorpopup_menuitems(p, "filltype", items, 8));  // not a fill
}

TEST_F(ColorPopup, WithoutShadeStripOrLabelsItGoesOnAndSaysSo)
{
    // The wells are made while both classes are still there; they are taken away afterwards, so
    // the lack is felt by the popup alone.
    wells();
    ClassStandIn shades("box", "sw4", nullptr, ZOL_ARG_GIMME);
    shades.remove();
    ClassStandIn labels("box", "comment", nullptr, ZOL_ARG_GIMME);
    labels.remove();
    // Starts before the popup is opened, because the messages about the missing boxes come while
    // it is being built.
    ConsoleCapture console;
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(nullptr, colorpopup_box(p, "shades"));
    EXPECT_EQ(nullptr, colorpopup_box(p, "palettelabel"));
    EXPECT_GE(console.count("method set called on invalid object"), 1u);
    t_colorpopup_item items[8];
    EXPECT_EQ(0, colorpopup_menuitems(p, "transform", items, 8));
    // Stepping and pasting would normally update a label or the shade strip. Here neither exists,
    // and both calls still have to do their main work.
    colorpopup_step(p, 1);
    juce::SystemClipboard::copyTextToClipboard("0 1 0");
    colorpopup_paste(p);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), rgba_of(well("a"), "color"));
    object_free(p);
}

// A toolkit press and drag on the palette grid, and on the opacity slider: each one edit.
// The popup's own write comes back as the target's "colorchanged": it is not read as the user's
// change, so the popup keeps the colour chosen; the same notification from elsewhere reloads.
TEST_F(ColorPopup, ItsOwnWriteEchoingBackIsNotTakenAsAChange)
{
    auto *target = reinterpret_cast<Echo *>(object_alloc(echo_class()));
    ASSERT_NE(nullptr, target);
    std::vector<std::pair<t_atom_long, std::vector<double>>> pickers;
    target->pickers = &pickers;
    // Red to start with, green chosen by the user and grey kept by the target: three different
    // colours, so it is plain which one ended up where.
    const double start[4] = {1.0, 0.0, 0.0, 1.0}, kept[4] = {0.5, 0.5, 0.5, 1.0};
    std::memcpy(target->color, start, sizeof start);
    std::memcpy(target->kept, kept, sizeof kept);
    t_object *p = made(&target->ob, 11);
    ASSERT_NE(nullptr, p);
    // The popup's own record is read here because the point is the difference between the colour
    // it holds and the one the target's attribute gives.
    auto *popup = reinterpret_cast<t_colorpopup *>(p);
    const double chosen[4] = {0.0, 1.0, 0.0, 1.0};
    // During this call the target swaps green for grey and sends "colorchanged". The popup still
    // holds green afterwards while the target reads grey.
    colorpopup_apply(popup, chosen, 1);
    EXPECT_EQ(std::vector<double>(chosen, chosen + 4),
              std::vector<double>(popup->colour, popup->colour + 4));
    EXPECT_EQ(std::vector<double>(kept, kept + 4), rgba_of(&target->ob, "color"));

    // The same message, now sent while the popup is not writing, is taken as a real change, and
    // the popup loads grey from the target.
    object_notify(target, gensym("colorchanged"), nullptr);
    EXPECT_EQ(std::vector<double>(kept, kept + 4),
              std::vector<double>(popup->colour, popup->colour + 4));

    // The panel button opens the target's colour picker on the current colour.
    pickers.clear();
    object_notify(colorpopup_box(p, "panelbutton"), gensym("mouseup"), nullptr);
    ASSERT_EQ(1u, pickers.size());
    EXPECT_EQ(1, pickers[0].first);
    EXPECT_EQ(std::vector<double>(kept, kept + 4), pickers[0].second);

    object_free(p);
    object_free(target);
}

TEST_F(ColorPopup, HostSeesOneTransactionPerDrag)
{
    wells();
    t_object *p = open("a");
    ASSERT_NE(nullptr, p);
    const int32_t stage = palette_named("Stage Colors 1");
    ASSERT_GE(stage, 0);
    // Selects a palette with known contents, so the cell the drag ends on can be compared with the
    // palette's stored numbers.
    colorpopup_choose(p, "palette", stage + 1);
    BoxComponent *grid = popupComponent(p, "palette");
    ASSERT_NE(nullptr, grid);
    heardA.clear();
    press(grid, 5, 5);
    grid->mouseDrag(at(grid, 30, 5, true, true));
    grid->mouseUp(at(grid, 30, 5, false, true));
    // At least a begin, one change and an end. How many changes come between depends on how the
    // drag is handled, so just the first two and the last entry are pinned.
    ASSERT_GE(heardA.size(), 3u);
    EXPECT_EQ("colorwell_begintransaction", heardA.front());
    EXPECT_EQ("colorchange", heardA[1]);
    EXPECT_EQ("colorwell_endtransaction", heardA.back());
    double stage0[4] = {};
    t_atom *colors = nullptr;
    int32_t ac = 0;
    dictionary_getatoms(colorpalettes_get(stage), gensym("colors"), &ac, &colors);
    ASSERT_GE(ac, 8);
    // The palette is a flat list of four numbers per colour. The drag ends at x 30, in the second
    // cell, so its colour starts at atom 4; at least 8 atoms are needed to read it.
    for (int i = 0; i < 4; ++i) stage0[i] = atom_getfloat(colors + 4 + i);
    const auto now = rgba_of(well("a"), "color");
    // Alpha is left out: the grid is compared on red, green and blue alone.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(stage0[i], now[size_t(i)], 1e-6);

    BoxComponent *slider = popupComponent(p, "slider");
    ASSERT_NE(nullptr, slider);
    heardA.clear();
    press(slider, 2, 5);
    slider->mouseDrag(at(slider, 52, 5, true, true));
    slider->mouseUp(at(slider, 52, 5, false, true));
    ASSERT_GE(heardA.size(), 3u);
    EXPECT_EQ("colorwell_begintransaction", heardA.front());
    EXPECT_EQ("colorchange", heardA[1]);
    EXPECT_EQ("colorwell_endtransaction", heardA.back());
    const double alpha = rgba_of(well("a"), "color")[3];
    // Ending at x 52 falls near the middle of the slider. The wide band accepts changes in the
    // slider's margins but not an opacity stuck at either end.
    EXPECT_GT(alpha, 0.3);
    EXPECT_LT(alpha, 0.7);
    EXPECT_NE(std::string::npos, text_of(colorpopup_box(p, "opacityvalue")).find('%'));
}

// The popup of a fill well with its gradient row, on screen; kept as a picture when asked.
TEST_F(ColorPopup, PictureWithTheGradientRow)
{
    wells("", R"("color": [0.0, 0.0, 1.0, 1.0], "isfillattr": 1, "filltype": 1,)"
              R"( "color1": [1.0, 0.5, 0.0, 1.0], "color2": [0.0, 0.5, 1.0, 1.0],)"
              R"( "captiontext": "Background")");
    t_object *p = open("b");
    ASSERT_NE(nullptr, p);
    auto *v = reinterpret_cast<PatcherView *>(colorpopup_view(p));
    juce::Component *top = v->canvas->getTopLevelComponent();
    ASSERT_TRUE(gui_wait::waitFor([&] { return top->isShowing(); }));
    // Under the well, centred, at the well's offset below it.
    t_rect defrect{};
    object_attr_get_rect(colorpopup_patcher(p), gensym("defrect"), &defrect);
    const juce::Rectangle<int> placed = v->canvas->getScreenBounds();
    // The requested rectangle holds fractions and the screen bounds are whole pixels, so it is
    // rounded before the two are compared.
    EXPECT_EQ(juce::roundToInt(defrect.x), placed.getX());
    EXPECT_EQ(juce::roundToInt(defrect.y), placed.getY());
    // The fill attribute adds the gradient row and the caption takes its own space: 247 + 26 + 39
    // = 312.
    EXPECT_EQ(312, placed.getHeight());
    const juce::Image shot = top->createComponentSnapshot(top->getLocalBounds(), true, 1.0f);
    keep(shot, "colorpopup_gradient");
    EXPECT_EQ(204, v->canvas->getWidth());
    BoxComponent *field = popupComponent(p, "brightness");
    ASSERT_NE(nullptr, field);
    // The snapshot covers the top-level component, so the field's centre has to be converted to
    // that component's coordinates before the pixel is read.
    const juce::Point<int> inside =
        top->getLocalPoint(field, field->getLocalBounds().getCentre());
    const juce::Colour c = shot.getPixelAt(inside.x, inside.y);
    // Any grey has a saturation of 0, so this tells a field painted with colour from a blank or
    // grey one, without fixing the exact shade.
    EXPECT_GT(c.getSaturation(), 0.3f) << c.toDisplayString(true).toStdString();
}

}  // namespace
}  // namespace colorpopup_test
