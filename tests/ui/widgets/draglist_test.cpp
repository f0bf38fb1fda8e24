// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list on a real display: its list component handed to a stand-in view, the
   separator lines every item height over the client's background (snapshot pixels), a click
   reaching the client with the point inside the item and the modifier bits, a press the client
   wants as a click selecting and clicking the row, the right button's menu, the rows' hints,
   drag descriptions and drops, the grid shown in its place, and the messages that do nothing:
   an item past the end, the grid of a list made without one, any message before there is a
   component, an item height below 1. */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/open_menu.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "browser/results/grid/PhotoGridComponent.h"
#include "ui/widgets/PlaylistComponent.h"
#include "ui/widgets/draglist.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace draglist_test {

// One entry for each call the client chooses to record. The fields x and y carry whatever two
// numbers matter to that call: a point for the mouse hooks, the on-a-row flag and the count of
// files for a file drop, the chosen place for a menu.
struct Heard {
    std::string what;
    t_ptr_int index;
    double x, y;
    // Both stay 0 in entries made through heard_plain, so they mean something only for the hooks
    // that are given a width and modifiers.
    t_atom_long width, modifiers;
};

// The client: its count of items, its colours, its answers, and what it heard.
struct Client {
    // The object header has to stay first: the same pointer is used as a Client here and as an
    // object by the list, and a dragged item is compared with its address.
    t_object ob;
    // Red, green, blue and alpha from 0 to 1, read by the list through the attribute of the same
    // name.
    double bgcolor[4];
    double elementcolor[4];
    t_ptr_int count;
    // Points at the fixture's vector, because object_alloc gives plain memory in which no C++
    // constructor has run. Null turns the recording off.
    std::vector<Heard> *heard;
    t_ptr_int painted;
    t_ptr_int wantsClick;        /* answer to "wantsmouseclick" */
    t_ptr_int menuCount;         /* items of "getcontextualmenu" */
    t_symbol **menuTexts;
    const char *hint;            /* "getitemhint", null for none */
    t_ptr_int describes;         /* answer to "getdragdescription" */
    t_ptr_int claims;            /* answer to "acceptsdrag" */
    t_ptr_int accepts;           /* answer to "item_acceptsdrag" and "candropfiles" */
    t_ptr_int changed;           /* answer to "item_dragdrop" and "dropfiles" */
    t_symbol *dragrole;
    t_ptr_int wantsDrag;         /* answer to "wantsmousedrag" */
    std::vector<std::array<t_ptr_int, 4>> *paints;  /* each "paintitem"'s numbers, when kept */
};

// Records a call that brings no width or modifiers. Integers are passed as doubles, so the tests
// read flags, counts and menu places back from x and y.
void heard_plain(Client *x, const char *what, t_ptr_int index, double a = 0, double b = 0,
                 t_atom_long c = 0)
{
    if (x->heard) x->heard->push_back({what, index, a, b, 0, c});
}

// The answer travels in the pointer-sized return value of the method, so an integer is cast to a
// pointer and 0 comes out as null. The other yes-or-no answers below work the same way.
void *client_wantsmouseclick(Client *x, t_ptr_int, double *, t_atom_long *, t_atom_long *) noexcept
{
    return reinterpret_cast<void *>(x->wantsClick);
}

// The width arrives here as a pointer to double, while the other mouse hooks get a pointer to an
// integer. Nothing checks the arguments of these methods, so the signature has to match the call
// or the bits would be read as the wrong type.
void *client_itemclicked(Client *x, t_ptr_int index, double *pt, double *width,
                         t_atom_long *modifiers) noexcept
{
    if (x->heard) x->heard->push_back({"clicked", index, pt[0], pt[1], t_atom_long(*width),
                                       *modifiers});
    return nullptr;
}

void *client_itemselected(Client *x, t_ptr_int index) noexcept
{
    heard_plain(x, "selected", index);
    return nullptr;
}

// The question is recorded before it is answered, so a test can see that it was asked even when
// the count is 0. The texts stay the property of the test; only the pointer is handed over.
void *client_getcontextualmenu(Client *x, t_ptr_int index, int32_t *count,
                               t_symbol ***texts) noexcept
{
    heard_plain(x, "menu", index);
    *count = int32_t(x->menuCount);
    *texts = x->menuTexts;
    return nullptr;
}

// The chosen place goes into x, counted from 0, and index is the row that was clicked.
void *client_contextualmenuresult(Client *x, t_ptr_int index, t_ptr_int chosen) noexcept
{
    heard_plain(x, "chosen", index, double(chosen));
    return nullptr;
}

// The cast only satisfies the out parameter's type: the text is a literal of the test and must not
// be written to. A null hint is passed on as it is and should end as an empty tooltip.
void *client_getitemhint(Client *x, t_ptr_int, char **text) noexcept
{
    *text = const_cast<char *>(x->hint);
    return nullptr;
}

// Name and role are filled in whatever the answer is, so a test with the answer 0 shows that the
// answer, and not the presence of a name, decides whether there is a drag.
void *client_getdragdescription(Client *x, t_ptr_int index, t_symbol **name,
                                t_symbol **role) noexcept
{
    heard_plain(x, "describe", index);
    *name = gensym("tst_dragged_name");
    *role = gensym("tst_role");
    return reinterpret_cast<void *>(x->describes);
}

// The name is joined to the word, so a single comparison of strings checks both that the call came
// and what it carried.
void *client_setname(Client *x, t_symbol *name) noexcept
{
    if (x->heard) x->heard->push_back({std::string("setname ") + name->s_name, 0, 0, 0, 0, 0});
    return nullptr;
}

// Answers for the client as a whole. A yes here leads the drop to "dragdrop"; otherwise the row's
// own question, "item_acceptsdrag", decides and the drop goes to "item_dragdrop".
void *client_acceptsdrag(Client *x, t_object *, t_object *) noexcept
{
    return reinterpret_cast<void *>(x->claims);
}

void *client_item_acceptsdrag(Client *x, t_ptr_int, t_ptr_int, t_object *) noexcept
{
    return reinterpret_cast<void *>(x->accepts);
}

// This call names no row, so -1 is recorded as the index and x and y hold the drop's position.
void *client_dragdrop(Client *x, t_object *, t_object *, void *, t_ptr_int px,
                      t_ptr_int py) noexcept
{
    heard_plain(x, "dragdrop", -1, double(px), double(py));
    return nullptr;
}

// The on-a-row flag comes before the index here, while "dropfiles" takes them the other way round.
// A non-zero answer tells the list that the items have changed and the rows must be made again.
void *client_item_dragdrop(Client *x, t_ptr_int onRow, t_ptr_int index, t_object *) noexcept
{
    heard_plain(x, "item_dragdrop", index, double(onRow));
    return reinterpret_cast<void *>(x->changed);
}

void *client_candropfiles(Client *x, t_ptr_int, t_ptr_int count, t_atom *) noexcept
{
    // An empty list of files is refused whatever the test has set.
    return reinterpret_cast<void *>(count > 0 ? x->accepts : 0);
}

// Records the last path as the entry's name, which shows that the whole array arrived in order.
// The count must be at least 1, since the last atom is read from it. Two files dropped at place 3
// give the entry "/tmp/b.wav", index 3, x 0, y 2.
void *client_dropfiles(Client *x, t_ptr_int index, t_ptr_int onRow, t_ptr_int count,
                       t_atom *atoms) noexcept
{
    heard_plain(x, atom_getsym(&atoms[count - 1])->s_name, index, double(onRow),
                double(count));
    return reinterpret_cast<void *>(x->changed);
}

// Reads the field anew at each call, so a test can change the number of items and then watch when
// the list takes notice.
void *client_getnumitems(Client *x) noexcept
{
    return reinterpret_cast<void *>(x->count);
}

// Draws nothing, so the pixels of a row stay the list's own. The running count lets a test wait
// until the rows have been painted at least once.
void *client_paintitem(Client *x, t_object *, t_ptr_int index, t_ptr_int inParent,
                       t_ptr_int width, t_ptr_int height) noexcept
{
    ++x->painted;
    if (x->paints) x->paints->push_back({index, inParent, width, height});
    return nullptr;
}

// The further mouse hooks, each heard under its own name.
template <const char *What>
void *client_hook(Client *x, t_ptr_int index, double *pt, t_atom_long *width,
                  t_atom_long *modifiers) noexcept
{
    // The word comes from the template argument, so each instance is a separate function that can
    // be registered under its own message while sharing this body.
    if (x->heard) x->heard->push_back({What, index, pt[0], pt[1], *width, *modifiers});
    return nullptr;
}

// Asked on each drag movement before "itemdragged" is sent; the answer 0 ends the matter there.
void *client_wantsmousedrag(Client *x, t_ptr_int index, double *pt, t_atom_long *width,
                            t_atom_long *modifiers) noexcept
{
    if (x->heard) x->heard->push_back({"wantsdrag", index, pt[0], pt[1], *width, *modifiers});
    return reinterpret_cast<void *>(x->wantsDrag);
}

// Named arrays, because a string literal can't be a template argument; an array with static
// storage can.
constexpr char hook_up[] = "up", hook_enter[] = "enter", hook_move[] = "move",
               hook_exit[] = "exit", hook_dragged[] = "dragged", hook_double[] = "double";

// Registered for each client class, so "down" is the first word heard of a press even when the
// client wants no click.
void *client_itemmousedown(Client *x, t_ptr_int index, double *pt, t_atom_long *width,
                           t_atom_long *modifiers) noexcept
{
    if (x->heard) x->heard->push_back({"down", index, pt[0], pt[1], *width, *modifiers});
    return nullptr;
}

// The client's class, with or without the "paintitem" method, with or without the further
// mouse hooks.
t_class *make_client_class(const char *name, bool paints, bool hooks = false)
{
    {
        // There is no constructor method: the tests make instances straight from the class with
        // object_alloc and fill in the fields themselves. Fields they don't set are expected to
        // start as 0 or null.
        t_class *made = class_new(name, nullptr, nullptr, sizeof(Client), nullptr, 0);
        // With ZOL_ARG_CANT the arguments are passed as raw C values without conversion or
        // checking, so each function must have exactly the parameters the list sends.
        class_addmethod(made, as_method(client_getnumitems), "getnumitems", ZOL_ARG_CANT, 0);
        if (paints)
            class_addmethod(made, as_method(client_paintitem), "paintitem", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_itemmousedown), "itemmousedown", ZOL_ARG_CANT, 0);
        const struct { method m; const char *name; } answers[] = {
            {as_method(client_wantsmouseclick), "wantsmouseclick"},
            {as_method(client_itemclicked), "itemclicked"},
            {as_method(client_itemselected), "itemselected"},
            {as_method(client_getcontextualmenu), "getcontextualmenu"},
            {as_method(client_contextualmenuresult), "contextualmenuresult"},
            {as_method(client_getitemhint), "getitemhint"},
            {as_method(client_getdragdescription), "getdragdescription"},
            {as_method(client_setname), "setname"},
            {as_method(client_acceptsdrag), "acceptsdrag"},
            {as_method(client_item_acceptsdrag), "item_acceptsdrag"},
            {as_method(client_dragdrop), "dragdrop"},
            {as_method(client_item_dragdrop), "item_dragdrop"},
            {as_method(client_candropfiles), "candropfiles"},
            {as_method(client_dropfiles), "dropfiles"},
        };
        for (const auto &a : answers) class_addmethod(made, a.m, a.name, ZOL_ARG_CANT, 0);
        // Kept apart from the answers above so that an ordinary client hears nothing of pointer
        // moves and releases. That is what lets the other tests compare the whole record with a
        // short list such as down, selected, clicked.
        const struct { method m; const char *name; } hooked[] = {
            {as_method(client_hook<hook_up>), "itemmouseup"},
            {as_method(client_hook<hook_enter>), "itemmouseenter"},
            {as_method(client_hook<hook_move>), "itemmousemove"},
            {as_method(client_hook<hook_exit>), "itemmouseexit"},
            {as_method(client_hook<hook_dragged>), "itemdragged"},
            {as_method(client_wantsmousedrag), "wantsmousedrag"},
            {as_method(client_hook<hook_double>), "itemdoubleclicked"},
        };
        if (hooks)
            for (const auto &a : hooked) class_addmethod(made, a.m, a.name, ZOL_ARG_CANT, 0);
        // The attributes are tied to the struct by byte offset, so getting or setting one by name
        // reads or writes the field itself. The drag test finds the role in client->dragrole this
        // way.
        class_addattr(made, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                            int32_t(offsetof(Client, dragrole))));
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, int32_t(offsetof(Client, bgcolor))));
        class_addattr(made,
                      attr_offset_array_new("elementcolor", gensym("float64"), 4, 0, nullptr,
                                            nullptr, 0, int32_t(offsetof(Client, elementcolor))));
        // Registered last, once the methods and attributes are in place.
        class_register(gensym("nobox"), made);
        return made;
    }
}

// The static makes the class once per process, on first use. Later tests reuse it instead of
// registering the same name again.
t_class *client_class()
{
    static t_class *c = make_client_class("tst_draglist_client", true);
    return c;
}

t_class *unpainting_client_class()
{
    static t_class *c = make_client_class("tst_draglist_client_nopaint", false);
    return c;
}

// Needs a name of its own, as classes are registered by name and this one differs from the plain
// client only in its extra methods.
t_class *hooked_client_class()
{
    static t_class *c = make_client_class("tst_draglist_client_hooked", true, true);
    return c;
}

// A view that takes the component it is handed, as a patcher view's box does.
struct View {
    t_object ob;
    // A pointer to the fixture's owner and not an owner itself, since object_alloc runs no
    // constructor that could set up a unique_ptr here.
    std::unique_ptr<juce::Component> *taken;
};

// Takes ownership: reset deletes the component held before, if any, and from then on the fixture
// decides when the new one dies.
void *view_setcontainedcomponent(View *x, t_object *, juce::Component *c) noexcept
{
    x->taken->reset(c);
    return nullptr;
}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_draglist_view", nullptr, nullptr, sizeof(View), nullptr, 0);
        class_addmethod(made, as_method(view_setcontainedcomponent), "setcontainedcomponent",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Holds everything a test needs around one list. The list asks the client for its content and
// hands its component to the view, and the view stores it in taken, which the tests then size,
// show and destroy.
class DragList : public testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything is made, so that a skipped test leaves toolkit null and TearDown
        // has nothing to undo.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // The toolkit has to run before the list creates its component.
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Registers the list's class before object_new asks for it by name. It runs before each
        // test in the same process, so it has to bear being called again.
        draglist_initclass();
        client = static_cast<Client *>(object_alloc(client_class()));
        // Opaque blue for the ground and opaque yellow for the lines, two colours that can't be
        // confused in a snapshot.
        const double ground[4] = {0, 0, 1, 1}, lines[4] = {1, 1, 0, 1};
        std::copy(ground, ground + 4, client->bgcolor);
        std::copy(lines, lines + 4, client->elementcolor);
        client->heard = &heard;
        view = static_cast<View *>(object_alloc(view_class()));
        view->taken = &taken;
    }
    void TearDown() override
    {
        // No toolkit means that SetUp skipped the test, and then the list, view and client don't
        // exist either.
        if (!toolkit) return;
        if (window.isOnDesktop()) window.removeFromDesktop();
        // The component goes first, while the list and the client it refers to are still alive.
        // The client goes last because the list was made with a pointer to it.
        taken.reset();
        if (list) object_free(list);
        object_free(view);
        object_free(client);
    }
    // A drag list of the client, with or without the grid, shown by the view at 200 by 100.
    void make(bool withGrid)
    {
        // The grid flag is passed as a pointer-sized integer, like the other raw arguments.
        list = static_cast<t_object *>(object_new(gensym("nobox"), gensym("draglist"), client,
                                                  reinterpret_cast<void *>(t_ptr_int(withGrid))));
        ASSERT_NE(nullptr, list);
        // The list answers by sending the view "setcontainedcomponent", so taken is filled by the
        // time this call returns.
        object_method(list, gensym("newpatcherview"), view);
        // A failed ASSERT leaves only this helper and not the test, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(taken != nullptr);
        taken->setBounds(0, 0, 200, 100);
    }
    // Asks the list anew each time and doesn't keep the pointer, so the result is null whenever
    // the list has no component.
    PlaylistComponent *component() const
    {
        return static_cast<PlaylistComponent *>(object_method(list, gensym("getlistcomponent")));
    }
    // Sends the height as an atom, the way a message typed by a user would arrive, unlike the raw
    // arguments of the other calls.
    void size(double height)
    {
        t_atom a;
        atom_setfloat(&a, height);
        object_method_typed(list, gensym("size"), 1, &a, nullptr);
    }
    // Paints the component at once, without waiting for the screen. The scale of 1 makes one pixel
    // equal one unit of the layout. The painting itself matters too: it is what calls "paintitem"
    // and records the width of each row.
    juce::Image shot()
    {
        return taken->createComponentSnapshot(taken->getLocalBounds(), false, 1.0f);
    }
    // The list on screen at (150, 150), rows 20 high, painted once so their widths are known.
    void showRows(t_ptr_int count)
    {
        // Set before the list is made, so that the first rows already match the count.
        client->count = count;
        ASSERT_NO_FATAL_FAILURE(make(false));
        size(20);
        window.setBounds(150, 150, 200, 100);
        window.addAndMakeVisible(*taken);
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
        // Each try paints again while the message loop runs in between, because the rows are made
        // on a later turn of the loop.
        ASSERT_TRUE(gui_wait::waitFor([this] {
            shot();
            return client->painted > 0;
        }));
    }
    // Looks the row up each time. A drop or a refresh can rebuild the rows, so a pointer kept from
    // before may no longer be valid.
    PlaylistTreeItem *row(int index) const
    {
        return static_cast<PlaylistTreeItem *>(component()->getRootItem()->getSubItem(index));
    }
    void clickAt(juce::Point<float> at, juce::ModifierKeys button)
    {
        clock += 1000;  // never a double click
        gui_events::send_click(*window.getPeer(), at, button, clock);
    }
    std::vector<std::string> whats()
    {
        std::vector<std::string> out;
        for (const Heard &h : heard) out.push_back(h.what);
        return out;
    }

    // Declared before the component members so that it is destroyed after them: members go in
    // reverse order, and window has to be gone before the toolkit shuts down.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Client *client = nullptr;
    View *view = nullptr;
    t_object *list = nullptr;
    std::unique_ptr<juce::Component> taken;
    std::vector<Heard> heard;
    juce::Component window;
    // A made-up time that only moves forward, by a full second for each click, so events sent
    // close together are not taken for a double click.
    juce::int64 clock = juce::Time::currentTimeMillis();
};

TEST_F(DragList, AnEmptyListShowsSeparatorLinesEveryItemHeight)
{
    ASSERT_NO_FATAL_FAILURE(make(false));
    const juce::Colour ground = juce::Colours::blue, line = juce::Colour(255, 255, 0);
    struct Case { int y; bool onLine; };
    // No size has been sent yet, so this checks the height a list starts with. At 30 the lines lie
    // at 0, 30, 60 and 90, and the ground at 31 and 89 shows that each is one pixel thick and sits
    // on the multiple itself.
    const Case at30[] = {{0, true}, {15, false}, {30, true}, {31, false}, {60, true}, {90, true},
                         {89, false}};
    juce::Image image = shot();
    for (const Case &c : at30) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.onLine ? line : ground, image.getPixelAt(100, c.y));
    }
    size(20);
    EXPECT_DOUBLE_EQ(20, component()->getItemHeight());
    image = shot();
    // At y 30 there was a line before and now there is ground, which proves that the old spacing
    // is gone and not merely added to.
    const Case at20[] = {{20, true}, {30, false}, {40, true}, {80, true}, {90, false}};
    for (const Case &c : at20) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.onLine ? line : ground, image.getPixelAt(100, c.y));
    }
    // Heights below a pixel are refused: the lines would never end.
    for (double refused : {0.0, -5.0, 0.5}) {
        SCOPED_TRACE(refused);
        size(refused);
        // The height set last stays in force after each refused value.
        EXPECT_DOUBLE_EQ(20, component()->getItemHeight());
    }
}

TEST_F(DragList, APressInTheSecondItemReachesTheClientInsideThatItem)
{
    client->count = 3;
    ASSERT_NO_FATAL_FAILURE(make(false));
    size(20);
    ASSERT_EQ(3, component()->getNumItems());
    window.setBounds(150, 150, 200, 100);
    window.addAndMakeVisible(*taken);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    // The tree makes its rows on a later turn of the loop; painted, their width is known.
    ASSERT_TRUE(gui_wait::waitFor([this] {
        shot();
        return client->painted > 0;
    }));
    const juce::int64 now = juce::Time::currentTimeMillis();
    // At 20 per row, y 25 falls in row 1, which starts at 20, so the client should be told y 5.
    // The x of 10 has no offset to lose.
    gui_events::send_click(*window.getPeer(), {10.0f, 25.0f},
                           juce::ModifierKeys::leftButtonModifier, now);
    // Just the press is heard: wantsClick is 0, so neither a selection nor a click follows.
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(1, heard[0].index);
    EXPECT_DOUBLE_EQ(10, heard[0].x);
    EXPECT_DOUBLE_EQ(5, heard[0].y);
    EXPECT_GT(heard[0].width, 0);
    EXPECT_LE(heard[0].width, 200);
    // The bit for the left button and nothing else.
    EXPECT_EQ(16, heard[0].modifiers);
}

TEST_F(DragList, APressTheClientWantsAsAClickSelectsAndClicksTheRow)
{
    ASSERT_NO_FATAL_FAILURE(showRows(3));
    struct Case { t_ptr_int wants; std::vector<std::string> heard; };
    const Case cases[] = {
        {0, {"down"}},
        {1, {"down", "selected", "clicked"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wants);
        heard.clear();
        client->wantsClick = c.wants;
        // Row 2 covers 40 to 59, so a press at y 47 is 7 inside it, the value checked below.
        clickAt({12.0f, 47.0f}, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(c.heard, whats());
        EXPECT_EQ(c.wants != 0, row(2)->isSelected());
    }
    // The click: the row's index, the point inside the row, its painted width, the bits.
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ(2, heard[1].index);
    EXPECT_EQ(2, heard[2].index);
    EXPECT_DOUBLE_EQ(12, heard[2].x);
    EXPECT_DOUBLE_EQ(7, heard[2].y);
    EXPECT_EQ(row(2)->getPaintedWidth(), double(heard[2].width));
    EXPECT_GT(heard[2].width, 0);
    EXPECT_EQ(16, heard[2].modifiers & 16);
    // Row 0 selected and a row deselected both report 0.
    heard.clear();
    clickAt({12.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    std::vector<t_ptr_int> selections;
    for (const Heard &h : heard)
        if (h.what == "selected") selections.push_back(h.index);
    // Two entries: row 2 losing the selection reports 0, and row 0 gaining it reports its own
    // index, also 0. A client can't tell them apart by the number.
    EXPECT_EQ((std::vector<t_ptr_int>{0, 0}), selections);
}

TEST_F(DragList, ARightClickOpensTheClientsMenuOnlyWhenItHasItems)
{
    ASSERT_NO_FATAL_FAILURE(showRows(2));
    // Without this the press would end at "down" and the menu would never be asked for.
    client->wantsClick = 1;
    // No items: no menu, nothing more than the question.
    clickAt({10.0f, 25.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ((std::vector<std::string>{"down", "selected", "menu"}), whats());
    heard.clear();
    t_symbol *texts[] = {gensym("&Rename"), gensym("Remove")};
    client->menuTexts = texts;
    client->menuCount = 2;
    // Shared with the queued function, which keeps its own reference and so can still write to it
    // if it runs late.
    auto menuText = std::make_shared<juce::String>();
    // Queued before the click, because clickAt doesn't return while the menu is open. The menu's
    // own loop runs this function, which finds the menu and works it by keyboard. If no menu
    // appears, the text stays empty and the check below fails.
    juce::MessageManager::callAsync([menuText] {
        juce::Component *menu = open_menu_window();
        if (!menu) return;
        press_key(menu, juce::KeyPress::downKey);
        // The first press of the key marks the first item and the second marks the second, so
        // return chooses place 1.
        press_key(menu, juce::KeyPress::downKey);
        press_key(menu, juce::KeyPress::returnKey);
        *menuText = "shown";
    });
    MenuHangGuard guard;
    clickAt({10.0f, 25.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(juce::String("shown"), *menuText);
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ("chosen", heard.back().what);
    EXPECT_EQ(1, heard.back().index);
    EXPECT_DOUBLE_EQ(1, heard.back().x);  // the second text, from 0
}

TEST_F(DragList, RowsGiveTheClientsHintAndDescribeTheirDrags)
{
    ASSERT_NO_FATAL_FAILURE(showRows(2));
    client->hint = "the first";
    EXPECT_EQ(juce::String("the first"), row(0)->getTooltip());
    client->hint = nullptr;
    EXPECT_EQ(juce::String(), row(0)->getTooltip());

    // The client is asked and gives a name, but its answer of 0 leaves the description empty,
    // which means no drag starts.
    client->describes = 0;
    EXPECT_TRUE(row(1)->getDragSourceDescription().toString().isEmpty());
    client->describes = 1;
    const juce::var description = row(1)->getDragSourceDescription();
    // The description is text that stands for a drag object; turning it back into the object shows
    // what the row put in.
    t_object *drag = jdrag_frompointerstring(description.toString().toRawUTF8());
    ASSERT_NE(nullptr, drag);
    ASSERT_EQ(1, jdrag_itemcount(drag));
    EXPECT_EQ(&client->ob, jdrag_getobject(drag, 0));
    EXPECT_EQ(gensym("tst_role"), client->dragrole);
    // Two questions but a single "setname": the refused drag must not rename the client.
    EXPECT_EQ((std::vector<std::string>{"describe", "describe", "setname tst_dragged_name"}),
              whats());
    // Emptied so that the item put in here doesn't stay in the drag after the test.
    jdrag_reset(drag);
}

TEST_F(DragList, DropsGoToTheClientAndAChangeRebuildsTheRows)
{
    ASSERT_NO_FATAL_FAILURE(showRows(2));
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    // Stands in for a real drag: the description names the emptied drag object, there is no source
    // component, and the position is (30, 35).
    const juce::DragAndDropTarget::SourceDetails details(
        juce::String::fromUTF8(jdrag_pointerstring(drag)), nullptr, {30, 35});
    const juce::DragAndDropTarget::SourceDetails stranger(juce::String("no drag"), nullptr, {});
    // Text that names no drag object is turned down before the client has any say.
    EXPECT_FALSE(row(1)->isInterestedInDragSource(stranger));

    struct Case { t_ptr_int claims, accepts; bool interested; const char *heard; };
    // The client's claim leads to "dragdrop", the row's acceptance to "item_dragdrop", and with
    // neither the row isn't interested at all.
    const Case cases[] = {
        {1, 0, true, "dragdrop"},
        {0, 1, true, "item_dragdrop"},
        {0, 0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heard);
        heard.clear();
        client->claims = c.claims;
        client->accepts = c.accepts;
        EXPECT_EQ(c.interested, row(1)->isInterestedInDragSource(details));
        if (!c.interested) continue;
        row(1)->itemDropped(details, 0);
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(c.heard, heard[0].what);
    }
    // The dropped-on row, then its place in the list.
    client->claims = 1;
    heard.clear();
    ASSERT_TRUE(row(1)->isInterestedInDragSource(details));
    row(1)->itemDropped(details, 0);
    ASSERT_EQ(1u, heard.size());
    EXPECT_DOUBLE_EQ(30, heard[0].x);
    // The position comes through unchanged. Row 1 starts at 20, yet y stays 35 and isn't reduced
    // to 15.
    EXPECT_DOUBLE_EQ(35, heard[0].y);

    // An item drop the client says changed its items: the rows again, as many as it counts.
    client->claims = 0;
    client->accepts = 1;
    client->changed = 1;
    // The client counts five items from here on, but the list keeps its two rows until a drop is
    // answered with "changed".
    client->count = 5;
    heard.clear();
    ASSERT_TRUE(row(0)->isInterestedInDragSource(details));
    row(0)->itemDropped(details, 0);
    EXPECT_EQ(0, heard.at(0).index);
    EXPECT_DOUBLE_EQ(1, heard.at(0).x);  // on a row
    // Waited for, because the rows are not rebuilt within the drop itself.
    ASSERT_TRUE(gui_wait::waitFor([this] { return component()->getNumItems() == 5; }));

    // Files: on the root they come with the insert place and the flag 0.
    const juce::StringArray files{"/tmp/a.wav", "/tmp/b.wav"};
    client->accepts = 0;
    EXPECT_FALSE(row(0)->isInterestedInFileDrag(files));
    client->accepts = 1;
    EXPECT_TRUE(row(0)->isInterestedInFileDrag(files));
    heard.clear();
    client->count = 2;
    // Dropped on the root and not on a row, so the second argument, 3, is the place to insert at.
    // The client then gets it as the index, with the flag 0.
    component()->getRootItem()->filesDropped(files, 3);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("/tmp/b.wav", heard[0].what);
    EXPECT_EQ(3, heard[0].index);
    EXPECT_DOUBLE_EQ(0, heard[0].x);
    EXPECT_DOUBLE_EQ(2, heard[0].y);
    ASSERT_TRUE(gui_wait::waitFor([this] { return component()->getNumItems() == 2; }));
}

// Without "paintitem" the rows stay empty (only the list's ground shows) but still take
// clicks and describe drags.
TEST_F(DragList, AClientThatPaintsNothingStillGetsRowsThatClickAndDrag)
{
    // Replaces the client made in SetUp. This has to happen before make(), which hands the
    // client's pointer to the list, and the colours and the record must be set again on the new
    // object.
    object_free(client);
    client = static_cast<Client *>(object_alloc(unpainting_client_class()));
    const double ground[4] = {0, 0, 1, 1}, lines[4] = {1, 1, 0, 1};
    std::copy(ground, ground + 4, client->bgcolor);
    std::copy(lines, lines + 4, client->elementcolor);
    client->heard = &heard;
    client->count = 3;
    ASSERT_NO_FATAL_FAILURE(make(false));
    size(20);
    window.setBounds(150, 150, 200, 100);
    window.addAndMakeVisible(*taken);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    // The rows are laid out on a later turn of the loop; each paint keeps its width.
    ASSERT_TRUE(gui_wait::waitFor([this] {
        shot();
        return row(1)->getPaintedWidth() > 0;
    }));
    const juce::Image picture = shot();
    // At y 30 the pixel is in the middle of row 1, between the lines at 20 and 40, so any drawing
    // by the row would show.
    EXPECT_EQ(juce::Colours::blue, picture.getPixelAt(100, 30)) << "an empty row";
    EXPECT_EQ(0, client->painted);
    client->wantsClick = 1;
    clickAt({12.0f, 27.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ((std::vector<std::string>{"down", "selected", "clicked"}), whats());
    EXPECT_EQ(1, heard.back().index);
    client->describes = 1;
    const juce::var description = row(1)->getDragSourceDescription();
    t_object *drag = jdrag_frompointerstring(description.toString().toRawUTF8());
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(&client->ob, jdrag_getobject(drag, 0));
    jdrag_reset(drag);
}

// Every further hook, through the display's own mouse events on the real tree, with the point
// inside the row (the double click's without the offset), and what "paintitem" is given.
TEST_F(DragList, EachMouseHookReachesTheClientForTheRowUnderThePointer)
{
    object_free(client);
    client = static_cast<Client *>(object_alloc(hooked_client_class()));
    const double ground[4] = {0, 0, 1, 1}, lines[4] = {1, 1, 0, 1};
    std::copy(ground, ground + 4, client->bgcolor);
    std::copy(lines, lines + 4, client->elementcolor);
    client->heard = &heard;
    std::vector<std::array<t_ptr_int, 4>> paints;
    // Set before the rows are shown, or the first paints would not be kept.
    client->paints = &paints;
    ASSERT_NO_FATAL_FAILURE(showRows(3));
    // showRows returns as soon as one row has been painted, while the widths of all three are
    // needed here.
    ASSERT_TRUE(gui_wait::waitFor([this] {
        shot();
        return row(2)->getPaintedWidth() > 0;
    }));
    // Each row painted with its index, its place under the root, its width and height.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        bool seen = false;
        // Each kept paint of the row is checked and not just the first, so a later repaint with
        // other numbers fails too.
        for (const auto &p : paints)
            if (p[0] == i) {
                seen = true;
                // The rows hang directly under the root, so a row's place in its parent equals its
                // index.
                EXPECT_EQ(i, p[1]);
                EXPECT_EQ(t_ptr_int(row(i)->getPaintedWidth()), p[2]);
                EXPECT_GT(p[2], 100);
                EXPECT_EQ(20, p[3]);
            }
        EXPECT_TRUE(seen);
    }
    const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
    // What each event of the display gives, as the toolkit delivers it: a press or release
    // also reports the pointer where it is, the double click comes after the second release,
    // a drag the client refuses goes no further.
    struct Hook {
        const char *what;
        t_ptr_int index;
    };
    // One event of the pointer and everything the client should hear of it, in order. The button
    // state is given in full each time: going from left to none is what makes a release.
    struct Step {
        const char *doing;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        t_ptr_int wantsDrag;
        juce::int64 after;   /* ms since the step before */
        std::vector<Hook> heard;
    };
    // Rows are 20 high, so y 25 is in row 1, 42 to 56 in row 2, and 90 below the last row, which
    // ends at 60. The second press follows the first by 100 ms and counts as a double click; the
    // presses before it are at least a second apart. No step hears "clicked", as wantsClick stays
    // 0.
    const Step steps[] = {
        {"below the rows", {10, 90}, none, 0, 1000, {}},
        {"into row 1", {10, 25}, none, 0, 1000, {{"enter", 1}, {"move", 1}}},
        {"on into row 2", {10, 45}, none, 0, 1000, {{"exit", 1}, {"enter", 2}, {"move", 2}}},
        {"press", {10, 42}, left, 0, 1000, {{"move", 2}, {"down", 2}}},
        {"drag it refuses", {10, 50}, left, 0, 1000, {{"wantsdrag", 2}}},
        {"drag it takes", {10, 56}, left, 1, 1000, {{"wantsdrag", 2}, {"dragged", 2}}},
        {"release", {10, 56}, none, 0, 1000, {{"up", 2}, {"move", 2}}},
        {"first press", {10, 45}, left, 0, 1000, {{"move", 2}, {"down", 2}}},
        {"first release", {10, 45}, none, 0, 50, {{"up", 2}, {"move", 2}}},
        {"second press", {10, 45}, left, 0, 50, {{"move", 2}, {"down", 2}}},
        {"second release", {10, 45}, none, 0, 50, {{"up", 2}, {"double", 2}, {"move", 2}}},
        {"away", {10, 90}, none, 0, 1000, {{"exit", 2}}},
    };
    // Starts well after the fixture's clock, and each step adds to it, so the events never go back
    // in time.
    juce::int64 time = clock + 10000;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.doing);
        heard.clear();
        client->wantsDrag = step.wantsDrag;
        time += step.after;
        // The pressure goes with the buttons: full while one is held, none otherwise.
        gui_events::send_mouse(*window.getPeer(), step.at, step.mods,
                               step.mods.isAnyMouseButtonDown() ? 1.0f : 0.0f, time);
        // Both sides are turned into text so that a failure prints readable lines. A press at y 42
        // should give "down 2", then y 2, the row's width and the button bit 16. The "describe"
        // entries are left out because the toolkit may ask for a drag description during a press.
        std::vector<std::string> got, wanted;
        for (const Heard &h : heard)
            if (h.what != "describe")
                got.push_back(h.what + " " + std::to_string(h.index) + " y " +
                              std::to_string(int(h.y)) + " w " + std::to_string(h.width) +
                              " b " + std::to_string(h.modifiers & 16));
        for (const Hook &h : step.heard) {
            // The dragged and double-click hooks take the point in the list, the others in
            // the row.
            const bool plain = std::strcmp(h.what, "dragged") == 0 || std::strcmp(h.what, "double") == 0;
            // For a press at 42 in row 2 this is 42 - 40 = 2, while a drag at 56 stays 56. An exit
            // is measured from the row being left, so its point lies outside: moving to y 45 gives
            // row 1 a y of 25.
            const double y = step.at.y - (plain ? 0 : 20 * h.index);
            // A release still carries the button it releases; a pointer report none.
            const bool pointerOnly = std::strcmp(h.what, "move") == 0 ||
                                     std::strcmp(h.what, "enter") == 0 ||
                                     std::strcmp(h.what, "exit") == 0;
            wanted.push_back(std::string(h.what) + " " + std::to_string(h.index) + " y " +
                             std::to_string(int(y)) + " w " +
                             std::to_string(t_atom_long(row(int(h.index))->getPaintedWidth())) +
                             " b " + std::to_string(pointerOnly ? 0 : 16));
        }
        EXPECT_EQ(wanted, got);
        // Rows have no offset to the left, so x is 10 in either kind of point.
        for (const Heard &h : heard)
            EXPECT_DOUBLE_EQ(10, h.x) << h.what;
    }
    EXPECT_TRUE(row(2)->isSelected() == false) << "no click was wanted";
}

// Calls the conversion directly and needs no fixture, so it runs without a display.
TEST(DragListModifiers, EachToolkitFlagGivesItsBits)
{
    using M = juce::ModifierKeys;
    struct Case { int flags; t_atom_long bits; };
    // Some flags give more than one bit: control gives 1 and 4, the right button 32 and 128. Flags
    // held together add up, so shift with the right button gives 2 + 160 = 162.
    const Case cases[] = {
        {0, 0},
        {M::shiftModifier, 2},
        {M::ctrlModifier, 1 | 4},
        {M::altModifier, 8},
        {M::leftButtonModifier, 16},
        {M::middleButtonModifier, 64},
        {M::rightButtonModifier, 32 | 128},
        {0x80, 256},
        {M::shiftModifier | M::rightButtonModifier, 2 | 32 | 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.bits, playlist_modifiers(c.flags));
    }
}

TEST_F(DragList, TheGridTakesTheListsPlaceOnlyWhenItWasMadeWithOne)
{
    client->count = 2;
    ASSERT_NO_FATAL_FAILURE(make(false));
    // Asking for the grid of a list made without one must not hide the list.
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    EXPECT_TRUE(component()->isVisible());
    // With two items, 2 is the first index past the end and -1 lies before the start; both are
    // ignored.
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(2)));
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(-1)));
    EXPECT_EQ(2, component()->getNumItems());
    client->count = 4;
    object_method(list, gensym("refresh"));
    // The list notices the new count on "refresh", and here at once, without a turn of the message
    // loop.
    EXPECT_EQ(4, component()->getNumItems());
    object_free(list);
    // Set to null so that neither component() nor TearDown uses the freed list. The component
    // outlives the list for a moment here, the reverse of the order in TearDown.
    list = nullptr;
    taken.reset();

    ASSERT_NO_FATAL_FAILURE(make(true));
    // With a grid the view is handed a holder that contains both components, not the list
    // component itself.
    auto *holder = dynamic_cast<DoubleHolderComponent *>(taken.get());
    ASSERT_NE(nullptr, holder);
    auto *grid = dynamic_cast<PhotoGridComponent *>(holder->getSecond());
    ASSERT_NE(nullptr, grid);
    // "getlistcomponent" still answers the list inside the holder, which is why component() works
    // in both cases.
    EXPECT_EQ(component(), holder->getFirst());
    // Sizing the holder also sizes the grid, even while it is hidden.
    EXPECT_EQ(holder->getLocalBounds(), grid->getBounds());
    EXPECT_FALSE(grid->isVisible());
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(component()->isVisible());
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(0)));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(component()->isVisible());
    // Compared with the count before, since earlier steps may have refreshed the grid already. The
    // grid is hidden at this point and is refreshed all the same.
    const int refreshed = grid->getRefreshCount();
    object_method(list, gensym("refresh"));
    EXPECT_EQ(refreshed + 1, grid->getRefreshCount());
}

TEST_F(DragList, WithoutAComponentEveryMessageDoesNothing)
{
    // Made without make(), which would hand over a view and so create the component.
    list = static_cast<t_object *>(object_new(gensym("nobox"), gensym("draglist"), client,
                                              reinterpret_cast<void *>(t_ptr_int(1))));
    ASSERT_NE(nullptr, list);
    const double rgba[4] = {1, 0, 0, 1};
    object_method(list, gensym("refresh"));
    object_method(list, gensym("bgcolor"), rgba);
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(0)));
    // There is nothing to apply it to yet, but the height is kept: the component made later starts
    // with 12.
    size(12);
    EXPECT_EQ(nullptr, component());
    // The view freeing what it was given leaves the draglist with nothing again.
    object_method(list, gensym("newpatcherview"), view);
    ASSERT_NE(nullptr, component());
    EXPECT_DOUBLE_EQ(12, component()->getItemHeight());
    taken.reset();
    // The list has noticed that its component was deleted by its owner and answers null instead of
    // the old pointer, so the messages that follow touch nothing that was freed.
    EXPECT_EQ(nullptr, component());
    object_method(list, gensym("refresh"));
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(0)));
}

}  // namespace draglist_test
}  // namespace
