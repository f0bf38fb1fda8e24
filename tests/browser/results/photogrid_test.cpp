// SPDX-License-Identifier: GPL-3.0-or-later
/* The thumbnail grid in a real patcher view: loading one result per queue pass into tiles kept
   by full path, the controller's messages for refresh, clicks, drags and drops, the column
   layout, thumbnails fitted or cropped (pixel checks on small fixture images), the play button,
   the "no.svg" picture of a tile whose file cannot be read, selection by click and through
   "selected", drag descriptions, context menus, and the cache keeping a tile a grid lists. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/results/grid/PhotoGrid2Component.h"
#include "browser/results/grid/photogrid_box.h"
#include "patcher/document/drag/jdrag.h"
#include "support/gui/mouse_events.h"
#include "support/temp_folder.h"
#include "ui/widgets/dragrecipient.h"
#include "tests/browser/results/results_fixture.h"
#include "zol_jsurface.h"
#include "zol_path.h"

namespace {
namespace photogrid_test {

using results_fixture::Controller;
using results_fixture::ResultsTest;

// An image supplier that records the previews it is told to play.
struct Supplier {
    // The object header comes first, so a Supplier pointer and a pointer to its header are the
    // same address. The cast from object_alloc and the imagesupplier attribute, which is handed
    // &supplier->ob, both rely on that.
    t_object ob;
    // Both vectors belong to the test. They must be set right after object_alloc and outlive the
    // supplier, because the playpreview handler writes through them without a null check.
    std::vector<t_ptr_int> *flags;
    std::vector<t_ptr_int> *indices;
};

// Each message adds one entry to both vectors, so entry i of flags and entry i of indices describe
// the same call. The order of the entries is the order in which the grid sent them.
void *supplier_playpreview(Supplier *x, t_object *, t_ptr_int index, const char *, t_ptr_int,
                           t_ptr_int flag) noexcept
{
    x->flags->push_back(flag);
    x->indices->push_back(index);
    return nullptr;
}

// The function-local static creates the class on the first call only. Later calls return the same
// class, so it is not registered again under the same name.
t_class *supplier_class()
{
    static t_class *c = test_class_new("zt_photogrid_supplier", sizeof(Supplier), [](t_class *k) {
        class_addcodemethod(k, as_method(supplier_playpreview), "playpreview");
    });
    return c;
}

// Fixture for grids fed by the test controller. Tests fill the inherited results list through
// addResult, create a box with grid and run the loader with load, or skip the loader and put tiles
// straight into the content.
class PhotoGrid : public ResultsTest {
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so the failure has to be checked
        // here before more is built on a half-made fixture.
        if (HasFatalFailure()) return;
        // Fixture images: wide (blue, red, red, green quarters), tall, small, and a damaged one.
        writeImage("wide.png", 400, 200, [](int x, int) {
            // Columns 0 to 99 are blue, 100 to 299 red and 300 to 399 green. The middle square of
            // 200 by 200 pixels is therefore entirely red, which the cropping test depends on: any
            // blue or green pixel means the crop is off.
            return x < 100 ? juce::Colours::blue : x < 300 ? juce::Colours::red
                                                           : juce::Colour(0xff00ff00);
        });
        writeImage("tall.png", 200, 400, [](int, int) { return juce::Colours::red; });
        writeImage("small.png", 40, 20, [](int, int) { return juce::Colours::red; });
        // The file starts with the PNG signature but has no image data after it, so it can be
        // opened and still not be decoded. That is a different failure from a file that does not
        // exist.
        write_file(folder.path() + "/broken.png", "\x89PNG\r\n\x1a\n0000");
        second = folder.path() + "/other";
        std::filesystem::create_directory(second);
        // The file name equals that of the first image while the folder differs, so a grid that
        // kept its tiles by name alone would merge the two.
        writeImage("other/wide.png", 30, 30, [](int, int) { return juce::Colours::red; });
    }
    void TearDown() override
    {
        ResultsTest::TearDown();
    }
    void writeImage(const std::string &name, int w, int h,
                    const std::function<juce::Colour(int, int)> &colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixelAt(x, y, colour(x, y));
        juce::File file(folder.path() + "/" + name);
        // A FileOutputStream opened on an existing file appends to it, so an old file has to go
        // first or the new image would land behind the old bytes.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // A result of that file in that folder (the fixture folder when none).
    void addResult(const std::string &file, const std::string &in = "", bool withPath = true)
    {
        // The dictionary is nested: the folder goes into "metadata" under "path", the bare file
        // name into the outer level under "filename". With withPath false the metadata stays
        // empty, and the loader then asks for the result but makes no tile.
        t_dictionary *d = dictionary_new();
        t_dictionary *metadata = dictionary_new();
        if (withPath)
            dictionary_appendsym(metadata, gensym("path"),
                                 gensym((in.empty() ? folder.path() : in).c_str()));
        dictionary_appenddictionary(d, gensym("metadata"), reinterpret_cast<t_object *>(metadata));
        dictionary_appendsym(d, gensym("filename"), gensym(file.c_str()));
        results.push_back(d);
    }
    t_object *grid(const std::string &attributes = "")
    {
        // Naming the controller is what ties the box to the messages collected in heard. A box
        // made without it behaves differently, for example in acceptsdrag.
        return box("photogrid", "@controllername zt_results_ctl " + attributes);
    }
    // Refreshes and runs the loader to its end.
    bool load(t_object *b)
    {
        // The count has to match results before the refresh is sent, since the wait below looks
        // for a request for the last index.
        controller->count = int32_t(results.size());
        object_method(b, gensym("refresh"));
        // The wait ends when the last result has been asked for, which does not yet mean that its
        // tile is in place; callers wait for the tile count separately. A request left in heard
        // from an earlier load would end the wait at once, so heard is cleared before loading
        // again. With no results the index wraps around, but the empty check ends the wait.
        return settles([this] {
            return heardCount("getnthresult " + std::to_string(results.size() - 1)) > 0 ||
                   results.empty();
        });
    }
    // The component is dereferenced unchecked, so a test should first assert that
    // photogrid_component(b) is not null.
    PhotoGrid2ContentComponent &content(t_object *b) { return photogrid_component(b)->getContent(); }

    TempFolder folder;
    std::string second;
};

// Two cases: no results at all, and three results without a folder. Both must end with exactly one
// notification and no tiles, which shows that the end of loading is reported even when nothing
// could be loaded.
TEST_F(PhotoGrid, RefreshReportsNoSelectionAndTheLoaderEndsWithANotification)
{
    std::vector<std::string> notices;
    auto *listener = static_cast<results_fixture::Listener *>(
        object_alloc(results_fixture::listener_class()));
    // The listener writes into a vector on the test's stack, so it needs this pointer before it is
    // registered with the box and must be detached before the test returns.
    listener->heard = &notices;
    t_object *b = grid();
    ASSERT_NE(nullptr, photogrid_component(b));
    object_attach_byptr_register(listener, b, gensym("nobox"));
    struct Case {
        int results;
        bool withPath;
    } cases[] = {{0, true}, {3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.results);
        // Results of the previous case are freed and the list emptied before new ones are added,
        // so each case starts from its own set.
        for (t_dictionary *d : results) object_free(d);
        results.clear();
        for (int i = 0; i < c.results; ++i) addResult("wide.png", "", c.withPath);
        controller->count = c.results;
        notices.clear();
        heard.clear();
        object_method(b, gensym("refresh"));
        // This is checked before any waiting: the controller hears of the cleared selection during
        // the refresh call itself, not from a later loader pass.
        EXPECT_EQ(1u, heardCount("itemselected -1"));
        ASSERT_TRUE(settles([&notices] { return !notices.empty(); }));
        EXPECT_EQ((std::vector<std::string>{"results_refreshed"}), notices);
        // Each result is requested exactly once, even though none of them leads to a tile.
        for (int i = 0; i < c.results; ++i)
            EXPECT_EQ(1u, heardCount("getnthresult " + std::to_string(i)));
        EXPECT_EQ(0, content(b).getNumTiles());
    }
    // Detaching comes before freeing, otherwise the box would keep a registration for an object
    // that no longer exists.
    object_detach_byptr(listener, b);
    object_free(listener);
}

// Three results give three tiles although two share a file name, and a second refresh must bring
// back the same component objects. Comparing pointers is what tells a cached tile from a new one
// that looks the same.
TEST_F(PhotoGrid, TilesAreKeptByFullPathAndComeBackOnTheNextRefresh)
{
    addResult("wide.png");
    addResult("wide.png", second);  // the same name in another folder
    addResult("missing.png");       // a folder that is there, a file that is not: a tile
    t_object *b = grid();
    ASSERT_NE(nullptr, photogrid_component(b));
    ASSERT_TRUE(load(b));
    ASSERT_TRUE(settles([&] { return content(b).getNumTiles() == 3; }));
    Photo2Component *first = content(b).getTile(0);
    Photo2Component *other = content(b).getTile(1);
    EXPECT_NE(first, other);
    EXPECT_EQ("wide.png", first->getFileName());
    // Without this the "getnthresult 2" of the first load would satisfy the wait inside the second
    // load immediately.
    heard.clear();
    ASSERT_TRUE(load(b));
    ASSERT_TRUE(settles([&] { return content(b).getNumTiles() == 3; }));
    EXPECT_EQ(first, content(b).getTile(0)) << "the cached tile, not a new one";
    EXPECT_EQ(other, content(b).getTile(1));
}

TEST_F(PhotoGrid, ClicksDragsAndDropsGoToTheControllerOnlyWhenTheyShould)
{
    t_object *b = grid();
    heard.clear();
    // The arguments are the index, the click count and a flag. With flag 0 nothing reaches the
    // controller; with flag 1 a count of 1 becomes itemselected and a count of 2 becomes
    // itemdblclick.
    object_method(b, gensym("mouse"), t_ptr_int(2), t_ptr_int(1), t_ptr_int(0));
    EXPECT_TRUE(heard.empty()) << "flag 0";
    object_method(b, gensym("mouse"), t_ptr_int(2), t_ptr_int(1), t_ptr_int(1));
    object_method(b, gensym("mouse"), t_ptr_int(2), t_ptr_int(2), t_ptr_int(1));
    EXPECT_EQ((std::vector<std::string>{"itemselected 2", "itemdblclick 2"}), heard);
    // Texts: an allocated title is the grid's to free, a kept one is not.
    std::vector<void *> allocated;
    controller->allocated = &allocated;
    // The controller answers once with a block it allocated and once with text it keeps. Only the
    // first round adds to the vector, hence the count of 1 below, and that one block must be freed
    // by the grid after use.
    for (char allocate : {char(1), char(0)}) {
        SCOPED_TRACE(int(allocate));
        controller->allocate = allocate;
        char *title = nullptr, *subtitle = nullptr;
        object_method(b, gensym("gettext"), t_ptr_int(4), &title, &subtitle);
        EXPECT_STREQ("row 4", title);
        EXPECT_EQ(nullptr, subtitle);
    }
    controller->allocated = nullptr;
    EXPECT_EQ(1u, allocated.size());
#if RESULTS_CAN_TELL_FREES
    for (void *text : allocated) EXPECT_TRUE(results_fixture::block_freed(text));
#endif
    // A grid with a controller declines drags by returning null, while the one without a
    // controller returns 1.
    EXPECT_EQ(nullptr, object_method(b, gensym("acceptsdrag")));
    t_object *free = box("photogrid", "");
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(free, gensym("acceptsdrag")));

    // A drop of a name that cannot be located adds nothing; one that can adds a tile.
    const std::string missing = folder.path() + "/none.png";
    const char *paths[] = {missing.c_str()};
    int32_t isnew = 0;
    t_object *drag = jdrag_forfiles(paths, 1, &isnew);
    ASSERT_NE(nullptr, drag);
    jdrag_addfileitem(drag, missing.c_str());
    object_method(free, gensym("dragdrop"), drag);
    // A dropped file has to exist to become a tile. This differs from loading results, where a
    // missing file in an existing folder still gets one.
    EXPECT_EQ(0, content(free).getNumTiles());
    jdrag_reset(drag);
    const std::string there = folder.path() + "/small.png";
    const char *found[] = {there.c_str()};
    drag = jdrag_forfiles(found, 1, &isnew);
    ASSERT_NE(nullptr, drag);
    jdrag_addfileitem(drag, there.c_str());
    object_method(free, gensym("dragdrop"), drag);
    ASSERT_EQ(1, content(free).getNumTiles());
    EXPECT_EQ("small.png", content(free).getTile(0)->getFileName());
    jdrag_reset(drag);
}

// The column count is worked out first by the function alone and then through a real view, where
// the tile size and the content height follow from it.
TEST_F(PhotoGrid, ColumnsFollowTheWidthAndTheTileSize)
{
    struct Case {
        int width;
        t_atom_long itemsize;
        int columns;
    } cases[] = {{350, 80, 4}, {90, 80, 2}, {350, 0, 4}, {100, 20, 2}, {400, 100, 4}, {150, 200, 2}};
    // 350 by 80 gives 4 whole columns, and 90 by 80 would give 1 but is raised to the minimum of
    // 2. Very small item sizes are not taken literally: 100 by 20 gives 2 columns rather than 5,
    // and size 0 gives 4 columns at width 350 without dividing by zero.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.itemsize));
        EXPECT_EQ(c.columns, photogrid_columns(c.width, c.itemsize));
    }
    // All seven results name the same file in the same folder, so they share one full path and end
    // up as one tile.
    for (int i = 0; i < 7; ++i) addResult("small.png");
    t_object *b = grid("@itemsize 80");
    PhotoGrid2Component *view = photogrid_component(b);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(load(b));
    ASSERT_TRUE(settles([&] { return content(b).getNumTiles() == 1; }));  // one file, one tile
    view->setSize(350, 200);
    EXPECT_EQ(4, content(b).getColumns());
    // 350 pixels over 4 columns is 87.5, cut to 87. One row of that height would be lower than
    // 100, so the minimum content height applies.
    EXPECT_EQ(87, content(b).getTile(0)->getWidth());
    EXPECT_EQ(100, content(b).getHeight()) << "at least 100";
    // Seven tiles in 3 columns of 300 pixels.
    for (int i = 0; i < 6; ++i) content(b).addTile("x" + juce::String(i) + ".png", 0);
    // With size 100 and width 300 there are 3 columns of 100 pixels. Seven tiles need 3 rows, so
    // the content is 300 high, and tile 6 opens the third row at x 0, y 200.
    object_attr_setlong(b, gensym("itemsize"), 100);
    view->setSize(300, 200);
    EXPECT_EQ(3, content(b).getColumns());
    EXPECT_EQ(300, content(b).getHeight());
    const juce::Rectangle<int> last = content(b).getTile(6)->getBounds();
    EXPECT_EQ(juce::Rectangle<int>(0, 200, 100, 100), last);
}

TEST_F(PhotoGrid, ThumbnailsFitOrFillFromTheMiddle)
{
    struct Case {
        const char *file;
        int scaling, centering;
        double dw, dh;
    } cases[] = {{"tall.png", 1, 1, 39, 78}, {"small.png", 1, 1, 40, 20}};
    // Fitting 200 by 400 into 78 by 78 scales by 78/400, giving 39 by 78. The 40 by 20 image
    // already fits and keeps its size instead of being enlarged. Both sit at the top left corner
    // even with centering set to 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const int sw = std::string(c.file) == "tall.png" ? 200 : 40;
        const int sh = std::string(c.file) == "tall.png" ? 400 : 20;
        const PhotoGridPlacement p = photogrid_place(sw, sh, 78, 78, c.scaling, c.centering);
        EXPECT_EQ(0.0, p.dx);
        EXPECT_EQ(0.0, p.dy);
        EXPECT_EQ(c.dw, p.dw);
        EXPECT_EQ(c.dh, p.dh);
    }
    // Scaling 0 fills the target by cropping. A square target takes a 200 by 200 square from the
    // 400 by 200 source, and centering starts it at (400 - 200) / 2 = 100.
    const PhotoGridPlacement middle = photogrid_place(400, 200, 78, 78, 0, 1);
    EXPECT_EQ((std::vector<double>{100, 0, 200, 200}),
              (std::vector<double>{middle.sx, middle.sy, middle.sw, middle.sh}));

    // Rendered: white behind the picture.
    t_object *b = grid("@kind imagefile @imagebgcolor 1. 1. 1. 1.");
    PhotoGrid2ContentComponent &tiles = content(b);
    // The surface gives red, green, blue and alpha as doubles from 0 to 1. They are turned into a
    // juce::Colour so that they can be compared with the named colours.
    auto pixel = [](Photo2Component *t, int x, int y) {
        double c[4] = {};
        jgraphics_image_surface_get_pixel(t->getThumbnail(), x, y, c);
        return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
    };
    // Tiles are addressed by a path id for the folder plus a bare file name, so the folder is
    // converted to its id here.
    auto path = [this](const std::string &) {
        int16_t id = 0;
        path_frompathname(folder.path().c_str(), &id, nullptr);
        return id;
    };
    object_attr_setlong(b, gensym("scalingmode"), 1);
    Photo2Component *tall = tiles.addTile("tall.png", path("tall.png"));
    ASSERT_TRUE(tall->renderThumbnail(78, 78));
    EXPECT_EQ(juce::Colours::red, pixel(tall, 20, 40));
    // The picture covers x 0 to 38, so x 20 lies inside it and x 60 shows the background.
    EXPECT_EQ(juce::Colours::white, pixel(tall, 60, 40)) << "39 wide at the left";
    Photo2Component *small = tiles.addTile("small.png", path("small.png"));
    ASSERT_TRUE(small->renderThumbnail(78, 78));
    // The picture keeps its 40 by 20 pixels: (38, 18) is just inside, while x 42 and y 22 are just
    // outside. An enlarged picture would turn one of these white pixels red.
    EXPECT_EQ(juce::Colours::red, pixel(small, 38, 18));
    EXPECT_EQ(juce::Colours::white, pixel(small, 42, 10));
    EXPECT_EQ(juce::Colours::white, pixel(small, 10, 22));

    object_attr_setlong(b, gensym("scalingmode"), 0);
    Photo2Component *wide = tiles.addTile("wide.png", path("wide.png"));
    ASSERT_TRUE(wide->renderThumbnail(78, 78));
    // The points lie near the four corners and in the middle of the 78 pixel square. If the whole
    // picture were squeezed in, x 1 would fall in the blue quarter and x 76 in the green one.
    for (auto [x, y] : {std::pair{1, 1}, {76, 1}, {1, 76}, {76, 76}, {39, 39}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(juce::Colours::red, pixel(wide, x, y)) << "only the middle part";
    }
    // The tile reports the size of the file's image, not that of the cropped part or the
    // thumbnail.
    EXPECT_EQ(400, wide->getSourceWidth());
    EXPECT_EQ(200, wide->getSourceHeight());
}

// Snippet files are JSON with a base64 PNG inside, so a picture can fail at several stages: the
// file, the JSON, the base64 text or the decoded bytes. The case table fixes which failures still
// give a thumbnail.
TEST_F(PhotoGrid, SnippetTilesShowTheImageTheirSnippetHolds)
{
    juce::Image red(juce::Image::ARGB, 16, 16, false);
    red.clear(red.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(red, png);
    const std::string base64 = juce::Base64::toBase64(png.getData(), png.getDataSize()).toStdString();
    auto snippet = [this](const char *name, const std::string &image) {
        write_file(folder.path() + "/" + name,
                   "{\"patcher\": {\"snippetinfo\": {\"image\": \"" + image + "\"}}}");
    };
    snippet("red.zolsnip", base64);
    snippet("noimage.zolsnip", "");
    snippet("corrupt.zolsnip", "!!not*base64*at~all%%");
    // This text is valid base64 but decodes to bytes that are no image, so it gets past the base64
    // stage and fails only at the picture stage.
    snippet("notpicture.zolsnip", juce::Base64::toBase64("plain text, no picture").toStdString());
    // The JSON breaks off in the middle of an array, so no image text can be found in it.
    write_file(folder.path() + "/notjson.zolsnip", "{\"patcher\": [1, 2");
    t_object *b = grid("@kind snippetfile");
    int16_t id = 0;
    path_frompathname(folder.path().c_str(), &id, nullptr);
    // A damaged image text shows the built-in missing-image picture, as documents show it.
    struct Case {
        const char *file;
        bool renders, red;
    } cases[] = {{"red.zolsnip", true, true},         {"noimage.zolsnip", false, false},
                 {"corrupt.zolsnip", true, false},    {"notpicture.zolsnip", true, false},
                 {"notjson.zolsnip", false, false},   {"none.zolsnip", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Photo2Component *tile = content(b).addTile(c.file, id);
        EXPECT_EQ(c.renders, tile->renderThumbnail(40, 40));
        EXPECT_EQ(c.renders, tile->getThumbnail() != nullptr);
        if (c.renders) {
            double rgba[4] = {};
            // The image is only 16 by 16 pixels, so drawn at its own size in the top left corner
            // it would not reach (20, 20). Red at this point shows that it was placed to cover the
            // middle of the tile.
            jgraphics_image_surface_get_pixel(tile->getThumbnail(), 20, 20, rgba);
            EXPECT_EQ(c.red, rgba[0] == 1.0 && rgba[1] == 0.0 && rgba[2] == 0.0);
        }
    }
}

TEST_F(PhotoGrid, AFileThatCannotBeReadShowsTheNoPictureAndNoDivisionByZero)
{
    t_object *b = grid("@kind imagefile @bgcolor 0. 0. 0. 1.");
    PhotoGrid2Component *view = photogrid_component(b);
    ASSERT_NE(nullptr, view);
    view->setSize(200, 200);
    int16_t id = 0;
    path_frompathname(folder.path().c_str(), &id, nullptr);
    // One file exists but cannot be decoded, the other does not exist. Both must end in the same
    // state: marked as failed, without a thumbnail, and still painted.
    for (const char *name : {"broken.png", "missing.png"}) {
        SCOPED_TRACE(name);
        Photo2Component *tile = content(b).addTile(name, id);
        // Taking a snapshot paints the tile right away, and the attempt to load its picture
        // happens during that paint. hasFailed would have nothing to report before it.
        const juce::Image shot = tile->createComponentSnapshot(tile->getLocalBounds());
        EXPECT_TRUE(tile->hasFailed());
        EXPECT_EQ(nullptr, tile->getThumbnail());
        // Pixel (2, 2) shows what lies near the corner and the other one the middle of the tile.
        // If they were equal, nothing would have been drawn in the centre.
        EXPECT_NE(shot.getPixelAt(2, 2), shot.getPixelAt(tile->getWidth() / 2, tile->getHeight() / 2))
            << "the picture at the centre";
    }
}

TEST_F(PhotoGrid, ThePlayButtonStartsPausesAndResumesAndOneTileAtATimePlays)
{
    std::vector<t_ptr_int> flags, indices;
    auto *supplier = static_cast<Supplier *>(object_alloc(supplier_class()));
    supplier->flags = &flags;
    supplier->indices = &indices;
    t_object *b = grid("@playpreview 1");
    object_attr_setobj(b, gensym("imagesupplier"), &supplier->ob);
    PhotoGrid2Component *view = photogrid_component(b);
    ASSERT_NE(nullptr, view);
    // The tiles get their width from the view, and the presses below are placed by that width.
    view->setSize(400, 200);
    for (int i = 0; i < 4; ++i) content(b).addTile("t" + juce::String(i) + ".png", 0);
    Photo2Component *one = content(b).getTile(1);
    Photo2Component *three = content(b).getTile(3);
    const juce::Time now = juce::Time::getCurrentTime();
    // A press is a mouse down and a mouse up at the same spot, half the tile's width across and 30
    // pixels down, where the play button takes it. The release carries no button, as in a real
    // event.
    auto press = [&](Photo2Component *t) {
        const float x = float(t->getWidth() / 2);
        t->mouseDown(gui_events::still_event(t, {x, 30}, juce::ModifierKeys::leftButtonModifier,
                                             1.0f, now, 1));
        t->mouseUp(gui_events::still_event(t, {x, 30}, {}, 0.0f, now, 1));
    };
    // Three presses on one tile send 1, 0 and 1: start, pause and resume. The tile is therefore
    // both started and playing afterwards.
    for (int i = 0; i < 3; ++i) press(one);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 0, 1}), flags);
    EXPECT_TRUE(one->isStarted());
    EXPECT_TRUE(one->isPlaying());
    // Starting tile 3 resets tile 1 in the grid without a message of its own: the supplier has
    // heard four calls in all, three for index 1 and one for index 3.
    press(three);
    EXPECT_FALSE(one->isStarted());
    EXPECT_FALSE(one->isPlaying());
    EXPECT_EQ(3, content(b).getPreviewed());
    EXPECT_EQ((std::vector<t_ptr_int>{1, 1, 1, 3}), indices);
    // The grid has to let go of the supplier before it is freed, or its attribute would point to a
    // dead object.
    object_attr_setobj(b, gensym("imagesupplier"), nullptr);
    object_free(supplier);
}

// The refresh only schedules the loading, so the controller can disappear between that call and
// the first pass. The passes that follow must neither ask for results nor add tiles.
TEST_F(PhotoGrid, AControllerThatGoesStopsTheLoading)
{
    for (int i = 0; i < 5; ++i) addResult("small.png");
    t_object *b = grid();
    controller->count = 5;
    object_method(b, gensym("refresh"));
    // The controller goes before any pass ran.
    for (auto &entry : controllers) {
        if (entry.second != controller) continue;
        // The name stops leading to the controller before the object is freed, so a lookup by name
        // cannot return a dead pointer in between.
        entry.first->s_thing = nullptr;
        object_free(controller);
        entry.second = nullptr;
    }
    // Freed entries are only marked as null inside the loop and erased here, because erasing
    // during the range-for would invalidate its iterators.
    controllers.erase(std::remove_if(controllers.begin(), controllers.end(),
                                     [](auto &e) { return e.second == nullptr; }),
                      controllers.end());
    controller = nullptr;
    // One result is loaded per pass, so ten passes would be more than enough for all five if the
    // loader were still running.
    for (int i = 0; i < 10; ++i) sched_dequeue();
    EXPECT_EQ(0, content(b).getNumTiles());
    // rfind with position 0 tests whether the message starts with that text. Messages sent by the
    // refresh itself may be in the list, but the last one must not be a request for a result.
    EXPECT_TRUE(heard.empty() || heard.back().rfind("getnthresult", 0) != 0);
}

// Tiles t0.png .. t5.png in a grid 400 wide, from the box's multiselect.
class PhotoGridTiles : public PhotoGrid {
protected:
    // Tiles are added directly, with path id 0, so the loader and the controller's results play no
    // part. Their files cannot be found, which is enough for selection, menus and drags. Null is
    // returned when the view could not be made, and callers assert on that.
    t_object *tiles(const std::string &attributes = "")
    {
        t_object *b = grid(attributes);
        PhotoGrid2Component *view = photogrid_component(b);
        if (!view) return nullptr;
        view->setSize(400, 200);
        for (int i = 0; i < 6; ++i) content(b).addTile("t" + juce::String(i) + ".png", 0);
        return b;
    }
    // A SparseSet gives its values in increasing order, whatever the order of the clicks, so the
    // expected lists are written in ascending order.
    static std::vector<int> indices(const juce::SparseSet<int> &set)
    {
        std::vector<int> out;
        for (int i = 0; i < set.size(); ++i) out.push_back(set[i]);
        return out;
    }
    static std::vector<t_atom_long> selectedAttribute(t_object *b)
    {
        return results_fixture::selected_of(b);
    }
};

// Each case builds a fresh grid and plays a list of clicks. The selection is then compared in the
// content and in the box's "selected" attribute, since both must agree.
TEST_F(PhotoGridTiles, ClicksSelectByTheirModifiersAndTellTheController)
{
    const juce::ModifierKeys plain = juce::ModifierKeys::leftButtonModifier;
    // In JUCE the command modifier is the Ctrl key on Windows and Linux and the Command key on
    // macOS.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier |
                                  juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys popup = juce::ModifierKeys::rightButtonModifier;
    struct Click {
        int index;
        juce::ModifierKeys mods;
    };
    struct Case {
        const char *name;
        bool multiple;
        std::vector<Click> clicks;
        std::vector<int> selection;
        // The last selected tile is the anchor for shift: after a click on 4, shift on 1 selects 1
        // to 4 and moves the anchor to 1. When ctrl takes the anchor out, it falls back to a tile
        // still selected, or to -1 if none is. In the final case, a click on 8 of 6 tiles empties
        // the selection but leaves the anchor at 1.
        int last;
    } cases[] = {
        {"a plain click selects only its tile", true, {{1, plain}, {3, plain}}, {3}, 3},
        {"ctrl toggles", true, {{1, plain}, {3, ctrl}, {4, ctrl}, {3, ctrl}}, {1, 4}, 4},
        {"ctrl off the last one", true, {{1, plain}, {3, ctrl}, {3, ctrl}}, {1}, 1},
        {"ctrl off the only one", true, {{2, plain}, {2, ctrl}}, {}, -1},
        {"shift adds the range", true, {{4, plain}, {1, shift}}, {1, 2, 3, 4}, 1},
        {"shift clamps to the tiles", true, {{2, plain}, {9, shift}}, {2, 3, 4, 5}, 5},
        {"shift with none selected", true, {{3, shift}}, {3}, 3},
        {"popup on a selected tile", true, {{1, plain}, {2, ctrl}, {2, popup}}, {1, 2}, 2},
        {"popup on another tile", true, {{1, plain}, {2, ctrl}, {4, popup}}, {4}, 4},
        {"a click on a selected tile", true, {{1, plain}, {2, ctrl}, {1, plain}}, {1, 2}, 2},
        {"single: ctrl selects only", false, {{1, plain}, {2, ctrl}}, {2}, 2},
        {"single: shift selects only", false, {{1, plain}, {3, shift}}, {3}, 3},
        {"single: popup on the selected", false, {{1, plain}, {1, popup}}, {1}, 1},
        {"single: a click beyond the tiles", false, {{1, plain}, {8, plain}}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = tiles(c.multiple ? "" : "@multiselect 0");
        ASSERT_NE(nullptr, b);
        heard.clear();
        std::vector<std::string> told;
        for (const Click &k : c.clicks) {
            content(b).click(k.index, 1, k.mods);
            // The controller is told the index as clicked, even when it lies beyond the tiles:
            // shift on 9 selects only up to 5 but is still reported as 9.
            told.push_back("itemselected " + std::to_string(k.index));
        }
        EXPECT_EQ(c.selection, indices(content(b).getSelection()));
        EXPECT_EQ(c.last, content(b).getLastSelected());
        EXPECT_EQ(told, heard) << "every click, whatever it selects";
        std::vector<t_atom_long> attribute(c.selection.begin(), c.selection.end());
        EXPECT_EQ(attribute, selectedAttribute(b));
    }
    // A double-click opens; a grid without tiles tells nothing.
    t_object *b = tiles();
    heard.clear();
    // The second argument is the click count. A count of 2 sends only the double-click message,
    // with no itemselected before it.
    content(b).click(2, 2, plain);
    EXPECT_EQ((std::vector<std::string>{"itemdblclick 2"}), heard);
    t_object *bare = grid();
    heard.clear();
    content(bare).click(0, 1, plain);
    EXPECT_TRUE(heard.empty());
}

// Indices outside 0 to 5 are dropped without an error. The previous last tile is kept if it is in
// the new selection, otherwise the lowest selected one takes its place: setting 5 and 0 after a
// click on 3 gives 0, while 3 and 1 keeps 3.
TEST_F(PhotoGridTiles, TheSelectedAttributeSetsTheGridsSelectionAndTellsNoOne)
{
    struct Case {
        std::vector<t_atom_long> set;
        int lastBefore;
        std::vector<int> selection;
        int last;
    } cases[] = {{{4, 1, 9, -1}, -1, {1, 4}, 1},
                 {{3, 1}, 3, {1, 3}, 3},
                 {{5, 0}, 3, {0, 5}, 0},
                 {{}, 2, {}, -1},
                 {{6, 7}, 2, {}, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.set));
        t_object *b = tiles();
        ASSERT_NE(nullptr, b);
        // The click puts the last selected tile in place and is itself reported, so heard is
        // cleared after it. Whatever arrives later would come from the attribute.
        if (c.lastBefore >= 0)
            content(b).click(c.lastBefore, 1, juce::ModifierKeys::leftButtonModifier);
        heard.clear();
        std::vector<t_atom> atoms(c.set.size());
        for (size_t i = 0; i < c.set.size(); ++i) atom_setlong(&atoms[i], c.set[i]);
        object_attr_setvalueof(b, gensym("selected"), int32_t(atoms.size()), atoms.data());
        EXPECT_EQ(c.selection, indices(content(b).getSelection()));
        EXPECT_EQ(c.last, content(b).getLastSelected());
        EXPECT_EQ(std::vector<t_atom_long>(c.selection.begin(), c.selection.end()),
                  selectedAttribute(b));
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(PhotoGridTiles, ADragDescribesEverySelectedTileAndAFailedTileNone)
{
    t_object *items[3] = {};
    for (int i = 0; i < 3; ++i) items[i] = patcher();  // objects the drag refers to, kept
    controller->drags[1] = items[0];
    controller->drags[3] = items[1];
    controller->drags[4] = items[2];
    t_object *b = tiles();
    ASSERT_NE(nullptr, b);
    std::vector<t_atom> atoms(3);
    // The indices are set as 4, 1, 3 on purpose out of order; the requests and the drag's items
    // must still follow 1, 3, 4.
    atom_setlong(&atoms[0], 4);
    atom_setlong(&atoms[1], 1);
    atom_setlong(&atoms[2], 3);
    object_attr_setvalueof(b, gensym("selected"), 3, atoms.data());
    heard.clear();
    const juce::var description = content(b).dragDescription();
    EXPECT_EQ((std::vector<std::string>{"getdrag 1", "getdrag 3", "getdrag 4"}), heard)
        << "in increasing order";
    t_object *drag = DragRecipient::dragOf(description);
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(3, jdrag_itemcount(drag));
    // Item 0 comes from tile 1 and item 2 from tile 4, so the objects keep the order of the tiles.
    EXPECT_EQ(items[0], jdrag_getobject(drag, 0));
    EXPECT_EQ(items[2], jdrag_getobject(drag, 2));
    jdrag_reset(drag);
    // Selected tiles without objects: no drag.
    controller->drags[1] = controller->drags[3] = controller->drags[4] = nullptr;
    EXPECT_TRUE(content(b).dragDescription().toString().isEmpty());

    // A tile whose picture failed starts no drag and asks for nothing.
    controller->drags[1] = items[0];
    Photo2Component *tile = content(b).getTile(1);
    (void)tile->createComponentSnapshot(tile->getLocalBounds());
    ASSERT_TRUE(tile->hasFailed()) << "t1.png is nowhere";
    heard.clear();
    const juce::Time now = juce::Time::getCurrentTime();
    // The pointer has moved from (5, 5) to (40, 40) with the button down, far enough to count as a
    // drag. The controller has an object for tile 1, so a missing getdrag is due to the failed
    // picture alone.
    tile->mouseDrag(gui_events::mouse_event(tile, {40, 40}, juce::ModifierKeys::leftButtonModifier,
                                            1.0f, now, {5, 5}, now, 1, true));
    tile->mouseUp(gui_events::still_event(tile, {40, 40}, {}, 0.0f, now, 1));
    EXPECT_EQ((std::vector<std::string>{"enableclickscreen 1"}), heard) << "only the release";
}

namespace chosen_entry {
int32_t answer = 0;
int shown = 0;
int32_t choose(t_jpopupmenu *, t_pt)
{
    ++shown;
    return answer;
}
}  // namespace chosen_entry

TEST_F(PhotoGridTiles, TheContextMenuSendsTheChosenEntryCountedFromZero)
{
    t_object *b = tiles();
    ASSERT_NE(nullptr, b);
    // chooser() gives a reference to a setting that all grids share. The old function is kept and
    // put back at the end, otherwise later tests would get the fixed answer too.
    PhotoGrid2ContentComponent::ChooseFn before = PhotoGrid2ContentComponent::chooser();
    PhotoGrid2ContentComponent::chooser() = chosen_entry::choose;
    struct Case {
        int32_t entries, answer;
        int shown;
        std::vector<std::string> heard;
    } cases[] = {{3, 2, 1, {"getcontextmenu 2", "contextmenu 2 1"}},
                 {3, 1, 1, {"getcontextmenu 2", "contextmenu 2 0"}},
                 {3, 0, 1, {"getcontextmenu 2"}},
                 {0, 1, 0, {"getcontextmenu 2"}}};
    Photo2Component *tile = content(b).getTile(2);
    const juce::Time now = juce::Time::getCurrentTime();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.answer));
        controller->menuEntries = c.entries;
        chosen_entry::answer = c.answer;
        chosen_entry::shown = 0;
        heard.clear();
        tile->mouseDown(gui_events::still_event(
            tile, {30, 30}, juce::ModifierKeys::rightButtonModifier, 1.0f, now, 1));
        EXPECT_EQ(c.shown, chosen_entry::shown);
        EXPECT_EQ(c.heard, heard);
        EXPECT_TRUE(content(b).getSelection().isEmpty()) << "a right-click selects nothing";
    }
    PhotoGrid2ContentComponent::chooser() = before;
}

// The cache owns its tiles while a grid only lists them, so replacing an entry must not delete a
// tile that is still on show. The safe pointers turn null when their component is deleted, which
// lets the test check this without touching freed memory.
TEST_F(PhotoGridTiles, ACachedTileAGridStillListsOutlivesItsReplacement)
{
    t_object *b = tiles();
    ASSERT_NE(nullptr, b);
    Photo2ComponentCache &cache = Photo2ComponentCache::instance();
    const std::string key = folder.path() + "/zt_replaced.png";
    auto *listed = new Photo2Component(nullptr, 0, "zt_replaced.png", 0);
    juce::Component::SafePointer<Photo2Component> listedAlive(listed);
    cache.store(key, std::unique_ptr<Photo2Component>(listed));
    // The grid takes the tile into its list and becomes its parent, but ownership stays with the
    // cache.
    content(b).addExistingTile(listed);
    ASSERT_EQ(&content(b), listed->getGrid());
    const int place = listed->getIndex();

    // Replaced while listed: kept, still in its place.
    auto *second = new Photo2Component(nullptr, 0, "zt_replaced.png", 0);
    juce::Component::SafePointer<Photo2Component> secondAlive(second);
    cache.store(key, std::unique_ptr<Photo2Component>(second));
    EXPECT_EQ(second, cache.lookup(key));
    ASSERT_NE(nullptr, listedAlive.getComponent());
    EXPECT_EQ(listed, content(b).getTile(place));
    EXPECT_EQ(&content(b), listed->getParentComponent());

    // Replaced while listed nowhere: deleted at once. Stored again, a tile stays.
    cache.store(key, std::make_unique<Photo2Component>(nullptr, 0, "zt_replaced.png", 0));
    EXPECT_EQ(nullptr, secondAlive.getComponent());
    Photo2Component *third = cache.lookup(key);
    juce::Component::SafePointer<Photo2Component> thirdAlive(third);
    // The cache already owns this pointer, so store has to notice that old and new are the same
    // tile; deleting the old one first would leave it holding a dead component.
    cache.store(key, std::unique_ptr<Photo2Component>(third));
    EXPECT_EQ(third, cache.lookup(key));
    EXPECT_NE(nullptr, thirdAlive.getComponent());

    // The grid goes: the kept tile leaves it and is drawn nowhere.
    object_free(b);
    // The box leaves the fixture's list because it has just been freed here, and nothing may free
    // it a second time.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), b), boxes.end());
    ASSERT_NE(nullptr, listedAlive.getComponent());
    EXPECT_EQ(nullptr, listed->getGrid());
    EXPECT_EQ(nullptr, listed->getParentComponent());
}

// Tiles made by addTile belong to the grid, unlike cached ones passed to addExistingTile. They are
// deleted both when the content is emptied and when the box is freed.
TEST_F(PhotoGridTiles, AddedTilesGoWithTheirGrid)
{
    t_object *b = tiles();
    ASSERT_NE(nullptr, b);
    juce::Component::SafePointer<Photo2Component> added(content(b).getTile(0));
    content(b).empty();
    EXPECT_EQ(nullptr, added.getComponent()) << "emptied";
    content(b).addTile("again.png", 0);
    added = content(b).getTile(0);
    ASSERT_NE(nullptr, added.getComponent());
    object_free(b);
    boxes.erase(std::remove(boxes.begin(), boxes.end(), b), boxes.end());
    EXPECT_EQ(nullptr, added.getComponent()) << "freed with the box";
}

TEST_F(PhotoGrid, ASourceOrTileWithoutHeightGivesNoThumbnail)
{
    // Each case has exactly one zero among the source and target sizes, so every possible divisor
    // is hit once, in all four combinations of scaling and centering.
    struct Case {
        int sw, sh, w, h;
    } cases[] = {{40, 0, 78, 78}, {0, 40, 78, 78}, {40, 20, 78, 0}, {40, 20, 0, 78}};
    for (const Case &c : cases)
        for (int scaling : {0, 1})
            for (int centering : {0, 1}) {
                SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " into " +
                             std::to_string(c.w) + "x" + std::to_string(c.h));
                const PhotoGridPlacement p =
                    photogrid_place(c.sw, c.sh, c.w, c.h, scaling, centering);
                // isfinite rejects both infinity and NaN, the two results a floating-point
                // division by zero can give.
                for (double v : {p.sx, p.sy, p.sw, p.sh, p.dx, p.dy, p.dw, p.dh})
                    EXPECT_TRUE(std::isfinite(v));
            }
    t_object *b = grid("@kind imagefile");
    int16_t id = 0;
    path_frompathname(folder.path().c_str(), &id, nullptr);
    Photo2Component *tile = content(b).addTile("small.png", id);
    // A height of 0 fails without leaving a surface behind. The failure does not stick to the
    // tile, since the same tile renders at 40 by 40 right after.
    EXPECT_FALSE(tile->renderThumbnail(40, 0));
    EXPECT_EQ(nullptr, tile->getThumbnail());
    EXPECT_TRUE(tile->renderThumbnail(40, 40));
}

}  // namespace photogrid_test
}  // namespace
