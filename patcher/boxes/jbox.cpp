// SPDX-License-Identifier: GPL-3.0-or-later
/* The box record's life: jbox_new starts it from the creation flags, the patcher's defaults
   and the creation dictionary; jbox_ready ends construction; jbox_free undoes it; jbox_notify
   handles what the box sends itself; redraw requests set the redraw level and the patcher's
   redraw queue element. A box whose jbox_new found no patcher is in no list, table or count,
   and jbox_ready and jbox_free pass it over (b_patcher stays null). Objects made while a box
   is made (its text field) never count as the newest object: the newest-object slot is put
   back before jbox_new returns. Main thread, but redraw requests come from any thread. */
#include "zol_jbox.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "zol_atom.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_keys.h"
#include "patcher/boxes/jbox_stamp.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/files/jpatcher_restorereport.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_debugvalues.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

std::atomic<int64_t> live_boxes{0};     // relaxed: a lone counter
std::unordered_set<t_object *> &included()
{
    static std::unordered_set<t_object *> marks;  // main thread
    return marks;
}

// The edit controller's new-box stamps, by box: few boxes ever get one, so they live beside
// the box record rather than in it.
std::unordered_map<t_object *, t_atom_long> &stamps()
{
    static std::unordered_map<t_object *, t_atom_long> given;  // main thread
    return given;
}

// The text a box's field starts with once it is made, for a box without text atoms to write it
// from: few boxes have one, so it waits beside the record until the field takes it.
std::unordered_map<const t_jbox *, std::string> &waiting_texts()
{
    static std::unordered_map<const t_jbox *, std::string> texts;  // main thread
    return texts;
}

// The view keys a box keeps for its view until it is ready.
const char *const view_keys[] = {"viewvisibility", "offset",        "lockeddragscroll",
                                 "clickthrough",   "enablehscroll", "enablevscroll",
                                 "bgmode",         "border"};

void report_count()
{
    static t_symbol *const name = gensym("jbox_instances");
    zoldebug_setvalue_formatted(name, "l",
                                static_cast<t_atom_long>(live_boxes.load(std::memory_order_relaxed)));
}

// Every box made or freed looks these up: interned once, not per box.
struct Names {
    t_symbol *newest = gensym("g_zol_newest");
    t_symbol *newest_box = gensym("g_zol_newest_box");
    t_symbol *text = gensym("text");
    t_symbol *textfield = gensym("textfield");
    t_symbol *zolclass = gensym("zolclass");
    t_symbol *newobj = gensym("newobj");
    t_symbol *message = gensym("message");
    t_symbol *comment = gensym("comment");
    t_symbol *replaced_args = gensym("replaced_args");
    t_symbol *patching_rect = gensym("patching_rect");
    t_symbol *presentation_rect = gensym("presentation_rect");
    t_symbol *rect = gensym("rect");
    t_symbol *id = gensym("id");
    t_symbol *prototypename = gensym("prototypename");
    t_symbol *orderbefore = gensym("orderbefore");
    t_symbol *orderfront = gensym("orderfront");
    t_symbol *cached_view = gensym("cached_jboxview_attributes");
    t_symbol *boxtextinfo = gensym("boxtextinfo");
    t_symbol *nobox = gensym("nobox");
    t_symbol *box = gensym("box");
    t_symbol *settext = gensym("settext");
    t_symbol *textjustification = gensym("textjustification");
    t_symbol *textcolor = gensym("textcolor");
    t_symbol *nextfocus = gensym("nextfocus");
    t_symbol *self = gensym("#B");
    t_symbol *patcher = gensym("#P");
    t_symbol *empty = gensym("");
    t_symbol *fixwidth = gensym("fixwidth");
    t_symbol *instance_attributes = gensym("instance_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
    t_symbol *linecount = gensym("linecount");
    t_symbol *presentation_linecount = gensym("presentation_linecount");
    t_symbol *ready = gensym("ready");
    t_symbol *newobject = gensym("newobject");
    t_symbol *free = gensym("free");
    t_symbol *jboxview = gensym("jboxview");
    t_symbol *frozen_box_attributes = gensym("frozen_box_attributes");
    t_symbol *frozen_pendingattrs = gensym("frozen_pendingattrs");
    t_symbol *style = gensym("style");
    t_symbol *scriptobjpainterfile = gensym("scriptobjpainterfile");
};

const Names &names()
{
    static const Names made;
    return made;
}

t_object **newest_slot()
{
    return reinterpret_cast<t_object **>(names().newest->s_thing);
}

// Drops an obex entry, freeing the value the box owns there.
void obex_drop(t_jbox *b, t_symbol *key)
{
    if (b->b_obex) hashtab_delete(b->b_obex, key);
}

// The box stored what jbox_ready takes up again; a box without the mark is spared looking.
void note_kept(t_jbox *b)
{
    // Relaxed: a lone bit, read later on the same thread.
    if (t_obex_record *record = obex_record(&b->b_ob))
        std::atomic_ref<uint32_t>(record->flags).fetch_or(OBEX_FLAG_BOXKEEPS,
                                                          std::memory_order_relaxed);
}

bool keeps_for_ready(t_jbox *b)
{
    t_obex_record *record = obex_record(&b->b_ob);
    if (!record) return true;
    return (std::atomic_ref<uint32_t>(record->flags).load(std::memory_order_relaxed) &
            OBEX_FLAG_BOXKEEPS) != 0;
}

void tell(t_jbox *b, t_symbol *kind)
{
    if (b->b_patcher) jpatcher_boxnotify(b->b_patcher, &b->b_ob, kind);
}

void tell(t_jbox *b, const char *kind)
{
    tell(b, gensym(kind));
}

// The box dictionary and the keys it holds: a key it lacks costs no lookup. The class's
// defaults, when handed over, stand for the keys the dictionary lacks: read, never changed.
// The key set is read into storage the caller hands over: it is too big to copy out after.
static_assert(std::is_trivially_destructible_v<JboxKeys>, "made in place, never destroyed");
struct Source {
    t_dictionary *d;
    t_dictionary *defaults;
    JboxKeys &keys;
    Source(t_dictionary *dictionary, t_dictionary *prototype, JboxKeys *storage) noexcept
        : d(dictionary), defaults(dictionary ? prototype : nullptr),
          keys(*std::construct_at(storage, dictionary, defaults))
    {
    }
    bool has(t_symbol *key) const noexcept { return d && keys.has(key); }
    // Where the value of a held key is read.
    t_dictionary *of(t_symbol *key) const noexcept
    {
        return defaults && keys.defaulted(key) ? defaults : d;
    }
    // For readers of the dictionary itself: the defaults are copied in, as a class that does
    // not read them itself gets them.
    void settle() noexcept
    {
        if (!defaults) return;
        object_dictionary_filldefaults(d, defaults);
        keys.settle();
        defaults = nullptr;
    }
};

// The atoms of an entry value as a read of the entry gives them: a list's own, else the value.
void atoms_of_value(const t_atom *value, int32_t *ac, t_atom **av)
{
    t_atom_long count = 1;
    *av = const_cast<t_atom *>(value);
    // Only an object atom can be a list: the others need no class test.
    if (value->a_type == atomtype_obj && atomisatomarray(value))
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(value->a_w.w_obj), &count, av);
    *ac = static_cast<int32_t>(count);
}

// Sets the box attribute of that name. The box is live: jbox_new checked it. A stock switch
// given the value it already holds is passed over, with its notices of no change: a saved box
// holds mostly default switches.
void apply_atoms(t_jbox *b, t_symbol *name, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return;
    t_object *attribute = attr_find(&b->b_ob, name);
    if (attribute && !jbox_switch_unchanged(b, attribute, ac, av))
        attr_setvalue_found(&b->b_ob, name, attribute, ac, av);
}

// Applies a dictionary key to the box attribute of that name; a missing key changes nothing.
void apply_present_key(t_jbox *b, t_dictionary *d, t_symbol *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, name, &ac, &av) == ZOL_ERR_NONE) apply_atoms(b, name, ac, av);
}

// A held key: its default's value, or the dictionary's.
[[gnu::noinline]] void apply_held_key(t_jbox *b, const Source *source, t_symbol *name)
{
    if (const t_atom *value = source->keys.default_value(name)) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        atoms_of_value(value, &ac, &av);
        apply_atoms(b, name, ac, av);
        return;
    }
    apply_present_key(b, source->d, name);
}

// Inline: most of the keys asked for are absent, and the answer needs no call.
inline void apply_key(t_jbox *b, const Source *source, t_symbol *name)
{
    if (source && source->has(name)) apply_held_key(b, source, name);
}

t_atom_long read_long(const Source *source, t_symbol *key)
{
    t_atom_long value = 0;
    if (source && source->has(key)) dictionary_getlong(source->of(key), key, &value);
    return value;
}

// The text of the box: "text", else the "text" of the "textfield" sub-dictionary.
// Whether the entry is a text. Read as a text, anything else reads as "", so only an empty
// text is looked at again.
bool holds_text(t_dictionary *d, t_symbol *key)
{
    if (dictionary_entryisstring(d, key)) return true;
    if (dictionary_entryisatomarray(d, key) || dictionary_entryisdictionary(d, key)) return false;
    t_atom a;
    return dictionary_getatom(d, key, &a) == ZOL_ERR_NONE && a.a_type == atomtype_sym;
}

const char *find_text(const Source &source)
{
    const Names &k = names();
    const char *text = nullptr;
    if (source.has(k.text) &&
        dictionary_getstring(source.of(k.text), k.text, &text) == ZOL_ERR_NONE && text) {
        if (*text || holds_text(source.of(k.text), k.text)) return text;
        jpatcher_restorereport_textnotstring();
        return nullptr;
    }
    t_dictionary *field = nullptr;
    if (source.has(k.textfield) &&
        dictionary_getdictionary(source.of(k.textfield), k.textfield,
                                 reinterpret_cast<t_object **>(&field)) ==
            ZOL_ERR_NONE &&
        field && dictionary_getstring(field, k.text, &text) == ZOL_ERR_NONE)
        return text;
    return nullptr;
}

void parse_text(t_jbox *b, const Source &source, const char *text)
{
    t_symbol *zolclass = nullptr;
    t_symbol *key = names().zolclass;
    if (source.has(key)) dictionary_getsym(source.of(key), key, &zolclass);
    b->b_madeasnewobj = zolclass == names().newobj ? 1 : 0;
    char *cursor = const_cast<char *>(text);
    atombuf_parsetext(&b->b_binbuf, &cursor, static_cast<t_atom_long>(std::strlen(text)),
                      b->b_madeasnewobj ? ZOL_READATOM_NOCOMMA | ZOL_READATOM_NOSEMI : 0);
}

// "#N" items of the text take the patcher's arguments, so an abstraction's boxes see what it
// was given; the text as written stays on the box ("frozen_text") for saving and retyping.
void replace_text_arguments(t_jbox *b, const char *text, int32_t argc, t_atom *argv)
{
    if (!atombuf_replaceargs(b->b_binbuf, argc, argv, '#', 0)) return;
    auto *written = reinterpret_cast<t_object *>(string_new(text));
    if (!written) return;
    t_atom a;
    atom_setobj(&a, written);
    if (object_addattr_atoms(b, "frozen_text", gensym("object"), 0, 1, &a) != ZOL_ERR_NONE) {
        object_free(written);
        return;
    }
    object_attr_addattr_parse(b, "frozen_text", "invisible", gensym("long"), 0, "1");
}

// The text as written, kept while "#N" items stood replaced, goes with the box.
void free_frozen_text(t_jbox *b)
{
    static t_symbol *const frozen_text = gensym("frozen_text");
    // The attribute is only ever added to the box itself: without a table of its own the box
    // has none, and most boxes never get one.
    if (!attr_object_table(&b->b_ob, 0) || !object_attr_get(b, frozen_text)) return;
    auto *written = static_cast<t_object *>(object_attr_getobj(b, frozen_text));
    if (!written) return;
    object_attr_setobj(b, frozen_text, nullptr);
    object_free(written);
}

// Keys holding "#N" items take the patcher's arguments; the values as written are kept under
// "replaced_args" and on the attribute, so saving can write them back.
void freeze_arguments(t_jbox *b, Source &source, int32_t argc, t_atom *argv)
{
    t_dictionary *d = source.d;
    t_symbol **keys = nullptr;
    int32_t count = 0;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    t_symbol *text = names().text;
    t_symbol *replaced = names().replaced_args;
    t_dictionary *written = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *key = keys[i];
        if (key == text || key == replaced) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (!dictionary_getatoms_poundargs(d, key, argc, argv, &ac, &av)) continue;
        if (!written) {
            written = dictionary_new();
            if (written &&
                dictionary_appenddictionary(d, replaced, reinterpret_cast<t_object *>(written)) ==
                    ZOL_ERR_NONE)
                source.keys.add(replaced);
        }
        if (written) dictionary_appendatoms(written, key, ac, av);
        if (object_attr_get(b, key)) {
            t_atom on;
            atom_setlong(&on, 1);
            object_attr_addattr_atoms(b, key->s_name, "frozen", gensym("char"), 0, 1, &on);
            object_attr_addattr_atoms(b, key->s_name, "autofrozen", gensym("char"), 0, 1, &on);
            object_attr_addattr_atoms(b, key->s_name, "freezevalue", gensym("atom"), 0, ac, av);
        }
        sysmem_freeptr(av);
    }
    dictionary_freekeys(d, count, keys);
}

// The names of "frozen_box_attributes" wait on the box until it is ready; anything but a name
// is skipped.
void keep_frozen_names(t_jbox *b, const Source &source)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *key = names().frozen_box_attributes;
    if (!source.has(key) || dictionary_getatoms(source.of(key), key, &ac, &av) != ZOL_ERR_NONE ||
        !av)
        return;
    t_atomarray *names = atomarray_new(0, nullptr);
    if (!names) return;
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_sym) atomarray_appendatom(names, &av[i]);
    object_obex_store(b, ::names().frozen_pendingattrs, reinterpret_cast<t_object *>(names));
    note_kept(b);
}

// Each kept name is frozen at the value the box loaded.
void freeze_kept_names(t_jbox *b)
{
    t_object *kept = nullptr;
    t_symbol *key = names().frozen_pendingattrs;
    // The box's own table: every box made comes here, and the box is known to be live.
    if (!b->b_obex || hashtab_lookup(b->b_obex, key, &kept) != ZOL_ERR_NONE || !kept) return;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(kept), &ac, &av);
    for (t_atom_long i = 0; i < ac; ++i) {
        t_symbol *name = atom_getsym(&av[i]);
        if (object_attr_enforcelocal(b, name) == ZOL_ERR_NONE) object_attr_freeze(b, name, 1);
    }
    obex_drop(b, key);
}

// Without "patching_rect" the dictionary's "rect", else the prototype's, becomes one.
void default_rect(Source &source, t_dictionary *prototype)
{
    const Names &k = names();
    if (source.has(k.patching_rect)) return;
    for (t_dictionary *from : {source.has(k.rect) ? source.of(k.rect) : nullptr, prototype}) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (!from || dictionary_getatoms(from, k.rect, &ac, &av) != ZOL_ERR_NONE || ac < 4 ||
            !av)
            continue;
        t_atom rect[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], atom_getfloat(&av[i]));
        if (dictionary_appendatoms(source.d, k.patching_rect, 4, rect) == ZOL_ERR_NONE)
            source.keys.add(k.patching_rect);
        return;
    }
}

void apply_presentation_rect(t_jbox *b, const Source &source)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *name = names().presentation_rect;
    if (!source.has(name)) return;
    if (const t_atom *value = source.keys.default_value(name)) atoms_of_value(value, &ac, &av);
    else if (dictionary_getatoms(source.d, name, &ac, &av) != ZOL_ERR_NONE) return;
    if (ac < 4 || !av) return;
    if (atom_getfloat(&av[2]) > 0.0 && atom_getfloat(&av[3]) > 0.0)
        attr_setvalue_live(&b->b_ob, name, ac, av);
}

void cache_view_keys(t_jbox *b, const Source &source)
{
    static const auto keys = [] {
        std::array<t_symbol *, std::size(view_keys)> made{};
        for (size_t i = 0; i < made.size(); ++i) made[i] = gensym(view_keys[i]);
        return made;
    }();
    t_dictionary *cached = nullptr;
    for (t_symbol *key : keys) {
        if (!source.has(key)) continue;
        if (!cached) cached = dictionary_new();
        t_symbol *copied[2] = {key, nullptr};
        if (cached) dictionary_copyentries(source.of(key), cached, copied);
    }
    if (!cached) return;
    obex_store(&b->b_ob, names().cached_view, reinterpret_cast<t_object *>(cached), 0);
    note_kept(b);
}

void store_textinfo(t_jbox *b, t_atom_long fixwidth, t_atom_long linecount,
                    t_atom_long presentation_linecount)
{
    const JboxTextInfo kept{fixwidth, linecount, presentation_linecount};
    if (jbox_textinfo_packs(kept)) {
        obex_store(&b->b_ob, names().boxtextinfo,
                   reinterpret_cast<t_object *>(jbox_textinfo_pack(kept)), ZOL_OBJ_FLAG_DATA);
        return;
    }
    t_atom info[3] = {atom_fromlong(fixwidth), atom_fromlong(linecount), atom_fromlong(presentation_linecount)};
    if (t_atomarray *made = atomarray_new(3, info))
        obex_store(&b->b_ob, names().boxtextinfo, reinterpret_cast<t_object *>(made), 0);
}

// The dictionary's keys applied in their order; answers the id it holds (maybe the empty
// symbol), else null.
t_symbol *apply_keys(t_jbox *b, const Source &source, t_object **orderbefore)
{
    static t_symbol *const placing[] = {gensym("patching_rect"), gensym("patching_position"),
                                        gensym("presentation")};
    static t_symbol *const looks[] = {gensym("presentation_position"), gensym("hint"),
                                      gensym("hidden"), gensym("fontname"), gensym("fontface"),
                                      gensym("fontsize"), gensym("color"), gensym("varname")};
    static t_symbol *const behaviour[] = {gensym("background"), gensym("ignoreclick"),
                                          gensym("boxalpha"), gensym("annotation"),
                                          gensym("hinttrack")};
    static t_symbol *const focus[] = {gensym("nextfocus"), gensym("prevfocus")};
    const Names &k = names();
    for (t_symbol *key : placing) apply_key(b, &source, key);
    apply_presentation_rect(b, source);
    for (t_symbol *key : looks) apply_key(b, &source, key);
    t_symbol *id = nullptr;
    t_atom *av = nullptr;
    int32_t ac = 0;
    if (source.has(k.id) && dictionary_getatoms(source.of(k.id), k.id, &ac, &av) == ZOL_ERR_NONE &&
        ac > 0 && av && atom_gettype(av) == atomtype_sym) {
        id = atom_getsym(av);
        // The id is looked up once the other keys are applied: its memory is fetched meanwhile,
        // its symbol first, its text once the symbol is in.
        if (id) {
            __builtin_prefetch(id);
            if (t_jpatcher *record = jpatcher_record(b->b_patcher))
                jpatcher_index_prefetchbox(record, id);
        }
    }
    for (t_symbol *key : behaviour) apply_key(b, &source, key);
    t_symbol *prototype = nullptr;
    if (source.has(k.prototypename) &&
        dictionary_getsym(source.of(k.prototypename), k.prototypename, &prototype) ==
            ZOL_ERR_NONE &&
        prototype &&
        *prototype->s_name)
        b->b_prototypename = prototype;
    t_symbol *before = nullptr;
    if (source.has(k.orderbefore) &&
        dictionary_getsym(source.of(k.orderbefore), k.orderbefore, &before) == ZOL_ERR_NONE &&
        before)
        *orderbefore = jpatcher_getboxfromid(b->b_patcher, before);
    for (t_symbol *key : focus) apply_key(b, &source, key);
    if (id) __builtin_prefetch(id->s_name);
    return id;
}

// A class with a "style" attribute gives its boxes a style record, then their style.
void make_style(t_jbox *b, const Source &source)
{
    t_symbol *style = names().style;
    t_class *c = object_class_of(&b->b_ob);
    if (!c || !class_attr_get(c, style)) return;
    object_style_new(&b->b_ob);
    apply_key(b, &source, style);
}

void choose_id(t_jbox *b, t_symbol *wanted)
{
    t_object *holder = wanted ? jpatcher_getboxfromid(b->b_patcher, wanted) : nullptr;
    if (wanted && !holder) {
        b->b_id = wanted;
        return;
    }
    b->b_id = jpatcher_newboxid(b->b_patcher);
    // Cords restored afterwards still name the old id: the renaming tells them the new one,
    // unless an earlier box of the same document has the id: the document means that one.
    t_dictionary *renaming = wanted ? jpatcher_getidrenaming(b->b_patcher) : nullptr;
    if (jpatcher_restorereport_newid(b->b_patcher, renaming, wanted, holder, b->b_id)) return;
    if (renaming && b->b_id) dictionary_appendsym(renaming, wanted, b->b_id);
}

// The field itself waits for its first reader (jbox_textfield): a box only loaded and run
// never shows its text. A box that answers "textchanged" hears of its first text now, as it did.
void make_textfield(t_jbox *b, const Source *source, const char *text)
{
    // Built in, never a module: a box must not search the disk for it when it is absent.
    const Names &k = names();
    if (class_getifloaded(k.nobox, k.textfield)) {
        b->b_state |= ZOL_JBOX_STATE_FIELDWANTED;
        if (!b->b_binbuf && text && *text) {
            try {
                waiting_texts()[b] = text;
            } catch (const std::bad_alloc &) {
                jbox_textfield(b);
            }
        }
        static t_symbol *const textchanged = gensym("textchanged");  // asked of every box
        if (jbox_answers(&b->b_ob, textchanged)) jbox_textfield(b);
    }
    if (source && source->has(k.textjustification)) apply_key(b, source, k.textjustification);
    // A colour of its own is kept by the field: it is made for it.
    apply_key(b, source, k.textcolor);
}

// Where the box's patcher and dictionary come from, by the two argument forms; known: the
// dictionary's "#P" as its class read it already, or null.
// The class's prototype serves as a copy: the steps below write to the creation dictionary.
bool find_sources(t_jbox *b, int32_t argc, t_atom *argv, t_object *known, t_object **patcher,
                  t_dictionary **d, t_dictionary **copy)
{
    *copy = nullptr;
    t_class *c = object_class_of(&b->b_ob);
    *patcher = nullptr;
    *d = nullptr;
    if (c && (c->c_flags & ZOL_CLASS_FLAG_NEWDICTIONARY)) {
        if (argc > 0 && argv && argv->a_type == atomtype_obj)
            *d = reinterpret_cast<t_dictionary *>(argv->a_w.w_obj);
        if (*d && known) {
            *patcher = known;
        } else if (!*d || dictionary_getobject(*d, names().patcher, patcher) != ZOL_ERR_NONE ||
                   !*patcher) {
            object_error(&b->b_ob, "no patcher in box dictionary constructor");
            *patcher = nullptr;
            return false;
        }
    } else {
        if (argc > 0 && argv && atom_gettype(argv) == atomtype_obj)
            *patcher = static_cast<t_object *>(atom_getobj(argv));
        if (argc > 1 && atom_gettype(&argv[1]) == atomtype_obj)
            *d = static_cast<t_dictionary *>(atom_getobj(&argv[1]));
        else if (t_dictionary *prototype = c ? dictionary_prototypefromclass(c) : nullptr)
            *d = *copy = dictionary_clone(prototype);
    }
    return *patcher && liveobject_check(*patcher);
}

void set_switches(t_jbox *b, int32_t flags, t_class *c)
{
    auto bit = [flags](uint32_t mask) -> char { return (static_cast<uint32_t>(flags) & mask) ? 1 : 0; };
    b->b_canhilite = bit(ZOL_JBOX_HILITE);
    if (!b->b_canhilite && c && class_attr_get(c, names().nextfocus)) b->b_canhilite = 1;
    b->b_useimagebuffer = 1;
    b->b_drawfirstin = bit(ZOL_JBOX_DRAWFIRSTIN);
    b->b_border = bit(ZOL_JBOX_NODRAWBOX) ? 0 : 1;
    b->b_drawinlast = bit(ZOL_JBOX_DRAWINLAST);
    b->b_nogrow = bit(ZOL_JBOX_NOGROW);
    b->b_growy = bit(ZOL_JBOX_GROWY);
    b->b_growboth = bit(ZOL_JBOX_GROWBOTH);
    b->b_ignoreclick = bit(ZOL_JBOX_IGNORELOCKCLICK);
    b->b_background = bit(ZOL_JBOX_BACKGROUND);
    b->b_mousedragdelta = bit(ZOL_JBOX_MOUSEDRAGDELTA);
    b->b_drawiolocked = bit(ZOL_JBOX_DRAWIOLOCKED);
    b->b_drawbackground = bit(ZOL_JBOX_DRAWBACKGROUND);
    b->b_ownhelp = bit(ZOL_JBOX_NOINSPECTFIRSTIN);
}

void set_defaults(t_jbox *b, t_object *patcher, int32_t flags)
{
    t_jpatcher_boxdefaults defaults;
    jpatcher_getboxdefaults(patcher, &defaults);
    t_symbol *empty = names().empty;
    b->b_patcher = patcher;
    b->b_hidden = defaults.createhidden;
    b->b_varname = b->b_id = b->b_prototypename = empty;
    set_switches(b, flags, object_class_of(&b->b_ob));
    for (double &v : b->b_color) v = 1.0;
    b->b_fontname = defaults.fontname;
    b->b_fontsize = defaults.fontsize;
    b->b_fontface = static_cast<char>(defaults.fontface);
    b->b_textjustification = static_cast<char>(defaults.textjustification);
    b->b_state = jbox_patcherhasvisibleview(b) ? 0 : ZOL_JBOX_STATE_DEFERLAYOUT;
}

}  // namespace

void jboxview_cacheattrs(t_object *box, t_dictionary *d) noexcept
{
    if (!d || !jbox_is(box)) return;
    alignas(JboxKeys) unsigned char keys[sizeof(JboxKeys)];
    cache_view_keys(reinterpret_cast<t_jbox *>(box),
                    Source(d, nullptr, reinterpret_cast<JboxKeys *>(keys)));
}

t_zol_err jbox_new(t_jbox *b, int32_t flags, int32_t argc, t_atom *argv) noexcept
{
    return jbox_new_keys(b, flags, argc, argv, nullptr, nullptr, nullptr);
}

t_zol_err jbox_new_keys(t_jbox *b, int32_t flags, int32_t argc, t_atom *argv,
                        JboxKeys *keys, t_dictionary *defaults, t_object *patcher_read) noexcept
{
    // Checked once here: the steps below set the box's attributes without checking it again.
    if (!b || !liveobject_check(b)) return ZOL_ERR_INVALID_PTR;
    t_object **slot = newest_slot();
    t_object *newest = slot ? *slot : nullptr;
    std::memset(reinterpret_cast<char *>(b) + offsetof(t_jbox, b_patcher), 0,
                sizeof(t_jbox) - offsetof(t_jbox, b_patcher));
    t_object *patcher = nullptr;
    t_dictionary *d = nullptr, *copy = nullptr;
    if (!find_sources(b, argc, argv, patcher_read, &patcher, &d, &copy)) {
        if (copy) object_free(copy);
        return ZOL_ERR_GENERIC;
    }

    const Names &k = names();
    // The store replaces any "#B" the box had: no removal first.
    obex_store(&b->b_ob, k.self, &b->b_ob, ZOL_OBJ_FLAG_REF);
    set_defaults(b, patcher, flags);
    // The text atoms are made empty, or from the text once it is found: parsing makes its own.
    const bool text_atoms = (static_cast<uint32_t>(flags) & ZOL_JBOX_BINBUF) != 0;
    if (text_atoms && !d) b->b_binbuf = atombuf_new(0, nullptr);

    t_atom_long fixwidth = 0, linecount = 0, presentation_linecount = 0;
    t_symbol *wanted_id = nullptr;
    t_object *orderbefore = nullptr;
    const char *text = nullptr;
    // The caller's keys are filled in place: it reads them once the box is made.
    alignas(JboxKeys) unsigned char own_keys[sizeof(JboxKeys)];
    Source source(d, defaults, keys ? keys : reinterpret_cast<JboxKeys *>(own_keys));
    const Source *from = d ? &source : nullptr;
    if (d) {
        t_atom *args = nullptr;
        int32_t argcount = jpatcher_getarguments(patcher, &args);
        // The steps that read the dictionary itself get the defaults copied in, first, as if
        // they had been there all along: the patcher's arguments go into every entry, and a
        // style reads its keys from the dictionary.
        if (source.defaults &&
            (argcount > 0 || !source.keys.list() || source.keys.defaulted(k.style)))
            source.settle();
        text = find_text(source);
        // "#1" is the first argument: slot 0 holds the patcher's own number.
        t_atom padded[10];
        int32_t padcount = 0;
        if (argcount > 0) argpad(argcount, args, &padcount, padded);
        if (text && text_atoms) {
            parse_text(b, source, text);
            if (argcount > 0 && b->b_binbuf) replace_text_arguments(b, text, padcount, padded);
        } else if (text_atoms) {
            b->b_binbuf = atombuf_new(0, nullptr);
        }
        make_style(b, source);
        if (argcount > 0) freeze_arguments(b, source, padcount, padded);
        t_class *c = object_class_of(&b->b_ob);
        default_rect(source, c ? dictionary_prototypefromclass(c) : nullptr);
        wanted_id = apply_keys(b, source, &orderbefore);
        keep_frozen_names(b, source);
        if (source.has(k.instance_attributes)) jbox_read_instanceattrs(b, d);
        if (source.has(k.saved_attribute_attributes)) {
            jbox_keep_attributeattributes(b, d);
            note_kept(b);
        }
        fixwidth = read_long(from, k.fixwidth);
        linecount = read_long(from, k.linecount);
        presentation_linecount = read_long(from, k.presentation_linecount);
        if (b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT)
            store_textinfo(b, fixwidth, linecount, presentation_linecount);
    }
    if (wanted_id && !*wanted_id->s_name) wanted_id = nullptr;  // an empty id is none
    choose_id(b, wanted_id);
    if (d) cache_view_keys(b, source);  // jboxview_cacheattrs, with the prototype's values
    if (d && source.has(k.style)) jbox_style_fromdictionary(&b->b_ob, d);
    if (static_cast<uint32_t>(flags) & ZOL_JBOX_TEXTFIELD) make_textfield(b, from, text);
    apply_key(b, from, k.scriptobjpainterfile);
    if (!(b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT))
        jbox_fittext(b, fixwidth, linecount, presentation_linecount);

    t_dictionary *order = nullptr;
    if (orderbefore || read_long(from, k.orderfront)) order = d;
    const t_zol_err listed = jpatcher_addbox(patcher, &b->b_ob, order);
    if (slot) *slot = newest;
    if (listed == ZOL_ERR_OUT_OF_MEMORY) {
        if (copy) object_free(copy);
        return ZOL_ERR_OUT_OF_MEMORY;
    }

    t_class *c = object_class_of(&b->b_ob);
    t_symbol *classname = c && c->c_sym ? c->c_sym : k.empty;
    if (classname != k.newobj && classname != k.message && classname != k.comment) {
        object_register(k.box, symbol_unique(), b);
        if (c && (c->c_flags & ZOL_CLASS_FLAG_NEWDICTIONARY)) object_attach_byptr(b, b);
    }
    if (copy) object_free(copy);
    live_boxes.fetch_add(1, std::memory_order_relaxed);
    report_count();
    return ZOL_ERR_NONE;
}

void jbox_ready(t_jbox *b) noexcept
{
    if (!b || !b->b_patcher) return;
    // The cached view keys serve a box view; without one they are dropped here.
    const Names &k = names();
    const bool kept = keeps_for_ready(b);
    if (jbox_candisplayview(&b->b_ob)) jboxview_ready(&b->b_ob);
    if (kept) obex_drop(b, k.cached_view);
    jbox_refreshlets(b);
    if (kept) freeze_kept_names(b);
    if (kept) jbox_apply_attributeattributes(b);
    if (b->b_textfield) object_attr_setlong(b->b_textfield, k.ready, 1);
    // Relaxed: a lone bit that nothing orders other memory by.
    if (t_obex_record *record = obex_record(&b->b_ob))
        std::atomic_ref<uint32_t>(record->flags).fetch_or(OBEX_FLAG_BOXREADY,
                                                          std::memory_order_relaxed);
    jbox_validaterects(b);
    tell(b, k.newobject);
    k.newest_box->s_thing = &b->b_ob;
    b->b_state |= ZOL_JBOX_STATE_READY;
}

void jbox_free(t_jbox *b) noexcept
{
    if (!b || !b->b_patcher) return;
    outlet_positions_changed();  // cord sorts may hold this box's origin
    tell(b, names().free);
    // Each checks the patcher itself; a box outliving its patcher still leaves no newest-box
    // pointer behind.
    jpatcher_removeboxlistener(b->b_patcher, &b->b_ob);
    jpatcher_forgetbox(b->b_patcher, &b->b_ob);
    obex_drop(b, names().jboxview);
    free_frozen_text(b);
    if (!included().empty()) included().erase(&b->b_ob);  // nearly always empty
    if (!stamps().empty()) stamps().erase(&b->b_ob);
    if (b->b_textfield) object_free(b->b_textfield);
    b->b_textfield = nullptr;
    b->b_state &=
        static_cast<char>(~(ZOL_JBOX_STATE_FIELDWANTED | ZOL_JBOX_STATE_OBJECTBOXFIELD));
    if (!waiting_texts().empty()) waiting_texts().erase(b);
    if (b->b_binbuf) atombuf_free(b->b_binbuf);
    b->b_binbuf = nullptr;
    sysmem_freeptr(b->b_annotation);
    b->b_annotation = nullptr;
    sysmem_freeptr(b->b_hint);
    b->b_hint = nullptr;
    live_boxes.fetch_sub(1, std::memory_order_relaxed);
    report_count();
}

t_zol_err jbox_notify(t_jbox *b, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!b || sender != b || !msg) return ZOL_ERR_NONE;
    static t_symbol *const attr_modified = gensym("attr_modified");
    if (msg == attr_modified) {
        auto *attribute = static_cast<t_object *>(data);
        t_symbol *name = attribute && liveobject_check(attribute)
                             ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                             : nullptr;
        if (!name) return ZOL_ERR_NONE;
        const bool paint = object_attr_attr_getlong(b, name, gensym("paint")) != 0;
        bool redraw = paint;
        if (name == gensym("viewvisibility")) {
            tell(b, "viewvisibilitychanged");
        } else if (name == gensym("locked_bgcolor") || name == gensym("bgmode")) {
            jboxview_boxchanged(&b->b_ob);
            redraw = true;
        } else if (name == gensym("enablehscroll") || name == gensym("enablevscroll")) {
            jboxview_applyscroll(&b->b_ob);
        } else if (name == gensym("border")) {
            tell(b, "inletoutlet");
            redraw = true;
        } else if (name == gensym("textcolor")) {
            if (b->b_textfield && object_attr_getlong(b->b_textfield, gensym("isediting")))
                tell(b, "textchanged");
        }
        if (redraw) jbox_redraw(b);
    } else if (msg == gensym("free") || msg == gensym("freecontainedview") ||
               msg == gensym("rebuildcontainedview")) {
        tell(b, msg);
    }
    return ZOL_ERR_NONE;
}

int32_t jbox_patcherhasvisibleview(t_jbox *b) noexcept
{
    t_object *patcher = b ? b->b_patcher : nullptr;
    if (!patcher) return 0;
    int32_t count = jpatcher_getvisviews(patcher);
    if (count < 0) {
        object_error(patcher, "patcher visviews negative");
        return 0;
    }
    if (count > 0 && !jpatcher_hasviewlist(patcher)) {
        object_error(patcher, "patcher visviews positive, but no views");
        return 0;
    }
    return count > 0 ? 1 : 0;
}

namespace {

void request_redraw(t_jbox *b, char level)
{
    if (!b) return;
    b->b_redraw = level;
    if (jbox_patcherhasvisibleview(b)) jpatcher_requestredraw(b->b_patcher);
}

}  // namespace

void jbox_redraw(t_jbox *b) noexcept
{
    request_redraw(b, 2);
}

void jbox_redrawcontents(t_jbox *b) noexcept
{
    request_redraw(b, 1);
}

t_jbox *jbox_record(void *x) noexcept
{
    return jbox_is(static_cast<t_object *>(x)) ? static_cast<t_jbox *>(x) : nullptr;
}

int32_t jbox_is(t_object *x) noexcept
{
    return x && liveobject_check(x) ? jbox_is_held(x) : 0;
}

int32_t jbox_is_held(const t_object *x) noexcept
{
    const t_class *c = x ? object_class_of(x) : nullptr;
    return c && (c->c_flags & ZOL_CLASS_FLAG_UI) &&
                   c->c_obexoffset == static_cast<int32_t>(offsetof(t_jbox, b_obex))
               ? 1
               : 0;
}

namespace {

// The search object_method makes for the messages every box sends ends at the class's
// method: found here straight.
inline method class_method_of(t_object *object, t_symbol *selector)
{
    t_class *c = object && liveobject_check(object) ? object_class_of(object) : nullptr;
    if (!c || (c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS)) return nullptr;
    t_messlist *entry = class_findmess(c, selector);
    if (!entry || !entry->m_fun || entry->m_fun == reinterpret_cast<method>(method_false))
        return nullptr;
    return entry->m_fun;
}

}  // namespace

method jbox_classmethod(t_object *object, t_symbol *selector) noexcept
{
    return class_method_of(object, selector);
}

t_object *jbox_textfield(t_jbox *b) noexcept
{
    if (!b || b->b_textfield || !(b->b_state & ZOL_JBOX_STATE_FIELDWANTED)) {
        return b ? b->b_textfield : nullptr;
    }
    b->b_state &= static_cast<char>(~ZOL_JBOX_STATE_FIELDWANTED);
    const Names &k = names();
    t_class *c = class_getifloaded(k.nobox, k.textfield);
    t_atom self = atom_fromobj(b);
    t_object *field =
        c ? static_cast<t_object *>(object_new_ofclass(c, k.textfield, 1, &self, 0)) : nullptr;
    b->b_textfield = field;
    std::string waiting;
    if (!waiting_texts().empty()) {
        auto found = waiting_texts().find(b);
        if (found != waiting_texts().end()) {
            waiting.swap(found->second);
            waiting_texts().erase(found);
        }
    }
    if (!field) return nullptr;
    // The style chain's text colour, before any colour the box is given: its setter makes the
    // field first.
    jbox_textcolor_show(b);
    // What the box told its field before: a new field is already left-justified.
    if (b->b_textjustification != 0) jbox_applyjustification(b, b->b_textjustification);
    if (b->b_binbuf) jbox_writefieldtext(b);
    else if (!waiting.empty()) object_method(field, k.settext, waiting.c_str());
    if (b->b_state & ZOL_JBOX_STATE_OBJECTBOXFIELD) {
        b->b_state &= static_cast<char>(~ZOL_JBOX_STATE_OBJECTBOXFIELD);
        newobj_setuptextfield(b);
    }
    if (b->b_state & ZOL_JBOX_STATE_READY) object_attr_setlong(field, k.ready, 1);
    return field;
}

void *jbox_fieldmethod(t_object *field, t_symbol *selector, const void *argument) noexcept
{
    // Every box made sends its field its text and its set-up.
    if (const method m = class_method_of(field, selector)) {
        typedef void *(*t_one_word)(t_object *, const void *);
        return as_function<t_one_word>(m)(field, argument);
    }
    return object_method(field, selector, argument);
}

int32_t jbox_answers(t_object *object, t_symbol *selector) noexcept
{
    // Asked of every box made: the answers come from the kept look-ups.
    method m = object && liveobject_check(object) ? object_getmethod_kept(object, selector)
                                                  : nullptr;
    return m && m != reinterpret_cast<method>(method_false) ? 1 : 0;
}

int64_t jbox_instancecount(void) noexcept
{
    return live_boxes.load(std::memory_order_relaxed);
}

void jbox_setinclude(t_object *box, int32_t on) noexcept
{
    if (!jbox_is(box)) return;
    try {
        if (on) included().insert(box);
        else included().erase(box);
    } catch (const std::bad_alloc &) {
        // the mark is not kept: the box counts as not included
    }
}

int32_t jbox_getinclude(t_object *box) noexcept
{
    return box && included().count(box) ? 1 : 0;
}

void jbox_setstamp(t_object *box, t_atom_long stamp) noexcept
{
    if (!jbox_is(box)) return;
    try {
        if (stamp) stamps()[box] = stamp;
        else stamps().erase(box);
    } catch (const std::bad_alloc &) {
        // the stamp is not kept: the box reads as never stamped
    }
}

t_atom_long jbox_getstamp(t_object *box) noexcept
{
    if (!box || stamps().empty()) return 0;
    auto found = stamps().find(box);
    return found == stamps().end() ? 0 : found->second;
}
