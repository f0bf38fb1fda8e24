// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit commands the view runs on its canvas: clear, cut, copy and paste, deleting the
   selection (extracting a lone box with Shift), revealing the selection, and the choice of the
   box being mapped to a parameter. Each change to the patcher goes through the edit
   controller, so it is one undo step. A box that keeps the keyboard in an unlocked view takes
   the clipboard commands itself. Main thread. */
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

// Added on all four sides of the selection's bounds, in patcher coordinates: a box from x 100 to
// 150 is revealed as 80 to 170.
constexpr double reveal_margin = 20.0;

// Sends the atoms as the message's arguments and drops the result, so callers do not learn whether
// the controller did anything.
void send_controller(t_object *controller, const char *message, std::vector<t_atom> &atoms)
{
    // An empty list means nothing of that kind is selected. Callers rely on this and send without
    // checking first, as deleteSelection does for a selection with boxes but no cords.
    if (!controller || atoms.empty()) return;
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(controller, gensym(message), long(atoms.size()), atoms.data(), &result);
}

// The object a box stands for: the one inside it, else the box.
t_object *object_of(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}

}  // namespace

bool PatcherComponent::mappingEnabled() const
{
    return mode().mappingEnabled;
}

// The box holding the keyboard focus when its object keeps the focus between clicks in an
// unlocked view; null otherwise.
BoxComponent *PatcherComponent::continuousFocusBox() const
{
    if (mode().locked) return nullptr;
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    // The focus may sit on the box itself or on a component inside it. The parent search starts
    // above the focused component, so the box itself needs its own test.
    auto *box = dynamic_cast<BoxComponent *>(focused);
    if (!box && focused) box = focused->findParentComponentOfClass<BoxComponent>();
    // Keyboard focus is shared by the whole application, so the box found may belong to another
    // canvas.
    if (!box || box->getCanvas() != this) return nullptr;
    t_object *o = object_of(box->getObject());
    static t_symbol *const continuous = gensym("unlockedinteraction_continuousfocus");
    // The object is asked only if it has the method; one without it does not keep the focus.
    if (!o || !zgetfn(o, continuous)) return nullptr;
    return object_method(o, continuous) ? box : nullptr;
}

// True means the message was sent, not that the object acted on it. Callers stop there, so the
// command does not also reach the selection.
bool PatcherComponent::sendToFocusBox(const char *message)
{
    BoxComponent *box = continuousFocusBox();
    if (!box) return false;
    object_method(object_of(box->getObject()), gensym(message), view);
    return true;
}

// The edited text comes first, then the focus box, then the selection. If a box is marked as
// edited but has no editor, editorCommand returns false and the next candidate gets its turn.
void PatcherComponent::clearCommand()
{
    if (editingBox && editorCommand(EditorCommand::clear)) return;
    if (sendToFocusBox("bclear")) return;
    deleteSelection();
}

// Two boxes and a cord need two controller messages, so one "delete" transaction is opened around
// both. With only boxes or only cords a single message does the work and no transaction is opened
// here. Nothing is removed while mapping is enabled.
void PatcherComponent::deleteSelection()
{
    const bool mapping = mappingEnabled();
    const int boxes = selectedBoxes.getNumSelected(), cords = selectedCords.getNumSelected();
    if (boxes == 0 && cords == 0) return;
    t_object *c = controller();
    // Declared at function level so that the transaction lasts until both removals have been sent.
    std::optional<EditTransaction> step;
    if (boxes > 0 && cords > 0 && c) step.emplace(c, "delete");
    if (!mapping) {
        // An empty step here means no cord is selected along with the box, so Shift extracts only
        // when the box is the whole selection.
        if (boxes == 1 && !step && c && juce::ModifierKeys::getCurrentModifiers().isShiftDown()) {
            t_object *only = selectedBoxes.getSelectedItem(0)->getObject();
            if (canExtractBox(patcher, only)) {
                step.emplace(c, "extract");
                // Has to come before the removal below, while the box is still in the patcher.
                // Both belong to the "extract" step.
                extractBox(patcher, only);
            }
        }
        std::vector<t_atom> atoms = selectedBoxes.objectAtoms();
        send_controller(c, "removeobjects", atoms);
        // The cord list is read only now, so it reflects the selection as the box removal left it.
        atoms = selectedCords.objectAtoms();
        send_controller(c, "removelines", atoms);
    }
}

// Only the selected boxes are sent; selected cords are not. The mapping test follows the text
// editor and the focus box, so those two can still cut while mapping is enabled.
void PatcherComponent::cutCommand()
{
    if (editingBox && editorCommand(EditorCommand::cut)) return;
    if (sendToFocusBox("bcut")) return;
    if (mappingEnabled()) return;
    std::vector<t_atom> atoms = selectedBoxes.objectAtoms();
    send_controller(controller(), "cut", atoms);
}

// The compressed flag matters only for selected boxes; a text editor or focus box copies in its
// own way.
void PatcherComponent::copyCommand(bool compressed)
{
    if (editingBox && editorCommand(EditorCommand::copy)) return;
    if (sendToFocusBox("bcopy")) return;
    if (mappingEnabled()) return;
    std::vector<t_atom> atoms = selectedBoxes.objectAtoms();
    send_controller(controller(), compressed ? "copycompressed" : "copy", atoms);
}

void PatcherComponent::pasteCommand(bool atMouse)
{
    if (editingBox && editorCommand(EditorCommand::paste)) return;
    if (sendToFocusBox("bpaste")) return;
    t_object *c = controller();
    if (!c) return;
    selectedCords.deselectAll();
    // The controller is given the view just for this paste and gets null again below. A return
    // added in between would leave the view set.
    object_method(c, gensym("setpatcherview"), view);
    if (atMouse) {
        // The point is the stored press position converted to patcher coordinates, not a fresh
        // reading of the mouse.
        const juce::Point<double> at = mapToPatcher(pressPosition);
        jpatchercontroller_pasteatpoint(c, at.x, at.y);
    } else {
        t_atom flags;
        atom_setlong(&flags, 83);
        t_atom result;
        object_method_typed(c, gensym("paste"), 1, &flags, &result);
    }
    object_method(c, gensym("setpatcherview"), nullptr);
    addNewBoxComponents();
}

// Boxes a controller step made before the view heard of them get their components.
void PatcherComponent::addNewBoxComponents()
{
    // Boxes that already have a component are skipped, so repeated calls add no duplicates. Cords
    // come last, once the boxes at their ends have components.
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (!findBoxComponent(b)) addBoxComponent(b);
    addMissingCordComponents();
}

// Selected boxes come first, then the class named in the edited text, then the general browser.
// With boxes selected the browser stays closed, even if none of them could be asked.
void PatcherComponent::referenceCommand()
{
    if (!mappingEnabled() && selectedBoxes.getNumSelected() > 0) {
        static t_symbol *const reference = gensym("reference");
        // Held as objects: a reference page may change the selection.
        std::vector<t_object *> boxes;
        for (SelectableComponent *s : selectedBoxes.getItemArray()) boxes.push_back(s->getObject());
        for (t_object *box : boxes) {
            // The call for an earlier box may have freed a later one, so the box is checked before
            // its inner object is read, and that object is checked in turn.
            t_object *o = liveobject_check(box) ? object_of(box) : nullptr;
            if (!o || !liveobject_check(o) || !o->o_messlist) {
                object_warn(nullptr, "method %s called on invalid object", reference->s_name);
                continue;
            }
            object_method(o, reference);
        }
        return;
    }
    if (editingBox && openEditedClassReference()) return;
    if (t_object *zol = static_cast<t_object *>(gensym("zol")->s_thing))
        object_method(zol, gensym("showunibrowser"));
}

// Returns the smallest rectangle around the selected boxes, in the coordinates of the current
// mode. Boxes (10, 10, 50, 20) and (100, 40, 30, 20), given as x, y, width and height, yield (10,
// 10, 120, 50). An empty selection yields an empty rectangle, so revealSelection tests for that
// first.
juce::Rectangle<double> PatcherComponent::selectedBoxesBounds()
{
    t_symbol *which = gensym(mode().presentation ? "presentation_rect" : "patching_rect");
    juce::Rectangle<double> bounds;
    bool first = true;
    for (SelectableComponent *s : selectedBoxes.getItemArray()) {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(s->getObject(), which, 4, r);
        const juce::Rectangle<double> rect(r[0], r[1], r[2], r[3]);
        bounds = first ? rect : bounds.getUnion(rect);
        first = false;
    }
    return bounds;
}

void PatcherComponent::revealSelection(bool animate)
{
    if (mappingEnabled() || selectedBoxes.getNumSelected() == 0) return;
    scrollRectToVisible(selectedBoxesBounds().expanded(reveal_margin), animate);
}

void PatcherComponent::showMappingOverlay(bool on)
{
    ParameterMappingOverlay *overlay = viewport ? viewport->getOverlay() : nullptr;
    if (!overlay) return;
    // The value 2 selects the key names and colour; any other value selects the MIDI ones.
    const bool keys = view && object_attr_getlong(view, gensym("ismappingenabled")) == 2;
    // The overlay's present colour stays in use when mapping is turned off, when there is no
    // colour hook, or when the hook fails.
    juce::Colour c = overlay->getColour();
    t_jrgba named{};
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    if (on && hooks->color_get &&
        hooks->color_get(patcher, gensym(keys ? "key_assignment" : "midi_assignment"), &named) ==
            ZOL_ERR_NONE)
        c = juce::Colour::fromFloatRGBA(float(named.red), float(named.green), float(named.blue), 1.0f);
    overlay->setmappingmode(on, gensym(keys ? "key" : "midi"), c.getFloatRed(), c.getFloatGreen(),
                            c.getFloatBlue());
}

// The first selected box that can be mapped becomes the mapping box, or none if no box qualifies.
// Turning the mode off clears the mapping box and leaves the selections alone.
void PatcherComponent::setMappingMode(bool on)
{
    showMappingOverlay(on);
    if (!on) {
        setMappingBox(nullptr, false);
        return;
    }
    selectedCords.deselectAll();
    BoxComponent *chosen = nullptr;
    for (SelectableComponent *s : selectedBoxes.getItemArray()) {
        auto *box = dynamic_cast<BoxComponent *>(s);
        if (box && boxCanBeMapped(box->getObject())) {
            chosen = box;
            break;
        }
    }
    setMappingBox(chosen, false);
    // Must follow the loop above, which picks the mapping box from this selection.
    selectedBoxes.deselectAll();
}

// The hook's answer is final when one is installed; otherwise the object's parameter_enable
// attribute decides.
bool PatcherComponent::boxCanBeMapped(t_object *box) const
{
    if (seams().boxIsMappable) return seams().boxIsMappable(patcher, box);
    t_object *o = object_of(box);
    return o && object_attr_getlong(o, gensym("parameter_enable")) != 0;
}

// Unlike setMappingBox, this also repaints the box that loses the focus and the one that gains it.
// Null clears the focus.
void PatcherComponent::setLearningFocusBox(BoxComponent *box)
{
    BoxComponent *old = mouseEdit.mappingBox.getComponent();
    mouseEdit.mappingBox = box;
    if (old) old->repaint();
    if (box) box->repaint();
    if (ParameterMappingOverlay *overlay = viewport ? viewport->getOverlay() : nullptr)
        overlay->repaint();  // its frame follows the focus
}

// Null clears the mapping box. The view is asked to reveal the box only if the caller wants that,
// so choosing one in setMappingMode sends no reveal.
void PatcherComponent::setMappingBox(BoxComponent *box, bool reveal)
{
    mouseEdit.mappingBox = box;
    if (reveal && box && view) object_method(view, gensym("reveal"), box->getObject());
    if (ParameterMappingOverlay *overlay = viewport ? viewport->getOverlay() : nullptr)
        overlay->repaint();
}
