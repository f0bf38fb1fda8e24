// SPDX-License-Identifier: GPL-3.0-or-later
/* The entry box's text as atoms. Stores may come from the scheduler thread: they copy under the
   box's lock and leave the field to the main thread (a queue element refreshes it). A store of
   more than entrybox_chunk atoms from the scheduler is copied there and swapped in on the main
   thread, so the scheduler never frees a large block another store may be reading. Sending
   copies the atoms out first: the lock is never held while a message goes out, since the
   message may come back to this box. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/module_method.h"
#include "entrybox/entrybox.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_textfield.h"

namespace {

struct EntryboxLock {
    explicit EntryboxLock(t_entrybox *x) : region(x->lock) { critical_enter(region); }
    ~EntryboxLock() { critical_exit(region); }
    EntryboxLock(const EntryboxLock &) = delete;
    EntryboxLock &operator=(const EntryboxLock &) = delete;
    t_critical region;
};

t_atom *entrybox_copy(int32_t ac, const t_atom *av)
{
    if (ac <= 0) return nullptr;
    auto *to = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(ac) * sizeof(t_atom)));
    if (to && av) std::memcpy(to, av, static_cast<size_t>(ac) * sizeof(t_atom));
    return to;
}

// The refresh a store asks for: at once on the main thread, else from the queue element.
void entrybox_refreshsoon(t_entrybox *x)
{
    if (x->fromfield) return;
    x->refreshpending = 1;
    if (!systhread_ismainthread()) {
        qelem_set(x->refreshqelem);
        return;
    }
    x->refreshpending = 0;
    entrybox_refresh(x);
}

// Replaces the atoms with the block (owned from now on) of ac atoms.
void entrybox_replace(t_entrybox *x, int32_t ac, t_atom *block)
{
    t_atom *old = nullptr;
    {
        EntryboxLock held(x);
        old = x->textatoms;
        x->textatoms = ac > 0 ? block : nullptr;
        x->textcount = ac > 0 && block ? ac : 0;
    }
    if (old) sysmem_freeptr(old);
    if (ac <= 0 && block) sysmem_freeptr(block);
}

// The large store handed over from the scheduler: the block is the atom's pointer.
void entrybox_storelater(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    auto *block = static_cast<t_atom *>(atom_getobj(av));
    entrybox_replace(x, static_cast<int32_t>(atom_getlong(av + 1)), block);
    object_notify(x, gensym("modified"), nullptr);
    entrybox_refreshsoon(x);
}

void entrybox_send(t_entrybox *x, const t_atom *av, size_t count)
{
    static t_symbol *const text = gensym("text");
    const auto n = static_cast<int32_t>(std::min<size_t>(count, entrybox_chunk));
    outlet_anything(x->out_text, text, n, n ? const_cast<t_atom *>(av) : nullptr);
}

void entrybox_outputsplit(t_entrybox *x, const std::vector<t_atom> &atoms)
{
    const bool comma = x->separator == gensym(",");
    size_t from = 0;
    for (size_t i = 0; i < atoms.size(); ++i) {
        const t_atom &a = atoms[i];
        const bool cut = (atom_gettype(&a) == atomtype_sym && atom_getsym(&a) == x->separator) ||
                         (comma && atom_gettype(&a) == atomtype_comma);
        if (!cut) continue;
        entrybox_send(x, atoms.data() + from, i - from);
        from = i + 1;
    }
    if (from < atoms.size()) entrybox_send(x, atoms.data() + from, atoms.size() - from);
}

}  // namespace

std::vector<t_atom> entrybox_atoms(t_entrybox *x) noexcept
{
    std::vector<t_atom> atoms;
    EntryboxLock held(x);
    try {
        atoms.assign(x->textatoms, x->textatoms + x->textcount);
    } catch (...) {
        atoms.clear();  // no memory for the copy: as if empty, nothing half-sent
    }
    return atoms;
}

t_object *entrybox_field(t_entrybox *x) noexcept
{
    return jbox_get_textfield(&x->box.b_ob);
}

void entrybox_store(t_entrybox *x, int32_t ac, const t_atom *av) noexcept
{
    if (ac < 0 || (ac > 0 && !av)) ac = 0;
    bool later = false;
    {
        EntryboxLock held(x);
        if (ac != x->textcount) {
            later = isr() && (x->textcount > entrybox_chunk || ac > entrybox_chunk);
            if (!later) {
                if (x->textatoms) sysmem_freeptr(x->textatoms);
                x->textatoms = entrybox_copy(ac, nullptr);
                x->textcount = x->textatoms ? ac : 0;
            }
        }
        if (!later && x->textcount)
            std::memcpy(x->textatoms, av, static_cast<size_t>(x->textcount) * sizeof(t_atom));
    }
    if (later) {
        // Out of the lock: the copy and the hand-over take their time.
        t_atom *block = entrybox_copy(ac, av);
        if (!block) return;
        t_atom handed[2];
        atom_setobj(&handed[0], block);
        atom_setlong(&handed[1], ac);
        if (!defer_low(x, module_method(entrybox_storelater), nullptr, 2, handed))
            sysmem_freeptr(block);
        return;
    }
    entrybox_refreshsoon(x);
}

void entrybox_append(t_entrybox *x, int32_t ac, const t_atom *av) noexcept
{
    if (ac <= 0 || !av) return;
    {
        EntryboxLock held(x);
        const int32_t total = x->textcount + ac;
        t_atom *joined = entrybox_copy(total, nullptr);
        if (!joined) return;
        if (x->textcount)
            std::memcpy(joined, x->textatoms, static_cast<size_t>(x->textcount) * sizeof(t_atom));
        std::memcpy(joined + x->textcount, av, static_cast<size_t>(ac) * sizeof(t_atom));
        if (x->textatoms) sysmem_freeptr(x->textatoms);
        x->textatoms = joined;
        x->textcount = total;
    }
    object_notify(x, gensym("modified"), nullptr);
    entrybox_refreshsoon(x);
}

void entrybox_takefield(t_entrybox *x) noexcept
{
    t_object *field = entrybox_field(x);
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    x->fromfield = 1;
    if (!text || size == 0 || !*text) {
        entrybox_store(x, 0, nullptr);
    } else if (x->outputmode) {
        t_atom whole;
        atom_setsym(&whole, gensym(text));
        entrybox_store(x, 1, &whole);
    } else {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (atom_setparse(&ac, &av, text) == ZOL_ERR_NONE) entrybox_store(x, ac, av);
        if (av) sysmem_freeptr(av);
    }
    x->fromfield = 0;
    object_notify(x, gensym("modified"), nullptr);
}

void entrybox_refresh(t_entrybox *x) noexcept
{
    t_object *field = entrybox_field(x);
    if (!field) return;
    const std::vector<t_atom> atoms = entrybox_atoms(x);
    if (atoms.empty()) {
        textfield_settext(field, "");
    } else {
        t_atom_long size = 0;
        char *text = nullptr;
        if (atom_gettext(static_cast<int32_t>(atoms.size()), atoms.data(), &size, &text, 0x100) ==
                ZOL_ERR_NONE &&
            text) {
            textfield_settext(field, text);
            sysmem_freeptr(text);
        }
    }
    jbox_redraw(&x->box);
}

void entrybox_output(t_entrybox *x) noexcept
{
    if (!x->bangmode && x->typedpending) {
        entrybox_takefield(x);
        x->typedpending = 0;
    }
    const std::vector<t_atom> atoms = entrybox_atoms(x);
    if (atoms.empty()) entrybox_send(x, nullptr, 0);
    else if (x->separator != gensym("nothing")) entrybox_outputsplit(x, atoms);
    else entrybox_send(x, atoms.data(), atoms.size());
}
