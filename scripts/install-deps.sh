#!/usr/bin/env bash
# Installs the Debian packages that building and testing errtxt need, when
# some are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make ninja-build g++ clang binutils pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcli11-dev libncurses-dev libutf8proc-dev nlohmann-json3-dev
  tmux
  # the 32-bit build: multilib, and Debian's i386 packages where no lib32 one exists
  g++-multilib lib32ncurses-dev libutf8proc-dev:i386
  # the sanitizers with clang, the tools of the benchmarks and the checks
  libclang-rt-14-dev llvm-14 clang-format valgrind hyperfine ripgrep time
  # man pages, completions, the Debian package
  scdoc man-db bash-completion zsh dpkg-dev file
)

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

# The i386 packages need the architecture known to dpkg (an update follows).
add_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then add_i386=1; fi

# A name without an architecture means the machine's own (or all): with
# i386 packages beside, dpkg-query lists one line per installed architecture.
native=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
  wanted="($native|all)"
  [[ $p == *:* ]] && wanted=${p#*:}
  dpkg-query -W -f='${Status} ${Architecture}\n' "${p%%:*}" 2>/dev/null \
    | grep -Eqx "install ok installed $wanted" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "errtxt: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ((add_i386)); then "${sudo[@]}" dpkg --add-architecture i386; fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
