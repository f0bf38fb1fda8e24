// SPDX-License-Identifier: GPL-3.0-or-later
/* The floating colour panel on a real display: the order its clients hear about attaching and
   detaching, the proxy's callback phases (the mouse-track timer's release included), the
   window closing mid-gesture, a click in the panel's colour field reaching the client, the
   colour box's "list" and `color`, and "enable" while dialogs are suppressed. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/colors/JColourSelector.h"
#include "ui/colors/colorpanel.h"
#include "ui/colors/colors_internal.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace colorpanel_test {

// Shared by all clients, since the notify method has no link to the fixture. Tests clear it
// midway, so each comparison covers just the messages since the last clear.
std::vector<std::string> heard;  // "<client> <message>", in order

// The object header comes first because the same address is used both as t_object and as Client.
// The name is a borrowed pointer, so it must outlive the object; the tests pass string literals.
struct Client {
    t_object ob;
    const char *name;
};

// Records the name of the message and drops the other arguments, so a test checks who heard what
// and in which order, not what came with it.
void *client_notify(Client *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    heard.push_back(std::string(x->name) + " " + msg->s_name);
    return nullptr;
}

t_class *client_class()
{
    // The static local registers the class on the first call only; later tests in the same process
    // reuse it.
    static t_class *const c = test_class_new("zptestcolorclient", sizeof(Client), [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A copy of what one callback received. A call without a colour stores red as -1, outside the 0 to
// 1 range, so it cannot pass for a colour with no red in it.
struct Phase {
    int32_t phase;
    bool withColour;
    double red;
};

void record_phase(void *userdata, int32_t phase, double *rgba)
{
    // The cast is unchecked: userdata has to be the address of a vector of Phase, as the fixture's
    // proxy() passes. The colour is copied here, so rgba need only be valid during the call.
    auto *phases = static_cast<std::vector<Phase> *>(userdata);
    phases->push_back({phase, rgba != nullptr, rgba ? rgba[0] : -1});
}

// Keeps just the phase numbers, so a whole gesture can be compared with one list.
std::vector<int32_t> phases_of(const std::vector<Phase> &got)
{
    std::vector<int32_t> out;
    for (const Phase &p : got) out.push_back(p.phase);
    return out;
}

class ColourPanel : public testing::Test {
protected:
    void SetUp() override
    {
        // A non-null return is the reason the display could not be used; the skip then leaves
        // SetUp before any class is set up.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();
        colors_initclasses();
        heard.clear();
    }
    void TearDown() override
    {
        // The order matters: clients go first and detach from a living panel, then any window
        // still open is freed, then tracking stops. Only after that must the panel have no client
        // left.
        for (t_object *o : made) object_free(o);
        made.clear();
        if (t_object *window = colorpanel_window()) object_free(window);
        colorpanel_stoptracking();
        EXPECT_EQ(nullptr, colorpanel_client());
        // Polled rather than checked once, so that a window which takes a moment to go away does
        // not carry over into the next test.
        EXPECT_TRUE(gui_wait::waitFor(
            [] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
        heard.clear();
    }
    // The fixture owns the result through made. A test that frees such an object itself must first
    // take it out of made, or TearDown frees it a second time.
    t_object *client(const char *name)
    {
        auto *x = static_cast<Client *>(object_alloc(client_class()));
        x->name = name;
        made.push_back(&x->ob);
        return &x->ob;
    }
    // A proxy whose callback records into phases, which outlives it.
    t_object *proxy()
    {
        t_object *p = colorproxy_new(record_phase, &phases);
        made.push_back(p);
        return p;
    }
    ColourSelectorWithSwatches *shownSelector()
    {
        // Null until the component exists and is on screen, so the tests use it as a wait
        // condition.
        ColourSelectorWithSwatches *c = colorselector_component(colorpanel_selectorbox());
        return c && c->isShowing() ? c : nullptr;
    }
    // Declared first and so destroyed last, after TearDown and after the other members.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::vector<Phase> phases;
    std::vector<t_object *> made;  // freed first, so each detaches while the panel lives
    // Red, green, blue, alpha, each from 0 to 1.
    double red[4] = {1, 0, 0, 1};
    double green[4] = {0, 1, 0, 1};
};

TEST_F(ColourPanel, ClientsHearDetachingBeforeTheNextOneAttaching)
{
    t_object *a = client("A");
    t_object *b = client("B");
    // The last argument is 0 where a test does not look at the window, and 1 in those that go on
    // to examine the window or its selector box.
    colorpanel_attach(a, red, 0);
    colorpanel_attach(b, red, 0);
    EXPECT_EQ((std::vector<std::string>{"A panelattaching", "A paneldetaching",
                                        "B panelattaching"}),
              heard);
    heard.clear();
    colorpanel_attach(b, green, 0);  // the same client: only the colour changes
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(b, colorpanel_client());
    // A null colour asks to detach the named client, and it takes effect only if that client is
    // the current one.
    colorpanel_attach(a, nullptr, 0);  // not the client: nothing
    EXPECT_EQ(b, colorpanel_client());
    colorpanel_colorchanged(colorpanel_get(), red);
    EXPECT_EQ((std::vector<std::string>{"B colorchanged"}), heard);
    heard.clear();
    colorpanel_attach(b, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"B paneldetaching"}), heard);
    EXPECT_EQ(nullptr, colorpanel_client());
}

// The phases seen here: 1 for the first colour of a gesture, 2 for a further one, 3 for its end, 4
// when the proxy stops being the client.
TEST_F(ColourPanel, ProxyPhasesFollowAGestureAndTheReleaseOfTheButton)
{
    t_object *p = proxy();
    object_method(p, gensym("enable"), red, reinterpret_cast<void *>(0));
    ASSERT_EQ(p, colorpanel_client());
    colorpanel_colorchanged(colorpanel_get(), red);
    colorpanel_colorchanged(colorpanel_get(), green);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), phases_of(phases));
    EXPECT_TRUE(phases[0].withColour);
    EXPECT_EQ(1.0, phases[0].red);
    EXPECT_EQ(0.0, phases[1].red);
    // Checked before the wait below, which is what gives the timer its chance to tick.
    EXPECT_EQ(1, colorpanel_istracking());
    // The button is up on this display: the timer's next tick ends the gesture.
    ASSERT_TRUE(gui_wait::waitFor([&] { return phases.size() == 3; }));
    EXPECT_EQ(3, phases[2].phase);
    EXPECT_FALSE(phases[2].withColour);
    // The next colour starts a new gesture.
    colorpanel_colorchanged(colorpanel_get(), red);
    EXPECT_EQ(1, phases.back().phase);
    // Leaving mid-gesture ends it, then the proxy's share.
    colorpanel_attach(client("other"), red, 0);
    // Traced: red and green give 1, 2; the timer gives 3; red again gives 1; the other client
    // attaching gives 3, 4.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 1, 3, 4}), phases_of(phases));
    colorpanel_attach(colorpanel_client(), nullptr, 0);
}

TEST_F(ColourPanel, ClosingTheWindowMidGestureGivesPhasesThreeThenFour)
{
    t_object *p = proxy();
    object_method(p, gensym("enable"), red, reinterpret_cast<void *>(1));
    ASSERT_NE(nullptr, colorpanel_window());
    ASSERT_TRUE(gui_wait::waitFor([this] { return shownSelector() != nullptr; }));
    EXPECT_EQ(juce::Colour(0xFFFF0000u), shownSelector()->getCurrentColour());
    // Whatever was recorded while the panel opened is dropped, so the final list holds one gesture
    // and its end.
    phases.clear();
    colorpanel_colorchanged(colorpanel_get(), green);
    colorpanel_colorchanged(colorpanel_get(), red);
    // No wait stands between the colours and this call, so phase 3 comes from the closing and not
    // from the timer. Both 3 and 4 have arrived by the time object_free returns.
    object_free(colorpanel_window());  // as its close button does
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), phases_of(phases));
    EXPECT_EQ(nullptr, colorpanel_window());
    EXPECT_EQ(nullptr, colorpanel_selectorbox());
    EXPECT_EQ(nullptr, colorpanel_client());
    EXPECT_EQ(0, colorpanel_istracking());
}

TEST_F(ColourPanel, AClickInThePanelsFieldReachesTheClient)
{
    t_object *p = proxy();
    object_method(p, gensym("enable"), red, reinterpret_cast<void *>(1));
    ASSERT_TRUE(gui_wait::waitFor([this] { return shownSelector() != nullptr; }));
    ColourSelectorWithSwatches *selector = shownSelector();
    juce::Component &field = selector->getColourField();
    juce::ComponentPeer *peer = selector->getPeer();
    ASSERT_NE(nullptr, peer);
    // Half way down the left edge of the field's inner area: grey.
    const int middle = 7 + (field.getHeight() - 14) / 2;
    const juce::Point<float> at =
        peer->getComponent().getLocalPoint(&field, juce::Point<int>(7, middle)).toFloat();
    gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier,
                           juce::Time::currentTimeMillis());
    ASSERT_TRUE(gui_wait::waitFor([&] { return !phases.empty(); }));
    EXPECT_EQ(1, phases[0].phase);
    ASSERT_TRUE(phases[0].withColour);
    // Left edge means no saturation and half height means half brightness, so each channel is near
    // 0.5; the tolerance takes up pixel rounding.
    EXPECT_NEAR(0.5, phases[0].red, 0.01);
    double box[4] = {0, 0, 0, 0};
    long count = 4;
    // The box's own attribute must hold the picked colour too, not just the callback. Red equal to
    // blue confirms a grey.
    object_attr_getdouble_array(colorpanel_selectorbox(), gensym("color"), count, box);
    EXPECT_NEAR(0.5, box[0], 0.01);
    EXPECT_EQ(box[0], box[2]);
}

TEST_F(ColourPanel, ShortListsAndColoursChangeNothingInTheBox)
{
    colorpanel_attach(client("A"), red, 1);
    ASSERT_TRUE(gui_wait::waitFor([this] { return shownSelector() != nullptr; }));
    t_object *box = colorpanel_selectorbox();
    ASSERT_NE(nullptr, box);
    // Drops the attaching message, so the check at the end sees only what the list and the
    // attribute caused.
    heard.clear();
    t_atom three[3];
    // Three zeros would turn the box black if they were accepted, which the red expected below
    // would reveal.
    for (t_atom &a : three) atom_setfloat(&a, 0.0);
    object_method_typed(box, gensym("list"), 3, three, nullptr);
    object_attr_setvalueof(box, gensym("color"), 3, three);
    EXPECT_EQ(juce::Colour(0xFFFF0000u), shownSelector()->getCurrentColour());
    t_atom four[4];
    // Gives 0, 0, 1, 1: opaque blue, 0xFF0000FF.
    for (int i = 0; i < 4; ++i) atom_setfloat(&four[i], i >= 2 ? 1.0 : 0.0);
    object_method_typed(box, gensym("list"), 4, four, nullptr);
    EXPECT_EQ(juce::Colour(0xFF0000FFu), shownSelector()->getCurrentColour());
    // Neither is a pick: the client heard nothing.
    EXPECT_TRUE(heard.empty());
    colorpanel_attach(colorpanel_client(), nullptr, 0);
}

TEST_F(ColourPanel, EnableDoesNothingWhileDialogsAreSuppressed)
{
    t_object *p = proxy();
    dialog_setsuppressed(1);
    object_method(p, gensym("enable"), red, reinterpret_cast<void *>(1));
    // Put back before the checks, so that the setting does not reach the rest of this test or
    // later ones.
    dialog_setsuppressed(0);
    EXPECT_EQ(nullptr, colorpanel_client());
    EXPECT_EQ(nullptr, colorpanel_window());
    object_method(p, gensym("enable"), red, reinterpret_cast<void *>(0));
    EXPECT_EQ(p, colorpanel_client());
    // Freeing the client detaches it.
    made.pop_back();
    object_free(p);
    EXPECT_EQ(nullptr, colorpanel_client());
}

TEST_F(ColourPanel, PanelClosingOfItsWindowDetachesTheClient)
{
    colorpanel_attach(client("A"), red, 1);
    t_object *window = colorpanel_window();
    ASSERT_NE(nullptr, window);
    // The message names the window that is closing, and one naming some other object must leave
    // the panel as it is.
    object_method(colorpanel_get(), gensym("panelclosing"), client("not the window"));
    EXPECT_EQ(window, colorpanel_window());
    heard.clear();
    object_method(colorpanel_get(), gensym("panelclosing"), window);
    EXPECT_EQ((std::vector<std::string>{"A paneldetaching"}), heard);
    EXPECT_EQ(nullptr, colorpanel_window());
    object_free(window);  // forgotten by the panel: the test frees it
}

// The window a patcher shows in, once it shows.
t_object *window_of(t_object *patcher)
{
    t_object *view = jpatcher_get_firstview(patcher);
    // Null both when there is no view and when the view has no window yet, so callers can wait on
    // it.
    return view ? reinterpret_cast<PatcherView *>(view)->window : nullptr;
}

std::vector<double> colour_of(t_object *box, const char *attribute)
{
    // Starts at -1, so an attribute that writes nothing cannot match an expected colour.
    double rgba[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(box, gensym(attribute), 4, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// With no client attached, the colour finds its boxes through zol's front window, that window's
// commandtarget view and the view's selectedboxes. The test sets up each of these links.
TEST_F(ColourPanel, WithoutAClientTheColourGoesToTheFrontSelectionAsOneStep)
{
    t_dictionary *d = dictionary_new();
    const double rect[4] = {320, 320, 300, 200};
    t_atom r[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&r[i], rect[i]);
    dictionary_appendatoms(d, gensym("defrect"), 4, r);
    dictionary_appendsym(d, gensym("title"), gensym("front"));
    t_atom arg;
    atom_setobj(&arg, d);
    auto *front = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    ASSERT_NE(nullptr, front);
    made.push_back(front);
    t_object *boxes[3];
    for (int i = 0; i < 3; ++i) {
        // Boxes 60 wide start at 0, 70 and 140, so they do not overlap. They are not added to
        // made; the fixture frees only their patcher.
        boxes[i] = newobject_strformat(front, "@zolclass colorselector @patching_rect %d 0 60 60",
                                       i * 70);
        ASSERT_NE(nullptr, boxes[i]);
    }
    // The third names another attribute for its colour.
    t_atom bgname;
    atom_setsym(&bgname, gensym("bgcolor"));
    t_atom white[4];
    for (t_atom &a : white) atom_setfloat(&a, 1.0);
    // The third box gets a white bgcolor and a colorattrname pointing at it, so the panel must
    // write there and leave the box's own color white.
    t_object *named = attribute_new_atoms("colorattrname", gensym("symbol"), 0, 1, &bgname);
    t_object *bgcolor = attribute_new_atoms("bgcolor", gensym("float64"), 0, 4, white);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(boxes[2], named));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(boxes[2], bgcolor));
    object_method(front, gensym("vis"));
    ASSERT_TRUE(gui_wait::waitFor([&] { return window_of(front) != nullptr; }));
    t_object *window = window_of(front);
    ASSERT_EQ(gensym("jwind"), object_classname(window));
    t_object *view = jpatcher_get_firstview(front);
    object_attr_setobj(window, gensym("commandtarget"), view);
    t_object *zol = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, zol);
    t_symbol *frontKey = gensym("activenonfloatingwindow");
    auto *savedFront = static_cast<t_object *>(object_attr_getobj(zol, frontKey));
    // Set by hand, so the outcome does not depend on which window the display activates. No ASSERT
    // follows, so a failed check cannot skip the restore at the end.
    object_attr_setobj(zol, gensym("activenonfloatingwindow"), window);
    t_atom selected[3];
    for (int i = 0; i < 3; ++i) atom_setobj(&selected[i], boxes[i]);
    object_attr_setvalueof(view, gensym("selectedboxes"), 3, selected);

    colorpanel_colorchanged(colorpanel_get(), green);
    const std::vector<double> g(green, green + 4), w(4, 1.0);
    EXPECT_EQ(g, colour_of(boxes[0], "color"));
    EXPECT_EQ(g, colour_of(boxes[1], "color"));
    EXPECT_EQ(g, colour_of(boxes[2], "bgcolor"));
    EXPECT_EQ(w, colour_of(boxes[2], "color"));
    for (t_object *b : boxes) EXPECT_EQ(0, object_attr_getlong(b, gensym("editactive")));
    // One step: a single undo puts all three back.
    object_method(jpatcher_get_controller(front), gensym("undo"));
    EXPECT_EQ(w, colour_of(boxes[0], "color"));
    EXPECT_EQ(w, colour_of(boxes[1], "color"));
    EXPECT_EQ(w, colour_of(boxes[2], "bgcolor"));
    // With nothing selected nothing changes.
    object_attr_setvalueof(view, gensym("selectedboxes"), 0, nullptr);
    colorpanel_colorchanged(colorpanel_get(), green);
    EXPECT_EQ(w, colour_of(boxes[0], "color"));
    // Restored before TearDown frees the patcher, so zol is not left naming this test's window.
    object_attr_setobj(zol, gensym("activenonfloatingwindow"), savedFront);
}

}  // namespace colorpanel_test
}  // namespace
