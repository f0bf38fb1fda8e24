// SPDX-License-Identifier: GPL-3.0-or-later
/* "entrybox": an editable text area in a patcher. The box's text field does the editing; this
   class configures it, answers its calls and keeps the text as atoms, sent as "text" when
   banged, when an edit is committed (Return or Tab as the attributes say, or focus leaving
   after typing) and, split at a separator, in pieces. Messages set or append the text without
   sending. Text typed but not committed reaches the atoms at the commit, or at "bang" in the
   mode that sends typed text. Messages may come from the scheduler thread: "bang" is taken to
   the main thread, where the field lives. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "entrybox/entrybox.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_fontinfo.h"
#include "zol_inout.h"
#include "zol_jdrag.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_textfield.h"
#include "zol_translation.h"

namespace {

// Set at the end of ext_main and read by entrybox_new to create each box.
t_class *entrybox_class = nullptr;

t_symbol *entrybox_sym(const char *name)
{
    return gensym(name);
}

// Tells whoever is attached to the box, such as a client that stores its value, that the text has
// changed.
void entrybox_modified(t_entrybox *x)
{
    object_notify(x, entrybox_sym("modified"), nullptr);
}

// Keeps the text clear of the border and the rounded corners. With the default border 2 and
// rounding 8 the sides get max(4, 2.67) + 2 - 2 = 4 and top and bottom 3; the rounding starts to
// count above 12. Called again whenever either value changes.
void entrybox_setmargins(t_entrybox *x)
{
    t_object *field = entrybox_field(x);
    if (!field) return;
    const double side = std::max(4.0, x->rounded * 0.3333) + x->border - 2;
    const double edge = x->border + 1;
    textfield_set_textmargins(field, side, edge, side, edge);
}

// The field's switches from the attributes.
void entrybox_configure(t_entrybox *x)
{
    t_object *field = entrybox_field(x);
    if (!field) return;
    textfield_set_autoscroll(field, x->autoscroll);
    textfield_set_readonly(field, x->readonly);
    textfield_set_wordwrap(field, x->wordwrap);
    // The sense is reversed: the attributes say the key enters the text, the field asks whether it
    // may keep the key. With the defaults, keymode 0 and tabmode 1, Return types a line break and
    // Tab commits.
    textfield_set_wantsreturn(field, !x->keymode);
    textfield_set_wantstab(field, !x->tabmode);
    textfield_set_selectallonedit(field, 0);
    // A click in a locked view starts typing: the box is a place to type into.
    textfield_set_editonclick(field, 1);
}

// From another thread the output waits in the low-priority queue, so messages sent right after the
// bang may change the text before it goes out.
void entrybox_bang(t_entrybox *x) noexcept
{
    if (systhread_ismainthread()) entrybox_output(x);
    else defer_low(x, module_method(entrybox_output), nullptr, 0, nullptr);
}

// Replaces the stored text and notifies, without sending anything. The int, float and clear
// messages all come through here with one atom or none.
void entrybox_set(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    entrybox_store(x, ac, av);
    entrybox_modified(x);
}

void entrybox_int(t_entrybox *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    entrybox_set(x, nullptr, 1, &a);
}

void entrybox_float(t_entrybox *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    entrybox_set(x, nullptr, 1, &a);
}

void entrybox_clear(t_entrybox *x) noexcept
{
    entrybox_set(x, nullptr, 0, nullptr);
}

// Gives entrybox_append the argument list that a deferred call is made with.
void entrybox_appendnow(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    entrybox_append(x, ac, av);
}

void entrybox_appendmsg(t_entrybox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av) return;
    // defer takes its count as 16 bits, so longer lists are cut at 32767 atoms. Without the limit
    // 40000 would turn into -25536.
    defer(x, module_method(entrybox_appendnow), s, static_cast<int16_t>(std::min(ac, 32767)), av);
}

void entrybox_drag_set(t_entrybox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Several names dropped together arrive as separate messages with the same serial number. The
    // first one replaces the text and the rest are appended, so dropping a, b and c leaves all
    // three.
    const int32_t pass = serialno();
    if (pass == x->droplast) {
        entrybox_appendmsg(x, s, ac, av);
        return;
    }
    x->droplast = pass;
    entrybox_set(x, s, ac, av);
}

// Commits typed text on request. With nothing typed since the last commit it does nothing;
// otherwise the field is read into the atoms first and the output is left to the queue element,
// which merges repeated requests into one.
void entrybox_enter(t_entrybox *x) noexcept
{
    if (!x->typedpending) return;
    entrybox_takefield(x);
    x->typedpending = 0;
    qelem_set(x->outputqelem);
}

void entrybox_selectnow(t_entrybox *x, t_symbol *, int32_t, t_atom *) noexcept
{
    t_object *patcher = nullptr;
    // The patcher is looked up when the call runs and stays null if the box has none, in which
    // case nothing is selected.
    object_obex_lookup(x, entrybox_sym("#P"), &patcher);
    if (patcher) object_method(patcher, entrybox_sym("selectbox"), x);
}

void entrybox_select(t_entrybox *x) noexcept
{
    defer_low(x, module_method(entrybox_selectnow), nullptr, 0, nullptr);
}

// Deferred half of the "dictionary" message. It owns the reference taken there and gives it back
// at the end, also when the mode is unknown or the text is missing.
void entrybox_dictset(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    auto *d = static_cast<t_dictionary *>(atom_getobj(av));
    if (!d) return;
    t_symbol *mode = nullptr;
    const char *text = nullptr;
    dictionary_getsym(d, entrybox_sym("mode"), &mode);
    t_object *field = entrybox_field(x);
    if (dictionary_getstring(d, entrybox_sym("text"), &text) == ZOL_ERR_NONE && text && field) {
        if (mode == entrybox_sym("set")) {
            textfield_settext(field, text);
        } else if (mode == entrybox_sym("append")) {
            char *now = nullptr;
            t_ptr_size size = 0;
            object_method(field, entrybox_sym("gettextptr"), &now, &size);
            try {
                // The current text is copied out before the field is given the new one, because
                // the pointer belongs to the field and may not outlast the change.
                const std::string joined = std::string(now ? now : "") + text;
                textfield_settext(field, joined.c_str());
            } catch (...) {
                object_error(&x->box.b_ob, "out of memory");
            }
            jbox_redraw(&x->box);
        }
    }
    dictobj_release(d);
}

void entrybox_dictionary(t_entrybox *x, t_symbol *name) noexcept
{
    // The dictionary is retained so that it is still there when the deferred call runs. If that
    // call cannot be queued nobody else will release it, so it is released here.
    t_dictionary *d = name ? dictobj_findregistered_retain(name) : nullptr;
    if (!d) return;
    t_atom a;
    atom_setobj(&a, d);
    if (!defer_low(x, module_method(entrybox_dictset), nullptr, 1, &a)) dictobj_release(d);
}

// Bytes 0..255 of three atoms as a colour.
t_jrgba entrybox_bytes(const t_atom *av)
{
    auto part = [](const t_atom *a) {
        // Out-of-range numbers are clamped before scaling: 300 gives 1.0, -5 gives 0.0 and 51
        // gives 0.2.
        return static_cast<double>(std::clamp<t_atom_long>(atom_getlong(a), 0, 255)) / 255.0;
    };
    return {part(av), part(av + 1), part(av + 2), 1.};
}

void entrybox_frgb(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Takes exactly three numbers and ignores any other count, while entrybox_setrgb needs at
    // least six and ignores the rest.
    if (ac != 3 || !av) return;
    const t_jrgba c = entrybox_bytes(av);
    object_attr_setjrgba(x, entrybox_sym("textcolor"), &c);
}

void entrybox_setrgb(t_entrybox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 6 || !av) return;
    const t_jrgba text = entrybox_bytes(av), back = entrybox_bytes(av + 3);
    const t_jrgba black{0, 0, 0, 1.};
    // Set through the attributes and not straight into the record, so that the attribute system
    // knows of the change and clients are told.
    object_attr_setjrgba(x, entrybox_sym("textcolor"), &text);
    object_attr_setjrgba(x, entrybox_sym("bgcolor"), &back);
    object_attr_setjrgba(x, entrybox_sym("bordercolor"), &black);
}

// Commas and semicolons as the symbols "," and ";", so the atoms can be read back as text.
void entrybox_separators_as_symbols(t_atom *av, int32_t n)
{
    // Works in place, so callers pass a copy of the atoms or their own output array and the box's
    // stored text keeps its real separators.
    for (int32_t i = 0; i < n; ++i) {
        if (atom_gettype(av + i) == atomtype_comma) atom_setsym(av + i, gensym(","));
        else if (atom_gettype(av + i) == atomtype_semi) atom_setsym(av + i, gensym(";"));
    }
}

/* The caller's array, when it passes one, holds *ac atoms: nothing is written past them. */
t_zol_err entrybox_getvalueof(t_entrybox *x, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_NONE;
    std::vector<t_atom> atoms = entrybox_atoms(x);
    // At least one atom, since an empty text is reported as the symbol "<empty>".
    const int32_t want = std::max<int32_t>(static_cast<int32_t>(atoms.size()), 1);
    int32_t room = want;
    if (*av) {
        room = std::min(*ac, want);
    } else {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(want) * sizeof(t_atom)));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    // A caller's array with no room gets a count of 0 and is left untouched.
    if (room <= 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (atoms.empty()) {
        atom_setsym(*av, entrybox_sym("<empty>"));
    } else {
        std::memcpy(*av, atoms.data(), static_cast<size_t>(room) * sizeof(t_atom));
        entrybox_separators_as_symbols(*av, room);
    }
    *ac = room;
    return ZOL_ERR_NONE;
}

t_zol_err entrybox_setvalueof(t_entrybox *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The counterpart of the placeholder from entrybox_getvalueof: a lone "<empty>" restores an
    // empty text and not that word.
    if (ac == 1 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == entrybox_sym("<empty>"))
        entrybox_store(x, 0, nullptr);
    else entrybox_store(x, ac, av);
    // Restoring a value also sends it, unlike "set". The notification that entrybox_set gives is
    // not sent here.
    entrybox_bang(x);
    return ZOL_ERR_NONE;
}

// Adds one line to the preset being gathered: this box, its class name, "set" and the text. The
// text "one two" makes 5 atoms; an empty text makes 3, which clears the box when replayed.
void entrybox_preset(t_entrybox *x) noexcept
try {
    auto *preset = reinterpret_cast<t_binbuf *>(entrybox_sym("_preset")->s_thing);
    if (!preset) return;
    std::vector<t_atom> atoms = entrybox_atoms(x);
    std::vector<t_atom> line(3);
    atom_setobj(&line[0], x);
    atom_setsym(&line[1], entrybox_sym("entrybox"));
    atom_setsym(&line[2], entrybox_sym("set"));
    // A real comma or semicolon atom would split or end the message in the preset, so they go in
    // as plain symbols.
    entrybox_separators_as_symbols(atoms.data(), static_cast<int32_t>(atoms.size()));
    line.insert(line.end(), atoms.begin(), atoms.end());
    binbuf_insert(preset, nullptr, static_cast<int32_t>(line.size()), line.data());
} catch (...) {
    object_error(&x->box.b_ob, "out of memory");
}

void entrybox_assist(t_entrybox *, void *, t_atom_long io, t_atom_long n, char *text) noexcept
{
    if (!text) return;
    static const char *const outlets[] = {
        "Text Output", "ASCII Value of Character Typed", "Item or Character Clicked On",
        "Sends \"textchanged\" when Text is Changed While Typing"};
    // An outlet number outside 0 to 3 gives an empty string and does not read past the table.
    const char *said = io == ZOL_ASSIST_INLET ? "bang Reports Text"
                       : n >= 0 && n < 4      ? outlets[n]
                                              : "";
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", said);
}

t_atom_long entrybox_keyfilter(t_entrybox *x, t_object *, t_atom_long *code, t_atom_long *,
                               t_atom_long *character) noexcept
{
    if (!code) return 0;
    const t_atom_long c = character ? *character : 0;
    // Keys that produce no character, such as the arrows, are reported by their key code instead.
    outlet_int(x->out_key, c ? c : *code);
    return 1;
}

// The word of text around character index (whitespace ends a word); empty when none.
std::string entrybox_word(const char *text, t_atom_long index)
{
    if (!text || index < 0) return {};
    size_t at = 0;
    // The index counts characters but the text is UTF-8, so each step also passes the continuation
    // bytes (10xxxxxx). In "é a" index 2 is the letter a, which lies at byte 3.
    for (t_atom_long i = 0; i < index && text[at]; ++i) {
        ++at;
        while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    if (!text[at] || space(text[at])) return {};
    // Widened both ways to the nearest whitespace: index 5 in "one two" gives bytes 4 to 7, "two".
    // Going byte by byte is fine here, as no byte of a multibyte character equals an ASCII space.
    size_t from = at, to = at;
    while (from > 0 && !space(text[from - 1])) --from;
    while (text[to] && !space(text[to])) ++to;
    return std::string(text + from, to - from);
}

/* The field's press on a character: its index and its code. */
void entrybox_mousedownonchar(t_entrybox *x, t_atom_long index, t_atom_long character) noexcept
{
    if (!x->clickmode) {
        outlet_int(x->out_click, character);
        return;
    }
    char *text = nullptr;
    t_ptr_size size = 0;
    if (t_object *field = entrybox_field(x))
        object_method(field, entrybox_sym("gettextptr"), &text, &size);
    std::string word;
    try {
        word = entrybox_word(text, index);
    } catch (...) {
        return;
    }
    if (word.empty()) {
        outlet_anything(x->out_click, entrybox_sym("nothing"), 0, nullptr);
        return;
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Parsing decides the type: "42" goes out as an int, "4.5" as a float and "dog" as a message
    // of that name. A word that does not parse sends nothing.
    const bool parsed = atom_setparse(&ac, &av, word.c_str()) == ZOL_ERR_NONE && ac > 0 && av;
    // The first atom is copied before the parsed array is freed, and any further atoms are
    // dropped.
    const t_atom first = parsed ? av[0] : t_atom{};
    if (av) sysmem_freeptr(av);
    if (!parsed) return;
    if (atom_gettype(&first) == atomtype_long) outlet_int(x->out_click, atom_getlong(&first));
    else if (atom_gettype(&first) == atomtype_float) outlet_float(x->out_click, atom_getfloat(&first));
    else if (atom_gettype(&first) == atomtype_sym)
        outlet_anything(x->out_click, atom_getsym(&first), 0, nullptr);
}

void *entrybox_mousedown(t_entrybox *, t_object *, t_pt, long) noexcept
{
    return nullptr;
}

t_atom_long entrybox_true(t_entrybox *) noexcept
{
    return 1;
}

void entrybox_textchanged(t_entrybox *x) noexcept
{
    // Only typing is an edit to commit; a text set by a message is announced all the same.
    t_object *field = entrybox_field(x);
    // The two flags end at different times: edited lasts until the focus changes, typedpending
    // until the text is committed. That is how focus loss can tell an edit already sent from one
    // still waiting.
    if (field && object_attr_getlong(field, entrybox_sym("isediting")))
        x->edited = x->typedpending = 1;
    outlet_anything(x->out_changed, entrybox_sym("textchanged"), 0, nullptr);
}

void entrybox_focusgained(t_entrybox *x) noexcept
{
    // Starts a new editing session, so focus gained and lost without typing commits nothing.
    x->edited = 0;
}

void entrybox_focuslost(t_entrybox *x) noexcept
{
    // Reads the field if anything was typed during this focus, but sends only if no commit has
    // happened since the last typing. Text entered with "enter" is therefore not sent twice.
    if (x->edited) {
        entrybox_takefield(x);
        if (x->typedpending) {
            x->typedpending = 0;
            qelem_set(x->outputqelem);
        }
    }
    x->edited = 0;
}

t_atom_long entrybox_acceptsdrag(t_entrybox *x, t_object *drag, t_object *) noexcept
{
    if (!drag) return 0;
    static t_symbol *const message = gensym("drag_jbox_message");
    // Both choices are offered under the same message. The name given last is the method called
    // when the user picks one: "drag_set" replaces the text, "drag_append" adds to it.
    jdrag_add(drag, &x->box.b_ob, message, "Set the text with the dragged name(s)",
              entrybox_sym("drag_set"));
    jdrag_add(drag, &x->box.b_ob, message, "Append the dragged name(s) to the text",
              entrybox_sym("drag_append"));
    return 1;
}

// Hands out the field's own pointer, not a copy, so the caller must not free it. The size is in
// bytes without the terminator, and 0 when there is no text.
void *entrybox_gettextptr(t_entrybox *x, char **text, t_ptr_size *size, char *dirty) noexcept
{
    if (dirty) *dirty = x->privatedirty;
    t_object *field = entrybox_field(x);
    char *got = nullptr;
    t_ptr_size length = 0;
    if (field) object_method(field, entrybox_sym("gettextptr"), &got, &length);
    if (text) *text = got;
    if (size) *size = got ? std::strlen(got) : 0;
    return nullptr;
}

void *entrybox_appendtextptr(t_entrybox *x, const char *text) noexcept
{
    t_object *field = entrybox_field(x);
    if (field && text) object_method(field, entrybox_sym("appendtext"), text);
    // Appending marks the text as changed for the caller that edits through these pointers;
    // entrybox_settextptr clears the mark, since it puts in a fresh text.
    x->privatedirty = 1;
    jbox_redraw(&x->box);
    return nullptr;
}

void *entrybox_settextptr(t_entrybox *x, const char *text, t_atom_long length) noexcept
{
    t_object *field = entrybox_field(x);
    if (field && text && length >= 0) {
        try {
            // The text need not be terminated: at most length bytes are read, fewer if a zero byte
            // comes first. "hello" with length 3 sets "hel".
            const std::string copy(text, strnlen(text, static_cast<size_t>(length)));
            textfield_settext(field, copy.c_str());
        } catch (...) {
            // Returns before the dirty mark is cleared, so the mark still matches the text that
            // stayed.
            return nullptr;  // the text stays as it was
        }
    }
    x->privatedirty = 0;
    jbox_redraw(&x->box);
    return nullptr;
}

t_atom_long entrybox_setprivatedirty(t_entrybox *x, t_atom_long flag) noexcept
{
    // Any nonzero flag is stored as 1, and the stored value is returned.
    x->privatedirty = flag != 0;
    return x->privatedirty;
}

/* Old arguments: corners, a flag word, a font number and size, then the text. */
t_atom_long entrybox_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // At least four atoms are needed for the rectangle. With exactly four, only that is set and
    // the other attributes keep their defaults.
    if (!d || !av || ac < 4) return 0;
    module_stdargs_rect(d, av);
    if (ac < 5) return 0;
    const t_atom_long flags = atom_getlong(av + 4);
    struct Bit {
        const char *name;
        t_atom_long value;
    };
    // Autoscroll and word wrap are stored reversed, a set bit switching them off. Flags 5 turn on
    // readonly and keymode and leave both of those on.
    const Bit bits[] = {
        {"lines", flags >> 16},           {"readonly", flags & 1},
        {"clickmode", (flags >> 1) & 1},  {"keymode", (flags >> 2) & 1},
        {"outputmode", (flags >> 3) & 1}, {"autoscroll", !((flags >> 4) & 1)},
        {"wordwrap", !((flags >> 5) & 1)},
        {"tabmode", (flags >> 15) & 1 ? (flags >> 7) & 1 : 1},
    };
    // Bit 15 says whether bit 7 holds a tab mode; without it the default 1 is used. Flags 0x28000
    // therefore mean 2 lines and tabmode 0.
    for (const Bit &b : bits) dictionary_appendlong(d, gensym(b.name), b.value);
    t_atom_long next = 5;
    // Font number and size are taken only as a pair, so a single remaining atom is read as text.
    if (ac - next >= 2) {
        t_symbol *font = fontinfo_getname(static_cast<int16_t>(atom_getlong(av + next)));
        // A number that names no installed font falls back to Courier.
        dictionary_appendsym(d, gensym("fontname"),
                             font && *font->s_name ? font : gensym("Courier"));
        dictionary_appendfloat(d, gensym("fontsize"), atom_getfloat(av + next + 1));
        next += 2;
    }
    if (next < ac) {
        t_atom_long size = 0;
        char *text = nullptr;
        // What is left is joined into one string, which is allocated for this call and must be
        // freed once the dictionary has it.
        if (atom_gettext(static_cast<int32_t>(ac - next), av + next, &size, &text, 0) ==
                ZOL_ERR_NONE &&
            text) {
            dictionary_appendstring(d, gensym("text"), text);
            sysmem_freeptr(text);
        }
    }
    return 0;
}

t_zol_err entrybox_notify(t_entrybox *x, t_symbol *s, t_symbol *msg, void *sender,
                          void *data) noexcept
{
    // The box is attached to itself in entrybox_new, so changes to its own attributes arrive here.
    // The five that are switches of the field have no setter of their own and reach the field this
    // way.
    if (msg == entrybox_sym("attr_modified") && sender == x && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, entrybox_sym("getname")));
        static const char *const passed[] = {"wordwrap", "readonly", "autoscroll", "keymode",
                                             "tabmode"};
        for (const char *p : passed)
            if (name == entrybox_sym(p)) entrybox_configure(x);
    }
    // Passed on in every case, so that the box's standard handling also sees the changes dealt
    // with above.
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *entrybox_paint(t_entrybox *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE) return nullptr;
    // Read through the attributes at each paint, so a colour that comes from a style is the one
    // drawn.
    object_attr_getjrgba(x, entrybox_sym("bgcolor"), &x->bgcolor);
    object_attr_getjrgba(x, entrybox_sym("bordercolor"), &x->bordercolor);
    const double b = x->border;
    // A stroke is centred on its path, so the shape is moved in by half the border to stay inside
    // the box. With border 2 in a 100 by 50 box it starts at 1, 1 and measures 98 by 48.
    jgraphics_rectangle_rounded(g, b / 2, b / 2, r.width - b, r.height - b, x->rounded,
                                x->rounded);
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    // Keeps the path after filling, because the border is stroked along the same one.
    jgraphics_fill_preserve(g);
    jgraphics_set_line_width(g, b);
    jgraphics_set_source_jrgba(g, &x->bordercolor);
    jgraphics_stroke(g);
    return nullptr;
}

// Attribute setters.

t_zol_err entrybox_setseparator(t_entrybox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The symbol "nothing" stands for no separator; both a missing and an empty argument are
    // turned into it. An argument that is not a symbol is reported and the old separator stays.
    if (ac < 1 || !av) {
        x->separator = entrybox_sym("nothing");
        return ZOL_ERR_NONE;
    }
    if (atom_gettype(av) != atomtype_sym) {
        object_error(&x->box.b_ob, "wrong argument for attribute \"separator\"");
        return ZOL_ERR_NONE;
    }
    t_symbol *s = atom_getsym(av);
    x->separator = s && *s->s_name ? s : entrybox_sym("nothing");
    return ZOL_ERR_NONE;
}

t_zol_err entrybox_setborder(t_entrybox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const double v = atom_getfloat(av);
    // NaN has to be caught before the clamp, which would let it through: both of its comparisons
    // are false.
    if (std::isnan(v)) return ZOL_ERR_NONE;
    x->border = std::clamp(v, 0.0, 1e6);
    entrybox_setmargins(x);
    return ZOL_ERR_NONE;
}

t_zol_err entrybox_setrounded(t_entrybox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t type = atom_gettype(av);
    if (type != atomtype_long && type != atomtype_float) return ZOL_ERR_NONE;
    const double v = atom_getfloat(av);
    if (std::isnan(v)) return ZOL_ERR_NONE;
    // Limited to 0 to 50 and cut to a whole number, so 7.9 becomes 7. The side margins depend on
    // it and are worked out again.
    x->rounded = std::trunc(std::clamp(v, 0.0, 50.0));
    entrybox_setmargins(x);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

t_zol_err entrybox_setoutputmode(t_entrybox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->outputmode = atom_getlong(av) != 0;
    // Text sent as one symbol is not split, so the separator is greyed out in that mode.
    object_attr_setdisabled(x, entrybox_sym("separator"), x->outputmode);
    return ZOL_ERR_NONE;
}

void entrybox_refreshnow(t_entrybox *x) noexcept
{
    if (!x->refreshpending) return;
    // Cleared before the work, so a refresh asked for while this one runs is not mistaken for one
    // already done.
    x->refreshpending = 0;
    entrybox_refresh(x);
}

void *entrybox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_entrybox *>(module_box_new(entrybox_class, 0x10947, ac, av, &d));
    if (!x) return nullptr;
    // "#X" names the most recently made object; entrybox_free clears it if it still points to this
    // box.
    entrybox_sym("#X")->s_thing = &x->box.b_ob;
    x->separator = entrybox_sym("nothing");
    x->box.b_firstin = &x->box.b_ob;
    x->refreshqelem = qelem_new(x, module_method(entrybox_refreshnow));
    x->outputqelem = qelem_new(x, module_method(entrybox_output));
    critical_new(&x->lock);
    // Outlets are made from right to left, so the text outlet, made last, is the leftmost. This
    // matches the numbering in entrybox_assist: 0 text, 1 key, 2 click, 3 changed.
    x->out_changed = outlet_new(x, nullptr);
    x->out_click = outlet_new(x, nullptr);
    x->out_key = intout(x);
    x->out_text = outlet_new(x, nullptr);
    // The defaults go in before the dictionary is processed, so values saved with the patcher
    // replace them.
    x->wordwrap = 1;
    x->autoscroll = 1;
    x->tabmode = 1;
    x->border = 2;
    x->rounded = 8;
    x->bgcolor = {1., 1., 1., 1.};
    x->textcolor = {0., 0., 0., 1.};
    x->bordercolor = {0.5, 0.5, 0.5, 1.};
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    // Comes after the attributes, so the field gets its switches and margins from the final
    // values. The text it was created with is then read into the atoms, and only after that is the
    // box declared ready.
    entrybox_configure(x);
    entrybox_setmargins(x);
    entrybox_takefield(x);
    jbox_ready(&x->box);
    object_attach_byptr(x, x);
    return x;
}

void entrybox_free(t_entrybox *x) noexcept
{
    // Detached first, so that no notification reaches a box that is being taken apart.
    object_detach_byptr(x, x);
    if (entrybox_sym("#X")->s_thing == &x->box.b_ob) entrybox_sym("#X")->s_thing = nullptr;
    // The queue elements go before the box, the lock and the atoms, so no refresh or output still
    // waiting can run on freed data.
    if (x->refreshqelem) qelem_free(x->refreshqelem);
    if (x->outputqelem) qelem_free(x->outputqelem);
    jbox_free(&x->box);
    if (x->lock) critical_free(x->lock);
    if (x->textatoms) sysmem_freeptr(x->textatoms);
}

// A saved attribute at offset of the record, in category, labelled.
void entrybox_attr(t_class *c, const char *name, const char *type, size_t offset, method setter,
                   const char *fallback, const char *label, const char *category,
                   const char *style = nullptr)
{
    // With a null setter the value is written straight to the given offset, so type must match the
    // field in the record.
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, setter,
                                     static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    module_attr_setsymbol(c, name, "label", gensym_tr(label));
    module_attr_setsymbol(c, name, "category", gensym_tr(category));
    if (style) class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, style);
}

void entrybox_colours(t_class *c)
{
    const ModuleColour colours[] = {
        {"bgcolor", "Background Color", "rect_fill", "bgcolor", "brgb", "1. 1. 1. 1.",
         offsetof(t_entrybox, bgcolor)},
        {"textcolor", "Text Color", "text_letter", "textcolor_inverse", nullptr, "0. 0. 0. 1.",
         offsetof(t_entrybox, textcolor)},
        {"bordercolor", "Border Color", "rect_frame", "elementcolor", nullptr, "0.5 0.5 0.5 1.",
         offsetof(t_entrybox, bordercolor)},
    };
    module_attr_addcolours(c, colours, std::size(colours));
    for (const char *name : {"bgcolor", "textcolor"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

void entrybox_attributes(t_class *c)
{
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 100. 50.");
    entrybox_colours(c);
    struct Flag {
        const char *name, *fallback, *label, *category;
        size_t offset;
        bool basic;
    };
    const Flag flags[] = {
        {"wordwrap", "1", "Word Wraparound", "Editing", offsetof(t_entrybox, wordwrap), true},
        {"readonly", "0", "Read-Only", "Editing", offsetof(t_entrybox, readonly), true},
        {"autoscroll", "1", "Automatic Scrolling", "Editing", offsetof(t_entrybox, autoscroll),
         false},
        {"keymode", "0", "Return Enters Text", "Editing", offsetof(t_entrybox, keymode), true},
        {"tabmode", "1", "Tab Enters Text", "Editing", offsetof(t_entrybox, tabmode), false},
    };
    // These get no setter; entrybox_notify carries a change on to the text field.
    for (const Flag &f : flags) {
        entrybox_attr(c, f.name, "char", f.offset, nullptr, f.fallback, f.label, f.category,
                      "onoff");
        if (f.basic) class_attr_addattr_parse(c, f.name, "basic", gensym("long"), 0, "1");
    }
    class_addattr(c, attr_offset_new("lines", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_entrybox, lines)));
    // Only the lower limit is in use: negative values become 0 and there is no upper limit.
    attr_addfilter_clip(class_attr_get(c, gensym("lines")), 0, 0, 1, 0);
    class_attr_addattr_parse(c, "lines", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "lines", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "lines", "style", gensym("symbol"), 0, "text");
    module_attr_setsymbol(c, "lines", "label", gensym_tr("Maximum Lines"));
    module_attr_setsymbol(c, "lines", "category", gensym_tr("Editing"));
    entrybox_attr(c, "outputmode", "char", offsetof(t_entrybox, outputmode),
                  module_method(entrybox_setoutputmode), "0", "Output as One Symbol", "Output",
                  "onoff");
    class_attr_addattr_parse(c, "outputmode", "basic", gensym("long"), 0, "1");
    entrybox_attr(c, "clickmode", "char", offsetof(t_entrybox, clickmode), nullptr, "0",
                  "Click Mode", "Output");
    // The position in the list is the value stored, so 0 is the character and 1 the word, as
    // entrybox_mousedownonchar tests it.
    module_attr_setenum(c, "clickmode", {"Output Character", "Output Word"});
    entrybox_attr(c, "bangmode", "char", offsetof(t_entrybox, bangmode), nullptr, "0",
                  "Bang Mode", "Output");
    module_attr_setenum(c, "bangmode", {"Bang Outputs Typed Text", "Bang Outputs Entered Text"});
    entrybox_attr(c, "separator", "symbol", offsetof(t_entrybox, separator),
                  module_method(entrybox_setseparator), "nothing", "Separator", "Output");
    entrybox_attr(c, "border", "float64", offsetof(t_entrybox, border),
                  module_method(entrybox_setborder), "2", "Border Size", "Appearance");
    entrybox_attr(c, "rounded", "float64", offsetof(t_entrybox, rounded),
                  module_method(entrybox_setrounded), "8", "Roundness of Box Corners",
                  "Appearance");
    // Marked so that a change repaints the box; entrybox_setborder itself only updates the
    // margins.
    for (const char *name : {"border", "rounded"})
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "border", "basic", gensym("long"), 0, "1");
    for (const char *name : {"fontname", "fontface", "fontsize", "textjustification"})
        class_attr_addattr_parse(c, name, "styleable", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
}

void entrybox_methods(t_class *c)
{
    struct Row {
        method m;
        const char *name;
        int32_t type;
    };
    // Names with ZOL_ARG_CANT are called by the application or other objects in C and cannot be
    // sent as messages from a patcher. "<empty>" is bound to clear, so the placeholder for an
    // empty text also works when it arrives as a message.
    const Row rows[] = {
        {module_method(entrybox_bang), "bang", 0},
        {module_method(entrybox_int), "int", ZOL_ARG_LONG},
        {module_method(entrybox_float), "float", ZOL_ARG_FLOAT},
        {module_method(entrybox_set), "list", ZOL_ARG_GIMME},
        {module_method(entrybox_set), "set", ZOL_ARG_GIMME},
        {module_method(entrybox_appendmsg), "append", ZOL_ARG_GIMME},
        {module_method(entrybox_clear), "clear", 0},
        {module_method(entrybox_clear), "<empty>", 0},
        {module_method(entrybox_enter), "enter", 0},
        {module_method(entrybox_select), "select", 0},
        {module_method(entrybox_dictionary), "dictionary", ZOL_ARG_SYM},
        {module_method(entrybox_drag_set), "drag_set", ZOL_ARG_GIMME},
        {module_method(entrybox_appendmsg), "drag_append", ZOL_ARG_GIMME},
        {module_method(entrybox_frgb), "frgb", ZOL_ARG_GIMME},
        {module_method(entrybox_setrgb), "setrgb", ZOL_ARG_GIMME},
        {module_method(entrybox_preset), "preset", 0},
        {module_method(entrybox_getvalueof), "getvalueof", ZOL_ARG_CANT},
        {module_method(entrybox_setvalueof), "setvalueof", ZOL_ARG_CANT},
        {module_method(entrybox_assist), "assist", ZOL_ARG_CANT},
        {module_method(entrybox_keyfilter), "keyfilter", ZOL_ARG_CANT},
        {module_method(entrybox_mousedownonchar), "mousedownonchar", ZOL_ARG_CANT},
        {module_method(entrybox_mousedown), "mousedown", ZOL_ARG_CANT},
        {module_method(entrybox_true), "(mouse)", ZOL_ARG_CANT},
        {module_method(entrybox_true), "(typing)", ZOL_ARG_CANT},
        {module_method(entrybox_textchanged), "textchanged", ZOL_ARG_CANT},
        {module_method(entrybox_focusgained), "focusgained", ZOL_ARG_CANT},
        {module_method(entrybox_focuslost), "focuslost", ZOL_ARG_CANT},
        {module_method(entrybox_acceptsdrag), "acceptsdrag_unlocked", ZOL_ARG_CANT},
        {module_method(entrybox_acceptsdrag), "acceptsdrag_locked", ZOL_ARG_CANT},
        {module_method(entrybox_gettextptr), "gettextptr", ZOL_ARG_CANT},
        {module_method(entrybox_appendtextptr), "appendtextptr", ZOL_ARG_CANT},
        {module_method(entrybox_settextptr), "settextptr", ZOL_ARG_CANT},
        {module_method(entrybox_setprivatedirty), "setprivatedirty", ZOL_ARG_CANT},
        {module_method(entrybox_stdargs), "stdargs", ZOL_ARG_CANT},
        {module_method(entrybox_notify), "notify", ZOL_ARG_CANT},
        {module_method(entrybox_paint), "paint", ZOL_ARG_CANT},
    };
    for (const Row &r : rows) class_addmethod(c, r.m, r.name, r.type, 0);
    for (const char *name : {"(mouse)", "(typing)"})
        if (t_object *m = class_getmethod_object(c, gensym(name)))
            object_attr_setlong(m, gensym("documentable"), 1);
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("entrybox", module_method(entrybox_new),
                                      module_method(entrybox_free), sizeof(t_entrybox), 0x300800);
    // Methods and attributes are added before the class is registered, so the first box made
    // already finds all of them.
    entrybox_methods(c);
    entrybox_attributes(c);
    class_register(gensym("box"), c);
    entrybox_class = c;
}
