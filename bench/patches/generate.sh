#!/usr/bin/env bash
# Writes the benchmark patchers into the given folder (default: this one), in the patcher
# file format zolrt opens. The message-delivery patches are small and kept in the repository;
# the loading patches are large and made again by the build (bench/CMakeLists.txt).
#   deliver_counter  "t b" drives a counter of int and + 1 (3 deliveries per bang)
#   deliver_fanout   "t b" into "t b b b b" into four int (5 deliveries per bang)
#   deliver_chain    int into ten + 1 in a row (10 deliveries per bang)
#   deliver_named    the same chain with every cord replaced by a send and a receive of its own
#                    name (10 deliveries by name per bang)
#   deliver_lists    int into pack 0 0 into unpack 0 0, whose two outlets feed the next pack's
#                    two inlets, five pairs and a last pack (16 deliveries per bang)
#   load_flat_N      a loadbang, N boxes of built-in objects and N cords
#   load_nested_5000 the same 5,000 boxes and cords split into 50 sub-patchers of 100
#   load_uses_5000   the same 5,000 boxes and cords as 50 uses of one patcher file of 100,
#                    load_part_100
#   empty            no boxes: what a process holds and spends before any box
# With ZOL_PATCHES_SMALL_ONLY=1 only the delivery patches are written.
set -euo pipefail
out=${1:-$(dirname "$0")}
mkdir -p "$out"

texts=("+ 1" "int" "pack 0 0" "* 2" "- 1" "route a b" "select 1 2" "gate 2")

# Each writer prints to standard output; "sep" puts ",\n" before every item but the first.
first=1
sep() {
    if ((first)); then first=0; else printf ',\n'; fi
}

# box ID X Y TEXT: one object box (the caller closes it, so it may add a sub-patcher).
box_open() {
    sep
    printf '{"box": {"id": "%s", "zolclass": "newobj", "text": "%s", "patching_rect": [%s.0, %s.0, 80.0, 22.0]' \
        "$1" "$4" "$2" "$3"
}
box() {
    box_open "$@"
    printf '}}'
}

# cord FROM OUTLET TO INLET: one patch cord.
cord() {
    sep
    printf '{"patchline": {"source": ["obj-%s", %s], "destination": ["obj-%s", %s]}}' "$1" "$2" "$3" "$4"
}

patcher_open() {
    printf '{"fileversion": 1, "appversion": {"modernui": 1}, "rect": [100.0, 100.0, 800.0, 600.0],\n"boxes": [\n'
    first=1
}
patcher_lines() {
    printf '\n],\n"lines": [\n'
    first=1
}
patcher_close() {
    printf '\n]}'
}

# COUNT boxes in rows of ten: within a row each box feeds the next one's left inlet, and the
# last box of a row goes back to the first one's right inlet, so there are as many cords as
# boxes and no send goes deeper than ten.
row_boxes() {
    local count=$1 i
    for ((i = 0; i < count; i++)); do
        box "obj-$((i + 1))" $((20 + i % 10 * 90)) $((60 + i / 10 * 30)) "${texts[i % ${#texts[@]}]}"
    done
}
row_cords() {
    local count=$1 i
    for ((i = 0; i < count; i++)); do
        if ((i % 10 != 9 && i + 1 < count)); then
            cord $((i + 1)) 0 $((i + 2)) 0
        else
            cord $((i + 1)) 0 $((i + 1 - i % 10)) 1
        fi
    done
}

flat() {
    local count=$1
    {
        printf '{"patcher": '
        patcher_open
        box obj-0 20 20 loadbang
        row_boxes "$count"
        patcher_lines
        row_cords "$count"
        patcher_close
        printf '}\n'
    } > "$out/load_flat_$count.zolpat"
}

nested() {
    local total=$1 parts=$2 p
    local per=$((total / parts))
    {
        printf '{"patcher": '
        patcher_open
        box obj-0 20 20 loadbang
        for ((p = 1; p <= parts; p++)); do
            box_open "obj-$p" $((20 + p % 10 * 90)) $((60 + p / 10 * 30)) "p part$p"
            printf ', "patcher": '
            patcher_open
            row_boxes "$per"
            patcher_lines
            row_cords "$per"
            patcher_close
            printf '}}'
            first=0
        done
        patcher_lines
        patcher_close
        printf '}\n'
    } > "$out/load_nested_$total.zolpat"
}

{
    printf '{"patcher": '
    patcher_open
    box obj-1 20 20 "t b"
    box obj-2 20 60 int
    box obj-3 20 100 "+ 1"
    patcher_lines
    cord 1 0 2 0
    cord 2 0 3 0
    cord 3 0 2 1
    patcher_close
    printf '}\n'
} > "$out/deliver_counter.zolpat"

{
    printf '{"patcher": '
    patcher_open
    box obj-1 20 20 "t b"
    box obj-2 20 60 "t b b b b"
    for i in 0 1 2 3; do box "obj-$((i + 3))" $((20 + i * 60)) 100 int; done
    patcher_lines
    cord 1 0 2 0
    for i in 0 1 2 3; do cord 2 "$i" $((i + 3)) 0; done
    patcher_close
    printf '}\n'
} > "$out/deliver_fanout.zolpat"

{
    printf '{"patcher": '
    patcher_open
    box obj-1 20 20 int
    for i in $(seq 2 11); do box "obj-$i" 20 $((i * 30)) "+ 1"; done
    patcher_lines
    for i in $(seq 2 11); do cord $((i - 1)) 0 "$i" 0; done
    patcher_close
    printf '}\n'
} > "$out/deliver_chain.zolpat"

{
    printf '{"patcher": '
    patcher_open
    box obj-1 20 20 int
    box obj-s1 20 50 "s zolbench_hop_2"
    for i in $(seq 2 11); do
        box "obj-r$i" 120 $((i * 60)) "r zolbench_hop_$i"
        box "obj-$i" 120 $((i * 60 + 25)) "+ 1"
        if ((i < 11)); then box "obj-s$i" 120 $((i * 60 + 50)) "s zolbench_hop_$((i + 1))"; fi
    done
    patcher_lines
    cord 1 0 s1 0
    for i in $(seq 2 11); do
        cord "r$i" 0 "$i" 0
        if ((i < 11)); then cord "$i" 0 "s$i" 0; fi
    done
    patcher_close
    printf '}\n'
} > "$out/deliver_named.zolpat"

{
    printf '{"patcher": '
    patcher_open
    box obj-1 20 20 int
    for i in 1 2 3 4 5; do
        box "obj-p$i" 20 $((i * 60)) "pack 0 0"
        box "obj-u$i" 20 $((i * 60 + 30)) "unpack 0 0"
    done
    box obj-p6 20 360 "pack 0 0"
    patcher_lines
    cord 1 0 p1 0
    for i in 1 2 3 4 5; do
        cord "p$i" 0 "u$i" 0
        cord "u$i" 1 "p$((i + 1))" 1
        cord "u$i" 0 "p$((i + 1))" 0
    done
    patcher_close
    printf '}\n'
} > "$out/deliver_lists.zolpat"

{
    printf '{"patcher": '
    patcher_open
    patcher_lines
    patcher_close
    printf '}\n'
} > "$out/empty.zolpat"

# TOTAL boxes as uses of one file of PER boxes, each use a box of its own.
uses() {
    local total=$1 per=$2 p
    {
        printf '{"patcher": '
        patcher_open
        row_boxes "$per"
        patcher_lines
        row_cords "$per"
        patcher_close
        printf '}\n'
    } > "$out/load_part_$per.zolpat"
    {
        printf '{"patcher": '
        patcher_open
        box obj-0 20 20 loadbang
        for ((p = 1; p <= total / per; p++)); do
            box "obj-$p" $((20 + p % 10 * 90)) $((60 + p / 10 * 30)) "load_part_$per"
        done
        patcher_lines
        patcher_close
        printf '}\n'
    } > "$out/load_uses_$total.zolpat"
}

if [ "${ZOL_PATCHES_SMALL_ONLY:-0}" != 1 ]; then
    for count in 1000 5000 10000 40000; do flat "$count"; done
    nested 5000 50
    uses 5000 100
fi
