import { act, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { SteadyTrackingContext, type SteadyTracking, type TimeTrackingValue } from '../../tracker/trackingContext';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { useContextSource } from './DashboardApp';

// The dashboard window's relay source over its tracking context: one object for the
// window's life (the frame below it is not drawn again by the tracking seconds), whose
// calls read the value the provider last rendered.
describe("the dashboard window's tracking source", () => {
  const steady = (projects: { id: string; name: string }[], sync: (p: unknown) => void, live: Record<string, unknown>): SteadyTracking =>
    ({
      projects,
      syncActiveProject: sync,
      refreshProjects: vi.fn(async () => projects),
      liveDayKey: '2026-05-04',
      readLive: () => ({ projects, isTracking: true, ...live }) as unknown as TimeTrackingValue,
      subscribeLive: () => () => {},
    }) as unknown as SteadyTracking;

  it('keeps one source while the value moves, and answers the latest value and handlers', () => {
    const sources: TrackingSource[] = [];
    let frames = 0;
    function Frame() {
      const { source, keeper } = useContextSource();
      sources.push(source);
      frames += 1;
      return keeper;
    }
    const first = vi.fn();
    const frame = <Frame />;
    const { rerender } = render(<SteadyTrackingContext.Provider value={steady([{ id: 'p1', name: 'Alpha' }], first, { liveSessionSeconds: 5 })}>{frame}</SteadyTrackingContext.Provider>);
    expect(sources[0].get().liveSessionSeconds).toBe(5);

    const second = vi.fn();
    act(() => rerender(<SteadyTrackingContext.Provider value={steady([{ id: 'p1', name: 'Alpha' }, { id: 'p2', name: 'Beta' }], second, { liveSessionSeconds: 6 })}>{frame}</SteadyTrackingContext.Provider>));
    // The frame was not drawn again for the new value; its source reads it.
    expect(frames).toBe(1);
    const source = sources[0];
    expect(source.get().liveSessionSeconds).toBe(6);
    expect(source.get().projects.map((p) => p.id)).toEqual(['p1', 'p2']);
    source.syncActiveProject({ id: 'p2', name: 'Beta' } as never);
    expect(second).toHaveBeenCalledWith({ id: 'p2', name: 'Beta' });
    expect(first).not.toHaveBeenCalled();
  });
});
