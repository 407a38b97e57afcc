#!/usr/bin/env bash
# A reply handed to a real mail transport, a private Postfix instance through
# its sendmail: it arrives with the headers, charset and body the host built,
# and a line holding only a dot does not cut it short. Skipped where no
# private instance can run.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/flow_lib.sh"
# shellcheck source-path=SCRIPTDIR source=../transport/postfix_instance.sh
source "$here/../transport/postfix_instance.sh"

PostfixRequire
# Beside the scratch folder, not in it: the instance's daemons run as the
# postfix user, who cannot enter a folder of mktemp's.
instance=$(mktemp -d)
OnExit rm -rf "$instance"
PostfixInstanceWrite "$instance"
PostfixInstanceStart "$instance"
PostfixWriteSubmitCommand "$instance" "$scratch/postfix-submit"
ConfigWrite "submit=$scratch/postfix-submit"
MessageEmlWrite "$scratch/message.eml"

typed=$'Grüße aus Köln.\r\n.\r\nThe line above is a lone dot.\r\n'
STAND_IN_ACTION=reply STAND_IN_BODY=$typed STAND_IN_RECORD=$scratch/record RunHost open "$scratch/message.eml"
ExpectStatus 0 "reply through Postfix"
[[ -z $(WorkFolders) ]] || Fail "the work folder stays after Postfix accepted: $(WorkFolders)"
PostfixWaitForDelivered "$instance" 1 || Fail "the reply was not delivered"
mail=$(PostfixDelivered "$instance")
grep -qx 'Delivered-To: desk@example.test' "$mail" || Fail "not delivered to the Reply-To address: $(head -n 20 "$mail")"
grep -qx "Return-Path: <$own>" "$mail" || Fail "the envelope sender is not the own address"
Mail check "$mail" || Fail "the delivered reply is not one well-formed message"
ExpectReplyHeaders "$mail" "the delivered reply"
[[ $(Mail header "$mail" Message-ID | grep -c .) -eq 1 ]] || Fail "not one Message-ID"
[[ $(Mail charset "$mail") == utf-8 ]] || Fail "charset $(Mail charset "$mail"), not utf-8"
cmp -s <(Mail body "$mail") <({ printf '%s' "$typed" | tr -d '\r'; Mail message-file-body "$scratch/record"; }) ||
  Fail "the delivered body differs: $(Mail body "$mail")"
ExpectListEmpty "after delivery"
[[ $(PostfixQueued "$instance") -eq 0 ]] || Fail "mail left in the queue"
echo "postfix_reply: passed"
