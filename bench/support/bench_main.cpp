// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of every benchmark program: starts the kernel as zolrt does, quietly, and reports
   on the console with each benchmark's target (bench_target.h) beside its figures. */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "bench_target.h"
#include "kernel/object/console/post_internal.h"

namespace {

std::map<std::string, std::string> &targets()
{
    static std::map<std::string, std::string> table;
    return table;
}

/* The console report with "target: ..." added to the label of each run that has one. */
class TargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TargetReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &reports) override
    {
        std::vector<Run> runs = reports;
        for (Run &run : runs) {
            const char *target = bench_target_of(run.run_name.function_name.c_str());
            if (!target) continue;
            if (!run.report_label.empty()) run.report_label += "; ";
            run.report_label += "target: ";
            run.report_label += target;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

bool format_asked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_format", 18) == 0) return true;
    }
    return false;
}

}  // namespace

int bench_target(const char *function, const char *target)
{
    targets()[function] = target;
    return 0;
}

const char *bench_target_of(const char *function)
{
    const auto found = targets().find(function);
    return found == targets().end() ? nullptr : found->second.c_str();
}

int main(int argc, char **argv)
{
    console_setechostdout(0);
    interface_setexpected(0);  // started without the program's interfaces folder
    zol_startup_early();
    zol_startup_main();
    const bool own_format = format_asked(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (own_format) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        TargetReporter reporter(isatty(STDOUT_FILENO) ? TargetReporter::OO_Color
                                                      : TargetReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    zol_shutdown();
    return 0;
}
