// The CPU that a browser uses, all its processes together (the browser,
// its renderers, the GPU and utility processes), read from /proc: the share
// of one core over a span of time.
import fs from 'node:fs';

const TICKS_PER_SECOND = 100;  // USER_HZ, the unit of /proc's times on Linux

// User and system ticks of every process below root, root itself left out.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    // The command name is in parentheses and may hold spaces: fields follow the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name), ppid = Number(fields[1]);
    ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  let total = 0;
  const todo = [...(children.get(root) || [])];
  while (todo.length) {
    const pid = todo.pop();
    total += ticks.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

// The share of one core that the processes this one started (the browser
// that playwright launched) use over the next `seconds`.
export async function browserCpuShare(seconds) {
  const root = process.pid;
  const t0 = treeTicks(root), w0 = process.hrtime.bigint();
  await new Promise(r => setTimeout(r, seconds * 1000));
  const t1 = treeTicks(root), w1 = process.hrtime.bigint();
  return (t1 - t0) / TICKS_PER_SECOND / (Number(w1 - w0) / 1e9);
}

// The lowest share over `spans` spans of `seconds` each: what else runs on
// a shared machine, and the browser's own housekeeping, only ever add.
export async function quietestCpuShare(seconds, spans) {
  let lowest = Infinity;
  for (let i = 0; i < spans; i++) lowest = Math.min(lowest, await browserCpuShare(seconds));
  return lowest;
}
