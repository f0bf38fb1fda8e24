// SPDX-License-Identifier: GPL-3.0-or-later
/* How an object box looks on a real canvas: the light text of a placeholder box (a class
   that does not exist) reads on its red ground with a contrast ratio of at least 4.5, measured
   from the snapshot. The picture is also written to the PNG <prefix>placeholder.png when
   ZOL_PLACEHOLDER_SHOT names a prefix. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/patcherview/box/BoxComponent.h"
#include "zol_dictionary.h"

namespace {
namespace boxcomponent_placeholderlook_test {

using textfield_fixture::TextfieldTest;

constexpr double boxWidth = 120, boxHeight = 22;

class PlaceholderLook : public TextfieldTest {
protected:
    t_object *objectBox(const char *text, double x, double y)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
        dictionary_appendstring(d, gensym("text"), text);
        t_atom atoms[4];
        const double rect[4] = {x, y, boxWidth, boxHeight};
        for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rect[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, atoms);
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        if (b && !comp(b)) canvas->addBoxComponent(b);
        if (b && comp(b)) comp(b)->updateBounds();
        return b;
    }
    juce::Image snapshot(const std::string &name)
    {
        for (BoxComponent *c : canvas->getBoxComponents()) c->invalidateLayers();
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        if (const char *prefix = std::getenv("ZOL_PLACEHOLDER_SHOT")) {
            juce::File file(juce::String::fromUTF8(prefix) + juce::String(name) + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    }
    // The canvas pixel at a patcher point.
    juce::Colour at(const juce::Image &image, double x, double y) const
    {
        const juce::Point<int> host = canvas->mapFromPatcher({x, y});
        const juce::Point<int> local = canvas->getLocalPoint(canvas->getLayerHost(), host);
        return juce::Colours::white.overlaidWith(image.getPixelAt(local.x, local.y));
    }
    static std::string text(juce::Colour c) { return c.toDisplayString(false).toStdString(); }
};

// The relative luminance of a colour, and the contrast ratio of two.
double luminance(juce::Colour c)
{
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) +
           0.0722 * linear(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(PlaceholderLook, APlaceholdersTextReadsOnItsGround)
{
    t_object *box = objectBox("zol_no_such_class_for_looks 1 2", 40, 40);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(0, reinterpret_cast<t_jbox *>(box)->b_placeholder);
    const juce::Image image = snapshot("placeholder");
    // The ground just inside the right end, past the text; the text is the pixel of the text
    // row that stands out most from it.
    const juce::Colour ground = at(image, 40 + boxWidth - 3, 40 + boxHeight / 2);
    double best = 1.0;
    juce::Colour ink = ground;
    for (double x = 44; x < 40 + boxWidth - 8; x += 1)
        for (double y = 40 + 5; y < 40 + boxHeight - 5; y += 1) {
            const juce::Colour c = at(image, x, y);
            if (contrast(c, ground) > best) {
                best = contrast(c, ground);
                ink = c;
            }
        }
    EXPECT_GE(best, 4.5) << "text " << text(ink) << " on " << text(ground);
}

}  // namespace boxcomponent_placeholderlook_test
}  // namespace
