#!/usr/bin/env bash
# In a single-byte locale, text the character set cannot hold is never sent
# with "?" in its place: Send shows the error box, writes nothing and keeps
# the window with the text as typed; once the characters are gone, Send
# delivers, and the old body's bytes go out unchanged, also those the locale
# could not decode.
source "$(dirname "$0")/e2e_lib.sh"

# Exported before any locale is named, so that this shell finds them too.
export LOCPATH=$scratch/locales
locales=$LOCPATH
mkdir "$locales"
localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" 2>/dev/null ||
  [[ -f $locales/de_DE.ISO-8859-1/LC_CTYPE ]] || Fail "cannot build de_DE.ISO-8859-1"
localedef -i el_GR -f ISO-8859-7 "$locales/el_GR.ISO-8859-7" 2>/dev/null ||
  [[ -f $locales/el_GR.ISO-8859-7/LC_CTYPE ]] || Fail "cannot build el_GR.ISO-8859-7"

# InLocale CTYPE COMMAND...: the character set is the locale's, the date line the C locale's.
InLocale() {
  local ctype=$1
  shift
  LC_ALL= LC_CTYPE=$ctype LC_TIME=C "$@"
}

# Latin-1: a euro sign, a CJK character and an emoji typed into the reply.
MapKeysyms EuroSign U65E5 U1F600
WriteMessage "$scratch/latin1.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Gr\xfc\xdfe'
outbox=$scratch/outbox-latin1
mkdir "$outbox"
InLocale de_DE.ISO-8859-1 StartProgram E you@example.org "$scratch/latin1.vtmsg" "$outbox"
Keys Return
Type '€日😀'
Keys alt+s
ExpectErrorBox "Send of unencodable characters"
Keys Return
StillRunning || Fail "the program ended after refusing to send"
[[ -z $(ls -A "$outbox") ]] || Fail "a refused Send wrote: $(ls -A "$outbox")"
RefocusProgram
Keys BackSpace BackSpace BackSpace
Type 'ok'
Keys alt+s
ExpectEnd 0 "Send after the characters were removed"
printf 'ok\r\n--------\r\nGr\xfc\xdfe' >"$scratch/latin1-body"
ExpectOutboxFile "$outbox" you@example.org anna.berg@example.org "$scratch/latin1-body"
echo "ISO-8859-1: refused the euro sign, the CJK character and the emoji; sent once they were gone"

# ISO-8859-7 leaves 0xAE, 0xD2 and 0xFF undefined: a reply sends them back as they came.
WriteMessage "$scratch/greek.vtmsg" 'anna.berg@example.org' 'you@example.org' -- '\xe1\xae\xd2\xff\xe2'
outbox=$scratch/outbox-greek
mkdir "$outbox"
InLocale el_GR.ISO-8859-7 StartProgram E you@example.org "$scratch/greek.vtmsg" "$outbox"
Keys Return
Type 'ok'
Keys alt+s
ExpectEnd 0 "Send of a reply with undefined bytes"
printf 'ok\r\n--------\r\n\xe1\xae\xd2\xff\xe2' >"$scratch/greek-body"
ExpectOutboxFile "$outbox" you@example.org anna.berg@example.org "$scratch/greek-body"
echo "ISO-8859-7: the undefined bytes of the old body went back unchanged"
