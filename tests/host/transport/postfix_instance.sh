# shellcheck shell=bash
# A private Postfix instance for a test: its own configuration, queue and
# Maildir in a folder of the test's, loopback only, with no SMTP listener at
# all; mail enters through its sendmail (`sendmail -C`) and every recipient in
# the test domain lands in one Maildir. The system's own Postfix, if any, is
# never configured, started or stopped.
#
# Sourced by test scripts:
#   PostfixRequire                       exits 77 (skip) with the reason where no
#                                        private instance can run here
#   PostfixInstanceWrite DIR             writes the instance into the empty folder DIR
#   PostfixInstanceSet DIR 'KEY = VALUE'...  changes main.cf before the start
#   PostfixInstanceStart DIR             checks and starts it; stopped on exit
#   PostfixSubmit DIR SENDER RCPT... <MESSAGE   submits as the host does
#   PostfixWriteSubmitCommand DIR FILE   an executable FILE that runs that sendmail
#   PostfixWaitForDelivered DIR COUNT [SECONDS]  waits until exactly COUNT are delivered
#   PostfixDelivered DIR                 the delivered files, one path a line
#   PostfixQueued DIR                    how many messages are still in its queue
#   PostfixInstanceStop DIR              stops it (also done on exit)
#   PostfixLog DIR                       the instance's log
# Delivered files carry Postfix's Delivered-To: header with the envelope recipient.

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

postfixDomain=example.test
postfixSendmail=/usr/sbin/sendmail

PostfixRequire() {
  if [[ $(id -u) -ne 0 ]]; then
    # As a plain user, sendmail -C hands over to the set-group-id postdrop,
    # which takes only folders that the system's main.cf lists in
    # alternate_config_directories.
    echo "SKIP: a private Postfix instance needs root; as a plain user sendmail -C needs a change of the system's main.cf"
    exit 77
  fi
  if [[ ! -x /usr/sbin/postfix ]] || ! id postfix >/dev/null 2>&1; then
    echo "SKIP: Postfix is not installed (scripts/install-deps.sh leaves it out where another mail transport is installed)"
    exit 77
  fi
}

# The package's own master.cf, untouched by local changes to the system's.
PostfixMasterTemplate() {
  local file
  for file in /usr/share/postfix/master.cf.dist /etc/postfix/master.cf; do
    [[ -r $file ]] && { echo "$file"; return 0; }
  done
  echo "postfix_instance: no master.cf to start from" >&2
  return 1
}

PostfixInstanceWrite() {
  local dir=$1 template uid gid
  template=$(PostfixMasterTemplate) || return
  uid=$(id -u postfix)
  gid=$(id -g postfix)
  # The daemons run as the postfix user and must reach the queue below DIR.
  chmod 755 "$dir"
  # postfix check wants everything below the configuration folder owned by
  # root, so the queue, data and mail folders lie beside it, not in it.
  mkdir "$dir/config" "$dir/queue" "$dir/data" "$dir/mail"
  chown postfix:postfix "$dir/data" "$dir/mail"
  cat >"$dir/config/main.cf" <<EOF
compatibility_level = 3.6
queue_directory = $dir/queue
data_directory = $dir/data
# postlogd writes only below the allowed prefixes; anything else fails the start.
maillog_file = $dir/maillog
maillog_file_prefixes = $dir
myhostname = mail.$postfixDomain
mydomain = $postfixDomain
myorigin = $postfixDomain
# The test domain is a virtual mailbox domain, and Postfix refuses a domain
# listed both there and in mydestination.
mydestination =
inet_interfaces = loopback-only
inet_protocols = ipv4
alias_maps =
alias_database =
local_recipient_maps =
biff = no
# Nothing leaves the machine: every address outside the test domain bounces.
local_transport = error:5.1.1 the test instance delivers only to $postfixDomain
default_transport = error:5.1.2 the test instance delivers only to $postfixDomain
relay_transport = error:5.1.2 the test instance delivers only to $postfixDomain
virtual_mailbox_domains = $postfixDomain
virtual_mailbox_base = $dir/mail
# The trailing slash makes it a Maildir.
virtual_mailbox_maps = static:inbox/
virtual_uid_maps = static:$uid
virtual_gid_maps = static:$gid
virtual_minimum_uid = $uid
EOF
  # Every inet service goes (the smtp listener would take port 25 of the
  # machine); chroot goes too, as the private queue holds no chroot's files.
  awk '
    /^[^#[:space:]]/ { drop = ($2 == "inet") }
    drop { next }
    /^[^#[:space:]]/ && NF >= 8 && $5 != "n" { $5 = "n" }
    { print }' "$template" >"$dir/config/master.cf"
}

PostfixInstanceSet() {
  local dir=$1
  shift
  postconf -c "$dir/config" -e "$@"
}

PostfixLog() {
  cat "$1/maillog" 2>/dev/null || true
}

PostfixMasterPid() {
  local pid
  read -r pid 2>/dev/null <"$1/queue/pid/master.pid" || return 1
  [[ $pid =~ ^[0-9]+$ ]] && echo "$pid"
}

PostfixInstanceStart() {
  local dir=$1
  if ! postfix -c "$dir/config" check >"$dir/start.out" 2>&1 ||
    ! postfix -c "$dir/config" start >>"$dir/start.out" 2>&1; then
    echo "postfix_instance: the private instance did not start:" >&2
    cat "$dir/start.out" >&2
    PostfixLog "$dir" >&2
    return 1
  fi
  local pid
  pid=$(PostfixMasterPid "$dir") || {
    echo "postfix_instance: started, but no master.pid in $dir/queue/pid" >&2
    return 1
  }
  OnExit PostfixInstanceStop "$dir"
  # A test killed outright (a CTest timeout) runs no trap; the master has left
  # the test's process tree, so a detached guard stops it once the test's shell is gone.
  # shellcheck disable=SC2016 # the guard's own arguments
  setsid -f bash -c '
    while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
    if [[ $(cat "/proc/$3/comm" 2>/dev/null) == master ]] && kill -0 "$3" 2>/dev/null; then
      postfix -c "$2/config" stop || kill -KILL "$3"
      rm -rf "$2"
    fi' postfix-instance-guard "$$" "$dir" "$pid" </dev/null >/dev/null 2>&1
}

PostfixInstanceStop() {
  local dir=$1 pid
  pid=$(PostfixMasterPid "$dir") || return 0
  postfix -c "$dir/config" stop >/dev/null 2>&1 || true
  local deadline=$((SECONDS + 20))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
    sleep 0.05
  done
  # Only this instance's master, and only while the pid is still a master.
  if kill -0 "$pid" 2>/dev/null && [[ $(cat "/proc/$pid/comm" 2>/dev/null) == master ]]; then
    echo "postfix_instance: master $pid ignored postfix stop; killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/queue/pid/master.pid"
}

# PostfixSubmit DIR SENDER RECIPIENT... < MESSAGE: the host's own call.
PostfixSubmit() {
  local dir=$1 sender=$2
  shift 2
  "$postfixSendmail" -C "$dir/config" -i -f "$sender" -- "$@"
}

# PostfixWriteSubmitCommand DIR FILE: for a host configured with one program to run.
PostfixWriteSubmitCommand() {
  printf '#!/bin/sh\nexec %q -C %q "$@"\n' "$postfixSendmail" "$1/config" >"$2"
  chmod 755 "$2"
}

PostfixDelivered() {
  find "$1/mail/inbox/new" -type f 2>/dev/null | sort
}

PostfixQueued() {
  postqueue -c "$1/config" -j | grep -c . || true
}

# PostfixWaitForDelivered DIR COUNT [SECONDS]: a message is delivered once the
# virtual agent has renamed it into new/. More than COUNT fails at once.
PostfixWaitForDelivered() {
  local dir=$1 count=$2 deadline=$((SECONDS + ${3:-30})) found
  while :; do
    found=$(PostfixDelivered "$dir" | grep -c . || true)
    if ((found > count)); then
      echo "postfix_instance: $found messages delivered, not $count" >&2
      return 1
    fi
    ((found == count)) && return 0
    if ((SECONDS >= deadline)); then
      echo "postfix_instance: $found of $count messages delivered in time; queue:" >&2
      postqueue -c "$dir/config" -p >&2 || true
      PostfixLog "$dir" | tail -n 20 >&2
      return 1
    fi
    sleep 0.05
  done
}
