// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute objects: the four classes that differ in where the value lives ("attr_offset",
   "attr_offset_array", "attribute", "attribute_threadspecific"), their default getters and
   setters, and the messages every attribute answers. Each attribute starts with the common
   record of attr_internal.h and keeps its own per-object table, which holds its attributes
   ("label", "default" ...). An "attribute" guards its value block with a critical region of
   its own; the offset kinds leave locking to the owner of the fields they point into. */
#include "kernel/object/attributes/attr_internal.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// The record must stay the first member: record() and as<> simply reinterpret the object pointer,
// so anything placed before it would shift every field that the shared messages read.
struct attr_offset_object {
    attr_record a;
    int32_t offset;  /* bytes into the target */
    // A cached value. Code that changes the type without calling keep_kind afterwards would make
    // the accessors read the field with the wrong width.
    attr_kind kind;  /* attr_kind_of(a.type), kept with it: every read asks */
};

struct attr_offset_array_object {
    attr_record a;
    int32_t offset;      /* bytes into the target */
    // An upper bound and not a promise: the accessors treat a negative size as 0.
    int32_t size;        /* most elements */
    int32_t offsetcount; /* bytes into the target of the int32_t count; 0: always size */
    attr_kind kind;      /* attr_kind_of(a.type), kept with it: every read asks */
};

// Value and count can disagree in one way: a type without a width keeps a count but has a null
// block. Readers therefore test value and do not conclude from count that there are bytes.
struct attribute_object {
    attr_record a;
    char *value;      /* width times count bytes, or null */
    int32_t count;
    t_critical lock;  /* null: the global region */
};

// Holds no value itself. Each thread's value is one integer word stored under the key.
struct attribute_ts_object {
    attr_record a;
    t_systhread_key key;  /* null when none could be made */
};

// These four stay null until attr_initclasses has run. They also serve as identity: defaults_of,
// keep_kind and attr_record_of tell the kinds apart by comparing class pointers with them.
t_class *attribute_class = nullptr;
t_class *threadspecific_class = nullptr;
t_class *offset_class = nullptr;
t_class *offset_array_class = nullptr;
std::atomic<uint64_t> edition{1};  // attr_edition; 0 is never an edition

// An attribute's own attributes are attributes too: a value set on one may change them.
void bump_for(void *target)
{
    // For an ordinary target attr_record_of gives null and the edition stays, so writing a plain
    // object's field does not count as a change to the attributes.
    if (attr_record_of(static_cast<t_object *>(target))) attr_edition_bump();
}

attr_record *record(t_object *x)
{
    return reinterpret_cast<attr_record *>(x);
}

// Gives atomic access to a plain field. While any thread may use it this way, all other concurrent
// access must do so too, so flags should not be read or written directly. Callers mostly use
// relaxed order: the bits are consistent in themselves but order no other memory.
std::atomic_ref<uint32_t> flags_of(attr_record *r)
{
    return std::atomic_ref<uint32_t>(r->flags);
}

// A set mark going on is logged, so clearing a class's marks can look at the marked alone.
void note_mark(attr_record *r, uint32_t was, uint32_t now)
{
    // Only the step from off to on is logged. Storing the mark on an attribute that already has it
    // adds nothing to the log.
    if ((now & ZOL_ATTR_SETMARK) && !(was & ZOL_ATTR_SETMARK)) attr_marklog_note(r);
}

void store_flags(attr_record *r, uint32_t flags)
{
    // The exchange hands back the old bits in the same atomic step, so when two threads store the
    // mark at once, just one of them sees it off and logs it.
    note_mark(r, flags_of(r).exchange(flags, std::memory_order_relaxed), flags);
}

t_symbol *type_or_atom(t_symbol *type)
{
    const attr_symbol_table *k = attr_symbols();
    // A null type and the empty symbol both mean atom, the type that can hold any value.
    return type && type != k->empty ? type : k->atom;
}

void *as_word(t_atom_long n)
{
    // Message handlers return void *, so integers travel in the pointer itself. Going through
    // t_ptr_int gives the number the pointer's width first; the caller casts back.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

template <class T>
T *as(t_object *x)
{
    return reinterpret_cast<T *>(x);
}

/* Default accessors, by class */

t_zol_err offset_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute || ac == 0 || !av || !target) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attr_offset_object>(attribute);
    char *element = static_cast<char *>(target) + x->offset;
    // A single-valued field takes the first atom only; further atoms are ignored.
    attr_element_write(x->kind, element, av, 1);
    // Comes after the write, so with the release in attr_edition_bump a reader that sees the new
    // edition also sees the new value.
    bump_for(target);
    return ZOL_ERR_NONE;
}

t_zol_err offset_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute || !ac || !av || !target) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attr_offset_object>(attribute);
    // Most readers lend room of their own: no call to find that out.
    char alloc = 0;
    // On entry *ac is the room the caller lends in *av. With no room or no pointer atom_alloc
    // provides it.
    if ((*ac <= 0 || !*av) && atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) {
        *ac = 0;
        *av = nullptr;
        // The outputs have been reset to an empty list first, so a caller that ignores the error
        // finds nothing to read or free.
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    const char *element = static_cast<const char *>(target) + x->offset;
    attr_element_read(x->kind, element, *av, 1);
    return ZOL_ERR_NONE;
}

// The count field may hold anything the owner wrote: reads stay within the declared size.
int32_t stored_count(const attr_offset_array_object *x, const char *target)
{
    // Without a count field the array is always full: the declared size is the count.
    if (x->offsetcount == 0) return std::max(x->size, 0);
    int32_t count = 0;
    // Copied bytewise, so the field needs neither a particular alignment nor a declared type at
    // that place in the target.
    std::memcpy(&count, target + x->offsetcount, sizeof count);
    // With size 8, a stored 20 reads as 8 and a stored -1 as 0.
    return std::clamp(count, 0, std::max(x->size, 0));
}

t_zol_err offset_array_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute || !target) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attr_offset_array_object>(attribute);
    bump_for(target);
    attr_kind kind = x->kind;
    int32_t width = attr_kind_width(kind);
    int32_t size = std::max(x->size, 0);
    // Surplus atoms are dropped without an error: size 4 with 6 atoms writes 4. A null list counts
    // as 0 and empties the array.
    int32_t count = av ? std::clamp(ac, 0, size) : 0;
    char *base = static_cast<char *>(target) + x->offset;
    for (int32_t i = 0; i < count; ++i) attr_element_write(kind, base + i * width, av + i, 0);
    // Elements past the new count need no clearing here, because readers stop at the stored count.
    if (x->offsetcount != 0) {
        std::memcpy(static_cast<char *>(target) + x->offsetcount, &count, sizeof count);
    } else if (kind != ATTR_KIND_ATOM && width > 0) {
        // Without a count field readers get all size elements, so old ones must not show through.
        // With size 4, width 4 and 2 values given, the 8 bytes from offset 8 are zeroed. Atom
        // arrays are left as they are past the values.
        std::memset(base + count * width, 0, static_cast<size_t>((size - count) * width));
    }
    return ZOL_ERR_NONE;
}

t_zol_err offset_array_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute || !ac || !av || !target) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attr_offset_array_object>(attribute);
    int32_t stored = stored_count(x, static_cast<const char *>(target));
    int32_t count = stored;
    // Lent room limits the result: room for 3 with 5 stored gives the first 3, and *ac becomes 3.
    // The caller is not told that more exist.
    if (*ac != 0 && *av) {
        count = std::min(*ac, stored);
    } else if (stored == 0) {
        *ac = 0;
        *av = nullptr;
        // An empty array gives a null list and success, so no block is made that the caller would
        // have to free.
        return ZOL_ERR_NONE;
    } else {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * stored));
        // A block made here belongs to the caller, who frees it with sysmem_freeptr.
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    attr_kind kind = x->kind;
    int32_t width = attr_kind_width(kind);
    const char *base = static_cast<const char *>(target) + x->offset;
    attr_elements_read(kind, base, width, *av, count, 0);
    *ac = count;
    return ZOL_ERR_NONE;
}

// The target is ignored, since the value lives in the attribute itself; attribute_new_atoms counts
// on this when it sends "set" with a null target.
t_zol_err attribute_set(void *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attribute_object>(attribute);
    attr_edition_bump();
    // Held until return, so a reader cannot meet a freed block or a count that does not fit the
    // block.
    CriticalScope lock(x->lock);
    // Setting no atoms is a real change: it drops the block and leaves a count of 0.
    if (ac <= 0 || !av) {
        sysmem_freeptr(x->value);
        x->value = nullptr;
        x->count = 0;
        return ZOL_ERR_NONE;
    }
    attr_kind kind = attr_kind_of(x->a.type);
    int32_t width = attr_type_width(x->a.type);
    // The block is reused while the number of elements stays the same. Going from 4 values to 3
    // makes a new one. The second test covers an attribute whose count is right but which has no
    // block, as when the first allocation in make_attribute gave none.
    if (ac != x->count || (!x->value && width > 0)) {
        // Pointer and count are cleared before the new block is asked for, so a failure leaves a
        // valid empty attribute. The former value is lost in that case.
        sysmem_freeptr(x->value);
        x->value = nullptr;
        x->count = 0;
        if (width > 0) {
            x->value = sysmem_newptr(static_cast<t_ptr_size>(width) * ac);
            if (!x->value) return ZOL_ERR_OUT_OF_MEMORY;
        }
        x->count = ac;
    }
    // A type without a width has nowhere to store its values; the count alone is remembered.
    if (width == 0) return ZOL_ERR_NONE;
    for (int32_t i = 0; i < ac; ++i) attr_element_write(kind, x->value + i * width, av + i, 0);
    return ZOL_ERR_NONE;
}

t_zol_err attribute_get(void *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute || !ac || !av) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attribute_object>(attribute);
    // Taken before count is read and kept through the allocation and the copy, so all three steps
    // see the same value block.
    CriticalScope lock(x->lock);
    int32_t count = x->count;
    // Same contract as offset_array_get: lent room caps the result, and otherwise a block of
    // exactly count atoms is made for the caller.
    if (*ac != 0 && *av) {
        count = std::min(*ac, x->count);
    } else if (count == 0) {
        *ac = 0;
        *av = nullptr;
        return ZOL_ERR_NONE;
    } else {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    // The count can be above 0 with no block behind it, so the kind is switched to ATTR_KIND_NONE
    // and the null pointer is not treated as elements of the declared type.
    attr_kind kind = x->value ? attr_kind_of(x->a.type) : ATTR_KIND_NONE;
    int32_t width = attr_kind_width(kind);
    attr_elements_read(kind, x->value, width, *av, count, 0);
    *ac = count;
    return ZOL_ERR_NONE;
}

t_zol_err threadspecific_set(void *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attribute_ts_object>(attribute);
    // One integer is kept whatever the declared type: the first atom is read as a long, and an
    // empty list stores 0.
    t_atom_long value = ac > 0 && av ? atom_getlong(av) : 0;
    if (x->key) systhread_setspecific(x->key, as_word(value));
    attr_edition_bump();
    return ZOL_ERR_NONE;
}

t_zol_err threadspecific_get(void *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute || !ac || !av) return ZOL_ERR_INVALID_PTR;
    auto *x = as<attribute_ts_object>(attribute);
    // Without a key the answer is 0, so the getter still returns one atom.
    auto value = x->key ? reinterpret_cast<t_ptr_int>(systhread_getspecific(x->key)) : 0;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) {
        *ac = 0;
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    atom_setlong(*av, value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

/* Defaults by class, for the constructors, "setmethod", "get_default" and "set_default" */

struct Defaults {
    method getter;
    method setter;
};

// Any class that is not one of the other three gets the "attribute" pair, and so does a null class
// once attr_initclasses has run.
Defaults defaults_of(t_class *c)
{
    if (c == offset_class) return {as_method(offset_get), as_method(offset_set)};
    if (c == offset_array_class) return {as_method(offset_array_get), as_method(offset_array_set)};
    if (c == threadspecific_class)
        return {as_method(threadspecific_get), as_method(threadspecific_set)};
    return {as_method(attribute_get), as_method(attribute_set)};
}

// The offset kinds keep their type's kind beside it; whatever writes the type calls this.
void keep_kind(t_object *x)
{
    // Does nothing for the other two classes, which keep no cached kind: attribute_set and
    // attribute_get work it out from the type each time.
    t_class *c = object_class(x);
    if (c == offset_class) as<attr_offset_object>(x)->kind = attr_kind_of(record(x)->type);
    else if (c == offset_array_class)
        as<attr_offset_array_object>(x)->kind = attr_kind_of(record(x)->type);
}

// Shared by the four constructors and attribute_setfields. The object must already have its class,
// as that selects the default accessors. The type is stored as given; a caller that wants null to
// mean atom runs it through type_or_atom first.
void fill_record(t_object *x, const char *name, t_symbol *type, int32_t flags, method getter,
                 method setter)
{
    attr_record *r = record(x);
    Defaults defaults = defaults_of(object_class(x));
    r->name = name ? gensym(name) : attr_symbols()->empty;
    r->type = type;
    flags_of(r).store(static_cast<uint32_t>(flags), std::memory_order_relaxed);
    note_mark(r, 0, static_cast<uint32_t>(flags));  // the memory's old bits are no mark
    // A null accessor means the class's default, so the record normally has a function to call in
    // both places.
    r->getter = getter ? getter : defaults.getter;
    r->setter = setter ? setter : defaults.setter;
    r->filterget = nullptr;
    r->filterset = nullptr;
    r->reserved = nullptr;
    // Must follow the assignment of type, from which the cached kind is derived.
    keep_kind(x);
    // Last, after all fields are written, so whoever sees the new edition sees the finished
    // record.
    attr_edition_bump();
}

/* Messages of every attribute class */

t_symbol *attr_getname_method(t_object *x) noexcept
{
    return x ? record(x)->name : attr_symbols()->empty;
}

t_symbol *attr_gettype_method(t_object *x) noexcept
{
    return x ? record(x)->type : attr_symbols()->empty;
}

void *attr_setname_method(t_object *x, t_symbol *name) noexcept
{
    if (x) record(x)->name = name ? name : attr_symbols()->empty;
    return nullptr;
}

void *attr_settype_method(t_object *x, t_symbol *type) noexcept
{
    if (!x) return nullptr;
    // A null or empty type turns into atom here, so this message cannot leave the attribute
    // without a type.
    record(x)->type = type_or_atom(type);
    keep_kind(x);
    return nullptr;
}

void *attr_getflags_method(t_object *x) noexcept
{
    return as_word(x ? flags_of(record(x)).load(std::memory_order_relaxed) : 0);
}

void *attr_setflags_method(t_object *x, t_atom_long flags) noexcept
{
    // Replaces all the bits, not just some; attr_flags_set and attr_flags_clear change single
    // ones. Going through store_flags keeps the mark log complete.
    if (x) store_flags(record(x), static_cast<uint32_t>(flags));
    return nullptr;
}

// One handler for the four "can" messages. The flags are negative ones, so the answer is turned
// round: with ZOL_ATTR_NOT_READABLE set "canget" answers 0, and with it clear 1.
template <uint32_t Bit>
void *attr_flag_clear_method(t_object *x) noexcept
{
    if (!x) return nullptr;
    return as_word((flags_of(record(x)).load(std::memory_order_relaxed) & Bit) ? 0 : 1);
}

void *attr_getmethod_method(t_object *x, t_symbol *selector) noexcept
{
    const attr_symbol_table *k = attr_symbols();
    if (!x || (selector != k->get && selector != k->set)) return nullptr;
    // Goes through attr_accessor, so the caller gets the filtering function when a filter is
    // installed, not the raw getter or setter.
    return reinterpret_cast<void *>(attr_accessor(x, selector == k->get));
}

// Tested in this order; the first set bit wins.
int32_t method_type_of(uint32_t flags, bool getter)
{
    static const uint32_t get_bits[] = {ZOL_ATTR_GETTER_CODE68, ZOL_ATTR_GETTER_CODE66,
                                        ZOL_ATTR_GETTER_CODE67, ZOL_ATTR_GETTER_CODE65};
    static const uint32_t set_bits[] = {ZOL_ATTR_SETTER_CODE68, ZOL_ATTR_SETTER_CODE66,
                                        ZOL_ATTR_SETTER_CODE67, ZOL_ATTR_SETTER_CODE65};
    // Parallel to the two bit tables: position i in each of the three belongs together, so an
    // entry must be added or moved in all of them.
    static const int32_t codes[] = {68, 66, 67, 65};
    const uint32_t *bits = getter ? get_bits : set_bits;
    for (int i = 0; i < 4; ++i) {
        // If the bits for 66 and 65 are both set the answer is 66, because it stands earlier in
        // the table.
        if (flags & bits[i]) return codes[i];
    }
    return ZOL_ARG_GIMME;
}

void *attr_getmethodtype_method(t_object *x, t_symbol *selector) noexcept
{
    const attr_symbol_table *k = attr_symbols();
    // An unknown selector gets the same answer as an accessor with no special bit.
    if (!x || (selector != k->get && selector != k->set)) return as_word(ZOL_ARG_GIMME);
    uint32_t flags = flags_of(record(x)).load(std::memory_order_relaxed);
    return as_word(method_type_of(flags, selector == k->get));
}

void *attr_setmethod_method(t_object *x, t_symbol *selector, method fun) noexcept
{
    const attr_symbol_table *k = attr_symbols();
    if (!x || (selector != k->get && selector != k->set)) return nullptr;
    bool get = selector == k->get;
    // A null function restores the default. It is asked for by message, so a class that answers
    // "get_default" or "set_default" in its own way gets its own function back.
    if (!fun) fun = reinterpret_cast<method>(object_method(x, gensym(get ? "get_default"
                                                                          : "set_default")));
    if (get) {
        // Replaces only the function behind a filter. A filter that is installed stays in front of
        // it.
        record(x)->getter = fun;
    } else {
        record(x)->setter = fun;
    }
    attr_edition_bump();
    return nullptr;
}

void *attr_get_filterset_method(t_object *x) noexcept
{
    // The filter is lent: the attribute still owns it, and it goes when the attribute is freed.
    return x ? record(x)->filterset : nullptr;
}

void *attr_get_method(t_object *x, void *target, int32_t *ac, t_atom **av) noexcept
{
    // The getter's result is dropped and the message answers null, so callers must judge success
    // by the count and pointer they passed in, as attr_gettext_method does.
    if (method fun = x ? attr_accessor(x, 1) : nullptr)
        as_function<t_attr_getter>(fun)(target, x, ac, av);
    return nullptr;
}

void *attr_set_method(t_object *x, void *target, t_atom_long ac, t_atom *av) noexcept
{
    // The setter's error is lost here as well; code that needs it should call the function from
    // attr_accessor itself.
    if (method fun = x ? attr_accessor(x, 0) : nullptr)
        as_function<t_attr_setter>(fun)(target, x, static_cast<int32_t>(ac), av);
    return nullptr;
}

// Lists the kinds whose values can be shown as text. For the others attr_gettext_method ends early
// without producing any.
bool text_type(t_symbol *type)
{
    switch (attr_kind_of(type)) {
    case ATTR_KIND_CHAR:
    case ATTR_KIND_INT32:
    case ATTR_KIND_ATOM_LONG:
    case ATTR_KIND_FLOAT32:
    case ATTR_KIND_FLOAT64:
    case ATTR_KIND_SYMBOL:
    case ATTR_KIND_ATOM: return true;
    default: return false;
    }
}

// Byte length of the first n characters of UTF-8 text, and the number of characters.
size_t utf8_prefix(const char *text, t_atom_long n, t_atom_long *characters)
{
    size_t i = 0;
    t_atom_long seen = 0;
    for (; text[i]; ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the scan can
        // stop only at the start of one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Tested before counting, so the stop comes at the character after the last wanted one.
        // For the bytes C3 A9 21 and n = 1, C3 counts as the first, A9 is skipped and 21 stops the
        // scan: the length is 2. With n = -1 all 3 bytes and 2 characters are counted.
        if (n >= 0 && seen == n) break;
        ++seen;
    }
    if (characters) *characters = seen;
    return i;
}

void *attr_gettext_method(t_object *x, void *object, t_atom_long *size, char **text,
                          t_atom_long max_atoms, t_atom_long max_characters,
                          t_atom_long flags) noexcept
{
    // The caller either lends a buffer with its size in *size, or passes a null *text or a size of
    // 0 and receives a new block to free. A return of ZOL_ERR_NONE does not prove that text was
    // made: several early exits leave both outputs untouched.
    if (!x || !object || !size || !text) return as_word(ZOL_ERR_GENERIC);
    t_symbol *type = attr_gettype_method(x);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    attr_get_method(x, object, &count, &atoms);
    if (count <= 0 || !atoms) {
        // Freed even when the count is 0, since a getter may have allocated a list and then found
        // nothing to put in it.
        sysmem_freeptr(atoms);
        return as_word(ZOL_ERR_NONE);
    }
    if (!text_type(type)) {
        sysmem_freeptr(atoms);
        return as_word(ZOL_ERR_NONE);
    }
    const attr_symbol_table *k = attr_symbols();
    bool cut = false;
    int32_t used = count;
    // The cap on elements is not applied to symbol and atom values; only the character cap further
    // down shortens those.
    if (type != k->symbol && type != k->atom && max_atoms > 0 && max_atoms < count) {
        used = static_cast<int32_t>(max_atoms);
        cut = true;
    }
    t_atom_long text_size = 0;
    char *converted = nullptr;
    atom_gettext(used, atoms, &text_size, &converted, static_cast<int32_t>(flags));
    // The text is a separate block by now, so the list can go before the exits that follow.
    sysmem_freeptr(atoms);
    if (!converted) return as_word(ZOL_ERR_NONE);
    t_atom_long characters = 0;
    // A first pass over the whole text counts its characters; the second pass, for the byte length
    // of the cut, is made only if there are too many.
    size_t length = utf8_prefix(converted, -1, &characters);
    if (max_characters > 0 && max_characters < characters) {
        length = utf8_prefix(converted, max_characters, nullptr);
        converted[length] = '\0';
        cut = true;
    }
    static const char ellipsis[] = " ...";
    if (!*text || *size == 0) {
        // Room for the text and its terminator, plus the four characters of the ellipsis when
        // something was cut: 10 bytes of cut text need 15.
        t_atom_long wanted = static_cast<t_atom_long>(length) + (cut ? 5 : 1);
        *text = sysmem_newptr(static_cast<t_ptr_size>(wanted));
        if (!*text) {
            sysmem_freeptr(converted);
            return as_word(ZOL_ERR_NONE);
        }
        *size = wanted;
    }
    // A size of 0 took the branch above and was replaced, so room is not 0 and room - 1 does not
    // wrap round.
    auto room = static_cast<size_t>(*size);
    size_t copied = std::min(length, room - 1);
    std::memcpy(*text, converted, copied);
    (*text)[copied] = '\0';
    if (cut) {
        // The ellipsis gets only what the text has left over. With room 8 and 5 bytes copied, 2 of
        // its 4 characters fit, and the terminator lands on the last byte.
        size_t extra = std::min(sizeof ellipsis - 1, room - 1 - copied);
        std::memcpy(*text + copied, ellipsis, extra);
        (*text)[copied + extra] = '\0';
    }
    sysmem_freeptr(converted);
    return as_word(ZOL_ERR_NONE);
}

void *attr_getformat_method(t_object *x, void *object, int32_t *ac, t_atom **av) noexcept
{
    if (!x || !ac || !av) return as_word(ZOL_ERR_INVALID_PTR);
    // For the offset array this is the declared size, which can be far above the number of values
    // held at the moment.
    auto n = reinterpret_cast<t_ptr_int>(object_method(x, attr_symbols()->getsize));
    // Small sizes are used as they are; from 5 up the value is fetched to count what is really
    // there. A size of 32 with 3 values held gives a format of 3. If the fetch yields nothing, the
    // declared size stands.
    if (n >= 5) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        attr_get_method(x, object, &count, &atoms);
        if (count > 0 && atoms) n = count;
        sysmem_freeptr(atoms);
    }
    // Between 1 and 9 placeholders are made, numbered from 1: a count of 0 still gives $1, and a
    // count of 12 stops at $9.
    auto wanted = static_cast<int32_t>(std::max<t_ptr_int>(1, std::min<t_ptr_int>(n, 9)));
    char alloc = 0;
    t_zol_err result = atom_alloc_array(wanted, ac, av, &alloc);
    if (result != ZOL_ERR_NONE) return as_word(result);
    for (int32_t i = 0; i < wanted; ++i) {
        (*av)[i].a_type = atomtype_dollar;
        (*av)[i].a_w.w_long = i + 1;
    }
    return as_word(ZOL_ERR_NONE);
}

void *attr_register_method(t_object *x, t_symbol *name_space, t_symbol *name) noexcept
{
    return object_register(name_space, name, x);
}

void *attr_class_attribute_method(t_object *) noexcept
{
    return as_word(1);
}

/* Messages by class */

template <int32_t N>
void *constant_method(t_object *) noexcept
{
    // Used for "getsize" by the two kinds that hold exactly one value.
    return as_word(N);
}

void *offset_array_getsize(t_object *x) noexcept
{
    return as_word(x ? as<attr_offset_array_object>(x)->size : 0);
}

void *offset_array_size(t_object *x, t_atom_long size) noexcept
{
    // Changes the bound only. No memory of a target is touched, so the owner must really have that
    // many elements at the offset.
    if (x) as<attr_offset_array_object>(x)->size = static_cast<int32_t>(size);
    return nullptr;
}

void *attribute_getsize(t_object *x) noexcept
{
    return as_word(x ? as<attribute_object>(x)->count : 0);
}

// Owner set-up only: takes no lock.
void *attribute_size(t_object *x, t_atom_long n) noexcept
{
    if (!x) return nullptr;
    auto *a = as<attribute_object>(x);
    auto count = static_cast<int32_t>(std::max<t_atom_long>(n, 0));
    // The same count leaves the block and its contents alone.
    if (count == a->count) return nullptr;
    int32_t width = attr_type_width(a->a.type);
    // Both factors are widened before the multiplication, so the product is not computed in 32
    // bits.
    auto bytes = static_cast<t_ptr_size>(width) * static_cast<t_ptr_size>(count);
    // With no bytes to hold there is no block, yet the count is still recorded below.
    if (width == 0 || count == 0) {
        sysmem_freeptr(a->value);
        a->value = nullptr;
    } else {
        char *resized =
            a->value ? sysmem_resizeptrclear(a->value, bytes) : sysmem_newptrclear(bytes);
        // Value and count are assigned only after this test, so a failure does not change either
        // field.
        if (!resized) return as_word(ZOL_ERR_OUT_OF_MEMORY);
        a->value = resized;
    }
    a->count = count;
    return nullptr;
}

void *no_effect_method(t_object *, t_atom_long) noexcept
{
    // Lets a sender use "size" on this kind as on the others without an error, although it holds
    // one word per thread and cannot grow.
    return nullptr;
}

// The offset kinds share the offset field's place: it follows the record in both.
void *offset_offset(t_object *x, t_atom_long offset) noexcept
{
    if (!x) return as_word(ZOL_ERR_INVALID_PTR);
    as<attr_offset_object>(x)->offset = static_cast<int32_t>(offset);
    return nullptr;
}

void *offset_getoffset(t_object *x) noexcept
{
    return as_word(x ? as<attr_offset_object>(x)->offset : 0);
}

void *offset_array_offsetcount(t_object *x, t_atom_long offsetcount) noexcept
{
    if (!x) return as_word(ZOL_ERR_INVALID_PTR);
    as<attr_offset_array_object>(x)->offsetcount = static_cast<int32_t>(offsetcount);
    return nullptr;
}

void *offset_array_getoffsetcount(t_object *x) noexcept
{
    return as_word(x ? as<attr_offset_array_object>(x)->offsetcount : 0);
}

void *get_default_method(t_object *x) noexcept
{
    // Answers with the function itself, cast to a pointer; attr_setmethod_method casts it back and
    // installs it.
    return reinterpret_cast<void *>(defaults_of(x ? object_class(x) : nullptr).getter);
}

void *set_default_method(t_object *x) noexcept
{
    return reinterpret_cast<void *>(defaults_of(x ? object_class(x) : nullptr).setter);
}

/* Cloning and freeing */

// The byte copy (object_clone_generic) shares the filters: each copy gets its own.
t_object *clone_common(t_object *x)
{
    auto *copy = static_cast<t_object *>(object_clone_generic(x));
    // A failed copy must end here, before the filter pointers are read through it.
    if (!copy) return nullptr;
    attr_record *r = record(copy);
    // Until this line the copy points at the source's filter, and freeing the copy would release a
    // filter the source still uses. If the filter cannot be cloned, the copy has none.
    r->filterget = r->filterget ? static_cast<t_object *>(object_clone(r->filterget)) : nullptr;
    r->filterset = r->filterset ? static_cast<t_object *>(object_clone(r->filterset)) : nullptr;
    return copy;
}

void *offset_clone(t_object *x) noexcept
{
    return clone_common(x);
}

void *attribute_clone(t_object *x) noexcept
{
    auto *source = as<attribute_object>(x);
    auto *copy = as<attribute_object>(clone_common(x));
    if (!copy) return nullptr;
    // After the byte copy value and lock are still the source's. Both are cleared first, so the
    // copy cannot free or hold something belonging to the source.
    copy->value = nullptr;
    copy->lock = nullptr;
    critical_new(&copy->lock);
    int32_t width = attr_type_width(source->a.type);
    if (source->value && width > 0 && source->count > 0) {
        auto bytes = static_cast<t_ptr_size>(width) * static_cast<t_ptr_size>(source->count);
        copy->value = sysmem_newptr(bytes);
        if (copy->value) {
            // The element bytes are copied as they are, so an element that is a pointer refers to
            // the same thing in both attributes.
            std::memcpy(copy->value, source->value, bytes);
        } else {
            // The byte copy brought the source's count along; it is reset so that the copy does
            // not claim elements it has no memory for.
            copy->count = 0;
        }
    }
    return copy;
}

void *threadspecific_clone(t_object *x) noexcept
{
    auto *copy = as<attribute_ts_object>(clone_common(x));
    if (!copy) return nullptr;
    // The key from the byte copy is the source's, and deleting it with the copy would take away
    // the source's values. The clone gets a key of its own and does not inherit what the threads
    // had stored.
    copy->key = nullptr;
    if (systhread_key_create(&copy->key, nullptr) != ZOL_ERR_NONE) copy->key = nullptr;
    return copy;
}

void common_free(t_object *x)
{
    attr_edition_bump();  // its address may be taken again by another attribute
    attr_record *r = record(x);
    // Each attribute owns its two filters, which is why clone_common makes separate ones for a
    // copy.
    attr_filter_release(r->filterget);
    attr_filter_release(r->filterset);
    r->filterget = nullptr;
    r->filterset = nullptr;
}

void offset_free(t_object *x) noexcept
{
    common_free(x);
}

void attribute_free(t_object *x) noexcept
{
    common_free(x);
    auto *a = as<attribute_object>(x);
    sysmem_freeptr(a->value);
    a->value = nullptr;
    // A null lock stands for the global region, which is not this attribute's to free.
    if (a->lock) critical_free(a->lock);
    a->lock = nullptr;
}

void threadspecific_free(t_object *x) noexcept
{
    common_free(x);
    auto *a = as<attribute_ts_object>(x);
    if (a->key) systhread_key_delete(a->key);
    a->key = nullptr;
}

/* Construction */

t_object *make_attribute(const char *name, t_symbol *type, t_atom_long flags, method getter,
                         method setter) noexcept
{
    // Before attr_initclasses there is no class to allocate from, so the answer is null.
    if (!attribute_class) return nullptr;
    auto *x = static_cast<t_object *>(object_alloc(attribute_class));
    if (!x) return nullptr;
    // Settled before the record is filled and the width asked for, so both use the same final
    // type.
    type = type_or_atom(type);
    fill_record(x, name, type, static_cast<int32_t>(flags), getter, setter);
    auto *a = as<attribute_object>(x);
    critical_new(&a->lock);
    int32_t width = attr_type_width(type);
    // A new attribute holds one zeroed element. If there is no block, because the type has no
    // width or memory ran out, count is 1 with a null value; attribute_get and attribute_set both
    // allow for that.
    if (width > 0) a->value = sysmem_newptrclear(static_cast<t_ptr_size>(width));
    a->count = 1;
    return x;
}

t_object *make_threadspecific(const char *name, t_symbol *type, t_atom_long flags,
                              method getter, method setter) noexcept
{
    if (!threadspecific_class) return nullptr;
    auto *x = static_cast<t_object *>(object_alloc(threadspecific_class));
    if (!x) return nullptr;
    fill_record(x, name, type_or_atom(type), static_cast<int32_t>(flags), getter, setter);
    auto *a = as<attribute_ts_object>(x);
    // An attribute without a key is still returned; its getter answers 0 and its setter stores
    // nothing.
    if (systhread_key_create(&a->key, nullptr) != ZOL_ERR_NONE) a->key = nullptr;
    return x;
}

t_object *make_offset(const char *name, t_symbol *type, t_atom_long flags, method getter,
                      method setter, t_atom_long offset) noexcept
{
    if (!offset_class) return nullptr;
    auto *x = static_cast<t_object *>(object_alloc(offset_class));
    if (!x) return nullptr;
    fill_record(x, name, type, static_cast<int32_t>(flags), getter, setter);
    // The attribute keeps only the distance, not an address, so one attribute serves all objects
    // of the same layout; the target comes with each call.
    as<attr_offset_object>(x)->offset = static_cast<int32_t>(offset);
    return x;
}

t_object *make_offset_array(const char *name, t_symbol *type, t_atom_long size,
                            t_atom_long flags, method getter, method setter,
                            t_atom_long offsetcount, t_atom_long offset) noexcept
{
    if (!offset_array_class) return nullptr;
    auto *x = static_cast<t_object *>(object_alloc(offset_array_class));
    if (!x) return nullptr;
    fill_record(x, name, type, static_cast<int32_t>(flags), getter, setter);
    auto *a = as<attr_offset_array_object>(x);
    a->size = static_cast<int32_t>(size);
    // Mind the order of the arguments: offsetcount comes before offset, the reverse of the fields
    // in the struct. Both are plain integers, so the compiler would not notice a swap.
    a->offsetcount = static_cast<int32_t>(offsetcount);
    a->offset = static_cast<int32_t>(offset);
    return x;
}

t_class *make_class(const char *name, method constructor, method destructor, t_ptr_size size)
{
    t_class *c = class_new(name, constructor, destructor, size, nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    // Tells the class where in each object the table pointer lies. The offset is taken within
    // attr_record, which is right only because the record is the object's first member.
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(attr_record, obex)));
    // Classes set up thousands of attributes at start-up, and few ever get a table of their
    // own (most keep nothing, some their own attributes in the record's fixed slot).
    c->c_obexlazy = 1;
    // Gives the class the messages common to all attributes; attr_initclasses then adds those that
    // differ by kind.
    attr_addmethods(c);
    class_addmethod(c, as_method(get_default_method), "get_default", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(set_default_method), "set_default", ZOL_ARG_CANT, 0);
    return c;
}

void add(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ZOL_ARG_CANT, 0);
}

}  // namespace

/* The record's answers */

uint64_t attr_edition(void) noexcept
{
    // Two equal readings mean that no bump fell between them; the number itself carries no other
    // meaning.
    return edition.load(std::memory_order_acquire);
}

void attr_edition_bump(void) noexcept
{
    edition.fetch_add(1, std::memory_order_release);  // pairs with attr_edition's acquire
}

attr_record *attr_record_of(t_object *attribute) noexcept
{
    if (!attribute) return nullptr;
    t_class *c = object_class_of(attribute);
    // Recognises just the four classes here. The test for a null class matters before
    // attr_initclasses has run, when the static pointers are null too and would match it.
    if (c && (c == offset_class || c == attribute_class || c == offset_array_class ||
              c == threadspecific_class))
        return record(attribute);
    return nullptr;
}

t_symbol *attr_name(t_object *attribute) noexcept
{
    // The field is read directly for the known classes; an attribute of another class is asked by
    // message. The functions below choose between the two in the same way.
    if (attr_record *r = attr_record_of(attribute)) return r->name;
    return static_cast<t_symbol *>(object_method(attribute, attr_symbols()->getname));
}

uint32_t attr_flags(t_object *attribute) noexcept
{
    if (attr_record *r = attr_record_of(attribute))
        return flags_of(r).load(std::memory_order_relaxed);
    return static_cast<uint32_t>(
        reinterpret_cast<t_ptr_uint>(object_method(attribute, gensym("getflags"))));
}

void attr_flags_set(t_object *attribute, uint32_t bits) noexcept
{
    if (attr_record *r = attr_record_of(attribute)) {
        // Class attributes are shared by every instance: a locked write to a line all cores
        // read is skipped when it would change nothing (as if it ran at the load).
        std::atomic_ref<uint32_t> flags = flags_of(r);
        // The old bits from fetch_or decide the logging, so of two threads that both pass this
        // test only the one that really turned the mark on logs it. Passing bits as the new value
        // is enough, since note_mark looks only at the mark in it.
        if ((flags.load(std::memory_order_relaxed) & bits) != bits)
            note_mark(r, flags.fetch_or(bits, std::memory_order_relaxed), bits);
        return;
    }
    uint32_t flags = attr_flags(attribute) | bits;
    object_method(attribute, gensym("setflags"), as_word(flags));
}

void attr_flags_clear(t_object *attribute, uint32_t bits) noexcept
{
    if (attr_record *r = attr_record_of(attribute)) {
        std::atomic_ref<uint32_t> flags = flags_of(r);
        // The write is skipped when none of the bits is set. Nothing is logged, because only marks
        // going on are recorded.
        if (flags.load(std::memory_order_relaxed) & bits)
            flags.fetch_and(~bits, std::memory_order_relaxed);
        return;
    }
    uint32_t flags = attr_flags(attribute) & ~bits;
    object_method(attribute, gensym("setflags"), as_word(flags));
}

void attr_flags_clear_each(t_object *const *attributes, int32_t count, uint32_t bits) noexcept
{
    // Entries may be of different classes: each one is looked at on its own.
    for (int32_t i = 0; i < count; ++i) attr_flags_clear(attributes[i], bits);
}

method attr_accessor(t_object *attribute, int32_t isget) noexcept
{
    if (!attribute) return nullptr;
    if (attr_record *r = attr_record_of(attribute)) {
        // An installed filter takes the place of the stored function, so callers need not know
        // about filters. Either function is called with the target first and the attribute second.
        if (isget) return r->filterget ? as_method(attr_filtered_get) : r->getter;
        return r->filterset ? as_method(attr_filtered_set) : r->setter;
    }
    const attr_symbol_table *k = attr_symbols();
    return reinterpret_cast<method>(
        object_method(attribute, k->getmethod, isget ? k->get : k->set));
}

// Tells whether a set would leave the field just as it is. The answer 1 means surely unchanged; 0
// covers both a difference and every case that cannot be judged by comparing bytes, such as a
// filter or a setter that is not the default.
int32_t attr_offset_holds(t_object *attribute, const void *target, int32_t ac,
                          const t_atom *av) noexcept
{
    attr_record *r = attr_record_of(attribute);
    // A set on an attribute's own attribute bumps the edition: that is a change.
    if (!r || !target || !av || ac < 1 || r->filterset ||
        attr_record_of(static_cast<t_object *>(const_cast<void *>(target))))
        return 0;
    const attr_kind kind = attr_kind_of(r->type);
    // These kinds are not compared at all, and the answer 0 makes the caller treat the set as a
    // change.
    if (kind == ATTR_KIND_NONE || kind == ATTR_KIND_ATOM || kind == ATTR_KIND_FILEPATH) return 0;
    const int32_t width = attr_kind_width(kind);
    // The scratch element below has 8 bytes and word_of knows just these three widths.
    if (width != 1 && width != 4 && width != 8) return 0;
    // Each element as the setter would write it, against what the field holds.
    auto word_of = [width](const char *bytes) {
        uint64_t word = 0;
        if (width == 8) std::memcpy(&word, bytes, 8);
        else if (width == 4) std::memcpy(&word, bytes, 4);
        else std::memcpy(&word, bytes, 1);
        // The comparison is of bits and not of numbers: 0.0 and -0.0 count as different, while a
        // NaN matches the same NaN.
        return word;
    };
    auto holds = [kind, &word_of](const char *field, const t_atom *a) {
        char written[8] = {};
        // Converts the atom with the same writer as the setters, so rounding or narrowing to the
        // field's type is already included when the words are compared.
        attr_element_write(kind, written, a, 0);
        return word_of(written) == word_of(field);
    };
    const t_class *c = object_class(attribute);
    // Only the default setter is known to do nothing beyond writing the field. A custom one might
    // have other effects and is therefore never judged unchanged.
    if (c == offset_class && r->setter == as_method(offset_set)) {
        const auto *x = as<attr_offset_object>(attribute);
        return holds(static_cast<const char *>(target) + x->offset, av) ? 1 : 0;
    }
    if (c != offset_array_class || r->setter != as_method(offset_array_set)) return 0;
    const auto *x = as<attr_offset_array_object>(attribute);
    if (x->offsetcount != 0) return 0;  // the count written is a change of its own
    const int32_t size = std::max(x->size, 0);
    // Mirrors offset_array_set: with size 4, 6 atoms are compared as 4, while 2 atoms are compared
    // as 2 and elements 2 and 3 must already be zero.
    const int32_t count = std::clamp(ac, 0, size);
    const char *base = static_cast<const char *>(target) + x->offset;
    for (int32_t i = 0; i < count; ++i)
        if (!holds(base + i * width, av + i)) return 0;
    // The setter clears the elements past the values given.
    for (int32_t i = count; i < size; ++i)
        if (word_of(base + i * width) != 0) return 0;
    return 1;
}

/* Exported */

t_zol_err attr_addmethods(t_class *c) noexcept
{
    // Can be called for a class defined elsewhere, but the objects of that class must begin with
    // an attr_record, because most of these handlers cast the object straight to one.
    if (!c) return ZOL_ERR_INVALID_PTR;
    add(c, as_method(attr_getname_method), "getname");
    add(c, as_method(attr_gettype_method), "gettype");
    add(c, as_method(attr_setname_method), "setname");
    add(c, as_method(attr_settype_method), "settype");
    add(c, as_method(attr_getflags_method), "getflags");
    add(c, as_method(attr_setflags_method), "setflags");
    add(c, as_method(attr_flag_clear_method<ZOL_ATTR_NOT_READABLE>), "canget");
    add(c, as_method(attr_flag_clear_method<ZOL_ATTR_NOT_WRITABLE>), "canset");
    add(c, as_method(attr_flag_clear_method<ZOL_ATTR_USER_NOT_READABLE>), "usercanget");
    add(c, as_method(attr_flag_clear_method<ZOL_ATTR_USER_NOT_WRITABLE>), "usercanset");
    add(c, as_method(attr_getmethod_method), "getmethod");
    add(c, as_method(attr_getmethodtype_method), "getmethodtype");
    add(c, as_method(attr_setmethod_method), "setmethod");
    add(c, as_method(attr_filterget_method), "filterget");
    add(c, as_method(attr_filterset_method), "filterset");
    add(c, as_method(attr_get_filterset_method), "get_filterset");
    add(c, as_method(attr_get_method), "get");
    add(c, as_method(attr_set_method), "set");
    add(c, as_method(attr_gettext_method), "gettext");
    add(c, as_method(attr_getformat_method), "getformat");
    add(c, as_method(attr_register_method), "register");
    add(c, as_method(attr_class_attribute_method), "class_attribute");
    return ZOL_ERR_NONE;
}

t_object *attribute_new(const char *name, t_symbol *type, int32_t flags, method getter,
                        method setter) noexcept
{
    return make_attribute(name, type, flags, getter, setter);
}

t_object *attr_offset_new(const char *name, t_symbol *type, int32_t flags, method getter,
                          method setter, int32_t offset) noexcept
{
    return make_offset(name, type, flags, getter, setter, offset);
}

t_object *attr_offset_array_new(const char *name, t_symbol *type, int32_t size, int32_t flags,
                                method getter, method setter, int32_t offsetcount,
                                int32_t offset) noexcept
{
    return make_offset_array(name, type, size, flags, getter, setter, offsetcount, offset);
}

t_zol_err attribute_setfields(t_object *attribute, const char *name, t_symbol *type,
                              int32_t flags, method getter, method setter) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    // Writes the whole common record anew, so null accessors mean the class's defaults again and a
    // null name becomes the empty symbol.
    fill_record(attribute, name, type, flags, getter, setter);
    return ZOL_ERR_NONE;
}

t_object *attribute_new_atoms(const char *name, t_symbol *type, int32_t flags, int32_t ac,
                              t_atom *av) noexcept
{
    t_object *x = attribute_new(name, type, flags, nullptr, nullptr);
    if (!x) return nullptr;
    t_atom empty;
    // Without atoms the set below would leave a count of 0. A symbol attribute gets one empty
    // symbol instead, so its readers still find a value; for other types no atoms means an empty
    // value.
    if (ac <= 0 && type == attr_symbols()->symbol) {
        atom_setsym(&empty, attr_symbols()->empty);
        ac = 1;
        av = &empty;
    }
    // The count goes as a pointer-sized word because the "set" handler takes a t_atom_long. The
    // target is null, and the default setter ignores it. The value is copied into the block, so
    // the local atom may end with this function.
    object_method(x, attr_symbols()->set, nullptr, reinterpret_cast<void *>(
                                                       static_cast<t_ptr_int>(ac)), av);
    return x;
}

void attr_initclasses(void) noexcept
{
    // Makes repeated calls harmless: the first class doubles as the mark that the set-up has been
    // done.
    if (attribute_class) return;
    t_symbol *nobox = attr_symbols()->nobox;

    t_class *c = make_class("attribute", as_method(make_attribute), as_method(attribute_free),
                            sizeof(attribute_object));
    add(c, as_method(attribute_getsize), "getsize");
    add(c, as_method(attribute_size), "size");
    add(c, as_method(attribute_clone), "object_clone");
    class_register(nobox, c);
    // From here on make_attribute works, and the identity tests recognise this class.
    attribute_class = c;

    c = make_class("attribute_threadspecific", as_method(make_threadspecific),
                   as_method(threadspecific_free), sizeof(attribute_ts_object));
    add(c, as_method(constant_method<1>), "getsize");
    add(c, as_method(no_effect_method), "size");
    add(c, as_method(threadspecific_clone), "object_clone");
    class_register(nobox, c);
    threadspecific_class = c;

    c = make_class("attr_offset", as_method(make_offset), as_method(offset_free),
                   sizeof(attr_offset_object));
    add(c, as_method(constant_method<1>), "getsize");
    // The same handler serves both offset classes, as does the one for "getoffset".
    add(c, as_method(offset_offset), "offset");
    add(c, as_method(offset_getoffset), "getoffset");
    // The bytes after the record are plain numbers in both offset kinds, so the common clone is
    // enough for them.
    add(c, as_method(offset_clone), "object_clone");
    class_register(nobox, c);
    offset_class = c;

    // Uses the same free function as "attr_offset": neither kind owns the memory its offset leads
    // to.
    c = make_class("attr_offset_array", as_method(make_offset_array), as_method(offset_free),
                   sizeof(attr_offset_array_object));
    add(c, as_method(offset_array_getsize), "getsize");
    add(c, as_method(offset_array_size), "size");
    add(c, as_method(offset_offset), "offset");
    add(c, as_method(offset_getoffset), "getoffset");
    add(c, as_method(offset_array_offsetcount), "offsetcount");
    add(c, as_method(offset_array_getoffsetcount), "getoffsetcount");
    add(c, as_method(offset_clone), "object_clone");
    class_register(nobox, c);
    offset_array_class = c;

    // Done after the four attribute classes exist, inside the same one-time set-up.
    attr_filter_initclasses();
    gensym("atom_long");
}
