// SPDX-License-Identifier: GPL-3.0-or-later
/* The managed photo grid: a tile for each of the manager's items (files by full path or by
   name, or none), the column layout, reloading that appends, a manager that paints every tile
   itself on every paint, and the selection and mouse messages the owner hears. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/results/grid/PhotoGridComponent.h"
#include "support/gui/mouse_events.h"
#include "support/temp_folder.h"
#include "tests/browser/results/results_fixture.h"
#include "zol_patcherview.h"

namespace {
namespace photogrid_managed_test {

using results_fixture::ResultsTest;

// Allocated by object_alloc, which runs no C++ constructors, so the vectors live in the fixture
// and are reached through pointers. The t_object has to stay first, because the code casts the
// allocation straight to this type. SetUp does not set items, manages or nullBeyond, so tests
// start from their zero values.
struct Manager {
    t_object ob;
    t_ptr_int items;
    t_ptr_int manages;
    std::vector<std::string> *sources;
    std::vector<std::string> *heard;
    t_object *viewSeen;
    char nullBeyond;  // items past the sources answer no symbol at all
};

void *manager_getnumitems(Manager *x) noexcept
{
    // The count travels back inside the pointer-sized return value; it is not an address to
    // follow.
    return reinterpret_cast<void *>(x->items);
}

// The item count and the source list are set separately, so an index can be valid for the grid and
// still have no source. With items at 3 and one source, indices 1 and 2 land in the fallback,
// which answers either null or the empty symbol.
void *manager_source(Manager *x, t_ptr_int i) noexcept
{
    if (i < 0 || size_t(i) >= x->sources->size()) return x->nullBeyond ? nullptr : gensym("");
    return gensym((*x->sources)[size_t(i)].c_str());
}

void *manager_manages(Manager *x) noexcept
{
    return reinterpret_cast<void *>(x->manages);
}

// Records the call before looking for a context, so a paint is still heard when the view is null
// or has no graphics context at that moment. The green 10 by 10 square at the origin is what the
// managed test looks for in its snapshot.
void *manager_paintphoto(Manager *x, t_object *view, t_ptr_int index, t_ptr_int, t_rect *) noexcept
{
    x->heard->push_back("paintphoto " + std::to_string(index));
    x->viewSeen = view;
    if (t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr) {
        jgraphics_set_source_rgba(g, 0, 1, 0, 1);
        jgraphics_rectangle(g, 0, 0, 10, 10);
        jgraphics_fill(g);
    }
    return nullptr;
}

// Which picks the recorded name at compile time, giving each message its own function to register:
// 0 is photomousedown, 1 is photomouseup.
template <int Which>
void *manager_mouse(Manager *x, t_ptr_int index, t_pt *, uint64_t *, int32_t *) noexcept
{
    static const char *const names[] = {"photomousedown", "photomouseup"};
    x->heard->push_back(std::string(names[Which]) + " " + std::to_string(index));
    return nullptr;
}

t_class *manager_class()
{
    // The static local builds the class on the first call only; later tests in the same process
    // get the same pointer.
    static t_class *c = test_class_new("zt_photogrid_manager", sizeof(Manager), [](t_class *k) {
        class_addcodemethod(k, as_method(manager_getnumitems), "getnumitems");
        class_addcodemethod(k, as_method(manager_source), "getitem_source");
        class_addcodemethod(k, as_method(manager_manages), "photomanagecontent");
        class_addcodemethod(k, as_method(manager_paintphoto), "paintphoto");
        class_addcodemethod(k, as_method(manager_mouse<0>), "photomousedown");
        class_addcodemethod(k, as_method(manager_mouse<1>), "photomouseup");
    });
    return c;
}

struct Owner {
    t_object ob;
    std::vector<std::string> *heard;
};

// The flag is 1 for the press and 0 for the release, as the click test expects.
void *owner_mouse(Owner *x, t_ptr_int index, t_ptr_int flag) noexcept
{
    x->heard->push_back("mouse " + std::to_string(index) + " " + std::to_string(flag));
    return nullptr;
}

t_class *owner_class()
{
    static t_class *c = test_class_new("zt_photogrid_owner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_mouse), "mouse");
    });
    return c;
}

class ManagedGrid : public ResultsTest {
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        manager = static_cast<Manager *>(object_alloc(manager_class()));
        manager->sources = &sources;
        // Manager and owner write to the same list, which lets a test check the order of messages
        // across the two objects.
        manager->heard = &heard;
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        owner->heard = &heard;
        // The pixels start uninitialised because the last argument is false; the clear on the next
        // line gives each one its value.
        juce::Image red(juce::Image::ARGB, 30, 20, false);
        red.clear(red.getBounds(), juce::Colours::red);
        juce::FileOutputStream out(juce::File(folder.path() + "/red.png"));
        juce::PNGImageFormat().writeImageToStream(red, out);
    }
    void TearDown() override
    {
        // The grid was built with pointers to both objects, so it goes before they are freed.
        grid.reset();
        object_free(manager);
        object_free(owner);
        ResultsTest::TearDown();
    }
    // Each call replaces the previous grid, so a reference or tile pointer from an earlier call
    // dangles afterwards. Set the manager's fields first when the new grid should show them.
    PhotoGridComponent &make(int width)
    {
        grid = std::make_unique<PhotoGridComponent>(&owner->ob, &manager->ob, view);
        grid->setSize(width, 300);
        return *grid;
    }

    TempFolder folder;
    std::vector<std::string> sources;
    Manager *manager = nullptr;
    Owner *owner = nullptr;
    std::unique_ptr<PhotoGridComponent> grid;
};

TEST_F(ManagedGrid, ColumnsAndHeightFollowTheWidthAndTheItems)
{
    EXPECT_FALSE(make(200).isVisible()) << "the drag list shows it";
    EXPECT_EQ(0, grid->getContent().getNumTiles());
    // An empty grid still has a height of 100, the same floor that shows in the table below.
    EXPECT_EQ(100, grid->getContent().getHeight());
    sources = {folder.path() + "/red.png", "red.png", "nowhere.png"};
    manager->items = 3;
    // The figures fit square tiles in rows, with a height of at least 100. At width 160, two
    // columns give tiles of 80, and three items need two rows, so 160. At width 90 the tiles are
    // 45 and two rows make 90, raised to 100. At 400 there is one row of 80, again raised to 100.
    struct Case {
        int width, columns, height;
    } cases[] = {{90, 2, 100}, {400, 5, 100}, {100, 2, 100}, {250, 3, 100}, {160, 2, 160},
                 {300, 3, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        make(c.width);
        EXPECT_EQ(3, grid->getContent().getNumTiles());
        EXPECT_EQ(c.columns, grid->getContent().getColumns());
        EXPECT_EQ(c.height, grid->getContent().getHeight());
        // Integer division drops the remainder: 250 over 3 columns gives tiles 83 wide.
        EXPECT_EQ(c.width / c.columns, grid->getContent().getTile(2)->getWidth());
    }
}

TEST_F(ManagedGrid, ItemsAreFilesByFullPathAndReloadingAppends)
{
    // The second path names a file that was not created, yet it still counts as a tile.
    sources = {folder.path() + "/red.png", folder.path() + "/gone.png"};
    manager->items = 2;
    PhotoGridComponent &g = make(160);
    ASSERT_EQ(2, g.getContent().getNumTiles());
    EXPECT_EQ("red.png", g.getContent().getTile(0)->getFileName());
    EXPECT_NE(0, g.getContent().getTile(0)->getPath());
    g.reload();
    // Reloading keeps the two old tiles and adds two more, so tile 2 shows item 0 again.
    ASSERT_EQ(4, g.getContent().getNumTiles());
    EXPECT_EQ("red.png", g.getContent().getTile(2)->getFileName());
    EXPECT_EQ("red.png", g.getContent().getTile(0)->getTooltip());
    // The picture, scaled to the tile at the first paint.
    PhotoComponent *tile = g.getContent().getTile(0);
    const juce::Image shot = tile->createComponentSnapshot(tile->getLocalBounds());
    EXPECT_EQ(juce::Colours::red, shot.getPixelAt(tile->getWidth() / 2, tile->getHeight() / 2));
}

TEST_F(ManagedGrid, EveryItemHasATileThoseWithoutASourceToo)
{
    sources = {folder.path() + "/red.png"};
    manager->items = 3;
    // Runs the missing sources through both answers, first a null symbol and then an empty one;
    // the grid must treat them alike.
    for (char none : {char(1), char(0)}) {
        SCOPED_TRACE(int(none));
        manager->nullBeyond = none;
        PhotoGridComponent &g = make(300);
        ASSERT_EQ(3, g.getContent().getNumTiles()) << "the indices stay the manager's";
        EXPECT_EQ("red.png", g.getContent().getTile(0)->getFileName());
        for (int i : {1, 2}) {
            EXPECT_EQ("", g.getContent().getTile(i)->getFileName());
            EXPECT_EQ(0, g.getContent().getTile(i)->getPath());
        }
        PhotoGridContentComponent &tiles = g.getContent();
        // Painting must also cope with tiles that have no picture.
        EXPECT_TRUE(tiles.createComponentSnapshot(tiles.getLocalBounds()).isValid());
    }
}

TEST_F(ManagedGrid, AManagerThatTakesOverPaintsEveryTileOnEveryPaint)
{
    sources = {folder.path() + "/red.png", "b", "c"};
    manager->items = 3;
    // With this set, the names and paths stay empty even though the manager has sources to give.
    manager->manages = 1;
    PhotoGridComponent &g = make(240);
    ASSERT_EQ(3, g.getContent().getNumTiles());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.getContent().getTile(i)->getFileName().isEmpty());
        EXPECT_EQ(0, g.getContent().getTile(i)->getPath());
    }
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // Cleared on each pass, so the second one fails if tiles were drawn from a kept image
        // instead of asking the manager again.
        heard.clear();
        const juce::Image shot =
            g.getContent().createComponentSnapshot(g.getContent().getLocalBounds());
        EXPECT_EQ((std::vector<std::string>{"paintphoto 0", "paintphoto 1", "paintphoto 2"}), heard);
        // Pixel 5,5 lies inside the square that the manager draws at the origin of tile 0.
        EXPECT_EQ(juce::Colour(0xff00ff00), shot.getPixelAt(5, 5)) << "drawn through the view";
    }
    EXPECT_EQ(view, manager->viewSeen);
    EXPECT_EQ(nullptr, patcherview_get_jgraphics(view)) << "the view's context is put back";
    EXPECT_EQ(uint64_t(g.getContent().getTile(0)->getWidth()),
              g.getContent().getTile(0)->getDataWord());
}

TEST_F(ManagedGrid, AClickSelectsTheTileAndTellsTheOwnerThenTheRelease)
{
    sources = {"a", "b", "c"};
    manager->items = 3;
    PhotoGridComponent &g = make(240);
    PhotoComponent *first = g.getContent().getTile(0);
    PhotoComponent *third = g.getContent().getTile(2);
    const juce::Time now = juce::Time::getCurrentTime();
    auto down = [&](PhotoComponent *t) {
        t->mouseDown(gui_events::still_event(t, {10, 10}, juce::ModifierKeys::leftButtonModifier,
                                             1.0f, now, 1));
    };
    // Selects another tile first, so the later outline check shows that the selection moved. Its
    // messages are cleared before the click under test.
    down(first);
    first->mouseUp(gui_events::still_event(first, {10, 10}, {}, 0.0f, now, 1));
    heard.clear();
    down(third);
    EXPECT_EQ(2, g.getContent().getSelected());
    EXPECT_TRUE(third->isPressed());
    third->mouseUp(gui_events::still_event(third, {10, 10}, {}, 0.0f, now, 1));
    EXPECT_FALSE(third->isPressed());
    // On both press and release the manager hears first, then the owner.
    EXPECT_EQ((std::vector<std::string>{"photomousedown 2", "mouse 2 1", "photomouseup 2",
                                        "mouse 2 0"}),
              heard);
    // The selected tile carries its outline; the one before does not.
    const juce::Image before = first->createComponentSnapshot(first->getLocalBounds());
    // Taken after the release, so the outline belongs to the selection and not to the pressed
    // state.
    const juce::Image now3 = third->createComponentSnapshot(third->getLocalBounds());
    EXPECT_EQ(0, before.getPixelAt(1, 10).getAlpha());
    // An alpha of 102 out of 255 is 40 percent. The sources here are not picture files, so the
    // same pixel on the unselected tile is fully transparent.
    EXPECT_EQ(102, now3.getPixelAt(1, 10).getAlpha());
}

}  // namespace photogrid_managed_test
}  // namespace
