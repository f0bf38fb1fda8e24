// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/stacking/LayerOrder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/patcherview/canvas/PatcherLayerComponent.h"

namespace {

struct Change {
    juce::Component::SafePointer<juce::Component> layer, child;
    bool front;  // brought to the front; else added at the back
};

int batch_depth = 0;
std::vector<Change> batch_changes;                           // in the order asked
std::vector<std::unique_ptr<juce::Component>> batch_doomed;  // in the order given up

// The areas asked of one component, in its own pixels.
struct Asked {
    juce::Component::SafePointer<juce::Component> target;
    std::vector<juce::Rectangle<int>> areas;
};
std::vector<Asked> batch_repaints;

void gather_repaint(juce::Component &target, juce::Rectangle<int> area)
{
    if (area.isEmpty()) return;
    // Mostly one layer of boxes, one of cords and one of handles.
    for (auto it = batch_repaints.rbegin(); it != batch_repaints.rend(); ++it)
        if (it->target.getComponent() == &target) {
            it->areas.push_back(area);
            return;
        }
    batch_repaints.push_back({&target, {area}});
}

// Few areas are asked one by one; many at once as their union, each of which would otherwise
// walk up to the window and be merged into the areas already asked there.
void finish_repaints()
{
    constexpr size_t fewAreas = 16;
    std::vector<Asked> asked;
    asked.swap(batch_repaints);
    for (const Asked &a : asked) {
        if (!a.target) continue;
        if (a.areas.size() <= fewAreas) {
            for (const auto &r : a.areas) a.target->repaint(r);
            continue;
        }
        juce::Rectangle<int> all;
        for (const auto &r : a.areas) all = all.getUnion(r);
        a.target->repaint(all);
    }
}

bool any_child_on_top(const juce::Component &layer)
{
    for (const juce::Component *c : layer.getChildren())
        if (c->isAlwaysOnTop()) return true;
    return false;
}

void change_one_by_one(const std::vector<Change> &changes)
{
    for (const Change &c : changes) {
        if (c.front)
            c.child->toFront(false);
        else
            c.child->toBack();
    }
}

// The others keep their order between the ones added at the back (the last added backmost)
// and the ones brought to the front (the last brought frontmost); a child's last change holds.
void reorder_layer(PatcherLayerComponent &layer, const std::vector<Change> &changes)
{
    std::unordered_map<juce::Component *, size_t> last;
    for (size_t i = 0; i < changes.size(); ++i) last[changes[i].child.getComponent()] = i;
    std::vector<juce::Component *> back, front, moved;
    for (size_t i = changes.size(); i-- > 0;)
        if (!changes[i].front && last[changes[i].child.getComponent()] == i)
            back.push_back(changes[i].child.getComponent());
    for (size_t i = 0; i < changes.size(); ++i)
        if (changes[i].front && last[changes[i].child.getComponent()] == i)
            front.push_back(changes[i].child.getComponent());
    std::vector<juce::Component *> order(back);
    order.reserve(size_t(layer.getNumChildComponents()));
    for (juce::Component *c : layer.getChildren())
        if (!last.count(c)) order.push_back(c);
    order.insert(order.end(), front.begin(), front.end());
    moved = back;
    moved.insert(moved.end(), front.begin(), front.end());
    layer.setChildOrder(order, moved);
}

// Each layer's doomed children go to its end in one pass, then leave it from the end: taken
// out one by one from where they stood, each would move every child after it.
void delete_doomed()
{
    std::vector<std::unique_ptr<juce::Component>> doomed;
    doomed.swap(batch_doomed);
    std::vector<PatcherLayerComponent *> layers;
    std::unordered_set<juce::Component *> gone;
    for (const auto &c : doomed) {
        auto *layer = dynamic_cast<PatcherLayerComponent *>(c->getParentComponent());
        if (!layer) continue;
        if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        gone.insert(c.get());
    }
    for (PatcherLayerComponent *layer : layers) {
        std::vector<juce::Component *> order, last;
        order.reserve(size_t(layer->getNumChildComponents()));
        for (juce::Component *c : layer->getChildren()) (gone.count(c) ? last : order).push_back(c);
        order.insert(order.end(), last.begin(), last.end());
        layer->setChildOrder(order, {});
        for (size_t n = last.size(); n-- > 0;) {
            const int at = layer->getNumChildComponents() - 1;
            if (at >= 0 && layer->getChildComponent(at) == last[n])
                layer->removeChildComponent(at);
            else
                layer->removeChildComponent(last[n]);
        }
    }
    doomed.clear();
}

void finish_batch()
{
    delete_doomed();
    std::vector<Change> changes;
    changes.swap(batch_changes);
    std::vector<juce::Component *> layers;
    std::unordered_map<juce::Component *, std::vector<Change>> byLayer;
    for (Change &c : changes) {
        // A child gone, or moved to another parent since, takes no part.
        if (!c.layer || !c.child || c.child->getParentComponent() != c.layer.getComponent())
            continue;
        auto [at, made] = byLayer.try_emplace(c.layer.getComponent());
        if (made) layers.push_back(c.layer.getComponent());
        at->second.push_back(std::move(c));
    }
    for (juce::Component *layer : layers) {
        auto *own = dynamic_cast<PatcherLayerComponent *>(layer);
        if (own && !any_child_on_top(*layer))
            reorder_layer(*own, byLayer[layer]);
        else
            change_one_by_one(byLayer[layer]);
    }
    finish_repaints();
}

}  // namespace

namespace layer_order {

Batch::Batch()
{
    ++batch_depth;
}

Batch::~Batch()
{
    if (--batch_depth == 0) finish_batch();
}

void bringToFront(juce::Component &component)
{
    juce::Component *layer = component.getParentComponent();
    if (batch_depth == 0 || !layer) {
        component.toFront(false);
        return;
    }
    batch_changes.push_back({layer, &component, true});
}

void addAtBack(juce::Component &layer, juce::Component &child)
{
    // As addChildComponent, a child of the layer already stays where it is.
    if (child.getParentComponent() == &layer) return;
    if (batch_depth == 0 || child.isAlwaysOnTop()) {
        layer.addChildComponent(child, 0);
        return;
    }
    layer.addChildComponent(child, -1);
    batch_changes.push_back({&layer, &child, false});
}

void repaint(juce::Component &component)
{
    if (batch_depth == 0) {
        component.repaint();
        return;
    }
    // What the toolkit's repaint does: the component's own kept image is invalidated at once;
    // its parent is asked for the component's bounds.
    if (!component.isVisible()) return;
    if (auto *kept = component.getCachedComponentImage(); kept && !kept->invalidateAll()) return;
    if (juce::Component *parent = component.getParentComponent())
        gather_repaint(*parent, component.getBoundsInParent());
}

void repaint(juce::Component &component, juce::Rectangle<int> area)
{
    if (batch_depth == 0)
        component.repaint(area);
    else
        gather_repaint(component, area);
}

void deleteChild(std::unique_ptr<juce::Component> child)
{
    if (!child) return;
    if (batch_depth == 0)
        child.reset();
    else
        batch_doomed.push_back(std::move(child));
}

}  // namespace layer_order
