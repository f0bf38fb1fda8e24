// SPDX-License-Identifier: GPL-3.0-or-later
/* Running a drop: choosing the action (the only one, the first, or one from a menu when Alt is
   held or the drag asks for it), sending it to its target once or once per item, and the boxes
   a handler makes at the drop point through the patcher's edit controller, each creation one
   undoable step. Item names are read into one shared buffer, as every handler does. */
#include "patcher/document/drag/jdrag.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/text/safe_format_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_jpopupmenu.h"
#include "zol_keys.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Bounds item_buffer and the local text arrays alike, so copy_item keeps at most 2047 bytes of a
// name plus the terminator.
constexpr size_t item_buffer_size = 2048;
// Overwritten by each jdrag_getitemstring and jdrag_getitemname call: a pointer from the first
// stays good just until either runs again, so a caller that needs two names must copy one.
char item_buffer[item_buffer_size];
t_jdrag_choose_fn chooser;
t_jdrag_raise_fn raise_window;

// Asks the item's object through its "getname" method, which writes the symbol through the pointer
// passed. A missing item, or a class without that method such as "colordrag", gives the empty
// symbol, so callers read s_name without a test.
t_symbol *item_name(t_object *drag, t_atom_long index)
{
    static t_symbol *const getname = gensym("getname");
    t_object *o = jdrag_getobject(drag, index);
    t_symbol *name = nullptr;
    if (o && zgetfn(o, getname)) object_method(o, getname, &name);
    return name ? name : gensym("");
}

// strncpy leaves no terminator when the source fills the space, hence the explicit last byte: a
// name of 3000 bytes keeps its first 2047. The text must not point into item_buffer itself.
void copy_item(const char *text)
{
    std::strncpy(item_buffer, text, item_buffer_size - 1);
    item_buffer[item_buffer_size - 1] = 0;
}

// A description read as a format takes the first item's name for its one "%s"; one that would
// read more, or anything else, is shown as it stands rather than read past its one argument.
std::string menu_text(const char *description, const char *name)
{
    if (!description) return "";
    if (!safe_format_sameconversions(description, "%s") &&
        !safe_format_sameconversions(description, ""))
        return description;
    char text[item_buffer_size];
    // This pass also undoes the doubling by jdrag_filldescription: a file "50%.txt" is stored as
    // "50%%.txt" in the description and reads "50%.txt" in the menu. A description without "%s"
    // ignores the name.
    safe_format(text, sizeof text, description, name);
    return text;
}

// The menu of descriptions, each filled with the first item's name; -1 for none chosen.
int32_t choose_from_menu(t_object *drag, int32_t count)
{
    // Every row is filled with the first item's name, even when several items are dragged.
    const std::string name = item_name(drag, 0)->s_name;
    std::vector<std::string> texts;
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(menu_text(jdrag_actiondescription(drag, i), name.c_str()));
    if (chooser) {
        // The pointers borrow from texts, so a chooser may use them during its call but not keep
        // them.
        std::vector<const char *> pointers;
        for (const auto &t : texts) pointers.push_back(t.c_str());
        return chooser(count, pointers.data());
    }
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return -1;
    jpopupmenu_setstandardstyle(menu, 1, 11, 0);
    for (int32_t i = 0; i < count; ++i) {
        t_jsurface *icon = dropaction_makeicon(drag, i);
        // Row ids start at 1 so that 0 is left to mean no row; the subtraction at the end turns id
        // 1 into action 0 and 0 into -1.
        jpopupmenu_additem(menu, i + 1, texts[size_t(i)].c_str(), nullptr, 0, 0, icon);
        jgraphics_surface_destroy(icon);  // the menu keeps a copy of its own
    }
    int32_t gx = 0, gy = 0;
    jdrag_getglobalcoords(drag, &gx, &gy);
    const int32_t id = jpopupmenu_popup(menu, t_pt{double(gx), double(gy)}, 0);
    jpopupmenu_destroy(menu);
    return id - 1;
}

// Runs one action for one item: sets up the selection flag, picks the receiver, then sends the
// message with the drag, the item index, the view and the action's data. A receiver without such a
// method is passed over without a word.
void dropaction_perform(t_object *drag, t_object *target, t_object *view, t_atom_long action,
                        t_atom_long item)
{
    t_symbol *message = jdrag_actionmessage(drag, action);
    if (!message) return;
    void *data = jdrag_actiondata(drag, action);
    // Has to precede the message, since jdrag_createobject reads this flag when the handler makes
    // its box. It is set back to 1 for each item, then the first item may change it through the
    // pointer its "selectdropped" method gets.
    int32_t *select = jdrag_selectdroppedfield(drag);
    if (select) *select = 1;
    static t_symbol *const selectdropped = gensym("selectdropped");
    t_object *first = jdrag_getobject(drag, 0);
    if (first && zgetfn(first, selectdropped)) object_method(first, selectdropped, select);
    // The action's own target when it has one (a box offering on a patcher's drop), else the
    // object the drop was made on.
    t_object *to = jdrag_actiontarget(drag, action);
    // A colour goes to the object dropped on even when the action names a target;
    // dropaction_makeicon reads that target for the menu picture.
    if (!to || message == gensym("drag_applycolor")) to = target;
    if (to && zgetfn(to, message))
        object_method(to, message, drag, reinterpret_cast<void *>(item), view, data);
}

// The count is worked out from the array's size in jdrag_stripdocumentsuffix, so a type added or
// removed here needs no other change.
const t_fourcc patcher_types[] = {
    ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('z', 'o', 'l', 'b'),
    ZOL_FOURCC('T', 'E', 'X', 'T'), ZOL_FOURCC('Q', 'u', 'b', 'X'),
    ZOL_FOURCC('z', 'P', 'r', 'j'), ZOL_FOURCC('z', 'Z', 'i', 'p'),
    ZOL_FOURCC('z', 'L', 's', 'n'), ZOL_FOURCC('z', 'P', 'a', 'k')};

}  // namespace

// Takes formats with two, one or no "%s". "Read %s into this object (using message %s)" with
// "50%.txt" and "read" gives "Read 50%%.txt into this object (using message read)", which is ready
// to be used as a format once more in menu_text.
int32_t jdrag_filldescription(char *out, size_t size, const char *format, const char *first,
                              const char *second) noexcept
{
    if (!out || size == 0) return -1;
    // Emptied before any test, so a caller that ignores the result hands on an empty string and
    // not stray stack bytes.
    out[0] = 0;
    if (!format) return 0;
    // The format may be a translated text whose conversions differ from the English ones, so it is
    // checked before arguments are read by it. With fewer than two "%s" the spare arguments go
    // unread.
    if (!safe_format_sameconversions(format, "%s%s") &&
        !safe_format_sameconversions(format, "%s") && !safe_format_sameconversions(format, ""))
        return -1;
    // Building the strings can throw, and an exception leaving a noexcept function would end the
    // process.
    try {
        auto doubled = [](const char *text) {
            std::string out;
            for (const char *c = text ? text : ""; *c; ++c) {
                out += *c;
                if (*c == '%') out += '%';
            }
            return out;
        };
        const std::string a = doubled(first), b = doubled(second);
        return safe_format(out, size, format, a.c_str(), b.c_str());
    } catch (...) {
        return -1;
    }
}

void jdrag_setchooser(t_jdrag_choose_fn fn) noexcept
{
    chooser = fn;
}

t_jsurface *dropaction_makeicon(t_object *drag, t_atom_long index) noexcept
{
    t_symbol *message = jdrag_actionmessage(drag, index);
    if (!message) return nullptr;
    // Made for each row: a picture kept between drops would outlive the toolkit at quit.
    t_jsurface *icon = jgraphics_image_surface_create(0, 10, 10);
    if (message != gensym("drag_applycolor")) return icon;
    t_object *target = jdrag_actiontarget(drag, index);
    auto *attribute = static_cast<t_symbol *>(jdrag_actiondata(drag, index));
    double rgba[4] = {0, 0, 0, 0};
    // Fewer than four components read leaves the picture blank.
    if (target && attribute &&
        object_attr_getdouble_array(target, attribute, 4, rgba) >= 4) {
        if (t_jgraphics *g = icon ? jgraphics_create(icon) : nullptr) {
            const t_jrgba colour{rgba[0], rgba[1], rgba[2], rgba[3]};
            jgraphics_set_source_jrgba(g, &colour);
            jgraphics_paint(g);
            jgraphics_destroy(g);
        }
    }
    return icon;
}

t_jdrag_raise_fn jdrag_setraisewindow(t_jdrag_raise_fn fn) noexcept
{
    t_jdrag_raise_fn before = raise_window;
    raise_window = fn;
    return before;
}

// Stores the drop point, settles on one action, then performs it. With no actions chosen stays 0,
// which is not below count, so nothing runs; with one action, or several and no menu, action 0
// runs.
void jdrag_process_drop(t_object *drag, t_object *target, t_object *view, t_symbol *,
                        t_atom_long, double x, double y) noexcept
{
    if (!jdrag_isvalid(drag)) return;
    // Must come before the action runs: a box made by the handler gets its place from this point
    // in jdrag_createobject.
    jdrag_setlocation(drag, x, y);
    const int32_t count = int32_t(jdrag_actioncount(drag));
    // Read before the window is raised and before a menu opens, so the choice follows the key as
    // it was at the drop.
    const bool alt = OptionKeyDown() != 0;
    if (alt && raise_window) raise_window();
    int32_t chosen = 0;
    if (count >= 2 && (alt || jdrag_getforcemenu(drag))) chosen = choose_from_menu(drag, count);
    // Covers a dismissed menu (-1) and also a chooser's answer past the last action.
    if (chosen < 0 || chosen >= count) return;
    if (!jdrag_actionperitem(drag, chosen)) {
        dropaction_perform(drag, target, view, chosen, 0);
        return;
    }
    // The item count is asked again on each turn, so a handler that alters the item list alters
    // the number of turns left.
    for (t_atom_long i = 0; i < jdrag_itemcount(drag); ++i)
        dropaction_perform(drag, target, view, chosen, i);
}

// The answer points into item_buffer and is replaced by the next name read. An item without a name
// is treated as having an empty one.
const char *jdrag_getitemstring(t_object *drag, t_atom_long index, int32_t quote,
                                int32_t) noexcept
{
    const char *name = item_name(drag, index)->s_name;
    copy_item(quote ? quotestring(name) : name);
    return item_buffer;
}

// Judges the text alone without looking at the disk: "sub/tone" gives 1, "tone" gives 0, and null
// gives 0.
int32_t jdrag_pathlike(const char *name) noexcept
{
    if (!name) return 0;
    if (name[0] == ':' || std::strncmp(name, "./", 2) == 0 || std::strncmp(name, ".\\", 2) == 0)
        return 1;
    return std::strpbrk(name, "/:\\") ? 1 : 0;
}

void jdrag_stripdocumentsuffix(char *name) noexcept
{
    fileformat_stripsuffix_fortypes(name, patcher_types,
                                    int16_t(sizeof patcher_types / sizeof patcher_types[0]), 0);
}

t_symbol *jdrag_getitemname(t_object *drag, t_atom_long index) noexcept
{
    copy_item(item_name(drag, index)->s_name);
    char name[ZOL_PATH_MAX] = {};
    if (jdrag_pathlike(item_buffer)) {
        char folder[ZOL_PATH_MAX] = {};
        // A path that cannot be split, or that has no file part, is used whole. Otherwise
        // "/work/tone" leaves "tone" for the suffix step.
        if (path_splitnames(item_buffer, folder, name) != 0 || !name[0])
            strncpy_zero(name, item_buffer, ZOL_PATH_MAX);
    } else {
        strncpy_zero(name, item_buffer, ZOL_PATH_MAX);
    }
    jdrag_stripdocumentsuffix(name);
    return gensym(name);
}

// Offers two actions on a box, both carrying the message symbol as data, which dropaction_perform
// passes to the handler. Their order matters: where this offer comes first in the list, a drop
// without a menu reads the file directly instead of connecting a new message box.
void jdrag_box_add(t_object *drag, t_object *box, t_symbol *message) noexcept
{
    if (!drag || !box || !message) return;
    const std::string name = item_name(drag, 0)->s_name;
    char text[item_buffer_size];
    jdrag_filldescription(text, sizeof text,
                          symbol_tr(gensym("Read %s into this object (using message %s)"))->s_name,
                          name.c_str(), message->s_name);
    jdrag_add(drag, box, gensym("drag_jbox_message"), text, message);
    t_object *patcher = jbox_get_patcher(box);
    // Connecting would add a box to the patcher, so a locked patcher gets the first offer alone.
    if (patcher && object_attr_getlong(patcher, gensym("locked"))) return;
    // The arguments swap places here, since the message comes first in this sentence: "containing
    // read tone.wav".
    jdrag_filldescription(
        text, sizeof text,
        symbol_tr(gensym("Connect a message box containing %s %s to this object"))->s_name,
        message->s_name, name.c_str());
    jdrag_add(drag, box, gensym("drag_jbox_connect"), text, message);
}

void jdrag_object_add(t_object *drag, t_object *object, t_symbol *message) noexcept
{
    if (!drag || !object || !message) return;
    const std::string name = item_name(drag, 0)->s_name;
    char text[item_buffer_size];
    jdrag_filldescription(text, sizeof text, symbol_tr(gensym("Read %s into this object"))->s_name,
                          name.c_str(), "");
    // With a null target dropaction_perform falls back to the object the drop was made on.
    jdrag_add(drag, nullptr, gensym("drag_newobj_message"), text, message);
    t_object *box = nullptr;
    // The object's box is what a connection needs; box stays null when the lookup finds none, and
    // the second offer is then left out.
    object_obex_lookup(object, gensym("#B"), &box);
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    if (!box || (patcher && object_attr_getlong(patcher, gensym("locked")))) return;
    jdrag_filldescription(
        text, sizeof text,
        symbol_tr(gensym("Connect a message box containing %s %s to this object"))->s_name,
        message->s_name, name.c_str());
    jdrag_add(drag, box, gensym("drag_jbox_connect"), text, message);
}

// Makes one box from d in the view's patcher and answers it, or null. The dictionary stays the
// caller's to free, but its "patching_position" may be rewritten. The view must lead to a patcher
// that has an edit controller.
t_object *jdrag_createobject(t_object *drag, t_object *view, t_dictionary *d,
                             t_atom_long index) noexcept
{
    if (!jdrag_isvalid(drag) || !d) return nullptr;
    t_object *patcher = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")))
                             : nullptr;
    t_jpatcher *p = patcher ? jpatcher_record(patcher) : nullptr;
    if (!p || !p->controller) return nullptr;
    // Staggers the boxes of a drop with several items: index 0 lies at the point itself, index 2
    // lies 50 to the right and 50 down.
    const double offset = 25.0 * double(index);
    double x = 0, y = 0;
    t_atom_long flags = 1;
    // Taking the location uses it up, so later boxes of the same drop go by the drop point unless
    // a handler sets it again. A box at 100, 200 puts index 0 at 100, 160.
    if (t_object *above = jdrag_takeboxlocation(drag)) {
        const bool presenting = object_attr_getlong(view, gensym("presentation")) != 0;
        double r[4] = {};
        object_attr_getdouble_array(above, gensym(presenting ? "presentation_rect"
                                                             : "patching_rect"),
                                    4, r);
        x = r[0] + offset;
        y = r[1] + offset - 40.0;
        flags = 0x21;
    } else {
        jdrag_getlocation(drag, view, &x, &y);
        x += offset;
        y += offset;
    }
    // A dictionary that brings its own rectangle keeps that place, and the position worked out
    // above is not used.
    if (!dictionary_hasentry(d, gensym("patching_rect"))) {
        t_atom at[2];
        atom_setfloat(&at[0], x);
        atom_setfloat(&at[1], y);
        dictionary_deleteentry(d, gensym("patching_position"));
        dictionary_appendatoms(d, gensym("patching_position"), 2, at);
    }
    // Joined to the flags so far: 1 becomes 0x811, and 0x21 becomes 0x831.
    if (jdrag_getselectdropped(drag)) flags |= 0x810;
    t_object *controller = p->controller;
    // The controller works on one current view; the drop's view is lent to it for the creation and
    // the former one put back, whether or not a box was made.
    t_object *before = jpatchercontroller_getpatcherview(controller);
    jpatchercontroller_setpatcherview(controller, view);
    // Stays open until the item has had its "dragobjectcreated" call, so what the item changes on
    // the new box belongs to the same undo step. No return may come between this and the end call.
    jpatchercontroller_begintransaction_key(controller, "insertobject");
    t_object *box = jpatchercontroller_createobject(controller, d, flags);
    jpatchercontroller_setpatcherview(controller, before);
    t_object *item = box ? jdrag_getobject(drag, index) : nullptr;
    static t_symbol *const created = gensym("dragobjectcreated");
    if (item && zgetfn(item, created)) object_method(item, created, box);
    jpatchercontroller_endtransaction(controller);
    return box;
}

namespace {

// A box of the given class holding the text, made at the drop like any other.
t_object *create_text_box(t_object *drag, t_object *view, const char *zolclass,
                          const std::string &text, t_atom_long index)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
    dictionary_appendstring(d, gensym("text"), text.c_str());
    t_object *box = jdrag_createobject(drag, view, d, index);
    // jdrag_createobject leaves the dictionary alone, so it is freed here on success and failure
    // alike.
    object_free(d);
    return box;
}

}  // namespace

t_object *jdrag_createnewobj(t_object *drag, t_object *view, const char *classname,
                             const char *arguments, t_atom_long index) noexcept
{
    try {
        // The separating space is added even without arguments, so "metro" alone becomes "metro ".
        std::string text = classname ? classname : "";
        text += " ";
        text += arguments ? arguments : "";
        return create_text_box(drag, view, "newobj", text, index);
    } catch (...) {
        return nullptr;
    }
}

t_object *jdrag_createmessage(t_object *drag, t_object *view, t_symbol *selector,
                              t_atom_long ac, t_atom *av, t_atom_long index) noexcept
{
    try {
        std::string text = selector ? selector->s_name : "";
        if (ac > 0 && av) {
            // Starting from null and size 0 lets atom_gettext allocate the text, which is freed
            // below even when the call fails. Selector "read" with the atom tone.wav gives "read
            // tone.wav"; if the conversion fails, the selector stands alone.
            char *words = nullptr;
            t_atom_long size = 0;
            if (atom_gettext(int32_t(ac), av, &size, &words, 64) == ZOL_ERR_NONE && words) {
                text += " ";
                text += words;
            }
            if (words) sysmem_freeptr(words);
        }
        return create_text_box(drag, view, "message", text, index);
    } catch (...) {
        return nullptr;
    }
}
