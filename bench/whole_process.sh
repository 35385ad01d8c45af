#!/usr/bin/env bash
# Whole-process benchmarks, as a user meets the programs: every figure is a fresh process.
#   bench/whole_process.sh [build-dir] [list|modules [rows]|start|batch|prices|quote|xlsx|all]
# list   the store listing every row of a 100,000-row table against one ordered 17-column SELECT
#        stepped through the sqlite3 C API (instructions of the listing alone; CPU: bench_store)
# modules [rows] ledestimate-cli modules over a table of 100,000 rows (or `rows`, 1000000 for the
#        million), CSV and names: instructions, CPU and peak memory of both sides, against the
#        sqlite3 shell printing the same columns in the same order (Debian package sqlite3),
#        with the store's page cache and with the smaller one the program's walks run with
# start  the program from main() to its first paint, against a plain Qt window doing the same
#        visible work (bench_start_floor), and over 100,000- and 1,000,000-row tables (peak
#        memory too; BENCH_START_BIG_ROWS sets the larger) against the shipped one
# batch  ledestimate-cli batch: CPU and wall time over 100,000 varied rows and a 1,000-row table,
#        peak memory at 100,000 and 1,000,000 rows, and how soon `| head -1` ends; instructions
#        a row and a distinct module, and peak memory of a batch naming 100,000 distinct modules
# prices `prices --import` of 1,000, 10,000 and 100,000 rows: CPU, to show how it grows
# quote  ledestimate-cli quote over a 100,000-row table with 1,000, 10,000 and 100,000 module
#        prices: instructions, CPU and peak memory of each, and how the largest compares with
#        the smallest (the quote reads only its own module's price)
# xlsx   ledestimate-cli quote --format xlsx against a plain C libxlsxwriter program writing the
#        same cells (quote_floor_xlsx): instructions, CPU, the libraries each loads and the
#        dynamic loader's share of the instructions
# The tree may be a plain Release build without tests: bench_fixtures is built either way.
# Instruction counts come from callgrind, CPU time (user + system, the median of several runs)
# and peak memory from /usr/bin/time. Numbers only: nothing here passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/test}")
what=${2:-all}
runs=${BENCH_RUNS:-5}
big_rows=${BENCH_BIG_ROWS:-1000000}
bin=$build/bin
fixtures=$build/bench/fixtures/bench_fixtures
floor=$build/bench/start/bench_start_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median CPU milliseconds (user + system) of $runs runs, the largest peak memory in KB, then the
# median wall milliseconds.
cpu_ms() {
    local samples=() walls=() peak=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%U %S %M %e' -o "$work/time" "$@" >/dev/null 2>&1 || true
        read -r user system kb elapsed <"$work/time"
        samples+=("$(echo "($user + $system) * 1000" | bc)")
        walls+=("$(echo "$elapsed * 1000" | bc)")
        ((kb > peak)) && peak=$kb
    done
    local wall
    wall=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{v[NR]=$1} END {printf "%.0f", v[int((NR+1)/2)]}')
    printf '%s\n' "${samples[@]}" | sort -n | awk -v peak="$peak" -v wall="$wall" \
        '{v[NR]=$1} END {printf "%.0f %d %d\n", v[int((NR+1)/2)], peak, wall}'
}

# Instructions of one run under callgrind; options of callgrind's own may come first.
instructions() {
    local options=()
    while [[ $1 == --* ]]; do options+=("$1"); shift; done
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "${options[@]}" "$@" >/dev/null 2>&1 || true
    awk '/^(summary|totals):/ {print $2; exit}' "$work/cg.out"
}

ratio() { echo "scale=2; $1 / $2" | bc; }

# One copy of the program per table, because it reads Varno.dat beside itself.
program_beside() {
    local dir=$work/$1 rows=$2
    mkdir -p "$dir"
    cp "$bin/ledestimate" "$dir/"
    [ -f "$bin/ledestimate.ini" ] && cp "$bin/ledestimate.ini" "$dir/"
    "$fixtures" table "$dir" "$rows" >/dev/null
}

list_bench() {
    local table store_i plain_i
    mkdir -p "$work/list"
    table=$("$fixtures" table "$work/list" 100000)
    store_i=$(instructions --toggle-collect='*storeListOnce*' "$bin/bench_store" --list-once store "$table")
    plain_i=$(instructions --toggle-collect='*plainListOnce*' "$bin/bench_store" --list-once plain "$table")
    echo "list every row of 100,000 (callgrind, the listing alone)"
    echo "  store $store_i instructions, one ordered SELECT $plain_i: $(ratio "$store_i" "$plain_i")x   (target <= 1.3x)"
}

modules_bench() {
    local rows=${1:-100000} table cli=$bin/ledestimate-cli columns order
    if ! command -v sqlite3 >/dev/null; then
        echo "modules: skipped, the sqlite3 shell (Debian package sqlite3) is missing"
        return
    fi
    mkdir -p "$work/modules"
    table=$("$fixtures" table "$work/modules" "$rows")
    columns=显示屏名称,显示类型,显示颜色,点间距,规格,宽度,高度,接口类型,电源类型,电源带载,边框宽度,边框厚度,扫描方式,最大功率,平均功率,可视距离,代码
    order="显示类型,显示颜色,点间距,显示屏名称,rowid"
    # The store's page cache (pragma cache_size in src/store), and the smaller one its one-pass
    # walks run with.
    local store_cache="pragma cache_size = -32768" walk_cache="pragma cache_size = -2048"
    local csv_sql="select $columns from 单元模组参数表 order by $order"
    local names_sql="select 显示屏名称 from 单元模组参数表 order by $order"
    # A per-user cache of the benchmark's own: one run first, as a user who has opened the table
    # before, so every measured run lists from the table without the whole-file check.
    # A file written within the last moments is checked again at every open, whatever the
    # memo says: the table is dated back, as a user's stands unchanged since it was written.
    touch -d '-1 hour' "$table"
    export XDG_CACHE_HOME=$work/modules/cache
    "$cli" modules --data "$table" >/dev/null
    # One line a side: instructions (callgrind), median CPU ms and peak KB.
    side() {
        local key=$1 label=$2 i cpu peak
        shift 2
        i=$(instructions "$@")
        read -r cpu peak _ < <(cpu_ms "$@")
        printf '  %-46s %15s %8s %9s\n' "$label" "$i" "$cpu" "$peak"
        echo "$i $cpu $peak" >"$work/modules/$key.side"
    }
    echo "modules over $rows rows, whole processes (CPU = median of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg))"
    printf '  %-46s %15s %8s %9s\n' "" instructions "CPU ms" "peak KB"
    side csv "ours: modules --format csv" "$cli" modules --format csv --data "$table"
    side csv-store "sqlite3 -csv, same columns, store's cache" sqlite3 -cmd "$store_cache" -csv -header "$table" "$csv_sql"
    side csv-walk "sqlite3 -csv, same columns, the walk's cache" sqlite3 -cmd "$walk_cache" -csv -header "$table" "$csv_sql"
    side names "ours: modules (names)" "$cli" modules --data "$table"
    side names-store "sqlite3, the names, store's cache" sqlite3 -cmd "$store_cache" "$table" "$names_sql"
    side names-walk "sqlite3, the names, the walk's cache" sqlite3 -cmd "$walk_cache" "$table" "$names_sql"
    unset XDG_CACHE_HOME
    local ours floor
    compare() {
        read -r -a ours <"$work/modules/$1.side"
        read -r -a floor <"$work/modules/$2.side"
        echo "  $3: $(ratio "${ours[0]}" "${floor[0]}")x instructions, $(ratio "${ours[1]}" "${floor[1]}")x CPU, peak ${ours[2]} / ${floor[2]} KB   ($4)"
    }
    compare csv csv-store \
        "csv / sqlite3 (store's cache)" "target <= 1.5x CPU, <= 40960 KB"
    compare csv csv-walk \
        "csv / sqlite3 (walk's cache) " "same cache on both sides"
    compare names names-store \
        "names / sqlite3 (store's cache)" "target <= 2x CPU, <= 32768 KB"
    compare names names-walk \
        "names / sqlite3 (walk's cache) " "same cache on both sides"
}

start_bench() {
    export QT_QPA_PLATFORM=offscreen LEDESTIMATE_EXIT_AFTER_FIRST_PAINT=1
    # A user's table has stood unchanged since it was last written, and an earlier session
    # checked and listed it. The window's whole-file check runs beside it from the first paint
    # on, so a process ended at its first paint never gets to remember the table: each table's
    # earlier session stays open until its listing is remembered.
    export XDG_CACHE_HOME=$work/cache
    listings_kept() {
        find "$XDG_CACHE_HOME/ledestimate/memos" -name 'listing-estimate-*' 2>/dev/null | wc -l
    }
    earlier_session() {
        local before
        before=$(listings_kept || true)
        env -u LEDESTIMATE_EXIT_AFTER_FIRST_PAINT "$1" >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 1200); do
            (($(listings_kept || true) > before)) && break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    }
    local start_rows=${BENCH_START_BIG_ROWS:-1000000}
    program_beside shipped 0
    program_beside big 100000
    program_beside huge "$start_rows"
    touch -d '-1 hour' "$work/shipped/Varno.dat" "$work/big/Varno.dat" "$work/huge/Varno.dat"
    local dir
    for dir in shipped big huge; do
        earlier_session "$work/$dir/ledestimate"
    done

    local floor_i program_i big_i floor_cpu program_cpu big_cpu changed_i changed_cpu
    local big_peak huge_i huge_cpu huge_peak huge_changed_i huge_changed_peak
    floor_i=$(instructions "$floor" "$work/shipped/Varno.dat")
    program_i=$(instructions "$work/shipped/ledestimate")
    big_i=$(instructions "$work/big/ledestimate")
    huge_i=$(instructions "$work/huge/ledestimate")
    read -r floor_cpu _ < <(cpu_ms "$floor" "$work/shipped/Varno.dat")
    read -r program_cpu _ < <(cpu_ms "$work/shipped/ledestimate")
    read -r big_cpu big_peak _ < <(cpu_ms "$work/big/ledestimate")
    read -r huge_cpu huge_peak _ < <(cpu_ms "$work/huge/ledestimate")
    # The first start after the table changed: a cache that has never seen the table, so the
    # listing is read from the file; the whole-file check runs after the first paint.
    changed_i=$(XDG_CACHE_HOME=$work/cold-1 instructions "$work/big/ledestimate")
    read -r changed_cpu _ < <(XDG_CACHE_HOME=$work/cold-2 runs=1 cpu_ms "$work/big/ledestimate")
    huge_changed_i=$(XDG_CACHE_HOME=$work/cold-3 instructions "$work/huge/ledestimate")
    read -r _ huge_changed_peak _ < <(XDG_CACHE_HOME=$work/cold-4 runs=1 cpu_ms "$work/huge/ledestimate")
    echo "start to first paint, whole processes (offscreen; CPU = median of $runs runs)"
    printf '  %-40s %14s %8s %10s\n' "" instructions "CPU ms" "peak KB"
    printf '  %-40s %14s %8s %10s\n' "floor (plain window, shipped table)" "$floor_i" "$floor_cpu" ""
    printf '  %-40s %14s %8s %10s\n' "program, shipped table" "$program_i" "$program_cpu" ""
    printf '  %-40s %14s %8s %10s\n' "program, 100,000-row table" "$big_i" "$big_cpu" "$big_peak"
    printf '  %-40s %14s %8s %10s\n' "  same, after a change (1 run)" "$changed_i" "$changed_cpu" ""
    printf '  %-40s %14s %8s %10s\n' "program, $start_rows-row table" "$huge_i" "$huge_cpu" "$huge_peak"
    printf '  %-40s %14s %8s %10s\n' "  same, after a change (1 run)" "$huge_changed_i" "" "$huge_changed_peak"
    echo "  program / floor:        $(ratio "$program_i" "$floor_i")x instructions, $(ratio "$program_cpu" "$floor_cpu")x CPU   (target <= 1.1x)"
    echo "  100k table / shipped:   $(ratio "$big_i" "$program_i")x instructions, $(ratio "$big_cpu" "$program_cpu")x CPU   (target <= 1.5x)"
    echo "    first start after a change: $(ratio "$changed_i" "$program_i")x instructions, $(ratio "$changed_cpu" "$program_cpu")x CPU   (target <= 2x)"
    echo "  $start_rows rows / 100k, beyond the shipped start: $(ratio "$((huge_i - program_i))" "$((big_i - program_i))")x instructions (linear: $(ratio "$start_rows" 100000)x)"
    unset LEDESTIMATE_EXIT_AFTER_FIRST_PAINT
}

batch_bench() {
    local table cli=$bin/ledestimate-cli threads
    mkdir -p "$work/batch"
    table=$("$fixtures" table "$work/batch" 1000)
    "$fixtures" batch-input "$table" 100000 >"$work/batch/100k.csv"
    "$fixtures" batch-input "$table" "$big_rows" >"$work/batch/big.csv"
    threads=$(nproc)

    local cpu peak start end wall one_cpu big_peak head_s
    read -r cpu peak wall < <(cpu_ms "$cli" batch --data "$table" "$work/batch/100k.csv")
    read -r one_cpu _ < <(cpu_ms taskset -c 0 "$cli" batch --data "$table" "$work/batch/100k.csv")
    read -r _ big_peak _ < <(runs=1 cpu_ms "$cli" batch --data "$table" "$work/batch/big.csv")
    start=$(date +%s.%N)
    "$cli" batch --data "$table" "$work/batch/big.csv" 2>/dev/null | head -1 >/dev/null || true
    end=$(date +%s.%N)
    head_s=$(echo "$end - $start" | bc)

    # Instructions a row: the difference of 20,000 and 40,000 rows over the same table (every
    # module already picked); a distinct module: a batch naming each of 1,000 once, less 1,000
    # rows of one module.
    local i20 i40 each_i one_i distinct_peak
    head -20001 "$work/batch/100k.csv" >"$work/batch/20k.csv"
    head -40001 "$work/batch/100k.csv" >"$work/batch/40k.csv"
    i20=$(instructions "$cli" batch --data "$table" "$work/batch/20k.csv")
    i40=$(instructions "$cli" batch --data "$table" "$work/batch/40k.csv")
    head -1001 "$work/batch/100k.csv" >"$work/batch/each.csv"
    { head -1 "$work/batch/100k.csv"; for _ in $(seq 1000); do sed -n 2p "$work/batch/100k.csv"; done; } >"$work/batch/one.csv"
    each_i=$(instructions "$cli" batch --data "$table" "$work/batch/each.csv")
    one_i=$(instructions "$cli" batch --data "$table" "$work/batch/one.csv")
    mkdir -p "$work/distinct"
    local distinct_table
    distinct_table=$("$fixtures" table "$work/distinct" 100000)
    "$fixtures" batch-input "$distinct_table" 100000 >"$work/distinct/rows.csv"
    read -r _ distinct_peak _ < <(runs=1 cpu_ms "$cli" batch --data "$distinct_table" "$work/distinct/rows.csv")

    echo "batch, whole process: 100,000 varied rows over a 1,000-row table, $threads threads"
    printf '  CPU %.0f ms (median of %d) = %.0f estimates per CPU-second   (target >= 100000)\n' \
        "$cpu" "$runs" "$(echo "100000000 / $cpu" | bc)"
    printf '  wall %.0f ms (median) = %.0f estimates per second on %d cores, load average %s   (target >= 150000)\n' \
        "$wall" "$(echo "100000000 / $wall" | bc)" "$threads" "$(cut -d' ' -f1 /proc/loadavg)"
    printf '  on one core (taskset -c 0): CPU %.0f ms = %.0f estimates per CPU-second\n' \
        "$one_cpu" "$(echo "100000000 / $one_cpu" | bc)"
    printf '  peak memory: %d KB at 100,000 rows, %d KB at %d rows   (target <= 65536 KB)\n' \
        "$peak" "$big_peak" "$big_rows"
    printf '  | head -1 over %d rows ends after %.2f s   (target <= 0.5 s)\n' "$big_rows" "$head_s"
    printf '  instructions a row (callgrind, 40,000 less 20,000 rows): %d   (target <= 20000)\n' \
        "$(((i40 - i20) / 20000))"
    printf '  instructions a distinct module (1,000 named once, less 1,000 rows of one): %d   (target <= 20000)\n' \
        "$(((each_i - one_i) / 1000))"
    printf '  peak memory of 100,000 rows naming 100,000 distinct modules: %d KB   (target <= 65536 KB)\n' \
        "$distinct_peak"
}

prices_bench() {
    local cli=$bin/ledestimate-cli table rows cpu
    mkdir -p "$work/prices"
    table=$("$fixtures" table "$work/prices" 100000)
    # A settings file of its own with a known editor's password.
    cp "$bin/ledestimate.ini" "$work/prices/settings.ini"
    "$fixtures" editor-password "$work/prices/settings.ini" bench
    echo "prices --import into an empty price list, whole process (the module names over a 100,000-row table)"
    for rows in 1000 10000 100000; do
        "$fixtures" price-import "$table" "$rows" >"$work/prices/import-$rows.csv"
        cp "$table" "$work/prices/fresh.dat"
        read -r cpu _ < <(runs=1 cpu_ms sh -c "echo bench | '$cli' prices --data '$work/prices/fresh.dat' --settings '$work/prices/settings.ini' --import '$work/prices/import-$rows.csv'")
        printf '  %7d rows: CPU %d ms\n' "$rows" "$cpu"
    done
    echo "  (target: 100,000 rows <= 5000 ms)"
}

quote_bench() {
    local cli=$bin/ledestimate-cli table module rows i cpu peak wall
    local -A quote_i quote_cpu
    mkdir -p "$work/quote"
    table=$("$fixtures" table "$work/quote" 100000)
    cp "$bin/ledestimate.ini" "$work/quote/settings.ini"
    "$fixtures" editor-password "$work/quote/settings.ini" bench
    # A module priced in every list: the first the import names.
    module=$("$fixtures" price-import "$table" 1 | sed -n '2s/,.*//p')
    export XDG_DATA_HOME=$work/quote-data
    echo "quote of one module over a 100,000-row table, whole process, by the size of the price list"
    printf '  %8s %14s %7s %8s %8s\n' prices instructions "CPU ms" "wall ms" "peak KB"
    for rows in 1000 10000 100000; do
        "$fixtures" price-import "$table" "$rows" >"$work/quote/import.csv"
        cp "$table" "$work/quote/prices-$rows.dat"
        echo bench | "$cli" prices --data "$work/quote/prices-$rows.dat" \
            --settings "$work/quote/settings.ini" --import "$work/quote/import.csv" >/dev/null 2>&1
        local quote=("$cli" quote --module "$module" --metres 5 3 --customer 某某公司 --number B-1
            --data "$work/quote/prices-$rows.dat" --settings "$work/quote/settings.ini"
            --format csv)
        # Once before measuring, so the file's whole check (and its memo) is not counted: that
        # is the first start's cost, measured by `start`, and grows with the file, not the list.
        # The whole-file check is remembered only for a file left unchanged for two seconds.
        sleep 3
        "${quote[@]}" >/dev/null
        i=$(instructions "${quote[@]}")
        read -r cpu peak wall < <(cpu_ms "${quote[@]}")
        quote_i[$rows]=$i
        quote_cpu[$rows]=$cpu
        printf '  %8d %14s %7d %8d %8d\n' "$rows" "$i" "$cpu" "$wall" "$peak"
    done
    unset XDG_DATA_HOME
    echo "  100,000 / 1,000 prices: ${quote_i[100000]} / ${quote_i[1000]} = $(ratio "${quote_i[100000]}" "${quote_i[1000]}")x instructions," \
        "${quote_cpu[100000]} / ${quote_cpu[1000]} ms = $(ratio "${quote_cpu[100000]}" "${quote_cpu[1000]}")x CPU   (target <= 1.2x)"
}

xlsx_bench() {
    local cli=$bin/ledestimate-cli xlsx_floor=$build/bench/quote/quote_floor_xlsx
    local quote=("$cli" quote --module 室内全彩P4 --metres 5 3 --customer 某某公司 --number B-1
        --data "$bin/Varno.dat")
    export XDG_DATA_HOME=$work/xlsx-data
    mkdir -p "$work/xlsx"
    "${quote[@]}" --format csv -o "$work/xlsx/q.csv" >/dev/null
    local ours_i floor_i ours_cpu floor_cpu ours_ld floor_ld ours_libs floor_libs ours_rel floor_rel
    local ours_share floor_share
    valgrind --tool=callgrind --callgrind-out-file="$work/xlsx/ours.out" \
        "${quote[@]}" --format xlsx -o "$work/xlsx/q.xlsx" >/dev/null 2>&1 || true
    valgrind --tool=callgrind --callgrind-out-file="$work/xlsx/floor.out" \
        "$xlsx_floor" "$work/xlsx/q.csv" "$work/xlsx/f.xlsx" >/dev/null 2>&1 || true
    read -r ours_ld ours_i ours_share < <(python3 bench/quote/instructions_by_object.py "$work/xlsx/ours.out")
    read -r floor_ld floor_i floor_share < <(python3 bench/quote/instructions_by_object.py "$work/xlsx/floor.out")
    read -r ours_cpu _ < <(cpu_ms "${quote[@]}" --format xlsx -o "$work/xlsx/q.xlsx")
    read -r floor_cpu _ < <(cpu_ms "$xlsx_floor" "$work/xlsx/q.csv" "$work/xlsx/f.xlsx")
    # Shared objects mapped (the loader's "generating link map", plugins included) and the
    # relocations it made (LD_DEBUG=statistics).
    ours_libs=$(LD_DEBUG=files "${quote[@]}" --format xlsx -o "$work/xlsx/q.xlsx" 2>&1 | grep -c 'generating link map')
    floor_libs=$(LD_DEBUG=files "$xlsx_floor" "$work/xlsx/q.csv" "$work/xlsx/f.xlsx" 2>&1 | grep -c 'generating link map')
    ours_rel=$(LD_DEBUG=statistics "${quote[@]}" --format xlsx -o "$work/xlsx/q.xlsx" 2>&1 |
        awk '/final number of relocations:/ {print $NF; exit}')
    floor_rel=$(LD_DEBUG=statistics "$xlsx_floor" "$work/xlsx/q.csv" "$work/xlsx/f.xlsx" 2>&1 |
        awk '/final number of relocations:/ {print $NF; exit}')
    unset XDG_DATA_HOME
    echo "quote --format xlsx against a plain C libxlsxwriter program writing the same cells"
    printf '  %-36s %12s %7s %8s %12s %22s\n' "" instructions "CPU ms" objects relocations "of them dynamic loader"
    printf '  %-36s %12s %7s %8s %12s %14s (%s%%)\n' "ledestimate-cli quote --format xlsx" "$ours_i" "$ours_cpu" "$ours_libs" "$ours_rel" "$ours_ld" "$ours_share"
    printf '  %-36s %12s %7s %8s %12s %14s (%s%%)\n' "quote_floor_xlsx (C)" "$floor_i" "$floor_cpu" "$floor_libs" "$floor_rel" "$floor_ld" "$floor_share"
    echo "  quote / floor: $(ratio "$ours_i" "$floor_i")x instructions, $(ratio "$ours_cpu" "$floor_cpu")x CPU   (target <= 1.5x)"
    echo "  shared objects the command line links (ldd): $(ldd "$cli" | grep -c '=>')"
}

case $what in
list) list_bench ;;
modules) modules_bench "${3:-100000}" ;;
start) start_bench ;;
batch) batch_bench ;;
prices) prices_bench ;;
quote) quote_bench ;;
xlsx) xlsx_bench ;;
*) list_bench; modules_bench; start_bench; batch_bench; prices_bench; quote_bench; xlsx_bench ;;
esac
