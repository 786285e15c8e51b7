#!/usr/bin/env bash
# Proves the README's set-up on a brand-new system: a minimal Debian 12 root made with
# mmdebstrap, this commit cloned into it, and the README's ./test run there as root.
# Everything runs in a private mount and PID namespace: the root has its own /proc and
# its own /dev (a tmpfs with a few nodes made by mknod and a new devpts instance), never a
# bind of this machine's, and every mount ends with the namespace whatever happens.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

# The README's set-up, as a user types it on the fresh system: getting the code (its
# output kept in a log that is shown if it fails), then ./test, which reports for itself.
readonly get_the_code='apt-get update && apt-get install -y git ca-certificates
git clone /root/talvo.bundle talvo'

mount_own_devices() {  # root
  local root=$1
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount -t tmpfs -o nosuid,mode=0755,size=16m devices "$root/dev"
  local node
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o nosuid,nodev,mode=1777 shared-memory "$root/dev/shm"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
}

unmount_all_under() {  # root
  findmnt -rn -o TARGET | awk -v root="$1" 'index($0, root) == 1' | sort -r | xargs -r -n 1 umount -l
}

inside() {  # root: runs in the private namespaces
  local root=$1
  trap "status=\$?; unmount_all_under '$root'; exit \$status" EXIT
  mount --make-rprivate /
  # The root a mount of its own, as / is on any system: what runs inside may make its
  # own mounts private.
  mount --bind "$root" "$root"
  mount_own_devices "$root"
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    TERM=xterm DEBIAN_FRONTEND=noninteractive chroot "$root" /bin/bash -euc "cd /root
if ! { $get_the_code; } >/root/set-up.log 2>&1; then cat /root/set-up.log; exit 1; fi
cd talvo && ./test"
}

if [ "${1:-}" = --inside ]; then
  inside "$2"
  exit
fi

[ "$(id -u)" -eq 0 ] || { echo "the fresh-root test runs as root (it makes a root and mounts in it)" >&2; exit 1; }
work=$(mktemp -d /var/tmp/talvo-fresh-root.XXXXXX)
root=$work/root
cleanup() {
  # The mounts lived in namespaces that have ended; never remove a tree that still has one.
  if findmnt -rn -o TARGET | awk -v root="$work" 'index($0, root) == 1 { found = 1 } END { exit !found }'; then
    echo "mounts are left under $work: not removed" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

timed() {  # what it is, the command
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '%-28s done    %4d s\n' "$name" $((SECONDS - start))
}

# mmdebstrap's own mounts go into a private namespace too; its /dev nodes are made by mknod.
timed "a minimal Debian 12 root" unshare --mount --propagation private -- \
  mmdebstrap --quiet --variant=minbase --mode=root --skip=chroot/mount/dev,chroot/mount/sys bookworm "$root"
git bundle create --quiet "$root/root/talvo.bundle" HEAD
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The machine's network as it is, like its resolver: the authorities it adds to its trust
# (a proxy's), which ca-certificates takes in when the set-up installs it.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -L /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
# The run is bounded so a hang fails CI in time rather than running it over.
timed "the README's set-up there" timeout --kill-after=30 40m \
  unshare --mount --pid --fork --propagation private -- "$self" --inside "$root"
