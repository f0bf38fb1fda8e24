// SPDX-License-Identifier: GPL-3.0-or-later
/* Stacking changes made many at once in a batch leave each layer in the order the changes one
   by one leave it, a kept picture of the layer shows the new order, and a change of many cords'
   selection stacks the cords and their handles as selecting them one by one does. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <map>
#include <memory>
#include <string>

#include "ui/patcherview/overlays/PaintedHandles.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"

namespace {
namespace layer_order_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;
using patcher_fixture::send_typed;

// Four children of a layer (0 to 3, back to front) and two more not yet in it (4 and 5).
struct Stack {
    explicit Stack(bool onTop)
    {
        layer.setBounds(0, 0, 100, 100);
        layer.setVisible(true);  // repaints reach its kept image only while it shows
        for (int i = 0; i < 6; ++i) {
            children.push_back(std::make_unique<juce::Component>(std::to_string(i)));
            children.back()->setBounds(10 * i, 0, 20, 20);
            if (i < 4) layer.addAndMakeVisible(*children.back());
        }
        children[3]->setAlwaysOnTop(onTop);
    }
    std::string order() const
    {
        std::string names;
        for (juce::Component *c : layer.getChildren()) names += c->getName().toStdString();
        return names;
    }
    PatcherLayerComponent layer;
    std::vector<std::unique_ptr<juce::Component>> children;
};

// 'f' brings a child to the front, 'b' adds one at the back, 'd' gives it up to be deleted,
// 'x' deletes it at once.
void run(Stack &s, const std::string &steps)
{
    for (size_t i = 0; i + 1 < steps.size(); i += 2) {
        std::unique_ptr<juce::Component> &child = s.children[size_t(steps[i + 1] - '0')];
        if (steps[i] == 'f') layer_order::bringToFront(*child);
        if (steps[i] == 'b') layer_order::addAtBack(s.layer, *child);
        if (steps[i] == 'd') layer_order::deleteChild(std::move(child));
        if (steps[i] == 'x') child.reset();
    }
}

// The repaints that reach the layer, as its kept image would hear them.
struct Asked : juce::CachedComponentImage {
    explicit Asked(juce::RectangleList<int> *areas) : areas(areas) {}
    void paint(juce::Graphics &) override {}
    bool invalidateAll() override { return true; }
    bool invalidate(const juce::Rectangle<int> &area) override
    {
        areas->add(area);
        return true;
    }
    void releaseResources() override {}
    juce::RectangleList<int> *areas;
};

TEST(LayerOrder, ABatchLeavesWhatOneByOneLeaves)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name;
        std::string steps;
        bool onTop;  // child 3 kept on top
        std::string want;
    };
    const Case cases[] = {
        {"three to the front", "f1f0f2", false, "3102"},
        {"one twice: the last holds", "f1f2f1", false, "0321"},
        {"two added at the back", "b4b5", false, "540123"},
        {"added at the back, then to the front", "b4f0b5f4", false, "512304"},
        {"a child added again stays", "b2", false, "0123"},
        {"the front one to the front", "f3", false, "0123"},
        {"one deleted on the way", "f1f2x1", false, "032"},
        {"one given up on the way", "f1d2f0", false, "310"},
        {"one given up, then one added at the back", "d0b5f2", false, "5132"},
        {"a child kept on top", "f0b4f1", true, "42013"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stack single(c.onTop), batched(c.onTop);
        run(single, c.steps);
        juce::RectangleList<int> asked;
        batched.layer.setCachedComponentImage(new Asked(&asked));  // owned by the layer
        {
            const layer_order::Batch outer;
            const layer_order::Batch inner;  // nested: only the outer one's end counts
            run(batched, c.steps);
            if (!c.onTop && c.want != "0123") {
                EXPECT_NE(c.want, batched.order());
            }
        }
        EXPECT_EQ(c.want, single.order());
        EXPECT_EQ(c.want, batched.order());
        // Every child brought to the front is repainted where it stands.
        for (size_t i = 0; i < c.steps.size() && c.want != "0123"; i += 2) {
            const juce::Component *child = batched.children[size_t(c.steps[i + 1] - '0')].get();
            if (c.steps[i] == 'f' && child) {
                EXPECT_TRUE(asked.containsRectangle(child->getBoundsInParent()));
            }
        }
        batched.layer.setCachedComponentImage(nullptr);
    }
}

// Two filled squares, the second over the first where they meet.
struct Square : juce::Component {
    explicit Square(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }
    juce::Colour colour;
};

TEST(LayerOrder, TheLayersKeptPictureShowsTheNewOrder)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component host;
    host.setBounds(0, 0, 60, 40);
    PatcherLayerComponent layer;
    layer.setBounds(host.getLocalBounds());
    host.addAndMakeVisible(layer);
    Square red(juce::Colours::red), blue(juce::Colours::blue);
    red.setBounds(0, 0, 40, 40);
    blue.setBounds(20, 0, 40, 40);
    layer.addAndMakeVisible(red);
    layer.addAndMakeVisible(blue);
    layer.setLayerCaching(true);
    const auto overlap = [&] { return host.createComponentSnapshot({30, 20, 1, 1}).getPixelAt(0, 0); };
    EXPECT_EQ(juce::Colours::blue, overlap());  // the picture is kept from here on
    {
        const layer_order::Batch batch;
        layer_order::bringToFront(red);
    }
    EXPECT_EQ(juce::Colours::red, overlap());
    {
        const layer_order::Batch batch;
        layer_order::bringToFront(blue);
        layer_order::bringToFront(red);
        layer_order::bringToFront(blue);
    }
    EXPECT_EQ(juce::Colours::blue, overlap());
    layer.setLayerCaching(false);
}

class ManyCords : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        for (int i = 0; i < 4; ++i)
            boxes.push_back(make_box(p, "zptest m" + std::to_string(i), 60.0 * i, 40.0 * i));
        for (int i = 0; i + 1 < 4; ++i)
            send_typed(p, "connect", {obj_atom(boxes[size_t(i)]), long_atom(0),
                                      obj_atom(boxes[size_t(i + 1)]), long_atom(0)});
        for (t_object *b : boxes) canvas->addBoxComponent(b);
        for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l)) {
            canvas->addCordComponent(l);
            cords.push_back(canvas->findCordComponent(l));
        }
    }
    // The cords in the cord layer and the handles in the overlay, back to front (those the
    // overlay paints under its children first): a cord by its number, a handle by its cord's
    // number and "o" (outlet end) or "i".
    std::string stacking()
    {
        std::map<juce::Component *, std::string> names;
        for (size_t i = 0; i < cords.size(); ++i) names[cords[i]] = std::to_string(i);
        std::string out;
        for (juce::Component *c : canvas->cordLayer()->getChildren())
            if (names.count(c)) out += names[c];
        out += "|";
        for (CordComponent *c : canvas->paintedHandles().paintedCordsBackToFront()) {
            if (c->paintsEnd(false)) out += names[c] + "i";
            if (c->paintsEnd(true)) out += names[c] + "o";
        }
        for (juce::Component *c : canvas->cordOverlayLayer()->getChildren())
            if (auto *h = dynamic_cast<CordHandleComponent *>(c))
                out += names[h->getCord()] + (h->isOutletEnd() ? "o" : "i");
        return out;
    }
    std::vector<t_object *> boxes;
    std::vector<SelectableComponent *> cords;
};

// What selecting and deselecting one by one leaves: a cord selected or deselected comes to the
// front of its layer; a cord selected makes its outlet's handle, then its inlet's, each at the
// back of the overlay; a cord deselected takes its handles away.
std::string one_by_one(std::string stack, const std::vector<std::pair<char, bool>> &changes)
{
    std::string cords = stack.substr(0, stack.find('|'));
    std::string handles = stack.substr(stack.find('|') + 1);
    for (auto [cord, selected] : changes) {
        cords.erase(cords.find(cord), 1);
        cords += cord;
        if (selected) {
            handles = std::string{cord, 'i', cord, 'o'} + handles;
        } else {
            for (size_t at; (at = handles.find(cord)) != std::string::npos;) handles.erase(at, 2);
        }
    }
    return cords + "|" + handles;
}

TEST_F(ManyCords, ASelectionOfManyStacksAsOneByOne)
{
    SelectedComponentSet &set = canvas->getSelectedCords();
    struct Case {
        const char *name;
        std::vector<int> list;
        std::vector<std::pair<char, bool>> changes;  // in the order the set makes them
    };
    const Case cases[] = {
        {"two", {2, 0}, {{'2', true}, {'0', true}}},
        {"one more", {0, 1, 2}, {{'1', true}}},
        {"the first out", {1, 2}, {{'0', false}}},
        {"none, from the last", {}, {{'1', false}, {'2', false}}},
        {"all reversed", {2, 1, 0}, {{'2', true}, {'1', true}, {'0', true}}},
        {"one of three, the others out from the last", {1}, {{'0', false}, {'2', false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SelectableComponent *> list;
        for (int i : c.list) list.push_back(cords[size_t(i)]);
        const std::string want = one_by_one(stacking(), c.changes);
        set.setSelection(list);
        EXPECT_EQ(want, stacking());
    }
    const std::string want = one_by_one(stacking(), {{'1', false}});
    set.deselectAll();
    EXPECT_EQ(want, stacking());
}

}  // namespace layer_order_test
}  // namespace
