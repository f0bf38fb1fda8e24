// SPDX-License-Identifier: GPL-3.0-or-later
/* The bpatcher box's class, attributes and life: made from its dictionary (a file named by
   "name" loaded with "args", or the patcher embedded in its "patcher" entry), freed with the
   patcher it shows. Main thread. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

constexpr int32_t bpatcher_box_flags = 0x20042;  // own help, growboth, no border
// Stays null until bpatcher_initclass has finished. That function tests it to run once, and
// bpatcher_record answers null for every box before then.
t_class *bpatcher_class = nullptr;

// Symbols the notification path compares on every call.
struct BpatcherNames {
    t_symbol *name = gensym("name"), *args = gensym("args"), *attr_modified = gensym("attr_modified");
    t_symbol *viewvisibility = gensym("viewvisibility"), *bgcolor = gensym("bgcolor");
    t_symbol *dirty = gensym("dirty"), *patcherview = gensym("patcherview");
};

// Built on the first call, so the symbols are interned at run time and not during static
// initialization; later calls reuse the same pointers.
const BpatcherNames &bpatcher_names()
{
    static const BpatcherNames made;
    return made;
}

t_zol_err name_set(t_bpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *s = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    x->name = s && *s->s_name ? s : bpatcher_none();
    return ZOL_ERR_NONE;
}

// "args" has its own getter and setter because its length lives in argcount, which must change
// together with the array.
t_zol_err args_get(t_bpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (x->argcount <= 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    // A caller may hand its own array (a single-value read does): fill it, never free it.
    if (atom_copytooutarray(x->argcount, x->args, ac, av) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    return ZOL_ERR_NONE;
}

// A negative count, or a count without atoms, is refused and the old arguments stay. A count of 0
// clears them. Atoms past bpatcher_maxargs are dropped without an error: of 300 given, the first
// 256 are kept. Slots past argcount may still hold older atoms, so readers must stop at argcount.
t_zol_err args_set(t_bpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 0 || (ac > 0 && !av)) return ZOL_ERR_GENERIC;
    x->argcount = ac > bpatcher_maxargs ? bpatcher_maxargs : ac;
    if (x->argcount > 0) std::memcpy(x->args, av, sizeof(t_atom) * x->argcount);
    return ZOL_ERR_NONE;
}

// The value is not stored here: bpatcher_setembed compares it with x->embed and does nothing when
// they agree, so storing it first would suppress the switch. A call without atoms changes nothing.
t_zol_err embed_set(t_bpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av) bpatcher_setembed(x, atom_getlong(av) != 0);
    return ZOL_ERR_NONE;
}

// A new dictionary the shown patcher wrote itself into; empty when nothing is loaded.
t_zol_err patcherdictionary_get(t_bpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    t_dictionary *d = dictionary_new();
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    if (x->loaded && x->patcher && zgetfn(x->patcher, gensym("appendtodictionary")))
        object_method(x->patcher, gensym("appendtodictionary"), d);
    char alloc = 0;
    // Without an atom to hand it over in, the new dictionary is freed here. On success the box
    // keeps no pointer to it, so it belongs to the reader of the attribute.
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) {
        object_free(d);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setobj(*av, d);
    return ZOL_ERR_NONE;
}

// Counterpart of the getter: together they let an undo step record the shown patcher as a
// dictionary and put it back. The class is checked before the cast. bpatcher_embed rewrites the
// "arguments" entry of the dictionary it uses, so the one passed in can change. "embed" itself is
// not touched.
t_zol_err patcherdictionary_set(t_bpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *o = ac > 0 && av && atom_gettype(av) == atomtype_obj
                      ? static_cast<t_object *>(atom_getobj(av))
                      : nullptr;
    if (!o || object_classname(o) != gensym("dictionary")) return ZOL_ERR_GENERIC;
    bpatcher_embed(x, reinterpret_cast<t_dictionary *>(o));
    return ZOL_ERR_NONE;
}

// The second word of an object box's text ("bpatcher sub.zolpat"), when it is no @-argument.
t_symbol *fallback_name(t_dictionary *d)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym("boxtext"), &text) != ZOL_ERR_NONE || !text) return nullptr;
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inword = false;
    // Splits on blanks outside double quotes and drops the quotes. The text bpatcher "my
    // sub.zolpat" 3 gives three words: bpatcher, my sub.zolpat and 3.
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == '"') {
            quoted = !quoted;
            // An opening quote starts a word even if nothing follows, so "" counts as an empty
            // word, which the test on words[1] below turns down.
            inword = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            // A run of blanks adds no empty words, because inword is already false after the first
            // one.
            if (inword) words.push_back(word);
            word.clear();
            inword = false;
            continue;
        }
        word += c;
        inword = true;
    }
    // The last word has no blank after it to end it; a word whose quote is never closed also ends
    // here.
    if (inword) words.push_back(word);
    if (words.size() < 2 || words[1].empty() || words[1][0] == '@') return nullptr;
    return gensym(words[1].c_str());
}

// The one atom is the box dictionary the kernel made from the creation arguments.
void *bpatcher_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *d = ac > 0 && av && atom_gettype(av) == atomtype_obj
                  ? static_cast<t_dictionary *>(atom_getobj(av))
                  : nullptr;
    t_object *parent = nullptr;
    // The box needs a parent patcher, passed in the "#P" entry. This is checked before the box is
    // allocated, so a refusal leaves nothing to free.
    if (!d || dictionary_getobject(d, gensym("#P"), &parent) != ZOL_ERR_NONE || !parent ||
        !jpatcher_is(parent))
        return nullptr;
    auto *x = static_cast<t_bpatcher *>(object_alloc(bpatcher_class));
    if (!x) return nullptr;
    t_jpatcher *p = jpatcher_record(parent);
    // Starts as the parent's folder; bpatcher_loadfile replaces it with the folder where the file
    // was found.
    x->path = p ? static_cast<int16_t>(p->pathid) : 0;
    x->name = bpatcher_none();
    t_symbol *fallback = fallback_name(d);
    x->box.b_firstin = nullptr;  // the box is its own held object
    x->box.b_placeholder = 1;
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, bpatcher_box_flags, 1, &a) != ZOL_ERR_NONE) return x;
    x->box.b_placeholder = 1;
    jbox_candisplayview(&x->box.b_ob);  // attaches the box view and its attributes
    // Set before the dictionary is applied, so a value saved there wins over this default.
    object_attr_setlong(x, gensym("viewvisibility"), 1);
    x->box.b_useimagebuffer = 0;
    t_atom_long extract = 0;
    dictionary_getlong(d, gensym("extract"), &extract);
    x->extract = extract ? 1 : 0;
    // While this is 0 bpatcher_notify returns at once, so applying "name" and "args" starts no
    // load, and the one load below sees them all. "embed" acts even now, as its setter does not
    // wait for a notification: turning it on attaches an empty patcher, which the one in the
    // "patcher" entry then replaces.
    x->ready = 0;
    attr_dictionary_process(x, d);
    if (bpatcher_noname(x->name) && fallback) x->name = fallback;
    x->ready = 1;
    // Boxes made while the patcher loads find this box in "#B". The old value is put back
    // afterwards, so a bpatcher nested in the loaded patcher leaves its outer box bound again.
    t_symbol *box_binding = gensym("#B");
    t_object *was = box_binding->s_thing;
    box_binding->s_thing = &x->box.b_ob;
    t_object *embedded = nullptr;
    // An embedded patcher wins over a name. With neither, nothing is loaded here.
    if (dictionary_getdictionary(d, gensym("patcher"), &embedded) == ZOL_ERR_NONE && embedded)
        bpatcher_embed(x, reinterpret_cast<t_dictionary *>(embedded));
    else if (!bpatcher_noname(x->name))
        bpatcher_loadfile(x, x->name, false);
    box_binding->s_thing = was;
    jbox_ready(&x->box);
    // "#BP" points to the newest box of the chain and chainlink to the one before. If A is pushed
    // and then B, "#BP" is B and B's chainlink is A.
    if (x->embed) {
        t_symbol *chain = gensym("#BP");
        x->chainlink = chain->s_thing;
        chain->s_thing = &x->box.b_ob;
        x->filebased = 0;
    }
    return x;
}

void bpatcher_free(t_bpatcher *x) noexcept
{
    // A box pushed on the old-format chain that was never popped leaves it.
    t_symbol *chain = gensym("#BP");
    if (chain->s_thing == &x->box.b_ob) chain->s_thing = x->chainlink;
    // The box goes: its cords go with it rather than being kept through the detach.
    t_jpatcher *p = jpatcher_record(x->box.b_patcher);
    // Must come before bpatcher_detach, which would otherwise save these cords and make them again
    // on a box about to go. A parent already freeing its boxes is left to do this itself.
    if (p && !p->freeingboxes) jpatcher_freelinesofbox(x->box.b_patcher, &x->box.b_ob);
    // Needs a live box, since it notifies it and refreshes its lets, so it runs before jbox_free.
    bpatcher_detach(x);
    jbox_free(&x->box);
}

// The parent's edit controller is undoing a step: the patcher the step recorded comes back
// with it, and a name put back must not load the file over it.
bool undoing_in_parent(t_bpatcher *x)
{
    t_jpatcher *p = jpatcher_record(x->box.b_patcher);
    t_object *manager = p && p->controller ? jpatchercontroller_getundomanager(p->controller)
                                           : nullptr;
    // The first test is also true during a redo, and the last one rules that out: a name set again
    // by redo does load its file.
    return manager && undomanager_isundoingorredoing(manager) && !undomanager_isredoing(manager);
}

t_zol_err bpatcher_notify(t_bpatcher *x, t_symbol *s, t_symbol *msg, void *sender,
                          void *data) noexcept
{
    if (!x->ready) return ZOL_ERR_NONE;
    const BpatcherNames &k = bpatcher_names();
    if (msg == k.attr_modified && data) {
        t_symbol *attribute = static_cast<t_symbol *>(
            object_method(static_cast<t_object *>(data), gensym("getname")));
        if (sender == x) {
            t_jpatcher *shown = x->loaded ? jpatcher_record(x->patcher) : nullptr;
            // True when the shown patcher holds content that reloading the file would not bring
            // back: it is embedded, or was edited in place.
            const bool keep = x->embed || (shown && shown->editedabstraction);
            if (attribute == k.name) {
                // Passing keep as the undoable flag records the old content before the new file
                // replaces it.
                if (!(keep && undoing_in_parent(x))) bpatcher_loadfile(x, x->name, keep);
            } else if (attribute == k.args) {
                // New arguments reach a patcher only when it is loaded, and a reload here would
                // discard the kept content, so the user is told they apply later.
                if (keep) {
                    object_error_obtrusive(
                        &x->box.b_ob, "%s",
                        bpatcher_text("args will be updated when patcher is reloaded"));
                } else {
                    bpatcher_loadfile(x, x->name, false);
                }
            } else if (attribute == k.viewvisibility) {
                return ZOL_ERR_NONE;
            } else if (attribute == k.bgcolor) {
                object_attr_touch(x, gensym("bgmode"));
            }
        } else if (sender && object_classname(static_cast<t_object *>(sender)) == k.patcherview &&
                   attribute == k.dirty) {
            // While the shown patcher has unsaved changes, "name" and "args" are disabled, since
            // changing them could replace it. An embedded box keeps "name" disabled even when
            // clean: embed 1 and dirty 0 leave "args" enabled and "name" disabled.
            const int32_t dirty =
                x->loaded && x->patcher ? object_attr_getlong(x->patcher, k.dirty) != 0 : 0;
            object_attr_setdisabled(x, k.args, dirty);
            object_attr_setdisabled(x, k.name, dirty || x->embed);
        }
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

// One property of one attribute, with its value as text to be parsed. Labels carry inner quotes so
// that their words stay one symbol.
struct Mark {
    const char *attribute, *key, *type, *value;
};

constexpr Mark marks[] = {
    {"name", "category", "symbol", "Patcher"},
    {"name", "default", "symbol", "<none>"},
    {"name", "save", "long", "1"},
    {"name", "order", "long", "1"},
    {"name", "style", "symbol", "patcher"},
    {"name", "label", "symbol", "\"Patcher File\""},
    {"name", "basic", "long", "1"},
    {"args", "category", "symbol", "Patcher"},
    {"args", "order", "long", "2"},
    {"args", "default", "atom", ""},
    {"args", "save", "long", "1"},
    {"args", "style", "symbol", "text_large"},
    {"args", "label", "symbol", "\"Argument(s)\""},
    {"embed", "category", "symbol", "Patcher"},
    {"embed", "order", "long", "3"},
    {"embed", "basic", "long", "1"},
    {"embed", "default", "long", "0"},
    {"embed", "save", "long", "1"},
    {"embed", "style", "symbol", "onoff"},
    {"embed", "label", "symbol", "\"Embed Patcher in Parent\""},
    {"bgcolor", "paint", "long", "1"},
    {"bgcolor", "default", "atom", "1. 1. 1. 1."},
    {"bgcolor", "save", "long", "1"},
    {"bgcolor", "style", "symbol", "rgba"},
    {"bgcolor", "label", "symbol", "\"Background Color\""},
    {"bgcolor", "category", "symbol", "Color"},
    {"patching_rect", "default", "atom", "0. 0. 128. 128."},
    {"patcherdictionary", "invisible", "long", "1"},
    {"extract", "invisible", "long", "1"},
    {"extract", "default", "long", "0"},
    {"extract", "save", "long", "1"},
};

}  // namespace

// Symbols are interned, so callers can compare a name with this one by pointer.
t_symbol *bpatcher_none() noexcept
{
    static t_symbol *const none = gensym("<none>");
    return none;
}

const char *bpatcher_text(const char *text) noexcept
{
    return translation_on() ? str_tr(text) : text;
}

// The buffer leaves 512 bytes for the sentence around a full path, and longer text is cut. The
// result is a copy, so callers using c_str() must keep the string alive meanwhile.
std::string bpatcher_format(const char *format, const char *argument) noexcept
{
    char out[ZOL_PATH_MAX + 512];
    if (translation_on()) strnformat_tr(out, sizeof out, format, argument);
    else std::snprintf(out, sizeof out, format, argument);
    return out;
}

bool bpatcher_noname(t_symbol *name) noexcept
{
    return !name || !*name->s_name || name == bpatcher_none();
}

// The cast is valid because t_jbox is the first member of the record and the class must match
// exactly.
t_bpatcher *bpatcher_record(t_object *box) noexcept
{
    return box && bpatcher_class && object_class(box) == bpatcher_class
               ? reinterpret_cast<t_bpatcher *>(box)
               : nullptr;
}

int32_t jbox_is_bpatcher(t_object *box) noexcept
{
    // An object box typed as "bpatcher" becomes a box of this class, so the class decides.
    return bpatcher_record(box) ? 1 : 0;
}

void bpatcher_initclass(void) noexcept
{
    if (bpatcher_class) return;
    t_class *c = class_new("bpatcher", as_method(bpatcher_new), as_method(bpatcher_free),
                           sizeof(t_bpatcher), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    c->c_noinlet = 1;
    // Comes before the attributes and marks below: "patching_rect", which the marks give a
    // default, is not added by this function itself.
    jbox_initclass(c, ZOL_JBOX_PATCHERVIEW);
    class_addmethod(c, as_method(bpatcher_notify), "notify", ZOL_ARG_CANT, 0);
    bpatcher_addmethods(c);
    t_symbol *sym = gensym("symbol");
    class_addattr(c, attr_offset_new("name", sym, 0, nullptr, as_method(name_set),
                                     offsetof(t_bpatcher, name)));
    class_addattr(c, attribute_new("args", gensym("atom"), 0, as_method(args_get),
                                   as_method(args_set)));
    class_addattr(c, attr_offset_new("embed", gensym("char"), 0, nullptr, as_method(embed_set),
                                     offsetof(t_bpatcher, embed)));
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           offsetof(t_bpatcher, bgcolor)));
    class_addattr(c, attribute_new("patcherdictionary", gensym("object"), 0,
                                   as_method(patcherdictionary_get),
                                   as_method(patcherdictionary_set)));
    class_addattr(c, attr_offset_new("extract", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_bpatcher, extract)));
    // Runs after the class_addattr calls, because each mark refers to an attribute by name.
    for (const Mark &m : marks) class_attr_addattr_parse(c, m.attribute, m.key, gensym(m.type), 0, m.value);
    for (const char *name : {"name", "args", "embed", "bgcolor"})
        jbox_translatelook(c, gensym(name));
    class_register(gensym("box"), c);
    bpatcher_class = c;
}
