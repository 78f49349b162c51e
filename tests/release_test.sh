#!/usr/bin/env bash
# scripts/release.sh, as a support engineer runs it on a fresh clone of one commit: it makes the
# zip and SHA256SUMS that sha256sum -c accepts, with the files a user needs in a fixed order, time
# and permissions; the exe names no folder of the machine that built it; the release says that it
# is unsigned. Another build of the commit in another folder, minutes apart, gives the same exe,
# and the zip is made again byte for byte. That other build is the one this test belongs to
# (TEST_EXE, built in the source folder's build folder) when the source folder holds no
# uncommitted change; else a second fresh clone, in a folder of another length, makes its release.
# Then one is signed with a throwaway certificate: the signature verifies, the release no longer
# says unsigned, and the certificate's password appears nowhere: not in the output, not on any
# command line. The signed exe is copied to SIGNED_COPY for signed_release_test.sh, which
# runs it under Wine: this test runs no Windows program, so it needs no Wine prefix.
# The commit is the source folder's tracked files as they are now (git stash create), so that
# uncommitted changes are tested too.
# Usage: release_test.sh SOURCE VERSION SIGNED_COPY [TEST_EXE]   (VERSION: the project's, e.g. 1.0.0)
set -uo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
signed_copy=$3
test_exe=${4:-}
rm -f "$signed_copy"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
for program in git zip unzip zipinfo sha256sum strings openssl osslsigncode; do
  command -v "$program" >/dev/null || { echo "FAIL: $program is missing (see scripts/setup.sh)"; exit 1; }
done
name="DiagnosticApp-$version"
zip_name="$name-win64.zip"

commit=$(git -C "$source_dir" -c user.name=release-test -c user.email=release-test@localhost stash create) || { echo "FAIL: $source_dir is no git checkout"; exit 1; }
committed=0
[ -n "$commit" ] || { commit=$(git -C "$source_dir" rev-parse HEAD); committed=1; }
deps=$(realpath "$source_dir/build/deps")

# clone DIR: a fresh clone of the commit in DIR, with the dependencies the set-up fetched.
clone() {
  git clone -q --shared --no-checkout "$source_dir" "$1" && git -C "$1" checkout -q --detach "$commit" &&
    mkdir -p "$1/build" && ln -s "$deps" "$1/build/deps"
}

# release DIR NAME [ARG...]: runs the clone's release script; its output in $scratch/NAME.out.
release() {
  local dir=$1 label=$2
  shift 2
  (cd "$dir" && bash scripts/release.sh "$@") >"$scratch/$label.out" 2>&1
}

first="$scratch/first"
second="$scratch/second/a-folder-of-another-length"
clone "$first" || { echo "FAIL: cannot clone $commit"; exit 1; }
epoch=$(git -C "$first" log -1 --format=%ct)

# --- The first release.
if ! release "$first" first; then
  cat "$scratch/first.out"
  echo "FAIL: the release failed in $first"
  exit 1
fi
dist="$first/dist"
grep -q '^release: UNSIGNED: ' "$scratch/first.out" ||
  fail "the unsigned release does not say so: $(tail -n 3 "$scratch/first.out")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c does not accept SHA256SUMS"
listed=$(cut -d' ' -f3- "$dist/SHA256SUMS")
[ "$listed" = "$zip_name"$'\n'"$name/DiagnosticApp.exe" ] || fail "SHA256SUMS lists"$'\n'"$listed"

# The zip: one folder, three files, in this order; read-only for group and others; all at the
# commit's time (the zip keeps local time in even seconds, an odd one rounded up: read in UTC).
entries=$(zipinfo -1 "$dist/$zip_name")
expected="$name/"$'\n'"$name/DiagnosticApp.exe"$'\n'"$name/README.txt"$'\n'"$name/THIRD-PARTY-NOTICES.txt"
[ "$entries" = "$expected" ] || fail "the zip holds"$'\n'"$entries"$'\n'"expected"$'\n'"$expected"
moment=$(TZ=UTC date -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)
while read -r permissions _ _ _ _ _ when entry; do
  case $entry in
    */) [ "$permissions" = drwxr-xr-x ] || fail "$entry has permissions $permissions" ;;
    *) [ "$permissions" = -rw-r--r-- ] || fail "$entry has permissions $permissions" ;;
  esac
  [ "$when" = "$moment" ] || fail "$entry is dated $when, expected the commit's $moment"
done < <(TZ=UTC zipinfo -T "$dist/$zip_name" | grep "$name/")
mkdir "$scratch/unzipped"
unzip -q "$dist/$zip_name" -d "$scratch/unzipped"
for file in DiagnosticApp.exe README.txt THIRD-PARTY-NOTICES.txt; do
  cmp -s "$scratch/unzipped/$name/$file" "$dist/$name/$file" || fail "$file in the zip is not the one beside it"
done

# README.txt for the user: Windows line ends, the version, the options, where the files are,
# what they hold and that the window closes by itself.
readme="$dist/$name/README.txt"
lines=$(wc -l <"$readme")
crlf_lines=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 0 ] && [ "$crlf_lines" -eq "$lines" ] || fail "README.txt: $crlf_lines of $lines lines end in CRLF"
for text in "DiagnosticApp $version" "%LOCALAPPDATA%\\TavrinDesk\\logs" DiagnosticApp.log netstat1.log \
  netstat4.log "--zmq_sub_port" "--zmq_req_port" "closes by itself" "process id" "routing table" \
  "firewall" "replaced by each run" "never creates this folder"; do
  grep -qF -- "$text" "$readme" || fail "README.txt does not say \"$text\""
done
grep -q '@[A-Z]*@' "$readme" && fail "README.txt has an unfilled placeholder"
# Its folder is where Explorer's Extract All puts the exe: in a folder named after the zip, the
# zip's own folder inside it.
grep -qF "\\${zip_name%.zip}\\$(cut -d/ -f1 <<<"$entries" | sort -u)"$'\r' "$readme" ||
  fail "README.txt does not name the folder Extract All makes, ${zip_name%.zip}\\$name"
notices_lines=$(wc -l <"$dist/$name/THIRD-PARTY-NOTICES.txt")
[ "$(grep -c $'\r$' "$dist/$name/THIRD-PARTY-NOTICES.txt")" -eq "$notices_lines" ] ||
  fail "THIRD-PARTY-NOTICES.txt has lines without CRLF"

# The exe: stripped, and no folder of this machine in it, as ASCII or UTF-16 text.
exe="$dist/$name/DiagnosticApp.exe"
symbols=$(x86_64-w64-mingw32-objdump -t "$exe" 2>&1)
[[ $symbols == *"no symbols"* ]] || fail "the exe has a symbol table: $(head -c 300 <<<"$symbols")"
strings -a "$exe" >"$scratch/strings"
strings -a -el "$exe" >>"$scratch/strings"
for folder in "$scratch" "$source_dir" "$deps" "$HOME"; do
  grep -qF "$folder" "$scratch/strings" && fail "the exe holds the build machine's folder $folder"
done

# --- The same bytes from another build of the commit, in another folder, some minutes later.
if [ "$committed" = 1 ] && [ -n "$test_exe" ]; then
  # This build's exe is of the same commit: no tracked file differs from it.
  cmp -s "$test_exe" "$dist/$name/DiagnosticApp.exe" ||
    fail "the exe differs from $test_exe, this build's of the same commit (is that build current?)"
  mkdir "$scratch/first-dist" && cp "$dist/$zip_name" "$dist/SHA256SUMS" "$scratch/first-dist/"
  if release "$first" again; then
    for file in "$zip_name" SHA256SUMS; do
      cmp -s "$scratch/first-dist/$file" "$dist/$file" || fail "$file differs when made again"
    done
  else
    cat "$scratch/again.out"
    fail "the release failed when made again in $first"
  fi
  signer=$first
else
  clone "$second" || { echo "FAIL: cannot clone $commit"; exit 1; }
  if release "$second" second; then
    for file in "$zip_name" "$name/DiagnosticApp.exe" SHA256SUMS; do
      cmp -s "$dist/$file" "$second/dist/$file" || fail "$file differs between the two releases"
    done
  else
    cat "$scratch/second.out"
    fail "the release failed in $second"
  fi
  signer=$second
fi

# --- Signing, with a throwaway self-signed code-signing certificate whose key has a password.
# osslsigncode is wrapped so that every command line it is started with is kept.
password="pw-$(openssl rand -hex 12)"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=DiagnosticApp test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
CERT_PASSWORD=$password openssl pkcs12 -export -inkey "$scratch/key.pem" -in "$scratch/cert.pem" \
  -out "$scratch/cert.pfx" -passout env:CERT_PASSWORD
mkdir "$scratch/bin"
cat >"$scratch/bin/osslsigncode" <<WRAPPER
#!/bin/sh
printf '%s\n' "\$*" >>"$scratch/osslsigncode.args"
exec $(command -v osslsigncode) "\$@"
WRAPPER
chmod +x "$scratch/bin/osslsigncode"
unsigned=$(sha256sum <"$signer/dist/$name/DiagnosticApp.exe")

DIAGNOSTICAPP_SIGN_PASSWORD="wrong-$password" PATH="$scratch/bin:$PATH" release "$signer" wrong --sign "$scratch/cert.pfx" &&
  fail "the release went on with a wrong password"
grep -q "signing failed" "$scratch/wrong.out" || fail "with a wrong password the release does not say signing failed"

if DIAGNOSTICAPP_SIGN_PASSWORD=$password PATH="$scratch/bin:$PATH" release "$signer" signed --sign "$scratch/cert.pfx"; then
  signed="$signer/dist/$name/DiagnosticApp.exe"
  grep -q UNSIGNED "$scratch/signed.out" && fail "the signed release says that it is unsigned"
  [ "$(sha256sum <"$signed")" != "$unsigned" ] || fail "the signed exe is the unsigned one"
  osslsigncode verify -CAfile "$scratch/cert.pem" -in "$signed" >"$scratch/verify.out" 2>&1 ||
    fail "osslsigncode verify does not accept the signed exe: $(cat "$scratch/verify.out")"
  (cd "$signer/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold the signed files"
  unzip -p "$signer/dist/$zip_name" "$name/DiagnosticApp.exe" | cmp -s - "$signed" ||
    fail "the zip does not hold the signed exe"
  mkdir -p "$(dirname "$signed_copy")" && cp "$signed" "$signed_copy" ||
    fail "cannot copy the signed exe to $signed_copy"
else
  cat "$scratch/signed.out"
  fail "the signed release failed"
fi
[ -s "$scratch/osslsigncode.args" ] || fail "osslsigncode never ran"
for output in "$scratch/wrong.out" "$scratch/signed.out" "$scratch/osslsigncode.args"; do
  grep -qF -- "$password" "$output" && fail "the password appears in $(basename "$output")"
done

digest=$(sha256sum <"$dist/$zip_name" | cut -c1-16)
finish release "$zip_name reproducible ($digest...), signed and verified"
