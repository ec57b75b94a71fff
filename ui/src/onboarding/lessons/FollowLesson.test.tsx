// The follow lesson: a trip away from the window is read from the foreground
// app and shown on return; short trips add nothing; the catch outlives the step.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { localData } from '../../kit/data/localData';
import { FollowLesson } from './FollowLesson';
import { mountLesson, newKit, type Kit } from './lessonTestKit';

let kit: Kit;
let foreground: string | null;
const mount = () => mountLesson(kit, (p) => <FollowLesson answers={p.answers} />);
const caught = () => screen.queryByRole('list', { name: 'What I caught' })?.textContent ?? '';

async function away(ms: number) {
  await act(async () => {
    fireEvent.blur(window);
  });
  for (let left = ms; left > 0; left -= Math.min(left, 1_000))
    await act(async () => {
      vi.advanceTimersByTime(Math.min(left, 1_000));
    });
  await act(async () => {
    fireEvent.focus(window);
  });
}

beforeEach(async () => {
  vi.useFakeTimers();
  kit = newKit();
  foreground = 'code.exe';
  vi.spyOn(localData, 'getActiveAppWindow').mockImplementation(async () => (foreground ? { app_name: foreground, window_title: '', exe_path: null } : null));
  vi.spyOn(localData, 'getAppIconsDir').mockResolvedValue(null);
  await kit.services.practice.start({});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the follow lesson', () => {
  it('shows what a trip caught when the window comes back', async () => {
    await mount();
    expect(screen.getByText('Your candle is running.')).toBeTruthy();
    await away(3_000);
    expect(screen.getByText('Welcome back.')).toBeTruthy();
    expect(screen.getByText(/You were away 3s\. Here’s what I caught\./)).toBeTruthy();
    expect(caught()).toContain('Visual Studio Code');
    expect(caught()).toContain('0:03');
    expect(screen.getByText('Welcome back: 3s in another app')).toBeTruthy();
  });

  it('adds nothing for a trip of 1.5 seconds', async () => {
    await mount();
    await away(1_500);
    expect(screen.queryByText('Welcome back.')).toBeNull();
    expect(caught()).toBe('');
  });

  it('keeps the catch when the step is left and entered again', async () => {
    const first = await mount();
    await away(2_000);
    first.unmount();
    await mount();
    expect(caught()).toContain('Visual Studio Code');
  });

  it('tracks a sample app picked here', async () => {
    await mount();
    fireEvent.click(screen.getByRole('button', { name: 'or try it here' }));
    fireEvent.click(screen.getByRole('button', { name: 'Slack' }));
    await act(async () => {
      vi.advanceTimersByTime(2_000);
    });
    expect(screen.getAllByText('Tracking your time in Slack').length).toBeGreaterThan(0);
    expect(screen.getByText('Here’s what I caught so far.')).toBeTruthy();
    expect(caught()).toContain('Slack');
  });

  it('asks for the practice first when none is running', async () => {
    await kit.services.practice.stop();
    await mount();
    expect(screen.getByText('Light the candle first.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Start the practice' }));
    await act(async () => {});
    expect(kit.practiceStarts).toHaveLength(2);
  });
});
