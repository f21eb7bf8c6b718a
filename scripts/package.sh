#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds Fillora's Debian package and checks it.
#   scripts/package.sh           builds build-deb/fillora_<version>_<arch>.deb, then checks it
#   scripts/package.sh --check   checks the package already in build-deb/
# The package is built (dpkg-buildpackage -us -uc -b, its test run being the
# project's CTest suite) from a copy of the checkout's tracked files in a
# temporary folder, so the checkout gains no build files. The check: the
# package's fields (dpkg-deb --info), its exact file list, lintian without
# errors, and an unpacked copy as the desktop sees it: the desktop entry, the
# MIME type, the AppStream metadata, and `gio open Car.flra` starting fillora.
# Needs what `scripts/setup.sh test` installs.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Fillora VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
out=build-deb
deb=$out/fillora_${version}_${arch}.deb

fail() {
  echo "package: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  local changelog
  changelog=$(dpkg-parsechangelog -S Version)
  [ "$changelog" = "$version" ] || fail "debian/changelog is at $changelog, CMakeLists.txt at $version"
  local src=$work/fillora-$version
  mkdir -p "$src"
  git ls-files -z | xargs -0 cp -P --parents -t "$src"
  mkdir -p "$out"
  rm -f "$out"/fillora_*
  # The build's long output goes to a log; a failure shows what failed.
  echo "package: building with dpkg-buildpackage -us -uc -b (output in $out/build.log)"
  if ! (
    cd "$src"
    DEB_BUILD_OPTIONS="parallel=${FILLORA_PACKAGE_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
      dpkg-buildpackage -us -uc -b
  ) >"$out/build.log" 2>&1; then
    grep -E -A20 '\[  FAILED  \]|Failure$|error:|FAILED:' "$out/build.log" | head -200 >&2
    tail -30 "$out/build.log" >&2
    fail "dpkg-buildpackage failed"
  fi
  grep -E '^[0-9]+% tests passed' "$out/build.log" || true
  mv "$work"/fillora_"$version"_* "$out"/
  rm -rf "$src"
}

# Every file the package must hold, and nothing else.
expected_files() {
  cat <<LIST
./usr/bin/fillora
./usr/bin/fillora-cli
./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/fillora/fillora-locale-dates.so
./usr/share/applications/org.example.fillora.desktop
./usr/share/bash-completion/completions/fillora-cli
./usr/share/doc/fillora/changelog.gz
./usr/share/doc/fillora/copyright
./usr/share/fish/vendor_completions.d/fillora-cli.fish
LIST
  for size in 16 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/fillora.png"
  done
  cat <<LIST
./usr/share/man/man1/fillora-cli.1.gz
./usr/share/man/man1/fillora.1.gz
./usr/share/metainfo/org.example.fillora.metainfo.xml
./usr/share/mime/packages/fillora-fillora.xml
./usr/share/zsh/vendor-completions/_fillora-cli
LIST
}

check() {
  [ -f "$deb" ] || fail "no $deb; run scripts/package.sh first"

  # The fields.
  local field
  for field in "Package: fillora" "Version: $version" "Architecture: $arch"; do
    dpkg-deb --field "$deb" | grep -qx "$field" || fail "dpkg-deb --info lacks '$field'"
  done
  for field in Maintainer Installed-Size Description Homepage; do
    [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fail "dpkg-deb --info lacks $field"
  done
  local depends
  depends=$(dpkg-deb --field "$deb" Depends)
  for lib in libc6 libqt6core6 libqt6widgets6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done

  # The file list, exactly.
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
  expected_files | sort >"$work/expected"
  diff -u "$work/expected" "$work/files" >&2 || fail "the package's files are not the expected ones (- missing, + unexpected)"

  # lintian: no errors (warnings are shown).
  lintian --fail-on error --no-tag-display-limit "$deb" >&2 || fail "lintian reports errors"

  # Unpacked, as the desktop sees it once the triggers have run.
  local root=$work/root home=$work/home
  dpkg-deb -x "$deb" "$root"
  local share=$root/usr/share
  desktop-file-validate "$share/applications/org.example.fillora.desktop" || fail "desktop entry"
  appstreamcli validate-tree --no-net --no-color "$root" >&2 || fail "AppStream metadata"
  update-mime-database "$share/mime"
  update-desktop-database "$share/applications"
  "$root/usr/bin/fillora-cli" --version | grep -q " $version," || fail "fillora-cli --version"

  # gio open starts the packaged entry's program with the log: a stand-in
  # fillora first on PATH notes its arguments instead of opening a window.
  mkdir -p "$home/data" "$home/config" "$home/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened"\n' "$home" >"$home/bin/fillora"
  chmod +x "$home/bin/fillora"
  printf '\0%.0s' $(seq 48) >"$home/Car.flra"
  # The installed fillora-cli finds its locale dates' library.
  FILLORA_REGISTRY="$home/registry.reg" "$root/usr/bin/fillora-cli" show --dates locale "$home/Car.flra" \
    >/dev/null || fail "fillora-cli show --dates locale"
  local env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$home"
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS="$share"
    XDG_CONFIG_DIRS="$home/config" DBUS_SESSION_BUS_ADDRESS=disabled: PATH="$home/bin:$PATH")
  "${env[@]}" gio info -a standard::content-type "$home/Car.flra" |
    grep -q 'standard::content-type: application/x-fillora-log' || fail "Car.flra is not a Fillora log to gio"
  "${env[@]}" gio open "$home/Car.flra" || fail "gio open Car.flra"
  for _ in $(seq 100); do [ -s "$home/opened" ] && break; sleep 0.1; done
  [ "$(cat "$home/opened" 2>/dev/null)" = "$home/Car.flra" ] || fail "gio open Car.flra did not start fillora with it"

  echo "package: $deb checked"
}

case "${1:-}" in
  --check) check ;;
  "")
    build
    check
    ;;
  *) fail "usage: scripts/package.sh [--check]" ;;
esac
