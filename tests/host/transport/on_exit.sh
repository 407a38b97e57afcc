# shellcheck shell=bash
# One EXIT trap for every harness a test sources: a second `trap ... EXIT`
# would silently replace the first, and a server left running outlives the
# test on a shared machine.
#
# OnExit COMMAND...: runs COMMAND when the test's shell ends, however it ends;
# the commands run in reverse order of registration, so what was started
# last is stopped first.

if [[ -z ${onExitLoaded:-} ]]; then
  onExitLoaded=1
  onExitCommands=()

  OnExit() {
    onExitCommands+=("$(printf '%q ' "$@")")
  }

  RunOnExit() {
    local status=$? i
    trap - EXIT
    for ((i = ${#onExitCommands[@]} - 1; i >= 0; i--)); do
      eval "${onExitCommands[i]}" || true
    done
    exit "$status"
  }

  trap RunOnExit EXIT
  # A signal ends the shell without EXIT running unless it is turned into an exit.
  trap 'exit 130' INT
  trap 'exit 143' TERM
fi
