// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter banks of a device hub (a hub whose device is of class "stageowner" or
   "qdr_device"): the ordered bank list, its messages on the hub, its saved dictionary and the
   deferred "bankschanged" notification. Main thread. */
#pragma once

#include "params/banks/param_bank.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"

struct param_hub;

/* The hub's bank list, made on first use for a device hub; null for any other hub. */
t_linklist *param_banks_get(struct param_hub *x) noexcept;
/* A new dictionary of the list's banks keyed "0", "1", ... (an empty one for a null list); null
   when memory is short. The caller owns it. */
t_dictionary *param_banks_todictionary(t_linklist *list) noexcept;
/* Rebuilds the list from a banks dictionary, skipping entries that are not well formed. */
void param_banks_fromdictionary(struct param_hub *x, t_dictionary *d) noexcept;
/* The hub's notifications that belong to the banks ("bankschanged" from the window, "free"
   from it); 1 when handled. */
int32_t param_banks_notify_hub(struct param_hub *x, t_symbol *message, t_object *sender,
                               void *data) noexcept;
/* Closes the banks window and frees the list, as the hub goes. */
void param_banks_free(struct param_hub *x) noexcept;
/* Adds the bank messages and the "parameterbanks_state" attribute to the hub class. */
void param_banks_addmethods(t_class *c) noexcept;
