// SPDX-License-Identifier: GPL-3.0-or-later
/* The tree demonstration: "jdatatree" (nobox) shows a tree of "jdatatreeitem" objects in one
   patcher view through a data tree component and answers it through nine callbacks;
   "jdatatreetest" (box) owns one and shows the folder tree of the first search folder, posting
   every callback it hears. Folders are read when they are opened, one level at a time, so a
   large hierarchy or a link back up the tree costs only what the user opens. The view owns
   the component and its items; each item object frees itself when its tree item goes, and the
   box, told "free", frees the item's record. Main thread. */
#include "ui/dataview/demo/demoboxes.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataTreeComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace jdatatree_objects {

using Watched = juce::Component::SafePointer<DataTreeComponent>;

struct t_jdatatreeitem {
    t_object ob;
    t_symbol *name;
    void *data;                        /* the client's record; not owned */
    DataTreeItemComponent *treeitem;   /* owned by the tree component once added */
};

struct t_jdatatree {
    t_object ob;
    t_object *owner;                   /* the box using the tree; not owned */
    t_jdatatreeitem *root;
    Watched *component;                /* made in new, deleted in free; the view owns what it watches */
    DataTreeComponent::OpennessFn openness;
    DataTreeComponent::ClickFn clicked;
    DataTreeComponent::ClickFn doubleClicked;
    DataTreeComponent::SelectionFn selection;
    DataTreeComponent::TextFn text;
    DataTreeComponent::FontFn font;
    DataTreeComponent::ColourFn colour;
    void *customPaint;
    DataTreeComponent::ChildrenFn children;
};

// The record of a folder (kind 1) or a file (kind 0): 16 bytes from the kernel allocator.
struct Record {
    int16_t kind;
    int16_t path;      /* a folder's own path, a file's containing folder */
    int32_t unused;
    t_symbol *name;
};
static_assert(sizeof(Record) == 16);

struct t_jdatatreetest {
    t_jbox box;
    t_jdatatree *tree;    /* owned */
    t_outlet *out;
    Record *root;         /* owned; made again when an earlier view's items freed it */
};

t_class *tree_class = nullptr;
t_class *item_class = nullptr;
t_class *test_class = nullptr;

// --- the item ---

void *item_new_plain() noexcept
{
    return object_alloc(item_class);
}

t_jdatatreeitem *item_make(t_symbol *name, void *data)
{
    auto *x = static_cast<t_jdatatreeitem *>(object_alloc(item_class));
    if (!x) return nullptr;
    x->name = name ? name : gensym("");
    x->data = data;
    try {
        x->treeitem = new DataTreeItemComponent(&x->ob, x->name, data);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void *item_free_cb(t_jdatatreeitem *x) noexcept
{
    post("freeing jdatatreeitem (callback from Component)");
    x->treeitem = nullptr;  // it is being destroyed: it told us
    object_free(x);
    return nullptr;
}

// --- the tree ---

DataTreeComponent *component_of(t_jdatatree *x)
{
    return x->component ? x->component->getComponent() : nullptr;
}

void copy_callbacks(t_jdatatree *x, DataTreeComponent &c)
{
    if (x->openness) c.opennessChanged = x->openness;
    if (x->clicked) c.itemClicked = x->clicked;
    if (x->doubleClicked) c.itemDoubleClicked = x->doubleClicked;
    if (x->selection) c.selectionChanged = x->selection;
    if (x->text) c.itemText = x->text;
    if (x->font) c.itemFont = x->font;
    if (x->colour) c.itemColour = x->colour;
    if (x->customPaint) c.customPaint = x->customPaint;
    if (x->children) c.hasChildren = x->children;
}

void detach_root(t_jdatatree *x)
{
    if (x->root) object_detach_byptr(x, x->root);  // nothing when no longer registered
    x->root = nullptr;
}

void *tree_new() noexcept
{
    auto *x = static_cast<t_jdatatree *>(object_alloc(tree_class));
    if (!x) return nullptr;
    try {
        x->component = new Watched();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void tree_free(t_jdatatree *x) noexcept
{
    detach_root(x);
    delete x->component;
    x->component = nullptr;
}

void *tree_notify(t_jdatatree *x, t_symbol *, t_symbol *, void *sender, void *) noexcept
{
    if (x->root && sender == x->root) detach_root(x);
    return nullptr;
}

// The component's root becomes item's tree item; the tree attaches to it.
void tree_setroot(t_jdatatree *x, t_jdatatreeitem *item)
{
    detach_root(x);
    DataTreeComponent *c = component_of(x);
    if (!item || !item->treeitem) {
        if (c) c->setRoot(nullptr);
        return;
    }
    if (c) c->setRoot(item->treeitem);
    x->root = item;
    object_attach_byptr_register(x, &item->ob, gensym("nobox"));
}

// --- the box ---

Record *new_record(int16_t kind, int16_t path, t_symbol *name)
{
    auto *r = reinterpret_cast<Record *>(sysmem_newptrclear(sizeof(Record)));
    if (!r) return nullptr;
    r->kind = kind;
    r->path = path;
    r->name = name;
    return r;
}

Record *root_record()
{
    const int16_t path = path_getfirstsearchpath();
    char name[ZOL_PATH_MAX] = "";
    int16_t parent = 0;
    path_getname(path, name, &parent);
    return new_record(1, path, gensym(name));
}

t_jdatatreetest *owner_of(t_object *tree)
{
    auto *x = reinterpret_cast<t_jdatatree *>(tree);
    return x && x->owner ? reinterpret_cast<t_jdatatreetest *>(x->owner) : nullptr;
}

const char *name_of(t_object *item)
{
    auto *i = reinterpret_cast<t_jdatatreeitem *>(item);
    return i && i->name ? i->name->s_name : "";
}

// A folder's name on disk with every link followed; empty when it cannot be told.
std::string jdatatree_realfolder(int16_t path)
{
    char full[ZOL_PATH_MAX] = "";
    if (path_toabsolutesystempath(path, "", full) != 0 || !*full) return {};
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(full, error);
    return error ? std::string() : real.string();
}

// Whether folder path is, through some link, the folder of item or of one above it: opening
// it would show the same folders again without end.
bool jdatatree_loopsback(int16_t path, DataTreeItemComponent *item)
{
    const std::string real = jdatatree_realfolder(path);
    if (real.empty()) return false;
    for (juce::TreeViewItem *up = item; up; up = up->getParentItem()) {
        auto *above = dynamic_cast<DataTreeItemComponent *>(up);
        auto *record = above ? static_cast<Record *>(above->getData()) : nullptr;
        if (record && record->kind == 1 && jdatatree_realfolder(record->path) == real) return true;
    }
    return false;
}

// The items of folder record's entries (dot names left out), added below parent. A folder
// that leads back to one above is shown but never descended.
void fill_item(t_jdatatreetest *owner, t_jdatatreeitem *parent)
{
    auto *record = static_cast<Record *>(parent->data);
    if (!record || record->kind != 1 || !parent->treeitem) return;
    t_folderlist *listing = path_openfolder(record->path);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (name[0] == '.') continue;
        Record *entry = nullptr;
        if (type == ZOL_FOURCC('f', 'o', 'l', 'd')) {
            int16_t sub = 0;
            if (path_subfolder(record->path, name, &sub) != 0) continue;
            entry = jdatatree_loopsback(sub, parent->treeitem)
                        ? new_record(0, record->path, gensym(name))
                        : new_record(1, sub, gensym(name));
        } else {
            entry = new_record(0, record->path, gensym(name));
        }
        if (!entry) continue;
        t_jdatatreeitem *item = item_make(gensym(name), entry);
        if (!item) {
            sysmem_freeptr(entry);
            continue;
        }
        object_attach_byptr_register(owner, &item->ob, gensym("nobox"));
        parent->treeitem->addSubItem(item->treeitem);
    }
    path_closefolder(listing);
}

bool is_filled(t_jdatatreeitem *item)
{
    return item->treeitem && item->treeitem->getNumSubItems() > 0;
}

void cb_openness(t_object *tree, t_object *item, char open)
{
    t_jdatatreetest *owner = owner_of(tree);
    if (!owner) return;
    auto *i = reinterpret_cast<t_jdatatreeitem *>(item);
    if (open && !is_filled(i)) fill_item(owner, i);
    post("jdatatreetest: openclose callback for %s (%d)", name_of(item), int(open));
}

void cb_click(t_object *tree, t_object *item, int32_t x, int32_t y)
{
    if (owner_of(tree)) post("jdatatreetest: click callback for %s (%d %d)", name_of(item), int(x), int(y));
}

void cb_dblclick(t_object *tree, t_object *item, int32_t x, int32_t y)
{
    if (owner_of(tree))
        post("jdatatreetest: dblclick callback for %s (%d %d)", name_of(item), int(x), int(y));
}

void cb_select(t_object *tree, t_object *item, char selected)
{
    if (owner_of(tree)) post("jdatatreetest: select callback for %s (%d)", name_of(item), int(selected));
}

void cb_text(t_object *, t_object *, char **, int32_t *) {}

void cb_font(t_object *tree, t_object *item, int32_t *style, int32_t *justification)
{
    if (!owner_of(tree)) return;
    const char *name = name_of(item);
    if (std::strcmp(name, "root") == 0) {
        *style = 1;
        *justification = 4;
    } else if (std::strcmp(name, "child3") == 0) {
        *style = 6;
        *justification = 2;
    }
    // The number shown is the style answered; no value comes with the question itself.
    post("jdatatreetest: gettextstyle callback for %s (%d)", name, int(*style));
}

void cb_colour(t_object *tree, t_object *item, double *rgba)
{
    if (!owner_of(tree)) return;
    const char *name = name_of(item);
    if (std::strcmp(name, "child1") == 0) {
        rgba[0] = 1.0;
    } else if (std::strcmp(name, "child2") == 0) {
        rgba[2] = 1.0;
        rgba[3] = 0.5;
    }
    post("jdatatreetest: gettextcolor callback for %s (%d)", name, 0);
}

void cb_children(t_object *tree, t_object *item, char *has)
{
    if (!owner_of(tree)) return;
    auto *i = reinterpret_cast<t_jdatatreeitem *>(item);
    auto *record = static_cast<Record *>(i->data);
    *has = 0;
    if (record && record->kind == 1) {
        if (t_folderlist *listing = path_openfolder(record->path)) {
            char name[ZOL_PATH_MAX];
            while (!*has && path_foldernextfile(listing, nullptr, name, 0))
                if (name[0] != '.') *has = 1;
            path_closefolder(listing);
        }
    }
    post("jdatatreetest: subitem callback for %s", name_of(item));
}

void *test_newpatcherview(t_jdatatreetest *x, t_object *view) noexcept
{
    t_jdatatree *tree = x->tree;
    if (!tree || !view) return nullptr;
    try {
        auto made = std::make_unique<DataTreeComponent>(&tree->ob);
        DataTreeComponent *shown = made.get();
        shown->setVisible(true);
        if (object_method(view, gensym("setcontainedcomponent"), x, shown) != nullptr)
            return nullptr;
        made.release();  // the view's now
        *tree->component = shown;
        if (!x->root) x->root = root_record();
        if (!x->root) return nullptr;
        t_jdatatreeitem *root = item_make(x->root->name, x->root);
        if (!root) return nullptr;
        object_attach_byptr_register(x, &root->ob, gensym("nobox"));
        fill_item(x, root);
        tree_setroot(tree, root);
        copy_callbacks(tree, *shown);
    } catch (...) {
    }
    return nullptr;
}

void *test_freepatcherview(t_jdatatreetest *x, t_object *) noexcept
{
    if (!x->tree) return nullptr;
    detach_root(x->tree);
    *x->tree->component = nullptr;
    return nullptr;
}

void *test_showroot(t_jdatatreetest *x, t_atom_long on) noexcept
{
    if (DataTreeComponent *c = x->tree ? component_of(x->tree) : nullptr)
        c->setRootItemVisible(on != 0);
    return nullptr;
}

void *test_paint(t_jdatatreetest *) noexcept
{
    return nullptr;
}

void *test_notify(t_jdatatreetest *x, t_symbol *s, t_symbol *msg, void *sender,
                  void *data) noexcept
{
    if (msg == gensym("free") && sender && object_classname(sender) == gensym("jdatatreeitem")) {
        auto *item = static_cast<t_jdatatreeitem *>(sender);
        object_detach_byptr(x, item);
        if (item->data == x->root) x->root = nullptr;
        sysmem_freeptr(item->data);
        item->data = nullptr;
        post("jdatatreetest: free called for %s", item->name ? item->name->s_name : "");
        return nullptr;
    }
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void *test_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_jdatatreetest *>(object_alloc(test_class));
    if (!x) return nullptr;
    x->tree = static_cast<t_jdatatree *>(tree_new());
    if (x->tree) {
        x->tree->owner = &x->box.b_ob;
        x->tree->openness = cb_openness;
        x->tree->clicked = cb_click;
        x->tree->doubleClicked = cb_dblclick;
        x->tree->selection = cb_select;
        x->tree->text = cb_text;
        x->tree->font = cb_font;
        x->tree->colour = cb_colour;
        x->tree->children = cb_children;
    }
    const bool made = jbox_new(&x->box, 327, ac, av) == ZOL_ERR_NONE;
    x->out = outlet_new(x, nullptr);
    x->root = root_record();
    if (made) {
        if (x->box.b_patcher) jpatcher_addboxlistener(x->box.b_patcher, &x->box.b_ob);
        jbox_ready(&x->box);
    }
    return x;
}

void test_free(t_jdatatreetest *x) noexcept
{
    if (x->box.b_patcher) jpatcher_removeboxlistener(x->box.b_patcher, &x->box.b_ob);
    // The view may keep the component a while: its items go now, while the box that frees
    // their records is still here, and it calls nothing of the tree again.
    if (DataTreeComponent *c = x->tree ? component_of(x->tree) : nullptr) {
        detach_root(x->tree);
        c->setRoot(nullptr);
        c->opennessChanged = nullptr;
        c->itemClicked = c->itemDoubleClicked = nullptr;
        c->selectionChanged = nullptr;
        c->itemText = nullptr;
        c->itemFont = nullptr;
        c->itemColour = nullptr;
        c->customPaint = nullptr;
        c->hasChildren = nullptr;
    }
    if (x->tree) {
        x->tree->owner = nullptr;  // items freed later post nothing through it
        object_free(x->tree);
    }
    x->tree = nullptr;
    jbox_free(&x->box);
    sysmem_freeptr(x->root);
}

}  // namespace jdatatree_objects
}  // namespace

void jdatatree_initclasses() noexcept
{
    using namespace jdatatree_objects;
    if (test_class) return;
    tree_class = class_new("jdatatree", as_method(tree_new), as_method(tree_free),
                           sizeof(t_jdatatree), nullptr, 0);
    class_addmethod(tree_class, as_method(tree_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), tree_class);
    item_class = class_new("jdatatreeitem", as_method(item_new_plain), nullptr,
                           sizeof(t_jdatatreeitem), nullptr, 0);
    class_addmethod(item_class, as_method(item_free_cb), "free_cb", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), item_class);
    t_class *c = class_new("jdatatreetest", as_method(test_new), as_method(test_free),
                           sizeof(t_jdatatreetest), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, 8192);
    class_addmethod(c, as_method(test_newpatcherview), "newpatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(test_freepatcherview), "freepatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(test_showroot), "showroot", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(test_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(test_notify), "notify", ZOL_ARG_CANT, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    test_class = c;
}
