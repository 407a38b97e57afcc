#!/usr/bin/env bash
# A person opens someone else's message, answers and sends, or closes the
# window without sending, or the window fails; and opens a reply the
# transport refused, to edit it. Each time the host hands the transport one
# well-formed reply to the right address, or nothing, and keeps or removes
# its work folder and flags the original as the README says.
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

ConfigWrite "sent=$scratch/sent" "drafts=$scratch/drafts"
MessageEmlWrite "$scratch/message.eml"
cp "$scratch/message.eml" "$scratch/message.orig"
sendTime='2025-03-14 10:11:12'
sendEpoch=$(date -d "$sendTime" +%s)

# ExpectReply CALL RECORD TYPED CHARSET: the reply to the message as the
# transport got it in CALL, its body what the user typed above the message
# file's body the window was shown (RECORD).
ExpectReply() {
  local call=$1 record=$2 typed=$3 charset=$4 mail
  mail=$(SubmitCall "$call")/stdin
  [[ $(cat "$(SubmitCall "$call")/argv") == $'-i\n-f\nyou@example.test\n--\ndesk@example.test' ]] ||
    Fail "the arguments of call $call: $(tr '\n' ' ' <"$(SubmitCall "$call")/argv")"
  Mail check "$mail" || Fail "call $call did not get one well-formed message"
  ExpectReplyHeaders "$mail" "call $call"
  [[ $(Mail header "$mail" Message-ID) =~ ^\<[^@\<\>]+@example\.test\>$ ]] ||
    Fail "call $call: Message-ID $(Mail header "$mail" Message-ID)"
  [[ $(Mail date "$mail") -eq $sendEpoch ]] ||
    Fail "call $call: Date $(Mail header "$mail" Date) is not the time of Send, $sendTime"
  [[ $(Mail charset "$mail") == "$charset" ]] || Fail "call $call: charset $(Mail charset "$mail"), not $charset"
  cmp -s <(Mail body "$mail") <({ printf '%s' "$typed" | tr -d '\r'; Mail message-file-body "$record"; }) ||
    Fail "call $call: the body is not the typed text over the shown message: $(Mail body "$mail")"
}

# Sent and answered: source | what is typed | charset
answers=(
  "eml|Thanks, I will look.\r\n|us-ascii"
  "maildir|Danke, schöne Grüße.\r\nYves\r\n|utf-8"
  "stdin|Thanks.\r\n|us-ascii"
  "after --|Noted.\r\n|us-ascii"
)
for answer in "${answers[@]}"; do
  IFS='|' read -r source typed charset <<<"$answer"
  printf -v typed '%b' "$typed"
  SubmitForget
  rm -rf "$scratch/sent" "$scratch/mailbox"
  SubmitAccept
  opened=()
  case $source in
    eml) opened=("$scratch/message.eml") ;;
    maildir) opened=("$(MaildirWith "$scratch/mailbox" "$scratch/message.eml")") ;;
    stdin) opened=(-) ;;
    # As the desktop entries start it, so that no file name is taken for an option.
    "after --") opened=(-- "$scratch/message.eml") ;;
  esac
  VELTRANE_MAIL=$datedWindow FLOW_OUTBOX_TIME=$sendTime STAND_IN_ACTION=reply STAND_IN_BODY=$typed \
    STAND_IN_RECORD=$scratch/record RunHost open "${opened[@]}" <"$scratch/message.eml"
  ExpectStatus 0 "$source: reply"
  [[ $(sed -n 1p "$scratch/record") == $'desk@example.test\r' ]] ||
    Fail "$source: the window was not shown the Reply-To's first address as sender"
  [[ $(SubmitCalls) -eq 1 ]] || Fail "$source: $(SubmitCalls) submissions, not one"
  ExpectReply 1 "$scratch/record" "$typed" "$charset"
  [[ -z $(WorkFolders) ]] || Fail "$source: work folders stay after acceptance: $(WorkFolders)"
  ExpectListEmpty "$source: after acceptance"
  sent=("$scratch"/sent/cur/*)
  [[ ${#sent[@]} -eq 1 && ${sent[0]} == *:2,S ]] || Fail "$source: the sent Maildir holds ${sent[*]}"
  cmp -s "${sent[0]}" "$(SubmitCall 1)/stdin" || Fail "$source: the sent copy is not the submitted message"
  [[ -z $(find "$scratch/drafts" -type f 2>/dev/null) ]] || Fail "$source: a draft of an accepted reply"
  case $source in
    maildir)
      [[ -z $(find "$scratch/mailbox/new" -type f) ]] || Fail "maildir: the original stays in new/"
      flagged=("$scratch"/mailbox/cur/*)
      [[ ${#flagged[@]} -eq 1 && ${flagged[0]} == */1742000000.M1P1.flows:2,RS ]] ||
        Fail "maildir: cur/ holds ${flagged[*]}, not the original flagged replied and seen"
      cmp -s "${flagged[0]}" "$scratch/message.eml" || Fail "maildir: the original's bytes changed"
      ;;
    *) cmp -s "$scratch/message.eml" "$scratch/message.orig" || Fail "$source: the opened file changed" ;;
  esac
done

# Not sent: window action | its status | the host's status | words on stderr
# (the stand-in ends with 2 on an action it does not know)
unsent=(
  "leave|0|0|"
  "fail|1|1|the window ended with status 1; nothing was sent; its work folder stays: "
  "no-such-action|2|1|the window ended with status 2; nothing was sent; its work folder stays: "
)
for case in "${unsent[@]}"; do
  IFS='|' read -r action windowStatus expected words <<<"$case"
  SubmitForget
  rm -rf "$scratch/mailbox" "$scratch/sent"
  original=$(MaildirWith "$scratch/mailbox" "$scratch/message.eml")
  STAND_IN_ACTION=$action RunHost open "$original"
  ExpectStatus "$expected" "window status $windowStatus"
  [[ $(SubmitCalls) -eq 0 ]] || Fail "window status $windowStatus: something was submitted"
  [[ ! -e $scratch/sent ]] || Fail "window status $windowStatus: a sent copy of nothing"
  flagged=("$scratch"/mailbox/cur/*)
  [[ ${#flagged[@]} -eq 1 && ${flagged[0]} == *:2,S ]] ||
    Fail "window status $windowStatus: cur/ holds ${flagged[*]}, not the original flagged seen only"
  if [[ -z $words ]]; then
    [[ -z $(WorkFolders) ]] || Fail "left: the work folder stays: $(WorkFolders)"
    [[ ! -s $hostErr ]] || Fail "left: the host complained: $(cat "$hostErr")"
  else
    ExpectErr "$words" "window status $windowStatus"
    kept=$(sed -n "s/.*its work folder stays: //p" "$hostErr")
    [[ -f $kept/message.vtmsg && $(WorkFolders) == "${kept##*/}" ]] ||
      Fail "window status $windowStatus: the folder named, '$kept', is not the one kept: $(WorkFolders)"
    # A folder without a Send is nothing to flush or list.
    RunHost flush
    ExpectStatus 0 "flush after window status $windowStatus"
    [[ $(SubmitCalls) -eq 0 ]] || Fail "flush submitted what the window never sent"
    ExpectListEmpty "window status $windowStatus"
    rm -rf "${stateRoot:?}/${kept##*/}"
  fi
done

# The user's own message in a Maildir opens in compose mode and goes to its
# recipients; once accepted, a draft (flag D) leaves its Maildir, any other
# of the user's own messages stays as it was. flags | what becomes of it
cat >"$scratch/own.eml" <<MAIL
From: $ownName <$own>
To: Dora Eklund <dora@example.test>
Subject: Agenda
Message-ID: <agenda.1@example.test>
MIME-Version: 1.0
Content-Type: text/plain; charset=us-ascii

Points one to three.
MAIL
for case in "D|gone" "S|stays"; do
  IFS='|' read -r flags fate <<<"$case"
  SubmitForget
  rm -rf "$scratch/own"
  mkdir -p "$scratch/own/new" "$scratch/own/tmp" "$scratch/own/cur"
  cp "$scratch/own.eml" "$scratch/own/cur/1742000001.M2P2.flows:2,$flags"
  STAND_IN_ACTION=send RunHost open "$scratch/own/cur/1742000001.M2P2.flows:2,$flags"
  ExpectStatus 0 "own message flagged $flags"
  [[ $(tr '\n' ' ' <"$(SubmitCall 1)/argv") == "-i -f $own -- dora@example.test " ]] ||
    Fail "own message flagged $flags: the arguments $(tr '\n' ' ' <"$(SubmitCall 1)/argv")"
  [[ $(Mail header "$(SubmitCall 1)/stdin" Subject) == Agenda ]] ||
    Fail "own message flagged $flags: Subject $(Mail header "$(SubmitCall 1)/stdin" Subject)"
  left=$(find "$scratch/own" -type f -printf '%f\n')
  case $fate in
    gone) [[ -z $left ]] || Fail "the sent draft stays in its Maildir: $left" ;;
    stays) [[ $left == "1742000001.M2P2.flows:2,$flags" ]] || Fail "the own message flagged $flags became '$left'" ;;
  esac
done

# A draft of the user's own with copied and hidden recipients keeps them
# as they were: Cc stays Cc, Bcc goes into the envelope and no header. A
# draft that held more than its text, as an attachment, stays in its Maildir
# once the text is sent, since the rest of it was not.
# what the draft holds | what becomes of it
ownDraftWrite() {
  cat <<MAIL
From: $ownName <$own>
To: Dora Eklund <dora@example.test>
Cc: Carl Dahl <carl@example.test>
Bcc: Hugo Hald <hugo@example.test>
Subject: Agenda
Message-ID: <agenda.2@example.test>
MIME-Version: 1.0
MAIL
  case $1 in
    text) printf 'Content-Type: text/plain; charset=us-ascii\n\nPoints one to three.\n' ;;
    attachment)
      cat <<'MAIL'
Content-Type: multipart/mixed; boundary="parts"

--parts
Content-Type: text/plain; charset=us-ascii

Points one to three.
--parts
Content-Type: application/pdf; name="agenda.pdf"
Content-Disposition: attachment; filename="agenda.pdf"
Content-Transfer-Encoding: base64

JVBERi0xLjQK
--parts--
MAIL
      ;;
  esac
}
for case in "text|gone" "attachment|stays"; do
  IFS='|' read -r holds fate <<<"$case"
  SubmitForget
  rm -rf "$scratch/own"
  mkdir -p "$scratch/own/new" "$scratch/own/tmp" "$scratch/own/cur"
  draft=$scratch/own/cur/1742000002.M3P3.flows:2,DS
  ownDraftWrite "$holds" >"$draft"
  cp "$draft" "$scratch/own.draft"
  STAND_IN_ACTION=send RunHost open "$draft"
  ExpectStatus 0 "the own draft with $holds"
  [[ $(SubmitCalls) -eq 1 ]] || Fail "the own draft with $holds: $(SubmitCalls) submissions, not one"
  mail=$(SubmitCall 1)/stdin
  [[ $(sed -n '1,4p' "$(SubmitCall 1)/argv" | tr '\n' ' ') == "-i -f $own -- " &&
    $(tail -n +5 "$(SubmitCall 1)/argv" | sort | tr '\n' ' ') == "carl@example.test dora@example.test hugo@example.test " ]] ||
    Fail "the own draft with $holds: the arguments $(tr '\n' ' ' <"$(SubmitCall 1)/argv")"
  Mail check "$mail" || Fail "the own draft with $holds: not one well-formed message"
  [[ $(Mail header "$mail" To) == "Dora Eklund <dora@example.test>" ]] ||
    Fail "the own draft with $holds: To '$(Mail header "$mail" To)'"
  [[ $(Mail header "$mail" Cc) == "Carl Dahl <carl@example.test>" ]] ||
    Fail "the own draft with $holds: Cc '$(Mail header "$mail" Cc)'"
  Mail headers-mention "$mail" hugo@example.test || Fail "the own draft with $holds: a header names the Bcc"
  Mail body "$mail" | head -n 1 | grep -qx "Points one to three." ||
    Fail "the own draft with $holds: the body '$(Mail body "$mail")'"
  case $fate in
    gone) [[ -z $(find "$scratch/own" -type f) ]] || Fail "the sent text draft stays: $(find "$scratch/own" -type f)" ;;
    stays)
      [[ -f $draft && $(find "$scratch/own" -type f | grep -c .) -eq 1 ]] ||
        Fail "the draft with an attachment did not stay as it was: $(find "$scratch/own" -type f)"
      cmp -s "$draft" "$scratch/own.draft" || Fail "the draft with an attachment changed"
      ;;
  esac
done

# A refused reply, opened again from its pending.eml, is the user's own
# message: the window edits it in compose mode, and once the edited one is
# accepted the refused one is gone, draft and all. The edited one still
# answers the original: its threading is the refused one's.
SubmitForget
rm -rf "$scratch/sent"
SubmitRefuse 75 "relay down"
STAND_IN_ACTION=reply STAND_IN_BODY=$'First try.\r\n' RunHost open "$scratch/message.eml"
ExpectStatus 1 "refused reply"
refused=$(WorkFolders)
[[ -f $stateRoot/$refused/pending.eml ]] || Fail "the refused reply has no pending.eml"
refusedId=$(Mail header "$stateRoot/$refused/pending.eml" Message-ID)
drafts=("$scratch"/drafts/cur/*)
[[ ${#drafts[@]} -eq 1 ]] || Fail "the refused reply left ${#drafts[@]} drafts"
SubmitAccept
STAND_IN_ACTION=send STAND_IN_BODY=$'Second try. ' STAND_IN_RECORD=$scratch/record \
  RunHost open "$stateRoot/$refused/pending.eml"
ExpectStatus 0 "the edited reply"
[[ $(sed -n 1p "$scratch/record") == "$own"$'\r' ]] ||
  Fail "the pending reply was not shown as the user's own: $(sed -n 1p "$scratch/record")"
[[ $(sed -n '3p' "$scratch/record") == $'desk@example.test\r' ]] ||
  Fail "the pending reply was not shown to its recipient: $(sed -n 3p "$scratch/record")"
[[ $(SubmitCalls) -eq 2 ]] || Fail "$(SubmitCalls) submissions, not the refused and the edited one"
edited=$(SubmitCall 2)/stdin
[[ $(cat "$(SubmitCall 2)/argv") == $'-i\n-f\nyou@example.test\n--\ndesk@example.test' ]] ||
  Fail "the edited reply's arguments: $(tr '\n' ' ' <"$(SubmitCall 2)/argv")"
Mail check "$edited" || Fail "the edited reply is no well-formed message"
[[ $(Mail header "$edited" Subject) == "Re: Quarterly numbers" ]] ||
  Fail "the edited reply's subject: $(Mail header "$edited" Subject)"
[[ $(Mail header "$edited" Message-ID) != "$refusedId" ]] || Fail "the edited reply reuses the refused one's Message-ID"
Mail body "$edited" | head -n 1 | grep -qx 'Second try. First try.' ||
  Fail "the edited reply's body: $(Mail body "$edited")"
[[ -z $(WorkFolders) ]] || Fail "work folders stay after the edited reply was accepted: $(WorkFolders)"
ExpectListEmpty "after the edited reply"

faults=()
[[ $(Mail header "$edited" In-Reply-To) == "<numbers.3@example.test>" ]] ||
  faults+=("the edited reply lost its In-Reply-To: '$(Mail header "$edited" In-Reply-To)'")
[[ $(Mail header "$edited" References) == "<numbers.1@example.test> <numbers.2@example.test> <numbers.3@example.test>" ]] ||
  faults+=("the edited reply lost its References: '$(Mail header "$edited" References)'")
[[ -z $(find "$scratch/drafts" -type f) ]] ||
  faults+=("the refused reply's draft stays after the edited one was accepted: $(find "$scratch/drafts" -type f)")
[[ ${#faults[@]} -eq 0 ]] || Fail "$(printf '%s; ' "${faults[@]}")"
echo "open_and_reply: passed"
