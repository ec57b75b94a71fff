// commands.ts against the backend's command table: the same names, modes,
// argument keys and kinds, read from src/ipc/command_table.cpp itself.
import ts from 'typescript';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { invoke } from './bridge';

// Vitest runs in ui/; the paths are the repository's. The compiler's own file
// access serves, so the test needs no Node typings.
function read(path: string): string {
  const text = ts.sys.readFile(`${ts.sys.getCurrentDirectory()}/../${path}`);
  if (text === undefined) throw new Error(`cannot read ${path}`);
  return text;
}

interface Declared {
  mode: string;
  args: Record<string, string>;
}

// What commands.ts must write for each argument kind of src/ipc/arg_kind.h;
// the key carries "?" when the kind is optional.
const KIND_TYPES: Record<string, [type: string, optional: boolean]> = {
  Text: ['string', false],
  OptText: ['string | null', true],
  Int: ['number', false],
  OptInt: ['number | null', true],
  OptUint32: ['number | null', true],
  Uint64: ['number', false],
  OptNumber: ['number | null', true],
  Float32: ['number', false],
  Bool: ['boolean', false],
  OptBool: ['boolean | null', true],
  TextList: ['readonly string[]', false],
  AnyJson: ['unknown', false],
  OptJson: ['unknown', true],
  JsonList: ['readonly unknown[]', false],
  NotificationType: ['NotificationType', false],
};

/** The C++ table, as commands.ts should declare it. Fails when a row cannot be read. */
function tableCommands(): Record<string, Declared> {
  const header = read('src/ipc/command_table.h');
  const count = Number(/kCommandCount = (\d+);/.exec(header)?.[1]);
  const source = read('src/ipc/command_table.cpp');

  const kinds = [...read('src/ipc/arg_kind.h').matchAll(/^\s+(\w+),\s+\/\//gm)].map((m) => m[1]);
  expect(kinds.filter((k) => k !== 'Record').sort()).toEqual(Object.keys(KIND_TYPES).sort());

  const specs = new Map<string, Record<string, string>>();
  for (const [, name, body] of source.matchAll(/constexpr ArgSpec (a_\w+)\[\] = \{([\s\S]*?)\};/g)) {
    const entries = [...body.matchAll(/\{"(\w+)", K::(\w+)(?:, "(\w+)")?\}/g)];
    expect(entries.length, `every entry of ${name} is read`).toBe(body.split('{"').length - 1);
    const args: Record<string, string> = {};
    for (const [, key, kind, record] of entries) {
      if (kind === 'Record') args[key] = record;
      else {
        const [type, optional] = KIND_TYPES[kind] ?? [`unknown kind ${kind}`, false];
        args[optional ? `${key}?` : key] = type;
      }
    }
    specs.set(name, args);
  }

  const rows = /constexpr CommandSpec kCommands\[\] = \{([\s\S]*?)\n\};/.exec(source)?.[1] ?? '';
  const out: Record<string, Declared> = {};
  const found = [...rows.matchAll(/\{"(\w+)",\s*Mode::(\w+),\s*(a_\w+|\{\}),\s*"[^"]*"\s*\}/g)];
  for (const [, name, mode, spec] of found) {
    expect(spec === '{}' || specs.has(spec), `${name} names a declared argument list`).toBe(true);
    out[name] = { mode: mode.toLowerCase(), args: spec === '{}' ? {} : specs.get(spec)! };
  }
  expect(found.length, 'every row of kCommands is read').toBe(count);
  return out;
}

/** The interface `Commands` of commands.ts, read as source. */
function declaredCommands(): Record<string, Declared> {
  const file = ts.createSourceFile('commands.ts', read('ui/src/kit/shell/commands.ts'), ts.ScriptTarget.Latest, true);
  const commands = file.statements.find((s): s is ts.InterfaceDeclaration => ts.isInterfaceDeclaration(s) && s.name.text === 'Commands');
  expect(commands).toBeDefined();
  const out: Record<string, Declared> = {};
  for (const member of commands!.members) {
    if (!ts.isPropertySignature(member) || !member.type || !ts.isTypeLiteralNode(member.type)) throw new Error(`unreadable member ${member.getText()}`);
    const field = (name: string) =>
      member.type && ts.isTypeLiteralNode(member.type)
        ? member.type.members.find((m): m is ts.PropertySignature => ts.isPropertySignature(m) && m.name.getText() === name)?.type
        : undefined;
    const mode = field('mode');
    const argsType = field('args');
    const args: Record<string, string> = {};
    if (argsType && ts.isTypeLiteralNode(argsType)) {
      for (const arg of argsType.members) {
        if (!ts.isPropertySignature(arg) || !arg.type) throw new Error(`unreadable argument ${arg.getText()}`);
        args[`${arg.name.getText()}${arg.questionToken ? '?' : ''}`] = arg.type.getText();
      }
    } else {
      expect(argsType?.getText(), `${member.name.getText()} takes no arguments`).toBe('NoArgs');
    }
    expect(field('result'), `${member.name.getText()} declares its result`).toBeDefined();
    out[member.name.getText()] = { mode: mode ? mode.getText().replace(/'/g, '') : '', args };
  }
  return out;
}

describe('the interface declaration of the backend commands', () => {
  it('names every command of the table, with its mode and its argument keys and kinds', () => {
    expect(declaredCommands()).toEqual(tableCommands());
  });
});

describe('invoke', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it('passes the declared name and argument object to the bridge', async () => {
    fake.handlers.set('get_user', (args) => ({ id: args.id }));
    fake.handlers.set('get_projects_local', () => []);
    expect(await invoke('get_user', { id: 'p1' })).toEqual({ id: 'p1' });
    expect(await invoke('get_projects_local')).toEqual([]);
    expect(fake.calls).toEqual([
      { cmd: 'get_user', args: { id: 'p1' } },
      { cmd: 'get_projects_local', args: {} },
    ]);
  });

  // Checked by the type check (`npm run typecheck`), which fails on an unused expectation.
  it('refuses, at compile time, a name or key the table lacks', () => {
    const wrong = () => [
      // @ts-expect-error a command the table does not hold
      invoke('get_projects'),
      // @ts-expect-error a key the command does not read
      invoke('get_user', { id: 'p1', userId: 'p1' }),
      // @ts-expect-error a required key left out
      invoke('get_user', {}),
      // @ts-expect-error a kind the command does not read (text for a boolean)
      invoke('set_mic_activity_enabled', { enabled: 'yes' }),
      // @ts-expect-error an argument object for a command that reads none
      invoke('get_text_scale_factor', { factor: 1 }),
    ];
    expect(typeof wrong).toBe('function');
  });
});
