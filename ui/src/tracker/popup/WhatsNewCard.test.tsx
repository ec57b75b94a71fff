import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { VersionStore } from '../../user/whatsNew';
import { useWhatsNew, WhatsNewCard } from './WhatsNewCard';

afterEach(cleanup);

function Host({ store }: { store: VersionStore }) {
  const w = useWhatsNew(store);
  return w.note ? <WhatsNewCard note={w.note} onDone={w.done} /> : <p>popup</p>;
}

const storeOf = (value: string | null) => {
  const s = { value, get: () => s.value, set: (v: string) => void (s.value = v) };
  return s;
};

describe('the What’s new card', () => {
  it('shows the running version’s changes after an update, until Got it', async () => {
    const store = storeOf('0.4.0');
    render(<Host store={store} />);
    await act(async () => {});
    expect(screen.getByRole('heading').textContent).toBe('What’s new in 0.4.1');
    expect(screen.getByText('October 3, 2026')).toBeTruthy();
    expect(screen.getByText('Two fixes that matter.')).toBeTruthy();
    expect(screen.getAllByRole('listitem').map((li) => li.querySelector('strong')?.textContent)).toEqual([
      'Sign in with Google on Windows',
      'Mac updates restart properly',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Got it' }));
    expect(store.value).toBe('0.4.1');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('popup')).toBeTruthy();
  });

  it.each([null, '0.4.1'])('shows nothing when the last seen version is %s', async (seen) => {
    const store = storeOf(seen);
    render(<Host store={store} />);
    await act(async () => {});
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(store.value).toBe('0.4.1');
  });
});
