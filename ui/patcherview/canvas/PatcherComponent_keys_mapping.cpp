// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys while the view maps parameters: Ctrl keys are not used, Escape turns learning off, Tab
   and Shift+Tab step through the mappable boxes by their top edge, then their left edge,
   wrapping at both ends, and any other key is only reported. Main thread. */
#include <algorithm>
#include <vector>

#include "app/shell/keydispatch.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"

namespace {

struct Mappable {
    BoxComponent *component;
    double top, left;
};

}  // namespace

bool PatcherComponent::mappingKey(const KeyEvent &e, int32_t character, int32_t modifiers,
                                  int32_t value)
{
    if (e.modifiers & juce::ModifierKeys::ctrlModifier) return false;
    if (e.keyCode == juce::KeyPress::escapeKey) {
        parameter_map_setlearn(patcher, gensym(""), 0);
        return true;
    }
    if (e.keyCode != juce::KeyPress::tabKey) {
        keydown_dispatch(character, e.nativeKeyCode, modifiers, value, 1);
        return true;
    }
    t_symbol *rect = gensym(mode().presentation ? "presentation_rect" : "patching_rect");
    std::vector<Mappable> boxes;
    for (BoxComponent *c : boxComponents) {
        double r[4] = {};
        if (!boxCanBeMapped(c->getObject())) continue;
        if (object_attr_getdouble_array(c->getObject(), rect, 4, r) != 4) continue;
        boxes.push_back({c, r[1], r[0]});
    }
    std::stable_sort(boxes.begin(), boxes.end(), [](const Mappable &a, const Mappable &b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    if (boxes.empty()) return true;
    const bool back = e.modifiers & juce::ModifierKeys::shiftModifier;
    BoxComponent *current = mouseEdit.mappingBox.getComponent();
    BoxComponent *next = nullptr;
    if (!current) {
        next = back ? boxes.back().component : boxes.front().component;
    } else {
        auto at = std::find_if(boxes.begin(), boxes.end(),
                               [current](const Mappable &m) { return m.component == current; });
        if (at == boxes.end()) return true;
        const size_t i = size_t(at - boxes.begin()), n = boxes.size();
        next = boxes[back ? (i + n - 1) % n : (i + 1) % n].component;
    }
    setMappingBox(next, true);
    return true;
}
