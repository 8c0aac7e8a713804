#!/bin/sh
# Smoke test of the Windows build under Wine, compared with the Linux build.
#
# usage: smoke.sh WINE TARVO_EXE TARVO_LINUX WORK_DIR
#
# Both programs run the same scripted sessions in directories of their own
# (etc/config_file.txt with every key at its default, a small table, no book,
# and log/). The Windows C runtime writes standard output in text mode, so
# every line of tarvo.exe ends in CR LF, as a Windows console program's lines
# do; the test requires that, then drops the CRs and compares the texts.
# They must be identical except for what legitimately differs:
#   - measured times, node rates and the search lines, which also depend on
#     the hash keys (each C library has its own rand()), and so the move
#     chosen (which must be legal all the same);
#   - the sizes of long ("limits"): 4 bytes on 64-bit Windows;
#   - the planned time: Windows rounds it to the nearest millisecond where
#     Linux truncates (checked on a clock chosen to show it);
#   - the "pause" that ends a console session under Windows, whose prompt
#     comes last.
# The live sessions (the next line sent while the engine thinks) and the
# sessions started outside the program's folder run tarvo.exe alone; the
# Linux build checks the moves it plays. The source tree's etc/ is taken
# from beside this script.
# Wine's prefix is kept in WORK_DIR: it is made on the first run only.
set -u

# absolute PATH: the sessions run in directories of their own.
absolute() {
    case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
    esac
}

wine=$1
exe=$(absolute "$2")
linux=$(absolute "$3")
work=$(absolute "$4")

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

WINEPREFIX=$work/wineprefix
WINEDEBUG=-all
LC_ALL=C
export WINEPREFIX WINEDEBUG LC_ALL
unset DISPLAY

cr=$(printf '\r')

config='blind_game no
show_board yes
search_on_depth no
use_book no
use_captured yes
use_history yes
use_killers yes
use_log no
use_null_move yes
use_pv yes
use_ttable yes
max_iterative_depth 30
max_search_time 3600000
min_iterative_depth 4
ttable_size 4
time_in_console_mode 5000
start_position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'

# new_dir NAME: an empty run directory with its configuration and log/.
new_dir() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1/etc" "$work/$1/log"
    printf '%s\n' "$config" > "$work/$1/etc/config_file.txt"
}

# run_both NAME INPUT [STATUS]: runs the session in both builds, each of
# which must end with exit status STATUS (0 by default); leaves NAME.win,
# NAME.linux (standard output; NAME.linux.raw before the filter below) and
# the exit statuses. tarvo.exe gets its input with CR LF line ends, as a
# Windows console or interface sends it: its text-mode standard input turns
# them into plain line feeds.
run_both() {
    expected_status=${3:-0}
    new_dir "$1-win"
    new_dir "$1-linux"
    (cd "$work/$1-win" && printf '%s' "$2" | awk '{ printf "%s\r\n", $0 }' |
        "$wine" "$exe" > "$work/$1.win" 2> "$work/$1.win.err")
    win_status=$?
    (cd "$work/$1-linux" && printf '%s' "$2" | "$linux" > "$work/$1.linux.raw" 2> /dev/null)
    linux_status=$?
    # The Linux build may have the Syzygy tables, whose options the Windows
    # build lacks: their lines are left out of its answer to "uci".
    sed -e '/^option name Syzygy/d' "$work/$1.linux.raw" > "$work/$1.linux"
    [ "$win_status" -eq "$expected_status" ] ||
        fail "$1: tarvo.exe exited with $win_status, not $expected_status (stderr in $work/$1.win.err)"
    [ "$linux_status" -eq "$expected_status" ] ||
        fail "$1: the Linux build exited with $linux_status, not $expected_status"
    lines=$(wc -l < "$work/$1.win")
    crlf=$(grep -c "$cr\$" "$work/$1.win")
    [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] ||
        fail "$1: $crlf of the $lines lines of tarvo.exe end in CR LF"
    tr -d '\r' < "$work/$1.win" > "$work/$1.win.txt"
}

# has NAME.SUFFIX LINE: the normalised output holds LINE as a whole line.
has() {
    grep -F -x -q -e "$2" "$work/$1" || fail "$1 lacks the line '$2'"
}

# same NAME FILTER: both outputs agree once FILTER (a sed script) is applied.
same() {
    sed -e "$2" "$work/$1.win.txt" > "$work/$1.win.cmp"
    sed -e "$2" "$work/$1.linux" > "$work/$1.linux.cmp"
    cmp -s "$work/$1.win.cmp" "$work/$1.linux.cmp" ||
        fail "$1: outputs differ: diff $work/$1.win.cmp $work/$1.linux.cmp"
}

mkdir -p "$work" || exit 1

# Console session: banner, board, perft tree, configuration, types, quit.
run_both console 'tree n 4
config
limits
quit
'
has console.win.txt '        Tarvo 2.0.0.0 tv'
has console.win.txt '   1 | R | N | B | Q | K | B | N | R | WHITE to move'
grep -q '^   206603 legal moves were generated in [0-9]*\.[0-9][0-9] s$' "$work/console.win.txt" ||
    fail "console: tarvo.exe does not report 206603 legal moves for tree n 4"
has console.win.txt '  long int             : 4 (-2147483648,2147483647)'
has console.win.txt '  unsigned long int    : 4 (0,4294967295)'
has console.win.txt '  unsigned __int64     : 8 (0,18446744073709551615)'
# The wording of the prompt depends on the command processor's language.
last=$(tail -n 1 "$work/console.win.txt")
case $last in
'Press any key to continue'*) ;;
*) fail "console: tarvo.exe did not end with the pause prompt (last line '$last')" ;;
esac
same console '
s/generated in [0-9]*\.[0-9]* s$/generated in (time) s/
/^  long int  /d
/^  unsigned long int  /d
/^Press any key to continue/d'

# UCI session: the handshake, a position and a timed search, then quit.
# With 26976 ms on each clock the base time is 449.6 ms: the Linux build
# truncates it to 449 ("0.4"), the Windows build rounds it to 450 ("0.5").
run_both uci 'uci
position startpos moves e2e4 e7e5
go wtime 26976 btime 26976
isready
quit
'
has uci.win.txt 'id name Tarvo 2.0.0.0 tv'
has uci.win.txt 'id author the Tarvo developers'
has uci.win.txt 'uciok'
has uci.win.txt 'readyok'
has uci.win.txt 'info string Time for move : 0.4 s (base time 0.5)'
has uci.linux 'info string Time for move : 0.4 s (base time 0.4)'
same uci '
/^info depth /d
/^info string search stopped /d
/^info string Time for move : /d
/^bestmove /d'
# check_bestmove NAME MOVES: the one bestmove of NAME.win.txt is legal after
# MOVES from the start position; leaves it in best.
check_bestmove() {
    best=$(sed -n 's/^bestmove \([a-h][1-8][a-h][1-8][nbrq]\{0,1\}\)$/\1/p' "$work/$1.win.txt")
    if [ -z "$best" ] || [ "$(grep -c '^bestmove ' "$work/$1.win.txt")" -ne 1 ]; then
        fail "$1: tarvo.exe gave no bestmove, or more than one"
        return
    fi
    # The Linux build refuses an illegal move in a position command (exit 1).
    new_dir legal
    out=$(cd "$work/legal" && printf 'uci\nposition startpos moves %s %s\nquit\n' "$2" "$best" | "$linux")
    status=$?
    if [ "$status" -ne 0 ] || printf '%s\n' "$out" | grep -q 'ERROR'; then
        fail "$1: bestmove $best is not legal after the moves '$2'"
    fi
}

check_bestmove uci 'e2e4 e7e5'
uci_best=$best

# Long position lines. The knight shuffle g1f3 g8f6 f3g1 f6g8, 224 times,
# then e2e4: 897 plies, a line of 4508 characters, longer than any other
# input line may be (4095) but within the longest game history. At depth 1,
# in a position the shuffle never reached (the pawn moved), the search is
# the same in both builds, move for move; only times and rates differ.
shuffle() {
    i=0
    while [ "$i" -lt "$1" ]; do
        printf 'g1f3 g8f6 f3g1 f6g8 '
        i=$((i + 1))
    done
}
long_moves="$(shuffle 224)e2e4"
run_both longline "uci
position startpos moves $long_moves
go depth 1
quit
"
grep -q '^info depth 1 ' "$work/longline.win.txt" || fail "longline: no thinking line of depth 1 from tarvo.exe"
same longline '
s/ time [0-9]* nodes / time (t) nodes /
s/ nps [0-9]* / nps (rate) /'
check_bestmove longline "$long_moves"
long_best=$best
# A position line of 8304 characters is refused whole, with exit status 1.
run_both toolong "uci
position startpos moves $(shuffle 414)
go depth 1
quit
" 1
has toolong.win.txt 'info string ERROR : The position line is longer than 8191 characters.'
same toolong ''
grep -q '^bestmove ' "$work/toolong.win.txt" && fail "toolong: tarvo.exe searched after refusing the line"

# Live sessions through a fifo, as a GUI holds them: "uci", the start
# position and a GO line; once the first thinking line has come, "isready",
# answered at once while the search goes on; a second later "stop" and
# "isready" again. The bestmove must follow within a few seconds (Wine's
# start-up is past by then), then the second readyok; then "quit", and the
# program must end soon. Under Windows a thread reads the input for the
# searching program.
# wait_for NAME PATTERN TENTHS: waits until NAME.win holds a line matching
# PATTERN, for at most TENTHS tenths of a second; false if none came.
wait_for() {
    waited=0
    while ! grep -q "$2" "$work/$1.win" 2> /dev/null && [ "$waited" -lt "$3" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    grep -q "$2" "$work/$1.win"
}
# live NAME GO [OPTION]: leaves NAME.win.txt and the bestmove in best; an
# OPTION line ("setoption ...") goes out before the position.
live() {
    new_dir "$1-win"
    rm -f "$work/$1.fifo" "$work/$1.win"
    mkfifo "$work/$1.fifo" || fail "$1: mkfifo failed"
    (cd "$work/$1-win" &&
        exec timeout 120 "$wine" "$exe" < "$work/$1.fifo" > "$work/$1.win" 2> "$work/$1.win.err") &
    engine=$!
    exec 3> "$work/$1.fifo"
    printf 'uci\r\n' >&3
    [ -z "${3:-}" ] || printf '%s\r\n' "$3" >&3
    printf 'position startpos\r\n%s\r\n' "$2" >&3
    wait_for "$1" '^info depth ' 600 || fail "$1: no thinking line from tarvo.exe within 60 s"
    asked=$(date +%s)
    printf 'isready\r\n' >&3
    wait_for "$1" '^readyok' 300 || fail "$1: no readyok from the searching tarvo.exe within 30 s"
    answered=$(($(date +%s) - asked))
    [ "$answered" -le 8 ] || fail "$1: tarvo.exe answered isready after $answered s"
    sleep 1
    stopped=$(date +%s)
    printf 'stop\r\nisready\r\n' >&3
    wait_for "$1" '^bestmove ' 300 || fail "$1: no bestmove from tarvo.exe within 30 s of stop"
    answered=$(($(date +%s) - stopped))
    [ "$answered" -le 8 ] || fail "$1: tarvo.exe answered stop after $answered s"
    printf 'quit\r\n' >&3
    exec 3>&-
    wait "$engine"
    status=$?
    took=$(($(date +%s) - stopped))
    rm -f "$work/$1.fifo"
    [ "$status" -eq 0 ] || fail "$1: tarvo.exe exited with $status (stderr in $work/$1.win.err)"
    [ "$took" -le 20 ] || fail "$1: tarvo.exe ended $took s after stop"
    lines=$(wc -l < "$work/$1.win")
    crlf=$(grep -c "$cr\$" "$work/$1.win")
    [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$1: $crlf of the $lines lines of tarvo.exe end in CR LF"
    tr -d '\r' < "$work/$1.win" > "$work/$1.win.txt"
    check_bestmove "$1" ''
    before_best=$(sed -n '/^bestmove /q;/^readyok$/p' "$work/$1.win.txt")
    [ "$before_best" = readyok ] || fail "$1: before the bestmove comes '$before_best', not one readyok"
    after_best=$(sed -n '/^bestmove /,$p' "$work/$1.win.txt" | sed 1d)
    [ "$after_best" = readyok ] || fail "$1: after the bestmove comes '$after_best', not readyok alone"
}

trap '' PIPE  # a program that died early must fail the check, not end the script
# An analysis would go on for a day; a fixed time of 20 s (planned 59 ms
# short) would outlast the bound by far.
live analysis 'go infinite'
has analysis.win.txt 'info string No limit of time, Tarvo will stop in one day !'
analysis_best=$best
live movetime 'go movetime 20000'
has movetime.win.txt 'info string Time for move : 19.9 s (move time 20.0)'
movetime_best=$best
# The same analysis on four threads.
live threads 'go infinite' 'setoption name Threads value 4'

# The program's files beside tarvo.exe: a folder holding it, the
# repository's etc/ and a one-line white book, started from another working
# directory that has neither etc/ nor log/. The configuration is found (no
# warning), its relative book path is read against that folder, "help"
# prints the help file, and the log goes to the folder's log/ when there is
# one; without one the log is off, with a warning.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
folder=$work/folder
rm -rf "$folder" "$work/elsewhere"
mkdir -p "$folder/book" "$work/elsewhere"
cp -R "$source_dir/etc" "$folder/etc" && cp "$exe" "$folder/tarvo.exe" || fail "folder: copying the files failed"
grep -q '^white_book_path book/white_book.txt$' "$folder/etc/config_file.txt" ||
    fail "folder: the shipped configuration does not name book/white_book.txt"
sed 's/^use_log no$/use_log yes/' "$source_dir/etc/config_file.txt" > "$folder/etc/config_file.txt"
printf 'e2e4 e7e5 g1f3\n' > "$folder/book/white_book.txt"
# The help file's lines as "help" prints them: all but the comments.
grep -v '^#' "$source_dir/etc/help_file.txt" | grep -v '^$' > "$work/help.expected"
for log_folder in no yes; do
    name=folder-log-$log_folder
    rm -rf "$folder/log"
    [ "$log_folder" = yes ] && mkdir "$folder/log"
    (cd "$work/elsewhere" && printf 'help\r\nuci\r\nposition startpos\r\ngo wtime 1000 btime 1000\r\nquit\r\n' |
        "$wine" "$folder/tarvo.exe" > "$work/$name.win" 2> "$work/$name.win.err")
    status=$?
    [ "$status" -eq 0 ] || fail "$name: tarvo.exe exited with $status (stderr in $work/$name.win.err)"
    tr -d '\r' < "$work/$name.win" > "$work/$name.win.txt"
    grep -q "can't open" "$work/$name.win.txt" && fail "$name: tarvo.exe could not open one of its files"
    missing=$(grep -F -x -v -f "$work/$name.win.txt" "$work/help.expected" | head -n 1)
    [ -z "$missing" ] || fail "$name: help did not print the help file's line '$missing'"
    has "$name.win.txt" 'info string Openings book line (1/1)'
    has "$name.win.txt" 'bestmove e2e4'
    said=$(grep -c 'log folder\|writes its log' "$work/$name.win.txt")
    if [ "$log_folder" = yes ]; then
        grep -q '^   Tarvo writes its log and diagnostic files in .*\\folder\\log$' "$work/$name.win.txt" ||
            fail "$name: tarvo.exe does not say that it logs in the folder's log"
        tr -d '\r' < "$folder/log/log_file.txt" 2> /dev/null | grep -q '^Input  : go wtime 1000 btime 1000$' ||
            fail "$name: the folder's log/log_file.txt does not hold the session"
    else
        has "$name.win.txt" '   WARNING : Tarvo has no log folder (log in the working directory): the log is off.'
    fi
    [ "$said" -eq 1 ] || fail "$name: $said lines about the log, not one"
    [ -z "$(ls -A "$work/elsewhere")" ] || fail "$name: tarvo.exe wrote into its working directory"
done

# Let this prefix's wine server finish before the test ends.
if command -v wineserver > /dev/null 2>&1; then wineserver -w; fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "tarvo.exe under Wine agrees with the Linux build (bestmove $uci_best; after the long line $long_best;" \
    "after analysis $analysis_best; after a stopped fixed time $movetime_best)"
