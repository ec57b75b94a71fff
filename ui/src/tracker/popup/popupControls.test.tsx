// The popup's template button with its preset row, the day total's long style
// and the dial's hints.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { FocusTemplatePicker } from './FocusTemplatePicker';
import { longDayStyle, presetMatching, rowKeyTarget, templateButtonText } from './focusTemplatePicker';
import { TrackerDial } from './TrackerDial';

// jsdom has no PointerEvent: without one the pointer's place is lost from the events.
if (typeof window.PointerEvent === 'undefined') {
  (window as unknown as { PointerEvent: typeof MouseEvent }).PointerEvent = class extends MouseEvent {};
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the template button', () => {
  it.each([
    [{ workDuration: 25, breakDuration: 5 }, 'Pomodoro'],
    [{ workDuration: 50, breakDuration: 10 }, 'Deep Work'],
    [{ workDuration: 52, breakDuration: 17 }, '52/17'],
    [{ workDuration: 30, breakDuration: 5 }, 'Presets'],
    [{ workDuration: null, breakDuration: null }, 'Presets'],
  ])('durations %o read %s', (d, text) => {
    expect(templateButtonText(d)).toBe(text);
    expect(presetMatching(d)?.name ?? 'Presets').toBe(text);
  });

  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowRight', 3, 0],
    ['ArrowLeft', 0, 3],
    ['Home', 2, 0],
    ['End', 1, 3],
    ['Enter', 1, null],
  ])('%s from item %i goes to %s', (key, from, to) => expect(rowKeyTarget(key, from, 4)).toBe(to));

  it('opens the row of four presets, moves with the arrow keys, chooses one and closes', () => {
    const chosen: string[] = [];
    render(<FocusTemplatePicker durations={{ workDuration: 30, breakDuration: 5 }} onChoose={(id) => chosen.push(id)} />);
    const button = screen.getByRole('button', { name: 'Presets' });
    expect(button.getAttribute('title')).toBe('Choose focus template');
    expect(screen.queryByRole('radiogroup')).toBeNull();
    fireEvent.click(button);
    const radios = screen.getAllByRole('radio');
    expect(radios.map((r) => r.getAttribute('aria-label'))).toEqual([
      'Pomodoro, 25 minutes focus, 5 minutes break',
      'Deep Work, 50 minutes focus, 10 minutes break',
      'Sprint, 15 minutes focus, 3 minutes break',
      '52/17, 52 minutes focus, 17 minutes break',
    ]);
    expect(radios.map((r) => r.textContent)).toEqual(['Pomodoro25 / 5', 'Deep Work50 / 10', 'Sprint15 / 3', '52/1752 / 17']);
    radios[0].focus();
    fireEvent.keyDown(radios[0], { key: 'ArrowLeft' });
    expect(document.activeElement).toBe(radios[3]);
    fireEvent.keyDown(radios[3], { key: 'Home' });
    expect(document.activeElement).toBe(radios[0]);
    fireEvent.keyDown(radios[0], { key: 'ArrowRight' });
    fireEvent.click(document.activeElement!);
    expect(chosen).toEqual(['deep-work']);
    expect(screen.queryByRole('radiogroup')).toBeNull();
  });

  it('marks the matching preset and closes on Escape and on a press outside', () => {
    render(
      <div>
        <FocusTemplatePicker durations={{ workDuration: 15, breakDuration: 3 }} onChoose={() => undefined} />
        <p>outside</p>
      </div>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Sprint' }));
    expect(screen.getByRole('radio', { name: /^Sprint/ }).getAttribute('aria-checked')).toBe('true');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('radiogroup')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Sprint' }));
    fireEvent.click(screen.getByRole('button', { name: 'Sprint' }));
    fireEvent.pointerDown(screen.getByText('outside'));
    expect(screen.queryByRole('radiogroup')).toBeNull();
  });
});

describe('the day total’s long style', () => {
  it.each([
    [35_999, 8, false, false],
    [36_000, 8, false, true],
    [3_600, 10, false, false],
    [3_600, 10, true, true],
    [3_600, 9, true, false],
  ])('%i s of a %i h goal (mac %s): long %s', (total, goal, mac, long) => expect(longDayStyle(total, goal, mac)).toBe(long));
});

describe('the dial’s hints', () => {
  const dial = () =>
    render(
      <TrackerDial parts={{ productive: 3_725, idle: 65, breakTime: 0 }} goalSeconds={8 * 3600} focusMinutes={25} breakMinutes={5} focusProgress={0.5} breakProgress={0}>
        <button type="button">Start tracking</button>
      </TrackerDial>,
    );
  const box = () => document.querySelector('.tracker-dial') as HTMLElement;
  const at = (x: number, y: number) => ({ clientX: x, clientY: y });

  it('a hint held still under the pointer follows the figures: a stop, then more seconds', () => {
    const parts = (productive: number, idle: number) => (
      <TrackerDial parts={{ productive, idle, breakTime: 0 }} goalSeconds={8 * 3600} focusMinutes={25} breakMinutes={5} focusProgress={0} breakProgress={0}>
        <button type="button">Stop tracking</button>
      </TrackerDial>
    );
    const { rerender } = render(parts(111, 0));
    vi.spyOn(box(), 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width: 248, height: 248, right: 248, bottom: 248, x: 0, y: 0, toJSON: () => ({}) });
    fireEvent.pointerMove(screen.getByRole('button', { name: 'Stop tracking' }), at(124, 124));
    const rows = () => [...screen.getByRole('tooltip').children].map((c) => c.textContent);
    expect(rows()).toEqual(['Active 1m 51s', 'Idle 0m 00s', 'Break 0m 00s']);
    rerender(parts(145, 0));
    expect(rows()).toEqual(['Active 2m 25s', 'Idle 0m 00s', 'Break 0m 00s']);
    rerender(parts(145, 61));
    expect(rows()).toEqual(['Active 2m 25s', 'Idle 1m 01s', 'Break 0m 00s']);
  });

  it('shows a part’s row beside the pointer, all three rows over the core, and hides on Escape and on leaving', () => {
    dial();
    vi.spyOn(box(), 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width: 248, height: 248, right: 248, bottom: 248, x: 0, y: 0, toJSON: () => ({}) });
    fireEvent.pointerMove(document.querySelector('[data-part="focus"] path')!, at(40, 60));
    expect(screen.getByRole('tooltip').textContent).toBe('Focus 25m');
    fireEvent.pointerMove(document.querySelector('[data-part="productive"]')!, at(124, 29));
    const tip = screen.getByRole('tooltip');
    expect(tip.textContent).toBe('Active 1h 2m 05s');
    expect(tip.dataset.side).toBe('above');
    fireEvent.pointerMove(screen.getByRole('button', { name: 'Start tracking' }), at(124, 124));
    expect([...screen.getByRole('tooltip').children].map((c) => c.textContent)).toEqual(['Active 1h 2m 05s', 'Idle 1m 05s', 'Break 0m 00s']);
    expect(screen.getByRole('tooltip').dataset.side).toBe('corner');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.pointerMove(document.querySelector('[data-part="rest"] path')!, at(200, 200));
    expect(screen.getByRole('tooltip').textContent).toBe('Break 5m');
    fireEvent.pointerLeave(box());
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});
