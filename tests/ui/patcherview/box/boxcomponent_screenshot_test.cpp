// SPDX-License-Identifier: GPL-3.0-or-later
/* A whole unlocked patcher at zoom 1 and 2, snapshot of the canvas with its box and cord
   layers: a selected box, a selected cord whose ends show enlarged, a box under a drag and a
   bordered box; object boxes' bands on a dark theme; the letters of object boxes and comments
   in the colours of their style chain. The pixels are checked at named places on the boxes;
   each picture is also written to a PNG named from the prefix ZOL_BOXCOMPONENT_SHOT gives. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/colors/defaultstyle_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "support/style_chain.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace boxcomponent_screenshot_test {

using textfield_fixture::TextfieldTest;

class BoxComponentPicture : public TextfieldTest {
protected:
    static t_jbox *record(t_object *b) { return reinterpret_cast<t_jbox *>(b); }
    t_object *objectBox(const char *text, double x, double y)
    {
        t_object *b = patcher_fixture::make_box(p, text, x, y);
        if (!comp(b)) canvas->addBoxComponent(b);
        return b;
    }
    // The canvas pixel at a patcher point, as seen over the window's white.
    juce::Colour at(const juce::Image &image, double x, double y) const
    {
        const juce::Point<int> host = canvas->mapFromPatcher({x, y});
        const juce::Point<int> local = canvas->getLocalPoint(canvas->getLayerHost(), host);
        return juce::Colours::white.overlaidWith(image.getPixelAt(local.x, local.y));
    }
    static bool differs(juce::Colour a, juce::Colour b, int by = 40)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                   std::abs(a.getBlue() - b.getBlue()) >
               by;
    }
};

TEST_F(BoxComponentPicture, AnUnlockedPatcherWithItsMarksAtZoomOneAndTwo)
{
    t_object *selected = objectBox("zptest selected", 40, 40);
    t_object *target = objectBox("zptest target", 60, 150);
    t_object *dropped = boxOf("zptextbox", "drop here", 220, 40);
    t_object *bordered = boxOf("zptextbox", "bordered", 220, 150);
    record(dropped)->b_hilitedragging = 1;
    record(bordered)->b_border = 1;
    jpatcher_connectboxes(p, selected, 0, target, 0);
    t_object *cord = jpatcher_get_firstline(p);
    ASSERT_NE(nullptr, cord);
    if (!canvas->findCordComponent(cord)) canvas->addCordComponent(cord);
    canvas->getSelectedBoxes().addToSelection(comp(selected));
    t_atom a;
    atom_setobj(&a, cord);
    canvas->setCordSelection(1, &a);
    canvas->findCordComponent(cord)->showEndNumbers(true);
    ASSERT_EQ(0, comp(target)->getHighlightedLet(false)) << "the selected cord's inlet end";

    const char *prefix = std::getenv("ZOL_BOXCOMPONENT_SHOT");
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        object_attr_setfloat(view, gensym("zoomfactor"), zoom);
        for (BoxComponent *c : canvas->getBoxComponents()) {
            c->updateBounds();
            c->invalidateLayers();
        }
        canvas->findCordComponent(cord)->reposition();
        canvas->setSize(int(420 * zoom), int(260 * zoom));
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        const juce::Colour ground = at(image, 400, 250);

        // The selection outline just outside the selected box's left edge.
        EXPECT_TRUE(differs(ground, at(image, 40 - 1, 50))) << "selection outline";
        // The drop highlight inside the dragged-over box's edge, the border on the other's.
        EXPECT_TRUE(differs(at(image, 220 + 25, 40 + 10), at(image, 220 + 3, 40 + 10), 20))
            << "drop highlight";
        EXPECT_TRUE(differs(at(image, 220 + 25, 150 + 10), at(image, 220 + 0.5, 150 + 10), 20))
            << "border";

        if (!prefix) continue;
        juce::File file(juce::String::fromUTF8(prefix) + juce::String(int(zoom)) + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    object_attr_setfloat(view, gensym("zoomfactor"), 1.0);
    canvas->getSelectedBoxes().deselectAll();
}

// Inlet and outlet boxes inside a sub-patcher, made there and read from a document, show
// their triangles in the sub-patcher's own view, unlocked and locked: the inlet's low in its
// box, the outlet's high, each apart from the box's ground. The picture goes to <prefix>lets.png when ZOL_BOXCOMPONENT_SHOT
// names a prefix.
TEST_F(BoxComponentPicture, InletAndOutletBoxesShowInsideASubPatcher)
{
    const std::string read = R"({"patcher": {"fileversion": 1, "rect": [0, 0, 300, 200], "boxes": [)"
        R"({"box": {"id": "obj-1", "zolclass": "newobj", "text": "p read",)"
        R"( "patching_rect": [20.0, 20.0, 60.0, 22.0], "patcher": {"fileversion": 1,)"
        R"( "rect": [0, 0, 300, 200], "boxes": [)"
        R"({"box": {"id": "obj-1", "zolclass": "inlet", "patching_rect": [40.0, 40.0, 30.0, 30.0]}},)"
        R"({"box": {"id": "obj-2", "zolclass": "outlet", "patching_rect": [40.0, 120.0, 30.0, 30.0]}})"
        R"(], "lines": []}}}], "lines": []}})";
    t_object *fromFile = from_text(read);
    ASSERT_NE(nullptr, fromFile);
    t_object *madeBox = patcher_fixture::make_box(p, "p made", 20, 20);
    ASSERT_NE(nullptr, madeBox);
    t_object *made = jbox_get_object(madeBox);
    for (const char *kind : {"inlet", "outlet"}) {
        t_object *b = patcher_fixture::make_box(made, "", 40, kind[0] == 'i' ? 40 : 120, nullptr, kind);
        ASSERT_NE(nullptr, b) << kind;
        double r[4] = {40, kind[0] == 'i' ? 40.0 : 120.0, 30, 30};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    }
    const char *prefix = std::getenv("ZOL_BOXCOMPONENT_SHOT");
    for (t_object *sub : {made, jbox_get_object(jpatcher_get_firstobject(fromFile))}) {
        SCOPED_TRACE(sub == made ? "made in the sub-patcher" : "read from a document");
        ASSERT_TRUE(jpatcher_is(sub));
        t_atom a[2];
        atom_setobj(&a[0], sub);
        atom_setsym(&a[1], gensym(""));
        t_object *inner = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        ASSERT_NE(nullptr, inner);
        PatcherComponent *shown = reinterpret_cast<PatcherView *>(inner)->canvas;
        for (const long locked : {0L, 1L}) {
            SCOPED_TRACE(locked ? "locked" : "unlocked");
            object_attr_setlong(inner, gensym("locked"), locked);
            shown->setSize(300, 200);
            for (BoxComponent *c : shown->getBoxComponents()) c->updateBounds();
            const juce::Image image = shown->createComponentSnapshot(shown->getLocalBounds());
            auto pixel = [&](double x, double y) {
                const juce::Point<int> host = shown->mapFromPatcher({x, y});
                const juce::Point<int> local = shown->getLocalPoint(shown->getLayerHost(), host);
                return juce::Colours::white.overlaidWith(image.getPixelAt(local.x, local.y));
            };
            // Against the box's own corner, clear of the triangle and the number.
            EXPECT_TRUE(differs(pixel(40 + 2, 40 + 2), pixel(40 + 15, 40 + 21)))
                << "the inlet's triangle";
            EXPECT_TRUE(differs(pixel(40 + 2, 120 + 27), pixel(40 + 15, 120 + 6)))
                << "the outlet's triangle";
            if (prefix && sub == made && !locked) {
                juce::File file(juce::String::fromUTF8(prefix) + "lets.png");
                file.deleteFile();
                juce::FileOutputStream out(file);
                ASSERT_TRUE(out.openedOk());
                juce::PNGImageFormat().writeImageToStream(image, out);
            }
        }
        object_free(inner);
    }
}

// On a dark theme an object box that never chose a colour shows the theme's accent in its two
// bands, not white; a box whose colour was set to white keeps it. Both bands are read in the
// middle of the box, clear of its lets, locked and unlocked. The picture goes to
// <prefix>dark.png when ZOL_BOXCOMPONENT_SHOT names a prefix.
TEST_F(BoxComponentPicture, ObjectBoxBandsTakeTheThemesAccent)
{
    const juce::Colour accent(60, 62, 66);
    const double accent_rgba[4] = {accent.getFloatRed(), accent.getFloatGreen(),
                                   accent.getFloatBlue(), 1.0};
    style_chain::ThemedKey theme("accentcolor", accent_rgba);
    // The dark theme's patcher ground, so the picture shows the bands as a user sees them.
    for (const char *ground : {"editing_bgcolor", "locked_bgcolor"}) {
        const double dark[4] = {0.1, 0.1, 0.11, 1.0};
        object_attr_setdouble_array(p, gensym(ground), 4, const_cast<double *>(dark));
    }
    t_object *themed = objectBox("zptest themed", 40, 40);
    t_object *white = objectBox("zptest white", 40, 100);
    const double own[4] = {1.0, 1.0, 1.0, 1.0};
    object_attr_setdouble_array(white, gensym("color"), 4, const_cast<double *>(own));
    const char *prefix = std::getenv("ZOL_BOXCOMPONENT_SHOT");
    for (const long locked : {0L, 1L}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        lock(locked != 0);
        canvas->setSize(300, 160);
        for (BoxComponent *c : canvas->getBoxComponents()) {
            c->updateBounds();
            c->invalidateLayers();
        }
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        for (t_object *b : {themed, white}) {
            const double *r = record(b)->b_patching_rect;
            SCOPED_TRACE(b == themed ? "themed box" : "box with its own white");
            const juce::Colour want = b == themed ? accent : juce::Colours::white;
            const double middle = r[0] + r[2] / 2;
            EXPECT_FALSE(differs(want, at(image, middle, r[1] + 1), 6)) << "top band";
            EXPECT_FALSE(differs(want, at(image, middle, r[1] + r[3] - 2), 6)) << "bottom band";
        }
        if (prefix && !locked) {
            juce::File file(juce::String::fromUTF8(prefix) + "dark.png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    lock(false);
}

// The letters of an object box and of a comment in the colour their style chain gives, as a
// user sees them on the canvas: the built-in default style (light letters on the object box's
// dark body, dark ones on the light patcher ground), a dark theme (a dark ground, and the
// default style's colours as the theme gives them: the comment's letters light), the patcher's
// style, and a colour set on the box. Each row's letters stand apart from the ground they are
// drawn on. The picture goes to <prefix>text-<row>.png when ZOL_BOXCOMPONENT_SHOT names a
// prefix.
TEST_F(BoxComponentPicture, TextTakesTheColourOfItsStyleChain)
{
    jbox_initclasses();  // the comment among them, whichever test ran first
    using style_chain::ThemedKey;
    auto rgba = [](juce::Colour c) {
        return std::array<double, 4>{c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0};
    };
    const juce::Colour light(235, 234, 238), lightGround(224, 224, 219), darkGround(26, 26, 28);
    const juce::Colour amber(250, 190, 60), mint(120, 230, 140), leaf(20, 90, 40),
        own(255, 80, 80);
    struct Case {
        const char *name;
        const char *zolclass;
        const char *key;            // the style key the class's text colour follows
        bool dark;                  // the dark theme: dark ground, the theme's text colours
        const juce::Colour *style;  // the patcher's style gives this colour, or none
        const juce::Colour *set;    // set on the box, or none
        juce::Colour want;
        juce::Colour under;         // what the letters are drawn on
    };
    const juce::Colour body(51, 51, 51);  // the object box's own dark body
    const Case cases[] = {
        {"object-default", "newobj", "textcolor_inverse", false, nullptr, nullptr, light, body},
        {"object-dark", "newobj", "textcolor_inverse", true, nullptr, nullptr, amber, body},
        {"object-style", "newobj", "textcolor_inverse", false, &mint, nullptr, mint, body},
        {"object-own", "newobj", "textcolor_inverse", true, &mint, &own, own, body},
        {"comment-default", "comment", "textcolor", false, nullptr, nullptr, juce::Colours::black,
         lightGround},
        {"comment-dark", "comment", "textcolor", true, nullptr, nullptr, light, darkGround},
        {"comment-style", "comment", "textcolor", false, &leaf, nullptr, leaf, lightGround},
        {"comment-own", "comment", "textcolor", true, &leaf, &own, own, darkGround},
    };
    const char *prefix = std::getenv("ZOL_BOXCOMPONENT_SHOT");
    lock(true);
    double y = 10;  // each row's box in a place of its own, clear of the last row's picture
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        y += 30;
        std::array<double, 4> ground = rgba(c.dark ? darkGround : lightGround);
        for (const char *name : {"editing_bgcolor", "locked_bgcolor"})
            object_attr_setdouble_array(p, gensym(name), 4, ground.data());
        // A dark theme gives the object box's text its own colour and the comment light text.
        const std::array<double, 4> inverse_rgba = rgba(amber), comment_rgba = rgba(light);
        std::unique_ptr<ThemedKey> inverse(
            c.dark ? new ThemedKey("textcolor_inverse", inverse_rgba.data()) : nullptr);
        std::unique_ptr<ThemedKey> comments(
            c.dark ? new ThemedKey("textcolor", comment_rgba.data()) : nullptr);
        if (c.style)
            style_chain::give_patcher_style(p, "zbcpaper", c.key, rgba(*c.style).data());
        t_object *b = std::string(c.zolclass) == "newobj"
                          ? objectBox("zptest WWWWWWWW", 40, y)
                          : boxOf("comment", "WWWWWWWW", 40, y);
        ASSERT_NE(nullptr, b);
        if (c.set) {
            std::array<double, 4> mine = rgba(*c.set);
            object_attr_setdouble_array(b, gensym("textcolor"), 4, mine.data());
        }
        canvas->setSize(300, 300);
        for (BoxComponent *component : canvas->getBoxComponents()) {
            component->updateBounds();
            component->invalidateLayers();
        }
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        const double *r = record(b)->b_patching_rect;
        int letters = 0, far = 0;
        for (double row = r[1] + 5; row < r[1] + r[3] - 5; ++row)  // clear of the bars
            for (double x = r[0] + 3; x < r[0] + r[2] - 3; ++x) {
                const juce::Colour seen = at(image, x, row);
                letters += differs(c.want, seen, 24) ? 0 : 1;
                far += differs(c.under, seen, 24) ? 1 : 0;
            }
        EXPECT_GT(letters, 10) << "letters in the wanted colour";
        EXPECT_GT(far, 10) << "the letters stand apart from what they are drawn on";
        EXPECT_TRUE(differs(c.want, c.under, 150)) << "readable";
        if (prefix) {
            juce::File file(juce::String::fromUTF8(prefix) + "text-" + c.name + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(p, b));
        EXPECT_EQ(nullptr, comp(b)) << "the next row's picture shows its box alone";
        if (c.style) object_attr_setsym(p, gensym("style"), gensym(""));
    }
    lock(false);
}

}  // namespace boxcomponent_screenshot_test
}  // namespace
