// Where the parts of the tracker's own panel are, by the classes and roles the
// panel gives them. The lesson test renders the real panel and checks every
// part is found, so a change of the panel's markup shows up there.
import type { PanelPart } from './timerLesson';

const PARTS: [PanelPart, string][] = [
  ['chrome', '.tracker-popup__top, .tracker-popup__project-row > button:not(.tracker-popup__pill)'],
  ['project', '.tracker-popup__pill, .tracker-popup__picker'],
  ['total', '.tracker-popup__day'],
  ['rhythm', '.tracker-popup__focus [role="radiogroup"]'],
  ['timers', '.tracker-popup__capsule, .tracker-popup__editor'],
  ['candle', '.tracker-popup__core'],
  ['session', '.tracker-popup__session, .tracker-popup__idle'],
];

export function panelPartOf(target: EventTarget | null): PanelPart | null {
  const el = target as Element | null;
  if (!el || typeof el.closest !== 'function') return null;
  for (const [part, selector] of PARTS) if (el.closest(selector)) return part;
  return null;
}

/** The element the coach points at for a part, inside the panel. */
export function panelPartElement(root: Element | null, part: PanelPart): Element | null {
  const selector = PARTS.find(([p]) => p === part)?.[1];
  return root && selector ? root.querySelector(selector) : null;
}

/** A click that picks an entry: a project in the picker, a rhythm preset. */
export const isChoice = (target: EventTarget | null) => !!(target as Element | null)?.closest?.('[role="menuitemradio"], [role="radio"]');

export const projectMenuOpen = (root: Element | null) => !!root?.querySelector('.tracker-popup__pill[aria-expanded="true"]');

/** A press that changes a focus or break duration: the editor's step buttons or its Apply. */
export const isDurationChange = (target: EventTarget | null) =>
  !!(target as Element | null)?.closest?.('.tracker-popup__editor button[aria-label^="Increase"], .tracker-popup__editor button[aria-label^="Decrease"], .tracker-popup__editor button[aria-label^="Apply"]');

/** Enter in the editor's minutes field holding a number: the duration is applied. */
export const isDurationEnter = (e: Pick<KeyboardEvent, 'key' | 'target'>) => {
  const field = e.target as HTMLInputElement | null;
  return e.key === 'Enter' && !!field?.closest?.('.tracker-popup__editor') && field.tagName === 'INPUT' && /^\d+$/.test(field.value.trim()) && Number(field.value) > 0;
};
