import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MetricsRow, SegmentedControl, Sparkline, sparklinePoints, Switch } from './analyticsKit';
import { countUpValue, useCountUp } from './useCountUp';

describe('the analytics kit', () => {
  it.each([
    ['one value draws nothing', [5], ''],
    ['equal values lie on the middle line', [3, 3, 3], '0,16 36,16 72,16'],
    ['the lowest at the bottom, the highest at the top', [0, 10, 5], '0,29 36,4 72,16.5'],
    ['steps of 72 / (n − 1), rounded to two decimals', [1, 2, 3, 4], '0,29 24,20.67 48,12.33 72,4'],
  ])('sparkline: %s', (_name, values, points) => expect(sparklinePoints(values)).toBe(points));

  it('a sparkline is a labelled 74 × 32 image, and none for one value', () => {
    const { container, rerender } = render(<Sparkline values={[1, 4]} color="var(--idle)" />);
    const img = screen.getByRole('img', { name: 'Trend over the last seven days' });
    expect([img.getAttribute('width'), img.getAttribute('height')]).toEqual(['74', '32']);
    expect(img.querySelector('polyline')?.getAttribute('stroke')).toBe('var(--idle)');
    rerender(<Sparkline values={[1]} color="red" />);
    expect(container.querySelector('svg')).toBeNull();
  });

  it('metric tiles carry a sparkline only when they have a trend, coloured by type', () => {
    render(
      <MetricsRow
        label="Today's breakdown"
        metrics={[
          { title: 'Break', value: '5m', caption: '10% of tracked time', icon: 'coffee', type: 'break', trend: [0, 5, 2], trendLabel: 'Break minutes' },
          { title: 'Focus sessions', value: '2', caption: 'None yet today', icon: 'target', type: 'focus' },
        ]}
      />,
    );
    const row = screen.getByRole('region', { name: "Today's breakdown" });
    expect(row.querySelectorAll('svg.nl-sparkline')).toHaveLength(1);
    expect(screen.getByRole('img', { name: 'Break minutes' }).querySelector('polyline')?.getAttribute('stroke')).toBe('var(--break)');
  });

  it('tabs move with the arrow keys, wrapping, and tell only a different tab', () => {
    const onChange = vi.fn();
    const options = [
      { key: 'a', label: 'A' },
      { key: 'b', label: 'B' },
      { key: 'c', label: 'C' },
    ];
    render(<SegmentedControl kind="tabs" label="Views" value="a" onChange={onChange} options={options} />);
    const [a, b] = screen.getAllByRole('tab');
    expect([a.tabIndex, b.tabIndex]).toEqual([0, -1]);
    fireEvent.keyDown(a, { key: 'ArrowLeft' });
    expect(onChange).toHaveBeenLastCalledWith('c');
    fireEvent.keyDown(a, { key: 'End' });
    fireEvent.click(a);
    expect(onChange.mock.calls).toEqual([['c'], ['c']]);
  });

  it('pressed buttons tell even the chosen one; nav marks the current page', () => {
    const onChange = vi.fn();
    const { rerender } = render(<SegmentedControl label="Lens" value="a" onChange={onChange} options={[{ key: 'a', label: 'A' }]} />);
    fireEvent.click(screen.getByRole('button', { name: 'A' }));
    expect(onChange).toHaveBeenCalledWith('a');
    rerender(<SegmentedControl kind="nav" label="Pages" value="a" onChange={onChange} options={[{ key: 'a', label: 'A' }, { key: 'b', label: 'B' }]} />);
    expect(screen.getByRole('navigation', { name: 'Pages' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'A' }).getAttribute('aria-current')).toBe('page');
  });

  it('a switch flips, also by its words, unless disabled', () => {
    const onChange = vi.fn();
    const { rerender } = render(
      <Switch label="Sessions" checked={false} onChange={onChange}>
        Sessions
      </Switch>,
    );
    fireEvent.click(screen.getByText('Sessions', { selector: '.nl-switch-words' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Sessions' }));
    expect(onChange.mock.calls).toEqual([[true], [true]]);
    rerender(
      <Switch label="Sessions" checked onChange={onChange} disabled>
        Sessions
      </Switch>,
    );
    fireEvent.click(screen.getByText('Sessions', { selector: '.nl-switch-words' }));
    expect(onChange).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('switch').getAttribute('aria-checked')).toBe('true');
  });
});

describe('useCountUp', () => {
  afterEach(() => vi.useRealTimers());

  it('the tween scaled to the duration; whole targets show whole numbers', () => {
    expect(countUpValue(100, 0)).toBe(0);
    expect(countUpValue(100, 400)).toBe(100);
    const half = countUpValue(100, 200);
    expect(half).toBeGreaterThan(50);
    expect(Number.isInteger(half)).toBe(true);
    expect(countUpValue(100, 400, 800)).toBe(countUpValue(100, 200, 400));
    expect(Number.isInteger(countUpValue(2.5, 100))).toBe(false);
  });

  it('counts from 0 to the value in 400 ms once, waits while not ready, and leaves 0 as it is', () => {
    vi.useFakeTimers();
    const { result, rerender } = renderHook(({ v, ready }) => useCountUp(v, { ready }), { initialProps: { v: 90, ready: false } });
    expect(result.current).toBe(90);
    rerender({ v: 90, ready: true });
    expect(result.current).toBe(0);
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(result.current).toBeGreaterThan(0);
    expect(result.current).toBeLessThan(90);
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(result.current).toBe(90);
    // After the count a new value glides from the number shown, not jumps.
    rerender({ v: 120, ready: true });
    expect(result.current).toBe(90);
    act(() => {
      vi.advanceTimersByTime(200);
    });
    const mid = result.current;
    expect(mid).toBeGreaterThan(105);
    expect(mid).toBeLessThan(120);
    // A new value mid-glide starts the next glide where the number stands.
    rerender({ v: 60, ready: true });
    expect(result.current).toBe(mid);
    act(() => {
      vi.advanceTimersByTime(500);
    });
    expect(result.current).toBe(60);
    const zero = renderHook(() => useCountUp(0));
    expect(zero.result.current).toBe(0);
  });

  it('with reduced motion every value is shown at once', () => {
    vi.useFakeTimers();
    const matchMedia = window.matchMedia;
    window.matchMedia = ((query: string) => ({ matches: query.includes('reduce') })) as unknown as typeof window.matchMedia;
    try {
      const { result, rerender } = renderHook(({ v }) => useCountUp(v), { initialProps: { v: 90 } });
      expect(result.current).toBe(90);
      rerender({ v: 120 });
      expect(result.current).toBe(120);
    } finally {
      window.matchMedia = matchMedia;
    }
  });
});
