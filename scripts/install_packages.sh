# shellcheck shell=bash
# Sourced by every script that needs Debian packages, so that all of them check,
# ask for root and call apt the same way.
#
# InstallPackages NAME PACKAGE...: installs those of the packages that are not
# installed yet and says so, each message starting with NAME; when all are
# installed it says that and changes nothing. Returns non-zero when it cannot
# install, or when apt fails. Everything that needs root goes through AsRoot.

# Another apt or dpkg may hold the lock on a shared machine; waiting for it beats
# failing a build over it.
installPackagesAptOptions=(-q -o DPkg::Lock::Timeout=300)

IsPackageInstalled() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == "installed" ]]
}

InstallPackages() {
  local name=$1
  shift
  local missing=() package
  for package in "$@"; do
    IsPackageInstalled "$package" || missing+=("$package")
  done

  if [[ ${#missing[@]} -eq 0 ]]; then
    if [[ $# -eq 1 ]]; then
      echo "$name: $1 is already installed."
    else
      echo "$name: all $# packages are already installed."
    fi
    return 0
  fi

  if ! CanRunAsRoot; then
    echo "$name: missing packages: ${missing[*]}" >&2
    echo "$name: run this script as root, or install sudo." >&2
    return 1
  fi

  echo "$name: installing ${missing[*]}"
  AsRoot env DEBIAN_FRONTEND=noninteractive \
    apt-get update "${installPackagesAptOptions[@]}" || return
  AsRoot env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${installPackagesAptOptions[@]}" "${missing[@]}"
}

CanRunAsRoot() {
  [[ $(id -u) -eq 0 ]] || command -v sudo >/dev/null
}

# AsRoot COMMAND...: runs COMMAND as root, through sudo when not root already.
AsRoot() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

# PreseedDebconf NAME SELECTION...: gives debconf answers (lines in the format of
# debconf-set-selections) before apt installs the package that asks them.
# debconf's database is locked while another apt or dpkg configures a package;
# like apt, this waits for it, up to the same 300 s.
PreseedDebconf() {
  local name=$1 deadline=$((SECONDS + 300)) errors said=false
  shift
  if ! CanRunAsRoot; then
    echo "$name: run this script as root, or install sudo." >&2
    return 1
  fi
  errors=$(mktemp)
  until printf '%s\n' "$@" | AsRoot debconf-set-selections 2>"$errors"; do
    if ! grep -q 'locked by another process' "$errors" || ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    $said || echo "$name: waiting for another process to release debconf's database"
    said=true
    sleep 1
  done
  rm -f "$errors"
}
