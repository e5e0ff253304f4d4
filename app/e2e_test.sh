#!/bin/sh
# Drives the program through a script and checks what its state lines say.
set -e
BIN="$1"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
# A phone too small for ads: no test ad comes up over the probe's panels.
OUT=$("$BIN" --headless --game ShellProbe --device-memory 1024 --data-dir "$DATA" --script "$2" 2>/dev/null)
echo "$OUT"
line() { echo "$OUT" | grep '"scene"' | sed -n "${1}p"; }
expect() { echo "$2" | grep -q "$3" || { echo "state line $1: expected $3"; exit 1; }; }
expect 1 "$(line 1)" '"panel":"none"'
expect 1 "$(line 1)" '"entry":"ShellProbe"'
expect 2 "$(line 2)" '"panel":"win"'
expect 2 "$(line 2)" '"IsLevelCompleted":true'
expect 3 "$(line 3)" '"panel":"none"'
expect 3 "$(line 3)" '"IsLevelCompleted":false'
expect 4 "$(line 4)" '"panel":"fail"'
expect 5 "$(line 5)" '"menu":true'
expect 5 "$(line 5)" '"errors":0'
echo "$OUT" | grep -q '"RateUs":1' || { echo "prefs: expected RateUs 1"; exit 1; }
echo "$OUT" | grep -q '"OntimeAd":1' || { echo "prefs: expected OntimeAd 1"; exit 1; }
# A bad script line is an error exit.
printf 'wait 1\nbutton NoSuchButton\n' > "$DATA/bad.script"
if "$BIN" --headless --game ShellProbe --data-dir "$DATA" --script "$DATA/bad.script" >/dev/null 2>&1; then
  echo "a missing button should fail the run"; exit 1
fi
# A damaged settings file is kept aside and the run saves into a fresh one.
D2=$(mktemp -d)
trap 'rm -rf "$DATA" "$D2"' EXIT
head -c 8192 /dev/urandom > "$D2/prefs.db"
"$BIN" --headless --game ShellProbe --data-dir "$D2" --frames 4 >/dev/null 2>&1 || { echo "a damaged prefs.db should not fail the run"; exit 1; }
ls "$D2" | grep -q '^prefs.db.damaged-' || { echo "the damaged prefs.db should be kept aside"; exit 1; }
head -c 15 "$D2/prefs.db" | grep -q 'SQLite format 3' || { echo "a fresh prefs.db should be written"; exit 1; }
# A shot that cannot be written whole (full disk, a folder that is a file) is an error exit.
touch "$DATA/afile"
for args in "--shot /dev/full" "--shot-every 2 $DATA/afile/shots"; do
  # shellcheck disable=SC2086
  if "$BIN" --headless --game ShellProbe --data-dir "$DATA" --frames 4 $args >/dev/null 2>&1; then
    echo "an unwritten shot ($args) should fail the run"; exit 1
  fi
done
printf 'wait 0.1\nshot /dev/full\n' > "$DATA/shot.script"
if "$BIN" --headless --game ShellProbe --data-dir "$DATA" --script "$DATA/shot.script" >/dev/null 2>&1; then
  echo "a script shot onto a full disk should fail the run"; exit 1
fi
echo ok
