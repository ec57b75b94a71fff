// The cache's hook over a read again: a reader that shows `reading` sees it, the others are not
// drawn for it and are drawn once with the answer.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { queryCache, useCachedQuery } from './cache';

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

function harness(key: string) {
  const answers: { resolve: (v: string[]) => void }[] = [];
  const loader = () => {
    const d = deferred<string[]>();
    answers.push(d);
    return d.promise;
  };
  const drawn = { plain: [] as string[], watcher: [] as string[] };
  function Plain() {
    const q = useCachedQuery(key, loader);
    drawn.plain.push(q.data?.join(',') ?? '-');
    return <p data-testid="plain">{q.data?.join(',') ?? '-'}</p>;
  }
  function Watcher() {
    const q = useCachedQuery(key, loader);
    const text = `${q.data?.join(',') ?? '-'}${q.reading ? ' (reading)' : ''}`;
    drawn.watcher.push(text);
    return <p data-testid="watcher">{text}</p>;
  }
  const answer = async (rows: string[]) => {
    await act(async () => {
      answers[answers.length - 1].resolve(rows);
      await Promise.resolve();
    });
  };
  return { Plain, Watcher, drawn, answer, answers };
}

afterEach(cleanup);

describe('useCachedQuery over a read again', () => {
  it('draws a reader that never looks at `reading` once, with the answer, and shows the one that does the read', async () => {
    const h = harness('cache-test:again');
    const view = render(
      <>
        <h.Plain />
        <h.Watcher />
      </>,
    );
    await h.answer(['a']);
    expect(view.getByTestId('plain').textContent).toBe('a');
    expect(view.getByTestId('watcher').textContent).toBe('a');
    const before = { plain: h.drawn.plain.length, watcher: h.drawn.watcher.length };

    let reload!: Promise<unknown>;
    act(() => {
      reload = queryCache.load('cache-test:again');
    });
    expect(view.getByTestId('watcher').textContent).toBe('a (reading)');
    expect(view.getByTestId('plain').textContent).toBe('a');
    expect(h.drawn.plain.length).toBe(before.plain);

    await h.answer(['a', 'b']);
    await act(async () => void (await reload));
    expect(view.getByTestId('plain').textContent).toBe('a,b');
    expect(view.getByTestId('watcher').textContent).toBe('a,b');
    expect(h.drawn.plain.slice(before.plain)).toEqual(['a,b']);
    expect(h.drawn.watcher.slice(before.watcher)).toEqual(['a (reading)', 'a,b']);
  });

  it('still draws an error of a read again, and a reader that only now looks at `reading` sees the next one', async () => {
    const key = 'cache-test:error';
    let fail = false;
    let look = false;
    const loader = () => (fail ? Promise.reject(new Error('the store is gone')) : Promise.resolve(['x']));
    let drawn = 0;
    function Reader() {
      const q = useCachedQuery(key, loader);
      drawn += 1;
      return <p data-testid="reader">{`${q.data?.join(',') ?? '-'} ${q.error ?? ''}${look && q.reading ? 'reading' : ''}`.trim()}</p>;
    }
    const view = render(<Reader />);
    await act(async () => void (await queryCache.load(key)));
    expect(view.getByTestId('reader').textContent).toBe('x');

    fail = true;
    await act(async () => void (await queryCache.load(key).catch(() => undefined)));
    expect(view.getByTestId('reader').textContent).toBe('x the store is gone');

    look = true;
    view.rerender(<Reader />);
    const before = drawn;
    fail = false;
    let reload!: Promise<unknown>;
    act(() => {
      reload = queryCache.load(key);
    });
    expect(view.getByTestId('reader').textContent).toBe('x the store is gonereading');
    expect(drawn).toBe(before + 1);
    await act(async () => void (await reload));
    expect(view.getByTestId('reader').textContent).toBe('x');
  });
});
