// The timer lesson around the tracker's real panel: the panel's parts are
// found, clicks are filtered by level, and the panel's start button lights the
// journey's practice instead of starting a session of its own.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { mountLesson, newKit, type Kit } from './lessonTestKit';
import { panelPartElement } from './panelParts';
import { TimerLesson } from './TimerLesson';
import type { PanelPart } from './timerLesson';

let kit: Kit;
let next: ReturnType<typeof vi.fn>;
const mount = (reveal: number) => mountLesson(kit, (p) => <TimerLesson {...p} platform="linux" next={next} />, { reveal });
const candle = () => screen.getByRole('button', { name: 'Start tracking' });

beforeEach(() => {
  kit = newKit();
  next = vi.fn();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the timer lesson', () => {
  it('embeds the tracker’s own panel, and finds each of its parts', async () => {
    const { container } = await mount(0);
    const root = container.querySelector('.onb-timer__panel');
    expect(root?.querySelector('.tracker-popup')).not.toBeNull();
    for (const part of ['project', 'total', 'rhythm', 'timers', 'candle', 'session', 'chrome'] as PanelPart[]) expect(panelPartElement(root, part), part).not.toBeNull();
  });

  it('swallows the candle before it is revealed, and lets the project picker through', async () => {
    await mount(0);
    fireEvent.click(candle());
    await act(async () => {});
    expect(kit.panelStarts).toEqual([]);
    expect(kit.practiceStarts).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: /Personal Projects/ }));
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Admin & email/ }));
    await act(async () => {});
    expect(kit.chosen).toEqual(['p2']);
    expect(kit.answers.lesson.reveal).toBe(1);
    expect(kit.saves).toBe(1);
  });

  it('rises through the total and a rhythm preset', async () => {
    await mount(1);
    fireEvent.click(screen.getByTestId('day-total'));
    expect(kit.answers.lesson.reveal).toBe(2);
    fireEvent.click(screen.getByRole('radio', { name: /^Deep Work/ }));
    expect(kit.answers.lesson.reveal).toBe(3);
    expect(kit.saves).toBe(2);
  });

  it('rises from the timers to the candle when a duration is changed with its buttons', async () => {
    await mount(3);
    fireEvent.click(screen.getByRole('button', { name: 'Edit focus minutes' }));
    fireEvent.click(screen.getByRole('button', { name: 'Increase focus minutes' }));
    expect(kit.answers.lesson.reveal).toBe(4);
    expect(kit.saves).toBe(1);
  });

  it('rises to the candle on Enter in the minutes field, and not before the timers are revealed', async () => {
    await mount(2);
    fireEvent.click(screen.getByRole('button', { name: 'Edit focus minutes' }));
    expect(screen.queryByRole('button', { name: 'Increase focus minutes' })).toBeNull();
    cleanup();
    kit = newKit();
    await mount(3);
    fireEvent.click(screen.getByRole('button', { name: 'Edit focus minutes' }));
    fireEvent.click(screen.getByRole('button', { name: 'Focus minutes' }));
    const field = screen.getByRole('textbox', { name: 'Focus minutes' }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: '30' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(kit.answers.lesson.reveal).toBe(4);
  });

  it('lights the practice from the panel’s start button, and moves on by itself', async () => {
    vi.useFakeTimers();
    await mount(4);
    fireEvent.click(candle());
    await act(async () => {});
    expect(kit.practiceStarts).toEqual([['p1', 'pomodoro']]);
    expect(kit.panelStarts).toEqual([]);
    // From 800 ms the panel folds into the small widget, which names the practice's project.
    const widget = () => document.querySelector('.onb-timer__widget');
    await act(async () => {
      vi.advanceTimersByTime(799);
    });
    expect(widget()).toBeNull();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(widget()?.textContent).toContain('Personal Projects');
    await act(async () => {
      vi.advanceTimersByTime(1_899);
    });
    expect(next).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(next).toHaveBeenCalledTimes(1);
  });
});
