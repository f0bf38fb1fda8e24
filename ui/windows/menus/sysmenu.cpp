// SPDX-License-Identifier: GPL-3.0-or-later
/* The native menu calls on the menu model: menus with their data record, item texts (every
   '&' doubled), identifiers, check marks, enabled states and submenus. Main thread. */
#include "ui/windows/menus/sysmenu_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "zol_post.h"
#include "zol_strutil.h"

namespace {

// The menu and its record live and die together. data.title points into title's own buffer, so
// changing title without pointing data.title at it again would leave readers with a stale pointer.
struct Owned {
    std::unique_ptr<t_jmenu> menu;
    std::string title;
    t_sysmenudata data{};
};

// Keyed by the menu's address. Each record sits behind its own pointer, so it keeps its address
// when the table grows, and data.title with it.
std::unordered_map<const t_jmenu *, std::unique_ptr<Owned>> &owned()
{
    static auto *all = new std::unordered_map<const t_jmenu *, std::unique_ptr<Owned>>;
    return *all;  // outlives every quit-time caller
}

// The address is only looked up, never followed. A menu that sysmenu_new did not make gives null,
// and the callers fall back to their "no record" answers.
Owned *record(const t_jmenu *menu)
{
    if (!menu) return nullptr;
    auto found = owned().find(menu);
    return found == owned().end() ? nullptr : found->second.get();
}

// Refusals while a batch is held are counted and said once when it ends.
int32_t refusal_depth = 0;
int32_t refusals = 0;

// The gate before each "item - 1" index: with 3 items, 1 to 3 pass while 0 and 4 are refused.
bool has_item(const t_jmenu *menu, int32_t item)
{
    return menu && item >= 1 && static_cast<size_t>(item) <= menu->items.size();
}

namespace sysmenu_local {
// Keeps position equal to index + 1, the number has_item accepts. sysmenu_insertitem and
// sysmenu_copyitems read position straight after an insert, so each insert or single delete must
// end here.
void renumber(t_jmenu *menu)
{
    for (size_t i = 0; i < menu->items.size(); ++i)
        menu->items[i]->position = static_cast<int32_t>(i + 1);
}
}  // namespace sysmenu_local

// Cut to at most limit bytes, never inside a character.
namespace sysmenu_local {
void cut(std::string &text, size_t limit)
{
    if (text.size() <= limit) return;
    // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte, n moves back
    // to that character's first byte. With limit 511 and a two-byte character at 510 and 511, n
    // goes from 511 to 510 and the whole character is dropped.
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}
}  // namespace sysmenu_local

// A new plain item at index (0-based, clamped), numbered with the rest.
t_jmenuitem *insert_at(t_jmenu *menu, size_t index, std::string text)
{
    auto *item = new t_jmenuitem;
    item->owner = menu;
    item->text = std::move(text);
    // A 0-based index equals the number of the item it follows: index 2 lands after item 2.
    // Anything past the end appends.
    index = std::min(index, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    sysmenu_local::renumber(menu);
    return item;
}

// A stored text as it was given: set again, it is stored as the source holds it.
std::string undoubled(const std::string &stored)
{
    std::string text;
    for (size_t i = 0; i < stored.size(); ++i) {
        text += stored[i];
        // Skips the second of a pair, so "R&&D" gives "R&D". A lone '&' from a raw item is kept as
        // it is.
        if (stored[i] == '&' && i + 1 < stored.size() && stored[i + 1] == '&') ++i;
    }
    return text;
}

// Items the interface's tables also know stay with their menus' own calls.
bool tabled(const t_jmenuitem *item)
{
    return item->command != nullptr;
}

}  // namespace

t_jmenu *sysmenu_new(int16_t id, const char *title) noexcept
{
    try {
        auto entry = std::make_unique<Owned>();
        entry->title = title ? title : "";
        entry->menu = std::make_unique<t_jmenu>();
        t_jmenu *menu = entry->menu.get();
        menu->name = gensym(entry->title.c_str());
        menu->label = menu->name;
        menu->defaultcommand = gensym("");
        entry->data.id = id;
        // Taken once title has its final value. The move below hands over only the pointer to the
        // record, so this address stays good.
        entry->data.title = entry->title.c_str();
        entry->data.reference = nullptr;
        // If the table cannot grow, entry still owns the menu and frees it on the way out.
        owned()[menu] = std::move(entry);
        return menu;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void sysmenu_setreference(t_jmenu *menu, int32_t, void *reference) noexcept
{
    if (Owned *r = record(menu)) r->data.reference = reference;
}

void *sysmenu_getreference(t_jmenu *menu) noexcept
{
    Owned *r = record(menu);
    return r ? r->data.reference : nullptr;
}

// 0 also stands for "no record", so it does not tell the two cases apart.
int16_t sysmenu_getid(t_jmenu *menu) noexcept
{
    Owned *r = record(menu);
    return r ? r->data.id : 0;
}

// The result is the record's own title, not out: it is uncut and lasts until the menu is disposed
// of.
const char *sysmenu_gettitle(t_jmenu *menu, char *out, size_t size) noexcept
{
    Owned *r = record(menu);
    string_copywhole(out, size, r ? r->title.c_str() : nullptr);
    return r ? r->data.title : nullptr;
}

int32_t sysmenu_getdata(t_jmenu *menu, t_sysmenudata *out) noexcept
{
    Owned *r = record(menu);
    if (!r) return -1;
    if (out) *out = r->data;
    return 0;
}

void sysmenu_dispose(t_jmenu *menu) noexcept
{
    Owned *r = record(menu);
    if (!r) return;
    // Nothing may keep opening it: the bar and every item that did let go first.
    std::vector<t_jmenu *> bar = jmenubar_swapapplication({});
    // Noted before the erase, since afterwards the bar can't tell whether the windows need a
    // refresh.
    bool shown = std::find(bar.begin(), bar.end(), menu) != bar.end();
    std::erase(bar, menu);
    jmenubar_swapapplication(std::move(bar));
    for (auto &entry : owned())
        for (t_jmenuitem *item : entry.second->menu->items)
            if (item->submenu == menu) item->submenu = nullptr;
    // sysmenu_restorebar reads this menu's items, so the pointer must not outlast the menu.
    if (menubar_savedbar == menu) menubar_savedbar = nullptr;
    // The items are plain pointers deleted by hand, so they go while the menu still exists. The
    // erase after it frees the menu, its title and its record.
    sysmenu_deleteallitems(menu);
    owned().erase(menu);
    if (shown) sysmenu_refresh_windowmenubars();
}

void sysmenu_destroy(t_jmenu *menu) noexcept
{
    sysmenu_deleteallitems(menu);
    sysmenu_dispose(menu);
}

t_zol_err sysmenu_settext(t_jmenu *menu, int32_t item, const char *text) noexcept
{
    if (!has_item(menu, item)) {
        error("sysmenu_processitemtext: error %d from SetMenuItemInfo", -1);
        return ZOL_ERR_GENERIC;
    }
    try {
        // Built aside and moved in at the end, so running out of memory leaves the item's old text
        // in place.
        std::string doubled;
        for (const char *p = text ? text : ""; *p; ++p) {
            if (*p == '&') doubled += '&';
            doubled += *p;
        }
        // The limit counts doubled bytes: 300 ampersands become 600 bytes and are cut to 511. That
        // odd run then loses one more, leaving 510 bytes that show as 255.
        sysmenu_local::cut(doubled, SYSMENU_TEXT_SIZE - 1);
        // A cut between the two of a doubled '&' would leave a marker before nothing.
        size_t run = 0;
        while (run < doubled.size() && doubled[doubled.size() - 1 - run] == '&') ++run;
        if (run % 2) doubled.pop_back();
        menu->items[static_cast<size_t>(item) - 1]->text = std::move(doubled);
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        error("sysmenu_processitemtext: error %d from SetMenuItemInfo", -1);
        return ZOL_ERR_GENERIC;
    }
}

t_zol_err sysmenu_processitemtext(t_jmenu *menu, int32_t item, const char *text) noexcept
{
    return sysmenu_settext(menu, item, text);
}

int32_t sysmenu_gettext(t_jmenu *menu, int32_t item, char *out, size_t size) noexcept
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!has_item(menu, item)) return 0;
    const std::string &text = menu->items[static_cast<size_t>(item) - 1]->text;
    return static_cast<int32_t>(string_copywhole(out, size, text.c_str()));
}

// Nothing is doubled here, so a single '&' is stored as a single one. Without memory no item is
// added and nothing is reported; sysmenu_copybar finds out by comparing item counts.
void sysmenu_appendrawitem(t_jmenu *menu, const char *text) noexcept
{
    if (!menu) return;
    try {
        std::string raw = text ? text : "";
        sysmenu_local::cut(raw, SYSMENU_TEXT_SIZE - 1);
        insert_at(menu, menu->items.size(), std::move(raw));
    } catch (const std::bad_alloc &) {
    }
}

void sysmenu_appenditem(t_jmenu *menu, const char *text) noexcept
{
    if (!menu) return;
    const char *t = text ? text : "";
    size_t length = std::strlen(t);
    // "Copy/C" has '/' at index 4 of 6 bytes and goes in raw. "1/2" has it in the same place but
    // starts with a digit, so it is plain text. The length test comes first because length - 2
    // would wrap for shorter texts.
    if (length >= 2 && t[length - 2] == '/' && !(t[0] >= '0' && t[0] <= '9')) {
        sysmenu_appendrawitem(menu, t);
        return;
    }
    sysmenu_insertitem(menu, static_cast<int32_t>(menu->items.size()), t);
}

void sysmenu_appendseparator(t_jmenu *menu) noexcept
{
    if (!menu) return;
    try {
        t_jmenuitem *item = insert_at(menu, menu->items.size(), "-");
        item->kind = JMENUITEM_SEPARATOR;
    } catch (const std::bad_alloc &) {
    }
}

void sysmenu_insertitem(t_jmenu *menu, int32_t after, const char *text) noexcept
{
    if (!menu) return;
    try {
        // The item goes in empty, then gets its text through the one setter. If that fails, an
        // item with no text remains.
        t_jmenuitem *item = insert_at(menu, static_cast<size_t>(std::max(after, 0)), "");
        sysmenu_settext(menu, item->position, text);
    } catch (const std::bad_alloc &) {
    }
}

void sysmenu_copyitems(t_jmenu *source, int32_t first, int32_t count, t_jmenu *destination,
                       int32_t after) noexcept
{
    if (!source || !destination || first < 1 || count <= 0) return;
    // Summed in 64 bits, since first + count may pass the int32_t range. With 5 items, first 4 and
    // count 10, the smaller of 13 and 5 gives items 4 and 5. A first past the end leaves the loop
    // nothing to do.
    int32_t last = std::min<int64_t>(static_cast<int64_t>(first) + count - 1,
                                     static_cast<int64_t>(source->items.size()));
    try {
        // Read first: source and destination may be the same menu.
        std::vector<std::string> texts;
        // sysmenu_settext doubles every '&' again, so copying the stored form would turn "&&" into
        // "&&&&". Only texts are copied: check marks, identifiers and submenus are not.
        for (int32_t i = first; i <= last; ++i)
            texts.push_back(undoubled(source->items[static_cast<size_t>(i) - 1]->text));
        int32_t at = std::max(after, 0);
        for (const std::string &text : texts) {
            t_jmenuitem *item = insert_at(destination, static_cast<size_t>(at), "");
            // The next copy follows this one, which keeps the source's order: after 2, the copies
            // become items 3, 4 and so on.
            at = item->position;
            sysmenu_settext(destination, at, text.c_str());
        }
    } catch (const std::bad_alloc &) {
    }
}

void sysmenu_deleteitem(t_jmenu *menu, int32_t item) noexcept
{
    if (!has_item(menu, item)) return;
    t_jmenuitem *gone = menu->items[static_cast<size_t>(item) - 1];
    if (tabled(gone)) return;
    menu->items.erase(menu->items.begin() + (item - 1));
    delete gone;
    // Later items move down by one: once item 2 is gone, the old item 3 answers to 2. A caller
    // removing several by number should start from the last.
    sysmenu_local::renumber(menu);
}

void sysmenu_deleteallitems(t_jmenu *menu) noexcept
{
    if (!menu) return;
    // One item with a command is enough to send the whole menu to jmenu_clear.
    if (std::any_of(menu->items.begin(), menu->items.end(), tabled)) {
        jmenu_clear(menu);  // the interface's own menu: its tables let go too
        return;
    }
    for (t_jmenuitem *item : menu->items) delete item;
    menu->items.clear();
}

int32_t sysmenu_itemcount(t_jmenu *menu) noexcept
{
    return menu ? static_cast<int32_t>(menu->items.size()) : 0;
}

void sysmenu_checkitem(t_jmenu *menu, int32_t item, int32_t flag) noexcept
{
    if (has_item(menu, item)) menu->items[static_cast<size_t>(item) - 1]->checked = flag != 0;
}

void sysmenu_getcheck(t_jmenu *menu, int32_t item, int16_t *out) noexcept
{
    if (!out) return;
    *out = has_item(menu, item) && menu->items[static_cast<size_t>(item) - 1]->checked ? 1 : 0;
}

void sysmenu_setitem(t_jmenu *menu, int32_t item, int32_t flag) noexcept
{
    if (has_item(menu, item)) menu->items[static_cast<size_t>(item) - 1]->enabled = flag != 0;
}

t_zol_err sysmenu_cmdid_set(t_jmenu *menu, int32_t item, int32_t id) noexcept
{
    // Tested before the item is looked up, so 65536 is reported or counted even when the item does
    // not exist. A missing item alone is refused without a message.
    if (id > 65535) {
        if (refusal_depth > 0) ++refusals;
        else error("sysmenu_cmdid_set: id out of range");
        return ZOL_ERR_GENERIC;
    }
    if (!has_item(menu, item)) return ZOL_ERR_GENERIC;
    menu->items[static_cast<size_t>(item) - 1]->nativeid = id;
    return ZOL_ERR_NONE;
}

void sysmenu_holdidrefusals(void) noexcept
{
    ++refusal_depth;
}

void sysmenu_releaseidrefusals(void) noexcept
{
    // A release without a hold stops at the first test, so the depth never drops below 0. With two
    // holds and 3 refusals, the first release only lowers the depth to 1; the second reaches 0 and
    // posts one error naming 3 menu items.
    if (refusal_depth == 0 || --refusal_depth > 0) return;
    if (refusals == 1) error("sysmenu_cmdid_set: id out of range");
    else if (refusals > 1)
        error("sysmenu_cmdid_set: id out of range (%d menu items)", static_cast<int>(refusals));
    refusals = 0;
}

void sysmenu_assignsubmenu(t_jmenu *menu, int32_t item, t_jmenu *submenu) noexcept
{
    // A menu may not open itself. The item keeps only a pointer to submenu, which sysmenu_dispose
    // clears when that menu goes.
    if (!has_item(menu, item) || submenu == menu) return;
    menu->items[static_cast<size_t>(item) - 1]->submenu = submenu;
}

void sysmenu_setshortcut(t_jmenu *, int32_t, int32_t) noexcept {}

void sysmenu_insertsubmenu(t_jmenu *, int32_t, t_jmenu *) noexcept {}
