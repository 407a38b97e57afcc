# shellcheck shell=bash
# Message files that the benchmarks' run.sh scripts type into and send, shared by
# sourcing this file. The words are pseudo-random but the same every run, so that every
# round and every subject works on the same text.
# WriteHeader SENDER RECIPIENT...: the lines of a message before its body, CR LF.
# WriteProse BYTES: paragraphs of word-wrapped lines of varying length with empty lines
# between them, CR LF throughout; at least BYTES long and ending with a line break, so
# that two of them one after the other read as one longer text of the same kind.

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
