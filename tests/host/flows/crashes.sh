#!/usr/bin/env bash
# Crashes at each step of a send, made on purpose: the window killed while it
# delivers, the host killed after its window's Send and after the transport
# accepted. Nothing a user sent is lost or sent under another Message-ID, no
# recipient gets a message twice from one host, and the host names whom it
# did not send to.
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

ConfigWrite
MessageEmlWrite "$scratch/message.eml"
recipients=(r1@example.test r2@example.test r3@example.test)

# --- the window killed while it delivers ---
# stand-in action | whom the host submits to | whom it names as not sent
kills=(
  "kill-after-staging||r1@example.test, r2@example.test, r3@example.test"
  "kill-after-renames|r1@example.test|r2@example.test, r3@example.test"
)
for case in "${kills[@]}"; do
  IFS='|' read -r action submitted notSent <<<"$case"
  SubmitForget
  rm -rf "${stateRoot:?}"/*/
  STAND_IN_ACTION=$action STAND_IN_BODY="Dear all, " RunHost compose --subject Minutes "${recipients[@]}"
  ExpectStatus 1 "$action"
  ExpectErr "the window was ended by signal 9 while it delivered; not sent to $notSent; its work folder stays: " "$action"
  kept=$(sed -n "s/.*its work folder stays: //p" "$hostErr")
  [[ $(WorkFolders) == "${kept##*/}" && -d $kept ]] || Fail "$action: the folder named, '$kept', is not kept"
  [[ $(find "$kept/outbox" -name '.vt*' | grep -c .) -eq $(grep -o @ <<<"$notSent" | grep -c .) ]] ||
    Fail "$action: the text for the recipients not sent is not kept: $(ls -A "$kept/outbox")"
  if [[ -z $submitted ]]; then
    [[ $(SubmitCalls) -eq 0 ]] || Fail "$action: something was submitted"
  else
    [[ $(SubmitCalls) -eq 1 ]] || Fail "$action: $(SubmitCalls) submissions, not one"
    [[ $(tr '\n' ' ' <"$(SubmitCall 1)/argv") == "-i -f $own -- $submitted " ]] ||
      Fail "$action: the arguments $(tr '\n' ' ' <"$(SubmitCall 1)/argv")"
    [[ $(Mail header "$(SubmitCall 1)/stdin" To) == "$submitted" ]] ||
      Fail "$action: To $(Mail header "$(SubmitCall 1)/stdin" To)"
    [[ $(Mail body "$(SubmitCall 1)/stdin") == "Dear all, " ]] ||
      Fail "$action: the body '$(Mail body "$(SubmitCall 1)/stdin")'"
  fi
  # What was sent is not sent again, and what was not is never sent in part.
  ExpectListEmpty "$action"
  RunHost flush
  ExpectStatus 0 "flush after $action"
  [[ $(SubmitCalls) -eq $([[ -n $submitted ]] && echo 1 || echo 0) ]] ||
    Fail "flush after $action submitted again: $(SubmitCalls) calls"
done
SubmitForget
rm -rf "${stateRoot:?}"/*/

# --- the host killed once the transport accepted, before it cleaned up ---
: >"$scratch/submit.kill-host"
STAND_IN_ACTION=reply STAND_IN_BODY=$'Yes.\r\n' RunHost open "$scratch/message.eml"
rm "$scratch/submit.kill-host"
ExpectStatus 137 "the host killed during its submission"
id=$(WorkFolders)
[[ -n $id && -f $stateRoot/$id/pending.eml ]] || Fail "the killed host's pending.eml is gone: $(WorkFolders)"
cmp -s "$stateRoot/$id/pending.eml" "$(SubmitCall 1)/stdin" || Fail "pending.eml is not what was submitted"
ListOne "$id"
RunHost flush
ExpectStatus 0 "flush after the killed host"
ExpectOut "sent $id to desk@example.test" "flush after the killed host"
[[ $(SubmitCalls) -eq 2 ]] || Fail "$(SubmitCalls) submissions, not the killed host's and the flush's"
SameSubmissions 1 2
ExpectListEmpty "after the flush"
[[ -z $(WorkFolders) ]] || Fail "the work folder stays after the flush: $(WorkFolders)"
SubmitForget

# --- the host killed after its window's Send, before it built the mail ---
sendTime='2024-02-29 23:59:58'
VELTRANE_MAIL=$datedWindow FLOW_KILL_HOST=1 FLOW_OUTBOX_TIME=$sendTime STAND_IN_ACTION=reply \
  STAND_IN_BODY=$'Late answer.\r\n' RunHost open "$scratch/message.eml"
ExpectStatus 137 "the host killed after the window's Send"
id=$(WorkFolders)
[[ -n $id && $(find "$stateRoot/$id/outbox" -name '*.vtmsg' | grep -c .) -eq 1 ]] ||
  Fail "the window's Send is not kept: $(ls -AR "$stateRoot")"
[[ $(SubmitCalls) -eq 0 ]] || Fail "the killed host submitted"
# The own address builds the mail; without it the send waits and says so.
printf 'submit = %s\n' "$scratch/submit" >"$XDG_CONFIG_HOME/veltrane-host/config"
RunHost flush
ExpectStatus 1 "flush without an own address"
ExpectErr "not sent: $stateRoot/$id waits for its mail to be built, which needs the own address" \
  "flush without an own address"
[[ $(SubmitCalls) -eq 0 && -n $(find "$stateRoot/$id/outbox" -name '*.vtmsg') ]] ||
  Fail "flush without an own address submitted or lost the Send"
ConfigWrite
RunHost flush
ExpectStatus 0 "flush that builds the mail"
ExpectOut "sent $id to desk@example.test" "flush that builds the mail"
[[ $(SubmitCalls) -eq 1 ]] || Fail "flush that builds the mail made $(SubmitCalls) submissions"
mail=$(SubmitCall 1)/stdin
Mail check "$mail" || Fail "the mail built by flush is not well-formed"
[[ $(Mail header "$mail" Subject) == "Re: Quarterly numbers" &&
  $(Mail header "$mail" In-Reply-To) == "<numbers.3@example.test>" &&
  $(Mail header "$mail" To) == "Team Desk <desk@example.test>" ]] ||
  Fail "flush built another reply than the host would have: $(head -n 12 "$mail")"
[[ $(Mail date "$mail") -eq $(date -d "$sendTime" +%s) ]] ||
  Fail "flush dated the reply $(Mail header "$mail" Date), not at the window's Send, $sendTime"
Mail body "$mail" | head -n 1 | grep -qx 'Late answer.' || Fail "the body '$(Mail body "$mail")'"
ExpectListEmpty "after the built mail was sent"
[[ -z $(WorkFolders) ]] || Fail "the work folder stays: $(WorkFolders)"
SubmitForget

# --- the window fails once it has sent ---
# What the window delivered is the user's Send, and goes out; the window's
# failure is told as what it is, never as nothing sent.
# A window that does what the stand-in does, then ends with status 1.
failingWindow=$scratch/failing-window
cat >"$failingWindow" <<'EOF'
#!/usr/bin/env bash
"$VELTRANE_STAND_IN" "$@" || exit
exit 1
EOF
chmod 755 "$failingWindow"
# stand-in action | transport status (0 accepts) | the recipient | pending afterwards
afterSend=(
  "reply|0|desk@example.test|no"
  "send|0|r1@example.test|no"
  "reply|75|desk@example.test|yes"
)
for case in "${afterSend[@]}"; do
  IFS='|' read -r action transport recipient pending <<<"$case"
  what="$action, then the window failed, transport $transport"
  SubmitForget
  if [[ $transport -eq 0 ]]; then SubmitAccept; else SubmitRefuse "$transport" "deferred"; fi
  command=(open "$scratch/message.eml")
  [[ $action == send ]] && command=(compose "$recipient")
  VELTRANE_MAIL=$failingWindow STAND_IN_ACTION=$action STAND_IN_BODY=$'Sent, then failed.\r\n' \
    RunHost "${command[@]}"
  ExpectStatus 1 "$what"
  ExpectErr "the window ended with status 1 after it sent" "$what"
  ! grep -q "nothing was sent" "$hostErr" || Fail "$what: $(HostWords)"
  [[ $(SubmitCalls) -eq 1 ]] || Fail "$what: $(SubmitCalls) submissions, not one"
  [[ $(tr '\n' ' ' <"$(SubmitCall 1)/argv") == "-i -f $own -- $recipient " ]] ||
    Fail "$what: the arguments $(tr '\n' ' ' <"$(SubmitCall 1)/argv")"
  Mail body "$(SubmitCall 1)/stdin" | head -n 1 | grep -qx 'Sent, then failed.' ||
    Fail "$what: the body '$(Mail body "$(SubmitCall 1)/stdin")'"
  if [[ $pending == yes ]]; then
    ListOne "$(WorkFolders)"
    SubmitAccept
    RunHost flush
    ExpectStatus 0 "flush after $what"
    SameSubmissions 1 2
  fi
  ExpectListEmpty "$what"
  [[ -z $(WorkFolders) ]] || Fail "$what: the work folder stays: $(WorkFolders)"
done
echo "crashes: passed"
