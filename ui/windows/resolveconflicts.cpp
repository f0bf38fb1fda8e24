// SPDX-License-Identifier: GPL-3.0-or-later
/* The "resolveconflicts" object: one per device patcher, it owns the conflicts window and the
   table's client, and goes when the window is closed ("wclose", its rectangle then kept with
   the device patcher) or when the device patcher is freed. Its commands: "refreshconflicts"
   brings the rows to the number of conflicts, "listconflicts" posts them, "revealinfinder"
   shows the first selected conflict's file on disk. Main thread. */
#include "ui/windows/resolveconflicts_internal.h"

#include <cstdio>

#include "app/prefs/collectives_merge.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// x, y, width and height of the window when it first opens.
constexpr double default_rect[4] = {200.0, 100.0, 660.0, 380.0};

// Kept in the device patcher's obex, so it outlives the window and the "resolveconflicts" object.
// The object header comes first, because remembered_rect() casts a t_object pointer straight to
// this struct.
struct t_rcpreferences {
    t_object ob;
    double rect[4];  /* x, y, width, height */
};

class ConflictsWindow;

// The header must stay the first field: the code casts freely between t_object and this struct.
// The window shows the viewer's table, so it has to be deleted before the viewer is freed.
struct t_resolveconflicts {
    t_object ob;
    t_object *owner;         /* the device patcher */
    t_object *collective;    /* its collective when this was made */
    t_object *viewer;        /* the rcviewer; owned */
    ConflictsWindow *window; /* owned; null until "vis" */
};

t_class *resolveconflicts_class = nullptr;
t_class *rcpreferences_class = nullptr;

// The view is owned as the window's content, while the table it shows belongs to the viewer.
// Deleting the window therefore removes the view but leaves the table.
class ConflictsWindow : public juce::DocumentWindow {
public:
    // The view becomes the window's content before it is registered with the table, and the
    // rebuild comes last, when both sides know each other.
    ConflictsWindow(t_resolveconflicts *owner, const juce::String &title, t_object *table)
        : juce::DocumentWindow(title, juce::Colours::white, juce::DocumentWindow::closeButton),
          x(owner)
    {
        setUsingNativeTitleBar(false);
        setResizable(true, false);
        view = new DataViewComponent(table, nullptr);
        setContentOwned(view, false);
        jdataview_addview(table, view);
        view->rebuild();
    }
    // Closed by the user: the object goes once the click is over.
    void closeButtonPressed() override
    {
        // The object is captured rather than the window, because "wclose" deletes this window. The
        // liveness check covers an object freed between the click and the callback, for instance
        // along with its device patcher.
        t_object *object = &x->ob;
        juce::MessageManager::callAsync([object] {
            if (liveobject_check(object)) object_method(object, gensym("wclose"));
        });
    }
    DataViewComponent *tableView() const { return view; }

private:
    t_resolveconflicts *x;
    DataViewComponent *view;  // owned by the window as its content
};

// Fills in the defaults first, so rect is valid whatever the lookup gives. They are replaced only
// when the owner holds an entry whose class name is "rcpreferences", which makes the cast sound.
void remembered_rect(t_resolveconflicts *x, double rect[4])
{
    for (int i = 0; i < 4; ++i) rect[i] = default_rect[i];
    t_object *prefs = nullptr;
    if (object_obex_lookup(x->owner, gensym("resolveconflicts_editor_prefs"), &prefs) ==
            ZOL_ERR_NONE &&
        prefs && object_classname(prefs) == gensym("rcpreferences")) {
        for (int i = 0; i < 4; ++i) rect[i] = reinterpret_cast<t_rcpreferences *>(prefs)->rect[i];
    }
}

// Needs both a window to measure and an owner to store in, and does nothing without either. It
// must therefore run before resolveconflicts_free() takes them away.
void keep_rect(t_resolveconflicts *x)
{
    if (!x->window || !x->owner) return;
    auto *prefs = static_cast<t_rcpreferences *>(object_alloc(rcpreferences_class));
    if (!prefs) return;
    const juce::Rectangle<int> r = x->window->getBounds();
    prefs->rect[0] = r.getX();
    prefs->rect[1] = r.getY();
    prefs->rect[2] = r.getWidth();
    prefs->rect[3] = r.getHeight();
    object_obex_store(x->owner, gensym("resolveconflicts_editor_prefs"), &prefs->ob);
}

// Cuts both links with the device patcher: the attachment, and its "resolveconflicts_editor"
// entry. A second call finds no owner and returns.
void detach_owner(t_resolveconflicts *x)
{
    if (!x->owner) return;
    t_object *owner = x->owner;
    // Cleared before detaching, so a notification arriving meanwhile no longer matches the owner
    // in resolveconflicts_notify().
    x->owner = nullptr;
    object_detach_byptr(x, owner);
    t_object *editor = nullptr;
    // The entry is emptied only if it still names this object; one that names another editor is
    // left alone.
    if (object_obex_lookup(owner, gensym("resolveconflicts_editor"), &editor) == ZOL_ERR_NONE &&
        editor == &x->ob)
        object_obex_storeflags(owner, gensym("resolveconflicts_editor"), nullptr,
                               ZOL_OBJ_FLAG_REF);
}

// Takes the device patcher as owner and reads its collective once; later commands use that stored
// pointer. Returns null when the owner is null or no longer live, or when the object or its viewer
// can't be made.
void *resolveconflicts_new(t_object *owner) noexcept
{
    if (!owner || !liveobject_check(owner)) return nullptr;
    auto *x = static_cast<t_resolveconflicts *>(object_alloc(resolveconflicts_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->collective = static_cast<t_object *>(object_attr_getobj(owner, gensym("collective")));
    x->viewer = rcviewer_new(&x->ob, x->collective);
    if (!x->viewer) {
        error("could not make rcviewer");
        // No attachment has been made yet, so the owner is cleared to make detach_owner() return
        // at once when the object is freed.
        x->owner = nullptr;
        object_free(x);
        return nullptr;
    }
    object_attach_byptr_register(x, owner, gensym("nobox"));
    return x;
}

// The order matters: first the owner is let go, then the window with its view, and last the viewer
// whose table that view was showing.
void resolveconflicts_free(t_resolveconflicts *x) noexcept
{
    detach_owner(x);
    delete x->window;  // the table's view leaves it first
    x->window = nullptr;
    // Null when resolveconflicts_new() gave up because the viewer could not be made.
    if (x->viewer) object_free(x->viewer);
}

// The window is built on the first call; later calls only show it and bring it forward, so a
// rectangle the user has changed stays.
void *resolveconflicts_vis(t_resolveconflicts *x) noexcept
{
    if (!x->window) {
        t_symbol *name = x->owner ? object_attr_getsym(x->owner, gensym("name")) : nullptr;
        char title[512];
        strnformat_tr(title, sizeof title, "%s Conflicts", name ? name->s_name : "");
        double rect[4];
        remembered_rect(x, rect);
        // The method is noexcept, so an exception escaping from here would end the process. When
        // construction throws, x->window stays null and the next "vis" tries again.
        try {
            x->window = new ConflictsWindow(x, juce::String::fromUTF8(title),
                                            rcviewer_table(x->viewer));
        } catch (...) {
            return nullptr;
        }
        x->window->setBounds(juce::Rectangle<double>(rect[0], rect[1], rect[2], rect[3])
                                 .toNearestInt());
    }
    x->window->setVisible(true);
    // False brings the window forward without asking for the keyboard focus.
    x->window->toFront(false);
    return nullptr;
}

// The rectangle is saved first, since freeing the object detaches the owner and deletes the
// window. The object is gone on return, so callers must not use x again.
void *resolveconflicts_wclose(t_resolveconflicts *x) noexcept
{
    keep_rect(x);
    object_free(x);
    return nullptr;
}

// The viewer's rows are corrected before the component is rebuilt from them. Without a window only
// the rows change, and the constructor of a later window does its own rebuild.
void *resolveconflicts_refresh(t_resolveconflicts *x) noexcept
{
    rcviewer_refresh(x->viewer);
    if (x->window) x->window->tableView()->rebuild();
    return nullptr;
}

// Walks the conflicts by index until one can't be had, so an empty collective posts nothing.
// Indexes start at 0 but the posted numbers at 1: index 0 is "conflict 1".
void *resolveconflicts_list(t_resolveconflicts *x) noexcept
{
    t_xpcconflict c{};
    for (int32_t i = 0; xpcoll_nthconflict(x->collective, i, &c) == 0; ++i) {
        char device[512];
        char disk[512];
        rcviewer_datetext(c.date, c.size, c.type, device, sizeof device);
        rcviewer_datetext(c.disk_date, c.disk_size, c.type, disk, sizeof disk);
        post("conflict %ld: %s: device (%s), disk (%s)", static_cast<long>(i + 1),
             c.name->s_name, device, disk);
    }
    return nullptr;
}

// Acts on the first selected row only, and does nothing when no row is selected or its conflict is
// no longer there.
void *resolveconflicts_reveal(t_resolveconflicts *x) noexcept
{
    t_object *table = rcviewer_table(x->viewer);
    t_atom_long count = 0;
    t_rowref *rows = nullptr;
    jdataview_getselectedrows(table, &count, &rows);
    // A row reference is the conflict's index plus one, stored as a pointer, which leaves 0 free
    // to mean no row. Reference 3, for example, is the conflict at index 2.
    const t_ptr_int first = count > 0 && rows ? reinterpret_cast<t_ptr_int>(rows[0]) : 0;
    // The array is released here, before the early returns below; the first reference has already
    // been copied.
    sysmem_freeptr(rows);
    t_xpcconflict c{};
    if (!first || xpcoll_nthconflict(x->collective, static_cast<int32_t>(first - 1), &c) != 0)
        return nullptr;
    t_symbol *nobox = gensym("nobox");
    if (!class_findbyname(nobox, gensym("workspace"))) return nullptr;
    auto *workspace = static_cast<t_object *>(object_new(nobox, gensym("workspace")));
    if (!workspace) return nullptr;
    t_atom atoms[2];
    // The message takes the path identifier first and the file name second.
    atom_setlong(&atoms[0], c.disk_path);
    atom_setsym(&atoms[1], c.name);
    object_method_typed(workspace, gensym("revealinfinder"), 2, atoms, nullptr);
    object_free(workspace);
    return nullptr;
}

// "revealinfinder" needs a selected row; the other commands are always there.
t_atom_long resolveconflicts_enabled(t_resolveconflicts *x, t_symbol *command) noexcept
{
    if (command == gensym("revealinfinder"))
        return jdataview_selectedrowcount(rcviewer_table(x->viewer)) > 0 ? 1 : 0;
    return command == gensym("listconflicts") || command == gensym("refreshconflicts") ? 1 : 0;
}

// Only the owner's own "free" counts. Freeing this way skips keep_rect(), so the window's
// rectangle is not stored.
void *resolveconflicts_notify(t_resolveconflicts *x, t_symbol *, t_symbol *msg, void *sender,
                              void *) noexcept
{
    if (msg == gensym("free") && sender == x->owner) {
        x->owner = nullptr;  // going: nothing left to detach from or store in
        object_free(x);
    }
    return nullptr;
}

}  // namespace

// The guard tests resolveconflicts_class, which is assigned last, once both classes are
// registered.
void resolveconflicts_initclass(void) noexcept
{
    if (resolveconflicts_class) return;
    rcviewer_initclass();
    // It has neither constructor nor destructor: keep_rect() allocates the object directly and
    // fills in the rectangle itself.
    t_class *prefs = class_new("rcpreferences", nullptr, nullptr, sizeof(t_rcpreferences),
                               nullptr, 0);
    class_register(gensym("nobox"), prefs);
    rcpreferences_class = prefs;
    t_class *c = class_new("resolveconflicts", as_method(resolveconflicts_new),
                           as_method(resolveconflicts_free), sizeof(t_resolveconflicts), nullptr,
                           ZOL_ARG_OBJ, 0);
    class_addmethod(c, as_method(resolveconflicts_vis), "vis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(resolveconflicts_wclose), "wclose", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(resolveconflicts_refresh), "refreshconflicts", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(resolveconflicts_list), "listconflicts", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(resolveconflicts_reveal), "revealinfinder", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(resolveconflicts_enabled), "updatecommand", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(resolveconflicts_notify), "notify");
    class_register(gensym("nobox"), c);
    resolveconflicts_class = c;
}

// The cast is unchecked, so a non-null x must be a "resolveconflicts" object; the same holds for
// the two functions below.
juce::DocumentWindow *resolveconflicts_window(t_object *x) noexcept
{
    return x ? reinterpret_cast<t_resolveconflicts *>(x)->window : nullptr;
}

DataViewComponent *resolveconflicts_tableview(t_object *x) noexcept
{
    auto *window = x ? reinterpret_cast<t_resolveconflicts *>(x)->window : nullptr;
    return window ? window->tableView() : nullptr;
}

// Works before "vis" too, because the table comes from the viewer made with the object and not
// from the window.
t_object *resolveconflicts_table(t_object *x) noexcept
{
    return x ? rcviewer_table(reinterpret_cast<t_resolveconflicts *>(x)->viewer) : nullptr;
}
