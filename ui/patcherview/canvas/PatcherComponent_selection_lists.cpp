// SPDX-License-Identifier: GPL-3.0-or-later
/* Box and cord selections made from atom lists (box ids, box or cord objects, reference
   dictionaries), the selection read back as atoms, and the "hidden" flags of every box and
   cord as a list. Main thread. */
#include <unordered_set>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// The box or cord an atom names; freed objects and other atoms name nothing.
t_object *named(t_object *patcher, const t_atom *a)
{
    // A symbol is looked up as a box id in this patcher, so an id that belongs to another
    // patcher's box is not searched for there.
    if (atom_gettype(a) == atomtype_sym) return jpatcher_getboxfromid(patcher, atom_getsym(a));
    if (atom_gettype(a) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    if (!o || !liveobject_check(o)) return nullptr;
    // The liveness check has to come first, because this call takes the object itself and works
    // out what it refers to.
    return jpatcher_reference_fromdictionary(patcher, o);
}

bool in_presentation(t_object *box)
{
    return object_attr_getlong(box, gensym("presentation")) != 0;
}

// Turns atoms into canvas components. The find argument decides the kind: the box callers pass
// findBoxComponent and the cord callers findCordComponent, and whatever find answers with null is
// dropped. Order and duplicates are kept as given, and null atoms give an empty list.
template <typename Find>
std::vector<SelectableComponent *> components_of(t_object *patcher, long count, t_atom *atoms,
                                                 bool presentationOnly, Find find)
{
    std::vector<SelectableComponent *> out;
    for (long i = 0; i < count && atoms; ++i) {
        t_object *o = named(patcher, atoms + i);
        // Only the box callers ask for this filter, and only in presentation mode; the cord
        // callers pass false.
        if (!o || (presentationOnly && !in_presentation(o))) continue;
        if (SelectableComponent *c = find(o)) out.push_back(c);
    }
    return out;
}

// Allocates room for at least one atom, so an empty result still gets a real block and hidden_of
// can read null as a failed allocation. The allocator in seams(), when set, replaces
// sysmem_newptr.
t_atom *new_atoms(long n)
{
    const t_ptr_size bytes = static_cast<t_ptr_size>(n > 0 ? n : 1) * sizeof(t_atom);
    const PatcherComponent::AtomAllocator allocate = PatcherComponent::seams().atomAllocator;
    void *p = allocate ? allocate(bytes) : sysmem_newptr(bytes);
    return static_cast<t_atom *>(p);
}

// Returns 0 with a newly allocated block that the caller then owns, since nothing here frees it.
// With nothing hidden the count is 0 but the block is still non-null. On a failed allocation both
// outputs are cleared and the result is -1; with a null output pointer nothing is written.
long hidden_of(const std::vector<t_object *> &all, long *count, t_atom **atoms)
{
    if (!count || !atoms) return -1;
    std::vector<t_object *> hidden;
    for (t_object *o : all)
        if (object_attr_getlong(o, gensym("hidden"))) hidden.push_back(o);
    t_atom *block = new_atoms(static_cast<long>(hidden.size()));
    if (!block) {
        *count = 0;
        *atoms = nullptr;
        return -1;
    }
    for (size_t i = 0; i < hidden.size(); ++i) atom_setobj(block + i, hidden[i]);
    *count = static_cast<long>(hidden.size());
    *atoms = block;
    return 0;
}

// Writes the flag of every object in all, so the list replaces the hidden state and does not add
// to it. For boxes A, B and C and a list naming only B, the flags become 0, 1, 0. An empty or null
// list shows everything again.
void set_hidden(const std::vector<t_object *> &all, t_object *patcher, long count, t_atom *atoms)
{
    // Names are resolved once into a set, so duplicates collapse, and a listed object that is not
    // in all has no effect.
    std::unordered_set<t_object *> listed;
    for (long i = 0; i < count && atoms; ++i)
        if (t_object *o = named(patcher, atoms + i)) listed.insert(o);
    for (t_object *o : all) object_attr_setlong(o, gensym("hidden"), listed.count(o) ? 1 : 0);
}

namespace PatcherComponent_selection_lists_local {
// The list is complete before a caller reads or writes attributes, so the walk along the patcher's
// chain never overlaps with those changes.
std::vector<t_object *> boxes_of(t_object *patcher)
{
    std::vector<t_object *> out;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) out.push_back(b);
    return out;
}
}  // namespace PatcherComponent_selection_lists_local

std::vector<t_object *> cords_of(t_object *patcher)
{
    std::vector<t_object *> out;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l)) out.push_back(l);
    return out;
}

}  // namespace

// Hands the whole list over in one setSelection call, whereas selectBoxes adds its boxes one at a
// time. In presentation mode, boxes without the "presentation" attribute are left out.
void PatcherComponent::setBoxSelection(long count, t_atom *atoms)
{
    selectedBoxes.setSelection(components_of(patcher, count, atoms, mode().presentation,
                                             [this](t_object *o) { return findBoxComponent(o); }));
}

void PatcherComponent::setCordSelection(long count, t_atom *atoms)
{
    // In presentation mode the cord selection stays as it was; it is not cleared.
    if (mode().presentation) return;
    selectedCords.setSelection(components_of(patcher, count, atoms, false,
                                             [this](t_object *o) { return findCordComponent(o); }));
}

void PatcherComponent::selectBoxes(long count, t_atom *atoms)
{
    // The components are all found before the first one is added, so changes that adding causes
    // cannot disturb the lookup.
    for (SelectableComponent *c : components_of(patcher, count, atoms, mode().presentation,
                                                [this](t_object *o) { return findBoxComponent(o); }))
        selectedBoxes.addToSelection(c);
}

void PatcherComponent::selectLines(long count, t_atom *atoms)
{
    for (SelectableComponent *c : components_of(patcher, count, atoms, false,
                                                [this](t_object *o) { return findCordComponent(o); }))
        selectedCords.addToSelection(c);
}

long PatcherComponent::getSelectedBoxes(long *count, t_atom **atoms)
{
    // While mapping is enabled this fails before count and atoms are touched, so a caller must
    // check the result before reading them.
    if (mode().mappingEnabled) return -1;
    return selectedBoxes.getSelectedObjects(count, atoms);
}

long PatcherComponent::getSelectedCords(long *count, t_atom **atoms)
{
    if (mode().mappingEnabled) return -1;
    return selectedCords.getSelectedObjects(count, atoms);
}

long PatcherComponent::getHiddenBoxes(long *count, t_atom **atoms)
{
    return hidden_of(PatcherComponent_selection_lists_local::boxes_of(patcher), count, atoms);
}

long PatcherComponent::getHiddenCords(long *count, t_atom **atoms)
{
    return hidden_of(cords_of(patcher), count, atoms);
}

void PatcherComponent::setHiddenBoxes(long count, t_atom *atoms)
{
    set_hidden(PatcherComponent_selection_lists_local::boxes_of(patcher), patcher, count, atoms);
}

void PatcherComponent::setHiddenCords(long count, t_atom *atoms)
{
    set_hidden(cords_of(patcher), patcher, count, atoms);
}
