#!/usr/bin/env bash
# A reply handed to msmtp and an SMTP server that refuses it, at the
# recipient or after the message, for good or for now, or that is not there:
# the host keeps the reply and lists msmtp's words, and once the server
# accepts, flush delivers the very message that was refused.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/flow_lib.sh"
# shellcheck source-path=SCRIPTDIR source=../transport/refusing_smtp.sh
source "$here/../transport/refusing_smtp.sh"

[[ -x /usr/bin/msmtp || -n $(command -v msmtp) ]] || { echo "SKIP: msmtp is not installed"; exit 77; }
"$smtpPython" -c 'import aiosmtpd' 2>/dev/null || { echo "SKIP: aiosmtpd is not installed"; exit 77; }
MessageEmlWrite "$scratch/message.eml"
rc=$scratch/msmtprc
MsmtpWriteSubmitCommand "$rc" "$scratch/msmtp-submit"
ConfigWrite "submit=$scratch/msmtp-submit"

# mode | words of the server's or msmtp's reason that list must show
refusals=(
  "reject|550 5.1.1 refused on purpose"
  "tempfail|451 4.3.0 try again later"
  "reject-data|554 5.6.0 message refused on purpose"
  "tempfail-data|451 4.3.0 message deferred"
  "closed|Connection refused"
)
for refusal in "${refusals[@]}"; do
  mode=${refusal%%|*}
  reason=${refusal#*|}
  SmtpServerStart "$mode" "$scratch/$mode-refused"
  MsmtpWriteConfig "$rc" "$smtpServerPort" "$own"
  STAND_IN_ACTION=reply STAND_IN_BODY=$'Noted.\r\n' RunHost open "$scratch/message.eml"
  ExpectStatus 1 "$mode"
  ExpectErr "$reason" "$mode"
  id=$(WorkFolders)
  ListOne "$id"
  [[ ${listFields[4]} == *"$reason"* ]] || Fail "$mode: list shows the error '${listFields[4]}'"
  [[ -z $(find "$scratch/$mode-refused" -type f 2>/dev/null) ]] || Fail "$mode: the refusing server stored a message"
  refusedId=$(Mail header "$stateRoot/$id/pending.eml" Message-ID)
  SmtpServerStop "$smtpServerPid" || Fail "$mode: the server failed"

  SmtpServerStart accept "$scratch/$mode-accepted"
  MsmtpWriteConfig "$rc" "$smtpServerPort" "$own"
  RunHost flush
  ExpectStatus 0 "$mode: flush once accepted"
  ExpectOut "sent $id to desk@example.test" "$mode: flush once accepted"
  SmtpWaitForDelivered "$scratch/$mode-accepted" 1 || Fail "$mode: not delivered once"
  mail=$(find "$scratch/$mode-accepted/new" -type f)
  grep -qx 'Delivered-To: desk@example.test' "$mail" || Fail "$mode: delivered to another address"
  [[ $(Mail header "$mail" Message-ID) == "$refusedId" ]] ||
    Fail "$mode: delivered $(Mail header "$mail" Message-ID), not the refused $refusedId"
  Mail check "$mail" || Fail "$mode: the delivered reply is not well-formed"
  ExpectListEmpty "$mode: after delivery"
  [[ -z $(WorkFolders) ]] || Fail "$mode: the work folder stays: $(WorkFolders)"
  SmtpServerStop "$smtpServerPid" || Fail "$mode: the accepting server failed"
done
echo "msmtp_refusals: passed"
