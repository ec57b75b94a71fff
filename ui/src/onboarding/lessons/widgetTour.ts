// The widget lesson's rules: its levels, the coach lines, the tour of the
// widget's buttons and the projects its menu offers.
//
//   0 hover → 1 switch → 2 tour (break, stop, panel: 1,700 ms each) → 3 done
import { DEFAULT_PROJECT, PROJECT_COLORS } from '../model/journeyConstants';
import type { WidgetTool } from './LessonWidget';

export const WIDGET_SCALE = 1.45;
export const TOUR: readonly WidgetTool[] = ['break', 'stop', 'panel'];
export const TOUR_STEP_MS = 1_700;
export const CHECKINS_MINUTES = 30;
export const EXAMPLE_PROJECT = { id: 'example-admin', name: 'Admin & email', color: '#8A8F98' } as const;
export const DONE_LINE = 'That’s me. I stay above every app.';

export type WidgetEvent = 'hovered' | 'menu-opened' | 'project-picked' | 'tour-done';

export function raiseWidget(level: number, event: WidgetEvent): number {
  const at = Math.max(0, Math.min(3, Math.trunc(level) || 0));
  switch (event) {
    case 'hovered':
    case 'menu-opened':
      return Math.max(at, 1);
    case 'project-picked':
      return Math.max(at, 2);
    case 'tour-done':
      return at === 2 ? 3 : at;
  }
}

export function widgetCoach(level: number, menuOpen: boolean): string | null {
  if (level <= 0) return 'Hover your widget';
  if (level === 1) return menuOpen ? 'Switch to another project' : 'Click to switch projects';
  return null;
}

/** The highlighted button of the tour after `elapsed` ms, or null once it is over. */
export function tourAt(elapsed: number): WidgetTool | null {
  const i = Math.floor(Math.max(0, elapsed) / TOUR_STEP_MS);
  return TOUR[i] ?? null;
}

export interface MenuProject {
  id: string;
  name: string;
  color: string;
}

/**
 * The journey's project as the menu offers it: the running entry's project,
 * else the answer's, else the active one; else "Personal Projects" in the
 * palette's first colour.
 */
export function journeyMenuProject(projects: MenuProject[], ids: { running: string | null; answer: string | null; active: string | null }): MenuProject {
  for (const id of [ids.running, ids.answer, ids.active]) {
    const found = id ? projects.find((p) => p.id === id) : undefined;
    if (found) return { id: found.id, name: found.name, color: found.color };
  }
  return { id: 'journey-project', name: DEFAULT_PROJECT, color: PROJECT_COLORS[0] };
}
