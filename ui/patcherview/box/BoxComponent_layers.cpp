// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's drawing layers: "boxlayer" objects in a table keyed by name, which owns
   them, made on first use and freed with the component. Main thread. */
#include "ui/patcherview/box/BoxComponent.h"

t_object *BoxComponent::getLayer(t_symbol *name, bool make)
{
    if (!name) return nullptr;
    t_object *layer = nullptr;
    if (layers && hashtab_lookup(layers, name, &layer) == ZOL_ERR_NONE && layer) return layer;
    if (!make) return nullptr;
    if (!layers) layers = hashtab_new(0);
    if (!layers) return nullptr;
    layer = static_cast<t_object *>(object_new(gensym("nobox"), gensym("boxlayer"), name));
    if (!layer) return nullptr;
    hashtab_storeflags(layers, name, layer, 0);
    return layer;
}

long BoxComponent::invalidateLayer(t_symbol *name)
{
    t_object *layer = getLayer(name, false);
    if (!layer) return -1;
    object_method(layer, gensym("invalidate"));
    return 0;
}

void BoxComponent::invalidateAllLayers()
{
    if (layers) hashtab_methodall(layers, gensym("invalidate"), nullptr);
}

long BoxComponent::removeLayer(t_symbol *name)
{
    if (!layers || !name) return -1;
    return hashtab_delete(layers, name);
}

void BoxComponent::invalidateLayers()
{
    static t_symbol *const frame = gensym("#framelayer");
    static t_symbol *const background = gensym("#bglayer");
    invalidateLayer(frame);
    invalidateLayer(background);
    repaint();
}
