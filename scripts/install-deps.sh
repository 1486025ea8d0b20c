#!/usr/bin/env bash
# Installs the Debian packages that building and testing errtxt need, when
# some are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make ninja-build g++ clang binutils pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcli11-dev libncurses-dev libutf8proc-dev nlohmann-json3-dev
  tmux
  # the 32-bit build
  g++-multilib lib32ncurses-dev
  # the sanitizers with clang, the tools of the benchmarks and the checks
  libclang-rt-14-dev llvm-14 valgrind hyperfine ripgrep time
  # man pages, completions, the Debian package
  scdoc man-db bash-completion zsh dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "errtxt: installing ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
