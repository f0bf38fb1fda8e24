// SPDX-License-Identifier: GPL-3.0-or-later
/* "bag": a collection of integers, newest first. While the right inlet's flag is non-zero a
   number is added (once only, unless made with a symbol argument); while it is zero the number
   is removed. Each item is its own small block, owned by the list. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Stores integers in a linked list and edits or reports it by message. A number from the left
// inlet reaches bag_int, which adds or removes it according to the flag bag_in1 last stored, so
// the flag must arrive before the number it is meant for. Items go in at the head; bang and send
// walk from there, while cut takes from the tail. After 1, 2 and 3 are added, bang gives 3, 2, 1
// and cut gives 1, the oldest.
typedef struct bag {
    t_object ob;
    t_outlet *out;
    t_linklist *items;  // of t_atom_long blocks, newest at the head
    // The right inlet's value as it came; bag_int only tests it against zero, so -1 adds just as 1
    // does.
    t_atom_long add;
    char duplicates;
} t_bag;

t_class *bag_class = nullptr;

void *bag_new(t_symbol *s) noexcept
{
    auto *x = static_cast<t_bag *>(object_alloc(bag_class));
    if (!x) return nullptr;
    x->items = linklist_new();
    if (!x->items) {
        object_free(x);
        return nullptr;
    }
    // With this flag the list frees each block itself when an item is deleted or cleared, so each
    // item must come from sysmem_newptr and must not be freed again by the code that deletes it.
    linklist_flags(x->items, ZOL_OBJ_FLAG_MEMORY);
    x->duplicates = s && s != gensym("");
    x->out = outlet_new(x, "int");
    // The second inlet turns an int into "in1", which keeps the flag apart from the numbers that
    // bag_int handles.
    inlet_new_imp(x, x, gensym("int"), gensym("in1"));
    return x;
}

// The list can be null here, because bag_new frees the object when linklist_new fails.
void *bag_free(t_bag *x) noexcept
{
    if (x->items) object_free(x->items);
    x->items = nullptr;
    return nullptr;
}

// The index of the first item equal to n from the head, or -1.
t_atom_long find(t_bag *x, t_atom_long n)
{
    t_atom_long size = linklist_getsize(x->items);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *item = static_cast<t_atom_long *>(linklist_getindex(x->items, i));
        if (item && *item == n) return i;
    }
    return -1;
}

// Removal takes one copy per number, the newest: with 5, 3, 5 in the list and the flag at zero, a
// 5 leaves 3, 5. Removing a number that isn't there does nothing. Neither branch sends output.
void *bag_int(t_bag *x, t_atom_long n) noexcept
{
    if (!x->add) {
        t_atom_long at = find(x, n);
        if (at >= 0) linklist_deleteindex(x->items, at);
        return nullptr;
    }
    if (!x->duplicates && find(x, n) >= 0) return nullptr;
    auto *item = reinterpret_cast<t_atom_long *>(sysmem_newptr(sizeof(t_atom_long)));
    if (!item) return nullptr;
    *item = n;
    // The list owns the block only once the insertion succeeds; on failure it still belongs to
    // this method and would leak if not freed.
    if (linklist_insertindex(x->items, item, 0) < 0) sysmem_freeptr(item);
    return nullptr;
}

void *bag_float(t_bag *x, double f) noexcept
{
    return bag_int(x, truncate_to_long(f));
}

void *bag_in1(t_bag *x, t_atom_long n) noexcept
{
    x->add = n;
    return nullptr;
}

// Called by linklist_funall with the item first and the extra argument, here the outlet, second.
void send_item(t_atom_long *item, t_outlet *out)
{
    outlet_int(out, *item);
}

void *bag_bang(t_bag *x) noexcept
{
    linklist_funall(x->items, as_method(send_item), x->out);
    return nullptr;
}

// Takes out the oldest item and sends it; an empty list sends nothing.
void *bag_cut(t_bag *x) noexcept
{
    t_atom_long last = linklist_getsize(x->items) - 1;
    if (last < 0) return nullptr;
    auto *item = static_cast<t_atom_long *>(linklist_getindex(x->items, last));
    if (!item) return nullptr;
    // The value is copied first because deleting the item frees its block. The item is also gone
    // before the output, so a message that comes back into the object from the outlet sees the
    // shortened list.
    t_atom_long n = *item;
    linklist_deleteindex(x->items, last);
    outlet_int(x->out, n);
    return nullptr;
}

void *bag_clear(t_bag *x) noexcept
{
    linklist_clear(x->items);
    return nullptr;
}

void *bag_length(t_bag *x) noexcept
{
    outlet_int(x->out, linklist_getsize(x->items));
    return nullptr;
}

void send_item_to(t_atom_long *item, t_object *target)
{
    object_method(target, gensym("int"), reinterpret_cast<void *>(static_cast<t_ptr_int>(*item)));
}

// Delivers to the object bound to the symbol, without using the outlet. One argument sends the
// items one by one, newest first; a second argument of "length" sends only the count, and any
// other second argument sends nothing. An unbound name is passed over without an error.
void *bag_send(t_bag *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) {
        object_error(&x->ob, "missing or incorrect arguments to send");
        return nullptr;
    }
    t_object *target = atom_getsym(av)->s_thing;
    if (!target) return nullptr;
    if (ac == 1) {
        linklist_funall(x->items, as_method(send_item_to), target);
    } else if (atom_gettype(av + 1) == atomtype_sym && atom_getsym(av + 1) == gensym("length")) {
        auto count = static_cast<t_ptr_int>(linklist_getsize(x->items));
        object_method(target, gensym("int"), reinterpret_cast<void *>(count));
    }
    return nullptr;
}

void *bag_assist(t_bag *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Output for Items When bang is Received");
    else if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, " list Adds Items, bang Dumps Items");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Item Value in List");
    return nullptr;
}

}  // namespace

void bag_setup(void) noexcept
{
    if (bag_class) return;
    t_class *c = class_new("bag", as_method(bag_new), as_method(bag_free), sizeof(t_bag),
                           nullptr, ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(bag_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(bag_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(bag_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(bag_bang), "bang", 0);
    class_addmethod(c, as_method(bag_cut), "cut", 0);
    class_addmethod(c, as_method(bag_clear), "clear", 0);
    class_addmethod(c, as_method(bag_length), "length", 0);
    class_addmethod(c, as_method(bag_send), "send", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(bag_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    bag_class = c;
}
