// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model's ring of pending lines, made with the model, resized when the queue-size
   preference changes and freed with the model. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/console/postqueue_internal.h"

/* The console model's ring (the model is made when missing); null only when memory is short. */
ZOL_INTERNAL t_postqueue *console_ring_get(void) noexcept;
/* The queue-size preference now holds count: the model's ring, when there is one, gets count
   slots and keeps what is pending. */
ZOL_INTERNAL void console_ring_queuesize_changed(int32_t count) noexcept;
