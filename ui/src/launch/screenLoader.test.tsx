import { act, cleanup, render, screen } from '@testing-library/react';
import { Suspense, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { screenLoader } from './screenLoader';

function Greeting({ name }: { name: string }) {
  const [count, setCount] = useState(0);
  return (
    <button type="button" onClick={() => setCount((c) => c + 1)}>
      {name} {count}
    </button>
  );
}

const drawn = (node: React.ReactNode) => render(<Suspense fallback={<p>waiting</p>}>{node}</Suspense>);

describe('screen loader', () => {
  afterEach(cleanup);

  it('draws a loaded screen in the same render, with no fallback first', async () => {
    const fetchScreen = vi.fn(async () => Greeting);
    const { load, Screen } = screenLoader(fetchScreen);
    await load();
    await load();
    drawn(<Screen name="Dana" />);
    // Not awaited: the screen is there in the render that routed to it.
    expect(screen.getByRole('button').textContent).toBe('Dana 0');
    expect(screen.queryByText('waiting')).toBeNull();
    expect(fetchScreen).toHaveBeenCalledTimes(1);
  });

  it('suspends when drawn before its code is there, then keeps its state as the code arrives', async () => {
    let arrive!: () => void;
    const { load, Screen } = screenLoader(() => new Promise<typeof Greeting>((done) => (arrive = () => done(Greeting))));
    const { rerender } = drawn(<Screen name="Dana" />);
    expect(screen.getByText('waiting')).toBeTruthy();
    await act(async () => arrive());
    await screen.findByText('Dana 0');
    await act(async () => screen.getByRole('button').click());
    expect(screen.getByRole('button').textContent).toBe('Dana 1');
    // The loaded code does not swap the mounted screen for a new one.
    await load();
    rerender(
      <Suspense fallback={<p>waiting</p>}>
        <Screen name="Ada" />
      </Suspense>,
    );
    expect(screen.getByRole('button').textContent).toBe('Ada 1');
  });

  it('fetches again after a failed fetch', async () => {
    const fetchScreen = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(Greeting);
    const { load, Screen } = screenLoader<{ name: string }>(fetchScreen);
    await expect(load()).rejects.toThrow('offline');
    await load();
    drawn(<Screen name="Dana" />);
    expect(screen.getByRole('button').textContent).toBe('Dana 0');
    expect(fetchScreen).toHaveBeenCalledTimes(2);
  });
});
