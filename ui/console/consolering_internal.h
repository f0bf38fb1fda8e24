// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model's ring of pending lines, made with the model, resized when the queue-size
   preference changes and freed with the model. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/console/postqueue_internal.h"

/* The console model's ring, made on first ask with the preference's capacity; null only when
   memory is short. */
ZOL_INTERNAL t_postqueue *console_ring_get(void) noexcept;
/* The queue-size preference now holds count: the ring, when there is one, gets count slots and
   drops what is pending. */
ZOL_INTERNAL void console_ring_queuesize_changed(int32_t count) noexcept;
/* Frees the ring; a later get makes it anew. */
ZOL_INTERNAL void console_ring_free(void) noexcept;
