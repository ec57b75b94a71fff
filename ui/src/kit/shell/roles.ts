// The window roles of the entry document, from its query parameters.

export type WindowView = 'main' | 'mini' | 'dashboard';

export const LEGACY_PAGES = ['dashboard', 'workbook', 'projects', 'reports', 'settings', 'debug', 'charts-lab', 'candle-lab'] as const;
export type LegacyPage = (typeof LEGACY_PAGES)[number];

export interface EntryParams {
  view: WindowView | string;
  page: string | undefined;
  shell: string | undefined;
}

export function readEntryParams(search: string = window.location.search): EntryParams {
  const q = new URLSearchParams(search);
  return { view: q.get('view') || 'main', page: q.get('page') ?? undefined, shell: q.get('shell') ?? undefined };
}

/** The legacy shell accepts only its own first pages. */
export function legacyInitialPage(page: string | undefined): LegacyPage {
  return (LEGACY_PAGES as readonly string[]).includes(page ?? '') ? (page as LegacyPage) : 'dashboard';
}
