// The two frames of the tracker window on Linux: the popup card and the full window.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls: string[] = [];
let compositor = true;
let monitor: unknown = null;
const op = (cmd: string, args?: Record<string, unknown>) => {
  const name = cmd.replace('plugin:window|', '');
  const v = args?.value as { data?: { width?: number; height?: number; x?: number; y?: number } } | boolean | null | undefined;
  const data = v && typeof v === 'object' ? v.data : undefined;
  if (data) calls.push(data.width !== undefined ? `${name} ${data.width}x${data.height}` : `${name} ${data.x},${data.y}`);
  else calls.push(v === undefined ? name : `${name} ${JSON.stringify(v)}`);
};
vi.mock('../kit/shell', () => {
  const flag = (name: string) => async (value: boolean) => op(`plugin:window|${name}`, { value });
  return {
    isInsideShell: () => true,
    currentWindow: () => ({
      label: 'main',
      setZoom: async (scale: number) => void calls.push(`zoom ${scale}`),
      setFullscreen: flag('set_fullscreen'),
      setDecorations: flag('set_decorations'),
      setResizable: flag('set_resizable'),
      setMaximizable: flag('set_maximizable'),
      setShadow: flag('set_shadow'),
      setBackgroundColor: async (c: number[]) => void calls.push(`background ${c.join(',')}`),
      unmaximize: async () => op('plugin:window|unmaximize'),
    }),
    invoke: vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
      if (cmd === 'get_text_scale_factor') return 1;
      if (cmd === 'plugin:window|current_monitor') return monitor;
      if (cmd === 'repair_window_transparency') {
        if (!compositor) throw new Error('no compositing manager is running: the window "main" stays opaque');
        return null;
      }
      op(cmd, args);
      return null;
    }),
  };
});

const { applyWindowMode } = await import('./popupWindowMode');
const { resetZoomForTests } = await import('../kit/services/windowChrome');

beforeEach(() => {
  calls.length = 0;
  compositor = true;
  monitor = null;
  resetZoomForTests();
  document.documentElement.className = '';
  document.documentElement.setAttribute('data-theme', 'light');
});

describe('the tracker window frame on Linux', () => {
  it('full window: undecorated with its own strip, the configured 1280 × 800, centred, shown, at zoom 1', async () => {
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'l' });
    calls.length = 0;
    await applyWindowMode({ platform: 'linux', fullWindow: true, preset: 'l' });
    expect(calls).toContain('set_decorations false');
    expect(calls).toContain('set_size 1280x800');
    expect(calls).toContain('background 246,241,234,255');
    expect(calls.indexOf('center')).toBeGreaterThan(calls.indexOf('set_size 1280x800'));
    expect(calls.indexOf('zoom 1')).toBeGreaterThan(calls.indexOf('set_size 1280x800'));
    expect(calls.at(-1)).toBe('show');
    expect(calls).not.toContain('maximize');
    expect(document.documentElement.dataset.windowMode).toBe('full');
  });

  it('both frames are centred on the work area by the size asked for, not the one the window still has', async () => {
    monitor = { scaleFactor: 1, workArea: { position: { x: 0, y: 30 }, size: { width: 1920, height: 1050 } } };
    const positions: string[] = [];
    await applyWindowMode({ platform: 'linux', fullWindow: true, preset: 'm' });
    positions.push(...calls.filter((c) => c.startsWith('set_position')));
    calls.length = 0;
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    positions.push(...calls.filter((c) => c.startsWith('set_position')));
    expect(positions).toEqual(['set_position 320,155', 'set_position 774,248']);
    expect(calls).not.toContain('center');
  });

  it('popup: the preset size, then its zoom; see-through with a compositor', async () => {
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'l' });
    expect(calls).toContain('set_decorations false');
    expect(calls.indexOf('zoom 1.12')).toBeGreaterThan(calls.lastIndexOf('set_size 417x688'));
    expect(calls).toContain('set_background_color [0,0,0,0]');
    expect(document.documentElement.classList.contains('vantory-opaque')).toBe(false);
    expect(document.documentElement.dataset.windowMode).toBe('popup');
  });

  it('popup without a compositor: the document paints the whole window', async () => {
    compositor = false;
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    expect(document.documentElement.classList.contains('vantory-opaque')).toBe(true);
    compositor = true;
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    expect(document.documentElement.classList.contains('vantory-opaque')).toBe(false);
  });
});
