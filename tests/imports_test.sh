#!/usr/bin/env bash
# The Windows build is one self-contained PE32+ file: it may import only DLLs that Windows ships,
# never a mingw runtime DLL.
# Usage: imports_test.sh TOOL.exe [DLL...]   (the DLLs, also allowed: those of an installed g3log)
set -u
exe=$1
shift
headers=$(x86_64-w64-mingw32-objdump -p "$exe") || exit 1
failures=0
grep -q "Magic.*020b.*PE32+" <<<"$headers" || { echo "FAIL: not a PE32+ file"; failures=1; }
allowed=" kernel32.dll msvcrt.dll ws2_32.dll shell32.dll ole32.dll advapi32.dll user32.dll $* "
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  if [[ $allowed != *" $lower "* ]]; then
    echo "FAIL: imports $dll"
    failures=1
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ "$failures" -eq 0 ] && echo "imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
exit "$failures"
