// SPDX-License-Identifier: GPL-3.0-or-later
/* The port machinery of the sixteen port-using MIDI classes: box arguments that name a port (by
   name, letter, "all" or "none") and up to two numbers, the choice of a port at creation, the
   "name" and "matchport" attributes, the port messages and menu items, and re-attachment when
   the registry changes or deletes a port. Objects follow letters: when another port takes the
   letter an object uses, the object moves to it. Every live object is listed here (main
   thread), so the registry's changes reach objects whatever window shows them, and none keeps
   a port record that was freed. */
#include "patcher/objects/midi/midiport_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Creating an object runs midiobject_new, which reads the box atoms, parks three extra values on
// private symbols and calls the class's maker; midiobject_initport, called from the maker, reads
// them back, settles the port and adds the object to live. Afterwards messages, attributes and
// menus rewrite the port fields in the t_midiport behind the object header. Registry changes enter
// through midiport_tellall, which walks a copy of live, and end in midiport_reassign.
// midiobject_free must run before an object's memory goes, because live holds plain pointers and
// keeps nothing alive.
std::vector<t_object *> live;  // main thread

// The s_thing of these symbols carries values from midiobject_new to midiobject_initport that the
// maker's six parameters have no place for. They hold something only while a maker runs, so a
// maker has to call midiobject_initport before it returns.
struct Bound {
    t_symbol *matchport = gensym("##sysmidi_matchport##");
    t_symbol *portname = gensym("##sysmidi_savedportname##");
    t_symbol *abbrev = gensym("##sysmidi_savedportabbrev##");
};

const Bound &bound()
{
    // Built on the first call, so gensym does not run during static initialization.
    static const Bound names;
    return names;
}

// The integer travels as pointer bits and is not an object to dereference. Zero becomes null,
// which is why a null s_thing reads back as "off" or "no letter".
t_object *as_thing(t_ptr_int value)
{
    return reinterpret_cast<t_object *>(value);
}

bool is_attribute_start(const t_atom *a)
{
    // A lone "@" does not count as an attribute; at least one character must follow it.
    if (atom_gettype(a) != atomtype_sym) return false;
    const char *text = atom_getsym(a)->s_name;
    return text[0] == '@' && text[1];
}

bool is_placeholder(const t_atom *a)
{
    if (atom_gettype(a) != atomtype_sym) return false;
    const char *text = atom_getsym(a)->s_name;
    // Matches "#1" and the like. The cast matters because isdigit is undefined for the negative
    // values a plain char can have.
    return text[0] == '#' && std::isdigit(static_cast<unsigned char>(text[1]));
}

// The "matchport" attribute argument, read as an integer; false after a bad number.
bool read_matchport(t_symbol *classname, int32_t ac, t_atom *av, t_atom_long *value)
{
    // Stopping at i + 1 < ac guarantees a value atom after the name, so a trailing "@matchport" is
    // ignored. When the attribute is given twice the last value wins, and without it *value stays
    // as the caller set it.
    for (int32_t i = 0; i + 1 < ac; ++i) {
        if (atom_gettype(av + i) != atomtype_sym || atom_getsym(av + i) != gensym("@matchport"))
            continue;
        const t_atom *v = av + i + 1;
        if (atom_gettype(v) == atomtype_long || atom_gettype(v) == atomtype_float) {
            *value = atom_getlong(v);
        } else if (atom_gettype(v) == atomtype_sym) {
            long long parsed = 0;
            // Leading digits are enough: "1x" reads as 1, while "on" is a bad number and stops the
            // object from being made.
            if (std::sscanf(atom_getsym(v)->s_name, "%lld", &parsed) != 1) {
                error("%s: bad number", classname->s_name);
                return false;
            }
            *value = parsed;
        }
    }
    return true;
}

bool is_none(t_symbol *s)
{
    return s == gensym("none");
}

bool is_all(t_symbol *s)
{
    return s == gensym("all");
}

// Keeps the port, its letter and its number in step. The number is id + 1, so a port with id 0 is
// stored as 1 and 0 is left to mean no port. alldevices is not touched here.
void choose(t_midiport *mp, t_sysmidi_port *port)
{
    mp->port = port;
    mp->letter = port ? port->abbrev : 0;
    mp->portnumber = port ? port->id + 1 : 0;
}

// "none" or "all" as a port name: no port, and listening to all ports or to none.
void choose_none_or_all(t_midiport *mp, bool all)
{
    choose(mp, nullptr);
    // A raw object gets 0 even for "all", so here both words leave it with no port.
    mp->alldevices = all && !mp->raw ? 1 : 0;
}

t_zol_err name_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_midiport *mp = midiport_of(x);
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    // With no port, an undecided alldevices of -1 reads as "all", just as 1 does; a raw object
    // reads as "none" whatever the field holds.
    if (mp->port) atom_setsym(*av, mp->port->name);
    else atom_setsym(*av, gensym(mp->raw || mp->alldevices == 0 ? "none" : "all"));
    return ZOL_ERR_NONE;
}

t_zol_err name_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return ZOL_ERR_NONE;
    t_midiport *mp = midiport_of(x);
    t_symbol *name = atom_getsym(av);
    if (is_none(name) || is_all(name)) {
        choose_none_or_all(mp, is_all(name));
        return ZOL_ERR_NONE;
    }
    // A name that finds no port keeps the present choice, and the setter still reports success.
    if (t_sysmidi_port *port = sysmidi_findport(name, mp->direction, 1)) choose(mp, port);
    return ZOL_ERR_NONE;
}

t_zol_err matchport_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, midiport_of(x)->matchport);
    return ZOL_ERR_NONE;
}

t_zol_err matchport_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Reduced to 0 or 1 because the field is a char: 256 stored directly would lose its set bit
    // and read as off.
    if (ac >= 1) midiport_of(x)->matchport = atom_getlong(av) ? 1 : 0;
    return ZOL_ERR_NONE;
}

void port_by_symbol(t_object *x, t_symbol *name)
{
    t_midiport *mp = midiport_of(x);
    // An object with a plug-in host takes its port from the host, so port messages do not move it.
    if (mp->plug || !name) return;
    int32_t letter = 0, found = 0;
    int32_t id = sysmidi_parseport(name, mp->direction, &letter, &found);
    // The port lookup comes first, so "none" and "all" act as words only when no port is found
    // under them. Any other unknown symbol leaves the choice alone.
    if (id && found) {
        mp->port = sysmidi_idtoport(id, mp->direction);
        mp->letter = static_cast<int16_t>(letter);
        mp->portnumber = id + 1;
        mp->alldevices = 0;
    } else if (is_none(name) || is_all(name)) {
        choose_none_or_all(mp, is_all(name));
    }
}

// The port's name, marked when the port is switched off.
std::string display_name(t_sysmidi_port *port)
{
    std::string text = port->name->s_name;
    if (!port->enabled) text += " (disabled)";
    // 511 bytes and a terminator fill the 512-byte buffers used for menu text.
    return text.substr(0, 511);
}

void *port_message(t_object *x, t_symbol *name) noexcept
{
    port_by_symbol(x, name);
    return nullptr;
}

void *anything_message(t_object *x, t_symbol *s, int32_t, t_atom *) noexcept
{
    // A selector without a method of its own is tried as a port name, so the bare message "b" does
    // what "port b" does. Arguments after it are not used.
    port_by_symbol(x, s);
    return nullptr;
}

void *enable_message(t_object *x, t_atom_long on) noexcept
{
    midiport_of(x)->enabled = on ? 1 : 0;
    return nullptr;
}

void *dblclick_message(t_object *x) noexcept
{
    t_midiport *mp = midiport_of(x);
    // Bit 1 asks for the "None" item and bit 0 drops the all-devices item. An object that has a
    // port passes 2, or 3 when it is raw.
    int32_t flags = 2 | (mp->raw ? 1 : 0) | (!mp->port && mp->alldevices == 0 ? 4 : 0);
    midiport_popup(x, flags);
    return nullptr;
}

void *enumerate_message(t_object *x, int32_t *count, t_symbol ***items) noexcept
{
    t_midiport *mp = midiport_of(x);
    // Cleared up front because midiport_enumerate returns without writing either one when there is
    // nothing to list. A hosted object keeps this empty answer.
    if (count) *count = 0;
    if (items) *items = nullptr;
    if (!mp->plug) midiport_enumerate(x, mp->raw ? 3 : 2, count, items);
    return nullptr;
}

t_atom_long itemchosen_message(t_object *x, t_atom_long n) noexcept
{
    t_midiport *mp = midiport_of(x);
    mp->port = sysmidi_portbyindex(static_cast<int32_t>(n - 1), mp->direction);
    mp->portnumber = mp->port ? mp->port->id + 1 : 0;
    return mp->portnumber;
}

// Follows the object's letter after the registry changed or deleted port p.
void midiport_reassign(t_object *x, t_sysmidi_port *p, bool deleted)
{
    t_midiport *mp = midiport_of(x);
    if (!p) return;
    // The change concerns the object in three cases: it holds p, p now carries the letter it
    // follows, or it has neither letter nor number but p carries the letter typed in its box. For
    // example, an object with letter 2 reacts when a port with abbrev 2 appears, even while it is
    // using another port.
    bool mine = mp->port == p || (mp->letter && mp->letter == p->abbrev) ||
                (!mp->letter && !mp->portnumber && mp->savedletter &&
                 mp->savedletter == p->abbrev);
    if (!mine) return;
    // Dropped before any return below, since p may be about to be freed. For a hosted object the
    // null also lets midiobject_plugport ask the host again.
    mp->port = nullptr;
    if (mp->plug) return;
    // The letter in use takes precedence over the one typed in the box.
    int16_t letter = mp->letter ? mp->letter : mp->savedletter;
    if (!letter && !deleted && mp->portnumber == p->id + 1) {
        mp->port = p;  // no letter to follow: a changed port stays the object's
        return;
    }
    if (t_sysmidi_port *port = sysmidi_portbyletter(letter, mp->direction)) {
        mp->port = port;
        mp->letter = letter;
    } else {
        // The first port stands in while the letter has no owner. mp->letter is not changed, so a
        // later update of a port with that letter matches above and moves the object back.
        mp->port = sysmidi_portbyindex(0, mp->direction);
    }
}

void *portdeleted_message(t_object *x, t_sysmidi_port *port) noexcept
{
    midiport_reassign(x, port, true);
    return nullptr;
}

void *portupdate_message(t_object *x, t_sysmidi_port *port) noexcept
{
    midiport_reassign(x, port, false);
    return nullptr;
}

void add_attributes(t_class *c)
{
    // Both attributes go through accessors instead of a struct offset; the accessors find the
    // fields with midiport_of, so the same registration fits every class that shares this layout.
    class_addattr(c, attribute_new("name", gensym("symbol"), 0, as_method(name_get),
                                   as_method(name_set)));
    class_attr_addattr_parse(c, "name", "style", gensym("symbol"), 0, "text_onesymbol");
    class_attr_addattr_parse(c, "name", "label", gensym("symbol"), 0, "Port Name");
    class_attr_addattr_parse(c, "name", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "name", "category", gensym("symbol"), 0, "Behavior");
    class_addattr(c, attribute_new("matchport", gensym("long"), 0, as_method(matchport_get),
                                   as_method(matchport_set)));
    class_attr_addattr_parse(c, "matchport", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "matchport", "label", gensym("symbol"), 0,
                             "\"Enable MIDI for exact port match only\"");
    class_attr_addattr_parse(c, "matchport", "default", gensym("long"), 0, "0");
    class_attr_addattr_parse(c, "matchport", "category", gensym("symbol"), 0, "Behavior");
}

}  // namespace

t_midiport *midiport_of(void *x) noexcept
{
    // There is no type check. A class whose struct puts a member between the object header and the
    // t_midiport would have that member read and overwritten as port state.
    return reinterpret_cast<t_midiport *>(static_cast<char *>(x) + sizeof(t_object));
}

// With "b 3 @matchport 1" two atoms precede the attribute: "b" is looked up as a port and saved as
// letter 2, numbers becomes {3, 0}, and the maker is told a count of 1. The matchport value
// reaches midiobject_initport through the bound symbols, and attributes are applied to the
// finished object.
void *midiobject_new(t_symbol *classname, int32_t ac, t_atom *av, t_midiport_maker maker,
                     int32_t direction) noexcept
{
    if (!maker) return nullptr;
    // The bound symbols are null between calls, so this maker sees no typed name, no saved letter
    // and matchport off.
    if (ac <= 0 || !av) return maker(0, 0, 0, 0, 0, 0);
    int32_t args = 0;
    while (args < ac && !is_attribute_start(av + args)) ++args;
    int32_t at = 0, portid = 0, letter = 0, found = 0, saved = 0;
    t_symbol *portname = nullptr;
    if (args > 0 && atom_gettype(av) == atomtype_sym) {
        t_symbol *first = atom_getsym(av);
        if (!is_placeholder(av)) {
            portname = first;
            portid = sysmidi_parseport(first, direction, &letter, &found);
            const char *text = first->s_name;
            // A single lowercase letter is saved as its place in the alphabet, "b" giving 98 - 96
            // = 2. It is kept even when no port has that letter yet, so that midiport_reassign can
            // attach the object when one appears.
            if (text[0] >= 'a' && text[0] <= 'z' && !text[1]) saved = text[0] - 96;
            at = 1;
        } else if (args >= 3) {
            // With three or more arguments a leading placeholder takes the port's place: "#1 #2
            // #3" gives port id 1 and numbers {1, 1}. With two, "#1 #2" leaves the id at 0 and
            // both count as numbers. found stays 0 either way, so no port is bound from it.
            portid = 1;
            at = 1;
        }
    }
    t_atom_long numbers[2] = {0, 0};
    // Two numbers at most are read. Further atoms go unchecked but still add to the count the
    // maker receives.
    for (int32_t i = 0; i < 2 && at + i < args; ++i) {
        const t_atom *a = av + at + i;
        if (atom_gettype(a) == atomtype_long) numbers[i] = atom_getlong(a);
        else if (is_placeholder(a)) numbers[i] = 1;
        else {
            error("%s: bad argument", classname->s_name);
            return nullptr;
        }
    }
    t_atom_long matchport = 0;
    // Read ahead of the other attributes because midiobject_initport needs it to choose a port,
    // and attr_args_process runs only after the maker has returned.
    if (!read_matchport(classname, ac - args, av + args, &matchport)) return nullptr;
    const Bound &b = bound();
    b.matchport->s_thing = as_thing(matchport ? 1 : 0);
    b.portname->s_thing = reinterpret_cast<t_object *>(portname);
    b.abbrev->s_thing = as_thing(saved);
    void *made = maker(portid, numbers[0], numbers[1], args - at, letter, found);
    // Cleared at once, or an object made later without arguments would inherit this one's name,
    // letter and matchport.
    b.matchport->s_thing = nullptr;
    b.portname->s_thing = nullptr;
    b.abbrev->s_thing = nullptr;
    // Coming after the maker, a "@name" that finds a port replaces the one chosen from the box
    // arguments.
    if (made && ac > args) attr_args_process(made, static_cast<int16_t>(ac), av);
    return made;
}

void midiobject_initport(t_object *x, int32_t portid, t_atom_long channel, int32_t letter,
                         int32_t found, int32_t direction, int32_t raw, t_symbol *hub) noexcept
{
    t_midiport *mp = midiport_of(x);
    const Bound &b = bound();
    auto *typed = reinterpret_cast<t_symbol *>(b.portname->s_thing);
    bool none = typed && is_none(typed), all = typed && is_all(typed);
    mp->plug = nullptr;
    mp->port = nullptr;
    mp->direction = direction;
    mp->matchport = b.matchport->s_thing ? 1 : 0;
    mp->savedletter = static_cast<int16_t>(reinterpret_cast<t_ptr_int>(b.abbrev->s_thing));
    t_object *patcher = nullptr, *plug = nullptr;
    // The host is found through the object's patcher. When plugcontext is 2 the interface is
    // passed over and the object chooses from the registry's ports like an unhosted one.
    if (object_obex_lookup(x, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher &&
        object_obex_lookup(patcher, gensym("##pluginterface##"), &plug) == ZOL_ERR_NONE && plug &&
        object_attr_getlong(plug, gensym("plugcontext")) != 2) {
        mp->plug = plug;
        object_method(plug, gensym(direction ? "announcemidiin" : "announcemidiout"));
    }
    sysmidi_openports(mp->plug);
    mp->raw = raw ? 1 : 0;
    // Raw and matchport objects start with all-ports listening off and the others undecided. The
    // next two lines let a typed "none" or "all" override either start value.
    mp->alldevices = raw || mp->matchport ? 0 : -1;
    if (none) mp->alldevices = 0;
    if (all) mp->alldevices = 1;
    if (mp->plug) {
        midiobject_plugport(x);
    } else {
        t_sysmidi_port *port = portid ? sysmidi_idtoport(portid, direction)
                                      : sysmidi_portbyoffset(0, direction);
        // Without found, neither the port nor the channel conversion applies and the channel keeps
        // the number as given.
        if (port && found) {
            mp->port = port;
            mp->portnumber = portid + 1;
            // Folds the channel into 1 to 16 and adds the port's offset. Channel 18 folds to ((18
            // - 1) & 15) + 1 = 2, which on a port with offset 32 is stored as 34. A channel
            // outside 1 to sysmidi_maxinchannel() becomes 0.
            channel = channel >= 1 && channel <= sysmidi_maxinchannel()
                          ? ((channel - 1) & 15) + 1 + sysmidi_idtooffset(portid, direction)
                          : 0;
        }
    }
    mp->channel = static_cast<int16_t>(channel);
    mp->letter = static_cast<int16_t>(letter);
    if (direction && hub) {
        mp->hub = through_new(hub);
        if (mp->hub) through_add(mp->hub, scheduler_fromobject(x), x);
    }
    mp->enabled = 1;
    // Fallback for an object that named nothing usable. With matchport on it is skipped, so an
    // object whose port is absent stays without one rather than using another.
    if (!mp->plug && !mp->port && !mp->matchport && !none && !all) {
        if (direction && !raw) mp->alldevices = 1;
        else mp->port = sysmidi_portbyoffset(static_cast<int32_t>(channel * 16), direction);
    }
    try {
        // Listed last, when direction and the port fields that midiport_tellall and
        // midiport_reassign read are filled in.
        live.push_back(x);
    } catch (...) {
        // Unlisted, the object misses port changes; it still lets go of nothing it holds.
    }
}

void midiobject_free(t_object *x) noexcept
{
    t_midiport *mp = midiport_of(x);
    if (mp->hub) {
        // Taken off the hub before the reference is released, with the same scheduler it was added
        // under.
        through_remove(mp->hub, scheduler_fromobject(x), x);
        through_release(mp->hub);
        mp->hub = nullptr;
    }
    // Does nothing for an object that could not be listed at creation.
    live.erase(std::remove(live.begin(), live.end(), x), live.end());
}

void midiobject_plugport(t_object *x) noexcept
{
    t_midiport *mp = midiport_of(x);
    // Once a port is set, further calls return here, so this can be called repeatedly. If the host
    // answers null, the next call asks again.
    if (!mp->plug || mp->port) return;
    if (mp->direction && object_attr_getlong(mp->plug, gensym("plugcontext")) == 2) return;
    mp->port = static_cast<t_sysmidi_port *>(
        object_method(mp->plug, gensym(mp->direction ? "midiinport" : "midioutport")));
}

void midiport_addmethods(t_class *c) noexcept
{
    if (!c) return;
    class_addmethod(c, as_method(port_message), "port", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(anything_message), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(enable_message), "enable", ZOL_ARG_LONG, 0);
    midiport_addmenumethods(c);
    // One method serves both directions because midiport_tellall has already filtered the objects
    // by direction.
    for (const char *name : {"inportdeleted", "outportdeleted"})
        class_addcodemethod(c, as_method(portdeleted_message), name);
    for (const char *name : {"inportupdate", "outportupdate"})
        class_addcodemethod(c, as_method(portupdate_message), name);
    add_attributes(c);
}

void midiport_addmenumethods(t_class *c) noexcept
{
    if (!c) return;
    class_addcodemethod(c, as_method(dblclick_message), "dblclick");
    class_addcodemethod(c, as_method(enumerate_message), "objectspecific_enumerate");
    // itemchosen_message returns a number and not a void * like the other methods, so it is
    // registered through answer_word.
    class_addcodemethod(c, as_method(answer_word<itemchosen_message, t_object *, t_atom_long>),
                        "objectspecific_itemchosen");
}

void midiport_tellall(t_symbol *selector, t_sysmidi_port *port, int32_t isinput) noexcept
{
    std::vector<t_object *> now;
    try {
        now = live;  // a message may free or make objects
    } catch (...) {
        return;
    }
    for (t_object *x : now) {
        // An earlier message may have freed x, so it is looked up by address before it is touched.
        // Objects made during the loop are not in the copy and are not told.
        if (std::find(live.begin(), live.end(), x) == live.end()) continue;
        // Compared as numbers, so isinput must be exactly 1 or 0.
        if (midiport_of(x)->direction == isinput) object_method(x, selector, port);
    }
}

void midiport_enumerate(t_object *x, int32_t flags, int32_t *count, t_symbol ***items) noexcept
{
    t_midiport *mp = midiport_of(x);
    int32_t ports = sysmidi_portcount(mp->direction);
    if (!count || !items || ports == 0) return;
    bool raw = flags & 1;
    // A raw list opens with one "-" entry; the others open with "-", the all-devices entry and
    // another "-". Four ports therefore need 5 or 7 slots.
    int32_t head = raw ? 1 : 3;
    auto *list = reinterpret_cast<t_symbol **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(head + ports) * sizeof(t_symbol *)));
    if (!list) return;
    int32_t n = 0;
    list[n++] = gensym("-");
    if (!raw) {
        t_symbol *all = symbol_tr(gensym("All Devices by Channel"));
        char text[512];
        // A leading "!" marks the checked entry. All devices is checked whenever no port is set,
        // otherwise the object's own port is.
        std::snprintf(text, sizeof text, "%s%s", mp->port ? "" : "!", all->s_name);
        list[n++] = gensym(text);
        list[n++] = gensym("-");
    }
    // Bounded by the allocated slots and by the first missing port, so *count can be smaller than
    // the array. No pointer to the array is kept here; it passes to the caller.
    for (int32_t i = 0; n < head + ports; ++i) {
        t_sysmidi_port *port = sysmidi_portbyindex(i, mp->direction);
        if (!port) break;
        char text[512];
        std::snprintf(text, sizeof text, "%s%s", port == mp->port ? "!" : "",
                      display_name(port).c_str());
        list[n++] = gensym(text);
    }
    *count = n;
    *items = list;
}

void midiport_popup(t_object *x, int32_t flags) noexcept
{
    t_midiport *mp = midiport_of(x);
    if (!sysmidi_getinstance() || sysmidi_portcount(mp->direction) == 0) return;
    enum Choice { NONE, ALL, PORT };
    // Carries the meaning of an entry beside its text, so the chosen index needs no adjusting for
    // entries left out by flags.
    struct Item {
        std::string text;
        Choice choice;
        t_sysmidi_port *port;
    };
    std::vector<Item> items;
    try {
        if (flags & 2) items.push_back({symbol_tr(gensym("None"))->s_name, NONE, nullptr});
        if (mp->direction && !(flags & 1))
            items.push_back({symbol_tr(gensym("All Devices by Channel"))->s_name, ALL, nullptr});
        for (int32_t i = 0;; ++i) {
            t_sysmidi_port *port = sysmidi_portbyindex(i, mp->direction);
            if (!port) break;
            items.push_back({display_name(port), PORT, port});
        }
    } catch (...) {
        return;
    }
    // Filled after items is complete, because these pointers lead into its strings and a growing
    // vector would move them.
    std::vector<const char *> texts;
    for (const Item &item : items) texts.push_back(item.text.c_str());
    int32_t chosen =
        dialog_hooks.popupmenu_choose(texts.data(), static_cast<int32_t>(texts.size()));
    // The menu's answer counts from 1. Anything outside the list changes nothing.
    if (chosen < 1 || chosen > static_cast<int32_t>(items.size())) return;
    const Item &item = items[static_cast<size_t>(chosen - 1)];
    if (item.choice == PORT) {
        choose(mp, item.port);
        // choose leaves alldevices alone, so listening to all ports is switched off here.
        mp->alldevices = 0;
    } else {
        choose_none_or_all(mp, item.choice == ALL);
    }
}
