// SPDX-License-Identifier: GPL-3.0-or-later
/* The selection summary over one fixture selection of boxes and cords of every kind it counts,
   in both kinds of patcher, and the canvas snapshot: of only the selection, of an area. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"
#include "support/patchercomponent_access.h"

#include "tests/ui/patcherview/cord/cordbadge_double.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/SelectionSummary.h"

namespace {
namespace selection_summary_test {

using namespace boxmouse_fixture;
using cordbadge_double::Cord;

struct Informed {
    t_object ob;
    double color[4];
};

void *informed_info(t_object *) noexcept
{
    return nullptr;
}

// Declared ahead because the two functions need each other: informed_class takes this one's
// address, and this one allocates from informed_class.
void *informed_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *informed_class()
{
    // The lambda runs on the first call alone, so the class is built and registered once however
    // many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zpinformed", as_method(informed_new), nullptr,
                                  sizeof(Informed), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(informed_info), "info", ZOL_ARG_CANT, 0);
        // The attribute is laid directly over the struct field, so the type, the count of 4 and
        // the offset must change together with color.
        class_addattr(made, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, long(offsetof(Informed, color))));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *informed_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(informed_class());
}

class Summary : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        // Both classes are set up before the make_box calls below, which look for them by name.
        informed_class();
        patcher_fixture::sub_class();
        hiddenBox = box(20, 100);
        object_attr_setlong(hiddenBox, gensym("hidden"), 1);
        object_attr_setlong(hiddenBox, gensym("presentation"), 1);
        deaf = box(120, 100);
        object_attr_setlong(deaf, gensym("ignoreclick"), 1);
        object_attr_setlong(deaf, gensym("background"), 1);
        clicker = mouseBox(220, 100);
        sub = patcher_fixture::make_box(p, "zpsub", 20, 200);
        informed = patcher_fixture::make_box(p, "zpinformed", 120, 200);
        // These two come straight from make_box, so their components are added by hand; selecting
        // a box goes through its component.
        for (t_object *o : {sub, informed}) canvas->addBoxComponent(o);
        bent = connect(hiddenBox, 0, deaf, 0);
        // Two values are one midpoint, x 60 and y 150. This is the one cord expected in
        // cordsWithMidpoints.
        const double mids[] = {60, 150};
        object_attr_setdouble_array(bent, gensym("midpoints"), 2, mids);
        struct Stand {
            char signal, disabled, hidden;
            t_atom_long tap;  // -1: no wiretap
        };
        // The taps 1, 3, 0 and none give three tapped cords. Flag 1 is in 1 and 3, so it counts
        // two; flag 2 is in 3 alone, so it counts one; two taps have some flag set. The first cord
        // is both signal and disabled, the second is the hidden one.
        const Stand stands[] = {{1, 1, 0, 1}, {0, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, -1}};
        for (const Stand &s : stands) {
            Cord *cord = cordbadge_double::make_cord({0, 300, 100, 300});
            cord->signal = s.signal;
            cord->disabled = s.disabled;
            cord->hidden = s.hidden;
            // Zero passes on purpose: a wiretap without flags still makes the cord a tapped one,
            // unlike -1.
            if (s.tap >= 0) {
                auto *tap = cordbadge_double::make_wiretap(1, s.tap);
                taps.push_back(&tap->ob);
                cord->wiretap = &tap->ob;
            }
            canvas->addCordComponent(&cord->ob);
            // Kept in a list because TearDown has to remove and free these cords; bent is not
            // among them.
            standIns.push_back(&cord->ob);
        }
    }
    void TearDown() override
    {
        // Each component goes before the cord it shows. The wiretaps are freed after the cords,
        // which still point to them, and the base class comes last because the canvas is used up
        // to here.
        for (t_object *cord : standIns) {
            canvas->removeCordComponent(cord);
            object_free(cord);
        }
        for (t_object *tap : taps) object_free(tap);
        BoxMouseTest::TearDown();
    }
    void selectAll()
    {
        selectBoxes({hiddenBox, deaf, clicker, sub, informed});
        // A copy, so that adding bent does not put it into the list of cords TearDown frees.
        std::vector<t_object *> cords = standIns;
        cords.push_back(bent);
        for (t_object *cord : cords)
            canvas->getSelectedCords().addToSelection(canvas->findCordComponent(cord));
    }
    t_object *hiddenBox = nullptr, *deaf = nullptr, *clicker = nullptr, *sub = nullptr,
             *informed = nullptr, *bent = nullptr;
    std::vector<t_object *> standIns, taps;
};

TEST_F(Summary, EveryFieldCountsTheFixtureSelection)
{
    // Sub-patchers are counted under the "box" namespace; with another one subpatcherBoxes would
    // be 0, as the next test shows.
    object_attr_setsym(p, gensym("classnamespace"), gensym("box"));
    selectAll();
    const SelectionSummary s = canvas->summariseSelection();
    struct Field {
        const char *name;
        int got, want;
    };
    // Four of the five boxes are clickable because deaf alone has ignoreclick set, and that same
    // box is the one in settableIgnoringBoxes. sameClass is 0 since the selection mixes several
    // box classes.
    const Field fields[] = {
        {"boxCount", s.boxCount, 5},
        {"cordCount", s.cordCount, 5},
        {"hiddenBoxes", s.hiddenBoxes, 1},
        {"hiddenCords", s.hiddenCords, 1},
        {"clickableBoxes", s.clickableBoxes, 4},
        {"settableIgnoringBoxes", s.settableIgnoringBoxes, 1},
        {"backgroundBoxes", s.backgroundBoxes, 1},
        {"colouredBoxes", s.colouredBoxes, 5},  // an object box has "color"
        {"infoBoxes", s.infoBoxes, 1},
        {"fixedWidthBoxes", s.fixedWidthBoxes, 5},  // an object box fits its text
        {"subpatcherBoxes", s.subpatcherBoxes, 1},
        {"presentationBoxes", s.presentationBoxes, 1},
        {"tappedCords", s.tappedCords, 3},
        {"tapFlag1Count", s.tapFlag1Count, 2},
        {"tapFlag2Count", s.tapFlag2Count, 1},
        {"tapFlagsSet", s.tapFlagsSet, 2},
        {"sameClass", s.sameClass, 0},
        {"editingText", s.editingText, 0},
        {"cordsWithMidpoints", s.cordsWithMidpoints, 1},
        {"disabledCords", s.disabledCords, 1},
        {"signalCords", s.signalCords, 1},
        {"dblclickBoxes", s.dblclickBoxes, 2},  // the mouse box and the sub-patcher
    };
    for (const Field &f : fields) {
        // The trace names the field, and EXPECT lets the loop go on, so one run reports all the
        // counts that differ.
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.want, f.got);
    }
}

TEST_F(Summary, SubpatchersAndSameClassDependOnWhatIsSelected)
{
    struct Case {
        const char *name;
        const char *classnamespace;
        std::vector<int> boxes;  // indices into hiddenBox, deaf, clicker, sub, informed
        bool cords;
        int subpatchers, sameClass, editing;
    };
    // With no boxes, sameClass depends on the cords: it is 1 for a selected cord and 0 for an
    // empty selection.
    const Case cases[] = {
        {"box namespace, the sub-patcher", "box", {3}, false, 1, 1, 0},
        {"other namespace, the sub-patcher", "zol", {3}, false, 0, 1, 0},
        {"two boxes of one class", "box", {0, 1}, false, 0, 1, 0},
        {"two classes", "box", {0, 2}, false, 0, 0, 0},
        {"cords only", "box", {}, true, 0, 1, 0},
        {"nothing", "box", {}, false, 0, 0, 0},
        {"a text being edited", "box", {0}, false, 0, 1, 1},
    };
    // The order here gives the indices in Case::boxes their meaning, so {0, 2} is hiddenBox and
    // clicker, which differ in class.
    const t_object *all[] = {hiddenBox, deaf, clicker, sub, informed};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setsym(p, gensym("classnamespace"), gensym(c.classnamespace));
        std::vector<t_object *> chosen;
        for (int i : c.boxes) chosen.push_back(const_cast<t_object *>(all[i]));
        selectBoxes(chosen);
        // The cord chosen by "cords only" would otherwise still be selected in "nothing", which
        // expects sameClass 0.
        canvas->getSelectedCords().deselectAll();
        if (c.cords) canvas->getSelectedCords().addToSelection(canvas->findCordComponent(bent));
        canvas->setEditingBox(c.editing ? comp(hiddenBox) : nullptr);
        const SelectionSummary s = canvas->summariseSelection();
        EXPECT_EQ(c.subpatchers, s.subpatcherBoxes);
        EXPECT_EQ(c.sameClass, s.sameClass);
        EXPECT_EQ(c.editing, s.editingText);
        // The last case edits a text, so without this the box would still be marked as edited when
        // TearDown runs.
        canvas->setEditingBox(nullptr);
    }
}

TEST_F(Summary, ASnapshotOfOnlyTheSelectionLeavesEveryHiddenAsItWas)
{
    selectAll();
    // One visible box is left out of the selection, so the snapshot has something it must not show
    // and whose hidden attribute could change.
    canvas->getSelectedBoxes().deselect(comp(deaf));
    // Holds both values of hidden, 1 for hiddenBox and 0 for deaf, so a snapshot that reset them
    // all to one value would be noticed.
    std::vector<std::pair<t_object *, t_atom_long>> before;
    for (BoxComponent *b : canvas->getBoxComponents())
        before.emplace_back(b->getObject(), object_attr_getlong(b->getObject(), gensym("hidden")));
    for (CordComponent *c : canvas->getCordComponents())
        before.emplace_back(c->getObject(), object_attr_getlong(c->getObject(), gensym("hidden")));
    // Four boxes and five cords at this point; the selection has to survive the snapshot as well.
    const int boxes = canvas->getSelectedBoxes().getNumSelected();
    const int cords = canvas->getSelectedCords().getNumSelected();
    const juce::Image image = canvas->snapshot({}, true, true);
    EXPECT_TRUE(image.isValid());
    for (const auto &[o, hidden] : before) {
        SCOPED_TRACE(object_classname(o)->s_name);
        EXPECT_EQ(hidden, object_attr_getlong(o, gensym("hidden")));
    }
    EXPECT_EQ(boxes, canvas->getSelectedBoxes().getNumSelected());
    EXPECT_EQ(cords, canvas->getSelectedCords().getNumSelected());
    EXPECT_EQ(200, PatcherComponentTestAccess::fadeTime(*canvas));
}

TEST_F(Summary, AnAreaSnapshotAtZoomOneHasTheAreasSizeAndShowsNoSelection)
{
    // Either the zoom is set or it was 1 already. The size checks below compare patcher units with
    // pixels directly, which holds at zoom 1.
    ASSERT_TRUE(canvas->setZoom(1.0) || canvas->transform()->getZoom() == 1.0);
    selectBoxes({clicker});
    const auto r = canvas_fixture::rectOf(clicker);
    // Ten units of margin on each side: a box 50 by 20 would give an area 70 by 40. The margin
    // leaves room for marks drawn around the box.
    const juce::Rectangle<double> area(r[0] - 10, r[1] - 10, r[2] + 20, r[3] + 20);
    const juce::Image image = canvas->snapshot(area, false, false);
    EXPECT_EQ(int(area.getWidth()), image.getWidth());
    EXPECT_EQ(int(area.getHeight()), image.getHeight());
    // Selected, the box looks different on the canvas itself.
    const juce::Rectangle<int> pixels(canvas->contentPixel(area.getTopLeft()),
                                      canvas->contentPixel(area.getBottomRight()));
    // Has to be taken while clicker is still selected, before the lambda below clears the
    // selection. Scale 1 keeps its pixels in step with those of the snapshots.
    const juce::Image marked = canvas->getContent()->createComponentSnapshot(pixels, true, 1.0f);
    // In the snapshot it shows unselected: the same as a snapshot with none.
    const juce::Image plain = [&] {
        canvas->getSelectedBoxes().deselectAll();
        return canvas->snapshot(area, false, false);
    }();
    // Differences are counted first and checked once, so a mismatch gives one failure and not one
    // for each pixel.
    int differing = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != plain.getPixelAt(x, y)) ++differing;
    EXPECT_EQ(0, differing);
    int marks = 0;
    for (int y = 0; y < marked.getHeight(); ++y)
        for (int x = 0; x < marked.getWidth(); ++x)
            if (marked.getPixelAt(x, y) != plain.getPixelAt(x, y)) ++marks;
    // Without this the zero above would prove nothing, since a selection that changed no pixel
    // would pass it too.
    EXPECT_GT(marks, 0);
    // The whole content without an area.
    EXPECT_EQ(canvas->getContent()->getWidth(), canvas->snapshot({}, false, true).getWidth());
}

}  // namespace selection_summary_test
}  // namespace
