# shellcheck shell=bash
# Sourced by every script that needs Debian packages, so that all of them check,
# ask for root and call apt the same way.
#
# InstallPackages NAME PACKAGE...: installs those of the packages that are not
# installed yet and says so, each message starting with NAME; when all are
# installed it says that and changes nothing. Returns non-zero when it cannot
# install, or when apt fails.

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

  local asRoot=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "$name: missing packages: ${missing[*]}" >&2
      echo "$name: run this script as root, or install sudo." >&2
      return 1
    fi
    asRoot=(sudo)
  fi

  echo "$name: installing ${missing[*]}"
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get update "${installPackagesAptOptions[@]}" || return
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${installPackagesAptOptions[@]}" "${missing[@]}"
}
