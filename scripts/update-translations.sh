#!/bin/sh
# Rescans src/ for the texts marked for translation (tr(), QCoreApplication::translate) and
# brings translations/pt-br.ts and translations/en-us.ts up to date. Texts that left the
# sources are dropped; new ones arrive unfinished, to be translated in Qt Linguist
# (`linguist translations/en-us.ts`) or by editing the file. Portuguese is the source language,
# so pt-br.ts needs no translations. The build turns the .ts files into Langs/*.qm.
# Also: cmake --build build --target update_translations
set -eu
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-}
if [ -z "$LUPDATE" ]; then
  for candidate in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)" "$(command -v lupdate || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then LUPDATE=$candidate; break; fi
  done
fi
[ -n "$LUPDATE" ] || { echo "lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 1; }
for lang in pt_BR:pt-br en_US:en-us; do
  "$LUPDATE" -silent -no-obsolete -locations none -extensions cpp,h \
    -source-language pt_BR -target-language "${lang%%:*}" \
    src -ts "translations/${lang#*:}.ts"
done
