// SPDX-License-Identifier: GPL-3.0-or-later
/* The rectangle bar in a real patcher view, used through toolkit mouse events on its box
   component: which rectangle the pointer is over (edges excluded, the grown one kept below
   the strip), what each state paints (read from snapshots), the toggle, the caption over a
   rectangle of non-zero state, its notifications to an attached client, and the messages'
   edge cases: removal keeps the order, the 50th rectangle is refused, states outside the
   eight colours are refused, a new rectangle given -1 starts at 0. */
#include "tests/outside/boxes/uibox_fixture.h"

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/wait_for.h"
#include "zol_sysmem.h"
#include "ui/widgets/rectbar.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "zol_object.h"
#include "zol_patcheraccess.h"

namespace {
namespace rectbar_test {

using uibox_fixture::brighter;
using uibox_fixture::document;

// The caption window on the desktop now, or null.
ToolbarCaptionComponent *shown_caption()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto *c = dynamic_cast<ToolbarCaptionComponent *>(desktop.getComponent(i))) return c;
    return nullptr;
}

// A client attached to the bar, keeping each notification's name and data.
struct Client {
    t_object ob;
    std::vector<std::pair<std::string, void *>> *heard;
};

t_zol_err client_notify(Client *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (x->heard) x->heard->push_back({msg->s_name, data});
    return ZOL_ERR_NONE;
}

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_rectbar_client", nullptr, nullptr, sizeof(Client),
                                  nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

const double ground[4] = {0.0, 0.0, 0.6, 1.0};   // state 0: dark blue
const double first[4] = {1.0, 0.0, 0.0, 1.0};    // state 1: red
const double second[4] = {0.0, 0.6, 0.0, 1.0};   // state 2: green

class RectBar : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        UIBoxViewTest::SetUp();
        if (IsSkipped()) return;
        pointerWas = juce::Desktop::getMousePosition();
        rectbar_initclass();
    }
    void TearDown() override
    {
        if (client) object_free(client);
        client = nullptr;
        juce::Desktop::setMousePosition(pointerWas);
        UIBoxViewTest::TearDown();
    }
    // A bar 100 by 20 at (20, 60) in a locked view, its strip 5 high, in plain colours.
    t_object *bar(const std::string &members = "")
    {
        std::string all = R"("patching_rect": [20.0, 60.0, 100.0, 20.0])";
        if (!members.empty()) all += ", " + members;
        t_object *p = from_text(document({{"obj-1", "rectbar", all}}));
        if (!p) return nullptr;
        show(p, true);
        t_object *b = box(p, "obj-1");
        if (!b) return nullptr;
        object_attr_setdouble_array(b, gensym("bgcolor"), 4, ground);
        object_attr_setdouble_array(b, gensym("color"), 4, first);
        object_attr_setdouble_array(b, gensym("color2"), 4, second);
        return b;
    }
    void send(t_object *b, const char *text)
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        atom_setparse(&ac, &av, text);
        if (ac > 0 && atom_gettype(av) == atomtype_sym)
            object_method_typed(b, atom_getsym(av), int32_t(ac - 1), av + 1, nullptr);
        if (av) sysmem_freeptr(av);
    }
    int32_t state(t_object *b, const char *key)
    {
        int32_t got = -99;
        object_method(b, gensym("getvalue"), gensym(key), &got);
        return got;
    }
    t_atom_long over(t_object *b) { return object_attr_getlong(b, gensym("mouseover")); }
    void move(t_object *b, double x, double y)
    {
        comp(b)->mouseMove(on(b, x, y, {}, false, {}));
    }
    void listen(t_object *b)
    {
        client = static_cast<Client *>(object_alloc(client_class()));
        client->heard = &heard;
        object_attach_byptr_register(client, b, gensym("box"));
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (auto &h : heard)
            if (h.first.rfind("rectbar_", 0) == 0) out.push_back(h.first);
        heard.clear();
        return out;
    }

    // The view's rectangle where its canvas is on screen, as a view in a window of its own
    // reports it; the place on screen of (x, y) of the bar.
    juce::Point<int> on_screen(t_object *b, double x, double y)
    {
        const juce::Rectangle<int> c = canvas->getScreenBounds();
        const double rect[4] = {double(c.getX()), double(c.getY()), double(c.getWidth()),
                                double(c.getHeight())};
        object_attr_setdouble_array(view, gensym("rect"), 4, rect);
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        return {c.getX() + juce::roundToInt(r.x + x), c.getY() + juce::roundToInt(r.y + y)};
    }

    Client *client = nullptr;
    std::vector<std::pair<std::string, void *>> heard;
    juce::Point<int> pointerWas;
};

TEST_F(RectBar, APointerExactlyOnAnEdgeIsNotOver)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 10 30 1");
    struct Case { double x; t_atom_long want; };
    const Case cases[] = {{9.5, -1}, {10, -1}, {10.5, 0}, {29.5, 0}, {30, -1}, {31, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        move(b, c.x, 2);
        EXPECT_EQ(c.want, over(b));
    }
}

TEST_F(RectBar, BelowTheStripTheGrownRectangleStaysCurrent)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 0 20 1");
    send(b, "addrect b 20 40 1");
    struct Case { double x, y; t_atom_long want; };
    // With "expand": below the strip the current rectangle holds, a neighbour never takes over.
    const Case expanding[] = {{10, 2, 0},  {10, 15, 0}, {30, 15, -1},
                              {30, 4, 1},  {30, 15, 1}, {10, 15, -1}};
    for (const Case &c : expanding) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        move(b, c.x, c.y);
        EXPECT_EQ(c.want, over(b));
    }
    object_attr_setchar(b, gensym("expand"), 0);
    move(b, 30, 15);
    EXPECT_EQ(1, over(b));
    move(b, 10, 15);
    EXPECT_EQ(0, over(b));
}

TEST_F(RectBar, StateZeroShowsOnlyUnderThePointerAndGetsNoCaption)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 10 30 0");
    send(b, "addrect b 50 70 1");
    const juce::Image idle = shot(b);
    uibox_fixture::UIBoxViewTest::keep(idle, "rectbar_idle");
    EXPECT_EQ(juce::Colour(0, 0, 153), at(b, idle, 20, 2));   // a: the ground
    EXPECT_EQ(juce::Colour(255, 0, 0), at(b, idle, 60, 2));   // b: its state's colour
    move(b, 20, 2);
    EXPECT_EQ(nullptr, shown_caption());
    const juce::Image hovered = shot(b);
    uibox_fixture::UIBoxViewTest::keep(hovered, "rectbar_hovered");
    // Brighter than the ground, down to the box's bottom.
    EXPECT_TRUE(brighter(at(b, hovered, 20, 2), at(b, idle, 20, 2)));
    EXPECT_TRUE(brighter(at(b, hovered, 20, 17), at(b, idle, 20, 17)));
    // Without "expand" state 0 stays hidden under the pointer.
    object_attr_setchar(b, gensym("expand"), 0);
    move(b, 5, 2);
    move(b, 20, 2);
    EXPECT_EQ(juce::Colour(0, 0, 153), at(b, shot(b), 20, 2));
}

TEST_F(RectBar, OverARectangleOfNonZeroStateItsCaptionShowsAboveIt)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 10 30 0");
    send(b, "addrect b 50 70 1");
    // The pointer really is over b, where the caption stays while it is.
    const juce::Point<int> over = on_screen(b, 60, 2), topLeft = on_screen(b, 50, 0);
    juce::Desktop::setMousePosition(over);
    move(b, 60, 2);
    ASSERT_TRUE(gui_wait::waitFor([] { return shown_caption() != nullptr; }));
    ToolbarCaptionComponent *c = shown_caption();
    EXPECT_EQ(juce::String("Set to Default Value"), c->getText());
    // Above the rectangle, centred on it, without covering it.
    const juce::Rectangle<int> r = c->getScreenBounds();
    EXPECT_EQ(topLeft.y, r.getBottom());
    EXPECT_EQ(topLeft.x + 10, r.getCentreX());
    // It takes no clicks: the pointer stays the bar's.
    EXPECT_EQ(nullptr, c->getComponentAt(juce::Point<int>(5, 5)));
    ASSERT_NE(nullptr, c->getPeer());
    EXPECT_NE(0, c->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIgnoresMouseClicks);
    const juce::Image picture = c->createComponentSnapshot(c->getLocalBounds());
    uibox_fixture::UIBoxViewTest::keep(picture, "rectbar_caption");
    const juce::Colour ground = picture.getPixelAt(2, 2);
    EXPECT_EQ(jcolor_themecolour("toolbar_background_active", juce::Colours::pink), ground);
    int lettered = 0;  // the text's pixels, lighter than the ground
    for (int x = 7; x < picture.getWidth() - 2; ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (brighter(picture.getPixelAt(x, y), ground)) ++lettered;
    EXPECT_GT(lettered, 20);
    // Over the rectangle of state 0 it goes at once.
    move(b, 20, 2);
    EXPECT_EQ(nullptr, shown_caption());
    // Back over b, then a press: hidden again.
    move(b, 60, 2);
    ASSERT_TRUE(gui_wait::waitFor([] { return shown_caption() != nullptr; }));
    press(b, 60, 2);
    EXPECT_EQ(nullptr, shown_caption());
    release(b, 60, 2);
}

TEST_F(RectBar, AClickTogglesAndTellsTheAttachedClients)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 10 30 2");
    listen(b);
    move(b, 20, 2);
    EXPECT_EQ(std::vector<std::string>{"rectbar_track"}, names());
    click(b, 20, 2);
    EXPECT_EQ(0, state(b, "a"));
    std::erase_if(heard, [](auto &h) { return h.first.rfind("rectbar_", 0) != 0; });
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("rectbar_click", heard[0].first);
    EXPECT_EQ(view, heard[0].second);
    EXPECT_EQ("rectbar_modified", heard[1].first);
    EXPECT_EQ(gensym("a"), heard[1].second);
    heard.clear();
    click(b, 20, 2);
    EXPECT_EQ(1, state(b, "a"));
    EXPECT_EQ((std::vector<std::string>{"rectbar_click", "rectbar_modified"}), names());
    // Without "toggle" a click only tells.
    object_attr_setchar(b, gensym("toggle"), 0);
    click(b, 20, 2);
    EXPECT_EQ(1, state(b, "a"));
    EXPECT_EQ(std::vector<std::string>{"rectbar_click"}, names());
    // Leaving tells once.
    comp(b)->mouseExit(on(b, 120, 2, {}, false, {}));
    EXPECT_EQ(-1, over(b));
    EXPECT_EQ(std::vector<std::string>{"rectbar_track"}, names());
}

TEST_F(RectBar, TheMessagesKeepOrderRefuseTheFiftiethAndBadStates)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    send(b, "addrect a 0 10 1");
    send(b, "addrect b 20 30 2");
    send(b, "addrect c 40 50 1");
    send(b, "removerect a");
    send(b, "removerect nothing");
    move(b, 25, 2);
    EXPECT_EQ(0, over(b));
    move(b, 45, 2);
    EXPECT_EQ(1, over(b));
    move(b, 5, 2);
    EXPECT_EQ(-1, over(b));
    EXPECT_EQ(0, state(b, "a"));
    EXPECT_EQ(2, state(b, "b"));

    struct Case { const char *message; const char *key; int32_t want; };
    const Case cases[] = {
        {"set b 9", "b", 2},           // no ninth colour
        {"set b -1", "b", 2},
        {"set b 7", "b", 7},
        {"addrect b 20 30 -1", "b", 7},  // -1 keeps an existing state
        {"addrect b 20 30 12", "b", 7},
        {"addrect b 20 30", "b", 0},     // absent is 0
        {"removerect c", "c", 0},
        {"addrect c 40 50 -1", "c", 0},  // a new one given -1 starts at 0, not at c's old 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send(b, c.message);
        EXPECT_EQ(c.want, state(b, c.key));
    }

    send(b, "clear");
    for (int i = 0; i < 49; ++i) send(b, ("addrect k" + std::to_string(i) + " 0 1 1").c_str());
    send(b, "addrect late 0 1 1");
    EXPECT_EQ(0, state(b, "late"));
    EXPECT_EQ(1, state(b, "k48"));
    send(b, "addrect k0 0 1 3");  // an existing key is still changed
    EXPECT_EQ(3, state(b, "k0"));
}

TEST_F(RectBar, WithoutADictionaryThereIsNoBox)
{
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("rectbar"), 0, nullptr));
    t_atom a;
    atom_setlong(&a, 3);
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("rectbar"), 1, &a));
}

}  // namespace rectbar_test
}  // namespace
