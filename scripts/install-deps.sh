#!/usr/bin/env bash
# Installs the Debian packages that one use of the tree needs, when some are
# missing. Uses sudo when not run as root, and waits for another package
# manager to let go of its lock rather than failing at once.
#
#   scripts/install-deps.sh SET...
#
#   build   building and running the program (make demo)
#   test    the tests and everything they run (make test)
#   bench   the benchmarks and their scripts (bench/*.sh)
#   ci      all of these, and the clang, sanitizer, fuzz and 32-bit builds (.ci/run)
#
# The i386 architecture is added to dpkg only for the set ci.
set -euo pipefail

build=(
  cmake make ninja-build g++ binutils pkg-config
  libcli11-dev libncurses-dev libutf8proc-dev nlohmann-json3-dev
  # the desktop window front end (view --window)
  libgtk-4-dev
)
test=(
  "${build[@]}"
  libgtest-dev libgmock-dev googletest
  # make test builds the benchmarks beside the tests
  libbenchmark-dev
  # the terminal tests run the viewer in a tmux pane
  tmux
  # the desktop window's tests: a virtual X server driven as a reader, the
  # fonts their pictures are drawn with pinned
  xvfb xauth xdotool xclip fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji
  # and on Wayland: a headless compositor, its virtual keyboard, its
  # screenshots and its clipboard
  sway wtype grim wl-clipboard
  # man pages, completions, the Debian package and its check
  scdoc man-db bash-completion zsh dpkg-dev file lintian
  # the editors that drive errtxt lsp in its tests
  neovim emacs-nox elpa-eglot
)
bench=(
  "${build[@]}"
  libbenchmark-dev hyperfine ripgrep time valgrind python3 mawk gawk
  # the desktop window's benchmark runs it on a virtual X server
  xvfb xauth xdotool
)
ci=(
  "${test[@]}" "${bench[@]}"
  # the clang build, its sanitizers and the fuzz targets; the format check
  clang libclang-rt-14-dev llvm-14 clang-format
  # the 32-bit build: multilib, and Debian's i386 packages where no lib32 one exists
  g++-multilib lib32ncurses-dev libutf8proc-dev:i386
)

if [[ $# -eq 0 ]]; then
  echo "usage: $0 build|test|bench|ci..." >&2
  exit 2
fi
packages=()
for set in "$@"; do
  case $set in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    ci) packages+=("${ci[@]}") ;;
    *)
      echo "$0: '$set' is not a set; the sets are build, test, bench, ci" >&2
      exit 2
      ;;
  esac
done

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

# The i386 packages need the architecture known to dpkg (an update follows).
add_i386=0
for p in "${packages[@]}"; do
  if [[ $p == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then add_i386=1; fi
done

# A name without an architecture means the machine's own (or all): with
# i386 packages beside, dpkg-query lists one line per installed architecture.
native=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  wanted="($native|all)"
  [[ $p == *:* ]] && wanted=${p#*:}
  dpkg-query -W -f='${Status} ${Architecture}\n' "${p%%:*}" 2>/dev/null \
    | grep -Eqx "install ok installed $wanted" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "errtxt: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg (an unattended upgrade, a second terminal) may hold the
# lock for a while: wait up to ten minutes for it.
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ((add_i386)); then "${sudo[@]}" dpkg --add-architecture i386; fi
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
