#!/usr/bin/env bash
# One list split over a handful of machines with GNU parallel over ssh: one shard per job, the
# list and the settings sent along, each shard's JSON lines brought back, then merged.
#
#   HOSTS=alice@box1,box2 SHARDS=4 bash deploy/parallel/run-shards.sh list.csv out --threads 32
#
# writes out/shard-0.jsonl ... out/shard-3.jsonl and out/merged.jsonl (in list order), and exits
# with merge's status: 0 when every position of the list came back. Arguments after the output
# folder go to every runner. HOSTS is parallel's --sshlogin (":" alone, the default, is this
# machine); each needs pollinet-run (RUNNER names it otherwise) and rsync. ssh takes its options
# from ~/.ssh/config, or from PARALLEL_SSH ("ssh -F my_config"). JOBS_PER_HOST (1)
# shards run at once on each; SETTINGS is the settings file every runner uses (empty settings
# when not given, so that no machine's own settings change the run). SHARD_INDEXES runs only
# these shards, as "1 3" to run again those a lost machine did not bring back.
set -euo pipefail

list=$(realpath "${1:?give the list file}")
out=${2:?give the output folder}
shift 2
shards=${SHARDS:-4}
runner=${RUNNER:-pollinet-run}
read -r -a indexes <<<"${SHARD_INDEXES:-$(seq -s ' ' 0 $((shards - 1)))}"

mkdir -p "$out"
settings=$(realpath "${SETTINGS:-/dev/null}")
cd "$out"
# The files every job needs, under names relative to its working directory here and there.
cp "$list" list.csv
cp "$settings" settings.ini

hosts=${HOSTS:-:}
transfer=()
if [ "$hosts" != ":" ]; then
  # A working folder of this run's own on each machine (in the login's home), where the list and
  # settings go once per machine; removed with them once the shards are back. (parallel's fresh
  # folder per job, --workdir ..., takes no relative base files.)
  transfer=(--workdir "pollinet-shards.$(hostname).$$" --basefile list.csv --basefile settings.ini
    --return 'shard-{}.jsonl' --cleanup)
fi
status=0
parallel --will-cite -q --sshlogin "$hosts" --jobs "${JOBS_PER_HOST:-1}" "${transfer[@]}" \
  "$runner" --settings settings.ini --shard "{}/$shards" --jsonl 'shard-{}.jsonl' "$@" list.csv \
  ::: "${indexes[@]}" >/dev/null || status=$?
# A runner's status 1 means some of its items FAILED; merge tells whether every one came back.
[ "$status" -eq 0 ] || echo "run-shards: $status shards ended with a failure status" >&2

merge=()
for ((i = 0; i < shards; i++)); do
  [ -f "shard-$i.jsonl" ] && merge+=("shard-$i.jsonl")
done
"$runner" merge --list list.csv "${merge[@]}" >merged.jsonl
