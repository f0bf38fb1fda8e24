// SPDX-License-Identifier: GPL-3.0-or-later
/* Owners for an open file and for the memory handle a file is read into: closed and freed when
   the reader leaves, whichever way it leaves. */
#pragma once

#include <memory>

#include "zol_sysfile.h"
#include "zol_sysmem.h"

struct FileClose {
    void operator()(t_sysfile *f) const noexcept { sysfile_close(f); }
};
struct HandleFree {
    void operator()(char **h) const noexcept { sysmem_freehandle(h); }
};
using FileHold = std::unique_ptr<t_sysfile, FileClose>;
using HandleHold = std::unique_ptr<char *, HandleFree>;
