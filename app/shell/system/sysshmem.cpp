// SPDX-License-Identifier: GPL-3.0-or-later
/* Named shared memory for modules: a handle from the kernel allocator holding the size the
   caller sees, the mapping and the name, which the creating handle removes on close. */
#include <cstring>

#include "platform/shmem_os.h"
#include "zol_sysmem.h"
#include "zol_sysshmem.h"

struct zol_sysshmem {
    uint32_t size;    /* bytes: the creator's size, whole pages for an opener */
    void *view;
    t_os_shmem os;
    char name[256];
};

t_zol_err sysshmem_alloc(t_sysshmem *handle, const char *name, uint32_t size,
                         int32_t flags) noexcept
{
    if (!handle) return ZOL_ERR_GENERIC;
    *handle = nullptr;
    if (!name || std::strlen(name) >= sizeof(zol_sysshmem::name)) return ZOL_ERR_GENERIC;
    t_os_shmem os {};
    if (os_shmem_open(name, size, (flags & ZOL_SYSSHMEM_READONLY) != 0, &os) != 0)
        return ZOL_ERR_GENERIC;
    auto *block = reinterpret_cast<zol_sysshmem *>(sysmem_newptrclear(sizeof(zol_sysshmem)));
    if (!block) {
        os_shmem_close(name, &os);
        return ZOL_ERR_GENERIC;
    }
    block->size = static_cast<uint32_t>(os.mapped > UINT32_MAX ? UINT32_MAX : os.mapped);
    block->view = os.view;
    block->os = os;
    std::strcpy(block->name, name);
    *handle = block;
    return ZOL_ERR_NONE;
}

t_zol_err sysshmem_open(t_sysshmem *handle, const char *name, int32_t flags) noexcept
{
    return sysshmem_alloc(handle, name, 0, flags);
}

void *sysshmem_getptr(t_sysshmem handle) noexcept
{
    return handle ? handle->view : nullptr;
}

uint32_t sysshmem_getsize(t_sysshmem handle) noexcept
{
    return handle ? handle->size : 0;
}

t_zol_err sysshmem_close(t_sysshmem handle) noexcept
{
    if (!handle) return ZOL_ERR_GENERIC;
    int code = os_shmem_close(handle->name, &handle->os);
    sysmem_freeptr(handle);
    return code == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}
