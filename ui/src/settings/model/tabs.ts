// The dialog's tabs, the words that lead to them and the footer's captions.

export type SettingsTabId = 'general' | 'tracking' | 'notifications' | 'widget' | 'appearance' | 'workspace' | 'account' | 'help';

export interface SettingsTab {
  id: SettingsTabId;
  label: string;
  icon: string;
  groupStart: boolean;
}

export const SETTINGS_TABS: readonly SettingsTab[] = [
  { id: 'general', label: 'General', icon: 'settings', groupStart: false },
  { id: 'tracking', label: 'Tracking', icon: 'timer', groupStart: false },
  { id: 'notifications', label: 'Notifications', icon: 'bell', groupStart: false },
  { id: 'widget', label: 'Widget', icon: 'flame', groupStart: false },
  { id: 'appearance', label: 'Appearance', icon: 'sun', groupStart: false },
  { id: 'workspace', label: 'Workspace', icon: 'briefcase', groupStart: true },
  { id: 'account', label: 'Account', icon: 'user-round', groupStart: false },
  { id: 'help', label: 'Help', icon: 'circle-question-mark', groupStart: false },
];

const ALIASES: Record<string, { tab: SettingsTabId; section: string | null }> = {
  feedback: { tab: 'help', section: 'feedback' },
  support: { tab: 'help', section: 'feedback' },
  'whats-new': { tab: 'help', section: 'whats-new' },
  updates: { tab: 'help', section: 'updates' },
  about: { tab: 'help', section: 'updates' },
  diagnostics: { tab: 'help', section: 'updates' },
  shortcuts: { tab: 'help', section: 'shortcuts' },
  candle: { tab: 'widget', section: null },
  moments: { tab: 'widget', section: 'moments' },
  apps: { tab: 'tracking', section: 'apps' },
  privacy: { tab: 'tracking', section: 'apps' },
  autopilot: { tab: 'tracking', section: 'autopilot' },
  theme: { tab: 'appearance', section: null },
  members: { tab: 'workspace', section: 'members' },
  currency: { tab: 'workspace', section: 'billing' },
};

const isTab = (text: string): text is SettingsTabId => SETTINGS_TABS.some((t) => t.id === text);

/**
 *   "tracking/idle" → tracking, idle      "Feedback" → help, feedback
 *   "theme"         → appearance, none    "nonsense" → general, none
 */
export function resolveSettingsTab(requested: unknown): { tab: SettingsTabId; section: string | null } {
  const text = typeof requested === 'string' ? requested.toLowerCase() : '';
  if (!text) return { tab: 'general', section: null };
  const [tabPart = '', sectionPart] = text.split(/[#/]/);
  if (isTab(tabPart)) return { tab: tabPart, section: sectionPart ? sectionPart : null };
  return ALIASES[tabPart] ?? { tab: 'general', section: null };
}

const CAPTIONS: Partial<Record<SettingsTabId, string>> = {
  widget: 'Show, chime and the lines you mute stay on this device.',
  appearance: 'Your theme reaches every Vantory window, and your account remembers it.',
  workspace: 'Your workspace name lives with your account; billing defaults save as you change them.',
  help: 'Feedback goes to the board with your version attached.',
};

export const footerCaption = (tab: SettingsTabId) => CAPTIONS[tab] ?? 'Changes save as you make them.';

/** The next tab for a key of the vertical tab list, or null for other keys. */
export function tabForKey(current: SettingsTabId, key: string): SettingsTabId | null {
  const i = SETTINGS_TABS.findIndex((t) => t.id === current);
  const n = SETTINGS_TABS.length;
  switch (key) {
    case 'ArrowDown':
    case 'ArrowRight':
      return SETTINGS_TABS[(i + 1) % n]!.id;
    case 'ArrowUp':
    case 'ArrowLeft':
      return SETTINGS_TABS[(i - 1 + n) % n]!.id;
    case 'Home':
      return SETTINGS_TABS[0]!.id;
    case 'End':
      return SETTINGS_TABS[n - 1]!.id;
    default:
      return null;
  }
}
