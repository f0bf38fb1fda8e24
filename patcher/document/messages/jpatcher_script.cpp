// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's "script" message: sub-commands that make, name, connect, move, replace and
   free boxes addressed by their scripting names. Each sub-command has a strict signature of
   leading argument types (an integer never stands for a float, nor the reverse); a command
   whose arguments do not match, an unknown sub-command and a first atom that is no symbol are
   ignored without a word, so patches that animate with it pay only for a table lookup. A
   leading "hidden" makes what the command builds hidden. Main thread. */
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {

constexpr size_t attribute_text_max = 4095;  // "newdefault" text without its terminator

// ac and av hold the arguments alone: patcher_script has already dropped the sub-command name and
// a leading "hidden". For "script hidden connect a 0 b 1", ac is 4, av[0] is a and hidden is true.
// The atoms are borrowed from the message and not freed here.
struct Command {
    t_jpatcher *x;
    int32_t ac;
    t_atom *av;
    bool hidden;
};

// The atom at i must already be known to be a symbol, from the signature or from a check in the
// caller. The handlers test the result for null before they use the box.
t_object *named(const Command &c, int32_t i)
{
    return jpatcher_namedbox(&c.x->ob, atom_getsym(&c.av[i]));
}

// "send" goes through this to reach the object inside the box, and a box that has none stands in
// for itself. "sendbox" skips it and addresses the box directly.
t_object *object_or_box(t_object *box)
{
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}

// The atoms as box text, or "" when none could be made.
std::string text_of(int32_t ac, t_atom *av)
{
    char *text = nullptr;
    t_atom_long size = 0;
    std::string out;
    if (ac > 0 && atom_gettext(ac, av, &size, &text, 0) == ZOL_ERR_NONE && text) out = text;
    // The buffer comes from atom_gettext and is freed here even when the call reports an error,
    // once its text has been copied into out.
    if (text) sysmem_freeptr(text);
    return out;
}

// A patcher-style dictionary {"boxes": [...]} of the boxes as they are now.
t_dictionary *boxes_dictionary(t_object *patcher, int32_t ac, t_atom *boxes)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_marktemp(patcher, ac, boxes);
    t_zol_err err = jpatcher_writeboxes_marked(patcher, d);
    // The error is kept and not acted on at once, so that the temporary marks are popped on both
    // outcomes.
    jpatcher_box_poptemp(patcher);
    if (err != ZOL_ERR_NONE) {
        object_free(d);
        return nullptr;
    }
    // The caller owns the dictionary and must free it after use.
    return d;
}

// The patcher's "replace" with d, then the target boxes (null ones are skipped there).
void call_replace(t_object *patcher, t_dictionary *d, const std::vector<t_object *> &targets)
{
    // One atom for the dictionary, then one for each target: two targets make three atoms.
    std::vector<t_atom> atoms(targets.size() + 1);
    atom_setobj(&atoms[0], d);
    for (size_t i = 0; i < targets.size(); ++i) atom_setobj(&atoms[i + 1], targets[i]);
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(patcher, gensym("replace"), static_cast<int32_t>(atoms.size()),
                        atoms.data(), &result);
}

// The first argument is the name to give; the second is a message sent to the patcher itself with
// the remaining atoms as its arguments. Whatever that message builds is then found and named.
void script_new(const Command &c)
{
    t_jpatcher *x = c.x;
    t_symbol *name = atom_getsym(&c.av[0]);
    // The old value is kept and put back after the message, so a "new" nested in another one does
    // not change the outer one's setting.
    int32_t hidden = x->scriptinghidden;
    if (c.hidden) x->scriptinghidden = 1;
    // While the message runs, "#P" is bound to this patcher. The previous binding is restored
    // straight afterwards, before any of the returns below.
    t_symbol *binding = gensym("#P");
    t_object *outer = binding->s_thing;
    binding->s_thing = &x->ob;
    // Cleared first, so that an object read back from creator_newest below comes from this message
    // and not from an earlier creation.
    creator_setnewest(nullptr);
    auto *made = static_cast<t_object *>(
        typedmess(&x->ob, atom_getsym(&c.av[1]), c.ac - 2, c.av + 2));
    binding->s_thing = outer;
    x->scriptinghidden = hidden;
    // A message that returns nothing may still have made an object, so the creator's record is
    // asked next. If that is empty too, there is nothing to name and the command ends quietly.
    if (!made) made = creator_newest();
    if (!made) return;
    if (!liveobject_check(made) || object_isnogood(made)) {
        object_error(&x->ob, "instantiating object via scripting: name=%s", name->s_name);
        return;
    }
    // The message may hand back a box or the object inside one, but the name belongs to the box.
    t_object *box = jbox_is(made) ? made : jpatcher_boxofobject(made);
    jpatcher_renamebox(&x->ob, box, name);
}

void script_newobject(const Command &c)
{
    std::string text = text_of(c.ac, c.av);
    if (!text.empty()) newobject_fromboxtext(&c.x->ob, text.c_str());
}

// "@zolclass newobj @varname name @hidden h [@patching_position x y] [@text "..."]"
std::string attribute_text(t_symbol *name, bool hidden, const double *position,
                           int32_t ac, t_atom *av)
{
    // The name is cut at 1000 characters. With the 36 characters of fixed text and flag around it,
    // the longest result is 1036 and a terminator, which fits.
    char head[1100];
    std::snprintf(head, sizeof head, "@zolclass newobj @varname %.*s @hidden %d", 1000,
                  name->s_name, hidden ? 1 : 0);
    std::string out = head;
    if (position) {
        // head can be used again because its first contents were already copied into out.
        std::snprintf(head, sizeof head, " @patching_position %f %f", position[0], position[1]);
        out += head;
    }
    std::string text = text_of(ac, av);
    if (!text.empty()) {
        out += " @text \"";
        for (char ch : text) {
            // A quote inside the box text gets a backslash, so that it does not end the quoted
            // @text value early.
            if (ch == '"') out += '\\';
            out += ch;
        }
        out += '"';
    }
    if (out.size() > attribute_text_max) out.resize(attribute_text_max);
    return out;
}

// Takes integers and floats alike, unlike the signature letters, because it only runs after a
// signature has matched.
bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

// next walks past the optional position to where the box text starts. For "newdefault osc 20 30
// metro 500" it goes from 1 to 3, the position is 20, 30 and the text is "metro 500". When the
// second argument is a symbol, next stays at 1 and no position is written.
void script_newdefault(const Command &c)
{
    t_symbol *name = atom_getsym(&c.av[0]);
    int32_t next = 1;
    double position[2] = {0.0, 0.0};
    bool placed = false;
    if (next < c.ac && is_number(&c.av[next])) {
        placed = true;
        position[0] = atom_getfloat(&c.av[next++]);
        if (next < c.ac && is_number(&c.av[next])) position[1] = atom_getfloat(&c.av[next++]);
    }
    std::string text = attribute_text(name, c.hidden, placed ? position : nullptr, c.ac - next,
                                      c.av + next);
    // The text goes in as an argument of "%s", so a percent sign in the box text is not read as a
    // format.
    newobject_strformat(&c.x->ob, "%s", text.c_str());
}

// Gives an existing box a name: the atoms from the second on are the text to look for, the first
// is the new name. Nothing happens when no box is found.
void script_class(const Command &c)
{
    t_object *box = jpatcher_findboxbytext(&c.x->ob, c.ac - 1, c.av + 1);
    if (box) jpatcher_renamebox(&c.x->ob, box, atom_getsym(&c.av[0]));
}

// Hands on exactly two atoms, the class name and the integer the signature demands; further
// arguments are ignored.
void script_nth(const Command &c)
{
    t_object *box = jpatcher_findnthboxofclass(&c.x->ob, 2, c.av + 1);
    if (box) jpatcher_renamebox(&c.x->ob, box, atom_getsym(&c.av[0]));
}

// "connect" and "connectcolor" (colour index in av[4] for the latter).
void make_connection(const Command &c, bool coloured)
{
    t_object *from = named(c, 0);
    t_object *to = named(c, 2);
    t_atom_long outlet = atom_getlong(&c.av[1]);
    t_atom_long inlet = atom_getlong(&c.av[3]);
    // The order of these tests matters: both numbers are checked against the int32_t range and
    // both boxes against null before the casts in the last operand are evaluated. The destination
    // box comes first in jbox_canconnect.
    bool allowed = outlet >= 0 && inlet >= 0 && from && to && outlet <= INT32_MAX &&
                   inlet <= INT32_MAX &&
                   jbox_canconnect(reinterpret_cast<t_jbox *>(to),
                                   reinterpret_cast<t_jbox *>(from), static_cast<int32_t>(outlet),
                                   static_cast<int32_t>(inlet));
    if (!allowed) {
        // A refusal stays silent if this very cord already exists, so a patch may repeat a
        // "connect" without filling the console. Other refusals are posted, including one for an
        // unknown name.
        if (from && to && jpatcher_findcord(&c.x->ob, from, outlet, to, inlet)) return;
        post("script connect: can't make connection (%s %d -> %s %d)",
             atom_getsym(&c.av[0])->s_name, static_cast<int>(outlet),
             atom_getsym(&c.av[2])->s_name, static_cast<int>(inlet));
        return;
    }
    t_atom atoms[5];
    atom_setobj(&atoms[0], from);
    atom_setlong(&atoms[1], outlet);
    atom_setobj(&atoms[2], to);
    atom_setlong(&atoms[3], inlet);
    int32_t count = 4;
    // The optional fifth atom is the colour index, or -1 for a plain connection under "hidden". A
    // coloured connection under "hidden" still sends its index. In other cases count stays 4.
    if (coloured) atom_setlong(&atoms[count++], atom_getlong(&c.av[4]));
    else if (c.hidden) atom_setlong(&atoms[count++], -1);
    t_atom result;
    // Starts as a failure, so a "connect" that leaves the result untouched is not mistaken for a
    // cord that was made.
    atom_setlong(&result, -1);
    object_method_typed(&c.x->ob, gensym("connect"), count, atoms, &result);
    if (atom_getlong(&result) != ZOL_ERR_NONE) return;
    auto *let = static_cast<t_outlet *>(
        jbox_getoutlet(reinterpret_cast<t_jbox *>(from), static_cast<int32_t>(outlet)));
    if (let) outlet_notify(let);
    else if (!coloured) object_error(&c.x->ob, "script connect: NULL outlet returned");
}

void script_connect(const Command &c)
{
    make_connection(c, false);
}

void script_connectcolor(const Command &c)
{
    make_connection(c, true);
}

void script_disconnect(const Command &c)
{
    t_object *from = named(c, 0);
    t_object *to = named(c, 2);
    t_atom_long outlet = atom_getlong(&c.av[1]);
    // Within msg_stack_indebugger no cord is looked up, and the command ends in the error below.
    t_object *cord = from && to && !msg_stack_indebugger()
                         ? jpatcher_findcord(&c.x->ob, from, outlet, to, atom_getlong(&c.av[3]))
                         : nullptr;
    if (!cord) {
        object_error(&c.x->ob, "script disconnect: connection not found");
        return;
    }
    // Freeing the cord is the disconnection: its free routine removes the kernel connection and
    // takes the cord off the patcher's list. The outlet is therefore fetched from the box
    // afterwards, not from the cord.
    object_free(cord);
    auto *let = static_cast<t_outlet *>(
        jbox_getoutlet(reinterpret_cast<t_jbox *>(from), static_cast<int32_t>(outlet)));
    if (let) outlet_notify(let);
}

void script_delete(const Command &c)
{
    t_object *box = named(c, 0);
    if (!box) return;
    jpatcher_clearvarname(box);
    jpatcher_deleteobj(&c.x->ob, box);  // the box tells the patcher "free" as it goes
}

// The signature asks only for the name, so the list passed on may be empty.
void script_send(const Command &c)
{
    if (t_object *box = named(c, 0)) jpatcher_sendatoms(object_or_box(box), c.ac - 1, c.av + 1);
}

void script_sendbox(const Command &c)
{
    if (t_object *box = named(c, 0)) jpatcher_sendatoms(box, c.ac - 1, c.av + 1);
}

// Writes position and size together, so callers read the rectangle first and pass back the half
// they mean to keep.
void set_rect(t_object *box, double x, double y, double width, double height)
{
    double rect[4] = {x, y, width, height};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, rect);
}

void get_rect(t_object *box, double *rect)
{
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
}

void script_move(const Command &c)
{
    t_object *box = named(c, 0);
    if (!box) return;
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    get_rect(box, rect);
    set_rect(box, static_cast<double>(atom_getlong(&c.av[1])),
             static_cast<double>(atom_getlong(&c.av[2])), rect[2], rect[3]);
}

// Adds to the current position and keeps the size: a box at 100, 50 given "offset 10 -5" moves to
// 110, 45.
void script_offset(const Command &c)
{
    t_object *box = named(c, 0);
    if (!box) return;
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    get_rect(box, rect);
    set_rect(box, rect[0] + static_cast<double>(atom_getlong(&c.av[1])),
             rect[1] + static_cast<double>(atom_getlong(&c.av[2])), rect[2], rect[3]);
}

void script_size(const Command &c)
{
    t_object *box = named(c, 0);
    if (!box) return;
    double size[2] = {static_cast<double>(atom_getlong(&c.av[1])),
                      static_cast<double>(atom_getlong(&c.av[2]))};
    object_attr_setdouble_array(box, gensym("patching_size"), 2, size);
}

// Places the first box relative to the second and keeps its own size. The third argument picks the
// reference corner: zero for top left, otherwise bottom right. With the other box at 100, 50 sized
// 40 by 20 and offsets 10 and 5, the result is 110, 55 for zero and 150, 75 for one.
void script_offsetfrom(const Command &c)
{
    t_object *box = named(c, 0);
    t_object *other = named(c, 1);
    if (!box || !other) return;
    double mine[4] = {0.0, 0.0, 0.0, 0.0};
    double theirs[4] = {0.0, 0.0, 0.0, 0.0};
    get_rect(box, mine);
    get_rect(other, theirs);
    double x = theirs[0];
    double y = theirs[1];
    if (atom_getlong(&c.av[2]) != 0) {
        x += theirs[2];
        y += theirs[3];
    }
    set_rect(box, x + static_cast<double>(atom_getlong(&c.av[3])),
             y + static_cast<double>(atom_getlong(&c.av[4])), mine[2], mine[3]);
}

void set_flag(const Command &c, const char *attribute, t_atom_long value)
{
    if (t_object *box = named(c, 0)) object_attr_setlong(box, gensym(attribute), value);
}

void script_hide(const Command &c) { set_flag(c, "hidden", 1); }
void script_show(const Command &c) { set_flag(c, "hidden", 0); }
void script_ignoreclick(const Command &c) { set_flag(c, "ignoreclick", 1); }
void script_respondtoclick(const Command &c) { set_flag(c, "ignoreclick", 0); }

void script_background(const Command &c)
{
    set_flag(c, "background", atom_getlong(&c.av[1]) != 0 ? 1 : 0);
}

void reorder(const Command &c, const char *message)
{
    t_object *box = named(c, 0);
    if (!box) return;
    t_atom a;
    atom_setobj(&a, box);
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(&c.x->ob, gensym(message), 1, &a, &result);
}

void script_bringtofront(const Command &c) { reorder(c, "bringtofront"); }
void script_sendtoback(const Command &c) { reorder(c, "sendtoback"); }

// An object box line ("newex", "newobj") prepared as a box dictionary becomes the replacement
// directly; false for other lines.
bool replace_from_dictionary(const Command &c, t_object *old)
{
    // Returning true means the command has been dealt with, even if memory ran out halfway; only
    // false lets script_replace fall back to replace_from_message.
    t_symbol *name = atom_getsym(&c.av[0]);
    t_symbol *selector = atom_getsym(&c.av[1]);
    if (selector != gensym("newex") && selector != gensym("newobj")) return false;
    t_dictionary *box = jpatcher_boxmessagedictionary(&c.x->ob, selector, c.ac - 2, c.av + 2);
    if (!box) return false;
    // Existing entries are removed before the new ones go in, so the class and name set here win
    // over what the box line produced.
    dictionary_deleteentry(box, gensym("zolclass"));
    dictionary_appendsym(box, gensym("zolclass"), gensym("newobj"));
    dictionary_deleteentry(box, gensym("varname"));
    dictionary_appendsym(box, gensym("varname"), name);
    t_dictionary *wrapper = dictionary_new();
    t_dictionary *patcherdict = dictionary_new();
    t_atomarray *boxes = atomarray_new(0, nullptr);
    // Nothing is nested yet at this point, so on failure each part that was made has to be freed
    // separately.
    if (!wrapper || !patcherdict || !boxes) {
        for (void *o : {static_cast<void *>(box), static_cast<void *>(wrapper),
                        static_cast<void *>(patcherdict), static_cast<void *>(boxes)})
            if (o) object_free(o);
        return true;
    }
    // With this flag the array frees its entries. Ownership then runs from patcherdict through
    // boxes and wrapper to box, giving {"boxes": [{"box": {...}}]}, and freeing patcherdict
    // releases it all.
    atomarray_flags(boxes, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(box));
    t_atom entry;
    atom_setobj(&entry, wrapper);
    // A wrapper the array did not take has no owner, so it is freed here, together with the box
    // dictionary inside it.
    if (atomarray_appendatom(boxes, &entry) != ZOL_ERR_NONE) object_free(wrapper);
    dictionary_appendatomarray(patcherdict, gensym("boxes"), reinterpret_cast<t_object *>(boxes));
    // The old box gives up its name first, because the replacement carries the same one.
    jpatcher_clearvarname(old);
    call_replace(&c.x->ob, patcherdict, {old});
    object_free(patcherdict);
    return true;
}

// Builds a real box from the message, saves it as a dictionary, frees it, and then replaces the
// old box from that dictionary. Logging must start before the message is sent, since the log is
// the only way the new box is found here.
void replace_from_message(const Command &c, t_object *old)
{
    t_object *patcher = &c.x->ob;
    jpatcher_beginlognewobjects(patcher);
    typedmess(patcher, atom_getsym(&c.av[1]), c.ac - 2, c.av + 2);
    t_atom_long count = 0;
    t_atom *logged = nullptr;
    if (jpatcher_getlognewobjects(patcher, &count, &logged) == ZOL_ERR_NONE && count > 0) {
        auto *first = static_cast<t_object *>(atom_getobj(&logged[0]));
        jpatcher_clearvarname(old);
        jpatcher_renamebox(patcher, first, atom_getsym(&c.av[0]));
        // Written after the renaming and before the box is freed, so that the dictionary describes
        // a live box with its final name.
        t_dictionary *d = boxes_dictionary(patcher, static_cast<int32_t>(count), logged);
        object_free(first);
        if (d) {
            call_replace(patcher, d, {old});
            object_free(d);
        }
    }
    if (logged) sysmem_freeptr(logged);
    jpatcher_endlognewobjects(patcher);
}

void script_replace(const Command &c)
{
    t_object *old = named(c, 0);
    if (!old) return;
    if (!replace_from_dictionary(c, old)) replace_from_message(c, old);
}

// The first box is the model and the later symbols name the boxes to replace. Atoms that are not
// symbols are passed over: "pastereplace a b 3 c" has targets b and c. A name without a box adds a
// null entry.
void script_pastereplace(const Command &c)
{
    t_object *source = named(c, 0);
    if (!source) return;
    t_atom atom;
    atom_setobj(&atom, source);
    t_dictionary *d = boxes_dictionary(&c.x->ob, 1, &atom);
    if (!d) return;
    std::vector<t_object *> targets;
    for (int32_t i = 1; i < c.ac; ++i)
        if (atom_gettype(&c.av[i]) == atomtype_sym) targets.push_back(named(c, i));
    call_replace(&c.x->ob, d, targets);
    object_free(d);
}

// Through the edit controller's own "duplicate", when it answers it; nothing otherwise.
void script_duplicate(const Command &c)
{
    t_object *controller = c.x->controller;
    static t_symbol *const duplicate = gensym("duplicate");
    // Only a message of the class's own: the kernel's fallbacks would swallow the call.
    if (!controller || !class_findmess(object_class(controller), duplicate)) return;
    std::vector<t_atom> ids;
    for (int32_t i = 0; i < c.ac; ++i) {
        t_object *box = atom_gettype(&c.av[i]) == atomtype_sym ? named(c, i) : nullptr;
        if (!box) continue;
        // An id is added only once its box is found, so unknown names leave no gap in the list.
        ids.emplace_back();
        atom_setsym(&ids.back(), object_attr_getsym(box, gensym("id")));
    }
    // Tested before the transaction begins; from there to the cancel no path returns early.
    if (ids.empty()) return;
    jpatchercontroller_begintransaction(controller, "dummy");
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(controller, duplicate, static_cast<int32_t>(ids.size()), ids.data(),
                        &result);
    jpatchercontroller_canceltransaction(controller, 0);
}

typedef void (*t_script_fn)(const Command &c);

// Signature letters: s symbol, n integer, x float.
struct SubCommand {
    const char *name;
    // Up to three alternatives, tried in order. Unused places are null and end the search in
    // patcher_script.
    const char *signatures[3];
    t_script_fn fn;
};

// A signature is also what makes a handler's fixed av indexes valid: script_offsetfrom reads av[4]
// because "ssnnn" guarantees five atoms. A handler that reads further needs a longer signature or
// its own check against ac.
const SubCommand subcommands[] = {
    {"new", {"ss"}, script_new},
    {"newobject", {"s"}, script_newobject},
    {"newdefault", {"snns", "sxxs", "ss"}, script_newdefault},
    {"class", {"ss"}, script_class},
    {"nth", {"ssn"}, script_nth},
    {"connect", {"snsn"}, script_connect},
    {"connectcolor", {"snsnn"}, script_connectcolor},
    {"disconnect", {"snsn"}, script_disconnect},
    {"delete", {"s"}, script_delete},
    {"send", {"s"}, script_send},
    {"sendbox", {"s"}, script_sendbox},
    {"move", {"snn"}, script_move},
    {"offset", {"snn"}, script_offset},
    {"offsetfrom", {"ssnnn"}, script_offsetfrom},
    {"size", {"snn"}, script_size},
    {"hide", {"s"}, script_hide},
    {"show", {"s"}, script_show},
    {"ignoreclick", {"s"}, script_ignoreclick},
    {"respondtoclick", {"s"}, script_respondtoclick},
    {"bringtofront", {"s"}, script_bringtofront},
    {"sendtoback", {"s"}, script_sendtoback},
    {"background", {"sn"}, script_background},
    {"replace", {"ss"}, script_replace},
    {"pastereplace", {"ss"}, script_pastereplace},
    {"duplicate", {"s"}, script_duplicate},
};

// Checks leading atoms only, so extra arguments pass. "snsn" accepts a 0 b 1 5 but rejects a 0. b
// 1, whose second atom is a float. The length test comes first and keeps the loop inside av.
bool matches(const char *signature, int32_t ac, const t_atom *av)
{
    int32_t n = static_cast<int32_t>(std::strlen(signature));
    if (ac < n) return false;
    for (int32_t i = 0; i < n; ++i) {
        t_atom_long type = atom_gettype(&av[i]);
        char want = signature[i];
        if ((want == 's' && type != atomtype_sym) || (want == 'n' && type != atomtype_long) ||
            (want == 'x' && type != atomtype_float))
            return false;
    }
    return true;
}

// The table as interned names, made once.
struct Entry {
    t_symbol *name;
    const SubCommand *command;
};

// Interned symbols with equal text are the same pointer, so the search compares pointers and no
// strings. The table is built on the first call.
const Entry *find_subcommand(t_symbol *name)
{
    constexpr size_t count = sizeof subcommands / sizeof subcommands[0];
    static const auto table = [] {
        struct Table {
            Entry entries[count];
        } t{};
        for (size_t i = 0; i < count; ++i) t.entries[i] = {gensym(subcommands[i].name),
                                                           &subcommands[i]};
        return t;
    }();
    for (const Entry &e : table.entries)
        if (e.name == name) return &e;
    return nullptr;
}

void *patcher_script(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const hidden = gensym("hidden");
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return nullptr;
    Command c{x, ac - 1, av + 1, false};
    t_symbol *name = atom_getsym(av);
    if (name == hidden) {
        // Only one "hidden" is taken off, and a symbol must follow it. A second "hidden" would be
        // looked up as a sub-command, is not in the table, and so is ignored.
        if (ac < 2 || atom_gettype(&av[1]) != atomtype_sym) return nullptr;
        name = atom_getsym(&av[1]);
        c = Command{x, ac - 2, av + 2, true};
    }
    const Entry *entry = find_subcommand(name);
    if (!entry) return nullptr;
    for (const char *signature : entry->command->signatures) {
        if (!signature) break;
        if (!matches(signature, c.ac, c.av)) continue;
        // The handlers use strings and vectors that can throw, and an exception leaving this
        // noexcept function would end the program.
        try {
            entry->command->fn(c);
        } catch (...) {
            // out of memory: the command stops where it was
        }
        // The first signature that fits decides, so a command runs at most once per message.
        break;
    }
    return nullptr;
}

}  // namespace

void jpatcher_script_addmethods(t_class *c) noexcept
{
    // Registered with the raw atom list, which leaves the type checks to patcher_script and
    // matches.
    class_addmethod(c, as_method(patcher_script), "script", ZOL_ARG_GIMME, 0);
}
