#!/usr/bin/env bash
# Runs a command inside a small Debian machine emulated by QEMU, where 32-bit
# Wine runs: for machines whose kernel does not run 32-bit x86 code.
#
# usage: wine32-vm.sh setup
#        wine32-vm.sh run [--local FOLDER]... COMMAND [ARG...]
#        wine32-vm.sh cpus
#
# setup makes the machine unless it is made already: a Debian root of this
# machine's own release, from this machine's own package source (debootstrap),
# holding the Debian kernel, wine32:i386 and ctest, on a disk image, with a
# 32-bit Wine prefix made in a first boot.  It is made once per machine, not
# per work tree: it is kept in the user's cache folder,
# ${XDG_CACHE_HOME:-~/.cache}/vetrel/wine32-vm/KEY/, where KEY is a hash of what
# makes it (the functions below that make it, the release and the package
# source), so that every work tree and clone on this machine with the same
# making boots the same one, and a change to the making makes a new one
# beside it.  It is made under a lock in a folder of its own and renamed into
# place when whole: two runs at once make it once, and a run never boots half
# a machine.  A machine of another key that no run has used for a week is
# removed when a new one is made; rm -rf that cache folder removes them all.
#
# run (which sets up first if needed) boots the machine and runs COMMAND there
# as root, in the current folder, which must lie inside this work tree: the
# work tree is shared with the machine at its own path, so the build folders,
# CTest's files and the paths inside them are the same on both sides, and
# what the command writes there comes back.  The guest's output is shown as it
# comes; the exit status is the command's.  The machine's disk is thrown away
# after each run (-snapshot; QEMU keeps what the guest writes in a temporary
# file of its own): every run starts from the same clean machine, and a run
# only reads the machine's folder, so that runs from several work trees may
# boot it at the same time.  What a run writes (its job script and status)
# goes to the work tree's build/ folder.
# Exported GTEST_* variables are passed to the command.  Each --local folder
# (inside the work tree) is copied into the machine's memory and seen there
# at its own path, so that the programs run from it are not read through the
# share by every Wine process that maps them.
#
# cpus prints the number of processors the machine gets.
#
# Settings: VETREL_VM_CPUS (default: all processors, at most 8), VETREL_VM_MEMORY
# in MiB (default 1024 + 512 per processor).  KVM is used where /dev/kvm is
# open to us and boots the machine's kernel (a probe at each boot, of at most
# 30 seconds), else QEMU's own emulation (TCG), which is what makes a run slow.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-${HOME:?}/.cache}/vetrel/wine32-vm
# The machine's folder, once setup has chosen it (and the folder it is being
# made in, while it is).
vm=

usage() {
  echo "usage: wine32-vm.sh setup | run [--local FOLDER]... COMMAND [ARG...] | cpus" >&2
  exit 2
}

# Two processors by default: runs with eight sometimes stalled for good under
# the software emulation, with two none has.
cpus=${VETREL_VM_CPUS:-$(nproc)}
if [ -z "${VETREL_VM_CPUS:-}" ] && [ "$cpus" -gt 2 ]; then cpus=2; fi
memory=${VETREL_VM_MEMORY:-$((1024 + 512 * cpus))}
# Inside the guest: where the work tree's share is mounted, and the Wine prefix.
guest_share=/mnt/share
guest_prefix=/root/wineprefix

# The release and the package source of this machine, for the guest.
release() { . /etc/os-release && echo "$VERSION_CODENAME"; }
mirror() {
  local codename=$1
  {
    # One-line sources: "deb [options] URI SUITE COMPONENT..."
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) \([^ ]*\) .*$/\2 \3/p' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    # deb822 sources: a stanza's URIs, one line per suite.
    awk 'tolower($1) == "uris:" { uris = $2 } tolower($1) == "suites:" { for (i = 2; i <= NF; i++) suites = suites " " $i }
         tolower($1) == "types:" { deb = / deb( |$)/ }
         /^$/ { if (deb) { n = split(suites, s, " "); for (i = 1; i <= n; i++) print uris, s[i] } uris = ""; suites = ""; deb = 0 }
         END { if (deb) { n = split(suites, s, " "); for (i = 1; i <= n; i++) print uris, s[i] } }' \
      /etc/apt/sources.list.d/*.sources 2>/dev/null
  } | awk -v codename="$codename" '$2 == codename { print $1; exit }'
}

# PID 1 of the guest: brings up what the command needs (the loopback
# interface: the socket tests talk over 127.0.0.1), mounts the share, runs the
# job it names, writes the job's status beside it and powers off.  Writes are
# flushed before, because the power goes off at once.
guest_init() {
  cat <<'INIT'
#!/bin/sh
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
# The initrd hands over /proc, /sys and /dev mounted.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
ip link set lo up
job=$(sed -n 's/^.* vetrel.job=\([^ ]*\).*$/\1/p' /proc/cmdline)
modprobe 9pnet_virtio
mkdir -p /mnt/share
if mount -t 9p -o trans=virtio,version=9p2000.L,cache=loose,msize=524288 share /mnt/share; then
  status=0
  bash "/mnt/share/$job" </dev/null || status=$?
  echo "$status" >"/mnt/share/$job.status"
fi
sync
umount -a -t 9p 2>/dev/null
sync
echo o >/proc/sysrq-trigger
sleep 60
INIT
}

# Without SMAP: with it, the guest kernel oopses on the 32-bit iret that
# every wine32 start makes under this emulation.
cpu=(-cpu max,-smap)

# True when KVM is open to us and boots the machine's kernel.  Under nested
# virtualisation it has been seen to hang the kernel before its first line,
# for good.  The probe boots the kernel without a root disk: it panics at
# once and, with -no-reboot, QEMU ends.
kvm_boots() {
  [ -w /dev/kvm ] || return 1
  if timeout 30 qemu-system-x86_64 -nodefaults -no-user-config -display none -no-reboot \
    -accel kvm "${cpu[@]}" -m 512 -kernel "$vm/vmlinuz" -append "console=ttyS0 panic=-1" \
    -serial null </dev/null >/dev/null 2>&1; then
    return 0
  fi
  echo "wine32-vm: KVM does not boot the machine here: QEMU's own emulation instead" >&2
  return 1
}

# Boots the machine once with a job script (standard input) and returns its
# status.  KEEP is yes to keep what the job changes on the disk, else no.
# The job lies in a folder of this run in the work tree's build/, which the
# guest sees through the share.
boot() {
  local keep=$1
  mkdir -p "$root/build"
  local scratch
  scratch=$(mktemp -d "$root/build/wine32-vm-run.XXXXXX")
  local job=$scratch/job.sh
  cat >"$job"
  local accel=(-accel tcg,thread=multi)
  if kvm_boots; then accel=(-accel kvm); fi
  local disk=(-drive "file=$vm/disk.img,format=raw,if=virtio,cache=unsafe")
  if [ "$keep" = no ]; then disk+=(-snapshot); fi
  qemu-system-x86_64 -nodefaults -no-user-config -display none -no-reboot \
    "${accel[@]}" "${cpu[@]}" -smp "$cpus" -m "$memory" \
    -kernel "$vm/vmlinuz" -initrd "$vm/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 loglevel=5 panic=-1 mitigations=off init=/sbin/vetrel-vm-init vetrel.job=${job#"$root"/}" \
    "${disk[@]}" \
    -virtfs "local,path=$root,mount_tag=share,security_model=none,id=share" \
    -serial stdio </dev/null || true
  local status=1
  if [ -f "$job.status" ]; then
    status=$(cat "$job.status")
  else
    echo "wine32-vm: the machine stopped before the job ended" >&2
  fi
  rm -rf "$scratch"
  return "$status"
}

# Everything that makes the machine, in the folder $vm names: its text, with
# guest_init's, mirror's and release's, is in the machine's key.
make_machine() {
  local codename source
  codename=$(release)
  source=$(mirror "$codename")
  if [ -z "$source" ]; then
    echo "wine32-vm: no package source for $codename in /etc/apt" >&2
    return 1
  fi
  "$root/scripts/ensure-packages.sh" qemu-system-x86 debootstrap e2fsprogs
  echo "wine32-vm: debootstrap $codename from $source"
  debootstrap --variant=minbase "$codename" "$vm/root" "$source" >"$vm/debootstrap.log" 2>&1 || {
    tail -20 "$vm/debootstrap.log" >&2
    return 1
  }
  lap "debootstrap"
  chroot "$vm/root" dpkg --add-architecture i386
  # The initrd needs only what mounts the root disk: made with all the
  # kernel's drivers, it takes minutes to make and seconds to load.
  mkdir -p "$vm/root/etc/initramfs-tools/conf.d"
  echo 'MODULES=list' >"$vm/root/etc/initramfs-tools/conf.d/vetrel"
  printf '%s\n' virtio_pci virtio_blk ext4 >"$vm/root/etc/initramfs-tools/modules"
  echo "wine32-vm: packages"
  mount -t proc proc "$vm/root/proc"
  local status=0
  chroot "$vm/root" sh -c 'export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq &&
    apt-get install -y -qq --no-install-recommends linux-image-amd64 kmod iproute2 cmake wine wine32:i386 &&
    apt-get clean' >"$vm/packages.log" 2>&1 || status=$?
  umount "$vm/root/proc"
  if [ $status -ne 0 ]; then
    tail -20 "$vm/packages.log" >&2
    return 1
  fi
  rm -rf "$vm/root/var/lib/apt/lists/"*
  lap "packages"
  guest_init >"$vm/root/sbin/vetrel-vm-init"
  chmod 755 "$vm/root/sbin/vetrel-vm-init"
  cp "$(ls "$vm"/root/boot/vmlinuz-* | sort -V | tail -1)" "$vm/vmlinuz"
  cp "$(ls "$vm"/root/boot/initrd.img-* | sort -V | tail -1)" "$vm/initrd.img"
  # Room for the Wine prefix and the tests' temporary files beside the system.
  local size
  size=$(du -sm "$vm/root" | cut -f1)
  mkfs.ext4 -q -F -L vetrel -d "$vm/root" "$vm/disk.img" "$((size + 2048))M"
  rm -rf --one-file-system "$vm/root"
  lap "disk image"
  # The first start of a Wine prefix takes long: made here, once, without
  # the Mono and Gecko installers, as wine-run.sh runs Wine.
  boot yes <<JOB
export WINEPREFIX=$guest_prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
wine wineboot --init
wineserver --wait
test -f $guest_prefix/system.reg
JOB
  lap "first boot: Wine prefix"
}

timings=()
started=$SECONDS
lap() {
  timings+=("$(printf '%-30s %5ds' "$1" $((SECONDS - started)))")
  started=$SECONDS
}

# The key of the machine this script makes here: everything that makes it.
machine_key() {
  local codename
  codename=$(release)
  {
    declare -f make_machine guest_init mirror release
    echo "$codename $(mirror "$codename")"
  } | sha256sum | cut -c1-16
}

machine_made() {
  [ -f "$1/vmlinuz" ] && [ -f "$1/initrd.img" ] && [ -f "$1/disk.img" ]
}

# Removes a machine's folder, or one a making left; a making stopped midway
# may leave the chroot's /proc (or debootstrap's mounts) mounted in it.
discard() {
  local mount
  awk -v under="$1/" 'index($2, under) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r mount; do umount "$mount" 2>/dev/null || umount -l "$mount" || true; done
  rm -rf --one-file-system "$1"
}

# Machines of other keys (made by other versions of this script) that no run
# has used for a week, and what their makings left.  One in use, or in the
# making, holds its lock and stays.  Not at once: two work trees that make
# machines of two keys in turn would else make each other's again and again.
remove_unused() {
  local lock other
  for lock in "$cache"/*.lock; do
    other=${lock%.lock}
    if [ "$other" = "$vm" ] || [ -z "$(find "$lock" -mtime +6)" ]; then continue; fi
    (
      flock -n 9 || exit 0
      if [ -z "$(find "$lock" -mtime +6)" ]; then exit 0; fi
      echo "wine32-vm: removing $other, which no run has used for a week"
      for folder in "$other" "$other".making.*; do
        if [ -e "$folder" ]; then discard "$folder"; fi
      done
      rm -f "$lock"
    ) 9<"$lock" || echo "wine32-vm: could not remove all of $other" >&2
  done
}

# Makes the machine in a folder of its own and renames it into place: called
# with the machine's lock held.
make_in_place() {
  local folder
  for folder in "$vm".making.* "$vm"; do
    if [ -e "$folder" ]; then discard "$folder"; fi
  done
  local final=$vm
  vm=$(mktemp -d "$final.making.XXXXXX")
  trap 'discard "$vm"' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  echo "wine32-vm: making the machine in $final (once on this machine)"
  make_machine
  mv -T "$vm" "$final"
  trap - EXIT TERM INT
  vm=$final
  echo "wine32-vm: machine made"
  printf '  %s\n' "${timings[@]}"
  remove_unused
}

# Chooses the machine and makes it if it is not made yet.  Holds its lock
# until the script ends: shared, for the run's boot, so that runs from
# several work trees boot it at the same time; only its making holds the
# lock alone (and then looks again: another run may have made it meanwhile).
setup() {
  "$root/scripts/ensure-packages.sh" qemu-system-x86
  mkdir -p "$cache"
  vm=$cache/$(machine_key)
  exec 8>>"$vm.lock"
  flock -s 8
  if ! machine_made "$vm"; then
    flock 8
    if ! machine_made "$vm"; then make_in_place; fi
    flock -s 8
  fi
  echo "wine32-vm: the machine made in $vm" >&2
  # The lock's time is the machine's last use, for remove_unused.
  touch "$vm.lock"
}

inside_work_tree() {
  case "$1/" in "$root"/*) ;; *)
    echo "wine32-vm: $1 is not inside $root" >&2
    exit 2
    ;;
  esac
}

run() {
  local locals=()
  while [ "${1:-}" = --local ]; do
    [ $# -ge 3 ] || usage
    locals+=("$(cd "$2" && pwd)")
    inside_work_tree "${locals[-1]}"
    shift 2
  done
  inside_work_tree "$PWD"
  setup
  local name i
  {
    printf 'mkdir -p %q && mount --bind %q %q\n' "$root" "$guest_share" "$root"
    for i in "${!locals[@]}"; do
      printf 'mkdir -p /tmp/local%d && cp -a %q/. /tmp/local%d/ && mount --bind /tmp/local%d %q\n' \
        "$i" "${locals[$i]}" "$i" "$i" "${locals[$i]}"
    done
    printf 'cd %q\n' "$PWD"
    printf 'export VETREL_WINEPREFIX=%q\n' "$guest_prefix"
    for name in $(compgen -e | grep '^GTEST_' || true); do
      printf 'export %s=%q\n' "$name" "${!name}"
    done
    printf '%q ' "$@"
    echo
  } | boot no
}

case "${1:-}" in
  setup) [ $# -eq 1 ] || usage; setup ;;
  run) shift; [ $# -gt 0 ] || usage; run "$@" ;;
  cpus) [ $# -eq 1 ] || usage; echo "$cpus" ;;
  *) usage ;;
esac
