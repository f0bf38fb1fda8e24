// SPDX-License-Identifier: GPL-3.0-or-later
/* Starts the kernel once per fuzzing process, quietly: console lines are dropped so the fuzzer
   runs at full speed, and start-up's own debugger lines are not written. */
#pragma once

void fuzz_start_kernel();
