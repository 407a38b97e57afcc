#!/usr/bin/env bash
# The transport says no: the reply waits, listed with what the transport
# said, with one draft; flush hands over the very same bytes until they are
# accepted, and only then removes the send and its draft. drop discards a
# send after saying what it was. Hosts running at once hand each pending
# message over exactly once.
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

ConfigWrite "drafts=$scratch/drafts"
MessageEmlWrite "$scratch/message.eml"

Drafts() {
  find "$scratch/drafts" -type f 2>/dev/null | sort
}

# --- Refused, flushed while still refused, then accepted ---
SubmitRefuse 75 "sendmail: relay.example.test: Connection timed out, will retry"
STAND_IN_ACTION=reply STAND_IN_BODY=$'Tomorrow then.\r\n' RunHost open "$scratch/message.eml"
ExpectStatus 1 "refused reply"
id=$(WorkFolders)
pending=$stateRoot/$id/pending.eml
ExpectErr "not sent to desk@example.test: $scratch/submit ended with status 75: sendmail: relay.example.test: Connection timed out, will retry" "refused reply"
ExpectErr "kept as $pending" "refused reply"
[[ -f $pending ]] || Fail "the refused reply has no $pending"
cmp -s "$pending" "$(SubmitCall 1)/stdin" || Fail "pending.eml is not what was submitted"
draft=$(Drafts)
[[ $(grep -c . <<<"$draft") -eq 1 && $draft == "$scratch"/drafts/cur/*:2,D ]] ||
  Fail "not one draft flagged D: $draft"
ExpectErr "draft stored as $draft" "refused reply"
cmp -s "$draft" "$pending" || Fail "the draft is not the refused message"
ListOne "$id"
[[ ${listFields[1]} =~ ^[0-9]+[smhd]$ ]] || Fail "list: age '${listFields[1]}'"
[[ ${listFields[2]} == desk@example.test ]] || Fail "list: recipients '${listFields[2]}'"
[[ ${listFields[3]} == "Re: Quarterly numbers" ]] || Fail "list: subject '${listFields[3]}'"
[[ ${listFields[4]} == *"ended with status 75: sendmail: relay.example.test: Connection timed out, will retry" ]] ||
  Fail "list: error '${listFields[4]}'"
[[ ${listFields[5]} == "$pending" ]] || Fail "list: path '${listFields[5]}'"
# A list that did not reach its reader is no list.
listStatus=0
"$VELTRANE_HOST" list >/dev/full 2>"$hostErr" || listStatus=$?
[[ $listStatus -eq 1 ]] || Fail "list to a full disk ended with $listStatus: $(cat "$hostErr")"

SubmitRefuse 69 "451 4.3.0 mailbox busy"
RunHost flush
ExpectStatus 1 "flush while refused"
ExpectErr "451 4.3.0 mailbox busy" "flush while refused"
[[ $(SubmitCalls) -eq 2 ]] || Fail "flush made $(($(SubmitCalls) - 1)) submissions, not one"
SameSubmissions 1 2
[[ $(Drafts) == "$draft" ]] || Fail "a second refusal changed the drafts: $(Drafts)"
ListOne "$id"
[[ ${listFields[4]} == *"ended with status 69: 451 4.3.0 mailbox busy" ]] ||
  Fail "list does not show the last error: '${listFields[4]}'"

SubmitAccept
RunHost flush
ExpectStatus 0 "flush once accepted"
[[ $(cat "$hostOut") == "sent $id to desk@example.test" ]] || Fail "flush said: $(HostWords)"
[[ $(SubmitCalls) -eq 3 ]] || Fail "$(SubmitCalls) submissions in all, not three"
SameSubmissions 1 3
ExpectListEmpty "after acceptance"
[[ -z $(WorkFolders) ]] || Fail "the work folder stays after acceptance"
[[ -z $(Drafts) ]] || Fail "the draft stays after acceptance: $(Drafts)"
RunHost flush
ExpectStatus 0 "flush of nothing"
[[ $(SubmitCalls) -eq 3 ]] || Fail "flush of nothing submitted"

# --- a broken work folder ahead of a pending send ---
# A folder left broken by hand or by a crash, named older than any other:
# flush and list may tell about it, but still send and show what is pending
# behind it. what the broken folder holds | their status | words on stderr
brokenId=20000101-000000-aaaaaa
brokenCases=(
  "nothing|0|"
  "a mail whose envelope is a folder|1|cannot flush $stateRoot/$brokenId"
)
for case in "${brokenCases[@]}"; do
  IFS='|' read -r holds expected words <<<"$case"
  SubmitRefuse 75 "deferred"
  STAND_IN_ACTION=send STAND_IN_BODY="Behind a broken folder." RunHost compose z@example.test
  ExpectStatus 1 "the refused send behind $holds"
  id=$(WorkFolders)
  mkdir "$stateRoot/$brokenId"
  case $holds in
    "a mail whose envelope is a folder")
      cp "$stateRoot/$id/pending.eml" "$stateRoot/$brokenId/pending.eml"
      mkdir "$stateRoot/$brokenId/envelope"
      ;;
  esac
  [[ $(WorkFolders | head -n 1) == "$brokenId" ]] || Fail "the broken folder does not come first: $(WorkFolders)"
  faults=()
  RunHost list
  # Like flush, list may end with 1 where it names the broken folder.
  [[ $(cut -f 1 "$hostOut") == "$id" && $hostStatus -le $expected ]] &&
    { [[ $hostStatus -eq 0 ]] || grep -qF -- "$brokenId" "$hostErr"; } ||
    faults+=("list behind $holds: $(HostWords)")
  before=$(SubmitCalls)
  SubmitAccept
  RunHost flush
  ExpectStatus "$expected" "flush behind $holds"
  [[ -z $words ]] || ExpectErr "$words" "flush behind $holds"
  ExpectOut "sent $id to z@example.test" "flush behind $holds"
  [[ $(SubmitCalls) -eq $((before + 1)) ]] ||
    Fail "flush behind $holds made $(($(SubmitCalls) - before)) submissions, not one"
  SameSubmissions "$before" "$((before + 1))"
  [[ $(WorkFolders) == "$brokenId" ]] || Fail "flush behind $holds left $(WorkFolders)"
  [[ ${#faults[@]} -eq 0 ]] || Fail "$(printf '%s; ' "${faults[@]}")"
  rm -rf "${stateRoot:?}/$brokenId"
done

# --- drop ---
SubmitRefuse 1 "refused"
STAND_IN_ACTION=reply STAND_IN_BODY=$'Never mind.\r\n' RunHost open "$scratch/message.eml"
ExpectStatus 1 "refused reply to drop"
id=$(WorkFolders)
# Ids that name no pending send, among them the state folder's own lock file
# and names that reach outside it.
for unknown in 20990101-000000-abcdef lock . .. "../veltrane-host" "$id/outbox" ""; do
  RunHost drop "$unknown"
  ExpectStatus 1 "drop '$unknown'"
  ExpectErr "no pending send has the id" "drop '$unknown'"
  [[ -f $stateRoot/$id/pending.eml ]] || Fail "drop '$unknown' removed $id"
done
RunHost drop "$id"
ExpectStatus 0 "drop $id"
[[ $(cat "$hostOut") == "dropped $id: to desk@example.test, subject \"Re: Quarterly numbers\"" ]] ||
  Fail "drop said: $(HostWords)"
[[ -z $(WorkFolders) ]] || Fail "drop left $(WorkFolders)"
ExpectListEmpty "after drop"
RunHost drop "$id"
ExpectStatus 1 "drop of a dropped send"
calls=$(SubmitCalls)
SubmitAccept
RunHost flush
ExpectStatus 0 "flush after drop"
[[ $(SubmitCalls) -eq $calls ]] || Fail "a dropped send was submitted"
rm -rf "$scratch/drafts"

# --- Hosts at once ---
# WaitBlocked CALL PID...: until submission CALL is held and one of the
# hosts PID waits for the state folder's lock meanwhile.
WaitBlocked() {
  local call=$1 inode pids deadline=$((SECONDS + 30))
  shift
  inode=$(stat -c %i "$stateRoot/lock")
  pids=$(IFS='|'; echo "$*")
  until [[ -e $(SubmitCall "$call")/recorded ]] &&
    grep -Eq -- "-> FLOCK +ADVISORY +WRITE +($pids) +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks; do
    ((SECONDS < deadline)) || Fail "no host waited for the lock while another submitted: $(cat /proc/locks)"
    sleep 0.02
  done
}

# MessageIds FIRST LAST: the Message-IDs that calls FIRST to LAST submitted, sorted.
MessageIds() {
  local n
  for ((n = $1; n <= $2; n++)); do
    Mail header "$(SubmitCall "$n")/stdin" Message-ID
  done | sort
}

# Two flushes of three refused sends.
SubmitRefuse 75 "deferred"
for n in 1 2 3; do
  STAND_IN_ACTION=send STAND_IN_BODY="Note $n" RunHost compose --subject "Note $n" "r$n@example.test"
  ExpectStatus 1 "refused note $n"
done
[[ $(WorkFolders | grep -c .) -eq 3 ]] || Fail "not three pending sends: $(WorkFolders)"
refusedIds=$(MessageIds $((calls + 1)) $((calls + 3)))
before=$(SubmitCalls)
SubmitAccept
: >"$scratch/submit.hold"
"$VELTRANE_HOST" flush >"$scratch/flush1.out" 2>"$scratch/flush1.err" &
flush1=$!
"$VELTRANE_HOST" flush >"$scratch/flush2.out" 2>"$scratch/flush2.err" &
flush2=$!
WaitBlocked $((before + 1)) "$flush1" "$flush2"
: >"$scratch/submit.release"
status1=0 status2=0
wait "$flush1" || status1=$?
wait "$flush2" || status2=$?
[[ $status1 -eq 0 && $status2 -eq 0 ]] ||
  Fail "flushes at once ended with $status1 and $status2: $(cat "$scratch"/flush?.err)"
[[ $(SubmitCalls) -eq $((before + 3)) ]] ||
  Fail "flushes at once made $(($(SubmitCalls) - before)) submissions of three sends"
[[ $(MessageIds $((before + 1)) $((before + 3))) == "$refusedIds" ]] ||
  Fail "flushes at once did not submit each pending message once: $(MessageIds $((before + 1)) $((before + 3)))"
[[ $(cat "$scratch"/flush?.out | grep -c '^sent ') -eq 3 ]] ||
  Fail "the flushes reported: $(cat "$scratch"/flush?.out)"
ExpectListEmpty "after the flushes at once"
[[ -z $(WorkFolders) ]] || Fail "work folders stay after the flushes at once: $(WorkFolders)"

# A flush while a reply's own host is submitting it.
rm -f "$scratch/submit.release"
before=$(SubmitCalls)
STAND_IN_ACTION=reply STAND_IN_BODY=$'Agreed.\r\n' "$VELTRANE_HOST" open "$scratch/message.eml" \
  >"$scratch/open.out" 2>"$scratch/open.err" &
opener=$!
# The opener holds the lock once its submission is recorded; the flush must wait for it.
deadline=$((SECONDS + 30))
until [[ -e $(SubmitCall $((before + 1)))/recorded ]]; do
  ((SECONDS < deadline)) || Fail "the reply was not submitted in time: $(cat "$scratch/open.err")"
  sleep 0.02
done
"$VELTRANE_HOST" flush >"$scratch/flush.out" 2>"$scratch/flush.err" &
flusher=$!
WaitBlocked $((before + 1)) "$flusher"
: >"$scratch/submit.release"
openStatus=0 flushStatus=0
wait "$opener" || openStatus=$?
wait "$flusher" || flushStatus=$?
[[ $openStatus -eq 0 && $flushStatus -eq 0 ]] ||
  Fail "open and flush ended with $openStatus and $flushStatus: $(cat "$scratch/open.err" "$scratch/flush.err")"
[[ $(SubmitCalls) -eq $((before + 1)) ]] ||
  Fail "a reply submitted by its host and flushed at once went out $(($(SubmitCalls) - before)) times"
ExpectListEmpty "after open and flush at once"
echo "refused_and_flush: passed"
