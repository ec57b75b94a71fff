// The planning replies: tasks, plan blocks with their tasks, workbook notes, each row whole.
import { describe } from 'vitest';
import { noteRow, taskRow } from '../../../testing/plannedRows';
import { replyCases } from '../../../testing/replyCases';

const TASK = taskRow({ project_id: 'p1', estimate_minutes: 30, planned_date: '2026-03-02', start_time: '2026-03-02T09:00:00.000Z', end_time: '2026-03-02T09:30:00.000Z' });
const DONE = taskRow({ id: 't2', done_at: '2026-03-02T10:00:00.000Z', status: 'done', position: 1 });
const BLOCK = {
  id: 'b1',
  user_id: 'u1',
  project_id: null,
  title: 'Write',
  start_time: '2026-03-02T09:00:00.000Z',
  end_time: '2026-03-02T11:00:00.000Z',
  source: 'vantory',
  feed_id: null,
  external_id: null,
  created_at: '2026-03-01T09:00:00.000Z',
  updated_at: '2026-03-01T09:00:00.000Z',
  tasks: [TASK, DONE],
};
const NOTE = noteRow({ source: 'check_in', time_entry_id: 'e1', project_id: 'p1' });

describe('the planning replies', () => {
  replyCases(
    [
      ['create_task_local', TASK, TASK],
      ['get_tasks_local', [TASK, DONE], [TASK, DONE]],
      ['get_open_tasks_local', [], []],
      // A key the store does not send is left behind.
      ['schedule_task_local', { ...TASK, plannedDate: '2026-03-02' }, TASK],
      ['get_plan_blocks_range_local', [BLOCK], [BLOCK]],
      ['create_plan_block_local', { ...BLOCK, tasks: [] }, { ...BLOCK, tasks: [] }],
      ['set_plan_block_tasks_local', BLOCK, BLOCK],
      ['create_workbook_note_local', NOTE, NOTE],
      ['get_workbook_notes_range_local', [NOTE, noteRow({ id: 'n2' })], [NOTE, noteRow({ id: 'n2' })]],
    ],
    [
      ['create_task_local', { ...TASK, title: undefined }, 'create_task_local answered a record whose title is missing, not a string'],
      ['update_task_local', { ...TASK, estimate_minutes: '30' }, 'update_task_local answered a record whose estimate_minutes is a string, not a number'],
      ['update_task_local', { ...TASK, position: 0.5 }, 'update_task_local answered a record whose position is a number, not a whole number'],
      ['get_tasks_local', [TASK, { ...DONE, done_at: 5 }], 'get_tasks_local answered a list whose [1].done_at is a number, not a string'],
      ['get_plan_blocks_range_local', [{ ...BLOCK, tasks: undefined }], 'get_plan_blocks_range_local answered a list whose [0].tasks is missing, not a list'],
      ['update_plan_block_local', { ...BLOCK, tasks: [{ ...TASK, status: null }] }, 'update_plan_block_local answered a record whose tasks[0].status is null, not a string'],
      ['create_plan_block_local', { ...BLOCK, source: undefined }, 'create_plan_block_local answered a record whose source is missing, not a string'],
      ['create_workbook_note_local', { ...NOTE, body: null }, 'create_workbook_note_local answered a record whose body is null, not a string'],
      ['update_workbook_note_local', { id: 'n1', body: 'x' }, 'update_workbook_note_local answered a record whose user_id is missing, not a string'],
      ['get_workbook_notes_range_local', null, 'get_workbook_notes_range_local answered null, not a list'],
    ],
  );
});
