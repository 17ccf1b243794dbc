#!/usr/bin/env bash
# Builds the package, checks its files, installs it, and uses what it
# installed: the command line on the sample, the window headless on a path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh
deb="$(ls build-package/mirelto_*.deb | head -1)"
echo "== files of $deb"
dpkg -c "$deb"
dpkg -I "$deb" | grep -E 'Package|Version|Depends|Description'

echo "== desktop entry and manual page"
desktop-file-validate packaging/mirelto.desktop
groff -z -man -ww packaging/mirelto-cli.1
test -z "$(MANWIDTH=80 man --warnings -l packaging/mirelto-cli.1 2>&1 >/dev/null)"

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
test -f /usr/share/applications/mirelto.desktop
test -f /usr/share/icons/hicolor/scalable/apps/mirelto.svg
test -f /usr/share/mime/packages/mirelto.xml
test -f /usr/share/man/man1/mirelto-cli.1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp examples/SAMPLE.NC "$work/"
/usr/bin/mirelto-cli "$work/SAMPLE.NC"
grep -q "^G15H1" "$work/SAMPLE.MIN"

echo "== the installed window opens a path as if it had been dropped"
QT_QPA_PLATFORM=offscreen MIRELTO_REPORT_STARTUP="$work/fields.txt" /usr/bin/mirelto "$work/SAMPLE.NC"
cat "$work/fields.txt"
diff <(printf '%s\n' "  Working Dir :  $work" "SAMPLE.NC" "SAMPLE.MIN" "$work/SAMPLE.NC" "$work/SAMPLE.MIN") "$work/fields.txt"
echo "package checks passed"
