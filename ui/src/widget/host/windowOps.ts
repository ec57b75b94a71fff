// The shell's window commands the host uses on the widget window "mini".
// Positions and sizes go in physical pixels; monitors answer in physical pixels.
import { invoke } from '../../kit/shell';
import { WIDGET_SIZE, type WorkArea } from './placement';
import type { ZorderReport } from './placement';
import { errorMessage } from '../../kit/services/errorMessage';

export interface MonitorInfo {
  name: string | null;
  workArea: WorkArea;
  scaleFactor: number;
}

export interface WidgetWindowOps {
  exists(): Promise<boolean>;
  create(logical: { x: number; y: number }): Promise<void>;
  destroy(): Promise<void>;
  show(): Promise<void>;
  hide(): Promise<void>;
  isVisible(label: string): Promise<boolean>;
  isFocused(label: string): Promise<boolean>;
  setSize(): Promise<void>;
  setPosition(physical: { x: number; y: number }): Promise<void>;
  outerPosition(): Promise<{ x: number; y: number }>;
  setIgnoreCursor(ignore: boolean): Promise<void>;
  foregroundAnchor(): Promise<[number, number] | null>;
  cursorPosition(): Promise<{ x: number; y: number }>;
  monitorAt(point: { x: number; y: number }): Promise<MonitorInfo | null>;
  currentMonitor(): Promise<MonitorInfo | null>;
  primaryMonitor(): Promise<MonitorInfo | null>;
  zorderReport(): Promise<ZorderReport | null>;
  raise(): Promise<void>;
  /** Null when transparency works; the failure text otherwise. */
  transparencyProblem(): Promise<string | null>;
}

const MINI = 'mini';
const win = (op: string, args: Record<string, unknown> = {}) => invoke(`plugin:window|${op}`, { label: MINI, ...args });

function monitorOf(raw: unknown): MonitorInfo | null {
  if (!raw || typeof raw !== 'object') return null;
  const m = raw as { name?: string | null; workArea?: { position?: { x: number; y: number }; size?: { width: number; height: number } }; size?: { width: number; height: number }; position?: { x: number; y: number }; scaleFactor?: number };
  const pos = m.workArea?.position ?? m.position ?? { x: 0, y: 0 };
  const size = m.workArea?.size ?? m.size ?? { width: WIDGET_SIZE.width, height: WIDGET_SIZE.height };
  return { name: m.name ?? null, workArea: { x: pos.x, y: pos.y, width: size.width, height: size.height }, scaleFactor: m.scaleFactor ?? 1 };
}

export const shellWidgetOps: WidgetWindowOps = {
  exists: async () => ((await invoke<string[]>('plugin:window|get_all_windows')) ?? []).includes(MINI),
  create: async ({ x, y }) => {
    await invoke('plugin:window|create', {
      options: {
        label: MINI, url: 'index.html?view=mini', title: 'Vantory', width: WIDGET_SIZE.width, height: WIDGET_SIZE.height,
        x: Math.round(x), y: Math.round(y), resizable: false, maximizable: false, minimizable: false, decorations: false,
        shadow: false, transparent: true, alwaysOnTop: true, skipTaskbar: true, visible: true, focus: false, ignoreCursorEvents: true,
      },
    });
  },
  destroy: async () => void (await win('close')),
  show: async () => void (await win('show')),
  hide: async () => void (await win('hide')),
  isVisible: async (label) => (await invoke('plugin:window|is_visible', { label })) === true,
  isFocused: async (label) => (await invoke('plugin:window|is_focused', { label })) === true,
  setSize: async () => void (await win('set_size', { value: { type: 'Logical', data: WIDGET_SIZE } })),
  setPosition: async (p) => void (await win('set_position', { value: { type: 'Physical', data: p } })),
  outerPosition: async () => (await win('outer_position')) as { x: number; y: number },
  setIgnoreCursor: async (ignore) => void (await win('set_ignore_cursor_events', { value: ignore })),
  foregroundAnchor: () => invoke('get_foreground_window_anchor'),
  cursorPosition: async () => (await invoke('plugin:window|cursor_position')) as { x: number; y: number },
  monitorAt: async (p) => monitorOf(await invoke('plugin:window|monitor_from_point', p)),
  currentMonitor: async () => monitorOf(await invoke('plugin:window|current_monitor', { label: 'main' })),
  primaryMonitor: async () => monitorOf(await invoke('plugin:window|primary_monitor')),
  zorderReport: () => invoke('widget_zorder_report'),
  raise: async () => void (await invoke('raise_widget_window')),
  transparencyProblem: async () => {
    try {
      await invoke('repair_window_transparency');
      return null;
    } catch (err) {
      return errorMessage(err);
    }
  },
};
