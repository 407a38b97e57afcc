# shellcheck shell=bash
# Message files that the benchmarks' run.sh scripts type into and send, shared by
# sourcing this file. The words are pseudo-random but the same every run, so that every
# round and every subject works on the same text.
# WriteHeader SENDER RECIPIENT...: the lines of a message before its body, CR LF.
# WriteProse BYTES: paragraphs of word-wrapped lines of varying length with empty lines
# between them, CR LF throughout; at least BYTES long and ending with a line break, so
# that two of them one after the other read as one longer text of the same kind.
# WriteRepeated BYTES UNIT: UNIT again and again, only whole, to at least BYTES bytes and at
# most 64 KB more; UNIT holds no byte 0. The units of the bodies that are hard on one part
# of the program or another: UndecodableUnit, the bytes 0x80 to 0xFF, none of which
# begins a valid UTF-8 sequence before the next; CjkText, 23 characters of three bytes
# without a space, for lines of their own; LettersUnit, letters without a space, where no
# line may break. Each prints no line end, as a command substitution would drop it.

WriteHeader() {
  local sender=$1
  shift
  printf '%s\r\n' "$sender" '14.03.2025 09:26:53' "$@" ''
}

WriteProse() {
  awk -v bytes="$1" '
    function Next() { seed = (seed * 16807) % 2147483647; return seed }
    BEGIN {
      count = split("the of and to in a is that for it as was with be by on not he this are " \
        "or his from at which but have an they you were her she there been one all we " \
        "quarter figures report meeting budget team project invoice delivery schedule " \
        "attached please find below regards thanks morning tomorrow Monday Friday " \
        "customer order numbers totals second review draft update changes agreed " \
        "warehouse shipment contract proposal colleagues minutes agenda office", word, " ")
      seed = 20250314
      written = 0
      while (written < bytes) {
        lines = 2 + Next() % 7
        for (l = 0; l < lines; ++l) {
          width = 55 + Next() % 20
          line = word[1 + Next() % count]
          while (length(line) < width) line = line " " word[1 + Next() % count]
          if (l == lines - 1) line = line "."
          printf "%s\r\n", line
          written += length(line) + 2
        }
        printf "\r\n"
        written += 2
      }
    }'
}

WriteRepeated() {
  # Lengths in bytes, whatever the locale.
  local LC_ALL=C bytes=$1 block=$2 count index
  while ((${#block} < 65536)); do
    block+=$2
  done
  count=$(((bytes + ${#block} - 1) / ${#block}))
  for ((index = 0; index < count; ++index)); do
    printf '%s' "$block"
  done
}

UndecodableUnit() {
  # shellcheck disable=SC2059 # the format is the escapes of the bytes
  printf "$(printf '\\%o' {128..255})"
}

CjkText() {
  printf '%s' '第二季度的数字如下所示、合計は添付の通りで한글'
}

LettersUnit() {
  printf '%s' PleasefindthefiguresforthesecondquarterbelowthetotalsareWithregards
}
