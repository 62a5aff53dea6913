#!/usr/bin/env bash
# The installed program as a user meets it. Installs into a temporary prefix made
# read-only and runs both programs there as a user other than root with a fresh
# HOME; checks the desktop entry, the AppStream file, the manual pages and the
# bash completion with their own tools; and makes the Debian package, checks its
# files and dependencies, and runs the programs unpacked from it (never installed).
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Root runs the programs as "nobody"; anyone else runs them as themselves.
runas=()
[[ $(id -u) -ne 0 ]] || runas=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
user_dir() { mkdir -p "$1"; [[ $(id -u) -ne 0 ]] || chown nobody:nogroup "$1"; }
as_user() {
  local home=$1; shift
  "${runas[@]}" env -u XDG_CONFIG_HOME -u LC_ALL -u LC_MESSAGES HOME="$home" QT_QPA_PLATFORM=offscreen "$@"
}

mkdir -p "$work/media"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x90:rate=25:duration=1 \
  -f lavfi -i sine=duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$work/media/clip.mkv"
chmod -R a+rX "$work/media"

# A converter of the shipped profile and the shipped languages, from a program tree.
check_programs() {
  local prefix=$1 name=$2
  local home=$work/home-$name out=$work/out-$name
  user_dir "$home"; user_dir "$out"
  as_user "$home" "$prefix/bin/corvane-cli" --version | grep -q '^corvane-cli ' ||
    fail "$name: corvane-cli --version"
  # A fresh HOME on a German or French system: the shipped texts of that language.
  LANG=de_DE.UTF-8 as_user "$home" "$prefix/bin/corvane-cli" --help | grep -q '^Aufruf' ||
    fail "$name: corvane-cli --help is not German under LANG=de_DE.UTF-8"
  LANG=fr_FR.UTF-8 as_user "$home" "$prefix/bin/corvane-cli" --help | grep -q '^Usage :' ||
    fail "$name: corvane-cli --help is not French under LANG=fr_FR.UTF-8"
  # The shipped profile's own settings reach the command (its audio bit rate and
  # preset differ from the defaults).
  as_user "$home" "$prefix/bin/corvane-cli" "-PROFILE=H.264 fast" "-OUTDIR=$out" \
    "-EXPORT=$out/job.sh" "$work/media/clip.mkv" >"$work/$name-export.log" 2>&1 ||
    { cat "$work/$name-export.log"; fail "$name: exporting"; }
  grep -q "'-b:a' '128k'.*" "$out/job.sh" && grep -q "'veryfast'" "$out/job.sh" ||
    { cat "$out/job.sh"; fail "$name: the shipped H.264 profile was not used"; }
  as_user "$home" "$prefix/bin/corvane-cli" "-PROFILE=H.264 fast" "-OUTDIR=$out" \
    "$work/media/clip.mkv" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: converting"; }
  streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$out/clip.mp4" 2>&1 || true)
  grep -qx video <<<"$streams" ||
    { cat "$work/$name.log"; ls -l "$out"; fail "$name: no video in the output: $streams"; }
  # The language of the settings file, from the shipped files.
  mkdir -p "$home/.config/corvane"
  printf '[MAIN]\r\nLanguageIni=German.ini\r\n' >"$home/.config/corvane/Corvex.ini"
  [[ $(id -u) -ne 0 ]] || chown -R nobody:nogroup "$home/.config"
  as_user "$home" "$prefix/bin/corvane-cli" -OVERWRITE=SKIP "-OUTDIR=$out" \
    "$work/media/clip.mkv" >"$work/$name-de.log" 2>&1 || true
  grep -q 'Übersprungen' "$work/$name-de.log" || { cat "$work/$name-de.log"; fail "$name: no German texts"; }
}

# 1. Installed into a prefix that is then read-only.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a-w "$prefix"
check_programs "$prefix" installed

# The window's first session, ended by SIGTERM, keeps its settings; a German
# desktop gets the shipped German texts at once.
home=$work/home-window
user_dir "$home"
"${runas[@]}" env -u XDG_CONFIG_HOME -u LC_ALL -u LC_MESSAGES -u LANGUAGE HOME="$home" LANG=de_DE.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$prefix/bin/corvane" >"$work/window.log" 2>&1 &
pid=$!
# SIGTERM closes the window once the program catches it (every program between
# here and it replaces itself, so the process is the window's).
caught=0
for _ in $(seq 400); do
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if [[ -n $mask ]] && grep -q corvane "/proc/$pid/comm" && (( (16#$mask >> 14) & 1 )); then
    caught=1
    break
  fi
  sleep 0.05
done
[[ $caught == 1 ]] || { cat "$work/window.log"; fail "the window never got ready for SIGTERM"; }
kill -TERM "$pid"
wait "$pid" || { cat "$work/window.log"; fail "the window did not end cleanly"; }
config=$home/.config/corvane
[[ -f $config/Corvex.ini ]] || fail "no Corvex.ini after the first session"
[[ -f $config/profiles/__Last.ini ]] || fail "no __Last.ini after the first session"
# Nothing was chosen: the language keeps following the system.
grep -q $'^LanguageIni=\r\\?$' "$config/Corvex.ini" || fail "a first start fixed the language"

# 2. The files for the desktop, checked by their tools.
# One id: the desktop entry's name, the AppStream component and what it launches,
# the icon, and the window's desktop file name (which the program takes from the
# same CMake variable).
entries=("$prefix"/share/applications/*.desktop)
[[ ${#entries[@]} -eq 1 ]] || fail "not one desktop entry: ${entries[*]}"
id=$(basename "${entries[0]}" .desktop)
[[ $id == *.*.* ]] || fail "the desktop entry's name is not a reverse-DNS id: $id"
desktop-file-validate "${entries[0]}" || fail "desktop entry"
grep -qx "Icon=$id" "${entries[0]}" || fail "the desktop entry's icon is not $id"
[[ -f $prefix/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no icon $id.svg"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream component does not launch $id.desktop"
built_id=$(grep -o 'CORVANE_APP_ID=[^ ]*' "$build/compile_commands.json" | head -1 | tr -d '\\"')
[[ $built_id == "CORVANE_APP_ID=$id" ]] || fail "the program is built with $built_id, not $id"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "AppStream file"; }
for page in "$prefix"/share/man/{,de/,fr/}man1/corvane{,-cli}.1.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man $page"
  [[ ! -s $work/man.err ]] || { cat "$work/man.err"; fail "warnings in $page"; }
  grep -Eq 'EXIT STATUS|EXIT-STATUS|CODE DE RETOUR' "$work/man.txt" || fail "$page has no exit statuses"
done
# The completion function called as bash calls it: the words, the last one completed.
complete_words() {
  (cd "$work" && PATH="$prefix/bin:$PATH" HOME="$work/home-installed" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _corvane_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$prefix/share/bash-completion/completions/corvane-cli" corvane-cli "$@")
}
mkdir -p "$work/Videos folder"
expect_completion() {
  local want=$1; shift
  local got
  got=$(complete_words "$@")
  grep -qxF -e "$want" <<<"$got" || fail "completing $*: no \"$want\" in: $got"
}
expect_completion 'H.264 fast' -PROFILE = H            # "=" breaks words, as by default
expect_completion 'H.264 fast' -profile = h            # any case
expect_completion 'Remux when possible' -PROFILE =     # right after a completed "-PROFILE="
expect_completion '-PROFILE=H.264 fast' -PROFILE=H     # "=" does not break words
expect_completion 'Videos folder' --outdir ''          # the GNU form's value
expect_completion 'Videos folder' -OUTDIR = V
expect_completion '-profile=' -pro                     # a lower-case switch name
expect_completion '-PROFILE=' -PRO
expect_completion '--outdir' --OUT

expect_completion '--watch' --wat
# The watch-folder service: systemd finds nothing to say of it, and it runs the
# command the README shows, with this install's program.
unit=$prefix/lib/systemd/user/corvane-watch@.service
[[ -f $unit ]] || fail "no corvane-watch@.service"
mkdir -p "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify --man=no "$unit" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "systemd-analyze verify"; }
[[ ! -s $work/verify.log ]] || { cat "$work/verify.log"; fail "systemd-analyze warns"; }
readme_command=$(grep -o '^ExecStart=/usr/bin/corvane-cli .*' "$(dirname "$0")/../../README.md") ||
  fail "the README shows no ExecStart line"
grep -qxF "${readme_command/\/usr/$prefix}" "$unit" || fail "the unit does not run: $readme_command"
# The instance a user starts, expanded by systemd's own rules, names the folder.
mkdir -p "$work/Incoming dir"
instance=$(systemd-escape --path "$work/Incoming dir")
folder=$(systemd-escape -u --path "$instance")
[[ $folder == "$work/Incoming dir" ]] || fail "the instance $instance names $folder"
exec_line=$(sed -n 's/^ExecStart=//p' "$unit")
program=${exec_line%% *}
grep -q '^RestartPreventExitStatus=2$' "$unit" || fail "the unit restarts after a mistake"
user_dir "$work/home-watch"
as_user "$work/home-watch" LANG=C.UTF-8 timeout 3 "$program" "--watch=$folder" --settle=1 \
  >"$work/watch.log" 2>&1 || true
grep -q "watching $folder (0 files known); ready" "$work/watch.log" ||
  { cat "$work/watch.log"; fail "the unit's command does not watch $folder"; }

# 3. The Debian package: its files, its dependencies, its programs unpacked.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files.txt"
for file in ./usr/bin/corvane ./usr/bin/corvane-cli ./usr/share/corvane/lang/English.ini \
    ./usr/share/corvane/lang/German.ini "./usr/share/corvane/profiles/H.264" \
    "./usr/share/applications/$id.desktop" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/man/man1/corvane-cli.1.gz \
    ./usr/share/man/man1/corvane.1.gz ./usr/share/man/de/man1/corvane-cli.1.gz \
    ./usr/share/man/fr/man1/corvane.1.gz ./usr/share/bash-completion/completions/corvane-cli \
    ./usr/share/doc/corvane/copyright ./usr/share/doc/corvane/changelog.gz \
    ./usr/lib/systemd/user/corvane-watch@.service; do
  grep -q "^$file" "$work/files.txt" || fail "the package lacks $file"
done
[[ $(dpkg-deb -f "$deb" Version) == "$("$build/bin/corvane-cli" --version | awk '{ print $2 }')" ]] ||
  fail "the package's version is not the program's"
depends=$(dpkg-deb -f "$deb" Depends)
# The window needs its platform plug-in, which libqt6gui6 only recommends.
for package in ffmpeg libavformat libavcodec libmediainfo0v5 libqt6svg6 qt6-qpa-plugins libqt6widgets6 libc6; do
  grep -q "\b$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# lintian as Debian runs it: no error, no warning.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
dpkg-deb -x "$deb" "$work/unpacked"
chmod -R a+rX "$work/unpacked"
check_programs "$work/unpacked/usr" unpacked
echo "installed, packaged and run"
