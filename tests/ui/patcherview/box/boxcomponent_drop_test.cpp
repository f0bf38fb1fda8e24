// SPDX-License-Identifier: GPL-3.0-or-later
/* Drags onto real box components and a real patcher view, driven by the toolkit's drag and
   drop calls: a box asked about a dragged attribute outlines itself while the drag is over it
   (checked on the snapshot's pixels) and, on the drop, gets a message box connected into its
   inlet; a box offering nothing is left to the canvas; a text file dropped on the canvas
   becomes a box at the drop point, and real sound, picture and script files become the boxes
   their kinds ask for. With ZOL_DROP_SHOT set the picture of a drag in progress
   beside boxes made by earlier drops is written to that PNG file. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "support/drag_items.h"
#include "support/temp_folder.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jdrag.h"
#include "zol_patcheraccess.h"

namespace {
namespace boxcomponent_drop_test {

using textfield_fixture::TextfieldTest;

class BoxDropTarget : public TextfieldTest {
protected:
    void TearDown() override
    {
        drag_items::finish();
        TextfieldTest::TearDown();
    }
    t_object *objectBox(const char *text, double x, double y)
    {
        t_object *b = patcher_fixture::make_box(p, text, x, y);
        if (!comp(b)) canvas->addBoxComponent(b);
        comp(b)->updateBounds();
        return b;
    }
    // The canvas pixel at a patcher point, over the window's white.
    juce::Colour at(const juce::Image &image, double x, double y) const
    {
        const juce::Point<int> host = canvas->mapFromPatcher({x, y});
        const juce::Point<int> local = canvas->getLocalPoint(canvas->getLayerHost(), host);
        return juce::Colours::white.overlaidWith(image.getPixelAt(local.x, local.y));
    }
    juce::Image snapshot() { return canvas->createComponentSnapshot(canvas->getLocalBounds()); }
    static juce::DragAndDropTarget::SourceDetails over(BoxComponent *c, t_object *drag)
    {
        return {juce::var(juce::String(jdrag_pointerstring(drag))), nullptr,
                c->getLocalBounds().getCentre()};
    }
    std::vector<t_object *> boxes()
    {
        std::vector<t_object *> out;
        t_linklist *list = jpatcher_boxlist(p);
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i)
            out.push_back(static_cast<t_object *>(linklist_getindex(list, i)));
        return out;
    }
};

TEST_F(BoxDropTarget, AnAttributeDragOutlinesTheBoxAndTheDropConnectsAMessageBox)
{
    t_object *target = objectBox("zptest target", 60, 150);
    BoxComponent *c = comp(target);
    ASSERT_NE(nullptr, c);
    t_object *drag = drag_items::start_named("attribute", {"presentation"});
    const juce::Colour edgeBefore = at(snapshot(), 60 + 3, 150 + 10);

    ASSERT_TRUE(c->isInterestedInDragSource(over(c, drag)));
    EXPECT_EQ(std::vector<std::string>{"drag_attr_connectmessage"}, drag_items::actions(drag));
    c->itemDragEnter(over(c, drag));
    EXPECT_FALSE(c->isPolling());
    c->invalidateLayers();  // the cached picture of the box is redrawn on the next paint
    const juce::Colour edge = at(snapshot(), 60 + 3, 150 + 10);
    EXPECT_NE(edgeBefore, edge) << "the hover outline";
    EXPECT_GT(edge.getBlue(), edge.getRed()) << "drawn in blue";

    c->itemDropped(over(c, drag));
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(target)->b_hilitedragging);
    c->invalidateLayers();
    EXPECT_EQ(edgeBefore, at(snapshot(), 60 + 3, 150 + 10)) << "the outline is gone";
    t_object *cord = jpatcher_get_firstline(p);
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(target, jpatchline_get_box2(cord));
    EXPECT_EQ(0, jpatchline_get_inletnum(cord));
    double r[4] = {};
    object_attr_getdouble_array(jpatchline_get_box1(cord), gensym("patching_rect"), 4, r);
    EXPECT_EQ(60, r[0]);
    EXPECT_EQ(110, r[1]);
}

TEST_F(BoxDropTarget, ABoxOfferingNothingLeavesTheDragToTheCanvas)
{
    t_object *target = objectBox("zptest plain", 60, 60);
    BoxComponent *c = comp(target);
    t_object *drag = drag_items::start_named("object", {"zptest"});
    EXPECT_FALSE(c->isInterestedInDragSource(over(c, drag)));
    const juce::DragAndDropTarget::SourceDetails onCanvas{
        juce::var(juce::String(jdrag_pointerstring(drag))), nullptr, {300, 250}};
    EXPECT_TRUE(canvas->isInterestedInDragSource(onCanvas));
    canvas->itemDropped(onCanvas);
    const auto made = boxes();
    ASSERT_EQ(2u, made.size()) << "the canvas's patcher made the new object";
    // The new object box opens for editing with the class name typed.
    BoxComponent *opened = comp(made[0] == target ? made[1] : made[0]);
    ASSERT_NE(nullptr, opened);
    ASSERT_TRUE(opened->isEditingText());
    TextfieldComponent *field = opened->getTextfieldComponent();
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, field->getEditor());
    EXPECT_EQ(juce::String("zptest"), field->getEditor()->getText());
}

TEST_F(BoxDropTarget, ATextFileDroppedOnTheCanvasBecomesABoxAtTheDropPoint)
{
    TempFolder folder;
    folder.addFile("words.txt", "hello");
    juce::Array<juce::String> names;
    names.add(juce::String(folder.at("words.txt")));
    const juce::StringArray files(names);
    ASSERT_TRUE(canvas->isInterestedInFileDrag(files));
    const auto pixel = canvas->getLocalPoint(canvas->getLayerHost(),
                                             canvas->mapFromPatcher({200, 120}));
    canvas->filesDropped(files, pixel.x, pixel.y);
    const auto made = boxes();
    ASSERT_EQ(1u, made.size());
    double r[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, r);
    EXPECT_NEAR(200, r[0], 1);
    EXPECT_NEAR(120, r[1], 1);
}

// The text a box was made with, as it would be saved, else its class.
std::string madeFrom(t_object *box)
{
    t_dictionary *d = dictionary_new();
    object_method(box, gensym("appendtodictionary"), d);
    const char *text = nullptr;
    t_symbol *zolclass = nullptr;
    dictionary_getstring(d, gensym("text"), &text);
    dictionary_getsym(d, gensym("zolclass"), &zolclass);
    std::string out = text && *text ? text : zolclass ? zolclass->s_name : "";
    object_free(d);
    return out;
}

TEST_F(BoxDropTarget, RealFilesDroppedOnTheCanvasBecomeTheBoxesOfTheirKinds)
{
    struct Case {
        const char *name;
        std::string bytes;
        const char *made;  // with the path where it holds %
    };
    const Case cases[] = {
        {"beat.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "playlist~ @autochan 1 @sources %"},
        {"face.png", std::string("\x89PNG\r\n\x1a\n", 8), "stillimage"},
        {"tool.js", "post(1);\n", "scriptobjui"},
        {"words.txt", "hello", "text %"},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = boxes();
        folder.addFile(c.name, c.bytes);
        juce::Array<juce::String> names;
        names.add(juce::String(folder.at(c.name)));
        const juce::StringArray files(names);
        ASSERT_TRUE(canvas->isInterestedInFileDrag(files));
        const auto pixel = canvas->getLocalPoint(canvas->getLayerHost(),
                                                 canvas->mapFromPatcher({150, 100}));
        canvas->filesDropped(files, pixel.x, pixel.y);
        std::vector<t_object *> made;
        for (t_object *b : boxes())
            if (std::find(before.begin(), before.end(), b) == before.end()) made.push_back(b);
        ASSERT_EQ(1u, made.size());
        std::string want = c.made;
        if (const auto at = want.find('%'); at != std::string::npos)
            want.replace(at, 1, folder.at(c.name));
        EXPECT_EQ(want, madeFrom(made[0]));
    }
}

TEST_F(BoxDropTarget, PictureOfADragOverABoxBesideEarlierDrops)
{
    // Earlier drops: a message box connected to the first box, and a folder object.
    t_object *first = objectBox("zptest first", 40, 120);
    t_object *drag = drag_items::start_named("message", {"int"});
    comp(first)->isInterestedInDragSource(over(comp(first), drag));
    comp(first)->itemDropped(over(comp(first), drag));
    t_object *files = drag_items::start_named("folder", {"/tmp/sounds"});
    jdrag_clearactions(files);
    object_method(p, gensym("acceptsdrag"), files, view);
    object_method(p, gensym("dragdrop"), files, view, nullptr, reinterpret_cast<void *>(40),
                  reinterpret_cast<void *>(200));
    for (t_object *b : boxes())
        if (!comp(b)) canvas->addBoxComponent(b);
    // The attribute drag in progress over the second box.
    t_object *hovered = objectBox("zptest hovered", 240, 120);
    t_object *attribute = drag_items::start_named("attribute", {"presentation"});
    comp(hovered)->isInterestedInDragSource(over(comp(hovered), attribute));
    comp(hovered)->itemDragEnter(over(comp(hovered), attribute));
    for (BoxComponent *c : canvas->getBoxComponents()) {
        c->updateBounds();
        c->invalidateLayers();
    }
    const juce::Image image = snapshot();
    EXPECT_GT(at(image, 240 + 3, 130).getBlue(), at(image, 240 + 3, 130).getRed());
    std::string classes;
    for (t_object *b : boxes()) classes += std::string(object_classname(b)->s_name) + " ";
    EXPECT_EQ(4u, boxes().size()) << classes;
    if (const char *file = std::getenv("ZOL_DROP_SHOT")) {
        juce::File out(juce::String::fromUTF8(file));
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    comp(hovered)->itemDragExit(over(comp(hovered), attribute));
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(hovered)->b_hilitedragging);
}

}  // namespace boxcomponent_drop_test
}  // namespace
