// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher class's table of attributes, in declaration order, with each one's type, access,
   save marks and inspector hints; and the undocumented block of its messages. Every row is
   declared here last, so the class's declaration order is the table's. Accessors that compute
   or check come from jpatcher_attrs.cpp, or stay with the file that declared the attribute
   first (editing permission, collective, project, dirty state, file type). The template
   choices of "subpatcher_template" are computed when asked, and three colour defaults follow
   named theme colours. Main thread, at start-up. */
#include "patcher/document/attributes/jpatcher_class_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/templates/templates_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/document/attributes/jpatcher_attrs_internal.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Separate bits, joined with | in a row. The function declare turns each one that is set into a
// hint of the same name in lower case, so a new mark needs a free bit, 32 being the next, and its
// own line there.
enum : uint8_t { SAVE = 1, SELFSAVE = 2, INVISIBLE = 4, BASIC = 8, PAINT = 16 };
// These access values go to the kernel's attribute constructors unchanged. The two pairs are built
// alike: RO is USER_RO plus bit 0x2, and CODE_RO is CODE plus the same bit.
constexpr int32_t OPEN = 0;
constexpr int32_t RO = 0x202;
constexpr int32_t CODE = 0x300;
constexpr int32_t CODE_RO = 0x302;
constexpr int32_t USER_RO = 0x200;
// Marks an attribute without a field of its own. It must be negative because 0 is a real offset,
// that of the record's first member. Such a row has nothing to fall back on, so its value has to
// come from accessors.
constexpr ptrdiff_t COMPUTED = -1;

// Cast to a signed type so that real offsets and COMPUTED fit the same member. The macro is
// removed after the table, which keeps so short a name out of the rest of the file.
#define AT(field) static_cast<ptrdiff_t>(offsetof(t_jpatcher, field))

// One attribute as plain data, read once by declare. A null text means that the hint is not set at
// all, which is different from setting an empty one.
struct Row {
    const char *name;
    // The type and count must agree with the record's member at offset: the compiler does not
    // check this, and a wider type would read and write past the field.
    const char *type;
    int32_t count;  // 0: one value; else a fixed array
    // Bytes from the start of t_jpatcher, or COMPUTED. Two rows may share one offset and then show
    // the same field under two names, as "default_plcolor" and "patchlinecolor" do.
    ptrdiff_t offset;
    int32_t flags;
    uint8_t marks;
    const char *category;
    const char *label;
    const char *style;
    const char *enumvals;  // entries separated by '|'
    // Stored as one symbol with its spaces: ".8 .8 .8 .9" is a single text here and not four
    // numbers. The text of defaultname below is treated the same way but goes to a different hint.
    const char *defaultvalue;
    const char *defaultname;
};

const char *const onoff = "onoff";
// Used with the "enumindex" style, where the place in the list is the number stored: 0 for last
// saved, 1 for pin, 2 for unpin. Changing the order would change what numbers already saved in
// patchers mean.
const char *const pins = "last saved|pin|unpin";

// clang-format off
const Row rows[] = {
    {"box", "object", 0, AT(box), RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"locked", "char", 0, AT(locked), RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"presentation", "char", 0, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"openinpresentation", "char", 0, AT(openinpresentation), OPEN, SELFSAVE | BASIC, "View", "Open in Presentation", onoff, nullptr, nullptr, nullptr},
    {"count", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"fgcount", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"bgcount", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"numviews", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"numwindowviews", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"firstobject", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"lastobject", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"firstline", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"firstview", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"title", "symbol", 0, AT(title), OPEN, SELFSAVE, "Description", "Title", nullptr, nullptr, nullptr, nullptr},
    {"fulltitle", "symbol", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"name", "symbol", 0, AT(name), RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"filename", "symbol", 0, AT(filename), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"abstraction", "char", 0, AT(abstraction), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"editedabstraction", "char", 0, AT(editedabstraction), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"filepath", "symbol", 0, COMPUTED, RO, SELFSAVE, "Description", "File Path", nullptr, nullptr, nullptr, nullptr},
    {"vol", "long", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"savefilepath", "symbol", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"pathname", "symbol", 0, COMPUTED, CODE_RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"fileversion", "long", 0, AT(fileversion), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"noedit", "char", 0, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"collective", "object", 0, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"cansave", "char", 0, AT(cansave), RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"dirty", "char", 0, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"bglocked", "char", 0, AT(bglocked), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"rect", "float64", 4, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"defrect", "float64", 4, AT(rect), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"openrect", "float64", 4, AT(openrect), OPEN, SELFSAVE, "View", "Fixed Initial Window Location", "rect", nullptr, nullptr, nullptr},
    {"devicewidth", "float64", 0, AT(devicewidth), OPEN, INVISIBLE, "View", "Device Width", nullptr, nullptr, nullptr, nullptr},
    {"deviceheight", "float64", 0, AT(deviceheight), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"parentpatcher", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"toppatcher", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"zolclass", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"parentclass", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"controller", "object", 0, AT(controller), RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"classnamespace", "symbol", 0, AT(classnamespace), CODE, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"filetype", "object", 0, COMPUTED, RO, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"project", "object", 0, AT(project), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"default_plcolor", "float64", 4, AT(default_plcolor), OPEN, INVISIBLE, "Color", "Default Patchline Color", "rgba", nullptr, ".8 .8 .8 .9", nullptr},
    {"default_sigplcolor", "float64", 4, AT(default_sigplcolor), OPEN, INVISIBLE, "Color", "Default Signal Patchline Color", "rgba", nullptr, nullptr, "0.854 1. 0.514 1."},
    {"default_matrixplcolor", "float64", 4, AT(default_matrixplcolor), OPEN, INVISIBLE, "Color", "Default Matrix Patchline Color", "rgba", nullptr, nullptr, "0.5 0.9 .5 1."},
    {"default_multichannelplcolor", "float64", 4, AT(default_multichannelplcolor), OPEN, INVISIBLE, "Color", "Default Multichannel Patchline Color", "rgba", nullptr, nullptr, "0.43 0.85 1. 1."},
    {"locked_iocolor", "float64", 4, AT(locked_iocolor), OPEN, INVISIBLE, "Color", "Locked Inlet Outlet Color", "rgba", nullptr, nullptr, ".45 .45 .45 1."},
    {"unlocked_iocolor", "float64", 4, AT(unlocked_iocolor), OPEN, INVISIBLE, "Color", "Unlocked Inlet Outlet Color", "rgba", nullptr, nullptr, ".33 .33 .33 1."},
    {"boguscolor", "float64", 4, COMPUTED, OPEN, INVISIBLE, "Color", "Bogus Object Color", "rgba", nullptr, nullptr, "0.73 0.62 0.52 0.35"},
    {"gridsize", "float64", 2, AT(gridsize), OPEN, SELFSAVE, "Editing", "Grid Size", nullptr, nullptr, nullptr, nullptr},
    {"gridonopen", "char", 0, AT(gridonopen), OPEN, SELFSAVE, "View", "Show Grid on Open", onoff, nullptr, nullptr, nullptr},
    {"gridsnaponopen", "char", 0, AT(gridsnaponopen), OPEN, SELFSAVE, "View", "Snap to Grid on Open", onoff, nullptr, nullptr, nullptr},
    {"objectsnaponopen", "char", 0, AT(objectsnaponopen), OPEN, SELFSAVE, "View", "Snap to Objects on Open", onoff, nullptr, nullptr, nullptr},
    {"defaultfocusbox", "symbol", 0, AT(defaultfocusbox), OPEN, SELFSAVE, "View", "Default Focus Box", "text_onesymbol", nullptr, nullptr, nullptr},
    {"enablehscroll", "char", 0, AT(enablehscroll), OPEN, SELFSAVE | BASIC, "View", "Show Horizontal Scrollbar", onoff, nullptr, nullptr, nullptr},
    {"enablevscroll", "char", 0, AT(enablevscroll), OPEN, SELFSAVE | BASIC, "View", "Show Vertical Scrollbar", onoff, nullptr, nullptr, nullptr},
    {"boxanimatetime", "int32", 0, AT(boxanimatetime), OPEN, SELFSAVE, "Editing", "Box Animate Time", nullptr, nullptr, nullptr, nullptr},
    {"fontname", "symbol", 0, AT(fontname), OPEN, SELFSAVE | PAINT | BASIC, "Font", "Default Font Name", "font", nullptr, nullptr, nullptr},
    {"fontface", "int32", 0, AT(fontface), OPEN, SELFSAVE | PAINT | BASIC, "Font", "Default Font Style", "enumindex", "regular|bold|italic|bold italic", nullptr, nullptr},
    {"fontsize", "float64", 0, AT(fontsize), OPEN, SELFSAVE | PAINT | BASIC, "Font", "Default Font Size", "enum", "8|9|10|11|12|13|14|16|18|20|24|30|36|48|64|72", nullptr, nullptr},
    {"statusbarvisible", "char", 0, AT(statusbarvisible), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"toolbarvisible", "char", 0, AT(toolbarvisible), OPEN, SELFSAVE | BASIC, "View", "Show Toolbar on Open", onoff, nullptr, nullptr, nullptr},
    {"lefttoolbarpinned", "char", 0, AT(lefttoolbarpinned), OPEN, SELFSAVE, "View", "Pin Left Toolbar on Open", "enumindex", pins, nullptr, nullptr},
    {"toptoolbarpinned", "char", 0, AT(toptoolbarpinned), OPEN, SELFSAVE, "View", "Pin Top Toolbar on Open", "enumindex", pins, nullptr, nullptr},
    {"righttoolbarpinned", "char", 0, AT(righttoolbarpinned), OPEN, SELFSAVE, "View", "Pin Right Toolbar on Open", "enumindex", pins, nullptr, nullptr},
    {"bottomtoolbarpinned", "char", 0, AT(bottomtoolbarpinned), OPEN, SELFSAVE, "View", "Pin Bottom Toolbar on Open", "enumindex", pins, nullptr, nullptr},
    {"toolbars_unpinned_last_save", "char", 0, AT(toolbars_unpinned_last_save), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"tallnewobj", "char", 0, AT(tallnewobj), OPEN, SELFSAVE | BASIC, "Editing", "Tall Object Box", onoff, nullptr, "0", nullptr},
    {"subpatcher_template", "symbol", 0, AT(subpatcher_template), OPEN, SELFSAVE, "Editing", "Subpatcher Template", "enum", nullptr, nullptr, nullptr},
    {"toolbarid", "symbol", 0, AT(toolbarid), OPEN, INVISIBLE, "View", "Toolbar ID", nullptr, nullptr, nullptr, nullptr},
    {"importing", "char", 0, AT(importing), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"save_frozen_text", "char", 0, AT(save_frozen_text), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"zoomfactor", "float64", 0, COMPUTED, OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"inlettargetwidth", "float64", 0, AT(inlettargetwidth), OPEN, INVISIBLE | PAINT, nullptr, "Inlet/Outlet Width", nullptr, nullptr, nullptr, nullptr},
    {"inletscaleratio", "float64", 0, AT(inletscaleratio), OPEN, INVISIBLE | PAINT, nullptr, "Inlet/Outlet Scale Ratio", nullptr, nullptr, nullptr, nullptr},
    {"inletinset", "float64", 0, AT(inletinset), OPEN, INVISIBLE | PAINT, nullptr, "Inlet/Outlet Inset", nullptr, nullptr, nullptr, nullptr},
    {"showontab", "atom_long", 0, COMPUTED, OPEN, SELFSAVE, "View", "Show on Patcher Tab", "enumindex", "none|parent|top-level", nullptr, nullptr},
    {"showrootpatcherontab", "char", 0, AT(showrootpatcherontab), OPEN, INVISIBLE, nullptr, "Show Root Patcher on Tab", onoff, nullptr, nullptr, nullptr},
    {"helpsidebarclosed", "char", 0, AT(helpsidebarclosed), OPEN, SELFSAVE, "Editing", "Help File Sidebar Closed", onoff, nullptr, nullptr, nullptr},
    {"description", "symbol", 0, AT(description), OPEN, SAVE, "Description", "Description", "text_onesymbol", nullptr, nullptr, nullptr},
    {"digest", "symbol", 0, AT(digest), OPEN, SAVE, "Description", "Digest", "text_onesymbol", nullptr, nullptr, nullptr},
    {"tags", "symbol", 0, AT(tags), OPEN, SAVE, "Description", "Tags", "text_onesymbol", nullptr, nullptr, nullptr},
    {"saver", "object", 0, AT(saver), CODE, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"showcpuusage", "char", 0, AT(showcpuusage), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"ishelpfile", "char", 0, AT(ishelpfile), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"lockededit", "char", 0, AT(lockededit), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"newviewdisabled", "char", 0, AT(newviewdisabled), OPEN, INVISIBLE, nullptr, nullptr, nullptr, nullptr, "0", nullptr},
    {"workspacedisabled", "char", 0, AT(workspacedisabled), OPEN, SELFSAVE, "Editing", "Disable Workspace", onoff, nullptr, nullptr, nullptr},
    {"globalpatchername", "symbol", 0, AT(globalpatchername), OPEN, SAVE | SELFSAVE, "Description", "Global Patcher Name", nullptr, nullptr, nullptr, nullptr},
    // The style layer's patcher attributes; the two background colours are saved by the
    // patcher itself.
    {"bgcolor", "float64", 4, AT(bgcolor), OPEN, PAINT, nullptr, "Object Background Color", "rgba", nullptr, nullptr, nullptr},
    {"bgfillcolor", "float64", 4, AT(bgcolor), OPEN, PAINT, nullptr, "Object Background Gradient", "rgba", nullptr, nullptr, nullptr},
    {"color", "float64", 4, AT(color), OPEN, PAINT, nullptr, "Object Color", "rgba", nullptr, nullptr, nullptr},
    {"elementcolor", "float64", 4, AT(elementcolor), OPEN, PAINT, nullptr, "Object Element Color", "rgba", nullptr, nullptr, nullptr},
    {"selectioncolor", "float64", 4, AT(selectioncolor), OPEN, PAINT, nullptr, "Object Selection Color", "rgba", nullptr, nullptr, nullptr},
    {"accentcolor", "float64", 4, AT(accentcolor), OPEN, PAINT, nullptr, "Object Accent Color", "rgba", nullptr, nullptr, nullptr},
    {"stripecolor", "float64", 4, AT(stripecolor), OPEN, PAINT, nullptr, "Background Stripe Color", "rgba", nullptr, nullptr, nullptr},
    {"textcolor", "float64", 4, AT(textcolor), OPEN, PAINT, nullptr, "Comment Text Color", "rgba", nullptr, nullptr, nullptr},
    {"textcolor_inverse", "float64", 4, AT(textcolor_inverse), OPEN, PAINT, nullptr, "Object Text Color", "rgba", nullptr, nullptr, nullptr},
    {"darkcolor", "float64", 4, AT(textcolor), USER_RO, INVISIBLE | PAINT, nullptr, nullptr, "rgba", nullptr, nullptr, nullptr},
    {"lightcolor", "float64", 4, AT(textcolor), USER_RO, INVISIBLE | PAINT, nullptr, nullptr, "rgba", nullptr, nullptr, nullptr},
    {"patchlinecolor", "float64", 4, AT(default_plcolor), OPEN, PAINT, nullptr, "Patchline Color", "rgba", nullptr, nullptr, nullptr},
    {"clearcolor", "float64", 4, AT(clearcolor), OPEN, PAINT, nullptr, "Comment Background Color", "rgba", nullptr, nullptr, nullptr},
    {"locked_bgcolor", "float64", 4, AT(locked_bgcolor), OPEN, SELFSAVE | PAINT, nullptr, "Locked Patcher Background Color", "rgba", nullptr, nullptr, nullptr},
    {"enabletransparentbgwithtitlebar", "char", 0, AT(enabletransparentbgwithtitlebar), OPEN, 0, nullptr, "Enable Transparent Patcher With Title Bar", nullptr, nullptr, nullptr, nullptr},
    {"editing_bgcolor", "float64", 4, AT(editing_bgcolor), OPEN, SELFSAVE | PAINT, nullptr, "Unlocked Patcher Background Color", "rgba", nullptr, nullptr, nullptr},
    {"textjustification", "char", 0, AT(textjustification), OPEN, PAINT, nullptr, "Text Justification", "enumindex", "left|center|right", nullptr, nullptr},
    {"isolateaudio", "char", 0, AT(isolateaudio), OPEN, SELFSAVE, "Editing", "Isolate Start and Stop of Patcher Audio", onoff, nullptr, nullptr, nullptr},
    {"assistshowspatchername", "char", 0, AT(assistshowspatchername), OPEN, SELFSAVE, "Description", "Assistance Shows Patcher Name", onoff, nullptr, nullptr, nullptr},
    {"boxidprefix", "symbol", 0, AT(boxidprefix), OPEN, INVISIBLE, "Description", "Box ID Prefix", nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

#undef AT

// Passed through gensym at the end of jpatcher_class_complete, with the results dropped: the one
// effect is that these symbols exist from then on. A name that already exists, such as
// "patchlinecolor" from its row, is simply found again.
const char *const interned[] = {
    "filechanged", "##nextobexprototype##", "##mixerengineinstance##", "##pluginterface##",
    "##plugdevice##", "viewownswindow", "getcpuusage_forpatcher", "inserttext", "dsp64", "#S",
    "pluginterface", "plugcontext", "##obexprototype##", "inhibit_subpatcher_vis", "stageowner",
    "qdr_device", "jpatcher_snaphotlist", "patchlinecolor", "updatetextmargins",
    "###pluginvol###", "###pluginfilename###", "###dropitem###", "patcher", "list",
    "param_valuechanged", "logfilename", "subpatchers", "defaultupdatetransaction",
    "patcherattrchange", "notifypreview", "styles", "projectpatcher", "saveundostack",
    "snippetinfo", "fileversion", "objectsnaponopen", "statusbarvisible", "lefttoolbarpinned",
    "toptoolbarpinned", "righttoolbarpinned", "bottomtoolbarpinned",
    "toolbars_unpinned_last_save", "showrootpatcherontab", "showontab", "workspacedisabled",
    "isolateaudio", "helpsidebarclosed", "enabletransparentbgwithtitlebar"};

// Hangs a long of value 1 on the attribute under key. Marks that are not set leave no trace, so
// their absence, not a 0, means no. The attribute must already be in the class, because it is
// found there by name.
void set_mark(t_class *c, const char *attribute, const char *key)
{
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, attribute, key, gensym("long"), 0, 1, &one);
}

// Most rows leave several hints null; returning here lets declare pass them all without testing
// each. The whole text becomes one symbol, whatever spaces it has.
void set_text(t_class *c, const char *attribute, const char *key, const char *text)
{
    if (!text) return;
    t_atom a;
    atom_setsym(&a, gensym(text));
    class_attr_addattr_atoms(c, attribute, key, gensym("symbol"), 0, 1, &a);
}

// Cuts the text at each bar and adds the pieces as one list: "left|center|right" gives three
// symbols. Spaces do not split, so "bold italic" stays one entry, and numbers remain symbols, as
// in the font sizes.
void set_list(t_class *c, const char *attribute, const char *key, const char *entries)
{
    if (!entries) return;
    std::vector<t_atom> atoms;
    for (const char *p = entries;;) {
        // Null for the last piece, which has no bar after it. That piece then runs to the end of
        // the text, is added like the others, and ends the loop.
        const char *end = std::strchr(p, '|');
        std::string entry(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        t_atom a;
        // The string dies at the end of this pass; interning its text is what lets the atom
        // outlast it.
        atom_setsym(&a, gensym(entry.c_str()));
        atoms.push_back(a);
        if (!end) break;
        // Steps over the bar itself. Two bars in a row would therefore give an empty entry, and
        // "a||b" three entries.
        p = end + 1;
    }
    class_attr_addattr_atoms(c, attribute, key, gensym("atom"), 0,
                             static_cast<int32_t>(atoms.size()), atoms.data());
}

// An earlier declaration's own reader or writer (null when it used the kernel's default).
method earlier_accessor(t_object *attribute, bool get)
{
    attr_record *record = attribute ? attr_record_of(attribute) : nullptr;
    // The usual case for a row that nothing declared before: no attribute, so no accessor to carry
    // over.
    if (!record) return nullptr;
    method own = get ? record->getter : record->setter;
    // The attribute itself is asked for its default accessor, so that the comparison below uses
    // the one belonging to this attribute.
    method plain = reinterpret_cast<method>(
        object_method(attribute, gensym(get ? "get_default" : "set_default")));
    // A default is reported as null, so that the new attribute gets the default for its own type
    // and offset and is not tied to the one the old declaration used.
    return own == plain ? nullptr : own;
}

// Every row is declared afresh, so the class's declaration order is the table's. An accessor
// of this file's table replaces what an earlier declaration installed; without one, an
// earlier declaration's own accessor stays.
void declare(t_class *c, const Row &row)
{
    // Fetched before the new attribute is added under the same name further down; afterwards the
    // look-up could no longer be relied on to give the old one.
    t_object *earlier = class_attr_get(c, gensym(row.name));
    method get = jpatcher_attr_getter(row.name);
    method set = jpatcher_attr_setter(row.name);
    // Reader and writer are settled separately, so one may come from this table and the other from
    // an earlier declaration. "noedit" has no entry in the accessor table, so both of its
    // accessors must come from the earlier one.
    if (!get) get = earlier_accessor(earlier, true);
    if (!set) set = earlier_accessor(earlier, false);
    t_symbol *type = gensym(row.type);
    t_object *attribute = nullptr;
    // Three forms of storage: no field, a fixed array, or one value. "gridsize" with a count of 2
    // takes the second and "fontsize" with 0 the third. COMPUTED is tested first, so that -1 is
    // not handed on as an offset, even for an array such as "rect".
    if (row.offset == COMPUTED)
        attribute = attribute_new(row.name, type, row.flags, get, set);
    else if (row.count > 0)
        attribute = attr_offset_array_new(row.name, type, row.count, row.flags, get, set, 0,
                                          static_cast<int32_t>(row.offset));
    else
        attribute = attr_offset_new(row.name, type, row.flags, get, set,
                                    static_cast<int32_t>(row.offset));
    // A row that cannot be made is dropped without a message and the remaining rows still go in,
    // so a missing attribute shows up only when it is used.
    if (!attribute) return;
    if (class_addattr(c, attribute) != ZOL_ERR_NONE) {
        // The class did not take the attribute, so it still belongs to this function and has to be
        // freed. After a success it is the class's and must not be freed here.
        object_free(attribute);
        return;
    }
    // The hints come after class_addattr because the helpers find the attribute through the class
    // by its name. Added earlier, they would miss it or land on the earlier declaration.
    if (row.marks & SAVE) set_mark(c, row.name, "save");
    if (row.marks & SELFSAVE) set_mark(c, row.name, "selfsave");
    if (row.marks & INVISIBLE) set_mark(c, row.name, "invisible");
    if (row.marks & BASIC) set_mark(c, row.name, "basic");
    if (row.marks & PAINT) set_mark(c, row.name, "paint");
    set_text(c, row.name, "category", row.category);
    set_text(c, row.name, "label", row.label);
    set_text(c, row.name, "style", row.style);
    set_list(c, row.name, "enumvals", row.enumvals);
    set_text(c, row.name, "default", row.defaultvalue);
    set_text(c, row.name, "defaultname", row.defaultname);
}

// Defaults that follow a colour of the theme, registered right after their attributes.
const struct {
    const char *attribute;
    const char *colour;
} named_colours[] = {
    {"default_plcolor", "control_fg"},
    {"locked_iocolor", "contrast_frame"},
    {"unlocked_iocolor", "contrast_frame"},
};

// The choices of "subpatcher_template" are the template names as they are when asked.
t_zol_err template_choices_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // Hands back an array that this function has to free, apart from the symbols in it.
    t_zol_err err = templates_getchoices(&count, &names);
    if (err != ZOL_ERR_NONE) return err;
    char alloc = 0;
    err = atom_alloc_array(static_cast<int32_t>(count), ac, av, &alloc);
    if (err == ZOL_ERR_NONE) {
        *ac = static_cast<int32_t>(count);
        // Runs only when room was made, so a failed allocation writes no atoms and still reaches
        // the release of the names.
        for (t_atom_long i = 0; i < count; ++i) atom_setsym(*av + i, names[i]);
    }
    // Reached with and without room for the atoms, so the array is freed on both paths. The atoms
    // hold the symbols themselves and do not depend on it.
    sysmem_freeptr(names);
    return err;
}

// Adds the hint as an attribute with a reader in place of a fixed list. The row for
// "subpatcher_template" leaves its enumvals null so that set_list adds nothing under the same key
// first.
void add_template_choices(t_class *c)
{
    t_object *enumvals = attribute_new("enumvals", gensym("atom"), 0,
                                       reinterpret_cast<method>(template_choices_get), nullptr);
    if (enumvals && class_attr_addattr(c, gensym("subpatcher_template"), enumvals) !=
                        ZOL_ERR_NONE)
        object_free(enumvals);
}

// Takes the "undocumented" mark off one message again. A selector the class does not have is
// passed over.
void set_documented(t_class *c, const char *selector)
{
    t_object *method_object = class_getmethod_object(c, gensym(selector));
    if (method_object) object_attr_setlong(method_object, gensym("undocumented"), 0);
}

}  // namespace

// Opens a block: messages added to the class from here until jpatcher_class_complete clears it get
// "undocumented" set to 1. The two calls belong together, with the declarations of the messages
// between them.
void jpatcher_class_begin(t_class *c) noexcept
{
    t_atom one;
    atom_setlong(&one, 1);
    t_object *sticky = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
    // If the mark could not be made, no block is opened; the messages are then added without it
    // and nothing else fails.
    if (sticky) class_sticky(c, gensym("sticky_method"), gensym("undocumented"), sticky);
}

// Runs after the class's messages and the earlier attribute declarations are in, because it
// changes the first and takes accessors over from the second.
void jpatcher_class_complete(t_class *c) noexcept
{
    // Closed before anything else, so that messages added to the class later do not carry the
    // mark.
    class_sticky_clear(c, gensym("sticky_method"), gensym("undocumented"));
    // These two were added inside the block and so carry the mark; they are the exceptions that
    // stay documented. Their method objects must exist by now, or the calls do nothing.
    set_documented(c, "noedit");
    set_documented(c, "allowedit");
    for (const Row &row : rows) {
        // Comes first in the pass: the template choices and the named colours below refer to the
        // attribute by name and need it in the class.
        declare(c, row);
        if (std::strcmp(row.name, "subpatcher_template") == 0) add_template_choices(c);
        for (const auto &named : named_colours)
            if (std::strcmp(named.attribute, row.name) == 0)
                jpatcher_parameter_register_default(c, named.attribute, named.colour);
    }
    for (const char *name : interned) gensym(name);
}

void jpatcher_class_registered(t_class *c) noexcept
{
    // An assignment and not an added bit: it replaces whatever flags the class had, so it has to
    // run after any step that sets them, and another flag to be kept must become part of this
    // value.
    c->c_flags = 0x20;
}
