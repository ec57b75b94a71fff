// Replies of the widget window's commands (commands/companions/widget_window_commands.cpp).
import { boolean, listOf, nullable, number, record, reply, text, tuple } from './read';

/** A window stacked above the widget (services::WidgetZorderWindow). */
export interface WidgetZorderWindow {
  /** Lower-case executable name, "unknown" when unreadable. */
  process: string;
  topmost: boolean;
  visible: boolean;
  cloaked: boolean;
  overlaps: boolean;
  fullscreen: boolean;
}

/** Whether the widget is stacked under other windows, and under which. */
export interface WidgetZorderReport {
  demoted: boolean;
  above: WidgetZorderWindow[];
  /** Filled only when demoted: a process name, or "none". */
  foreground: string;
}

export const widgetZorderReport = reply(
  record<WidgetZorderReport>({
    demoted: boolean,
    above: listOf(record<WidgetZorderWindow>({ process: text, topmost: boolean, visible: boolean, cloaked: boolean, overlaps: boolean, fullscreen: boolean })),
    foreground: text,
  }),
);

/**
 * The point the widget places itself by, of the window in the foreground: a
 * list [x, y] in screen pixels, not a record (services::foreground_window_anchor).
 */
export type WindowAnchor = [x: number, y: number];

/** None without a desktop or a window in the foreground. */
export const foregroundWindowAnchor = reply(nullable(tuple<WindowAnchor>(number, number)));
