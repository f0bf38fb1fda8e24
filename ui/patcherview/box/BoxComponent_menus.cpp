// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's context menu and inlet menu, built at each showing from an interface menu. A
   command whose items depend on the box asks the view to enumerate them; their ids carry the
   command's group number (upper half, with 0x4000 for enumerated items) and the item's index
   (lower half). The chosen item goes back to the command's target with the box. While the menu
   is open, highlighting an enumerated item tells the view "enumitemtrack". Main thread. */
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/popups/jpopupmenu_items.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "ui/patcherview/box/boxmenu_objectitems.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"
#include "zol_jsvg.h"
#include "zol_post.h"
#include "zol_sysmem.h"

// What one showing keeps: the enumerated values by command, the texts of the items by id,
// the highlighted enumerated item.
struct BoxMenuShowing {
    t_object *box = nullptr;
    t_object *view = nullptr;
    t_hashtab *values = nullptr;
    int32_t trackedId = 0;
    t_jcommand *tracked = nullptr;
    t_jpopupmenu *menu = nullptr;
    // A shown submenu draws with its own look, which the menu refers to weakly: kept alive
    // until the popup is gone.
    std::vector<t_jpopupmenu *> submenus;

    ~BoxMenuShowing()
    {
        for (t_jpopupmenu *sub : submenus) jpopupmenu_destroy(sub);
    }
    t_jpopupmenu *newSubmenu()
    {
        submenus.push_back(nullptr);
        return submenus.back() = jpopupmenu_create();
    }

    void endTracking(void *component)
    {
        if (!tracked) return;
        t_jcommand *command = tracked;
        tracked = nullptr;
        trackedId = 0;
        object_method(view, gensym("enumitemtrack"), command->name, box, nullptr, nullptr,
                      nullptr, nullptr, component);
    }
};

struct BoxComponent::BuiltMenu : BoxMenuShowing {};

void BoxComponent::BuiltMenuFree::operator()(BuiltMenu *built) const
{
    if (built->values) object_free(built->values);
    if (built->menu) jpopupmenu_destroy(built->menu);
    delete built;
}

namespace {

using PopupState = BoxMenuShowing;

// Command flags the box menus read.
constexpr int32_t ownSubmenu = 8;          // the enumerated items go into a submenu
constexpr int32_t headerCommand = 0x200;   // a plain command shown as a section header
constexpr int32_t objectSpecific = 0x2000; // the object adds its own items to the menu

constexpr int32_t enumeratedBit = 0x4000;
constexpr int32_t dismissedId = 1194632015;
constexpr int32_t firstContextGroup = 100, firstInletGroup = 500;

bool enumerates(const t_jcommand *command)
{
    return command->enummsg && *command->enummsg->s_name;
}

// An item's group number: the one a popup wrote into it, else its identifier.
int32_t groupOf(const t_jmenuitem *item)
{
    return item->group ? item->group : item->id;
}


void highlighted(void *data, const char *text, int32_t id, int32_t enabled, int32_t ticked,
                 int32_t separator, void *component)
{
    auto *state = static_cast<PopupState *>(data);
    if (separator || id == 0 || id == dismissedId || !text || !*text) {
        state->endTracking(component);
        return;
    }
    const int32_t group = (id >> 16) & 0xffff;
    if (!(group & enumeratedBit)) return;
    t_jcommand *command = jmenu_command_fromid(group & ~enumeratedBit);
    if (!command) return;
    state->trackedId = id;
    state->tracked = command;
    object_method(state->view, gensym("enumitemtrack"), command->name, state->box, gensym(text),
                  reinterpret_cast<void *>(t_ptr_int(id & 0xffff)),
                  reinterpret_cast<void *>(t_ptr_int(enabled)),
                  reinterpret_cast<void *>(t_ptr_int(ticked)), component);
}

// The items a command's enumerating message gives for the box.
struct Enumeration {
    int32_t count = 0;
    t_symbol **items = nullptr;
    t_jsurface **icons = nullptr;
    t_jsvg **drawicons = nullptr;  // drawn where an item has no picture icon
    t_object *values = nullptr;
    int32_t keep = 0;
};

Enumeration enumerate(t_object *view, t_object *box, t_jcommand *command)
{
    Enumeration e;
    if (zgetfn(view, command->enummsg))
        object_method(view, command->enummsg, command->enummsg, box, &e.count, &e.items, &e.icons,
                      &e.drawicons, &e.values, &e.keep);
    return e;
}

t_symbol *atomSymbolAt(t_object *values, int32_t index)
{
    if (!values || object_classname(values) != gensym("atomarray")) return nullptr;
    t_atom a;
    if (atomarray_getindex(reinterpret_cast<t_atomarray *>(values), index, &a)) return nullptr;
    return atom_getsym(&a);
}

// A theme colour; transparent black when the theme has none of the name.
namespace BoxComponent_menus_local {
t_jrgba themeColour(const std::string &name, bool *found = nullptr)
{
    double rgba[4] = {0, 0, 0, 0};
    const bool there = jcolor_getcolor(gensym(name.c_str()), rgba, nullptr) == ZOL_ERR_NONE;
    if (found) *found = there;
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}
}  // namespace BoxComponent_menus_local

// The header colour last set in one popup; none was until themed.
struct HeaderColour {
    t_jrgba last = {0, 0, 0, 0};
    bool themed = false;

    // Sets the colour named after the command with "_header" on menu, else the last one again.
    void apply(t_jpopupmenu *menu, const t_jcommand *command)
    {
        bool found = false;
        const t_jrgba own = BoxComponent_menus_local::themeColour(
            std::string(command->name->s_name) + "_header", &found);
        if (found) last = own;
        themed = themed || found;
        if (themed) jpopupmenu_setheadercolor(menu, last);
    }
};

// Adds a command's enumerated items to menu: "-" separates, "##pushsubmenu##" and
// "##popsubmenu##" nest submenus named by the values at their place, "!" ticks, "(" greys.
// Whether an item was added.
bool addEnumerated(PopupState &state, t_jpopupmenu *menu, const Enumeration &e, int32_t group,
                   const t_jcommand *command, HeaderColour &header)
{
    struct Level {
        t_jpopupmenu *menu;
        std::string label;
        bool any;
    };
    std::vector<Level> stack;
    Level current = {menu, {}, false};
    bool anyAtAll = false;
    static t_symbol *const push = gensym("##pushsubmenu##"), *const pop = gensym("##popsubmenu##"),
                           *const dash = gensym("-");
    for (int32_t i = 0; i < e.count; ++i) {
        t_symbol *s = e.items ? e.items[i] : nullptr;
        if (!s) continue;
        if (s == dash) {
            jpopupmenu_addseparator(current.menu);
        } else if (s == push) {
            t_symbol *label = atomSymbolAt(e.values, i);
            stack.push_back(current);
            current = {state.newSubmenu(), label ? label->s_name : "", false};
            header.apply(current.menu, command);
            jpopupmenu_settitle(current.menu, current.label.c_str());
        } else if (s == pop) {
            if (stack.empty()) continue;
            Level inner = current;
            current = stack.back();
            stack.pop_back();
            if (inner.any) {
                jpopupmenu_addsubmenu(current.menu, inner.label.c_str(), inner.menu, 0);
                current.any = true;
            }
        } else {
            const char *text = s->s_name;
            const bool ticked = *text == '!', disabled = *text == '(';
            if (ticked || disabled) ++text;
            const int32_t id = (i & 0xffff) | ((group | enumeratedBit) << 16);
            jpopupmenu_additemwithshortcut(current.menu, id, text, nullptr, ticked, disabled,
                                           e.icons ? e.icons[i] : nullptr,
                                           e.drawicons ? e.drawicons[i] : nullptr, nullptr);
            current.any = anyAtAll = true;
        }
    }
    // An unclosed submenu closes at the end.
    while (!stack.empty()) {
        Level inner = current;
        current = stack.back();
        stack.pop_back();
        if (inner.any) jpopupmenu_addsubmenu(current.menu, inner.label.c_str(), inner.menu, 0);
    }
    return anyAtAll;
}

// The arrays are the caller's unless the view said it keeps them; then they stay the view's,
// in either menu.
void freeEnumeration(Enumeration &e)
{
    if (e.keep) return;
    if (e.items) sysmem_freeptr(e.items);
    if (e.icons) sysmem_freeptr(e.icons);
    if (e.drawicons) sysmem_freeptr(e.drawicons);
}

void keepValues(PopupState &state, t_jcommand *command, t_object *values)
{
    if (!values) return;
    hashtab_chuckkey(state.values, command->name);
    hashtab_store(state.values, command->name, values);
}

// Sends the chosen item's command to its target: the object bound to "zol" for that target,
// else the view. The item's text is looked up in the popup (for a command whose items make a
// submenu of their own, in the submenus only, as its header item shares the group).
void dispatchChosen(const PopupState &state, t_jmenu *definition, int32_t chosen, bool context)
{
    const int32_t group = ((chosen >> 16) & 0xffff) & ~enumeratedBit;
    const int32_t index = chosen & 0xffff;
    const t_jmenuitem *found = nullptr;
    if (definition)
        for (const t_jmenuitem *item : definition->items)
            if (item->command && groupOf(item) == group) {
                found = item;
                break;
            }
    if (!found) {
        cpost("no menu item found %d %d\n", int(group), int(index));
        return;
    }
    t_jcommand *command = found->command;
    std::string text;
    try {
        jpopupmenu_itemtext(state.menu, chosen, context && (command->flags & ownSubmenu), &text);
    } catch (const std::bad_alloc &) {
        text.clear();
    }
    t_object *values = nullptr;
    hashtab_lookup(state.values, command->name, &values);
    t_atom argv[4];
    atom_setlong(&argv[0], index);
    atom_setsym(&argv[1], gensym(text.c_str()));
    atom_setobj(&argv[2], state.box);
    atom_setobj(&argv[3], values);
    t_object *target = command->target == gensym("zol")
                           ? static_cast<t_object *>(gensym("zol")->s_thing)
                           : state.view;
    t_symbol *message = command->name && *command->name->s_name ? command->name : gensym("list");
    object_method_typed(target, message, 4, argv, nullptr);
}

// The name shown as the context menu's title.
t_symbol *menuClassName(t_object *box)
{
    static t_symbol *const getmenuclassname = gensym("getmenuclassname");
    t_object *held = jbox_get_object(box);
    for (t_object *o : {box, held}) {
        if (!o || !zgetfn(o, getmenuclassname)) continue;
        t_symbol *name = nullptr;
        object_method(o, getmenuclassname, &name);
        if (name && *name->s_name) return name;
    }
    return object_classname(held ? held : box);
}

struct ScopedCallback {
    explicit ScopedCallback(PopupState *state) { jpopupmenu_sethighlightcallback(highlighted, state); }
    ~ScopedCallback() { jpopupmenu_sethighlightcallback(nullptr, nullptr); }
};

}  // namespace

BoxComponent::BuiltMenuPtr BoxComponent::buildContextMenu(PatcherComponent *c)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    // Only patchers of the ordinary box classes have box menus.
    if (!object_is_boxclass(c->getPatcher())) return nullptr;
    t_jmenu *definition = jmenu_lookup(gensym("modifymenu"));
    if (isEditingText()) endEditingText();
    if (!self) return nullptr;
    t_atom only;
    atom_setobj(&only, box);
    c->setBoxSelection(1, &only);
    if (!definition) return nullptr;
    t_object *view = c->getView();
    BuiltMenuPtr built(new BuiltMenu);
    PopupState &state = *built;
    state.box = box;
    state.view = view;
    t_jpopupmenu *menu = state.menu = jpopupmenu_create();
    // Without the theme colour the look's own header colour stays, so the title shows.
    HeaderColour header;
    header.last = BoxComponent_menus_local::themeColour("patcher_circle_fill", &header.themed);
    if (header.themed) jpopupmenu_setheadercolor(menu, header.last);
    jpopupmenu_settitle(menu, menuClassName(box)->s_name);
    // The patcher owns the box: the view only names it.
    object_obex_storeflags(view, gensym("menu"), box, ZOL_OBJ_FLAG_REF);
    state.values = hashtab_new(0);
    bool any = false;
    int32_t nextGroup = firstContextGroup;
    int32_t position = 0;
    // An enumerating command's items in the definition stand for it once.
    std::vector<t_jcommand *> enumerated;
    for (t_jmenuitem *item : definition->items) {
        ++position;
        if (item->kind == JMENUITEM_SEPARATOR) {
            jpopupmenu_addseparator(menu);
            continue;
        }
        t_jcommand *command = item->command;
        if (!command) {
            cpost("item without a command index %d\n", int(position));
            continue;
        }
        if (!enumerates(command)) {
            object_obex_storesym(view, gensym("getname"), gensym(""));
            const int32_t enabled = jcommand_enabled(command, view);
            t_symbol *label = nullptr;
            object_obex_lookupsym(view, gensym("getname"), &label);
            const char *text = label && *label->s_name ? label->s_name : command->label->s_name;
            // A header shows the command's own label; a replacement names items only.
            if (command->flags & headerCommand) {
                jpopupmenu_settitle(menu, command->label->s_name);
                continue;
            }
            const int32_t id = groupOf(item) << 16;
            jpopupmenu_additem(menu, id, text, nullptr, item->checked, enabled == 0, nullptr);
            any = true;
            continue;
        }
        if (std::find(enumerated.begin(), enumerated.end(), command) != enumerated.end()) continue;
        enumerated.push_back(command);
        if ((command->flags & (objectSpecific | ownSubmenu)) && !item->group)
            item->group = nextGroup++;
        const int32_t group = groupOf(item);
        if (command->flags & objectSpecific) {
            // Counts only when the object did add something.
            const int32_t before = jpopupmenu_countitems(menu);
            if (zgetfn(view, command->enummsg))
                object_method(view, command->enummsg, box,
                              reinterpret_cast<void *>(t_ptr_int((group | enumeratedBit) * 0x10000)),
                              menu);
            any = jpopupmenu_countitems(menu) > before || any;
            continue;
        }
        Enumeration e = enumerate(view, box, command);
        if (command->flags & ownSubmenu) {
            t_jpopupmenu *sub = state.newSubmenu();
            header.apply(sub, command);
            if (addEnumerated(state, sub, e, group, command, header)) {
                jpopupmenu_addsubmenu(menu, command->label->s_name, sub, 0);
                any = true;
            }
        } else {
            any = addEnumerated(state, menu, e, group, command, header) || any;
        }
        freeEnumeration(e);
        keepValues(state, command, e.values);
    }
    any = boxmenu_addobjectitems(box, menu, any) || any;
    if (!any) return nullptr;
    return built;
}

void BoxComponent::showContextMenu(PatcherComponent *c)
{
    BuiltMenuPtr built = buildContextMenu(c);
    if (!built) return;
    BoxMenuShowing &state = *built;
    ScopedCallback callback(&state);
    const juce::Rectangle<int> shown = getScreenBounds().reduced(marginPixels());
    const int32_t chosen = jpopupmenu_showatpoint(
        state.menu, {double(shown.getX()), shown.getY() + shown.getHeight() / 2.0});
    jpopupmenu_sethighlightcallback(nullptr, nullptr);
    state.endTracking(nullptr);
    if (chosen > 0) chooseFromContextMenu(*built, chosen);
}

void BoxComponent::chooseFromContextMenu(const BuiltMenu &built, int32_t chosen)
{
    if (boxmenu_chooseobjectitem(built.box, chosen)) return;
    dispatchChosen(built, jmenu_lookup(gensym("modifymenu")), chosen, true);
}

t_jpopupmenu *BoxComponent::popupOf(const BuiltMenu &built)
{
    return built.menu;
}

const std::vector<t_jpopupmenu *> &BoxComponent::submenusOf(const BuiltMenu &built)
{
    return built.submenus;
}

BoxComponent::BuiltMenuPtr BoxComponent::buildInletMenu(PatcherComponent *c)
{
    t_jmenu *definition = jmenu_lookup(gensym("boxinletmenu"));
    if (!definition || !object_is_boxclass(c->getPatcher())) return nullptr;
    BuiltMenuPtr built(new BuiltMenu);
    PopupState &state = *built;
    state.box = box;
    state.view = c->getView();
    t_jpopupmenu *menu = state.menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    state.values = hashtab_new(0);
    int32_t group = firstInletGroup;
    HeaderColour header;
    std::vector<t_jcommand *> enumerated;
    for (t_jmenuitem *item : definition->items) {
        t_jcommand *command = item->command;
        if (!command || std::find(enumerated.begin(), enumerated.end(), command) != enumerated.end())
            continue;
        enumerated.push_back(command);
        Enumeration e = enumerate(state.view, box, command);
        jpopupmenu_settitle(menu, command->label->s_name);
        header.apply(menu, command);
        addEnumerated(state, menu, e, group, command, header);
        item->group = group;
        ++group;
        freeEnumeration(e);
        keepValues(state, command, e.values);
    }
    return built;
}

void BoxComponent::showInletMenu(PatcherComponent *c)
{
    BuiltMenuPtr built = buildInletMenu(c);
    if (!built) return;
    BoxMenuShowing &state = *built;
    ScopedCallback callback(&state);
    const int32_t chosen = jpopupmenu_popup_abovebox(state.menu, box, state.view, 0, 0);
    jpopupmenu_sethighlightcallback(nullptr, nullptr);
    state.endTracking(nullptr);
    if (chosen > 0) chooseFromInletMenu(*built, chosen);
}

void BoxComponent::chooseFromInletMenu(const BuiltMenu &built, int32_t chosen)
{
    dispatchChosen(built, jmenu_lookup(gensym("boxinletmenu")), chosen, false);
}
