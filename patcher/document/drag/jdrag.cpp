// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag object: one per process, made at first need and never freed. A drag source resets
   it and adds items; a drop target empties its action list and offers actions. Items own (or
   borrow, by their flags) the object that stands for what is dragged; actions own their text.
   The lists are only touched on the main thread, and every visit of an item's object reads the
   object out first, since the object's answer may start a new drag. */
#include "patcher/document/drag/jdrag.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// Items and actions are built as full objects so that their classes' free methods run when a list
// is emptied; that is where ownership is settled. Both begin with the t_object header, which is
// what the lists hold.
struct DragItem {
    t_object ob;
    t_object *object;
    void *reserved; /* always null */
    int32_t flags;  /* JDRAG_ITEM_ bits: who frees object */
};

struct DropAction {
    t_object ob;
    t_object *drag;
    // Null when the copy could not be allocated; jdrag_actiondescription then answers with empty
    // text.
    char *description; /* sysmem copy; owned */
    t_symbol *message;
    t_object *target;  /* may be null */
    void *data;
    int32_t peritem;   /* low byte set: runs once per item */
};

// Either list can be null if its allocation failed, which is why readers test the list as well as
// the drag.
struct Drag {
    t_object ob;
    t_linklist *items;   /* DragItem; owned */
    t_linklist *actions; /* DropAction; owned */
    int32_t globalx, globaly;
    int32_t locationx, locationy;
    int32_t selectdropped;
    t_object *boxlocation; /* not owned; consumed by the next box made */
    t_symbol *key;
    char forcemenu;
    /* While collecting roles: each role asked for, then the handler offered for it. */
    std::vector<std::pair<t_symbol *, t_symbol *>> *roles; /* owned; null when not collecting */
    size_t unstamped; /* first entry of roles not yet given its handler */
};

t_class *drag_class, *item_class, *action_class;
t_object *the_drag;

// Turns a caller's pointer into a Drag, or null. The order of the tests matters: the registry is
// asked before the class is read from the object, so an address that is no live object is not read
// here.
Drag *as_drag(t_object *x)
{
    if (!x || !drag_class || !liveobject_check(x) || object_class_of(x) != drag_class)
        return nullptr;
    return reinterpret_cast<Drag *>(x);
}

// The flags given to jdrag_additem decide the ending. Either KEPT bit leaves the object with its
// other owner and wins over BLOCK; BLOCK alone means plain sysmem memory; with none of these bits
// the item owns a real object and frees it.
void item_free(DragItem *x) noexcept
{
    t_object *o = x->object;
    x->object = nullptr;
    if (!o) return;
    if (x->flags & (JDRAG_ITEM_KEPT | JDRAG_ITEM_KEPT2)) return;
    if (x->flags & JDRAG_ITEM_BLOCK) sysmem_freeptr(o);
    else object_free(o);
}

// Only the text belongs to the action. The target, the data and the drag are borrowed and stay
// untouched.
void action_free(DropAction *x) noexcept
{
    if (x->description) sysmem_freeptr(x->description);
    x->description = nullptr;
}

// Frees every element (their free methods release what they own) and the list itself.
void drop_list(t_linklist *list)
{
    if (!list) return;
    while (linklist_getsize(list) > 0) {
        auto *o = static_cast<t_object *>(linklist_getindex(list, 0));
        // The element leaves the list before it is freed, so code run by its free method cannot
        // find it there. Index 0 is taken on each pass because the rest move up.
        linklist_chuckindex(list, 0);
        if (o) object_free(o);
    }
    linklist_chuck(list);
}

// The list holds its elements as references; freeing them is the work of drop_list.
t_linklist *new_list()
{
    t_linklist *l = linklist_new();
    if (l) linklist_flags(l, ZOL_OBJ_FLAG_REF);
    return l;
}

DropAction *action_at(Drag *d, t_atom_long index)
{
    if (!d || !d->actions || index < 0) return nullptr;
    return static_cast<DropAction *>(linklist_getindex(d->actions, index));
}

// With fewer than two atoms the old coordinates stay.
void *drag_setglobalcoords(Drag *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 2 && av) {
        x->globalx = int32_t(atom_getlong(av));
        x->globaly = int32_t(atom_getlong(av + 1));
    }
    return nullptr;
}

void *drag_matchrole_method(Drag *x, t_symbol *role, t_ptr_int flags) noexcept
{
    return reinterpret_cast<void *>(
        t_ptr_int(jdrag_matchdragrole(&x->ob, role, int32_t(flags))));
}

void *drag_getobject_method(Drag *x, t_ptr_int index) noexcept
{
    return jdrag_getobject(&x->ob, index);
}

// Allocates directly from the class. Making the object by name would go through drag_byname and
// jdrag_get and come back here.
void *drag_new() noexcept
{
    auto *x = static_cast<Drag *>(object_alloc(drag_class));
    if (!x) return nullptr;
    x->items = new_list();
    x->actions = new_list();
    return x;
}

// Made by name, the class gives the one drag object, ready for a new drag.
void *drag_byname() noexcept
{
    // Making a "jdrag" by name therefore discards the items and actions of the drag in progress.
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    return drag;
}

// Each item visit reads the object out of the list first: an answer may reset the drag.
template <class Visit>
void each_item(Drag *d, Visit visit)
{
    // The count is taken once, so items added during the walk are not visited. The list is read
    // again from the drag on each pass, because a visit may have replaced it through jdrag_reset.
    // The visitor gets null for a missing item or object and returns false to stop.
    const t_atom_long n = d && d->items ? linklist_getsize(d->items) : 0;
    for (t_atom_long i = 0; i < n && d->items; ++i) {
        auto *item = static_cast<DragItem *>(linklist_getindex(d->items, i));
        if (!visit(item ? item->object : nullptr)) return;
    }
}

}  // namespace

void jdrag_initclass(void) noexcept
{
    // drag_class is set last and doubles as the "done" mark, so a failed class_new leaves it null
    // and a later call tries again.
    if (drag_class) return;
    t_class *c = class_new("jdrag", as_method(drag_byname), nullptr, sizeof(Drag), nullptr, 0, 0);
    if (!c) return;
    class_addmethod(c, as_method(drag_setglobalcoords), "setglobalcoords", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(drag_matchrole_method), "matchdragrole");
    class_addcodemethod(c, as_method(drag_getobject_method), "getobject");
    // The attribute reads and writes the field in place by its offset, so the field's type must
    // stay in step with the "char" named here.
    class_addattr(c, attr_offset_new("forcemenu", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(Drag, forcemenu)));
    class_register(gensym("nobox"), c);
    item_class = class_new("dragitem", nullptr, as_method(item_free), sizeof(DragItem), nullptr,
                           0, 0);
    if (item_class) class_register(gensym("nobox"), item_class);
    action_class = class_new("dropaction", nullptr, as_method(action_free), sizeof(DropAction),
                             nullptr, 0, 0);
    if (action_class) class_register(gensym("nobox"), action_class);
    drag_class = c;
}

t_object *jdrag_get(void) noexcept
{
    // A caller that freed the object it made by name leaves no drag object behind.
    if (the_drag && !as_drag(the_drag)) the_drag = nullptr;
    // Still null afterwards if the class or the object could not be made; the functions below
    // accept a null drag.
    if (!the_drag) {
        jdrag_initclass();
        if (drag_class) the_drag = static_cast<t_object *>(drag_new());
    }
    return the_drag;
}

void jdrag_reset(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    if (!d) return;
    // The old lists are set aside and fresh ones installed before anything is freed. Freeing an
    // item may run its object's own code, and if that comes back to the drag it finds an empty,
    // usable one. Coordinates, selectdropped and the box location are not part of the reset.
    t_linklist *items = d->items, *actions = d->actions;
    d->items = new_list();
    d->actions = new_list();
    d->key = nullptr;
    d->forcemenu = 0;
    delete d->roles;
    d->roles = nullptr;
    d->unstamped = 0;
    drop_list(actions);
    drop_list(items);
}

// With flags 0 the item takes over the object and frees it with object_free when the drag is
// reset. A caller that keeps the object must pass a KEPT flag.
void jdrag_additem(t_object *drag, t_object *object, int32_t flags) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !d->items || !item_class) return;
    auto *item = static_cast<DragItem *>(object_alloc(item_class));
    if (!item) return;
    item->object = object;
    item->flags = flags;
    linklist_append(d->items, &item->ob);
}

// The project goes on owning the object; the drag only borrows it.
void jdrag_addprojectitem(t_object *drag, t_object *object) noexcept
{
    jdrag_additem(drag, object, JDRAG_ITEM_KEPT);
}

// The text lives in one static buffer, so it holds until the next call; copy it to keep it longer.
// jdrag_frompointerstring reads it back.
const char *jdrag_pointerstring(t_object *drag) noexcept
{
    static char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void *>(drag));
    return text;
}

t_object *jdrag_frompointerstring(const char *text) noexcept
{
    if (!text) return nullptr;
    void *p = nullptr;
    if (std::sscanf(text, "%p", &p) != 1 || !p) return nullptr;
    // Only an address of the live-object registry is looked at; anything else is not ours.
    return as_drag(static_cast<t_object *>(p)) ? static_cast<t_object *>(p) : nullptr;
}

int32_t jdrag_isvalid(t_object *drag) noexcept
{
    return as_drag(drag) ? 1 : 0;
}

// Swaps the list before freeing, as jdrag_reset does, but leaves the items, the key and any role
// collection alone.
void jdrag_clearactions(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    if (!d) return;
    t_linklist *old = d->actions;
    d->actions = new_list();
    drop_list(old);
}

// The other add functions all end here. The returned action belongs to the drag's list and goes
// with the next clear or reset, so callers must not free it.
t_object *jdrag_add_flagged(t_object *drag, t_object *target, t_symbol *message,
                            const char *description, void *data, int32_t peritem) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !d->actions || !message || !action_class) return nullptr;
    // While roles are collected, an offer adds no action: its message becomes the handler of the
    // roles asked for since the last offer, and the caller gets null.
    if (d->roles) {
        jdrag_assignpendingroles(drag, message);
        return nullptr;
    }
    auto *a = static_cast<DropAction *>(object_alloc(action_class));
    if (!a) return nullptr;
    const char *text = description ? description : "";
    // One more for the closing zero: "Open" takes 5 bytes, and a null description is stored as a
    // single zero byte.
    const size_t size = std::strlen(text) + 1;
    a->description = reinterpret_cast<char *>(sysmem_newptr(t_ptr_size(size)));
    if (a->description) std::memcpy(a->description, text, size);
    a->drag = drag;
    a->message = message;
    a->target = target;
    a->data = data;
    a->peritem = peritem;
    linklist_append(d->actions, &a->ob);
    return &a->ob;
}

void jdrag_add(t_object *drag, t_object *target, t_symbol *message, const char *description,
               void *data) noexcept
{
    jdrag_add_flagged(drag, target, message, description, data, 0);
}

t_object *dropaction_new(t_object *drag, t_object *target, t_symbol *message,
                         const char *description, void *data, int32_t flags) noexcept
{
    return jdrag_add_flagged(drag, target, message, description, data, flags);
}

void jdrag_add_peritem(t_object *drag, t_object *target, t_symbol *message,
                       const char *description, void *data) noexcept
{
    jdrag_add_flagged(drag, target, message, description, data, 1);
}

t_atom_long jdrag_actioncount(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d && d->actions ? linklist_getsize(d->actions) : 0;
}

// Null means there is no such action, since jdrag_add_flagged refuses a null message.
t_symbol *jdrag_actionmessage(t_object *drag, t_atom_long index) noexcept
{
    DropAction *a = action_at(as_drag(drag), index);
    return a ? a->message : nullptr;
}

// Null means no such action, while empty text means an action without a description. The text
// belongs to the action and ends with it.
const char *jdrag_actiondescription(t_object *drag, t_atom_long index) noexcept
{
    DropAction *a = action_at(as_drag(drag), index);
    return a ? (a->description ? a->description : "") : nullptr;
}

// Null is ambiguous here, because an action may have no target; jdrag_actionmessage tells the two
// cases apart.
t_object *jdrag_actiontarget(t_object *drag, t_atom_long index) noexcept
{
    DropAction *a = action_at(as_drag(drag), index);
    return a ? a->target : nullptr;
}

void *jdrag_actiondata(t_object *drag, t_atom_long index) noexcept
{
    DropAction *a = action_at(as_drag(drag), index);
    return a ? a->data : nullptr;
}

int32_t jdrag_actionperitem(t_object *drag, t_atom_long index) noexcept
{
    DropAction *a = action_at(as_drag(drag), index);
    // Only the low byte counts: 0x101 gives 1, but 0x100 gives 0.
    return a && (a->peritem & 0xff) ? 1 : 0;
}

void jdrag_setglobalcoords(t_object *drag, int32_t x, int32_t y) noexcept
{
    if (Drag *d = as_drag(drag)) {
        d->globalx = x;
        d->globaly = y;
    }
}

// Either pointer may be null; without a valid drag the coordinates read as 0.
void jdrag_getglobalcoords(t_object *drag, int32_t *x, int32_t *y) noexcept
{
    Drag *d = as_drag(drag);
    if (x) *x = d ? d->globalx : 0;
    if (y) *y = d ? d->globaly : 0;
}

void jdrag_setforcemenu(t_object *drag, int32_t on) noexcept
{
    // Reduced to 0 or 1 before it is stored, since a value such as 256 would become 0 when
    // narrowed to a char.
    if (Drag *d = as_drag(drag)) d->forcemenu = on ? 1 : 0;
}

int32_t jdrag_getforcemenu(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d && d->forcemenu ? 1 : 0;
}

t_symbol *jdrag_getkey(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d ? d->key : nullptr;
}

// jdrag_reset clears the key, so set it after the reset that starts a drag.
void jdrag_setkey(t_object *drag, t_symbol *key) noexcept
{
    if (Drag *d = as_drag(drag)) d->key = key;
}

void jdrag_setboxlocation(t_object *drag, t_object *box) noexcept
{
    if (Drag *d = as_drag(drag)) d->boxlocation = box;
}

// Hands the box over once: the field is cleared, so a second call gives null until another box is
// set.
t_object *jdrag_takeboxlocation(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    if (!d) return nullptr;
    t_object *box = d->boxlocation;
    d->boxlocation = nullptr;
    return box;
}

int32_t jdrag_getselectdropped(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d ? d->selectdropped : 0;
}

// Gives direct access to the field, so a write through the pointer shows at once in
// jdrag_getselectdropped. It is good only as long as the drag object lives.
int32_t *jdrag_selectdroppedfield(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d ? &d->selectdropped : nullptr;
}

// Stores whole numbers: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give -3.
// jdrag_getlocation returns these rounded values.
void jdrag_setlocation(t_object *drag, double x, double y) noexcept
{
    if (Drag *d = as_drag(drag)) {
        // Halves round upward.
        d->locationx = int32_t(std::floor(x + 0.5));
        d->locationy = int32_t(std::floor(y + 0.5));
    }
}

void jdrag_getlocation(t_object *drag, t_object *, double *x, double *y) noexcept
{
    Drag *d = as_drag(drag);
    if (x) *x = d ? d->locationx : 0;
    if (y) *y = d ? d->locationy : 0;
}

// The object is only lent; its item may free it at the next reset.
t_object *jdrag_getobject(t_object *drag, t_atom_long index) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !d->items || index < 0) return nullptr;
    auto *item = static_cast<DragItem *>(linklist_getindex(d->items, index));
    return item ? item->object : nullptr;
}

t_atom_long jdrag_itemcount(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d && d->items ? linklist_getsize(d->items) : 0;
}

// Bit 0 of the flags picks the question: set, whether at least one item has the role; clear,
// whether all have it. For items with roles a, b, a and the role a, flags 1 gives 1 and flags 0
// gives 0.
int32_t jdrag_matchdragrole(t_object *drag, t_symbol *role, int32_t flags) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !role) return 0;
    // While collecting, the items are not looked at. The role is noted without a handler and the
    // answer is 1, so a target that tests the answer goes on to its offer, which supplies the
    // handler.
    if (d->roles) {
        try {
            d->roles->emplace_back(role, nullptr);
        } catch (...) {
            return 0;
        }
        return 1;
    }
    // Without this an empty drag would match every role when all items are asked for, since no
    // item could fail.
    if (jdrag_itemcount(drag) == 0) return 0;
    t_atom wanted;
    atom_setsym(&wanted, role);
    const bool any = flags & 1;
    int32_t result = any ? 0 : 1;
    static t_symbol *const dragrole = gensym("dragrole");
    each_item(d, [&](t_object *o) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The object's answer comes as an atom array that is released below. Only its first atom
        // is compared, and an item without an object or an answer counts as not matching.
        if (o) object_attr_getvalueof(o, dragrole, &ac, &av);
        const bool has = ac > 0 && av;
        const bool same = has && atom_equal(av, &wanted);
        // Must follow the comparison, which still reads the array.
        if (av) sysmem_freeptr(av);
        if (any) {
            if (same) result = 1;
            return true;
        }
        // One item without the role settles the "all" question, so the walk stops.
        if (!same) {
            result = 0;
            return false;
        }
        return true;
    });
    return result;
}

// The outputs start as 0 and null and are filled only at the end, so each early return leaves an
// empty result. On success the caller owns the array and releases it with sysmem_freeptr.
void jdrag_getitemnames(t_object *drag, t_atom_long *count, t_atom **atoms) noexcept
{
    if (count) *count = 0;
    if (atoms) *atoms = nullptr;
    const t_atom_long n = jdrag_itemcount(drag);
    if (!count || !atoms || n == 0) return;
    auto *av = reinterpret_cast<t_atom *>(sysmem_newptr(t_ptr_size(sizeof(t_atom) * size_t(n))));
    if (!av) return;
    static t_symbol *const getname = gensym("getname");
    for (t_atom_long i = 0; i < n; ++i) {
        t_symbol *name = gensym("");
        // Fetched by index on each pass, since getname runs the object's code and may change the
        // drag. An item that gives no object keeps the empty name, so positions still match the
        // item indices.
        t_object *o = jdrag_getobject(drag, i);
        // Asked only of objects that have the method, which writes its answer through the pointer.
        if (o && zgetfn(o, getname)) object_method(o, getname, &name);
        atom_setsym(&av[i], name ? name : gensym(""));
    }
    *count = n;
    *atoms = av;
}

// Both on and off discard what was collected, so read the entries before switching off. If the
// vector cannot be allocated the drag is simply not collecting, which jdrag_iscollectingroles
// shows.
void jdrag_collectroles(t_object *drag, int32_t on) noexcept
{
    Drag *d = as_drag(drag);
    if (!d) return;
    delete d->roles;
    d->roles = nullptr;
    d->unstamped = 0;
    if (on) d->roles = new (std::nothrow) std::vector<std::pair<t_symbol *, t_symbol *>>();
}

int32_t jdrag_iscollectingroles(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d && d->roles ? 1 : 0;
}

// Gives one handler to the whole run of roles asked for since the last call. With a and b noted,
// handler h marks both and unstamped becomes 2; if c is then noted, the next handler marks only c.
// With no new roles nothing changes.
void jdrag_assignpendingroles(t_object *drag, t_symbol *handler) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !d->roles || !handler) return;
    for (size_t i = d->unstamped; i < d->roles->size(); ++i) (*d->roles)[i].second = handler;
    d->unstamped = d->roles->size();
}

t_atom_long jdrag_rolecount(t_object *drag) noexcept
{
    Drag *d = as_drag(drag);
    return d && d->roles ? t_atom_long(d->roles->size()) : 0;
}

// Returns 0 and leaves the outputs alone for a bad index or when not collecting. The handler is
// null for a role that no offer has followed yet.
int32_t jdrag_getroleentry(t_object *drag, t_atom_long index, t_symbol **role,
                           t_symbol **handler) noexcept
{
    Drag *d = as_drag(drag);
    if (!d || !d->roles || index < 0 || size_t(index) >= d->roles->size()) return 0;
    if (role) *role = (*d->roles)[size_t(index)].first;
    if (handler) *handler = (*d->roles)[size_t(index)].second;
    return 1;
}
