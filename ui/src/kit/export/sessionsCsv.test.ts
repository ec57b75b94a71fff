import { parse } from 'csv-parse/sync';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../testing/fakeBridge';
import type { SessionRecord } from '../data/sessionRecord';
import { setProjectsCache } from '../data/viewModels';
import { CSV_BOM, exportCsv, guardFormula, sessionsCsv } from './sessionsCsv';
import { sessionRecord } from '../../testing/sessionRecords';

const rec = (title: string, projectId = 'unassigned'): SessionRecord =>
  sessionRecord({ projectId, title, start: '09:00', end: '10:30', duration: 90.4, active: 60.6, idle: 20, break: 9.4 });

afterEach(() => {
  setProjectsCache([]);
  delete window.__vantory;
});

describe('sessions CSV', () => {
  it.each([
    ['=SUM(A1)', "'=SUM(A1)"],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@cmd', "'@cmd"],
    ['\tx', "'\tx"],
    ['\rx', "'\rx"],
    ['Plain = fine', 'Plain = fine'],
    ['', ''],
  ])('guards %j as %j', (input, output) => expect(guardFormula(input)).toBe(output));

  it('parses back with every cell intact and the formula cells guarded', () => {
    setProjectsCache([{ id: 'p', name: '=Café, "Ltd"', color: '#fff', billing_method: 'none', status: 'active' }]);
    const titles = ['He said "hi"', 'a, b', 'two\r\nlines', '-minus', 'Straße'];
    const text = sessionsCsv(titles.map((t) => rec(t, 'p')));
    expect(text.endsWith('\r\n')).toBe(false);
    const rows: string[][] = parse(text, { relax_quotes: false });
    expect(rows[0]).toEqual(['Date', 'Project', 'Session', 'Start', 'End', 'Tracked minutes', 'Active minutes', 'Idle minutes', 'Break minutes']);
    expect(rows.slice(1).map((r) => r[2])).toEqual(['He said "hi"', 'a, b', 'two\r\nlines', "'-minus", 'Straße']);
    expect(rows[1]).toEqual(['2026-03-04', "'=Café, \"Ltd\"", 'He said "hi"', '09:00', '10:30', '90', '61', '20', '9']);
    expect(text.split('\r\n')[0]).toBe('"Date","Project","Session","Start","End","Tracked minutes","Active minutes","Idle minutes","Break minutes"');
  });

  it('a session without a project is written as Unassigned', () => {
    const rows: string[][] = parse(sessionsCsv([rec('x', 'gone')]));
    expect(rows[1][1]).toBe('Unassigned');
  });

  it('inside the shell: saves through the dialog and the export writer, with a byte-order mark', async () => {
    const fake = installFakeBridge('dashboard');
    fake.handlers.set('plugin:dialog|save', () => '/home/u/Downloads/vantory-sessions.csv');
    fake.handlers.set('write_export_file', (a) => a.filePath);
    const result = await exportCsv([rec('x')]);
    expect(result).toEqual({ ok: true, path: '/home/u/Downloads/vantory-sessions.csv', rows: 1 });
    const dialog = fake.calls.find((c) => c.cmd === 'plugin:dialog|save')!;
    expect(dialog.args).toEqual({ options: { defaultPath: 'vantory-sessions.csv', filters: [{ name: 'CSV', extensions: ['csv'] }] } });
    const written = fake.calls.find((c) => c.cmd === 'write_export_file')!.args.contents as string;
    expect(written.startsWith(CSV_BOM + '"Date"')).toBe(true);
  });

  it.each([
    ['a closed dialog is cancelled', () => null, { ok: false, cancelled: true }],
    [
      'a failed write is an error',
      () => '/tmp/x.csv',
      { ok: false, cancelled: false, error: 'The export path must end in .csv' },
    ],
  ])('%s', async (_name, answer, expected) => {
    const fake = installFakeBridge('dashboard');
    fake.handlers.set('plugin:dialog|save', answer);
    fake.handlers.set('write_export_file', () => {
      throw new Error('The export path must end in .csv');
    });
    expect(await exportCsv([])).toEqual(expected);
  });
});
