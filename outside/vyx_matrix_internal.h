// SPDX-License-Identifier: GPL-3.0-or-later
/* The least video engine: an engine object bound to "vyxel" with the twelve hooks the kernel
   binds, and the class "vyx.matrix" of matrices registered by name in "vyxel". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_vyx.h"

ZOL_EXTERN_C_BEGIN

/* Makes the class "vyx.matrix" (in "box") once, and binds the engine to "vyxel" unless an
   engine with the hooks is bound there (a placeholder is put back by the unbinding); 1 when
   the engine is this one afterwards. */
ZOL_INTERNAL int32_t vyx_engine_bind(void) ZOL_NOEXCEPT;
/* Unbinds and frees the engine when it is this one, putting back what it displaced; the hooks
   are forgotten. */
ZOL_INTERNAL void vyx_engine_unbind(void) ZOL_NOEXCEPT;
/* A new matrix of type and planes with dimcount sizes (1 to 32), its cells 0, registered as
   name in "vyxel"; null when the sizes are out of range or memory runs out. The caller frees
   it with object_free. */
ZOL_INTERNAL t_object *vyx_matrix_make(t_symbol *name, t_symbol *type, int32_t planes,
                                       int32_t dimcount, const int32_t *dims) ZOL_NOEXCEPT;

/* Frees the matrix's cells, keeping its header, as an engine matrix not yet given data. */
ZOL_INTERNAL t_zol_err vyx_matrix_dropdata(t_object *matrix) ZOL_NOEXCEPT;

/* Takes the header as given (type, planes, dimensions, strides), keeping the data block and
   its size: a header this engine never makes, as another engine may give one. */
ZOL_INTERNAL t_zol_err vyx_matrix_forceinfo(t_object *matrix,
                                            const t_vyx_matrix_info *info) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
