#!/bin/sh
# Runs one scripted case of the program and checks its output against the case's own comment lines:
#   #args: OPTIONS            options for the program (a fresh data directory is added)
#   #expect TEXT              some output line holds TEXT
#   #reject TEXT              no output line holds TEXT
#   #count N TEXT             exactly N output lines hold TEXT
#   #state N TEXT             the N-th state line holds TEXT
#   #exit N                   the run ends with this code (default 0)
#   #stderr TEXT              standard error holds TEXT
#   #nostderr TEXT            standard error does not hold TEXT
# TEXT is a fixed string. Two runs of the case must print the same lines.
BIN="$1"
CASE="$2"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
ARGS=$(sed -n 's/^#args: *//p' "$CASE")
WANT_RC=$(sed -n 's/^#exit *//p' "$CASE")
[ -n "$WANT_RC" ] || WANT_RC=0
run() {
  rm -rf "$DATA/d"
  # shellcheck disable=SC2086
  "$BIN" --headless $ARGS --data-dir "$DATA/d" --script "$CASE" >"$DATA/out$1" 2>"$DATA/err$1"
  echo $? >"$DATA/rc$1"
}
run 1
OUT=$(cat "$DATA/out1")
echo "$OUT"
fail() { echo "$(basename "$CASE"): $1"; sed 's/^/  stderr: /' "$DATA/err1" | tail -20; exit 1; }
RC=$(cat "$DATA/rc1")
[ "$RC" = "$WANT_RC" ] || fail "exit code $RC, expected $WANT_RC"
STATES=$(echo "$OUT" | grep '^{"IsLevelCompleted"')
while IFS= read -r l; do
  case "$l" in
    "#expect "*) t=${l#\#expect }; echo "$OUT" | grep -qF -- "$t" || fail "expected: $t" ;;
    "#reject "*) t=${l#\#reject }; echo "$OUT" | grep -qF -- "$t" && fail "not expected: $t" ;;
    "#count "*) r=${l#\#count }; n=${r%% *}; t=${r#* }
      got=$(echo "$OUT" | grep -cF -- "$t"); [ "$got" = "$n" ] || fail "$got lines hold $t, expected $n" ;;
    "#state "*) r=${l#\#state }; n=${r%% *}; t=${r#* }
      echo "$STATES" | sed -n "${n}p" | grep -qF -- "$t" || fail "state line $n: expected $t" ;;
    "#stderr "*) t=${l#\#stderr }; grep -qF -- "$t" "$DATA/err1" || fail "stderr: expected $t" ;;
    "#nostderr "*) t=${l#\#nostderr }; grep -qF -- "$t" "$DATA/err1" && fail "stderr: not expected $t" ;;
  esac
done <"$CASE"
run 2
cmp -s "$DATA/out1" "$DATA/out2" || { diff "$DATA/out1" "$DATA/out2" | head -20; fail "a second run printed other lines"; }
echo ok
