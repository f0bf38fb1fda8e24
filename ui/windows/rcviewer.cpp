// SPDX-License-Identifier: GPL-3.0-or-later
/* The conflicts table's client: row r (from 1) is the r-th conflict of the collective, read
   afresh at every question, so the table shows what the collective holds now. The action
   column is a menu: "No Action", the device version or the disk version, which set the merge
   actions 0, 2 and 3; an action that is neither 2 nor 3 shows red and bold, as it still needs
   a choice. Main thread. */
#include "ui/windows/resolveconflicts_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/prefs/collectives_merge.h"
#include "kernel/object/method_cast.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"
#include "zol_fileformat.h"
#include "zol_jgraphics.h"
#include "zol_loader.h"
#include "zol_post.h"
#include "zol_sysdateformat.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Answers the table's questions without keeping a copy of a conflict: a row reference is just a
// number, and conflict_of turns it back into current data for each text, colour, menu or edit.
// rcviewer_new builds the table, makes itself its client and names the messages the action column
// sends. A menu choice goes back through rcviewer_setvalue into the collective. rcviewer_refresh
// has to be called when the conflicts change, as it alone brings the number of rows into line.
constexpr t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');
// 66 years with 17 leap days are 24107 days, and 24107 * 86400 gives this number.
constexpr uint64_t seconds_1904_to_1970 = 2082844800u;

// The t_object must stay first, because the object pointer handed out by rcviewer_new is cast back
// to this struct.
struct t_rcviewer {
    t_object ob;
    t_object *dv;         /* the table; owned */
    t_object *owner;      /* the resolveconflicts object */
    // Borrowed, like owner: rcviewer_free releases only the table, so the collective must outlive
    // the viewer's use of it.
    t_object *collective;
};

t_class *rcviewer_class = nullptr;

// Labels made once; translated when a translation is active.
struct Labels {
    std::string choose, device, disk, none, older, newer;
};

// The translation goes in as an argument, and only the caller's literal serves as the format, so a
// percent sign in translated text does no harm. Results longer than 511 bytes are cut.
std::string wrapped(const char *around, const char *text)
{
    char out[512];
    std::snprintf(out, sizeof out, around, str_tr(text));
    return out;
}

const Labels &labels()
{
    // Built at the first call and kept until the program ends, so a translation switched later
    // does not reach these labels.
    static const Labels made = [] {
        Labels l;
        l.choose = str_tr("Choose...");
        // The escaped bytes are the UTF-8 left arrow, giving "← Use Device Version"; the disk
        // label has the right arrow at its end.
        l.device = wrapped("\xE2\x86\x90 %s", "Use Device Version");
        l.disk = wrapped("%s \xE2\x86\x92", "Use Disk Version");
        l.none = str_tr("No Action");
        l.older = str_tr("Older");
        l.newer = str_tr("Newer");
        return l;
    }();
    return made;
}

// Row 1 is conflict 0. Use out only when this returns true, since a row may outlast its conflict
// until the next refresh.
bool conflict_of(t_rcviewer *x, t_rowref row, t_xpcconflict *out)
{
    const auto index = static_cast<int32_t>(reinterpret_cast<t_ptr_int>(row)) - 1;
    return xpcoll_nthconflict(x->collective, index, out) == 0;
}

bool red_action(int32_t action)
{
    return action != 2 && action != 3;
}

// Cuts the text to fit and always ends it with a zero byte; a null buffer or a size of 0 or less
// writes nothing.
void copy_text(char *buffer, t_atom_long size, const std::string &text)
{
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

// A column not named here, or a row whose conflict is gone, leaves the buffer untouched.
void *rcviewer_getcelltext(t_rcviewer *x, t_symbol *column, t_rowref row, char *buffer,
                           t_atom_long size) noexcept
{
    t_xpcconflict c{};
    if (!conflict_of(x, row, &c)) return nullptr;
    char date[512];
    if (column == gensym("name")) {
        copy_text(buffer, size, c.name->s_name);
    } else if (column == gensym("device")) {
        rcviewer_datetext(c.date, c.size, c.type, date, sizeof date);
        copy_text(buffer, size, date);
    } else if (column == gensym("disk")) {
        rcviewer_datetext(c.disk_date, c.disk_size, c.type, date, sizeof date);
        copy_text(buffer, size, date);
    } else if (column == gensym("action")) {
        copy_text(buffer, size, c.action == 2   ? labels().device
                                : c.action == 3 ? labels().disk
                                                : labels().choose);
    }
    return nullptr;
}

void *rcviewer_getcellvalue(t_rcviewer *x, t_symbol *column, t_rowref row, t_atom_long *handled,
                            t_atom *value) noexcept
{
    t_xpcconflict c{};
    if (column != gensym("action") || !conflict_of(x, row, &c) || !handled || !value)
        return nullptr;
    *handled = 1;
    // Maps the merge action to its place in the menu: 2 becomes 1, 3 becomes 2, and the rest
    // become 0. It must mirror the actions table in rcviewer_setvalue.
    atom_setlong(value, c.action == 2 ? 1 : c.action == 3 ? 2 : 0);
    return nullptr;
}

void *rcviewer_rowcomponent(t_rcviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                            t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_MENU;
    if (options) *options = 0;
    return nullptr;
}

void *rcviewer_setvalue(t_rcviewer *x, t_symbol *, t_rowref row, t_atom_long ac,
                        t_atom *av) noexcept
{
    t_xpcconflict c{};
    if (ac < 1 || !av || !conflict_of(x, row, &c)) return nullptr;
    const t_atom_long value = atom_getlong(av);
    // Indexed by menu position, so choosing item 1 stores action 2. The range test below must come
    // before the lookup.
    const int32_t actions[] = {0, 2, 3};
    if (value < 0 || value > 2) return nullptr;
    // The entry is found by its name, not by its row number.
    xpcentry_setmergeaction(x->collective, c.name, actions[value]);
    return nullptr;
}

void *rcviewer_textcolor(t_rcviewer *x, t_symbol *column, t_rowref row, t_jrgba *colour) noexcept
{
    t_xpcconflict c{};
    if (!colour) return nullptr;
    // The column is tested first, so the other columns are answered without reading the conflict.
    if (column == gensym("action") && conflict_of(x, row, &c) && red_action(c.action)) {
        *colour = {1.0, 0.0, 0.0, 1.0};
    } else {
        *colour = {0.0, 0.0, 0.0, 1.0};
    }
    return nullptr;
}

void *rcviewer_textstyle(t_rcviewer *x, t_symbol *column, t_rowref row,
                         t_atom_long *style) noexcept
{
    t_xpcconflict c{};
    if (!style) return nullptr;
    *style = column == gensym("action") && conflict_of(x, row, &c) && red_action(c.action);
    return nullptr;
}

// Both outputs are cleared before the checks, so every later early return means an empty menu. The
// array is neither kept nor freed here once it has been handed over.
void *rcviewer_getcellmenu(t_rcviewer *x, t_symbol *column, t_rowref row, t_atom_long *count,
                           t_atom **items) noexcept
{
    t_xpcconflict c{};
    if (!count || !items) return nullptr;
    *count = 0;
    *items = nullptr;
    if (column != gensym("action") || !conflict_of(x, row, &c)) return nullptr;
    auto *made = reinterpret_cast<t_atom *>(sysmem_newptr(3 * sizeof(t_atom)));
    if (!made) return nullptr;
    // The translated formats go through the checked formatter, never printf.
    char inner[256];
    char text[512];
    // The order of the three atoms is a contract: their positions are the values that
    // rcviewer_getcellvalue reports and rcviewer_setvalue accepts.
    atom_setsym(&made[0], gensym(labels().none.c_str()));
    // With a device date of 100 and a disk date of 200, this item reads "← Use (Older) Device
    // Version" and the next one "Use (Newer) Disk Version →".
    strnformat_tr(inner, sizeof inner, "Use (%s) Device Version",
                  (c.date <= c.disk_date ? labels().older : labels().newer).c_str());
    std::snprintf(text, sizeof text, "\xE2\x86\x90 %s", inner);
    atom_setsym(&made[1], gensym(text));
    strnformat_tr(inner, sizeof inner, "Use (%s) Disk Version",
                  (c.disk_date <= c.date ? labels().older : labels().newer).c_str());
    std::snprintf(text, sizeof text, "%s \xE2\x86\x92", inner);
    atom_setsym(&made[2], gensym(text));
    *count = 3;
    *items = made;
    return nullptr;
}

// The entry's document from the collective ("device") or its copy on disk ("disk").
void *rcviewer_doubleclick(t_rcviewer *x, t_symbol *column, t_rowref row) noexcept
{
    t_xpcconflict c{};
    if (!conflict_of(x, row, &c)) return nullptr;
    int16_t path = 0;
    // Both versions share the name and type; only the path decides which one is opened. Other
    // columns do nothing.
    if (column == gensym("device")) path = c.volume;
    else if (column == gensym("disk")) path = c.disk_path;
    else return nullptr;
    t_object *document = fileload_type(c.name->s_name, path, c.type);
    // The load may give nothing, and a document without a vis method is left as it is.
    if (document && zgetfn(document, gensym("vis"))) object_method(document, gensym("vis"));
    return nullptr;
}

void rcviewer_free(t_rcviewer *x) noexcept
{
    // The table can be missing here, when rcviewer_new gives up because it could not be made.
    if (x->dv) object_free(x->dv);
}

}  // namespace

t_class *rcviewer_initclass(void) noexcept
{
    if (rcviewer_class) return rcviewer_class;
    jdataview_initclass();
    // No constructor is registered; instances come from rcviewer_new, which fills in the fields
    // itself.
    t_class *c = class_new("rcviewer", nullptr, as_method(rcviewer_free), sizeof(t_rcviewer),
                           nullptr, 0);
    class_addmethod(c, as_method(rcviewer_getcelltext), "getcelltext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_getcellvalue), "getcellvalue", ZOL_ARG_CANT, 0);
    // This name and action_setvalue must match the strings that rcviewer_new gives the action
    // column, or its menu loses its messages.
    class_addmethod(c, as_method(rcviewer_rowcomponent), "action_rowcomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_setvalue), "action_setvalue", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_textcolor), "getcelltextcolor", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_textcolor), "textcolor", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_textstyle), "getcelltextstyle", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_getcellmenu), "getcellmenu", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rcviewer_doubleclick), "doubleclick", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    rcviewer_class = c;
    return c;
}

t_object *rcviewer_new(t_object *owner, t_object *collective) noexcept
{
    if (!rcviewer_initclass()) return nullptr;
    auto *x = static_cast<t_rcviewer *>(object_alloc(rcviewer_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->collective = collective;
    x->dv = jdataview_new();
    if (!x->dv) {
        object_free(x);
        return nullptr;
    }
    jdataview_setclient(x->dv, &x->ob);
    jdataview_setrowheight(x->dv, 22);
    jdataview_setfontsize(x->dv, 14.0);
    jdataview_setcanselect(x->dv, 1);
    struct Column {
        const char *name, *label;
        int32_t width, max;
    };
    const Column columns[] = {{"name", "Name", 200, 450},
                              {"device", "Device Version", 160, 250},
                              {"action", "Action", 140, 250},
                              {"disk", "Disk Version", 160, 250}};
    for (const Column &c : columns) {
        t_jcolumn *column = jdataview_addcolumn(x->dv, gensym(c.name), nullptr);
        // A column that cannot be made is skipped and the rest are still added.
        if (!column) continue;
        jcolumn_setlabel(column, gensym_tr(c.label));
        jcolumn_setwidth(column, c.width);
        jcolumn_setmaxwidth(column, c.max);
        jcolumn_setminwidth(column, 35);
        jcolumn_sethideable(column, 1);
        if (std::strcmp(c.name, "action") == 0) {
            jcolumn_setrowcomponentmsg(column, gensym("action_rowcomponent"));
            jcolumn_setvaluemsg(column, gensym("action_setvalue"), nullptr, nullptr);
        }
    }
    return &x->ob;
}

t_object *rcviewer_table(t_object *viewer) noexcept
{
    return viewer ? reinterpret_cast<t_rcviewer *>(viewer)->dv : nullptr;
}

void rcviewer_refresh(t_object *viewer) noexcept
{
    auto *x = reinterpret_cast<t_rcviewer *>(viewer);
    if (!x || !x->dv) return;
    // A negative count is treated as no conflicts.
    const int32_t conflicts = std::max(0, xpcoll_conflictcount(x->collective));
    int32_t rows = jdataview_getnumrows(x->dv);
    if (rows < conflicts) {
        // Rows are numbered on from the present count: with 2 rows and 4 conflicts, references 3
        // and 4 are added.
        for (int32_t r = rows + 1; r <= conflicts; ++r) {
            auto row = reinterpret_cast<t_rowref>(static_cast<t_ptr_int>(r));
            jdataview_addrow(x->dv, row);
            jdataview_showrow(x->dv, row);
        }
    } else if (rows > conflicts) {
        // Removes from the end, where the last row has index rows - 1, and reports the new count
        // once after the loop.
        for (; rows > conflicts; --rows)
            jdataview_deleterow(x->dv, jdataview_getnthrow(x->dv, rows - 1));
        jdataview_numrowschanged(x->dv);
    } else {
        // An equal count does not mean equal contents, so the cells are drawn again.
        jdataview_redraw(x->dv);
    }
}

void rcviewer_datetext(uint64_t date, uint64_t size, t_fourcc type, char *out,
                       size_t room) noexcept
{
    if (!out || room == 0) return;
    out[0] = '\0';
    char text[256] = "";
    // Both sides are made signed before subtracting, so a date before 1970 becomes negative
    // instead of wrapping. A date of 2082844800 gives 0, the start of 1970.
    const auto seconds = static_cast<std::time_t>(static_cast<int64_t>(date) -
                                                  static_cast<int64_t>(seconds_1904_to_1970));
    std::tm utc{};
    if (gmtime_r(&seconds, &utc)) {
        // The C library counts years from 1900 and months from 0, hence the two additions. If the
        // conversion fails, the date text stays empty and only the size is written.
        t_sysdatetime d{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                        utc.tm_min,         utc.tm_sec,     0};
        sysdateformat_formatdatetime(&d, ZOL_DATEFORMAT_RELATIVE, nullptr, text, sizeof text);
    }
    char sized[128] = "";
    const long n = static_cast<long>(size);
    // A bundle shows its date without a size.
    if (type != bundle_type) {
        // Units are whole and rounded down: 1023 stays in bytes, 1536 gives 1 KB, 1048575 gives
        // 1023 KB and 1048576 gives 1 MB.
        if (size < 1024) strnformat_tr(sized, sizeof sized, " - %ld bytes", n);
        else if (size > 1048575) strnformat_tr(sized, sizeof sized, " - %ld MB", n / 1048576);
        else strnformat_tr(sized, sizeof sized, " - %ld KB", n / 1024);
    }
    std::snprintf(out, room, "%s%s", text, sized);
}
