// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list ("draglist" of "nobox"): gives a client box a scrolling list of items that the
   client counts, paints and handles, optionally sharing its place with a photo grid of the
   same client. Each patcher view gets its own components, owned by the view once handed to it
   ("setcontainedcomponent"); the draglist only watches them, so every message that needs one
   does nothing once it is gone. An item height below 1 pixel is refused: the separator lines
   are drawn one item height apart. Main thread. */
#include "ui/widgets/draglist.h"

#include <memory>

#include "kernel/object/classes/method_cast.h"
#include "browser/results/grid/PhotoGridComponent.h"
#include "ui/widgets/PlaylistComponent.h"
#include "zol_jbox.h"

namespace {

// The components of the last view, watched rather than owned.
struct Watched {
    juce::Component::SafePointer<PlaylistComponent> list;
    juce::Component::SafePointer<DoubleHolderComponent> holder;
    juce::Component::SafePointer<PhotoGridComponent> grid;
};

typedef struct draglist {
    t_object ob;
    t_object *client;       /* the box that answers the list's messages */
    t_object *view;         /* of the last "newpatcherview" */
    int32_t withGrid;       /* non-zero: a photo grid beside the list */
    Watched *watched;       /* made in draglist_new, deleted in draglist_free */
    double itemHeight;      /* pixels */
} t_draglist;

t_class *draglist_class = nullptr;

void *draglist_new(t_object *client, t_ptr_int withGrid) noexcept
{
    auto *x = static_cast<t_draglist *>(object_alloc(draglist_class));
    if (!x) return nullptr;
    try {
        x->watched = new Watched();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    x->client = client;
    x->withGrid = withGrid ? 1 : 0;
    x->itemHeight = 30.0;
    return x;
}

void draglist_free(t_draglist *x) noexcept
{
    delete x->watched;  // the components are the views'
}

void redraw_client(t_draglist *x)
{
    if (x->client && jbox_is(x->client)) jbox_redraw(reinterpret_cast<t_jbox *>(x->client));
}

void *draglist_newpatcherview(t_draglist *x, t_object *view) noexcept
{
    x->view = view;
    try {
        auto list = std::make_unique<PlaylistComponent>(view, &x->ob, x->client);
        list->setItemHeight(x->itemHeight);
        list->setVisible(true);
        PlaylistComponent *shownList = list.get();
        PhotoGridComponent *grid = nullptr;
        std::unique_ptr<juce::Component> handed;
        if (x->withGrid) {
            auto made = std::make_unique<PhotoGridComponent>(&x->ob, x->client, view);
            grid = made.get();
            auto holder = std::make_unique<DoubleHolderComponent>(std::move(list), std::move(made));
            holder->setVisible(true);
            shownList->setVisible(true);
            x->watched->holder = holder.get();
            handed = std::move(holder);
        } else {
            handed = std::move(list);
        }
        x->watched->list = shownList;
        x->watched->grid = grid;
        // The view owns what it takes; an answer other than 0 leaves it ours, and it goes.
        if (view && object_method(view, gensym("setcontainedcomponent"), x->client,
                                  handed.get()) == nullptr)
            handed.release();
    } catch (...) {
    }
    return nullptr;
}

void *draglist_freepatcherview(t_draglist *, t_object *) noexcept
{
    return nullptr;
}

void draglist_size(t_draglist *x, double height) noexcept
{
    if (height < 1.0 || height == x->itemHeight) return;
    x->itemHeight = height;
    if (PlaylistComponent *list = x->watched->list.getComponent()) list->setItemHeight(height);
    redraw_client(x);
}

void *draglist_refresh(t_draglist *x) noexcept
{
    if (PlaylistComponent *list = x->watched->list.getComponent()) list->refresh();
    if (PhotoGridComponent *grid = x->watched->grid.getComponent()) grid->refresh();
    redraw_client(x);
    return nullptr;
}

void *draglist_bgcolor(t_draglist *x, double *rgba) noexcept
{
    PlaylistComponent *list = x->watched->list.getComponent();
    if (list && rgba) list->setBackground(rgba);
    return nullptr;
}

void *draglist_showview(t_draglist *x, t_ptr_int grid) noexcept
{
    PlaylistComponent *list = x->watched->list.getComponent();
    PhotoGridComponent *photos = x->watched->grid.getComponent();
    if (!x->withGrid || !list || !photos) return nullptr;
    photos->setVisible(grid != 0);
    list->setVisible(grid == 0);
    return nullptr;
}

void *draglist_repaintitem(t_draglist *x, t_ptr_int index) noexcept
{
    if (PlaylistComponent *list = x->watched->list.getComponent()) list->repaintItem(int(index));
    return nullptr;
}

void *draglist_getcomponent(t_draglist *x) noexcept
{
    return x->watched->list.getComponent();
}

}  // namespace

void draglist_initclass(void) noexcept
{
    if (draglist_class) return;
    t_class *c = class_new("draglist", as_method(draglist_new), as_method(draglist_free),
                           sizeof(t_draglist), nullptr, ZOL_ARG_OBJ, ZOL_ARG_LONG, 0);
    if (!c) return;
    class_addmethod(c, as_method(draglist_newpatcherview), "newpatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_freepatcherview), "freepatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_size), "size", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(draglist_refresh), "refresh", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_bgcolor), "bgcolor", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_showview), "showview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_repaintitem), "repaintitem", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(draglist_getcomponent), "getlistcomponent", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    draglist_class = c;
}
