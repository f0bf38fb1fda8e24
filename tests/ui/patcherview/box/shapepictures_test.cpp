// SPDX-License-Identifier: GPL-3.0-or-later
/* The kept pictures of inlets and outlets give what filling their shapes gives, for every
   shape, at zooms and places within a pixel: every pixel but the rounding of a blend, and for
   up to three pixels of an edge the little a fill itself changes when moved by whole pixels
   (the toolkit flattens curves in pixel coordinates, whose float rounding follows the place);
   each look, zoom and place has a picture of its own; where a picture cannot match a fill (a
   rotation, a large zoom, a device pixel scale) or would be large, none is drawn. Any shape
   (a box's rounded background) is pictured the same way. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "graphics/context/jgraphics_toolkit.h"
#include "ui/patcherview/box/ShapePictures.h"

namespace {

constexpr int side = 48;
const juce::Colour ground{0xff2a3440};

// The most a channel of two images' pixels differs, how many pixels differ by more than the
// rounding of a blend, and how many pixels of the first are not the ground under.
struct Compared {
    int most = 0, edges = 0, touched = 0;
};

Compared compare(const juce::Image &filled, const juce::Image &drawn, juce::Colour under)
{
    Compared c;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (filled.getPixelAt(x, y) != under) ++c.touched;
            // Premultiplied, as blended: a nearly clear pixel's colour is not compared alone.
            const juce::PixelARGB a = filled.getPixelAt(x, y).getPixelARGB();
            const juce::PixelARGB b = drawn.getPixelAt(x, y).getPixelARGB();
            int most = 0;
            for (int d : {a.getRed() - b.getRed(), a.getGreen() - b.getGreen(),
                          a.getBlue() - b.getBlue(), a.getAlpha() - b.getAlpha()})
                most = std::max(most, std::abs(d));
            c.most = std::max(c.most, most);
            if (most > 2) ++c.edges;
        }
    return c;
}

juce::Image filled(const juce::AffineTransform &m, double x, double y, const LetLook &look,
                   juce::Colour under)
{
    juce::Image image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(image);
    g.fillAll(under);
    t_jgraphics *context = jgraphics_create_for_graphics(g, &m, side, side);
    EXPECT_NE(nullptr, context);
    if (context) {
        letlook_paint(context, x, y, look);
        jgraphics_destroy(context);
    }
    return image;
}

// Drawn from a picture; drawnAtAll says whether a picture was drawn.
juce::Image pictured(const juce::AffineTransform &m, double x, double y, const LetLook &look,
                     juce::Colour under, bool *drawnAtAll = nullptr)
{
    juce::Image image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(image);
    g.fillAll(under);
    g.setColour(juce::Colours::black);
    const bool drawn = letlook_draw_picture(g, m, x, y, look);
    if (drawnAtAll) *drawnAtAll = drawn;
    return image;
}

class ShapePicturesTest : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(ShapePicturesTest, APictureGivesWhatFillingTheShapesGives)
{
    const juce::Colour let{0xff4f86c6}, dot{0xffe8e8e8}, faded{0x80d9a441};
    const struct {
        const char *name;
        LetLook look;
    } looks[] = {
        {"inlet", {LetLook::lowerHalf, let, dot}},
        {"outlet", {LetLook::upperHalf, let, dot}},
        {"unconnected inlet", {LetLook::lowerHalf, faded, juce::Colour()}},
        {"full", {LetLook::circle, let, dot}},
        {"full unconnected", {LetLook::circle, faded, juce::Colour()}},
        {"enlarged", {LetLook::enlarged, faded, dot}},
        {"enlarged zoomed", {LetLook::enlargedZoomed, let, dot}},
    };
    const double zooms[] = {0.5, 1.0, 1.5, 2.0, 3.0};
    // Whole pixels, halves, odd places, and partly off the image's left edge.
    const juce::Point<float> places[] = {{7.0f, 9.0f}, {7.5f, 9.5f}, {7.3f, 8.71f},
                                         {9.75f, 11.125f}, {-1.6f, 9.0f}};
    for (const auto &l : looks)
        for (double z : zooms)
            for (juce::Point<float> at : places)
                for (juce::Colour under : {ground, juce::Colour()}) {
                    SCOPED_TRACE(std::string(l.name) + " zoom " + std::to_string(z) + " at " +
                                 at.toString().toStdString() +
                                 (under.isTransparent() ? " over nothing" : " over a ground"));
                    // The let's corner at (2, 3) units lands at the place given.
                    const auto m = juce::AffineTransform::scale(float(z)).translated(
                        at.x - float(2 * z), at.y - float(3 * z));
                    bool drawn = false;
                    const juce::Image picture = pictured(m, 2, 3, l.look, under, &drawn);
                    ASSERT_TRUE(drawn);
                    const Compared c = compare(filled(m, 2, 3, l.look, under), picture, under);
                    EXPECT_GT(c.touched, 2) << "the fill drew the let";
                    EXPECT_LE(c.edges, 3) << "most " << c.most;
                    EXPECT_LE(c.most, 32);
                    // The same measure sees a let half a pixel away (where enough of it shows).
                    const Compared off =
                        compare(filled(m, 2 + 0.5 / z, 3, l.look, under), picture, under);
                    if (c.touched > 10) {
                        EXPECT_GT(off.edges, 3);
                    }
                }
}

// A rounded rectangle as a box's background is drawn: numbers are its size, corner and colour.
void paint_rounded(t_jgraphics *g, double x, double y, const ShapePictures::Shape &shape)
{
    const auto &n = shape.numbers;
    jgraphics_new_path(g);
    jgraphics_rectangle_rounded(g, x + 0.5, y + 0.5, n[0] - 1, n[1] - 1, n[2], n[2]);
    jgraphics_set_source_rgba(g, n[3], n[4], n[5], n[6]);
    jgraphics_fill(g);
}

TEST_F(ShapePicturesTest, AnyShapeIsDrawnAsItsFillAndALargeOneIsFilled)
{
    const struct {
        double width, height, corner, zoom;
        juce::Point<float> at;
        bool pictured;
    } cases[] = {
        {30, 16, 4, 1, {5, 7}, true},        {30, 16, 4, 1.5, {5.3f, 7.6f}, true},
        {12.5, 9, 0, 2, {3, 4}, true},       {40, 20, 8, 0.5, {6.25f, 2}, true},
        {400, 400, 4, 1, {0, 0}, false},    {2e6, 2e6, 4, 1, {0, 0}, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " by " + std::to_string(k.height) + " zoom " +
                     std::to_string(k.zoom));
        ShapePictures::Shape shape;
        shape.kind = 9;
        shape.numbers = {k.width, k.height, k.corner, 0.2, 0.7, 0.3, 0.9};
        const juce::Rectangle<float> reach(-1, -1, float(k.width) + 2, float(k.height) + 2);
        const auto m = juce::AffineTransform::scale(float(k.zoom)).translated(k.at);
        juce::Image fill(juce::Image::ARGB, side, side, true), picture = fill.createCopy();
        {
            juce::Graphics g(fill);
            g.fillAll(ground);
            t_jgraphics *context = jgraphics_create_for_graphics(g, &m, side, side);
            ASSERT_NE(nullptr, context);
            paint_rounded(context, 0, 0, shape);
            jgraphics_destroy(context);
        }
        {
            juce::Graphics g(picture);
            g.fillAll(ground);
            g.setColour(juce::Colours::black);
            EXPECT_EQ(k.pictured,
                      ShapePictures::instance()->draw(g, m, 0, 0, shape, reach, paint_rounded));
        }
        const Compared c = compare(fill, picture, ground);
        EXPECT_GT(c.touched, 20);
        if (k.pictured) {
            EXPECT_LE(c.edges, 3) << "most " << c.most;
            EXPECT_LE(c.most, 32);
        } else {
            EXPECT_EQ(0, compare(picture, picture, ground).touched) << "nothing drawn";
        }
    }
}

TEST_F(ShapePicturesTest, EachLookZoomAndPlaceHasAPictureOfItsOwn)
{
    const LetLook blue{LetLook::lowerHalf, juce::Colour(0xff0000ff), juce::Colour()};
    const LetLook red{LetLook::lowerHalf, juce::Colour(0xffff0000), juce::Colour()};
    const auto one = juce::AffineTransform::translation(10.0f, 10.0f);
    // The middle of the half circle's lower part: (3.5, 6) units from the corner.
    const juce::Image first = pictured(one, 0, 0, blue, ground);
    EXPECT_EQ(juce::Colour(0xff0000ff), first.getPixelAt(13, 16));
    const size_t kept = ShapePictures::instance()->size();
    pictured(one, 0, 0, blue, ground);
    EXPECT_EQ(kept, ShapePictures::instance()->size()) << "the same look is drawn from one picture";
    EXPECT_EQ(juce::Colour(0xffff0000), pictured(one, 0, 0, red, ground).getPixelAt(13, 16))
        << "a colour changed";
    const juce::Image twice =
        pictured(juce::AffineTransform::scale(2.0f).translated(10.0f, 10.0f), 0, 0, blue, ground);
    EXPECT_EQ(juce::Colour(0xff0000ff), twice.getPixelAt(17, 21)) << "zoomed: (3.5, 5.5) units";
    EXPECT_EQ(ground, first.getPixelAt(17, 21));
    const juce::Image moved = pictured(one, 0.5, 0, blue, ground);
    EXPECT_NE(first.getPixelAt(10, 15), moved.getPixelAt(10, 15)) << "half a pixel to the right";
    EXPECT_EQ(kept + 3, ShapePictures::instance()->size());
}

TEST_F(ShapePicturesTest, NoPictureWhereItCouldNotMatchAFill)
{
    const LetLook look{LetLook::circle, juce::Colour(0xff0000ff), juce::Colour(0xffffffff)};
    const struct {
        const char *name;
        juce::AffineTransform m;
        float deviceScale;
    } cases[] = {
        {"a rotation", juce::AffineTransform::rotation(0.3f).translated(20.0f, 10.0f), 1.0f},
        {"a zoom of 8", juce::AffineTransform::scale(8.0f), 1.0f},
        {"a mirror", juce::AffineTransform::scale(-1.0f, 1.0f).translated(30.0f, 10.0f), 1.0f},
        {"two device pixels a unit", juce::AffineTransform::translation(10.0f, 10.0f), 2.0f},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        juce::Image image(juce::Image::ARGB, side, side, true);
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(k.deviceScale));
            EXPECT_FALSE(letlook_draw_picture(g, k.m, 0, 0, look));
        }
        const juce::Image clear(juce::Image::ARGB, side, side, true);
        EXPECT_EQ(0, compare(image, clear, juce::Colour()).touched) << "nothing drawn";
    }
}

}  // namespace
