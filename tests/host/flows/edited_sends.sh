#!/usr/bin/env bash
# A pending send opened again and sent is edited, never sent beside its
# edit: while the edit waits only the edit is listed and flushed, the one it
# replaces goes once the edit is accepted, and comes back when the edit is
# dropped. While its window is open the send being edited is nobody else's.
# The same holds whether it is opened as its pending.eml, as its stored
# draft, or piped in.
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

ConfigWrite "drafts=$scratch/drafts"
MessageEmlWrite "$scratch/message.eml"

Drafts() {
  find "$scratch/drafts" -type f 2>/dev/null | sort
}

# A window that says it is open in FLOW_WINDOW_OPEN and waits for
# FLOW_WINDOW_CLOSE before it does what the stand-in does, as a user who
# takes their time over an edit.
heldWindow=$scratch/held-window
cat >"$heldWindow" <<'EOF'
#!/usr/bin/env bash
set -u
: >"$FLOW_WINDOW_OPEN"
deadline=$((SECONDS + 60))
until [[ -e $FLOW_WINDOW_CLOSE ]] || ((SECONDS >= deadline)); do sleep 0.02; done
exec "$VELTRANE_STAND_IN" "$@"
EOF
chmod 755 "$heldWindow"

# Starts afresh with one reply the transport refused: its id in refused,
# the Message-ID it was submitted with in refusedId.
refused="" refusedId=""
RefusedReply() {
  SubmitForget
  rm -rf "${stateRoot:?}"/*/ "$scratch/drafts"
  SubmitRefuse 75 "relay down"
  STAND_IN_ACTION=reply STAND_IN_BODY=$'First try.\r\n' RunHost open "$scratch/message.eml"
  ExpectStatus 1 "the refused reply"
  refused=$(WorkFolders)
  [[ -f $stateRoot/$refused/pending.eml && $(SubmitCalls) -eq 1 ]] ||
    Fail "the refused reply is not pending: $(WorkFolders)"
  refusedId=$(Mail header "$(SubmitCall 1)/stdin" Message-ID)
}

# ExpectEdit CALL WHAT: call CALL submitted the edit, not the refused reply.
ExpectEdit() {
  local mail
  mail=$(SubmitCall "$1")/stdin
  Mail check "$mail" || Fail "$2: the edit is no well-formed message"
  [[ $(tr '\n' ' ' <"$(SubmitCall "$1")/argv") == "-i -f $own -- desk@example.test " ]] ||
    Fail "$2: the edit's arguments $(tr '\n' ' ' <"$(SubmitCall "$1")/argv")"
  [[ $(Mail header "$mail" Message-ID) != "$refusedId" ]] || Fail "$2: the edit went out as the refused reply"
  Mail body "$mail" | head -n 1 | grep -qx 'Second try. First try.' || Fail "$2: the edit's body: $(Mail body "$mail")"
}

# --- the edit refused too: it stands in for the reply ---
RefusedReply
STAND_IN_ACTION=send STAND_IN_BODY='Second try. ' RunHost open "$stateRoot/$refused/pending.eml"
ExpectStatus 1 "the refused edit"
[[ $(SubmitCalls) -eq 2 ]] || Fail "$(SubmitCalls) submissions, not the reply's and the edit's"
ExpectEdit 2 "the refused edit"
edit=$(WorkFolders | grep -vx "$refused" || true)
[[ -n $edit && $(WorkFolders | grep -c .) -eq 2 ]] || Fail "the reply and its edit are not both kept: $(WorkFolders)"
ListOne "$edit"
SubmitAccept
RunHost flush
ExpectStatus 0 "the flush of the edit"
[[ $(cat "$hostOut") == "sent $edit to desk@example.test" ]] || Fail "the flush of the edit said: $(HostWords)"
[[ $(SubmitCalls) -eq 3 ]] || Fail "the flush made $(($(SubmitCalls) - 2)) submissions, not the edit's alone"
SameSubmissions 2 3
[[ -z $(WorkFolders) ]] || Fail "folders stay once the edit was accepted: $(WorkFolders)"
[[ -z $(Drafts) ]] || Fail "drafts stay once the edit was accepted: $(Drafts)"
RunHost flush
ExpectStatus 0 "a second flush"
[[ $(SubmitCalls) -eq 3 ]] || Fail "the replaced reply went out after its edit"

# --- the edit dropped: the reply is pending again, as it was ---
RefusedReply
STAND_IN_ACTION=send STAND_IN_BODY='Second try. ' RunHost open "$stateRoot/$refused/pending.eml"
ExpectStatus 1 "the refused edit to drop"
edit=$(WorkFolders | grep -vx "$refused" || true)
RunHost drop "$edit"
ExpectStatus 0 "drop of the edit"
[[ $(cat "$hostOut") == "dropped $edit: to desk@example.test, subject \"Re: Quarterly numbers\"" ]] ||
  Fail "drop of the edit said: $(HostWords)"
ListOne "$refused"
SubmitAccept
RunHost flush
ExpectStatus 0 "the flush after the edit was dropped"
[[ $(cat "$hostOut") == "sent $refused to desk@example.test" ]] || Fail "the flush said: $(HostWords)"
[[ $(SubmitCalls) -eq 3 ]] || Fail "the flush made $(($(SubmitCalls) - 2)) submissions, not the reply's alone"
SameSubmissions 1 3
ExpectListEmpty "after the reply came back and was sent"

# --- while the edit's window is open ---
# What another host tries meanwhile: its status | words on stderr | arguments.
# The refused reply is submitted by none of them, and no window starts.
RefusedReply
draft=$(Drafts)
during=(
  "0||flush"
  "1|the send $refused is open in another window already|open|$stateRoot/$refused/pending.eml"
  "1|the send $refused is open in another window already|open|$draft"
  "1|the send $refused is open in a window; close it first|drop|$refused"
)
SubmitAccept
rm -f "$scratch/window.open" "$scratch/window.close"
VELTRANE_MAIL=$heldWindow FLOW_WINDOW_OPEN=$scratch/window.open FLOW_WINDOW_CLOSE=$scratch/window.close \
  STAND_IN_ACTION=send STAND_IN_BODY='Second try. ' "$VELTRANE_HOST" open "$stateRoot/$refused/pending.eml" \
  >"$scratch/edit.out" 2>"$scratch/edit.err" &
editor=$!
deadline=$((SECONDS + 30))
until [[ -e $scratch/window.open ]]; do
  ((SECONDS < deadline)) || Fail "the edit's window did not open: $(cat "$scratch/edit.err")"
  sleep 0.02
done
for case in "${during[@]}"; do
  IFS='|' read -r -a fields <<<"$case"
  expected=${fields[0]} words=${fields[1]} arguments=("${fields[@]:2}")
  rm -f "$scratch/record"
  STAND_IN_ACTION=send STAND_IN_RECORD=$scratch/record RunHost "${arguments[@]}"
  ExpectStatus "$expected" "${arguments[*]} during the edit"
  [[ -z $words ]] || ExpectErr "$words" "${arguments[*]} during the edit"
  [[ $(SubmitCalls) -eq 1 ]] || Fail "${arguments[*]} during the edit submitted"
  [[ ! -e $scratch/record ]] || Fail "${arguments[*]} during the edit started a window"
  [[ -f $stateRoot/$refused/pending.eml ]] || Fail "${arguments[*]} during the edit took the refused reply"
done
: >"$scratch/window.close"
editStatus=0
wait "$editor" || editStatus=$?
[[ $editStatus -eq 0 ]] || Fail "the edit ended with $editStatus: $(cat "$scratch/edit.err")"
[[ $(SubmitCalls) -eq 2 ]] || Fail "$(SubmitCalls) submissions, not the refused reply and its edit"
ExpectEdit 2 "the edit held open"
[[ -z $(WorkFolders) ]] || Fail "folders stay once the edit held open was accepted: $(WorkFolders)"
RunHost flush
ExpectStatus 0 "the flush after the edit held open"
[[ $(SubmitCalls) -eq 2 ]] || Fail "the replaced reply went out after its edit"

# --- the pending mail reached by another way than its pending.eml ---
# A refused message with a hidden recipient, opened as the stored draft,
# the Maildir copy with the same Message-ID, or piped in from a mail reader:
# the edit replaces it and keeps who gets it as what.
for source in draft stdin; do
  SubmitForget
  rm -rf "${stateRoot:?}"/*/ "$scratch/drafts"
  SubmitRefuse 75 "relay down"
  STAND_IN_ACTION=send STAND_IN_BODY='Plans. ' RunHost compose --subject Plans \
    'mailto:a@example.test?cc=c@example.test&bcc=d@example.test'
  ExpectStatus 1 "$source: the refused message"
  refused=$(WorkFolders)
  refusedId=$(Mail header "$(SubmitCall 1)/stdin" Message-ID)
  opened=(-)
  [[ $source == draft ]] && opened=("$(Drafts)")
  SubmitAccept
  STAND_IN_ACTION=send STAND_IN_BODY='Edited. ' RunHost open "${opened[@]}" <"$stateRoot/$refused/pending.eml"
  ExpectStatus 0 "$source: the edit"
  [[ $(SubmitCalls) -eq 2 ]] || Fail "$source: $(SubmitCalls) submissions, not the refused message and its edit"
  mail=$(SubmitCall 2)/stdin
  [[ $(tr '\n' ' ' <"$(SubmitCall 2)/argv") == "-i -f $own -- a@example.test c@example.test d@example.test " ]] ||
    Fail "$source: the edit's arguments $(tr '\n' ' ' <"$(SubmitCall 2)/argv")"
  [[ $(Mail header "$mail" To) == a@example.test && $(Mail header "$mail" Cc) == c@example.test ]] ||
    Fail "$source: the edit is to '$(Mail header "$mail" To)', copied to '$(Mail header "$mail" Cc)'"
  Mail headers-mention "$mail" d@example.test || Fail "$source: a header of the edit names the hidden recipient"
  [[ $(Mail header "$mail" Message-ID) != "$refusedId" ]] || Fail "$source: the edit went out as the refused message"
  [[ $(Mail body "$mail") == "Edited. Plans. " ]] || Fail "$source: the edit's body '$(Mail body "$mail")'"
  RunHost flush
  ExpectStatus 0 "$source: the flush after the edit"
  [[ $(SubmitCalls) -eq 2 && ! -s $hostOut ]] || Fail "$source: the replaced message went out after its edit"
  [[ -z $(WorkFolders) ]] || Fail "$source: folders stay after the edit: $(WorkFolders)"
  [[ -z $(Drafts) ]] || Fail "$source: drafts stay after the edit: $(Drafts)"
done
echo "edited_sends: passed"
