// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences window's slot source: each call is the owner's "pathslot_" message
   with machine-word arguments when there is an owner, else the user's search-path slots of
   the path layer. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/filepreferences.h"
#include "zol_path.h"

namespace {

// Sends each slot request to one of two places, chosen afresh on every call by whether an owner is
// given. With an owner, the request becomes a message sent through ask, where numbers travel as
// pointer-sized arguments and results come back as the return value or through the caller's
// pointers. Without one, the path layer is called directly. No state is kept here, so callers must
// pass the same owner throughout an edit to stay on the same slots.
void *slot_arg(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

// The method is looked up before it is called, so an owner that does not implement a message
// yields 0. Callers then see a count of 0, a writable slot or a null list.
t_ptr_int ask(t_object *owner, const char *message, void *a = nullptr, void *b = nullptr,
              void *c = nullptr, void *d = nullptr)
{
    if (!zgetfn(owner, gensym(message))) return 0;
    return reinterpret_cast<t_ptr_int>(object_method(owner, gensym(message), a, b, c, d));
}

}  // namespace

int32_t filepreferences_slotcount(t_object *owner) noexcept
{
    if (owner) return static_cast<int32_t>(ask(owner, "pathslot_getprefsize"));
    return path_slotcount();
}

bool filepreferences_slotreadonly(t_object *owner, int32_t slot) noexcept
{
    if (owner) return ask(owner, "pathslot_isreadonly", slot_arg(slot)) != 0;
    return path_slotisreadonly(slot) != 0;
}

void filepreferences_slotget(t_object *owner, int32_t slot, t_symbol **path, t_symbol **label,
                             uint32_t *flags) noexcept
{
    if (!owner) {
        path_slotget(slot, path, label, flags);
        return;
    }
    // The placeholder is stored before the owner is asked and again if the owner leaves null, so
    // path and label are usable symbols even when the message goes unanswered.
    t_symbol *none = gensym("<none>");
    if (path) {
        *path = none;
        ask(owner, "pathslot_getpath", slot_arg(slot), path);
        if (!*path) *path = none;
    }
    if (label) {
        *label = none;
        ask(owner, "pathslot_getname", slot_arg(slot), label);
        if (!*label) *label = none;
    }
    if (flags) {
        *flags = 0;
        // The owner receives the address of a 32-bit variable and must write no more than 32 bits
        // there.
        ask(owner, "pathslot_getflags", slot_arg(slot), flags);
    }
}

void filepreferences_slotsetname(t_object *owner, int32_t slot, t_symbol *label) noexcept
{
    if (owner) ask(owner, "pathslot_setname", slot_arg(slot), label);
    else path_slotsetlabel(slot, label);
}

int16_t filepreferences_slotsetpath(t_object *owner, int32_t slot, t_symbol *path) noexcept
{
    if (owner) return static_cast<int16_t>(ask(owner, "pathslot_setpath", slot_arg(slot), path));
    return path_slotsetpath(slot, path);
}

int16_t filepreferences_slotsetflags(t_object *owner, int32_t slot, uint32_t flags) noexcept
{
    if (owner) return static_cast<int16_t>(ask(owner, "pathslot_setflags", slot_arg(slot), slot_arg(flags)));
    return path_slotsetflags(slot, flags);
}

void filepreferences_slotadd(t_object *owner, int32_t slot) noexcept
{
    if (owner) ask(owner, "pathslot_addslot", slot_arg(slot), nullptr, slot_arg(1), nullptr);
    else path_slotadd(slot);
}

bool filepreferences_slotremove(t_object *owner, int32_t slot, int32_t count) noexcept
{
    if (owner) {
        ask(owner, "pathslot_removeslot", slot_arg(slot));
        return false;  // the refresh that follows drops rows past the new count
    }
    return path_slotremove(slot, count) != 0;
}

t_handle filepreferences_slotlist(t_object *owner) noexcept
{
    if (owner) return reinterpret_cast<t_handle>(ask(owner, "pathslot_listpaths"));
    return path_slotlist();
}
