# Sourced by the test scripts. count_tests FILE: reads the last summary line that CTest wrote into
# FILE ("N% tests passed, F tests failed out of T") and sets tests_passed and tests_failed; returns
# 1 when FILE holds none (no test ran).
count_tests() {
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]] || return 1
  tests_failed=${BASH_REMATCH[1]}
  tests_passed=$((BASH_REMATCH[2] - tests_failed))
}

# slow_tests FILE SECONDS: the tests in CTest's output in FILE that took SECONDS or more, the
# slowest first, one "  NAME  N s" line each.
slow_tests() {
  awk -v least="$2" '
    / Test +#[0-9]+: / && $NF == "sec" {
      name = $0
      sub(/.* Test +#[0-9]+: /, "", name)
      sub(/ .*/, "", name)
      if ($(NF - 1) + 0 >= least) printf "%d %s\n", $(NF - 1) + 0.5, name
    }' "$1" | sort -rn | awk '{ printf "  %-28s %5d s\n", $2, $1 }'
}
