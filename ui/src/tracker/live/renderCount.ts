// How many times each window's tracking provider has rendered, on the page
// (`window.__vantoryRenders.provider`), for the benchmarks that count what a
// hidden window still does. One addition a render.
interface RenderCounts {
  provider: number;
}

export function noteProviderRender(): void {
  if (typeof window === 'undefined') return;
  const w = window as typeof window & { __vantoryRenders?: RenderCounts };
  w.__vantoryRenders ??= { provider: 0 };
  w.__vantoryRenders.provider += 1;
}
