// SPDX-License-Identifier: GPL-3.0-or-later
/* Images among a module's resources. A module publishes its resources as one table of (name,
   bytes, size) under a fixed symbol, looked up in the module itself (not in the libraries it
   uses). The runtime itself has no resources, so it publishes no table: a lookup on its handle
   answers as for a module without one. Main thread. */
#include <cstring>

#include "graphics/surfaces/jsurface_internal.h"
#include "platform/module_os.h"
#include "zol_jsurface.h"

namespace {

const t_zol_resource *find(void *module, const char *name)
{
    if (!module || !name) return nullptr;
    auto *table = static_cast<const t_zol_resource *>(
        os_module_symbol(module, ZOL_RESOURCE_TABLE_SYMBOL));
    for (; table && table->name; ++table)
        if (std::strcmp(table->name, name) == 0) return table;
    return nullptr;
}

}  // namespace

t_jsurface *jgraphics_image_surface_create_from_resource(void *module, const char *name) noexcept
{
    const t_zol_resource *found = find(module, name);
    if (!found || !found->bytes || found->size == 0) return nullptr;
    return jgraphics_image_surface_create_from_filedata(found->bytes, found->size);
}

t_zol_err jgraphics_get_resource_data(void *module, const char *name, int32_t, t_atom *,
                                      void **data, uint64_t *size) noexcept
{
    const t_zol_resource *found = find(module, name);
    if (data) *data = found ? const_cast<unsigned char *>(found->bytes) : nullptr;
    if (found && found->bytes && size) *size = found->size;
    return ZOL_ERR_NONE;
}
