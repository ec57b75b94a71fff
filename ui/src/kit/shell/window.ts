// The current shell window. Its operations are the shell's window and webview
// commands ("plugin:window|…", "plugin:webview|…"), answered for the calling
// window's label. Outside the shell `currentWindow` answers none.
import { invoke, isInsideShell, listen, windowLabel, type Unlisten } from './bridge';

export type NativeTheme = 'light' | 'dark';
export type Rgba = [number, number, number, number];

export interface ShellWindow {
  label: string;
  setTheme(theme: NativeTheme | null): Promise<void>;
  setBackgroundColor(color: Rgba): Promise<void>;
  setZoom(scale: number): Promise<void>;
  setResizable(on: boolean): Promise<void>;
  setFullscreen(on: boolean): Promise<void>;
  setDecorations(on: boolean): Promise<void>;
  setMaximizable(on: boolean): Promise<void>;
  setShadow(on: boolean): Promise<void>;
  isMaximized(): Promise<boolean>;
  isFullscreen(): Promise<boolean>;
  isMaximizable(): Promise<boolean>;
  isDecorated(): Promise<boolean>;
  maximize(): Promise<void>;
  unmaximize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  minimize(): Promise<void>;
  close(): Promise<void>;
  startDragging(): Promise<void>;
  onResized(handler: () => void): Promise<Unlisten>;
}

function makeWindow(label: string): ShellWindow {
  const windowCommand = (op: string, args: Record<string, unknown> = {}): Promise<unknown> =>
    invoke(`plugin:window|${op}`, { label, ...args });
  const unit = (op: string, args?: Record<string, unknown>) => async () => {
    await windowCommand(op, args);
  };
  const flag = (op: string) => async (value: boolean) => {
    await windowCommand(op, { value });
  };
  const ask = (op: string) => async () => (await windowCommand(op)) === true;
  return {
    label,
    setTheme: async (theme) => {
      await windowCommand('set_theme', { value: theme });
    },
    setBackgroundColor: async (color) => {
      await windowCommand('set_background_color', { value: color });
    },
    setZoom: async (scale) => {
      await invoke('plugin:webview|set_webview_zoom', { label, value: scale });
    },
    setResizable: flag('set_resizable'),
    setFullscreen: flag('set_fullscreen'),
    setDecorations: flag('set_decorations'),
    setMaximizable: flag('set_maximizable'),
    setShadow: flag('set_shadow'),
    isMaximized: ask('is_maximized'),
    isFullscreen: ask('is_fullscreen'),
    isMaximizable: ask('is_maximizable'),
    isDecorated: ask('is_decorated'),
    maximize: unit('maximize'),
    unmaximize: unit('unmaximize'),
    toggleMaximize: unit('toggle_maximize'),
    minimize: unit('minimize'),
    close: unit('close'),
    startDragging: unit('start_dragging'),
    onResized: (handler) => listen('window:resized', () => handler()),
  };
}

/** Another window of this application by its label (the tracker window dresses the dashboard), or none outside the shell. */
export function windowByLabel(label: string): ShellWindow | undefined {
  return isInsideShell() ? makeWindow(label) : undefined;
}

/** The shell window of this document, or none outside the shell. */
export function currentWindow(): ShellWindow | undefined {
  const label = windowLabel();
  return isInsideShell() && label ? makeWindow(label) : undefined;
}
