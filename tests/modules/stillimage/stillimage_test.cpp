// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture display box: SVG or bitmap by the file's name, where the picture is drawn
   (destination rectangle, scaled to the box, offsets, opacity), the aspect ratio kept, the
   picture embedded in the document and read back without its file, what it owns and what it
   only borrows, and the messages for files and data it cannot read. Pictures are written here
   as PNG and SVG files in a folder of the test's own. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jsurface.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"

namespace stillimage_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

// Fixture for the picture box tests. Each test gets a folder of its own, and the helpers that
// write pictures return the full path name, ready to be joined into a "read" message. The folder
// is made after the base fixture is set up and removed before the base is torn down.
class StillImage : public interface_box_fixture::InterfaceBoxTest {
protected:
    void SetUp() override
    {
        InterfaceBoxTest::SetUp();
        // createTempFile only picks an unused name in the temporary folder and makes nothing on
        // disk, so the directory has to be created as a second step.
        folder = juce::File::createTempFile("stillimage");
        folder.createDirectory();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        InterfaceBoxTest::TearDown();
    }
    // A w x h PNG of one colour in the test's folder; its full name.
    std::string png(const char *name, int w, int h, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        image.clear(image.getBounds(), colour);
        const juce::File file = folder.getChildFile(name);
        // A failed save is recorded with EXPECT because ASSERT returns without a value and cannot
        // be used in a function that returns one. The name is returned either way.
        EXPECT_TRUE(interface_box_fixture::save_png(image, file.getFullPathName().toStdString()));
        return file.getFullPathName().toStdString();
    }
    std::string svg(const char *name)
    {
        const juce::File file = folder.getChildFile(name);
        // The fill #00ff00 is the colour JUCE calls lime, which is what the pixel checks compare
        // with.
        file.replaceWithText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                             "<rect width=\"20\" height=\"20\" fill=\"#00ff00\"/></svg>");
        return file.getFullPathName().toStdString();
    }
    t_rect rectOf(t_object *b)
    {
        // Zeroed first, so a call that writes nothing gives an empty rectangle instead of leftover
        // stack values.
        t_rect r{};
        jbox_get_patching_rect(b, &r);
        return r;
    }
    juce::File folder;
};

TEST_F(StillImage, TheNameDecidesBetweenSvgAndBitmap)
{
    // The upper-case ending shows that the comparison ignores case. "autofit" is disabled while an
    // SVG is shown and comes back once a bitmap is read into the same box.
    t_object *b = uiBox("stillimage", 40, 40, "read " + svg("leaf.SVG"));
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("autofit")));
    EXPECT_TRUE(near(juce::Colours::lime, pixel(snapshot(b), b, 20, 20))) << describe(pixel(snapshot(b), b, 20, 20));
    console.clear();
    // This leaf name is an ending with nothing before it, so it does not count as an SVG name. The
    // file holds valid SVG text, yet the bitmap reader gets it and fails.
    t_object *dotted = uiBox("stillimage", 40, 40, "read " + svg(".svg"));
    ASSERT_NE(nullptr, dotted);
    EXPECT_EQ(1u, console.count("can't load file .svg")) << console.joined();  // read as a bitmap
    tell(b, "read " + png("red.png", 4, 4, juce::Colours::red));
    EXPECT_FALSE(object_attr_getdisabled(object(b), gensym("autofit")));
    // "read" stores the leaf name of the file it found, although the message gave the full path.
    EXPECT_STREQ("red.png", object_attr_getsym(object(b), gensym("pic"))->s_name);
}

TEST_F(StillImage, ScaledToTheBoxTheDestinationIsIgnoredButOffsetsApply)
{
    t_object *b = uiBox("stillimage", 40, 40, "read " + png("red.png", 4, 4, juce::Colours::red));
    ASSERT_NE(nullptr, b);
    juce::Image image = snapshot(b);  // at its own size, from the corner
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 2, 2)));
    EXPECT_FALSE(near(juce::Colours::red, pixel(image, b, 20, 20), 60));
    // The semicolon separates messages that are handled in turn, so the rectangle arrives while
    // scaling is on and switches it off. The next line has to turn scaling on again to test both
    // together.
    tell(b, "autofit 1;destrect 0 0 2 2");
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("autofit")));  // a rectangle turned it off
    tell(b, "autofit 1;offset 20 0");
    image = snapshot(b);
    // With scaling on, the picture is 40 wide and starts at x 20, so 30, 30 is red and 10, 30 is
    // not. Had the 2 by 2 rectangle been used, red would end near x 22 and y 2.
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 30, 30))) << describe(pixel(image, b, 30, 30));
    EXPECT_FALSE(near(juce::Colours::red, pixel(image, b, 10, 30), 60));
    tell(b, "noscale");
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("autofit")));
    EXPECT_FALSE(near(juce::Colours::red, pixel(snapshot(b), b, 20, 20), 60));
}

TEST_F(StillImage, FixedAspectReshapesTheBoxToThePicture)
{
    const std::string file = png("wide.png", 200, 100, juce::Colours::blue);
    struct Case {
        double w, h, want_w, want_h;
    };
    // The picture is twice as wide as high. A 120 wide box keeps its width and gets height 120 / 2
    // = 60, while a box of 100 by 100 takes the picture's own 200 by 100.
    for (const Case &c : {Case{120, 100, 120, 60}, Case{100, 100, 200, 100}}) {
        SCOPED_TRACE(c.w);
        t_object *b = uiBox("stillimage", c.w, c.h, "read " + file + ";forceaspect 1");
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.want_w, rectOf(b).width);
        EXPECT_EQ(c.want_h, rectOf(b).height);
        // "oksize" corrects the proposed rectangle in place. At ratio 2 a width of 5 would give a
        // height of 2.5, so the shorter side is raised to 10 and the width becomes 20.
        t_rect proposed{0, 0, 5, 5};
        EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(object(b), gensym("oksize"), &proposed)));
        EXPECT_EQ(20, proposed.width);
        EXPECT_EQ(10, proposed.height);
    }
}

// Saves a box with its picture embedded, deletes the file, and builds a second box from the saved
// dictionary alone.
TEST_F(StillImage, AnEmbeddedPictureLoadsWhenItsFileIsGone)
{
    const std::string file = png("green.png", 6, 6, juce::Colours::lime);
    t_object *b = uiBox("stillimage", 30, 30, "embed 1;autofit 1;read " + file);
    ASSERT_NE(nullptr, b);
    t_dictionary *d = dictionary_new();
    object_method(object(b), gensym("jsave"), d);
    ASSERT_TRUE(dictionary_hasentry(d, gensym("data")));
    // With the file gone, the embedded data is the only place the second box can get its pixels
    // from.
    juce::File(file).deleteFile();
    dictionary_appendsym(d, gensym("zolclass"), gensym("stillimage"));
    dictionary_appendsym(d, gensym("pic"), gensym("green.png"));
    // Scaling makes the 6 by 6 picture fill the 30 by 30 box; at its own size it would not reach
    // the pixel sampled at 15, 15.
    dictionary_appendlong(d, gensym("autofit"), 1);
    t_atom rect[4];
    // The first two atoms are the position, 60 and 60, and the last two the size, 30 and 30.
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], i < 2 ? 60.0 : 30.0);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    console.clear();
    t_object *again = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, again);
    // An empty console also shows that the missing "green.png" is not reported when embedded data
    // stands in for it.
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    EXPECT_TRUE(near(juce::Colours::lime, pixel(snapshot(again), again, 15, 15)));
}

// The "data" entry is a byte count, a type and the encoded text. Each case breaks one part, and
// each must still give a box, with exactly one message and no picture.
TEST_F(StillImage, BadEmbeddedDataIsReportedAndTheBoxStartsEmpty)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
    };
    t_atom count, type, text, huge;
    atom_setlong(&count, 10);
    atom_setsym(&type, gensym("png"));
    atom_setsym(&text, gensym("AAAA"));  // four characters cannot hold ten bytes
    // About 1.1 trillion bytes, far more than the text could hold. The LL suffix is needed because
    // shifting a 32-bit int by 40 is undefined.
    atom_setlong(&huge, 1LL << 40);
    const Case cases[] = {
        {"short text", {count, type, text}},
        {"huge count", {huge, type, text}},
        {"no text", {count, type}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("stillimage"));
        dictionary_appendatoms(d, gensym("data"), int32_t(c.atoms.size()),
                               const_cast<t_atom *>(c.atoms.data()));
        console.clear();
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(1u, console.count("error decoding embedded image data")) << console.joined();
        heard(b);
        tell(b, "bang");
        EXPECT_EQ(lines{}, heard(b).take());
    }
}

TEST_F(StillImage, FilesThatCannotBeReadLeaveThePictureAlone)
{
    t_object *b = uiBox("stillimage", 20, 20, "autofit 1;read " + png("red.png", 4, 4, juce::Colours::red));
    ASSERT_NE(nullptr, b);
    const juce::File junk = folder.getChildFile("junk.png");
    junk.replaceWithText("not a picture");
    console.clear();
    tell(b, "read " + junk.getFullPathName().toStdString());
    tell(b, "read nosuchpicture_anywhere.png");
    tell(b, "read <none>");
    // The whole list of console texts is compared, so a message from either of the two silent
    // reads would fail the test too.
    EXPECT_EQ((std::vector<std::string>{"can't load file junk.png"}), [&] {
        std::vector<std::string> texts;
        for (const auto &line : console.lines()) texts.push_back(line.text);
        return texts;
    }());
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 10, 10)));
    // A picture over 16384 pixels on a side is refused.
    console.clear();
    // One pixel past the limit on one side only. The picture has just 16385 pixels in all, so the
    // limit is on side length, not on area.
    tell(b, "read " + png("tall.png", 1, 16385, juce::Colours::blue));
    EXPECT_EQ(1u, console.count("can't load file tall.png")) << console.joined();
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 10, 10)));
    // Nothing to send without the matrix engine, nor without a bitmap.
    tell(b, "bang");
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(StillImage, AtAlphaZeroAnUnlockedBoxShowsOnlyItsOutline)
{
    t_object *b = uiBox("stillimage", 20, 20, "autofit 1;alpha 0;read " + png("red.png", 4, 4, juce::Colours::red));
    ASSERT_NE(nullptr, b);
    // The outline belongs to the unlocked state, so the view is unlocked before the snapshot is
    // taken.
    object_attr_setlong(view, gensym("locked"), 0);
    const juce::Image image = snapshot(b);
    EXPECT_FALSE(near(juce::Colours::red, pixel(image, b, 10, 10), 60));
    int dark = 0, light = 0;
    // Walks down the middle of the leftmost pixel column, from y 2.5 to 17.5, keeping clear of the
    // corners. Of the 16 samples, at least 4 must be dark and 4 light.
    for (int y = 2; y < 18; ++y) {
        const juce::Colour c = pixel(image, b, 0.5, y + 0.5);
        (c.getBrightness() < 0.3f ? dark : light) += 1;
        EXPECT_FALSE(near(juce::Colours::red, c, 60));
    }
    EXPECT_GT(dark, 3);  // the checker: dark and light dots
    EXPECT_GT(light, 3);
    // Opacity is limited to 1 at the top, so 5 is stored as 1.
    tell(b, "alpha 5");
    EXPECT_EQ(1, object_attr_getfloat(object(b), gensym("alpha")));
}

// Hands the box a drawn surface instead of a file, then checks that the box holds a reference of
// its own until it is told to clear it.
TEST_F(StillImage, ASurfaceHandedOverIsEmbeddedAndLetGoWhenCleared)
{
    t_object *b = uiBox("stillimage", 20, 20, "autofit 1");
    ASSERT_NE(nullptr, b);
    t_jsurface *s = jgraphics_image_surface_create(0, 4, 4);
    ASSERT_NE(nullptr, s);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_paint(g);
    jgraphics_destroy(g);
    object_method(object(b), gensym("surfacebuffer"), s);
    jgraphics_surface_destroy(s);  // the box keeps its own reference
    // No message set "embed"; taking the surface turned it on.
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("embed")));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(snapshot(b), b, 10, 10)));
    // Cleared: nothing drawn, and the reference goes (a leak would fail the program).
    object_method(object(b), gensym("clearsurfacebuffer"));
    EXPECT_FALSE(near(juce::Colours::blue, pixel(snapshot(b), b, 10, 10), 60));
}

// Calls the class's converter for old argument lists directly on an empty dictionary and looks at
// the entries it writes. The box made here serves only to reach that function.
TEST_F(StillImage, OldArgumentListsBecomeAttributes)
{
    t_object *b = uiBox("stillimage", 20, 20);
    ASSERT_NE(nullptr, b);
    Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    struct Case {
        std::vector<double> numbers;
        const char *key;
        std::vector<double> want;
    };
    // Old rectangles are left, top, right, bottom with a border of 1. So 10 20 110 70 becomes x
    // 11, y 21, width 110 - 10 - 2 = 98 and height 70 - 20 - 2 = 48. In the long list the last
    // four numbers, 0 0 50 40, give the destination 1 1 48 38 in the same way. The sixth and
    // seventh entries are the offsets, hence 6 for "yoffset".
    const Case cases[] = {
        {{10, 20, 110, 70}, "patching_rect", {11, 21, 98, 48}},
        {{1, 2, 3, 4, 0, 5, 6, 0, 0, 0, 0, 2, 0, 0, 50, 40}, "destrect", {1, 1, 48, 38}},
        {{1, 2, 3, 4, 0, 5, 6}, "yoffset", {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<t_atom> av(c.numbers.size());
        for (size_t i = 0; i < av.size(); ++i) atom_setfloat(&av[i], c.numbers[i]);
        // The fifth entry is a file name in the longer lists. The cases hold 0 there as a
        // placeholder, since their vectors can only carry numbers.
        if (av.size() > 4) atom_setsym(&av[4], gensym("x.png"));
        t_dictionary *d = dictionary_new();
        stdargs(d, gensym("stillimage"), t_atom_long(av.size()), av.data());
        int32_t n = 0;
        t_atom *got = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym(c.key), &n, &got));
        ASSERT_EQ(int32_t(c.want.size()), n);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(c.want[i], atom_getfloat(got + i));
        object_free(d);
    }
}

}  // namespace stillimage_test

namespace stillimage_test {

// What an old document lends a new picture box through "#K": an object that answers
// "getpictsurface" with a surface it keeps.
struct Lender {
    // Must stay the first member: the record is allocated and freed as a plain object, and its
    // address is what gets bound to "#K".
    t_object ob;
    // The class is made without a free method, so freeing the object does not release the surface.
    // Whoever fills this field must destroy it.
    t_jsurface *surface;  /* owned */
};

t_class *lender_class()
{
    // A static local runs its initialiser once, so the class is created and registered a single
    // time however often it is asked for.
    static t_class *c = [] {
        // The constructor returns null because it is not used; instances come straight from
        // object_alloc.
        t_class *made = class_new("stillimage_test_lender", reinterpret_cast<method>(+[]() -> void * {
                                      return nullptr;
                                  }),
                                  nullptr, sizeof(Lender), nullptr, 0);
        // The leading + turns the lambda into a plain function pointer, which the cast to a method
        // needs. The method hands out the pointer without giving up ownership.
        class_addmethod(made, reinterpret_cast<method>(+[](Lender *x) -> void * { return x->surface; }),
                        "getpictsurface", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The lender is bound to "#K" while a box is made. The box must show the lent picture, clear the
// binding, and leave the surface for the lender to release.
TEST_F(StillImage, APictureLentByAnOldDocumentStaysItsLenders)
{
    auto *lender = static_cast<Lender *>(object_alloc(lender_class()));
    ASSERT_NE(nullptr, lender);
    lender->surface = jgraphics_image_surface_create(0, 4, 4);
    t_jgraphics *g = jgraphics_create(lender->surface);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
    jgraphics_destroy(g);
    gensym("#K")->s_thing = &lender->ob;
    t_object *b = uiBox("stillimage", 20, 20, "autofit 1");
    // Read before the next line resets the binding. That reset comes ahead of the ASSERT so that
    // an early return cannot leave a global symbol pointing at this test's object.
    const bool cleared = gensym("#K")->s_thing == nullptr;
    gensym("#K")->s_thing = nullptr;
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 10, 10)));
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("embed")));
    // Taken once: the binding is cleared, so the next box of the same load starts empty.
    EXPECT_TRUE(cleared);
    gensym("#K")->s_thing = &lender->ob;
    // One binding and two boxes: the first takes the picture, and the second finds nothing and
    // keeps "embed" at 0.
    t_object *first = uiBox("stillimage", 20, 20, "autofit 1");
    t_object *next = uiBox("stillimage", 20, 20, "autofit 1");
    ASSERT_NE(nullptr, next);
    EXPECT_FALSE(near(juce::Colours::red, pixel(snapshot(next), next, 10, 10), 60));
    EXPECT_EQ(0, object_attr_getlong(object(next), gensym("embed")));
    gensym("#K")->s_thing = nullptr;
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(first), first, 10, 10)));
    // The lender and its surface are still whole: freeing them here is the only free.
    jgraphics_surface_destroy(lender->surface);
    object_free(&lender->ob);
}

TEST_F(StillImage, ControlShiftDragsMoveThePicture)
{
    t_object *b = uiBox("stillimage", 40, 40, "read " + png("red.png", 4, 4, juce::Colours::red));
    ASSERT_NE(nullptr, b);
    using Mouse = void *(*)(t_object *, t_object *, t_pt, long);
    // The method is looked up and called through its exact signature, because the point is passed
    // by value as a structure.
    auto call = [&](const char *selector, double x, double y, long modifiers) {
        reinterpret_cast<Mouse>(object_getmethod(object(b), gensym(selector)))(object(b), view,
                                                                              t_pt{x, y}, modifiers);
    };
    // The modifier value 2 is shift and 3 adds control. The same gesture without control must
    // leave the offset at 0.
    call("mousedown", 5, 5, 2);  // shift alone: no drag
    call("mousedrag", 15, 5, 2);
    call("mouseup", 15, 5, 2);
    EXPECT_EQ(0, object_attr_getfloat(object(b), gensym("xoffset")));
    call("mousedown", 5, 5, 3);
    call("mousedrag", 15, 8, 3);
    call("mousedrag", 25, 8, 3);
    call("mouseup", 25, 8, 3);
    // The offset is the whole distance from the press: 25 - 5 = 20 across and 8 - 5 = 3 down.
    // Adding the full distance again at each drag step would give 10 + 20 = 30.
    EXPECT_EQ(20, object_attr_getfloat(object(b), gensym("xoffset")));
    EXPECT_EQ(3, object_attr_getfloat(object(b), gensym("yoffset")));
    // The 4 by 4 picture now covers x 20 to 24 and y 3 to 7, so 22, 5 is its centre.
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 22, 5)));
}

/* The head of the box's record, in its fixed order: the rectangles "oksize" and painting
   remember per view kind are read through it. */
struct RecordHead {
    // Order and types must match the start of the box's real record. A field inserted or resized
    // there without the same change here would shift every later read.
    t_jbox box;
    void *surface;
    void *svgimage;
    t_rect imagerect;
    t_rect lastpatchingrect;
    t_rect lastpresentationrect;
};

TEST_F(StillImage, FixedAspectSizesByThePictureAndRemembersTheKindAsked)
{
    const std::string tall = png("tall.png", 100, 200, juce::Colours::blue);
    const std::string wide = png("wide.png", 200, 100, juce::Colours::blue);
    struct Case {
        const std::string *file;
        const char *which;
        double width, want_w, want_h;
    };
    // The height follows from the width, and the shorter side is at least 10. For the tall
    // picture, width 5 is raised to 10 and gives height 20. For the wide one, width 5 would give
    // 2.5, so the height becomes 10 and the width 20. Width 80 already gives 40 and stays.
    const Case cases[] = {
        {&tall, "patching_rect", 5, 10, 20},       // taller than wide: at least 10 wide
        {&tall, "presentation_rect", 30, 30, 60},  // wide enough already
        {&wide, "presentation_rect", 5, 20, 10},   // 10 high at the least
        {&wide, "patching_rect", 80, 80, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.which) + " " + std::to_string(c.width));
        t_object *b = uiBox("stillimage", 50, 50, "read " + *c.file + ";forceaspect 1");
        ASSERT_NE(nullptr, b);
        auto *head = reinterpret_cast<RecordHead *>(object(b));
        // Copied before the call, because the pointer looks into the live record and "oksize"
        // writes there.
        const t_rect patching = head->lastpatchingrect, presentation = head->lastpresentationrect;
        // The proposed height of 7 has no influence on any result. The position 3, 4 shows whether
        // the remembered rectangle takes over more than the size.
        t_rect proposed{3, 4, c.width, 7};
        EXPECT_EQ(0, reinterpret_cast<t_atom_long>(
                         object_method(object(b), gensym("oksize"), &proposed, gensym(c.which))));
        EXPECT_EQ(c.want_w, proposed.width);
        EXPECT_EQ(c.want_h, proposed.height);
        const bool presented = std::string(c.which) == "presentation_rect";
        const t_rect kept = presented ? head->lastpresentationrect : head->lastpatchingrect;
        const t_rect other = presented ? head->lastpatchingrect : head->lastpresentationrect;
        const t_rect before = presented ? patching : presentation;
        EXPECT_EQ(c.want_w, kept.width);
        EXPECT_EQ(c.want_h, kept.height);
        EXPECT_EQ(3, kept.x);
        EXPECT_EQ(before.width, other.width);  // the other kind untouched
        EXPECT_EQ(before.height, other.height);
    }
    // Without the fixed ratio the kernel's own limits apply.
    t_object *loose = uiBox("stillimage", 50, 50, "read " + tall);
    ASSERT_NE(nullptr, loose);
    t_rect proposed{0, 0, 5, 5};
    // Here the answer is 1 and the 5 by 5 proposal comes back unchanged, whereas the fixed ratio
    // answers 0 and rewrites the rectangle.
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(object(loose), gensym("oksize"),
                                                             &proposed, gensym("patching_rect"))));
    EXPECT_EQ(5, proposed.width);
}

// Only a rectangle whose width and height are both zero leaves scaling on. With 0 by 3 one side is
// set, and that is enough to turn it off.
TEST_F(StillImage, ARectangleWithoutASizeLeavesScalingOn)
{
    t_object *b = uiBox("stillimage", 40, 40, "autofit 1;read " + png("red.png", 4, 4, juce::Colours::red));
    ASSERT_NE(nullptr, b);
    tell(b, "rect 5 5 0 0");
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("autofit")));
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 30, 30)));
    tell(b, "rect 5 5 0 3");
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("autofit")));
}

// Setting "pic" loads the file as "read" does, but keeps the text it was given, even when nothing
// is found under it.
TEST_F(StillImage, ThePicAttributeLoadsAndTellsTheClients)
{
    const std::string file = png("red.png", 4, 4, juce::Colours::red);
    t_object *b = uiBox("stillimage", 40, 40, "autofit 1");
    ASSERT_NE(nullptr, b);
    notices(b);
    tell(b, "pic " + file);
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 20, 20)));
    lines told = notices(b);
    // Counted rather than compared as a list, since other notices may arrive alongside this one.
    EXPECT_EQ(1, std::count(told.begin(), told.end(), "picture_loaded")) << ::testing::PrintToString(told);
    // The attribute holds what it was given, not the name the load found.
    EXPECT_EQ(file, object_attr_getsym(object(b), gensym("pic"))->s_name);
    // A name that finds nothing: the picture stays, no notice, the name kept.
    tell(b, "pic nothing_by_this_name.png");
    EXPECT_STREQ("nothing_by_this_name.png", object_attr_getsym(object(b), gensym("pic"))->s_name);
    told = notices(b);
    EXPECT_EQ(0, std::count(told.begin(), told.end(), "picture_loaded"));
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 20, 20)));
}

/* A bare name the search path does not know is looked for in the default folder of the time
   the box was made, then in the folder of the picture shown. */
TEST_F(StillImage, ABareNameIsLookedForInTheBoxsFolders)
{
    png("green.png", 4, 4, juce::Colours::lime);
    const std::string blue = png("blue.png", 4, 4, juce::Colours::blue);
    png("red.png", 4, 4, juce::Colours::red);
    int16_t folder_path = 0;
    char leaf[ZOL_PATH_MAX] = {};
    ASSERT_EQ(0, path_frompathname(folder.getFullPathName().toRawUTF8(), &folder_path, leaf));
    // From the box's own default folder.
    const int16_t before = path_getdefault();
    path_setdefault_plain(folder_path);
    t_object *made_here = uiBox("stillimage", 20, 20, "autofit 1");
    // The default folder is put back before the read, so "green.png" can only be found through the
    // folder the box remembered when it was made.
    path_setdefault_plain(before);
    ASSERT_NE(nullptr, made_here);
    tell(made_here, "read green.png");
    EXPECT_TRUE(near(juce::Colours::lime, pixel(snapshot(made_here), made_here, 10, 10)));
    // From the folder of the picture it shows.
    t_object *b = uiBox("stillimage", 20, 20, "autofit 1;read " + blue);
    ASSERT_NE(nullptr, b);
    // "j_vol2" holds the number of the folder the shown picture came from.
    EXPECT_EQ(folder_path, object_attr_getlong(object(b), gensym("j_vol2")));
    tell(b, "read red.png");
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 10, 10)));
    // Neither: skipped without a word.
    console.clear();
    tell(b, "read absent.png");
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 10, 10)));
}

TEST_F(StillImage, AnOldPictureLineIsPlacedAtItsCorners)
{
    const std::string file = png("red.png", 4, 4, juce::Colours::red);
    struct Case {
        const char *name;
        std::vector<double> numbers;
        t_rect want;
    };
    // Four numbers are corners with a border of 1, but with a file name they are x, y, width and
    // height, taken as they stand. Read as corners, 30 40 50 60 would give 31, 41 and a size of 18
    // by 18.
    const Case cases[] = {
        {"corners", {10, 20, 110, 70}, {11, 21, 98, 48}},
        {"with the file", {30, 40, 50, 60, 0}, {30, 40, 50, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<t_atom> av(c.numbers.size());
        for (size_t i = 0; i < av.size(); ++i) atom_setfloat(&av[i], c.numbers[i]);
        if (av.size() > 4) atom_setsym(&av[4], gensym(file.c_str()));
        auto *b = static_cast<t_object *>(typedmess(p, gensym("vpicture"), int32_t(av.size()), av.data()));
        ASSERT_NE(nullptr, b);
        // Symbols are unique per name, so comparing the pointers compares the names.
        EXPECT_EQ(gensym("stillimage"), object_classname(object(b)));
        const t_rect r = rectOf(b);
        EXPECT_EQ(c.want.x, r.x);
        EXPECT_EQ(c.want.y, r.y);
        EXPECT_EQ(c.want.width, r.width);
        EXPECT_EQ(c.want.height, r.height);
        if (av.size() > 4) {
            EXPECT_EQ(file, object_attr_getsym(object(b), gensym("pic"))->s_name);
            // Nothing turns scaling on here, so the picture is drawn 4 by 4 from the corner and is
            // sampled at 2, 2 instead of the middle of the box.
            EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 2, 2)));
        }
    }
}

}  // namespace stillimage_test
