// SPDX-License-Identifier: GPL-3.0-or-later
/* The "preset" box: numbered slots holding the states of the other boxes of its patcher, kept
   by the box itself or, linked by name, by a "pattrstorage" it forwards to. This file builds
   the class and its attributes, answers the messages and keeps the link; the slots are in
   slots.cpp, files in files.cpp and the grid on screen in grid.cpp. Main thread. */
#include <cstddef>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "preset/preset.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// Null until ext_main has finished building the class; preset_new makes its boxes from it.
t_class *preset_class = nullptr;

// Detaches only from an object that is still valid, but forgets the pointer either way. The name
// is kept, which lets presetbox_linked look the object up again.
void detach_storage(t_preset *x)
{
    if (x->storage && !object_isnogood(x->storage)) object_detach_byptr(x, x->storage);
    x->storage = nullptr;
}

void unlink_storage(t_preset *x)
{
    detach_storage(x);
    // Emptied before the calls below: with no name, presetbox_linked answers false at once and
    // cannot start a new link in the middle of unlinking.
    x->storage_name = gensym("");
    if (!x->busy) {
        presetbox_clear(x, -1);
        x->current = 0;
    }
    jbox_redraw(&x->box);
}

// Marks every slot the storage object uses as stored.
void take_usedslots(t_preset *x)
{
    // Needs x->storage to be set. The returned array is freed here once its numbers are read. This
    // only adds marks, so old ones have to be cleared beforehand, which link_storage does through
    // unlink_storage.
    auto *used = static_cast<t_atomarray *>(object_method(x->storage, gensym("usedslotlist")));
    if (!used) return;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(used, &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        t_atom_long n = atom_getlong(&atoms[i]);
        if (n < 1) continue;
        if (t_preobj *slot = presetbox_slot_make(x, n)) slot->stored = 1;
    }
    object_free(used);
}

// True only when a storage object was found and attached. An empty name just unlinks. Without a
// patcher nothing changes, but a name that is not found still ends the old link and leaves
// storage_name empty. Callers may pass x->storage_name itself, because the parameter keeps the
// symbol after unlink_storage has reset the field.
bool link_storage(t_preset *x, t_symbol *name)
{
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    if (!name || !name->s_name[0]) {
        unlink_storage(x);
        object_attr_touch(x, gensym("pattrstorage"));
        return false;
    }
    if (!patcher) return false;
    // The old link goes first, so that the box is not attached to two objects and the old object's
    // marks do not mix with the new ones.
    unlink_storage(x);
    t_object *box = jpatcher_resolvebox(patcher, name, nullptr);
    t_object *storage = box ? jbox_get_object(box) : nullptr;
    if (storage) {
        // Attached to the object itself, whose "slot_modified" and "free" come to notify.
        object_attach_byptr_register(x, storage, gensym("box"));
        x->storage_name = name;
        // Set before take_usedslots, which sends its question to this pointer.
        x->storage = storage;
        take_usedslots(x);
    }
    object_attr_touch(x, gensym("pattrstorage"));
    jbox_redraw(&x->box);
    return storage != nullptr;
}

void link_deferred(t_preset *x, t_symbol *name, int16_t, t_atom *) noexcept
{
    link_storage(x, name);
}

// Only queues the link, so get_storage goes on giving the old name until link_deferred has run.
// The name travels as the message symbol, with no atoms. A value that is not a symbol becomes the
// empty name and so unlinks.
t_zol_err set_storage(t_preset *x, void *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                        : gensym("");
    defer_low(x, module_method(link_deferred), name, 0, nullptr);
    return ZOL_ERR_NONE;
}

t_zol_err get_storage(t_preset *x, void *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    // A caller that passes no room gets one new atom, which becomes the caller's to free;
    // otherwise the caller's own memory is filled.
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setsym(*av, x->storage_name ? x->storage_name : gensym(""));
    return ZOL_ERR_NONE;
}

// Setting the attribute loads the slots, which is how saved data can come back through
// attr_dictionary_process in preset_new. An empty value is ignored and clears nothing.
t_zol_err set_data(t_preset *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av) presetbox_load(x, ac, av);
    return ZOL_ERR_NONE;
}

// Reports no atoms on purpose of reading: the slots are written by presetbox_save through
// preset_jsave, not through this attribute.
t_zol_err get_data(t_preset *, void *, int32_t *ac, t_atom **) noexcept
{
    if (ac) *ac = 0;
    return ZOL_ERR_NONE;
}

void *preset_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_preset *>(module_box_new(preset_class, 0x1004F, ac, av, &d));
    if (!x) return nullptr;
    x->box.b_firstin = &x->box.b_ob;
    // The function is noexcept, so a failed allocation must be caught here or it would end the
    // program. The half-made box is then taken apart by hand.
    try {
        x->slots = new std::vector<t_preobj *>();
    } catch (...) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    // Made right to left: the leftmost outlet last.
    x->stored_out = intout(x);
    x->exclude_out = outlet_new(x, "preset");
    x->recalled_out = intout(x);
    x->include_out = outlet_new(x, "preset");
    x->storage_name = gensym("");
    x->filetype = gensym("");
    x->spacing = x->margin = 4;
    x->bubblesize = 8;
    x->embed = 1;
    presetbox_takelegacy(x);
    jbox_processlegacydefaults(&x->box, d, 0);
    // Runs after the slots vector and the default values are in place: set_data may load slots
    // from here, and values from the dictionary must replace the defaults, not be replaced by
    // them.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Detaching comes first, so the storage object no longer notifies a box whose slots are going. The
// box part goes last.
void preset_free(t_preset *x) noexcept
{
    detach_storage(x);
    presetbox_freeslots(x);
    jbox_free(&x->box);
}

void preset_int(t_preset *x, t_atom_long n) noexcept
{
    // While recalling, a number that comes back round recalls nothing but is still output.
    if (n < 1 || presetbox_slot_state(x, n) == 3) return;
    // The recall comes before the output, as in presetbox_mousedown, so boxes that receive the
    // number run after it.
    presetbox_recall(x, n);
    outlet_int(x->recalled_out, n);
}

// The fraction is dropped: 2.9 recalls slot 2, and 0.9 becomes 0, which preset_int ignores.
void preset_float(t_preset *x, double f) noexcept
{
    preset_int(x, static_cast<t_atom_long>(f));
}

// Recalls the current slot again without sending its number; 0 means there is no current slot.
void preset_bang(t_preset *x) noexcept
{
    if (x->current) presetbox_recall(x, x->current);
}

// The atoms are ignored: a list 3 5 recalls the current slot, not slot 3.
void preset_list(t_preset *x, t_symbol *, int32_t, t_atom *) noexcept
{
    preset_bang(x);
}

// The number is passed on unchecked, and is 0 when the message has none. Unlike presetbox_mouseup,
// this sends nothing to stored_out itself.
void preset_storemsg(t_preset *x, t_atom_long n) noexcept
{
    presetbox_store(x, n);
}

// Also passes its number unchecked. Inside this file, -1 is used by unlink_storage to clear the
// slots as a whole.
void preset_clearmsg(t_preset *x, t_atom_long n) noexcept
{
    presetbox_clear(x, n);
}

void preset_clearallmsg(t_preset *x) noexcept
{
    presetbox_clearall(x);
}

// Does not name the box: the symbol is the file type that read_now looks for. It counts only when
// it has exactly four characters, which are tried in both byte orders; with any other length
// read_now uses its usual list of types.
void preset_name(t_preset *x, t_symbol *s) noexcept
{
    x->filetype = s ? s : gensym("");
}

// Comes once the patcher has loaded, when its other boxes exist. read_now makes the same call
// after loading a file.
void preset_loadbang(t_preset *x) noexcept
{
    presetbox_resolve(x);
}

// Turns typed arguments into dictionary entries: the first four atoms become the rectangle and any
// further ones are ignored. With fewer than four nothing is added.
t_atom_long preset_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    if (!d || !av || ac < 4) return 0;
    dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
    dictionary_appendlong(d, gensym("bubblesize"), 8);
    dictionary_appendlong(d, gensym("margin"), 4);
    dictionary_appendlong(d, gensym("spacing"), 2);
    return 0;
}

t_zol_err preset_notify(t_preset *x, t_symbol *s, t_symbol *msg, void *sender,
                        void *data) noexcept
{
    if (sender == x) return jbox_notify(&x->box, s, msg, sender, data);
    // The test for null matters: an unlinked box has a null storage, which a null sender would
    // otherwise match.
    if (sender && sender == x->storage) {
        // Linking again under the same name clears the marks, unless busy is set, and reads the
        // used slots anew. On "free" the pointer is simply dropped, without detaching from an
        // object that is going away; the name stays, so presetbox_linked can find a successor.
        if (msg == gensym("slot_modified")) link_storage(x, x->storage_name);
        else if (msg == gensym("free")) x->storage = nullptr;
        return ZOL_ERR_NONE;
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

// The same presetbox_save serves write_now, so patchers and preset files hold the slots in one
// form.
void *preset_jsave(t_preset *x, t_dictionary *d) noexcept
{
    if (d) presetbox_save(x, d);
    return nullptr;
}

void preset_assist(t_preset *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return;
    // Listed from left to right, the reverse of the order in which preset_new makes the outlets.
    // The two must be changed together.
    static const char *const outlets[] = {"Connect to Objects to Include in a Preset",
                                          "Preset Number When Recalled",
                                          "Connect to Objects to Exclude From a Preset",
                                          "Preset Number When Stored"};
    const char *said = io == ZOL_ASSIST_INLET ? "Store or Recall Presets"
                       : index >= 0 && index < 4 ? outlets[index] : "";
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", said);
}

// The default is text that the attribute parser reads as four numbers: red, green, blue and alpha.
void add_colour(t_class *c, const char *name, size_t offset, const char *label,
                const char *legacy)
{
    module_attr_addcolour(c, name, offset, label);
    class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, legacy);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("embed", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_preset, embed)));
    class_attr_addattr_parse(c, "embed", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "embed", "default", gensym("atom"), 0, "1");
    class_attr_addattr_parse(c, "embed", "category", gensym("symbol"), 0, "Behavior");
    module_attr_setsymbol(c, "embed", "label", gensym("Save Preset in Patcher"));
    t_object *size = attr_offset_new("bubblesize", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_preset, bubblesize));
    // Clips at a minimum of 2 with no maximum. grid_of applies the same minimum when it reads the
    // field.
    attr_addfilter_clip(size, 2, 0, 1, 0);
    class_addattr(c, size);
    // The same default as the one preset_new puts in the field; keep the two equal. The same goes
    // for embed.
    class_attr_addattr_parse(c, "bubblesize", "default", gensym("atom"), 0, "8");
    class_attr_addattr_parse(c, "bubblesize", "category", gensym("symbol"), 0, "Appearance");
    class_attr_addattr_parse(c, "bubblesize", "paint", gensym("long"), 0, "1");
    module_attr_setsymbol(c, "bubblesize", "label", gensym("Slot Size"));
    for (const char *name : {"embed", "bubblesize"})
        class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    add_colour(c, "bgcolor", offsetof(t_preset, bgcolor), "Background Color", ".94 .94 .94 1.");
    add_colour(c, "textcolor", offsetof(t_preset, textcolor), "Text Color", ".5 .5 .5 1.");
    add_colour(c, "stored1", offsetof(t_preset, stored1), "Stored Color", ".412 .412 .412 1.");
    add_colour(c, "active1", offsetof(t_preset, active1), "Active Color", ".79 .83 1. 1.");
    add_colour(c, "emptycolor", offsetof(t_preset, emptycolor), "Empty Color",
               ".83 .83 .83 1.");
    // From here on the colours can come from a style instead of the fields, which is why
    // remember_colours asks for them before each paint.
    class_attr_setstyle(c, "bgcolor");
    class_attr_stylemap(c, "textcolor", "textcolor");
    class_attr_stylemap(c, "stored1", "accentcolor");
    class_attr_stylemap(c, "active1", "color");
    class_attr_stylemap(c, "emptycolor", "elementcolor");
    for (const char *name : {"embed", "bgcolor"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "bgcolor", "preview", gensym("symbol"), 0, "rect_fill");
    class_attr_addattr_parse(c, "textcolor", "preview", gensym("symbol"), 0, "text_number");
    // Has its own getter and setter instead of a field offset, because setting the name has to
    // find and attach an object.
    class_addattr(c, attribute_new("pattrstorage", gensym("symbol"), 0,
                                   module_method(get_storage), module_method(set_storage)));
    module_attr_setsymbol(c, "pattrstorage", "label", gensym("Pattrstorage"));
    class_addattr(c, attribute_new("preset_data", gensym("atom"), 0, module_method(get_data),
                                   module_method(set_data)));
    class_attr_addattr_parse(c, "preset_data", "invisible", gensym("long"), 0, "1");
    for (const char *name : {"active2", "bordercolor", "circlecolor", "clicked1", "clicked2",
                             "margin", "showtrack", "spacing", "stored2"}) {
        // A name the class already has keeps its existing attribute; the others stay known, but
        // hidden, through the obsolete accessors.
        if (class_attr_get(c, gensym(name))) continue;
        class_addattr(c, attribute_new(name, gensym("atom"), 0,
                                       module_method(object_attr_obsolete_getter),
                                       module_method(object_attr_obsolete_setter)));
        class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
    }
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 100. 40.");
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
}

// The argument types must match each handler's parameters, since the casts hide a mismatch from
// the compiler. ZOL_ARG_CANT marks messages that come from the host with raw pointers and cannot
// be sent by a patch cord.
void add_methods(t_class *c)
{
    class_addmethod(c, module_method(preset_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(preset_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(preset_bang), "bang", 0);
    class_addmethod(c, module_method(preset_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(preset_storemsg), "store", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, module_method(preset_clearmsg), "clear", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, module_method(preset_clearallmsg), "clearall", 0);
    class_addmethod(c, module_method(presetbox_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(presetbox_write), "write", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(preset_name), "name", ZOL_ARG_SYM, 0);
    class_addmethod(c, module_method(preset_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(preset_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(preset_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(preset_jsave), "jsave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(preset_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(presetbox_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(presetbox_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(presetbox_mouseup), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(presetbox_mousemove), "mousemove", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(presetbox_mouseleave), "mouseleave", ZOL_ARG_CANT, 0);
}

}  // namespace

// More than a query: when the storage object has gone, it looks the name up again, which can clear
// marks, attach and redraw. If that lookup finds nothing, the name is emptied and later calls
// answer false at once.
bool presetbox_linked(t_preset *x) noexcept
{
    if (!x->storage_name || !x->storage_name->s_name[0]) return false;
    if (x->storage && !object_isnogood(x->storage)) return true;
    return link_storage(x, x->storage_name);
}

// Null for an unlinked box, so callers must test the result, as paint_label does. The number is
// cast because the untyped call passes arguments of pointer size.
t_symbol *presetbox_slotname(t_preset *x, t_atom_long n) noexcept
{
    if (!presetbox_linked(x)) return nullptr;
    return static_cast<t_symbol *>(object_method(x->storage, gensym("slotname_get"),
                                                 reinterpret_cast<void *>(n)));
}

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("preset", module_method(preset_new),
                                      module_method(preset_free), sizeof(t_preset),
                                      ZOL_JBOX_FONTATTR);
    add_methods(c);
    add_attributes(c);
    // Registered only after the methods and attributes have been added, so the class is complete
    // when the first box is made.
    class_register(gensym("box"), c);
    preset_class = c;
    presetbox_slots_initclasses();
}
