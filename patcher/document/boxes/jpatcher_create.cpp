// SPDX-License-Identifier: GPL-3.0-or-later
/* Making and removing boxes in a patcher. Every creation runs inside one bracket: "#P" bound to
   the patcher and the default path set to its folder, restored afterwards so nested creations
   stack; "newobject" also holds the load-time queue, emptying it when the outermost creation
   begins and working it off when that one ends. A class that cannot be made leaves a
   placeholder box carrying its dictionary. Box ids are "obj-%ld", or "obj-%s-%ld" with the
   patcher's prefix, the first number whose id no box has.
   Reference dictionaries name a box, cord or patcher by ids, to survive their re-creation.
   Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "zol_atom.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/files/jpatcher_workspace_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

constexpr size_t name_max = 512;      // a scripting name with its suffix and terminator
constexpr int32_t max_kept_boxid = 1 << 20;  // plain ids past this are interned each time
constexpr size_t strformat_max = 4096;  // newobject_strformat's text with its terminator
constexpr int32_t strformat_atoms = 1024;

// The lookup by name happens on the first call and the symbol is reused from then on.
// CreationBracket stores the patcher in this symbol's s_thing, which is how code running during a
// creation can find the patcher it is being made in.
t_symbol *patcher_binding()
{
    static t_symbol *const name = gensym("#P");  // every box made comes here
    return name;
}

// "#P" and the default path for one creation; the destructor puts both back.
class CreationBracket {
public:
    // The previous binding and default path are read in the initializer list, before the body
    // changes either, so a bracket opened inside another one remembers the outer patcher and hands
    // it back when it closes.
    explicit CreationBracket(t_jpatcher *x)
        : binding(patcher_binding()), outer(binding->s_thing), path(path_getdefault())
    {
        binding->s_thing = &x->ob;
        // Three cases: a patcher with a pathid uses it; one without a pathid and without a
        // loadparent keeps the default path the caller had; one without a pathid but with a
        // loadparent runs with 0.
        if (x->pathid != 0) path_setdefault_plain(static_cast<int16_t>(x->pathid));
        else if (!x->loadparent) path_setdefault_plain(path);
        else path_setdefault_plain(0);
    }
    // Runs on every way out of the enclosing block, early returns included, so brackets must close
    // in the reverse of the order they were opened. Living on the stack gives them that.
    ~CreationBracket()
    {
        path_setdefault_plain(path);
        binding->s_thing = outer;
    }
    // A copy would run the destructor a second time and put back an old binding while a later
    // creation might be relying on the current one.
    CreationBracket(const CreationBracket &) = delete;
    CreationBracket &operator=(const CreationBracket &) = delete;

private:
    // Members are initialized in the order they are declared here, and outer is read through
    // binding, so binding has to stay ahead of it.
    t_symbol *binding;
    t_object *outer;
    int16_t path;
};

// The load-time queue is held while "newobject" runs.
class LoadBracket {
public:
    // Suspend and resume have to stay paired, one resume for each suspend, which the constructor
    // and destructor guarantee even when a creation yields nothing.
    LoadBracket() { loadbang_suspend(); }
    ~LoadBracket() { loadbang_resume(); }
    LoadBracket(const LoadBracket &) = delete;
    LoadBracket &operator=(const LoadBracket &) = delete;
};

// Accepts null and objects that are no longer live, answering false for both. The live check has
// to come before the class is read, because reading the class dereferences the object.
bool is_dictionary(t_object *x)
{
    static t_symbol *const dictionary = gensym("dictionary");
    // The class read in place, once the object is known live.
    const t_class *c = x && liveobject_check(x) ? object_class_of(x) : nullptr;
    return c && c->c_sym == dictionary;
}

// The flag decides the calling convention: classes with it take one dictionary atom, the others
// take the patcher followed by further arguments. A null class, meaning none was found, answers
// false.
bool built_from_dictionary(t_class *c)
{
    return c && (c->c_flags & ZOL_CLASS_FLAG_NEWDICTIONARY);
}

// What every made box goes through: last made, logged, hidden while scripting hides.
void after_creation(t_jpatcher *x, t_object *made)
{
    // lastoldformatobject is a borrowed pointer. jpatcher_forgetbox clears it when that box goes,
    // so it does not outlive the box.
    x->lastoldformatobject = made;
    // A box made by an older message sent through "newobject" passes here twice, once in
    // jpatcher_boxmessage and once in patcher_newobject. The log is not doubled, because
    // jpatcher_lognewobject skips a box that is already its last entry.
    if (x->newobjectlog) jpatcher_lognewobject(&x->ob, made);
    if (x->scriptinghidden) object_attr_setlong(made, gensym("hidden"), 1);
}

// "replaced_args": each key is set again to the value it holds there.
void apply_replaced_args(t_dictionary *box)
{
    // Works on the box's own dictionary after construction. For example, with replaced_args
    // holding text = "a", whatever text the box dictionary has by then is dropped and "a" is put
    // back, then replaced_args itself is removed.
    t_object *replaced = nullptr;
    static t_symbol *const key = gensym("replaced_args");
    if (dictionary_getdictionary(box, key, &replaced) != ZOL_ERR_NONE || !replaced) return;
    auto *args = reinterpret_cast<t_dictionary *>(replaced);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(args, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (int32_t i = 0; i < count; ++i) {
            t_atom value;
            if (dictionary_getatom(args, keys[i], &value) != ZOL_ERR_NONE) continue;
            dictionary_deleteentry(box, keys[i]);
            // An object value still belongs to the replaced_args dictionary, which is deleted at
            // the end of this function. The box therefore gets a clone; sharing the object would
            // leave its entry pointing at something freed.
            if (atom_gettype(&value) == atomtype_obj) {
                auto *inner = static_cast<t_object *>(atom_getobj(&value));
                dictionary_appendobject_flags(box, keys[i],
                                              static_cast<t_object *>(object_clone(inner)), 0);
            } else {
                dictionary_appendatom(box, keys[i], &value);
            }
        }
        dictionary_freekeys(args, count, keys);
    }
    // Done even when the keys could not be read, so the entry is not left behind in the box's
    // dictionary.
    dictionary_deleteentry(box, key);
}

// Returns the new box, a placeholder when the class is unknown or its construction fails, or null
// when the dictionary names no class at all. The caller keeps the argument dictionary, though
// entries in it may be changed on the way.
t_object *create_from_dictionary(t_jpatcher *x, t_dictionary *argument)
{
    // Every box of a document comes through here: the names are interned once.
    static t_symbol *const box_key = gensym("box");
    static t_symbol *const zolclass = gensym("zolclass");
    static t_symbol *const patcher_key = gensym("#P");
    t_object *inner = nullptr;
    t_dictionary *box = argument;
    // Both shapes are taken: a wrapper holding the box under "box", as in a document's "boxes"
    // array, or the box dictionary itself. Without a "box" entry the argument is used directly.
    if (dictionary_getdictionary(argument, box_key, &inner) == ZOL_ERR_NONE && inner)
        box = reinterpret_cast<t_dictionary *>(inner);
    t_symbol *classname = nullptr;
    // With a missing or empty class name there is nothing a placeholder could stand for, so null
    // goes back and patcher_newobject reports an error.
    if (dictionary_getsym(box, zolclass, &classname) != ZOL_ERR_NONE || !classname ||
        !*classname->s_name)
        return nullptr;
    // The match ignores case, so the object is made with the class's own name, c_sym, and not with
    // the spelling found in the dictionary.
    t_class *c = class_findbyname_casefree(x->classnamespace, classname);
    t_object *made = nullptr;
    if (built_from_dictionary(c)) {
        // The object box, most boxes of a document, is handed its patcher; the other classes
        // read it from the dictionary, as does the object box given one there already.
        const bool handed = c == newobj_getclass() && !dictionary_hasentry(box, patcher_key);
        if (handed) newobj_handpatcher(box, &x->ob);
        else dictionary_appendobject_flags(box, patcher_key, &x->ob, ZOL_DICTIONARY_FLAG_REF);
        // One atom with the dictionary is the whole argument list for this kind of class.
        t_atom a = atom_fromobj(box);
        made = static_cast<t_object *>(object_new_ofclass(c, c->c_sym, 1, &a, 0));
        // What was handed over, or the "#P" entry, is valid for this one construction only. Left
        // in place, a later object box could pick up this patcher, or the dictionary would keep a
        // pointer to the patcher that it does not own.
        if (handed) newobj_handpatcher(nullptr, nullptr);
        else dictionary_deleteentry(box, patcher_key);
        apply_replaced_args(box);
    } else if (c) {
        // Classes not built from a dictionary get the patcher first and the box dictionary second.
        t_atom a[2];
        atom_setobj(&a[0], x);
        atom_setobj(&a[1], box);
        made = static_cast<t_object *>(object_new_ofclass(c, c->c_sym, 2, a, 0));
        // A plain object class named as the box's class (it takes its own arguments, not the
        // patcher and the box) makes no box, which nothing would hold: it goes, and a
        // placeholder stands in.
        if (made && !jbox_is(made)) {
            object_free(made);
            made = nullptr;
        }
    }
    if (made) {
        // The offset is applied once on each path out of this function, here for a real box and
        // below for a placeholder. jpatcher_newplaceholder does not apply it itself.
        jpatcher_applycreationoffset(&x->ob, made);
        return made;
    }
    // A placeholder needs a rectangle to be shown where the box was meant to be. If only a
    // position is known, a default size of 100 by 20 is added: a patching_position of 30 40
    // becomes a patching_rect of 30 40 100 20.
    if (!dictionary_hasentry(box, gensym("patching_rect"))) {
        int32_t count = 0;
        t_atom *position = nullptr;
        if (dictionary_getatoms(box, gensym("patching_position"), &count, &position) ==
                ZOL_ERR_NONE &&
            count >= 2) {
            t_atom rect[4] = {position[0], position[1]};
            atom_setfloat(&rect[2], 100.0);
            atom_setfloat(&rect[3], 20.0);
            dictionary_appendatoms(box, gensym("patching_rect"), 4, rect);
        }
    }
    made = jpatcher_newplaceholder(&x->ob, classname, box);
    if (made) jpatcher_applycreationoffset(&x->ob, made);
    return made;
}

// The typed method behind "newobject". The box comes back through rv, which holds a null object
// from the start so that a failed creation is visible there as well as in the returned error.
t_zol_err patcher_newobject(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                            t_atom *rv) noexcept
{
    if (rv) *rv = atom_fromobj(nullptr);
    t_object *made = nullptr;
    {
        // Opened before the load bracket and closed after it, so "#P" and the default path still
        // belong to this patcher while the load-time queue is resumed.
        CreationBracket creation(x);
        {
            LoadBracket load;
            // Every box of a document comes here: its dictionary is read in place.
            if (ac > 0 && av && av->a_type == atomtype_obj && is_dictionary(av->a_w.w_obj)) {
                made = create_from_dictionary(x, reinterpret_cast<t_dictionary *>(av->a_w.w_obj));
            } else if (ac > 0 && av && atom_gettype(av) == atomtype_sym) {
                // The older form: the first atom names a message of the patcher, such as "toggle
                // 10 20". The patcher's own handler for that name is looked up and called
                // directly, which gives back the object it made.
                t_symbol *selector = atom_getsym(av);
                // The handler is called with the selector, the atom count and the atoms, and here
                // the atoms still begin with the selector. jpatcher_boxmessage drops that repeated
                // first atom.
                if (t_messlist *entry = typedmess_lookup(&x->ob, selector, 0)) {
                    typedef void *(*t_whole)(t_jpatcher *, t_symbol *, int32_t, t_atom *);
                    made = static_cast<t_object *>(
                        as_function<t_whole>(entry->m_fun)(x, selector, ac, av));
                }
            }
            // Inside the load bracket, so logging and hiding are finished before deferred
            // load-time work can run.
            if (made) after_creation(x, made);
        }
        // After the load bracket: the sub-patchers are whole when they take their state.
        if (made) jpatcher_workspace_boxmade(made);
    }
    if (rv) *rv = atom_fromobj(made);
    return made ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

// The older box messages: the class, its arguments, and the dictionary when the class is
// built from one.
struct Prepared {
    // Both pointers belong to whoever declared the struct. They may be set even when
    // jpatcher_prepareboxmessage answers false, so they have to be released on failure too.
    t_symbol *classname = nullptr;
    t_atom *atoms = nullptr;  // sysmem block
    int32_t count = 0;
    t_dictionary *made_dictionary = nullptr;  // freed after construction
};

// Turns an old message into constructor arguments. First it builds the plain list of patcher and
// message atoms; if the class turns out to be built from a dictionary, the first atom is replaced
// by a new dictionary and the count cut down.
bool jpatcher_prepareboxmessage(t_jpatcher *x, t_symbol *selector, int32_t ac, t_atom *av,
                                Prepared &p)
{
    t_symbol *classname = selector;
    bool twobyte = false;
    // "user" carries the real class as its first argument, so "user toggle 10 20" is handled as
    // class toggle with the arguments 10 20.
    if (selector == gensym("user")) {
        if (ac < 1 || atom_gettype(av) != atomtype_sym) return false;
        classname = atom_getsym(av);
        ++av;
        --ac;
        if (classname == gensym("com")) {
            classname = gensym("comment");
            twobyte = true;
        }
    }
    if (classname == gensym("vpicture")) classname = gensym("stillimage");
    if (classname == gensym("newex")) classname = gensym("newobj");
    // Slots ahead of the message's own atoms: one for the patcher, and one more for the
    // "twobytecomment" marker when the class came as "com".
    int32_t extra = twobyte ? 2 : 1;
    p.atoms = reinterpret_cast<t_atom *>(
        sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(ac + extra)));
    if (!p.atoms) return false;
    atom_setobj(&p.atoms[0], x);
    if (twobyte) atom_setsym(&p.atoms[1], gensym("twobytecomment"));
    for (int32_t i = 0; i < ac; ++i) p.atoms[extra + i] = av[i];
    p.count = ac + extra;
    p.classname = classname;
    // An unknown class gives null, which counts as not built from a dictionary. The plain argument
    // list then stands, and the failure shows up later when construction is tried.
    t_class *c = class_findbyname_casefree(x->classnamespace, classname);
    if (!built_from_dictionary(c)) return true;
    p.classname = c->c_sym;
    p.made_dictionary = dictionary_new();
    if (!p.made_dictionary) return false;
    // Stored as a reference, so freeing this dictionary does not free the patcher.
    dictionary_appendobject_flags(p.made_dictionary, gensym("#P"), &x->ob,
                                  ZOL_DICTIONARY_FLAG_REF);
    if (selector == gensym("newex") || selector == gensym("newobj")) {
        // x, y, width, font, then the box text.
        t_atom rect[4];
        // The rectangle is stored only when three numbers were there to copy. The message has no
        // height, so 20 is used.
        int32_t numbers = 0;
        for (; numbers < 3 && numbers < ac; ++numbers) rect[numbers] = av[numbers];
        if (numbers == 3) {
            atom_setfloat(&rect[3], 20.0);
            dictionary_appendatoms(p.made_dictionary, gensym("patching_rect"), 4, rect);
        }
        // Text starts at the fifth atom. For "newex 10 20 60 9 metro 500" the rectangle is 10 20
        // 60 20, the 9 is passed over and the text is "metro 500". With four atoms or fewer no
        // text is set.
        int32_t first = ac > 4 ? 4 : ac;
        char *text = nullptr;
        t_atom_long size = 0;
        if (ac - first > 0 &&
            atom_gettext(ac - first, av + first, &size, &text, 0) == ZOL_ERR_NONE && text) {
            dictionary_appendstring(p.made_dictionary, gensym("text"), text);
            sysmem_freeptr(text);
        }
    }
    // From here the arguments are the dictionary alone. The block keeps its original size, and the
    // atoms copied earlier are ignored because the count no longer covers them.
    atom_setobj(&p.atoms[0], p.made_dictionary);
    p.count = 1;
    // An old picture line's numbers (its corners, file, offsets) follow the dictionary, for the
    // class's "stdargs" to read.
    if (selector == gensym("vpicture")) {
        // These fit because the block was made for ac + 1 atoms: extra is 2 only for a message
        // that came as "user", which this is not.
        for (int32_t i = 0; i < ac; ++i) p.atoms[1 + i] = av[i];
        p.count = 1 + ac;
    }
    return true;
}

// One handler for all the older box messages; the selector tells which class is wanted. It can be
// reached as a message to the patcher or through "newobject", and returns the box or null.
void *jpatcher_boxmessage(t_jpatcher *x, t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    // Sent through "newobject" the selector is still the first atom.
    if (ac > 0 && av && atom_gettype(av) == atomtype_sym && atom_getsym(av) == selector) {
        ++av;
        --ac;
    }
    // No preset box is made while something is bound to "__preset_capturing__"; the message gets
    // null back.
    if (selector == gensym("preset") && gensym("__preset_capturing__")->s_thing) return nullptr;
    CreationBracket creation(x);
    Prepared p;
    t_object *made = nullptr;
    if (jpatcher_prepareboxmessage(x, selector, ac, av, p)) {
        made = static_cast<t_object *>(
            object_new_typed_imp(x->classnamespace, p.classname, p.count, p.atoms, 1));
        // The placeholder path needs a dictionary, which an old message does not have, so a small
        // one is built here. It belongs to this function and is freed as soon as the placeholder
        // exists.
        if (!made) {
            t_dictionary *d = dictionary_new();
            if (d) {
                if (ac >= 2) {
                    t_atom rect[4] = {av[0], av[1]};
                    atom_setfloat(&rect[2], 100.0);
                    atom_setfloat(&rect[3], 20.0);
                    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
                }
                made = jpatcher_newplaceholder(&x->ob, p.classname, d);
                object_free(d);
            }
        }
    }
    if (p.atoms) sysmem_freeptr(p.atoms);
    if (made) {
        // Same finishing steps as for a box made from a dictionary. patcher_newobject does not
        // apply the offset, so a box that came through both is still moved only once.
        jpatcher_applycreationoffset(&x->ob, made);
        after_creation(x, made);
    }
    // Kept until construction is over, since the class was given a pointer to it in the argument
    // atoms.
    if (p.made_dictionary) object_free(p.made_dictionary);
    return made;
}

// Makes a cord from a wrapper dictionary with a "patchline" entry. The error code stays
// ZOL_ERR_NONE even for unusable input, so a caller has to look at rv, which is null when no cord
// was made.
t_zol_err patcher_newpatchline(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    if (rv) atom_setobj(rv, nullptr);
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return ZOL_ERR_NONE;
    auto *d = static_cast<t_object *>(atom_getobj(av));
    if (!is_dictionary(d)) return ZOL_ERR_NONE;
    t_object *line = nullptr;
    if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(d), gensym("patchline"),
                                 &line) != ZOL_ERR_NONE ||
        !line)
        return ZOL_ERR_NONE;
    t_atom args[2];
    atom_setobj(&args[0], x);
    atom_setobj(&args[1], line);
    auto *cord = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 2, args));
    if (rv) atom_setobj(rv, cord);
    return ZOL_ERR_NONE;
}

// A box announces itself as freed (jbox_free); a cord reference frees the cord.
void remove_target(t_jpatcher *, t_object *target)
{
    if (target) object_free(target);
}

// Removes the boxes or cords named by the atoms: a symbol is a box id, an object is either a
// reference dictionary or the thing itself. rv becomes 0 once the list has been worked through,
// even if some atoms named nothing; -1 means it was refused outright.
t_zol_err patcher_remove(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, -1);
    if (ac < 1 || !av || msg_stack_indebugger()) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < ac; ++i) {
        t_object *target = nullptr;
        if (atom_gettype(&av[i]) == atomtype_sym)
            target = jpatcher_getboxfromid(&x->ob, atom_getsym(&av[i]));
        else if (atom_gettype(&av[i]) == atomtype_obj)
            target = jpatcher_reference_fromdictionary(
                &x->ob, static_cast<t_object *>(atom_getobj(&av[i])));
        // Targets are resolved one at a time, after the earlier ones are gone, so an id whose box
        // was just removed simply finds nothing. The patcher itself is left alone if a reference
        // leads to it.
        if (target && target != &x->ob) remove_target(x, target);
    }
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

void *patcher_deleteobj(t_jpatcher *x, t_object *box) noexcept
{
    // This kind of method returns a pointer, so the error code travels inside one. A caller has to
    // read it as a number and must not dereference it.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(jpatcher_deleteobj(&x->ob, box)));
}

// The cord wrappers of every cord of one box.
t_zol_err bag_lines(t_jpatcher *x, t_object *box, t_atom_long *count, t_atom **lines)
{
    *count = 0;
    *lines = nullptr;
    // Goes in three steps: find the cords touching the box, turn each into a reference dictionary,
    // then have those turned into wrappers. On success the caller owns the array and its wrappers;
    // with no cords or on an error, count is 0 and lines is null.
    t_atom a;
    atom_setobj(&a, box);
    t_atom_long n = 0;
    t_atom *cords = nullptr;
    jpatcher_cords_touching(&x->ob, 1, &a, &n, &cords);
    if (n == 0) return ZOL_ERR_NONE;
    t_atom *wrappers = nullptr;
    t_zol_err err = ZOL_ERR_NONE;
    t_atom *refs =
        reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(n)));
    if (!refs) err = ZOL_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; refs && i < n; ++i) {
        auto *cord = static_cast<t_object *>(atom_getobj(&cords[i]));
        atom_setobj(&refs[i], jpatcher_reference_todictionary(&x->ob, cord));
    }
    if (refs) {
        err = jpatcher_corddictionaries(&x->ob, n, refs, &wrappers);
        // The references were only needed to ask for the wrappers. An entry may be null, since
        // jpatcher_reference_todictionary can fail, hence the test before freeing.
        for (t_atom_long i = 0; i < n; ++i)
            if (auto *ref = static_cast<t_object *>(atom_getobj(&refs[i]))) object_free(ref);
        sysmem_freeptr(refs);
    }
    sysmem_freeptr(cords);
    if (err != ZOL_ERR_NONE) return err;
    *count = n;
    *lines = wrappers;
    return ZOL_ERR_NONE;
}

// Takes either the box or a reference dictionary that names it. When it does not resolve to a box,
// the object is used as given. The result is an error code carried in a pointer.
void *patcher_baglines(t_jpatcher *x, t_object *box, t_atom_long *count, t_atom **lines) noexcept
{
    if (!count || !lines) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    t_atom a;
    atom_setobj(&a, box);
    t_object *resolved = jpatcher_resolveboxatom(&x->ob, &a);
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(bag_lines(x, resolved ? resolved : box, count, lines)));
}

// Counterpart of patcher_baglines: each saved wrapper goes through patcher_newpatchline again. The
// boxes at both ends have to exist by then. A cord that cannot be made is passed over without
// changing the answer.
void *patcher_restorelines(t_jpatcher *x, t_atom_long count, t_atom *lines) noexcept
{
    if (count <= 0 || !lines) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    for (t_atom_long i = 0; i < count; ++i) {
        t_atom result;
        patcher_newpatchline(x, gensym("newpatchline"), 1, &lines[i], &result);
    }
    return nullptr;
}

void *patcher_getnamedbox(t_jpatcher *x, t_symbol *name) noexcept
{
    t_object *box = nullptr;
    if (!name || !x->varnames || hashtab_lookup(x->varnames, name, &box) != ZOL_ERR_NONE)
        return nullptr;
    return box;
}

// Gives a name to whatever object is bound to g_zol_newest_box, whichever patcher receives the
// message. It therefore has to be sent right after the box it is meant for; a creation in between
// would change the target.
void *patcher_objectname(t_jpatcher *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    t_object *newest = gensym("g_zol_newest_box")->s_thing;
    // The live check guards against a binding whose object has gone. Without a symbol argument
    // nothing is changed.
    if (newest && liveobject_check(newest) && name)
        object_attr_setsym(newest, gensym("varname"), name);
    return nullptr;
}

t_symbol *id_of(t_object *box)
{
    return object_attr_getsym(box, gensym("id"));
}

double rect_value(t_object *box, const char *name, int32_t index)
{
    // Starts from zeros, so a box whose attribute cannot be read gives 0 for each index. index has
    // to be 0 to 3: left, top, width, height.
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    object_attr_getdouble_array(box, gensym(name), 4, rect);
    return rect[index];
}

// Carries the old box's id, place, slot in the drawing order and cords to the new one.
void replace_one(t_jpatcher *x, t_object *old, t_dictionary *patcherdict, t_dictionary *newbox,
                 int32_t keep, const double patching_size[2], const double presentation_size[2],
                 bool *had_cords)
{
    // Everything needed from the old box has to be collected before remove_target: its cords
    // first, then attributes, neighbour, id and groups. Nothing can be read from it afterwards.
    t_atom_long count = 0;
    t_atom *lines = nullptr;
    bag_lines(x, old, &count, &lines);
    *had_cords = count > 0;
    // The new box takes over the old id so that the saved cords, which know their ends by id, find
    // it. Each key is deleted before it is written because the same dictionary is used again for
    // every target of one "replace".
    dictionary_deleteentry(newbox, gensym("id"));
    dictionary_appendsym(newbox, gensym("id"), id_of(old));
    // A nameless old box leaves the new box the name its dictionary brings.
    t_symbol *varname = jbox_get_varname(old);
    if (varname && *varname->s_name) {
        dictionary_deleteentry(newbox, gensym("varname"));
        dictionary_appendsym(newbox, gensym("varname"), varname);
    }
    // With keep set, the old box's texts and switches win over those in the new dictionary. An
    // empty annotation or hint on the old box also removes the one the new dictionary brought.
    if (keep) {
        for (const char *key : {"annotation", "hint"}) {
            t_symbol *value = object_attr_getsym(old, gensym(key));
            dictionary_deleteentry(newbox, gensym(key));
            if (value && *value->s_name) dictionary_appendsym(newbox, gensym(key), value);
        }
        for (const char *key : {"background", "hidden", "ignoreclick"}) {
            dictionary_deleteentry(newbox, gensym(key));
            dictionary_appendlong(newbox, gensym(key), object_attr_getlong(old, gensym(key)));
        }
    }
    t_atom rect[4];
    atom_setfloat(&rect[0], rect_value(old, "patching_rect", 0));
    atom_setfloat(&rect[1], rect_value(old, "patching_rect", 1));
    dictionary_deleteentry(newbox, gensym("patching_position"));
    // The place comes from the old box, the size from the new one. An old rectangle of 100 50 40
    // 20 and a new size of 80 by 22 give 100 50 80 22. Without a usable size only the position is
    // stored.
    if (patching_size[0] != 0.0 && patching_size[1] != 0.0) {
        atom_setfloat(&rect[2], patching_size[0]);
        atom_setfloat(&rect[3], patching_size[1]);
        dictionary_deleteentry(newbox, gensym("patching_rect"));
        dictionary_appendatoms(newbox, gensym("patching_rect"), 4, rect);
    } else {
        dictionary_deleteentry(newbox, gensym("patching_rect"));
        dictionary_appendatoms(newbox, gensym("patching_position"), 2, rect);
    }
    // Only a box that was in the presentation stays in it. Its size there is the new box's
    // presentation size, or failing that the patching size; if neither is usable, the position
    // alone is carried over.
    if (object_attr_getlong(old, gensym("presentation"))) {
        const double *size = presentation_size[0] != 0.0 && presentation_size[1] != 0.0
                                 ? presentation_size
                                 : patching_size;
        atom_setfloat(&rect[0], rect_value(old, "presentation_rect", 0));
        atom_setfloat(&rect[1], rect_value(old, "presentation_rect", 1));
        dictionary_deleteentry(newbox, gensym("presentation_rect"));
        dictionary_deleteentry(newbox, gensym("presentation_position"));
        if (size[0] != 0.0 && size[1] != 0.0) {
            atom_setfloat(&rect[2], size[0]);
            atom_setfloat(&rect[3], size[1]);
            dictionary_appendatoms(newbox, gensym("presentation_rect"), 4, rect);
        } else {
            dictionary_appendatoms(newbox, gensym("presentation_position"), 2, rect);
        }
        dictionary_deleteentry(newbox, gensym("presentation"));
        dictionary_appendlong(newbox, gensym("presentation"), 1);
    } else {
        // These entries may come from the caller's dictionary or from a previous target that was
        // in the presentation, and would put this box there too.
        dictionary_deleteentry(newbox, gensym("presentation"));
        dictionary_deleteentry(newbox, gensym("presentation_rect"));
    }
    dictionary_deleteentry(newbox, gensym("orderbefore"));
    dictionary_deleteentry(newbox, gensym("orderfront"));
    // jpatcher_addbox reads these keys: "orderbefore" inserts ahead of the box with that id,
    // "orderfront" appends to the end of the list. A box with no next one was last, so its
    // successor is appended.
    auto *next = static_cast<t_object *>(object_attr_getobj(old, gensym("nextobject")));
    if (next) {
        dictionary_appendsym(newbox, gensym("orderbefore"), id_of(next));
    } else {
        dictionary_appendlong(newbox, gensym("orderfront"), 1);
    }
    t_symbol *id = id_of(old);
    // Asked for while the old box can still be found in its groups; the new box is entered into
    // them at the end, once it exists.
    t_linklist *groups = jpatcher_boxgroups_holding(&x->ob, old);
    // Has to come before the dictionary is read, because until then the old box still holds the id
    // and name the new one is about to take.
    remove_target(x, old);
    t_symbol *lines_key = gensym("lines");
    // Lines the caller's dictionary came with are dropped; only the cords saved from the old box
    // are made again.
    dictionary_deleteentry(patcherdict, lines_key);
    if (count > 0) {
        dictionary_appendatoms(patcherdict, lines_key, static_cast<int32_t>(count), lines);
        sysmem_freeptr(lines);  // the dictionary owns the wrappers now
    }
    // Makes the new box first and then its cords, in one call. The box is found inside
    // patcherdict, since newbox is an entry of that dictionary and was edited in place.
    jpatcher_readboxesandlines(&x->ob, patcherdict);
    // Releases the wrappers and keeps this target's cords from being made again for the next
    // target.
    dictionary_deleteentry(patcherdict, lines_key);
    jpatcher_boxgroups_rejoin(&x->ob, groups, jpatcher_getboxfromid(&x->ob, id));
}

// Arguments are a patcher dictionary whose first "boxes" entry describes the new box, an optional
// number for keep, then the boxes to replace as ids or references. Targets that resolve to no box
// are skipped.
t_zol_err patcher_replace(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, -1);
    if (ac < 2 || !av || atom_gettype(av) != atomtype_obj || !atom_getobj(av))
        return ZOL_ERR_GENERIC;
    auto *patcherdict = static_cast<t_dictionary *>(atom_getobj(av));
    if (!is_dictionary(reinterpret_cast<t_object *>(patcherdict))) return ZOL_ERR_GENERIC;
    t_object *boxes = nullptr;
    t_zol_err err = dictionary_getatomarray(patcherdict, gensym("boxes"), &boxes);
    if (err != ZOL_ERR_NONE) return err;
    if (!boxes) return ZOL_ERR_GENERIC;
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &entries);
    if (count < 1 || atom_gettype(&entries[0]) != atomtype_obj) return ZOL_ERR_GENERIC;
    // wrapper and newbox point into the caller's dictionary, which still owns them. What
    // replace_one writes there is what jpatcher_readboxesandlines later reads.
    auto *wrapper = static_cast<t_dictionary *>(atom_getobj(&entries[0]));
    t_object *inner = nullptr;
    err = dictionary_getdictionary(wrapper, gensym("box"), &inner);
    if (err != ZOL_ERR_NONE) return err;
    if (!inner) return ZOL_ERR_GENERIC;
    auto *newbox = reinterpret_cast<t_dictionary *>(inner);
    // The sizes are taken out once, before the loop, because replace_one overwrites or deletes
    // both rectangles in the shared dictionary. Read later, they could already be those of the
    // previous target.
    double patching_size[2] = {0.0, 0.0};
    double presentation_size[2] = {0.0, 0.0};
    int32_t n = 0;
    t_atom *rect = nullptr;
    if (dictionary_getatoms(newbox, gensym("patching_rect"), &n, &rect) == ZOL_ERR_NONE && n >= 4) {
        patching_size[0] = atom_getfloat(&rect[2]);
        patching_size[1] = atom_getfloat(&rect[3]);
    }
    if (dictionary_getatoms(newbox, gensym("presentation_rect"), &n, &rect) == ZOL_ERR_NONE &&
        n >= 4) {
        presentation_size[0] = atom_getfloat(&rect[2]);
        presentation_size[1] = atom_getfloat(&rect[3]);
    }
    int32_t first = 1;
    int32_t keep = 0;
    // The number can be left out: with "dictionary, id" the targets start at atom 1, with
    // "dictionary, 1, id" at atom 2.
    if (atom_gettype(&av[1]) == atomtype_long) {
        keep = atom_getlong(&av[1]) != 0;
        first = 2;
    }
    bool replaced = false;
    bool had_cords = false;
    for (int32_t i = first; i < ac; ++i) {
        t_object *old = jpatcher_resolveboxatom(&x->ob, &av[i]);
        if (!old) continue;
        replace_one(x, old, patcherdict, newbox, keep, patching_size, presentation_size,
                    &had_cords);
        replaced = true;
    }
    // Answers 0 whenever a target was replaced, cords or not.
    t_zol_err result = first >= ac || replaced ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    if (rv) atom_setlong(rv, result);
    (void)had_cords;
    return result;
}

}  // namespace

// Gives the dictionary an old box message would be built from, without making the box. The caller
// owns it. The answer is null for classes that are not built from a dictionary, because for them
// there is only an atom list.
t_dictionary *jpatcher_boxmessagedictionary(t_object *patcher, t_symbol *selector, int32_t ac,
                                           t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !selector || (ac > 0 && !av)) return nullptr;
    Prepared p;
    bool prepared = jpatcher_prepareboxmessage(x, selector, ac, av, p);
    // The block holds only plain atoms, one of which points to the dictionary, so freeing it
    // leaves the dictionary intact.
    if (p.atoms) sysmem_freeptr(p.atoms);
    if (!prepared || !p.made_dictionary) {
        if (p.made_dictionary) object_free(p.made_dictionary);
        return nullptr;
    }
    // The result may be kept longer than the patcher lives, so the borrowed pointer to it is taken
    // out.
    dictionary_deleteentry(p.made_dictionary, gensym("#P"));
    return p.made_dictionary;
}

// Boxes are made before cords, because a cord needs both of its ends to exist. A missing "boxes"
// or "lines" entry just skips that half, and an unusable entry skips only itself.
void jpatcher_readboxesandlines(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return;
    t_object *list = nullptr;
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatomarray(d, gensym("boxes"), &list) == ZOL_ERR_NONE && list &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(list), &count, &entries) ==
            ZOL_ERR_NONE) {
        for (t_atom_long i = 0; i < count; ++i) {
            auto *wrapper = static_cast<t_object *>(atom_getobj(&entries[i]));
            if (!is_dictionary(wrapper)) continue;
            t_object *box = nullptr;
            if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(wrapper), gensym("box"),
                                         &box) != ZOL_ERR_NONE ||
                !box)
                continue;
            // Interface boxes whose classes are not there yet wait for them, quietly.
            t_symbol *classname = nullptr;
            // Checked here because "newobject" would answer an unknown class with a placeholder
            // and an error message.
            if (dictionary_getsym(reinterpret_cast<t_dictionary *>(box), gensym("zolclass"),
                                  &classname) != ZOL_ERR_NONE ||
                !classname || !class_findbyname_casefree(x->classnamespace, classname))
                continue;
            bool ordered = dictionary_hasentry(reinterpret_cast<t_dictionary *>(box),
                                               gensym("orderbefore")) ||
                           dictionary_hasentry(reinterpret_cast<t_dictionary *>(box),
                                               gensym("orderfront"));
            // jpatcher_addbox puts a box with neither order key at index 0, so A then B would be
            // listed as B, A. The "bringtofront" that follows restores the order A, B; a box with
            // an order key already has its place and is left there.
            t_object *made =
                newobject_fromdictionary(patcher, reinterpret_cast<t_dictionary *>(box));
            // The document's order is the drawing order.
            if (made && !ordered && jbox_is(made)) object_method(made, gensym("bringtofront"));
        }
    }
    if (dictionary_getatomarray(d, gensym("lines"), &list) == ZOL_ERR_NONE && list &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(list), &count, &entries) ==
            ZOL_ERR_NONE) {
        for (t_atom_long i = 0; i < count; ++i) {
            t_atom result;
            patcher_newpatchline(x, gensym("newpatchline"), 1, &entries[i], &result);
        }
    }
}

// Sends "newobject" to the patcher and unpacks the answer, giving the box or null. The dictionary
// stays the caller's, as newobject_strformat relies on when it frees its own afterwards.
t_object *newobject_fromdictionary(t_object *patcher, t_dictionary *d) noexcept
{
    if (!patcher || !liveobject_check(patcher)) {
        object_warn(nullptr, "method %s called on invalid object", "newobject");
        return nullptr;
    }
    t_atom a = atom_fromobj(d);
    t_atom result = atom_fromobj(nullptr);
    static t_symbol *const newobject = gensym("newobject");  // every box of every document
    object_method_typed(patcher, newobject, 1, &a, &result);
    return result.a_type == atomtype_obj ? result.a_w.w_obj : nullptr;
}

// Builds a box from printf-style text such as "@zolclass toggle @patching_rect 10 10 20 20". The
// text has to name a zolclass, otherwise no box is made. Text beyond 4095 characters is cut off.
t_object *newobject_strformat(t_object *patcher, const char *format, ...) noexcept
{
    if (!format) return nullptr;
    char text[strformat_max];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    t_atom *atoms = reinterpret_cast<t_atom *>(
        sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(strformat_atoms)));
    if (!atoms) return nullptr;
    // Goes in as the room available and comes back as the number of atoms parsed. With at most
    // 1024 of them, the later cast to int16_t cannot overflow.
    int32_t ac = strformat_atoms;
    t_object *made = nullptr;
    t_dictionary *box = dictionary_new();
    t_dictionary *outer = dictionary_new();
    if (box && outer && atoms_fromtext(text, &ac, atoms) == ZOL_ERR_NONE) {
        attr_args_dictionary(box, static_cast<int16_t>(ac), atoms);
        dictionary_appenddictionary(outer, gensym("box"), reinterpret_cast<t_object *>(box));
        box = nullptr;  // the outer dictionary owns it
        made = newobject_fromdictionary(patcher, outer);
    }
    // box is null here if the outer dictionary took it over, so it is freed once in either case:
    // on its own after a failure, or along with outer.
    if (box) object_free(box);
    if (outer) object_free(outer);
    sysmem_freeptr(atoms);
    return made;
}

// Returns the name unchanged if no box has it, otherwise the first free numbered form: with "osc"
// and "osc[1]" taken, the answer is "osc[2]". Null means the numbered name would not fit the
// buffer. The name is not reserved, only found.
t_symbol *jpatcher_uniqueboxname(t_object *patcher, t_symbol *name) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return name;
    t_object *found = nullptr;
    if (!x->varnames || hashtab_lookup(x->varnames, name, &found) != ZOL_ERR_NONE) return name;
    char text[name_max];
    for (int32_t n = 1; n > 0; ++n) {
        int written = std::snprintf(text, sizeof text, "%s[%d]", name->s_name, static_cast<int>(n));
        if (written < 0 || static_cast<size_t>(written) >= sizeof text) return nullptr;
        t_symbol *candidate = gensym(text);
        if (hashtab_lookup(x->varnames, candidate, &found) != ZOL_ERR_NONE) return candidate;
    }
    return nullptr;
}

// "obj-N": every box made without an id comes here, and each patcher counts from 1, so the
// names are kept by number once made (symbols are never freed); the table only grows.
static t_symbol *plain_boxid(int32_t number)
{
    // Indexed by number and shared by all patchers. Slots not yet used are null, for instance
    // after a jump in the numbers, so a slot is tested as well as the size.
    static std::vector<t_symbol *> made;  // main thread
    const auto index = static_cast<size_t>(number);
    if (number >= 0 && index < made.size() && made[index]) return made[index];
    // to_chars writes no terminator, so one is placed where it stopped; one byte of the buffer is
    // held back for it.
    char text[name_max] = "obj-";
    *std::to_chars(text + 4, text + sizeof text - 1, number).ptr = '\0';
    t_symbol *id = gensym(text);
    if (number < 0 || number > max_kept_boxid) return id;
    // The table is only a shortcut, and jpatcher_newboxid is noexcept, so running out of memory
    // must not escape from here. The id itself is already made.
    try {
        // Growing to at least double keeps the number of reallocations small while a large
        // document counts upwards.
        if (index >= made.size()) made.resize(std::max(index + 1, made.size() * 2));
        made[index] = id;
    } catch (const std::bad_alloc &) {
        // not kept: the next box of this number interns it again
    }
    return id;
}

t_symbol *jpatcher_newboxid(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return nullptr;
    char text[name_max] = "obj-";
    for (;;) {
        // The counter moves on even when the id turns out to be taken, so a number is not tried
        // twice and two calls in a row differ even before a box is stored. At 3 with "obj-3"
        // taken, the answer is "obj-4" and the counter stands at 5.
        int32_t number = x->nextboxnumber++;
        t_symbol *id = nullptr;
        if (x->boxidprefix && *x->boxidprefix->s_name) {
            std::snprintf(text, sizeof text, "obj-%s-%ld", x->boxidprefix->s_name,
                          static_cast<long>(number));
            id = gensym(text);
        } else {
            id = plain_boxid(number);
        }
        if (!jpatcher_getboxfromid(patcher, id)) return id;
    }
}

// Enters a box into the patcher's list, then into the indexes by id, background and alignment.
// Nothing is indexed unless the list took the box, so a failure leaves no trace to undo.
t_zol_err jpatcher_addbox(t_object *patcher, t_object *box, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !box || !x->boxlist) return ZOL_ERR_INVALID_PTR;
    static t_symbol *const orderfront = gensym("orderfront");  // every box added comes here
    static t_symbol *const orderbefore = gensym("orderbefore");
    static t_symbol *const id_key = gensym("id");
    t_atom_long front = 0;
    t_symbol *before = nullptr;
    t_object *anchor = nullptr;
    // The order keys are optional. "orderbefore" wins if its box is found; otherwise "orderfront"
    // is looked at, and without either the box goes to index 0.
    if (d) {
        dictionary_getlong(d, orderfront, &front);
        if (dictionary_getsym(d, orderbefore, &before) == ZOL_ERR_NONE && before)
            anchor = jpatcher_getboxfromid(patcher, before);
    }
    const bool listed = anchor  ? linklist_insertbeforeobjptr(x->boxlist, box, anchor) != nullptr
                        : front ? linklist_append(x->boxlist, box) >= 0
                                : linklist_insertindex(x->boxlist, box, 0) >= 0;
    // An unlisted box would be freed by nobody: its maker frees it on this answer.
    if (!listed) return ZOL_ERR_OUT_OF_MEMORY;
    // A box's "id" is its record's field, read-only: read there without the attribute call.
    const t_jbox *record = jbox_record(box);
    t_symbol *id = record ? record->b_id : object_attr_getsym(box, id_key);
    if (id && *id->s_name) jpatcher_index_storebox(x, id, box);
    if (record && record->b_background) jpatcher_index_setbackground(x, box, true);
    jpatcher_index_alignboxchanged(x, box, JPATCHER_ALIGN_LISTED);
    return ZOL_ERR_NONE;
}

void jpatcher_boxrectstored(t_object *patcher, t_object *box) noexcept
{
    jpatcher_index_alignboxchanged(jpatcher_record(patcher), box, JPATCHER_ALIGN_MOVED);
}

void jpatcher_boxbackgroundchanged(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    const t_jbox *record = jbox_record(box);
    if (!x || !record || !x->boxlist) return;
    // Only a listed box counts; its id finds it without a walk of the list.
    t_symbol *id = record->b_id;
    const bool listed = id && *id->s_name ? jpatcher_index_findbox(x, id) == box
                                          : linklist_objptr2index(x->boxlist, box) >= 0;
    if (listed) jpatcher_index_setbackground(x, box, record->b_background != 0);
}

// Undoes what was recorded about a box: list, indexes, cords, name, log and the loose pointers.
// The box must still be readable, since its id and varname are taken from it here.
void jpatcher_forgetbox(t_object *patcher, t_object *box) noexcept
{
    static t_symbol *const newest_box = gensym("g_zol_newest_box");  // met by every box freed
    t_jpatcher *x = jpatcher_record(patcher);
    // While the patcher frees its boxes as a whole, or when there is no patcher record, only the
    // global pointer to the newest box is cleared and the patcher's own records are not touched.
    if (!x || x->freeingboxes) {
        if (newest_box->s_thing == box) newest_box->s_thing = nullptr;
        return;
    }
    if (x->boxlist) {  // each box is listed once
        // Receives the boxes that come next in the list, so the index can fetch ahead for them
        // when boxes are freed one after another. The pointers are only borrowed.
        void *ahead[jpatcher_free_ahead];
        const int32_t count =
            linklist_chuckunique_ahead(x->boxlist, box, ahead, jpatcher_free_ahead);
        if (count >= 0)
            jpatcher_index_prefetchahead(x, box, reinterpret_cast<t_object *const *>(ahead),
                                         count);
    }
    jpatcher_index_forgetbox(x, object_attr_getsym(box, gensym("id")), box);
    jpatcher_index_setbackground(x, box, false);
    jpatcher_index_alignboxchanged(x, box, JPATCHER_ALIGN_GONE);
    // A box freed without being announced leaves no cord or name behind that points to it.
    jpatcher_freelinesofbox(patcher, box);
    // The name is removed only if it leads to this very box; another box may have been entered
    // under it in the meantime and has to stay findable.
    t_symbol *name = jbox_get_varname(box);
    t_object *named = nullptr;
    if (name && x->varnames && hashtab_lookup(x->varnames, name, &named) == ZOL_ERR_NONE &&
        named == box)
        hashtab_chuckkey(x->varnames, name);
    // The log holds references, so a freed box left in it would come back as a dead pointer from
    // jpatcher_getlognewobjects.
    if (x->newobjectlog) linklist_chuckobject(x->newobjectlog, box);
    if (x->lastoldformatobject == box) x->lastoldformatobject = nullptr;
    if (newest_box->s_thing == box) newest_box->s_thing = nullptr;
}

t_zol_err jpatcher_deleteobj(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !box || !liveobject_check(box)) return ZOL_ERR_INVALID_PTR;
    if (!jbox_is(box)) jpatcher_boxnotify(patcher, box, gensym("free"));  // boxes tell it first
    return object_free(box);
}

// Starts recording the boxes made in this patcher. If a log is already running it simply goes on,
// so calls do not nest and the first jpatcher_endlognewobjects stops it. The list refers to the
// boxes without owning them.
void jpatcher_beginlognewobjects(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || x->newobjectlog) return;
    x->newobjectlog = linklist_new();
    if (x->newobjectlog) linklist_flags(x->newobjectlog, ZOL_OBJ_FLAG_REF);
}

void jpatcher_lognewobject(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->newobjectlog || !box) return;
    void *last = nullptr;
    // Only the last entry is compared. That is enough for a box reported twice in a row, and costs
    // no walk through the list.
    linklist_last(x->newobjectlog, &last);
    if (last != box) linklist_append(x->newobjectlog, box);
}

// Copies the log into a new array that the caller frees with sysmem_freeptr. An empty log is
// answered with an error, like a log that was never started, and av is then left untouched.
t_zol_err jpatcher_getlognewobjects(t_object *patcher, t_atom_long *ac, t_atom **av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !ac || !av || !x->newobjectlog) return ZOL_ERR_GENERIC;
    t_atom_long n = linklist_getsize(x->newobjectlog);
    if (n == 0) return ZOL_ERR_GENERIC;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(n)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setobj(*av + i, linklist_getindex(x->newobjectlog, i));
    *ac = n;
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_endlognewobjects(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return ZOL_ERR_INVALID_PTR;
    if (x->newobjectlog) linklist_chuck(x->newobjectlog);
    x->newobjectlog = nullptr;
    return ZOL_ERR_NONE;
}

// The list is made for the first listener and holds references only, so a listener has to be
// removed before it is freed. Returns its index, or -1 on failure.
t_atom_long jpatcher_addboxlistener(t_object *patcher, t_object *listener) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !listener) return -1;
    if (!x->boxlisteners) {
        x->boxlisteners = linklist_new();
        if (!x->boxlisteners) return -1;
        linklist_flags(x->boxlisteners, ZOL_OBJ_FLAG_REF);
    }
    return linklist_append(x->boxlisteners, listener);
}

void jpatcher_removeboxlistener(t_object *patcher, t_object *listener) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->boxlisteners) return;
    linklist_chuckobject(x->boxlisteners, listener);
    // The empty list is dropped, so a null boxlisteners means nobody is listening.
    if (linklist_getsize(x->boxlisteners) == 0) {
        linklist_chuck(x->boxlisteners);
        x->boxlisteners = nullptr;
    }
}

// A cord is described by the ids of its two boxes with outlet and inlet numbers, a patcher by its
// patcherid, a box by its id. The caller frees the result; a thing that is not live or has no id
// gives null.
t_dictionary *jpatcher_reference_todictionary(t_object *patcher, t_object *thing) noexcept
{
    if (!thing || !liveobject_check(thing)) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    if (jpatchline_is(thing)) {
        dictionary_appendsym(d, gensym("type"), gensym("jpatchline"));
        dictionary_appendsym(d, gensym("box1"),
                             object_attr_getsym(jpatchline_box1_of(thing), gensym("id")));
        dictionary_appendlong(d, gensym("outletnum"),
                              object_attr_getlong(thing, gensym("outletnum")));
        dictionary_appendsym(d, gensym("box2"),
                             object_attr_getsym(jpatchline_box2_of(thing), gensym("id")));
        dictionary_appendlong(d, gensym("inletnum"),
                              object_attr_getlong(thing, gensym("inletnum")));
        return d;
    }
    if (jpatcher_is(thing)) {
        dictionary_appendsym(d, gensym("type"), gensym("jpatcher"));
        dictionary_appendsym(d, gensym("id"), jpatcher_record(thing)->patcherid);
        return d;
    }
    t_symbol *id = jbox_is(thing) ? object_attr_getsym(thing, gensym("id")) : nullptr;
    bool firstin = false;
    // An object living inside a box has no id of its own. Its box, found through "#B", supplies
    // one, and "isfirstin" records that the inner object was meant, so the way back returns it and
    // not the box.
    if (!id || !*id->s_name) {
        t_object *box = nullptr;
        if (object_obex_lookup(thing, gensym("#B"), &box) == ZOL_ERR_NONE && jbox_is(box)) {
            id = object_attr_getsym(box, gensym("id"));
            firstin = true;
        }
    }
    if (!id || !*id->s_name) {
        object_free(d);
        return nullptr;
    }
    (void)patcher;
    dictionary_appendsym(d, gensym("type"), gensym("jbox"));
    dictionary_appendsym(d, gensym("id"), id);
    if (firstin) dictionary_appendlong(d, gensym("isfirstin"), 1);
    return d;
}

// Reverses jpatcher_reference_todictionary. Anything that is not a dictionary comes back as it is,
// so callers can pass an object or a reference alike. An id that no longer exists, or an unknown
// type, gives null.
t_object *jpatcher_reference_fromdictionary(t_object *patcher, t_object *thing) noexcept
{
    if (!is_dictionary(thing)) return thing;
    auto *d = reinterpret_cast<t_dictionary *>(thing);
    t_symbol *type = nullptr;
    dictionary_getsym(d, gensym("type"), &type);
    if (type == gensym("jbox")) {
        t_symbol *id = nullptr;
        dictionary_getsym(d, gensym("id"), &id);
        t_object *box = jpatcher_getboxfromid(patcher, id);
        t_atom_long firstin = 0;
        dictionary_getlong(d, gensym("isfirstin"), &firstin);
        return box && firstin ? jbox_get_object(box) : box;
    }
    if (type == gensym("jpatchline")) {
        t_symbol *box1 = nullptr;
        t_symbol *box2 = nullptr;
        t_atom_long outlet = 0;
        t_atom_long inlet = 0;
        dictionary_getsym(d, gensym("box1"), &box1);
        dictionary_getsym(d, gensym("box2"), &box2);
        dictionary_getlong(d, gensym("outletnum"), &outlet);
        dictionary_getlong(d, gensym("inletnum"), &inlet);
        return jpatcher_findcord(patcher, jpatcher_getboxfromid(patcher, box1), outlet,
                                 jpatcher_getboxfromid(patcher, box2), inlet);
    }
    if (type == gensym("jpatcher")) {
        t_symbol *id = nullptr;
        dictionary_getsym(d, gensym("id"), &id);
        // The patcher id is looked up without using the patcher argument, unlike box ids, which
        // count only within one patcher.
        return jpatcher_findbypatcherid(id);
    }
    return nullptr;
}

// Accepts a box id, a reference or the object itself, but only ever returns a box: a reference to
// a cord or a patcher ends as null.
t_object *jpatcher_resolveboxatom(t_object *patcher, t_atom *a) noexcept
{
    if (!a) return nullptr;
    if (atom_gettype(a) == atomtype_sym) return jpatcher_getboxfromid(patcher, atom_getsym(a));
    if (atom_gettype(a) == atomtype_obj) {
        t_object *found = jpatcher_reference_fromdictionary(
            patcher, static_cast<t_object *>(atom_getobj(a)));
        return jbox_is(found) ? found : nullptr;
    }
    return nullptr;
}

t_object *jpatcher_newplaceholder(t_object *patcher, t_symbol *classname, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return nullptr;
    // Works on a copy because "#P" and "realclass" are added for the construction only. The
    // caller's dictionary stays as it was and is the one kept with the placeholder.
    t_dictionary *copy = d ? dictionary_clone(d) : dictionary_new();
    if (!copy) return nullptr;
    dictionary_deleteentry(copy, gensym("#P"));
    dictionary_appendobject_flags(copy, gensym("#P"), patcher, ZOL_DICTIONARY_FLAG_REF);
    dictionary_deleteentry(copy, gensym("realclass"));
    dictionary_appendsym(copy, gensym("realclass"), classname ? classname : gensym(""));
    t_atom a;
    atom_setobj(&a, copy);
    auto *box = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("juibogus"), 1, &a));
    object_free(copy);
    if (!box) return nullptr;
    if (d) jbox_placeholder_keep(box, d);
    jbox_setplaceholder(box);
    char said[512];
    strnformat_tr(said, sizeof said, "%s: no such object", classname ? classname->s_name : "");
    // The finished text is passed as an argument, not as the format, because a class name may
    // contain percent signs.
    object_error(box, "%s", said);
    return box;
}

void jpatcher_applycreationoffset(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !box) return;
    double dx = x->creationoffset[0];
    double dy = x->creationoffset[1];
    // Only a paste sets an offset: every box of a document loaded passes here without one.
    if ((dx == 0.0 && dy == 0.0) || !jbox_is(box)) return;
    // Adds the offset to the place the box already has: with an offset of 15 15, a box at 100 40
    // moves to 115 55.
    double position[2] = {0.0, 0.0};
    object_attr_getdouble_array(box, gensym("patching_position"), 2, position);
    position[0] += dx;
    position[1] += dy;
    object_attr_setdouble_array(box, gensym("patching_position"), 2, position);
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    jbox_getstoredrect(box, gensym("presentation_rect"), rect);
    // A stored presentation rectangle without width or height was never really set, so it is left
    // alone and gets no place from the offset.
    if (rect[2] != 0.0 && rect[3] != 0.0) {
        rect[0] += dx;
        rect[1] += dy;
        object_attr_setdouble_array(box, gensym("presentation_rect"), 4, rect);
    }
}

// The offset stays in force for every later creation in this patcher until it is set again, so it
// has to go back to 0 0 when the shifted creations are done.
void jpatcher_setcreationoffset(t_object *patcher, double dx, double dy) noexcept
{
    if (t_jpatcher *x = jpatcher_record(patcher)) {
        x->creationoffset[0] = dx;
        x->creationoffset[1] = dy;
    }
}

void jpatcher_create_addmethods(t_class *c) noexcept
{
    // The ZOL_ARG_GIMMEBACK methods answer through their extra rv argument, so their functions
    // need that fifth parameter; the ZOL_ARG_GIMME ones return their result directly.
    class_addmethod(c, as_method(patcher_newobject), "newobject", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_newpatchline), "newpatchline", ZOL_ARG_GIMMEBACK, 0);
    // Being in this list also makes a name usable as the first atom of "newobject", because
    // patcher_newobject finds the handler through the patcher's registered messages.
    for (const char *name : {"newex", "newobj", "message", "comment", "button", "toggle",
                             "slider", "number", "flonum", "inlet", "outlet", "user", "bpatcher",
                             "vpicture", "preset"})
        class_addmethod(c, as_method(jpatcher_boxmessage), name, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_replace), "replace", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_remove), "remove", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(patcher_deleteobj), "deleteobj");
    class_addcodemethod(c, as_method(patcher_baglines), "baglines");
    class_addcodemethod(c, as_method(patcher_restorelines), "restorelines");
    class_addcodemethod(c, as_method(patcher_getnamedbox), "getnamedbox");
    class_addmethod(c, as_method(patcher_objectname), "objectname", ZOL_ARG_GIMME, 0);
}
