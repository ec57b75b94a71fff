// How many times each window's tracking provider, and the dashboard's parts that
// follow the live counters, have rendered, on the page (`window.__vantoryRenders`,
// by part), for the benchmarks that count what a window still does each second.
// One addition a render.
type RenderCounts = Record<string, number> & { provider: number };

export function noteRender(part: string): void {
  if (typeof window === 'undefined') return;
  const w = window as typeof window & { __vantoryRenders?: RenderCounts };
  w.__vantoryRenders ??= { provider: 0 };
  w.__vantoryRenders[part] = (w.__vantoryRenders[part] ?? 0) + 1;
}

export const noteProviderRender = (): void => noteRender('provider');
