#!/usr/bin/env bash
# The README's set-up figures, measured: on a minimal Debian 12 root made here, how many
# packages `./run` and `./test` install, the download and the space they take, as apt-get
# would install them (a simulation: nothing is installed). As root; the root is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: it makes a minimal Debian root with mmdebstrap" >&2; exit 1; }
work=$(mktemp -d /var/tmp/talvo-package-figures.XXXXXX)
trap 'rm -rf "$work"' EXIT
unshare --mount --propagation private -- \
  mmdebstrap --quiet --variant=minbase --mode=root --skip=chroot/mount/dev,chroot/mount/sys bookworm "$work/root"
cp -L /etc/resolv.conf "$work/root/etc/resolv.conf"
chroot "$work/root" apt-get update -qq >/dev/null
for purpose in build test; do
  packages=$(TALVO_LIST_ONLY=1 scripts/ensure-packages.sh "$purpose")
  # shellcheck disable=SC2086
  plan=$(chroot "$work/root" apt-get install -s --no-install-recommends $packages git ca-certificates 2>/dev/null)
  count=$(grep -c '^Inst ' <<<"$plan")
  # shellcheck disable=SC2086
  sizes=$(chroot "$work/root" apt-get install --no-install-recommends --assume-no $packages git ca-certificates 2>/dev/null |
          grep -E '^(Need to get|After this operation)' | tr '\n' ' ' || true)
  echo "$purpose (with git and ca-certificates): $count packages; $sizes"
done
