// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's copy, cut, paste and duplicate. A copy is the selected boxes, the cords
   among them and their groups as a patcher dictionary, put on the clipboard as JSON. A paste
   restores such a dictionary (or older patcher text) into the patcher, shifted by the paste
   offset, which grows by 15 with each paste from the clipboard, and finishes the new boxes by
   their creation flags as one undo step. Older patcher text on the clipboard comes from outside:
   only its patcher lines are evaluated. Main thread. */
#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/jpatchercontroller_state.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "zol_atomarray.h"
#include "zol_binbuf.h"
#include "zol_dictobj.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

using namespace controller_edits;

namespace {

// Turns ids and references into plain object atoms and drops those that resolve to no box, so the
// result may be empty and callers check for that.
std::vector<t_atom> box_atoms(t_object *x, int32_t ac, t_atom *av)
{
    std::vector<t_atom> atoms;
    for (int32_t i = 0; i < ac; ++i) {
        t_object *box = resolve(x, &av[i]);
        if (!box) continue;
        t_atom a;
        atom_setobj(&a, box);
        atoms.push_back(a);
    }
    return atoms;
}

// The caller owns the object and frees it. Every copy or paste makes its own and does not keep it
// between calls.
t_object *new_clipboard()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
}

// The untyped call passes pointer-sized arguments, so numbers are cast to pointers by the callers.
// What comes back depends on the message: non-zero means yes for "hasdatatype", zero means success
// for "todictionary" and "tobinbuf".
t_ptr_int ask(t_object *clip, const char *message, void *a = nullptr, void *b = nullptr)
{
    return reinterpret_cast<t_ptr_int>(object_method(clip, gensym(message), a, b));
}

// What every copied dictionary carries beside the boxes.
void add_document_keys(t_object *p, t_dictionary *d)
{
    jpatcher_writeappversion(d);
    jpatcher_styles_todictionary(p, d);
    // An empty list is added when the patcher wrote no styles, so the key is there for a reader
    // either way, unless the array cannot be allocated.
    if (!dictionary_hasentry(d, gensym("styles"))) {
        t_atomarray *none = atomarray_new(0, nullptr);
        if (none)
            dictionary_appendatomarray(d, gensym("styles"), reinterpret_cast<t_object *>(none));
    }
    // The old entry is deleted before the new one is appended, so one value remains. A patcher
    // with no namespace of its own is written as "box".
    t_symbol *ns = object_attr_getsym(p, gensym("classnamespace"));
    dictionary_deleteentry(d, gensym("classnamespace"));
    dictionary_appendsym(d, gensym("classnamespace"), ns && *ns->s_name ? ns : gensym("box"));
}

t_zol_err copy_boxes(t_object *x, int32_t ac, t_atom *av, bool compressed)
{
    State *st = jpatchercontroller_editstate(x);
    if (!st) return ZOL_ERR_GENERIC;
    // Every copy starts the offset again, so the first paste after it lands 15 to the right and 15
    // down, the next one 30, and so on. This happens before the boxes are checked, so a copy of
    // nothing resets it too.
    st->pasteoffset[0] = st->pasteoffset[1] = 15.0;
    std::vector<t_atom> boxes = box_atoms(x, ac, av);
    if (boxes.empty()) return ZOL_ERR_GENERIC;
    t_dictionary *d =
        jpatchercontroller_copytodictionary(x, static_cast<int32_t>(boxes.size()), boxes.data());
    if (!d) return ZOL_ERR_GENERIC;
    add_document_keys(patcher_of(x), d);
    t_object *clip = new_clipboard();
    if (clip) {
        if (compressed)
            ask(clip, "fromdictionary_compress", d, reinterpret_cast<void *>(1));
        else
            ask(clip, "fromdictionary", d);
        object_free(clip);
    }
    // The dictionary belongs to this function and is freed whether or not a clipboard object could
    // be made.
    object_free(d);
    return clip ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err controller_copy(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return answer(rv, copy_boxes(x, ac, av, false));
}

// Copy and removal share one step, so a single undo brings the boxes back. The clipboard is not
// part of that step.
t_zol_err controller_cut(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (!st) return answer(rv, ZOL_ERR_GENERIC);
    jpatchercontroller_begintransaction_command(x, "cut");
    copy_boxes(x, ac, av, false);
    // copy_boxes has just set the offset to 15, so this must follow it. The original boxes are
    // gone, and the first paste therefore lands where they were; the second is shifted by 15.
    st->pasteoffset[0] = st->pasteoffset[1] = 0.0;
    std::vector<t_atom> same(av, av + ac);
    t_zol_err err = static_cast<t_zol_err>(send(x, "removeobjects", same));
    jpatchercontroller_endtransaction(x);
    return answer(rv, err);
}

// Reads the clipboard as a dictionary if type 4 is offered and as older patcher text if only type
// 2 is. With neither, the answer is -1. The step is opened by the caller.
t_zol_err paste_clipboard(t_object *x, t_atom_long flags)
{
    State *st = jpatchercontroller_editstate(x);
    t_object *clip = st ? new_clipboard() : nullptr;
    if (!clip) return ZOL_ERR_GENERIC;
    clipboard_beginread();
    t_ptr_int result = -1;
    if (ask(clip, "hasdatatype", reinterpret_cast<void *>(4))) {
        t_dictionary *d = nullptr;
        result = ask(clip, "todictionary", &d);
        // The flags pass through unchanged to the finishing of the new boxes. The dictionary stays
        // owned here and is freed after the paste.
        if (result == 0 && d) jpatchercontroller_pastefromdictionary(x, d, flags);
        if (d) object_free(d);
    } else if (ask(clip, "hasdatatype", reinterpret_cast<void *>(2))) {
        t_binbuf *b = binbuf_new();
        int16_t kind = 0;
        result = b ? ask(clip, "tobinbuf", b, &kind) : -1;
        if (result == 0) jpatchercontroller_pastefrombinbuf(x, b, kind, flags);
        if (b) object_free(b);
    }
    // Raised after the paste, because paste_restored reads the offset while it runs: the first
    // paste uses 15 and leaves 30 for the next. A paste at a point comes through here as well and
    // raises it too.
    st->pasteoffset[0] += 15.0;
    st->pasteoffset[1] += 15.0;
    // Closes the read begun above. All the paths after clipboard_beginread reach this line, and a
    // new early return would have to close it as well.
    clipboard_endread();
    object_free(clip);
    return static_cast<t_zol_err>(result);
}

// The paste functions open a step of their own inside this one, and this outer one names the whole
// command "paste".
t_zol_err paste_step(t_object *x, t_atom_long flags)
{
    jpatchercontroller_begintransaction_command(x, "paste");
    t_zol_err err = paste_clipboard(x, flags);
    jpatchercontroller_endtransaction(x);
    return err;
}

t_zol_err controller_paste(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return answer(rv, paste_step(x, ac > 0 && av ? atom_getlong(av) : 0));
}

t_zol_err controller_pastereplace(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                  t_atom *rv) noexcept
{
    jpatchercontroller_begintransaction_command(x, "pastereplace");
    t_object *clip = new_clipboard();
    // The step is already open at this point, so this exit has to close it too.
    if (!clip) {
        jpatchercontroller_endtransaction(x);
        return answer(rv, ZOL_ERR_GENERIC);
    }
    clipboard_beginread();
    t_dictionary *d = nullptr;
    t_ptr_int result = ask(clip, "todictionary", &d);
    if (result == 0 && d) {
        // "replace" gets its flags first, then the dictionary, then the boxes to be replaced. The
        // dictionary is freed once the send returns.
        std::vector<t_atom> args(2);
        atom_setlong(&args[0], 18);
        atom_setobj(&args[1], d);
        args.insert(args.end(), av, av + ac);
        result = send(x, "replace", args);
    }
    if (d) object_free(d);
    clipboard_endread();
    object_free(clip);
    jpatchercontroller_endtransaction(x);
    return answer(rv, static_cast<t_zol_err>(result));
}

// Copies straight from one dictionary to the new boxes without touching the clipboard, so neither
// its contents nor the growing paste offset change.
t_zol_err controller_duplicate(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    jpatchercontroller_begintransaction_command(x, "dup");
    std::vector<t_atom> boxes = box_atoms(x, ac, av);
    if (!st || boxes.empty()) {
        jpatchercontroller_endtransaction(x);
        return answer(rv, ZOL_ERR_GENERIC);
    }
    t_object *p = patcher_of(x);
    t_dictionary *d =
        jpatchercontroller_copytodictionary(x, static_cast<int32_t>(boxes.size()), boxes.data());
    // With this set, paste_restored leaves the creation offset alone and the fixed 15 by 15 set
    // here applies. If it was already set, the caller has chosen an offset and that one is kept.
    // The old value is put back at the end.
    const bool was = st->pasteatpoint;
    st->pasteatpoint = true;
    if (!was) jpatcher_setcreationoffset(p, 15.0, 15.0);
    t_atom_long flags = 19;
    // 1043 is 19 + 1024, so the flags differ only in the 0x400 bit, which makes paste_restored
    // take a snapshot of the selection before the restore. It needs the preference, exactly one
    // box and the modifier bit together.
    if (preferences_getlong("patchingmechanics") && boxes.size() == 1 &&
        (view_hooks.jkeyboard_getcurrentmodifiers() & 2))
        flags = 1043;
    t_zol_err err = ZOL_ERR_GENERIC;
    if (d) {
        jpatcher_writeappversion(d);
        err = jpatchercontroller_pastefromdictionary(x, d, flags);
        object_free(d);
    }
    jpatcher_setcreationoffset(p, 0.0, 0.0);
    st->pasteatpoint = was;
    jpatchercontroller_endtransaction(x);
    return answer(rv, err);
}

// Answers the previous value as 0 or 1, so a caller can switch the offset off and later put back
// what was there.
void *controller_disableoffset(t_object *x, t_ptr_int value) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (!st) return nullptr;
    const bool was = st->pasteatpoint;
    st->pasteatpoint = value != 0;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(was ? 1 : 0));
}

// Pastes at a point: the boxes' top-left lands there.
template <typename Paste>
t_zol_err at_point(t_object *x, double px, double py, Paste paste)
{
    // paste_restored sees pasteatpoint and neither sets nor clears the creation offset, so the
    // point given here holds for the whole paste. The flag goes back to its earlier value and not
    // simply to false, which lets these calls nest.
    State *st = jpatchercontroller_editstate(x);
    if (!st) return ZOL_ERR_GENERIC;
    const bool was = st->pasteatpoint;
    jpatcher_setcreationoffset(patcher_of(x), px, py);
    st->pasteatpoint = true;
    t_zol_err err = paste();
    st->pasteatpoint = was;
    jpatcher_setcreationoffset(patcher_of(x), 0.0, 0.0);
    return err;
}

// The point comes by address, and the error code goes back as a pointer-sized integer, -1 if an
// argument is null. The dictionary is still the caller's afterwards.
void *controller_pastedictobjat(t_object *x, t_dictionary *d, double *px, double *py) noexcept
{
    if (!d || !px || !py) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    t_zol_err err =
        at_point(x, *px, *py, [&] { return jpatchercontroller_pastefromdictionary(x, d, 23); });
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

bool is_patcher_line(t_atom *first, t_atom *second)
{
    // A line counts when it starts with the symbol #N or #P, or with the two symbols zol and v2. A
    // line starting with a number, or a lone zol, does not.
    if (atom_gettype(first) != atomtype_sym) return false;
    t_symbol *s = atom_getsym(first);
    if (s == gensym("#N") || s == gensym("#P")) return true;
    return s == gensym("zol") && second && atom_gettype(second) == atomtype_sym &&
           atom_getsym(second) == gensym("v2");
}

// The patcher lines of the buffer alone; the others are counted.
t_binbuf *patcher_lines(t_binbuf *b, int32_t *skipped)
{
    // Collects atoms up to each semicolon and judges the line by its first two. In "#N a; hello 1;
    // #P b" the first and last lines are kept and *skipped goes up by 1. The count is only added
    // to, so the caller sets it to zero first, and the caller frees the returned buffer.
    t_binbuf *kept = binbuf_new();
    if (!kept) return nullptr;
    std::vector<t_atom> line;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    auto flush = [&](bool ended) {
        // Two semicolons in a row give an empty line, which is neither kept nor counted.
        if (line.empty()) return;
        if (is_patcher_line(&line[0], line.size() > 1 ? &line[1] : nullptr)) {
            // The reading loop swallows the semicolon, so it is put back here. A last line that
            // had none is appended without one.
            if (ended) {
                t_atom semi;
                semi.a_type = atomtype_semi;
                semi.a_w.w_long = 0;
                line.push_back(semi);
            }
            binbuf_append(kept, nullptr, static_cast<int32_t>(line.size()), line.data());
        } else {
            ++*skipped;
        }
        line.clear();
    };
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (atom_gettype(&a) == atomtype_semi)
            flush(true);
        else
            line.push_back(a);
    }
    // The text may end without a semicolon, and the atoms gathered since the last one would
    // otherwise be lost.
    flush(false);
    return kept;
}

t_zol_err restore_dictionary(t_object *p, void *what);

// Each pasted box entry under the id its box took.
void note_pasted_entries(t_object *p, State *st, t_dictionary *d)
{
    // The boxes may sit one level down, under "patcher", as they do in a file; otherwise the
    // dictionary itself is searched.
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
        d = reinterpret_cast<t_dictionary *>(inner);
    t_object *list = nullptr;
    t_atom_long n = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatomarray(d, gensym("boxes"), &list) != ZOL_ERR_NONE || !list ||
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(list), &n, &entries) != ZOL_ERR_NONE)
        return;
    try {
        for (t_atom_long i = 0; i < n; ++i) {
            if (atom_gettype(&entries[i]) != atomtype_obj) continue;
            t_object *box = nullptr;
            t_symbol *id = nullptr;
            auto *wrapper = static_cast<t_dictionary *>(atom_getobj(&entries[i]));
            if (dictionary_getdictionary(wrapper, gensym("box"), &box) != ZOL_ERR_NONE || !box ||
                dictionary_getsym(reinterpret_cast<t_dictionary *>(box), gensym("id"), &id) !=
                    ZOL_ERR_NONE ||
                !id)
                continue;
            // The key is the id after renaming: if "obj-1" was taken and the box became "obj-7",
            // the entry is found under "obj-7". This needs the patcher's renaming table still in
            // place. The stored pointer is borrowed from the pasted dictionary, so the map must be
            // emptied before that dictionary is freed.
            st->pastedentries[jpatcher_remapid(p, id)] = reinterpret_cast<t_dictionary *>(box);
        }
    } catch (...) {
        // Out of memory empties the whole map, so later steps see no entries at all and not a part
        // of them.
        st->pastedentries.clear();
    }
}

// The groups the restore made become one undo step.
void record_new_groups(t_object *x, t_object *p, t_linklist *made)
{
    t_linklist *list = jpatcher_boxgrouplist(p);
    // Leaves before opening a step when the restore made no groups, so no empty step is added.
    if (!made || !list || linklist_getsize(made) == 0) return;
    jpatchercontroller_begintransaction_key(x, "boxgroup_create_wrapper");
    for (t_atom_long g = 0; g < linklist_getsize(made); ++g) {
        auto *group = static_cast<t_object *>(linklist_getindex(made, g));
        t_atom_long n = 0;
        t_atom *members = nullptr;
        // A group made during the paste may have left the patcher's list since then, and is
        // skipped. The test comes first, so the member array is only fetched for groups still
        // listed.
        if (linklist_objptr2index(list, group) < 0 ||
            jboxgroup_getboxatoms(group, &n, &members) != ZOL_ERR_NONE)
            continue;
        jpatchercontroller_recordboxgroup(x, static_cast<int32_t>(n), members);
        // The member array was allocated for this caller and is released after each group.
        sysmem_freeptr(members);
    }
    jpatchercontroller_endtransaction(x);
}

// The common course of every paste: open the step, set the offset, restore, finish the new boxes,
// record groups, close. The function pointer does the actual restore, from a dictionary or from
// older text, and "groups" is true only for dictionaries.
t_zol_err paste_restored(t_object *x, const char *name, t_atom_long flags,
                         t_zol_err (*restore)(t_object *, void *), void *what, bool groups,
                         bool onegroup = false)
{
    State *st = jpatchercontroller_editstate(x);
    if (!st) return ZOL_ERR_GENERIC;
    t_object *p = patcher_of(x);
    jpatchercontroller_begintransaction(x, name);
    if (!st->pasteatpoint) jpatcher_setcreationoffset(p, st->pasteoffset[0], st->pasteoffset[1]);
    // Has to be taken before the restore and the finishing of the new boxes, while the selection
    // is still the user's.
    if (groups && (flags & 0x400)) jpatchercontroller_snapshotselection(x);
    if (groups) jboxgroup_beginnewgroups();
    // The log stays open across the restore, the finishing and the grouping, and is closed only
    // after all three.
    jpatcher_beginlognewobjects(p);
    // The restore's renaming of taken ids is kept to find each new box's entry.
    t_dictionary *renaming = groups && !jpatcher_getidrenaming(p) ? dictionary_new() : nullptr;
    // A table already set on the patcher belongs to someone else and is left alone; pastedentries
    // then stays empty.
    if (renaming) jpatcher_setidrenaming(p, renaming);
    t_zol_err err = restore(p, what);
    if (renaming) {
        // The cast holds because a table is only made when "groups" is true, and then "what" is a
        // dictionary. It runs after the restore has filled in the renames and before the table is
        // detached.
        note_pasted_entries(p, st, static_cast<t_dictionary *>(what));
        // Detached first and freed second, so the patcher is not left pointing at a freed table.
        jpatcher_setidrenaming(p, nullptr);
        object_free(renaming);
    }
    // The entries noted above are there for this call, and they are cleared right after it because
    // they point into the caller's dictionary.
    jpatchercontroller_finishnewobjects(x, jpatchercontroller_getpatcherview(x), flags);
    st->pastedentries.clear();
    if (groups) {
        t_linklist *made = jboxgroup_endnewgroups();
        // During a replay the groups are still made, but not recorded again.
        if (!jpatchercontroller_isreplaying(x)) record_new_groups(x, p, made);
        if (made) linklist_chuck(made);
    }
    // A "group" dictionary's boxes join the one group the selection touches, else become one
    // group when there are several; either is recorded in the paste's step.
    if (onegroup) {
        // Without an open view the patcher itself is passed instead.
        t_object *view = jpatchercontroller_getpatcherview(x);
        jboxgroup_grouppasted(view ? view : p);
    }
    jpatcher_endlognewobjects(p);
    jpatchercontroller_endtransaction(x);
    if (groups) jpatchercontroller_clearselectionsnapshot(x);
    // Mirrors the test at the start: the offset is cleared only if it was set here. For a paste at
    // a point the caller clears it.
    if (!st->pasteatpoint) jpatcher_setcreationoffset(p, 0.0, 0.0);
    return err;
}

t_zol_err restore_dictionary(t_object *p, void *what)
{
    return jpatcher_restorecontent(p, static_cast<t_dictionary *>(what));
}

t_zol_err restore_binbuf(t_object *p, void *what)
{
    return jpatcher_evaluateoldformat(p, static_cast<t_object *>(what), 1);
}

}  // namespace

// Writes the boxes, the cords among them and their groups into a new dictionary that the caller
// owns and frees. Answers null for an empty list or when memory runs out.
t_dictionary *jpatchercontroller_copytodictionary(t_object *x, int32_t ac, t_atom *boxes) noexcept
{
    t_object *p = patcher_of(x);
    t_dictionary *d = dictionary_new();
    if (!d || ac <= 0) {
        if (d) object_free(d);
        return nullptr;
    }
    try {
        // Copied before any box is marked, so a failed allocation here leaves the patcher's
        // temporary marks untouched.
        std::vector<t_atom> atoms(boxes, boxes + ac);
        jpatcher_box_pushtemp(p);
        jpatcher_box_cleartemp(p);
        jpatcher_box_marktemp(p, ac, boxes);
        jpatcher_writeboxes_marked(p, d);
        t_linklist *cords = jpatcher_cordlist(p);
        // A cord goes along only if both of its ends are copied. With cords A to B and B to C and
        // a copy of A and B, the first is written and the second is not.
        jpatcher_list_each(cords, [&](t_object *cord) {
            jpatchline_set_include(cord, jpatcher_box_istemp(p, jpatchline_box1_of(cord)) &&
                                             jpatcher_box_istemp(p, jpatchline_box2_of(cord)));
            return false;
        });
        jpatcher_writelines_included(p, d);
        // The include marks live on the cords themselves, so they are cleared once the lines are
        // written. The temporary box marks are popped after that.
        jpatcher_list_each(cords, [&](t_object *cord) {
            jpatchline_set_include(cord, 0);
            return false;
        });
        jpatcher_box_poptemp(p);
        jboxgroup_appendcopiedtodictionary(p, d, t_atom_long(atoms.size()), atoms.data());
    } catch (...) {
        object_free(d);
        return nullptr;
    }
    return d;
}

// A dictionary holding a "group" entry is pasted from that inner dictionary, and its boxes are
// then grouped as well. The inner one is borrowed, so the caller frees only d.
t_zol_err jpatchercontroller_pastefromdictionary(t_object *x, t_dictionary *d,
                                                 t_atom_long flags) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    t_object *inner = nullptr;
    const bool grouped =
        dictionary_getdictionary(d, gensym("group"), &inner) == ZOL_ERR_NONE && inner;
    t_dictionary *source = grouped ? reinterpret_cast<t_dictionary *>(inner) : d;
    return paste_restored(x, "pastefromdictionary", flags, restore_dictionary, source, true,
                          grouped);
}

t_zol_err jpatchercontroller_pastefrombinbuf(t_object *x, t_binbuf *b, int16_t,
                                             t_atom_long flags) noexcept
{
    if (!b) return ZOL_ERR_GENERIC;
    int32_t skipped = 0;
    // Filtering works on a copy. The caller's buffer is only read, and the copy is freed after the
    // paste.
    t_binbuf *kept = patcher_lines(b, &skipped);
    if (!kept) return ZOL_ERR_GENERIC;
    if (skipped > 0)
        object_warn(patcher_of(x), "paste: %d lines that are not patcher text were skipped",
                    skipped);
    // With "groups" false there is no id table, no collecting of new groups and no selection
    // snapshot, even if the flags carry 0x400.
    t_zol_err err = paste_restored(x, "pastefrombinbuf", flags, restore_binbuf, kept, false);
    object_free(kept);
    return err;
}

// The point is set around the whole paste step, so the offset that grows with each paste is not
// applied.
t_zol_err jpatchercontroller_pasteat(t_object *x, double px, double py) noexcept
{
    return at_point(x, px, py, [&] { return paste_step(x, 23); });
}

// Goes straight to paste_step without a point, so the new boxes take the current clipboard offset.
t_zol_err jpatchercontroller_pasteflags83(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    return paste_step(x, 83);
}

// Pastes a patcher file with its boxes' top-left at the point. The answer is null in every case,
// so a caller cannot tell success from failure by it.
void *jpatchercontroller_pastefileat(t_object *x, const char *filename, double px,
                                     double py) noexcept
{
    if (!x || !filename) return nullptr;
    // The name is copied because path_normalizename rewrites it in place. A name longer than the
    // buffer is cut short.
    char name[ZOL_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", filename);
    path_normalizename(name);
    // The positions matter: 0 and 8 are read as dictionaries below, and 1 changes how a buffer is
    // read. A new type must not shift these, and the count of 9 passed to the search must follow
    // the array.
    const t_fourcc types[] = {ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('z', 'o', 'l', 'b'),
                              ZOL_FOURCC('T', 'E', 'X', 'T'), ZOL_FOURCC('Q', 'u', 'b', 'X'),
                              ZOL_FOURCC('z', 'P', 'r', 'j'), ZOL_FOURCC('z', 'Z', 'i', 'p'),
                              ZOL_FOURCC('z', 'L', 's', 'n'), ZOL_FOURCC('z', 'P', 'a', 'k'),
                              ZOL_FOURCC('m', 'S', 'n', 'p')};
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, types, 9) != 0) return nullptr;
    if (type == types[0] || type == types[8]) {
        t_dictionary *d = nullptr;
        if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) return nullptr;
        t_object *inner = nullptr;
        // A file is pasted only if it holds a "patcher" dictionary; without one nothing happens.
        // The inner dictionary is borrowed, so the outer one is freed after the paste.
        if (dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
            at_point(x, px, py, [&] {
                return jpatchercontroller_pastefromdictionary(
                    x, reinterpret_cast<t_dictionary *>(inner), 23);
            });
        object_free(d);
        return nullptr;
    }
    t_binbuf *b = binbuf_new();
    if (!b) return nullptr;
    // Zero means the file was read. The buffer then takes the same route as older clipboard text,
    // so lines that are not patcher text are left out here too.
    if (binbuf_read(b, name, path, type == types[1] ? 1 : 0) == 0)
        at_point(x, px, py, [&] { return jpatchercontroller_pastefrombinbuf(x, b, 1, 23); });
    object_free(b);
    return nullptr;
}

t_zol_err jpatchercontroller_copy_compressed(t_object *x, int32_t ac, t_atom *boxes,
                                            int32_t compressed) noexcept
{
    // A count of zero may come with null boxes. copy_boxes then finds nothing to copy and answers
    // an error, after resetting the paste offset.
    if (!x || (ac > 0 && !boxes)) return ZOL_ERR_GENERIC;
    return copy_boxes(x, ac, boxes, compressed != 0);
}

t_zol_err jpatchercontroller_pastenameddictionary(t_object *x, t_symbol *name, double px,
                                                  double py) noexcept
{
    if (!x || !name) return ZOL_ERR_GENERIC;
    // The lookup retains the dictionary, which keeps it alive through the paste. The release below
    // is its partner, so no return may be added between the two.
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d) {
        object_error(patcher_of(x), "no dict for %s", name->s_name);
        return ZOL_ERR_GENERIC;
    }
    t_zol_err err =
        at_point(x, px, py, [&] { return jpatchercontroller_pastefromdictionary(x, d, 23); });
    dictobj_release(d);
    return err;
}

void *jpatchercontroller_pastefileintoobject(void *, t_object *o, const char *filename) noexcept
{
    if (!o || !filename) return nullptr;
    // Starts at zero and is handed by address to object_subpatcher, which uses it to move on to
    // the next sub-patcher until it answers null.
    int32_t index = 0;
    // Each sub-patcher in turn; the paste may not change which ones the object holds.
    while (t_object *sub = object_subpatcher(o, &index, nullptr)) {
        auto *controller = static_cast<t_object *>(object_attr_getobj(sub, gensym("controller")));
        // A sub-patcher without a controller is passed over. The others each read the file anew
        // and paste it at 0, 0 as a separate undo step.
        if (controller) jpatchercontroller_pastefileat(controller, filename, 0.0, 0.0);
    }
    return nullptr;
}

void jpatchercontroller_paste_addmethods(t_class *c) noexcept
{
    const EditMessage messages[] = {
        {"copy", as_method(controller_copy), false},
        {"cut", as_method(controller_cut), false},
        {"paste", as_method(controller_paste), false},
        {"pastereplace", as_method(controller_pastereplace), false},
        {"duplicate", as_method(controller_duplicate), false},
    };
    add_edit_messages(c, messages);
    // These two take plain C arguments, not an atom list, so they are added to the class directly
    // and not through the message table.
    class_addcodemethod(c, as_method(controller_disableoffset), "disableoffset");
    class_addcodemethod(c, as_method(controller_pastedictobjat), "pastedictobjat");
}
