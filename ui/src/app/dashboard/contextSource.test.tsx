import { act, render } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { liveCounters, resetDashboardStores } from '../../kit/data/dashboardStores';
import { LiveReadersContext, type LiveReaders, type TimeTrackingValue } from '../../tracker/trackingContext';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { useContextSource } from './DashboardApp';
import { DashboardLiveBridge } from './DashboardLiveBridge';

// No project, record or note today: the live value carries the figures.
vi.mock('../../kit/data/hooks', () => {
  const none = { active: [], projects: [], records: [], notes: [] };
  return { useProjects: () => none, useRecords: () => none, useNotes: () => none };
});

afterEach(() => resetDashboardStores());

/** A provider's live reader over a value the test moves, telling its listeners as the provider does after a render. */
function liveValue(first: Record<string, unknown>) {
  let value = first;
  const listeners = new Set<() => void>();
  const readers: LiveReaders = {
    readLive: () => value as unknown as TimeTrackingValue,
    subscribeLive: (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
  const move = (next: Record<string, unknown>) => {
    value = next;
    act(() => listeners.forEach((l) => l()));
  };
  return { readers, move, listening: () => listeners.size };
}

// The dashboard window's relay source over its tracking value: one object for the
// window's life (the frame below it is not drawn again by the tracking seconds), whose
// calls read the value the provider last rendered.
describe("the dashboard window's tracking source", () => {
  it('keeps one source while the value moves, and answers the latest value and handlers', () => {
    const sources: TrackingSource[] = [];
    let frames = 0;
    function Frame() {
      sources.push(useContextSource());
      frames += 1;
      return null;
    }
    const first = vi.fn();
    const live = liveValue({ projects: [{ id: 'p1', name: 'Alpha' }], isTracking: true, liveSessionSeconds: 5, syncActiveProject: first });
    render(
      <LiveReadersContext.Provider value={live.readers}>
        <Frame />
      </LiveReadersContext.Provider>,
    );
    expect(sources[0].get().liveSessionSeconds).toBe(5);

    const second = vi.fn();
    live.move({ projects: [{ id: 'p1', name: 'Alpha' }, { id: 'p2', name: 'Beta' }], isTracking: true, liveSessionSeconds: 6, syncActiveProject: second });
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

describe("the dashboard's live bridge in the window", () => {
  it("writes each live value into the counters without rendering, and lets go of the provider's listeners", () => {
    const live = liveValue({ isTracking: true, liveSessionSeconds: 10, liveTotalSeconds: 100 });
    let renders = 0;
    const view = render(
      <LiveReadersContext.Provider value={live.readers}>
        <Profiler id="bridge" onRender={() => void (renders += 1)}>
          <DashboardLiveBridge />
        </Profiler>
      </LiveReadersContext.Provider>,
    );
    expect(liveCounters.get().totalSeconds).toBe(100);
    const drawn = renders;
    for (const total of [101, 102, 103]) {
      live.move({ isTracking: true, liveSessionSeconds: total - 90, liveTotalSeconds: total });
      expect(liveCounters.get().totalSeconds).toBe(total);
    }
    expect(liveCounters.get().sessionSeconds).toBe(13);
    expect(renders).toBe(drawn);
    view.unmount();
    expect(live.listening()).toBe(0);
  });
});
