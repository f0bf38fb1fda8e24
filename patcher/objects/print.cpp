// SPDX-License-Identifier: GPL-3.0-or-later
/* "print": every message it receives becomes one console line with the object as its source,
   so the console (and a headless run's standard output) shows the print's name beside the
   text. Options put the scheduler time and the time since the previous message in front,
   choose the float precision, and show each text in a popup next to the box. Messages may come
   from any thread: the console queues the line itself; the previous message's time has no
   lock. The popup presenter and the console belong to the layers above and are reached
   through the application's hooks. */
#include <cstddef>
#include <cstdio>
#include <string>

#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "patcher/objects/console_classes_internal.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_inout.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Turns incoming messages into text and posts that text to the console as a line owned by the
// object. The bang, int, float, list and anything methods each format their input and pass it to
// print_text, which adds the optional time prefix, posts the line and shows the popup. The
// dictionary method does the same for its heading but posts the contents directly. Precision, time
// and popup settings live in the object as attributes, registered once by print_setup, which must
// run before an object can be made.
enum Precision { precision_regular = 0, precision_low = 1, precision_high = 2 };

typedef struct print {
    t_object ob;
    t_atom name;          /* symbol, integer or float; the symbol "print" by default */
    char popup;
    char time;
    char deltatime;
    // Holds a Precision value but is stored unchecked as a plain integer: a number outside 0 to 2
    // acts as regular in both text_flags and print_float.
    t_atom_long floatprecision;
    void *presenter;      /* while popup is on, when the layers above made one */
    double last;          /* ms, scheduler time of the previous message */
} t_print;

t_class *print_class = nullptr;

// Picks the formatting flags for atoms inside lists and messages; a lone float goes through
// print_float's own formats instead, so a change of precision has to be made in both places.
int32_t text_flags(const t_print *x)
{
    switch (x->floatprecision) {
    case precision_low: return 66;
    case precision_high: return 34;
    default: return 2;
    }
}

// Renders the atoms as one string, or an empty one when there are none or the conversion fails.
// May throw when memory runs out, so the noexcept callers wrap it in a try.
std::string atoms_text(t_print *x, int32_t ac, t_atom *av)
{
    if (ac <= 0 || !av) return "";
    char *text = nullptr;
    t_atom_long size = 0;
    std::string out;
    if (atom_gettext_precision(ac, av, &size, &text, text_flags(x), -1) == ZOL_ERR_NONE && text)
        out = text;
    // The converter allocates the buffer and this function owns it; out already holds a copy.
    sysmem_freeptr(text);
    return out;
}

// The common end of the message methods. The prefix goes into the console line alone; the popup
// gets the bare text.
void print_text(t_print *x, const std::string &text)
{
    std::string line;
    try {
        // With last at 1000.0 and now at 1250.5, both options give "1250.5 ms 250.5 ms - ", time
        // alone "1250.5 ms - " and deltatime alone "250.5 ms - ".
        if (x->time || x->deltatime) {
            double now = clock_getftime(nullptr);
            char prefix[96];
            if (x->time && x->deltatime)
                std::snprintf(prefix, sizeof prefix, "%.1f ms %.1f ms - ", now, now - x->last);
            else
                std::snprintf(prefix, sizeof prefix, "%.1f ms - ", x->time ? now : now - x->last);
            // Set after the prefix is built, since the difference needs the old value. It moves
            // only while time or deltatime is on, so messages printed with both off are not
            // counted as the previous one.
            x->last = now;
            line = prefix;
        }
        line += text;
    } catch (...) {
        return;  // out of memory: the message is lost, as a cut line would be
    }
    object_poststring(&x->ob, POST_KIND_POST, POST_FLAGS_LINE, line.c_str());
    // Both are tested because popup can be on with no presenter, when popup_new answered null.
    if (x->popup && x->presenter) console_hooks.popup_show(x->presenter, &x->ob, text.c_str());
}

void *print_bang(t_print *x) noexcept
{
    print_text(x, "bang");
    return nullptr;
}

void *print_int(t_print *x, t_atom_long n) noexcept
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
    print_text(x, text);
    return nullptr;
}

void *print_float(t_print *x, double f) noexcept
{
    // For 0.5 this gives "0.50" at low, "0.500000" at regular and "0.500000000000" at high.
    const char *format = x->floatprecision == precision_low    ? "%.2f"
                         : x->floatprecision == precision_high ? "%.12f"
                                                               : "%f";
    // At most a sign, 309 digits, the point and 12 decimals: 323 characters and the terminator.
    char text[400];  // the widest double with 12 decimals fits
    std::snprintf(text, sizeof text, format, f);
    print_text(x, text);
    return nullptr;
}

// An empty list still posts a line, with empty text. An exception must not leave a noexcept
// method, as that would end the process; the message is dropped instead.
void *print_list(t_print *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        print_text(x, atoms_text(x, ac, av));
    } catch (...) {
    }
    return nullptr;
}

void *print_anything(t_print *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    try {
        std::string text = s->s_name;
        // The space is added only with arguments, so "foo" prints as "foo" and "foo 1 2" as "foo 1
        // 2", with no trailing blank.
        if (ac > 0) text.append(" ").append(atoms_text(x, ac, av));
        print_text(x, text);
    } catch (...) {
    }
    return nullptr;
}

// Posts a heading with the name, then the contents. The heading appears even when no dictionary is
// registered under that name.
void *print_dictionary(t_print *x, t_symbol *name) noexcept
{
    t_dictionary *d = dictobj_findregistered_retain(name);
    char text[POST_TEXT_SIZE];
    std::snprintf(text, sizeof text, "dictionary %s", name->s_name);
    print_text(x, text);
    if (d) {
        char *dump = nullptr;
        // Posted without print_text, so the contents carry no time prefix and open no popup.
        if (dictionary_dumptext(d, &dump) == ZOL_ERR_NONE && *dump)  // nothing for an empty one
            object_poststring(&x->ob, POST_KIND_POST, POST_FLAGS_DICTIONARY, dump);
        sysmem_freeptr(dump);
        // Balances the retain made by the lookup above.
        dictobj_release(d);
    }
    return nullptr;
}

// Answers the name to show beside the text. The default "print" becomes the empty symbol, also
// when it was typed as the argument; a numeric name such as 5 becomes the symbol "5".
void *print_postname(t_print *x, t_symbol **out) noexcept
{
    if (!out) return nullptr;
    static t_symbol *const print_name = gensym("print");
    t_atom *a = &x->name;
    if (atom_gettype(a) == atomtype_sym) {
        *out = atom_getsym(a) == print_name ? gensym("") : atom_getsym(a);
        return nullptr;
    }
    char *text = nullptr;
    t_atom_long size = 0;
    *out = gensym("");
    if (atom_gettext(1, a, &size, &text, 2) == ZOL_ERR_NONE && text) *out = gensym(text);
    sysmem_freeptr(text);
    return nullptr;
}

void *print_assist(t_print *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) strformat_tr(text, " Anything to be Printed in Zol Window");
    return nullptr;
}

void *print_dblclick(t_print *) noexcept
{
    console_hooks.console_open(nullptr, nullptr);
    return nullptr;
}

// Offers one menu item. The array is handed over through items and not freed here; if it can't be
// allocated, neither output is written.
void *print_enumerate(t_print *, int32_t *count, t_symbol ***items) noexcept
{
    if (!count || !items) return nullptr;
    auto **made = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    if (!made) return nullptr;
    made[0] = symbol_tr(gensym("Show Output"));
    *items = made;
    *count = 1;
    return nullptr;
}

// Unlike a double-click, which passes nulls, this hands the console the object and the patcher it
// sits in.
void *print_itemchosen(t_print *x) noexcept
{
    t_object *patcher = nullptr;
    object_obex_lookup(&x->ob, gensym("#P"), &patcher);
    console_hooks.console_open(patcher, &x->ob);
    return nullptr;
}

// Setter of the popup attribute, which keeps the presenter in step with the flag: made on turning
// on, freed on turning off. No argument means off.
t_zol_err popup_set(t_print *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    char on = ac > 0 && av && atom_getlong(av) != 0;
    // Any nonzero value counts as on, so 5 while popup is 1 changes nothing. Without this return,
    // a repeated on would overwrite the presenter and lose the earlier one.
    if (on == (x->popup != 0)) return ZOL_ERR_NONE;
    x->popup = on;
    if (on) {
        x->presenter = console_hooks.popup_new();
    } else if (x->presenter) {
        console_hooks.popup_free(x->presenter);
        x->presenter = nullptr;
    }
    return ZOL_ERR_NONE;
}

void *print_free(t_print *x) noexcept
{
    if (x->presenter) console_hooks.popup_free(x->presenter);
    x->presenter = nullptr;
    return nullptr;
}

// True for "@time", false for a lone "@" and for numbers, which can therefore serve as names.
bool is_attribute_argument(const t_atom *a)
{
    if (atom_gettype(a) != atomtype_sym) return false;
    const char *text = atom_getsym(a)->s_name;
    return text[0] == '@' && text[1] != '\0';
}

void *print_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_print *>(object_alloc(print_class));
    if (!x) return nullptr;
    atom_setsym(&x->name, gensym("print"));
    // "print foo @time 1" is named foo, while "print @time 1" keeps the default set above.
    if (ac > 0 && !is_attribute_argument(av)) x->name = av[0];
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

// Without a setter the value is stored straight at offset, so type must match the field's width:
// "char" for the switches, "long" for floatprecision.
void add_attribute(t_class *c, const char *name, const char *type, size_t offset,
                   const char *label, method setter = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, setter, offset));
    class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    class_attr_addattr_format(c, name, "category", gensym("symbol"), 0, "s",
                              symbol_tr(gensym("Behavior")));
    class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s",
                              symbol_tr(gensym(label)));
}

}  // namespace

void print_setup(void) noexcept
{
    if (print_class) return;
    t_class *c = class_new("print", as_method(print_new), as_method(print_free),
                           sizeof(t_print), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(print_bang), "bang", 0);
    class_addmethod(c, as_method(print_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(print_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(print_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(print_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(print_dictionary), "dictionary", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(print_postname), "postname", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(print_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(print_dblclick), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(print_enumerate), "objectspecific_enumerate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(print_itemchosen), "objectspecific_itemchosen", ZOL_ARG_CANT,
                    0);
    add_attribute(c, "popup", "char", offsetof(t_print, popup), "Popup When Message Received",
                  as_method(popup_set));
    class_attr_addattr_parse(c, "popup", "style", gensym("symbol"), 0, "onoff");
    add_attribute(c, "time", "char", offsetof(t_print, time), "Print Message Time");
    class_attr_addattr_parse(c, "time", "style", gensym("symbol"), 0, "onoff");
    add_attribute(c, "deltatime", "char", offsetof(t_print, deltatime),
                  "Print Time Between Messages");
    class_attr_addattr_parse(c, "deltatime", "style", gensym("symbol"), 0, "onoff");
    add_attribute(c, "floatprecision", "long", offsetof(t_print, floatprecision),
                  "Float Precision");
    class_attr_addattr_parse(c, "floatprecision", "style", gensym("symbol"), 0, "enumindex");
    // The labels stand in the order of the Precision values, 0 to 2; reordering one without the
    // other would make the menu choose the wrong format.
    class_attr_addattr_format(c, "floatprecision", "enumvals", gensym("atom"), 0, "sss",
                              symbol_tr(gensym("regular")), symbol_tr(gensym("low")),
                              symbol_tr(gensym("high")));
    class_register(gensym("box"), c);
    print_class = c;
}
