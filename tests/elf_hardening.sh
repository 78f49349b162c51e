# Sourced by the tests that read a Linux release program (with checks.sh): what its hardening
# leaves in the file.
# check_elf_hardening PROGRAM: full RELRO (a GNU_RELRO segment, and every symbol bound at start:
# BIND_NOW, or NOW among FLAGS_1, without which the table of imported functions stays writable),
# the stack protector (only a build with it calls __stack_chk_fail) and checked buffer calls
# (_FORTIFY_SOURCE turns calls such as read or memcpy into their __*_chk forms, the C library's);
# a failed check is a fail, and the checked calls found are printed.
check_elf_hardening() {
  local program=$1 name dynamic symbols checked before=$failures
  name=$(basename "$program")
  readelf -lW "$program" | grep -qE '^[[:space:]]+GNU_RELRO[[:space:]]' ||
    fail "$name: no GNU_RELRO segment"
  dynamic=$(readelf -dW "$program") || { fail "$name: not an ELF file"; return; }
  grep -qE '\(FLAGS\)[[:space:]].*BIND_NOW|\(FLAGS_1\)[[:space:]].*[[:space:]]NOW( |$)|\(BIND_NOW\)' \
    <<<"$dynamic" || fail "$name: not bound at start (no BIND_NOW)"
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name: no code calls __stack_chk_fail"
  checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$symbols" | grep -vx '__stack_chk_fail' | tr '\n' ' ')
  [ -n "$checked" ] || fail "$name: no checked buffer call"
  [ "$failures" -eq "$before" ] && echo "$name: hardening checked; its checked buffer calls: $checked"
}
