// Drives vantory-host, the backend without windows, over its JSON-lines
// protocol, and offers it to the interface as the desktop shell's bridge.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

/** The test build's host (run from ui/), or VANTORY_HOST. */
export const HOST_PATH = process.env.VANTORY_HOST || resolve(process.cwd(), '..', 'build', 'test', 'vantory-host');
export const hostAvailable = () => existsSync(HOST_PATH);

/** A data folder of its own, for runs that restart the host on the same data. */
export const makeDataDir = () => mkdtempSync(join(tmpdir(), 'vantory-ui-host-'));
export const removeDataDir = (dir) => rmSync(dir, { recursive: true, force: true });

/** `dataDir` runs the host on an existing data folder (a restart), which close() then keeps. */
export async function startHost(hostPath = HOST_PATH, { label = 'main', dataDir: reuse } = {}) {
  const dataDir = reuse ?? mkdtempSync(join(tmpdir(), 'vantory-ui-host-'));
  const child = spawn(hostPath, [], { env: { ...process.env, LOCALAPPDATA: dataDir }, stdio: ['pipe', 'pipe', 'pipe'] });
  const pending = new Map();
  const events = [];
  const listeners = new Map();
  let stderr = '';
  let nextId = 1;
  child.stderr.on('data', (chunk) => (stderr += chunk));
  let end = '';
  const exited = new Promise((done) => {
    child.on('exit', (code, signal) => {
      end = signal ? `by ${signal}` : `with code ${code}`;
      done(code);
    });
    child.on('error', (err) => {
      stderr += String(err);
      done(null);
    });
  });
  createInterface({ input: child.stdout }).on('line', (line) => {
    const msg = JSON.parse(line);
    if (msg.event !== undefined) {
      events.push(msg);
      for (const handler of listeners.get(msg.event) ?? []) handler(msg.payload);
      return;
    }
    const call = pending.get(msg.id);
    if (!call) return;
    pending.delete(msg.id);
    if ('err' in msg) call.reject(new Error(msg.err));
    else call.resolve(msg.ok);
  });
  exited.then(() => {
    for (const call of pending.values()) call.reject(new Error(`vantory-host exited ${end}: ${stderr.slice(-2000)}`));
    pending.clear();
  });

  const bridge = {
    label,
    invoke(cmd, args) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        child.stdin.write(`${JSON.stringify({ id, cmd, args: args ?? {}, window: label })}\n`);
      });
    },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event)?.delete(handler);
    },
    emit() {},
    emitTo() {},
  };

  return {
    bridge,
    events,
    stderr: () => stderr,
    /** Resolves once no call has been outstanding for a few turns of the event loop. */
    async drained() {
      for (let quiet = 0; quiet < 3; ) {
        await new Promise((r) => setTimeout(r, 0));
        quiet = pending.size === 0 ? quiet + 1 : 0;
      }
    },
    dataDir,
    async close() {
      child.stdin.end();
      const code = await exited;
      if (!reuse) rmSync(dataDir, { recursive: true, force: true });
      return code;
    },
  };
}
