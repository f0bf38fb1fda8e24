// SPDX-License-Identifier: GPL-3.0-or-later
/* The patching keys of an unlocked view: Ctrl and an arrow walk from box to box, Alt and an
   arrow along the patch cords, Tab lets go of the selection, arrows nudge the selected boxes
   by a unit or a grid step (one move each), Delete and Backspace delete, F1 asks for help, a
   key on one selected box starts its text edit, Escape drops the inspector button, and
   one-key commands come from the application's key command table. Main thread. */
#include <algorithm>
#include <cctype>
#include <vector>

#include "app/shell/keydispatch.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/queries/jpatcher_neighbour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"

namespace {

using juce::KeyPress;

// 1 up, 2 down, 3 left, 4 right, 0 not an arrow.
int arrowDirection(int keyCode)
{
    if (keyCode == KeyPress::upKey) return 1;
    if (keyCode == KeyPress::downKey) return 2;
    if (keyCode == KeyPress::leftKey) return 3;
    if (keyCode == KeyPress::rightKey) return 4;
    return 0;
}

// Null for an empty set, which selectNeighbourBox uses to tell that no box is selected.
t_object *firstObjectOf(SelectedComponentSet &set)
{
    const auto &items = set.getItemArray();
    return items.empty() ? nullptr : items.front()->getObject();
}

// Cords sorted left to right by the smaller x of their two ends; equal ones keep their order.
void sortLeftToRight(std::vector<t_object *> &cords)
{
    // The ends are read afresh for each comparison, so the order follows where the cords lie now.
    // A cord from x 80 to x 20 sorts as 20.
    auto left = [](t_object *cord) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        jpatchline_get_startpoint(cord, &x1, &y1);
        jpatchline_get_endpoint(cord, &x2, &y2);
        return std::min(x1, x2);
    };
    std::stable_sort(cords.begin(), cords.end(),
                     [&](t_object *a, t_object *b) { return left(a) < left(b); });
}

// Cords whose source (or destination, with entering) is the box, in the order of the cord list:
// the box's own cords are read, not every cord of the patcher.
std::vector<t_object *> cordsAt(t_object *patcher, t_object *box, bool entering)
{
    std::vector<t_object *> out;
    for (t_object *cord : jpatcher_box_cordlist(patcher, box)) {
        t_object *end = entering ? jpatchline_get_box2(cord) : jpatchline_get_box1(cord);
        // The list is filtered because it can hold the box's cords at either end. A cord from the
        // box back to itself passes for both values of entering.
        if (end == box) out.push_back(cord);
    }
    return out;
}

void selectOnly(PatcherComponent &canvas, t_object *object, bool cord)
{
    t_atom a;
    atom_setobj(&a, object);
    if (cord) {
        canvas.setCordSelection(1, &a);
    } else {
        canvas.setBoxSelection(1, &a);
    }
}

t_object *application()
{
    // The application is whatever object is bound to this symbol; with none bound the result is
    // null, so callers test it.
    return gensym("zol")->s_thing;
}

// The application's one-key command block for the key's character, or null.
t_atom *lookupCommand(t_symbol *key)
{
    t_object *app = application();
    if (!app || !key) return nullptr;
    t_atom args[2], answer;
    atom_setsym(&args[0], gensym("patcher"));
    atom_setsym(&args[1], key);
    // Starting as a symbol, the answer fails the object test below if the application leaves it
    // untouched, and the lookup gives null.
    atom_setsym(&answer, gensym(""));
    if (object_method_typed(app, gensym("lookupcommand"), 2, args, &answer) != ZOL_ERR_NONE)
        return nullptr;
    return atom_gettype(&answer) == atomtype_obj ? static_cast<t_atom *>(atom_getobj(&answer))
                                                 : nullptr;
}

t_symbol *symbolOfCharacter(juce::juce_wchar c)
{
    return gensym(juce::String::charToString(c).toRawUTF8());
}

}  // namespace

// The result steers keyPressed. With unused or used it returns at once, so neither the key
// delegate nor the key report sees the key. With goOn the key is still reported, and the delegate
// is asked only if the flag used stayed false.
PatcherComponent::PatchingKey PatcherComponent::patchingKey(const KeyEvent &e, bool &used)
{
    const bool shift = e.modifiers & juce::ModifierKeys::shiftModifier;
    const bool ctrl = e.modifiers & juce::ModifierKeys::ctrlModifier;
    const bool alt = e.modifiers & juce::ModifierKeys::altModifier;
    const int direction = arrowDirection(e.keyCode);

    // Ctrl is tested before Alt, so Ctrl+Alt and an arrow goes from box to box. Any other Ctrl
    // key, or an arrow with no box to go to, is left unused for someone else to take.
    if (ctrl) return direction && selectNeighbourBox(direction) ? PatchingKey::used : PatchingKey::unused;
    // When walkCords declines, as with two boxes and no cord selected, the arrow falls through and
    // nudges. In presentation Alt is passed over, so the arrow nudges there too.
    if (alt && direction && !mode().presentation && walkCords(direction)) return PatchingKey::used;
    if (e.keyCode == KeyPress::tabKey) {
        selectedBoxes.deselectAll();
        selectedCords.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
        grabFocus();
        return PatchingKey::used;
    }
    // Arrows don't nudge while boxes are already being moved, since a nudge opens and closes a
    // move of its own. A nudge sets used without returning, so the key is still reported.
    if (direction && selectedBoxes.getNumSelected() > 0 && !boxesMoving) {
        nudgeSelection(direction, shift);
        used = true;
    }
    if ((e.keyCode == KeyPress::deleteKey || e.keyCode == KeyPress::backspaceKey) &&
        (selectedBoxes.getNumSelected() > 0 || selectedCords.getNumSelected() > 0)) {
        // While the debugger is halted nothing is deleted, yet the key counts as used and so
        // starts no text edit or command.
        if (!(seams().debuggerHalted && seams().debuggerHalted())) deleteSelection();
        used = true;
    }
    if (!used) used = otherPatchingKey(e, ctrl, alt);
    return PatchingKey::goOn;
}

bool PatcherComponent::selectNeighbourBox(int direction)
{
    t_object *found = nullptr;
    if (t_object *first = firstObjectOf(selectedBoxes)) {
        // Without a neighbour in that direction found stays null, and the selection is left as it
        // was.
        jpatcher_findneighbourbox(patcher, view, first, direction, &found);
    } else {
        found = jpatcher_get_firstobject(patcher);
    }
    if (!found) return false;
    selectOnly(*this, found, false);
    revealSelection(true);
    return true;
}

bool PatcherComponent::walkCords(int direction)
{
    const int boxes = selectedBoxes.getNumSelected();
    const int cords = selectedCords.getNumSelected();
    const bool vertical = direction <= 2;
    // One selected cord decides the walk unless exactly one box is selected too; then the box
    // branch below takes over.
    if (boxes != 1 && cords == 1) {
        t_object *cord = firstObjectOf(selectedCords);
        t_object *from = jpatchline_get_box1(cord), *to = jpatchline_get_box2(cord);
        if (vertical) {
            selectedCords.deselectAll();
            // Up goes to the box the cord leaves, down to the box it enters.
            if (t_object *box = direction == 1 ? from : to) selectOnly(*this, box, false);
            return true;
        }
        // The sideways walk covers the cords that share this cord's source or its destination. The
        // selected cord is in both lists, so the second is merged without duplicates; otherwise a
        // step could land on the same cord again.
        std::vector<t_object *> walk = cordsAt(patcher, from, false);
        for (t_object *c : cordsAt(patcher, to, true))
            if (std::find(walk.begin(), walk.end(), c) == walk.end()) walk.push_back(c);
        sortLeftToRight(walk);
        const auto at = std::find(walk.begin(), walk.end(), cord);
        if (at == walk.end()) return true;
        long index = long(at - walk.begin()) + (direction == 3 ? -1 : 1);
        // The walk stops at its ends instead of wrapping. With three cords and the last selected,
        // right gives index 3, clamped to 2, so the same cord stays selected.
        index = std::clamp(index, 0L, long(walk.size()) - 1);
        selectOnly(*this, walk[size_t(index)], true);
        return true;
    }
    if (boxes == 1) {
        // Left and right with Alt are taken without effect here; returning false would let them
        // nudge the box.
        if (!vertical) return true;
        std::vector<t_object *> found =
            cordsAt(patcher, firstObjectOf(selectedBoxes), direction == 1);
        if (found.empty()) return true;
        // Up looks at cords entering the box and down at cords leaving it; the leftmost is taken.
        sortLeftToRight(found);
        selectedBoxes.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
        selectOnly(*this, found.front(), true);
        return true;
    }
    // Reached with nothing selected, with several cords and no box, or with several boxes and not
    // exactly one cord.
    return false;
}

void PatcherComponent::nudgeSelection(int direction, bool shift)
{
    double stepX = 1, stepY = 1;
    // Shift inverts the view's grid setting: with snapping on, a plain arrow moves a grid step and
    // Shift one unit; with it off, the other way round.
    if ((object_attr_getlong(view, gensym("gridsnap")) != 0) != shift)
        jpatcher_get_gridsize(patcher, &stepX, &stepY);
    const double dx = direction == 3 ? -stepX : direction == 4 ? stepX : 0;
    const double dy = direction == 1 ? -stepY : direction == 2 ? stepY : 0;
    // The three calls belong together: the move is opened, applied once and closed, so each key
    // press is a complete move.
    moveSelection(0);
    moveBoxesBy(dx, dy);
    endMoveBoxes();
}

// The order matters: with one box selected a character is offered to its text edit first, and
// becomes a command only if no edit starts. Since patchingKey has already returned for Ctrl keys,
// ctrl is false when it calls this.
bool PatcherComponent::otherPatchingKey(const KeyEvent &e, bool ctrl, bool alt)
{
    const int boxes = selectedBoxes.getNumSelected();
    if (e.keyCode == KeyPress::F1Key) {
        if (boxes == 1) {
            object_method_typed(view, gensym("help"), 0, nullptr, nullptr);
        } else if (t_object *app = application()) {
            object_method_typed(app, gensym("docintro"), 0, nullptr, nullptr);
        }
        return true;
    }
    // Return starts the edit even with the preference off. Escape is kept out so that it can reach
    // the inspector button below.
    if (boxes == 1 && e.keyCode != KeyPress::escapeKey &&
        (preferences_getchar("autoboxedit_patching") || e.keyCode == KeyPress::returnKey) &&
        selectedCords.getNumSelected() == 0 && !ctrl && !alt &&
        !(seams().debuggerHalted && seams().debuggerHalted())) {
        auto *box = dynamic_cast<BoxComponent *>(selectedBoxes.getSelectedItem(0));
        if (box && startTextEditByKey(box, e)) {
            selectedBoxes.deselectAll();
            mouseEdit.groupEntryBox = nullptr;
            return true;
        }
    }
    if (e.keyCode == KeyPress::escapeKey && getInspectorButton()) {
        deleteInspectorButton();
        return true;
    }
    // A held key runs its command once, as system repeats are turned away here.
    return !e.repeat && runKeyCommand(e);
}

bool PatcherComponent::runKeyCommand(const KeyEvent &e)
{
    const juce::KeyPress key = e.press();
    const int32_t c = jkeyboard_keycode_to_char(&key);
    if (c <= 0) return false;
    t_atom *block = lookupCommand(symbolOfCharacter(juce::juce_wchar(c)));
    // The typed case wins; the other is tried only when it has no command, so "n" can fall back to
    // the entry for "N". The limit of 128 keeps this to ASCII letters and the argument of isalpha
    // in range.
    if (!block && c < 128 && std::isalpha(c)) {
        const int other = std::isupper(c) ? std::tolower(c) : std::toupper(c);
        block = lookupCommand(symbolOfCharacter(juce::juce_wchar(other)));
    }
    // In the block, atom 0 holds the argument count, atom 2 the method's name, and the arguments
    // start at atom 3.
    if (!block || atom_gettype(block + 2) != atomtype_sym) return false;
    t_symbol *selector = atom_getsym(block + 2);
    // A negative count becomes 0, and the method then gets a null argument pointer.
    const t_atom_long count = std::max<t_atom_long>(0, atom_getlong(block));
    if (selector == gensym("nothing")) return false;

    // The command gets the mouse position, snapped to the grid when the view snaps, whatever is
    // selected.
    const juce::Point<double> at = mapToPatcher(mapFromScreen(seams().screenMouse()));
    t_pt position{at.x, at.y};
    if (object_attr_getlong(view, gensym("gridsnap")))
        jpatcher_snappoint_togrid(patcher, &position.x, &position.y);

    t_symbol *space = object_attr_getsym(patcher, gensym("classnamespace"));
    // A command that doesn't apply in the patcher's namespace leaves the key unused, so the key
    // delegate can still get it.
    if (!keycommand_applies(block, space)) return false;
    // The position is passed by address and lives only until this function returns.
    object_method(view, selector, reinterpret_cast<void *>(static_cast<t_ptr_int>(count)),
                  count > 0 ? block + 3 : nullptr, &position);
    return true;
}
