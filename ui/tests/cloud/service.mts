// The local cloud service for Vitest node-environment tests: a fresh PostgreSQL cluster in a
// temporary folder and vantory-cloud on a free port with its test routes on, started through
// scripts/cloud-service.sh. The binary comes from the build (build/test/vantory-cloud), or from
// VANTORY_CLOUD_BIN.
//
//   const cloud = await startCloudService();
//   const client = createClient(cloud.url, cloud.key, { auth: { persistSession: false } });
//   const code = await cloud.lastCode('a@example.com');
//   await cloud.stop();
import { execFile } from 'node:child_process';
import { afterAll, beforeAll, beforeEach } from 'vitest';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
// From the file's own path: a jsdom test's global URL does not resolve file addresses.
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const script = join(root, 'scripts/cloud-service.sh');

export const PUBLISHABLE_KEY = 'vantory-local-publishable-key';

export interface Mail {
  id: number;
  to: string;
  kind: string;
  subject: string;
  body: string;
  code: string | null;
  created_at: string;
}

export interface LoggedRequest {
  method: string;
  path: string;
  query: string;
  prefer: string;
  status: number;
  rows: number | null;
}

export interface CloudService {
  url: string;
  key: string;
  /** POST/GET/DELETE on a test route under /test/v1; answers the parsed JSON. */
  test<T = unknown>(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown): Promise<T>;
  mailbox(email?: string): Promise<Mail[]>;
  lastCode(email: string): Promise<string | null>;
  createUser(user: {
    email: string;
    password?: string;
    display_name?: string;
    user_metadata?: Record<string, unknown>;
    created_at?: string;
    confirmed?: boolean;
  }): Promise<{ user: { id: string; email: string } }>;
  requests(): Promise<LoggedRequest[]>;
  /** Runs SQL as the database owner (no row-level security); rows as arrays of text. */
  sql(query: string): Promise<string[][]>;
  /** Stops the service (not its cluster) and starts it again on the same database; `url` follows. */
  restart(): Promise<void>;
  stop(): Promise<void>;
}

export async function startCloudService(): Promise<CloudService> {
  const binary = process.env.VANTORY_CLOUD_BIN ?? join(root, 'build/test/vantory-cloud');
  const dir = mkdtempSync(join(tmpdir(), 'vantory-cloud-'));
  let url: string;
  const start = async () => {
    const { stdout } = await run(script, [
      'start', dir, '--port', '0', '--test-routes', '--fast', '--binary', binary, '--key', PUBLISHABLE_KEY,
    ]);
    const match = /listening on (http:\/\/\S+)/.exec(stdout);
    if (!match) throw new Error(`the cloud service did not start: ${stdout}`);
    url = match[1];
  };
  try {
    await start();
  } catch (error) {
    await run(script, ['stop', dir]).catch(() => undefined);
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }

  const test = async <T>(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown): Promise<T> => {
    const res = await fetch(`${url}/test/v1${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${text}`);
    return (text ? JSON.parse(text) : null) as T;
  };
  const mailbox = (email?: string) =>
    test<Mail[]>('GET', `/mailbox${email ? `?email=${encodeURIComponent(email)}` : ''}`);

  return {
    get url() {
      return url;
    },
    key: PUBLISHABLE_KEY,
    test,
    mailbox,
    async lastCode(email) {
      const withCode = (await mailbox(email)).filter((m) => m.code);
      return withCode.length ? withCode[withCode.length - 1].code : null;
    },
    createUser: (user) => test('POST', '/users', user),
    requests: () => test<LoggedRequest[]>('GET', '/requests'),
    async sql(query) {
      const psql = ['psql', '-h', join(dir, 'run'), '-U', 'postgres', '-d', 'vantory', '-AtX', '-F', '\t',
        '-v', 'ON_ERROR_STOP=1', '-c', query];
      const argv = process.getuid?.() === 0 ? ['runuser', '-u', 'postgres', '--', ...psql] : psql;
      const { stdout } = await run(argv[0], argv.slice(1));
      return stdout.split('\n').filter((line) => line !== '').map((line) => line.split('\t'));
    },
    async restart() {
      await run(script, ['stop-service', dir]);
      await start();
    },
    async stop() {
      await run(script, ['stop', dir]).catch(() => undefined);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/**
 * The service for one file's tests (when `start`): started before them and stopped after, reset
 * before each test with its faults cleared. Answers the running service, to be read inside a test.
 */
export function fileService(start = true): () => CloudService {
  let service: CloudService | undefined;
  beforeAll(async () => {
    if (start) service = await startCloudService();
  });
  afterAll(async () => {
    await service?.stop();
  });
  beforeEach(async () => {
    await service?.test('POST', '/reset');
    await service?.test('DELETE', '/faults');
  });
  return () => {
    if (!service) throw new Error('no cloud service is running for this file');
    return service;
  };
}
