// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour tools' start-up and the receiver's colour file menu. Main thread. */
#include "ui/colors/colortools.h"

#include <cstring>
#include <new>

#include "kernel/object/classes/method_cast.h"
#include "ui/colors/clickscreen.h"
#include "ui/colors/coloreditor.h"
#include "ui/colors/colorpalettes.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorwell.h"
#include "ui/styles/filldemo.h"
#include "ui/styles/sliderbox.h"
#include "ui/styles/swatchboxes.h"
#include "zol_path.h"

namespace {
namespace colortools_local {

// Starts the colour tools' classes and palettes, and answers the two menu messages by name.
// Listing clears a process-wide table, then scans two folders in turn; each file that gets a menu
// item also gets a table entry, so a chosen item id leads back to file name, folder and type. The
// table always describes the latest listing alone.
constexpr const char *colours_suffix = ".zolcolors";

// Made on first use and never deleted, so a reference to it stays valid to the end of the process.
t_jenum_table &table()
{
    static t_jenum_table *kept = new t_jenum_table;  // for the process, as menus are
    return *kept;
}

// Adds one folder's files to the menu and the table. A folder of 0, or one that cannot be opened,
// adds nothing.
void list_folder(t_jmenu *menu, t_jcommand *command, int16_t folder)
{
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (name[0] == '.' || !std::strstr(name, colours_suffix)) continue;
        char text[ZOL_PATH_MAX];
        std::strcpy(text, name);
        // Cuts at the last dot only: "Dark.v2.zolcolors" is shown as "Dark.v2". The table keeps
        // the full name.
        if (char *dot = std::strrchr(text, '.')) *dot = 0;
        const int32_t id = menu ? jmenu_addenum(menu, command, text) : 0;
        // An id of 0 means that no item was added, so no file is recorded either.
        if (!id) continue;
        t_jenum entry;
        entry.name = gensym(name);
        entry.path = folder;
        entry.type = type;
        t_jenum_table &t = table();
        // The index is taken before the entry is appended, so it is the new entry's position: the
        // third file gets index 2.
        t.at[id] = t.entries.size();
        t.entries.emplace_back(id, entry);
    }
    path_closefolder(listing);
}

void *listcolorfiles(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    colortools_listcolorfiles(menu, command);
    return nullptr;
}

// The inspector shows the editor's attributes as colour rows.
void *editcolors(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    t_object *editor = coloreditor_get();
    // Opens nothing when there is no editor or the inspector class is not registered.
    if (editor && class_findbyname(gensym("nobox"), gensym("singleinspector")))
        object_new(gensym("nobox"), gensym("singleinspector"), editor);
    return nullptr;
}

}  // namespace colortools_local
}  // namespace

using namespace colortools_local;

void colortools_init(void) noexcept
{
    filldemo_initclass();
    coloreditor_initclass();
    colorpalettes_init();
    swatchboxes_initclass();
    sliderbox_initclass();
    clickscreen_initclass();
    colorwell_initclass();
    colorpopup_initclass();
}

method colortools_receiver_handler(const char *name) noexcept
{
    if (!name) return nullptr;
    if (std::strcmp(name, "listcolorfiles") == 0) return as_method(listcolorfiles);
    if (std::strcmp(name, "editcolors") == 0) return as_method(editcolors);
    return nullptr;
}

void colortools_listcolorfiles(t_jmenu *menu, t_jcommand *command) noexcept
{
    const int16_t interfaces = coloreditor_interfacesfolder();
    const int16_t customized = coloreditor_customizedfolder();
    // Emptied before the command is checked, so a call without a command still forgets the earlier
    // listing.
    table() = t_jenum_table();
    if (!command) return;
    jmenu_clearenums(menu, command);
    try {
        list_folder(menu, command, interfaces);
        list_folder(menu, command, customized);
    } catch (const std::bad_alloc &) {
        // The items listed so far stay.
    }
}

const t_jenum_table *colortools_colorfiles(void) noexcept
{
    // The address stays the same over later listings, but its contents are replaced; do not keep
    // references to single entries.
    return &table();
}
