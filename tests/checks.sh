# Sourced by the test scripts: counts failed checks and gives the verdict.

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish NAME [VERDICT]: the verdict (by default "all checks passed"), and the exit status that
# says it.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1: ${2:-all checks passed}"
  exit 0
}
