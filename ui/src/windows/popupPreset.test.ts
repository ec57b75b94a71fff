// The size preset: the window's size and the content's zoom, in the order that
// keeps the content inside the window.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls: string[] = [];
vi.mock('../kit/shell', () => ({
  isInsideShell: () => true,
  currentWindow: () => ({
    label: 'main',
    setZoom: async (scale: number) => void calls.push(`zoom ${scale}`),
  }),
  invoke: vi.fn(async (cmd: string, args?: { value?: { data?: { width: number; height: number } } }) => {
    if (cmd === 'get_text_scale_factor') return 1;
    if (cmd === 'plugin:window|set_size') calls.push(`size ${args?.value?.data?.width}x${args?.value?.data?.height}`);
    return null;
  }),
}));

const { applyPopupPreset, changePopupPreset } = await import('./popupWindowMode');
const { resetZoomForTests, setDesignScale } = await import('../kit/services/windowChrome');

beforeEach(() => {
  calls.length = 0;
  resetZoomForTests();
});

describe('changing the popup size preset', () => {
  it.each([
    ['m', 'l', ['resize l', 'zoom 1.12']],
    ['s', 'm', ['resize m', 'zoom 1']],
    ['s', 'l', ['resize l', 'zoom 1.12']],
    ['l', 'm', ['zoom 1', 'resize m']],
    ['m', 's', ['zoom 0.9', 'resize s']],
    ['l', 's', ['zoom 0.9', 'resize s']],
  ] as const)('%s to %s: %o', async (from, to, order) => {
    const steps: string[] = [];
    await changePopupPreset(from, to, {
      resize: async (p) => void steps.push(`resize ${p}`),
      zoom: async (s) => void steps.push(`zoom ${s}`),
    });
    expect(steps).toEqual(order);
  });

  it('in the window: growing sets the size before the zoom, shrinking the zoom before the size', async () => {
    await setDesignScale(1);
    await applyPopupPreset('linux', 'm', 'l');
    expect(calls.filter((c) => !c.startsWith('size 372'))).toEqual(['size 417x688', 'zoom 1.12']);
    calls.length = 0;
    await applyPopupPreset('linux', 'l', 's');
    expect(calls).toEqual(['zoom 0.9', 'size 335x553']);
  });

  it('the zoom step resolves only once the web view has its zoom', async () => {
    let zoomed = false;
    await changePopupPreset('m', 'l', {
      resize: async () => undefined,
      zoom: (s) => setDesignScale(s).then(() => void (zoomed = calls.includes('zoom 1.12'))),
    });
    expect(zoomed).toBe(true);
  });
});
