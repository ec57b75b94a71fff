// What the interface needs to dress its windows: safe access to the shell
// window, the custom-frame preference, background colours, dashboard sizing,
// transparency repair and the text-scale zoom.
import { currentWindow, invoke, isInsideShell, type Rgba, type ShellWindow } from '../shell';
import type { Platform } from './platform';

const TAG = '[WINDOW]';

export type ChromeKind = 'mac' | 'frame' | 'none';

export const CUSTOM_FRAME_KEY = 'vantory-custom-window-frame';

export const WINDOW_BACKGROUNDS = {
  light: [246, 241, 234, 255] as Rgba,
  darkMac: [31, 26, 22, 255] as Rgba,
  dark: [18, 13, 11, 255] as Rgba,
  macPopup: [17, 14, 12, 255] as Rgba,
  windowsPopup: [0, 0, 0, 0] as Rgba,
};

export const MAC_TRAFFIC_LIGHTS = { x: 18, y: 16 };

export function getCurrentWindowSafe(): ShellWindow | undefined {
  try {
    return currentWindow();
  } catch {
    return undefined;
  }
}

export function isCustomFrameEnabled(platform: Platform): boolean {
  if (platform !== 'windows') return false;
  try {
    return window.localStorage.getItem(CUSTOM_FRAME_KEY) !== 'off';
  } catch {
    return true;
  }
}

export function setCustomFrameEnabled(on: boolean): void {
  try {
    window.localStorage.setItem(CUSTOM_FRAME_KEY, on ? 'on' : 'off');
  } catch {
    // Unavailable storage: the default stays.
  }
}

/** The chrome kind before the window can be asked. */
export function documentChromeKind(platform: Platform): ChromeKind {
  if (!isInsideShell()) return 'none';
  if (platform === 'macos') return 'mac';
  return isCustomFrameEnabled(platform) ? 'frame' : 'none';
}

/** The chrome of a shown window, from what the window says of itself. */
export function liveChromeKind(platform: Platform, decorated: boolean): ChromeKind {
  if (platform === 'macos') return 'mac';
  return decorated ? 'none' : 'frame';
}

export function windowBackgroundColor(platform: Platform): Rgba {
  const dark = document.documentElement.getAttribute('data-theme') === 'dark';
  if (!dark) return WINDOW_BACKGROUNDS.light;
  return platform === 'macos' ? WINDOW_BACKGROUNDS.darkMac : WINDOW_BACKGROUNDS.dark;
}

export async function repairWindowTransparency(): Promise<void> {
  try {
    await invoke('repair_window_transparency');
  } catch (err) {
    console.warn(`${TAG} Unable to repair window transparency:`, err);
  }
}

async function setBackground(win: ShellWindow, platform: Platform): Promise<void> {
  try {
    await win.setBackgroundColor(windowBackgroundColor(platform));
  } catch (err) {
    console.warn(`${TAG} Unable to set window background color:`, err);
  }
}

/** Dashboard sizing outside macOS, shared with the full-window frame. */
async function sizeFullWindow(win: ShellWindow, platform: Platform): Promise<void> {
  // Sent together: the shell runs a window's calls in the order they come, and one at a
  // time each waited behind the page's other start-up calls (its listeners, its first reads).
  const [, , , , , , maximized] = await Promise.all([
    win.setResizable(true),
    win.setFullscreen(false),
    win.setDecorations(!isCustomFrameEnabled(platform)),
    setBackground(win, platform),
    win.setMaximizable(true),
    win.setShadow(true),
    win.isMaximized(),
  ]);
  if (!maximized) await win.maximize();
}

export async function sizeDashboardWindow(win: ShellWindow, platform: Platform): Promise<void> {
  if (platform === 'macos') {
    // macOS sizing (overlay title bar, 1280 × 820 centred) belongs to that
    // platform's shell; this desktop takes the other branch.
    await win.setResizable(true);
    await win.setFullscreen(false);
    await win.unmaximize();
    await win.setDecorations(true);
    await setBackground(win, platform);
    await win.setMaximizable(false);
    return;
  }
  await sizeFullWindow(win, platform);
}

interface MonitorReply {
  scaleFactor?: number;
  workArea?: { position: { x: number; y: number }; size: { width: number; height: number } };
}

/**
 * Centres a window of the given logical size on its monitor's work area. The
 * size is the one just asked for: the window manager may not have applied it
 * yet, so the shell's own centring (which reads the current size) could place
 * the window by its old one.
 */
export async function centreWindow(label: string, width: number, height: number): Promise<void> {
  const monitor = await invoke<MonitorReply | null>('plugin:window|current_monitor', { label }).catch(() => null);
  const area = monitor?.workArea;
  if (!area) {
    await invoke('plugin:window|center', { label });
    return;
  }
  const scale = monitor?.scaleFactor && monitor.scaleFactor > 0 ? monitor.scaleFactor : 1;
  const x = Math.round(area.position.x / scale + (area.size.width / scale - width) / 2);
  const y = Math.round(area.position.y / scale + (area.size.height / scale - height) / 2);
  await invoke('plugin:window|set_position', { label, value: { type: 'Logical', data: { x, y } } });
}

/** The tracker window's configured size, which its full-window screens are laid out for. */
export const FULL_WINDOW_SIZE = { width: 1280, height: 800 };

/** Sent on the document's window once the full-window frame is applied. */
export const FRAME_APPLIED = 'vantory:frame-applied';

export async function applyFullWindowFrame(win: ShellWindow, platform: Platform): Promise<void> {
  if (platform === 'linux') {
    // On Linux the tracker window keeps the shell's undecorated frame at its
    // configured size: its screens draw Minimize, Close and a drag strip
    // themselves (WindowControls), as the sign-in screen always has.
    const op = (name: string, args: Record<string, unknown> = {}) => invoke(`plugin:window|${name}`, { label: win.label, ...args });
    await win.setFullscreen(false);
    await win.unmaximize().catch(() => undefined);
    await win.setDecorations(false);
    await win.setResizable(true);
    await op('set_min_size', { value: null });
    await op('set_max_size', { value: null });
    await op('set_size', { value: { type: 'Logical', data: FULL_WINDOW_SIZE } });
    await win.setMaximizable(true);
    await win.setShadow(true);
    await setBackground(win, platform);
    await centreWindow(win.label, FULL_WINDOW_SIZE.width, FULL_WINDOW_SIZE.height);
    // A window already at the full size sees no resize: its title strip reads the frame again.
    window.dispatchEvent(new Event(FRAME_APPLIED));
    return;
  }
  if (platform === 'macos') {
    await win.setResizable(true);
    await win.setFullscreen(false);
    await win.setDecorations(true);
    await setBackground(win, platform);
    await win.setMaximizable(true);
    await win.maximize();
    return;
  }
  await sizeFullWindow(win, platform);
}

// Text-scale zoom: the interface is laid out for 100 % text scale, and the web
// view would enlarge it with the system's text-scale setting; zooming by
// design scale ÷ text scale keeps its size.
let designScale = 1;
let lastZoom: number | undefined;
let zoomStarted = false;

const positiveOr1 = (v: number) => (Number.isFinite(v) && v > 0 ? v : 1);

export function zoomFor(design: number, textScale: number): number {
  return positiveOr1(design) / positiveOr1(textScale);
}

export async function refreshZoom(): Promise<void> {
  const win = getCurrentWindowSafe();
  if (!win) return;
  try {
    const factor = await invoke('get_text_scale_factor');
    const zoom = zoomFor(designScale, Number(factor));
    if (lastZoom !== undefined && Math.abs(zoom - lastZoom) < 0.001) return;
    await win.setZoom(zoom);
    lastZoom = zoom;
  } catch (err) {
    console.warn(`${TAG} Unable to apply the design scale:`, err);
  }
}

function watchPixelRatio(): void {
  if (typeof window.matchMedia !== 'function') return;
  const media = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
  const onChange = () => {
    media.removeEventListener?.('change', onChange);
    void refreshZoom();
    watchPixelRatio();
  };
  media.addEventListener?.('change', onChange);
}

export function applyTextScaleZoom(): void {
  if (zoomStarted) return;
  zoomStarted = true;
  void refreshZoom();
  watchPixelRatio();
}

/** Sets the design scale; resolves once the zoom has been applied (at once when nothing changed). */
export function setDesignScale(scale: number): Promise<void> {
  const next = positiveOr1(scale);
  if (Math.abs(next - designScale) < 0.0001) return Promise.resolve();
  designScale = next;
  return refreshZoom();
}

export const getDesignScale = () => designScale;

/** Tests only. */
export function resetZoomForTests(): void {
  designScale = 1;
  lastZoom = undefined;
  zoomStarted = false;
}
