// SPDX-License-Identifier: GPL-3.0-or-later
/* Duplicating from the canvas: copies become the selection, a move of the copies becomes the
   offset of the next duplicate, "constrainduplicates" refuses an offset that leaves the view,
   and nothing happens in a locked view. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"

#include <cstdlib>

#include "zol_prefs.h"

namespace {
namespace canvas_duplicate_test {

using namespace boxmouse_fixture;

class Duplicate : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        saved = preferences_getlong("constrainduplicates");
    }
    void TearDown() override
    {
        preferences_setlong("constrainduplicates", int32_t(saved));
        BoxMouseTest::TearDown();
    }
    t_object *onlySelected()
    {
        SelectedComponentSet &set = canvas->getSelectedBoxes();
        return set.getNumSelected() == 1 ? set.getSelectedItem(0)->getObject() : nullptr;
    }
    void moveTo(t_object *box, double x, double y)
    {
        auto r = canvas_fixture::rectOf(box);
        r[0] = x;
        r[1] = y;
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r.data());
    }
    juce::Point<double> at(t_object *box) const
    {
        const auto r = canvas_fixture::rectOf(box);
        return {r[0], r[1]};
    }
    t_atom_long saved = 0;
};

TEST_F(Duplicate, MovedCopiesSetTheOffsetOfTheNextDuplicate)
{
    preferences_setlong("constrainduplicates", 0);
    selectBoxes({a});
    canvas->duplicateCommand();
    t_object *first = onlySelected();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(a, first);
    EXPECT_NE(nullptr, canvas->findBoxComponent(first));
    moveTo(first, at(a).x + 30, at(a).y + 40);
    t_object *previous = first;
    for (int generation = 2; generation <= 3; ++generation) {
        SCOPED_TRACE(generation);
        canvas->duplicateCommand();
        t_object *next = onlySelected();
        ASSERT_NE(nullptr, next);
        ASSERT_NE(previous, next);
        EXPECT_EQ(at(previous) + juce::Point<double>(30, 40), at(next));
        previous = next;
    }
}

TEST_F(Duplicate, KeepingCopiesInViewRefusesAnOffsetThatLeavesIt)
{
    struct Case {
        int constrain;
        bool offsetUsed;
    };
    const Case cases[] = {{0, true}, {1, false}};
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constrain);
        preferences_setlong("constrainduplicates", c.constrain);
        t_object *original = box(20, y);
        y += 60;
        selectBoxes({original});
        canvas->duplicateCommand();
        t_object *first = onlySelected();
        ASSERT_NE(nullptr, first);
        // Far to the right: the same step again ends beyond the visible area.
        const juce::Rectangle<double> visible = canvas->visibleCanvasRect();
        moveTo(first, at(original).x + visible.getWidth() - 40, at(original).y);
        canvas->duplicateCommand();
        t_object *second = onlySelected();
        ASSERT_NE(nullptr, second);
        const juce::Point<double> step = at(second) - at(first);
        EXPECT_EQ(c.offsetUsed, step == at(first) - at(original));
        EXPECT_EQ(c.offsetUsed, !visible.contains(at(second)));
    }
}

TEST_F(Duplicate, ALockedViewDuplicatesNothing)
{
    view->locked = 1;
    canvas->refreshMode();
    selectBoxes({a});
    const size_t before = patcher_fixture::boxes_of(p).size();
    canvas->duplicateCommand();
    EXPECT_EQ(before, patcher_fixture::boxes_of(p).size());
    view->locked = 0;
    canvas->refreshMode();
}

// Three generations of copies, each 30 right and 40 down from the one before. Box components
// draw no box of their own yet, so the picture outlines each component where the canvas put
// it over the canvas's own image; it goes to the PNG named by ZOL_DUPLICATE_SHOT when set.
TEST_F(Duplicate, ThreeGenerationsShowAtTheRememberedOffset)
{
    preferences_setlong("constrainduplicates", 0);
    canvas->setSize(320, 260);
    const juce::Point<double> o = canvas->visiblePatcherArea().getPosition();
    t_object *first = box(o.x + 20, o.y + 20);
    selectBoxes({first});
    canvas->duplicateCommand();
    moveTo(onlySelected(), o.x + 50, o.y + 60);
    canvas->findBoxComponent(onlySelected())->updateBounds();
    canvas->duplicateCommand();
    canvas->duplicateCommand();
    juce::Image shot(juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
    {
        juce::Graphics g(shot);
        g.drawImageAt(canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f), 0, 0);
        for (BoxComponent *c : canvas->getBoxComponents()) {
            if (c->getObject() == a || c->getObject() == b || c->getObject() == this->c) continue;
            const juce::Rectangle<int> r = canvas->getLocalArea(
                c->getParentComponent(), c->getBounds().reduced(c->marginPixels()));
            g.setColour(juce::Colour(0xFFF0F0F0));
            g.fillRect(r);
            g.setColour(c->isSelected() ? juce::Colour(0xFF3366CC) : juce::Colour(0xFF333333));
            g.drawRect(r, 1);
        }
    }
    auto pixelAt = [&](double x, double y) {
        const juce::Point<int> at = canvas->getLocalPoint(canvas->getLayerHost(),
                                                          canvas->mapFromPatcher({x, y}));
        return shot.getPixelAt(at.x, at.y);
    };
    const juce::Colour frame(0xFF333333), selected(0xFF3366CC);
    struct Place {
        const char *name;
        double x, y;
        juce::Colour want;
    };
    // The frame's top-left corner of each generation; the last is selected.
    const Place places[] = {{"original", 20, 20, frame},
                            {"first copy, moved", 50, 60, frame},
                            {"second generation", 80, 100, frame},
                            {"third generation", 110, 140, selected}};
    for (const Place &at : places) {
        SCOPED_TRACE(at.name);
        EXPECT_EQ(at.want, pixelAt(o.x + at.x, o.y + at.y));
    }
    // Where a copy would stand had the offset not been remembered (15 from the moved copy).
    EXPECT_NE(frame, pixelAt(o.x + 65 + 49, o.y + 75 + 19));
    EXPECT_NE(selected, pixelAt(o.x + 65 + 49, o.y + 75 + 19));
    if (const char *path = std::getenv("ZOL_DUPLICATE_SHOT")) {
        juce::File file(juce::String::fromUTF8(path));
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

}  // namespace canvas_duplicate_test
}  // namespace
