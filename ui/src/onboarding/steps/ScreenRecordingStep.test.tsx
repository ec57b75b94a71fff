import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { ScreenRecordingStep } from './ScreenRecordingStep';

let fake: FakeBridge;
beforeEach(() => {
  localStorage.clear();
  fake = installFakeBridge('main');
});
afterEach(() => {
  cleanup();
  fake.uninstall();
});

describe('the macOS step', () => {
  it('asks, says what may follow, and reads the permission again when the window comes back', async () => {
    let status = 'not_granted';
    fake.handlers.set('screen_capture_status', () => status);
    fake.handlers.set('request_screen_capture', () => 'not_granted');
    const skip = vi.fn();
    render(<ScreenRecordingStep onSkip={skip} />);
    expect(await screen.findByText('Or skip: app names work without it.')).toBeTruthy();
    expect(screen.getByText('Privacy & Security › Screen Recording')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Open System Settings' }));
    expect(await screen.findByText('If you turned Vantory on, macOS may ask to quit and reopen it. Your setup so far is saved.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Skip for now' }));
    expect(skip).toHaveBeenCalledTimes(1);
    status = 'granted';
    await act(async () => {
      window.dispatchEvent(new Event('focus'));
    });
    expect(await screen.findByText('Window titles will show in your timeline.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Open System Settings' })).toBeNull();
  });

  it('says so when System Settings cannot be opened, and stays skippable', async () => {
    localStorage.setItem('vantory:screen-capture-asked', '1');
    fake.handlers.set('screen_capture_status', () => 'not_granted');
    fake.handlers.set('request_screen_capture', () => 'not_granted');
    fake.handlers.set('open_screen_capture_settings', () => false);
    render(<ScreenRecordingStep onSkip={() => {}} />);
    fireEvent.click(await screen.findByRole('button', { name: 'Open System Settings' }));
    expect(await screen.findByText("Couldn't open System Settings. App names work without it.")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Skip for now' })).toBeTruthy();
  });
});
