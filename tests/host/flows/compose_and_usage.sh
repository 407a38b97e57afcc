#!/usr/bin/env bash
# A new message from addresses and mailto: URIs: the window is shown the
# visible recipients only, the transport gets the hidden ones too, and no
# header names them. Without an address, or without an own address, nothing
# starts at all; the usage is there for every command.
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

ConfigWrite

# ExpectNothingStarted WHAT: no window ran, no work folder, nothing submitted.
ExpectNothingStarted() {
  [[ ! -e $scratch/record ]] || Fail "$1: a window was started"
  [[ -z $(WorkFolders) ]] || Fail "$1: a work folder was made: $(WorkFolders)"
  [[ $(SubmitCalls) -eq 0 ]] || Fail "$1: something was submitted"
}

# --- compose with a hidden recipient ---
STAND_IN_ACTION=send STAND_IN_BODY='Hi all. ' STAND_IN_RECORD=$scratch/record RunHost compose \
  --subject "Plans for Friday" a@example.test \
  'mailto:b@example.test?cc=c@example.test&bcc=d@example.test&body=See%20you%20there.%0D%0A&in-reply-to=%3Cplans.1%40example.test%3E'
ExpectStatus 0 "compose"
shown=$(sed -n '3,/^\r$/p' "$scratch/record" | tr -d '\r' | grep . | tr '\n' ' ')
[[ $shown == "a@example.test b@example.test c@example.test " ]] ||
  Fail "compose: the window was shown the recipients '$shown'"
[[ $(sed -n 1p "$scratch/record") == "$own"$'\r' ]] || Fail "compose: the window was not shown the own address as sender"
grep -q 'd@example.test' "$scratch/record" && Fail "compose: the window was shown the hidden recipient"
[[ $(SubmitCalls) -eq 1 ]] || Fail "compose: $(SubmitCalls) submissions, not one"
mail=$(SubmitCall 1)/stdin
[[ $(tr '\n' ' ' <"$(SubmitCall 1)/argv") == "-i -f $own -- a@example.test b@example.test c@example.test d@example.test " ]] ||
  Fail "compose: the arguments $(tr '\n' ' ' <"$(SubmitCall 1)/argv")"
Mail check "$mail" || Fail "compose: not one well-formed message"
Mail headers-mention "$mail" d@example.test || Fail "compose: a header names the hidden recipient"
visible=$( (Mail header "$mail" To; Mail header "$mail" Cc) | tr ',' '\n' | tr -d ' ' | grep . | sort | tr '\n' ' ')
[[ $visible == "a@example.test b@example.test c@example.test " ]] || Fail "compose: the headers name '$visible'"
# The URI's cc is copied, not addressed.
[[ $(Mail header "$mail" To) == "a@example.test, b@example.test" ]] || Fail "compose: To '$(Mail header "$mail" To)'"
[[ $(Mail header "$mail" Cc) == "c@example.test" ]] || Fail "compose: Cc '$(Mail header "$mail" Cc)'"
[[ $(Mail header "$mail" From) == "$ownName <$own>" ]] || Fail "compose: From $(Mail header "$mail" From)"
[[ $(Mail header "$mail" Subject) == "Plans for Friday" ]] || Fail "compose: Subject $(Mail header "$mail" Subject)"
[[ $(Mail header "$mail" In-Reply-To) == "<plans.1@example.test>" ]] ||
  Fail "compose: In-Reply-To '$(Mail header "$mail" In-Reply-To)'"
[[ $(Mail body "$mail") == "Hi all. See you there." ]] || Fail "compose: the body '$(Mail body "$mail")'"
[[ -z $(WorkFolders) ]] || Fail "compose: the work folder stays after acceptance"
SubmitForget
rm -rf "$scratch/record"

# --- no address for the window to show ---
noAddress=(
  "compose"
  "compose --subject Lonely"
  "compose mailto:?bcc=d@example.test"
  "compose mailto:?subject=Hi&body=text"
)
for command in "${noAddress[@]}"; do
  read -r -a words <<<"$command"
  STAND_IN_ACTION=send STAND_IN_RECORD=$scratch/record RunHost "${words[@]}"
  ExpectStatus 2 "$command"
  ExpectErr "compose needs at least one address" "$command"
  ExpectNothingStarted "$command"
done

# --- an address the mail cannot carry as given ---
# Refused before the window starts, not once the user has written the
# message. words on stderr | arguments
MessageEmlWrite "$scratch/message.eml"
notPlain=(
  '"me@example.org # work" in|--own|me@example.org # work|compose|a@example.test'
  '"me@example.org # work" in|--own|me@example.org # work|open|'"$scratch/message.eml"
  '"Ann <a@example.test>" is not a plain mail address|compose|Ann <a@example.test>'
  '"Ann <c@example.test>" is not a plain mail address|compose|a@example.test|mailto:?cc=Ann%20%3Cc%40example.test%3E'
  '"Ann <d@example.test>" is not a plain mail address|compose|mailto:a@example.test?bcc=Ann%20%3Cd%40example.test%3E'
)
for case in "${notPlain[@]}"; do
  IFS='|' read -r -a fields <<<"$case"
  said=${fields[0]} arguments=("${fields[@]:1}")
  STAND_IN_ACTION=send STAND_IN_RECORD=$scratch/record RunHost "${arguments[@]}"
  ExpectStatus 2 "${arguments[*]}"
  ExpectErr "$said" "${arguments[*]}"
  ExpectErr "not a plain mail address" "${arguments[*]}"
  ExpectNothingStarted "${arguments[*]}"
done

# --- the own address: missing, and from each of its sources ---
rm "$XDG_CONFIG_HOME/veltrane-host/config"
for command in "open $scratch/message.eml" "compose a@example.test"; do
  read -r -a words <<<"$command"
  STAND_IN_ACTION=reply STAND_IN_RECORD=$scratch/record RunHost --submit "$scratch/submit" "${words[@]}"
  ExpectStatus 2 "${words[0]} without an own address"
  ExpectErr "$XDG_CONFIG_HOME/veltrane-host/config" "${words[0]} without an own address"
  ExpectErr '"own = ' "${words[0]} without an own address"
  ExpectNothingStarted "${words[0]} without an own address"
done
# settings file's own | EMAIL | --own | the envelope sender
owners=(
  "||--own=opt@example.test|opt@example.test"
  "|env@example.test||env@example.test"
  "file@example.test|env@example.test||file@example.test"
  "file@example.test|env@example.test|--own=opt@example.test|opt@example.test"
)
for case in "${owners[@]}"; do
  IFS='|' read -r fileOwn email option expected <<<"$case"
  if [[ -n $fileOwn ]]; then
    printf 'own = %s\nsubmit = %s\n' "$fileOwn" "$scratch/submit" >"$XDG_CONFIG_HOME/veltrane-host/config"
  else
    printf 'submit = %s\n' "$scratch/submit" >"$XDG_CONFIG_HOME/veltrane-host/config"
  fi
  SubmitForget
  EMAIL=$email STAND_IN_ACTION=send RunHost ${option:+"$option"} compose z@example.test
  ExpectStatus 0 "own '$fileOwn', EMAIL '$email', '$option'"
  [[ $(sed -n 3p "$(SubmitCall 1)/argv") == "$expected" ]] ||
    Fail "own '$fileOwn', EMAIL '$email', '$option': sent as $(sed -n 3p "$(SubmitCall 1)/argv"), not $expected"
done
ConfigWrite
SubmitForget

# --- a submission command that cannot run keeps the send ---
STAND_IN_ACTION=send RunHost --submit "$scratch/no-such-command" compose z@example.test
ExpectStatus 1 "a missing submission command"
ExpectErr "cannot run $scratch/no-such-command" "a missing submission command"
id=$(WorkFolders)
ListOne "$id"
[[ ${listFields[4]} == "cannot run $scratch/no-such-command"* ]] || Fail "list: error '${listFields[4]}'"
RunHost flush
ExpectStatus 0 "flush with the submission command set again"
[[ $(SubmitCalls) -eq 1 ]] || Fail "flush with the command set again made $(SubmitCalls) submissions"
ExpectListEmpty "after the flush"

# --- usage ---
# arguments | status | words on stdout (0) or stderr (2)
usages=(
  "--help|0|usage: veltrane-host [options] COMMAND"
  "open --help|0|usage: veltrane-host [options] open FILE"
  "compose --help|0|usage: veltrane-host [options] compose [--subject TEXT]"
  "flush --help|0|usage: veltrane-host [options] flush"
  "list --help|0|usage: veltrane-host [options] list"
  "drop --help|0|usage: veltrane-host [options] drop ID"
  "--help drop|0|usage: veltrane-host [options] drop ID"
  "reply x|2|unknown command \"reply\""
  "|2|no command given"
  "open|2|one argument expected, 0 given"
  "open a b|2|one argument expected, 2 given"
  "drop|2|one argument expected, 0 given"
  "flush now|2|no argument expected"
  "list --colour|2|unknown option --colour"
)
for case in "${usages[@]}"; do
  IFS='|' read -r command expected words <<<"$case"
  read -r -a arguments <<<"$command"
  STAND_IN_ACTION=reply STAND_IN_RECORD=$scratch/record RunHost "${arguments[@]}"
  ExpectStatus "$expected" "'$command'"
  if [[ $expected -eq 0 ]]; then
    ExpectOut "$words" "'$command'"
    [[ ! -s $hostErr ]] || Fail "'$command' wrote to stderr: $(cat "$hostErr")"
  else
    ExpectErr "$words" "'$command'"
    ExpectErr "usage: veltrane-host" "'$command'"
  fi
  [[ ! -e $scratch/record ]] || Fail "'$command' started a window"
done
RunHost --language X flush
ExpectStatus 2 "--language X"
ExpectErr '--language: language "X" is none of N, F, E or D' "--language X"
[[ $(SubmitCalls) -eq 1 ]] || Fail "the usage cases submitted something"
echo "compose_and_usage: passed"
