// SPDX-License-Identifier: GPL-3.0-or-later
/* The items of a patcher toolbar: which definition an edge shows, the identifiers the toolkit
   lays out, the two spacers of its own, and the items' enabled and check states. */
#include <cmath>
#include <string>

#include "ui/windows/keys/command_internal.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"

namespace {

// Maps one toolbar edge's definition to the ids that juce lays out and back again. The constructor
// fills items once; the entry at index i gets id i + 1, while the names tested here become juce's
// own ids (-1 separator, -2 spacer, -3 flexible spacer) or quarterSpacerId. The id lists,
// createItem and updateItemStates share that numbering, so an id has a meaning only for the
// factory whose items it indexes.
int specialId(t_symbol *name)
{
    if (!name) return 0;
    const std::string n = name->s_name;
    if (n == "-") return -1;
    if (n == " ") return -2;
    if (n == "--") return -3;
    if (n == ":") return PatcherToolbarItemFactory::quarterSpacerId;
    return 0;
}

}  // namespace

// A group supplies the toolbar name for the edge, even if that slot is null. An id that names no
// group is taken as the toolbar name itself, but for edge 0 only, so the other edges stay empty.
PatcherToolbarItemFactory::PatcherToolbarItemFactory(PatcherToolbarComponent *t, t_symbol *id, int e)
    : toolbar(t), edge(e)
{
    if (t_toolbargroup *group = id ? toolbargroup_lookup(id) : nullptr)
        toolbarName = edge >= 0 && edge < 4 ? group->toolbars[edge] : nullptr;
    else if (edge == 0)
        toolbarName = id;
    t_toolbar *definition = toolbarName && *toolbarName->s_name ? toolbar_lookup(toolbarName) : nullptr;
    if (definition) items.assign(definition->items.begin(), definition->items.end());
}

// Each special id is reported once, after the ordinary entries, however often the definition
// repeats it.
void PatcherToolbarItemFactory::getAllToolbarItemIds(juce::Array<int> &ids)
{
    bool present[4] = {};
    for (size_t i = 0; i < items.size(); ++i) {
        // For the ids -1 to -3 the slot is -special - 1, so -3 lands in slot 2; the quarter spacer
        // takes slot 3. kinds below must list the ids in that same order.
        const int special = specialId(items[i]->name);
        if (special == 0) ids.add(static_cast<int>(i) + 1);
        else if (special == quarterSpacerId) present[3] = true;
        else present[-special - 1] = true;
    }
    const int kinds[] = {-1, -2, -3, quarterSpacerId};
    for (int k = 0; k < 4; ++k)
        if (present[k]) ids.add(kinds[k]);
    if (toolbar && toolbar->isVertical() && !items.empty()) ids.add(marginId);
}

// Keeps the order and repeats of the definition. On a vertical toolbar, entries A, "-", B give
// marginId, 1, -1, 3, marginId: the separator uses up index 1, so id 2 is never handed out.
void PatcherToolbarItemFactory::getDefaultItemSet(juce::Array<int> &ids)
{
    // Margins only around entries: a toolbar without a definition stays empty.
    const bool vertical = toolbar && toolbar->isVertical() && !items.empty();
    if (vertical) ids.add(marginId);
    for (size_t i = 0; i < items.size(); ++i) {
        const int special = specialId(items[i]->name);
        ids.add(special != 0 ? special : static_cast<int>(i) + 1);
    }
    if (vertical) ids.add(marginId);
}

// The caller owns the new component. Ids -1 to -3 get nullptr here because juce's toolbar builds
// those components itself.
juce::ToolbarItemComponent *PatcherToolbarItemFactory::createItem(int id)
{
    if (id == marginId) return new MarginComponent(toolbar);
    if (id == quarterSpacerId) return new Spacer();
    if (id >= 1 && id <= static_cast<int>(items.size()))
        return new PatcherToolbarItemComponent(toolbar, id, items[static_cast<size_t>(id) - 1]);
    return nullptr;
}

void PatcherToolbarItemFactory::updateItemStates()
{
    if (!toolbar) return;
    t_object *view = toolbar->getCurrentView();
    const bool active = isInActiveWindow(toolbar);
    for (int i = 0; i < toolbar->getNumItems(); ++i) {
        juce::ToolbarItemComponent *component = toolbar->getItemComponent(i);
        const int id = component->getItemId();
        // Separators, spacers and margins have ids outside this range and keep their state.
        if (id < 1 || id > static_cast<int>(items.size())) continue;
        toolbaritem *entry = items[static_cast<size_t>(id) - 1];
        // No answer counts as enabled, as does an entry without a command.
        int32_t enabled = 1, check = 0;
        toolbaritem_getstate(entry, view, &check, &enabled);
        component->setEnabled(active && enabled != 0);
        if (auto *item = dynamic_cast<PatcherToolbarItemComponent *>(component)) {
            item->setCheckState(check);
            item->updateCaption(entry, view);
            t_jcommand *command = item->getCommand();
            // setCheckState repaints on a change only; commands with this flag are repainted on
            // every pass.
            if (command && (command->flags & 0x4000)) item->repaint();
        }
    }
}

PatcherToolbarItemFactory::Spacer::Spacer() : juce::ToolbarItemComponent(quarterSpacerId, {}, false) {}

// With t = 32 the gap is 8 and may shrink to 4; with t = 12 both are 3, since jmin keeps the
// minimum from exceeding the preferred size. On the palette it is t / 2, which is easier to grab.
bool PatcherToolbarItemFactory::Spacer::getToolbarItemSizes(int t, bool, int &preferred, int &minimum,
                                                            int &maximum)
{
    if (getEditingMode() == editableOnPalette) {
        preferred = maximum = t / 2;
    } else {
        preferred = maximum = static_cast<int>(std::lround(t * 0.25));
    }
    minimum = juce::jmin(static_cast<int>(std::lround(t * 0.25)), 4);
    return true;
}

PatcherToolbarItemFactory::MarginComponent::MarginComponent(PatcherToolbarComponent *t)
    : juce::ToolbarItemComponent(marginId, "margin", false), toolbar(t)
{
}

// As long as the toolbar is thick, which makes the margin a fixed square; the thickness is the
// width of a vertical toolbar and the height of a horizontal one.
bool PatcherToolbarItemFactory::MarginComponent::getToolbarItemSizes(int, bool, int &preferred,
                                                                     int &minimum, int &maximum)
{
    const int t = toolbar ? (toolbar->isVertical() ? toolbar->getWidth() : toolbar->getHeight())
                          : PatcherToolbarComponent::thickness;
    preferred = minimum = maximum = t;
    return true;
}
