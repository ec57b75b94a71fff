import { describe, expect, it } from 'vitest';
import { journeyMenuProject, raiseWidget, tourAt, widgetCoach, type WidgetEvent } from './widgetTour';

describe('the widget lesson’s rules', () => {
  it.each([
    [0, 'hovered', 1],
    [0, 'menu-opened', 1],
    [2, 'hovered', 2],
    [0, 'project-picked', 2],
    [1, 'tour-done', 1],
    [2, 'tour-done', 3],
  ] as [number, WidgetEvent, number][])('level %i after %s is %i', (level, event, want) => expect(raiseWidget(level, event)).toBe(want));

  it('coaches by level', () => {
    expect(widgetCoach(0, false)).toBe('Hover your widget');
    expect(widgetCoach(1, false)).toBe('Click to switch projects');
    expect(widgetCoach(1, true)).toBe('Switch to another project');
    expect(widgetCoach(2, false)).toBeNull();
  });

  it.each([
    [0, 'break'],
    [1_699, 'break'],
    [1_700, 'stop'],
    [3_400, 'panel'],
    [5_100, null],
  ])('the tour at %i ms lights %s', (ms, want) => expect(tourAt(ms)).toBe(want));

  it('offers the running entry’s project, else the answer’s, else the active one, else Personal Projects', () => {
    const projects = [{ id: 'a', name: 'A', color: '#111111' }, { id: 'b', name: 'B', color: '#222222' }];
    expect(journeyMenuProject(projects, { running: 'b', answer: 'a', active: 'a' }).id).toBe('b');
    expect(journeyMenuProject(projects, { running: null, answer: 'a', active: 'b' }).id).toBe('a');
    expect(journeyMenuProject(projects, { running: 'gone', answer: null, active: 'b' }).id).toBe('b');
    expect(journeyMenuProject([], { running: null, answer: null, active: null })).toMatchObject({ name: 'Personal Projects', color: '#C77D4C' });
  });
});
