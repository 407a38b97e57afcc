# shellcheck shell=bash
# RunRounds COUNT SAMPLER RUN...: COUNT rounds of every run, each run a subject on a
# case ("subject:case") given to SAMPLER SUBJECT CASE. Each round starts with the next
# run, so that neither warm caches nor the order favour any subject.
RunRounds() {
  local count=$1 sampler=$2
  shift 2
  local runs=("$@") round index
  for ((round = 0; round < count; ++round)); do
    for ((index = 0; index < ${#runs[@]}; ++index)); do
      local run=${runs[(round + index) % ${#runs[@]}]}
      "$sampler" "${run%%:*}" "${run#*:}"
    done
  done
}
