# Shared by the DOS checks (sourced): a folder of DOS programs run in DOSBox with RUN.BAT, and
# readers for what the programs leave there. Every check is given the DOS build folder and the
# hosted zorva-capture.
set -euo pipefail

CHECKS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DOSBOX_TIMEOUT_SECONDS=300  # a guard against a hang, far above any run's length
TEXTSHOT_HEADER_BYTES=15    # video mode, cursor, the vectors 1Bh and 23h, the keyboard buffer's ends
TEXT_ROW_BYTES=160

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every check is given the DOS build folder and the hosted zorva-capture that it compares with.
[ -x "${2:-}" ] || fail "no zorva-capture at '${2:-}': build the release first (cmake --preset" \
  "release && cmake --build build), or name another with -DZORVA_HOST_CAPTURE"

# dos_folder DOS_BUILD NAME: a fresh folder DOS_BUILD/dos-checks/NAME holding the DOS programs.
dos_folder() {
  local dir=$1/dos-checks/$2
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$1"/*.EXE "$dir"/
  echo "$dir"
}

# run_dosbox DIR [CONF]: runs DIR/RUN.BAT headless, with DIR as drive C; RUN.BAT ends with
# "exit". CONF, a configuration file, overrides the checks' own.
run_dosbox() {
  local dir=$1 extra=()
  [ -z "${2:-}" ] || extra=(-conf "$2")
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout "$DOSBOX_TIMEOUT_SECONDS" \
    dosbox -conf "$CHECKS_DIR/dosbox.conf" "${extra[@]}" -c "mount c $dir" -c "c:" -c "run.bat" \
    >"$dir/dosbox.log" 2>&1 || fail "DOSBox did not finish RUN.BAT in $dir (see dosbox.log)"
}

# record_exit_code FILE PREFIX: batch lines that write the exit code of the program just run to
# FILE. DOSBox opens a redirection even when the IF before it is false, so each value has its
# own label; PREFIX (one letter) keeps the labels of several recordings apart.
record_exit_code() {
  local file=$1 prefix=$2 n
  for ((n = 255; n >= 1; n--)); do echo "if errorlevel $n goto $prefix$n"; done
  echo "echo 0>$file"
  echo "goto ${prefix}done"
  for ((n = 255; n >= 1; n--)); do
    echo ":$prefix$n"
    echo "echo $n>$file"
    echo "goto ${prefix}done"
  done
  echo ":${prefix}done"
}

# exit_code FILE: the code that record_exit_code wrote.
exit_code() {
  [ -f "$1" ] || fail "no exit code was recorded in $1"
  tr -d '\r\n ' <"$1"
}

# The unsigned bytes of FILE from OFFSET, COUNT of them, on one line.
bytes_at() {
  od -An -v -tu1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# What TEXTSHOT wrote: the video mode; the cursor as "column row"; the vectors 1Bh and 23h; the
# number of keystrokes waiting in the BIOS keyboard buffer (a ring of 16 words).
shot_mode() { bytes_at "$1" 0 1; }
shot_cursor() { bytes_at "$1" 1 2; }
shot_break_vectors() { bytes_at "$1" 3 8; }
shot_waiting_keys() {
  local head tail
  read -r head tail <<<"$(od -An -tu2 -j11 -N4 "$1")"
  echo $((((tail - head + 32) % 32) / 2))
}

# shot_row FILE ROW: the characters of a text row, trailing blanks dropped, "?" for any
# character outside printable ASCII.
shot_row() {
  bytes_at "$1" $((TEXTSHOT_HEADER_BYTES + $2 * TEXT_ROW_BYTES)) "$TEXT_ROW_BYTES" | awk '{
    text = ""
    for (i = 1; i <= NF; i += 2) text = text (($i >= 32 && $i < 127) ? sprintf("%c", $i) : "?")
    sub(/ +$/, "", text)
    print text
  }'
}

# shot_attribute FILE COLUMN ROW: the attribute of one text cell.
shot_attribute() {
  bytes_at "$1" $((TEXTSHOT_HEADER_BYTES + $3 * TEXT_ROW_BYTES + 2 * $2 + 1)) 1
}

# expect_equal WHAT EXPECTED ACTUAL
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
