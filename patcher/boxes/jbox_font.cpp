// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's font, justification and text atoms, and the font made from its font attributes (a
   box that names no font gets the interface's default family): the font attributes' setters
   (each ends in one font change that stores all four values and revalidates the rectangles),
   the justification codes and the text field bits they map to, the bracket that keeps a box
   fitted to its text across a font or style change, the text colour (the style chain's until
   one is set on the box), the "boxatoms" view of the text atoms and the refresh of the text
   field from them. A font size must be a finite number: anything else is refused, so a NaN can
   never slip past the least size. Main thread, except the text atoms, which the _safe and
   _lockmutex refreshes read under a lock. */
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr double least_size = 4.0;
constexpr double legacy_points = 1.333333333333;  // old files stored pixel sizes

// Old files stored pixel sizes: the size in points, by the font of that name at that size.
// A font that cannot be made leaves the size as it was.
double legacy_size(t_jbox *b, double size)
{
    t_jfont *font = b->b_fontname ? jfont_create(b->b_fontname->s_name, b->b_fontface & 2 ? 1 : 0,
                                                 b->b_fontface & 1 ? 1 : 0, size)
                                  : nullptr;
    if (!font) return size;
    double points = size * legacy_points * jfont_get_heighttopoints(font);
    jfont_destroy(font);
    return points;
}

t_jbox *font_box(void *x)
{
    return static_cast<t_jbox *>(x);
}

// What a text box measures before its font or its style changes, to restore its proportions
// after; kept in the box's obex between the two halves.
struct Measured {
    t_atom_long lines[2];
    double ratio[2];
    char presentation;
};

t_symbol *measurements_key()
{
    static t_symbol *const key = gensym("boxtextmeasurements");  // every font change asks
    return key;
}

// The font change after the value is stored: proportions kept, then revalidated and redrawn.
void font_changed(t_jbox *b, t_symbol *attribute)
{
    // A value the style would serve was set on this box itself.
    if (attribute != gensym("style") && attribute != gensym("parentstyle") &&
        object_attr_isstylebound(&b->b_ob, attribute))
        object_attr_markinherited(&b->b_ob, attribute, 1);
    jbox_textmeasure_restore(b);
    jbox_validaterects(b);
    if (attribute == gensym("textjustification")) jbox_applyjustification(b, b->b_textjustification);
    jbox_redraw(b);
}

t_zol_err fontname_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = font_box(x);
    jbox_textmeasure_save(b);
    b->b_fontname = jbox_atomsymbol(ac, av);
    font_changed(b, gensym("fontname"));
    return ZOL_ERR_NONE;
}

t_zol_err fontface_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = font_box(x);
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    t_atom_long face = 0;
    if (atom_gettype(av) == atomtype_sym) {
        t_symbol *s = atom_getsym(av);
        if (s == gensym("bold")) face = 1;
        else if (s == gensym("italic")) face = 2;
        else if (s == gensym("bold_italic")) face = 3;
    } else {
        face = atom_getlong(av);
    }
    jbox_textmeasure_save(b);
    b->b_fontface = static_cast<char>(face);
    font_changed(b, gensym("fontface"));
    return ZOL_ERR_NONE;
}

t_zol_err fontsize_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = font_box(x);
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    if (atom_gettype(av) != atomtype_long && atom_gettype(av) != atomtype_float)
        return ZOL_ERR_GENERIC;
    double size = 0.0;
    if (jbox_fontsize_rule(b, atom_getfloat(av), &size) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    jbox_textmeasure_save(b);
    b->b_fontsize = size;
    font_changed(b, gensym("fontsize"));
    return ZOL_ERR_NONE;
}

t_symbol *textcolor_name()
{
    static t_symbol *const textcolor = gensym("textcolor");  // read by every box saved
    return textcolor;
}

// A class whose "textcolor" is styleable shows the style chain's colour until one is set on
// the box; the field holds the colour shown either way.
bool follows_chain(t_jbox *b)
{
    static t_symbol *const styleable = gensym("styleable");
    return !(b->b_state & ZOL_JBOX_STATE_TEXTCOLOROWN) &&
           object_attr_attr_getlong(b, textcolor_name(), styleable) != 0;
}

t_zol_err textcolor_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jbox *b = font_box(x);
    double rgba[4];
    if (follows_chain(b) && jbox_textcolor_fromchain(b, rgba)) {
        t_atom atoms[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
        return atom_copytooutarray(4, atoms, ac, av);
    }
    t_object *field = jbox_textfield(b);
    if (!field) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    return object_attr_getvalueof(field, textcolor_name(), ac, av);
}

// A colour set on the box (a file's, a message's, an edit's) is its own from then on.
t_zol_err textcolor_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = font_box(x);
    if (ac < 4 || !av) return ZOL_ERR_NONE;
    b->b_state |= ZOL_JBOX_STATE_TEXTCOLOROWN;
    if (t_object *field = jbox_textfield(b))
        object_attr_setvalueof(field, textcolor_name(), ac, av);
    return ZOL_ERR_NONE;
}

// Text atoms as plain atoms: separators and dollar items become the symbols they are written as.
t_zol_err boxatoms_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jbox *b = font_box(x);
    if (!b->b_binbuf) return ZOL_ERR_GENERIC;
    int32_t count = atombuf_count(b->b_binbuf);
    t_atom *atoms = atombuf_atoms(b->b_binbuf);
    if (count == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(count, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    char text[64];
    for (int32_t i = 0; i < count; ++i) {
        t_atom *out = *av + i;
        const t_atom &in = atoms[i];
        switch (atom_gettype(&in)) {
        case atomtype_semi: atom_setsym(out, gensym(";")); break;
        case atomtype_comma: atom_setsym(out, gensym(",")); break;
        case atomtype_dollar:
            std::snprintf(text, sizeof text, "$%ld ", static_cast<long>(in.a_w.w_long));
            atom_setsym(out, gensym(text));
            break;
        case atomtype_dollsym: {
            std::string name = std::string("$") + in.a_w.w_sym->s_name;
            atom_setsym(out, gensym(name.c_str()));
            break;
        }
        default: *out = in; break;
        }
    }
    return ZOL_ERR_NONE;
}

t_zol_err editactive_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jbox *b = font_box(x);
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    // A field not made yet is not being edited.
    atom_setlong(*av, b->b_textfield ? object_attr_getlong(b->b_textfield, gensym("isediting")) : 0);
    return ZOL_ERR_NONE;
}

t_zol_err textjustification_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = font_box(x);
    if (ac < 1 || !av || atom_gettype(av) != atomtype_long) return ZOL_ERR_GENERIC;
    jbox_textmeasure_save(b);
    jbox_applyjustification(b, atom_getlong(av));
    font_changed(b, gensym("textjustification"));
    return ZOL_ERR_NONE;
}

void write_field_text(t_jbox *b, t_atombuf *atoms)
{
    // Written straight into a string the field copies: a short box text needs no heap.
    try {
        std::string text;
        textwriter_append(text, atombuf_count(atoms), atombuf_atoms(atoms), 0);
        static t_symbol *const settext = gensym("settext");  // every box shown comes here
        jbox_fieldmethod(b->b_textfield, settext, text.c_str());
    } catch (const std::bad_alloc &) {
    }
}

// Without a text field nothing shows the text: only the redraw is asked for. A field not made
// yet takes the atoms as they are then.
void refresh_from(t_jbox *b, t_atombuf *atoms)
{
    if (b->b_textfield) write_field_text(b, atoms);
    if (b->b_useimagebuffer) jbox_redraw(b);
}

}  // namespace

void jbox_textmeasure_save(t_jbox *b) noexcept
{
    if (!b || !(b->b_state & ZOL_JBOX_STATE_READY) ||
        !jbox_answers(&b->b_ob, gensym("measuretext")))
        return;
    t_object *kept = nullptr;
    // An open bracket keeps the first measuring: the proportions before the whole change.
    if (object_obex_lookup(b, measurements_key(), &kept) == ZOL_ERR_NONE && kept) return;
    auto *m = reinterpret_cast<Measured *>(sysmem_newptrclear(sizeof(Measured)));
    if (!m) return;
    object_method(b, gensym("measuretext"), gensym("patching_rect"), &m->lines[0], &m->ratio[0]);
    if (b->b_presentation) {
        m->presentation = 1;
        object_method(b, gensym("measuretext"), gensym("presentation_rect"), &m->lines[1],
                      &m->ratio[1]);
    }
    if (object_obex_storeflags(b, measurements_key(), reinterpret_cast<t_object *>(m),
                               ZOL_OBJ_FLAG_MEMORY) != ZOL_ERR_NONE)
        sysmem_freeptr(m);
}

void jbox_textmeasure_restore(t_jbox *b) noexcept
{
    t_object *kept = nullptr;
    if (!b || object_obex_lookup(b, measurements_key(), &kept) != ZOL_ERR_NONE || !kept) return;
    object_obex_chuck(b, measurements_key());
    auto *m = reinterpret_cast<Measured *>(kept);
    object_method(b, gensym("fontfixwidth"), gensym("patching_rect"),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(m->lines[0])), &m->ratio[0]);
    if (m->presentation)
        object_method(b, gensym("fontfixwidth"), gensym("presentation_rect"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(m->lines[1])), &m->ratio[1]);
    sysmem_freeptr(m);
}

int32_t jbox_textcolor_fromchain(t_jbox *b, double *rgba) noexcept
{
    if (!b || !rgba) return 0;
    t_object *attribute = object_attr_get(&b->b_ob, textcolor_name());
    if (!attribute) return 0;
    t_atom room[4];
    int32_t ac = 4;
    t_atom *av = room;
    t_zol_err err = styleattr_get(b, attribute, &ac, &av);
    if (err != ZOL_ERR_NONE) {
        // A box outside any patcher yet still has the default style behind it.
        t_symbol *key = object_attr_stylemapname(&b->b_ob, textcolor_name());
        ac = 4;
        av = room;
        err = style_getvalue(style_default(), key ? key : textcolor_name(), textcolor_name(),
                             object_classname(&b->b_ob), &ac, &av, &b->b_ob);
    }
    const bool found = err == ZOL_ERR_NONE && av && ac >= 3;
    if (found) {
        for (int i = 0; i < 3; ++i) rgba[i] = atom_getfloat(&av[i]);
        rgba[3] = ac >= 4 ? atom_getfloat(&av[3]) : 1.0;
    }
    if (av && av != room) sysmem_freeptr(av);
    return found ? 1 : 0;
}

void jbox_textcolor_show(t_jbox *b) noexcept
{
    if (!b || !b->b_textfield || !follows_chain(b)) return;
    double want[4], shown[4] = {-1, -1, -1, -1};
    if (!jbox_textcolor_fromchain(b, want)) return;
    object_attr_getdouble_array(b->b_textfield, textcolor_name(), 4, shown);
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && shown[i] == want[i];
    if (!same) object_attr_setdouble_array(b->b_textfield, textcolor_name(), 4, want);
}

int32_t jbox_textcolor_isinherited(t_object *font_box) noexcept
{
    t_jbox *b = jbox_record(font_box);
    return b && follows_chain(b) ? 1 : 0;
}

void jbox_writefieldtext(t_jbox *b) noexcept
{
    if (b && b->b_textfield && b->b_binbuf) write_field_text(b, b->b_binbuf);
}

t_zol_err jbox_fontsize_rule(t_jbox *b, double proposed, double *out) noexcept
{
    if (!b || !out || !std::isfinite(proposed)) return ZOL_ERR_GENERIC;
    t_jpatcher_boxdefaults defaults;
    jpatcher_getboxdefaults(b->b_patcher, &defaults);
    if (b->b_patcher && defaults.fileversion == 0) proposed = legacy_size(b, proposed);
    *out = proposed < least_size ? least_size : proposed;
    return ZOL_ERR_NONE;
}

void jbox_applyjustification(t_jbox *b, t_atom_long code) noexcept
{
    if (!b) return;
    b->b_textjustification = static_cast<char>(code >= 0 && code <= 2 ? code : 0);
    if (!b->b_textfield) return;  // a field made later takes it then
    // Every box made with a text field comes here: the names are interned once.
    static t_symbol *const justification = gensym("justification");
    static t_symbol *const isediting = gensym("isediting");
    static t_symbol *const textchanged = gensym("textchanged");
    auto current = static_cast<int8_t>(object_attr_getlong(b->b_textfield, justification));
    int8_t low = b->b_textjustification == 1 ? 4 : b->b_textjustification == 2 ? 2 : 1;
    object_attr_setlong(b->b_textfield, justification, (current & ~7) | low);
    if (object_attr_getlong(b->b_textfield, isediting))
        object_method(b->b_textfield, textchanged);
}

void jbox_updatetextfield(t_jbox *b) noexcept
{
    if (!b || !b->b_binbuf) return;
    refresh_from(b, b->b_binbuf);
}

void jbox_updatetextfield_safe(t_jbox *b, int32_t lock) noexcept
{
    if (!b || !b->b_binbuf) return;
    if (!lock) return jbox_updatetextfield(b);
    t_atombuf *copy = nullptr;
    critical_enter(nullptr);
    copy = atombuf_new(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf));
    critical_exit(nullptr);
    if (copy) refresh_from(b, copy);
    atombuf_free(copy);
}

void jbox_updatetextfield_lockmutex(t_jbox *b, void *mutex) noexcept
{
    if (!b || !b->b_binbuf) return;
    if (!mutex) return jbox_updatetextfield(b);
    auto lock = static_cast<t_systhread_mutex>(mutex);
    systhread_mutex_lock(lock);
    t_atombuf *copy = atombuf_new(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf));
    systhread_mutex_unlock(lock);
    if (copy) refresh_from(b, copy);
    atombuf_free(copy);
}

void jbox_font_addattributes(t_class *c, int32_t flags) noexcept
{
    const uint32_t f = static_cast<uint32_t>(flags);
    t_symbol *sym = gensym("symbol");
    t_symbol *f64 = gensym("float64");
    t_symbol *chr = gensym("char");
    if (f & (ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FONTATTR)) {
        const int32_t hidden_readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_READABLE |
                                        ZOL_ATTR_USER_NOT_WRITABLE;
        class_addattr(c, attr_offset_new("fontname", sym, 0, nullptr, as_method(fontname_set),
                                         offsetof(t_jbox, b_fontname)));
        class_addattr(c, attr_offset_new("fontface", chr, 0, nullptr, as_method(fontface_set),
                                         offsetof(t_jbox, b_fontface)));
        class_addattr(c, attr_offset_new("fontsize", f64, 0, nullptr, as_method(fontsize_set),
                                         offsetof(t_jbox, b_fontsize)));
        class_addattr(c, attribute_new("textcolor", f64, 0, as_method(textcolor_get),
                                       as_method(textcolor_set)));
        class_addattr(c, attribute_new("boxatoms", gensym("atom"),
                                       ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE,
                                       as_method(boxatoms_get), nullptr));
        class_addattr(c, attribute_new("editactive", chr, hidden_readonly,
                                       as_method(editactive_get), nullptr));
        struct Look {
            const char *name, *label, *style;
        };
        const Look looks[] = {{"fontname", "\"Font Name\"", "font"},
                              {"fontface", "\"Font Style\"", "enumindex"},
                              {"fontsize", "\"Font Size\"", "enum"}};
        for (const Look &l : looks) {
            class_attr_addattr_parse(c, l.name, "label", sym, 0, l.label);
            class_attr_addattr_parse(c, l.name, "category", sym, 0, "Font");
            class_attr_addattr_parse(c, l.name, "style", sym, 0, l.style);
            class_attr_addattr_parse(c, l.name, "save", gensym("long"), 0, "1");
            class_attr_addattr_parse(c, l.name, "paint", gensym("long"), 0, "1");
        }
        class_attr_addattr_parse(c, "fontface", "enumvals", gensym("atom"), 0,
                                 "regular bold italic \"bold italic\"");
        class_attr_addattr_parse(c, "fontsize", "enumvals", gensym("atom"), 0,
                                 "8 9 10 11 12 13 14 16 18 20 24 30 36 48 64 72");
        class_attr_addattr_parse(c, "textcolor", "label", sym, 0, "\"Text Color\"");
        class_attr_addattr_parse(c, "textcolor", "category", sym, 0, "Color");
        class_attr_addattr_parse(c, "textcolor", "style", sym, 0, "rgba");
        class_attr_addattr_parse(c, "textcolor", "paint", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, "textcolor", "save", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, "boxatoms", "invisible", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, "editactive", "invisible", gensym("long"), 0, "1");
    }
    if (f & ZOL_JBOX_TEXTJUSTIFICATIONATTR) {
        class_addattr(c, attr_offset_new("textjustification", chr, 0, nullptr,
                                         as_method(textjustification_set),
                                         offsetof(t_jbox, b_textjustification)));
        class_attr_addattr_parse(c, "textjustification", "label", sym, 0,
                                 "\"Text Justification\"");
        class_attr_addattr_parse(c, "textjustification", "category", sym, 0, "Font");
        class_attr_addattr_parse(c, "textjustification", "style", sym, 0, "enumindex");
        class_attr_addattr_parse(c, "textjustification", "enumvals", gensym("atom"), 0,
                                 "left center right");
        class_attr_addattr_parse(c, "textjustification", "save", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, "textjustification", "paint", gensym("long"), 0, "1");
    }
}

void jbox_fontface_to_weight_slant(t_object *box, int32_t *weight, int32_t *slant) noexcept
{
    static t_symbol *const fontface = gensym("fontface");
    int32_t w = 0, s = 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (box && object_attr_getvalueof(box, fontface, &ac, &av) == ZOL_ERR_NONE && ac > 0 && av) {
        const auto face = static_cast<uint8_t>(atom_getlong(av));  // the low byte alone
        w = face == 1 || face == 3 ? 1 : 0;
        s = face == 2 || face == 3 ? 1 : 0;
    }
    if (av) sysmem_freeptr(av);
    if (weight) *weight = w;
    if (slant) *slant = s;
}

int32_t jbox_get_font_weight(t_object *font_box) noexcept
{
    int32_t weight = 0;
    jbox_fontface_to_weight_slant(font_box, &weight, nullptr);
    return weight;
}

int32_t jbox_get_font_slant(t_object *font_box) noexcept
{
    int32_t slant = 0;
    jbox_fontface_to_weight_slant(font_box, nullptr, &slant);
    return slant;
}

t_jfont *jbox_createfont(t_object *font_box) noexcept
{
    if (!font_box) return nullptr;
    t_symbol *name = jbox_get_fontname(font_box);
    if (!name) name = fontname_default();
    int32_t weight = 0, slant = 0;
    jbox_fontface_to_weight_slant(font_box, &weight, &slant);
    return jfont_create(name->s_name, slant, weight, jbox_get_fontsize(font_box));
}
