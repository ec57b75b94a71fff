// The readers as a whole: one for each command declared by its shape, none
// for the others. Each reader file's own test holds its table of replies.
import ts from 'typescript';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { invoke } from '../bridge';
import { REPLY_READERS } from '.';

describe('a reply of no declared shape', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  it('leaves a reply with no reader as it came', async () => {
    const row = { id: 'p1', anything: [1, 2] };
    fake.handlers.set('get_activity_entry_local', () => row);
    expect(await invoke('get_activity_entry_local', { timeEntryId: 'e1' })).toBe(row);
  });
});

describe('the readers', () => {
  // Vitest runs in ui/; the compiler's own file access serves, as in commands.test.ts.
  function recordResults(): string[] {
    const text = ts.sys.readFile(`${ts.sys.getCurrentDirectory()}/src/kit/shell/commands.ts`);
    if (text === undefined) throw new Error('cannot read commands.ts');
    const file = ts.createSourceFile('commands.ts', text, ts.ScriptTarget.Latest, true);
    // The shapes are declared in commands.ts or in the files of replies/, whose types it imports.
    const records = new Set(file.statements.filter(ts.isInterfaceDeclaration).map((s) => s.name.text));
    for (const s of file.statements) {
      if (!ts.isImportDeclaration(s) || !ts.isStringLiteral(s.moduleSpecifier) || !s.moduleSpecifier.text.startsWith('./replies/')) continue;
      const named = s.importClause?.namedBindings;
      if (named && ts.isNamedImports(named)) for (const e of named.elements) records.add(e.name.text);
    }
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
