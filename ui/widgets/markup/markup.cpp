// SPDX-License-Identifier: GPL-3.0-or-later
/* The markup box. The view owns each component from "setcontainedcomponent" on; the box keeps
   a safe pointer to the newest one. The box owns its element table and the definitions in it
   (kernel objects, freed by the table). The text is guarded by the box's lock, since messages
   may change it on any thread; everything that touches a component runs on the main thread. */
#include "ui/widgets/markup/markup.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "app/shell/receiver/receiver_links.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_translation.h"

namespace {
namespace markup_local {

// Implements a box that stores marked-up text, renders it into a MarkupComponent and turns a
// clicked link into a message. Messages such as "set" and the text attribute replace the stored
// string and call markup_render, which draws at once on the main thread and sets a queue element
// elsewhere. render_now hands a temporary layout object the component, the styles, the text and
// the element table, then parses. A click comes back as "action" and goes to a receiver, a
// listener object or the outlet. The functions at the end tie all this to message and attribute
// names and must run before a box is made.
constexpr int32_t markup_box_flags = 67;
constexpr int32_t text_flags_default = 0, text_flags_unquoted = 2;

// The kernel allocates this by size and runs no constructors, so members that need one (the safe
// pointer and the mutex) are held by pointer, made in markup_new and deleted in markup_free. The
// t_jbox has to stay first, because the same address is used as a t_object and as a t_markup.
typedef struct markup {
    t_jbox box;
    juce::Component::SafePointer<MarkupComponent> *component;  // the view owns it
    t_outlet *outlet;
    int32_t border;
    char *text;
    t_jrgba textcolor;
    t_jrgba linkcolor;
    t_jrgba bgcolor;
    // Not freed by the box. It is used together with listenermessage; when either is null the
    // link's message goes to the outlet.
    t_object *listener;
    t_symbol *listenermessage;
    int32_t justification;
    // The attribute code reads and writes this and the following char fields by offset as "char",
    // so a change of type here needs the same change in add_attributes.
    char linkunderline;
    char linkbold;
    char preservehref;
    char noviewport;
    char evaluatehref;
    t_hashtab *elements;
    std::mutex *lock;   // guards text
    t_qelem *renderer;  // renders on the main thread for other threads
} t_markup;

t_class *markup_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Null before a view has asked for a component and again once the view has deleted it, so each
// caller checks the result.
MarkupComponent *component_of(t_markup *x)
{
    return x->component ? x->component->getComponent() : nullptr;
}

// Gives back a copy so that the caller works on the text without holding the lock. The mutex is
// not recursive: calling this while holding it would deadlock.
std::string text_of(t_markup *x)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    return x->text ? std::string(x->text) : std::string();
}

// An empty text still counts as text; the answer is false only while nothing has been stored.
bool has_text(t_markup *x)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    return x->text != nullptr;
}

// Replaces the text with a copy of the given bytes.
void store_text(t_markup *x, const char *text, size_t length)
{
    // The copy is made before the lock is taken, which keeps the lock short and leaves the old
    // text in place when there is no memory.
    auto *made = reinterpret_cast<char *>(sysmem_newptr(t_ptr_size(length + 1)));
    if (!made) return;
    if (length) std::memcpy(made, text, length);
    made[length] = 0;
    std::lock_guard<std::mutex> hold(*x->lock);
    if (x->text) sysmem_freeptr(x->text);
    x->text = made;
}

void store_text(t_markup *x, const std::string &text)
{
    store_text(x, text.data(), text.size());
}

// The atoms as one line of text (the kernel's conversion); empty for none.
std::string atoms_text(int32_t ac, t_atom *av, int32_t flags)
{
    if (ac <= 0 || !av) return {};
    t_atom_long size = 0;
    char *text = nullptr;
    // The conversion hands back a buffer that belongs to this function, so it is copied and freed
    // below.
    if (atom_gettext(ac, av, &size, &text, flags) != ZOL_ERR_NONE || !text) return {};
    std::string out(text);
    sysmem_freeptr(text);
    return out;
}

void apply_justification(t_markup *x)
{
    MarkupComponent *c = component_of(x);
    if (!c) return;
    const int flags = markup_justificationflags(x->justification);
    // Rendering comes through here each time, so flags that are already set are not set again.
    if (flags != c->getText().getJustification()) c->getText().setJustification(flags);
}

// Reads the line number and the error text from the layout object, so it has to be called before
// that object is freed.
void post_parse_error(t_markup *x, t_object *layout, const std::string &text)
{
    object_error(&x->box.b_ob, "parsing error at line %d: %s", int(layout_errorline(layout)),
                 layout_errortext(layout));
    const std::string wrapped = "<foo>" + text + "</foo>";
    object_error(&x->box.b_ob, "text: %s", wrapped.c_str());
}

// Makes a fresh layout object for each rendering and feeds it the component, colours,
// justification, font and link style before the text, so that parsing starts with all of them
// known. Does nothing without a component or a stored text. Main thread only.
void render_now(t_markup *x)
{
    MarkupComponent *c = component_of(x);
    if (!c || !has_text(x)) return;
    // This copy stays alive until the layout object is freed, so the pointer given to
    // "initparsing" remains valid through "parse" even if another thread replaces the stored text
    // meanwhile.
    const std::string text = text_of(x);
    layout_initclass();
    auto *layout = static_cast<t_object *>(object_new(sym("nobox"), sym("layout")));
    if (!layout) return;
    object_method(layout, sym("setcomponent"), c);
    object_method(layout, sym("setbgcolor"), &x->bgcolor);
    object_method(layout, sym("setjustification"),
                  reinterpret_cast<void *>(t_ptr_int{x->justification}));
    apply_justification(x);
    t_symbol *face = object_attr_getsym(x, sym("fontname"));
    // The size travels as a whole number in a pointer-sized argument, so its fraction is dropped:
    // 12.7 becomes 12.
    const t_ptr_int size = t_ptr_int(object_attr_getfloat(x, sym("fontsize")));
    object_method(layout, sym("setinitialfont"), face, reinterpret_cast<void *>(size),
                  &x->textcolor);
    object_method(layout, sym("setlinkstyle"),
                  reinterpret_cast<void *>(t_ptr_int{x->linkbold != 0}),
                  reinterpret_cast<void *>(t_ptr_int{x->linkunderline != 0}), &x->linkcolor);
    object_method(layout, sym("initparsing"), text.c_str(), x->elements);
    const bool parsed = object_method(layout, sym("parse")) != nullptr;
    // The component's size has not changed, so the layout of the new content is asked for
    // directly. This happens after a failed parse too.
    c->resized();
    if (parsed) {
        c->repaint();
        jbox_redraw(&x->box);
    } else {
        post_parse_error(x, layout, text);
    }
    object_free(layout);
}

// Off the main thread the text has changed already; the rendering follows there.
void markup_render(t_markup *x)
{
    // render_now reads the text when it runs, so a queued rendering shows what is stored by then
    // and not what was stored at this call.
    if (systhread_ismainthread())
        render_now(x);
    else if (x->renderer)
        qelem_set(x->renderer);
}

// Renders the stored text again, which also brings in changes that do not render by themselves,
// such as "appendset" and "define_element".
void *markup_bang(t_markup *x) noexcept
{
    markup_render(x);
    return nullptr;
}

void *markup_set(t_markup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        // With no atoms this stores an empty text and not null, so has_text stays true and the
        // rendering still takes place.
        store_text(x, atoms_text(ac, av, text_flags_default));
    } catch (...) {
        // An exception must not leave a noexcept function, since that would end the process;
        // running out of memory therefore ends the message without rendering.
        return nullptr;
    }
    markup_render(x);
    return nullptr;
}

// True when something was appended. Read and replaced under one hold of the lock, so two
// threads appending at once both keep their words.
bool append_atoms(t_markup *x, int32_t ac, t_atom *av)
{
    // The atoms are converted before the lock is taken, so no kernel conversion runs while it is
    // held.
    const std::string more = atoms_text(ac, av, text_flags_unquoted);
    if (more.empty()) return false;
    std::lock_guard<std::mutex> hold(*x->lock);
    const size_t old = x->text ? std::strlen(x->text) : 0;
    // Room for the old text, a space, the new words and the closing zero: "ab" and "cd" need 2 + 1
    // + 2 + 1 = 6 bytes. The space is written even when the old text is empty.
    auto *made = reinterpret_cast<char *>(sysmem_newptr(t_ptr_size(old + 1 + more.size() + 1)));
    if (!made) return false;
    if (old) std::memcpy(made, x->text, old);
    made[old] = ' ';
    std::memcpy(made + old + 1, more.c_str(), more.size() + 1);
    if (x->text) sysmem_freeptr(x->text);
    x->text = made;
    return true;
}

// Adds words without rendering, so a long text can be built in several messages and shown by one
// "bang" or a last "append".
void *markup_appendset(t_markup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        append_atoms(x, ac, av);
    } catch (...) {
    }
    return nullptr;
}

void *markup_append(t_markup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    bool appended = false;
    try {
        appended = append_atoms(x, ac, av);
    } catch (...) {
    }
    // An empty message or a failed allocation leaves the text as it was, and then there is nothing
    // new to draw.
    if (appended) markup_render(x);
    return nullptr;
}

// Takes a plain C string, for callers in code; markup_prepend converts its atoms and ends here. A
// null text is read as empty.
void *markup_prepend2(t_markup *x, const char *text) noexcept
{
    try {
        const std::string old = text_of(x);
        std::string made = text ? text : "";
        // "ab" put before "cd" gives "ab cd"; with no old text the space is left out.
        if (!old.empty()) made += " " + old;
        store_text(x, made);
    } catch (...) {
        return nullptr;
    }
    markup_render(x);
    return nullptr;
}

void *markup_prepend(t_markup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        const std::string text = atoms_text(ac, av, text_flags_unquoted);
        return markup_prepend2(x, text.c_str());
    } catch (...) {
    }
    return nullptr;
}

void *markup_escapedtext(t_markup *, const char *text, char **out) noexcept
{
    // The buffer comes from markup_escapetext and passes to the caller, who frees it with
    // sysmem_freeptr; it is null when memory ran out. Without an out pointer nothing is allocated.
    if (out) *out = markup_escapetext(text);
    return nullptr;
}

// A symbol's name or a string object's text; null for anything else.
const char *text_atom(const t_atom *a)
{
    if (!a) return nullptr;
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a)->s_name;
    // The type and the pointer are checked before the class name is asked, and the class name
    // before the cast. The text returned belongs to the string object and lasts no longer than it
    // does unchanged.
    if (atom_gettype(a) == atomtype_obj && atom_getobj(a) &&
        object_classname(atom_getobj(a)) == sym("string"))
        return string_getptr(static_cast<t_string *>(atom_getobj(a)));
    return nullptr;
}

// Arguments in order: tag name, message, link, bold, italic, underline, colour. The first five are
// required, the last two may be left out. The atoms b, %s, 0, 1, 0 define a bold element "b" that
// is no link. Existing text is not rendered again.
void *markup_define_element(t_markup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 5 || !av) {
        object_error(&x->box.b_ob, "not enough arguments for define_element");
        return nullptr;
    }
    const char *name = text_atom(&av[0]);
    const char *message = text_atom(&av[1]);
    t_symbol *tag = gensym(name ? name : "");
    // Reads any non-zero number as 1 and a missing argument as 0, so a message of five atoms gets
    // no underline.
    auto flag = [&](int32_t i) { return i < ac ? long(atom_getlong(&av[i]) != 0) : 0L; };
    t_jrgba colour = {0, 0, 0, 0};
    // A number (or anything else that is no text) reads as the empty text: opaque black.
    if (ac >= 7) colour = markup_parsecolour(text_atom(&av[6]) ? text_atom(&av[6]) : "");
    t_markup_element *e = markup_element_new(tag, message ? message : "", flag(2), flag(3), flag(4),
                                             flag(5), ac >= 7 ? &colour : nullptr);
    if (!e || !x->elements) {
        // Until it is stored in the table the definition belongs to this function, which must free
        // it itself.
        if (e) object_free(e);
        return nullptr;
    }
    hashtab_store(x->elements, tag, &e->ob);  // frees a definition it replaces
    return nullptr;
}

// An element with this name is taken out of the table; text already on screen keeps its look until
// the next rendering.
void *markup_undefine_element(t_markup *x, t_symbol *name) noexcept
{
    if (x->elements && name) hashtab_delete(x->elements, name);
    return nullptr;
}

// A message to a receiver named by a symbol: the application object only through the link
// allow-list, any other bound object directly; an unbound name does nothing.
void send_to_receiver(t_symbol *receiver, int32_t ac, t_atom *av)
{
    if (!receiver || ac < 1) return;
    // A leading symbol is the message name and is not passed on as an argument. Without one the
    // name comes from the data and all atoms are arguments: 1 2 goes out as "list" with both, a
    // lone 1.5 as "float" with that number.
    const bool named = atom_gettype(av) == atomtype_sym;
    const int32_t skip = named ? 1 : 0;
    t_symbol *selector = named                                ? atom_getsym(av)
                         : ac > 1                             ? sym("list")
                         : atom_gettype(av) == atomtype_float ? sym("float")
                                                              : sym("int");
    if (receiver == sym("zol")) {
        receiver_runlinkmessage(selector, ac - skip, av + skip);
        return;
    }
    if (t_object *bound = receiver->s_thing)
        object_method_typed(bound, selector, ac - skip, av + skip, nullptr);
}

// Message text: ";" starts a message to the receiver the next symbol names, "," separates
// messages to the same receiver; messages before the first ";" have no receiver.
void evaluate(int32_t ac, t_atom *av)
{
    t_symbol *receiver = nullptr;
    int32_t start = 0;
    // Runs one step past the last atom, where a semicolon is assumed, so that the last message is
    // sent without a separator after it. For ; a 1 , 2 the receiver becomes a at the first step,
    // then "int" 1 is sent at the comma and "int" 2 at the assumed end.
    for (int32_t i = 0; i <= ac; ++i) {
        const short type = i < ac ? atom_gettype(&av[i]) : short(atomtype_semi);
        if (type != atomtype_semi && type != atomtype_comma) continue;
        // Two separators in a row enclose no atoms, and nothing is sent for them.
        if (i > start) send_to_receiver(receiver, i - start, av + start);
        start = i + 1;
        if (type == atomtype_semi && i + 1 < ac) {
            // A number after the semicolon names no receiver: the atom is skipped and the messages
            // up to the next semicolon are dropped by send_to_receiver.
            receiver = atom_gettype(&av[i + 1]) == atomtype_sym ? atom_getsym(&av[i + 1]) : nullptr;
            start = i + 2;
            ++i;
        }
    }
}

// Parses text into atoms and owns the array, freeing it on each way out of the block that holds
// it. Copying is forbidden because two owners would free the same array.
struct Atoms {
    int32_t ac = 0;
    t_atom *av = nullptr;
    explicit Atoms(const char *text)
    {
        // A failed parse or a missing array both read as zero atoms, so users need to check ac
        // alone.
        if (atom_setparse(&ac, &av, text ? text : "") != ZOL_ERR_NONE) ac = 0;
        if (!av) ac = 0;
    }
    ~Atoms()
    {
        if (av) sysmem_freeptr(av);
    }
    Atoms(const Atoms &) = delete;
    Atoms &operator=(const Atoms &) = delete;
};

// Chooses the outlet call by the first atom: a symbol becomes the message name with the rest as
// arguments, several atoms starting otherwise become a list, and a single number goes out as float
// or int. Any other single atom is not sent.
void send_out(t_markup *x, int32_t ac, t_atom *av)
{
    if (ac < 1) return;
    const short type = atom_gettype(av);
    if (type == atomtype_sym)
        outlet_anything(x->outlet, atom_getsym(av), int16_t(ac - 1), av + 1);
    else if (ac > 1)
        outlet_list(x->outlet, nullptr, int16_t(ac), av);
    else if (type == atomtype_float)
        outlet_float(x->outlet, atom_getfloat(av));
    else if (type == atomtype_long)
        outlet_int(x->outlet, atom_getlong(av));
}

// Receives the target of a clicked link from MarkupComponent. evaluatehref is looked at first and
// so wins over preservehref; with both off the target is parsed as a message.
void *markup_action(t_markup *x, const char *target) noexcept
{
    const char *t = target ? target : "";
    if (x->evaluatehref) {
        Atoms outer(t);
        if (outer.ac < 3) return nullptr;
        // The third atom holds the real message as text, so it is parsed a second time and its own
        // semicolons and commas are then obeyed. If it is not a symbol, the empty text gives no
        // atoms and nothing is sent.
        const char *inner_text =
            atom_gettype(&outer.av[2]) == atomtype_sym ? atom_getsym(&outer.av[2])->s_name : "";
        Atoms inner(inner_text);
        evaluate(inner.ac, inner.av);
        return nullptr;
    }
    // The target goes out whole and unparsed, as one symbol or as the listener's string argument,
    // so spaces and punctuation in it survive.
    if (x->preservehref) {
        if (x->listener && x->listenermessage)
            object_method(x->listener, x->listenermessage, t);
        else
            outlet_anything(x->outlet, gensym(t), 0, nullptr);
        return nullptr;
    }
    Atoms atoms(t);
    if (atoms.ac < 1) return nullptr;
    if (atom_gettype(atoms.av) != atomtype_semi) {
        // The listener gets the count and the atoms. The array is freed when this function
        // returns, so a listener that wants to keep the atoms must copy them.
        if (x->listener && x->listenermessage)
            object_method(x->listener, x->listenermessage,
                          reinterpret_cast<void *>(t_ptr_int{atoms.ac}), atoms.av);
        else
            send_out(x, atoms.ac, atoms.av);
        return nullptr;
    }
    // The target "; foo bar 1" gives four atoms: the semicolon, the receiver foo, and two that are
    // sent to it as message "bar" with argument 1. Unlike in evaluate, commas are not split here.
    if (atoms.ac >= 3 && atom_gettype(&atoms.av[1]) == atomtype_sym)
        send_to_receiver(atom_getsym(&atoms.av[1]), atoms.ac - 2, atoms.av + 2);
    return nullptr;
}

// Answers for "text" alone; any other name returns -1, and null means success. The pointer given
// out is the box's own buffer: the caller must not free it, and it ends with the next change of
// the text.
void *markup_getattrtext(t_markup *x, t_symbol *name, t_atom_long *length,
                         const char **text) noexcept
{
    if (name != sym("text")) return reinterpret_cast<void *>(t_ptr_int{-1});
    std::lock_guard<std::mutex> hold(*x->lock);
    if (text) *text = x->text ? x->text : "";
    if (length) *length = x->text ? t_atom_long(std::strlen(x->text)) : 0;
    return nullptr;
}

t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, sym("getname"))) : nullptr;
}

// Names the attributes whose values go into the layout object and so need a new rendering when
// they change. Attributes with setters of their own, such as border and justification, are left to
// those setters.
bool repaints(t_symbol *name)
{
    static const char *const painted[] = {"bgcolor",  "textcolor", "linkcolor", "linkunderline",
                                          "linkbold", "fontname",  "fontsize",  "fontface"};
    for (const char *p : painted)
        if (name == sym(p)) return true;
    return false;
}

void *markup_notify(t_markup *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    // The sender is compared with the box because notifications can come from other objects; the
    // attribute's name is asked only for a change of the box itself.
    if (msg == sym("attr_modified") && sender == x && repaints(attribute_name(data)))
        markup_render(x);
    // Passed on in every case, after the box's own handling, so that the base box sees the
    // notification too.
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

void *markup_newpatcherview(t_markup *x, t_object *view) noexcept
{
    // Only a view that understands both messages is given a component, since the second of them is
    // what hands the component over.
    if (!view || !x->component || !zgetfn(view, sym("getcomponent")) ||
        !zgetfn(view, sym("setcontainedcomponent")))
        return nullptr;
    juce::Component *canvas = nullptr;  // asked as the view expects; the box keeps its own
    object_method(view, sym("getcomponent"), &canvas);
    try {
        // noviewport is read here and nowhere else, so changing it affects the next component and
        // not one already made. Until release() the unique_ptr deletes the component if something
        // throws.
        auto made = std::make_unique<MarkupComponent>(&x->box.b_ob, x->noviewport == 0);
        made->setVisible(true);
        made->setBorder(int(x->border));
        *x->component = made.get();
        // Ownership moves to the view with this call. The safe pointer was set first, because
        // release() empties made.
        object_method(view, sym("setcontainedcomponent"), x, made.release());
    } catch (...) {
        return nullptr;
    }
    // A text that arrived before there was a component, for example from the saved dictionary,
    // gets its first rendering here.
    if (has_text(x)) markup_render(x);
    return nullptr;
}

void *markup_jsave(t_markup *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    try {
        const std::string text = text_of(x);
        // An empty text is not written, so a saved box without this key simply starts without
        // text.
        if (!text.empty()) dictionary_appendstring(d, sym("text"), text.c_str());
    } catch (...) {
    }
    return nullptr;
}

void *markup_ignoreview(t_markup *, t_object *) noexcept
{
    return nullptr;
}

void *markup_assist(t_markup *, void *, t_atom_long kind, t_atom_long, char *text) noexcept
{
    if (text)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      kind == 1 ? "Messages to Set or Modify Text" : "Output When Link Clicked");
    return nullptr;
}

void *markup_test(t_markup *x) noexcept
{
    MarkupComponent *c = component_of(x);
    if (!c) return nullptr;
    // Writes three styled pieces straight into the text view, without the parser, and leaves the
    // stored text alone.
    HypertextComponent &v = c->getText();
    v.clear();
    v.appendText("foo", juce::Font("Arial", 12.0f, juce::Font::plain), juce::Colours::black);
    v.appendText("bar", juce::Font("Arial", 12.0f, juce::Font::bold), juce::Colours::black);
    v.appendText("bas", juce::Font("Arial", 12.0f, juce::Font::plain), juce::Colours::black);
    v.updateLayout();
    jbox_redraw(&x->box);
    return nullptr;
}

// Gives the value as one string object holding a copy of the text; no stored text reads as an
// empty string. Whoever asked must free that object.
t_zol_err text_get(t_markup *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    t_string *copy = nullptr;
    {
        // The lock covers just the copying and is released before the result is handed out.
        std::lock_guard<std::mutex> hold(*x->lock);
        copy = string_new(x->text ? x->text : "");
    }
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setobj(*av, copy);
    return ZOL_ERR_NONE;
}

// A string object or a single symbol is taken character for character; other atoms go through the
// kernel's conversion to text. Every form ends in a rendering.
t_zol_err text_set(t_markup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    try {
        const char *given =
            ac >= 1 && av && atom_gettype(av) == atomtype_obj ? text_atom(av) : nullptr;
        if (!given && ac == 1 && av && atom_gettype(av) == atomtype_sym)
            given = atom_getsym(av)->s_name;
        if (given) {
            store_text(x, given, std::strlen(given));
        } else {
            const std::string made = atoms_text(ac, av, text_flags_default);
            // Atoms that convert to nothing leave the old text in place, whereas an empty string
            // object or symbol, handled above, does replace it.
            if (!made.empty()) store_text(x, made);
        }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    markup_render(x);
    return ZOL_ERR_NONE;
}

t_zol_err border_set(t_markup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->border = int32_t(atom_getlong(av));
    // Without a component the number is just stored; markup_newpatcherview applies it when one is
    // made.
    if (MarkupComponent *c = component_of(x)) c->setBorder(int(x->border));
    markup_render(x);
    return ZOL_ERR_NONE;
}

// Needs no new parse: the flags of the text view are changed in place. A value set before there is
// a component is picked up by render_now.
t_zol_err justification_set(t_markup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->justification = int32_t(atom_getlong(av));
    apply_justification(x);
    return ZOL_ERR_NONE;
}

void render_queued(t_markup *x) noexcept
{
    render_now(x);
}

void *markup_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_markup *>(object_alloc(markup_class));
    if (!x) return nullptr;
    try {
        // Both must exist before the attributes are read from the dictionary, because the text
        // setter takes the lock and looks for the component.
        x->lock = new std::mutex();
        x->component = new juce::Component::SafePointer<MarkupComponent>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    if (jbox_new(&x->box, markup_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->outlet = outlet_new(x, nullptr);
    x->elements = hashtab_new(0);
    // Made before the dictionary is processed, so that a text set there from another thread can
    // already queue its rendering.
    x->renderer = qelem_new(x, as_method(render_queued));
    x->noviewport = 0;
    // Comes after the default above, so a saved value wins over it. The setters run here without a
    // component: they store their values and draw nothing.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Each pointer is set to null once freed. The order matters: what can still call into the box goes
// first, and the lock goes last, after the text it guards.
void markup_free(t_markup *x) noexcept
{
    // Freed before the rest, so that no queued rendering can reach a box that is partly gone.
    if (x->renderer) qelem_free(x->renderer);
    x->renderer = nullptr;
    jbox_free(&x->box);
    if (x->elements) object_free(x->elements);  // and the definitions with it
    x->elements = nullptr;
    // Clearing the safe pointer leaves the component itself untouched; deleting it here would free
    // it twice.
    if (x->component) *x->component = nullptr;  // the view deletes the component itself
    delete x->component;
    x->component = nullptr;
    if (x->text) sysmem_freeptr(x->text);
    x->text = nullptr;
    delete x->lock;
    x->lock = nullptr;
}

// Attaches one symbol as extra information to an attribute. With translated set the symbol comes
// from the translation table, which suits labels meant for people but not keywords such as a
// style.
void mark(t_class *c, const char *name, const char *key, const char *value, bool translated = false)
{
    t_atom a;
    atom_setsym(&a, translated ? gensym_tr(value) : gensym(value));
    class_attr_addattr_atoms(c, name, key, sym("symbol"), 0, 1, &a);
}

void flag(t_class *c, const char *name, const char *key)
{
    class_attr_addattr_parse(c, name, key, sym("long"), 0, "1");
}

void labelled(t_class *c, const char *name, const char *label, const char *category,
              const char *style)
{
    mark(c, name, "label", label, true);
    mark(c, name, "category", category, true);
    if (style) mark(c, name, "style", style);
}

// Like labelled, and also marks the attribute to be saved. The text attribute uses labelled
// directly because the box saves its text itself.
void shown(t_class *c, const char *name, const char *label, const char *category, const char *style)
{
    labelled(c, name, label, category, style);
    flag(c, name, "save");
}

// The offset must point at a t_jrgba: the attribute treats it as four doubles in a row, red,
// green, blue and alpha, in the order of the initial text.
void add_rgba(t_class *c, const char *name, const char *label, const char *initial, size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, sym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, int32_t(offset)));
    shown(c, name, label, "Color", "rgba");
    flag(c, name, "paint");
    flag(c, name, "basic");
    class_attr_addattr_parse(c, name, "default", sym("float64"), 0, initial);
}

// The offset must be that of a char field. paint is true for switches that change how links look
// and false for those that matter only when a link is clicked.
void add_switch(t_class *c, const char *name, const char *label, const char *initial, size_t offset,
                bool paint)
{
    class_addattr(c, attr_offset_new(name, sym("char"), 0, nullptr, nullptr, int32_t(offset)));
    shown(c, name, label, "Text", "onoff");
    if (paint) flag(c, name, "paint");
    class_attr_addattr_parse(c, name, "default", sym("long"), 0, initial);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("border", sym("int32"), 0, nullptr, as_method(border_set),
                                     int32_t(offsetof(t_markup, border))));
    shown(c, "border", "Border Size", "Appearance", nullptr);
    flag(c, "border", "paint");
    class_attr_addattr_parse(c, "border", "default", sym("long"), 0, "0");
    class_addattr(c,
                  attribute_new("text", sym("atom"), 0, as_method(text_get), as_method(text_set)));
    // Saved by the box itself ("jsave"): the getter's string object is its reader's to free,
    // which the box saver does not know.
    labelled(c, "text", "Source Text", "Text", "text_large_stringobject");
    flag(c, "text", "paint");
    flag(c, "text", "basic");
    add_rgba(c, "bgcolor", "Background Color", "0. 0. 0. 0.", offsetof(t_markup, bgcolor));
    add_rgba(c, "textcolor", "Text Color", "0. 0. 0. 1.", offsetof(t_markup, textcolor));
    add_rgba(c, "linkcolor", "Link Color", "0. 0. 1. 1.", offsetof(t_markup, linkcolor));
    // No getter or setter is given, so setting the listener just stores the pointer in the box.
    class_addattr(c, attr_offset_new("listener", sym("object"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_markup, listener))));
    flag(c, "listener", "invisible");
    class_addattr(c, attr_offset_new("listenermessage", sym("symbol"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_markup, listenermessage))));
    flag(c, "listenermessage", "invisible");
    add_switch(c, "linkunderline", "Underline Links", "1", offsetof(t_markup, linkunderline), true);
    add_switch(c, "linkbold", "Links in Boldface", "0", offsetof(t_markup, linkbold), true);
    add_switch(c, "preservehref", "Output HREFs as Symbols", "0", offsetof(t_markup, preservehref),
               false);
    add_switch(c, "evaluatehref", "Evaluate HREFs as Messages", "0",
               offsetof(t_markup, evaluatehref), false);
    class_addattr(
        c, attr_offset_new("justification", sym("int32"), 0, nullptr, as_method(justification_set),
                           int32_t(offsetof(t_markup, justification))));
    shown(c, "justification", "Justification", "Text", "enumindex");
    flag(c, "justification", "paint");
    class_attr_addattr_parse(c, "justification", "default", sym("long"), 0, "0");
    // The position in this list is the stored number, so the order has to match
    // markup_justificationflags: 0 left, 1 centred, 2 right.
    t_atom values[3];
    atom_setsym(&values[0], gensym_tr("left"));
    atom_setsym(&values[1], gensym_tr("center"));
    atom_setsym(&values[2], gensym_tr("right"));
    class_attr_addattr_atoms(c, "justification", "enumvals", sym("atom"), 0, 3, values);
    // Saved with the box but kept out of sight, and without a setter.
    class_addattr(c, attr_offset_new("noviewport", sym("char"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_markup, noviewport))));
    flag(c, "noviewport", "save");
    flag(c, "noviewport", "invisible");
    class_attr_addattr_parse(c, "noviewport", "default", sym("long"), 0, "0");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
}

// The names here are the interface other objects use: MarkupComponent sends "action", a view sends
// "newpatcherview". Arguments of those added with class_addcodemethod are plain C values and not
// atoms, so the function's signature must agree with its callers.
void add_messages(t_class *c)
{
    class_addmethod(c, as_method(markup_bang), "bang", 0);
    class_addmethod(c, as_method(markup_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(markup_append), "append", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(markup_appendset), "appendset", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(markup_prepend), "prepend", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(markup_prepend2), "prepend2");
    class_addcodemethod(c, as_method(markup_escapedtext), "escapedtext");
    class_addmethod(c, as_method(markup_define_element), "define_element", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(markup_undefine_element), "undefine_element", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(markup_action), "action");
    class_addcodemethod(c, as_method(markup_getattrtext), "getattrtext");
    class_addcodemethod(c, as_method(markup_notify), "notify");
    class_addcodemethod(c, as_method(markup_newpatcherview), "newpatcherview");
    // One function that does nothing answers all three view messages, since the view looks after
    // the component itself.
    class_addcodemethod(c, as_method(markup_ignoreview), "freepatcherview");
    class_addcodemethod(c, as_method(markup_ignoreview), "patcherview_vis");
    class_addcodemethod(c, as_method(markup_ignoreview), "patcherview_invis");
    class_addcodemethod(c, as_method(markup_assist), "assist");
    class_addcodemethod(c, as_method(markup_jsave), "jsave");
    class_addmethod(c, as_method(markup_test), "__test", 0);
}

}  // namespace markup_local
}  // namespace

// Replaces the three characters that have a meaning in markup by numeric references, so "a<b"
// becomes "a&#0060;b". The caller owns the result and frees it with sysmem_freeptr. Null input
// gives an empty string; null comes back when memory runs out.
char *markup_escapetext(const char *text) noexcept
{
    // Here, not at file scope: a unity build goes on past this file.
    using namespace markup_local;
    std::string out;
    try {
        // One pass over the input, so the ampersands written by the replacements are not escaped
        // again. An entity already in the text is escaped like any other: "&lt;" becomes
        // "&#0038;lt;".
        for (const char *p = text ? text : ""; *p; ++p) {
            if (*p == '&')
                out += "&#0038;";
            else if (*p == '<')
                out += "&#0060;";
            else if (*p == '>')
                out += "&#0062;";
            else
                out += *p;
        }
    } catch (...) {
        return nullptr;
    }
    auto *made = reinterpret_cast<char *>(sysmem_newptr(t_ptr_size(out.size() + 1)));
    if (made) std::memcpy(made, out.c_str(), out.size() + 1);
    return made;
}

MarkupComponent *markup_component(t_object *box) noexcept
{
    using namespace markup_local;
    // The class is checked before the cast, so an object of another class gives null. So does a
    // markup box that has no component at the moment.
    if (!box || object_classname(box) != gensym("markup")) return nullptr;
    return component_of(reinterpret_cast<t_markup *>(box));
}

void markup_initclass(void) noexcept
{
    using namespace markup_local;
    // A second call returns here, since markup_class is set once the class is registered.
    if (markup_class) return;
    // The layout class has to exist before a box can render.
    layout_initclass();
    t_class *c = class_new("markup", as_method(markup_new), as_method(markup_free),
                           sizeof(t_markup), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Goes with markup_new, which expects a dictionary among its arguments and makes no box
    // without one.
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, ZOL_JBOX_FONTATTR);
    add_attributes(c);
    add_messages(c);
    // Kept only when registration succeeds; after a failure the pointer stays null and a later
    // call tries again.
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) markup_class = c;
}
