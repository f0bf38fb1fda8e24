// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class drawing objects make images through: its size and opaque black when blank,
   image files, single pixels, the chroma key, copies and blends of pixels and channels from
   other images and from drawing surfaces, flips, transposing, resampling, the exchange with
   the video engine's matrices, and images without pixels. Most cases use 2 × 2 images so that
   every byte is checked; bytes are written blue, green, red, alpha, as they lie in memory. */
#include <array>

#include "tests/graphics/mgraphics/mgraphics_files.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"
#include "tests/graphics/surfaces/sketch_image_doubles.h"

namespace {
namespace sketch_image_test {

using namespace mgraphics_fixture;
using namespace mgraphics_files;
using namespace sketch_image_doubles;

using Bytes = std::vector<int>;

// Objects are made by class name and driven by messages, as a script would do it, while their
// bytes are read and written directly through the surface. Objects handed to keep belong to the
// base fixture; surfaces made for sketch doubles belong to this class.
class SketchImage : public MgraphicsTest {
protected:
    void TearDown() override
    {
        // The base teardown goes first, so a kept sketch double still points at a live surface
        // while it runs.
        MgraphicsTest::TearDown();
        for (t_jsurface *s : surfaces) jgraphics_surface_destroy(s);
    }
    t_jsurface *surface_of(t_object *image)
    {
        // The pointer is borrowed from the image and must not be destroyed here. It is null for an
        // image without pixels, and it is asked for afresh after each message because resizing or
        // reading may replace the surface.
        return static_cast<t_jsurface *>(object_method(image, gensym("get_image_surface")));
    }
    t_object *image(std::vector<t_atom> atoms)
    {
        return keep(object_new_typed(gensym("nobox"), gensym("sketch_image"),
                                     static_cast<int32_t>(atoms.size()), atoms.data()));
    }
    static Bytes bytes_of(t_jsurface *s)
    {
        // Copies the pixels line by line at the surface's own stride, since a line may be longer
        // than w × 4 bytes, and returns them without gaps. In a 2 × 2 image, pixel (1, 0) is
        // entries 4 to 7 and pixel (0, 1) is entries 8 to 11. A surface that cannot be locked
        // gives an empty list, which fails a comparison with real bytes.
        Bytes out;
        const int w = jgraphics_image_surface_get_width(s), h = jgraphics_image_surface_get_height(s);
        int32_t stride = 0, step = 0;
        const unsigned char *p =
            jgraphics_image_surface_lockpixels_readonly(s, 0, 0, w, h, &stride, &step);
        if (!p) return out;
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w * 4; ++i) out.push_back(p[y * stride + i]);
        jgraphics_image_surface_unlockpixels_readonly(s, p);
        return out;
    }
    Bytes bytes(t_object *x) { return bytes_of(surface_of(x)); }
    static void put(t_jsurface *s, const Bytes &b)
    {
        const int w = jgraphics_image_surface_get_width(s), h = jgraphics_image_surface_get_height(s);
        int32_t stride = 0, step = 0;
        unsigned char *p = jgraphics_image_surface_lockpixels(s, 0, 0, w, h, &stride, &step);
        // A failed ASSERT leaves this helper but not the test that called it, and it compiles here
        // only because put returns void.
        ASSERT_NE(nullptr, p);
        // The loops index b without a check of their own, so the list must hold exactly w × h × 4
        // values, 16 for a 2 × 2 image.
        ASSERT_EQ(static_cast<size_t>(w * h * 4), b.size());
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w * 4; ++i)
                p[y * stride + i] = static_cast<unsigned char>(b[static_cast<size_t>(y * w * 4 + i)]);
        jgraphics_image_surface_unlockpixels(s, p);
    }
    // An image of w × h holding the bytes.
    t_object *image_of(int w, int h, const Bytes &b)
    {
        // Goes through the ordinary constructor and then overwrites its opaque black, so the alpha
        // bytes too are those given.
        t_object *x = image(atom_list({w, h}));
        put(surface_of(x), b);
        return x;
    }
    t_object *two_by_two(const Bytes &b) { return image_of(2, 2, b); }
    // A drawing surface of the outside class, its surface freed with the test.
    SketchDouble *sketch(int w, int h, const Bytes &b, bool fsaa)
    {
        auto *x = keep<SketchDouble>(object_alloc(sketch_class()));
        x->surface = jgraphics_image_surface_create(0, w, h);
        // The double does not own its surface, so this list is what gets it freed in TearDown.
        surfaces.push_back(x->surface);
        put(x->surface, b);
        x->fsaa = fsaa ? 1 : 0;
        return x;
    }
    static std::vector<int> size_of(t_object *x)
    {
        // Zeros show up as a wrong size if the attribute fills in fewer than two values.
        t_atom_long got[2] = {0, 0};
        object_attr_getlong_array(x, gensym("size"), 2, got);
        return {static_cast<int>(got[0]), static_cast<int>(got[1])};
    }
    // Console lines that hold text.
    size_t containing(const std::string &text) const
    {
        // Counts lines and not occurrences, and matches part of a line, so the expected messages
        // below can leave out their endings.
        size_t n = 0;
        for (const CapturedLine &line : console.lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    SearchFolder folder;
    std::vector<t_jsurface *> surfaces;
};

// Four pixels, each blue, green, red, alpha.
const Bytes fixture = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};

TEST_F(SketchImage, BlankImagesTakeTheirSizeAndAreOpaqueBlack)
{
    struct Case {
        std::vector<t_atom> atoms;
        int w, h;
    };
    // No argument gives 32 × 32 and one number a square. Here 0 and -2 are raised to 1, whereas
    // the size attribute in the next test refuses such values.
    const Case cases[] = {
        {{}, 32, 32},
        {atom_list({5}), 5, 5},
        {atom_list({5, 3}), 5, 3},
        {atom_list({0, -2}), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_object *x = image(c.atoms);
        ASSERT_NE(nullptr, x);
        t_jsurface *s = surface_of(x);
        ASSERT_NE(nullptr, s);
        // Both selectors must answer the same surface and not a copy, or drawing through one would
        // not show through the other.
        EXPECT_EQ(s, object_method(x, gensym("getsurface")));
        EXPECT_EQ(c.w, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(c.h, jgraphics_image_surface_get_height(s));
        EXPECT_EQ((std::vector<int>{c.w, c.h}), size_of(x));
        const Bytes b = bytes(x);
        for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(i % 4 == 3 ? 255 : 0, b[i]) << i;
    }
}

TEST_F(SketchImage, SizeRemakesTheImageWithinTheLimits)
{
    struct Case {
        std::vector<t_atom_long> given;
        std::vector<int> want;
        bool refused;
    };
    // A refusal is for the pair as a whole: {4, -1} must not apply the 4. The value 1 << 40 would
    // become 0 if cut to 32 bits, so it has to be checked at full width.
    const Case cases[] = {
        {{10}, {10, 10}, false},
        {{3, 5}, {3, 5}, false},
        {{0}, {2, 2}, true},
        {{4, -1}, {2, 2}, true},
        {{16385, 2}, {2, 2}, true},
        {{2, 1ll << 40}, {2, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given[0]);
        t_object *x = two_by_two(fixture);
        // Making the image may print too; clearing here leaves just the lines that setting the
        // size causes.
        console.clear();
        object_attr_setlong_array(x, gensym("size"), static_cast<int32_t>(c.given.size()),
                                  const_cast<t_atom_long *>(c.given.data()));
        EXPECT_EQ(c.want, size_of(x));
        ASSERT_NE(nullptr, surface_of(x));
        EXPECT_EQ(c.want[0], jgraphics_image_surface_get_width(surface_of(x)));
        EXPECT_EQ(c.refused ? 1u : 0u, console.count("sketch_image: could not create image"))
            << console.joined();
        const Bytes now = bytes(x);
        // A refused size keeps the old pixels, while an accepted one starts again from opaque
        // black and does not carry the old picture over.
        if (c.refused) EXPECT_EQ(fixture, now);
        else EXPECT_EQ(Bytes({0, 0, 0, 255}), Bytes(now.begin(), now.begin() + 4));
    }
    console.clear();
    // Too large a size at creation still gives an object, but one without a surface, so callers
    // must test the surface and not just the object.
    t_object *huge = image(atom_list({20000, 20000}));
    ASSERT_NE(nullptr, huge);
    EXPECT_EQ(nullptr, surface_of(huge));
    EXPECT_EQ(1u, console.count("sketch_image: could not create image")) << console.joined();
}

TEST_F(SketchImage, FilesAreFoundOnTheSearchPathOrReported)
{
    // The sides differ, 6 and 4, so swapped width and height would be noticed.
    folder.png("sketch-yellow.png", 6, 4, {1, 1, 0, 1});
    t_object *x = image(atom_list({"sketch-yellow.png"}));
    t_jsurface *s = surface_of(x);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(6, jgraphics_image_surface_get_width(s));
    EXPECT_EQ((std::vector<int>{6, 4}), size_of(x));
    double rgba[4] = {0, 0, 0, 0};
    jgraphics_image_surface_get_pixel(s, 2, 2, rgba);
    // The tolerance of 0.01 is wider than one step of an 8-bit channel, 1/255 or about 0.004.
    EXPECT_NEAR(1, rgba[1], 0.01);
    console.clear();
    // A missing file is reported once and the object survives without pixels, ready for a later
    // "read".
    t_object *missing = image(atom_list({"sketch-absent.png"}));
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(nullptr, surface_of(missing));
    EXPECT_EQ(1u, console.count("sketch_image: can't find file sketch-absent.png"))
        << console.joined();
    // The same object that failed to load must gain a surface here: having no pixels is a state it
    // can leave.
    send(missing, "read", atom_list({"sketch-yellow.png"}));
    ASSERT_NE(nullptr, surface_of(missing));
    EXPECT_EQ(4, jgraphics_image_surface_get_height(surface_of(missing)));
}

TEST_F(SketchImage, SetpixelWritesOneClampedPixelAndGetpixelReadsIt)
{
    struct Case {
        std::vector<t_atom> atoms;
        Bytes want;
    };
    // Arguments are x, y, red, green, blue, alpha, but bytes lie blue first. In the first case red
    // 2 clamps to 255, green -1 to 0, and blue 0.5 × 255 = 127.5 is cut to 127; the missing alpha
    // counts as 1. In the second, 0.2, 0.4, 0.6, 0.8 become 51, 102, 153, 204 and are stored as
    // 153, 102, 51, 204. Leaving out the colour writes opaque black; a position outside the image,
    // or just one coordinate, writes nothing.
    const Case cases[] = {
        {atom_list({0, 0, 2, -1, 0.5}),
         {127, 0, 255, 255, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}},
        {atom_list({1, 1, 0.2, 0.4, 0.6, 0.8}),
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 153, 102, 51, 204}},
        {atom_list({1, 0}), {10, 20, 30, 40, 0, 0, 0, 255, 90, 100, 110, 120, 130, 140, 150, 160}},
        {atom_list({2, 0, 1, 1, 1}), fixture},
        {atom_list({0, -1, 1, 1, 1}), fixture},
        {atom_list({0}), fixture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_object *x = two_by_two(fixture);
        send(x, "setpixel", c.atoms);
        EXPECT_EQ(c.want, bytes(x));
    }
    t_object *x = two_by_two(fixture);
    // The answer is red, green, blue, alpha, so the stored 130, 140, 150, 160 come back as 150,
    // 140, 130, 160, each divided by 255. The comparison is exact, which rules out single
    // precision on the way.
    const Answer inside = ask(x, "getpixel", atom_list({1, 1}));
    EXPECT_EQ(ZOL_ERR_NONE, inside.result);
    EXPECT_EQ((std::vector<double>{150 / 255.0, 140 / 255.0, 130 / 255.0, 160 / 255.0}),
              numbers(inside));
    // Outside the image, or with no position given, the answer is opaque black. No fixture pixel
    // has that colour, so it cannot have been read from the image.
    for (auto outside : {atom_list({2, 0}), atom_list({0, -1}), atom_list({})}) {
        SCOPED_TRACE(typed_text(outside));
        EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), numbers(ask(x, "getpixel", outside)));
    }
}

TEST_F(SketchImage, ClearingAndAdjustingChannels)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        Bytes want;
    };
    // "clear" takes red, green, blue, alpha: 1, 0.5, 0, 0 is stored as 0, 127, 255, 0.
    // "clearchannel" without arguments sets red to 1, and values past 1 clamp to 255. The offset
    // -0.5 of "adjustchannel" is -127.5 cut towards 0, so red 150 gives 150 - 127 = 23 and smaller
    // values stop at 0. An unknown channel name changes nothing.
    const Case cases[] = {
        {"clear", {}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"clear", atom_list({1, 0.5, 0, 0}), {0, 127, 255, 0, 0, 127, 255, 0, 0, 127, 255, 0, 0,
                                               127, 255, 0}},
        {"clearchannel", {}, {10, 20, 255, 40, 50, 60, 255, 80, 90, 100, 255, 120, 130, 140, 255,
                              160}},
        {"clearchannel", atom_list({"alpha", 0.5}),
         {10, 20, 30, 127, 50, 60, 70, 127, 90, 100, 110, 127, 130, 140, 150, 127}},
        {"clearchannel", atom_list({"blue", 3}),
         {255, 20, 30, 40, 255, 60, 70, 80, 255, 100, 110, 120, 255, 140, 150, 160}},
        {"clearchannel", atom_list({"purple", 0}), fixture},
        // O = 0.1 × 255 = 25, S = 2 × 256: 25 + 2 × byte, clamped.
        {"adjustchannel", atom_list({"green", 2, 0.1}),
         {10, 65, 30, 40, 50, 145, 70, 80, 90, 225, 110, 120, 130, 255, 150, 160}},
        {"adjustchannel", atom_list({"red", 1, -0.5}),
         {10, 20, 0, 40, 50, 60, 0, 80, 90, 100, 0, 120, 130, 140, 23, 160}},
        {"adjustchannel", atom_list({"alpha", 0.5}),
         {10, 20, 30, 20, 50, 60, 70, 40, 90, 100, 110, 60, 130, 140, 150, 80}},
        {"adjustchannel", atom_list({"cyan", 0}), fixture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + typed_text(c.atoms));
        t_object *x = two_by_two(fixture);
        send(x, c.selector, c.atoms);
        EXPECT_EQ(c.want, bytes(x));
    }
}

TEST_F(SketchImage, AlphachromaKeysTheColourIntoAlpha)
{
    // Pure green, pure red, 37 away from green (halfway between 25 and 50), 20 away.
    const Bytes pixels = {0, 255, 0, 9, 0, 0, 255, 9, 37, 255, 0, 9, 0, 235, 0, 9};
    // The four expected alphas belong to the pixels in order: the key colour itself, one far from
    // it, one inside the fade and one inside the tolerance.
    struct Case {
        std::vector<t_atom> atoms;
        std::array<int, 4> alpha;
    };
    // After the key colour come tolerance, fade, lowest and highest alpha. Tolerance 0.1 is 25
    // steps and the fade runs 25 further: distance 20 gets the lowest alpha, and distance 37 a
    // weight of 12 × 256 / 25 = 122, so (122 × 255) >> 8 = 121. With alphas 0.2 and 0.8, that is
    // 51 and 204, the same pixel gets 51 + 72 = 123. Negative tolerance and fade act like positive
    // ones. Without a fade the step is hard: 0.05 is 12 steps, so distance 20 is already opaque.
    const Case cases[] = {
        {atom_list({0, 1, 0, 0.1, 0.1}), {0, 255, 121, 0}},
        {atom_list({0, 1, 0, -0.1, -0.1}), {0, 255, 121, 0}},
        {atom_list({0, 1, 0, 0.1, 0.1, 0.2, 0.8}), {51, 204, 51 + ((122 * 153) >> 8), 51}},
        {atom_list({0, 1, 0, 0.05, 0}), {0, 255, 255, 255}},
        {atom_list({0, 1, 0}), {0, 255, 255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_object *x = two_by_two(pixels);
        send(x, "alphachroma", c.atoms);
        Bytes want = pixels;
        // Just bytes 3, 7, 11 and 15 are replaced, so the test also demands that the colours stay
        // and that the old alpha of 9 has no influence.
        for (int i = 0; i < 4; ++i) want[static_cast<size_t>(i * 4 + 3)] = c.alpha[static_cast<size_t>(i)];
        EXPECT_EQ(want, bytes(x));
    }
}

TEST_F(SketchImage, CopypixelsCopiesTheClippedOverlap)
{
    const Bytes row8 = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                        4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7};
    const Bytes black4 = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // One-row images make the clipping visible by column: source column n holds the byte n four
    // times, and an untouched destination pixel reads 0, 0, 0, 255.
    struct Case {
        const char *what;
        std::vector<t_atom_long> area;  // dx dy sx sy w h
        int sw, dw;                     // one-row images of these widths
        Bytes source, want;
    };
    // A width or height of 0 means the rest of the source. Clipping one side must shift the other:
    // with destination x -5, columns 0 to 4 fall outside, so 5, 6 and 7 land at 0 to 2 and the
    // last pixel stays black. With source x -2 and width 3, columns -2 and -1 do not exist, so
    // source column 0 lands at x = 2. An area without overlap copies nothing.
    const Case cases[] = {
        {"whole source", {0, 0, 0, 0, 0, 0}, 8, 4, row8,
         {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
        {"destination x -5 skips five columns", {-5, 0, 0, 0, 0, 0}, 8, 4, row8,
         {5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 0, 0, 0, 255}},
        {"source partly outside", {0, 0, 6, 0, 4, 1}, 8, 4, row8,
         {6, 6, 6, 6, 7, 7, 7, 7, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"source x -2 moves the destination", {0, 0, -2, 0, 3, 1}, 8, 4, row8,
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255}},
        {"offset into the destination", {3, 0, 1, 0, 0, 0}, 8, 4, row8,
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 1, 1, 1}},
        {"past the destination", {4, 0, 0, 0, 0, 0}, 8, 4, row8, black4},
        {"below the destination", {0, 1, 0, 0, 0, 0}, 8, 4, row8, black4},
        {"past the source", {0, 0, 8, 0, 2, 1}, 8, 4, row8, black4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_object *from = image_of(c.sw, 1, c.source);
        t_object *to = image(atom_list({c.dw, 1}));
        std::vector<t_atom> atoms = {obj_atom(from)};
        for (t_atom_long v : c.area) atoms.push_back(long_atom(v));
        send(to, "copypixels", atoms);
        EXPECT_EQ(c.want, bytes(to));
    }
    t_object *x = two_by_two(fixture);
    // Source and destination are the same image: the left column, 1 wide and 2 high, goes over the
    // right one. Both roles then use one surface, which the copy must cope with.
    send(x, "copypixels", atom_list({obj_atom(x), 1, 0, 0, 0, 1, 2}));
    EXPECT_EQ(Bytes({10, 20, 30, 40, 10, 20, 30, 40, 90, 100, 110, 120, 90, 100, 110, 120}),
              bytes(x));
    t_object *other = keep(object_alloc(matrix_class()));  // no image of any kind
    t_object *y = two_by_two(fixture);
    send(y, "copypixels", atom_list({obj_atom(other), 0, 0, 0, 0, 0, 0}));
    // A plain number where the source object belongs is ignored, just like an object that has no
    // image to offer.
    send(y, "copypixels", atom_list({3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fixture, bytes(y));
}

TEST_F(SketchImage, BlendpixelsWeighsBySourceAlphaAndKeepsDestinationAlpha)
{
    // Sources: opaque, half, clear, opaque; the destination's alpha is 77 throughout.
    const Bytes source = {200, 100, 0, 255, 200, 100, 0, 128, 200, 100, 0, 0, 0, 0, 255, 255};
    const Bytes destination = {0, 0, 200, 77, 0, 0, 200, 77, 0, 0, 200, 77, 0, 0, 0, 77};
    struct Case {
        double alpha;
        Bytes want;
    };
    // Each colour is (source × weight + destination × (256 - weight)) >> 8. At alpha 0.5 the
    // opaque first pixel has weight 127: blue is 200 × 127 >> 8 = 99 and red 200 × 129 >> 8 = 100.
    // The half-transparent one has weight 64: blue 50, red 150. An alpha of 3 blends as 1. The
    // last byte of each pixel stays 77, since blending does not touch the destination's alpha.
    const Case cases[] = {
        // J = 256: the weight is the source alpha, 255 counting as 256.
        {1, {200, 100, 0, 77, 100, 50, 100, 77, 0, 0, 200, 77, 0, 0, 255, 77}},
        // J = 128: weights 127, 64, 0, 127.
        {0.5, {99, 49, 100, 77, 50, 25, 150, 77, 0, 0, 200, 77, 0, 0, 126, 77}},
        {0, destination},
        {3, {200, 100, 0, 77, 100, 50, 100, 77, 0, 0, 200, 77, 0, 0, 255, 77}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alpha);
        t_object *from = two_by_two(source);
        t_object *to = two_by_two(destination);
        send(to, "blendpixels", atom_list({obj_atom(from), c.alpha, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(c.want, bytes(to));
    }
}

TEST_F(SketchImage, SketchSourcesSetAlphaAndAverageWhenAntialiased)
{
    // The alpha of 10 tells three outcomes apart: 255 set by a copy, the source's own alpha taken
    // over, or the destination left alone.
    const Bytes dark = {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
    SketchDouble *plain = sketch(2, 2, fixture, false);
    t_object *copied = two_by_two(dark);
    // A sketch source makes the copied pixels opaque, whereas copying from another image takes its
    // alpha along.
    send(copied, "copypixels", atom_list({obj_atom(plain), 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes({10, 20, 30, 255, 50, 60, 70, 255, 90, 100, 110, 255, 130, 140, 150, 255}),
              bytes(copied));
    // J = 0.5 × 255 = 127, the weight for every pixel whatever its alpha.
    t_object *blended = two_by_two(dark);
    // With weight 127 over black, blue 10 gives 10 × 127 >> 8 = 4 and red 150 gives 74. The
    // sketch's own alphas of 40 to 160 play no part.
    send(blended, "blendpixels", atom_list({obj_atom(plain), 0.5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes({4, 9, 14, 10, 24, 29, 34, 10, 44, 49, 54, 10, 64, 69, 74, 10}),
              bytes(blended));
    // At twice the resolution: the 4 × 2 surface is a 2 × 1 image of block averages.
    const Bytes wide = {0, 0, 0, 0, 4, 8, 12, 0, 100, 100, 100, 0, 200, 200, 200, 0,
                        8, 8, 8, 0, 12, 16, 20, 0, 100, 100, 100, 0, 0, 0, 0, 0};
    // The left block of four has blues 0, 4, 8, 12, averaging 6, greens averaging 8 and reds 10;
    // the right one has 100, 200, 100, 0, averaging 100. As the result is one row high, the lower
    // row of the destination keeps its 0, 0, 0, 10.
    SketchDouble *fine = sketch(4, 2, wide, true);
    t_object *halved = two_by_two(dark);
    send(halved, "copypixels", atom_list({obj_atom(fine), 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes({6, 8, 10, 255, 100, 100, 100, 255, 0, 0, 0, 10, 0, 0, 0, 10}), bytes(halved));
    // Made from a sketch: its pixels as they are, or averaged to half the size.
    t_object *from_plain = image(atom_list({obj_atom(plain)}));
    // Creating from a sketch keeps the alpha bytes, unlike copypixels above, which sets them to
    // 255.
    EXPECT_EQ(fixture, bytes(from_plain));
    t_object *from_fine = image(atom_list({obj_atom(fine)}));
    EXPECT_EQ((std::vector<int>{2, 1}), size_of(from_fine));
    // Alpha is carried over here too: the surface's alphas are 0 and so is their average.
    EXPECT_EQ(Bytes({6, 8, 10, 0, 100, 100, 100, 0}), bytes(from_fine));
}

TEST_F(SketchImage, NewImagesCopyOtherImagesOrReportTheClass)
{
    t_object *first = image_of(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    t_object *second = image(atom_list({obj_atom(first)}));
    EXPECT_EQ((std::vector<int>{3, 1}), size_of(second));
    EXPECT_EQ(bytes(first), bytes(second));
    // Equal bytes in separate surfaces: the new image is a copy, so later changes to one do not
    // reach the other.
    EXPECT_NE(surface_of(first), surface_of(second));
    t_object *other = keep(object_alloc(matrix_class()));  // no image of any kind
    console.clear();
    ASSERT_NE(nullptr, other);
    // When the first argument is an object that cannot be copied from, the numbers after it are
    // still used as the size, and the result is a blank image plus one console line naming the
    // object's class.
    t_object *blank = image(atom_list({obj_atom(other), 2, 1}));
    EXPECT_EQ((std::vector<int>{2, 1}), size_of(blank));
    EXPECT_EQ(Bytes({0, 0, 0, 255, 0, 0, 0, 255}), bytes(blank));
    EXPECT_EQ(1u, console.count("sketch_image: can't copy from sketch_test_matrix")) << console.joined();
}

TEST_F(SketchImage, NewImagesFromDrawingObjectsAreUnpremultiplied)
{
    t_mgraphics *drawing = make(atom_list({3, 1}));
    ASSERT_NE(nullptr, drawing);
    // Borrowed from the drawing object, so this surface is not put in the list that TearDown
    // destroys.
    auto *target = static_cast<t_jsurface *>(object_method(drawing, gensym("get_surface_private")));
    ASSERT_NE(nullptr, target);
    // Half alpha: 65536 / 128 = 512, so each colour byte doubles, at most 255.
    put(target, {64, 32, 200, 128, 10, 20, 30, 255, 5, 6, 7, 0});
    t_object *x = image(atom_list({obj_atom(drawing)}));
    EXPECT_EQ((std::vector<int>{3, 1}), size_of(x));
    // For alpha 128 the factor is 512: 64 × 512 >> 8 = 128, 32 becomes 64, and 200 would be 400
    // and stops at 255. An opaque pixel comes through unchanged. Alpha 0 allows no division, so
    // its bytes 5, 6, 7 are taken as they are.
    EXPECT_EQ(Bytes({128, 64, 255, 128, 10, 20, 30, 255, 5, 6, 7, 0}), bytes(x));
}

TEST_F(SketchImage, ChannelsAreCopiedOrBlendedOverTheCommonArea)
{
    const Bytes source = {1, 2, 3, 0, 4, 5, 6, 100, 7, 8, 9, 200, 10, 11, 12, 255};
    struct Case {
        const char *selector;
        std::vector<t_atom> after;  // the arguments after the source
        Bytes want;
    };
    // After the source come the channel read, the channel written and an invert flag;
    // "blendchannel" has its alpha before them. Inverting gives 255 - s, so alphas 0, 100, 200,
    // 255 put 255, 155, 55, 0 into red. Both channels default to red. One unknown name, on either
    // side, leaves the image alone. In the half blend the last green is (128 × 255 + 128 × 140) >>
    // 8 = 197, rounded down from 197.5.
    const Case cases[] = {
        {"copychannel", atom_list({"alpha", "red", 1}),
         {10, 20, 255, 40, 50, 60, 155, 80, 90, 100, 55, 120, 130, 140, 0, 160}},
        {"copychannel", {}, {10, 20, 3, 40, 50, 60, 6, 80, 90, 100, 9, 120, 130, 140, 12, 160}},
        {"copychannel", atom_list({"blue", "alpha"}),
         {10, 20, 30, 1, 50, 60, 70, 4, 90, 100, 110, 7, 130, 140, 150, 10}},
        {"copychannel", atom_list({"alpha", "magenta"}), fixture},
        {"copychannel", atom_list({"fuchsia"}), fixture},
        // m = 128: (128 × s + 128 × d) >> 8 into green, from alpha.
        {"blendchannel", atom_list({0.5, "alpha", "green"}),
         {10, 10, 30, 40, 50, 80, 70, 80, 90, 150, 110, 120, 130, 197, 150, 160}},
        // An alpha past 1 blends as 1 and below 0 as 0.
        {"blendchannel", atom_list({4, "alpha", "green"}),
         {10, 0, 30, 40, 50, 100, 70, 80, 90, 200, 110, 120, 130, 255, 150, 160}},
        {"blendchannel", atom_list({-4, "alpha", "green"}), fixture},
        {"blendchannel", atom_list({1, "blue", "blue", 1}),
         {254, 20, 30, 40, 251, 60, 70, 80, 248, 100, 110, 120, 245, 140, 150, 160}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + typed_text(c.after));
        t_object *from = two_by_two(source);
        t_object *to = two_by_two(fixture);
        std::vector<t_atom> atoms = {obj_atom(from)};
        atoms.insert(atoms.end(), c.after.begin(), c.after.end());
        send(to, c.selector, atoms);
        EXPECT_EQ(c.want, bytes(to));
    }
    // A wider source gives its top-left corner only.
    t_object *wide = image_of(3, 1, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
    t_object *to = two_by_two(fixture);
    // A 3 × 1 source and a 2 × 2 destination share 2 × 1 pixels, so the third source column goes
    // unused and the lower row keeps its blue bytes.
    send(to, "copychannel", atom_list({obj_atom(wide), "blue", "blue"}));
    EXPECT_EQ(Bytes({1, 20, 30, 40, 2, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}),
              bytes(to));
}

TEST_F(SketchImage, FlipSwapxyAndScale)
{
    // Pixels a b / c d as bytes 10.. 50.. 90.. 130..
    const Bytes a = {10, 20, 30, 40}, b = {50, 60, 70, 80}, c = {90, 100, 110, 120},
                d = {130, 140, 150, 160};
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        std::vector<t_atom> atoms;
        Bytes want;
    };
    // The first argument swaps columns and the second swaps rows, and a missing one counts as 1.
    // So no arguments turn the picture by half a circle, a single 0 swaps just the rows, and 1, 0
    // just the columns.
    const Case cases[] = {
        {{}, join({d, c, b, a})},
        {atom_list({0}), join({c, d, a, b})},
        {atom_list({1, 0}), join({b, a, d, c})},
        {atom_list({0, 0}), fixture},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(typed_text(k.atoms));
        t_object *x = two_by_two(fixture);
        send(x, "flip", k.atoms);
        EXPECT_EQ(k.want, bytes(x));
    }
    t_object *row = image_of(3, 1, join({a, b, c}));
    send(row, "swapxy");
    EXPECT_EQ((std::vector<int>{1, 3}), size_of(row));
    // The bytes keep their order although the shape changes, as a single row becomes a single
    // column. The square below is what shows the pixels really being transposed: b and c change
    // places.
    EXPECT_EQ(join({a, b, c}), bytes(row));
    t_object *square = two_by_two(fixture);
    send(square, "swapxy");
    EXPECT_EQ(join({a, c, b, d}), bytes(square));

    // One flat colour, because any resampling filter should give it back apart from rounding. The
    // test thus does not depend on which filter is used.
    t_object *x = two_by_two({40, 80, 120, 255, 40, 80, 120, 255, 40, 80, 120, 255, 40, 80, 120, 255});
    send(x, "scale", atom_list({2, 2}));
    EXPECT_EQ((std::vector<int>{4, 4}), size_of(x));
    const Bytes scaled = bytes(x);
    // Must stop the test when wrong: the loop reads up to i + 3 without checking. 4 × 4 pixels of
    // 4 bytes are 64.
    ASSERT_EQ(64u, scaled.size());
    for (size_t i = 0; i < scaled.size(); i += 4) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(40, scaled[i], 2);
        EXPECT_NEAR(120, scaled[i + 2], 2);
        EXPECT_NEAR(255, scaled[i + 3], 2);
    }
    send(x, "scale", atom_list({9}));
    // The single argument comes out as the width itself, 9 and not 4 × 9 = 36, while the 2, 2
    // above doubled both sides. The height, not named, stays at 4.
    EXPECT_EQ((std::vector<int>{9, 4}), size_of(x));
    console.clear();
    send(x, "scale", atom_list({16385, 5}));
    // A refused scale leaves the image at its former size and prints the same line as a refused
    // size attribute.
    EXPECT_EQ((std::vector<int>{9, 4}), size_of(x));
    EXPECT_EQ(1u, console.count("sketch_image: could not create image")) << console.joined();
}

TEST_F(SketchImage, ImagesWithoutPixelsIgnoreEveryPixelMessage)
{
    // A file that is not found is the simplest way to get an object without a surface.
    t_object *empty = image(atom_list({"sketch-nowhere.png"}));
    ASSERT_NE(nullptr, empty);
    ASSERT_EQ(nullptr, surface_of(empty));
    t_object *other = two_by_two(fixture);
    // "scale" and "swapxy" are listed because they replace the surface, and the copies because
    // they have a valid source: none of them may bring a surface into being.
    const std::pair<const char *, std::vector<t_atom>> messages[] = {
        {"setpixel", atom_list({0, 0, 1, 1, 1})},
        {"clear", {}},
        {"clearchannel", atom_list({"red"})},
        {"adjustchannel", atom_list({"red", 2})},
        {"alphachroma", atom_list({0, 1, 0, 0.1, 0.1})},
        {"flip", {}},
        {"swapxy", {}},
        {"scale", atom_list({8, 8})},
        {"copypixels", atom_list({obj_atom(other), 0, 0, 0, 0, 0, 0})},
        {"blendpixels", atom_list({obj_atom(other), 1, 0, 0, 0, 0, 0, 0})},
        {"copychannel", atom_list({obj_atom(other)})},
        {"blendchannel", atom_list({obj_atom(other), 1})},
        {"tonamedmatrix", atom_list({"sketch_none"})},
    };
    // One object receives the whole table in turn, so a message that left it in a bad state would
    // also disturb those after it.
    for (const auto &[selector, atoms] : messages) {
        SCOPED_TRACE(selector);
        send(empty, selector, atoms);
        EXPECT_EQ(nullptr, surface_of(empty));
    }
    // Without pixels the answer is an error, not the opaque black given for a position outside a
    // real image.
    EXPECT_EQ(ZOL_ERR_GENERIC, ask(empty, "getpixel", atom_list({0, 0})).result);
    // The other way round: an image without pixels as source changes nothing.
    send(other, "copypixels", atom_list({obj_atom(empty), 0, 0, 0, 0, 0, 0}));
    // Sent to the image that has pixels, so the missing surface is met on the source side, for
    // whole pixels and for a single channel.
    send(other, "blendchannel", atom_list({obj_atom(empty), 1}));
    EXPECT_EQ(fixture, bytes(other));
}

TEST_F(SketchImage, MatricesTakeAndGiveFourPlaneCharCells)
{
    // Starts at 1 × 1, so the 2 × 2 expected below shows that the image sets the matrix's size
    // before writing cells.
    Matrix matrix("sketch_cells", "char", 4, 1, 1);
    // An unusual earlier lock state. Handing back a fixed 0 in place of the state that "lock"
    // returned would then be noticed.
    matrix.x->locked = 7;
    t_object *x = two_by_two(fixture);
    send(x, "tonamedmatrix", atom_list({"sketch_cells"}));
    EXPECT_EQ(2, matrix.x->info.dim[0]);
    EXPECT_EQ(2, matrix.x->info.dim[1]);
    // Alpha, red, green, blue per cell.
    const Bytes cells = {40, 30, 20, 10, 80, 70, 60, 50, 120, 110, 100, 90, 160, 150, 140, 130};
    EXPECT_EQ(cells, Bytes(matrix.cells.bytes.begin(), matrix.cells.bytes.end()));
    // Locked with 1 first, then given back the 7 it had before.
    EXPECT_EQ((std::vector<long>{1, 7}), matrix.cells.locks);
    EXPECT_EQ(7, matrix.x->locked);

    Matrix wide("sketch_wide", "char", 4, 3, 1);
    // Cells run alpha, red, green, blue, the reverse of the image's bytes: 255, 1, 2, 3 must
    // arrive as 3, 2, 1, 255. Alphas of 255, 128 and 0 show that colours are passed on without
    // scaling.
    wide.cells.bytes = {255, 1, 2, 3, 128, 4, 5, 6, 0, 7, 8, 9};
    send(x, "fromnamedmatrix", atom_list({"sketch_wide"}));
    // The image takes the matrix's size, 3 × 1, in place of its own 2 × 2.
    EXPECT_EQ((std::vector<int>{3, 1}), size_of(x));
    EXPECT_EQ(Bytes({3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0}), bytes(x));
    EXPECT_EQ((std::vector<long>{1, 0}), wide.cells.locks);
}

TEST_F(SketchImage, MatricesOfAnotherKindOrNoneAreRefused)
{
    Matrix floats("sketch_floats", "float32", 4, 2, 2);
    Matrix three("sketch_three", "char", 3, 2, 2);
    Matrix lying("sketch_lying", "char", 4, 2, 2);
    // With fixed set, "setinfo" changes nothing, so the record altered on the next line is also
    // what "tonamedmatrix" finds after asking for a new size.
    lying.cells.fixed = true;
    lying.x->info.dimstride[1] = 4;  // a row shorter than its two cells
    Matrix huge("sketch_huge", "char", 4, 2, 2);
    huge.cells.fixed = true;
    // Claims 1048576 columns while the cells are still the 16 bytes of a 2 × 2 matrix, so trusting
    // the record would run far past the end of them.
    huge.x->info.dim[0] = 1 << 20;
    struct Case {
        const char *selector, *name, *message;
    };
    // Wrong type, wrong plane count, short rows and excessive size share one message.
    // "tonamedmatrix" is tried just with the two fixed matrices, since the others would take on
    // the type and planes asked for. An empty name has its own message, different from that of an
    // unknown one.
    const Case cases[] = {
        {"fromnamedmatrix", "sketch_floats", "fromnamedmatrix: sketch_floats is no 4-plane"},
        {"fromnamedmatrix", "sketch_three", "fromnamedmatrix: sketch_three is no 4-plane"},
        {"fromnamedmatrix", "sketch_lying", "fromnamedmatrix: sketch_lying is no 4-plane"},
        {"fromnamedmatrix", "sketch_huge", "fromnamedmatrix: sketch_huge is no 4-plane"},
        {"tonamedmatrix", "sketch_lying", "tonamedmatrix: sketch_lying is no 4-plane"},
        {"tonamedmatrix", "sketch_huge", "tonamedmatrix: sketch_huge is no 4-plane"},
        {"fromnamedmatrix", "sketch_absent", "fromnamedmatrix: no matrix sketch_absent"},
        {"tonamedmatrix", "sketch_absent", "tonamedmatrix: no matrix sketch_absent"},
        {"tonamedmatrix", "", "tonamedmatrix: no matrix name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + c.name);
        t_object *x = two_by_two(fixture);
        console.clear();
        send(x, c.selector, atom_list({c.name}));
        // A refusal must come before the image is resized or written, so the fixture bytes are
        // still whole.
        EXPECT_EQ(fixture, bytes(x));
        EXPECT_EQ(1u, containing(c.message)) << console.joined();
    }
    // 2 × 2 cells of 4 bytes, still 0: the refused write did not start on the first row.
    EXPECT_EQ(std::vector<unsigned char>(16, 0), lying.cells.bytes);
    // Two of the cases use this matrix, and both lock it with 1 and put back 0. The refusal path
    // has to release the lock as well.
    EXPECT_EQ((std::vector<long>{1, 0, 1, 0}), lying.cells.locks);
    t_object *engine = gensym("vyxel")->s_thing;
    // Emptying the symbol makes the engine look absent while sketch_three stays registered. That
    // matrix would be refused for its planes, so the message below shows that the engine is
    // checked first.
    gensym("vyxel")->s_thing = nullptr;
    t_object *x = two_by_two(fixture);
    console.clear();
    send(x, "fromnamedmatrix", atom_list({"sketch_three"}));
    // Put back before the checks and before the matrices go: their destructors look for their own
    // object here to hand the symbol back to its earlier holder.
    gensym("vyxel")->s_thing = engine;
    EXPECT_EQ(1u, containing("fromnamedmatrix: no video engine"))
        << console.joined();
    EXPECT_EQ(fixture, bytes(x));
}

}  // namespace sketch_image_test
}  // namespace
