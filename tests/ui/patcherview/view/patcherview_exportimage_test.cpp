// SPDX-License-Identifier: GPL-3.0-or-later
/* Pictures of a real framed view and their export as PNG files: the zoom each picture and each
   resolution draws at, what the view keeps (zoom, scroll position, selection), the box picture,
   the rectangle an empty one stands for, the file name given or chosen in the save dialog, and
   the refusals (an empty patcher, a name too long). The files written are decoded again. The
   canvas draws its grid as lines here: a line lies at a place that only the right zoom puts it
   at, so the pictures are looked at there. With ZOL_EXPORT_SHOT naming a path, one export is
   written there to be looked at. */
#include "commands_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"
#include "zol_prefs.h"

namespace {
namespace patcherview_exportimage_test {

using commands_fixture::CommandsTest;

// Exports pictures of a view prepared with a known background colour and a 20 unit grid, then
// reads pixels back to prove the scale. The fixture sets these up and restores the resolution
// preference. Pixels gives surfaces and decoded files one reading interface, so the same grid
// probe serves both. Kept and expect_kept compare the view before and after a picture, while
// Watching listens to attribute changes to see what happens during one. Its listener must be
// detached before it is freed, and surfaces are destroyed once their pixels have been read.
struct Rgb {
    int r, g, b;
};

const Rgb background{250, 240, 200};
// Lines lie at multiples of 20, so x 60 is on a line while 70 and 150 are midway between two.
constexpr double grid_step = 20.0;  // patcher units between grid lines

// The tolerance holds for the three channels separately and includes its limit; alpha is left to
// the callers.
bool near(juce::Colour c, Rgb want, int tolerance)
{
    return std::abs(c.getRed() - want.r) <= tolerance &&
           std::abs(c.getGreen() - want.g) <= tolerance &&
           std::abs(c.getBlue() - want.b) <= tolerance;
}

// A picture's pixels, from a surface or a decoded file; transparent outside it.
using Pixels = std::function<juce::Colour(int x, int y)>;

// The function keeps the bare pointer, so it must not be called after the surface has been
// destroyed.
Pixels pixels_of(t_jsurface *s)
{
    return [s](int x, int y) {
        double rgba[4] = {0, 0, 0, 0};
        jgraphics_image_surface_get_pixel(s, x, y, rgba);
        return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                           float(rgba[3]));
    };
}

// The image is captured by value. A juce::Image shares its pixel data by reference count, so the
// function stays usable after the argument is gone.
Pixels pixels_of(const juce::Image &image)
{
    return [image](int x, int y) { return image.getPixelAt(x, y); };
}

// The patcher point p in a picture of rect drawn at zoom.
juce::Point<double> in(t_rect rect, double zoom, juce::Point<double> p)
{
    // For the rectangle {32, 64, 128, 96} at zoom 1.5, the point (60, 150) gives (28 * 1.5, 86 *
    // 1.5), which is pixel (42, 129).
    return {(p.x - rect.x) * zoom, (p.y - rect.y) * zoom};
}

// Demands full opacity as well as the colour, so a point that falls outside the picture, where
// pixels are transparent, does not pass.
bool is_background(const Pixels &at, juce::Point<double> p)
{
    const juce::Colour c = at(int(p.x), int(p.y));
    return c.getAlpha() == 255 && near(c, background, 4);
}

// A grid line (or anything else over the background) within a pixel and a half of p.
bool line_near(const Pixels &at, juce::Point<double> p)
{
    // For a whole coordinate such as 42 this runs from 40 to 44, so a line blurred or shifted by
    // rounding is still found.
    for (int y = int(std::floor(p.y - 1.5)); y <= int(std::ceil(p.y + 1.5)); ++y)
        for (int x = int(std::floor(p.x - 1.5)); x <= int(std::ceil(p.x + 1.5)); ++x) {
            const juce::Colour c = at(x, y);
            // Without the alpha test, the transparent pixels beyond the picture's edge would count
            // as a line.
            if (c.getAlpha() > 0 && !near(c, background, 4)) return true;
        }
    return false;
}

// At zoom, a picture of rect shows the vertical grid line at x 60 and nothing between the lines
// at (70, 150); both points lie clear of the boxes the tests place.
void expect_grid(const Pixels &at, t_rect rect, double zoom)
{
    // The line's place depends on the zoom. With the rectangle starting at x 32 it falls on pixel
    // 42 at zoom 1.5 but on pixel 28 at zoom 1, well outside the area searched. The height 150 is
    // itself midway between the horizontal lines at 140 and 160, so those cannot be mistaken for
    // it.
    EXPECT_TRUE(line_near(at, in(rect, zoom, {3 * grid_step, 150})));
    EXPECT_TRUE(is_background(at, in(rect, zoom, {3.5 * grid_step, 150})));
    EXPECT_TRUE(is_background(at, in(rect, zoom, {7.5 * grid_step, 150})));
}

juce::Image decoded(const std::string &fullname)
{
    // A missing or undecodable file gives an invalid image rather than an error, so callers check
    // isValid; some tests use that to show that nothing was written.
    return juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(fullname.c_str())));
}

class ExportImageTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // A skipped base set-up may leave no patcher or view to work on, so nothing after this
        // line may run then.
        if (IsSkipped()) return;
        // Kept because several tests change this preference, which outlives the fixture.
        kept_dpi = preferences_getlong("export_dpi");
        const double rgba[4] = {background.r / 255.0, background.g / 255.0, background.b / 255.0,
                                1.0};
        object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, rgba);
        const double grid[2] = {grid_step, grid_step};
        object_attr_setdouble_array(p, gensym("gridsize"), 2, grid);
        object_attr_setlong(view, gensym("grid"), 1);
    }
    void TearDown() override
    {
        // Still 0 when SetUp was skipped before reading the preference; in that case nothing is
        // written back.
        if (kept_dpi > 0) preferences_setlong("export_dpi", int32_t(kept_dpi));
        CommandsTest::TearDown();
    }
    // A box at (left, top), 100 by 40.
    t_object *place(const char *name, double left, double top)
    {
        t_object *b = box(name, left, top);
        const double rect[4] = {left, top, 100, 40};
        // Fixes the size too, since the spans and picture sizes expected below are computed from
        // boxes of 100 by 40.
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
        return b;
    }
    double zoom() const { return object_attr_getfloat(view, gensym("zoomfactor")); }
    juce::Point<int> scroll() const
    {
        PatcherViewport *viewport = x->canvas->getViewport();
        return {viewport->positionX(), viewport->positionY()};
    }
    void exportTo(const std::string &file, t_atom_long dpi, t_rect rect)
    {
        // An empty string becomes a null symbol, which stands for no name given and leads to the
        // save dialog.
        patcherview_exportimage(view, file.empty() ? nullptr : gensym(file.c_str()), dpi, rect);
    }

    t_atom_long kept_dpi = 0;
};

// The view's state a picture must leave as it found it.
struct Kept {
    double zoom;
    juce::Point<int> scroll;
    std::vector<t_atom> selected;
};

void expect_kept(const Kept &before, const Kept &now)
{
    EXPECT_DOUBLE_EQ(before.zoom, now.zoom);
    EXPECT_EQ(before.scroll, now.scroll);
    // Asserted before the loop, which indexes both lists by the size of the second.
    ASSERT_EQ(before.selected.size(), now.selected.size());
    // Compared place by place, so the same boxes selected in another order would fail as well.
    for (size_t i = 0; i < now.selected.size(); ++i)
        EXPECT_EQ(atom_getobj(&before.selected[i]), atom_getobj(&now.selected[i]));
}

// Records, for one watched object, each attribute change it announces: the attribute's name.
struct ChangeWatch {
    // Has to stay the first member, because the object system handles a ChangeWatch through a
    // pointer to its t_object.
    t_object ob;
    // Both members are plain pointers into the owning Watching. The struct comes from
    // object_alloc, which runs no C++ constructor, so a vector or function held here by value
    // would never be constructed.
    std::vector<std::string> *heard;
    std::function<void(t_symbol *)> *also;
};

void *watch_notify(ChangeWatch *w, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    // Other messages, and a change without an attribute object, are ignored.
    if (message != gensym("attr_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (!name) return nullptr;
    // Recorded before the callback runs, so the callback already finds its own change in the list.
    w->heard->push_back(name->s_name);
    // Two checks, for a missing pointer and for an empty function. Calling an empty std::function
    // throws, and out of this noexcept function that would end the program.
    if (w->also && *w->also) (*w->also)(name);
    return nullptr;
}

t_class *watch_class()
{
    // The static local makes the class once, on first use, and later watchers share it.
    static t_class *c = test_class_new("zp_c15_watch", sizeof(ChangeWatch), [](t_class *k) {
        class_addmethod(k, as_method(watch_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Watches one object for as long as it lives. The listener points at members of this struct, so a
// Watching must stay where it was built and not be copied.
struct Watching {
    Watching(t_object *watched, std::function<void(t_symbol *)> also = {})
        : watched(watched), also(std::move(also))
    {
        w = static_cast<ChangeWatch *>(object_alloc(watch_class()));
        w->heard = &heard;
        // The qualifier matters: the parameter of the same name hides the member and has already
        // been moved from.
        w->also = &this->also;
        // A box is registered here first, as anything a client watches must be.
        object_attach_byptr_register(w, watched, gensym(jbox_is(watched) ? "box" : "nobox"));
    }
    ~Watching()
    {
        // Detached first, so that no notification can arrive at a freed listener. The members it
        // points to are destroyed after this body has finished.
        object_detach_byptr(w, watched);
        object_free(w);
    }
    size_t count(const char *name) const { return size_t(std::count(heard.begin(), heard.end(), name)); }
    t_object *watched;
    std::function<void(t_symbol *)> also;
    std::vector<std::string> heard;
    ChangeWatch *w = nullptr;
};

TEST_F(ExportImageTest, PicturesDrawAtTheirZoomAndLeaveTheViewAsItWas)
{
    place("a", 40, 80);
    t_object *far = place("far", 300, 400);
    select({far});
    // A zoom of 2 and a scrolled viewport differ from the zooms drawn below, so a picture that
    // left its own zoom behind in the view would be noticed.
    object_attr_setfloat(view, gensym("zoomfactor"), 2.0);
    x->canvas->getViewport()->setPosition(37, 23);
    // The scroll position is read back rather than assumed to be (37, 23), as a viewport may limit
    // what it was asked for.
    const Kept before{zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()};
    ASSERT_DOUBLE_EQ(2.0, before.zoom);

    struct Case {
        const char *message;
        double zoom;
    };
    // The 1.0 also picks the way of calling below, because getimage takes no zoom argument.
    const Case cases[] = {{"getimage", 1.0}, {"getzoomedimage", 1.5}, {"getzoomedimage", 0.75},
                          {"getzoomedimage", 3.0}};
    t_rect rect = {32, 64, 128, 96};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.message) + " " + std::to_string(k.zoom));
        t_jsurface *picture = nullptr;
        if (k.zoom == 1.0) {
            picture = static_cast<t_jsurface *>(object_method(view, gensym(k.message), &rect));
        } else {
            using Zoomed = void *(*)(t_object *, t_rect *, double);
            // The zoom is a double passed by value, so the method is looked up and called through
            // a type that says so.
            auto f = reinterpret_cast<Zoomed>(zgetfn(view, gensym(k.message)));
            ASSERT_NE(nullptr, f);
            picture = static_cast<t_jsurface *>(f(view, &rect, k.zoom));
        }
        ASSERT_NE(nullptr, picture);
        // At zoom 0.75 the rectangle gives 96 by 72 pixels, at 3.0 it gives 384 by 288.
        EXPECT_EQ(std::lround(128 * k.zoom), jgraphics_image_surface_get_width(picture));
        EXPECT_EQ(std::lround(96 * k.zoom), jgraphics_image_surface_get_height(picture));
        expect_grid(pixels_of(picture), rect, k.zoom);
        jgraphics_surface_destroy(picture);
        // Checked after each picture and not once at the end, so the picture that disturbed the
        // view can be told from the trace.
        expect_kept(before, {zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()});
    }
}

TEST_F(ExportImageTest, ABoxPictureIsTheBoxAtZoomFourTakenWithoutItsSelection)
{
    t_object *a = place("a", 40, 80);
    t_object *other = place("o", 200, 80);
    object_attr_setfloat(view, gensym("zoomfactor"), 1.5);
    x->canvas->getViewport()->setPosition(11, 5);
    auto boxImage = [&](t_object *b, double width, double height) {
        t_rect r = {0, 0, width, height};
        return static_cast<t_jsurface *>(object_method(view, gensym("getboximage"), b, &r));
    };
    struct Size {
        double width, height;
        int pixelsWide, pixelsHigh;
    };
    // The zoom is 4, so 100 by 40 gives 400 by 160, and 30.2 by 10.4 gives 120.8 by 41.6, which
    // becomes 121 by 42. The box itself stays 100 by 40 throughout: the size comes from the
    // rectangle passed in.
    for (const Size &z : {Size{100, 40, 400, 160}, Size{30.2, 10.4, 121, 42}}) {
        SCOPED_TRACE(z.width);
        t_jsurface *picture = boxImage(a, z.width, z.height);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(z.pixelsWide, jgraphics_image_surface_get_width(picture));
        EXPECT_EQ(z.pixelsHigh, jgraphics_image_surface_get_height(picture));
        jgraphics_surface_destroy(picture);
    }

    // The selection's size each time the view announces a change of it.
    std::vector<int> sizes;
    // Counting at the moment of the announcement shows the steps in between. With two boxes
    // selected the counts go 1, 0 as they are let go and 1, 2 as they are taken again.
    Watching watch(view, [&](t_symbol *name) {
        if (name == gensym("selectedboxes"))
            sizes.push_back(x->canvas->getSelectedBoxes().getNumSelected());
    });
    struct Case {
        const char *name;
        std::vector<t_object *> selection;
        char mapping;
        std::vector<int> heard;
    };
    // Let go of one by one, then taken again one by one; while mapping, left alone.
    const Case cases[] = {
        {"one selected", {a}, 0, {0, 1}},
        {"two selected", {other, a}, 0, {1, 0, 1, 2}},
        {"while mapping", {}, 1, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        x->ismappingenabled = k.mapping;
        // Called after the field changes so that the canvas takes up the new mode before the
        // picture is made.
        x->canvas->refreshMode();
        select(k.selection);
        // The selection made just above announces itself too; clearing here leaves only what the
        // picture causes.
        sizes.clear();
        const Kept before{zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()};
        t_jsurface *picture = boxImage(a, 100, 40);
        ASSERT_NE(nullptr, picture);
        jgraphics_surface_destroy(picture);
        EXPECT_EQ(k.heard, sizes);
        expect_kept(before, {zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()});
    }
    x->ismappingenabled = 0;
    x->canvas->refreshMode();

    // No such box on this canvas: nothing, and the view as it was.
    t_object *elsewhere = patcher_fixture::make_box(patcher(), "zptest e", 10, 10);
    const Kept before{zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()};
    // A box from another patcher and a null box are refused alike, with a null picture and no
    // change to the view.
    EXPECT_EQ(nullptr, boxImage(elsewhere, 100, 40));
    EXPECT_EQ(nullptr, boxImage(nullptr, 100, 40));
    expect_kept(before, {zoom(), scroll(), x->canvas->getSelectedBoxes().objectAtoms()});
}

TEST_F(ExportImageTest, TheResolutionSetsTheZoomAndBelowOneThePreferenceDoes)
{
    place("a", 40, 80);
    // A preference of 150 gives a zoom of 150 / 96 = 1.5625, which none of the explicit
    // resolutions below produces, so the two sources cannot be confused.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("export_dpi", 150));
    struct Case {
        t_atom_long dpi;
        double zoom;
    };
    // The zoom is the resolution divided by 96: 144 gives 1.5 and 300 gives 3.125. Both 0 and -5
    // fall back to the preference.
    const Case cases[] = {{144, 1.5}, {72, 0.75}, {96, 1.0}, {300, 3.125}, {0, 1.5625},
                          {-5, 1.5625}};
    const t_rect rect = {32, 64, 128, 96};
    TempFolder folder;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dpi);
        // The resolution is part of the name, so a row cannot decode a file left by an earlier
        // one.
        const std::string file = folder.at("at" + std::to_string(k.dpi) + ".png");
        exportTo(file, k.dpi, rect);
        const juce::Image image = decoded(file);
        ASSERT_TRUE(image.isValid());
        // For example 300 dots per inch gives 400 by 300 pixels, and the preference's 150 gives
        // 200 by 150.
        EXPECT_EQ(std::lround(128 * k.zoom), image.getWidth());
        EXPECT_EQ(std::lround(96 * k.zoom), image.getHeight());
        expect_grid(pixels_of(image), rect, k.zoom);
        EXPECT_DOUBLE_EQ(1.0, zoom());
    }
}

TEST_F(ExportImageTest, AnEmptyRectangleTakesTheSelectedBoxesSpanElseTheWholeCanvas)
{
    t_object *a = place("a", 40, 80);
    t_object *b = place("b", 200, 150);
    place("c", 400, 300);
    TempFolder folder;
    struct Case {
        const char *name;
        std::vector<t_object *> selected;
        t_rect rect;
        int width, height;  // -1: the canvas content's
    };
    // Box a covers x 40 to 140 and y 80 to 120, box b x 200 to 300 and y 150 to 190, so together
    // they span 260 by 110. A negative width makes a rectangle empty even if its height is 40. Box
    // c stays unselected, so the span differs from that of the whole patcher.
    const Case cases[] = {
        {"two selected, no size", {a, b}, {0, 0, 0, 0}, 260, 110},
        {"one selected, negative width", {b}, {5, 5, -3, 40}, 100, 40},
        {"selected but a rectangle given", {a, b}, {32, 64, 96, 48}, 96, 48},
        {"nothing selected", {}, {0, 0, 0, 0}, -1, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        select(k.selected);
        const std::string file = folder.at(std::string(k.name) + ".png");
        // At 96 dots per inch the zoom is 1, so pixels can be compared with patcher units
        // directly.
        exportTo(file, 96, k.rect);
        const juce::Image image = decoded(file);
        ASSERT_TRUE(image.isValid());
        // The content's size is read at run time, since it depends on the canvas and not on the
        // boxes alone.
        const int width = k.width < 0 ? x->canvas->getContent()->getWidth() : k.width;
        const int height = k.height < 0 ? x->canvas->getContent()->getHeight() : k.height;
        EXPECT_EQ(width, image.getWidth());
        EXPECT_EQ(height, image.getHeight());
    }
}

TEST_F(ExportImageTest, AnEmptyPatcherIsToldAndNothingIsWrittenNorAsked)
{
    t_object *empty = patcher();
    t_object *emptyView = viewOf({obj_atom(empty)});
    ASSERT_NE(nullptr, emptyView);
    TempFolder folder;
    FileDialogStandIn dialogs;
    // The dialog would answer with a real path, so asking it by mistake could leave a file behind
    // for the last check to find.
    dialogs.chosen = folder.at("chosen.png");
    ConsoleCapture console;
    // Runs once with a file name and once without, because the second way would otherwise lead to
    // the dialog.
    for (const char *file : {"named.png", ""}) {
        SCOPED_TRACE(file);
        console.clear();
        const std::string full = *file ? folder.at(file) : "";
        patcherview_exportimage(emptyView, *file ? gensym(full.c_str()) : nullptr, 96,
                                {0, 0, 100, 100});
        EXPECT_EQ(1u, console.count("export image: nothing to do since patcher is empty"))
            << console.joined();
    }
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(ExportImageTest, WithoutANameTheSaveDialogOffersThePatchersNameAsPng)
{
    place("a", 40, 80);
    TempFolder first, second;
    FileDialogStandIn dialogs;
    const std::string patcherName = object_attr_getsym(p, gensym("name"))->s_name;

    dialogs.chosen = first.at("picked.png");
    exportTo("", 72, {32, 64, 96, 48});
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ(patcherName + ".png", dialogs.asked[0].proposed);
    EXPECT_EQ(std::vector<std::string>{"PNG "}, dialogs.asked[0].types);
    const juce::Image image = decoded(first.at("picked.png"));
    ASSERT_TRUE(image.isValid());
    // The width of 96 units at 72 / 96 = 0.75 gives 72 pixels.
    EXPECT_EQ(72, image.getWidth());

    // An unsaved patcher has no folder: the dialog opens where the last export went.
    ASSERT_EQ(0, object_attr_getlong(p, gensym("vol")));
    dialogs.chosen.clear();
    exportTo("", 72, {32, 64, 96, 48});
    ASSERT_EQ(2u, dialogs.asked.size());
    EXPECT_EQ(id_of(first.path()), dialogs.asked[1].proposed_path);

    // Cancelled: nothing written.
    dialogs.chosen.clear();
    exportTo("", 72, {32, 64, 96, 48});
    EXPECT_EQ(3u, dialogs.asked.size());
    EXPECT_TRUE(std::filesystem::is_empty(second.path()));
    // The folder holds picked.png alone, so neither cancelled request added a file.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(first.path()),
                               std::filesystem::directory_iterator()));
}

TEST_F(ExportImageTest, ANameLongerThan511CharactersIsRefusedWhole)
{
    place("a", 40, 80);
    TempFolder folder;
    ConsoleCapture console;
    struct Case {
        size_t length;
        bool written;
    };
    // The limit counts the whole path, folders included: 511 still passes and 512 does not.
    const Case cases[] = {{511, true}, {512, false}, {900, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        console.clear();
        std::string name = folder.path() + "/";
        // Folders of 100 characters, so that no one name passes the system's own limit.
        while (name.size() + 104 < c.length) {
            // Adds exactly 100 characters a turn. The loop's condition then leaves at least 5 and
            // at most 104 for the file name, so there is room for one letter and the extension.
            // From a start of 20 and a length of 511 it stops at 420, and 87 letters follow.
            name += std::string(99, 'd') + "/";
            std::filesystem::create_directories(name);
        }
        name += std::string(c.length - name.size() - 4, 'n') + ".png";
        // Guards the arithmetic above; a path one character off would test the wrong side of the
        // limit.
        ASSERT_EQ(c.length, name.size());
        exportTo(name, 96, {32, 64, 96, 48});
        // A refused name must not be shortened and written either, which the refusal count below
        // cannot show by itself.
        EXPECT_EQ(c.written, std::filesystem::exists(name));
        size_t refusals = 0;
        // Recognizes the refusal by the limit it mentions, so the rest of the wording may change.
        for (const CapturedLine &line : console.lines())
            refusals += line.text.find("511") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.written ? 0u : 1u, refusals) << console.joined();
    }
}

TEST_F(ExportImageTest, AFolderThatCannotBeFoundLeavesTheDefaultPath)
{
    place("a", 40, 80);
    TempFolder defaults, target;
    // The default path is shared beyond this test, so it is kept here and put back after the loop.
    const int16_t kept = path_getdefault();
    path_setdefault_plain(id_of(defaults.path()));
    struct Case {
        std::string file;
        std::string where;  // the file that must appear
    };
    // A folder that does not exist is dropped and the bare file name goes to the default path,
    // just like a name given without a folder. A folder that does exist is used as given.
    const Case cases[] = {
        {"/zol-no-such-folder/deeper/lost.png", defaults.at("lost.png")},
        {"bare.png", defaults.at("bare.png")},
        {target.at("found.png"), target.at("found.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        exportTo(c.file, 96, {32, 64, 96, 48});
        EXPECT_TRUE(decoded(c.where).isValid());
    }
    path_setdefault_plain(kept);
    // The missing folder must not have been created on the way.
    EXPECT_FALSE(std::filesystem::exists("/zol-no-such-folder"));
}

TEST_F(ExportImageTest, TheExportSurfaceTakesTheBoxesGivenOrTheSelection)
{
    t_object *a = place("a", 40, 80);
    t_object *b = place("b", 40, 160);
    t_object *far = place("far", 300, 160);
    // Only a is selected while a and b are passed below, so the result tells which of the two
    // sources was used.
    select({a});
    // The boxes given make the span, and every box shows: none is marked hidden meanwhile.
    Watching watchB(b);
    t_atom given[2];
    atom_setobj(&given[0], a);
    atom_setobj(&given[1], b);
    // The empty rectangle asks for the span of the boxes given: x 40 to 140 and y 80 to 200, hence
    // 100 by 120 at zoom 1. The flag for the selection only is set here too, yet b is not hidden.
    t_jsurface *listed = patcherview_getexportsurface(view, 96, 2, given, {0, 0, 0, 0}, 1, 1);
    ASSERT_NE(nullptr, listed);
    EXPECT_EQ(100, jgraphics_image_surface_get_width(listed));
    EXPECT_EQ(120, jgraphics_image_surface_get_height(listed));
    jgraphics_surface_destroy(listed);
    EXPECT_EQ(0u, watchB.count("hidden"));

    // Only the selection: the unselected box is hidden while the picture is taken, and back.
    const t_rect both = {32, 64, 128, 160};
    // The rectangle is 128 wide and 192 dots per inch is zoom 2, so both rounds give 256 pixels;
    // what tells them apart is the number of times b announces a change of hidden.
    for (int32_t only : {0, 1}) {
        SCOPED_TRACE(only);
        // Drops the announcements of the previous round, so the count belongs to one picture.
        watchB.heard.clear();
        t_jsurface *picture = patcherview_getexportsurface(view, 192, 0, nullptr, both, only, 1);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(256, jgraphics_image_surface_get_width(picture));
        jgraphics_surface_destroy(picture);
        // Two announcements, one for hiding b and one for showing it again; the line below checks
        // that it ended visible.
        EXPECT_EQ(only ? 2u : 0u, watchB.count("hidden"));
        EXPECT_EQ(0, object_attr_getlong(b, gensym("hidden")));
        EXPECT_EQ(1, patcherview_isboxselected(view, a));
        EXPECT_EQ(0, patcherview_isboxselected(view, far));
    }

    // Not a view: nothing.
    EXPECT_EQ(nullptr, patcherview_getexportsurface(p, 96, 0, nullptr, {0, 0, 10, 10}, 0, 0));
    EXPECT_EQ(nullptr, patcherview_getexportsurface(nullptr, 96, 0, nullptr, {0, 0, 10, 10}, 0, 0));
    // Neither a null view nor a patcher in place of one can be exported; these calls merely have
    // to return.
    patcherview_exportimage(nullptr, nullptr, 96, {0, 0, 10, 10});
    patcherview_exportimage(p, nullptr, 96, {0, 0, 10, 10});
}

// The application's "exportimage": the patcher bound to a symbol, then a file, a resolution
// and a rectangle, each optional in turn.
TEST_F(ExportImageTest, TheApplicationsMessageExportsThePatchersFirstView)
{
    place("a", 40, 80);
    t_symbol *bound = gensym("zpc15exportme");
    // The message names its patcher by a symbol, and the handler finds it through what the symbol
    // is bound to.
    bound->s_thing = p;
    using Handler = void (*)(t_object *, t_symbol *, int16_t, t_atom *);
    // The table hands out an untyped handler, so it is cast back to the signature it is called
    // with below.
    auto handler = reinterpret_cast<Handler>(receiver_documents_handler("exportimage"));
    ASSERT_NE(nullptr, handler);
    // The row without a resolution uses this: 72 / 96 = 0.75 turns 128 by 96 into 96 by 72. The
    // row with 144 gives 192 by 144 regardless.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("export_dpi", 72));
    TempFolder folder;
    FileDialogStandIn dialogs;  // cancels
    const std::string file = folder.at("sent.png");
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        int width, height;  // 0: nothing written, the dialog asked
    };
    const Case cases[] = {
        {"file, resolution, rectangle",
         {sym_atom(bound->s_name), sym_atom(file), long_atom(144), float_atom(32),
          float_atom(64), float_atom(128), float_atom(96)},
         192, 144},
        {"file and rectangle", {sym_atom(bound->s_name), sym_atom(file), float_atom(32),
                                float_atom(64), float_atom(128), float_atom(96)},
         96, 72},
        {"rectangle alone", {sym_atom(bound->s_name), float_atom(0), float_atom(0),
                             float_atom(100), float_atom(100)},
         0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Removed first, so a valid image afterwards can only come from this row.
        std::filesystem::remove(file);
        dialogs.asked.clear();
        // A copy, because the table is const and the handler takes a pointer to atoms it could
        // change.
        std::vector<t_atom> atoms = k.atoms;
        handler(p, gensym("exportimage"), int16_t(atoms.size()), atoms.data());
        const juce::Image image = decoded(file);
        EXPECT_EQ(k.width != 0, image.isValid());
        // A file and a dialog exclude each other: a row that names a file must not ask, and the
        // one without a name must ask once.
        EXPECT_EQ(k.width == 0 ? 1u : 0u, dialogs.asked.size());
        if (!image.isValid()) continue;
        EXPECT_EQ(k.width, image.getWidth());
        EXPECT_EQ(k.height, image.getHeight());
    }
    // Symbols outlive the patcher, so the binding is removed before the patcher is freed.
    bound->s_thing = nullptr;
}

// Three boxes exported at 144 dots per inch, written where ZOL_EXPORT_SHOT says, to be looked at.
TEST_F(ExportImageTest, ScreenshotOfASmallPatcherAt144Dpi)
{
    const char *shot = std::getenv("ZOL_EXPORT_SHOT");
    place("osc", 30, 30);
    place("gain", 30, 100);  // its outlets clear of the grid probe at y 150
    place("out", 180, 190);
    TempFolder folder;
    // Unset and empty are treated alike: the picture then goes to the temporary folder, so the
    // test runs the same way without the variable.
    const std::string file = shot && *shot ? std::string(shot) : folder.at("shot.png");
    const t_rect rect = {0, 0, 300, 250};
    exportTo(file, 144, rect);
    const juce::Image image = decoded(file);
    ASSERT_TRUE(image.isValid());
    // The zoom is 144 / 96 = 1.5, so 300 by 250 units become 450 by 375 pixels.
    EXPECT_EQ(450, image.getWidth());
    EXPECT_EQ(375, image.getHeight());
    // The rectangle starts at the origin, so the line at x 60 is looked for at pixel 90 and height
    // 225.
    expect_grid(pixels_of(image), rect, 1.5);
}

}  // namespace patcherview_exportimage_test
}  // namespace
