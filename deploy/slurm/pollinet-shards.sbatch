#!/bin/bash
# One list split over a Slurm job array: task i runs shard i/N, N being the array's size. The
# array must be numbered 0 to N-1, and OUT must be on a file system every node sees. A task that
# is requeued (a node lost, a pre-emption) goes on from its state journal.
#
#   job=$(sbatch --parsable deploy/slurm/pollinet-shards.sbatch list.csv out)
#   sbatch --dependency=afterany:$job --wrap \
#       'pollinet-run merge --list list.csv out/shard-*.jsonl > out/all.jsonl'
#
# SETTINGS names the settings file (settings.ini by default); RUNNER the runner (pollinet-run).
#SBATCH --job-name=pollinet
#SBATCH --array=0-7
#SBATCH --cpus-per-task=2
#SBATCH --requeue
#SBATCH --output=slurm-%A_%a.log
set -u
list=${1:?give the list file}
out=${2:-out}
shards=${SLURM_ARRAY_TASK_COUNT:?run this with sbatch --array}
index=${SLURM_ARRAY_TASK_ID}
mkdir -p "$out"
# Slurm signals every process of a task it cancels or requeues. Had this script ended at once, the
# runner would go on outside the task, where Slurm no longer tracks or kills it, beside the task
# started again (whose runner then finds the journal locked). So the script outlives the runner.
trap : TERM
"${RUNNER:-pollinet-run}" --settings "${SETTINGS:-settings.ini}" --threads 32 --retries 2 \
  --retry-failed off --shard "$index/$shards" \
  --jsonl "$out/shard-$index.jsonl" --state "$out/shard-$index.state" "$list"
status=$?
# 1: some items FAILED, which their JSON lines tell; the shard itself is done.
[ "$status" -le 1 ]
