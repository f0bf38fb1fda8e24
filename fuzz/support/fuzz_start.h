// SPDX-License-Identifier: GPL-3.0-or-later
/* Starts the kernel once per fuzzing process, quietly: console lines are dropped so the fuzzer
   runs at full speed, and start-up's own debugger lines are not written. */
#pragma once

void fuzz_start_kernel();

/* Quits the kernel started by fuzz_start_kernel, as zolrt quits, and frees what the toolkit's
   own shutdown frees; nothing when it never started. For a run that ends, such as a corpus
   replay: what start-up made (the shared drawing pattern, the toolkit's caches) would otherwise
   outlive the toolkit's leak counters. */
void fuzz_stop_kernel();
