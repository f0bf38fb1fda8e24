/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A child for the process tests. It writes its argument vector, one argument a line, to the
   file named by ZOL_PROBE_OUT (when set), then: with ZOL_PROBE_WAIT set it waits until it is
   ended ("stubborn" also ignores SIGTERM); otherwise it exits with the code in ZOL_PROBE_EXIT
   (0 when unset). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *out = getenv("ZOL_PROBE_OUT");
    if (out && *out) {
        FILE *file = fopen(out, "w");
        if (!file) return 100;
        for (int i = 0; i < argc; ++i) fprintf(file, "%s\n", argv[i]);
        fclose(file);
    }
    const char *wait = getenv("ZOL_PROBE_WAIT");
    if (wait && *wait) {
        if (strcmp(wait, "stubborn") == 0) signal(SIGTERM, SIG_IGN);
        for (;;) pause();
    }
    const char *code = getenv("ZOL_PROBE_EXIT");
    return code ? atoi(code) : 0;
}
