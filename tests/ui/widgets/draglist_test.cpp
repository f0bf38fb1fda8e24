// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list on a real display: its list component handed to a stand-in view, the
   separator lines every item height over the client's background (snapshot pixels), a click
   reaching the client with the point inside the item and the modifier bits, the grid shown in
   its place, and the messages that do nothing: an item past the end, the grid of a list made
   without one, any message before there is a component, an item height below 1. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/PhotoGridComponent.h"
#include "ui/widgets/PlaylistComponent.h"
#include "ui/widgets/draglist.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace draglist_test {

struct Heard {
    std::string what;
    t_ptr_int index;
    double x, y;
    t_atom_long width, modifiers;
};

// The client: its count of items, its colours, and what it heard.
struct Client {
    t_object ob;
    double bgcolor[4];
    double elementcolor[4];
    t_ptr_int count;
    std::vector<Heard> *heard;
    t_ptr_int painted;
};

void *client_getnumitems(Client *x) noexcept
{
    return reinterpret_cast<void *>(x->count);
}

void *client_paintitem(Client *x, t_object *, t_ptr_int, t_ptr_int, t_ptr_int, t_ptr_int) noexcept
{
    ++x->painted;
    return nullptr;
}

void *client_itemmousedown(Client *x, t_ptr_int index, double *pt, t_atom_long *width,
                           t_atom_long *modifiers) noexcept
{
    if (x->heard) x->heard->push_back({"down", index, pt[0], pt[1], *width, *modifiers});
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_draglist_client", nullptr, nullptr, sizeof(Client),
                                  nullptr, 0);
        class_addmethod(made, as_method(client_getnumitems), "getnumitems", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_paintitem), "paintitem", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_itemmousedown), "itemmousedown", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, int32_t(offsetof(Client, bgcolor))));
        class_addattr(made,
                      attr_offset_array_new("elementcolor", gensym("float64"), 4, 0, nullptr,
                                            nullptr, 0, int32_t(offsetof(Client, elementcolor))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A view that takes the component it is handed, as a patcher view's box does.
struct View {
    t_object ob;
    std::unique_ptr<juce::Component> *taken;
};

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

class DragList : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        draglist_initclass();
        client = static_cast<Client *>(object_alloc(client_class()));
        const double ground[4] = {0, 0, 1, 1}, lines[4] = {1, 1, 0, 1};
        std::copy(ground, ground + 4, client->bgcolor);
        std::copy(lines, lines + 4, client->elementcolor);
        client->heard = &heard;
        view = static_cast<View *>(object_alloc(view_class()));
        view->taken = &taken;
    }
    void TearDown() override
    {
        if (!toolkit) return;
        if (window.isOnDesktop()) window.removeFromDesktop();
        taken.reset();
        if (list) object_free(list);
        object_free(view);
        object_free(client);
    }
    // A drag list of the client, with or without the grid, shown by the view at 200 by 100.
    void make(bool withGrid)
    {
        list = static_cast<t_object *>(object_new(gensym("nobox"), gensym("draglist"), client,
                                                  reinterpret_cast<void *>(t_ptr_int(withGrid))));
        ASSERT_NE(nullptr, list);
        object_method(list, gensym("newpatcherview"), view);
        ASSERT_TRUE(taken != nullptr);
        taken->setBounds(0, 0, 200, 100);
    }
    PlaylistComponent *component() const
    {
        return static_cast<PlaylistComponent *>(object_method(list, gensym("getlistcomponent")));
    }
    void size(double height)
    {
        t_atom a;
        atom_setfloat(&a, height);
        object_method_typed(list, gensym("size"), 1, &a, nullptr);
    }
    juce::Image shot()
    {
        return taken->createComponentSnapshot(taken->getLocalBounds(), false, 1.0f);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Client *client = nullptr;
    View *view = nullptr;
    t_object *list = nullptr;
    std::unique_ptr<juce::Component> taken;
    std::vector<Heard> heard;
    juce::Component window;
};

TEST_F(DragList, AnEmptyListShowsSeparatorLinesEveryItemHeight)
{
    ASSERT_NO_FATAL_FAILURE(make(false));
    const juce::Colour ground = juce::Colours::blue, line = juce::Colour(255, 255, 0);
    struct Case { int y; bool onLine; };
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
    const Case at20[] = {{20, true}, {30, false}, {40, true}, {80, true}, {90, false}};
    for (const Case &c : at20) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.onLine ? line : ground, image.getPixelAt(100, c.y));
    }
    // Heights below a pixel are refused: the lines would never end.
    for (double refused : {0.0, -5.0, 0.5}) {
        SCOPED_TRACE(refused);
        size(refused);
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
    gui_events::send_click(*window.getPeer(), {10.0f, 25.0f},
                           juce::ModifierKeys::leftButtonModifier, now);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(1, heard[0].index);
    EXPECT_DOUBLE_EQ(10, heard[0].x);
    EXPECT_DOUBLE_EQ(5, heard[0].y);
    EXPECT_GT(heard[0].width, 0);
    EXPECT_LE(heard[0].width, 200);
    EXPECT_EQ(16, heard[0].modifiers);
}

TEST(DragListModifiers, EachToolkitFlagGivesItsBits)
{
    using M = juce::ModifierKeys;
    struct Case { int flags; t_atom_long bits; };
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
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    EXPECT_TRUE(component()->isVisible());
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(2)));
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(-1)));
    EXPECT_EQ(2, component()->getNumItems());
    client->count = 4;
    object_method(list, gensym("refresh"));
    EXPECT_EQ(4, component()->getNumItems());
    object_free(list);
    list = nullptr;
    taken.reset();

    ASSERT_NO_FATAL_FAILURE(make(true));
    auto *holder = dynamic_cast<DoubleHolderComponent *>(taken.get());
    ASSERT_NE(nullptr, holder);
    auto *grid = dynamic_cast<PhotoGridComponent *>(holder->getSecond());
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(component(), holder->getFirst());
    EXPECT_EQ(holder->getLocalBounds(), grid->getBounds());
    EXPECT_FALSE(grid->isVisible());
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(component()->isVisible());
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(0)));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(component()->isVisible());
    const int refreshed = grid->getRefreshCount();
    object_method(list, gensym("refresh"));
    EXPECT_EQ(refreshed + 1, grid->getRefreshCount());
}

TEST_F(DragList, WithoutAComponentEveryMessageDoesNothing)
{
    list = static_cast<t_object *>(object_new(gensym("nobox"), gensym("draglist"), client,
                                              reinterpret_cast<void *>(t_ptr_int(1))));
    ASSERT_NE(nullptr, list);
    const double rgba[4] = {1, 0, 0, 1};
    object_method(list, gensym("refresh"));
    object_method(list, gensym("bgcolor"), rgba);
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(1)));
    object_method(list, gensym("repaintitem"), reinterpret_cast<void *>(t_ptr_int(0)));
    size(12);
    EXPECT_EQ(nullptr, component());
    // The view freeing what it was given leaves the draglist with nothing again.
    object_method(list, gensym("newpatcherview"), view);
    ASSERT_NE(nullptr, component());
    EXPECT_DOUBLE_EQ(12, component()->getItemHeight());
    taken.reset();
    EXPECT_EQ(nullptr, component());
    object_method(list, gensym("refresh"));
    object_method(list, gensym("showview"), reinterpret_cast<void *>(t_ptr_int(0)));
}

}  // namespace draglist_test
}  // namespace
