#!/usr/bin/env bash
# The Debian package as an installer gets it. Usage: package_test.sh FOLDER_WITH_THE_DEB
# 1. Unpacks zvr_*.deb into a temporary root (dpkg-deb -x) and checks that the programs,
#    the program's files, the manual, the desktop entry, the icon, the manual pages and the bash
#    completion are where an installation puts them.
# 2. Runs zvrctl --help and zvr-sim --help from there.
# 3. Makes the unpacked tree read-only and starts zvr offscreen from it with a temporary
#    home (--quit-after-start ends it once started): zvr.ini goes to the home's
#    configuration folder, the example project to its data folder, and nothing changes in
#    the program's folders. ZVR_NO_SYSTEM_ACTIONS keeps the computer out of it.
set -euo pipefail

folder=$1
fail() {
  echo "package_test: $*" >&2
  exit 1
}

shopt -s nullglob
debs=("$folder"/zvr_*.deb)
[ "${#debs[@]}" = 1 ] || fail "expected one zvr_*.deb in $folder, found ${#debs[@]}"
deb=${debs[0]}

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

# --- What the package holds ---------------------------------------------------------------
for f in usr/bin/zvr usr/bin/zvrctl usr/bin/zvr-sim usr/bin/zvr-hub; do
  [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
for f in usr/share/zvr/Versions.ini usr/share/zvr/Reports/PrintMembers.rav \
  usr/share/zvr/Manual/ZelvaronHandleiding.pdf \
  usr/share/zvr/Files/VoorbeeldProject/Members.xml \
  usr/share/applications/zvr.desktop usr/share/icons/hicolor/scalable/apps/zvr.svg \
  usr/share/bash-completion/completions/zvrctl usr/lib/systemd/system/zvr-hub.service \
  etc/default/zvr-hub; do
  [ -f "$root/$f" ] || fail "$f is missing"
done
# The manual where the installed program's Help looks (AppDir/Manual).
head -c 5 "$root/usr/share/zvr/Manual/ZelvaronHandleiding.pdf" | grep -qx '%PDF-' ||
  fail "the manual is no PDF"
grep -qx 'Exec=zvr' "$root/usr/share/applications/zvr.desktop" || fail "the desktop entry does not start zvr"
grep -qx 'Icon=zvr' "$root/usr/share/applications/zvr.desktop" || fail "the desktop entry names no zvr icon"
# The manual pages carry the usage texts.
zcat "$root/usr/share/man/man1/zvrctl.1.gz" | grep -q '^zvrctl send COMMAND\|^  zvrctl send COMMAND' ||
  fail "the manual page of zvrctl lacks its usage text"
zcat "$root/usr/share/man/man1/zvr-sim.1.gz" | grep -q -- '--listen' ||
  fail "the manual page of zvr-sim lacks its usage text"
grep -q '^Depends:.*libqt6' <(dpkg-deb -f "$deb") || fail "the package does not depend on Qt"
# The completion completes the commands from the usage text.
commands=$(bash -c 'source "$1"; PATH="$2:$PATH"; COMP_WORDS=(zvrctl pro); COMP_CWORD=1; _zvrctl
                    echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/zvrctl" \
  "$root/usr/bin")
[ "$commands" = "program project" ] || fail "zvrctl pro<TAB> completes to '$commands'"

# --- The command-line programs run from the unpacked tree ----------------------------------
"$root/usr/bin/zvrctl" --help >"$work/zvrctl.txt" || fail "zvrctl --help failed"
grep -q 'zvrctl send' "$work/zvrctl.txt" || fail "zvrctl --help printed no usage"
"$root/usr/bin/zvr-sim" --help >"$work/sim.txt" || fail "zvr-sim --help failed"
grep -q -- '--listen' "$work/sim.txt" || fail "zvr-sim --help printed no usage"
"$root/usr/bin/zvr-hub" --help >"$work/hub.txt" || fail "zvr-hub --help failed"
grep -q -- '--allow CIDR' "$work/hub.txt" || fail "zvr-hub --help printed no usage"
grep -q '^ExecStart=/usr/bin/zvr-hub ' "$root/usr/lib/systemd/system/zvr-hub.service" ||
  fail "the zvr-hub unit does not start zvr-hub"
grep -qx '/etc/default/zvr-hub' <(dpkg-deb -I "$deb" conffiles) ||
  fail "/etc/default/zvr-hub is not a conffile"

# --- zvr from a read-only program folder with a temporary home -----------------------------
home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
chmod -R a-w "$root"
listing() { (cd "$root" && find . -printf '%p %m %s %T@\n' | sort); }
listing >"$work/before"
status=0
env -u ZVR_APPDIR -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=offscreen ZVR_NO_SYSTEM_ACTIONS=1 ZVR_LOOPBACK_ONLY=1 \
  timeout 120 "$root/usr/bin/zvr" --quit-after-start >"$work/zvr.txt" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  cat "$work/zvr.txt" >&2
  fail "zvr ended with status $status"
fi
listing >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "zvr changed its program folders"

ini=$home/.config/zvr/zvr.ini
[ -f "$ini" ] || fail "zvr wrote no zvr.ini under the home's configuration folder"
project=$home/.local/share/zvr/Files/VoorbeeldProject
grep -qF "ProjDir=$project" "$ini" || fail "zvr.ini does not name the example project in the home's data folder"
[ -f "$project/Members.xml" ] || fail "the example project was not copied into the home's data folder"
echo "package_test: $(basename "$deb") installs, runs and keeps the user's files in the home"
