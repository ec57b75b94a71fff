// The readers of declared record replies, through invoke as a module calls it.
import ts from 'typescript';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { invoke } from './bridge';
import { REPLY_READERS } from './replies';

const SHORTCUT = { wanted: true, registered: false, acceleratorLabel: 'Ctrl+Alt+Shift+L', error: 'grab failed' };

describe('a declared record reply', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it.each([
    ['get_mic_activity_status', { enabled: true, supported: true }, { enabled: true, supported: true }],
    ['get_global_shortcut_status', SHORTCUT, SHORTCUT],
    ['get_global_shortcut_status', { ...SHORTCUT, error: null }, { ...SHORTCUT, error: null }],
    // A key the interface does not declare is left behind.
    ['set_global_shortcut_enabled', { ...SHORTCUT, extra: 1 }, SHORTCUT],
  ] as const)('%s answers the record read from %j', async (cmd, reply, read) => {
    fake.handlers.set(cmd, () => reply);
    const args = cmd.startsWith('set_') ? { enabled: true } : {};
    expect(await (invoke as (c: string, a: object) => Promise<unknown>)(cmd, args)).toEqual(read);
  });

  it.each([
    ['get_mic_activity_status', null, 'get_mic_activity_status answered null, not a record'],
    ['get_mic_activity_status', [], 'get_mic_activity_status answered a list, not a record'],
    ['get_mic_activity_status', { enabled: true }, 'get_mic_activity_status answered a record whose supported is missing'],
    ['set_mic_activity_enabled', { enabled: 'yes', supported: true }, 'set_mic_activity_enabled answered a record whose enabled is a string'],
    ['get_global_shortcut_status', { ...SHORTCUT, error: 3 }, 'get_global_shortcut_status answered a record whose error is a number'],
    ['get_global_shortcut_status', 'ok', 'get_global_shortcut_status answered a string, not a record'],
  ] as const)('%s fails on the reply %j, naming what differs', async (cmd, reply, message) => {
    fake.handlers.set(cmd, () => reply);
    const args = cmd.startsWith('set_') ? { enabled: true } : {};
    await expect((invoke as (c: string, a: object) => Promise<unknown>)(cmd, args)).rejects.toThrow(message);
  });

  it('leaves a reply with no reader as it came', async () => {
    const row = { id: 'p1', anything: [1, 2] };
    fake.handlers.set('get_user', () => row);
    expect(await invoke('get_user', { id: 'p1' })).toBe(row);
  });
});

describe('the readers', () => {
  // Vitest runs in ui/; the compiler's own file access serves, as in commands.test.ts.
  function recordResults(): string[] {
    const text = ts.sys.readFile(`${ts.sys.getCurrentDirectory()}/src/kit/shell/commands.ts`);
    if (text === undefined) throw new Error('cannot read commands.ts');
    const file = ts.createSourceFile('commands.ts', text, ts.ScriptTarget.Latest, true);
    const records = new Set(file.statements.filter(ts.isInterfaceDeclaration).map((s) => s.name.text));
    const commands = file.statements.find((s): s is ts.InterfaceDeclaration => ts.isInterfaceDeclaration(s) && s.name.text === 'Commands')!;
    const out: string[] = [];
    for (const member of commands.members) {
      if (!ts.isPropertySignature(member) || !member.type || !ts.isTypeLiteralNode(member.type)) continue;
      const result = member.type.members.find((m): m is ts.PropertySignature => ts.isPropertySignature(m) && m.name.getText() === 'result');
      const names = result?.type?.getText().split(/[^\w]+/) ?? [];
      if (names.some((n) => records.has(n))) out.push(member.name.getText());
    }
    return out.sort();
  }

  it('are one for each command whose result is a record declared by its keys', () => {
    expect(recordResults()).toEqual(Object.keys(REPLY_READERS).sort());
  });
});
